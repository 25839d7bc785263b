// The compositing core: exact straight-alpha "over", its rounding, its fast
// paths, and the spans against the single-pixel operator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/gr32/detail/BlendCore.h"
#include "tests/gr32/SimdLevels.h"

namespace gr32 {
namespace {

// The straight-alpha over in double precision, rounded to nearest.
TColor32 ReferenceOver(TColor32 F, TColor32 B, int M = 255) {
  const double Sa = AlphaComponent(F) / 255.0 * M / 255.0;
  const double Da = AlphaComponent(B) / 255.0;
  const double Ra = Sa + Da * (1 - Sa);
  auto Ch = [&](int Fc, int Bc) {
    if (Ra <= 0) return double(Bc);
    return (Fc * Sa + Bc * Da * (1 - Sa)) / Ra;
  };
  const int R = int(std::lround(Ch(RedComponent(F), RedComponent(B))));
  const int G = int(std::lround(Ch(GreenComponent(F), GreenComponent(B))));
  const int Bl = int(std::lround(Ch(BlueComponent(F), BlueComponent(B))));
  return Color32(uint8_t(R), uint8_t(G), uint8_t(Bl), uint8_t(std::lround(Ra * 255)));
}

int MaxChannelError(TColor32 A, TColor32 B) {
  int E = 0;
  for (int Sh = 0; Sh < 32; Sh += 8) E = std::max(E, std::abs(int((A >> Sh) & 0xFF) - int((B >> Sh) & 0xFF)));
  return E;
}

TEST(Blend, RoundingHelpersAreExactForAllBytes) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t Expected = uint32_t(std::lround(a * b / 255.0));
      ASSERT_EQ(MulDiv255(a, b), Expected) << a << "*" << b;
    }
  for (uint32_t x = 0; x <= 65535; ++x) ASSERT_EQ(detail::Div255(x), uint32_t(std::lround(x / 255.0))) << x;
}

struct OverCase {
  const char* Name;
  TColor32 F, B;
  uint8_t M;
  TColor32 Expected;
};

// Hand-computed cases (rounding: nearest, halves up).
const OverCase kOverCases[] = {
    {"source alpha 0 keeps destination", 0x00FF0000, 0x80123456, 255, 0x80123456},
    {"source alpha 255 replaces", 0xFF102030, 0x80FFFFFF, 255, 0xFF102030},
    {"master 0 keeps destination", 0xFFFF0000, 0xFF0000FF, 0, 0xFF0000FF},
    {"onto transparent keeps source colour", 0x40FF8000, 0x00000000, 255, 0x40FF8000},
    {"onto transparent white keeps source colour", 0x80102030, 0x00FFFFFF, 255, 0x80102030},
    {"onto transparent with master", 0xFFFF0000, 0x00000000, 128, 0x80FF0000},
    // 50% red over opaque blue: (255*128 + 0*127)/255 = 128, (255*127)/255 = 127.
    {"half red over opaque blue", 0x80FF0000, 0xFF0000FF, 255, 0xFF80007F},
    // Sa=128, Da=128: Wf=32640, Wb=128*127=16256, Den=48896, Ra=round(191.75)=192,
    // R = 255*32640/48896 = 170.2 -> 170, B = 255*16256/48896 = 84.8 -> 85.
    {"half red over half blue", 0x80FF0000, 0x800000FF, 255, 0xC0AA0055},
    {"white over translucent white stays white", 0x33FFFFFF, 0x99FFFFFF, 255, 0xADFFFFFF},
};

TEST(Blend, OverTable) {
  for (const auto& C : kOverCases) {
    EXPECT_EQ(BlendOverM(C.F, C.B, C.M), C.Expected) << C.Name;
    EXPECT_LE(MaxChannelError(BlendOverM(C.F, C.B, C.M), ReferenceOver(C.F, C.B, C.M)), 1) << C.Name;
  }
}

