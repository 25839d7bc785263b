// The compositing core: exact straight-alpha "over", its rounding, its fast
// paths, and the spans against the single-pixel operator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/gr32/detail/BlendCore.h"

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
// vector loops have tails) and every master alpha class.
TEST(Blend, SpansMatchSinglePixel) {
  std::mt19937 Rng(3);
  for (int Count = 0; Count < 40; ++Count) {
    std::vector<TColor32> Src(Count), Dst(Count);
    for (int i = 0; i < Count; ++i) {
      const uint32_t Kind = Rng() % 4;
      Src[i] = Kind == 0 ? Rng() & 0x00FFFFFF : Kind == 1 ? Rng() | 0xFF000000u : Rng();
      Dst[i] = (Rng() % 3 == 0) ? Rng() : Rng() | 0xFF000000u;
    }
    for (uint8_t M : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(255)}) {
      std::vector<TColor32> Out = Dst;
      BlendLine(Src.data(), Out.data(), Count, M);
      for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOverM(Src[i], Dst[i], M)) << Count << "/" << i;
    }
    const TColor32 Color = Rng();
    std::vector<TColor32> Out = Dst;
    BlendColorLine(Color, Out.data(), Count);
    for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOver(Color, Dst[i]));
    std::vector<uint8_t> Cov(Count);
    for (auto& C : Cov) C = uint8_t(Rng() % 3 == 0 ? 255 * (Rng() & 1) : Rng());
    Out = Dst;
    BlendColorCoverage(Color, Cov.data(), Out.data(), Count);
    for (int i = 0; i < Count; ++i) ASSERT_EQ(Out[i], BlendOverM(Color, Dst[i], Cov[i]));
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
