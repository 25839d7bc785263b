/*
 * Implements the image store: lookups by name across the default module's main list, its SVG list,
 * and a runtime list of images loaded from files or rasterised from SVG. Lookup keys are trimmed
 * and uppercased, except file names in the runtime list, which must match exactly. Sorted index
 * vectors map keys to item indices, and they are rebuilt when their size disagrees with the
 * collection or a found entry fails verification. Every change bumps the resource version through
 * DoImageChanged so that holders look their images up again. A design-time text file can refill
 * the lists, and the single store instance lives in a function-local static created after the
 * module.
 */
#include "src/resources/uRiDuzeResManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "platform/codecs/ImageFile.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/StreamingText.h"
#include "platform/vcl/StringList.h"
#include "src/foundation/uKwComm.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResDM.h"
#include "src/svg/uRiDuzeSvgImageList.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

// Base folder used as the last fallback for relative image paths; FreeRiDuzeResManagerObj clears
// it.
String gKwDesignBasePath;

namespace {

// Appended to a ResID to name that image's backup item in the main list.
constexpr char16_t kBackupSuffix[] = u"_$Bak$";
constexpr char16_t kDpiMarker[] = u"@DPI";

// Case and surrounding spaces are ignored: " btnOk " and "BTNOK" give the same key.
String ResKey(const String& ResID) { return rtl::UpperCase(rtl::Trim(ResID)); }

bool LooksLikePath(const String& ResID) {
  // Any backslash, slash or dot marks a possible file path: "logo.png" and "a/b" qualify, "logo"
  // does not.
  return ResID.find_first_of(u"\\/.") != String::npos;
}

// Size and modification time, to notice when a file that failed to load
// has changed. {-1, -1} when it cannot be read.
std::pair<int64_t, int64_t> FileStamp(const String& FileName) {
  struct stat st {};
  if (::stat(rtl::UTF8Encode(FileName).c_str(), &st) != 0) return {-1, -1};
  // The time is in nanoseconds: 2 s and 5 ns give 2000000005.
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

String ExtUpper(const String& FileName) { return rtl::UpperCase(rtl::ExtractFileExt(FileName)); }

}  // namespace

// --- Unit functions -----------------------------------------------------------------

TKwResDPIScale TextToKwResDPIScale(const String& ADPIScaleText) {
  // The match is exact and case-sensitive; any other text, including empty, gives ds100.
  if (ADPIScaleText == u"@DPI150") return ds150;
  if (ADPIScaleText == u"@DPI200") return ds200;
  if (ADPIScaleText == u"@DPI300") return ds300;
  return ds100;
}

String KwResDPIScaleToText(TKwResDPIScale ADPIScale) {
  switch (ADPIScale) {
    case ds150: return u"@DPI150";
    case ds200: return u"@DPI200";
    case ds300: return u"@DPI300";
    // ds100 and any other value have no suffix.
    default: return {};
  }
}

String GetDPIScaleTextFromResID(const String& ResID) {
  const size_t p = ResID.find(kDpiMarker);
  // Takes the marker and the three characters after it: "Btn@DPI150x" gives "@DPI150". At the end
  // of the string it is shorter: "Btn@DPI" gives "@DPI", which maps to ds100.
  return p == String::npos ? String() : ResID.substr(p, 7);
}

TKwResDPIScale GetDPIScaleFromResID(const String& ResID) {
  return TextToKwResDPIScale(GetDPIScaleTextFromResID(ResID));
}

String TrimDPIScaleText(const String& ResID) {
  const size_t p = ResID.find(kDpiMarker);
  // Everything from the marker on is dropped: "Btn@DPI200_a" gives "Btn".
  return p == String::npos ? ResID : ResID.substr(0, p);
}

String IncludeDPIScaleText(const String& ResID, TKwResDPIScale ADPIScale) {
  // "Btn@DPI150" with ds200 gives "Btn@DPI200", and with ds100 gives "Btn".
  return TrimDPIScaleText(ResID) + KwResDPIScaleToText(ADPIScale);
}

TRect uRiDuzeResManager::FloatRectToRect(const gr32::TFloatRect& R) {
  auto trunc = [](double v) {
    // Magnitudes of 2147483647 or more saturate. NaN fails the test and, since v > 0 is false,
    // gives INT32_MIN. Other values truncate toward zero, so -1.7 gives -1.
    if (!(std::fabs(v) < 2147483647.0)) return v > 0 ? INT32_MAX : INT32_MIN;  // also NaN
    return int32_t(v);
  };
  return {trunc(R.Left), trunc(R.Top), trunc(R.Right), trunc(R.Bottom)};
}

int64_t GetRiDuzeImageBytes(const TRiDuzeImage* Image) {
  if (Image == nullptr) return 0;
  // 8 bytes plus 4 per pixel: 10x10 gives 408; nil gives 0.
  return 8 + int64_t(Image->Width()) * Image->Height() * 4;
}

// --- Index ---------------------------------------------------------------------------

void TRiDuzeResManager::IndexInsert(TIndex& Idx, const String& Key, int Index) {
  // Keeps Idx sorted by key, and a key equal to existing ones is inserted before them.
  auto it = std::lower_bound(Idx.begin(), Idx.end(), Key,
                             [](const TIndexEntry& e, const String& k) { return e.Key < k; });
  Idx.insert(it, TIndexEntry{Key, Index});
}

int TRiDuzeResManager::IndexFind(const TIndex& Idx, const String& Key) {
  auto it = std::lower_bound(Idx.begin(), Idx.end(), Key,
                             [](const TIndexEntry& e, const String& k) { return e.Key < k; });
  // Returns the first entry with the key. Because equal keys go in front, that is the latest
  // inserted, which after a rebuild is the highest item index.
  return it != Idx.end() && it->Key == Key ? it->Index : -1;
}

void TRiDuzeResManager::RebuildResIdx() {
  FResIdx.clear();
  TRiDuzeBitmapCollection* items = FImageList->Bitmaps();
  // Entries go in by rising index, so duplicate ResIDs resolve to the last item.
  for (int i = 0; i < items->Count(); ++i) IndexInsert(FResIdx, ResKey(items->Items(i)->ResID()), i);
}

void TRiDuzeResManager::RebuildRunIdx() {
  FRunFileIdx.clear();
  FRunSvgIdx.clear();
  TRiDuzeBitmapCollection* items = FRunTimeImageList->Bitmaps();
  for (int i = 0; i < items->Count(); ++i) {
    TRiDuzeBitmapItem* item = items->Items(i);
    // Items whose ID was recorded as a file load are indexed by exact file name, and the rest as
    // SVG rasters by normalised key. IDs are used because indices shift on deletion.
    if (FRunFileItemIDs.count(item->ID()))
      IndexInsert(FRunFileIdx, item->ResID(), i);
    else
      IndexInsert(FRunSvgIdx, ResKey(item->ResID()), i);
  }
}

int TRiDuzeResManager::RunTimeCount() const { return int(FRunFileIdx.size() + FRunSvgIdx.size()); }

int TRiDuzeResManager::IndexOfRes(const String& ResID) {
  TRiDuzeBitmapCollection* items = FImageList->Bitmaps();
  // A size mismatch is the cheap sign that items were added or removed elsewhere.
  if (int(FResIdx.size()) != items->Count()) RebuildResIdx();
  const String key = ResKey(ResID);
  int k = IndexFind(FResIdx, key);
  if (k < 0) return -1;
  // The entry is checked against the item, because deletions elsewhere can leave indices pointing
  // at other items. A stale hit causes one rebuild and one more search.
  if (k < items->Count() && ResKey(items->Items(k)->ResID()) == key) return k;
  RebuildResIdx();
  return IndexFind(FResIdx, key);
}

int TRiDuzeResManager::IndexOfFileName_RunTime(const String& FileName) {
  TRiDuzeBitmapCollection* items = FRunTimeImageList->Bitmaps();
  // Both runtime indices together must cover every runtime item, or they are rebuilt.
  if (RunTimeCount() != items->Count()) RebuildRunIdx();
  auto verified = [&](int k, const String& key, bool file) {
    if (k < 0 || k >= items->Count()) return false;
    TRiDuzeBitmapItem* item = items->Items(k);
    // A hit counts only when the item at k is of the same kind and carries the searched key.
    return bool(FRunFileItemIDs.count(item->ID())) == file && (file ? item->ResID() : ResKey(item->ResID())) == key;
  };
  // At most one rebuild: the first pass may meet a stale entry, and the second searches fresh
  // indices.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int k = IndexFind(FRunFileIdx, FileName);
    if (k >= 0 && verified(k, FileName, true)) return k;
    const String key = ResKey(FileName);
    int s = IndexFind(FRunSvgIdx, key);
    if (s >= 0 && verified(s, key, false)) return s;
    // A name that neither index knows is absent, and no rebuild would change that.
    if (k < 0 && s < 0) return -1;
    RebuildRunIdx();
  }
  return -1;
}

