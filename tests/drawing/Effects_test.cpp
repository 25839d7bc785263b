// The box blur and the glow behind text.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"
#include "src/foundation/uKwComm.h"
#include "tests/drawing/DrawingTest.h"

using namespace riduze;
using namespace drawtest;
using gr32::TBitmap32;

namespace {

// The blur by its definition: a window of 2r+1 positions clamped to the line,
// one pass after another, then grey.
void ReferenceBlur(TBitmap32& B, int R, int Rep) {
  const int W = B.Width(), H = B.Height();
  auto Pass = [&](bool Rows) {
    TBitmap32 Src;
    Src.Assign(B);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint32_t S[3] = {0, 0, 0};
        for (int k = -R; k <= R; ++k) {
          const int X = Rows ? std::clamp(x + k, 0, W - 1) : x, Y = Rows ? y : std::clamp(y + k, 0, H - 1);
          const TColor32 C = Src.Pixel(X, Y);
          for (int c = 0; c < 3; ++c) S[c] += (C >> (8 * c)) & 0xFF;
        }
        const uint32_t N = uint32_t(2 * R + 1);
        B.SetPixel(x, y, (Src.Pixel(x, y) & 0xFF000000u) | ((S[2] / N) << 16) | ((S[1] / N) << 8) | (S[0] / N));
      }
  };
  for (int i = 0; i < Rep; ++i) Pass(true);
  for (int i = 0; i <= Rep; ++i) Pass(false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TColor32 C = B.Pixel(x, y);
      const uint32_t G = (((C >> 16) & 0xFF) + ((C >> 8) & 0xFF) + (C & 0xFF)) / 3;
      B.SetPixel(x, y, (C & 0xFF000000u) | (G << 16) | (G << 8) | G);
    }
}

void RandomFill(TBitmap32& B, int W, int H, std::mt19937& Rng) {
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, TColor32(Rng()));
}

}  // namespace

TEST(KwBoxBlur, MatchesTheDefinition) {
  std::mt19937 Rng(1234);
  struct Case {
    int W, H, R, Rep;
  };
  const Case Cases[] = {{13, 7, 1, 2}, {13, 7, 3, 0}, {5, 9, 20, 1}, {1, 1, 2, 3},
                        {17, 1, 1, 2}, {1, 17, 2, 1}, {40, 3, 7, 3}, {8, 8, 1, -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " r" << C.R << " rep" << C.Rep);
    TBitmap32 A, B;
    RandomFill(A, C.W, C.H, Rng);
    B.Assign(A);
    KwBoxBlur(&A, C.R, C.Rep);
    ReferenceBlur(B, C.R, C.Rep);
    for (int y = 0; y < C.H; ++y)
      for (int x = 0; x < C.W; ++x) ASSERT_EQ(Hex(A.Pixel(x, y)), Hex(B.Pixel(x, y))) << x << "," << y;
  }
}

TEST(KwBoxBlur, RadiusZeroChangesNothingHugeRadiusIsTheMean) {
  std::mt19937 Rng(99);
  TBitmap32 A, B;
  RandomFill(A, 9, 4, Rng);
  B.Assign(A);
  KwBoxBlur(&A, 0, 2);
  KwBoxBlur(&A, -3, 2);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(A.Pixel(x, 2), B.Pixel(x, 2));
  // A radius far beyond the size still costs one pass per line.
  A.SetSize(2, 1);
  A.SetPixel(0, 0, 0xFF000000);
  A.SetPixel(1, 0, 0xFFFFFFFF);
  KwBoxBlur(&A, 1 << 30, 1);
  // Either window holds about as many copies of each end: the mean, 127.
  EXPECT_EQ(A.Pixel(0, 0), 0xFF7F7F7Fu);
  EXPECT_EQ(A.Pixel(1, 0), 0xFF7F7F7Fu);
}

class EffectTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { text::PinStandardFonts(); }
  text::TFontDesc Font = text::FontDesc(u"Tahoma", -13);
};

TEST_F(EffectTextTest, BlankTextOrEmptyRectangleDrawsNothing) {
  TBitmap32 B;
  B.SetSize(40, 20);
  B.Clear(0xFF204080);
  int Changes = 0;
  B.SetOnChange([&](rtl::TObject*) { ++Changes; });
  DrawEffectText(&B, Font, {0, 0, 40, 20}, u"  \t ", 0, 0, 0xFFFFFF, 1, false);
  DrawEffectText(&B, Font, {10, 10, 5, 20}, u"Text", 0, 0, 0xFFFFFF, 1, false);
  DrawEffectText(&B, Font, {100, 100, 140, 120}, u"Text", 0, 0, 0xFFFFFF, 1, false);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(B.Pixel(20, 10), 0xFF204080u);
}

TEST_F(EffectTextTest, GlowsNearTheTextOnlyAndKeepsAlpha) {
  TBitmap32 B;
  B.SetSize(80, 30);
  B.Clear(0x80000000);
  DrawEffectText(&B, Font, {0, 0, 80, 30}, u"Glow", text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE, 0,
                 0xFFFFFF, 2, false);
  // Far from the text nothing moves (the rectangle is not tinted); near it
  // the pull is strong.
  EXPECT_EQ(B.Pixel(1, 1), 0x80000000u);
  EXPECT_EQ(B.Pixel(78, 28), 0x80000000u);
  uint32_t Brightest = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      EXPECT_EQ(B.Pixel(x, y) >> 24, 0x80u);
      Brightest = std::max(Brightest, B.Pixel(x, y) & 0xFF);
    }
  EXPECT_GT(Brightest, 100u);
}

// A rectangle one pixel high blurs a one-row mask (no row below to read).
TEST_F(EffectTextTest, OnePixelHighRectangle) {
  TBitmap32 B;
  B.SetSize(60, 20);
  B.Clear(0xFF000000);
  DrawEffectText(&B, Font, {0, 8, 60, 9}, u"Thin", text::DT_SINGLELINE | text::DT_VCENTER, 0, 0xFFFFFF, 1, false);
  ASSERT_EQ(B.Width(), 60);
  ASSERT_EQ(B.Height(), 20);
  int Glowing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const TColor32 P = B.Pixel(x, y);
      ASSERT_EQ(P >> 24, 255u) << x << "," << y;
      if (y != 8) {
        ASSERT_EQ(P, 0xFF000000u) << "outside the rectangle at " << x << "," << y;
      }
      if (y == 8 && P != 0xFF000000u) {
        // The glow is white: only ever lighter grey.
        EXPECT_TRUE(gr32::RedComponent(P) == gr32::GreenComponent(P) && gr32::GreenComponent(P) == gr32::BlueComponent(P))
            << std::hex << P;
        ++Glowing;
      }
    }
  EXPECT_GT(Glowing, 0);
  // A rectangle reaching past every edge: text laid out wholly above the
  // bitmap leaves it as it was; text partly inside glows inside only.
  B.Clear(0xFF000000);
  DrawEffectText(&B, Font, {-30, -30, 200, 200}, u"Clipped", 0, 0, 0x00FFFF, 1, false);
  for (int k = 0; k < 60 * 20; ++k) ASSERT_EQ(B.Bits()[k], 0xFF000000u) << k;
  DrawEffectText(&B, Font, {-12, -5, 200, 200}, u"Clipped", 0, 0, 0x00FFFF, 1, false);
  ASSERT_EQ(B.Width(), 60);
  ASSERT_EQ(B.Height(), 20);
  int Changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(B.Pixel(x, y) >> 24, 255u) << x << "," << y;
      Changed += B.Pixel(x, y) != 0xFF000000u;
    }
  EXPECT_GT(Changed, 0);
}
