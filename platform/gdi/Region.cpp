// The banded region engine: construction, the combine sweep, queries.
//
// Combining walks both operands' bands top to bottom at once. Each step
// covers a stretch of rows where neither operand changes, combines the two
// x-span lists of that stretch (a merge of sorted boundaries) and hands the
// result to the builder, which merges it into the band above when both have
// the same spans. The cost is linear in the rectangles of the operands and
// of the result.

#include "platform/gdi/Region.h"

#include "platform/gdi/detail/Scan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace win {

namespace {

int32_t ClampCoord(int64_t V) {
  return int32_t(std::clamp<int64_t>(V, -int64_t(kRegionCoordLimit), int64_t(kRegionCoordLimit)));
}

RECT ClampRect(const RECT& R) {
  return {ClampCoord(R.Left), ClampCoord(R.Top), ClampCoord(R.Right), ClampCoord(R.Bottom)};
}

// Index one past the band starting at I.
size_t BandEnd(const std::vector<RECT>& R, size_t I) {
  const int32_t top = R[I].Top;
  size_t e = I + 1;
  while (e < R.size() && R[e].Top == top) ++e;
  return e;
}

bool ApplyOp(int Mode, bool InA, bool InB) {
  switch (Mode) {
    case RGN_AND: return InA && InB;
    case RGN_OR: return InA || InB;
    case RGN_XOR: return InA != InB;
    default: return InA && !InB;  // RGN_DIFF
  }
}

// Combines two sorted span lists (rectangles of one band each; only Left and
// Right are read) into pairs (x0, x1) in Out.
void CombineSpans(const RECT* A, size_t NA, const RECT* B, size_t NB, int Mode, std::vector<int32_t>& Out) {
  Out.clear();
  size_t pa = 0, pb = 0;  // boundary indices: 2*i is Left of span i, 2*i+1 its Right
  const size_t ea = NA * 2, eb = NB * 2;
  bool inR = false;
  int32_t start = 0;
  auto boundary = [](const RECT* S, size_t P) { return (P & 1) ? S[P >> 1].Right : S[P >> 1].Left; };
  while (pa < ea || pb < eb) {
    const int32_t xa = pa < ea ? boundary(A, pa) : INT32_MAX;
    const int32_t xb = pb < eb ? boundary(B, pb) : INT32_MAX;
    const int32_t x = std::min(xa, xb);
    if (xa == x) ++pa;
    if (xb == x) ++pb;
    const bool r = ApplyOp(Mode, (pa & 1) != 0, (pb & 1) != 0);
    if (r != inR) {
      if (r) {
        start = x;
      } else {
        Out.push_back(start);
        Out.push_back(x);
      }
      inR = r;
    }
  }
}

}  // namespace

// --- TBuilder -----------------------------------------------------------------

bool TRegion::TBuilder::AddBand(int32_t Top, int32_t Bottom, const int32_t* Spans, size_t Count) {
  if (FOverflow) return false;
  if (Count == 0 || Top >= Bottom) return true;
  if (FHaveBand) {
    const size_t lastCount = FOut.size() - FLastBand;
    if (FOut[FLastBand].Bottom == Top && lastCount == Count) {
      bool same = true;
      for (size_t i = 0; i < Count && same; ++i)
        same = FOut[FLastBand + i].Left == Spans[2 * i] && FOut[FLastBand + i].Right == Spans[2 * i + 1];
      if (same) {
        for (size_t i = FLastBand; i < FOut.size(); ++i) FOut[i].Bottom = Bottom;
        return true;
      }
    }
  }
  if (FOut.size() + Count > kMaxRegionRects) {
    FOverflow = true;
    return false;
  }
  FLastBand = FOut.size();
  FHaveBand = true;
  for (size_t i = 0; i < Count; ++i) FOut.push_back({Spans[2 * i], Top, Spans[2 * i + 1], Bottom});
  return true;
}

// --- construction -------------------------------------------------------------

TRegion::TRegion(const RECT& R) { SetRect(R); }

void TRegion::SetRect(const RECT& R) {
  const RECT c = ClampRect(R);
  FRects.clear();
  if (!c.IsEmpty()) FRects.push_back(c);
  UpdateBounds();
}