int TRiDuzeResManager::IndexOfSvgRes(const String& ResID) const {
  if (FSvgImageList == nullptr) return -1;
  const String key = ResKey(ResID);
  TRiDuzeSvgImageCollection* items = FSvgImageList->Images();
  // A linear scan where the first match wins; the SVG list has no index.
  for (int i = 0; i < items->Count(); ++i)
    if (ResKey(items->Items(i)->ResID()) == key) return i;
  return -1;
}

// --- Construction ----------------------------------------------------------------------

TRiDuzeResManager::TRiDuzeResManager() : FRunTimeImageList(std::make_unique<TRiDuzeImageList>(nullptr)) {
  // Runtime items are never parked, so their bitmaps stay live for AddRunTime and ItemImage.
  FRunTimeImageList->SetAutoCacheMode(false);
  BindToModule();
}

TRiDuzeResManager::~TRiDuzeResManager() = default;

void TRiDuzeResManager::BindToModule() {
  TRiDuzeResDM* dm = GetRiDuzeResDM();
  // The main list is parked, and its images are rebuilt only when first looked up.
  FImageList = dm->RiDuzeImageListMain();
  FImageList->EnableCacheMode();
  FSvgImageList = dynamic_cast<TRiDuzeSvgImageList*>(GetRiDuzeResDM_RiDuzeSvgImageListMain());
  // Clearing forces the next IndexOfRes to index the newly bound list.
  FResIdx.clear();
}

