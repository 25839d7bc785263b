// DrawText throughput with warm caches: a typical caption and a wrapped
// paragraph, drawn onto a 32-bit bitmap; plus measurement alone.

#include <benchmark/benchmark.h>

#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"

using namespace text;

namespace {

const TFontDesc kFont = FontDesc(u"Tahoma", HeightFromPoints(9));

const String kCaption = u"Save changes to file";  // 20 characters
const String kParagraph =
    u"The document has been modified since it was last saved. Do you want to save the changes "
    u"before closing it? Unsaved changes will be lost if you close without saving, and cannot be undone.";

struct TSetup {
  gr32::TBitmap32 Bitmap;
  TSetup() {
    PinStandardFonts();
    Bitmap.SetSize(400, 200);
    Bitmap.Clear(0xFFF0F0F0);
  }
};

TSetup& Setup() {
  static TSetup s;
  return s;
}

void BM_DrawCaption(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) {
    TRect r{10, 10, 300, 34};
    benchmark::DoNotOptimize(DrawText(s.Bitmap, kCaption, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, kFont, 0xFF000000));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawCaption);

void BM_DrawWrappedParagraph(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) {
    TRect r{10, 10, 250, 190};
    benchmark::DoNotOptimize(DrawText(s.Bitmap, kParagraph, r, DT_WORDBREAK | DT_NOPREFIX, kFont, 0xFF000000));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWrappedParagraph);

void BM_CalcRectParagraph(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    TRect r{0, 0, 240, 0};
    benchmark::DoNotOptimize(DrawText(TTextTarget{}, kParagraph, r, DT_CALCRECT | DT_WORDBREAK, kFont, 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcRectParagraph);

void BM_TextWidthCaption(benchmark::State& state) {
  Setup();
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32(kFont, kCaption));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextWidthCaption);

}  // namespace
