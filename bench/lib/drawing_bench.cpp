// The drawing toolkit's hot calls: nine-block frames of a button into a
// button-sized and a window-sized rectangle, the HSL shift and the box blur
// over a full-HD picture, and glows behind captions.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gr32/SimdLevel.h"
#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "src/resources/uRiDuzeResManager.h"

using namespace riduze;
using gr32::TBitmap32;

namespace {

// The first 68x27 frame of the default button strip (blending).
TBitmap32& ButtonFrame() {
  static TBitmap32* Frame = [] {
    auto* F = new TBitmap32;
    TRiDuzeImage* Strip = TRiDuzeResManagerObj()->GetImageByName(u"RiDuzeButton", false);
    F->SetSize(68, 27);
    CropBitmap32(Strip, F, 0, 0);
    Strip->CopyPropertiesTo(*F);
    return F;
  }();
  return *Frame;
}

// A full-HD picture with some structure (not one flat colour, which the HSL
// shift's one-entry cache would make free).
const TBitmap32& Photo() {
  static TBitmap32* P = [] {
    auto* B = new TBitmap32;
    B->SetSize(1920, 1080);
    std::mt19937 Rng(7);
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x)
        B->SetPixel(x, y, gr32::Color32(uint8_t(x / 8 + (Rng() & 15)), uint8_t(y / 5), uint8_t((x + y) / 12)));
    return B;
  }();
  return *P;
}

// The ceiling for any full-frame pass: a copy of the same full-HD bytes.
void BM_Memcpy(benchmark::State& state) {
  std::vector<gr32::TColor32> A(size_t(1920) * 1080, 0xFF102030u), B(A.size());
  for (auto _ : state) {
    std::memcpy(B.data(), A.data(), A.size() * sizeof(gr32::TColor32));
    benchmark::DoNotOptimize(B.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 4);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Arguments: target width and height, and whether the frame is blended
// (1) or copied (0).
void BM_NineBlock(benchmark::State& state) {
  TBitmap32 Dst;
  Dst.SetSize(int32_t(state.range(0)), int32_t(state.range(1)));
  const bool Blend = state.range(2) != 0;
  for (auto _ : state) {
    StretchBitmap(&ButtonFrame(), &Dst, Blend);
    benchmark::DoNotOptimize(Dst.Bits());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(Dst.Width()) * Dst.Height() * 4);
}
BENCHMARK(BM_NineBlock)
    ->ArgNames({"w", "h", "blend"})
    ->Args({200, 40, 0})
    ->Args({200, 40, 1})
    ->Args({1000, 600, 0})
    ->Args({1000, 600, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ApplyHSL(benchmark::State& state) {
  TBitmap32 B;
  for (auto _ : state) {
    state.PauseTiming();
    B.Assign(Photo());
    state.ResumeTiming();
    ApplyHSL(&B, 20, 10, -5);
  }
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 4);
}
BENCHMARK(BM_ApplyHSL)->Unit(benchmark::kMillisecond);

void BM_KwBoxBlur(benchmark::State& state) {
  TBitmap32 B;
  const int32_t Radius = int32_t(state.range(0)), Rep = int32_t(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    B.Assign(Photo());
    state.ResumeTiming();
    KwBoxBlur(&B, Radius, Rep);
  }
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 4);
}
BENCHMARK(BM_KwBoxBlur)->ArgNames({"r", "rep"})->Args({1, 2})->Args({8, 2})->Unit(benchmark::kMillisecond);

// The same on a machine without AVX-512 (the AVX2 paths), where it has it.
void BM_KwBoxBlurAvx2(benchmark::State& state) {
  const gr32::TSimdLevelScope Level(gr32::TSimdLevel::Avx2);
  BM_KwBoxBlur(state);
}
BENCHMARK(BM_KwBoxBlurAvx2)->ArgNames({"r", "rep"})->Args({1, 2})->Args({8, 2})->Unit(benchmark::kMillisecond);

void BM_DrawEffectText(benchmark::State& state) {
  text::PinStandardFonts();
  const text::TFontDesc Font = text::FontDesc(u"Tahoma", -12);
  TBitmap32 B;
  B.SetSize(300, 40);
  B.Clear(0xFF30507A);
  const TRect R{0, 0, int32_t(state.range(0)), 24};
  for (auto _ : state) {
    DrawEffectText(&B, Font, R, u"Settings and preferences", text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE,
                   0, 0xFFFFFE, 1, false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawEffectText)->ArgName("w")->Arg(200)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