void TRiDuzeResManager::DoImageChanged() { BumpResVersion(); }

TRiDuzeImage* TRiDuzeResManager::ItemImage(TRiDuzeImageList* List, int Index) const {
  // Bitmap() rebuilds a parked item on demand; the pointer refers to the item's current bitmap
  // object.
  return List->Bitmaps()->Items(Index)->Bitmap();
}

// --- Loading ------------------------------------------------------------------------------

std::unique_ptr<TRiDuzeImage> TRiDuzeResManager::LoadImageFile(const String& FileName) const {
  auto image = std::make_unique<TRiDuzeImage>();
  const String ext = ExtUpper(FileName);
  if (ext == u".PNG") {
    LoadPNGintoBitmap32(image.get(), FileName);
  } else if (ext == u".SVG") {
    // Ownership moves to a raw pointer for the renderer call and back afterwards, and the catch
    // deletes it if the renderer throws.
    TRiDuzeImage* raw = image.release();
    try {
      SvgFileToRiDuzeImage(FileName, raw, 1.0f);
    } catch (...) {
      delete raw;
      throw;
    }
    image.reset(raw);
    // An SVG that renders to nothing is treated as a decoding failure.
    if (image->Empty()) throw rtl::EInvalidGraphic(u"Cannot render SVG file \"" + FileName + u"\"");
  } else {
    gr32::LoadImageFromFile(FileName, *image);
    // Other formats are always drawn opaque, whatever alpha the loader produced.
    image->SetDrawMode(gr32::dmOpaque);
  }
  return image;
}

int TRiDuzeResManager::AddRunTime(const TRiDuzeImage& Image, const String& ResID, bool IsFile) {
  TRiDuzeBitmapCollection* items = FRunTimeImageList->Bitmaps();
  // Indices are brought in step before the new entry is inserted into them.
  if (RunTimeCount() != items->Count()) RebuildRunIdx();
  TRiDuzeBitmapItem* item = items->Add();
  item->SetResID(ResID);
  item->Bitmap()->Assign(Image);
  const int k = item->Index();
  if (IsFile) {
    // The ID is recorded so that rebuilds index this item by its exact file name.
    FRunFileItemIDs.insert(item->ID());
    IndexInsert(FRunFileIdx, ResID, k);
  } else {
    IndexInsert(FRunSvgIdx, ResKey(ResID), k);
  }
  return k;
}

