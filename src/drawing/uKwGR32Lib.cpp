/*
 * Draws skin images into bitmaps of any size (nine-block, tiled, cover-scaled, PNG) and recolours
 * 32-bit pixels in place, using the graphics library's Draw and affine Transform. Most entry
 * points first return on nil or empty bitmaps. Several then check whether source and target are
 * the same object and, if so, recurse on a temporary copy, so a draw never reads pixels it has
 * already overwritten. A source whose draw mode or resampler must change for one call is wrapped
 * in TSourceState, which puts both back on scope exit. A target drawn on in several steps is
 * wrapped in TBatchedChanges, so observers get one Changed after the last step.
 */
#include "src/drawing/uKwGR32Lib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "platform/gr32/ByteHSL.h"
#include "platform/gr32/Blend.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Canvas.h"

namespace riduze {

using namespace gr32;

namespace {

// Switches a source bitmap's draw mode and resampler for one call and puts
// its own back on every way out. The switch is done inside an update of the
// source, so nobody watching it hears of the round trip.
class TSourceState {
 public:
  // The draw mode is read before the update guard is constructed, so the saved value is the
  // caller's own.
  explicit TSourceState(TBitmap32& Bitmap) : FBitmap(Bitmap), FDrawMode(Bitmap.DrawMode()), FUpdate(Bitmap) {}
  // Restores inside the update; FUpdate, destroyed after this body, ends it.
  ~TSourceState() {
    // The resampler is only put back if SetResampler swapped it, and it is restored before the
    // draw mode.
    if (FResampler) FBitmap.SetResampler(std::move(FResampler));
    FBitmap.SetDrawMode(FDrawMode);
  }
  TSourceState(const TSourceState&) = delete;
  TSourceState& operator=(const TSourceState&) = delete;

  void SetDrawMode(TDrawMode Value) { FBitmap.SetDrawMode(Value); }
  void SetResampler(std::unique_ptr<TCustomResampler> Value) {
    // Only the first swap clones the original, so after several SetResampler calls the destructor
    // still restores the caller's resampler, not an intermediate one.
    if (!FResampler) FResampler = FBitmap.Resampler()->Clone();
    FBitmap.SetResampler(std::move(Value));
  }

 private:
  TBitmap32& FBitmap;
  TDrawMode FDrawMode;
  // Declared after FDrawMode and before FResampler: the destructor body runs while the update is
  // still open, and the guard ends it before the saved resampler is freed.
  rtl::TUpdateGuard<TBitmap32> FUpdate;
  std::unique_ptr<TCustomResampler> FResampler;  // the bitmap's own, while another is set
};

// Holds a target's change notifications back while it is drawn on in many
// steps; Done() then sends one.
class TBatchedChanges {
 public:
  explicit TBatchedChanges(TBitmap32& Bitmap) : FBitmap(Bitmap), FUpdate(Bitmap) {}
  // Changed is sent only from here. If a draw throws before Done, the guard still ends the update,
  // but this class sends no notification.
  void Done() {
    FUpdate.Release();
    FBitmap.Changed();
  }

