// Throughput of the bitmap hot loops in destination pixels per second, beside
// memcpy of the same bytes in the same run (the ceiling for any full-frame
// pass). Frame: 1920x1080.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/SimdLevel.h"
#include "platform/gr32/Transforms.h"

namespace {

using namespace gr32;

constexpr int kW = 1920, kH = 1080;

// An image with mixed alpha, as skin pictures are: about 40% opaque, 30%
// transparent and 30% in between, in runs of random length so branches see
// both smooth stretches and frequent changes.
void FillMixed(TBitmap32& B, int W, int H, uint32_t Seed) {
  B.SetSize(W, H);
  std::mt19937 Rng(Seed);
  TColor32* P = B.Bits();
  const size_t N = size_t(W) * H;
  for (size_t i = 0; i < N;) {
    const size_t Run = 1 + Rng() % 24;
    const uint32_t Kind = Rng() % 10;
    for (size_t k = 0; k < Run && i < N; ++k, ++i) {
      const TColor32 C = Rng() & 0x00FFFFFFu;
      const uint32_t A = Kind < 4 ? 255 : Kind < 7 ? 0 : 1 + Rng() % 254;
      P[i] = C | (A << 24);
    }
  }
}

void FillOpaque(TBitmap32& B, int W, int H, uint32_t Seed) {
  B.SetSize(W, H);
  std::mt19937 Rng(Seed);
  TColor32* P = B.Bits();
  for (size_t i = 0, N = size_t(W) * H; i < N; ++i) P[i] = Rng() | 0xFF000000u;
}

void Report(benchmark::State& State, int64_t Pixels) {
  State.SetItemsProcessed(State.iterations() * Pixels);
  State.SetBytesProcessed(State.iterations() * Pixels * 4);
  State.counters["Mpixel/s"] =
      benchmark::Counter(double(State.iterations()) * double(Pixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& State) {
  std::vector<TColor32> A(size_t(kW) * kH, 0xFF102030u), B(size_t(kW) * kH);
  for (auto _ : State) {
    std::memcpy(B.data(), A.data(), A.size() * sizeof(TColor32));
    benchmark::DoNotOptimize(B.data());
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_Memcpy);

void BM_Clear(benchmark::State& State) {
  TBitmap32 B;
  B.SetSize(kW, kH);
  for (auto _ : State) {
    B.Clear(0xFF336699u);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_Clear);

void BM_DrawOpaque(benchmark::State& State) {
  TBitmap32 Src, Dst;
  FillMixed(Src, kW, kH, 1);
  FillOpaque(Dst, kW, kH, 2);
  for (auto _ : State) {
    Dst.Draw(0, 0, Src);
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_DrawOpaque);

// Blended Draw of a mixed-alpha frame onto an opaque frame; the argument is
// the master alpha. Each iteration blends onto the result of the last, which
// stays opaque, so the work is the same every time.
void BM_DrawBlend(benchmark::State& State) {
  TBitmap32 Src, Dst;
  FillMixed(Src, kW, kH, 1);
  FillOpaque(Dst, kW, kH, 2);
  Src.SetDrawMode(dmBlend);
  Src.SetMasterAlpha(uint8_t(State.range(0)));
  for (auto _ : State) {
    Dst.Draw(0, 0, Src);
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_DrawBlend)->Arg(255)->Arg(128);

// The same onto a mixed-alpha target, restored each time from a copy outside
// the timed part (earlier figures timed the restore too, adding one
// BM_Memcpy to each).
// The argument: the vector level (3 AVX-512, 2 AVX2), clamped to the machine's.
void BM_DrawBlendOntoTranslucent(benchmark::State& State) {
  const gr32::TSimdLevelScope Level(gr32::TSimdLevel(State.range(0)));
  TBitmap32 Src, Dst, Orig;
  FillMixed(Src, kW, kH, 1);
  FillMixed(Orig, kW, kH, 3);
  Dst.SetSize(kW, kH);
  Src.SetDrawMode(dmBlend);
  // Every pass starts from the same translucent target: the restoring copy
  // (one memcpy of the frame) is made with the clock stopped.
  for (auto _ : State) {
    State.PauseTiming();
    std::memcpy(Dst.Bits(), Orig.Bits(), size_t(kW) * kH * 4);
    benchmark::ClobberMemory();
    State.ResumeTiming();
    Dst.Draw(0, 0, Src);
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_DrawBlendOntoTranslucent)->Arg(3)->Arg(2);

// Stretching 800x600 to 1920x1080; the argument: 0 opaque copy, 1 blended;
// for the linear ones a second one is the vector level as above.
void Stretch(benchmark::State& State, const char16_t* Resampler, bool MixedAlpha, bool WithLevel) {
  const gr32::TSimdLevelScope Level(WithLevel ? gr32::TSimdLevel(State.range(1)) : gr32::SimdLevel());
  TBitmap32 Src, Dst;
  if (MixedAlpha)
    FillMixed(Src, 800, 600, 4);
  else
    FillOpaque(Src, 800, 600, 4);
  FillOpaque(Dst, kW, kH, 5);
  Src.SetResamplerClassName(Resampler);
  Src.SetDrawMode(State.range(0) ? dmBlend : dmOpaque);
  for (auto _ : State) {
    Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
void BM_StretchNearest(benchmark::State& State) { Stretch(State, u"TNearestResampler", false, false); }
void BM_StretchLinear(benchmark::State& State) { Stretch(State, u"TLinearResampler", false, true); }
void BM_StretchLinearMixedAlpha(benchmark::State& State) { Stretch(State, u"TLinearResampler", true, true); }
BENCHMARK(BM_StretchNearest)->Arg(0)->Arg(1);
BENCHMARK(BM_StretchLinear)->Args({0, 3})->Args({1, 3})->Args({0, 2});
BENCHMARK(BM_StretchLinearMixedAlpha)->Args({0, 3})->Args({1, 3})->Args({0, 2});

// Shrinking 1920x1080 to 800x600 with the box filter (items: destination pixels).
void BM_ShrinkDraft(benchmark::State& State) {
  TBitmap32 Src, Dst;
  FillOpaque(Src, kW, kH, 6);
  Dst.SetSize(800, 600);
  Src.SetResamplerClassName(u"TDraftResampler");
  for (auto _ : State) {
    Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
    benchmark::ClobberMemory();
  }
  Report(State, 800 * 600);
}
BENCHMARK(BM_ShrinkDraft);

// Rotating a 1920x1080 frame by 30 degrees about its centre onto a frame of
// the same size (items: destination pixels of the whole frame).
void BM_TransformRotate(benchmark::State& State) {
  TBitmap32 Src, Dst;
  FillOpaque(Src, kW, kH, 7);
  Dst.SetSize(kW, kH);
  Src.SetResamplerClassName(State.range(0) ? u"TLinearResampler" : u"TNearestResampler");
  Src.SetDrawMode(dmBlend);
  TAffineTransformation T;
  T.Rotate(kW / 2.0, kH / 2.0, 30);
  for (auto _ : State) {
    Transform(Dst, Src, T);
    benchmark::ClobberMemory();
  }
  Report(State, int64_t(kW) * kH);
}
BENCHMARK(BM_TransformRotate)->Arg(0)->Arg(1);

}  // namespace
