// Colour and alpha operations: the HSB shift, byte HSL, masks, averages,
// premultiplying, gradients, washes and the edge fading of background
// pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/drawing/uBitmapHelper.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "tests/drawing/DrawingTest.h"

using namespace riduze;
using namespace drawtest;
using gr32::TBitmap32;

namespace {

// Returns the colour that MakeHSBColor writes to its output parameter.
TColor HSB(TColor C, int32_t h, int32_t s, int32_t b) {
  TColor Out = 0;
  MakeHSBColor(C, h, s, b, Out);
  return Out;
}

// A per-channel blend out of 255, rounded to the nearest value. For example, S = 255, D = 0 and A
// = 128 give (32640 + 127) / 255 = 128.
uint32_t Blend255(uint32_t S, uint32_t D, uint32_t A) { return (S * A + D * (255 - A) + 127) / 255; }

}  // namespace

TEST(HSB, SetBrightEnds) {
  // Brightness of ±255 and beyond drives every channel to white or to black.
  for (auto [b, Want] : {std::pair{255, 255}, {-255, 0}, {1000, 255}, {-1000, 0}}) {
    uint8_t R = 10, G = 128, B = 250;
    SetBright(R, G, B, b);
    EXPECT_EQ(R, Want);
    EXPECT_EQ(G, Want);
    EXPECT_EQ(B, Want);
  }
  uint8_t R = 10, G = 128, B = 250;
  SetBright(R, G, B, 0);
  EXPECT_EQ(R, 10);
  SetBright(R, G, B, 51);  // 10 + 51*245 div 255
  EXPECT_EQ(R, 59);
}

TEST(HSB, GreysAreLeftAlone) {
  for (int32_t h : {0, 90, 359, -720})
    for (int32_t s : {-255, 0, 100, 255}) {
      uint8_t R = 77, G = 77, B = 77;
      // Equal channels stay exactly as they are under every hue and saturation, including a
      // negative hue and full desaturation.
      SetHueAndSaturation(R, G, B, s, h);
      EXPECT_EQ(R, 77);
      EXPECT_EQ(G, 77);
      EXPECT_EQ(B, 77);
    }
}

TEST(HSB, HueTurnsOfAnySize) {
  struct Case {
    TColor In;
    int32_t h;
    TColor Want;
  };
  // These are TColor values with red in the low byte: a turn of 120 takes red to green, and a turn
  // of 240 takes it to blue.
  const Case Cases[] = {
      {0x0000FF, 120, 0x00FF00},         {0x0000FF, 240, 0xFF0000},
      {0x0000FF, 480, 0x00FF00},         {0x0000FF, 840, 0x00FF00},   // past a whole turn
      {0x0000FF, -240, 0x00FF00},        {0x0000FF, -600, 0x00FF00},  // negative turns
      {0x0000FF, 120 + 360 * 5000000, 0x00FF00},
      {0x0000FF, std::numeric_limits<int32_t>::min(), HSB(0x0000FF, std::numeric_limits<int32_t>::min() % 360, 0, 0)},
      {0x0000FF, 360, 0x0000FF},         {0x0000FF, 0, 0x0000FF},
  };
  for (const Case& C : Cases) EXPECT_EQ(HSB(C.In, C.h, 0, 0), C.Want) << "turn " << C.h;
}

TEST(HSB, FullDesaturationGivesTheLightnessGrey) {
  EXPECT_EQ(HSB(0x0000FF, 0, -100, 0), 0x7F7F7F);  // L = (255 + 0) div 2
  EXPECT_EQ(HSB(0x204080, 0, -100, 0), 0x505050);  // L = (128 + 32) div 2
}