void TRegion::AssignCanonical(std::vector<RECT>&& Rects) {
  FRects = std::move(Rects);
  UpdateBounds();
}

void TRegion::UpdateBounds() {
  if (FRects.empty()) {
    FBounds = {};
    return;
  }
  RECT b{INT32_MAX, FRects.front().Top, INT32_MIN, FRects.back().Bottom};
  for (const RECT& r : FRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  FBounds = b;
}

bool TRegion::SetRects(std::span<const RECT> Rects) {
  // Union by halves: each level combines pairs, so n rectangles take
  // log n rounds of linear sweeps.
  std::vector<TRegion> parts;
  parts.reserve(Rects.size());
  for (const RECT& r : Rects) {
    TRegion p(r);
    if (!p.IsEmpty()) parts.push_back(std::move(p));
  }
  while (parts.size() > 1) {
    std::vector<TRegion> next;
    next.reserve((parts.size() + 1) / 2);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      TRegion u;
      if (Combine(u, parts[i], parts[i + 1], RGN_OR) == ERROR) return false;
      next.push_back(std::move(u));
    }
    if (parts.size() & 1) next.push_back(std::move(parts.back()));
    parts.swap(next);
  }
  if (parts.empty())
    Clear();
  else
    *this = std::move(parts.front());
  return true;
}

// --- combination ----------------------------------------------------------------

int TRegion::Combine(TRegion& Dst, const TRegion& A, const TRegion& B, int Mode) {
  if (Mode == RGN_COPY) {
    if (&Dst != &A) Dst = A;
    return Dst.Kind();
  }
  if (Mode < RGN_AND || Mode > RGN_DIFF) return ERROR;

  // Cases that need no sweep.
  RECT common;
  const bool overlap = rtl::IntersectRect(common, A.FBounds, B.FBounds);
  switch (Mode) {
    case RGN_AND:
      if (!overlap) {
        Dst.Clear();
        return NULLREGION;
      }
      break;
    case RGN_OR:
    case RGN_XOR:
      if (A.IsEmpty()) {
        if (&Dst != &B) Dst = B;
        return Dst.Kind();
      }
      if (B.IsEmpty()) {
        if (&Dst != &A) Dst = A;
        return Dst.Kind();
      }
      break;
    case RGN_DIFF:
      if (!overlap) {
        if (&Dst != &A) Dst = A;
        return Dst.Kind();
      }
      break;
  }

  const std::vector<RECT>& ra = A.FRects;
  const std::vector<RECT>& rb = B.FRects;
  std::vector<RECT> out;
  TBuilder builder(out);
  std::vector<int32_t> spans;

  size_t ia = 0, ib = 0;  // first rectangle of each operand's current band
  size_t endA = ra.empty() ? 0 : BandEnd(ra, 0);
  size_t endB = rb.empty() ? 0 : BandEnd(rb, 0);
  int32_t y = INT32_MIN;
  while (ia < ra.size() || ib < rb.size()) {
    const bool haveA = ia < ra.size(), haveB = ib < rb.size();
    const int32_t ta = haveA ? ra[ia].Top : INT32_MAX, ba = haveA ? ra[ia].Bottom : INT32_MAX;
    const int32_t tb = haveB ? rb[ib].Top : INT32_MAX, bb = haveB ? rb[ib].Bottom : INT32_MAX;
    y = std::max(y, std::min(ta, tb));
    const bool inA = haveA && ta <= y;
    const bool inB = haveB && tb <= y;
    const int32_t yEnd = std::min(inA ? ba : ta, inB ? bb : tb);

    CombineSpans(inA ? &ra[ia] : nullptr, inA ? endA - ia : 0, inB ? &rb[ib] : nullptr, inB ? endB - ib : 0,
                 Mode, spans);
    if (!builder.AddBand(y, yEnd, spans.data(), spans.size() / 2)) return ERROR;

    y = yEnd;
    if (inA && ba == y) {
      ia = endA;
      if (ia < ra.size()) endA = BandEnd(ra, ia);
    }
    if (inB && bb == y) {
      ib = endB;
      if (ib < rb.size()) endB = BandEnd(rb, ib);
    }
  }
  Dst.AssignCanonical(std::move(out));
  return Dst.Kind();
}

