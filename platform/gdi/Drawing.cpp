// Shapes, lines, rectangle fills and pixels (Drawing.h has the pixel rules).

#include "platform/gdi/Drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"
#include "platform/gdi/detail/Scan.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/Stroke.h"

namespace win {

using namespace detail;

namespace {

// A brush handle, or a system colour index + 1 as the platform allows
// (FillRect(dc, &r, HBRUSH(COLOR_BTNFACE + 1))).
TPaint PaintOfBrushHandle(TDCObj& Dc, HBRUSH Brush) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(Brush);
  if (v >= 1 && v <= 31) {
    TPaint p;
    p.Kind = TPaint::Solid;
    p.Color = OpaqueColor(gr32::GetSysColorValue(int(v - 1)));
    return p;
  }
  TBrushObj* b = FindBrush(Brush);
  if (!b) {
    TPaint none;
    none.Kind = TPaint::Nothing;
    return none;
  }
  return BrushPaint(Dc, b, false);
}

bool ValidBrushHandle(HBRUSH Brush) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(Brush);
  return (v >= 1 && v <= 31) || FindBrush(Brush);
}

// --- row shapes: rectangles, rounded rectangles and ellipses ------------------------------

// A convex shape given as one span per row: the box with its rows cut by
// the corner insets (RoundRectInsets).
struct TRowShape {
  RECT Box;
  std::vector<int32_t> Inset;
  bool Make(const RECT& B, int64_t Ew, int64_t Eh) {
    Box = B;
    if (B.IsEmpty()) {
      Inset.clear();
      return true;
    }
    return RoundRectInsets(B.Left, B.Top, B.Right, B.Bottom, int32_t(std::clamp<int64_t>(Ew, 0, INT32_MAX)),
                           int32_t(std::clamp<int64_t>(Eh, 0, INT32_MAX)), Inset);
  }
  // The span of row Y; false when the row is outside the shape.
  bool Span(int32_t Y, int32_t& L, int32_t& R) const {
    if (Box.IsEmpty() || Y < Box.Top || Y >= Box.Bottom) return false;
    const int64_t k = std::min<int64_t>(int64_t(Y) - Box.Top, int64_t(Box.Bottom) - 1 - Y);
    const int32_t in = size_t(k) < Inset.size() ? Inset[size_t(k)] : 0;
    L = Box.Left + in;
    R = Box.Right - in;
    return L < R;
  }
};

struct TShapeKind {
  bool Ellipse = false;  // the corner ellipse is the whole box
  int64_t Ew = 0, Eh = 0;
  int64_t EllipseW(const RECT& R) const { return Ellipse ? int64_t(R.Right) - R.Left : Ew; }
  int64_t EllipseH(const RECT& R) const { return Ellipse ? int64_t(R.Bottom) - R.Top : Eh; }
  bool PlainRect() const { return !Ellipse && (Ew < 2 || Eh < 2); }
};

// Dashed one-pixel pens draw a plain rectangle's outline as lines; the
// curved outlines of ellipses and rounded rectangles are drawn solid.
bool StyledOutline(const TPenObj* Pen, const TShapeKind& K) {
  return Pen && Pen->Width <= 1 && Pen->Style >= PS_DASH && Pen->Style <= PS_DASHDOTDOT && K.PlainRect();
}

