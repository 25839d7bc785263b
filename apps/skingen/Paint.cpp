#include "apps/skingen/Paint.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Blend.h"

namespace skin {

using gr32::AlphaComponent;
using gr32::BlueComponent;
using gr32::GreenComponent;
using gr32::RedComponent;

namespace {

// Arcs are flattened so that no chord strays more than this from the circle.
constexpr double kFlatness = 0.01;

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
  if (SignedArea(P) < 0) std::reverse(P.begin(), P.end());
  return P;
}

// Appends the arc from A0 to A1 (A1 > A0 turns clockwise on screen), both
// end points included.
void AppendArc(TPolygon& Out, double CX, double CY, double R, double A0, double A1) {
  const double sweep = A1 - A0;
  int n = 1;
  if (R > kFlatness) {
    const double step = 2 * std::acos(1 - kFlatness / R);
    n = std::max(1, int(std::ceil(std::fabs(sweep) / step)));
  }
  for (int i = 0; i <= n; ++i) {
    const double a = A0 + sweep * i / n;
    Out.push_back({CX + R * std::cos(a), CY + R * std::sin(a)});
  }
}

double Angle(TFloatPoint V) { return std::atan2(V.Y, V.X); }

// A1 moved by whole turns to lie in (A0, A0 + 2 pi].
double After(double A0, double A1) {
  while (A1 <= A0) A1 += 2 * kPi;
  while (A1 > A0 + 2 * kPi) A1 -= 2 * kPi;
  return A1;
}

uint8_t ToByte(double V) { return uint8_t(std::clamp(std::floor(V + 0.5), 0.0, 255.0)); }

}  // namespace

// --- shapes --------------------------------------------------------------

TShape RectShape(double X0, double Y0, double X1, double Y1) {
  return {{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}};
}

TShape RoundRect(double X0, double Y0, double X1, double Y1, double Radius) {
  return RoundRect(X0, Y0, X1, Y1, TCornerRadii{Radius, Radius, Radius, Radius});
}

TShape RoundRect(double X0, double Y0, double X1, double Y1, const TCornerRadii& Radii) {
  const double lim = std::max(0.0, std::min(X1 - X0, Y1 - Y0) / 2);
  const double tl = std::clamp(Radii.TopLeft, 0.0, lim), tr = std::clamp(Radii.TopRight, 0.0, lim);
  const double br = std::clamp(Radii.BottomRight, 0.0, lim), bl = std::clamp(Radii.BottomLeft, 0.0, lim);
  TPolygon p;
  auto corner = [&](double cx, double cy, double r, double a0, TFloatPoint sharp) {
    if (r <= 0)
      p.push_back(sharp);
    else
      AppendArc(p, cx, cy, r, a0, a0 + kPi / 2);
  };
  corner(X1 - tr, Y0 + tr, tr, -kPi / 2, {X1, Y0});
  corner(X1 - br, Y1 - br, br, 0, {X1, Y1});
  corner(X0 + bl, Y1 - bl, bl, kPi / 2, {X0, Y1});
  corner(X0 + tl, Y0 + tl, tl, kPi, {X0, Y0});
  return {p};
}

TShape Ellipse(double CX, double CY, double RX, double RY) {
  TPolygon p;
  const double r = std::max(RX, RY);
  const double step = r > kFlatness ? 2 * std::acos(1 - kFlatness / r) : kPi / 2;
  const int n = std::max(8, int(std::ceil(2 * kPi / step)));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    p.push_back({CX + RX * std::cos(a), CY + RY * std::sin(a)});
  }
  return {p};
}

TShape Circle(double CX, double CY, double R) { return Ellipse(CX, CY, R, R); }

TShape PolygonShape(std::initializer_list<TFloatPoint> Points) { return {Clockwise(TPolygon(Points))}; }
TShape PolygonShape(const TPolygon& Points) { return {Clockwise(Points)}; }