int TRegion::Offset(int32_t Dx, int32_t Dy) {
  if (FRects.empty()) return NULLREGION;
  const int64_t lim = kRegionCoordLimit;
  if (int64_t(FBounds.Left) + Dx < -lim || int64_t(FBounds.Right) + Dx > lim || int64_t(FBounds.Top) + Dy < -lim ||
      int64_t(FBounds.Bottom) + Dy > lim)
    return ERROR;
  for (RECT& r : FRects) r.Offset(Dx, Dy);
  FBounds.Offset(Dx, Dy);
  return Kind();
}

void TRegion::IntersectRect(const RECT& R) {
  if (FRects.empty()) return;
  RECT c = ClampRect(R);
  if (c.Left <= FBounds.Left && c.Top <= FBounds.Top && c.Right >= FBounds.Right && c.Bottom >= FBounds.Bottom)
    return;
  Combine(*this, *this, TRegion(c), RGN_AND);  // an AND never grows, so it cannot overflow
}

// --- queries ----------------------------------------------------------------------

int TRegion::Kind() const {
  if (FRects.empty()) return NULLREGION;
  return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

size_t TRegion::BandAtOrBelow(int32_t Y) const {
  // Bottoms never decrease along the list, so the first rectangle with
  // Bottom > Y starts the band holding Y or the first band below it.
  auto it = std::upper_bound(FRects.begin(), FRects.end(), Y,
                             [](int32_t y, const RECT& r) { return y < r.Bottom; });
  return size_t(it - FRects.begin());
}

bool TRegion::Contains(int32_t X, int32_t Y) const {
  size_t i = BandAtOrBelow(Y);
  if (i >= FRects.size() || FRects[i].Top > Y) return false;
  const int32_t top = FRects[i].Top;
  for (; i < FRects.size() && FRects[i].Top == top; ++i) {
    if (X < FRects[i].Left) return false;
    if (X < FRects[i].Right) return true;
  }
  return false;
}

bool TRegion::Intersects(const RECT& R) const {
  if (R.IsEmpty() || FRects.empty()) return false;
  RECT common;
  if (!rtl::IntersectRect(common, R, FBounds)) return false;
  for (size_t i = BandAtOrBelow(R.Top); i < FRects.size() && FRects[i].Top < R.Bottom; ++i)
    if (FRects[i].Left < R.Right && FRects[i].Right > R.Left) return true;
  return false;
}

// --- shapes -------------------------------------------------------------------------

// Corner ellipses up to this diameter are walked exactly.
constexpr int64_t kMaxWalkedDiameter = int64_t(1) << 16;

bool RoundRectInsets(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t EllipseWidth,
                     int32_t EllipseHeight, std::vector<int32_t>& Inset) {
  Inset.clear();
  const int64_t w = int64_t(Right) - Left, h = int64_t(Bottom) - Top;
  if (w <= 0 || h <= 0) return true;
  if (w > 2 * int64_t(kRegionCoordLimit) || h > 2 * int64_t(kRegionCoordLimit)) return false;
  const int64_t ew = std::min<int64_t>(std::llabs(EllipseWidth), w);
  const int64_t eh = std::min<int64_t>(std::llabs(EllipseHeight), h);
  if (ew < 2 || eh < 2) return true;
  if (eh > kMaxShapeRows) return false;

  const int64_t a = ew - 1, b = eh - 1, b1 = b & 1;
  const size_t rows = size_t(eh / 2);
  if (a > kMaxWalkedDiameter || b > kMaxWalkedDiameter) {
    // Too large to walk pixel by pixel: each row's leftmost pixel is where
    // the ellipse through the extreme pixel centres leaves the row towards
    // the middle (within a pixel of the walk).
    Inset.resize(rows);
    const double rx = a / 2.0, ry = b / 2.0;
    for (size_t j = 0; j < rows; ++j) {
      const double t = (double(j) + 0.5 - ry) / ry;
      const double half = t <= -1 ? 0 : rx * std::sqrt(std::max(0.0, 1 - t * t));
      Inset[j] = int32_t(std::clamp(std::nearbyint(rx - half), 0.0, double(ew / 2)));
    }
    return true;
  }
  // Zingl's ellipse through the pixel box 0..ew-1 x 0..eh-1, walked from
  // the middle rows outwards; the first pixel met on a row of the upper
  // half is its leftmost one (x only grows). The walk takes (a + b) / 2
  // steps and its error terms stay below 2^56 for the diameters allowed.
  Inset.assign(rows, -1);
  int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  int64_t err = dx + dy + b1 * a * a;
  int64_t x0 = 0, x1 = a;
  int64_t y0 = (b + 1) / 2, y1 = y0 - b1;
  const int64_t a8 = 8 * a * a, b8 = 8 * b * b;
  auto record = [&](int64_t row, int64_t x) {
    if (row >= 0 && size_t(row) < rows && Inset[size_t(row)] < 0) Inset[size_t(row)] = int32_t(std::max<int64_t>(x, 0));
  };
  do {
    record(y1, x0);
    const int64_t e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      err += dy += a8;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      err += dx += b8;
    }
  } while (x0 <= x1);
  while (y0 - y1 <= b) {  // flat ellipses stop early: finish the tips
    record(y1, x0 - 1);
    ++y0;
    --y1;
  }
  // Rows the walk never reached (none for a proper ellipse) keep the inset below them.
  for (size_t i = rows; i-- > 0;)
    if (Inset[i] < 0) Inset[i] = i + 1 < rows ? Inset[i + 1] : 0;
  return true;
}

