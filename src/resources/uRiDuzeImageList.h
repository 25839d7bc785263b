#pragma once
// TRiDuzeImageList: a component holding named 32-bit bitmaps, streamed as a
// collection of items (ResID, Description, Bitmap with its draw mode,
// resampler and raw pixel data). In cache mode an item parks its pixels as
// one raw block and frees its bitmap; the bitmap is rebuilt on first access
// and then kept, so idle images cost only their pixel memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace riduze {

using rtl::String;
using rtl::TPersistent;

// The parked copy of an item's pixels and bitmap settings. The resampler is
// not part of it.
struct TBitmapCache {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t DataSize = 0;          // Width * Height * 4
  std::vector<uint8_t> Data;     // the pixels as stored in the bitmap; empty when nothing is parked
  bool HasAlpha = false;         // True whenever a copy is made
  gr32::TDrawMode DrawMode = gr32::dmOpaque;
  gr32::TCombineMode CombineMode = gr32::cmBlend;
  uint8_t MasterAlpha = 255;
  gr32::TColor32 OuterColor = 0;
};

class TRiDuzeImageList;

class TRiDuzeBitmapItem : public vcl::TCollectionItem {
 public:
  explicit TRiDuzeBitmapItem(vcl::TCollection* Collection);
  ~TRiDuzeBitmapItem() override;
  String ClassName() const override { return u"TRiDuzeBitmapItem"; }

  // The item's bitmap, rebuilt from the parked copy when in cache mode
  // without one. nil only in cache mode without parked data.
  TRiDuzeImage* Bitmap();
  // Leaves cache mode, copies Value in, and parks again when the list's
  // AutoCacheMode asks for it.
  void SetBitmap(const gr32::TBitmap32* Value);
  const String& ResID() const { return FResID; }
  void SetResID(const String& Value) { FResID = Value; }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value) { FDescription = Value; }
  bool CacheMode() const { return FCacheMode; }
  const TBitmapCache& BitmapCache() const { return FBitmapCache; }
  // The live bitmap without rebuilding (nil while parked).
  TRiDuzeImage* LiveBitmap() const { return FBitmap.get(); }

  void EnableCacheMode();
  void DisableCacheMode();

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  TRiDuzeImageList* OwningList() const;
  bool ListIsDesigning() const;
  void Park();
  void RebuildFromCache(gr32::TBitmap32& Target) const;
  void ReleaseCache();

  std::unique_ptr<TRiDuzeImage> FBitmap;  // nil while parked and not yet needed
  TBitmapCache FBitmapCache;
  String FResID;
  String FDescription;
  bool FCacheMode = false;
};

class TRiDuzeBitmapCollection : public vcl::TCollection {
 public:
  TRiDuzeBitmapCollection(TPersistent* AOwner);
  String ClassName() const override { return u"TRiDuzeBitmapCollection"; }

  TRiDuzeBitmapItem* Add() { return static_cast<TRiDuzeBitmapItem*>(vcl::TCollection::Add()); }
  TRiDuzeBitmapItem* Items(int Index) const { return static_cast<TRiDuzeBitmapItem*>(vcl::TCollection::Items(Index)); }
  void SetItem(int Index, TRiDuzeBitmapItem* Value) { SetItems(Index, Value); }
  TPersistent* GetOwner() override { return FOwner; }

  void EnableAllCacheMode();
  void DisableAllCacheMode();

 private:
  TPersistent* FOwner;  // the image list
};

class TRiDuzeImageList : public vcl::TComponent {
 public:
  explicit TRiDuzeImageList(vcl::TComponent* AOwner);
  ~TRiDuzeImageList() override;
  String ClassName() const override { return u"TRiDuzeImageList"; }

  TRiDuzeBitmapCollection* Bitmaps() const { return FBitmap32Collection.get(); }
  void SetBitmaps(TRiDuzeBitmapCollection* Value) { FBitmap32Collection->Assign(Value); }
  bool AutoCacheMode() const { return FAutoCacheMode; }
  // Stores the value and, outside the designer, switches every item into
  // (True) or out of (False) cache mode.
  void SetAutoCacheMode(bool Value);

  void EnableCacheMode() { FBitmap32Collection->EnableAllCacheMode(); }
  void DisableCacheMode() { FBitmap32Collection->DisableAllCacheMode(); }
  void EnableItemCacheMode(int Index) { FBitmap32Collection->Items(Index)->EnableCacheMode(); }
  void DisableItemCacheMode(int Index) { FBitmap32Collection->Items(Index)->DisableCacheMode(); }

  TRiDuzeImage* GetBitmap(int Index) const { return FBitmap32Collection->Items(Index)->Bitmap(); }
  void SetBitmap(int Index, const gr32::TBitmap32* Value) { FBitmap32Collection->Items(Index)->SetBitmap(Value); }

 private:
  std::unique_ptr<TRiDuzeBitmapCollection> FBitmap32Collection;
  bool FAutoCacheMode = true;
};

// Normalises translucent pixels: alpha 0 becomes the pixel 0; for alpha A
// strictly between 0 and 255, when the draw mode is dmBlend and some colour
// channel exceeds A, each channel c becomes min(255, c * 255 div A); other
// pixels are kept. Signals the bitmap's change. Nothing for nil or empty.
void FixPixelFormat(gr32::TBitmap32* Bitmap);

// Registers the list's classes and streamed properties with the component
// stream (idempotent).
void RegisterRiDuzeImageListClasses();

}  // namespace riduze
