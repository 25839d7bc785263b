// Path building (curve flattening, outlines, the path collector) and dashing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gr32/Dash.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Stroke.h"
#include "tests/gr32/RasterReference.h"
#include "tests/support/Golden.h"

using namespace gr32;

namespace {

// Projects P onto each segment, clamps the parameter to [0, 1] and keeps the smallest distance. A
// zero-length segment gives its start point's distance. A line with fewer than two points returns
// 1e300.
double DistToPolyline(const TFloatPoint& P, const TArrayOfFloatPoint& L) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < L.size(); ++i) {
    const double dx = L[i + 1].X - L[i].X, dy = L[i + 1].Y - L[i].Y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((P.X - L[i].X) * dx + (P.Y - L[i].Y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(P.X - L[i].X - t * dx, P.Y - L[i].Y - t * dy));
  }
  return best;
}

}  // namespace

TEST(RasterPaths, CurvesStayWithinTheTolerance) {
  const TFloatPoint P0{0, 0}, C1{10, 80}, C2{90, -40}, P3{100, 30};
  for (double Tol : {0.25, 0.05}) {
    // L starts with P0, so FlattenCubic only appends points; the last appended point must equal P3
    // exactly.
    TArrayOfFloatPoint L{P0};
    FlattenCubic(L, P0, C1, C2, P3, Tol);
    EXPECT_EQ(L.back(), P3);
    // 1001 points are sampled on the exact Bernstein form of the curve, and each must lie within
    // Tol of the flattened polyline.
    for (int i = 0; i <= 1000; ++i) {
      const double t = i / 1000.0, u = 1 - t;
      const TFloatPoint P{u * u * u * P0.X + 3 * u * u * t * C1.X + 3 * u * t * t * C2.X + t * t * t * P3.X,
                          u * u * u * P0.Y + 3 * u * u * t * C1.Y + 3 * u * t * t * C2.Y + t * t * t * P3.Y};
      ASSERT_LE(DistToPolyline(P, L), Tol) << t;
    }
    TArrayOfFloatPoint Q{P0};
    FlattenQuadratic(Q, P0, C1, P3, Tol);
    for (int i = 0; i <= 1000; ++i) {
      const double t = i / 1000.0, u = 1 - t;
      const TFloatPoint P{u * u * P0.X + 2 * u * t * C1.X + t * t * P3.X, u * u * P0.Y + 2 * u * t * C1.Y + t * t * P3.Y};
      ASSERT_LE(DistToPolyline(P, Q), Tol) << t;
    }
  }
  // Bounded for huge and broken curves; a straight curve is one segment.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  TArrayOfFloatPoint L;
  // Huge control points would call for a vast number of segments; the output is capped at
  // kMaxCurveSegments.
  FlattenCubic(L, {0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {1, 1});
  EXPECT_LE(L.size(), size_t(kMaxCurveSegments));
  L.clear();
  // A NaN control point appends exactly one point to the empty list.
  FlattenCubic(L, {0, 0}, {NaN, 0}, {0, 0}, {1, 1});
  EXPECT_EQ(L.size(), 1u);
  L.clear();
  // The control point (5, 5) lies on the chord from (0, 0) to (10, 10), so the curve is straight
  // and appends a single point.
  FlattenQuadratic(L, {0, 0}, {5, 5}, {10, 10});
  EXPECT_EQ(L.size(), 1u);
}

TEST(RasterPaths, OutlinesRunClockwiseOnTheirShape) {
  const auto C = Circle(50, 40, 20);
  EXPECT_EQ(C.size(), size_t(CalculateCircleSteps(20)));
  // The outline starts at angle 0, at (cx + r, cy).
  EXPECT_EQ(C.front(), (TFloatPoint{70, 40}));
  for (const auto& P : C) EXPECT_NEAR(std::hypot(P.X - 50, P.Y - 40), 20, 1e-9);
  // With y pointing down, a positive signed area means clockwise on the screen.
  EXPECT_GT(rastertest::SignedArea(C), 0) << "clockwise on the screen";
  // Chords stay within 1/8 pixel of the circle.
  const double Half = M_PI / C.size();
  // The sagitta of a chord is r(1 - cos(pi / n)), where pi / n is half the angle between
  // neighbouring points; for r = 20 it must stay within 1/8.
  EXPECT_LE(20 * (1 - std::cos(Half)), 0.125 + 1e-9);

  const auto E = Ellipse(FloatRect(0, 0, 40, 20));
  // Every point satisfies the ellipse equation for centre (20, 10) with semi-axes 20 and 10.
  for (const auto& P : E) EXPECT_NEAR(std::pow((P.X - 20) / 20, 2) + std::pow((P.Y - 10) / 10, 2), 1, 1e-9);

  // Corners run top-left, top-right, bottom-right, bottom-left.
  EXPECT_EQ(Rectangle(FloatRect(1, 2, 3, 4)), (TArrayOfFloatPoint{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
  EXPECT_EQ(RoundRect(FloatRect(1, 2, 3, 4), 0), Rectangle(FloatRect(1, 2, 3, 4)));
  // A radius over half the shorter side is limited: the ends become half circles.
  const auto R = RoundRect(FloatRect(0, 0, 40, 10), 50);
  double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
  for (const auto& P : R) {
    MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X), MinY = std::min(MinY, P.Y), MaxY = std::max(MaxY, P.Y);
  }
  EXPECT_DOUBLE_EQ(MinX, 0);
  EXPECT_DOUBLE_EQ(MaxX, 40);
  EXPECT_NEAR(MinY, 0, 1e-12);
  EXPECT_NEAR(MaxY, 10, 1e-12);
  // Expected area: the straight middle, 30 x 10 = 300, plus two half circles of radius 5, 25 pi,
  // about 378.5 in all.
  EXPECT_NEAR(rastertest::SignedArea(R), 30 * 10 + M_PI * 25, 4.0);  // chords lose a little
  // No point may repeat its neighbour, for example where an arc meets a straight side.
  EXPECT_EQ(std::adjacent_find(R.begin(), R.end()), R.end()) << "no repeated points";
}

TEST(RasterPaths, FlattenedPathCollectsSubPaths) {
  TFlattenedPath P;
  P.MoveTo(1, 1);
  P.MoveTo(2, 2);  // a lone move is dropped
  P.LineTo(5, 2);
  P.LineTo(5, 5);
  P.ClosePath();
  // After ClosePath the current point goes back to the sub-path's first point, (2, 2).
  EXPECT_EQ(P.CurrentPoint(), (TFloatPoint{2, 2}));
  P.LineTo(0, 9);  // starts at the closed sub-path's first point
  P.CurveTo({1, 12}, {4, 12}, {6, 9});
  P.EndPath();
  P.MoveTo(7, 7);
  // This zero-length segment is kept, as Path()[2] shows (7, 7) twice.
  P.LineTo(7, 7);
  P.LineTo(2, 2);
  P.LineTo(7, 7);  // an explicit return to the start is not kept twice
  P.ClosePath();
  ASSERT_EQ(P.Path().size(), 3u);
  // The closed sub-path is stored without repeating its first point.
  EXPECT_EQ(P.Path()[0], (TArrayOfFloatPoint{{2, 2}, {5, 2}, {5, 5}}));
  EXPECT_EQ(P.Path()[1].front(), (TFloatPoint{2, 2}));
  EXPECT_EQ(P.Path()[1][1], (TFloatPoint{0, 9}));
  EXPECT_EQ(P.Path()[1].back(), (TFloatPoint{6, 9}));
  // The curve is flattened into several points, not one chord.
  EXPECT_GT(P.Path()[1].size(), 4u);
  EXPECT_EQ(P.Path()[2], (TArrayOfFloatPoint{{7, 7}, {7, 7}, {2, 2}}));

  P.Clear();
  EXPECT_TRUE(P.Path().empty());
  // Polygon adds a whole sub-path; PointCount totals the points across all sub-paths.
  P.Polygon(Rectangle(FloatRect(0, 0, 2, 2)));
  EXPECT_EQ(P.Path().size(), 1u);
  EXPECT_EQ(P.PointCount(), 4u);
}

TEST(RasterPaths, FlattenedPathIsBounded) {
  TFlattenedPath P;
  // A tiny tolerance with control points a million away makes each curve produce many points, so
  // 2100 curves overrun the cap.
  P.SetTolerance(1e-9);
  P.MoveTo(0, 0);
  for (int i = 0; i < 2100; ++i) P.CurveTo({1e6, 1e6}, {-1e6, 1e6}, {double(i), 0});
  // Points beyond kMaxPathPoints are dropped; closing keeps one sub-path of exactly that size.
  EXPECT_EQ(P.PointCount(), kMaxPathPoints);
  P.ClosePath();
  ASSERT_EQ(P.Path().size(), 1u);
  EXPECT_EQ(P.Path()[0].size(), kMaxPathPoints);
}

// The pattern alternates dash and gap lengths over the 30-long line; the offset moves where the
// pattern starts. For example, offset 2 leaves 3 of the first dash (0-3), then a gap of 5 and a
// dash at 8-13. Offset 12 is one period of 10 plus 2, so it gives the same dashes. Offset -2
// starts in the last 2 of a gap, so the first dash is 2-7. Offset 7 lands 2 into a gap, so the
// first dash begins at 3. A single length {4} is used for both dash and gap. A zero gap merges
// everything into one dash. Zero dashes leave dots, including one at the end point 30.
TEST(RasterDash, PatternsAndOffsets) {
  const TArrayOfFloatPoint Line = {{0, 0}, {30, 0}};
  struct Case {
    const char* Name;
    TArrayOfFloat Pattern;
    double Offset;
    std::vector<std::pair<double, double>> Dashes;  // x ranges
  } Cases[] = {
      {"plain", {5, 5}, 0, {{0, 5}, {10, 15}, {20, 25}}},
      {"offset", {5, 5}, 2, {{0, 3}, {8, 13}, {18, 23}, {28, 30}}},
      {"offset a whole period", {5, 5}, 12, {{0, 3}, {8, 13}, {18, 23}, {28, 30}}},
      {"negative offset", {5, 5}, -2, {{2, 7}, {12, 17}, {22, 27}}},
      {"offset into a gap", {5, 5}, 7, {{3, 8}, {13, 18}, {23, 28}}},
      {"odd count repeats", {4}, 0, {{0, 4}, {8, 12}, {16, 20}, {24, 28}}},
      {"uneven", {6, 2, 1, 3}, 0, {{0, 6}, {8, 9}, {12, 18}, {20, 21}, {24, 30}}},
      {"zero gap joins dashes", {5, 0}, 0, {{0, 30}}},
      {"zero dashes are dots", {0, 10}, 0, {{0, 0}, {10, 10}, {20, 20}, {30, 30}}},
  };
  for (const Case& C : Cases) {
    const auto D = BuildDashedLine(Line, C.Pattern, C.Offset);
    ASSERT_EQ(D.size(), C.Dashes.size()) << C.Name;
    for (size_t i = 0; i < D.size(); ++i) {
      ASSERT_GE(D[i].size(), 2u) << C.Name;
      EXPECT_NEAR(D[i].front().X, C.Dashes[i].first, 1e-9) << C.Name << " dash " << i;
      // Only the x ends are checked, because the line is horizontal.
      EXPECT_NEAR(D[i].back().X, C.Dashes[i].second, 1e-9) << C.Name << " dash " << i;
    }
  }
}

TEST(RasterDash, ClosedLinesAndCorners) {
  const TArrayOfFloatPoint Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Closed, the perimeter is 40, and the pattern period is 8 + 4 = 12.
  const auto D = BuildDashedLine(Square, {8, 4}, 0, true);
  // 40 long: dashes at 0-8, 12-20, 24-32 and 36-40; the third turns a corner.
  ASSERT_EQ(D.size(), 4u);
  EXPECT_EQ(D[1].front(), (TFloatPoint{10, 2}));
  EXPECT_EQ(D[1].back(), (TFloatPoint{10, 10}));
  // The dash from 24 to 32 starts 4 along the bottom side at (6, 10), passes the corner (0, 10) at
  // 30 and ends 2 up the left side.
  EXPECT_EQ(D[2], (TArrayOfFloatPoint{{6, 10}, {0, 10}, {0, 8}}));
  EXPECT_EQ(D[3].front(), (TFloatPoint{0, 4}));
  EXPECT_EQ(D[3].back(), (TFloatPoint{0, 0}));
  // Open: the closing side is not dashed.
  EXPECT_EQ(BuildDashedLine(Square, {8, 4}, 0, false).size(), 3u);
}

TEST(RasterDash, UnusablePatternsDrawSolid) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  const TArrayOfFloatPoint Line = {{0, 0}, {1000, 0}, {1000, 500}};
  // The unusable patterns: empty, all zero, a negative length, a NaN, an infinity, or lengths too
  // small to advance the position.
  const TArrayOfFloat Bad[] = {{}, {0, 0}, {-1, 5}, {5, -1}, {NaN, 2}, {Inf, 2}, {1e-7, 1e-7}};
  for (const auto& P : Bad) {
    const auto D = BuildDashedLine(Line, P, 0, true);
    ASSERT_EQ(D.size(), 1u);
    // The solid result of a closed line repeats the first point at the end.
    EXPECT_EQ(D[0], (TArrayOfFloatPoint{{0, 0}, {1000, 0}, {1000, 500}, {0, 0}}));
  }
  // Far coordinates where a dash no longer moves the position: solid, quickly.
  const auto F = BuildDashedLine({{1e20, 0}, {1e20 + 1e7, 0}}, {1, 1}, 0, false);
  EXPECT_EQ(F.size(), 1u);
  // An empty line gives no dashes, and a single point gives one piece.
  EXPECT_TRUE(BuildDashedLine({}, {1, 1}).empty());
  EXPECT_EQ(BuildDashedLine({{3, 3}}, {1, 1}).size(), 1u);
}

TEST(RasterDash, DashesWithOffsetGolden) {
  TBitmap32 B;
  B.SetSize(120, 64);
  B.Clear(clWhite32);
  const TArrayOfFloatPoint Line = {{8, 10}, {112, 10}};
  // The offset -3 row is drawn with round caps; the other rows use butt caps.
  const double Offsets[] = {0, 3, 6, -3};
  for (int i = 0; i < 4; ++i) {
    TArrayOfFloatPoint L = Line;
    for (auto& P : L) P.Y += i * 8;
    for (const auto& D : BuildDashedLine(L, {8, 4}, Offsets[i])) {
      PolylineFS(B, D, Color32(30, 30, 30), false, 3, jsMiter, i == 3 ? esRound : esButt);
    }
  }
  // The four-entry pattern with offset 2 is dashed around a closed rounded rectangle, so dashes
  // cross its arcs and the closing point.
  for (const auto& D : BuildDashedLine(RoundRect(FloatRect(10, 42, 110, 58), 6), {5, 3, 1, 3}, 2, true)) {
    PolylineFS(B, D, Color32(200, 40, 40), false, 2, jsMiter, esButt);
  }
  ExpectMatchesGolden(B, "gr32/raster_dashes", 1);
}