// Draws a rectangle, rounded rectangle or ellipse in bitmap pixels (Box
// normalised) with the DC's pen and brush.
BOOL DrawRowShape(TDraw& D, RECT Box, const TShapeKind& K) {
  TDCObj& dc = *D.Dc;
  const TPenObj* pen = dc.State.Pen;
  const TPaint penPaint = PenPaint(dc, pen);
  const TPaint brushPaint = BrushPaint(dc, dc.State.Brush, true);
  if (!D.Visible()) return TRUE;
  const RECT& clipBox = D.Clip->Bounds();

  if (!pen || pen->Style == PS_NULL) {
    // The brush alone fills one pixel less to the right and bottom.
    RECT b{Box.Left, Box.Top, std::max(Box.Left, Box.Right - 1), std::max(Box.Top, Box.Bottom - 1)};
    TRowShape s;
    if (!s.Make(b, K.EllipseW(b), K.EllipseH(b))) return FALSE;
    for (int32_t y = std::max(b.Top, clipBox.Top); y < std::min(b.Bottom, clipBox.Bottom); ++y) {
      int32_t l, r;
      if (s.Span(y, l, r)) PaintSpanClipped(D.S, *D.Clip, brushPaint, y, l, r);
    }
    return TRUE;
  }

  const int32_t w = pen->Width;
  RECT outer = Box, inner;
  if (pen->Style == PS_INSIDEFRAME || w <= 1) {
    inner = {Box.Left + w, Box.Top + w, Box.Right - w, Box.Bottom - w};
  } else {
    const int32_t lo = (w - 1) / 2, hi = w / 2;
    outer = {Box.Left - lo, Box.Top - lo, Box.Right + hi, Box.Bottom + hi};
    inner = {Box.Left + hi + 1, Box.Top + hi + 1, Box.Right - 1 - lo, Box.Bottom - 1 - lo};
  }
  const int64_t ew = K.EllipseW(Box), eh = K.EllipseH(Box);
  TRowShape so, si;
  if (!so.Make(outer, K.Ellipse ? K.EllipseW(outer) : ew + (outer.Width() - Box.Width()),
               K.Ellipse ? K.EllipseH(outer) : eh + (outer.Height() - Box.Height())))
    return FALSE;
  const bool onePixel = w <= 1;
  if (!onePixel && !inner.IsEmpty()) {
    if (!si.Make(inner, K.Ellipse ? K.EllipseW(inner) : ew - (Box.Width() - inner.Width()),
                 K.Ellipse ? K.EllipseH(inner) : eh - (Box.Height() - inner.Height())))
      return FALSE;
  }

  const bool styled = StyledOutline(pen, K);
  for (int32_t y = std::max(outer.Top, clipBox.Top); y < std::min(outer.Bottom, clipBox.Bottom); ++y) {
    int32_t lo, ro;
    if (!so.Span(y, lo, ro)) continue;
    int32_t li, ri;
    if (onePixel) {
      // The outermost pixels: those with a 4-neighbour outside the shape.
      int32_t lu, ru, ld, rd;
      if (!so.Span(y - 1, lu, ru)) lu = ro, ru = lo;
      if (!so.Span(y + 1, ld, rd)) ld = ro, rd = lo;
      li = std::min(ro, std::max({lo + 1, lu, ld}));
      ri = std::max(li, std::min({ro - 1, ru, rd}));
    } else if (!si.Span(y, li, ri)) {
      li = ri = ro;
    }
    if (li < ri) PaintSpanClipped(D.S, *D.Clip, brushPaint, y, li, ri);
    if (!styled) {
      PaintSpanClipped(D.S, *D.Clip, penPaint, y, lo, li);
      PaintSpanClipped(D.S, *D.Clip, penPaint, y, std::max(li, ri), ro);
    }
  }
  return TRUE;
}

// --- lines -------------------------------------------------------------------------------

// Dash patterns of one-pixel pens, in pixels: on, off, on, off...
struct TDashPattern {
  const int* Lengths = nullptr;
  int Count = 0;
  int Period = 0;
};

TDashPattern DashOf(UINT Style) {
  static const int dash[] = {18, 6};
  static const int dot[] = {3, 3};
  static const int dashDot[] = {9, 6, 3, 6};
  static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (Style) {
    case PS_DASH: return {dash, 2, 24};
    case PS_DOT: return {dot, 2, 6};
    case PS_DASHDOT: return {dashDot, 4, 24};
    case PS_DASHDOTDOT: return {dashDotDot, 6, 24};
    default: return {};
  }
}