TEST(Blend, OntoOpaqueEqualsPlainBlend) {
  std::mt19937 Rng(7);
  for (int i = 0; i < 20000; ++i) {
    const TColor32 F = Rng();
    const TColor32 B = Rng() | 0xFF000000u;
    const uint32_t Sa = F >> 24;
    // The plain blend: each channel (Fc*Sa + Bc*(255-Sa)) / 255 rounded, alpha 255.
    auto Plain = [&](int Sh) {
      return uint32_t(std::lround((((F >> Sh) & 0xFF) * Sa + ((B >> Sh) & 0xFF) * (255 - Sa)) / 255.0));
    };
    const TColor32 Expected = 0xFF000000u | (Plain(16) << 16) | (Plain(8) << 8) | Plain(0);
    ASSERT_EQ(BlendOver(F, B), Expected) << std::hex << F << " over " << B;
  }
}

// The stated rounding, checked against its integer definition for every pair
// of alphas and a spread of channel values (the fast code divides through a
// floating-point reciprocal).
TEST(Blend, EveryAlphaPairRoundsAsStated) {
  const uint32_t Values[] = {0, 1, 2, 37, 64, 100, 127, 128, 129, 170, 200, 253, 254, 255};
  for (uint32_t Sa = 0; Sa < 256; ++Sa)
    for (uint32_t Da = 0; Da < 256; ++Da) {
      const uint32_t Wf = 255 * Sa, Wb = Da * (255 - Sa), Den = Wf + Wb;
      for (uint32_t Fc : Values)
        for (uint32_t Bc : Values) {
          const TColor32 F = Color32(uint8_t(Fc), uint8_t(Bc), uint8_t(255 - Fc), uint8_t(Sa));
          const TColor32 B = Color32(uint8_t(Bc), uint8_t(Fc), uint8_t(Fc ^ Bc), uint8_t(Da));
          TColor32 Expected = B;
          if (Den != 0) {
            auto Ch = [&](uint32_t X, uint32_t Y) { return (2 * (X * Wf + Y * Wb) + Den) / (2 * Den); };
            Expected = Color32(uint8_t(Ch(Fc, Bc)), uint8_t(Ch(Bc, Fc)), uint8_t(Ch(255 - Fc, Fc ^ Bc)),
                               uint8_t((2 * Den + 255) / 510));
          }
          ASSERT_EQ(BlendOver(F, B), Expected) << std::hex << F << " over " << B;
        }
    }
}

// Alpha is the exact Sa + Da*(1-Sa): never darkened, never forced to 255.
TEST(Blend, ResultAlphaIsExactOver) {
  for (uint32_t Sa = 0; Sa < 256; Sa += 5)
    for (uint32_t Da = 0; Da < 256; Da += 5) {
      const TColor32 R = BlendOver(SetAlpha(0x00FFFFFF, uint8_t(Sa)), SetAlpha(0x00FFFFFF, uint8_t(Da)));
      const long Expected = std::lround(Sa + Da * (255.0 - Sa) / 255.0);
      ASSERT_EQ(long(AlphaComponent(R)), Expected) << Sa << " over " << Da;
      if (Sa + Da > 0) {
        ASSERT_EQ(R & 0x00FFFFFFu, 0x00FFFFFFu) << Sa << " over " << Da;
      }
    }
}

TEST(Blend, MasterAlphaScalesSourceAlphaFirst) {
  std::mt19937 Rng(11);
  for (int i = 0; i < 20000; ++i) {
    const TColor32 F = Rng(), B = Rng();
    const uint8_t M = uint8_t(Rng());
    const TColor32 Scaled = SetAlpha(F, MulDiv255(AlphaComponent(F), M));
    ASSERT_EQ(BlendOverM(F, B, M), BlendOver(Scaled, B));
  }
}

