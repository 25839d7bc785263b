// RasterizeCoverageUnion: overlapping parts of one outline count once; it
// agrees with point sampling (the union's true coverage) on overlapping
// random shapes and with the area converter where nothing overlaps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "platform/gr32/RasterUnion.h"
#include "tests/gr32/RasterReference.h"

namespace {

using namespace gr32;

std::vector<uint8_t> UnionMask(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode Mode, int W, int H,
                               rtl::TRect Clip = {0, 0, 0, 0}) {
  if (Clip.Right == 0) Clip = {0, 0, W, H};
  std::vector<uint8_t> M(size_t(W) * H, 0);
  const bool Ok = RasterizeCoverageUnion(Polys, Mode, Clip, [&](int32_t Y, int32_t X, int32_t N, const uint8_t* Cov) {
    EXPECT_TRUE(Y >= Clip.Top && Y < Clip.Bottom && X >= Clip.Left && X + N <= Clip.Right) << Y << " " << X << " " << N;
    for (int I = 0; I < N; ++I) M[size_t(Y) * W + X + I] = Cov[I];
  });
  EXPECT_TRUE(Ok);
  return M;
}

TArrayOfFloatPoint Rect(double X0, double Y0, double X1, double Y1) {
  return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

TEST(RasterUnion, OverlapsCountOnce) {
  // Two copies of a rectangle whose right column is half covered: the
  // area converter sums them to full coverage there, the union does not.
  const TArrayOfArrayOfFloatPoint Twice = {Rect(1, 1, 4.5, 5), Rect(1, 1, 4.5, 5)};
  const auto Area = rastertest::Mask(Twice, pfWinding, 8, 8);
  const auto Union = UnionMask(Twice, pfWinding, 8, 8);
  EXPECT_EQ(Area[2 * 8 + 4], 255);
  EXPECT_NEAR(Union[2 * 8 + 4], 128, 1);
  EXPECT_EQ(Union[2 * 8 + 2], 255);
  EXPECT_EQ(Union[2 * 8 + 5], 0);
  // Two pieces that meet inside a pixel cover it together.
  const TArrayOfArrayOfFloatPoint Halves = {Rect(1, 1, 3.5, 5), Rect(3.5, 1, 6, 5)};
  const auto H = UnionMask(Halves, pfWinding, 8, 8);
  EXPECT_EQ(H[2 * 8 + 3], 255);
  // Even-odd: the overlap is a hole.
  const auto E = UnionMask({Rect(1, 1, 5, 5), Rect(3, 1, 7, 5)}, pfAlternate, 8, 8);
  EXPECT_EQ(E[2 * 8 + 2], 255);
  EXPECT_EQ(E[2 * 8 + 3], 0);
  EXPECT_EQ(E[2 * 8 + 5], 255);
}

TEST(RasterUnion, AgreesWithPointSamplingOnOverlappingShapes) {
  std::mt19937 Rng(16);
  std::uniform_real_distribution<double> C(6, 26);
  for (int Round = 0; Round < 20; ++Round) {
    TArrayOfArrayOfFloatPoint Polys;
    for (int K = 0; K < 3; ++K) Polys.push_back(rastertest::RandomStar(Rng, C(Rng), C(Rng), 2, 9, 7 + K));
    for (TPolyFillMode Mode : {pfWinding, pfAlternate}) {
      const auto Want = rastertest::SupersampledMask(Polys, Mode, 32, 32);
      const auto Got = UnionMask(Polys, Mode, 32, 32);
      double Sum = 0;
      for (size_t I = 0; I < Want.size(); ++I) {
        // The reference samples 16 x 16 points; this one keeps the exact
        // area where it is within its own sampling error (up to 20).
        ASSERT_NEAR(Got[I], Want[I], 24) << "round " << Round << " pixel " << I;
        Sum += std::abs(int(Got[I]) - int(Want[I]));
      }
      EXPECT_LT(Sum / double(Want.size()), 1.5) << "round " << Round;
    }
  }
}

TEST(RasterUnion, MatchesTheAreaConverterWithoutOverlap) {
  std::mt19937 Rng(7);
  for (int Round = 0; Round < 10; ++Round) {
    const TArrayOfArrayOfFloatPoint P = {rastertest::RandomStar(Rng, 20, 18, 4, 15, 11)};
    const auto Area = rastertest::Mask(P, pfWinding, 40, 36);
    const auto Union = UnionMask(P, pfWinding, 40, 36);
    for (size_t I = 0; I < Area.size(); ++I) ASSERT_NEAR(Union[I], Area[I], 17) << I;
  }
}

TEST(RasterUnion, ClipsAndRejectsBadInput) {
  // Only rows and columns inside the clip are reported; huge coordinates
  // are cut, non-finite ones draw nothing.
  const TArrayOfArrayOfFloatPoint Big = {Rect(-1e9, -5, 1e9, 1e9)};
  const auto M = UnionMask(Big, pfWinding, 16, 16, {4, 2, 12, 10});
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X)
      EXPECT_EQ(M[size_t(Y) * 16 + X], (X >= 4 && X < 12 && Y >= 2 && Y < 10) ? 255 : 0) << X << "," << Y;
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  int Calls = 0;
  EXPECT_FALSE(RasterizeCoverageUnion({{{0, 0}, {NaN, 4}, {4, 4}}}, pfWinding, {0, 0, 8, 8},
                                      [&](int32_t, int32_t, int32_t, const uint8_t*) { ++Calls; }));
  EXPECT_EQ(Calls, 0);
  EXPECT_TRUE(RasterizeCoverageUnion({}, pfWinding, {0, 0, 0, 0}, [&](int32_t, int32_t, int32_t, const uint8_t*) {
    ++Calls;
  }));
  EXPECT_EQ(Calls, 0);
}

}  // namespace
