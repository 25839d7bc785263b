// One-pixel lines: end points, blending, anti-aliasing weights, clipping.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/gr32/Lines.h"
#include "tests/support/Golden.h"

using namespace gr32;

namespace {

int CountNonZero(const TBitmap32& B) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y) {
    for (int x = 0; x < B.Width(); ++x) n += B.Pixel(x, y) != 0;
  }
  return n;
}

void Blank(TBitmap32& B, int W, int H) {
  B.SetSize(W, H);
  B.Clear(0);
}

}  // namespace

TEST(RasterLines, PlainLinesAndTheLastPixel) {
  TBitmap32 B;
  Blank(B, 10, 10);
  LineS(B, 1, 2, 6, 2, clRed32);
  EXPECT_EQ(B.Pixel(1, 2), clRed32);
  EXPECT_EQ(B.Pixel(5, 2), clRed32);
  EXPECT_EQ(B.Pixel(6, 2), 0u) << "end point left out";
  EXPECT_EQ(CountNonZero(B), 5);
  LineS(B, 1, 4, 6, 4, clRed32, true);
  EXPECT_EQ(B.Pixel(6, 4), clRed32);
  // A 45 degree line, right to left and upwards.
  B.Clear(0);
  LineS(B, 7, 7, 2, 2, clBlue32, true);
  for (int i = 2; i <= 7; ++i) EXPECT_EQ(B.Pixel(i, i), clBlue32) << i;
  EXPECT_EQ(CountNonZero(B), 6);
  // A shallow line rounds to the nearest row: 0,0 -> 8,2 passes rows 0,0,1,1,1,1,2,2 (halves up).
  B.Clear(0);
  LineS(B, 0, 0, 8, 2, clBlue32, true);
  const int Rows[] = {0, 0, 1, 1, 1, 1, 2, 2, 2};
  for (int x = 0; x <= 8; ++x) EXPECT_EQ(B.Pixel(x, Rows[x]), clBlue32) << x;
  // One point: only with the last pixel.
  B.Clear(0);
  LineS(B, 3, 3, 3, 3, clBlue32);
  EXPECT_EQ(CountNonZero(B), 0);
  LineS(B, 3, 3, 3, 3, clBlue32, true);
  EXPECT_EQ(CountNonZero(B), 1);
}

TEST(RasterLines, BlendedLines) {
  TBitmap32 B;
  B.SetSize(6, 3);
  B.Clear(clWhite32);
  LineTS(B, 0, 1, 5, 1, SetAlpha(clBlack32, 128));
  EXPECT_EQ(B.Pixel(2, 1), Color32(127, 127, 127));
  EXPECT_EQ(B.Pixel(5, 1), clWhite32);
  // LineAS on a horizontal line is the same blended line.
  TBitmap32 A;
  A.SetSize(6, 3);
  A.Clear(clWhite32);
  LineAS(A, 0, 1, 5, 1, SetAlpha(clBlack32, 128));
  for (int x = 0; x < 6; ++x) EXPECT_EQ(A.Pixel(x, 1), B.Pixel(x, 1)) << x;
}

TEST(RasterLines, AntiAliasedWeightsShareEachStep) {
  // Opaque black onto transparent: the alphas of each column's pair add up
  // to a whole pixel.
  TBitmap32 B;
  Blank(B, 12, 6);
  LineAS(B, 0, 0, 10, 3, clBlack32, true);
  EXPECT_EQ(B.Pixel(0, 0), clBlack32) << "first pixel full";
  for (int x = 0; x <= 10; ++x) {
    int Sum = 0;
    for (int y = 0; y < 6; ++y) Sum += AlphaComponent(B.Pixel(x, y));
    EXPECT_NEAR(Sum, 255, 1) << x;
  }
  // x = 5 lies at y = 1.5: two halves.
  EXPECT_NEAR(AlphaComponent(B.Pixel(5, 1)), 128, 1);
  EXPECT_NEAR(AlphaComponent(B.Pixel(5, 2)), 127, 1);
  // Float end points on pixel centres: LineFS through (2, 1.5) splits rows 1 and 2.
  TBitmap32 F;
  Blank(F, 8, 4);
  LineFS(F, 0, 1.5, 6, 1.5, clBlack32);
  for (int x = 0; x < 6; ++x) {
    EXPECT_NEAR(AlphaComponent(F.Pixel(x, 1)), 128, 1) << x;
    EXPECT_NEAR(AlphaComponent(F.Pixel(x, 2)), 127, 1) << x;
  }
  EXPECT_EQ(F.Pixel(6, 1), 0u) << "end point left out";
}

TEST(RasterLines, ClippedWithoutWalkingTheWholeLine) {
  // Lines from far outside draw the same pixels as the part inside.
  TBitmap32 A, B;
  Blank(A, 16, 16);
  Blank(B, 16, 16);
  LineS(A, -1000000, 8, 1000000, 8, clRed32);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(A.Pixel(x, 8), clRed32);
  LineS(B, INT_MIN, INT_MIN, INT_MAX, INT_MAX, clRed32, true);
  LineAS(B, INT_MAX, INT_MIN, INT_MIN, INT_MAX, clRed32, true);
  LineTS(B, INT_MIN, 3, INT_MAX, 3, clRed32, true);
  EXPECT_GT(CountNonZero(B), 16);
  // A diagonal clipped on both ends matches the visible part of a shorter one.
  TBitmap32 C, D;
  Blank(C, 16, 16);
  Blank(D, 16, 16);
  LineAS(C, -30, -10, 60, 20, clBlue32, true);
  LineAS(D, 0, 0, 30, 10, clBlue32, true);
  for (int y = 0; y < 16; ++y) {
    for (int x = 1; x < 16; ++x) EXPECT_EQ(C.Pixel(x, y), D.Pixel(x, y)) << x << "," << y;
  }
  // Float lines: far and broken coordinates.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  TBitmap32 E;
  Blank(E, 16, 16);
  LineFS(E, NaN, 0, 5, 5, clBlue32, true);
  EXPECT_EQ(CountNonZero(E), 0);
  LineFS(E, -1e300, 4.0, 1e300, 4.0, clBlue32, true);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(E.Pixel(x, 4), clBlue32) << x;
  LineFS(E, -1e308, -1e308, 1e308, 1e308, clBlue32, true);
  EXPECT_EQ(E.Pixel(9, 9), clBlue32);
}

TEST(RasterLines, FanGolden) {
  TBitmap32 B;
  B.SetSize(64, 64);
  B.Clear(clWhite32);
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    const int x = 32 + int(std::lround(29 * std::cos(a))), y = 32 + int(std::lround(29 * std::sin(a)));
    LineAS(B, 32, 32, x, y, Color32(20, 40, 120), true);
  }
  for (int i = 0; i < 8; ++i) LineFS(B, 2.3 + i * 0.25, 2 + i * 7.5, 20.7, 60.2 - i * 1.1, Color32(180, 30, 30, 200));
  LineS(B, 40, 62, 63, 50, clBlack32, true);
  ExpectMatchesGolden(B, "gr32/raster_lines", 1);
}
