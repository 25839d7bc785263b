/*
 * Builds vector shapes as lists of polygons that run clockwise on screen, transforms them, and
 * puts them onto 32-bit bitmaps. Arcs are flattened through ArcSteps and AppendArc to within
 * kFlatness, and SignedArea and Clockwise normalise orientation so shapes joined together fill as
 * a union under the non-zero rule. Fill hands shape and paint to the core's polygon filler. Erase
 * and Shadow take span coverage from the core rasteriser through callbacks, then change alpha or
 * blend a blurred layer. FinishTransparent rewrites every alpha-0 pixel, so RenderSkinImage calls
 * it only after all painting.
 */
#include "apps/skingen/Paint.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Gradients.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Stroke.h"

namespace skin {

using gr32::AlphaComponent;
using gr32::BlueComponent;
using gr32::GreenComponent;
using gr32::RedComponent;

namespace {

// Arcs are flattened so that no chord strays more than this from the circle.
constexpr double kFlatness = 0.01;

// Shoelace formula: the sum over edges, with the last point wrapping to the first, is twice the
// signed area, and with y down a positive result means clockwise on screen. Example:
// (0,0),(1,0),(1,1),(0,1) gives edge terms 0, 1, 1, 0, so 2/2 = 1, positive. An empty polygon
// gives 0.
double SignedArea(const TPolygon& P) {
  double a = 0;
  for (size_t i = 0, n = P.size(); i < n; ++i) {
    const TFloatPoint& p = P[i];
    const TFloatPoint& q = P[(i + 1) % n];
    a += p.X * q.Y - q.X * p.Y;
  }
  return a / 2;
}

// Clockwise on screen (positive area with y down).
TPolygon Clockwise(TPolygon P) {
  // Only a negative area is reversed; a zero-area polygon keeps the order it was given in.
  if (SignedArea(P) < 0) std::reverse(P.begin(), P.end());
  return P;
}

// Segments for an arc of Sweep radians on a circle of radius R, so that
// no chord strays more than kFlatness from it.
int ArcSteps(double R, double Sweep) {
  // Keeps a zero or negative radius out of the division below; a circle this small strays less
  // than the tolerance anyway, so one chord is enough.
  if (R <= kFlatness) return 1;
  // A chord spanning angle t strays R(1 - cos(t/2)) from the circle, so the largest allowed step
  // is 2 acos(1 - kFlatness/R). Example: R = 1 gives a step of about 0.283 rad, so a quarter arc
  // (1.571 rad) takes ceil(5.55) = 6 segments.
  return std::max(1, int(std::ceil(std::fabs(Sweep) / (2 * std::acos(1 - kFlatness / R)))));
}

// Appends the arc from A0 to A1 (A1 > A0 turns clockwise on screen), both
// end points included.
void AppendArc(TPolygon& Out, double CX, double CY, double R, double A0, double A1) {
  const TPolygon arc = gr32::Arc({CX, CY}, A0, A1, R, ArcSteps(R, A1 - A0));
  Out.insert(Out.end(), arc.begin(), arc.end());
}

double Angle(TFloatPoint V) { return std::atan2(V.Y, V.X); }

// Rounds half up, then clamps to 0..255: 127.5 becomes 128 and -0.3 becomes 0.
uint8_t ToByte(double V) { return uint8_t(std::clamp(std::floor(V + 0.5), 0.0, 255.0)); }

}  // namespace

// --- shapes --------------------------------------------------------------

TShape RectShape(double X0, double Y0, double X1, double Y1) {
  return {{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}};
}

TShape RoundRect(double X0, double Y0, double X1, double Y1, double Radius) {
  // The radius is capped at half the shorter side, so the four corner arcs never overlap; a 20 x
  // 10 box with Radius 8 gets r = 5. An inverted box gives a cap of 0 and falls back to a plain
  // rectangle.
  const double r = std::clamp(Radius, 0.0, std::max(0.0, std::min(X1 - X0, Y1 - Y0) / 2));
  if (r <= 0) return RectShape(X0, Y0, X1, Y1);
  TPolygon p;
  // The corners go top-right, bottom-right, bottom-left, top-left with rising angles, so the
  // outline runs clockwise, and the end of one arc joined to the start of the next forms each
  // straight side.
  AppendArc(p, X1 - r, Y0 + r, r, -kPi / 2, 0);
  AppendArc(p, X1 - r, Y1 - r, r, 0, kPi / 2);
  AppendArc(p, X0 + r, Y1 - r, r, kPi / 2, kPi);
  AppendArc(p, X0 + r, Y0 + r, r, kPi, 3 * kPi / 2);
  return {p};
}

TShape Ellipse(double CX, double CY, double RX, double RY) {
  // The larger radius sets the segment count, so no part is coarser than the tolerance, with at
  // least 8 segments however small the ellipse is.
  return {gr32::Ellipse(CX, CY, RX, RY, std::max(8, ArcSteps(std::max(RX, RY), 2 * kPi)))};
}

TShape Circle(double CX, double CY, double R) { return Ellipse(CX, CY, R, R); }

// Caller points may come in either order; Clockwise makes them follow the union rule.
TShape PolygonShape(std::initializer_list<TFloatPoint> Points) { return {Clockwise(TPolygon(Points))}; }
TShape PolygonShape(const TPolygon& Points) { return {Clockwise(Points)}; }

TShape Stroke(const TPolygon& Line, double Width, TCap Cap, TJoin Join) {
  // Any cap other than Round or Square becomes butt, and any join other than Round becomes miter.
  const gr32::TEndStyle end = Cap == TCap::Round ? gr32::esRound : Cap == TCap::Square ? gr32::esSquare : gr32::esButt;
  const gr32::TJoinStyle join = Join == TJoin::Round ? gr32::jsRound : gr32::jsMiter;
  // The core stroker flattens its round caps and joins for an eighth of a
  // pixel; drawing the stroke four times larger and scaling the outline
  // back gives a thirty-second.
  constexpr double k = 4;
  TPolygon big;
  for (const TFloatPoint& p : Line) big.push_back({p.X * k, p.Y * k});
  TShape s = gr32::BuildPolyline(big, false, Width * k, join, end);
  // Each outline point is divided by k again. Example: width 2 along (1,1)-(5,1) is stroked 8 wide
  // along (4,4)-(20,4), then scaled back.
  for (TPolygon& poly : s)
    for (TFloatPoint& p : poly) p = {p.X / k, p.Y / k};
  return s;
}

TShape Plus(double CX, double CY, double Arm, double Width, TCap Cap) {
  const double w = Width / 2;
  TPolygon p;
  // Arm ends in clockwise order: top, right, bottom, left. Each arm end is a
  // butt edge, a square edge pushed out by w, or a half circle.
  const TFloatPoint dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // Traced for the top arm with w = 1 and Arm = 5, butt cap: the points are (CX-1, CY-5), (CX+1,
  // CY-5), then the inner corner (CX+1, CY-1), which leads on to the right arm.
  for (int i = 0; i < 4; ++i) {
    const TFloatPoint dv = dirs[i];
    const TFloatPoint side{-dv.Y, dv.X};  // clockwise neighbour direction
    const TFloatPoint e{CX + dv.X * Arm, CY + dv.Y * Arm};
    if (Cap == TCap::Round) {
      // a0 points from the arm end toward the previous arm's side. Sweeping +pi clockwise goes
      // round the tip and ends on the side facing the next arm; for the top arm that is pi through
      // 3pi/2 (straight up) to 2pi.
      const double a0 = Angle({-side.X, -side.Y});
      AppendArc(p, e.X, e.Y, w, a0, a0 + kPi);
    } else {
      const double ext = Cap == TCap::Square ? w : 0;
      p.push_back({e.X - side.X * w + dv.X * ext, e.Y - side.Y * w + dv.Y * ext});
      p.push_back({e.X + side.X * w + dv.X * ext, e.Y + side.Y * w + dv.Y * ext});
    }
    // The inner corner between this arm and the next one.
    p.push_back({CX + side.X * w + dv.X * w, CY + side.Y * w + dv.Y * w});
  }
  return {Clockwise(p)};
}

TShape Cross(double CX, double CY, double Arm, double Width, TCap Cap) {
  // The cross is built at the origin, turned 45 degrees clockwise with cos = sin = sqrt(0.5), and
  // moved to the centre: the top tip (0, -Arm) lands at (Arm*c, -Arm*c), up and to the right.
  TShape s = Plus(0, 0, Arm, Width, Cap);
  const double c = std::sqrt(0.5);
  for (TPolygon& poly : s)
    for (TFloatPoint& p : poly) p = {CX + (p.X - p.Y) * c, CY + (p.X + p.Y) * c};
  return s;
}

TPolygon ArcPoints(double CX, double CY, double R, double A0, double A1) {
  TPolygon p;
  AppendArc(p, CX, CY, R, A0, A1);
  return p;
}

TShape Join(std::initializer_list<TShape> Parts) {
  TShape out;
  // Polygons are concatenated without merging; overlaps are resolved only by the fill rule when
  // the shape is filled.
  for (const TShape& s : Parts) out.insert(out.end(), s.begin(), s.end());
  return out;
}

// The inner polygons keep their clockwise direction, so under non-zero the hole would fill too;
// only even-odd (pfAlternate, as FillRing passes) cuts it out.
TShape Ring(const TShape& Outer, const TShape& Inner) { return Join({Outer, Inner}); }

TShape Translate(TShape S, double DX, double DY) {
  for (TPolygon& poly : S)
    for (TFloatPoint& p : poly) p = {p.X + DX, p.Y + DY};
  return S;
}

TShape MirrorX(TShape S, double AxisX) {
  for (TPolygon& poly : S) {
    for (TFloatPoint& p : poly) p.X = 2 * AxisX - p.X;
    // A mirror flips the winding; reversing the point order restores clockwise.
    std::reverse(poly.begin(), poly.end());
  }
  return S;
}

TShape MirrorY(TShape S, double AxisY) {
  for (TPolygon& poly : S) {
    for (TFloatPoint& p : poly) p.Y = 2 * AxisY - p.Y;
    // Same as MirrorX: the order is reversed to keep the polygon clockwise.
    std::reverse(poly.begin(), poly.end());
  }
  return S;
}

TShape Rotate90(TShape S, double CX, double CY, int Quarters) {
  // Folds any count into 0..3: -1 becomes 3 and 5 becomes 1.
  const int q = ((Quarters % 4) + 4) % 4;
  for (TPolygon& poly : S)
    for (TFloatPoint& p : poly)
      for (int i = 0; i < q; ++i) p = {CX - (p.Y - CY), CY + (p.X - CX)};
  return S;
}

// --- paint ---------------------------------------------------------------

TColor32 Mix(TColor32 A, TColor32 B, double T) {
  const double a0 = AlphaComponent(A) / 255.0, a1 = AlphaComponent(B) / 255.0;
  // Alpha is interpolated directly, while the colour channels are interpolated premultiplied and
  // then divided by that alpha.
  const double a = a0 + (a1 - a0) * T;
  // Zero alpha, or less when T lies outside 0..1, returns 0 and avoids the division.
  if (a <= 0) return 0;
  // Example: opaque red mixed with any alpha-0 colour at T = 0.5 gives a = 0.5 and red (255 -
  // 255*0.5)/0.5 = 255, so the result is pure red at alpha ToByte(127.5) = 128.
  auto ch = [&](uint8_t c0, uint8_t c1) { return ToByte((c0 * a0 + (c1 * a1 - c0 * a0) * T) / a); };
  return gr32::Color32(ch(RedComponent(A), RedComponent(B)), ch(GreenComponent(A), GreenComponent(B)),
                       ch(BlueComponent(A), BlueComponent(B)), ToByte(a * 255));
}

TColor32 WithAlpha(TColor32 C, uint8_t A) { return gr32::SetAlpha(C, A); }

TPaint TPaint::VerticalStops(std::initializer_list<TStop> YStops) {
  TPaint p;
  p.Stops.assign(YStops.begin(), YStops.end());
  // The first and last stops define the gradient line, and each position is rescaled to 0..1 along
  // it. Stops at y 4, 10, 24 give P0 = (0,4), P1 = (0,24) and positions 0, 0.3, 1. If the first
  // and last positions are equal, every position becomes 0.
  const double y0 = p.Stops.front().Pos, y1 = p.Stops.back().Pos;
  p.P0 = {0, y0};
  p.P1 = {0, y1};
  for (TStop& s : p.Stops) s.Pos = y1 > y0 ? (s.Pos - y0) / (y1 - y0) : 0;
  return p;
}

void Fill(TBitmap32& Bmp, const TShape& S, const TPaint& P, gr32::TPolyFillMode Mode) {
  // An empty bitmap or a paint with no stops draws nothing; a single stop skips building a
  // gradient.
  if (Bmp.Empty() || P.Stops.empty()) return;
  if (P.Stops.size() == 1) {
    gr32::PolyPolygonFS(Bmp, S, P.Stops[0].Color, Mode);
    return;
  }
  gr32::TLinearGradient g;
  g.StartPoint = P.P0;
  g.EndPoint = P.P1;
  for (const TStop& stop : P.Stops) g.Stops.push_back({stop.Pos, stop.Color});
  gr32::PolyPolygonFS(Bmp, S, g, Mode);
}

void Erase(TBitmap32& Bmp, const TShape& S, double Strength) {
  if (Bmp.Empty()) return;
  // Strength is clamped to 0..1 and scaled to a rounded byte: 0.5 gives 128.
  const uint32_t k = uint32_t(std::clamp(Strength, 0.0, 1.0) * 255 + 0.5);
  gr32::RasterizeCoverage(S, gr32::pfWinding, Bmp.BoundsRect(),
                          [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                            TColor32* row = Bmp.ScanLine(Y);
                            for (int32_t i = 0; i < Count; ++i) {
                              // Only alpha changes; colour channels stay as they were. Full
                              // coverage at full strength scales alpha by 0, and partial coverage
                              // scales it down in proportion.
                              const uint8_t cut = gr32::MulDiv255(Cov[i], k);
                              const uint8_t a = gr32::MulDiv255(AlphaComponent(row[X + i]), 255 - cut);
                              row[X + i] = gr32::SetAlpha(row[X + i], a);
                            }
                          });
}

namespace {

// One box-blur pass of radius R over a W x H plane, along x (Step 1) or y.
void BoxPass(std::vector<uint32_t>& Plane, int W, int H, int R, bool AlongX) {
  const int len = AlongX ? W : H, lines = AlongX ? H : W;
  // line[0] stays 0 and line[i + 1] holds the sum of the first i + 1 pixels, so any window sum is
  // line[b] - line[a].
  std::vector<uint32_t> line(size_t(len) + 1);
  const uint32_t div = uint32_t(2 * R + 1);
  for (int l = 0; l < lines; ++l) {
    // One routine serves both directions: an x pass walks a row, a y pass walks a column with
    // stride W.
    auto px = [&](int i) -> uint32_t& { return AlongX ? Plane[size_t(l) * W + i] : Plane[size_t(i) * W + l]; };
    line[0] = 0;
    for (int i = 0; i < len; ++i) line[i + 1] = line[i] + px(i);  // prefix sums
    for (int i = 0; i < len; ++i) {
      // The window is clipped at the line ends but still divided by the full 2R + 1, so pixels
      // outside count as zero, matching the zero margin. Adding div/2 rounds to nearest: R = 1
      // over 0, 255, 0 gives (255 + 1)/3 = 85 in the middle.
      const int a = std::max(0, i - R), b = std::min(len, i + R + 1);
      px(i) = (line[b] - line[a] + div / 2) / div;
    }
  }
}

}  // namespace

void Shadow(TBitmap32& Bmp, const TShape& S, TColor32 Color, int Radius, double DX, double DY) {
  if (Bmp.Empty()) return;
  // Three passes each spread coverage up to Radius pixels, so the plane extends beyond every
  // bitmap edge; shape parts just outside the bitmap still blur inward.
  const int m = 3 * Radius + 2;  // room for the blur to spread beyond the bitmap
  const int w = Bmp.Width() + 2 * m, h = Bmp.Height() + 2 * m;
  std::vector<uint32_t> plane(size_t(w) * h, 0);
  // Shifting by the offset plus the margin maps bitmap pixel (x, y) to plane cell (x + m, y + m),
  // the mapping the read-back loop uses.
  gr32::RasterizeCoverage(Translate(S, DX + m, DY + m), gr32::pfWinding, rtl::TRect{0, 0, w, h},
                          [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                            for (int32_t i = 0; i < Count; ++i) plane[size_t(Y) * w + X + i] = Cov[i];
                          });
  // A Radius of 0 or less skips blurring and leaves the hard coverage.
  for (int pass = 0; pass < 3 && Radius > 0; ++pass) {
    BoxPass(plane, w, h, Radius, true);
    BoxPass(plane, w, h, Radius, false);
  }
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x) {
      const uint32_t cov = plane[size_t(y + m) * w + x + m];
      // Cells the blur never reached are skipped, leaving those pixels untouched.
      if (cov == 0) continue;
      // Coverage is capped at 255 and scales the colour's own alpha, so a half-covered cell of a
      // 50% colour ends near 25%.
      const uint8_t a = gr32::MulDiv255(AlphaComponent(Color), uint8_t(std::min<uint32_t>(cov, 255)));
      row[x] = gr32::BlendOver(gr32::SetAlpha(Color, a), row[x]);
    }
  }
}

