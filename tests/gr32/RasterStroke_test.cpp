// Strokes: joins, caps, miter limit, dots, degenerate input, and a check of
// round-joined strokes against the distance-to-line definition.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "platform/gr32/Paths.h"
#include "platform/gr32/Stroke.h"
#include "tests/gr32/RasterReference.h"
#include "tests/support/Golden.h"

using namespace gr32;
using rastertest::Mask;

namespace {

double Covered(const std::vector<uint8_t>& M) { return std::accumulate(M.begin(), M.end(), 0.0) / 255.0; }

std::vector<uint8_t> StrokeMask(const TArrayOfFloatPoint& P, bool Closed, TFloat W, TJoinStyle J, TEndStyle E,
                                int Size, TFloat Limit = DEFAULT_MITER_LIMIT) {
  return Mask(BuildPolyline(P, Closed, W, J, E, Limit), pfWinding, Size, Size);
}

double DistanceToSegment(double px, double py, const TFloatPoint& A, const TFloatPoint& B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - A.X) * dx + (py - A.Y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (A.X + t * dx), py - (A.Y + t * dy));
}

}  // namespace

TEST(StrokeGeometry, CapsAddTheirArea) {
  // A horizontal line 10 long, width 4: butt 40, square 40 + 16, round 40 + 4 pi.
  const TArrayOfFloatPoint Line = {{5, 10}, {15, 10}};
  EXPECT_NEAR(Covered(StrokeMask(Line, false, 4, jsMiter, esButt, 24)), 40, 0.05);
  EXPECT_NEAR(Covered(StrokeMask(Line, false, 4, jsMiter, esSquare, 24)), 56, 0.05);
  EXPECT_NEAR(Covered(StrokeMask(Line, false, 4, jsMiter, esRound, 24)), 40 + 4 * M_PI, 0.25);
}

TEST(StrokeGeometry, JoinsAtARightAngle) {
  // An L of two legs of 10, width 4. The legs give 2 * 40 minus the 2x2
  // square they share; the outer corner adds a 2x2 square (miter), a
  // triangle of 2 (bevel) or a quarter circle (round).
  const TArrayOfFloatPoint L = {{4, 6}, {14, 6}, {14, 16}};
  const double Base = 80 - 4;
  EXPECT_NEAR(Covered(StrokeMask(L, false, 4, jsMiter, esButt, 24)), Base + 4, 0.05);
  EXPECT_NEAR(Covered(StrokeMask(L, false, 4, jsBevel, esButt, 24)), Base + 2, 0.05);
  EXPECT_NEAR(Covered(StrokeMask(L, false, 4, jsRound, esButt, 24)), Base + M_PI, 0.1);
}

TEST(StrokeGeometry, MiterLimitBevelsSharpCorners) {
  // Turn angle theta between the legs; the miter reaches 1/sin(theta/2)
  // half-widths from the vertex: 30 degrees gives 3.86 (kept under limit 4),
  // 20 degrees 5.76 (bevelled).
  for (double Deg : {30.0, 20.0}) {
    const double a = Deg * M_PI / 180;
    const TFloatPoint V{30, 10};
    const TArrayOfFloatPoint P = {{V.X - 25, V.Y}, V, {V.X - 25 * std::cos(a), V.Y + 25 * std::sin(a)}};
    const auto M = StrokeMask(P, false, 4, jsMiter, esButt, 48);
    // The tip lies on the bisector, ratio * 2 pixels right of the vertex.
    const double Ratio = 1 / std::sin(a / 2);
    const double bx = std::cos(a / 2), by = -std::sin(a / 2);  // away from the legs
    const double d = 2 * Ratio - 1.2;
    const int tx = int(V.X + bx * d), ty = int(V.Y + by * d);
    if (Ratio <= DEFAULT_MITER_LIMIT) {
      EXPECT_GT(M[size_t(ty) * 48 + tx], 100) << Deg;
    } else {
      EXPECT_EQ(M[size_t(ty) * 48 + tx], 0) << Deg;
    }
  }
}

TEST(StrokeGeometry, ClosedLinesJoinAtTheStart) {
  const TArrayOfFloatPoint Square = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const auto Closed = StrokeMask(Square, true, 2, jsMiter, esButt, 20);
  const auto Open = StrokeMask(Square, false, 2, jsMiter, esButt, 20);
  // Closed: a 12x12 square ring of width 2 with mitered corners: 144 - 64.
  EXPECT_NEAR(Covered(Closed), 80, 0.05);
  EXPECT_EQ(Closed[4 * 20 + 4], 255) << "mitered corner at the first point";
  EXPECT_EQ(Open[4 * 20 + 4], 0) << "butt end, no corner";
  EXPECT_EQ(Closed[10 * 20 + 10], 0) << "the inside stays empty";
  // A stroke wider than the shape fills it.
  const auto Wide = StrokeMask({{8, 8}, {11, 8}, {11, 11}, {8, 11}}, true, 10, jsMiter, esButt, 20);
  EXPECT_EQ(Wide[9 * 20 + 9], 255);
  EXPECT_NEAR(Covered(Wide), 13 * 13, 0.05);
}

