// The SVG engine: parse and prepare, one-shot and prepared renders at icon
// and picture sizes, and animation frames; each beside librsvg on the same
// documents and sizes when librsvg is available (RD_HAVE_RSVG).
//
// Names: BM_<What>_Ours/<arg> and BM_<What>_Rsvg/<arg>, so that the ratio
// of a pair (librsvg time / our time) is the speed-up.
// librsvg renders into a cairo image surface of the same size; it does not
// play SMIL animations, so the animation benchmarks compare our frame with
// its static render of the same document.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "src/svg/uKwSvgRender.h"

#ifdef RD_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace {

using namespace riduze;

// --- documents ---------------------------------------------------------------------

// Typical 24 x 24 icons: filled paths with curves and arcs, a stroked icon,
// a styled one.
const std::vector<std::string>& Icons() {
  static const std::vector<std::string> V = {
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8zm-1-13h2v6h-2zm0 8h2v2h-2z"/></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M19.14 12.94c.04-.3.06-.61.06-.94 0-.32-.02-.64-.07-.94l2.03-1.58a.49.49 0 0 0 .12-.61l-1.92-3.32a.488.488 0 0 0-.59-.22l-2.39.96c-.5-.38-1.03-.7-1.62-.94l-.36-2.54a.484.484 0 0 0-.48-.41h-3.84c-.24 0-.43.17-.47.41l-.36 2.54c-.59.24-1.13.57-1.62.94l-2.39-.96c-.22-.08-.47 0-.59.22L2.74 8.87c-.12.21-.08.47.12.61l2.03 1.58c-.05.3-.09.63-.09.94s.02.64.07.94l-2.03 1.58a.49.49 0 0 0-.12.61l1.92 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.03.7 1.62.94l.36 2.54c.05.24.24.41.48.41h3.84c.24 0 .44-.17.47-.41l.36-2.54c.59-.24 1.13-.56 1.62-.94l2.39.96c.22.08.47 0 .59-.22l1.92-3.32c.12-.22.07-.47-.12-.61l-2.01-1.58zM12 15.6c-1.98 0-3.6-1.62-3.6-3.6s1.62-3.6 3.6-3.6 3.6 1.62 3.6 3.6-1.62 3.6-3.6 3.6z"/></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#333" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z"/><line x1="8" y1="9" x2="16" y2="9"/><line x1="8" y1="13" x2="13" y2="13"/><circle cx="18" cy="18" r="3" stroke-dasharray="2 1"/></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><style>.a{fill:#2a7ae2}.b{fill:#fff;opacity:.9}.c{fill:none;stroke:#1b4f91;stroke-width:1.5}</style><rect class="a" x="2" y="3" width="20" height="18" rx="3"/><rect class="b" x="5" y="7" width="14" height="2" rx="1"/><rect class="b" x="5" y="11" width="10" height="2" rx="1"/><polygon class="b" points="5,15 9,15 7,18"/><ellipse class="c" cx="17" cy="16" rx="3" ry="2"/></svg>)svg",
  };
  return V;
}

// A 24 x 24 icon filled with a linear and a radial gradient (href
// inheritance, gradientTransform, a focal point).
const std::string& GradientIcon() {
  static const std::string S =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><defs><linearGradient id="a" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6ad"/><stop offset=".6" stop-color="#27c" stop-opacity=".9"/><stop offset="1" stop-color="#149"/></linearGradient><linearGradient id="b" href="#a" gradientTransform="rotate(30 .5 .5)"/><radialGradient id="c" cx="12" cy="9" r="8" fx="10" fy="7" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#fff" stop-opacity=".8"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs><rect x="2" y="2" width="20" height="20" rx="4" fill="url(#a)"/><circle cx="12" cy="12" r="7" fill="url(#b)" stroke="url(#a)"/><ellipse cx="12" cy="9" rx="7" ry="5" fill="url(#c)"/></svg>)svg";
  return S;
}

