// Polygon fill: coverage accuracy, fill rules, clipping, degenerate input,
// and differential checks against slow references.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/gr32/Polygons.h"
#include "tests/gr32/RasterReference.h"
#include "tests/support/Golden.h"

using namespace gr32;
using rastertest::Mask;

namespace {

TArrayOfFloatPoint Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

int Sum(const std::vector<uint8_t>& M) { return std::accumulate(M.begin(), M.end(), 0); }

std::string Describe(const TArrayOfArrayOfFloatPoint& Polys) {
  std::ostringstream S;
  S.precision(17);
  for (const auto& P : Polys) {
    S << "{";
    for (const auto& Q : P) S << "{" << Q.X << "," << Q.Y << "},";
    S << "} ";
  }
  return S.str();
}

}  // namespace

TEST(RasterCoverage, HalfCoveredPixelIsHalfAlpha) {
  struct Case {
    const char* Name;
    TArrayOfFloatPoint Poly;
  } Cases[] = {
      {"left half", Box(1, 1, 1.5, 2)},
      {"top half", Box(1, 1, 2, 1.5)},
      {"diagonal", {{1, 1}, {2, 1}, {1, 2}}},
      {"centre band", Box(1.25, 1, 1.75, 2)},
  };
  for (const Case& C : Cases) {
    const auto M = Mask({C.Poly}, pfWinding, 4, 4);
    EXPECT_NEAR(M[1 * 4 + 1], 128, 1) << C.Name;
    EXPECT_EQ(Sum(M), M[1 * 4 + 1]) << C.Name << ": nothing outside the pixel";
  }
}

TEST(RasterCoverage, UnitSquareAtFractionalOffsets) {
  const double Offsets[][2] = {{0, 0}, {0.25, 0}, {0, 0.75}, {0.5, 0.5}, {0.1, 0.7}, {0.99, 0.01}, {1.0 / 3, 2.0 / 3}};
  for (const auto& O : Offsets) {
    const double x = 2 + O[0], y = 2 + O[1];
    const auto M = Mask({Box(x, y, x + 1, y + 1)}, pfAlternate, 6, 6);
    // Each of the four pixels gets the product of its overlaps.
    const double fx[2] = {1 - O[0], O[0]}, fy[2] = {1 - O[1], O[1]};
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(M[(2 + j) * 6 + 2 + i], fx[i] * fy[j] * 255, 1.0) << O[0] << "," << O[1];
      }
    }
    EXPECT_NEAR(Sum(M), 255, 2) << O[0] << "," << O[1];
  }
}

TEST(RasterCoverage, AreaSumsMatchPolygonArea) {
  std::mt19937 Rng(7);
  for (int k = 0; k < 20; ++k) {
    const auto P = rastertest::RandomStar(Rng, 32, 32, 5, 30, 3 + k);
    const auto M = Mask({P}, pfWinding, 64, 64);
    const double Area = std::fabs(rastertest::SignedArea(P));
    EXPECT_NEAR(Sum(M) / 255.0, Area, Area * 0.002 + 0.5) << Describe({P});
  }
}

TEST(RasterFillRule, SelfIntersectingStar) {
  // A pentagram: the centre pentagon has winding 2.
  TArrayOfFloatPoint Star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    Star.push_back({20 + 18 * std::cos(a), 20 + 18 * std::sin(a)});
  }
  const auto Odd = Mask({Star}, pfAlternate, 40, 40);
  const auto NonZero = Mask({Star}, pfWinding, 40, 40);
  EXPECT_EQ(Odd[20 * 40 + 20], 0);
  EXPECT_EQ(NonZero[20 * 40 + 20], 255);
  // A point of the star is filled either way.
  EXPECT_EQ(Odd[6 * 40 + 20], 255);
  EXPECT_EQ(NonZero[6 * 40 + 20], 255);
}

