// Gradient fills: ramps, wrapping, geometry, degenerate gradients.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gr32/Gradients.h"
#include "platform/gr32/Paths.h"
#include "tests/support/Golden.h"

using namespace gr32;

namespace {

// Two-stop ramp from black at position 0 to white at position 1, shared by several tests below.
const TColorStops kBlackWhite = {{0, clBlack32}, {1, clWhite32}};

// One rectangle over the whole W x H bitmap, so every pixel is fully covered and shows the paint
// colour with no coverage scaling.
TArrayOfArrayOfFloatPoint Whole(int W, int H) { return {Rectangle(FloatRect(0, 0, W, H))}; }

}  // namespace

TEST(RasterGradient, ColorsBetweenStops) {
  // Sorted by position the stops are black at 0, white at 0.5 and 0x00FF0000u at 1, so every
  // expectation below relies on the stops being ordered by position.
  const TColorStops Stops = {{0.5, clWhite32}, {0, clBlack32}, {1, 0x00FF0000u}};  // unsorted on purpose
  EXPECT_EQ(GradientColorAt(Stops, 0), clBlack32);
  // A quarter of the way is halfway between black and white: 127.5 per channel, which is expected
  // to round to 128.
  EXPECT_EQ(GradientColorAt(Stops, 0.25), Color32(128, 128, 128));
  EXPECT_EQ(GradientColorAt(Stops, 0.5), clWhite32);
  // Each byte channel is interpolated on its own: halfway between 0xFF and 0x00 gives 0x80, and
  // halfway between 0xFF and 0xFF stays 0xFF.
  EXPECT_EQ(GradientColorAt(Stops, 0.75), 0x80FF8080u);
  EXPECT_EQ(GradientColorAt(Stops, -3), clBlack32);
  EXPECT_EQ(GradientColorAt(Stops, 7), 0x00FF0000u);
  // Repeat maps 1.25 to 0.25, and 0.25 * 255 = 63.75 rounds to 64.
  EXPECT_EQ(GradientColorAt(kBlackWhite, 1.25, TGradientWrap::Repeat), Color32(64, 64, 64));
  // Reflect mirrors 1.25 to 0.75, and 0.75 * 255 = 191.25 rounds to 191.
  EXPECT_EQ(GradientColorAt(kBlackWhite, 1.25, TGradientWrap::Reflect), Color32(191, 191, 191));
  EXPECT_EQ(GradientColorAt(kBlackWhite, -0.25, TGradientWrap::Reflect), Color32(64, 64, 64));
  // An empty stop list yields 0.
  EXPECT_EQ(GradientColorAt({}, 0.5), 0u);
}

TEST(RasterGradient, LinearRampAcrossTheFill) {
  TBitmap32 B;
  B.SetSize(256, 4);
  B.Clear(0);
  PolyPolygonFS(B, Whole(256, 4), TLinearGradient{{0, 0}, {256, 0}, kBlackWhite, TGradientWrap::Pad});
  for (int x = 0; x < 256; ++x) {
    // Each pixel is sampled at its centre, x + 0.5, so t = (x + 0.5) / 256; for example x = 0
    // gives a red of about 1.
    EXPECT_NEAR(RedComponent(B.Pixel(x, 2)), (x + 0.5) * 255 / 256, 1) << x;
    EXPECT_EQ(AlphaComponent(B.Pixel(x, 2)), 255);
  }
  // Coverage scales the ramp's alpha: a half-covered column.
  B.Clear(0);
  // The rectangle ends at x = 20.5, so column 20 is half covered (alpha about 128) and column 21
  // is not touched.
  PolyPolygonFS(B, {Rectangle(FloatRect(10, 0, 20.5, 4))},
                TLinearGradient{{0, 0}, {256, 0}, {{0, clRed32}, {1, clRed32}}, TGradientWrap::Pad});
  EXPECT_EQ(B.Pixel(15, 1), clRed32);
  EXPECT_NEAR(AlphaComponent(B.Pixel(20, 1)), 128, 1);
  EXPECT_EQ(B.Pixel(21, 1), 0u);
}

