/*
 * Holds the out-of-line members of the 32-bit bitmap: sizing within the size limits, checked and
 * unchecked pixel, line and rectangle fills, and copying or stretching one bitmap onto another.
 * Unchecked calls (no S suffix) trust the caller's coordinates; each S variant orders and clips
 * them against the bitmap and then calls the unchecked one. Draw clips source and destination,
 * picks a row combiner from the source's modes, and either combines rows directly or hands off to
 * StretchTransfer when the sizes differ. Every change ends in Changed, which fires OnChange only
 * while no update is open; update guards let compound operations report a single change.
 */
#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Resample.h"
#include "platform/gr32/detail/BlendCore.h"
#include "platform/rtl/Exceptions.h"

namespace gr32 {

using namespace detail;

// Maps the three resampler class names to new instances; any other name, including one that
// differs only in case, gives nil, so callers keep their current resampler.
std::unique_ptr<TCustomResampler> CreateResampler(const String& ClassName) {
  if (ClassName == u"TNearestResampler") return std::make_unique<TNearestResampler>();
  if (ClassName == u"TLinearResampler") return std::make_unique<TLinearResampler>();
  if (ClassName == u"TDraftResampler") return std::make_unique<TDraftResampler>();
  return nullptr;
}

// Width * Height is computed in 64 bits, so sides near kMaxBitmapSide cannot overflow before the
// pixel-count check.
bool IsValidBitmapSize(int64_t Width, int64_t Height) {
  return Width >= 0 && Height >= 0 && Width <= kMaxBitmapSide && Height <= kMaxBitmapSide &&
         Width * Height <= kMaxBitmapPixels;
}

// The resampler is never null from here on: SetResampler also replaces nil with a nearest
// resampler, so ClassName and Kind calls need no null checks.
TCustomBitmap32::TCustomBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}

TCustomBitmap32::~TCustomBitmap32() = default;

// --- size and pixels ------------------------------------------------------

bool TCustomBitmap32::SetSize(int32_t NewWidth, int32_t NewHeight) {
  // The limits are checked before the equality test, so an invalid size raises even if it happens
  // to equal the current size.
  if (!IsValidBitmapSize(NewWidth, NewHeight)) {
    throw rtl::EInvalidGraphic(rtl::UTF8ToString("Invalid bitmap size " + std::to_string(NewWidth) + "x" +
                                                 std::to_string(NewHeight) + " (sides 0.." +
                                                 std::to_string(kMaxBitmapSide) + ", at most " +
                                                 std::to_string(kMaxBitmapPixels) + " pixels)"));
  }
  if (NewWidth == FWidth && NewHeight == FHeight) return false;
  const size_t Count = size_t(NewWidth) * size_t(NewHeight);
  // Any zero side frees the storage and stores both sides as 0; for example, 5x0 becomes 0x0, so
  // Empty and BoundsRect agree.
  if (Count == 0) {
    std::vector<TColor32>().swap(FBits);
  } else {
    FBits.assign(Count, 0);
  }
  FWidth = Count == 0 ? 0 : NewWidth;
  FHeight = Count == 0 ? 0 : NewHeight;
  Changed();
  return true;
}

TColor32 TCustomBitmap32::PixelS(int32_t X, int32_t Y) const {
  if (X >= 0 && Y >= 0 && X < FWidth && Y < FHeight) return Pixel(X, Y);
  return FOuterColor;
}

void TCustomBitmap32::SetPixelS(int32_t X, int32_t Y, TColor32 Value) {
  if (X >= 0 && Y >= 0 && X < FWidth && Y < FHeight) SetPixel(X, Y, Value);
}

void TCustomBitmap32::SetPixelT(int32_t X, int32_t Y, TColor32 Value) {
  // Blends with Over and fires no OnChange; SetPixelTS adds only the bounds check.
  TColor32* P = PixelPtr(X, Y);
  *P = Over(Value, *P);
}