// A 24 x 24 icon whose content is clipped by a path and a rounded
// rectangle in bounding-box units, with a group opacity layer.
const std::string& ClippedIcon() {
  static const std::string S =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><defs><clipPath id="k"><path d="M12 2l3 7h7l-5.5 4.5L18.5 21 12 16.5 5.5 21l2-7.5L2 9h7z"/></clipPath><clipPath id="r" clipPathUnits="objectBoundingBox"><rect x=".1" y=".1" width=".8" height=".8" rx=".2"/></clipPath></defs><g clip-path="url(#k)"><rect width="24" height="12" fill="#e33"/><rect y="12" width="24" height="12" fill="#33e"/></g><g opacity=".6" clip-path="url(#r)"><circle cx="8" cy="8" r="6" fill="#3c3"/><circle cx="14" cy="8" r="6" fill="#cc3"/></g></svg>)svg";
  return S;
}

// 10,000 shapes of all kinds in groups.
const std::string& BigDocument() {
  static const std::string S = [] {
    std::string D = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">)";
    for (int G = 0; G < 100; ++G) {
      D += "<g transform=\"translate(" + std::to_string(G % 10 * 100) + " " + std::to_string(G / 10 * 100) +
           ")\" fill=\"#" + std::to_string(100 + G) + "\">";
      for (int I = 0; I < 100; ++I) {
        const int X = I % 10 * 10, Y = I / 10 * 10;
        switch (I % 4) {
          case 0:
            D += "<rect x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) + "\" width=\"8\" height=\"8\"/>";
            break;
          case 1:
            D += "<circle cx=\"" + std::to_string(X + 4) + "\" cy=\"" + std::to_string(Y + 4) + "\" r=\"4\"/>";
            break;
          case 2:
            D += "<path d=\"M" + std::to_string(X) + " " + std::to_string(Y) + "c2 -2 6 -2 8 0s0 6 -4 8z\"/>";
            break;
          default:
            D += "<line x1=\"" + std::to_string(X) + "\" y1=\"" + std::to_string(Y) + "\" x2=\"" +
                 std::to_string(X + 8) + "\" y2=\"" + std::to_string(Y + 8) + "\" stroke=\"black\"/>";
        }
      }
      D += "</g>";
    }
    return D + "</svg>";
  }();
  return S;
}

// 300 rules over 1,000 elements with classes and ids.
const std::string& StyledDocument() {
  static const std::string S = [] {
    std::string D = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 320"><style>)";
    for (int R = 0; R < 100; ++R) {
      D += ".c" + std::to_string(R) + "{fill:rgb(" + std::to_string(R * 2) + ",80,160);stroke:#222}";
      D += "#e" + std::to_string(R * 10) + "{stroke-width:" + std::to_string(R % 4 + 1) + "}";
      D += "g .k" + std::to_string(R) + ", :is(rect,circle).k" + std::to_string(R) + ":hover{opacity:.8}";
    }
    D += "</style>";
    for (int G = 0; G < 10; ++G) {
      D += "<g>";
      for (int I = 0; I < 100; ++I) {
        const int N = G * 100 + I;
        D += "<rect id=\"e" + std::to_string(N) + "\" class=\"c" + std::to_string(N % 100) + " k" +
             std::to_string(N % 37) + "\" x=\"" + std::to_string(I % 10 * 32) + "\" y=\"" +
             std::to_string(G * 32) + "\" width=\"30\" height=\"30\"/>";
      }
      D += "</g>";
    }
    return D + "</svg>";
  }();
  return S;
}

