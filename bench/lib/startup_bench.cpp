// Start-up cost of the default image set: building the default image module
// from its compiled-in stream (84 items, raw pixels, no decoding) and
// switching the store's list into cache mode, beside a plain copy of the
// same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResDM.h"
#include "src/resources/uRiDuzeResManager.h"

using namespace riduze;

static void BM_BuildDefaultModule(benchmark::State& state) {
  FreeRiDuzeResManagerObj();
  for (auto _ : state) {
    ReloadRiDuzeResDM();
    benchmark::DoNotOptimize(GetRiDuzeResDM());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(RiDuzeResDMStream().size()));
}
BENCHMARK(BM_BuildDefaultModule)->Unit(benchmark::kMicrosecond);

static void BM_BuildModuleAndStore(benchmark::State& state) {
  for (auto _ : state) {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
    benchmark::DoNotOptimize(TRiDuzeResManagerObj());  // parks all 84 images
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(RiDuzeResDMStream().size()));
}
BENCHMARK(BM_BuildModuleAndStore)->Unit(benchmark::kMicrosecond);

static void BM_FirstLookupOfEveryImage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
    TRiDuzeResManager* store = TRiDuzeResManagerObj();
    TRiDuzeImageList* list = store->ImageList();
    state.ResumeTiming();
    for (int i = 0; i < list->Bitmaps()->Count(); ++i)
      benchmark::DoNotOptimize(store->GetImageByName(list->Bitmaps()->Items(i)->ResID(), false));
  }
}
BENCHMARK(BM_FirstLookupOfEveryImage)->Unit(benchmark::kMicrosecond);

static void BM_PlainCopyOfTheStream(benchmark::State& state) {
  const std::span<const uint8_t> data = RiDuzeResDMStream();
  std::vector<uint8_t> copy(data.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), data.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_PlainCopyOfTheStream)->Unit(benchmark::kMicrosecond);