bool TRegion::SetRoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t EllipseWidth,
                           int32_t EllipseHeight) {
  RECT r = ClampRect({std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)});
  if (r.IsEmpty()) {
    Clear();
    return true;
  }
  std::vector<int32_t> inset;
  if (!RoundRectInsets(r.Left, r.Top, r.Right, r.Bottom, EllipseWidth, EllipseHeight, inset)) return false;
  std::vector<RECT> out;
  TBuilder builder(out);
  const int32_t n = int32_t(inset.size());
  auto band = [&](int32_t y0, int32_t y1, int32_t in) {
    const int32_t s[2] = {r.Left + in, r.Right - in};
    if (s[0] < s[1]) builder.AddBand(y0, y1, s, 1);
  };
  for (int32_t i = 0; i < n; ++i) band(r.Top + i, r.Top + i + 1, inset[size_t(i)]);
  band(r.Top + n, r.Bottom - n, 0);
  for (int32_t i = n - 1; i >= 0; --i) band(r.Bottom - 1 - i, r.Bottom - i, inset[size_t(i)]);
  if (builder.Overflowed()) return false;
  AssignCanonical(std::move(out));
  return true;
}

// --- polygons -------------------------------------------------------------------------
//
// A pixel (x, y) is in the polygon when its top-left corner point is. An
// edge from (x0, y0) to (x1, y1), y0 < y1, crosses the rows y0 <= y < y1;
// on row y it crosses at c = x0 + (y - y0)(x1 - x0)/(y1 - y0), and it counts
// for pixel x exactly when c <= x, that is when ceil(c) <= x. So sorting
// the crossings by ceil(c) and summing directions gives every pixel's
// winding number exactly in integers.

namespace {

struct TEdge {
  int64_t X0, Y0, X1, Y1;  // Y0 < Y1
  int Dir;                 // +1 downwards, -1 upwards
};

int64_t CeilDiv(int64_t N, int64_t D) {  // D > 0
  return N >= 0 ? (N + D - 1) / D : -((-N) / D);
}

// Work limits of one polygon scan: rows scanned one by one (stretches of
// vertical edges count once), and those rows times the active edges.
constexpr int64_t kMaxPolygonRows = kMaxShapeRows;
constexpr int64_t kMaxPolygonWork = int64_t(1) << 23;

}  // namespace

bool TRegion::SetPolygon(std::span<const POINT> Points, int FillMode) {
  const int32_t count = int32_t(std::min<size_t>(Points.size(), size_t(INT32_MAX)));
  return SetPolyPolygon(Points, std::span<const int32_t>(&count, 1), FillMode);
}

