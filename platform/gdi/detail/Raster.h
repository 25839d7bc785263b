#pragma once
// Pixel work shared by the drawing calls: the surface a DC draws on, the
// mapping from logical coordinates to bitmap pixels, and painting spans and
// rectangles through the DC's clip with a pen or brush. Private to
// platform/gdi.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/detail/Objects.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Color32.h"

namespace win::detail {

using gr32::TColor32;

// Rows of pixels; Pitch (in pixels) is negative for bottom-up DIB sections.
struct TSurface {
  TColor32* Row0 = nullptr;
  ptrdiff_t Pitch = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  gr32::TCustomBitmap32* Bitmap = nullptr;  // the bitmap when its rows run top-down, else nil
  TColor32* Row(int32_t Y) const { return Row0 + ptrdiff_t(Y) * Pitch; }
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
TSurface SurfaceOf(TDCObj& Dc);

constexpr TColor32 OpaqueColor(COLORREF C) { return 0xFF000000u | gr32::SwapRedBlue(C); }
constexpr COLORREF RgbOf(TColor32 C) { return gr32::SwapRedBlue(C); }

// Coordinates are mapped in 64 bits and clamped to this range, far outside
// any bitmap, so nothing overflows later.
constexpr int32_t kCoordClamp = int32_t(1) << 29;
inline int32_t ClampCoord(int64_t V) {
  return int32_t(V < -kCoordClamp ? -kCoordClamp : (V > kCoordClamp ? kCoordClamp : V));
}

// logical + (Dx, Dy) = bitmap pixel.
struct TMapping {
  int64_t Dx = 0, Dy = 0;
  int32_t X(int64_t L) const { return ClampCoord(L + Dx); }
  int32_t Y(int64_t L) const { return ClampCoord(L + Dy); }
  RECT Rect(const RECT& R) const { return {X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom)}; }
};
TMapping MappingOf(const TDCObj& Dc);
// Device origin in bitmap pixels: bitmap = device + (Dx, Dy).
inline POINT DeviceToBitmap(const TDCObj& Dc) { return Dc.DCOrg; }

// What every drawing call starts from: the DC, its surface, clip and
// mapping. Begin is false for an invalid handle.
struct TDraw {
  TDCObj* Dc = nullptr;
  TSurface S;
  const TRegion* Clip = nullptr;
  TMapping M;
  bool Begin(HDC H) {
    Dc = FindDC(H);
    if (!Dc) return false;
    S = SurfaceOf(*Dc);
    Clip = &Dc->Effective();
    M = MappingOf(*Dc);
    return true;
  }
  bool Visible() const { return !S.Empty() && !Clip->IsEmpty(); }
};

// How the pixels of a span change.
struct TPaint {
  enum TKind : uint8_t { Nothing, Solid, Hatch, Pattern, Invert };
  TKind Kind = Nothing;
  TColor32 Color = 0;    // opaque
  TColor32 Back = 0;     // hatch gaps, opaque
  bool BackOpaque = false;
  int HatchStyle = 0;
  const gr32::TBitmap32* PatternBits = nullptr;
  POINT Origin;          // bitmap pixel where hatches and patterns start
  int Rop2 = R2_COPYPEN;
};
// The selected pen's paint (Nothing for PS_NULL), with the mix mode.
TPaint PenPaint(TDCObj& Dc, const TPenObj* Pen);
// A brush's paint (Nothing for BS_NULL); the mix mode applies when UseRop2.
TPaint BrushPaint(TDCObj& Dc, const TBrushObj* Brush, bool UseRop2);

// Paints X0..X1-1 of row Y; the span must lie inside the surface.
void PaintSpan(const TSurface& S, const TPaint& P, int32_t Y, int32_t X0, int32_t X1);
// Paints the parts of a span / rectangle (bitmap pixels) inside Clip.
void PaintSpanClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, int32_t Y, int32_t X0, int32_t X1);
void PaintRectClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, const RECT& R);
// Paints every rectangle of a region (bitmap pixels) inside Clip.
void PaintRegionClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, const TRegion& Rgn);

// Calls Fn(const RECT&) for each non-empty intersection of R with Clip.
template <class F>
void ForEachClipped(const TRegion& Clip, const RECT& R, F&& Fn) {
  if (R.IsEmpty()) return;
  const auto& rects = Clip.Rects();
  for (size_t i = Clip.BandAtOrBelow(R.Top); i < rects.size() && rects[i].Top < R.Bottom; ++i) {
    RECT c;
    if (rtl::IntersectRect(c, rects[i], R)) Fn(c);
  }
}

// The pen mix: 24 RGB bits of P and D combined by an R2_ code, alpha 255.
inline TColor32 MixRop2(int Rop2, TColor32 P, TColor32 D) {
  const int t = Rop2 - 1;
  uint32_t r = 0;
  if (t & 1) r |= ~P & ~D;
  if (t & 2) r |= ~P & D;
  if (t & 4) r |= P & ~D;
  if (t & 8) r |= P & D;
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// A ternary raster operation (the code's bits 16..23) on 24 RGB bits, alpha 255.
inline TColor32 MixRop3(uint32_t Rop3, TColor32 P, TColor32 S, TColor32 D) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((Rop3 >> i) & 1)) continue;
    r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Anti-aliased text coverage onto opaque pixels: the colour mixed with the
// pixel's RGB by Coverage (0..255); the result is opaque when Coverage > 0.
inline TColor32 MixCoverage(TColor32 Color, TColor32 D, uint32_t Coverage) {
  if (Coverage == 0) return D;
  if (Coverage >= 255) return Color | 0xFF000000u;
  return 0xFF000000u | gr32::LerpRGB(Color, D, Coverage);
}

}  // namespace win::detail
