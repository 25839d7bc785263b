// Surfaces, mappings and span painting for the drawing calls.

#include "platform/gdi/detail/Raster.h"

#include <algorithm>

#include "platform/gr32/Blend.h"

namespace win::detail {

// A memory DC paints into its selected bitmap and any other DC into External. With no bitmap, or
// an empty one, the surface is returned default-constructed.
TSurface SurfaceOf(TDCObj& Dc) {
  TSurface s;
  gr32::TCustomBitmap32* b = nullptr;
  bool bottomUp = false;
  if (Dc.Memory) {
    if (Dc.State.Bitmap) {
      b = &Dc.State.Bitmap->Bits;
      bottomUp = Dc.State.Bitmap->BottomUp;
    }
  } else {
    b = Dc.External;
  }
  if (!b || b->Empty()) return s;
  s.Width = b->Width();
  s.Height = b->Height();
  if (bottomUp) {
    // Bottom-up bitmaps start at the last scanline with a negative pitch, so successive rows walk
    // backwards in memory. s.Bitmap is set only for top-down surfaces.
    s.Row0 = b->ScanLine(s.Height - 1);
    s.Pitch = -ptrdiff_t(s.Width);
  } else {
    s.Row0 = b->Bits();
    s.Pitch = s.Width;
    s.Bitmap = b;
  }
  return s;
}

// Gives the logical-to-device offset, computed in 64 bits. For example, viewport 10, window 4 and
// DCOrg 100 give 106.
TMapping MappingOf(const TDCObj& Dc) {
  const TDCState& st = Dc.State;
  return {int64_t(st.ViewportOrg.X) - st.WindowOrg.X + Dc.DCOrg.X,
          int64_t(st.ViewportOrg.Y) - st.WindowOrg.Y + Dc.DCOrg.Y};
}

TPaint PenPaint(TDCObj& Dc, const TPenObj* Pen) {
  TPaint p;
  // A null pen, PS_NULL or R2_NOP yields a paint that draws nothing.
  if (!Pen || Pen->Style == PS_NULL || Dc.State.Rop2 == R2_NOP) return p;
  p.Kind = TPaint::Solid;
  p.Color = OpaqueColor(Pen->Color);
  p.Rop2 = Dc.State.Rop2;
  return p;
}

TPaint BrushPaint(TDCObj& Dc, const TBrushObj* Brush, bool UseRop2) {
  TPaint p;
  if (!Brush || Brush->Style == BS_NULL) return p;
  // When UseRop2 is false, the DC's Rop2 is neither applied nor able to suppress the fill.
  if (UseRop2) {
    if (Dc.State.Rop2 == R2_NOP) return p;
    p.Rop2 = Dc.State.Rop2;
  }
  p.Color = OpaqueColor(Brush->Color);
  p.Origin = {Dc.State.BrushOrg.X + Dc.DCOrg.X, Dc.State.BrushOrg.Y + Dc.DCOrg.Y};
  switch (Brush->Style) {
    case BS_HATCHED:
      p.Kind = TPaint::Hatch;
      p.HatchStyle = Brush->Hatch;
      p.Back = OpaqueColor(Dc.State.BkColor);
      p.BackOpaque = Dc.State.BkMode == OPAQUE;
      break;
    case BS_PATTERN:
      // An empty pattern paints nothing, which avoids a modulo by zero width or height in
      // PaintSpan.
      p.Kind = Brush->Pattern.Empty() ? TPaint::Nothing : TPaint::Pattern;
      p.PatternBits = &Brush->Pattern;
      break;
    default: p.Kind = TPaint::Solid; break;
  }
  return p;
}

namespace {

// Gives one bit of the 8x8 hatch cell.
bool HatchBit(int Hatch, int X, int Y) {  // X, Y in 0..7
  switch (Hatch) {
    case HS_HORIZONTAL: return Y == 0;
    case HS_VERTICAL: return X == 0;
    case HS_FDIAGONAL: return X == Y;
    case HS_BDIAGONAL: return X == 7 - Y;
    case HS_CROSS: return X == 0 || Y == 0;
    default: return X == Y || X == 7 - Y;  // HS_DIAGCROSS
  }
}

// Keeps the result within 0..M-1 for negative A: -3 % 8 is -3, and adding 8 gives 5.
int32_t PositiveMod(int64_t A, int32_t M) {
  const int64_t r = A % M;
  return int32_t(r < 0 ? r + M : r);
}

}  // namespace

// Does no bounds checks, so Y and X0..X1 must already lie inside the surface and the clip.
void PaintSpan(const TSurface& S, const TPaint& P, int32_t Y, int32_t X0, int32_t X1) {
  if (X0 >= X1) return;
  TColor32* row = S.Row(Y);
  const int rop = P.Rop2;
  switch (P.Kind) {
    case TPaint::Nothing: return;
    case TPaint::Solid:
      if (rop == R2_COPYPEN) {
        gr32::FillLine(row + X0, size_t(X1 - X0), P.Color);
      } else {
        for (int32_t x = X0; x < X1; ++x) row[x] = MixRop2(rop, P.Color, row[x]);
      }
      return;
    case TPaint::Invert:
      // Inverts the RGB channels and forces alpha to opaque.
      for (int32_t x = X0; x < X1; ++x) row[x] = (~row[x] & 0x00FFFFFFu) | 0xFF000000u;
      return;
    case TPaint::Hatch: {
      // Aligns the hatch to the brush origin. With Origin.Y = 3, row 1 gives hy = 6.
      const int hy = PositiveMod(int64_t(Y) - P.Origin.Y, 8);
      for (int32_t x = X0; x < X1; ++x) {
        const int hx = PositiveMod(int64_t(x) - P.Origin.X, 8);
        if (HatchBit(P.HatchStyle, hx, hy))
          row[x] = MixRop2(rop, P.Color, row[x]);
        else if (P.BackOpaque)
          row[x] = MixRop2(rop, P.Back, row[x]);
      }
      return;
    }
    case TPaint::Pattern: {
      const gr32::TBitmap32& pat = *P.PatternBits;
      const int32_t pw = pat.Width(), ph = pat.Height();
      const TColor32* prow = pat.ScanLine(PositiveMod(int64_t(Y) - P.Origin.Y, ph));
      // px wraps at the pattern width so the tile repeats across the span.
      int32_t px = PositiveMod(int64_t(X0) - P.Origin.X, pw);
      for (int32_t x = X0; x < X1; ++x) {
        // Pattern pixels are forced opaque before mixing.
        row[x] = MixRop2(rop, prow[px] | 0xFF000000u, row[x]);
        if (++px == pw) px = 0;
      }
      return;
    }
  }
}

void PaintSpanClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, int32_t Y, int32_t X0, int32_t X1) {
  if (X0 >= X1 || P.Kind == TPaint::Nothing) return;
  const auto& rects = Clip.Rects();
  // Finds the band holding Y. Its rectangles are sorted by Left, so the loop stops at the first
  // one starting at or past X1.
  size_t i = Clip.BandAtOrBelow(Y);
  // No band covers Y, so nothing is painted.
  if (i >= rects.size() || rects[i].Top > Y) return;
  const int32_t top = rects[i].Top;
  for (; i < rects.size() && rects[i].Top == top; ++i) {
    if (rects[i].Left >= X1) break;
    const int32_t a = std::max(X0, rects[i].Left), b = std::min(X1, rects[i].Right);
    if (a < b) PaintSpan(S, P, Y, a, b);
  }
}

void PaintRectClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, const RECT& R) {
  if (P.Kind == TPaint::Nothing) return;
  ForEachClipped(Clip, R, [&](const RECT& c) {
    for (int32_t y = c.Top; y < c.Bottom; ++y) PaintSpan(S, P, y, c.Left, c.Right);
  });
}

void PaintRegionClipped(const TSurface& S, const TRegion& Clip, const TPaint& P, const TRegion& Rgn) {
  if (P.Kind == TPaint::Nothing) return;
  TRegion r;
  // ERROR from Combine means the rectangle limit was exceeded, and then nothing is painted.
  if (TRegion::Combine(r, Rgn, Clip, RGN_AND) == ERROR) return;
  for (const RECT& c : r.Rects())
    for (int32_t y = c.Top; y < c.Bottom; ++y) PaintSpan(S, P, y, c.Left, c.Right);
}

}  // namespace win::detail