TEST(HSB, BrightnessOrderDependsOnSaturation) {
  // Positive saturation brightens first, otherwise after; both stay in range.
  const TColor A = HSB(0x3060C0, 30, 50, 40);
  const TColor B = HSB(0x3060C0, 30, -50, -40);
  EXPECT_NE(A, B);
  // Brightness of ±100 takes any colour to white or to black.
  EXPECT_EQ(HSB(0x3060C0, 0, 0, 100), 0xFFFFFF);
  EXPECT_EQ(HSB(0x3060C0, 0, 0, -100), 0x000000);
}

TEST(HSB, BitmapShiftKeepsAlphaAndSkipsNoOp) {
  TBitmap32 B;
  B.SetSize(2, 1);
  B.SetPixel(0, 0, 0x80FF0000);  // red, half transparent
  B.SetPixel(1, 0, 0x00FF0000);
  int Changes = 0;
  B.SetOnChange([&](rtl::TObject*) { ++Changes; });
  GdipHSBAdjustment(&B, 0, 0, 0);
  // A shift of zero changes nothing and does not fire OnChange.
  EXPECT_EQ(Changes, 0);
  GdipHSBAdjustment(&B, 120, 0, 0);
  // The hue turn keeps each alpha byte, 0x80 and 0x00, and even turns the fully transparent pixel.
  EXPECT_EQ(B.Pixel(0, 0), 0x8000FF00u);
  EXPECT_EQ(B.Pixel(1, 0), 0x0000FF00u);
}

TEST(ByteHSL, RoundTripAndHalfTurn) {
  uint8_t H, S, L;
  RGBtoHSL(0xFFFF0000, H, S, L);
  EXPECT_EQ(H, 0);
  EXPECT_EQ(S, 255);
  EXPECT_EQ(L, 127);
  for (TColor32 C : {0xFF336699u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u}) {
    RGBtoHSL(C, H, S, L);
    const TColor32 Back = HSLtoRGB(H, S, L);
    // The byte HSL round trip stays within 3 per channel.
    for (int Sh : {0, 8, 16}) EXPECT_NEAR(int((Back >> Sh) & 0xFF), int((C >> Sh) & 0xFF), 3) << Hex(C);
  }
  TBitmap32 B;
  B.SetSize(2, 1);
  B.SetPixel(0, 0, 0xFFFF0000);
  B.SetPixel(1, 0, 0x00FF0000);
  ApplyHSL(&B, 128, 0, 0);
  EXPECT_EQ(B.Pixel(0, 0), 0xFF01FDFDu);  // half way round: cyan
  EXPECT_EQ(B.Pixel(1, 0), 0x00FF0000u);  // fully transparent: untouched
}

