/*
 * Implements the image list's items, their collection, the list component, pixel normalisation and
 * stream registration. Each item holds a live bitmap, or a parked TBitmapCache copy of its pixels
 * and settings after EnableCacheMode frees the bitmap. Bitmap() rebuilds a parked item on demand
 * and keeps the result while the item stays flagged as cached. DisableCacheMode prefers a live
 * bitmap over the parked copy. SetBitmap always leaves cache mode first and parks again when the
 * owning list's AutoCacheMode is set outside the designer, and the list passes its cache switches
 * to every item through the collection.
 */
#include "src/resources/uRiDuzeImageList.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/PersistRegistry.h"

namespace riduze {

using gr32::TBitmap32;

// --- TRiDuzeBitmapItem ------------------------------------------------------------

TRiDuzeBitmapItem::TRiDuzeBitmapItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FBitmap(std::make_unique<TRiDuzeImage>()) {}

TRiDuzeBitmapItem::~TRiDuzeBitmapItem() = default;

// The owner is reached through the collection's GetOwner; the result is nil for a detached item or
// for an owner that is not an image list.
TRiDuzeImageList* TRiDuzeBitmapItem::OwningList() const {
  return Collection() != nullptr ? dynamic_cast<TRiDuzeImageList*>(Collection()->GetOwner()) : nullptr;
}

bool TRiDuzeBitmapItem::ListIsDesigning() const {
  const TRiDuzeImageList* list = OwningList();
  // A list in the designer never parks, so edits there always work on live bitmaps.
  return list != nullptr && list->ComponentState().Contains(vcl::csDesigning);
}

// Resetting to a default cache frees Data and zeroes Width and Height, so Bitmap() no longer
// rebuilds from it.
void TRiDuzeBitmapItem::ReleaseCache() { FBitmapCache = TBitmapCache{}; }

void TRiDuzeBitmapItem::Park() {
  const TBitmap32& bmp = *FBitmap;
  TBitmapCache cache;
  cache.Width = bmp.Width();
  cache.Height = bmp.Height();
  // Four bytes per 32-bit pixel: a 16x16 bitmap gives 1024 bytes. The product is computed in
  // int32.
  cache.DataSize = cache.Width * cache.Height * 4;
  cache.HasAlpha = true;
  cache.DrawMode = bmp.DrawMode();
  cache.CombineMode = bmp.CombineMode();
  cache.MasterAlpha = bmp.MasterAlpha();
  cache.OuterColor = bmp.OuterColor();
  // The pixels are copied byte for byte in the bitmap's own layout, and RebuildFromCache copies
  // them back the same way.
  const auto* bytes = reinterpret_cast<const uint8_t*>(bmp.Bits());
  cache.Data.assign(bytes, bytes + cache.DataSize);
  FBitmapCache = std::move(cache);  // the earlier parked copy goes here
}

void TRiDuzeBitmapItem::RebuildFromCache(TBitmap32& Target) const {
  const TBitmapCache& c = FBitmapCache;
  {
    // The guard batches the setter notifications, and Changed is signalled once, after the guard
    // closes at the block's end.
    rtl::TUpdateGuard update(Target);
    Target.SetSize(c.Width, c.Height);
    Target.SetDrawMode(c.DrawMode);
    Target.SetCombineMode(c.CombineMode);
    Target.SetMasterAlpha(c.MasterAlpha);
    Target.SetOuterColor(c.OuterColor);
    // Target has just been sized to the parked width and height, so its buffer holds exactly
    // Data.size() bytes.
    if (!c.Data.empty()) std::memcpy(Target.Bits(), c.Data.data(), c.Data.size());
  }
  Target.Changed();
}

void TRiDuzeBitmapItem::EnableCacheMode() {
  // Nothing parks in the designer or twice: parking again would overwrite the copy with a freed
  // bitmap.
  if (ListIsDesigning() || FCacheMode) return;
  // An empty bitmap stays live, because Bitmap() rebuilds only parked data with positive width and
  // height and would otherwise return nil.
  if (!FBitmap || FBitmap->Empty()) return;  // keeps a usable empty bitmap
  // Parking must come before the reset, since Park reads the live bitmap.
  Park();
  FBitmap.reset();
  FCacheMode = true;
}

void TRiDuzeBitmapItem::DisableCacheMode() {
  if (!FCacheMode) return;
  // A live bitmap may carry changes made since parking (replace, grey): it
  // wins over the parked copy.
  if (!FBitmap) {
    // Only a parked item without a rebuilt bitmap needs the parked copy turned back into one.
    FBitmap = std::make_unique<TRiDuzeImage>();
    RebuildFromCache(*FBitmap);
  }
  // After leaving cache mode the parked copy is dropped, so its memory is freed.
  ReleaseCache();
  FCacheMode = false;
}

TRiDuzeImage* TRiDuzeBitmapItem::Bitmap() {
  // The bitmap is rebuilt only when parked data has an area. An item that has already been rebuilt
  // skips this and returns the same object until it is parked again.
  if (FCacheMode && !FBitmap && FBitmapCache.Width > 0 && FBitmapCache.Height > 0) {
    FBitmap = std::make_unique<TRiDuzeImage>();
    RebuildFromCache(*FBitmap);
  }
  return FBitmap.get();
}

void TRiDuzeBitmapItem::SetBitmap(const TBitmap32* Value) {
  // Leaving cache mode first makes sure the parked copy cannot override the new pixels later.
  if (FCacheMode) DisableCacheMode();
  if (!FBitmap) FBitmap = std::make_unique<TRiDuzeImage>();
  FBitmap->Assign(Value);
  const TRiDuzeImageList* list = OwningList();
  // Parks straight after the assignment when the owning list asks for it, which frees the bitmap
  // just filled.
  if (list != nullptr && !ListIsDesigning() && list->AutoCacheMode()) EnableCacheMode();
}

void TRiDuzeBitmapItem::AssignTo(TPersistent* Dest) const {
  // Copies ResID, Description and pixels into another item; other destinations go to the base
  // class.
  if (auto* item = dynamic_cast<TRiDuzeBitmapItem*>(Dest)) {
    item->SetResID(FResID);
    item->SetDescription(FDescription);
    // A parked item is read from its parked copy; it stays parked.
    TRiDuzeImage unparked;
    const TBitmap32* source = FBitmap.get();
    if (source == nullptr && FCacheMode && FBitmapCache.Width > 0 && FBitmapCache.Height > 0) {
      // The rebuild goes into a local temporary, so this const item stays parked and never gains a
      // live bitmap.
      RebuildFromCache(unparked);
      source = &unparked;
    }
    // Target is nil only for a parked destination without data; SetBitmap then creates the bitmap
    // and may park it again.
    TBitmap32* target = item->Bitmap();
    if (target == nullptr) {
      item->SetBitmap(source);
    } else {
      target->Assign(source);
    }
    return;
  }
  vcl::TCollectionItem::AssignTo(Dest);
}

// --- TRiDuzeBitmapCollection -----------------------------------------------------------

TRiDuzeBitmapCollection::TRiDuzeBitmapCollection(TPersistent* AOwner)
    : vcl::TCollection(vcl::TCollection::ItemClass<TRiDuzeBitmapItem>()), FOwner(AOwner) {
  // This is the name under which the collection is streamed.
  SetPropName(u"Bitmaps");
}

void TRiDuzeBitmapCollection::EnableAllCacheMode() {
  // Items that are designing, already parked or empty are skipped inside EnableCacheMode.
  for (int i = 0; i < Count(); ++i) Items(i)->EnableCacheMode();
}

void TRiDuzeBitmapCollection::DisableAllCacheMode() {
  for (int i = 0; i < Count(); ++i) Items(i)->DisableCacheMode();
}

// --- TRiDuzeImageList --------------------------------------------------------------------

TRiDuzeImageList::TRiDuzeImageList(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FBitmap32Collection(std::make_unique<TRiDuzeBitmapCollection>(this)) {}

TRiDuzeImageList::~TRiDuzeImageList() = default;

// The value is stored even in the designer, where no item changes mode; elsewhere every item
// follows it at once.
void TRiDuzeImageList::SetAutoCacheMode(bool Value) {
  FAutoCacheMode = Value;
  if (ComponentState().Contains(vcl::csDesigning)) return;
  if (Value) EnableCacheMode();
  else DisableCacheMode();
}

// --- FixPixelFormat ----------------------------------------------------------------------

void FixPixelFormat(TBitmap32* Bitmap) {
  // A nil or empty bitmap is left alone, and no change is signalled.
  if (Bitmap == nullptr || Bitmap->Empty()) return;
  // Un-premultiplying applies only to bitmaps drawn with blending.
  const bool blend = Bitmap->DrawMode() == gr32::dmBlend;
  gr32::TColor32* p = Bitmap->Bits();
  const size_t n = size_t(Bitmap->Width()) * size_t(Bitmap->Height());
  for (size_t i = 0; i < n; ++i) {
    gr32::TColor32Entry e{p[i]};
    // A fully transparent pixel becomes 0, so no leftover colour remains behind alpha 0.
    if (e.A == 0) {
      p[i] = 0;
    } else if (e.A != 255 && blend && (e.R > e.A || e.G > e.A || e.B > e.A)) {
      // A channel above A cannot be premultiplied, so it is scaled back. With A=128, R=100 gives
      // 25500/128 = 199, and R=200 gives 398, which is clamped to 255.
      const uint32_t a = e.A;
      e.R = uint8_t(std::min<uint32_t>(255, e.R * 255u / a));
      e.G = uint8_t(std::min<uint32_t>(255, e.G * 255u / a));
      e.B = uint8_t(std::min<uint32_t>(255, e.B * 255u / a));
      p[i] = e.ARGB;
    }
  }
  // Changed is signalled once for the whole pass, even when no pixel differed.
  Bitmap->Changed();
}

// --- Registration ----------------------------------------------------------------------

void RegisterRiDuzeImageListClasses() {
  // The function-local static runs the registration once, and later calls do nothing.
  static const bool done = [] {
    vcl::RegisterClass<TRiDuzeImageList>(u"TRiDuzeImageList");
    vcl::RegisterProps<TRiDuzeImageList>(u"TRiDuzeImageList", u"TComponent")
        .Collection(u"Bitmaps", &TRiDuzeImageList::Bitmaps)
        .Boolean(u"AutoCacheMode", &TRiDuzeImageList::AutoCacheMode, &TRiDuzeImageList::SetAutoCacheMode, true);
    // Bitmap is streamed through the getter, which rebuilds a parked item before writing it.
    vcl::RegisterProps<TRiDuzeBitmapItem>(u"TRiDuzeBitmapItem", u"TCollectionItem")
        .String(u"ResID", &TRiDuzeBitmapItem::ResID, &TRiDuzeBitmapItem::SetResID)
        .Class(u"Bitmap", [](TRiDuzeBitmapItem& i) { return i.Bitmap(); })
        .String(u"Description", &TRiDuzeBitmapItem::Description, &TRiDuzeBitmapItem::SetDescription);
    // The value only marks that registration ran.
    return true;
  }();
  (void)done;
}

}  // namespace riduze