// Differential test against the double-precision reference over random
// colours, alphas biased towards the fast-path boundaries.
TEST(Blend, RandomAgainstDoubleReference) {
  std::mt19937 Rng(20240601);
  const uint8_t Alphas[] = {0, 1, 2, 127, 128, 254, 255};
  auto RandomAlpha = [&]() -> uint8_t { return (Rng() & 1) ? Alphas[Rng() % 7] : uint8_t(Rng()); };
  int Worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const TColor32 F = SetAlpha(Rng(), RandomAlpha());
    const TColor32 B = SetAlpha(Rng(), RandomAlpha());
    const uint8_t M = (i & 1) ? 255 : RandomAlpha();
    const TColor32 R = BlendOverM(F, B, M);
    TColor32 Ref = ReferenceOver(SetAlpha(F, MulDiv255(AlphaComponent(F), M)), B);
    const int E = MaxChannelError(R, Ref);
    Worst = std::max(Worst, E);
    ASSERT_LE(E, 1) << std::hex << F << " over " << B << " master " << int(M) << ": " << R << " vs " << Ref;
  }
  RecordProperty("WorstError", Worst);
}

// The spans agree with the single-pixel operator for every length (the
// vector loops work in groups of four, eight and sixteen with tails), onto
// mixed and onto wholly opaque targets, for every master alpha and coverage
// class, on every vector path this machine has.
class BlendSpans : public testing::TestWithParam<TSimdLevel> {};

INSTANTIATE_TEST_SUITE_P(Levels, BlendSpans, testing::ValuesIn(AvailableSimdLevels()), SimdLevelName);

TEST_P(BlendSpans, MatchSinglePixel) {
  const TSimdLevelScope Level(GetParam());
  std::mt19937 Rng(3);
  auto RandomPixel = [&](uint32_t Kind) {
    return Kind == 0 ? Rng() & 0x00FFFFFF : Kind == 1 ? Rng() | 0xFF000000u : Rng();
  };
  for (int Count = 0; Count < 48; ++Count)
    for (bool OpaqueTarget : {false, true})
      for (int Round = 0; Round < 4; ++Round) {
        std::vector<TColor32> Src(Count), Dst(Count);
        // Runs of one alpha class so that whole groups of four share it.
        const uint32_t SrcKind = Rng() % 4;
        for (int i = 0; i < Count; ++i) {
          Src[i] = RandomPixel(Round == 0 ? Rng() % 3 : SrcKind % 3);
          Dst[i] = OpaqueTarget ? Rng() | 0xFF000000u : RandomPixel(Rng() % 3);
        }
        for (uint8_t M : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(255)}) {
          std::vector<TColor32> Out = Dst;
          BlendLine(Src.data(), Out.data(), Count, M);
          for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOverM(Src[i], Dst[i], M)) << Count << "/" << i;
        }
        const TColor32 Color = (Round & 1) ? Rng() | 0xFF000000u : Rng();
        std::vector<TColor32> Out = Dst;
        BlendColorLine(Color, Out.data(), Count);
        for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOver(Color, Dst[i])) << Count << "/" << i;
        std::vector<uint8_t> Cov(Count);
        const uint32_t CovKind = Rng() % 3;  // random, all 255, all 0
        for (auto& C : Cov) C = uint8_t(CovKind == 1 ? 255 : CovKind == 2 ? 0 : Rng());
        Out = Dst;
        BlendColorCoverage(Color, Cov.data(), Out.data(), Count);
        for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOverM(Color, Dst[i], Cov[i])) << Count << "/" << i;
        const TColor32 Key = Src.empty() ? 0 : Src[Rng() % Count];
        Out = Dst;
        CopyLineKeyed(Src.data(), Out.data(), Count, Key);
        for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], Src[i] == Key ? Dst[i] : Src[i]);
        Out = Dst;
        FillLine(Out.data(), size_t(Count), Color);
        EXPECT_EQ(Out, std::vector<TColor32>(Count, Color));
      }
}