TEST(RasterGradient, RadialRampAndWrapModes) {
  TBitmap32 B;
  B.SetSize(40, 40);
  B.Clear(0);
  TRadialGradient G{{20, 20}, 10, 10, kBlackWhite, TGradientWrap::Pad};
  PolyPolygonFS(B, Whole(40, 40), G);
  EXPECT_LE(RedComponent(B.Pixel(20, 20)), 20);
  // The centre of pixel 25 is at x = 25.5, which is 5.5 from the centre: t = 0.55, and 0.55 * 255
  // is about 140.
  EXPECT_NEAR(RedComponent(B.Pixel(25, 20)), 140, 8);
  // Pixel (0, 0) lies far outside the radius, so Pad holds the last stop.
  EXPECT_EQ(B.Pixel(0, 0), clWhite32);
  G.Wrap = TGradientWrap::Repeat;
  PolyPolygonFS(B, Whole(40, 40), G);
  // Pixel 35 is 15.5 from the centre: t = 1.55, which Repeat maps back to 0.55.
  EXPECT_NEAR(RedComponent(B.Pixel(35, 20)), 140, 8) << "a second ring";
  G.Wrap = TGradientWrap::Reflect;
  PolyPolygonFS(B, Whole(40, 40), G);
  // Reflect maps t = 1.55 to 0.45, and 0.45 * 255 is about 115.
  EXPECT_NEAR(RedComponent(B.Pixel(35, 20)), 115, 8) << "mirrored";
}

TEST(RasterGradient, DegenerateGradients) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  TBitmap32 B;
  B.SetSize(8, 8);
  B.Clear(0);
  PolyPolygonFS(B, Whole(8, 8), TLinearGradient{{0, 0}, {8, 0}, {}, TGradientWrap::Pad});
  EXPECT_EQ(B.Pixel(4, 4), 0u) << "no stops: nothing";
  // A NaN start point must leave the bitmap untouched rather than paint garbage.
  PolyPolygonFS(B, Whole(8, 8), TLinearGradient{{NaN, 0}, {8, 0}, kBlackWhite, TGradientWrap::Pad});
  EXPECT_EQ(B.Pixel(4, 4), 0u) << "not finite: nothing";
  // A zero-length axis has no direction, so the whole fill takes the last stop's colour.
  PolyPolygonFS(B, Whole(8, 8), TLinearGradient{{0, 0}, {0, 0}, kBlackWhite, TGradientWrap::Repeat});
  EXPECT_EQ(B.Pixel(4, 4), clWhite32) << "collapsed: the last colour";
  B.Clear(0);
  // A zero first radius beside a radius of 5: the corner pixel (1, 1) is expected to get the end
  // colour, white.
  PolyPolygonFS(B, Whole(8, 8), TRadialGradient{{4, 4}, 0, 5, kBlackWhite, TGradientWrap::Pad});
  EXPECT_EQ(B.Pixel(1, 1), clWhite32);
  B.Clear(0);
  // Subnormal radii must still paint an opaque colour and not drop the pixel.
  PolyPolygonFS(B, Whole(8, 8), TRadialGradient{{4, 4}, 1e-320, 1e-320, kBlackWhite, TGradientWrap::Reflect});
  EXPECT_EQ(AlphaComponent(B.Pixel(1, 1)), 255);
}

TEST(RasterGradient, GradientsGolden) {
  TBitmap32 B;
  B.SetSize(128, 48);
  B.Clear(clWhite32);
  // The last stop has an alpha of 120, so the radial fill blends into the white background near
  // its edge.
  const TColorStops Stops = {{0, Color32(20, 60, 200)}, {0.6, Color32(250, 220, 40)}, {1, Color32(200, 30, 30, 120)}};
  PolyPolygonFS(B, {RoundRect(FloatRect(4, 4, 60, 44), 8)},
                TLinearGradient{{4, 4}, {40, 30}, Stops, TGradientWrap::Reflect});
  PolyPolygonFS(B, {Circle(94, 24, 20)}, TRadialGradient{{88, 18}, 22, 16, Stops, TGradientWrap::Pad});
  ExpectMatchesGolden(B, "gr32/raster_gradients", 1);
}
