// Repainting a form of N transparent panels after a resize (N = 25, 50,
// 100, 200 in a grid that follows the form's size, so every panel gets a
// new size and renders again), beside a memcpy of the form's pixels.
//
// Two backgrounds: panels straight on the form (each captures by letting
// the form paint into its buffer) and panels on a skinned backdrop panel
// (each copies its part out of the backdrop's buffer).
//
// Measured on the shared 2-core machine (load about 20; CPU time per frame,
// median of 3): memcpy of the 800 x 600 form 0.05 ms; on the form 1.1, 1.6,
// 3.5, 8.9 ms and on a skinned backdrop 2.1, 2.3, 3.9, 8.0 ms for 25, 50,
// 100, 200 panels. Up to 100 panels the cost grows about linearly; from 100
// to 200 it grows 2.0-2.5x, the extra going to the window system's region
// bookkeeping as N child windows move (about half of the profile at 200;
// pixel work about a tenth).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/text/FontRegistry.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzePanel.h"

using namespace riduze;

namespace {

constexpr int kFormW = 800, kFormH = 600;

struct TScene {
  std::unique_ptr<win::TDesktop> Desktop;
  vcl::TForm* Form = nullptr;
  vcl::TWinControl* Host = nullptr;
  std::vector<TRiDuzePanel*> Panels;
  int Cols = 1, Rows = 1;

  TScene(int N, bool OnBackdrop) {
    text::PinStandardFonts();
    Desktop = std::make_unique<win::TDesktop>();
    Form = new vcl::TForm(vcl::Application());
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetBounds(0, 0, kFormW, kFormH);
    Host = Form;
    if (OnBackdrop) {
      auto* back = new TRiDuzePanel(Form);
      back->SetParent(Form);
      back->SetAlign(vcl::alClient);
      back->SetBackgroundFillType(ftGradient);
      back->SetAlpha(255);
      Host = back;
    }
    while (Cols * Cols < N) ++Cols;
    Rows = (N + Cols - 1) / Cols;
    for (int i = 0; i < N; ++i) {
      auto* p = new TRiDuzePanel(Form);
      p->SetParent(Host);
      p->SetAlpha(160);
      Panels.push_back(p);
    }
    Layout();
    Form->SetOnResize([this](vcl::TObject*) { Layout(); });
    Form->Show();
    Desktop->Pump();
  }
  ~TScene() {
    vcl::DoneApplication();
    Desktop.reset();
  }
  void Layout() {
    // One realignment for the whole grid, as a layout would do it.
    const int cw = Host->ClientWidth() / Cols, ch = Host->ClientHeight() / Rows;
    Host->DisableAlign();
    for (size_t i = 0; i < Panels.size(); ++i) {
      const int c = int(i) % Cols, r = int(i) / Cols;
      Panels[i]->SetBounds(c * cw + 2, r * ch + 2, cw - 4, ch - 4);
    }
    Host->EnableAlign();
  }
};

void RunResize(benchmark::State& State, bool OnBackdrop) {
  TScene s(int(State.range(0)), OnBackdrop);
  bool small = false;
  for (auto _ : State) {
    small = !small;
    s.Form->SetBounds(0, 0, small ? kFormW - 16 : kFormW, small ? kFormH - 12 : kFormH);
    s.Desktop->Pump();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * kFormW * kFormH * 4);
}

void BM_PanelsOnForm(benchmark::State& State) { RunResize(State, false); }
void BM_PanelsOnSkinnedBackdrop(benchmark::State& State) { RunResize(State, true); }

void BM_FormPixelsMemcpy(benchmark::State& State) {
  std::vector<uint32_t> a(size_t(kFormW) * kFormH, 1), b(size_t(kFormW) * kFormH);
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * kFormW * kFormH * 4);
}

}  // namespace

BENCHMARK(BM_FormPixelsMemcpy);
BENCHMARK(BM_PanelsOnForm)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelsOnSkinnedBackdrop)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