void DrawOver(TBitmap32& Dst, const TBitmap32& Src, int32_t X, int32_t Y) {
  for (int32_t y = 0; y < Src.Height(); ++y) {
    const int32_t dy = Y + y;
    // Rows and columns falling outside Dst are skipped one by one, so Src may hang over any edge,
    // including at negative X or Y.
    if (dy < 0 || dy >= Dst.Height()) continue;
    for (int32_t x = 0; x < Src.Width(); ++x) {
      const int32_t dx = X + x;
      if (dx < 0 || dx >= Dst.Width()) continue;
      Dst.SetPixel(dx, dy, gr32::BlendOver(Src.Pixel(x, y), Dst.Pixel(dx, dy)));
    }
  }
}

void CopyInto(TBitmap32& Dst, const TBitmap32& Src, int32_t X, int32_t Y) {
  for (int32_t y = 0; y < Src.Height(); ++y) {
    const int32_t dy = Y + y;
    if (dy < 0 || dy >= Dst.Height()) continue;
    for (int32_t x = 0; x < Src.Width(); ++x) {
      const int32_t dx = X + x;
      // Unlike DrawOver, pixels are replaced outright, alpha included.
      if (dx >= 0 && dx < Dst.Width()) Dst.SetPixel(dx, dy, Src.Pixel(x, y));
    }
  }
}

// Every alpha-0 pixel is rewritten whatever its colour, so equal images give equal bytes;
// CheckPixelCharacter in SkinTable.h rejects any other alpha-0 value.
void FinishTransparent(TBitmap32& Bmp) {
  TColor32* p = Bmp.Bits();
  for (size_t i = 0, n = size_t(Bmp.Width()) * size_t(Bmp.Height()); i < n; ++i)
    if (AlphaComponent(p[i]) == 0) p[i] = gr32::clWhite32Transparent;
}

}  // namespace skin