void TCustomBitmap32::SetPixelTS(int32_t X, int32_t Y, TColor32 Value) {
  if (X >= 0 && Y >= 0 && X < FWidth && Y < FHeight) SetPixelT(X, Y, Value);
}

// --- fills and lines --------------------------------------------------------

void TCustomBitmap32::Clear() { Clear(0); }

void TCustomBitmap32::Clear(TColor32 FillColor) {
  FillLine(FBits.data(), FBits.size(), FillColor);
  Changed();
}

void TCustomBitmap32::ResetAlpha(uint8_t AlphaValue) {
  // Only the alpha byte is replaced; the RGB bits of each pixel stay as they were.
  const TColor32 A = TColor32(AlphaValue) << 24;
  for (TColor32& P : FBits) P = (P & 0x00FFFFFFu) | A;
  Changed();
}

void TCustomBitmap32::FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  // A non-positive width skips every row; the rows themselves are not checked, so the rectangle
  // must lie inside the bitmap.
  const int32_t W = X2 - X1;
  for (int32_t Y = Y1; Y < Y2 && W > 0; ++Y) FillLine(PixelPtr(X1, Y), size_t(W), Value);
  Changed();
}

void TCustomBitmap32::FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  TRect R;
  if (!rtl::IntersectRect(R, TRect{X1, Y1, X2, Y2}, BoundsRect())) return;
  FillRect(R.Left, R.Top, R.Right, R.Bottom, Value);
}

void TCustomBitmap32::FillRectT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  // Fully opaque colours take the plain copy path; alpha 0 writes nothing but still reports a
  // change.
  const uint32_t A = Value >> 24;
  if (A == 255) {
    FillRect(X1, Y1, X2, Y2, Value);
    return;
  }
  if (A != 0) {
    const int32_t W = X2 - X1;
    for (int32_t Y = Y1; Y < Y2 && W > 0; ++Y) BlendColorLine(Value, PixelPtr(X1, Y), W);
  }
  Changed();
}

void TCustomBitmap32::FillRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  TRect R;
  if (!rtl::IntersectRect(R, TRect{X1, Y1, X2, Y2}, BoundsRect())) return;
  FillRectT(R.Left, R.Top, R.Right, R.Bottom, Value);
}

// Outlines the half-open rectangle; an empty rectangle draws nothing.
void TCustomBitmap32::FrameRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  // Corners may come in either order; after sorting, a zero-width or zero-height rectangle draws
  // nothing.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X1 == X2 || Y1 == Y2) return;
  {
    rtl::TUpdateGuard update(*this);  // one change for the four lines
    // The half-open right and bottom edges become the inclusive last column and row. For example,
    // X1=2 and X2=5 give X2=4, so the horizontal lines cover columns 2..4, and the vertical lines
    // fill only the rows between them, so no pixel is written twice.
    --X2;
    --Y2;
    HorzLineS(X1, Y1, X2, Value);
    if (Y2 > Y1) HorzLineS(X1, Y2, X2, Value);
    if (Y2 > Y1 + 1) {
      VertLineS(X1, Y1 + 1, Y2 - 1, Value);
      if (X2 > X1) VertLineS(X2, Y1 + 1, Y2 - 1, Value);
    }
  }
  Changed();
}

void TCustomBitmap32::FrameRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X1 == X2 || Y1 == Y2) return;
  {
    rtl::TUpdateGuard update(*this);  // one change for the four lines
    --X2;
    --Y2;
    HorzLineTS(X1, Y1, X2, Value);
    if (Y2 > Y1) HorzLineTS(X1, Y2, X2, Value);
    if (Y2 > Y1 + 1) {
      VertLineTS(X1, Y1 + 1, Y2 - 1, Value);
      if (X2 > X1) VertLineTS(X2, Y1 + 1, Y2 - 1, Value);
    }
  }
  Changed();
}

