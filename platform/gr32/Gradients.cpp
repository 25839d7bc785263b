/*
 * Fills polygons with a linear or radial colour ramp. Each fill validates the gradient, builds a
 * TGradientPainter that turns the stops into a 1024-entry colour table, and hands it to the
 * rasteriser as the span sink. For each covered span, the painter maps every pixel centre to a
 * ramp position t, wraps t and looks up its colour. It then scales that colour's alpha by the
 * pixel's coverage and blends the row into the bitmap. GradientColorAt uses the same stop sorting,
 * interpolation and wrapping without the table.
 */
#include "platform/gr32/Gradients.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gr32/Blend.h"
#include "platform/gr32/RasterCells.h"

namespace gr32 {

namespace {

constexpr int kTableSize = 1024;

bool FiniteStops(const TColorStops& Stops) {
  for (const TColorStop& S : Stops) {
    if (!std::isfinite(S.Offset)) return false;
  }
  return true;
}

TColorStops SortedStops(const TColorStops& Stops) {
  TColorStops S = Stops;
  // Offsets are clamped before sorting, and the sort is stable, so stops with equal offsets keep
  // their input order. That gives a hard edge: of [0 black, 0.5 red, 0.5 blue, 1 white], t = 0.5
  // gives red and any t just above it gives a shade of blue toward white.
  for (TColorStop& Stop : S) Stop.Offset = std::clamp<TFloat>(Stop.Offset, 0, 1);
  std::stable_sort(S.begin(), S.end(), [](const TColorStop& A, const TColorStop& B) { return A.Offset < B.Offset; });
  return S;
}

TColor32 Lerp(TColor32 A, TColor32 B, TFloat t) {
  TColor32 R = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const TFloat a = (A >> Shift) & 0xFF, b = (B >> Shift) & 0xFF;
    // Rounded per channel, alpha included; a = 0, b = 255 and t = 0.5 give 127.5, which rounds to
    // 128.
    R |= TColor32(std::lround(a + (b - a) * t)) << Shift;
  }
  return R;
}

// Colour at t in 0..1 of stops sorted by offset.
TColor32 SortedColorAt(const TColorStops& S, TFloat t) {
  if (t <= S.front().Offset) return S.front().Color;
  if (t >= S.back().Offset) return S.back().Color;
  for (size_t i = 1; i < S.size(); ++i) {
    if (t <= S[i].Offset) {
      const TFloat Span = S[i].Offset - S[i - 1].Offset;
      return Span > 0 ? Lerp(S[i - 1].Color, S[i].Color, (t - S[i - 1].Offset) / Span) : S[i].Color;
    }
  }
  return S.back().Color;
}

TFloat Wrapped(TFloat t, TGradientWrap Wrap) {
  switch (Wrap) {
    case TGradientWrap::Repeat:
      // t = 1.25 gives 0.25 and t = -0.25 gives 0.75.
      return t - std::floor(t);
    case TGradientWrap::Reflect: {
      // u runs over 0..2 with period 2; t = 1.25 gives 0.75 and t = -0.25 gives u = 1.75, so 0.25.
      const TFloat u = t - 2 * std::floor(t / 2);
      return u > 1 ? 2 - u : u;
    }
    case TGradientWrap::Pad:
    default:
      return std::clamp<TFloat>(t, 0, 1);
  }
}

// Paints spans with the ramp: t = A*x + B*y + C for linear ramps, the
// length of ((x - Cx) * Sx, (y - Cy) * Sy) for radial ones, at pixel centres.
class TGradientPainter final : public raster::TSpanSink {
 public:
  TGradientPainter(TCustomBitmap32& B, const TColorStops& Stops, TGradientWrap Wrap)
      : FBits(B.Bits()), FWidth(B.Width()), FWrap(Wrap) {
    const TColorStops S = SortedStops(Stops);
    // Entry i holds the colour at i / 1023, so entries 0 and 1023 are the first and last stops'
    // colours.
    for (int i = 0; i < kTableSize; ++i) FTable[size_t(i)] = SortedColorAt(S, TFloat(i) / (kTableSize - 1));
    FRow.resize(size_t(std::max(FWidth, 1)));
  }
  void SetLinear(TFloat A, TFloat B, TFloat C) {
    FRadial = false;
    FA = A, FB = B, FC = C;
  }
  void SetRadial(TFloat Cx, TFloat Cy, TFloat Sx, TFloat Sy) {
    FRadial = true;
    // A radial ramp reuses the fields: FA and FB hold the centre, FC and FD the reciprocal radii.
    FA = Cx, FB = Cy, FC = Sx, FD = Sy;
  }
  void Run(int32_t Y, int32_t X, int32_t Count, uint8_t Cov) override { Paint(Y, X, Count, nullptr, Cov); }
  void Cells(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) override { Paint(Y, X, Count, Cov, 0); }

