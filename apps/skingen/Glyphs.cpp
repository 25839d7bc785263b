/*
 * Draws the skin's vector marks and provides the bitmap helpers that turn per-frame painters into
 * state strips. Chevron and Arrowhead draw a mark pointing down around the origin, turn it by
 * QuartersFromDown, then move it to the centre. RoundedPolygon replaces each corner with an arc.
 * The strip, flip and alpha helpers work in place on TBitmap32 pixels.
 */
#include "apps/skingen/Glyphs.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Blend.h"

namespace skin {

namespace {

// Quarter turns that carry "pointing down" onto Dir.
int QuartersFromDown(TDir Dir) {
  switch (Dir) {
    case TDir::Down: return 0;
    case TDir::Left: return 1;
    case TDir::Up: return 2;
    case TDir::Right: return 3;
  }
  // Reached only for a value outside the enum; the mark is not turned.
  return 0;
}

}  // namespace

TShape Chevron(double CX, double CY, double HalfSpan, double Depth, TDir Dir, double Width) {
  // Drawn pointing down around the origin, then turned. The stroke's centre
  // line is shifted so that the whole mark (with its width) is centred.
  const double y0 = -Depth / 2, y1 = Depth / 2;
  // The arms end at y0 and the tip at y1, so Depth 4 puts the arms at y = -2 and the tip at y = 2.
  TShape s = Stroke({{-HalfSpan, y0}, {0, y1}, {HalfSpan, y0}}, Width, TCap::Round, TJoin::Round);
  s = Rotate90(s, 0, 0, QuartersFromDown(Dir));
  return Translate(s, CX, CY);
}

TShape Arrowhead(double CX, double CY, double HalfSpan, double Depth, TDir Dir, double Round) {
  TShape s = RoundedPolygon({{-HalfSpan, -Depth / 2}, {HalfSpan, -Depth / 2}, {0, Depth / 2}}, Round);
  s = Rotate90(s, 0, 0, QuartersFromDown(Dir));
  return Translate(s, CX, CY);
}

TShape CheckMark(double CX, double CY, double Size, double Width) {
  // A unit check: short stroke down-right, long stroke up-right.
  const TFloatPoint u[3] = {{-0.42, 0.02}, {-0.12, 0.32}, {0.42, -0.30}};
  TPolygon line;
  // Unit points scale by Size about the centre: Size 10 puts the first point at (CX - 4.2, CY +
  // 0.2).
  for (const TFloatPoint& p : u) line.push_back({CX + p.X * Size, CY + p.Y * Size});
  return Stroke(line, Width, TCap::Round, TJoin::Round);
}

TShape RoundedPolygon(const TPolygon& Points, double Radius) {
  TPolygon pts = PolygonShape(Points)[0];  // clockwise on screen
  const size_t n = pts.size();
  // With no radius or fewer than three corners, the normalised outline comes back unrounded.
  if (Radius <= 0 || n < 3) return {pts};
  TPolygon out;
  for (size_t i = 0; i < n; ++i) {
    const TFloatPoint a = pts[(i + n - 1) % n], v = pts[i], b = pts[(i + 1) % n];
    auto unit = [](double x, double y) {
      const double l = std::hypot(x, y);
      return TFloatPoint{x / l, y / l};
    };
    const TFloatPoint d0 = unit(v.X - a.X, v.Y - a.Y), d1 = unit(b.X - v.X, b.Y - v.Y);
    // Outward normals of a clockwise polygon are the left sides of travel.
    const TFloatPoint n0{d0.Y, -d0.X}, n1{d1.Y, -d1.X};
    const double dot = n0.X * n1.X + n0.Y * n1.Y;
    // The centre lies Radius inside both edges, because (n0 + n1) / (1 + dot) projects to 1 on
    // each normal. For a right angle (dot 0), it is v moved Radius inward along each edge.
    const TFloatPoint c{v.X - Radius * (n0.X + n1.X) / (1 + dot), v.Y - Radius * (n0.Y + n1.Y) / (1 + dot)};
    double a0 = std::atan2(n0.Y, n0.X), a1 = std::atan2(n1.Y, n1.X);
    while (a1 < a0) a1 += 2 * kPi;
    // a1 is unwrapped above a0 so that the arc runs from the incoming edge's normal to the
    // outgoing one.
    const TPolygon arc = ArcPoints(c.X, c.Y, Radius, a0, a1);
    out.insert(out.end(), arc.begin(), arc.end());
  }
  return {out};
}

void MakeStrip(TBitmap32& Strip, int Count, int FW, int FH, bool Stacked, const TFramePainter& Paint) {
  // Five 68 x 27 frames side by side give a 340 x 27 strip, with frame i at x = 68 i.
  Strip.SetSize(Stacked ? FW : FW * Count, Stacked ? FH * Count : FH);
  Strip.Clear(0);
  for (int i = 0; i < Count; ++i) {
    TBitmap32 frame;
    frame.SetSize(FW, FH);
    // Each frame starts clear in its own bitmap, so a painter cannot spill into its neighbours.
    frame.Clear(0);
    Paint(frame, i);
    CopyInto(Strip, frame, Stacked ? 0 : i * FW, Stacked ? i * FH : 0);
  }
}

void FlipHorz(TBitmap32& Bmp) {
  for (int y = 0; y < Bmp.Height(); ++y) std::reverse(Bmp.ScanLine(y), Bmp.ScanLine(y) + Bmp.Width());
}

void FlipVert(TBitmap32& Bmp) {
  // Rows swap from both ends towards the middle; an odd height leaves the centre row in place.
  for (int y = 0, z = Bmp.Height() - 1; y < z; ++y, --z)
    std::swap_ranges(Bmp.ScanLine(y), Bmp.ScanLine(y) + Bmp.Width(), Bmp.ScanLine(z));
}

void FlattenOnto(TBitmap32& Bmp, TColor32 Background) {
  TColor32* p = Bmp.Bits();
  for (size_t i = 0, n = size_t(Bmp.Width()) * size_t(Bmp.Height()); i < n; ++i)
    p[i] = gr32::BlendOver(p[i], gr32::SetAlpha(Background, 255));
}

void BinaryAlpha(TBitmap32& Bmp, uint8_t Threshold) {
  TColor32* p = Bmp.Bits();
  // With the default threshold of 128, alpha 128 becomes 255 and 127 becomes 0; colour channels
  // are kept.
  for (size_t i = 0, n = size_t(Bmp.Width()) * size_t(Bmp.Height()); i < n; ++i)
    p[i] = gr32::SetAlpha(p[i], gr32::AlphaComponent(p[i]) >= Threshold ? 255 : 0);
}

}  // namespace skin