TEST(ByteHSL, SaturationAndLightnessClamp) {
  TBitmap32 B;
  B.SetSize(1, 1);
  B.SetPixel(0, 0, 0x80336699);
  ApplyHSL(&B, 0, -100, 0);  // no saturation left: a grey of the lightness
  EXPECT_EQ(B.Pixel(0, 0), 0x80666666u);
  B.SetPixel(0, 0, 0x80336699);
  // The extreme adjustments clamp to white and to black, and the alpha byte 0x80 is kept.
  ApplyHSL(&B, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(B.Pixel(0, 0), 0x80FFFFFFu);
  B.SetPixel(0, 0, 0x80336699);
  ApplyHSL(&B, 0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(B.Pixel(0, 0), 0x80000000u);
}

TEST(ColorMask, LuminanceTimesTheMask) {
  TBitmap32 B;
  B.SetSize(3, 1);
  B.SetPixel(0, 0, 0xFF808080);
  B.SetPixel(1, 0, 0xFFFAFAFA);  // near-white stays
  B.SetPixel(2, 0, 0x00808080);  // transparent stays
  ApplyColorMask32(&B, gr32::TColor32(0xFFFF0000));
  // The 0x80 grey taken with a red mask becomes a 0x7F red.
  EXPECT_EQ(B.Pixel(0, 0), 0xFF7F0000u);
  EXPECT_EQ(B.Pixel(1, 0), 0xFFFAFAFAu);
  EXPECT_EQ(B.Pixel(2, 0), 0x00808080u);
  B.SetPixel(0, 0, 0x40808080);
  ApplyColorMask32(&B, TColor(0xFF0000));  // a window colour: blue
  EXPECT_EQ(B.Pixel(0, 0), 0x4000007Fu);
}

// Sums of more than 2^32 must not wrap: 4200 x 4200 white pixels.
TEST(AverageColor, LargeBitmapsSumIn64Bits) {
  TBitmap32 B;
  B.SetSize(4200, 4200);
  B.Clear(0xFFFFFFFF);
  // 4200 x 4200 = 17,640,000 pixels; at 255 per channel that sums to 4,498,200,000, which is above
  // 2^32 (4,294,967,296).
  EXPECT_EQ(GetAverageColor(&B), 0xFFFFFF);
  B.SetSize(2, 1);
  B.SetPixel(0, 0, 0x00FF0000);  // alpha ignored
  B.SetPixel(1, 0, 0xFF000011);
  // Red (255 + 0) / 2 = 0x7F and blue (0 + 0x11) / 2 = 8, both rounded down. As a TColor, red is
  // the low byte, which gives 0x08007F.
  EXPECT_EQ(GetAverageColor(&B), 0x08007F);
  TBitmap32 Empty;
  EXPECT_EQ(GetAverageColor(&Empty), 0);
}

TEST(Premultiply, OpaqueStaysExactly) {
  TBitmap32 B;
  B.SetSize(4, 1);
  B.SetPixel(0, 0, 0xFFFFFFFF);
  B.SetPixel(1, 0, 0x80FF4000);
  B.SetPixel(2, 0, 0x00FFFFFF);
  B.SetPixel(3, 0, 0x01FFFFFF);
  PremultiplyBitmap(&B);
  EXPECT_EQ(B.Pixel(0, 0), 0xFFFFFFFFu);
  // At alpha 0x80, red 0xFF x 128 / 255 = 0x80 and green 0x40 x 128 / 255 = 0x20. Alpha 0 zeroes
  // every channel, and alpha 1 turns 0xFF into 1.
  EXPECT_EQ(B.Pixel(1, 0), 0x80802000u);
  EXPECT_EQ(B.Pixel(2, 0), 0x00000000u);
  EXPECT_EQ(B.Pixel(3, 0), 0x01010101u);
}

TEST(ApplyAlpha, OnlyForByteValues) {
  TBitmap32 B;
  ApplyAlpha(&B, 300);
  // A value outside 0..255 sets the opaque draw mode.
  EXPECT_EQ(B.DrawMode(), gr32::dmOpaque);
  ApplyAlpha(&B, 128);
  EXPECT_EQ(B.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(B.MasterAlpha(), 128);
  ApplyAlpha(&B, -1);
  // -1 leaves the master alpha at its earlier value of 128.
  EXPECT_EQ(B.MasterAlpha(), 128);
}

TEST(FillGradient, ColumnsReachTheEndOnlyInTheLimit) {
  TBitmap32 B;
  B.SetSize(256, 4);
  FillGradient(&B, 0x000000, 0xFFFFFF, {0, 0, 256, 4}, true);
  // Column p gets 255 x p / 256 rounded down, so the last column is 254, not 255.
  for (int p : {0, 1, 128, 255}) EXPECT_EQ(B.Pixel(p, 3), gr32::Gray32(uint8_t(255 * p / 256))) << p;
  // Downwards, white to black: floors of negative steps.
  B.SetSize(1, 256);
  // Going down from white to black, row y is 255 plus the floor of -255 x y / 256: row 1 gives 254
  // and row 255 gives 0.
  FillGradient(&B, 0xFFFFFF, 0x000000, {0, 0, 1, 256}, false);
  EXPECT_EQ(B.Pixel(0, 0), gr32::Gray32(255));
  EXPECT_EQ(B.Pixel(0, 1), gr32::Gray32(254));
  EXPECT_EQ(B.Pixel(0, 255), gr32::Gray32(0));
}

TEST(FillGradient, ZeroWidthDrawsOneColumnAndSystemColoursResolve) {
  TBitmap32 B;
  B.SetSize(5, 3);
  B.Clear(0);
  // A zero-width rectangle draws one column, at x = 2, in the start colour, and leaves its
  // neighbours alone.
  FillGradient(&B, TColor(0x80000005), 0x0000FF, {2, 0, 2, 3}, true);  // clWindow to red
  EXPECT_EQ(B.Pixel(2, 1), gr32::Color32(TColor(0x80000005)));
  EXPECT_EQ(B.Pixel(1, 1), 0u);
  EXPECT_EQ(B.Pixel(3, 1), 0u);
  FillGradient(&B, 0, 0, {3, 3, 1, 1}, true);  // negative: nothing
  // The huge rectangle is clipped to the bitmap. x = 4 is 100004 pixels into the 200000-wide span:
  // 255 x 100004 / 200000 = 127.5, which gives 127.
  FillGradient(&B, 0, 0xFFFFFF, {-100000, -5, 100000, 100}, true);  // huge: clipped
  EXPECT_EQ(B.Pixel(4, 2), gr32::Gray32(127));
}

TEST(ColorBlend, WashOfConstantStrength) {
  TBitmap32 B;
  B.SetSize(4, 4);
  B.Clear(0x80000000);
  ColorBlend(&B, {1, 1, 3, 3}, 0xFFFFFF, 51);
  // 51 out of 255 of white over black gives 0x33 per channel. The alpha byte 0x80 stays, and (0,0)
  // lies outside the rectangle.
  EXPECT_EQ(B.Pixel(1, 1), 0x80333333u);
  EXPECT_EQ(B.Pixel(0, 0), 0x80000000u);
  ColorBlend(&B, {1, 1, 3, 3}, 0x0000FF, 256 + 255);  // taken as a byte: 255
  EXPECT_EQ(B.Pixel(2, 2), 0x80FF0000u);
}

TEST(RoundRectangle, FillsInsideTheRectangle) {
  TBitmap32 B;
  B.SetSize(30, 20);
  B.Clear(0xFFFFFFFF);
  // The TColor red becomes the ARGB red 0xFFFF0000 in the middle. The corner (5,5) is rounded off,
  // and (4,10) lies outside.
  DrawRoundRectangle(&B, {5, 5, 25, 15}, 0x0000FF, 6);
  EXPECT_EQ(B.Pixel(15, 10), 0xFFFF0000u);
  EXPECT_EQ(B.Pixel(5, 5), 0xFFFFFFFFu);  // the round corner leaves the very corner
  EXPECT_EQ(B.Pixel(4, 10), 0xFFFFFFFFu);
}

// --- Edge fading ------------------------------------------------------------------------

TEST(MakeBmp, FadesTheLastHundredColumnsAndRows) {
  TBitmap32 Pic;
  FillCodedWide(Pic, 400, 300);
  TBitmap32 Orig;
  Orig.Assign(Pic);
  TColor Avg = 1;
  // The average colour of the picture is written to Avg, replacing the 1 it started with.
  MakeBmp(&Pic, Avg, {});
  EXPECT_EQ(Avg, GetAverageColor(&Orig));
  const TColor32 A = gr32::Color32(Avg);
  auto Expect = [&](int x, int y, uint32_t Alpha) {
    const TColor32 S = Orig.Pixel(x, y), P = Pic.Pixel(x, y);
    for (int Sh : {0, 8, 16})
      EXPECT_EQ((P >> Sh) & 0xFF, Blend255((S >> Sh) & 0xFF, (A >> Sh) & 0xFF, Alpha)) << x << "," << y;
    EXPECT_EQ(P >> 24, 255u);
  };
  // Columns before 300 and rows before 200 of the 400x300 picture are left unchanged.
  EXPECT_EQ(Pic.Pixel(0, 0), Orig.Pixel(0, 0));
  EXPECT_EQ(Pic.Pixel(299, 199), Orig.Pixel(299, 199));
  Expect(300, 10, 255);
  Expect(350, 10, 255 - 127);  // Round(50 * 2.55)
  // At column 399 the distance is 99: 255 - Round(99 x 2.55) = 255 - 252 = 3.
  Expect(399, 10, 3);
  Expect(10, 200, 255);
  Expect(10, 299, 3);
  Expect(399, 299, 3);  // the corner: distance capped at 99
  Expect(300, 200, 255);
  Expect(330, 240, 255 - 127);  // distance 50
}

TEST(MakeBmp, SmallAndEmptyPicturesStayInBounds) {
  for (auto [W, H] : {std::pair{50, 30}, {1, 1}, {120, 99}, {1, 400}}) {
    TBitmap32 Pic;
    FillCodedWide(Pic, W, H);
    TColor Avg = 0;
    MakeBmp(&Pic, Avg, {ssRight, ssBottom});
    // Pictures narrower or shorter than 100 keep their size and stay opaque.
    EXPECT_EQ(Pic.Width(), W);
    EXPECT_EQ(Pic.Pixel(0, 0) >> 24, 255u);
  }
  TBitmap32 Empty;
  TColor Avg = 5;
  MakeBmp(&Empty, Avg, {});
  // An empty picture sets Avg to 0.
  EXPECT_EQ(Avg, 0);
}

TEST(DrawVerticalTransition, RowsRunBetweenTheTransparencies) {
  TBitmap32 Src, Dst;
  Src.SetSize(2, 100);
  Src.Clear(0xFFFFFFFF);
  Dst.SetSize(2, 100);
  Dst.Clear(0xFF000000);
  // White fades over black from fully opaque to fully transparent. The result, 3, matches the last
  // row's 0x03.
  EXPECT_EQ(DrawVerticalTransition(&Dst, &Src, {0, 0, 2, 100}, 100, 0), 3);
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Dst.Pixel(1, 99), 0xFF030303u);
  // Reversed: from transparent to opaque.
  Dst.Clear(0xFF000000);
  // Reversed, the first row shows only the black destination, and the result is 252.
  EXPECT_EQ(DrawVerticalTransition(&Dst, &Src, {0, 0, 2, 100}, 0, 100), 252);
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFF000000u);
  // No rows: nothing drawn, no division by zero.
  Dst.Clear(0xFF000000);
  EXPECT_EQ(DrawVerticalTransition(&Dst, &Src, {0, 5, 2, 5}, 100, 0), 255);
  // Zero and negative heights both return 255 and leave the pixels untouched.
  EXPECT_EQ(DrawVerticalTransition(&Dst, &Src, {0, 5, 2, 2}, 100, 0), 255);
  EXPECT_EQ(Dst.Pixel(0, 5), 0xFF000000u);
}

// --- Channel helpers and shaking -----------------------------------------------------------

TEST(ChannelHelpers, ClampSwapAndAssignInTheirOrder) {
  for (auto [In, Want] : {std::pair{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {INT32_MIN, 0}}) {
    int32_t V = In;
    // CheckRGB clamps into 0..255, even for INT32_MIN.
    CheckRGB(V);
    EXPECT_EQ(V, Want) << In;
  }
  int32_t A = 1, B = 2;
  SwapRGB(A, B);
  EXPECT_EQ(A, 2);
  EXPECT_EQ(B, 1);
  uint8_t R = 0, G = 0, Bl = 0;
  AssignRGB(R, G, Bl, 10, 20, 30);  // blue, green, red
  EXPECT_EQ(R, 30);
  EXPECT_EQ(G, 20);
  EXPECT_EQ(Bl, 10);
  TBitmap32 Bmp;
  Bmp.SetSize(3, 2);
  // ClearBmp32 empties the bitmap, and it also accepts nullptr.
  ClearBmp32(&Bmp);
  EXPECT_TRUE(Bmp.Empty());
  ClearBmp32(nullptr);
}

// The turning point is random; these hold for every one of them.
TEST(ShakeBitmap, NoTurnKeepsThePixelsOnTheBackground) {
  // Eight rounds, because the turning point is chosen at random each time.
  for (int Round = 0; Round < 8; ++Round) {
    TBitmap32 B;
    FillCoded(B, 10, 10);
    B.SetDrawMode(gr32::dmBlend);
    // Not transparent: the source is drawn colour-keyed by its outer colour.
    B.SetOuterColor(Coded(0, 0));
    // An angle of 0 with a red background, not transparent. Where the source has its key colour,
    // the red background shows, and the background becomes the outer colour.
    ShakeBitmapGR32(&B, 0, false, 0x0000FF, false);
    ASSERT_EQ(B.Width(), 10);
    ASSERT_EQ(B.Height(), 10);
    EXPECT_EQ(B.Pixel(0, 0), 0xFFFF0000u);  // the key colour shows the background
    EXPECT_EQ(B.Pixel(9, 9), Coded(9, 9));
    EXPECT_EQ(B.Pixel(3, 7), Coded(3, 7));
    EXPECT_EQ(B.OuterColor(), 0xFFFF0000u);
    EXPECT_NE(B.DrawMode(), gr32::dmTransparent);
  }
  TBitmap32 B;
  FillCoded(B, 10, 10);
  // With the transparent flag, the draw mode becomes transparent, the green background becomes the
  // outer colour, and the pixels stay as they were.
  ShakeBitmapGR32(&B, 0, false, 0x00FF00, true);
  EXPECT_EQ(B.DrawMode(), gr32::dmTransparent);
  EXPECT_EQ(B.OuterColor(), 0xFF00FF00u);
  EXPECT_EQ(B.Pixel(0, 0), Coded(0, 0));
  // ShakeBitmap: on white ($1FFFFFFF is taken as opaque white), same size.
  ShakeBitmap(&B, 0);
  EXPECT_EQ(B.OuterColor(), 0xFFFFFFFFu);
  EXPECT_EQ(B.Width(), 10);
}

TEST(ShakeBitmap, QuarterTurnWithAdjustedSize) {
  for (int Round = 0; Round < 8; ++Round) {
    TBitmap32 B;
    FillCoded(B, 20, 10, 7);
    // A quarter turn with the size adjusted swaps 20x10 into 10x20.
    ShakeBitmapGR32(&B, 90, true, 0x000000, true);
    ASSERT_EQ(B.Width(), 10);
    ASSERT_EQ(B.Height(), 20);
    // Every pixel is the background or a source pixel (nearest sampling of
    // a quarter turn); some of the source shows.
    int FromSource = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 10; ++x) {
        const gr32::TColor32 C = B.Pixel(x, y);
        if (C == 0xFF000000u) continue;
        // Each pixel that is not the black background must have the low byte 7 that FillCoded was
        // given.
        ASSERT_EQ(C & 0xFF, 7u) << x << "," << y;
        ++FromSource;
      }
    EXPECT_GT(FromSource, 20);
  }
  // Nil, empty and not finite angles do nothing.
  ShakeBitmapGR32(nullptr, 10, true, 0, false);
  TBitmap32 Empty;
  ShakeBitmap(&Empty, 10);
  EXPECT_TRUE(Empty.Empty());
  TBitmap32 B;
  FillCoded(B, 4, 4);
  // An infinite angle leaves the pixels as they were.
  ShakeBitmapGR32(&B, std::numeric_limits<float>::infinity(), true, 0, false);
  EXPECT_EQ(B.Pixel(1, 2), Coded(1, 2));
}