// N animations of several kinds on a 64 x 64 picture.
std::string AnimatedDocument(int N) {
  std::string D = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)";
  for (int I = 0; I < N; ++I) {
    const int X = I % 32 * 2, Y = I / 32 % 32 * 2;
    D += "<rect x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) + "\" width=\"2\" height=\"2\" fill=\"red\">";
    switch (I % 4) {
      case 0:
        D += R"(<animate attributeName="opacity" values="1;0.2;1" dur="1.5s" repeatCount="indefinite"/>)";
        break;
      case 1:
        D += R"(<animate attributeName="fill" from="red" to="blue" dur="2s" begin="0.5s" fill="freeze"/>)";
        break;
      case 2:
        D += R"(<animateTransform attributeName="transform" type="rotate" values="0 32 32;360 32 32" dur="3s" repeatCount="indefinite" calcMode="spline" keySplines="0.4 0 0.6 1"/>)";
        break;
      default:
        D += R"(<animate attributeName="width" values="2;1;2" keyTimes="0;0.3;1" dur="1s" repeatCount="indefinite"/>)";
    }
    D += "</rect>";
  }
  return D + "</svg>";
}

const std::string& AnimatedDocumentCached(int N) {
  static std::string Docs[3] = {AnimatedDocument(10), AnimatedDocument(100), AnimatedDocument(1000)};
  return Docs[N == 10 ? 0 : (N == 100 ? 1 : 2)];
}

const std::string& RenderDocument() { return Icons()[1]; }

// --- ours ----------------------------------------------------------------------------

void BM_ParseIcons_Ours(benchmark::State& State) {
  size_t Bytes = 0;
  for (auto _ : State)
    for (const std::string& S : Icons()) {
      auto Root = ParseSvg(S);
      PrepareAnimations(Root.get());
      benchmark::DoNotOptimize(Root.get());
      Bytes += S.size();
    }
  State.SetBytesProcessed(int64_t(Bytes));
}

void ParseDoc(benchmark::State& State, const std::string& S) {
  for (auto _ : State) {
    auto Root = ParseSvg(S);
    PrepareAnimations(Root.get());
    benchmark::DoNotOptimize(Root.get());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(S.size()));
}
void BM_ParseBig_Ours(benchmark::State& State) { ParseDoc(State, BigDocument()); }
void BM_ParseStyled_Ours(benchmark::State& State) { ParseDoc(State, StyledDocument()); }

void BM_RenderOneShot_Ours(benchmark::State& State) {
  const int Size = int(State.range(0));
  gr32::TBitmap32 B;
  for (auto _ : State) RenderSvgToBitmap32(RenderDocument(), &B, Size, Size, 0, false, 1);
  State.SetItemsProcessed(State.iterations());
}

void BM_RenderPrepared_Ours(benchmark::State& State) {
  const int Size = int(State.range(0));
  const TKwSvgDocument Doc(RenderDocument());
  gr32::TBitmap32 B;
  for (auto _ : State) Doc.RenderAt(&B, Size, Size, 0, 0, false, 1);
  State.SetItemsProcessed(State.iterations());
}

void BM_RenderGradientIcon_Ours(benchmark::State& State) {
  const int Size = int(State.range(0));
  const TKwSvgDocument Doc(GradientIcon());
  gr32::TBitmap32 B;
  for (auto _ : State) Doc.RenderAt(&B, Size, Size, 0, 0, false, 1);
  State.SetItemsProcessed(State.iterations());
}

void BM_RenderClippedIcon_Ours(benchmark::State& State) {
  const int Size = int(State.range(0));
  const TKwSvgDocument Doc(ClippedIcon());
  gr32::TBitmap32 B;
  for (auto _ : State) Doc.RenderAt(&B, Size, Size, 0, 0, false, 1);
  State.SetItemsProcessed(State.iterations());
}

void BM_RenderBig_Ours(benchmark::State& State) {
  const int Size = int(State.range(0));
  const TKwSvgDocument Doc(BigDocument());
  gr32::TBitmap32 B;
  for (auto _ : State) Doc.RenderAt(&B, Size, Size, 0, 0, false, 1);
}