TEST(RasterFillRule, NestedSquares) {
  const auto Outer = Box(2, 2, 30, 30);
  const auto InnerSame = Box(10, 10, 20, 20);
  const TArrayOfFloatPoint InnerOpposite(InnerSame.rbegin(), InnerSame.rend());
  struct Case {
    const char* Name;
    TArrayOfFloatPoint Inner;
    TPolyFillMode Mode;
    uint8_t Centre;
  } Cases[] = {
      {"same orientation, even-odd", InnerSame, pfAlternate, 0},
      {"same orientation, non-zero", InnerSame, pfWinding, 255},
      {"opposite orientation, even-odd", InnerOpposite, pfAlternate, 0},
      {"opposite orientation, non-zero", InnerOpposite, pfWinding, 0},
  };
  for (const Case& C : Cases) {
    const auto M = Mask({Outer, C.Inner}, C.Mode, 32, 32);
    EXPECT_EQ(M[15 * 32 + 15], C.Centre) << C.Name;
    EXPECT_EQ(M[5 * 32 + 5], 255) << C.Name;
    EXPECT_EQ(M[0], 0) << C.Name;
  }
}

TEST(RasterClip, ClipRectMatchesTheFullRender) {
  std::mt19937 Rng(11);
  const auto P = rastertest::RandomStar(Rng, 25, 20, 3, 30, 17);
  const auto Full = Mask({P}, pfWinding, 50, 40);
  const rtl::TRect Clips[] = {{10, 5, 30, 25}, {-5, -5, 7, 50}, {45, 0, 80, 40}, {0, 39, 50, 40}};
  for (const auto& C : Clips) {
    std::vector<uint8_t> Got(Full.size(), 0);
    ASSERT_TRUE(RasterizeCoverage({P}, pfWinding, C, [&](int32_t Y, int32_t X, int32_t N, const uint8_t* Cov) {
      ASSERT_TRUE(Y >= C.Top && Y < C.Bottom && X >= C.Left && X + N <= C.Right) << Y << " " << X << " " << N;
      for (int i = 0; i < N; ++i) {
        if (X + i >= 0 && X + i < 50 && Y >= 0 && Y < 40) Got[size_t(Y) * 50 + X + i] = Cov[i];
      }
    }));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 50; ++x) {
        const bool In = x >= C.Left && x < C.Right && y >= C.Top && y < C.Bottom;
        ASSERT_NEAR(Got[size_t(y) * 50 + x], In ? Full[size_t(y) * 50 + x] : 0, 1) << x << "," << y;
      }
    }
  }
}

TEST(RasterDegenerate, NothingDrawnAndNoCrash) {
  const double Inf = std::numeric_limits<double>::infinity();
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    TArrayOfArrayOfFloatPoint Polys;
    bool Accepted;
  } Cases[] = {
      {"empty list", {}, true},
      {"empty polygon", {{}}, true},
      {"one point", {{{3, 3}}}, true},
      {"two points", {{{1, 1}, {8, 8}}}, true},
      {"collinear", {{{1, 1}, {4, 4}, {8, 8}}}, true},
      {"all the same point", {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}}, true},
      {"zero-length edges only back and forth", {{{1, 1}, {6, 1}, {6, 1}, {1, 1}}}, true},
      {"NaN", {Box(1, 1, 5, 5), {{1, 1}, {NaN, 2}, {3, 4}}}, false},
      {"infinity", {{{1, 1}, {Inf, 2}, {3, 4}}}, false},
      {"minus infinity", {{{1, 1}, {2, -Inf}, {3, 4}}}, false},
      {"outside", {Box(20, 20, 30, 30)}, true},
      {"left of the mask", {Box(-30, 1, -20, 5)}, true},
  };
  for (const Case& C : Cases) {
    std::vector<uint8_t> M(100, 0xEE);
    EXPECT_EQ(RenderCoverageMask(C.Polys, pfWinding, M.data(), 10, 10, 10), C.Accepted) << C.Name;
    EXPECT_EQ(Sum(M), 0) << C.Name;
  }
}

