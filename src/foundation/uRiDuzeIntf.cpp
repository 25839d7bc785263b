/*
 * Implements the image store's change counter and the state strip. TPngPictures looks its source
 * image up again whenever that counter has moved. It cuts frames lazily into a cache with one slot
 * per frame and copies a requested frame into the caller's image. Before each cut the cache is
 * checked against the source pointer, its size, Count and layout. The glow, text, caption and
 * offset objects copy themselves through their setters in Assign and report changes through
 * OnChanged. Two helpers free image arrays.
 */
#include "src/foundation/uRiDuzeIntf.h"

#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace riduze {

int32_t gResVersion = 0;
bool gResImageChanged = false;

// The increment happens in uint32_t, so wrapping is defined: 2147483647 becomes -2147483648
// instead of overflowing a signed int.
void BumpResVersion() { gResVersion = static_cast<int32_t>(static_cast<uint32_t>(gResVersion) + 1u); }

// --- TPngPictures ---------------------------------------------------------------

TPngPictures::TPngPictures() = default;
TPngPictures::~TPngPictures() = default;

// Each setter except SetPressed and SetMultiLineMode calls DoChanged, so one Assign can fire
// PicturesChanged several times unless the strip is locked.
void TPngPictures::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TPngPictures*>(Source)) {
    SetActive(src->Active());
    SetImage(src->Image());
    SetCount(src->Count());
    SetNormal(src->Normal());
    SetHot(src->Hot());
    SetPressed(src->Pressed());
    SetDisable(src->Disable());
    SetMultiLineMode(src->MultiLineMode());
    return;
  }
  TPersistent::Assign(Source);
}

void TPngPictures::DoChanged() {
  if (!FLocked && FPicturesChanged) FPicturesChanged(this);
}


void TPngPictures::AutoSetImageForDPI() {
  // A null source makes every call try the lookup again. The cache is reset so that no frame cut
  // from a replaced image survives.
  if (FResVersion != gResVersion || FSourceImage == nullptr) {
    ResolveSource();
    InvalidateCache();
  }
}

void TPngPictures::InvalidateCache() {
  FFrameCache.clear();
  // A negative Count gives an empty cache instead of a huge size_t.
  FFrameCache.resize(static_cast<size_t>(std::max(FCount, 0)));
  FCacheSrc = FSourceImage;
  FCacheCount = FCount;
  FCacheMultiLine = FMultiLineMode;
  FCacheW = FSourceImage != nullptr ? FSourceImage->Width() : 0;
  FCacheH = FSourceImage != nullptr ? FSourceImage->Height() : 0;
}

// Pointer equality alone is not enough, because SetCount and SetMultiLineMode never reset the
// cache. Comparing Count, layout and the source's current size catches those changes at the next
// request.
bool TPngPictures::CacheMatches() const {
  return FCacheSrc == FSourceImage && FCacheCount == FCount && FCacheMultiLine == FMultiLineMode &&
         FSourceImage != nullptr && FCacheW == FSourceImage->Width() && FCacheH == FSourceImage->Height() &&
         FFrameCache.size() == static_cast<size_t>(std::max(FCount, 0));
}

bool TPngPictures::GetImageByIndex(int32_t Index, TRiDuzeImage* AImage) {
  const TRiDuzeImage* src = FSourceImage;
  if (src == nullptr || AImage == nullptr || Index < 0 || Index >= FCount) return false;
  const int32_t sw = src->Width();
  const int32_t sh = src->Height();
  // Besides bounding the source size, this rejects empty sources before any division by Count.
  if (sh <= 0 || sw <= 0 || sw > kMaxStripSide || sh > kMaxStripSide) return false;

  if (!CacheMatches()) InvalidateCache();
  auto& slot = FFrameCache[static_cast<size_t>(Index)];
  if (!slot) {
    // A 90x30 source with Count 3 gives 30x30 frames, and Index 2 starts at x0 = 60. A width of
    // 100 also gives 33-pixel frames, and the last column is never used.
    const int32_t fw = FMultiLineMode ? sw : sw / FCount;
    const int32_t fh = FMultiLineMode ? sh / FCount : sh;
    // This happens when Count exceeds the divided side, for example Count 40 on a 30-pixel side.
    if (fw < 1 || fh < 1) return false;
    const int32_t x0 = FMultiLineMode ? 0 : fw * Index;
    const int32_t y0 = FMultiLineMode ? fh * Index : 0;
    auto frame = std::make_unique<TRiDuzeImage>();
    frame->SetSize(fw, fh);
    src->CopyPropertiesTo(*frame);
    for (int32_t y = 0; y < fh; ++y)
      std::memcpy(frame->ScanLine(y), src->PixelPtr(x0, y0 + y), sizeof(gr32::TColor32) * size_t(fw));
    slot = std::move(frame);
  }
  // The cached frame stays owned by the cache. Later calls for the same index reuse it without
  // cutting again.
  AImage->Assign(*slot);
  return true;
}

bool TPngPictures::GetNormalImage(TRiDuzeImage* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FNormal, AImage);
}
bool TPngPictures::GetHotImage(TRiDuzeImage* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FHot, AImage);
}
bool TPngPictures::GetPressedImage(TRiDuzeImage* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FPressed, AImage);
}
bool TPngPictures::GetDisableImage(TRiDuzeImage* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FDisable, AImage);
}