bool DashOn(const TDashPattern& P, int64_t Pos) {
  int r = int(Pos % P.Period);
  for (int i = 0; i < P.Count; ++i) {
    if (r < P.Lengths[i]) return (i & 1) == 0;
    r -= P.Lengths[i];
  }
  return true;
}

struct TLinePens {
  TPaint Pen;
  TPaint Gap;  // dash gaps in OPAQUE mode
  TDashPattern Dash;
  int64_t DashPos = 0;  // pixels of the pattern used so far in this call
};

// A one-pixel line in bitmap pixels from (X0, Y0) to (X1, Y1), the last
// pixel left out (unless IncludeLast). Pixel i (0..n-1) lies at
// major = i, minor = round(i * dminor / n), halves away from the start.
void ThinLine(TDraw& D, TLinePens& P, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool IncludeLast) {
  const int64_t dx = int64_t(X1) - X0, dy = int64_t(Y1) - Y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady;
  const int64_t count = n + (IncludeLast ? 1 : 0);
  if (count == 0) return;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const RECT& cb = D.Clip->Bounds();
  // The steps whose major coordinate lies inside the clip box; the minor
  // coordinate is checked per pixel, so the work is bounded by the box.
  int64_t i0 = 0, i1 = count;  // [i0, i1)
  auto limit = [&](int64_t start, int sign, int32_t lo, int32_t hi) {  // major axis in [lo, hi)
    int64_t a, b;
    if (sign > 0) {
      a = int64_t(lo) - start;
      b = int64_t(hi) - start;
    } else {
      a = start - (int64_t(hi) - 1);
      b = start - int64_t(lo) + 1;
    }
    i0 = std::max(i0, a);
    i1 = std::min(i1, b);
  };
  if (xMajor)
    limit(X0, sx, cb.Left, cb.Right);
  else
    limit(Y0, sy, cb.Top, cb.Bottom);
  const int64_t dmin = xMajor ? ady : adx;
  for (int64_t i = std::max<int64_t>(i0, 0); i < i1; ++i) {
    const int64_t m = n ? (2 * i * dmin + n) / (2 * n) : 0;
    const int64_t x = xMajor ? X0 + sx * i : X0 + sx * m;
    const int64_t y = xMajor ? Y0 + sy * m : Y0 + sy * i;
    const TPaint* paint = &P.Pen;
    if (P.Dash.Count && !DashOn(P.Dash, P.DashPos + i)) paint = &P.Gap;
    if (paint->Kind == TPaint::Nothing || x < cb.Left || x >= cb.Right || y < cb.Top || y >= cb.Bottom) continue;
    if (D.Clip->Contains(int32_t(x), int32_t(y))) PaintSpan(D.S, *paint, int32_t(y), int32_t(x), int32_t(x) + 1);
  }
  P.DashPos += count;
}

TLinePens LinePens(TDCObj& Dc) {
  TLinePens p;
  const TPenObj* pen = Dc.State.Pen;
  p.Pen = PenPaint(Dc, pen);
  if (pen && pen->Width <= 1) {
    p.Dash = DashOf(pen->Style);
    if (p.Dash.Count && Dc.State.BkMode == OPAQUE && p.Pen.Kind != TPaint::Nothing) {
      p.Gap = p.Pen;
      p.Gap.Color = OpaqueColor(Dc.State.BkColor);
    }
  }
  return p;
}

bool WidePen(const TPenObj* Pen) { return Pen && Pen->Style != PS_NULL && Pen->Width > 1; }

