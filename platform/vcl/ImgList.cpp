/*
 * Keeps each image as its own 32-bit bitmap of Width×Height, cut left to right from wider source
 * strips. The Add, Insert and Replace methods convert a source with Cut, which applies source
 * alpha, a mask bitmap or a key colour, then CutBitmap32 splits it into cells, and InsertImages
 * splices them in and raises Change. Change tells registered TChangeLink clients and OnChange, and
 * is held back while BeginUpdate is open so that the matching EndUpdate sends it once. Each link
 * and the list hold each other's pointer, and each side clears it when it goes. TDragImageList
 * only records a drag index, hotspot and position.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/vcl/Graphic.h"

namespace vcl {

using gr32::TBitmap32;
using gr32::TColor32;

namespace {

// Upper bound SetSize enforces on both sides.
constexpr int32_t kMaxSide = 16384;

[[noreturn]] void IndexError() { throw EInvalidOperation(u"Invalid ImageList index"); }

// Cuts alpha to 0 or 255 (depths without an alpha channel).
void BinaryAlpha(TBitmap32& B) {
  const size_t n = size_t(B.Width()) * size_t(B.Height());
  TColor32* p = B.Bits();
  // Threshold example: alpha 128 becomes 255, alpha 127 becomes 0.
  for (size_t i = 0; i < n; ++i) p[i] = gr32::SetAlpha(p[i], gr32::AlphaComponent(p[i]) >= 128 ? 255 : 0);
}

// Stops at the first nonzero alpha; an empty bitmap gives false.
bool AnyAlpha(const TBitmap32& B) {
  const size_t n = size_t(B.Width()) * size_t(B.Height());
  const TColor32* p = B.Bits();
  for (size_t i = 0; i < n; ++i)
    if (gr32::AlphaComponent(p[i]) != 0) return true;
  return false;
}

}  // namespace

// --- TChangeLink ---------------------------------------------------------------------------

TChangeLink::~TChangeLink() {
  // A link still registered takes itself out, so the list never calls a destroyed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (FOnChange) FOnChange(FSender);
}

// --- TCustomImageList -----------------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(int32_t AWidth, int32_t AHeight, TComponent* AOwner) : TComponent(AOwner) {
  SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() {
  // Clearing each sender keeps a client's destructor from calling UnRegisterChanges on this freed
  // list.
  for (TChangeLink* l : FClients) l->SetSender(nullptr);
  FClients.clear();
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomImageList*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  // Without this, FImages.clear() would empty the source too and self-assignment would lose every
  // image.
  if (src == this) return;
  // Change inside the update only sets FChanged; the matching EndUpdate sends one notification.
  BeginUpdate();
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FColorDepth = src->FColorDepth;
  FMasked = src->FMasked;
  FBkColor = src->FBkColor;
  FDrawingStyle = src->FDrawingStyle;
  FImageType = src->FImageType;
  FImages.clear();
  for (const auto& i : src->FImages) {
    auto c = std::make_unique<TBitmap32>();
    // Each image is copied into a new bitmap, so the two lists share no bitmap objects.
    CopyPixels32(*i, *c);
    FImages.push_back(std::move(c));
  }
  Change();
  EndUpdate();
}

void TCustomImageList::SetSize(int32_t AWidth, int32_t AHeight) {
  if (AWidth < 1 || AHeight < 1 || AWidth > kMaxSide || AHeight > kMaxSide)
    throw EInvalidOperation(u"Invalid image size");
  // Any real size change drops every image, because old cells do not match the new cell size.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  FImages.clear();
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (FDrawingStyle == Value) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (FImageType == Value) return;
  FImageType = Value;
  Change();
}

// Example with FWidth 16: a 40-wide source gives n = 2 cells (columns 0–15 and 16–31), and the
// last 8 columns are dropped. A 10-wide source still gives one cell with 10 columns copied and the
// rest left transparent. Rows beyond Src.Height() also stay transparent. KeepAlpha false makes
// every pixel opaque.
std::vector<std::unique_ptr<TBitmap32>> TCustomImageList::CutBitmap32(const gr32::TCustomBitmap32& Src,
                                                                      bool KeepAlpha) const {
  std::vector<std::unique_ptr<TBitmap32>> out;
  if (Src.Empty()) return out;
  const int32_t n = std::max(1, Src.Width() / FWidth);
  const int32_t rows = std::min(FHeight, Src.Height());
  for (int32_t k = 0; k < n; ++k) {
    auto b = std::make_unique<TBitmap32>();
    b->SetSize(FWidth, FHeight);  // zeroed: transparent
    const int32_t x0 = k * FWidth;
    const int32_t cols = std::min(FWidth, Src.Width() - x0);
    for (int32_t y = 0; y < rows; ++y) std::copy_n(Src.PixelPtr(x0, y), cols, b->ScanLine(y));
    if (!KeepAlpha) b->ResetAlpha(255);
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<std::unique_ptr<TBitmap32>> TCustomImageList::Cut(const TBitmap* Image, const TMaskSpec& Mask) const {
  if (!Image || Image->Empty()) return {};
  TBitmap32 src;
  Image->ToBitmap32(src);
  // A pf32bit bitmap carries alpha when any of it is set (the platform's
  // rule for 32-bit lists); otherwise the mask decides.
  const bool alpha = FColorDepth == cd32Bit && Image->PixelFormat() == pf32bit && AnyAlpha(src);
  // Without source alpha, every pixel is made opaque first. A mask bitmap then clears alpha,
  // keeping RGB, wherever the mask's intensity is 128 or more, over the area the two bitmaps share
  // only.
  if (!alpha) {
    src.ResetAlpha(255);
    if (FMasked && Mask.Kind == TMaskKind::Bitmap && Mask.Mask && !Mask.Mask->Empty()) {
      TBitmap32 m;
      Mask.Mask->ToBitmap32(m);
      const int32_t w = std::min(src.Width(), m.Width()), h = std::min(src.Height(), m.Height());
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          if (gr32::Intensity(m.Pixel(x, y)) >= 128) src.SetPixel(x, y, src.Pixel(x, y) & 0x00FFFFFFu);
    } else if (FMasked && Mask.Kind == TMaskKind::Color) {
      TColor c = Mask.Color;
      // With clDefault the key comes from the bottom-left pixel. Matching compares RGB only, and
      // matching pixels keep their colour with alpha 0.
      if (c == clDefault) c = gr32::WinColor(src.Pixel(0, src.Height() - 1));
      const TColor32 key = gr32::Color32(c) & 0x00FFFFFFu;
      const size_t n = size_t(src.Width()) * size_t(src.Height());
      TColor32* p = src.Bits();
      for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0x00FFFFFFu) == key) p[i] &= 0x00FFFFFFu;
    }
  }
  // KeepAlpha is true so the alpha set above survives; depths other than cd32Bit then keep only 0
  // or 255.
  auto out = CutBitmap32(src, true);
  if (FColorDepth != cd32Bit)
    for (auto& b : out) BinaryAlpha(*b);
  return out;
}

// Takes ownership of the cells. Index must lie in 0..Count, which callers check or pass as Count.
// An empty vector returns -1 and raises no Change.
int32_t TCustomImageList::InsertImages(int32_t Index, std::vector<std::unique_ptr<TBitmap32>> Images) {
  if (Images.empty()) return -1;
  FImages.insert(FImages.begin() + Index, std::make_move_iterator(Images.begin()),
                 std::make_move_iterator(Images.end()));
  Change();
  return Index;
}

void TCustomImageList::CheckIndex(int32_t Index, int32_t Limit) const {
  if (Index < 0 || Index >= Limit) IndexError();
}

// A null or empty image gives no cells, so -1 is returned.
int32_t TCustomImageList::Add(const TBitmap* Image, const TBitmap* Mask) {
  return InsertImages(Count(), Cut(Image, {TMaskKind::Bitmap, Mask, clNone}));
}

int32_t TCustomImageList::AddMasked(const TBitmap* Image, TColor MaskColor) {
  return InsertImages(Count(), Cut(Image, {TMaskKind::Color, nullptr, MaskColor}));
}

int32_t TCustomImageList::AddBitmap32(const gr32::TCustomBitmap32& Image) {
  auto v = CutBitmap32(Image, true);
  if (FColorDepth != cd32Bit)
    for (auto& b : v) BinaryAlpha(*b);
  return InsertImages(Count(), std::move(v));
}

int32_t TCustomImageList::AddIcon(const TIcon* Image) {
  if (!Image || Image->Empty()) return -1;
  TBitmap32 b;
  Image->ToBitmap32(b);
  return AddBitmap32(b);
}

// With a negative Index every image of Value is copied, otherwise only that one (Index 2 of 5
// gives from 2, to 3). Each is re-cut to this list's cell size, so a 32-wide image becomes two
// 16-wide cells. An out-of-range Index or an empty Value returns -1.
int32_t TCustomImageList::AddImage(const TCustomImageList* Value, int32_t Index) {
  if (!Value) return -1;
  const int32_t first = Count();
  const int32_t from = Index < 0 ? 0 : Index, to = Index < 0 ? Value->Count() : Index + 1;
  if (from >= to || to > Value->Count()) return -1;
  std::vector<std::unique_ptr<TBitmap32>> v;
  for (int32_t i = from; i < to; ++i) {
    auto c = CutBitmap32(*Value->FImages[size_t(i)], true);
    for (auto& b : c) v.push_back(std::move(b));
  }
  InsertImages(first, std::move(v));
  return first;
}

void TCustomImageList::Insert(int32_t Index, const TBitmap* Image, const TBitmap* Mask) {
  // Count itself is allowed here, which appends.
  CheckIndex(Index, Count() + 1);
  InsertImages(Index, Cut(Image, {TMaskKind::Bitmap, Mask, clNone}));
}

void TCustomImageList::InsertMasked(int32_t Index, const TBitmap* Image, TColor MaskColor) {
  CheckIndex(Index, Count() + 1);
  InsertImages(Index, Cut(Image, {TMaskKind::Color, nullptr, MaskColor}));
}

void TCustomImageList::Replace(int32_t Index, const TBitmap* Image, const TBitmap* Mask) {
  // Only the first cell of a multi-cell strip is kept. A null or empty image leaves the entry
  // untouched and raises no Change.
  CheckIndex(Index, Count());
  auto v = Cut(Image, {TMaskKind::Bitmap, Mask, clNone});
  if (v.empty()) return;
  FImages[size_t(Index)] = std::move(v.front());
  Change();
}

void TCustomImageList::ReplaceMasked(int32_t Index, const TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index, Count());
  auto v = Cut(NewImage, {TMaskKind::Color, nullptr, MaskColor});
  if (v.empty()) return;
  FImages[size_t(Index)] = std::move(v.front());
  Change();
}

void TCustomImageList::Delete(int32_t Index) {
  CheckIndex(Index, Count());
  FImages.erase(FImages.begin() + Index);
  Change();
}

// Both indices must name existing images. Erasing first and then inserting leaves the image at
// NewIndex: [A,B,C] with Move(0,2) gives [B,C,A].
void TCustomImageList::Move(int32_t CurIndex, int32_t NewIndex) {
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  auto b = std::move(FImages[size_t(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  FImages.insert(FImages.begin() + NewIndex, std::move(b));
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

// --- drawing ------------------------------------------------------------------------------------

void TCustomImageList::Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // An out-of-range index draws nothing and raises no exception.
  if (Index < 0 || Index >= Count()) return;
  DoDraw(Index, Canvas, X, Y, ADrawingStyle, AImageType, Enabled);
}

void TCustomImageList::DoDraw(int32_t Index, TCanvas& Canvas, int32_t X, int32_t Y, TDrawingStyle Style,
                              TImageType Type, bool Enabled) {
  const TBitmap32& img = *FImages[size_t(Index)];
  const TRect cell = rtl::Bounds(X, Y, FWidth, FHeight);
  // itMask draws black wherever alpha is nonzero and white elsewhere, opaquely.
  if (Type == itMask) {
    TBitmap32 m;
    m.SetSize(FWidth, FHeight);
    for (int32_t y = 0; y < FHeight; ++y) {
      const TColor32* s = img.ScanLine(y);
      TColor32* d = m.ScanLine(y);
      for (int32_t x = 0; x < FWidth; ++x) d[x] = gr32::AlphaComponent(s[x]) ? gr32::clBlack32 : gr32::clWhite32;
    }
    DrawBitmap32(Canvas, cell, m, TBitmap32DrawKind::Opaque);
    return;
  }
  // The background is filled only for dsNormal with a colour set, before the image is blended over
  // it.
  if (Style == dsNormal && FBkColor != clNone) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(FBkColor);
    Canvas.FillRect(cell);
  }
  if (Enabled) {
    DrawBitmap32(Canvas, cell, img, TBitmap32DrawKind::Blend);
    return;
  }
  // The disabled look: grey at half strength.
  TBitmap32 g;
  CopyPixels32(img, g);
  // Each pixel becomes the grey of its intensity, and its alpha is halved (255 becomes 127).
  const size_t n = size_t(FWidth) * size_t(FHeight);
  TColor32* p = g.Bits();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t v = uint8_t(gr32::Intensity(p[i]));
    p[i] = gr32::Gray32(v, uint8_t(gr32::AlphaComponent(p[i]) / 2));
  }
  DrawBitmap32(Canvas, cell, g, TBitmap32DrawKind::Blend);
}

bool TCustomImageList::GetBitmap(int32_t Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return false;
  // The copy is marked afDefined so its alpha is taken as meaningful.
  Image->Assign(FImages[size_t(Index)].get());
  Image->SetAlphaFormat(afDefined);
  return true;
}

void TCustomImageList::GetIcon(int32_t Index, TIcon* Image) const {
  if (!Image) return;
  if (Index < 0 || Index >= Count()) {
    // An out-of-range index empties the icon instead of failing.
    Image->Assign(nullptr);
    return;
  }
  Image->Assign(FImages[size_t(Index)].get());
}

// Returns a borrowed pointer, or null when out of range. It stays valid only until that entry is
// replaced, deleted, cleared or resized away.
const TBitmap32* TCustomImageList::Bitmap32(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FImages[size_t(Index)].get() : nullptr;
}

// --- change notification ------------------------------------------------------------------------

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  // A link registered with another list is moved: it is unregistered there first, and it is never
  // added twice here.
  if (Value->Sender() && Value->Sender() != this) Value->Sender()->UnRegisterChanges(Value);
  Value->SetSender(this);
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->SetSender(nullptr);
}

void TCustomImageList::EndUpdate() {
  // Without an open update this does nothing; only the outermost EndUpdate sends a deferred
  // change.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  // FChanged records the change for EndUpdate. It is reset before notifying, so a change raised
  // from a handler notifies again.
  FChanged = true;
  if (FUpdateCount > 0) return;
  FChanged = false;
  // A copy: a client may unregister (or register another) while told.
  const std::vector<TChangeLink*> clients = FClients;
  for (TChangeLink* l : clients)
    if (std::find(FClients.begin(), FClients.end(), l) != FClients.end()) l->Change();
  if (FOnChange) FOnChange(this);
}

// --- TDragImageList -------------------------------------------------------------------------------

bool TDragImageList::SetDragImage(int32_t Index, int32_t HotSpotX, int32_t HotSpotY) {
  // An invalid index leaves the previous drag image and hotspot as they were.
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FDragHotspot = {HotSpotX, HotSpotY};
  return true;
}

bool TDragImageList::BeginDrag(int32_t X, int32_t Y) {
  // A drag starts only when FDragIndex names an existing image.
  if (FDragIndex < 0 || FDragIndex >= Count()) return false;
  FDragging = true;
  FDragPos = {X, Y};
  return true;
}

bool TDragImageList::DragMove(int32_t X, int32_t Y) {
  if (!FDragging) return false;
  FDragPos = {X, Y};
  return true;
}

bool TDragImageList::EndDrag() {
  // Reports whether a drag was actually running.
  const bool was = FDragging;
  FDragging = false;
  return was;
}

}  // namespace vcl