TEST(RasterDegenerate, HugeFiniteCoordinates) {
  const double Big = 1e300, Max = std::numeric_limits<double>::max();
  // Covers everything.
  for (double B : {1e12, Big, Max}) {
    const auto M = Mask({Box(-B, -B, B, B)}, pfWinding, 10, 10);
    EXPECT_EQ(Sum(M), 255 * 100) << B;
  }
  // The quadrant x >= 5, y >= 5 up to a far diagonal.
  const auto M = Mask({{{5, 5}, {1e200, 5}, {5, 1e200}}}, pfWinding, 10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(M[size_t(y) * 10 + x], x >= 5 && y >= 5 ? 255 : 0) << x << "," << y;
  }
  // A thin sliver crossing from far left to far right through row 4.
  const auto S = Mask({{{-1e250, 4.25}, {1e250, 4.25}, {1e250, 4.75}, {-1e250, 4.75}}}, pfWinding, 10, 10);
  for (int x = 0; x < 10; ++x) EXPECT_NEAR(S[4 * 10 + x], 128, 1) << x;
  EXPECT_EQ(Sum(S), S[40] + S[41] + S[42] + S[43] + S[44] + S[45] + S[46] + S[47] + S[48] + S[49]);
}

TEST(RasterDifferential, MatchesExactAreaReference) {
  // Random polygons, self-intersecting and overlapping, partly outside; the
  // reference integrates the winding number over each pixel. Tolerance: one
  // step, plus one for edge ends snapped to 1/256 pixel.
  std::mt19937 Rng(20240601);
  std::uniform_real_distribution<double> Coord(-5, 29);
  std::uniform_int_distribution<int> Count(3, 9);
  std::uniform_int_distribution<int> Polys(1, 3);
  for (int iter = 0; iter < 70; ++iter) {
    TArrayOfArrayOfFloatPoint P(size_t(Polys(Rng)));
    for (auto& Poly : P) {
      const int n = Count(Rng);
      for (int i = 0; i < n; ++i) Poly.push_back({Coord(Rng), Coord(Rng)});
    }
    for (TPolyFillMode Mode : {pfAlternate, pfWinding}) {
      const auto Got = Mask(P, Mode, 24, 24);
      const auto Want = rastertest::ExactCoverage(P, Mode, 24, 24);
      int Worst = 0, At = 0;
      for (size_t i = 0; i < Got.size(); ++i) {
        const int d = std::abs(int(Got[i]) - int(Want[i]));
        if (d > Worst) Worst = d, At = int(i);
      }
      ASSERT_LE(Worst, 2) << "mode " << int(Mode) << " pixel " << At % 24 << "," << At / 24 << " got "
                          << int(Got[size_t(At)]) << " want " << int(Want[size_t(At)]) << "\n"
                          << Describe(P);
    }
  }
}

TEST(RasterDifferential, MatchesSupersamplingOnSimplePolygons) {
  // Simple polygons have coverage equal to the true area, so 16x16 point
  // sampling agrees up to its own error: at most 12 steps per pixel, and
  // under one step on average.
  std::mt19937 Rng(99);
  for (int iter = 0; iter < 12; ++iter) {
    const TArrayOfArrayOfFloatPoint P = {rastertest::RandomStar(Rng, 16, 16, 2, 17, 5 + iter)};
    const TPolyFillMode Mode = iter % 2 ? pfWinding : pfAlternate;
    const auto Got = Mask(P, Mode, 32, 32);
    const auto Want = rastertest::SupersampledMask(P, Mode, 32, 32);
    double Total = 0;
    for (size_t i = 0; i < Got.size(); ++i) {
      const int d = std::abs(int(Got[i]) - int(Want[i]));
      ASSERT_LE(d, 12) << "pixel " << i % 32 << "," << i / 32 << "\n" << Describe(P);
      Total += d;
    }
    EXPECT_LT(Total / double(Got.size()), 1.0) << Describe(P);
  }
}