 private:
  TColor32 Sample(TFloat t) const {
    TFloat u = Wrapped(t, FWrap);
    // Both comparisons fail for NaN, and NaN > 1 is false, so NaN maps to 0.
    if (!(u >= 0 && u <= 1)) u = u > 1 ? 1 : 0;  // also NaN from infinite t
    // Rounds to the nearest entry; u = 0.5 gives int(511.5 + 0.5) = 512.
    return FTable[size_t(int(u * (kTableSize - 1) + 0.5))];
  }
  void Paint(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov, uint8_t RunCov) {
    const TFloat py = Y + 0.5;
    for (int32_t i = 0; i < Count; ++i) {
      const TFloat px = X + i + 0.5;
      TFloat t;
      if (FRadial) {
        // The distance in radius units; with radii 10 and 5, a pixel offset (5, 5) from the centre
        // gives hypot(0.5, 1), about 1.118.
        t = std::hypot((px - FA) * FC, (py - FB) * FD);
      } else {
        t = FA * px + FB * py + FC;
      }
      const TColor32 C = Sample(t);
      const uint8_t Cv = Cov ? Cov[i] : RunCov;
      // Partial coverage scales the colour's own alpha; full coverage keeps the colour unchanged.
      FRow[size_t(i)] = Cv == 255 ? C : SetAlpha(C, MulDiv255(AlphaComponent(C), Cv));
    }
    BlendLine(FRow.data(), FBits + size_t(Y) * size_t(FWidth) + size_t(X), Count);
  }

  TColor32* FBits;
  int32_t FWidth;
  TGradientWrap FWrap;
  bool FRadial = false;
  TFloat FA = 0, FB = 0, FC = 0, FD = 0;
  std::array<TColor32, kTableSize> FTable;
  std::vector<TColor32> FRow;
};

void Fill(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TPolyFillMode FillMode,
          TGradientPainter& Painter) {
  raster::TClipBox Box;
  if (!raster::BitmapClipBox(Bitmap, Bitmap.BoundsRect(), Box)) return;
  // Changed is signalled only when Rasterize reports that it painted.
  if (raster::Rasterize(Points.data(), Points.size(), FillMode, Box, Painter)) Bitmap.Changed();
}

}  // namespace

TColor32 GradientColorAt(const TColorStops& Stops, TFloat T, TGradientWrap Wrap) {
  if (Stops.empty()) return 0;
  if (!std::isfinite(T)) T = 0;
  return SortedColorAt(SortedStops(Stops), Wrapped(T, Wrap));
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, const TLinearGradient& G,
                   TPolyFillMode FillMode) {
  if (G.Stops.empty() || !FiniteStops(G.Stops) || Bitmap.Empty()) return;
  const TFloatPoint P = G.StartPoint, Q = G.EndPoint;
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(Q.X) || !std::isfinite(Q.Y)) return;
  const TFloat dx = Q.X - P.X, dy = Q.Y - P.Y, L2 = dx * dx + dy * dy;
  // An infinite squared length, where dx * dx + dy * dy overflows, counts as collapsed too.
  const bool Collapsed = !(L2 > 0 && std::isfinite(L2));
  TGradientPainter Painter(Bitmap, G.Stops, Collapsed ? TGradientWrap::Pad : G.Wrap);
  if (!Collapsed) {
    // t = ((px - P.X) * dx + (py - P.Y) * dy) / L2; with P = (0, 0) and Q = (10, 0), A = 0.1 and C
    // = 0, so a pixel centre at x = 5 gets t = 0.5.
    Painter.SetLinear(dx / L2, dy / L2, -(P.X * dx + P.Y * dy) / L2);
  } else {
    // t = 1 everywhere, and Pad keeps it at 1, so every pixel gets table entry 1023.
    Painter.SetLinear(0, 0, 1);  // the last colour
  }
  Fill(Bitmap, Points, FillMode, Painter);
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, const TRadialGradient& G,
                   TPolyFillMode FillMode) {
  if (G.Stops.empty() || !FiniteStops(G.Stops) || Bitmap.Empty()) return;
  if (!std::isfinite(G.Center.X) || !std::isfinite(G.Center.Y) || !std::isfinite(G.RadiusX) ||
      !std::isfinite(G.RadiusY)) {
    return;
  }
  // NaN radii were rejected above, so this catches radii of 0 or below.
  const bool Collapsed = !(G.RadiusX > 0 && G.RadiusY > 0);
  TGradientPainter Painter(Bitmap, G.Stops, Collapsed ? TGradientWrap::Pad : G.Wrap);
  if (!Collapsed) {
    Painter.SetRadial(G.Center.X, G.Center.Y, 1 / G.RadiusX, 1 / G.RadiusY);
  } else {
    Painter.SetLinear(0, 0, 1);
  }
  Fill(Bitmap, Points, FillMode, Painter);
}

}  // namespace gr32
