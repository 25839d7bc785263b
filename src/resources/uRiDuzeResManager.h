#pragma once
// TRiDuzeResManager: the one image store of the process. Components ask it
// for images by resource ID whenever they paint; applications add, replace,
// grey, back up, restore and delete images through it. It holds the main
// list (the default image module's list plus everything added), the SVG
// list, and a run-time list caching images loaded from files and rasterised
// SVG documents. Every change of its contents bumps gResVersion, which state
// strips poll. The store owns every image it returns.
//
// Lookup order of GetImageByName: an existing file named by a path-like ID,
// the SVG list, the main list, a path relative to the program's folder, a
// path relative to gKwDesignBasePath; then the OnGetImage hook.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "src/foundation/uRiDuzeIntf.h"
#include "src/resources/uRiDuzeImageList.h"

namespace riduze {

class TRiDuzeSvgImageList;

enum TKwResDPIScale : uint8_t { ds100, ds150, ds200, ds300 };

using TOnGetImageEvent = std::function<void(TObject* Sender, const String& ResID, TRiDuzeImage*& Image)>;

// An extra base folder for relative image paths (empty: none).
extern String gKwDesignBasePath;

TKwResDPIScale TextToKwResDPIScale(const String& ADPIScaleText);
String KwResDPIScaleToText(TKwResDPIScale ADPIScale);
String GetDPIScaleTextFromResID(const String& ResID);
TKwResDPIScale GetDPIScaleFromResID(const String& ResID);
String TrimDPIScaleText(const String& ResID);
String IncludeDPIScaleText(const String& ResID, TKwResDPIScale ADPIScale);
// Each coordinate truncated toward zero. (The drawing toolkit has its own
// FloatRectToRect, which rounds; the unit name tells them apart.)
namespace uRiDuzeResManager {
TRect FloatRectToRect(const gr32::TFloatRect& R);
}
// The bytes the image's Data block takes in a stream (8 + 4 * W * H).
int64_t GetRiDuzeImageBytes(const TRiDuzeImage* Image);

class TRiDuzeResManager : public TPersistent {
 public:
  TRiDuzeResManager();
  ~TRiDuzeResManager() override;
  String ClassName() const override { return u"TRiDuzeResManager"; }

  // --- Lookup -----------------------------------------------------------------
  // Never raises: a file that cannot be loaded gives nil (and is not tried
  // again until it changes on disk).
  TRiDuzeImage* GetImageByName(const String& ResID, bool UseDPIImage);
  // Loads the file into the run-time list on first use. Raises the loader's
  // error for a missing or unreadable file (the list is then unchanged).
  TRiDuzeImage* GetImageByFileName(const String& FileName);
  TRiDuzeImage* GetImageByNameSvg(const String& ResID, bool UseDPIImage);
  int IndexOfRes(const String& ResID);
  // File entries match the exact path; rasterised SVG entries their ID
  // trimmed and without regard to case.
  int IndexOfFileName_RunTime(const String& FileName);
  int IndexOfSvgRes(const String& ResID) const;

  // --- Changes ------------------------------------------------------------------
  int AddRes(const gr32::TBitmap32* AImage, const String& ResID, const String& Description);
  // PNG, BMP and JPEG by content; ".svg" files go to the SVG list. An empty
  // ResID becomes the file name without folder and extension. Raises the
  // loader's error; nothing is added then.
  int AddRes(const String& AImageFileName, const String& ResID, const String& Description);
  int ReplaceRes(const String& DestResID, const gr32::TBitmap32* AImage);
  // Reloads the item from the file; a failed load raises and leaves the item
  // unchanged. NewResID and NewDescription are not applied.
  int ReplaceRes(const String& DestResID, const String& AImageFileName, const String& NewResID,
                 const String& NewDescription);
  void Delete(const String& ResID);
  void RemoveResID_RunTime(const String& ResID);
  void BackupImageByID(const String& ResID);
  void RestoreImageByID(const String& ResID, bool UseDPIImage);
  TRiDuzeImage* MakeGrayscaleImageByID(const String& ResID, bool UseDPIImage);
  int AddSvgRes(const String& SvgData, const String& ResID, const String& Description);
  int ReplaceSvgRes(const String& DestResID, const String& ASvgFileName, const String& NewResID,
                    const String& NewDescription);
  void DeleteSvg(const String& ResID);
  String GetDPIScaleResID(const String& ResID) const { return ResID; }
  virtual int GetResIDByDPIScale(const String& SourceResID);
  void BeginUpdate();
  void EndUpdate();
  // Recreates the default image module and binds to its lists.
  void Reload();
  // Design-time exchange with the resource editor's text file (empty name:
  // "RiDuzeDesignTimeRes.tmp" in the current folder; the editor's install
  // folder is not looked up at run time). Refresh creates the file from the
  // default module when it is missing, then reads the main and SVG list
  // blocks back from it; ResetDefaultData overwrites it.
  void Refresh(const String& RunTimeResFileName);
  void ResetDefaultData();

  // --- Properties -----------------------------------------------------------------
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool Value) { FDesigning = Value; }
  TRiDuzeImageList* RunTimeImageList() const { return FRunTimeImageList.get(); }
  TRiDuzeImageList* ImageList() const { return FImageList; }
  // Replaces the main list's items with copies of Value's.
  void SetImageList(TRiDuzeImageList* Value);
  TRiDuzeSvgImageList* SvgImageList() const { return FSvgImageList; }
  const TOnGetImageEvent& OnGetImage() const { return FOnGetImage; }
  void SetOnGetImage(TOnGetImageEvent Value) { FOnGetImage = std::move(Value); }

 protected:
  virtual void DoImageChanged();

 private:
  // A case-insensitive (or exact) sorted index of ID -> item index. Equal
  // keys: the one inserted last comes first, so it is the one found.
  struct TIndexEntry {
    String Key;
    int Index;
  };
  using TIndex = std::vector<TIndexEntry>;
  static void IndexInsert(TIndex& Idx, const String& Key, int Index);
  static int IndexFind(const TIndex& Idx, const String& Key);

  void BindToModule();
  void RebuildResIdx();
  void RebuildRunIdx();
  int RunTimeCount() const;
  int AddRunTime(const TRiDuzeImage& Image, const String& ResID, bool IsFile);
  void DeleteRunTime(int Index);
  std::unique_ptr<TRiDuzeImage> LoadImageFile(const String& FileName) const;
  TRiDuzeImage* ItemImage(TRiDuzeImageList* List, int Index) const;
  TRiDuzeImage* TryFile(const String& FileName);

  TRiDuzeImageList* FImageList = nullptr;                // the default module's main list; not owned
  std::unique_ptr<TRiDuzeImageList> FRunTimeImageList;   // file images and SVG rasterisations
  TRiDuzeSvgImageList* FSvgImageList = nullptr;          // the module's SVG list; not owned
  bool FDesigning = false;
  TOnGetImageEvent FOnGetImage;
  TIndex FResIdx;         // main list: upper-cased trimmed IDs
  TIndex FRunFileIdx;     // run-time file entries: exact paths
  TIndex FRunSvgIdx;      // run-time SVG rasterisations: upper-cased trimmed IDs
  std::set<int> FRunFileItemIDs;  // collection item IDs of run-time file entries
  // Files that failed to load, with the size and modification time they had.
  std::map<String, std::pair<int64_t, int64_t>> FFailedFiles;
};

// The store, constructed on first use.
TRiDuzeResManager* TRiDuzeResManagerObj();
// Frees the store (library finalisation; tests).
void FreeRiDuzeResManagerObj();

}  // namespace riduze