bool TRegion::SetPolyPolygon(std::span<const POINT> Points, std::span<const int32_t> Counts, int FillMode) {
  std::vector<RECT> out;
  TBuilder builder(out);
  if (!detail::ScanPolygonRows(Points, Counts, FillMode, INT32_MIN, INT32_MAX, builder)) return false;
  AssignCanonical(std::move(out));
  return true;
}

}  // namespace win

namespace win::detail {

bool ScanPolygonRows(std::span<const POINT> Points, std::span<const int32_t> Counts, int FillMode, int32_t RowMin,
                     int32_t RowMax, TRegion::TBuilder& builder) {
  if (FillMode != ALTERNATE && FillMode != WINDING) return false;
  std::vector<TEdge> edges;
  size_t at = 0;
  for (int32_t c : Counts) {
    if (c < 0 || size_t(c) > Points.size() - at) return false;
    if (c >= 2) {
      for (int32_t i = 0; i < c; ++i) {
        const POINT& p = Points[at + size_t(i)];
        const POINT& q = Points[at + size_t((i + 1) % c)];
        const int64_t py = ClampCoord(p.Y), qy = ClampCoord(q.Y);
        if (py == qy) continue;
        const int64_t px = ClampCoord(p.X), qx = ClampCoord(q.X);
        if (py < qy)
          edges.push_back({px, py, qx, qy, 1});
        else
          edges.push_back({qx, qy, px, py, -1});
      }
    }
    at += size_t(c);
  }
  if (edges.empty()) return true;

  // Row stretches between successive vertex rows have a fixed set of edges.
  std::vector<int64_t> ys;
  ys.reserve(edges.size() * 2);
  for (const TEdge& e : edges) {
    ys.push_back(e.Y0);
    ys.push_back(e.Y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.Y0 < b.Y0; });

  std::vector<const TEdge*> active;
  std::vector<std::pair<int64_t, int>> cross;  // (ceil of the crossing, direction)
  std::vector<int32_t> spans;
  size_t nextEdge = 0;
  int64_t work = 0, rows = 0;

  auto rowSpans = [&](int64_t y) {
    cross.clear();
    for (const TEdge* e : active)
      cross.push_back({e->X0 + CeilDiv((y - e->Y0) * (e->X1 - e->X0), e->Y1 - e->Y0), e->Dir});
    std::sort(cross.begin(), cross.end());
    spans.clear();
    int wind = 0;
    bool in = false;
    int64_t start = 0;
    for (size_t i = 0; i < cross.size();) {
      const int64_t x = cross[i].first;
      for (; i < cross.size() && cross[i].first == x; ++i) wind += FillMode == ALTERNATE ? 1 : cross[i].second;
      const bool now = FillMode == ALTERNATE ? (wind & 1) != 0 : wind != 0;
      if (now != in) {
        if (now) {
          start = x;
        } else if (start < x) {
          spans.push_back(int32_t(start));
          spans.push_back(int32_t(x));
        }
        in = now;
      }
    }
  };

  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int64_t ya = std::max<int64_t>(ys[k], RowMin), yb = std::min<int64_t>(ys[k + 1], RowMax);
    std::erase_if(active, [&](const TEdge* e) { return e->Y1 <= ya; });
    while (nextEdge < edges.size() && edges[nextEdge].Y0 <= ya) active.push_back(&edges[nextEdge++]);
    if (active.empty() || ya >= yb) continue;
    const bool vertical =
        std::all_of(active.begin(), active.end(), [](const TEdge* e) { return e->X0 == e->X1; });
    if (vertical) {
      rowSpans(ya);
      work += int64_t(active.size());
      if (!builder.AddBand(int32_t(ya), int32_t(yb), spans.data(), spans.size() / 2)) return false;
    } else {
      for (int64_t y = ya; y < yb; ++y) {
        work += int64_t(active.size());
        if (work > kMaxPolygonWork || ++rows > kMaxPolygonRows) return false;
        rowSpans(y);
        if (!builder.AddBand(int32_t(y), int32_t(y + 1), spans.data(), spans.size() / 2)) return false;
      }
    }
    if (work > kMaxPolygonWork) return false;
  }
  return true;
}

}  // namespace win::detail