TEST(RasterDifferential, LargeMaskAcrossManyBands) {
  // Wide enough that the cells are split into many bands; every band must
  // agree with the reference.
  std::mt19937 Rng(5);
  const TArrayOfArrayOfFloatPoint P = {rastertest::RandomStar(Rng, 1500, 60, 10, 1490, 40),
                                       rastertest::RandomStar(Rng, 700, 60, 5, 80, 9)};
  const int W = 3000, H = 120;
  const auto Got = Mask(P, pfAlternate, W, H);
  std::uniform_int_distribution<int> X(0, W - 1), Y(0, H - 1);
  const auto Ref = [&](int x, int y) {
    double a = std::fmod(std::fabs(rastertest::WindingArea(P, x, y)), 2.0);
    if (a > 1) a = 2 - a;
    return int(std::lround(a * 255));
  };
  for (int k = 0; k < 3000; ++k) {
    const int x = X(Rng), y = Y(Rng);
    ASSERT_NEAR(Got[size_t(y) * W + x], Ref(x, y), 2) << x << "," << y;
  }
}

TEST(RasterBitmap, OpaqueAndTranslucentFillsBlendByCoverage) {
  TBitmap32 B;
  B.SetSize(8, 4);
  B.Clear(clWhite32);
  PolygonFS(B, Box(1, 0, 3.5, 2), clBlack32);
  EXPECT_EQ(B.Pixel(1, 0), clBlack32);
  EXPECT_EQ(B.Pixel(2, 1), clBlack32);
  EXPECT_EQ(B.Pixel(3, 0), Color32(127, 127, 127)) << std::hex << B.Pixel(3, 0);
  EXPECT_EQ(B.Pixel(0, 0), clWhite32);
  EXPECT_EQ(B.Pixel(1, 2), clWhite32);

  B.Clear(0);
  PolygonFS(B, Box(0, 0, 8, 4), SetAlpha(clRed32, 128));
  EXPECT_EQ(B.Pixel(4, 2), SetAlpha(clRed32, 128));
  B.Clear(0);
  PolygonFS(B, Box(0, 0, 8, 4), clRed32, pfWinding, rtl::TRect{2, 1, 5, 3});
  EXPECT_EQ(B.Pixel(2, 1), clRed32);
  EXPECT_EQ(B.Pixel(4, 2), clRed32);
  EXPECT_EQ(B.Pixel(1, 1), 0u);
  EXPECT_EQ(B.Pixel(5, 2), 0u);
  EXPECT_EQ(B.Pixel(3, 0), 0u);
  // Transparent colour: nothing changes.
  B.Clear(clWhite32);
  PolygonFS(B, Box(0, 0, 8, 4), 0x00FF0000u);
  EXPECT_EQ(B.Pixel(3, 2), clWhite32);
}

TEST(RasterBitmap, FillRulesGolden) {
  TBitmap32 B;
  B.SetSize(96, 48);
  B.Clear(clWhite32);
  TArrayOfFloatPoint Star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    Star.push_back({24 + 21 * std::cos(a), 25 + 21 * std::sin(a)});
  }
  PolygonFS(B, Star, Color32(30, 60, 200), pfAlternate);
  for (auto& P : Star) P.X += 48;
  PolygonFS(B, Star, Color32(200, 60, 30, 200), pfWinding);
  ExpectMatchesGolden(B, "gr32/raster_fill_rules", 1);
}

TEST(RasterCoverage, SinksMayThrowOrFillAgain) {
  const TArrayOfArrayOfFloatPoint Square = {Box(2.5, 2.5, 12.5, 12.5)};
  const auto Want = Mask(Square, pfWinding, 16, 16);
  // A sink that throws half-way leaves nothing behind for the next fill.
  EXPECT_THROW(RasterizeCoverage(Square, pfWinding, {0, 0, 16, 16},
                                 [](int32_t Y, int32_t, int32_t, const uint8_t*) {
                                   if (Y == 6) throw std::runtime_error("stop");
                                 }),
               std::runtime_error);
  EXPECT_EQ(Mask(Square, pfWinding, 16, 16), Want);
  // A sink that fills again while its own fill runs.
  int Inner = 0;
  RasterizeCoverage(Square, pfWinding, {0, 0, 16, 16}, [&](int32_t, int32_t, int32_t, const uint8_t*) {
    Inner += int(Mask({Box(0, 0, 1, 1)}, pfWinding, 2, 2)[0] == 255);
  });
  EXPECT_GT(Inner, 0);
  EXPECT_EQ(Mask(Square, pfWinding, 16, 16), Want);
}