void TRiDuzeResManager::DeleteRunTime(int Index) {
  TRiDuzeBitmapCollection* items = FRunTimeImageList->Bitmaps();
  // The ID is read before the delete, while the item still exists.
  FRunFileItemIDs.erase(items->Items(Index)->ID());
  items->Delete(Index);
  // Deletion shifts later indices, so both runtime indices are rebuilt from the items.
  RebuildRunIdx();
  // Components may still hold the freed image: make them look it up again.
  DoImageChanged();
}

TRiDuzeImage* TRiDuzeResManager::GetImageByFileName(const String& FileName) {
  int k = IndexOfFileName_RunTime(FileName);
  if (k < 0) {
    // LoadImageFile throws on failure, and then nothing is added to the runtime list.
    std::unique_ptr<TRiDuzeImage> image = LoadImageFile(FileName);
    k = AddRunTime(*image, FileName, true);
  }
  TRiDuzeImage* result = ItemImage(FRunTimeImageList.get(), k);
  // The callback receives the runtime item's ResID, which is the file name it was loaded under.
  if (FOnGetImage) FOnGetImage(this, FRunTimeImageList->Bitmaps()->Items(k)->ResID(), result);
  return result;
}

// A file lookup on behalf of GetImageByName: failures give nil, and a file
// that failed is not read again until its size or time changes.
TRiDuzeImage* TRiDuzeResManager::TryFile(const String& FileName) {
  auto failed = FFailedFiles.find(FileName);
  if (failed != FFailedFiles.end()) {
    // A failed file is retried only when its stamp changed, for example when it was rewritten or
    // became readable.
    if (failed->second == FileStamp(FileName)) return nullptr;
    FFailedFiles.erase(failed);
  }
  try {
    return GetImageByFileName(FileName);
  } catch (const std::exception&) {
    // Only exceptions derived from std::exception are remembered, with the stamp read after the
    // failure.
    FFailedFiles[FileName] = FileStamp(FileName);
    return nullptr;
  }
}

TRiDuzeImage* TRiDuzeResManager::GetImageByNameSvg(const String& ResID, bool /*UseDPIImage*/) {
  // A blank ResID or a missing SVG list means there is nothing to rasterise.
  if (rtl::Trim(ResID).empty() || FSvgImageList == nullptr) return nullptr;
  const int s = IndexOfSvgRes(ResID);
  if (s < 0) return nullptr;
  // The raster is cached in the runtime list under the key from GetDPIScaleResID, and later calls
  // return the cached copy.
  const String key = GetDPIScaleResID(ResID);
  int k = IndexOfFileName_RunTime(key);
  if (k >= 0) return ItemImage(FRunTimeImageList.get(), k);
  TRiDuzeImage* raster = nullptr;
  SvgBrushToRiDuzeImage(FSvgImageList->Images()->Items(s)->SVGData(), raster, 1.0f, 1.0f);
  // The raster is owned here and freed once AddRunTime has copied it into the runtime list.
  std::unique_ptr<TRiDuzeImage> owned(raster);
  // Without a raster nothing is added, and the lookup falls through to the main list.
  if (!owned) return nullptr;
  k = AddRunTime(*owned, key, false);
  return ItemImage(FRunTimeImageList.get(), k);
}

TRiDuzeImage* TRiDuzeResManager::GetImageByName(const String& ResID, bool UseDPIImage) {
  if (rtl::Trim(ResID).empty()) return nullptr;
  // Lookup order: an existing path as given, SVG resources, the main list, the path under the
  // executable's folder, then the path under the design base.
  const bool path = LooksLikePath(ResID);
  TRiDuzeImage* result = nullptr;
  if (path && rtl::FileExists(ResID)) result = TryFile(ResID);
  if (result == nullptr) result = GetImageByNameSvg(ResID, UseDPIImage);
  if (result == nullptr) {
    const int k = IndexOfRes(ResID);
    if (k >= 0) result = ItemImage(FImageList, k);
  }
  if (result == nullptr && path) {
    const String combined = GetAbsolutePathEx(GetExeFolder(), ResID);
    if (!combined.empty() && rtl::FileExists(combined)) result = TryFile(combined);
  }
  if (result == nullptr && path && !gKwDesignBasePath.empty()) {
    const String combined = GetAbsolutePathEx(gKwDesignBasePath, ResID);
    if (!combined.empty() && rtl::FileExists(combined)) result = TryFile(combined);
  }
  // The callback fires for every non-blank lookup, including ones that found nothing.
  if (FOnGetImage) FOnGetImage(this, ResID, result);
  return result;
}