// The source is refreshed before it is looked at: after a store change the
// remembered pointer may name a freed image.
// With Count <= 0 the divided side is 0.
int32_t TPngPictures::GetSingleWidth() {
  AutoSetImageForDPI();
  if (FSourceImage == nullptr || FSourceImage->Empty()) return 0;
  if (FMultiLineMode) return FSourceImage->Width();
  return FCount > 0 ? FSourceImage->Width() / FCount : 0;
}

int32_t TPngPictures::GetSingleHeight() {
  AutoSetImageForDPI();
  if (FSourceImage == nullptr || FSourceImage->Empty()) return 0;
  if (!FMultiLineMode) return FSourceImage->Height();
  return FCount > 0 ? FSourceImage->Height() / FCount : 0;
}

TSize TPngPictures::SourceSize() {
  AutoSetImageForDPI();
  if (FSourceImage == nullptr || FSourceImage->Empty()) return {};
  return {FSourceImage->Width(), FSourceImage->Height()};
}

void TPngPictures::SetActive(bool Value) {
  FActive = Value;
  DoChanged();
}
void TPngPictures::SetCount(int32_t Value) {
  FCount = Value;
  DoChanged();
}
void TPngPictures::SetNormal(int32_t Value) {
  FNormal = Value;
  DoChanged();
}
void TPngPictures::SetHot(int32_t Value) {
  FHot = Value;
  DoChanged();
}
void TPngPictures::SetPressed(int32_t Value) { FPressed = Value; }
void TPngPictures::SetDisable(int32_t Value) {
  FDisable = Value;
  DoChanged();
}
void TPngPictures::SetMultiLineMode(bool Value) { FMultiLineMode = Value; }

void TPngPictures::SetImage(const TKwResID& Value) {
  // An unchanged ID returns early, so there is no new lookup and no notification.
  if (Value == FImage) return;
  FImage = Value;
  FDPIScale = 1.0;
  ResolveSource();
  DoChanged();
}

void TPngPictures::SetPicturesChanged(TNotifyEvent Value) {
  FPicturesChanged = std::move(Value);
  // Installing a handler fires it once right away unless the strip is locked.
  DoChanged();
}

// --- TKwLightClass ----------------------------------------------------------------

void TKwLightClass::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TKwLightClass*>(Source)) {
    SetActive(src->Active());
    SetColor(src->Color());
    return;
  }
  TPersistent::Assign(Source);
}

// Unlike TPngPictures, these sub-objects have no lock, so each effective setter call notifies.
void TKwLightClass::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TKwLightClass::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  DoChanged();
}
void TKwLightClass::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  DoChanged();
}
void TKwLightClass::SetBlurRadius(int32_t Value) {
  if (Value == FBlurRadius) return;
  FBlurRadius = Value;
  DoChanged();
}

// --- TKwTextObj ---------------------------------------------------------------------

TKwTextObj::TKwTextObj() : FLight(std::make_unique<TKwLightClass>()) {}

void TKwTextObj::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TKwTextObj*>(Source)) {
    // This assigns into the object's own FLight, and FLight's own notifications do not reach this
    // object's OnChanged.
    SetLight(src->Light());
    SetText(src->Text());
    SetVisible(src->Visible());
    return;
  }
  TPersistent::Assign(Source);
}

void TKwTextObj::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TKwTextObj::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  DoChanged();
}
void TKwTextObj::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  DoChanged();
}

// --- TKwCaption -----------------------------------------------------------------------

TKwCaption::TKwCaption() : FFont(std::make_unique<TFont>()) {
  // Font edits are reported as caption changes. The lambda captures this, which stays valid
  // because the caption owns the font.
  FFont->SetOnChange([this](TObject*) { DoChanged(); });
}

void TKwCaption::Assign(const TPersistent* Source) {
  // For a source that is not a text object, the base call hands it to TPersistent::Assign, and the
  // dynamic_cast below then fails.
  TKwTextObj::Assign(Source);
  if (auto* src = dynamic_cast<const TKwCaption*>(Source)) FFont->Assign(src->Font());
}

void TKwCaption::SetFont(TFont* Value) {
  // There is no equality test here, so every call notifies, even for an identical font.
  FFont->Assign(Value);
  DoChanged();
}
void TKwCaption::SetOffsetX(int32_t Value) {
  if (Value == FOffsetX) return;
  FOffsetX = Value;
  DoChanged();
}
void TKwCaption::SetOffsetY(int32_t Value) {
  if (Value == FOffsetY) return;
  FOffsetY = Value;
  DoChanged();
}

// --- TKwOffset ---------------------------------------------------------------------------

void TKwOffset::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TKwOffset*>(Source)) {
    SetX(src->X());
    SetY(src->Y());
    return;
  }
  TPersistent::Assign(Source);
}

void TKwOffset::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}
void TKwOffset::SetX(int32_t Value) {
  if (Value == FX) return;
  FX = Value;
  DoChanged();
}
void TKwOffset::SetY(int32_t Value) {
  if (Value == FY) return;
  FY = Value;
  DoChanged();
}

// --- Image arrays ---------------------------------------------------------------------------

void FreeDynImg(TDynRiDuzeImage& Images) {
  // Clearing after the deletes leaves no dangling pointers in the vector.
  for (TRiDuzeImage* img : Images) delete img;
  Images.clear();
}

void FreeArray9BlockImg(TImgArray9Block& Images) {
  for (auto& column : Images)
    for (TRiDuzeImage*& img : column) {
      delete img;
      // Nulling each slot means a second call deletes nothing twice.
      img = nullptr;
    }
}

}  // namespace riduze
