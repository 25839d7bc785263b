// RasterizeCoverageUnion: coverage by sample rows, for outlines that
// overlap themselves.
//
// The area-accumulating converter (RasterCells.h) adds the signed areas of
// every edge in a pixel; under the non-zero rule a pixel that two
// same-direction parts of one outline both half cover comes out fully
// covered, though their union covers it only half. A stroke outline is
// such a shape everywhere its pieces meet (joins, caps, a path's several
// sub-paths), so its edge pixels came out too dark. Here every pixel row is
// cut into kSubRows sample rows; on each, the crossings of the edges are
// sorted and walked with the winding number, and the stretches inside the
// shape add their exact horizontal extent. Overlaps count once.
//
// Cost: O(sample rows x (active edges x log active edges + spans)) plus
// one pass over the touched width of every row; about four times the
// area converter on icon strokes, which is why only the outlines that
// overlap by construction go through here.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gr32/RasterUnion.h"

namespace gr32 {

namespace {

constexpr int kSubRows = 16;
// The largest coverage error of the sample rows in a pixel crossed by a
// few edges, in 1/255.
constexpr int kSamplingError = 20;

struct TUEdge {
  double X0, Y0, Y1;  // Y0 < Y1
  double DxDy;
  int Dir;
};

struct TCrossing {
  double X;
  int Dir;
};

}  // namespace

bool RasterizeCoverageUnion(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, const rtl::TRect& Clip,
                            TCoverageSink Sink) {
  int32_t Left = Clip.Left;
  const int32_t Top = Clip.Top;
  int32_t W = std::min<int32_t>(Clip.Right - Clip.Left, kMaxBitmapSide);
  const int32_t H = std::min<int32_t>(Clip.Bottom - Clip.Top, kMaxBitmapSide);
  if (W <= 0 || H <= 0) return true;
  for (const auto& P : Polys)
    for (const auto& Pt : P)
      if (!std::isfinite(Pt.X) || !std::isfinite(Pt.Y)) return false;

  std::vector<TUEdge> Edges;
  double MinY = 1e300, MaxY = -1e300;
  for (const auto& P : Polys) {
    const size_t N = P.size();
    if (N < 2) continue;
    for (size_t I = 0; I < N; ++I) {
      const TFloatPoint A = P[I], B = P[(I + 1) % N];
      if (A.Y == B.Y) continue;
      TUEdge E;
      const bool Down = A.Y < B.Y;
      const TFloatPoint U = Down ? A : B, V = Down ? B : A;
      E.Y0 = U.Y;
      E.Y1 = V.Y;
      if (E.Y1 <= Top || E.Y0 >= double(Top) + H) continue;
      E.DxDy = (double(V.X) - U.X) / (double(V.Y) - U.Y);
      E.X0 = U.X;
      E.Dir = Down ? 1 : -1;
      if (!std::isfinite(E.DxDy)) continue;
      MinY = std::min(MinY, E.Y0);
      MaxY = std::max(MaxY, E.Y1);
      Edges.push_back(E);
    }
  }
  if (Edges.empty()) return true;
  std::sort(Edges.begin(), Edges.end(), [](const TUEdge& A, const TUEdge& B) { return A.Y0 < B.Y0; });

  // Columns are limited to the outline's extent (the exact coverage below
  // is kept for the whole of it).
  double MinX = 1e300, MaxX = -1e300;
  for (const auto& P : Polys)
    for (const auto& Pt : P) MinX = std::min<double>(MinX, Pt.X), MaxX = std::max<double>(MaxX, Pt.X);
  {
    const double L = std::max<double>(Clip.Left, std::floor(MinX)), R = std::min<double>(double(Clip.Left) + W, std::ceil(MaxX) + 1);
    if (!(R > L)) return true;
    W = int32_t(R - L);
    Left = int32_t(L);
  }
  const int32_t Row0 = int32_t(std::max<double>(Top, std::floor(MinY)));
  const int32_t Row1 = int32_t(std::min<double>(double(Top) + H, std::ceil(MaxY)));
  if (Row1 <= Row0) return true;

  // The exact area coverage of the same outline. Sample rows measure a
  // horizontal edge only to 1/32 of a pixel; where the union's coverage is
  // within that error of the area's, nothing overlaps there and the exact
  // value is kept (thin lines keep their weight); a larger difference is
  // an overlap the area sum counted twice.
  std::vector<uint8_t> Exact(size_t(W) * size_t(Row1 - Row0), 0);
  std::vector<int32_t> ALo(size_t(Row1 - Row0), W), AHi(size_t(Row1 - Row0), -1);  // its touched pixels per row
  RasterizeCoverage(Polys, FillMode, rtl::TRect{Left, Row0, Left + W, Row1},
                    [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                      const size_t R = size_t(Y - Row0);
                      std::copy(Cov, Cov + Count, Exact.begin() + std::ptrdiff_t(R * size_t(W) + size_t(X - Left)));
                      ALo[R] = std::min(ALo[R], X - Left);
                      AHi[R] = std::max(AHi[R], X - Left + Count - 1);
                    });
  // Per pixel of a row: the partial coverage of span ends (in sample rows
  // times pixels) and, one further, the difference array of whole pixels.
  std::vector<float> Part(size_t(W) + 1, 0.0f);
  std::vector<int32_t> Whole(size_t(W) + 2, 0);
  std::vector<uint8_t> Out(static_cast<size_t>(W));
  std::vector<size_t> Active;
  std::vector<TCrossing> Cross;
  size_t Next = 0;
  const double XMin = Left, XMax = double(Left) + W;  // after narrowing to the outline

  auto AddSpan = [&](double Xa, double Xb) {
    Xa = std::clamp(Xa, XMin, XMax) - Left;
    Xb = std::clamp(Xb, XMin, XMax) - Left;
    if (!(Xb > Xa)) return;
    const int32_t Ia = int32_t(Xa), Ib = int32_t(Xb);
    if (Ia == Ib) {
      Part[size_t(Ia)] += float(Xb - Xa);
      return;
    }
    Part[size_t(Ia)] += float(Ia + 1 - Xa);
    Whole[size_t(Ia) + 1] += 1;
    Whole[size_t(Ib)] -= 1;
    if (Ib < W) Part[size_t(Ib)] += float(Xb - Ib);
  };

  for (int32_t Y = Row0; Y < Row1; ++Y) {
    int32_t Lo = W, Hi = -1;  // touched pixels of this row
    for (int K = 0; K < kSubRows; ++K) {
      const double Sy = Y + (K + 0.5) / kSubRows;
      while (Next < Edges.size() && Edges[Next].Y0 <= Sy) Active.push_back(Next++);
      Cross.clear();
      size_t Keep = 0;
      for (size_t I = 0; I < Active.size(); ++I) {
        const TUEdge& E = Edges[Active[I]];
        if (E.Y1 <= Sy) continue;  // finished
        Active[Keep++] = Active[I];
        if (E.Y0 > Sy) continue;
        Cross.push_back({E.X0 + (Sy - E.Y0) * E.DxDy, E.Dir});
      }
      Active.resize(Keep);
      if (Cross.size() < 2) continue;
      std::sort(Cross.begin(), Cross.end(), [](const TCrossing& A, const TCrossing& B) { return A.X < B.X; });
      int Winding = 0;
      double Start = 0;
      for (const TCrossing& C : Cross) {
        const bool Was = FillMode == pfWinding ? Winding != 0 : (Winding & 1) != 0;
        Winding += C.Dir;
        const bool Is = FillMode == pfWinding ? Winding != 0 : (Winding & 1) != 0;
        if (!Was && Is) {
          Start = C.X;
        } else if (Was && !Is && C.X > Start) {
          AddSpan(Start, C.X);
          const double A = std::clamp(Start, XMin, XMax) - Left, B = std::clamp(C.X, XMin, XMax) - Left;
          Lo = std::min(Lo, int32_t(A));
          Hi = std::max(Hi, std::min(int32_t(B), W - 1));
        }
      }
    }
    Lo = std::min(Lo, ALo[size_t(Y - Row0)]);
    Hi = std::max(Hi, AHi[size_t(Y - Row0)]);
    if (Hi < Lo) continue;
    int32_t Run = 0;
    for (int32_t X = 0; X <= Lo; ++X) Run += Whole[size_t(X)];
    for (int32_t X = Lo; X <= Hi; ++X) {
      if (X > Lo) Run += Whole[size_t(X)];
      const double Cov = (Run + double(Part[size_t(X)])) * (255.0 / kSubRows);
      const int U = int(std::clamp(std::nearbyint(Cov), 0.0, 255.0));
      const int A = Exact[size_t(Y - Row0) * size_t(W) + size_t(X)];
      Out[size_t(X - Lo)] = uint8_t(std::abs(U - A) <= kSamplingError ? A : U);
      Part[size_t(X)] = 0;
    }
    std::fill(Whole.begin(), Whole.begin() + std::min<size_t>(Whole.size(), size_t(Hi) + 2), 0);
    Sink(Y, Left + Lo, Hi - Lo + 1, Out.data());
  }
  return true;
}

}  // namespace gr32