TEST(StrokeGeometry, OverlappingStrokesDoNotCancel) {
  TBitmap32 B;
  B.SetSize(20, 20);
  B.Clear(0);
  // Opposite directions, crossing, closed and open mixed.
  PolyPolylineFS(B, {{{2, 10}, {18, 10}}, {{10, 18}, {10, 2}}}, clBlack32, false, 4, jsMiter, esButt);
  EXPECT_EQ(B.Pixel(10, 10), clBlack32);
  B.Clear(0);
  PolyPolylineFS(B, {{{4, 4}, {16, 4}, {16, 16}}, {{16, 16}, {16, 4}, {4, 4}}}, clBlack32, true, 3, jsRound,
                 esRound);
  EXPECT_EQ(B.Pixel(10, 4), clBlack32);
  EXPECT_EQ(B.Pixel(16, 10), clBlack32);
}

TEST(StrokeDegenerate, DotsAndNothing) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    TArrayOfFloatPoint P;
    TFloat Width;
    TEndStyle End;
    double Area;
  } Cases[] = {
      {"empty", {}, 4, esRound, 0},
      {"one point, round", {{10, 10}}, 4, esRound, 4 * M_PI},
      {"one point, square", {{10, 10}}, 4, esSquare, 16},
      {"one point, butt", {{10, 10}}, 4, esButt, 0},
      {"zero-length segments only", {{10, 10}, {10, 10}, {10, 10}}, 4, esRound, 4 * M_PI},
      {"zero width", {{2, 2}, {15, 15}}, 0, esRound, 0},
      {"negative width", {{2, 2}, {15, 15}}, -3, esRound, 0},
      {"NaN width", {{2, 2}, {15, 15}}, NaN, esRound, 0},
      {"infinite width", {{2, 2}, {15, 15}}, std::numeric_limits<double>::infinity(), esRound, 0},
      {"NaN point", {{2, 2}, {NaN, 15}, {3, 9}}, 2, esRound, 0},
  };
  for (const Case& C : Cases) {
    for (bool Closed : {false, true}) {
      EXPECT_NEAR(Covered(StrokeMask(C.P, Closed, C.Width, jsRound, C.End, 20)), C.Area, 0.15)
          << C.Name << (Closed ? " closed" : " open");
    }
  }
  // Zero-length segments inside a line change nothing.
  const auto A = StrokeMask({{3, 3}, {10, 3}, {10, 3}, {10, 12}, {10, 12}}, false, 3, jsMiter, esSquare, 20);
  const auto B = StrokeMask({{3, 3}, {10, 3}, {10, 12}}, false, 3, jsMiter, esSquare, 20);
  EXPECT_EQ(A, B);
}

TEST(StrokeDegenerate, HugeCoordinatesAndUTurns) {
  // Far-away points: no crash, the visible part is a band of the width.
  const auto M = StrokeMask({{-1e200, 10}, {1e200, 10}}, false, 4, jsRound, esRound, 20);
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(M[9 * 20 + x], 255) << x;
    EXPECT_EQ(M[13 * 20 + x], 0) << x;
  }
  StrokeMask({{0, 0}, {1e308, 1e308}, {-1e308, 1e308}}, true, 1e300, jsRound, esRound, 20);
  // A U-turn: the line doubles back on itself; round joins give one capsule.
  const auto U = StrokeMask({{5, 10}, {15, 10}, {5, 10}}, false, 4, jsRound, esButt, 20);
  EXPECT_NEAR(Covered(U), 40 + 2 * M_PI, 0.15);
  const auto Two = StrokeMask({{5, 10}, {15, 10}}, true, 4, jsBevel, esButt, 20);
  EXPECT_NEAR(Covered(Two), 40, 0.05);
}