// --- Changes -------------------------------------------------------------------------------

int TRiDuzeResManager::AddRes(const gr32::TBitmap32* AImage, const String& ResID, const String& Description) {
  TRiDuzeBitmapCollection* items = FImageList->Bitmaps();
  if (int(FResIdx.size()) != items->Count()) RebuildResIdx();
  TRiDuzeBitmapItem* item = items->Add();
  item->SetResID(ResID);
  item->SetDescription(Description);
  // SetBitmap copies the image and may park the new item when the list's AutoCacheMode is set.
  item->SetBitmap(AImage);
  const int k = item->Index();
  // The index is kept in step by insertion, and the count check at 1041 makes sure it was complete
  // beforehand.
  IndexInsert(FResIdx, ResKey(ResID), k);
  DoImageChanged();
  return k;
}

int TRiDuzeResManager::AddRes(const String& AImageFileName, const String& ResID, const String& Description) {
  String id = ResID;
  // The default ResID is the file name minus the first occurrence of its extension:
  // "C:\img\logo.png" gives "logo".
  if (id.empty()) {
    id = rtl::ExtractFileName(AImageFileName);
    const String ext = rtl::ExtractFileExt(AImageFileName);
    const size_t p = ext.empty() ? String::npos : id.find(ext);
    if (p != String::npos) id.erase(p, ext.size());
  }
  if (ExtUpper(AImageFileName) == u".SVG") {
    const String text = ReadUTF8File(AImageFileName);
    // SVG files are stored as SVG source; an empty text falls through to the raster loader.
    if (!text.empty()) return AddSvgRes(text, id, Description);
  }
  std::unique_ptr<TRiDuzeImage> image = LoadImageFile(AImageFileName);
  return AddRes(image.get(), id, Description);
}

int TRiDuzeResManager::ReplaceRes(const String& DestResID, const gr32::TBitmap32* AImage) {
  const int k = IndexOfRes(DestResID);
  if (k < 0) return -1;
  // Copying into the existing bitmap object lets holders of that pointer see the new pixels.
  ItemImage(FImageList, k)->Assign(AImage);
  DoImageChanged();
  return k;
}

int TRiDuzeResManager::ReplaceRes(const String& DestResID, const String& AImageFileName,
                                  const String& /*NewResID*/, const String& /*NewDescription*/) {
  const int k = IndexOfRes(DestResID);
  if (k < 0) return -1;
  // Decode first: a failed load leaves the item as it was.
  std::unique_ptr<TRiDuzeImage> image = LoadImageFile(AImageFileName);
  // NewResID and NewDescription are not used, so the item keeps its name and description.
  ItemImage(FImageList, k)->Assign(*image);
  DoImageChanged();
  return k;
}

void TRiDuzeResManager::Delete(const String& ResID) {
  const int k = IndexOfRes(ResID);
  if (k >= 0) {
    // Deletion shifts indices, so the index is cleared to be rebuilt on the next lookup. The
    // runtime list is searched only when the main list has no match.
    FImageList->Bitmaps()->Delete(k);
    FResIdx.clear();
    DoImageChanged();
    return;
  }
  const int r = IndexOfFileName_RunTime(ResID);
  if (r >= 0) DeleteRunTime(r);
}

void TRiDuzeResManager::RemoveResID_RunTime(const String& ResID) {
  const int r = IndexOfFileName_RunTime(ResID);
  if (r >= 0) DeleteRunTime(r);
}

void TRiDuzeResManager::BackupImageByID(const String& ResID) {
  TRiDuzeImage* image = GetImageByName(ResID, false);
  if (image == nullptr) return;
  TRiDuzeImage copy;  // the image may live in the main list, which AddRes grows
  copy.Assign(*image);
  const String backupID = ResID + kBackupSuffix;
  // The first backup is added, and later backups overwrite it.
  if (IndexOfRes(backupID) < 0) AddRes(&copy, backupID, {});
  else ReplaceRes(backupID, &copy);
}

void TRiDuzeResManager::RestoreImageByID(const String& ResID, bool UseDPIImage) {
  TRiDuzeImage* image = GetImageByName(ResID, UseDPIImage);
  const int b = IndexOfRes(ResID + kBackupSuffix);
  if (image == nullptr || b < 0) return;
  TRiDuzeImage* backup = ItemImage(FImageList, b);
  // The backup goes into the main item and into the image found by name, which may be a runtime or
  // SVG raster rather than the main item.
  ReplaceRes(ResID, backup);
  image->Assign(*backup);
}

