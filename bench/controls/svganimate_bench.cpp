// Twenty animated SVG icons (48 x 48) playing at 60 frames per second in
// the animation control on a headless form: each iteration plays one second
// of the desktop's virtual clock (every tick renders, paints and composes
// the twenty controls), so its CPU time divided by one second is the share
// of one core the animation takes. Beside it, in the same run, the same
// twenty frames each second rendered by the engine alone, by librsvg (static
// renders of the same documents: it does not play SMIL), and a memcpy of
// the frames' pixels.
//
// Counters: core_share (CPU seconds per second of animation), frames
// (control paints per second of animation).
//
// Measured on the shared 2-core machine (release build, load about 10; CPU
// time per second of animation, two runs): the control 31 and 41 ms, a
// share of 3 to 4 % of one core for 1250 paints (62.5 ticks of 16 ms x 20);
// the engine alone 20 and 22 ms; librsvg's static renders 29 and 20 ms;
// memcpy 0.13 ms. The control adds a third to the engine's cost: the
// parent's background copy, the blend and the window system's composition.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/FontRegistry.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "src/svg/uKwSvgRender.h"
#include "src/svg/uRiDuzeSvgAnimate.h"

#ifdef RD_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

using namespace riduze;

namespace {

constexpr int kIcons = 20, kSide = 48, kFps = 60;

// Five animated icons of the kinds applications show: a rotating arc,
// pulsing dots, bars changing height, a colour and scale beat, a CSS
// keyframes spin.
const std::vector<std::string>& Movies() {
  static const std::vector<std::string> V = {
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><circle cx="24" cy="24" r="17" fill="none" stroke="#DCE2E9" stroke-width="6"/><path d="M24 7 A17 17 0 0 1 41 24" fill="none" stroke="#2F7FD1" stroke-width="6" stroke-linecap="round"><animateTransform attributeName="transform" type="rotate" from="0 24 24" to="360 24 24" dur="1s" repeatCount="indefinite"/></path></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><circle cx="10" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="0.2;1;0.2" dur="1.2s" repeatCount="indefinite"/><animate attributeName="r" values="4;6;4" dur="1.2s" repeatCount="indefinite"/></circle><circle cx="24" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="1;0.2;1" dur="1.2s" repeatCount="indefinite"/></circle><circle cx="38" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="0.2;1;0.2" dur="1.2s" begin="0.4s" repeatCount="indefinite"/></circle></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><rect x="6" y="20" width="7" height="22" rx="2" fill="#2E9D5B"><animate attributeName="height" values="22;8;30;22" dur="0.9s" repeatCount="indefinite"/><animate attributeName="y" values="20;34;12;20" dur="0.9s" repeatCount="indefinite"/></rect><rect x="17" y="10" width="7" height="32" rx="2" fill="#2E9D5B"><animate attributeName="height" values="32;14;24;32" dur="1.1s" repeatCount="indefinite"/><animate attributeName="y" values="10;28;18;10" dur="1.1s" repeatCount="indefinite"/></rect><rect x="28" y="26" width="7" height="16" rx="2" fill="#2E9D5B"><animate attributeName="height" values="16;34;10;16" dur="0.8s" repeatCount="indefinite"/><animate attributeName="y" values="26;8;32;26" dur="0.8s" repeatCount="indefinite"/></rect></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><g transform="translate(24 25)"><g><animateTransform attributeName="transform" type="scale" values="1;1.18;1;1.1;1" keyTimes="0;0.15;0.3;0.45;1" dur="1.2s" repeatCount="indefinite"/><path transform="translate(-12 -12)" fill="#E53935" d="M12 21 C12 21 3 14.5 3 8.8 C3 5.6 5.4 3.5 8.3 3.5 C10 3.5 11.3 4.4 12 5.6 C12.7 4.4 14 3.5 15.7 3.5 C18.6 3.5 21 5.6 21 8.8 C21 14.5 12 21 12 21 Z"><animate attributeName="fill" values="#E53935;#8E44AD;#E53935" dur="2.4s" repeatCount="indefinite"/></path></g></g></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><style>@keyframes spin { from { transform: rotate(0deg) } to { transform: rotate(360deg) } } .star { animation: spin 3s linear infinite; transform-origin: center }</style><polygon class="star" fill="#D96C1E" points="24,6 29,18 42,19 32,27 35,40 24,33 13,40 16,27 6,19 19,18"/></svg>)svg",
  };
  return V;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class TCountingAnimate : public TRiDuzeSvgAnimate {
 public:
  using TRiDuzeSvgAnimate::TRiDuzeSvgAnimate;
  int64_t* Paints = nullptr;

 protected:
  void Paint() override {
    ++*Paints;
    TRiDuzeSvgAnimate::Paint();
  }
};

struct TScene {
  std::unique_ptr<win::TDesktop> Desktop;
  int64_t Paints = 0;