// A wide pen's stroke of a polyline (bitmap pixels) with its caps and
// joins, drawn at the pixels whose centre it covers.
void WideLine(TDraw& D, const std::vector<POINT>& Pts, bool Closed) {
  const TPenObj* pen = D.Dc->State.Pen;
  const TPaint paint = PenPaint(*D.Dc, pen);
  if (paint.Kind == TPaint::Nothing || Pts.empty()) return;
  gr32::TArrayOfFloatPoint pts;
  pts.reserve(Pts.size());
  // Pixel (x, y) of the device is the point (x, y); the rasteriser's pixel
  // covers [x, x + 1), so points move by half a pixel.
  for (const POINT& p : Pts) pts.push_back({p.X + 0.5, p.Y + 0.5});
  const gr32::TJoinStyle join = pen->Join == PS_JOIN_BEVEL ? gr32::jsBevel
                                : pen->Join == PS_JOIN_MITER ? gr32::jsMiter
                                                             : gr32::jsRound;
  const gr32::TEndStyle cap = pen->EndCap == PS_ENDCAP_FLAT     ? gr32::esButt
                              : pen->EndCap == PS_ENDCAP_SQUARE ? gr32::esSquare
                                                                : gr32::esRound;
  const auto outline = gr32::BuildPolyline(pts, Closed, pen->Width, join, cap);
  const TRegion& clip = *D.Clip;
  gr32::RasterizeCoverage(outline, gr32::pfWinding, clip.Bounds(),
                          [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                            int32_t i = 0;
                            while (i < Count) {
                              while (i < Count && Cov[i] < 128) ++i;
                              const int32_t a = i;
                              while (i < Count && Cov[i] >= 128) ++i;
                              if (a < i) PaintSpanClipped(D.S, clip, paint, Y, X + a, X + i);
                            }
                          });
}

// Draws a polyline in logical coordinates with the DC's pen.
void DrawPolyline(TDraw& D, const POINT* Points, int Count, bool Closed) {
  if (Count < 1 || !D.Visible()) return;
  std::vector<POINT> pts;
  pts.reserve(size_t(Count) + 1);
  for (int i = 0; i < Count; ++i) pts.push_back({D.M.X(Points[i].X), D.M.Y(Points[i].Y)});
  if (WidePen(D.Dc->State.Pen)) {
    WideLine(D, pts, Closed);
    return;
  }
  TLinePens pens = LinePens(*D.Dc);
  if (pens.Pen.Kind == TPaint::Nothing) return;
  if (Closed && pts.size() > 1) pts.push_back(pts.front());
  for (size_t i = 0; i + 1 < pts.size(); ++i) ThinLine(D, pens, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, false);
}

RECT Normalize(int Left, int Top, int Right, int Bottom) {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

// A dashed one-pixel pen draws a shape's outline as lines along its box.
void StyledFrame(TDraw& D, const RECT& B) {
  const POINT pts[4] = {{B.Left, B.Top}, {B.Right - 1, B.Top}, {B.Right - 1, B.Bottom - 1}, {B.Left, B.Bottom - 1}};
  TLinePens pens = LinePens(*D.Dc);
  for (int i = 0; i < 4; ++i)
    ThinLine(D, pens, pts[i].X, pts[i].Y, pts[(i + 1) % 4].X, pts[(i + 1) % 4].Y, false);
}

BOOL Shape(HDC Dc, int Left, int Top, int Right, int Bottom, const TShapeKind& K) {
  TDraw d;
  if (!d.Begin(Dc)) return FALSE;
  const RECT logical = Normalize(Left, Top, Right, Bottom);
  const RECT box = d.M.Rect(logical);
  if (!DrawRowShape(d, box, K)) return FALSE;
  if (StyledOutline(d.Dc->State.Pen, K) && d.Visible() && !box.IsEmpty()) StyledFrame(d, box);
  return TRUE;
}

}  // namespace

// --- rectangles with a brush ---------------------------------------------------------------

int FillRect(HDC Dc, const RECT* Rect, HBRUSH Brush) {
  TDraw d;
  if (!Rect || !d.Begin(Dc) || !ValidBrushHandle(Brush)) return 0;
  if (d.Visible()) PaintRectClipped(d.S, *d.Clip, PaintOfBrushHandle(*d.Dc, Brush), d.M.Rect(*Rect));
  return 1;
}