TRiDuzeImage* TRiDuzeResManager::MakeGrayscaleImageByID(const String& ResID, bool UseDPIImage) {
  TRiDuzeImage* image = GetImageByName(ResID, UseDPIImage);
  if (image == nullptr) return nullptr;
  const String backupID = ResID + kBackupSuffix;
  // The first greying takes a backup. Later calls first restore from the backup, so they grey the
  // original rather than the already grey image.
  if (IndexOfRes(backupID) < 0) {
    BackupImageByID(ResID);
  } else if (TRiDuzeImage* backup = GetImageByName(backupID, false)) {
    ReplaceRes(ResID, backup);
    // A self-assignment is skipped when the backup is the very image found.
    if (backup != image) image->Assign(*backup);
  }
  gr32::TColor32* p = image->Bits();
  const size_t n = size_t(image->Width()) * size_t(image->Height());
  // Only the pixels of the found image are greyed; the backup keeps the original.
  for (size_t i = 0; i < n; ++i) p[i] = gr32::ColorToGrayscale(p[i]);
  image->Changed();
  return image;
}

int TRiDuzeResManager::AddSvgRes(const String& SvgData, const String& ResID, const String& Description) {
  // Without an SVG list nothing is added, and -1 is returned.
  if (FSvgImageList == nullptr) return -1;
  TRiDuzeSvgImageItem* item = FSvgImageList->Images()->Add();
  item->SetResID(ResID);
  item->SetDescription(Description);
  item->SVGData()->SetSource(SvgData);
  DoImageChanged();
  return item->Index();
}

int TRiDuzeResManager::ReplaceSvgRes(const String& DestResID, const String& ASvgFileName,
                                     const String& /*NewResID*/, const String& /*NewDescription*/) {
  const int k = IndexOfSvgRes(DestResID);
  if (k < 0) return -1;
  const String text = ReadUTF8File(ASvgFileName);
  // The new source replaces the old one; the runtime raster cached under this name stays until it
  // is removed.
  FSvgImageList->Images()->Items(k)->SVGData()->SetSource(text);
  DoImageChanged();
  return k;
}

void TRiDuzeResManager::DeleteSvg(const String& ResID) {
  const int k = IndexOfSvgRes(ResID);
  if (k >= 0) {
    FSvgImageList->Images()->Delete(k);
    DoImageChanged();
    return;
  }
  // When no SVG resource matches, a runtime item with that name is deleted instead.
  const int r = IndexOfFileName_RunTime(ResID);
  if (r >= 0) DeleteRunTime(r);
}

// Always -1 here.
int TRiDuzeResManager::GetResIDByDPIScale(const String& /*SourceResID*/) { return -1; }

void TRiDuzeResManager::BeginUpdate() { FImageList->Bitmaps()->BeginUpdate(); }
void TRiDuzeResManager::EndUpdate() { FImageList->Bitmaps()->EndUpdate(); }

void TRiDuzeResManager::SetImageList(TRiDuzeImageList* Value) {
  // A nil list, or the list already in use, is ignored.
  if (Value == nullptr || Value == FImageList) return;
  TRiDuzeBitmapCollection* items = FImageList->Bitmaps();
  {
    // The guard batches collection notifications for the clear and all additions.
    rtl::TUpdateGuard update(*items);
    items->Clear();
    for (int i = 0; i < Value->Bitmaps()->Count(); ++i) {
      TRiDuzeBitmapItem* src = Value->Bitmaps()->Items(i);
      TRiDuzeBitmapItem* item = items->Add();
      item->SetResID(src->ResID());
      item->SetDescription(src->Description());
      // Reading the source's Bitmap() rebuilds a parked source item before it is copied.
      item->SetBitmap(src->Bitmap());
    }
  }
  FResIdx.clear();
  DoImageChanged();
}

void TRiDuzeResManager::Reload() {
  // The old module and its lists are freed, so the store must rebind at once: FImageList pointed
  // into the old module.
  ReloadRiDuzeResDM();
  BindToModule();
  DoImageChanged();
}

// --- Design-time file ----------------------------------------------------------------------