TShape Stroke(const TPolygon& Line, double Width, TCap Cap, TJoin Join) {
  TPolygon pts;
  for (const TFloatPoint& p : Line)
    if (pts.empty() || std::hypot(p.X - pts.back().X, p.Y - pts.back().Y) > 1e-9) pts.push_back(p);
  if (pts.size() < 2) return {};
  const double h = Width / 2;
  const size_t n = pts.size() - 1;  // segments
  std::vector<TFloatPoint> d(n), nl(n);
  for (size_t i = 0; i < n; ++i) {
    const double dx = pts[i + 1].X - pts[i].X, dy = pts[i + 1].Y - pts[i].Y, len = std::hypot(dx, dy);
    d[i] = {dx / len, dy / len};
    nl[i] = {d[i].Y, -d[i].X};  // the left side of the travel on screen
  }
  auto at = [&](TFloatPoint p, TFloatPoint v, double s) { return TFloatPoint{p.X + v.X * s, p.Y + v.Y * s}; };
  auto neg = [](TFloatPoint v) { return TFloatPoint{-v.X, -v.Y}; };

  TPolygon out;
  // One side of a corner: the outer side gets the join, the inner side the
  // meeting point of the two offset lines.
  auto corner = [&](TFloatPoint p, TFloatPoint nIn, TFloatPoint nOut, bool outer) {
    const double dot = nIn.X * nOut.X + nIn.Y * nOut.Y;
    if (dot > 1 - 1e-12) {
      out.push_back(at(p, nOut, h));
      return;
    }
    const TFloatPoint m{(nIn.X + nOut.X) / (1 + dot), (nIn.Y + nOut.Y) / (1 + dot)};
    if (!outer) {
      out.push_back(at(p, m, h));
    } else if (Join == TJoin::Round) {
      const double a0 = Angle(nIn);
      AppendArc(out, p.X, p.Y, h, a0, After(a0, Angle(nOut)));
    } else if (std::hypot(m.X, m.Y) <= 4) {
      out.push_back(at(p, m, h));
    } else {  // beyond the miter limit: bevel
      out.push_back(at(p, nIn, h));
      out.push_back(at(p, nOut, h));
    }
  };
  auto cap = [&](TFloatPoint p, TFloatPoint nFrom, TFloatPoint dir) {
    if (Cap == TCap::Round) {
      const double a0 = Angle(nFrom);
      AppendArc(out, p.X, p.Y, h, a0, a0 + kPi);
    } else if (Cap == TCap::Square) {
      out.push_back(at(at(p, nFrom, h), dir, h));
      out.push_back(at(at(p, nFrom, -h), dir, h));
    } else {
      out.push_back(at(p, nFrom, h));
      out.push_back(at(p, nFrom, -h));
    }
  };

  out.push_back(at(pts[0], nl[0], h));
  for (size_t k = 1; k < n; ++k) {
    const double turn = d[k - 1].X * d[k].Y - d[k - 1].Y * d[k].X;
    corner(pts[k], nl[k - 1], nl[k], turn > 0);
  }
  cap(pts[n], nl[n - 1], d[n - 1]);
  for (size_t k = n - 1; k >= 1; --k) {
    const double turn = d[k - 1].X * d[k].Y - d[k - 1].Y * d[k].X;
    corner(pts[k], neg(nl[k]), neg(nl[k - 1]), turn < 0);
  }
  cap(pts[0], neg(nl[0]), neg(d[0]));
  return {Clockwise(out)};
}