 private:
  TBitmap32& FBitmap;
  rtl::TUpdateGuard<TBitmap32> FUpdate;
};

int32_t RoundToInt(double V) {
  // NaN is the only value that compares unequal to itself; it maps to 0 instead of reaching the
  // cast.
  if (!(V == V)) return 0;
  // nearbyint follows the current rounding mode, by default to nearest with halves to even, so 2.5
  // gives 2 and 3.5 gives 4; out-of-range results saturate to the int32 limits.
  const double R = std::nearbyint(V);
  if (R <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (R >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(R);
}

// SrcRect repeated along one axis of DestRect (see TileBitmap); tiles wholly
// outside Dst are skipped, so the work is bounded by Dst's size.
void TileRect(TBitmap32& Src, TBitmap32& Dst, const TRect& SrcRect, const TRect& DestRect) {
  // Source extents are at least 1 so the skip division and the loop step never use zero;
  // destination extents are at least 0, so an inverted DestRect draws nothing.
  const int64_t sw = std::max<int64_t>(1, int64_t(SrcRect.Right) - SrcRect.Left);
  const int64_t sh = std::max<int64_t>(1, int64_t(SrcRect.Bottom) - SrcRect.Top);
  const int64_t dw = std::max<int64_t>(0, int64_t(DestRect.Right) - DestRect.Left);
  const int64_t dh = std::max<int64_t>(0, int64_t(DestRect.Bottom) - DestRect.Top);
  // When both the widths and the heights match, this first branch wins and tiling runs vertically.
  if (sw == dw) {
    // Down the rectangle; the first tile drawn is the first one reaching row 0.
    const int64_t End = std::min<int64_t>(int64_t(DestRect.Top) + dh, Dst.Height());
    int64_t y = DestRect.Top;
    // Skips whole tiles above row 0. Example: Top = -25, sh = 10 gives y = -25 + 2*10 = -5, so the
    // first tile covers rows -5..4.
    if (y < 0) y += (-y / sh) * sh;
    for (; y < End; y += sh) {
      // The last tile is cropped to the rows left in DestRect, shortening the source rect, so it
      // is never squeezed.
      const int64_t h = std::min<int64_t>(sh, int64_t(DestRect.Top) + dh - y);
      Dst.Draw(DestRect.Left, int32_t(y), TRect{SrcRect.Left, SrcRect.Top, SrcRect.Right, int32_t(SrcRect.Top + h)},
               Src);
    }
  } else if (sh == dh) {
    const int64_t End = std::min<int64_t>(int64_t(DestRect.Left) + dw, Dst.Width());
    int64_t x = DestRect.Left;
    // Same skip as the vertical case: whole tiles left of column 0 are passed over.
    if (x < 0) x += (-x / sw) * sw;
    for (; x < End; x += sw) {
      const int64_t w = std::min<int64_t>(sw, int64_t(DestRect.Left) + dw - x);
      Dst.Draw(int32_t(x), DestRect.Top, TRect{SrcRect.Left, SrcRect.Top, int32_t(SrcRect.Left + w), SrcRect.Bottom},
               Src);
    }
  }
}

}  // namespace

// --- Rectangles and bitmap arrays -----------------------------------------------

TFloatRect RectToFloatRect(const TRect& R) { return FloatRect(R); }

TRect FloatRectToRect(const TFloatRect& R) {
  return {RoundToInt(R.Left), RoundToInt(R.Top), RoundToInt(R.Right), RoundToInt(R.Bottom)};
}

TArrayOfFixedPoint RectToFixedPoint(const TRect& R) {
  // Shifting through uint32_t gives negative coordinates their 16.16 bit pattern without a signed
  // left shift of a negative value.
  auto Fx = [](int32_t V) { return TFixed(uint32_t(V) << 16); };
  return {{Fx(R.Left), Fx(R.Top)}, {Fx(R.Right), Fx(R.Top)}, {Fx(R.Right), Fx(R.Bottom)}, {Fx(R.Left), Fx(R.Bottom)}};
}

// The array keeps its length; deleting a nil element is a no-op, so freeing twice is harmless.
void FreeArrayBmps(TArrayOfBitmap32& Bmps) {
  for (auto& B : Bmps) {
    delete B;
    B = nullptr;
  }
}

void FreeArray9BlockBmp(TArray9BlockBitmap32& Bmps) {
  for (auto& Column : Bmps)
    for (auto& B : Column) {
      delete B;
      B = nullptr;
    }
}

// --- Nine-block drawing ---------------------------------------------------------

void DrawBitmapCapInsets(TBitmap32* SrcBitmap, TBitmap32* DestBitmap, const TRect& CapInsetsRect, bool Blend) {
  if (SrcBitmap == nullptr || DestBitmap == nullptr || SrcBitmap->Empty() || DestBitmap->Empty()) return;
  // Without the copy, blocks drawn later would read destination pixels already replaced by earlier
  // blocks.
  if (SrcBitmap == DestBitmap) {
    // Drawing a bitmap over itself would read blocks already drawn.
    TBitmap32 Copy;
    Copy.Assign(*SrcBitmap);
    DrawBitmapCapInsets(&Copy, DestBitmap, CapInsetsRect, Blend);
    return;
  }
  TBitmap32& Src = *SrcBitmap;
  TBitmap32& Dst = *DestBitmap;
  const int32_t SW = Src.Width(), SH = Src.Height(), DW = Dst.Width(), DH = Dst.Height();
  // Left and Top are clamped into the source, and Right and Bottom between them and the far edge,
  // so L <= R <= SW and T <= B <= SH.
  const int32_t L = std::clamp(CapInsetsRect.Left, 0, SW);
  const int32_t T = std::clamp(CapInsetsRect.Top, 0, SH);
  const int32_t R = std::clamp(CapInsetsRect.Right, L, SW);
  const int32_t B = std::clamp(CapInsetsRect.Bottom, T, SH);
  // The right column and bottom row keep their size.
  const int32_t DR = DW + R - SW;
  const int32_t DB = DH + B - SH;

  TSourceState State(Src);
  // With Blend set, the source is opaque for every block, so its pixels and alpha replace the
  // target's; otherwise each block is combined by the source's own draw mode.
  if (Blend) State.SetDrawMode(dmOpaque);
  TBatchedChanges Batch(Dst);
  auto Stretch = [&](const TRect& S, const TRect& D) { Dst.Draw(D, S, Src); };
  auto Corner = [&](const TRect& S, int32_t X, int32_t Y) { Dst.Draw(X, Y, S, Src); };

  // Centre, left, top, right and bottom come first, so the unscaled corners drawn last overwrite
  // them wherever they overlap.
  Stretch({L, T, R, B}, {L, T, DR, DB});
  Stretch({0, T, L, B}, {0, T, L, DB});
  if (Blend) Stretch({L, 0, R, T}, {L, 0, DR, T});
  else TileRect(Src, Dst, {L, 0, R, T}, {L, 0, DR, T});
  Stretch({R, T, SW, B}, {DR, T, DW, DB});
  if (Blend) Stretch({L, B, R, SH}, {L, DB, DR, DH});
  else TileRect(Src, Dst, {L, B, R, SH}, {L, DB, DR, DH});
  // Corners are drawn at their own size; the bottom-right one goes last and wins when the
  // destination is smaller than the fixed parts.
  Corner({0, 0, L, T}, 0, 0);
  Corner({R, 0, SW, T}, DR, 0);
  Corner({0, B, L, SH}, 0, DB);
  Corner({R, B, SW, SH}, DR, DB);
  Batch.Done();
}

void StretchBitmap(TBitmap32* Src, TBitmap32* Dst, bool Blend) {
  if (Src == nullptr || Dst == nullptr) return;
  // Thirds truncate and are at least 1. For a 68x27 source that gives insets 22..44 horizontally
  // and 9..18 vertically.
  const int32_t w3 = std::max(1, Src->Width() / 3);
  const int32_t h3 = std::max(1, Src->Height() / 3);
  TRect Insets{w3, h3, 2 * w3, 2 * h3};
  // Example: SW = DW = 90, SH = 30, DH = 100. Insets {0,10,0,20} give DR = 0 and DB = 90, so rows
  // 10..20 stretch across the full width to 10..90 between unscaled top and bottom bands.
  if (Src->Width() == Dst->Width()) Insets = {0, h3, 0, 2 * h3};
  // Checked after the width test, so a source matching both sizes ends up as vertical bands.
  if (Src->Height() == Dst->Height()) Insets = {w3, 0, 2 * w3, 0};
  DrawBitmapCapInsets(Src, Dst, Insets, Blend);
}

// --- Tiles, cover and fill types ---------------------------------------------------

void TileBitmap(TBitmap32* Src, TBitmap32* Dst) { TileBitmap(Src, Dst, 0, 0); }

void TileBitmap(TBitmap32* Src, TBitmap32* Dst, int32_t OffsetX, int32_t OffsetY) {
  // An empty source has nothing to repeat: no walk over the destination.
  if (Src == nullptr || Dst == nullptr || Src->Empty() || Dst->Empty()) return;
  if (Src == Dst) {
    TBitmap32 Copy;
    Copy.Assign(*Src);
    TileBitmap(&Copy, Dst, OffsetX, OffsetY);
    return;
  }
  const int64_t SW = Src->Width(), SH = Src->Height();
  const int64_t DW = Dst->Width(), DH = Dst->Height();
  // Start at the first tile that reaches into the destination.
  int64_t X0 = OffsetX, Y0 = OffsetY;
  // Example: OffsetX = -25, SW = 10 gives X0 = -5, the first tile reaching column 0. A positive
  // offset leaves the strip before it untouched.
  if (X0 < 0) X0 += (-X0 / SW) * SW;
  if (Y0 < 0) Y0 += (-Y0 / SH) * SH;
  TBatchedChanges Batch(*Dst);
  for (int64_t y = Y0; y < DH; y += SH)
    for (int64_t x = X0; x < DW; x += SW) Dst->Draw(int32_t(x), int32_t(y), *Src);
  Batch.Done();
}

void TileBitmap(TBitmap32* Src, TBitmap32* Dst, const TRect& DestRect) {
  if (Src == nullptr || Dst == nullptr) return;
  // This stretches and does not repeat; Draw with a source rect applies the source's resampler and
  // draw mode.
  Dst->Draw(DestRect, Src->BoundsRect(), *Src);
}

void TileBitmap(TBitmap32* Src, TBitmap32* Dst, const TRect& SrcRect, const TRect& DestRect) {
  if (Src == nullptr || Dst == nullptr || Src->Empty() || Dst->Empty()) return;
  if (Src == Dst) {
    TBitmap32 Copy;
    Copy.Assign(*Src);
    TileBitmap(&Copy, Dst, SrcRect, DestRect);
    return;
  }
  TBatchedChanges Batch(*Dst);
  TileRect(*Src, *Dst, SrcRect, DestRect);
  Batch.Done();
}

void AutoStretchBitmap(TBitmap32* Src, TBitmap32* Dst, bool /*Zoom*/, float Factor, bool Draft) {
  if (Src == nullptr || Dst == nullptr || Src->Empty() || Dst->Empty()) return;
  if (Src == Dst) {
    TBitmap32 Copy;
    Copy.Assign(*Src);
    AutoStretchBitmap(&Copy, Dst, false, Factor, Draft);
    return;
  }
  const double SW = Src->Width(), SH = Src->Height();
  const double DW = Dst->Width(), DH = Dst->Height();
  // Example: a 100x50 source into 200x200 with Factor 0 gives S = max(2, 4) = 4, i.e. a 400x200
  // picture.
  const double S = std::max(DW / SW, DH / SH) + double(Factor);
  // A Factor that pulls the scale to zero or below, or a NaN, draws nothing.
  if (!std::isfinite(S) || S <= 0) return;
  // The scaled picture's size; far beyond any bitmap it only shows a few
  // source pixels, but the arithmetic below must stay in range.
  const double TWf = std::nearbyint(SW * S), THf = std::nearbyint(SH * S);
  if (TWf < 1 || THf < 1 || TWf > 1e9 || THf > 1e9) return;
  const int64_t TW = int64_t(TWf), TH = int64_t(THf);
  // Continuing the example: OX = (200 - 400) / 2 = -100 and OY = 0, so VL = 0, VR = 200 and Tmp is
  // 200x200, shifted 100 pixels left.
  const int64_t OX = (int64_t(DW) - TW) / 2, OY = (int64_t(DH) - TH) / 2;
  // Only the part of the scaled picture that lands in Dst is rendered.
  const int64_t VL = std::max<int64_t>(0, OX), VT = std::max<int64_t>(0, OY);
  const int64_t VR = std::min<int64_t>(int64_t(DW), OX + TW), VB = std::min<int64_t>(int64_t(DH), OY + TH);
  if (VR <= VL || VB <= VT) return;

  TBitmap32 Tmp;
  Tmp.SetSize(int32_t(VR - VL), int32_t(VB - VT));
  {
    TSourceState State(*Src);
    // Draft picks nearest for speed; otherwise linear. TSourceState puts the source's own
    // resampler back when this block ends.
    if (Draft) State.SetResampler(std::make_unique<TNearestResampler>());
    else State.SetResampler(std::make_unique<TLinearResampler>());
    TAffineTransformation T;
    T.SetSrcRect(FloatRect(0, 0, SW, SH));
    T.Scale(S);
    // The translation moves the visible window's origin to Tmp's (0, 0), so Tmp holds only the
    // pixels that land in Dst.
    T.Translate(double(OX - VL), double(OY - VT));
    Transform(Tmp, *Src, T);
  }
  Dst->Draw(int32_t(VL), int32_t(VT), Tmp);  // Tmp is dmOpaque: a copy
}

void AutoStretchBitmapEx(TBitmap32* Src, TBitmap32* Dst) { AutoStretchBitmap(Src, Dst, true, 0, false); }

void DrawImage(TBitmap32* Src, TBitmap32* Dst, TKwPngFillType FillType) {
  if (Src == nullptr || Dst == nullptr) return;
  switch (FillType) {
    case ftNormal:
      Dst->Draw(0, 0, *Src);
      break;
    case ftTile:
      TileBitmap(Src, Dst);
      break;
    case ftAutoStretch:
      // Blend false: the blocks are drawn in the source's own draw mode, with the top and bottom
      // edges tiled.
      StretchBitmap(Src, Dst, false);
      break;
    case ftCenter:
      // A source larger than the destination gets a negative offset and is cut on both sides.
      Dst->Draw((Dst->Width() - Src->Width()) / 2, (Dst->Height() - Src->Height()) / 2, *Src);
      break;
    case ftStretch:
      Dst->Draw(Dst->BoundsRect(), Src->BoundsRect(), *Src);
      break;
    case ftGradient:
      break;
  }
}

// --- PNG images and pictures --------------------------------------------------------

namespace {

// A canvas on a device context over a bitmap, for the span of a call.
class TBitmapCanvas {
 public:
  explicit TBitmapCanvas(TBitmap32& Bitmap) : FDc(&Bitmap) {
    // When the device context could not be created, no handle is attached; Valid reports that to
    // the caller.
    if (FDc.Handle() != nullptr) FCanvas.SetHandle(FDc.Handle());
  }
  // Detaches the canvas before the device context is destroyed.
  ~TBitmapCanvas() { FCanvas.SetHandle(nullptr); }
  TBitmapCanvas(const TBitmapCanvas&) = delete;
  TBitmapCanvas& operator=(const TBitmapCanvas&) = delete;
  bool Valid() const { return FDc.Handle() != nullptr; }
  vcl::TCanvas& Canvas() { return FCanvas; }

 private:
  win::TBitmapDC FDc;  // declared first: outlives the canvas on it
  vcl::TCanvas FCanvas;
};

// Draws Graphic at (X, Y) with a canvas on a device context over Dst.
void DrawThroughDC(const vcl::TGraphic& Graphic, int32_t X, int32_t Y, TBitmap32& Dst) {
  {
    TBitmapCanvas Dc(Dst);
    if (!Dc.Valid()) return;
    Dc.Canvas().Draw(X, Y, &Graphic);
  }
  Dst.Changed();
}

}  // namespace

void Png2Bitmap(const vcl::TPngImage* Png, TBitmap32* Dst, bool Blend) {
  if (Png == nullptr || Dst == nullptr || Png->Empty()) return;
  TBitmap32 Bmp;
  PngToBitmap32(*Png, Bmp);
  // At the same size, the converted bitmap is drawn with the draw mode PngToBitmap32 gave it, and
  // the Blend argument is not used.
  if (Png->Width() == Dst->Width() && Png->Height() == Dst->Height()) {
    Dst->Draw(0, 0, Bmp);
    return;
  }
  // The draw mode set here decides how the nine blocks combine, because StretchBitmap with Blend
  // false draws rather than copies.
  Bmp.SetDrawMode(Blend ? dmBlend : dmOpaque);
  StretchBitmap(&Bmp, Dst, false);
}

void TileBitmap(const vcl::TPngImage* Png, TBitmap32* Dst) {
  if (Png == nullptr || Dst == nullptr || Png->Empty()) return;
  TBitmap32 Bmp;
  PngToBitmap32(*Png, Bmp);
  TileBitmap(&Bmp, Dst);
}

void DrawPng(const vcl::TPngImage* Png, int32_t X, int32_t Y, TBitmap32* Dst) {
  if (Png == nullptr || Dst == nullptr || Png->Empty()) return;
  DrawThroughDC(*Png, X, Y, *Dst);
}

void DrawPng(const vcl::TPngImage* Png, TBitmap32* Dst, TKwPngFillType FillType) {
  if (Png == nullptr || Dst == nullptr || Png->Empty()) return;
  switch (FillType) {
    case ftNormal:
      DrawPng(Png, 0, 0, Dst);
      break;
    case ftTile:
      TileBitmap(Png, Dst);
      break;
    case ftAutoStretch:
      Png2Bitmap(Png, Dst, true);
      break;
    case ftCenter:
      DrawPng(Png, (Dst->Width() - Png->Width()) / 2, (Dst->Height() - Png->Height()) / 2, Dst);
      break;
    case ftStretch: {
      TBitmap32 Bmp;
      PngToBitmap32(*Png, Bmp);
      // Dst takes the PNG's aspect ratio at its own width.
      ResizeBitmap32(&Bmp, Dst, float(double(Dst->Width()) / Png->Width()));
      break;
    }
    case ftGradient:
      break;
  }
}

void DrawPicture(const vcl::TPicture* Picture, int32_t X, int32_t Y, TBitmap32* Dst) {
  if (Picture == nullptr || Dst == nullptr || Picture->Graphic() == nullptr) return;
  const vcl::TGraphic* G = Picture->Graphic();
  // A PNG goes through the device context to keep its own transparency; any other graphic is
  // converted and copied.
  if (const auto* Png = dynamic_cast<const vcl::TPngImage*>(G)) {
    DrawPng(Png, X, Y, Dst);
    return;
  }
  if (G->Empty()) return;
  TBitmap32 Bmp;
  G->ToBitmap32(Bmp);
  // Opaque: the converted pixels, alpha included, replace the target's.
  Bmp.SetDrawMode(dmOpaque);
  Dst->Draw(X, Y, Bmp);
}

// --- Scaled copies --------------------------------------------------------------------

void ResizeBitmap32(TBitmap32* Src, TBitmap32* Dst, float Factor) {
  if (Src == nullptr || Dst == nullptr) return;
  if (Src == Dst) {
    TBitmap32 Copy;
    Copy.Assign(*Src);
    ResizeBitmap32(&Copy, Dst, Factor);
    return;
  }
  // Halves round to even. Example: SW = 3, Factor = 1.5 gives W = 4, then a scale of 4/3.
  const double W = std::nearbyint(double(Src->Width()) * Factor);
  const double H = std::nearbyint(double(Src->Height()) * Factor);
  // Comparisons with NaN are false, so a NaN or negative size is rejected here, before the cast to
  // int64.
  if (!(W >= 0 && H >= 0 && W <= kMaxBitmapSide && H <= kMaxBitmapSide)) return;
  if (!IsValidBitmapSize(int64_t(W), int64_t(H))) return;
  // A zero size is allowed and leaves Dst empty, which the next check returns on.
  Dst->SetSize(int32_t(W), int32_t(H));
  if (Dst->Empty() || Src->Empty()) return;
  // Clearing first gives a defined background wherever the transform writes nothing.
  Dst->Clear();
  TSourceState State(*Src);
  State.SetResampler(std::make_unique<TLinearResampler>());
  TAffineTransformation T;
  T.SetSrcRect(FloatRect(0, 0, Src->Width(), Src->Height()));
  // Scale to fill the rounded size exactly, so no fringe column is left.
  T.Scale(W / Src->Width(), H / Src->Height());
  TransformImage(Dst, Src, T);
}

void TransformImage(TBitmap32* Dst, TBitmap32* Src, const TAffineTransformation& Transformation) {
  if (Dst == nullptr || Src == nullptr) return;
  if (Src == Dst) {
    TBitmap32 Copy;
    Copy.Assign(*Src);
    TransformImage(Dst, &Copy, Transformation);
    return;
  }
  TSourceState State(*Src);
  // Opaque makes Transform copy the source's alpha instead of blending it over Dst.
  State.SetDrawMode(dmOpaque);
  Transform(*Dst, *Src, Transformation);
}

// --- Byte HSL ----------------------------------------------------------------------------

void RGBtoHSL(TColor32 RGB, uint8_t& H, uint8_t& S, uint8_t& L) { ByteRGBToHSL(RGB, H, S, L); }

TColor32 HSLtoRGB(int32_t H, int32_t S, int32_t L, int32_t A) { return ByteHSLToRGB(H, S, L, A); }

// --- Colour and alpha ---------------------------------------------------------------

void ApplyHSL(TBitmap32* Bmp, int32_t dH, int32_t dS, int32_t dL) {
  if (Bmp == nullptr || Bmp->Empty()) return;
  // The pixel count is computed in size_t, so a large bitmap cannot overflow int32.
  ShiftByteHSL(Bmp->Bits(), size_t(Bmp->Width()) * size_t(Bmp->Height()), dH, dS, dL);
  Bmp->Changed();
}

void ApplyColorMask32(TBitmap32* Bmp, TColor32 AColor32) {
  if (Bmp == nullptr || Bmp->Empty()) return;
  const uint32_t AR = RedComponent(AColor32), AG = GreenComponent(AColor32), AB = BlueComponent(AColor32);
  TColor32* P = Bmp->Bits();
  const size_t N = size_t(Bmp->Width()) * size_t(Bmp->Height());
  for (size_t i = 0; i < N; ++i) {
    const TColor32 C = P[i];
    // Fully transparent pixels are left as they are.
    if ((C >> 24) == 0) continue;
    const uint32_t R = RedComponent(C), G = GreenComponent(C), B = BlueComponent(C);
    if (R > 240 && G > 240 && B > 240) continue;
    // The weights add up to 256, so Lum stays in 0..255. Example: R = G = B = 200 gives 200, and
    // with a mask red of 255, (200*255) >> 8 = 199.
    const uint32_t Lum = (77 * R + 150 * G + 29 * B) >> 8;
    P[i] = (C & 0xFF000000u) | (((Lum * AR) >> 8) << 16) | (((Lum * AG) >> 8) << 8) | ((Lum * AB) >> 8);
  }
  Bmp->Changed();
}

void ApplyColorMask32(TBitmap32* Bmp, TColor AColor) { ApplyColorMask32(Bmp, Color32(AColor)); }

TColor GetAverageColor(const TBitmap32* Bmp) {
  if (Bmp == nullptr || Bmp->Empty()) return 0;
  const TColor32* P = Bmp->Bits();
  const size_t N = size_t(Bmp->Width()) * size_t(Bmp->Height());
  // The 64-bit sums cannot overflow for any bitmap size; N is nonzero because empty bitmaps
  // returned above.
  uint64_t R = 0, G = 0, B = 0;
  for (size_t i = 0; i < N; ++i) {
    R += RedComponent(P[i]);
    G += GreenComponent(P[i]);
    B += BlueComponent(P[i]);
  }
  // The packing puts red in the low byte and blue in bits 16..23, the reverse of TColor32's
  // layout.
  return TColor(uint32_t(R / N) | (uint32_t(G / N) << 8) | (uint32_t(B / N) << 16));
}

void PremultiplyBitmap(TBitmap32* Bmp) {
  if (Bmp == nullptr || Bmp->Empty()) return;
  TColor32* P = Bmp->Bits();
  const size_t N = size_t(Bmp->Width()) * size_t(Bmp->Height());
  for (size_t i = 0; i < N; ++i) {
    const TColor32 C = P[i];
    const uint32_t A = C >> 24;
    // Opaque pixels are skipped; alpha 0 zeroes all three channels, and alpha itself is never
    // changed.
    if (A == 255) continue;
    P[i] = (C & 0xFF000000u) | (uint32_t(MulDiv255(RedComponent(C), A)) << 16) |
           (uint32_t(MulDiv255(GreenComponent(C), A)) << 8) | MulDiv255(BlueComponent(C), A);
  }
  Bmp->Changed();
}

void ApplyAlpha(TBitmap32* Bmp, int32_t Alpha) {
  if (Bmp == nullptr || Alpha < 0 || Alpha > 255) return;
  // Only the draw mode and master alpha change, which affects later draws from this bitmap; the
  // pixels are left untouched.
  Bmp->SetDrawMode(dmBlend);
  Bmp->SetMasterAlpha(uint8_t(Alpha));
}

// --- Shaking --------------------------------------------------------------------------

void ShakeBitmapGR32(TBitmap32* Bmp, float Degs, bool AdjustSize, TColor BkColor, bool Transparent) {
  if (Bmp == nullptr || Bmp->Empty() || !std::isfinite(Degs)) return;
  // The generator is seeded from the clock, so each call picks a new pivot.
  std::minstd_rand Rng(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  // r is 3..9, so the pivot D lies at 30% to 90% of the width and height.
  const int32_t r = 3 + int32_t(Rng() % 7);
  const double D = r / 10.0;
  const double W = Bmp->Width(), H = Bmp->Height();

  TAffineTransformation T;
  T.SetSrcRect(FloatRect(0, 0, W, H));
  // Moves the pivot to the origin so the rotation turns about it.
  T.Translate(-D * W, -D * H);
  T.Rotate(-double(Degs));
  int32_t NW = Bmp->Width(), NH = Bmp->Height();
  if (AdjustSize) {
    // The bounds come from the turn alone; the translation back is added afterwards.
    const TFloatRect Bounds = T.GetTransformedBounds();
    const int32_t AW = RoundToInt(Bounds.Width()), AH = RoundToInt(Bounds.Height());
    // Turned bounds beyond the bitmap limits keep the old size.
    if (AW > 0 && AH > 0 && IsValidBitmapSize(AW, AH)) {
      NW = AW;
      NH = AH;
    }
  }
  // Moves the pivot back to the same fraction of the new size, so a grown bitmap keeps the turned
  // picture around the same relative point.
  T.Translate(D * NW, D * NH);

  TBitmap32 Result;
  Result.SetSize(NW, NH);
  const TColor32 Bk = Color32(BkColor);
  // Pixels the turned picture does not reach keep BkColor.
  Result.Clear(Bk);
  if (!Transparent) Bmp->SetDrawMode(dmTransparent);
  Transform(Result, *Bmp, T);
  // Assign takes the result's size and pixels into Bmp; the outer colour is set afterwards.
  Bmp->Assign(Result);
  Bmp->SetOuterColor(Bk);
  if (Transparent) Bmp->SetDrawMode(dmTransparent);
}

// AdjustSize false keeps the bitmap's size, so corners turned outside it are cut off.
void ShakeBitmap(TBitmap32* Bmp, float Angle) { ShakeBitmapGR32(Bmp, Angle, false, TColor(0x1FFFFFFF), false); }

}  // namespace riduze
