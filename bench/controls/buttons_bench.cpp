// A form of 100 skinned buttons and 100 skinned labels on a skinned
// backdrop: the whole form repainted (every button and label renders its
// body again, as after a skin change) and one hover change (the pointer
// moves from one button to the next: two buttons render, and the window
// system copies two small rectangles), beside a memcpy of the form's pixels
// in the same run.
//
// Measured on the shared 2-core machine (load 6-9; CPU time, median of 3,
// two runs): memcpy of the 800 x 600 form 0.05 ms; full repaint (100 button
// bodies, 100 label bodies, the copies to their windows and the screen's
// composition) 1.9-2.5 ms, about 40-50x the memcpy; one hover change (two
// button bodies, counted by the button_renders counter) 22-33 us, about
// half a memcpy of the form.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/text/FontRegistry.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzeButton.h"
#include "src/controls/uRiDuzeLabel.h"
#include "src/controls/uRiDuzePanel.h"

using namespace riduze;

namespace {

constexpr int kFormW = 800, kFormH = 600;
constexpr int kCols = 10, kRows = 10;

struct TScene {
  std::unique_ptr<win::TDesktop> Desktop;
  vcl::TForm* Form = nullptr;
  std::vector<TRiDuzeButton*> Buttons;
  std::vector<TRiDuzeLabel*> Labels;
  int64_t ButtonRenders = 0;  // bodies of buttons drawn (OnCustomPaint runs last in each)

  TScene() {
    text::PinStandardFonts();
    Desktop = std::make_unique<win::TDesktop>();
    Form = new vcl::TForm(vcl::Application());
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetBounds(0, 0, kFormW, kFormH);
    auto* back = new TRiDuzePanel(Form);
    back->SetParent(Form);
    back->SetAlign(vcl::alClient);
    back->SetBackgroundFillType(ftGradient);
    back->SetAlpha(255);
    const int cw = kFormW / kCols, ch = kFormH / kRows;
    for (int i = 0; i < kCols * kRows; ++i) {
      auto* b = new TRiDuzeButton(Form);
      b->SetParent(back);
      b->SetCaption(u"Button " + rtl::IntToStr(i + 1));
      b->SetBounds((i % kCols) * cw + 2, (i / kCols) * ch + 4, cw - 4, 27);
      b->SetOnCustomPaint([this](vcl::TObject*, gr32::TBitmap32*) { ++ButtonRenders; });
      Buttons.push_back(b);
      auto* l = new TRiDuzeLabel(Form);
      l->SetParent(back);
      l->SetCaption(u"Label " + rtl::IntToStr(i + 1));
      l->SetLeft((i % kCols) * cw + 4);
      l->SetTop((i / kCols) * ch + 36);
      Labels.push_back(l);
    }
    Form->Show();
    Desktop->Pump();
    ButtonRenders = 0;
  }
  ~TScene() {
    vcl::DoneApplication();
    Desktop.reset();
  }
  void MoveTo(const TRiDuzeButton* B) {
    const vcl::TPoint p = B->ClientToScreen({B->Width() / 2, B->Height() / 2});
    Desktop->MouseMove(p.X, p.Y);
    Desktop->Pump();
  }
};

void BM_FormPixelsMemcpy(benchmark::State& State) {
  std::vector<uint32_t> a(size_t(kFormW) * kFormH, 1), b(size_t(kFormW) * kFormH);
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * kFormW * kFormH * 4);
}

// Every button and label invalidated and the form pumped: 200 bodies
// rendered and copied to their windows, the screen composed.
void BM_ButtonsFullRepaint(benchmark::State& State) {
  TScene s;
  for (auto _ : State) {
    for (TRiDuzeButton* b : s.Buttons) b->Invalidate();
    for (TRiDuzeLabel* l : s.Labels) l->Invalidate();
    s.Desktop->Pump();
  }
  State.counters["button_renders"] = benchmark::Counter(double(s.ButtonRenders), benchmark::Counter::kAvgIterations);
  State.SetBytesProcessed(int64_t(State.iterations()) * kFormW * kFormH * 4);
}

// The pointer from one button to its neighbour and back: per iteration one
// leave and one enter, two bodies rendered.
void BM_ButtonsHoverChange(benchmark::State& State) {
  TScene s;
  bool second = false;
  s.MoveTo(s.Buttons[44]);
  s.ButtonRenders = 0;
  for (auto _ : State) {
    second = !second;
    s.MoveTo(s.Buttons[second ? 45 : 44]);
  }
  State.counters["button_renders"] = benchmark::Counter(double(s.ButtonRenders), benchmark::Counter::kAvgIterations);
  State.SetBytesProcessed(int64_t(State.iterations()) * kFormW * kFormH * 4);
}

}  // namespace

BENCHMARK(BM_FormPixelsMemcpy);
BENCHMARK(BM_ButtonsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsHoverChange)->Unit(benchmark::kMicrosecond);
