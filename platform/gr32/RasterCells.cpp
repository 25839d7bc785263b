#include "platform/gr32/RasterCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gr32::raster {

namespace {

// Round to nearest (ties to even) for values well inside the int32 range.
inline int32_t Round(float v) {
#if defined(__SSE2__)
  return _mm_cvt_ss2si(_mm_set_ss(v));
#else
  return int32_t(std::lrint(v));
#endif
}
inline int32_t Round(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return int32_t(std::lrint(v));
#endif
}
// Ceiling of a value >= 0.
inline int32_t CeilPositive(float v) {
  const int32_t i = int32_t(v);
  return float(i) < v ? i + 1 : i;
}

struct TEdgeBuilder {
  double L, T, R, B;  // clip box in pixels
  int32_t MaxX, MaxY;  // box size in fixed point
  std::vector<TEdge>* Out;

  // One clipped piece, already inside [T, B] and with x inside [L, R].
  void Emit(double x0, double y0, double x1, double y1) {
    // Inside the box, so well inside the int32 range.
    int32_t X0 = Round((x0 - L) * kOnePixel);
    int32_t Y0 = Round((y0 - T) * kOnePixel);
    int32_t X1 = Round((x1 - L) * kOnePixel);
    int32_t Y1 = Round((y1 - T) * kOnePixel);
    X0 = std::clamp(X0, 0, MaxX);
    X1 = std::clamp(X1, 0, MaxX);
    Y0 = std::clamp(Y0, 0, MaxY);
    Y1 = std::clamp(Y1, 0, MaxY);
    if (Y0 == Y1) return;
    TEdge E;
    if (Y0 < Y1) {
      E = {X0, Y0, X1, Y1, 1, 0.0f};
    } else {
      E = {X1, Y1, X0, Y0, -1, 0.0f};
    }
    E.Slope = float(double(E.X1 - E.X0) / double(E.Y1 - E.Y0));
    Out->push_back(E);
  }