  TScene() {
    text::PinStandardFonts();
    Desktop = std::make_unique<win::TDesktop>();
    auto* form = new vcl::TForm(vcl::Application());
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(0, 0, 5 * (kSide + 8), 4 * (kSide + 8));
    form->SetColor(vcl::clWhite);
    for (int i = 0; i < kIcons; ++i) {
      auto* a = new TCountingAnimate(form);
      a->Paints = &Paints;
      a->SetParent(form);
      a->SetBounds((i % 5) * (kSide + 8) + 4, (i / 5) * (kSide + 8) + 4, kSide, kSide);
      a->Svg()->SetSource(rtl::UTF8ToString(Movies()[size_t(i) % Movies().size()]));
      a->SetFPS(kFps);
      a->Play();
    }
    form->Show();
    Desktop->Pump();
  }
  ~TScene() {
    vcl::DoneApplication();
    Desktop.reset();
  }
};

// One second of animation per iteration.
void BM_AnimateControl20At60(benchmark::State& State) {
  TScene s;
  s.Desktop->AdvanceTime(200);  // warm: documents prepared, buffers sized
  double cpu = 0;
  int64_t paints = 0;
  for (auto _ : State) {
    const int64_t p0 = s.Paints;
    const double c0 = CpuSeconds();
    s.Desktop->AdvanceTime(1000);
    cpu += CpuSeconds() - c0;
    paints += s.Paints - p0;
  }
  State.counters["core_share"] = cpu / double(State.iterations());
  State.counters["frames"] = double(paints) / double(State.iterations());
}

// The same second's frames rendered by the engine alone (no control, no
// window system): 20 icons x 60 frames.
void BM_EngineFrames20At60(benchmark::State& State) {
  std::vector<std::unique_ptr<TKwSvgDocument>> docs;
  for (int i = 0; i < kIcons; ++i)
    docs.push_back(std::make_unique<TKwSvgDocument>(Movies()[size_t(i) % Movies().size()]));
  gr32::TBitmap32 b;
  double cpu = 0;
  for (auto _ : State) {
    const double c0 = CpuSeconds();
    for (int f = 0; f < kFps; ++f)
      for (auto& d : docs) d->RenderAt(&b, kSide, kSide, f / double(kFps), 0, false, 1.0f);
    cpu += CpuSeconds() - c0;
    benchmark::DoNotOptimize(b.Bits());
  }
  State.counters["core_share"] = cpu / double(State.iterations());
}

// A memcpy of the pixels of one second's frames.
void BM_MemcpyFrames20At60(benchmark::State& State) {
  const size_t n = size_t(kSide) * kSide;
  std::vector<uint32_t> a(n, 1), b(n);
  double cpu = 0;
  for (auto _ : State) {
    const double c0 = CpuSeconds();
    for (int f = 0; f < kFps * kIcons; ++f) {
      std::memcpy(b.data(), a.data(), n * 4);
      benchmark::ClobberMemory();
    }
    cpu += CpuSeconds() - c0;
  }
  State.counters["core_share"] = cpu / double(State.iterations());
}

#ifdef RD_HAVE_RSVG
// librsvg drawing the same documents (static) 20 x 60 times.
void BM_RsvgFrames20At60(benchmark::State& State) {
  std::vector<RsvgHandle*> handles;
  for (int i = 0; i < kIcons; ++i) {
    const std::string& s = Movies()[size_t(i) % Movies().size()];
    handles.push_back(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(s.data()), s.size(), nullptr));
  }
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  const RsvgRectangle vp{0, 0, double(kSide), double(kSide)};
  double cpu = 0;
  for (auto _ : State) {
    const double c0 = CpuSeconds();
    for (int f = 0; f < kFps; ++f)
      for (RsvgHandle* h : handles) {
        cairo_t* cr = cairo_create(surf);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        if (h) rsvg_handle_render_document(h, cr, &vp, nullptr);
        cairo_destroy(cr);
      }
    cpu += CpuSeconds() - c0;
  }
  cairo_surface_destroy(surf);
  for (RsvgHandle* h : handles)
    if (h) g_object_unref(h);
  State.counters["core_share"] = cpu / double(State.iterations());
}
BENCHMARK(BM_RsvgFrames20At60)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK(BM_MemcpyFrames20At60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrames20At60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateControl20At60)->Unit(benchmark::kMillisecond);