// The big document drawn at 4096 x 4096 and seen through a 64 x 64 control:
// the whole picture (argument 0, what a control at the document's own size
// rendered before) against only the part the control shows (1).
void BM_RenderBigThroughSmallWindow_Ours(benchmark::State& State) {
  const TKwSvgDocument Doc(BigDocument());
  gr32::TBitmap32 B;
  for (auto _ : State) {
    if (State.range(0) == 0)
      Doc.RenderAt(&B, 4096, 4096, 0, 0, false, 1);
    else
      Doc.RenderPartAt(&B, 4096, 4096, {2016, 2016, 2080, 2080}, 0, 0, false, 1);
  }
}

// One animation frame: evaluation and painting at 64 x 64.
void BM_AnimFrame_Ours(benchmark::State& State) {
  const TKwSvgDocument Doc(AnimatedDocumentCached(int(State.range(0))));
  gr32::TBitmap32 B;
  double T = 0;
  for (auto _ : State) {
    Doc.RenderAt(&B, 64, 64, T, 0, false, 1);
    T += 1.0 / 60;
  }
  State.SetItemsProcessed(State.iterations());
}

// Evaluation alone: every element's animated values at one time.
void EvalTree(const TSvgNode& N, double T, TSvgOverrides& Ov, size_t& Count) {
  TSvgMatrix M;
  bool HasX;
  ApplyNodeAnimations(N, T, Ov, M, HasX);
  Count += Ov.Items().size() + (HasX ? 1 : 0);
  for (const auto& C : N.Children) EvalTree(*C, T, Ov, Count);
}

void BM_AnimEval_Ours(benchmark::State& State) {
  const TKwSvgDocument Doc(AnimatedDocumentCached(int(State.range(0))));
  TSvgOverrides Ov;
  double T = 0;
  for (auto _ : State) {
    size_t Count = 0;
    EvalTree(*Doc.Root(), T, Ov, Count);
    benchmark::DoNotOptimize(Count);
    T += 1.0 / 60;
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// A rule that animates every element ("*{animation:...}") on documents of
// 1,000 and 10,000 elements: preparation and one frame's evaluation must
// grow linearly with the document.
std::string UniversalDocument(int N) {
  std::string D = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><style>
    * { animation: pulse 2s ease-in-out infinite; transform-origin: center }
    @keyframes pulse { 0% { opacity: 1; transform: rotate(0deg) } 50% { opacity: .3 } 100% { opacity: 1; transform: rotate(360deg) } }
  </style>)";
  for (int I = 0; I < N; ++I) D += "<circle cx=\"" + std::to_string(I % 100) + "\" cy=\"" + std::to_string(I / 100 % 100) + "\" r=\"0.4\"/>";
  return D + "</svg>";
}

void BM_UniversalAnimPrepare_Ours(benchmark::State& State) {
  const std::string S = UniversalDocument(int(State.range(0)));
  for (auto _ : State) {
    TKwSvgDocument Doc(S);
    benchmark::DoNotOptimize(Doc.Duration());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_UniversalAnimEval_Ours(benchmark::State& State) {
  const TKwSvgDocument Doc(UniversalDocument(int(State.range(0))));
  TSvgOverrides Ov;
  double T = 0;
  for (auto _ : State) {
    size_t Count = 0;
    EvalTree(*Doc.Root(), T, Ov, Count);
    benchmark::DoNotOptimize(Count);
    T += 1.0 / 60;
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_UniversalAnimPrepare_Ours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniversalAnimEval_Ours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ParseIcons_Ours);
BENCHMARK(BM_ParseBig_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStyled_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneShot_Ours)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderPrepared_Ours)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderGradientIcon_Ours)->Arg(16)->Arg(24)->Arg(48)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderClippedIcon_Ours)->Arg(16)->Arg(24)->Arg(48)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderBig_Ours)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBigThroughSmallWindow_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimFrame_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_AnimEval_Ours)->Arg(10)->Arg(100)->Arg(1000);