namespace {

constexpr char16_t kDesignTimeFile[] = u"RiDuzeDesignTimeRes.tmp";

String DesignTimeFileName(const String& Given) { return Given.empty() ? String(kDesignTimeFile) : Given; }

// The component as the platform's text form.
std::string ComponentText(vcl::TComponent& Component) {
  rtl::TMemoryStream binary;
  vcl::WriteComponent(binary, Component);
  binary.SetPosition(0);
  rtl::TMemoryStream text;
  vcl::ObjectBinaryToText(binary, text);
  // The component is written in binary form, converted to the platform's text form, and returned
  // as raw bytes.
  return std::string(reinterpret_cast<const char*>(text.Memory()), size_t(text.Size()));
}

void WriteDefaultData(const String& FileName) {
  TRiDuzeResDM* dm = GetRiDuzeResDM();
  std::string text = ComponentText(*dm->RiDuzeImageListMain());
  // The SVG list's text, when present, follows the main list's in the same file.
  if (TRiDuzeSvgImageList* svg = dm->RiDuzeImageListSvg()) text += ComponentText(*svg);
  rtl::TFileStream f(FileName, rtl::fmCreate);
  f.WriteBuffer(text.data(), int64_t(text.size()));
}

// Reads the block of Lines from StartLine to the next "end>" line, closed
// as an object with a design position, into Target. False when the block
// is not there.
bool ReadListBlock(vcl::TStrings& Lines, const String& StartLine, const String& Left, vcl::TComponent& Target) {
  vcl::TStringList block;
  if (!ExtractBetweenStrings(&Lines, &block, StartLine, u"end>", true)) return false;
  // The appended position and "end" close the object that the extracted block opens; Left is the
  // caller's design position.
  block.Add(u"    Left = " + Left);
  block.Add(u"    Top = 39");
  block.Add(u"  end");
  const std::string text = rtl::UTF8Encode(block.Text());
  rtl::TBytesStream in(text.data(), int64_t(text.size()));
  rtl::TMemoryStream binary;
  vcl::ObjectTextToBinary(in, binary);
  binary.SetPosition(0);
  // The block is read into the existing list rather than into a new component.
  vcl::ReadComponent(binary, &Target);
  return true;
}

}  // namespace

void TRiDuzeResManager::Refresh(const String& RunTimeResFileName) {
  const String file = DesignTimeFileName(RunTimeResFileName);
  // A missing file is first written from the default module, and if it is still missing the call
  // throws.
  if (!rtl::FileExists(file)) WriteDefaultData(file);
  if (!rtl::FileExists(file)) throw rtl::EFileNotFound(u"Not found RiDuzeDesignTimeRes.tmp file!");
  vcl::TStringList lines;
  lines.LoadFromFile(file);
  // A missing block leaves that list as it was, since ReadListBlock returns before reading.
  ReadListBlock(lines, u"object RiDuzeImageListMain: TRiDuzeImageList", u"151", *FImageList);
  if (FSvgImageList != nullptr)
    ReadListBlock(lines, u"object RiDuzeImageListSvg: TRiDuzeSvgImageList", u"351", *FSvgImageList);
  FResIdx.clear();
  DoImageChanged();
}

void TRiDuzeResManager::ResetDefaultData() {
  if (!ExistsRiDuzeResDM()) throw rtl::Exception(u"RiDuzeResDM is not assigned");
  // Always writes the default file name, which is relative to the current folder.
  WriteDefaultData(kDesignTimeFile);
}

// --- The instance ------------------------------------------------------------------------

namespace {
// The default module's holder is created first so that it is destroyed
// after the store at exit.
std::unique_ptr<TRiDuzeResManager>& StoreInstance() {
  // The comma expression builds the module before the store's static exists, so statics are
  // destroyed in reverse order: store first, then module.
  static const bool moduleFirst = (GetRiDuzeResDM(), true);
  (void)moduleFirst;
  static std::unique_ptr<TRiDuzeResManager> instance;
  return instance;
}
}  // namespace

TRiDuzeResManager* TRiDuzeResManagerObj() {
  auto& instance = StoreInstance();
  // The store is created on first request, which binds it to the module.
  if (!instance) instance = std::make_unique<TRiDuzeResManager>();
  return instance.get();
}

void FreeRiDuzeResManagerObj() {
  StoreInstance().reset();
  // The design base path is cleared together with the store, so a new store starts without it.
  gKwDesignBasePath.clear();
}

}  // namespace riduze