void TCustomBitmap32::HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  // Both ends are inclusive: X1=3, X2=3 fills one pixel, and X2 < X1 fills none.
  if (X2 >= X1) FillLine(PixelPtr(X1, Y), size_t(X2 - X1 + 1), Value);
}

void TCustomBitmap32::HorzLineS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  if (X1 > X2) std::swap(X1, X2);
  // A line lying wholly outside is dropped. Otherwise its ends are clamped: with FWidth=10, X1=-5
  // and X2=3 become 0..3.
  if (Y < 0 || Y >= FHeight || X2 < 0 || X1 >= FWidth) return;
  HorzLine(std::max(X1, 0), Y, std::min(X2, FWidth - 1), Value);
  Changed();
}

void TCustomBitmap32::HorzLineT(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  if (X2 >= X1) BlendColorLine(Value, PixelPtr(X1, Y), X2 - X1 + 1);
}

void TCustomBitmap32::HorzLineTS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y < 0 || Y >= FHeight || X2 < 0 || X1 >= FWidth) return;
  HorzLineT(std::max(X1, 0), Y, std::min(X2, FWidth - 1), Value);
  Changed();
}

void TCustomBitmap32::VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  // Steps down one row by adding FWidth, which relies on packed rows.
  TColor32* P = PixelPtr(X, Y1);
  for (int32_t Y = Y1; Y <= Y2; ++Y, P += FWidth) *P = Value;
}

void TCustomBitmap32::VertLineS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X < 0 || X >= FWidth || Y2 < 0 || Y1 >= FHeight) return;
  VertLine(X, std::max(Y1, 0), std::min(Y2, FHeight - 1), Value);
  Changed();
}

void TCustomBitmap32::VertLineT(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  const uint32_t Sa = Value >> 24;
  // Alpha is read once and passed to OverA for every pixel; a fully transparent colour or an empty
  // range writes nothing.
  if (Sa == 0 || Y2 < Y1) return;
  TColor32* P = PixelPtr(X, Y1);
  for (int32_t Y = Y1; Y <= Y2; ++Y, P += FWidth) *P = OverA(Value, Sa, *P);
}

void TCustomBitmap32::VertLineTS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X < 0 || X >= FWidth || Y2 < 0 || Y1 >= FHeight) return;
  VertLineT(X, std::max(Y1, 0), std::min(Y2, FHeight - 1), Value);
  Changed();
}

// --- drawing ----------------------------------------------------------------

void TCustomBitmap32::Draw(int32_t DstX, int32_t DstY, const TCustomBitmap32& Src) {
  Draw(DstX, DstY, Src.BoundsRect(), Src);
}