TEST(StrokeDifferential, RoundStrokesAreTheDistanceToTheLine) {
  // With round joins and caps a stroke is every point within half the width
  // of the line. Random lines with sharp turns and short segments; the
  // reference samples 16x16 points per pixel. Tolerance: arcs are chords
  // within 1/8 pixel, so a pixel may differ by up to 40 steps, and on
  // average by less than 1.5. Where the line crosses itself or turns back
  // sharply, overlapping sheets of the outline meet its boundary and the
  // area model over-covers those pixels: up to 12 pixels of an image may
  // differ by more, none by more than half.
  std::mt19937 Rng(1234);
  std::uniform_real_distribution<double> C(2, 30), Wd(0.5, 7);
  for (int iter = 0; iter < 16; ++iter) {
    TArrayOfFloatPoint P;
    const int n = 2 + iter % 6;
    for (int i = 0; i < n; ++i) P.push_back({C(Rng), C(Rng)});
    if (iter % 3 == 0) P.insert(P.begin() + 1, {P[0].X + 0.3, P[0].Y + 0.2});  // a very short segment
    const double W = Wd(Rng), H = W / 2;
    const auto Got = StrokeMask(P, false, W, jsRound, esRound, 32);
    int Far = 0;
    double Total = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        int In = 0;
        for (int sy = 0; sy < 16; ++sy) {
          for (int sx = 0; sx < 16; ++sx) {
            const double px = x + (sx + 0.5) / 16, py = y + (sy + 0.5) / 16;
            double d = 1e9;
            for (size_t i = 0; i + 1 < P.size(); ++i) d = std::min(d, DistanceToSegment(px, py, P[i], P[i + 1]));
            In += d <= H;
          }
        }
        const int Want = (In * 255 + 128) / 256;
        const int Diff = std::abs(Want - int(Got[size_t(y) * 32 + x]));
        Total += Diff;
        Far += Diff > 40;
        ASSERT_LE(Diff, 128) << "iteration " << iter << " pixel " << x << "," << y;
      }
    }
    EXPECT_LE(Far, 12) << "iteration " << iter;
    EXPECT_LT(Total / 1024, 1.5) << "iteration " << iter;
  }
}

TEST(StrokeGeometry, ThousandsOfLayersOverTheSamePixels) {
  // 20,000 cubic segments back and forth along one line, stroked 4 wide: the
  // turns are bevelled flat, so the stroke is exactly the rectangle
  // [4, 20) x [10, 14), but the cells on its ends collect 20,000 full edge
  // deltas each, far more than a cell's 32-bit sum holds. The sums wrap and
  // the wrap must cancel: every pixel is exactly covered or exactly not.
  TFlattenedPath Path;
  Path.MoveTo(4, 12);
  for (int i = 0; i < 20000; ++i) {
    if (i % 2 == 0)
      Path.CurveTo({8, 12}, {14, 12}, {20, 12});
    else
      Path.CurveTo({14, 12}, {8, 12}, {4, 12});
  }
  Path.EndPath();
  ASSERT_EQ(Path.Path().size(), 1u);
  const std::vector<uint8_t> M = Mask(BuildPolyline(Path.Path()[0], false, 4, jsMiter, esButt), pfWinding, 24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inside = x >= 4 && x < 20 && y >= 10 && y < 14;
      EXPECT_EQ(M[size_t(y) * 24 + x], inside ? 255 : 0) << x << ", " << y;
    }
}

TEST(StrokeGolden, JoinsAndCaps) {
  // Rows: miter, bevel, round joins; columns: butt, square, round caps.
  TBitmap32 B;
  B.SetSize(156, 132);
  B.Clear(clWhite32);
  const TJoinStyle Joins[] = {jsMiter, jsBevel, jsRound};
  const TEndStyle Ends[] = {esButt, esSquare, esRound};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double x = 12 + c * 50, y = 10 + r * 42;
      const TArrayOfFloatPoint P = {{x, y + 26}, {x + 12, y + 2}, {x + 22, y + 24}, {x + 34, y + 6}};
      PolylineFS(B, P, Color32(40, 80, 160), false, 7, Joins[r], Ends[c]);
      PolylineFS(B, P, Color32(255, 200, 0, 220), false, 1, jsMiter, esButt);
    }
  }
  ExpectMatchesGolden(B, "gr32/raster_stroke_joins_caps", 1);
}

TEST(StrokeGolden, ClosedShapesAndMiterLimit) {
  TBitmap32 B;
  // Sharp star points: beyond miter limit 4 (bevelled), within limit 10.
  B.SetSize(176, 60);
  B.Clear(clWhite32);
  TArrayOfFloatPoint Star;
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 6 : 24;
    Star.push_back({30 + r * std::cos(a), 32 + r * std::sin(a)});
  }
  PolylineFS(B, Star, Color32(160, 30, 30), true, 4, jsMiter, esButt, 4);
  for (auto& P : Star) P.X += 56;
  PolylineFS(B, Star, Color32(30, 120, 30), true, 4, jsMiter, esButt, 10);
  PolylineFS(B, RoundRect(FloatRect(126, 10, 166, 50), 10), Color32(30, 30, 160, 180), true, 6, jsRound, esButt);
  PolylineFS(B, Circle(146, 30, 8), Color32(0, 0, 0), true, 1.5, jsMiter, esButt);
  ExpectMatchesGolden(B, "gr32/raster_stroke_closed", 1);
}
