// The vector paths of the hot loops against plain references, on every
// vector level this machine has: random pixels from fixed seeds, widths 1 to
// 33 (every tail length of 4-, 8- and 16-pixel groups), sub-rectangles of
// wider bitmaps (rows further apart than they are wide) and clipping on
// every edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/BoxBlur.h"
#include "platform/gr32/ByteHSL.h"
#include "tests/gr32/SimdLevels.h"

namespace gr32 {
namespace {

class FastPaths : public testing::TestWithParam<TSimdLevel> {
 protected:
  void SetUp() override { FLevel = SetSimdLevel(GetParam()); }
  void TearDown() override { SetSimdLevel(FLevel); }

 private:
  TSimdLevel FLevel{};
};

INSTANTIATE_TEST_SUITE_P(Levels, FastPaths, testing::ValuesIn(AvailableSimdLevels()), SimdLevelName);

// Runs of one alpha class (opaque, transparent, translucent, mixed) so that
// whole vector groups share a class as well as mixing them.
void FillRuns(TBitmap32& B, int W, int H, std::mt19937& Rng) {
  B.SetSize(W, H);
  TColor32* P = B.Bits();
  for (int i = 0, N = W * H; i < N;) {
    const uint32_t Kind = Rng() % 4, Run = 1 + Rng() % 12;
    for (uint32_t k = 0; k < Run && i < N; ++k, ++i) {
      const uint32_t A = Kind == 0 ? 255 : Kind == 1 ? 0 : Kind == 2 ? 1 + Rng() % 254 : Rng() & 0xFF;
      P[i] = (Rng() & 0x00FFFFFFu) | (A << 24);
    }
  }
}

// Blended Draw of a sub-rectangle at an offset that may reach past any edge
// of the target, against the single-pixel operator.
TEST_P(FastPaths, BlendedDrawMatchesSinglePixelOver) {
  std::mt19937 Rng(17);
  for (int W = 1; W <= 33; ++W)
    for (int Round = 0; Round < 6; ++Round) {
      TBitmap32 Src, Dst;
      const int SW = W + int(Rng() % 5), SH = 1 + int(Rng() % 7);
      FillRuns(Src, SW, SH, Rng);
      FillRuns(Dst, 29 + int(Rng() % 9), 9, Rng);
      if (Round & 1)  // opaque targets take their own vector path
        for (int i = 0; i < Dst.Width() * Dst.Height(); ++i) Dst.Bits()[i] |= 0xFF000000u;
      const uint8_t Master = Round < 2 ? 255 : uint8_t(Rng());
      Src.SetDrawMode(dmBlend);
      Src.SetMasterAlpha(Master);
      const TRect S{int(Rng() % (SW - W + 1)), 0, 0, SH};
      const TRect SR{S.Left, 0, S.Left + W, SH};
      const int X = int(Rng() % 44) - 6, Y = int(Rng() % 7) - 3;
      TBitmap32 Before;
      Before.Assign(Dst);
      Dst.Draw(X, Y, SR, Src);
      for (int y = 0; y < Dst.Height(); ++y)
        for (int x = 0; x < Dst.Width(); ++x) {
          const int sx = x - X + SR.Left, sy = y - Y;
          const bool Inside = sx >= SR.Left && sx < SR.Right && sy >= 0 && sy < SH;
          const TColor32 Expected =
              Inside ? BlendOverM(Src.Pixel(sx, sy), Before.Pixel(x, y), Master) : Before.Pixel(x, y);
          ASSERT_EQ(Dst.Pixel(x, y), Expected) << "width " << W << " round " << Round << " at " << x << "," << y;
        }
    }
}

// Nearest stretching in every draw mode against the mapping of pixel
// centres, enlarging and shrinking, clipped.
TEST_P(FastPaths, NearestStretchMatchesPixelCentres) {
  std::mt19937 Rng(23);
  for (int W = 1; W <= 33; ++W)
    for (TDrawMode Mode : {dmOpaque, dmBlend, dmTransparent}) {
      TBitmap32 Src, Dst;
      FillRuns(Src, W, 1 + int(Rng() % 9), Rng);
      Src.SetDrawMode(Mode);
      Src.SetOuterColor(Src.Pixel(0, 0));
      FillRuns(Dst, 40, 30, Rng);
      TBitmap32 Before;
      Before.Assign(Dst);
      const TRect D = rtl::Bounds(int(Rng() % 11) - 5, int(Rng() % 11) - 5, 1 + int(Rng() % 50), 1 + int(Rng() % 40));
      const TRect S = Src.BoundsRect();
      if (D.Width() == S.Width() && D.Height() == S.Height()) continue;
      Dst.Draw(D, S, Src);
      for (int y = 0; y < Dst.Height(); ++y)
        for (int x = 0; x < Dst.Width(); ++x) {
          TColor32 Expected = Before.Pixel(x, y);
          if (rtl::PtInRect(D, TPoint{x, y})) {
            const int64_t i = x - D.Left, j = y - D.Top;
            const TColor32 P = Src.Pixel(int((2 * i + 1) * S.Width() / (2 * D.Width())),
                                         int((2 * j + 1) * S.Height() / (2 * D.Height())));
            Expected = Mode == dmOpaque ? P : Mode == dmBlend ? BlendOver(P, Expected) : P == Src.OuterColor() ? Expected : P;
          }
          ASSERT_EQ(Dst.Pixel(x, y), Expected) << "width " << W << " mode " << int(Mode) << " at " << x << "," << y;
        }
    }
}

// Linear (and draft) stretching on this level against the plain loops
// (TSimdLevel::Scalar), which Bitmap32_test checks against the documented
// filter: bit for bit, in every draw mode, enlarging and shrinking, clipped.
TEST_P(FastPaths, LinearStretchMatchesPlainLoops) {
  std::mt19937 Rng(31);
  for (int W = 1; W <= 33; ++W)
    for (TDrawMode Mode : {dmOpaque, dmBlend}) {
      TBitmap32 Src, Dst, Plain;
      FillRuns(Src, W + int(Rng() % 3), 1 + int(Rng() % 9), Rng);
      if (Rng() % 3 == 0)  // one alpha everywhere: the shared-alpha vector path throughout
        for (int i = 0; i < Src.Width() * Src.Height(); ++i) Src.Bits()[i] |= 0xFF000000u;
      Src.SetDrawMode(Mode);
      Src.SetResamplerClassName((W & 1) ? u"TLinearResampler" : u"TDraftResampler");
      FillRuns(Dst, 45, 30, Rng);
      Plain.Assign(Dst);
      const TRect S{int(Rng() % 2), 0, W, Src.Height()};
      const TRect D = rtl::Bounds(int(Rng() % 11) - 5, int(Rng() % 11) - 5, 1 + int(Rng() % 50), 1 + int(Rng() % 40));
      Dst.Draw(D, S, Src);
      {
        const TSimdLevelScope Scalar(TSimdLevel::Scalar);
        Plain.Draw(D, S, Src);
      }
      for (int k = 0; k < Dst.Width() * Dst.Height(); ++k)
        ASSERT_EQ(Dst.Bits()[k], Plain.Bits()[k]) << "width " << W << " mode " << int(Mode) << " pixel " << k;
    }
}

// The alpha-weighted filter on whole pictures against the plain loops: every
// pixel's alpha random (tiny alphas and extreme channels stress the
// rounding of its quotients), rows of one alpha each that differ from row
// to row (only the vertical mix is weighted), a translucent picture of
// one alpha with a single odd pixel, and alphas about half (the weighted
// sums straddle 2^23, where the vector quotient changes how it converts);
// enlarging (twice, where weights of
// exactly half meet rounding halves), shrinking and mixed.
TEST_P(FastPaths, WeightedLinearStretchMatchesPlainLoops) {
  std::mt19937 Rng(41);
  const TRect Targets[] = {{0, 0, 72, 44}, {0, 0, 131, 97}, {0, 0, 18, 11}, {-3, 2, 50, 90}, {0, 0, 36, 22}};
  for (int Picture = 0; Picture < 5; ++Picture)
    for (const TRect& D : Targets) {
      TBitmap32 Src, Dst, Plain;
      Src.SetSize(36, 22);
      for (int y = 0; y < Src.Height(); ++y) {
        const uint32_t RowAlpha = Rng() % 3 == 0 ? 255 : Rng() % 2 == 0 ? 0 : 1 + Rng() % 254;
        for (int x = 0; x < Src.Width(); ++x) {
          const uint32_t Extreme = (Rng() % 2) ? 0x00FF00FFu : 0x0000FF00u;
          const TColor32 C = Rng() % 4 == 0 ? Extreme : Rng() & 0x00FFFFFFu;
          uint32_t A = Picture == 0   ? Rng() & 0xFF
                       : Picture == 1 ? 1 + Rng() % 3
                       : Picture == 2 ? RowAlpha
                       : Picture == 3 ? 77
                                      : 126 + Rng() % 5;
          if (Picture == 3 && x == 11 && y == 7) A = 200;
          Src.Bits()[y * Src.Width() + x] = C | (A << 24);
        }
      }
      Src.SetDrawMode(dmOpaque);
      Src.SetResamplerClassName(u"TLinearResampler");
      Dst.SetSize(60, 100);
      Dst.Clear(0x12345678u);
      Plain.Assign(Dst);
      Dst.Draw(D, Src.BoundsRect(), Src);
      {
        const TSimdLevelScope Scalar(TSimdLevel::Scalar);
        Plain.Draw(D, Src.BoundsRect(), Src);
      }
      for (int k = 0; k < Dst.Width() * Dst.Height(); ++k)
        ASSERT_EQ(Dst.Bits()[k], Plain.Bits()[k]) << "picture " << Picture << " target " << D.Width() << "x"
                                                  << D.Height() << " pixel " << k;
    }
}

// Linear stretching at the scales where the vector passes change how they
// work, against the plain loops: columns and rows that fall exactly on a
// source pixel (weight 0), shrinking far enough that a group's taps do not
// lie within a few neighbouring pixels, sources narrower than a vector, a
// sub-rectangle whose neighbours outside it must lend nothing, clipping on
// every edge, and wide rows ending in every tail length of the 8- and
// 16-pixel groups. Each in pictures of mixed alpha, of one translucent
// alpha and fully transparent (the shared-alpha shortcuts), and a
// transparent one with scattered pixels of alpha 1 to 3 and extreme
// channels (the weighted filter's smallest divisors).
TEST_P(FastPaths, LinearStretchScalesMatchPlainLoops) {
  struct TCase {
    const char* Name;
    int SW, SH;     // source bitmap
    TRect S, D;     // source and target rectangles
    int DW, DH;     // target bitmap
  };
  std::vector<TCase> Cases = {
      {"thrice: whole-pixel taps", 40, 9, {0, 0, 40, 9}, {0, 0, 120, 27}, 125, 30},
      {"shrinking by 1.8", 36, 12, {0, 0, 36, 12}, {0, 0, 20, 7}, 24, 9},
      {"shrinking by 1.1", 37, 10, {0, 0, 37, 10}, {1, 1, 34, 10}, 40, 12},
      {"source narrower than eight", 5, 4, {0, 0, 5, 4}, {0, 0, 77, 9}, 80, 10},
      {"sub-rectangle, clipped on every edge", 64, 16, {13, 3, 45, 14}, {-7, -2, 90, 40}, 80, 35},
      {"one source pixel", 9, 3, {4, 1, 5, 2}, {2, 0, 40, 5}, 44, 6},
  };
  for (int W = 97; W <= 113; ++W) Cases.push_back({"wide row", 41, 5, {0, 0, 41, 5}, {0, 0, W, 11}, 115, 12});
  std::mt19937 Rng(43);
  for (const TCase& C : Cases)
    for (int Picture = 0; Picture < 4; ++Picture) {
      TBitmap32 Src, Dst, Plain;
      FillRuns(Src, C.SW, C.SH, Rng);
      if (Picture == 1 || Picture == 2)
        for (int i = 0; i < C.SW * C.SH; ++i) Src.Bits()[i] = (Src.Bits()[i] & 0x00FFFFFFu) | (Picture == 1 ? 0x5A000000u : 0u);
      if (Picture == 3)
        for (int i = 0; i < C.SW * C.SH; ++i)
          Src.Bits()[i] = Rng() % 4 ? 0u : ((1 + Rng() % 3) << 24) | ((Rng() % 2) ? 0x00FF00FFu : 0x0000FF00u);
      Src.SetResamplerClassName(u"TLinearResampler");
      FillRuns(Dst, C.DW, C.DH, Rng);
      Plain.Assign(Dst);
      Dst.Draw(C.D, C.S, Src);
      {
        const TSimdLevelScope Scalar(TSimdLevel::Scalar);
        Plain.Draw(C.D, C.S, Src);
      }
      for (int k = 0; k < C.DW * C.DH; ++k)
        ASSERT_EQ(Dst.Bits()[k], Plain.Bits()[k]) << C.Name << " (" << C.D.Width() << " wide) picture " << Picture
                                                  << " pixel " << k % C.DW << "," << k / C.DW;
    }
}

// The shift one pixel at a time through the model's two conversions.
TColor32 ReferenceShift(TColor32 C, int dH, int dS, int dL) {
  if ((C >> 24) == 0) return C;
  uint8_t H, S, L;
  ByteRGBToHSL(C, H, S, L);
  const int64_t NS = dS <= 0 ? int64_t(S) + int64_t(dS) * S / 100 : int64_t(S) + dS;
  return ByteHSLToRGB(uint8_t(H + dH), int32_t(std::clamp<int64_t>(NS, 0, 255)),
                      int32_t(std::clamp<int64_t>(int64_t(L) + dL, 0, 255)), int32_t(C >> 24));
}

// Every colour once for one setting (the vector divisions are exact only by
// an argument about their denominators), random colours for settings at and
// beyond the clamps; lengths not a multiple of the vector width.
TEST_P(FastPaths, HSLShiftMatchesTheModel) {
  struct Setting {
    int dH, dS, dL;
  };
  const Setting Settings[] = {{20, 10, -5}, {-37, -50, 40}, {300, -150, -300}, {0, 255, 0}, {-1, 400, 1000}, {128, -100, 255}};
  std::mt19937 Rng(37);
  for (const Setting& T : Settings) {
    const bool Every = &T == &Settings[0] && GetParam() != TSimdLevel::Scalar;
    std::vector<TColor32> P(Every ? size_t(1) << 24 : 100003);
    for (size_t i = 0; i < P.size(); ++i) {
      const uint32_t A = (Rng() % 5 == 0) ? 0 : 1 + Rng() % 255;
      P[i] = (Every ? TColor32(i) : TColor32(Rng()) & 0x00FFFFFFu) | (A << 24);
    }
    std::vector<TColor32> Out = P;
    ShiftByteHSL(Out.data(), Out.size(), T.dH, T.dS, T.dL);
    for (size_t i = 0; i < P.size(); ++i)
      ASSERT_EQ(Out[i], ReferenceShift(P[i], T.dH, T.dS, T.dL))
          << std::hex << P[i] << std::dec << " shift " << T.dH << "," << T.dS << "," << T.dL;
  }
}

// The blur's definition, one pixel at a time.
std::vector<TColor32> ReferencePass(const std::vector<TColor32>& P, int W, int H, int R, bool Rows) {
  std::vector<TColor32> Out(P.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint32_t Sum[3] = {0, 0, 0};
      for (int k = -R; k <= R; ++k) {
        const int xx = Rows ? std::clamp(x + k, 0, W - 1) : x, yy = Rows ? y : std::clamp(y + k, 0, H - 1);
        const TColor32 C = P[size_t(yy) * W + xx];
        for (int c = 0; c < 3; ++c) Sum[c] += (C >> (8 * c)) & 0xFF;
      }
      TColor32 V = P[size_t(y) * W + x] & 0xFF000000u;
      for (int c = 0; c < 3; ++c) V |= (Sum[c] / uint32_t(2 * R + 1)) << (8 * c);
      Out[size_t(y) * W + x] = V;
    }
  return Out;
}

TEST_P(FastPaths, BoxBlurMatchesDefinition) {
  std::mt19937 Rng(29);
  for (int W = 1; W <= 33; ++W)
    // Divisors with a bias and no shift (1..8), a bias and a shift (22, 63),
    // a shift alone (40, 64), and the plain loop (130).
    for (int R : {1, 2, 3, 8, 22, 40, 63, 64, 130}) {
      if (R > 8 && W % 8 != 1) continue;  // large radii: a few widths suffice
      // Some pictures are taller than the rows a pass keeps in flight.
      const int H = 1 + int(Rng() % (W % 3 == 0 ? 70 : 12));
      TBitmap32 B;
      FillRuns(B, W, H, Rng);
      std::vector<TColor32> Expected(B.Bits(), B.Bits() + W * H);
      const int RowPasses = int(Rng() % 3), ColumnPasses = int(Rng() % 4);
      const bool Grey = Rng() % 2 != 0;
      for (int k = 0; k < RowPasses; ++k) Expected = ReferencePass(Expected, W, H, R, true);
      for (int k = 0; k < ColumnPasses; ++k) Expected = ReferencePass(Expected, W, H, R, false);
      if (Grey)
        for (TColor32& C : Expected)
          C = Gray32(uint8_t((RedComponent(C) + GreenComponent(C) + BlueComponent(C)) / 3), AlphaComponent(C));
      BoxBlur(B, R, RowPasses, ColumnPasses, Grey);
      ASSERT_EQ(std::vector<TColor32>(B.Bits(), B.Bits() + W * H), Expected)
          << W << "x" << H << " radius " << R << " passes " << RowPasses << "+" << ColumnPasses << " grey " << Grey;
    }
}

// Wide pictures: long rows through the row passes' groups and every column
// step's vector widths and tails at once.
TEST_P(FastPaths, WideBoxBlurMatchesDefinition) {
  std::mt19937 Rng(31);
  struct TCase {
    int W, H, R, RowPasses, ColumnPasses;
    bool Grey;
  };
  // Row passes run block by block along the rows (windows across block
  // edges, radii beyond a block, many blocks); column steps take sixteen,
  // then eight, then two pixels and single ones.
  for (const TCase& C : {TCase{481, 9, 1, 2, 3, true}, TCase{1000, 23, 8, 2, 3, true}, TCase{967, 5, 8, 0, 1, false},
                         TCase{962, 30, 3, 1, 2, false}, TCase{483, 3, 127, 1, 1, true}, TCase{300, 17, 60, 2, 2, true},
                         TCase{129, 12, 64, 3, 1, false}, TCase{4000, 3, 2, 2, 0, true}, TCase{2050, 40, 8, 2, 3, true}}) {
    TBitmap32 B;
    FillRuns(B, C.W, C.H, Rng);
    std::vector<TColor32> Expected(B.Bits(), B.Bits() + C.W * C.H);
    for (int k = 0; k < C.RowPasses; ++k) Expected = ReferencePass(Expected, C.W, C.H, C.R, true);
    for (int k = 0; k < C.ColumnPasses; ++k) Expected = ReferencePass(Expected, C.W, C.H, C.R, false);
    if (C.Grey)
      for (TColor32& P : Expected)
        P = Gray32(uint8_t((RedComponent(P) + GreenComponent(P) + BlueComponent(P)) / 3), AlphaComponent(P));
    BoxBlur(B, C.R, C.RowPasses, C.ColumnPasses, C.Grey);
    ASSERT_EQ(std::vector<TColor32>(B.Bits(), B.Bits() + C.W * C.H), Expected)
        << C.W << "x" << C.H << " radius " << C.R << " passes " << C.RowPasses << "+" << C.ColumnPasses;
  }
}

TEST_P(FastPaths, MeanGreyMatchesDefinition) {
  std::mt19937 Rng(41);
  for (int N = 0; N <= 33; ++N) {
    std::vector<TColor32> P(static_cast<size_t>(N));
    for (auto& C : P) C = TColor32(Rng());
    if (N == 33) P[32] = 0x12FFFFFFu;  // the largest sum
    std::vector<TColor32> Out = P;
    MeanGrey(Out.data(), Out.size());
    for (int i = 0; i < N; ++i) {
      const uint32_t G = (RedComponent(P[i]) + GreenComponent(P[i]) + BlueComponent(P[i])) / 3;
      ASSERT_EQ(Out[i], Gray32(uint8_t(G), AlphaComponent(P[i]))) << N << "/" << i;
    }
  }
}

TEST_P(FastPaths, BoxBlurWithoutRadiusOrPixelsDoesNothing) {
  TBitmap32 B;
  BoxBlur(B, 3, 2, 3);
  EXPECT_TRUE(B.Empty());
  B.SetSize(3, 2);
  B.Clear(0x80FF0000u);
  B.SetPixel(1, 1, 0xFF00FF00u);
  BoxBlur(B, 0, 2, 3);
  EXPECT_EQ(B.Pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(B.Pixel(0, 0), 0x80FF0000u);
}

}  // namespace
}  // namespace gr32