void TCustomBitmap32::Draw(int32_t DstX, int32_t DstY, const TRect& SrcRect, const TCustomBitmap32& Src) {
  // Clip the source to Src, moving the destination along, then to this.
  TRect S;
  // The source rectangle is first cut to Src, and the destination origin moves by the same amount.
  // For example, SrcRect.Left=-3 with DstX=10 gives S.Left=0 and X=13.
  if (!rtl::IntersectRect(S, SrcRect, Src.BoundsRect())) return;
  int64_t X = int64_t(DstX) + (S.Left - SrcRect.Left);
  int64_t Y = int64_t(DstY) + (S.Top - SrcRect.Top);
  int64_t W = S.Width(), H = S.Height();
  // A negative destination origin trims the source by the same amount. For example, X=-4 gives
  // S.Left += 4, W -= 4 and X=0.
  if (X < 0) { S.Left -= int32_t(X); W += X; X = 0; }
  if (Y < 0) { S.Top -= int32_t(Y); H += Y; Y = 0; }
  // Width and height are then capped to what is left of this bitmap; 64-bit arithmetic keeps large
  // offsets from wrapping.
  W = std::min<int64_t>(W, FWidth - X);
  H = std::min<int64_t>(H, FHeight - Y);
  if (W <= 0 || H <= 0) return;
  const TRowCombine C = RowCombineFor(Src);
  // Src's draw mode, combine mode and master alpha may leave nothing to do, in which case no
  // pixels are touched and OnChange does not fire.
  if (C.Op == TRowCombine::None) return;

  const int32_t SW = Src.Width();
  const TColor32* SrcRow = Src.PixelPtr(S.Left, S.Top);
  TColor32* DstRow = PixelPtr(int32_t(X), int32_t(Y));
  if (&Src == this) {
    // Drawing a bitmap onto itself: rows may overlap, so walk away from the
    // overlap (bottom-up when moving down) and let each row move as a whole.
    TColor32* Tmp = ScratchRow(0, size_t(W));
    int64_t Step = FWidth;
    // Moving down means a later source row may already have been overwritten when walking top to
    // bottom, so the walk starts from the last row with a negative step.
    if (Y > S.Top) {
      SrcRow += (H - 1) * int64_t(SW);
      DstRow += (H - 1) * Step;
      Step = -Step;
    }
    for (int64_t R = 0; R < H; ++R, SrcRow += Step, DstRow += Step) {
      // Each row is copied to scratch first, so a sideways shift within the same row reads
      // untouched pixels.
      std::memcpy(Tmp, SrcRow, size_t(W) * sizeof(TColor32));
      CombineRow(C, Tmp, DstRow, int(W));
    }
  } else {
    for (int64_t R = 0; R < H; ++R, SrcRow += SW, DstRow += FWidth) CombineRow(C, SrcRow, DstRow, int(W));
  }
  Changed();
}

namespace {
// Rectangles whose sides do not fit comfortably in 32 bits (a caller's
// overflow) draw nothing rather than overflow the mapping arithmetic.
bool SaneRect(const TRect& R) {
  // Sides above 2^30 are rejected, which keeps the widths and the proportional scaling further on
  // within 32 bits.
  constexpr int64_t kMax = int64_t(1) << 30;
  return int64_t(R.Right) - R.Left <= kMax && int64_t(R.Bottom) - R.Top <= kMax;
}
}  // namespace

void TCustomBitmap32::Draw(const TRect& DstRect, const TRect& SrcRect, const TCustomBitmap32& Src) {
  if (DstRect.IsEmpty() || SrcRect.IsEmpty() || Src.Empty() || Empty()) return;
  if (!SaneRect(DstRect) || !SaneRect(SrcRect)) return;
  TRect D = DstRect;
  TRect S = SrcRect;
  if (S.Left < 0 || S.Top < 0 || S.Right > Src.Width() || S.Bottom > Src.Height()) {
    // Clip the source to Src and shrink the destination in proportion, so
    // the visible part keeps its place and scale.
    const double RX = double(D.Width()) / S.Width();
    const double RY = double(D.Height()) / S.Height();
    if (S.Left < 0) { D.Left += int32_t(std::ceil(-double(S.Left) * RX)); S.Left = 0; }
    if (S.Top < 0) { D.Top += int32_t(std::ceil(-double(S.Top) * RY)); S.Top = 0; }
    // Floor on the far edges and ceil on the near ones shrink the destination inward, never past
    // the scaled visible part.
    if (S.Right > Src.Width()) { D.Right -= int32_t(std::floor(double(S.Right - Src.Width()) * RX)); S.Right = Src.Width(); }
    if (S.Bottom > Src.Height()) { D.Bottom -= int32_t(std::floor(double(S.Bottom - Src.Height()) * RY)); S.Bottom = Src.Height(); }
    if (S.IsEmpty() || D.IsEmpty()) return;
  }
  // Once clipping leaves equal sizes, the unscaled path is used and no resampler is involved.
  if (D.Width() == S.Width() && D.Height() == S.Height()) {
    Draw(D.Left, D.Top, S, Src);
    return;
  }
  TRect Clip;
  // Clip limits the pixels written, while D keeps the full mapping, so a partly visible stretch
  // keeps its scale.
  if (!rtl::IntersectRect(Clip, D, BoundsRect())) return;
  const TRowCombine C = RowCombineFor(Src);
  if (C.Op == TRowCombine::None) return;
  if (&Src == this) {
    // Stretching a bitmap onto itself reads what it writes: work from a copy.
    TCustomBitmap32 Copy;
    // The copy holds only the source rectangle, so it is passed with its own bounds; the resampler
    // kind still comes from this bitmap, which is Src.
    Copy.SetSize(S.Width(), S.Height());
    for (int32_t Y = 0; Y < S.Height(); ++Y)
      std::memcpy(Copy.ScanLine(Y), PixelPtr(S.Left, S.Top + Y), size_t(S.Width()) * sizeof(TColor32));
    StretchTransfer(*this, D, Clip, Copy, Copy.BoundsRect(), Src.Resampler()->Kind(), C);
  } else {
    StretchTransfer(*this, D, Clip, Src, S, Src.Resampler()->Kind(), C);
  }
  Changed();
}