TShape Plus(double CX, double CY, double Arm, double Width, TCap Cap) {
  const double w = Width / 2;
  TPolygon p;
  // Arm ends in clockwise order: top, right, bottom, left. Each arm end is a
  // butt edge, a square edge pushed out by w, or a half circle.
  const TFloatPoint dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    const TFloatPoint dv = dirs[i];
    const TFloatPoint side{-dv.Y, dv.X};  // clockwise neighbour direction
    const TFloatPoint e{CX + dv.X * Arm, CY + dv.Y * Arm};
    if (Cap == TCap::Round) {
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
  for (const TShape& s : Parts) out.insert(out.end(), s.begin(), s.end());
  return out;
}

TShape Ring(const TShape& Outer, const TShape& Inner) { return Join({Outer, Inner}); }

TShape Translate(TShape S, double DX, double DY) {
  for (TPolygon& poly : S)
    for (TFloatPoint& p : poly) p = {p.X + DX, p.Y + DY};
  return S;
}

TShape MirrorX(TShape S, double AxisX) {
  for (TPolygon& poly : S) {
    for (TFloatPoint& p : poly) p.X = 2 * AxisX - p.X;
    std::reverse(poly.begin(), poly.end());
  }
  return S;
}

TShape MirrorY(TShape S, double AxisY) {
  for (TPolygon& poly : S) {
    for (TFloatPoint& p : poly) p.Y = 2 * AxisY - p.Y;
    std::reverse(poly.begin(), poly.end());
  }
  return S;
}

TShape Rotate90(TShape S, double CX, double CY, int Quarters) {
  const int q = ((Quarters % 4) + 4) % 4;
  for (TPolygon& poly : S)
    for (TFloatPoint& p : poly)
      for (int i = 0; i < q; ++i) p = {CX - (p.Y - CY), CY + (p.X - CX)};
  return S;
}

// --- paint ---------------------------------------------------------------

TColor32 Mix(TColor32 A, TColor32 B, double T) {
  const double a0 = AlphaComponent(A) / 255.0, a1 = AlphaComponent(B) / 255.0;
  const double a = a0 + (a1 - a0) * T;
  if (a <= 0) return 0;
  auto ch = [&](uint8_t c0, uint8_t c1) { return ToByte((c0 * a0 + (c1 * a1 - c0 * a0) * T) / a); };
  return gr32::Color32(ch(RedComponent(A), RedComponent(B)), ch(GreenComponent(A), GreenComponent(B)),
                       ch(BlueComponent(A), BlueComponent(B)), ToByte(a * 255));
}

TColor32 WithAlpha(TColor32 C, uint8_t A) { return gr32::SetAlpha(C, A); }

TPaint TPaint::VerticalStops(std::initializer_list<TStop> YStops) {
  TPaint p;
  p.Stops.assign(YStops.begin(), YStops.end());
  const double y0 = p.Stops.front().Pos, y1 = p.Stops.back().Pos;
  p.P0 = {0, y0};
  p.P1 = {0, y1};
  for (TStop& s : p.Stops) s.Pos = y1 > y0 ? (s.Pos - y0) / (y1 - y0) : 0;
  return p;
}

TColor32 TPaint::At(double X, double Y) const {
  if (Stops.size() == 1) return Stops[0].Color;
  const double vx = P1.X - P0.X, vy = P1.Y - P0.Y, len2 = vx * vx + vy * vy;
  const double t = len2 > 0 ? ((X - P0.X) * vx + (Y - P0.Y) * vy) / len2 : 1;
  if (t <= Stops.front().Pos) return Stops.front().Color;
  for (size_t i = 1; i < Stops.size(); ++i) {
    if (t <= Stops[i].Pos) {
      const double span = Stops[i].Pos - Stops[i - 1].Pos;
      return Mix(Stops[i - 1].Color, Stops[i].Color, span > 0 ? (t - Stops[i - 1].Pos) / span : 1);
    }
  }
  return Stops.back().Color;
}

namespace {

void FillIn(TBitmap32& Bmp, const TShape& S, const TPaint& P, gr32::TPolyFillMode Mode, const rtl::TRect& Clip) {
  gr32::RasterizeCoverage(S, Mode, Clip, [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
    TColor32* row = Bmp.ScanLine(Y);
    for (int32_t i = 0; i < Count; ++i) {
      if (Cov[i] == 0) continue;
      const TColor32 c = P.At(X + i + 0.5, Y + 0.5);
      const uint8_t a = gr32::MulDiv255(AlphaComponent(c), Cov[i]);
      row[X + i] = gr32::BlendOver(gr32::SetAlpha(c, a), row[X + i]);
    }
  });
}

}  // namespace

void Fill(TBitmap32& Bmp, const TShape& S, const TPaint& P, gr32::TPolyFillMode Mode) {
  if (!Bmp.Empty()) FillIn(Bmp, S, P, Mode, Bmp.BoundsRect());
}

void FillClipped(TBitmap32& Bmp, const TShape& S, const TPaint& P, const rtl::TRect& Clip) {
  rtl::TRect r;
  if (!Bmp.Empty() && rtl::IntersectRect(r, Clip, Bmp.BoundsRect())) FillIn(Bmp, S, P, gr32::pfWinding, r);
}

void Erase(TBitmap32& Bmp, const TShape& S, double Strength) {
  if (Bmp.Empty()) return;
  const uint32_t k = uint32_t(std::clamp(Strength, 0.0, 1.0) * 255 + 0.5);
  gr32::RasterizeCoverage(S, gr32::pfWinding, Bmp.BoundsRect(),
                          [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                            TColor32* row = Bmp.ScanLine(Y);
                            for (int32_t i = 0; i < Count; ++i) {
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
  std::vector<uint32_t> line(size_t(len) + 1);
  const uint32_t div = uint32_t(2 * R + 1);
  for (int l = 0; l < lines; ++l) {
    auto px = [&](int i) -> uint32_t& { return AlongX ? Plane[size_t(l) * W + i] : Plane[size_t(i) * W + l]; };
    line[0] = 0;
    for (int i = 0; i < len; ++i) line[i + 1] = line[i] + px(i);  // prefix sums
    for (int i = 0; i < len; ++i) {
      const int a = std::max(0, i - R), b = std::min(len, i + R + 1);
      px(i) = (line[b] - line[a] + div / 2) / div;
    }
  }
}

}  // namespace

void Shadow(TBitmap32& Bmp, const TShape& S, TColor32 Color, int Radius, double DX, double DY) {
  if (Bmp.Empty()) return;
  const int m = 3 * Radius + 2;  // room for the blur to spread beyond the bitmap
  const int w = Bmp.Width() + 2 * m, h = Bmp.Height() + 2 * m;
  std::vector<uint32_t> plane(size_t(w) * h, 0);
  gr32::RasterizeCoverage(Translate(S, DX + m, DY + m), gr32::pfWinding, rtl::TRect{0, 0, w, h},
                          [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                            for (int32_t i = 0; i < Count; ++i) plane[size_t(Y) * w + X + i] = Cov[i];
                          });
  for (int pass = 0; pass < 3 && Radius > 0; ++pass) {
    BoxPass(plane, w, h, Radius, true);
    BoxPass(plane, w, h, Radius, false);
  }
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x) {
      const uint32_t cov = plane[size_t(y + m) * w + x + m];
      if (cov == 0) continue;
      const uint8_t a = gr32::MulDiv255(AlphaComponent(Color), uint8_t(std::min<uint32_t>(cov, 255)));
      row[x] = gr32::BlendOver(gr32::SetAlpha(Color, a), row[x]);
    }
  }
}

void DrawOver(TBitmap32& Dst, const TBitmap32& Src, int32_t X, int32_t Y) {
  for (int32_t y = 0; y < Src.Height(); ++y) {
    const int32_t dy = Y + y;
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
      if (dx >= 0 && dx < Dst.Width()) Dst.SetPixel(dx, dy, Src.Pixel(x, y));
    }
  }
}

void FinishTransparent(TBitmap32& Bmp) {
  TColor32* p = Bmp.Bits();
  for (size_t i = 0, n = size_t(Bmp.Width()) * size_t(Bmp.Height()); i < n; ++i)
    if (AlphaComponent(p[i]) == 0) p[i] = gr32::clWhite32Transparent;
}

}  // namespace skin