// Translucent sources over translucent targets in whole vector groups (a
// layer over a layer): the vector paths divide in single precision and
// correct the quotient; every alpha pair, a spread of channel values.
TEST_P(BlendSpans, TranslucentOverTranslucentRoundsAsStated) {
  const TSimdLevelScope Level(GetParam());
  const uint8_t Values[] = {0, 1, 37, 127, 128, 129, 254, 255};
  std::vector<TColor32> Src, Dst;
  for (uint32_t Sa = 1; Sa < 255; ++Sa) {
    Src.clear();
    Dst.clear();
    for (uint32_t Da = 1; Da < 255; ++Da)
      for (uint8_t Fc : Values)
        for (uint8_t Bc : Values) {
          Src.push_back(Color32(Fc, Bc, uint8_t(255 - Fc), uint8_t(Sa)));
          Dst.push_back(Color32(Bc, Fc, uint8_t(Fc ^ Bc), uint8_t(Da)));
        }
    std::vector<TColor32> Out = Dst;
    BlendLine(Src.data(), Out.data(), int(Out.size()));
    for (size_t i = 0; i < Out.size(); ++i)
      ASSERT_EQ(Out[i], BlendOver(Src[i], Dst[i])) << std::hex << Src[i] << " over " << Dst[i];
  }
}

// Long rows whose alpha classes (transparent, opaque, in between) change in
// runs of 1 to 24 pixels on both sides, as skin pictures over layers do: the
// vector paths finish most lanes at once and queue the translucent-over-
// translucent ones across groups, so the queue fills, spills over and is
// left partly full at the end of a row. Every master alpha class.
TEST_P(BlendSpans, LongRowsOfMixedRunsMatchSinglePixel) {
  const TSimdLevelScope Level(GetParam());
  std::mt19937 Rng(11);
  auto FillRuns = [&](std::vector<TColor32>& Row) {
    for (size_t i = 0; i < Row.size();) {
      const uint32_t Kind = Rng() % 3;
      for (size_t Run = 1 + Rng() % 24; Run > 0 && i < Row.size(); --Run, ++i) {
        const uint32_t A = Kind == 0 ? 0 : Kind == 1 ? 255 : 1 + Rng() % 254;
        Row[i] = (Rng() & 0x00FFFFFFu) | (A << 24);
      }
    }
  };
  for (int Count : {47, 100, 257, 1000, 1921, 40000})
    for (uint8_t M : {uint8_t(255), uint8_t(128), uint8_t(1)}) {
      std::vector<TColor32> Src(static_cast<size_t>(Count)), Dst(static_cast<size_t>(Count));
      FillRuns(Src);
      FillRuns(Dst);
      std::vector<TColor32> Out = Dst;
      BlendLine(Src.data(), Out.data(), Count, M);
      for (int i = 0; i < Count; ++i)
        ASSERT_EQ(Out[i], BlendOverM(Src[i], Dst[i], M)) << Count << "/" << i << " master " << int(M);
    }
}

// Long fills; any start alignment and tail.
TEST(Blend, LongFillLine) {
  std::vector<TColor32> Buf((size_t(1) << 18) + 64, 7);
  for (size_t Offset : {size_t(0), size_t(1), size_t(3)}) {
    const size_t Count = (size_t(1) << 18) + 13 - Offset;
    FillLine(Buf.data() + Offset, Count, 0x89ABCDEF);
    for (size_t i = 0; i < Buf.size(); ++i)
      ASSERT_EQ(Buf[i], (i >= Offset && i < Offset + Count) ? 0x89ABCDEFu : 7u) << Offset << " @" << i;
    std::fill(Buf.begin(), Buf.end(), 7);
  }
}

TEST(Blend, CopyLineKeyedComparesAllBits) {
  const TColor32 Key = 0x00FF00FF;
  const TColor32 Src[] = {Key, 0xFFFF00FF, 0x01FF00FF, 0x12345678, Key};
  TColor32 Dst[] = {1, 2, 3, 4, 5};
  CopyLineKeyed(Src, Dst, 5, Key);
  const TColor32 Expected[] = {1, 0xFFFF00FF, 0x01FF00FF, 0x12345678, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Dst[i], Expected[i]) << i;
}

}  // namespace
}  // namespace gr32