// --- properties ---------------------------------------------------------------

void TCustomBitmap32::SetDrawMode(TDrawMode Value) {
  if (FDrawMode == Value) return;
  FDrawMode = Value;
  Changed();
}

void TCustomBitmap32::SetCombineMode(TCombineMode Value) {
  if (FCombineMode == Value) return;
  FCombineMode = Value;
  Changed();
}

void TCustomBitmap32::SetMasterAlpha(uint8_t Value) {
  if (FMasterAlpha == Value) return;
  FMasterAlpha = Value;
  Changed();
}

void TCustomBitmap32::SetResampler(std::unique_ptr<TCustomResampler> Value) {
  // A null argument restores the default nearest resampler rather than leaving none.
  FResampler = Value ? std::move(Value) : std::make_unique<TNearestResampler>();
  Changed();
}

void TCustomBitmap32::SetResamplerClassName(const String& Value) {
  // The same name is a no-op, and an unknown name makes CreateResampler return nil, so nothing
  // changes in either case.
  if (FResampler->ClassName() == Value) return;
  if (auto R = CreateResampler(Value)) SetResampler(std::move(R));
}

// --- change notification --------------------------------------------------------

void TCustomBitmap32::Changed() {
  // Virtual, so descendants can react to every change; while BeginUpdate has an update open,
  // notifications are dropped and not queued.
  if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

// --- assignment -------------------------------------------------------------------

void TCustomBitmap32::Assign(const rtl::TPersistent* Source) {
  if (Source == this) return;
  // Assigning nil empties the bitmap; a non-bitmap source goes to the base class.
  if (Source == nullptr) {
    SetSize(0, 0);
    return;
  }
  auto* Src = dynamic_cast<const TCustomBitmap32*>(Source);
  if (Src == nullptr) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  {
    // The guard holds back the notifications from SetSize and the property setters; the single
    // Changed after the block reports the whole assignment.
    rtl::TUpdateGuard update(*this);
    SetSize(Src->Width(), Src->Height());
    // SetSize has just made the sizes equal, so the whole buffer is copied in one block; an empty
    // source copies nothing.
    if (!Src->FBits.empty()) std::memcpy(FBits.data(), Src->FBits.data(), Src->FBits.size() * sizeof(TColor32));
    Src->CopyPropertiesTo(*this);
  }
  Changed();
}

void TCustomBitmap32::CopyPropertiesTo(TCustomBitmap32& Dst) const {
  if (&Dst == this) return;
  rtl::TUpdateGuard update(Dst);
  Dst.SetDrawMode(FDrawMode);
  Dst.SetCombineMode(FCombineMode);
  Dst.SetMasterAlpha(FMasterAlpha);
  Dst.SetOuterColor(FOuterColor);
  // Clone gives Dst its own resampler of the same kind, so the two bitmaps never share one.
  Dst.SetResampler(FResampler->Clone());
}

}  // namespace gr32