// --- librsvg ---------------------------------------------------------------------------

#ifdef RD_HAVE_RSVG

RsvgHandle* RsvgParse(const std::string& S) {
  GError* Err = nullptr;
  RsvgHandle* H = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(S.data()), S.size(), &Err);
  if (Err) g_error_free(Err);
  return H;
}

void RsvgRender(RsvgHandle* H, cairo_surface_t* Surface, int Size) {
  cairo_t* Cr = cairo_create(Surface);
  cairo_set_operator(Cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(Cr);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  const RsvgRectangle Viewport{0, 0, double(Size), double(Size)};
  GError* Err = nullptr;
  rsvg_handle_render_document(H, Cr, &Viewport, &Err);
  if (Err) g_error_free(Err);
  cairo_destroy(Cr);
}

void BM_ParseIcons_Rsvg(benchmark::State& State) {
  size_t Bytes = 0;
  for (auto _ : State)
    for (const std::string& S : Icons()) {
      RsvgHandle* H = RsvgParse(S);
      benchmark::DoNotOptimize(H);
      g_object_unref(H);
      Bytes += S.size();
    }
  State.SetBytesProcessed(int64_t(Bytes));
}

void RsvgParseDoc(benchmark::State& State, const std::string& S) {
  for (auto _ : State) {
    RsvgHandle* H = RsvgParse(S);
    benchmark::DoNotOptimize(H);
    g_object_unref(H);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(S.size()));
}
void BM_ParseBig_Rsvg(benchmark::State& State) { RsvgParseDoc(State, BigDocument()); }
void BM_ParseStyled_Rsvg(benchmark::State& State) { RsvgParseDoc(State, StyledDocument()); }

void BM_RenderOneShot_Rsvg(benchmark::State& State) {
  const int Size = int(State.range(0));
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  for (auto _ : State) {
    RsvgHandle* H = RsvgParse(RenderDocument());
    RsvgRender(H, Surface, Size);
    g_object_unref(H);
  }
  cairo_surface_destroy(Surface);
  State.SetItemsProcessed(State.iterations());
}

void RsvgRenderPrepared(benchmark::State& State, const std::string& Doc) {
  const int Size = int(State.range(0));
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  RsvgHandle* H = RsvgParse(Doc);
  for (auto _ : State) RsvgRender(H, Surface, Size);
  g_object_unref(H);
  cairo_surface_destroy(Surface);
  State.SetItemsProcessed(State.iterations());
}
void BM_RenderPrepared_Rsvg(benchmark::State& State) { RsvgRenderPrepared(State, RenderDocument()); }
void BM_RenderBig_Rsvg(benchmark::State& State) { RsvgRenderPrepared(State, BigDocument()); }
void BM_RenderGradientIcon_Rsvg(benchmark::State& State) { RsvgRenderPrepared(State, GradientIcon()); }
void BM_RenderClippedIcon_Rsvg(benchmark::State& State) { RsvgRenderPrepared(State, ClippedIcon()); }

void BM_AnimFrame_Rsvg(benchmark::State& State) {
  const int Size = 64;
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  RsvgHandle* H = RsvgParse(AnimatedDocumentCached(int(State.range(0))));
  for (auto _ : State) RsvgRender(H, Surface, Size);
  g_object_unref(H);
  cairo_surface_destroy(Surface);
  State.SetItemsProcessed(State.iterations());
}

BENCHMARK(BM_ParseIcons_Rsvg);
BENCHMARK(BM_ParseBig_Rsvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStyled_Rsvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneShot_Rsvg)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderPrepared_Rsvg)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderGradientIcon_Rsvg)->Arg(16)->Arg(24)->Arg(48)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderClippedIcon_Rsvg)->Arg(16)->Arg(24)->Arg(48)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_RenderBig_Rsvg)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimFrame_Rsvg)->Arg(10)->Arg(100)->Arg(1000);

#endif

}  // namespace