  // A piece inside [T, B]: split where it crosses the left and right sides,
  // move the outer parts onto them.
  void ClipX(double x0, double y0, double x1, double y1) {
    double ts[2];
    int n = 0;
    const double dx = x1 - x0;
    if ((x0 < L) != (x1 < L) && dx != 0) ts[n++] = (L - x0) / dx;
    if ((x0 > R) != (x1 > R) && dx != 0) ts[n++] = (R - x0) / dx;
    if (n == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
    double px = x0, py = y0;
    const double dy = y1 - y0;
    for (int i = 0; i <= n; ++i) {
      double qx, qy;
      if (i < n) {
        const double t = std::clamp(ts[i], 0.0, 1.0);
        qx = x0 + dx * t;
        qy = y0 + dy * t;
      } else {
        qx = x1;
        qy = y1;
      }
      Emit(std::clamp(px, L, R), py, std::clamp(qx, L, R), qy);
      px = qx;
      py = qy;
    }
  }

  void Segment(double x0, double y0, double x1, double y1) {
    x0 = std::clamp(x0, -kHugeCoordinate, kHugeCoordinate);
    y0 = std::clamp(y0, -kHugeCoordinate, kHugeCoordinate);
    x1 = std::clamp(x1, -kHugeCoordinate, kHugeCoordinate);
    y1 = std::clamp(y1, -kHugeCoordinate, kHugeCoordinate);
    if (y0 == y1) return;
    if (std::max(y0, y1) <= T || std::min(y0, y1) >= B) return;
    const double dx = x1 - x0, dy = y1 - y0;
    const double ox = x0, oy = y0;
    auto XAt = [&](double y) { return ox + dx * ((y - oy) / dy); };
    if (y0 < T) { x0 = XAt(T); y0 = T; }
    else if (y0 > B) { x0 = XAt(B); y0 = B; }
    if (y1 < T) { x1 = XAt(T); y1 = T; }
    else if (y1 > B) { x1 = XAt(B); y1 = B; }
    if (x0 <= L && x1 <= L) {
      Emit(L, y0, L, y1);
    } else if (x0 >= R && x1 >= R) {
      Emit(R, y0, R, y1);
    } else if (x0 >= L && x1 >= L && x0 <= R && x1 <= R) {
      Emit(x0, y0, x1, y1);
    } else {
      ClipX(x0, y0, x1, y1);
    }
  }
};

// Marks cells a..b (inclusive) of a row as touched.
inline void Touch(uint64_t* Bits, int32_t a, int32_t b) {
  int32_t wa = a >> 6;
  const int32_t wb = b >> 6;
  const uint64_t first = ~uint64_t(0) << (a & 63);
  const uint64_t last = ~uint64_t(0) >> (63 - (b & 63));
  if (wa == wb) {
    Bits[wa] |= first & last;
    return;
  }
  Bits[wa] |= first;
  while (++wa < wb) Bits[wa] = ~uint64_t(0);
  Bits[wb] |= last;
}

struct TRowRef {
  uint32_t* Cells;  // area deltas, wrapping (see RasterCells.h)
  uint64_t* Bits;
  int32_t* Min;
  int32_t* Max;
};

// Adds one edge piece lying in one row to the row's cells: D is the signed
// total (dy * 512 * direction), xa and xb the piece's x at its top and
// bottom in pixels (inside the cell range). Shares are the exact areas;
// the running share is quantised so the integers add up to exactly D.
inline void AccumulateRow(const TRowRef& R, float xa, float xb, int32_t D) {
  uint32_t* Row = R.Cells;
  const float lo = std::min(xa, xb), hi = std::max(xa, xb);
  const int32_t x0i = int32_t(lo);  // lo >= 0
  const int32_t x1i = CeilPositive(hi);
  if (x1i <= x0i + 1) {
    const float xmf = 0.5f * (xa + xb) - float(x0i);
    const int32_t t = Round(float(D) * xmf);
    Row[x0i] += uint32_t(D - t);
    Row[x0i + 1] += uint32_t(t);
    Touch(R.Bits, x0i, x0i + 1);
    *R.Min = std::min(*R.Min, x0i);
    *R.Max = std::max(*R.Max, x0i + 1);
    return;
  }
  const float Df = float(D);
  const float s = 1.0f / (hi - lo);
  const float x0f = lo - float(x0i);
  const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
  const float x1f = hi - float(x1i) + 1.0f;
  const float am = 0.5f * s * x1f * x1f;
  // Running shares: a0 at x0i, a1 + (k-1)*s at x0i+k, 1 - am at x1i-1, 1 at x1i.
  int32_t prev = Round(Df * a0);
  Row[x0i] += uint32_t(prev);
  const int32_t n = x1i - x0i;
  if (n > 2) {
    const float a1 = s * (1.5f - x0f);
    for (int32_t k = 1; k <= n - 2; ++k) {
      const int32_t q = Round(Df * (a1 + float(k - 1) * s));
      Row[x0i + k] += uint32_t(q - prev);
      prev = q;
    }
  }
  const int32_t qm = Round(Df * (1.0f - am));
  Row[x1i - 1] += uint32_t(qm - prev);
  Row[x1i] += uint32_t(D - qm);
  Touch(R.Bits, x0i, x1i);
  *R.Min = std::min(*R.Min, x0i);
  *R.Max = std::max(*R.Max, x1i);
}

struct TBand {
  uint32_t* Cells;
  uint64_t* Bits;
  int32_t* RowMin;
  int32_t* RowMax;
  int32_t Stride;  // cells per row
  int32_t Words;   // bit words per row
  TRowRef Row(int32_t r) const {
    return {Cells + size_t(r) * size_t(Stride), Bits + size_t(r) * size_t(Words), RowMin + r, RowMax + r};
  }
};

// Rows [BandY0, BandY1) of one edge into the band's cells.
inline void RasterizeEdge(const TEdge& E, int32_t BandY0, int32_t BandY1, const TBand& Band, float MaxXPixels) {
  int32_t y = std::max(E.Y0, BandY0 * kOnePixel);
  const int32_t yEnd = std::min(E.Y1, BandY1 * kOnePixel);
  constexpr float kInv = 1.0f / kOnePixel;
  if (E.X0 == E.X1) {
    // Vertical: the same two cells in every row.
    const int32_t x0i = E.X0 >> kSubpixelBits;
    const float frac = float(E.X0 & (kOnePixel - 1)) * kInv;
    while (y < yEnd) {
      const int32_t row = y >> kSubpixelBits;
      const int32_t rowEnd = std::min((row + 1) * kOnePixel, yEnd);
      const int32_t D = (rowEnd - y) * 512 * E.Dir;
      const int32_t t = Round(float(D) * frac);
      const TRowRef R = Band.Row(row - BandY0);
      R.Cells[x0i] += uint32_t(D - t);
      R.Cells[x0i + 1] += uint32_t(t);
      Touch(R.Bits, x0i, x0i + 1);
      *R.Min = std::min(*R.Min, x0i);
      *R.Max = std::max(*R.Max, x0i + 1);
      y = rowEnd;
    }
    return;
  }
  float xa = (float(E.X0) + float(y - E.Y0) * E.Slope) * kInv;
  xa = std::clamp(xa, 0.0f, MaxXPixels);
  while (y < yEnd) {
    const int32_t row = y >> kSubpixelBits;
    const int32_t rowEnd = std::min((row + 1) * kOnePixel, yEnd);
    float xb = rowEnd == E.Y1 ? float(E.X1) * kInv : (float(E.X0) + float(rowEnd - E.Y0) * E.Slope) * kInv;
    xb = std::clamp(xb, 0.0f, MaxXPixels);
    const int32_t D = (rowEnd - y) * 512 * E.Dir;
    AccumulateRow(Band.Row(row - BandY0), xa, xb, D);
    xa = xb;
    y = rowEnd;
  }
}

inline uint8_t CoverageNonZero(uint32_t Sum) {
  uint32_t u = int32_t(Sum) < 0 ? 0u - Sum : Sum;
  u = std::min<uint32_t>(u, kFullCover);
  return uint8_t((u * 255u + (kFullCover >> 1)) >> 17);
}

inline uint8_t CoverageEvenOdd(uint32_t Sum) {
  uint32_t u = Sum & (2 * kFullCover - 1);
  if (u > uint32_t(kFullCover)) u = 2 * kFullCover - u;
  return uint8_t((u * 255u + (kFullCover >> 1)) >> 17);
}
static_assert(kFullCover == (1 << 17));

// One row: walks the touched cells in order, emits each stretch of
// consecutive touched cells as Cells and the gaps between them as Runs of
// the coverage reached so far. Clears what it visits.
template <uint8_t (*Coverage)(uint32_t)>
void SweepRow(const TRowRef& R, int32_t Words, int32_t VisibleCols, int32_t Y, int32_t X0, uint8_t* Buf,
              TSpanSink& Sink) {
  const int32_t lo = *R.Min, hi = *R.Max;
  *R.Min = INT32_MAX;
  *R.Max = -1;
  uint32_t sum = 0;
  int32_t next = lo;       // first pixel not yet emitted
  int32_t groupStart = 0;  // the pending group of touched cells
  int32_t groupLen = 0;
  const int32_t wEnd = std::min(hi >> 6, Words - 1);
  for (int32_t w = lo >> 6; w <= wEnd; ++w) {
    uint64_t bits = R.Bits[w];
    if (bits == 0) continue;
    R.Bits[w] = 0;
    while (bits) {
      const int32_t x = (w << 6) + __builtin_ctzll(bits);
      bits &= bits - 1;
      const uint32_t d = R.Cells[x];
      R.Cells[x] = 0;
      if (x >= VisibleCols) continue;  // right of the clip: only cleared
      if (groupLen > 0 && x == groupStart + groupLen) {
        sum += d;
        Buf[groupLen++] = Coverage(sum);
        continue;
      }
      if (groupLen > 0) {
        Sink.Cells(Y, X0 + groupStart, groupLen, Buf);
        next = groupStart + groupLen;
      }
      if (next < x) {
        const uint8_t c = Coverage(sum);
        if (c) Sink.Run(Y, X0 + next, x - next, c);
      }
      sum += d;
      groupStart = x;
      groupLen = 1;
      Buf[0] = Coverage(sum);
    }
  }
  if (groupLen > 0) {
    Sink.Cells(Y, X0 + groupStart, groupLen, Buf);
    next = groupStart + groupLen;
  }
  // Shapes that reach past the right side of the clip cover up to it.
  if (next < VisibleCols) {
    const uint8_t c = Coverage(sum);
    if (c) Sink.Run(Y, X0 + next, VisibleCols - next, c);
  }
}

}  // namespace

bool MakeClipBox(const rtl::TRect& Clip, TClipBox& Box) {
  const int64_t W = std::min<int64_t>(int64_t(Clip.Right) - Clip.Left, kMaxBitmapSide);
  const int64_t H = std::min<int64_t>(int64_t(Clip.Bottom) - Clip.Top, kMaxBitmapSide);
  if (W <= 0 || H <= 0) return false;
  Box = {Clip.Left, Clip.Top, int32_t(W), int32_t(H)};
  return true;
}

bool BuildEdges(const TArrayOfFloatPoint* Polys, size_t Count, const TClipBox& Box, std::vector<TEdge>& Out) {
  Out.clear();
  for (size_t k = 0; k < Count; ++k) {
    const TArrayOfFloatPoint& Poly = Polys[k];
    for (const auto& P : Poly) {
      if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return false;
    }
  }
  TEdgeBuilder EB;
  EB.L = Box.Left;
  EB.T = Box.Top;
  EB.R = double(Box.Left) + Box.Width;
  EB.B = double(Box.Top) + Box.Height;
  EB.MaxX = Box.Width * kOnePixel;
  EB.MaxY = Box.Height * kOnePixel;
  EB.Out = &Out;
  for (size_t k = 0; k < Count; ++k) {
    const TArrayOfFloatPoint& Poly = Polys[k];
    const size_t n = Poly.size();
    if (n < 3) continue;  // no area: a two-point polygon's edges cancel
    for (size_t i = 0; i < n; ++i) {
      const TFloatPoint& P = Poly[i];
      const TFloatPoint& Q = Poly[i + 1 == n ? 0 : i + 1];
      EB.Segment(P.X, P.Y, Q.X, Q.Y);
    }
  }
  return true;
}

void SweepEdges(TRasterScratch& S, TPolyFillMode FillMode, const TClipBox& Box, TSpanSink& Sink) {
  std::vector<TEdge>& Edges = S.Edges;
  if (Edges.empty()) return;

  // Bounds of the edges in cells and rows.
  int32_t minX = INT32_MAX, maxX = 0, minY = INT32_MAX, maxY = 0;
  for (const TEdge& E : Edges) {
    minX = std::min({minX, E.X0, E.X1});
    maxX = std::max({maxX, E.X0, E.X1});
    minY = std::min(minY, E.Y0);
    maxY = std::max(maxY, E.Y1);
  }
  const int32_t colBase = minX >> kSubpixelBits;
  const int32_t colLast = maxX >> kSubpixelBits;   // last cell an edge can start in
  const int32_t stride = colLast - colBase + 2;      // +1 for the cell right of it
  const int32_t words = (stride + 63) >> 6;
  const int32_t visibleCols = Box.Width - colBase;   // cells [0, visibleCols) are pixels
  const float maxXPixels = float(maxX - colBase * kOnePixel) / kOnePixel;
  if (colBase != 0) {
    const int32_t shift = colBase * kOnePixel;
    for (TEdge& E : Edges) {
      E.X0 -= shift;
      E.X1 -= shift;
    }
  }
  const int32_t rowFirst = minY >> kSubpixelBits;
  const int32_t rowLast = (maxY - 1) >> kSubpixelBits;  // inclusive
  const int32_t rows = rowLast - rowFirst + 1;
  const int32_t bandRows = std::clamp(kBandCells / stride, 1, rows);
  const int32_t bands = (rows + bandRows - 1) / bandRows;

  // Cells and bits are left cleared by every finished sweep; only grow them here.
  if (S.Dirty) {
    std::fill(S.Cells.begin(), S.Cells.end(), 0);
    std::fill(S.Touched.begin(), S.Touched.end(), 0);
    std::fill(S.RowMin.begin(), S.RowMin.end(), INT32_MAX);
    std::fill(S.RowMax.begin(), S.RowMax.end(), -1);
  }
  const size_t nCells = size_t(bandRows) * size_t(stride);
  if (S.Cells.size() < nCells) S.Cells.assign(nCells, 0);
  const size_t nWords = size_t(bandRows) * size_t(words);
  if (S.Touched.size() < nWords) S.Touched.assign(nWords, 0);
  if (S.RowMin.size() < size_t(bandRows)) {
    S.RowMin.assign(size_t(bandRows), INT32_MAX);
    S.RowMax.assign(size_t(bandRows), -1);
  }
  if (S.Coverage.size() < size_t(stride)) S.Coverage.resize(size_t(stride));
  const TBand Band{S.Cells.data(), S.Touched.data(), S.RowMin.data(), S.RowMax.data(), stride, words};

  // Bucket the edges by the band they start in (counting sort).
  const std::vector<TEdge>* Order = &Edges;
  std::vector<int32_t>& bandStart = S.BandStart;
  if (bands > 1) {
    bandStart.assign(size_t(bands) + 1, 0);
    for (const TEdge& E : Edges) ++bandStart[size_t(((E.Y0 >> kSubpixelBits) - rowFirst) / bandRows) + 1];
    for (int32_t b = 0; b < bands; ++b) bandStart[size_t(b) + 1] += bandStart[size_t(b)];
    S.Sorted.resize(Edges.size());
    S.Active.assign(bandStart.begin(), bandStart.end() - 1);  // fill positions
    for (const TEdge& E : Edges) {
      S.Sorted[size_t(S.Active[size_t(((E.Y0 >> kSubpixelBits) - rowFirst) / bandRows)]++)] = E;
    }
    Order = &S.Sorted;
  }
  S.Active.clear();

  uint8_t* Cov = S.Coverage.data();
  S.Dirty = true;
  size_t next = 0;
  for (int32_t b = 0; b < bands; ++b) {
    const int32_t y0 = rowFirst + b * bandRows;
    const int32_t y1 = std::min(y0 + bandRows, rowLast + 1);
    const size_t stop = bands > 1 ? size_t(bandStart[size_t(b) + 1]) : Order->size();
    for (; next < stop; ++next) S.Active.push_back(int32_t(next));
    size_t keep = 0;
    for (size_t i = 0; i < S.Active.size(); ++i) {
      const TEdge& E = (*Order)[size_t(S.Active[i])];
      RasterizeEdge(E, y0, y1, Band, maxXPixels);
      if (E.Y1 > y1 * kOnePixel) S.Active[keep++] = S.Active[i];
    }
    S.Active.resize(keep);

    for (int32_t r = 0; r < y1 - y0; ++r) {
      const TRowRef R = Band.Row(r);
      if (*R.Min > *R.Max) continue;
      if (FillMode == pfWinding) {
        SweepRow<CoverageNonZero>(R, words, visibleCols, Box.Top + y0 + r, Box.Left + colBase, Cov, Sink);
      } else {
        SweepRow<CoverageEvenOdd>(R, words, visibleCols, Box.Top + y0 + r, Box.Left + colBase, Cov, Sink);
      }
    }
  }
  S.Dirty = false;
}

}  // namespace gr32::raster