int FrameRect(HDC Dc, const RECT* Rect, HBRUSH Brush) {
  TDraw d;
  if (!Rect || !d.Begin(Dc) || !ValidBrushHandle(Brush)) return 0;
  const RECT r = d.M.Rect(*Rect);
  if (r.IsEmpty() || !d.Visible()) return 1;
  const TPaint p = PaintOfBrushHandle(*d.Dc, Brush);
  PaintRectClipped(d.S, *d.Clip, p, {r.Left, r.Top, r.Right, r.Top + 1});
  if (r.Height() > 1) PaintRectClipped(d.S, *d.Clip, p, {r.Left, r.Bottom - 1, r.Right, r.Bottom});
  PaintRectClipped(d.S, *d.Clip, p, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
  if (r.Width() > 1) PaintRectClipped(d.S, *d.Clip, p, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
  return 1;
}

BOOL InvertRect(HDC Dc, const RECT* Rect) {
  TDraw d;
  if (!Rect || !d.Begin(Dc)) return FALSE;
  TPaint p;
  p.Kind = TPaint::Invert;
  if (d.Visible()) PaintRectClipped(d.S, *d.Clip, p, d.M.Rect(*Rect));
  return TRUE;
}

BOOL DrawFocusRect(HDC Dc, const RECT* Rect) {
  TDraw d;
  if (!Rect || !d.Begin(Dc)) return FALSE;
  const RECT r = d.M.Rect(*Rect);
  if (r.IsEmpty() || !d.Visible()) return TRUE;
  TPaint inv;
  inv.Kind = TPaint::Invert;
  // Every other pixel of the border, on a checkerboard fixed to the device.
  auto dot = [&](int32_t x, int32_t y) {
    if (((x - d.Dc->DCOrg.X + y - d.Dc->DCOrg.Y) & 1) == 0 && d.Clip->Contains(x, y)) PaintSpan(d.S, inv, y, x, x + 1);
  };
  const RECT& cb = d.Clip->Bounds();
  for (int32_t x = std::max(r.Left, cb.Left); x < std::min(r.Right, cb.Right); ++x) {
    dot(x, r.Top);
    if (r.Height() > 1) dot(x, r.Bottom - 1);
  }
  for (int32_t y = std::max(r.Top + 1, cb.Top); y < std::min(r.Bottom - 1, cb.Bottom); ++y) {
    dot(r.Left, y);
    if (r.Width() > 1) dot(r.Right - 1, y);
  }
  return TRUE;
}

// --- shapes ------------------------------------------------------------------------------------

BOOL Rectangle(HDC Dc, int Left, int Top, int Right, int Bottom) { return Shape(Dc, Left, Top, Right, Bottom, {}); }

BOOL Ellipse(HDC Dc, int Left, int Top, int Right, int Bottom) {
  TShapeKind k;
  k.Ellipse = true;
  return Shape(Dc, Left, Top, Right, Bottom, k);
}

BOOL RoundRect(HDC Dc, int Left, int Top, int Right, int Bottom, int EllipseWidth, int EllipseHeight) {
  TShapeKind k;
  k.Ew = std::llabs(int64_t(EllipseWidth));
  k.Eh = std::llabs(int64_t(EllipseHeight));
  return Shape(Dc, Left, Top, Right, Bottom, k);
}

BOOL PolyPolygon(HDC Dc, const POINT* Points, const INT* Counts, int PolyCount) {
  TDraw d;
  if (!Points || !Counts || PolyCount < 0 || !d.Begin(Dc)) return FALSE;
  size_t total = 0;
  for (int i = 0; i < PolyCount; ++i) {
    if (Counts[i] < 0) return FALSE;
    total += size_t(Counts[i]);
  }
  if (!d.Visible()) return TRUE;
  std::vector<POINT> pts(total);
  for (size_t i = 0; i < total; ++i) pts[i] = {d.M.X(Points[i].X), d.M.Y(Points[i].Y)};
  // The interior, restricted to the rows that can be drawn.
  const TPaint brush = BrushPaint(*d.Dc, d.Dc->State.Brush, true);
  if (brush.Kind != TPaint::Nothing) {
    std::vector<RECT> rects;
    TRegion::TBuilder builder(rects);
    const RECT& cb = d.Clip->Bounds();
    if (ScanPolygonRows(pts, std::span<const int32_t>(Counts, size_t(PolyCount)), d.Dc->State.PolyFillMode, cb.Top,
                        cb.Bottom, builder)) {
      TRegion interior;
      interior.AssignCanonical(std::move(rects));
      PaintRegionClipped(d.S, *d.Clip, brush, interior);
    }
  }
  // The outlines, closed.
  size_t at = 0;
  for (int i = 0; i < PolyCount; ++i) {
    const int n = Counts[i];
    if (n >= 2) {
      std::vector<POINT> logical(Points + at, Points + at + size_t(n));
      DrawPolyline(d, logical.data(), n, true);
    }
    at += size_t(n);
  }
  return TRUE;
}

BOOL Polygon(HDC Dc, const POINT* Points, int Count) {
  if (Count < 0) return FALSE;
  const INT c = Count;
  return PolyPolygon(Dc, Points, &c, 1);
}

// --- lines ---------------------------------------------------------------------------------------

BOOL MoveToEx(HDC Dc, int X, int Y, POINT* Old) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return FALSE;
  if (Old) *Old = dc->State.CurrentPos;
  dc->State.CurrentPos = {X, Y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC Dc, POINT* Pos) {
  TDCObj* dc = FindDC(Dc);
  if (!dc || !Pos) return FALSE;
  *Pos = dc->State.CurrentPos;
  return TRUE;
}

BOOL LineTo(HDC Dc, int X, int Y) {
  TDraw d;
  if (!d.Begin(Dc)) return FALSE;
  const POINT pts[2] = {d.Dc->State.CurrentPos, {X, Y}};
  DrawPolyline(d, pts, 2, false);
  d.Dc->State.CurrentPos = {X, Y};
  return TRUE;
}

BOOL Polyline(HDC Dc, const POINT* Points, int Count) {
  TDraw d;
  if (!Points || Count < 0 || !d.Begin(Dc)) return FALSE;
  if (Count >= 2) DrawPolyline(d, Points, Count, false);
  return TRUE;
}

BOOL PolylineTo(HDC Dc, const POINT* Points, int Count) {
  TDraw d;
  if (!Points || Count < 0 || !d.Begin(Dc)) return FALSE;
  if (Count == 0) return TRUE;
  std::vector<POINT> pts;
  pts.reserve(size_t(Count) + 1);
  pts.push_back(d.Dc->State.CurrentPos);
  pts.insert(pts.end(), Points, Points + Count);
  DrawPolyline(d, pts.data(), int(pts.size()), false);
  d.Dc->State.CurrentPos = Points[Count - 1];
  return TRUE;
}

// --- pixels -------------------------------------------------------------------------------------

COLORREF SetPixel(HDC Dc, int X, int Y, COLORREF Color) {
  TDraw d;
  if (!d.Begin(Dc)) return COLORREF(-1);
  const int32_t x = d.M.X(X), y = d.M.Y(Y);
  if (d.S.Empty() || !d.Clip->Contains(x, y)) return COLORREF(-1);
  d.S.Row(y)[x] = OpaqueColor(Color);
  return Color & 0xFFFFFF;
}

BOOL SetPixelV(HDC Dc, int X, int Y, COLORREF Color) { return SetPixel(Dc, X, Y, Color) != COLORREF(-1); }

COLORREF GetPixel(HDC Dc, int X, int Y) {
  TDraw d;
  if (!d.Begin(Dc)) return CLR_INVALID;
  const int32_t x = d.M.X(X), y = d.M.Y(Y);
  if (d.S.Empty() || !d.Clip->Contains(x, y)) return CLR_INVALID;
  return RgbOf(d.S.Row(y)[x]);
}

}  // namespace win
