// The SVG engine on arbitrary text: parse, style sheets and keyframes,
// timing, render at several times and in parts, the one-call render with an override,
// and the stand-alone readers (path data, transform lists, colours).
// Arbitrary text is also wrapped into a document with gradients, clip
// paths and group layers that refer to each other, so that mutations of
// small inputs reach those paths quickly (seed documents in
// fuzz/lib/svg_corpus/).
// Everything must stay quiet: no crash, no hang, no unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gr32/Bitmap32.h"
#include "src/svg/uKwSvgRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Large inputs only make each run slower; the readers are linear.
  if (Size > 256 * 1024) return 0;
  const std::string_view S(reinterpret_cast<const char*>(Data), Size);

  const riduze::TKwSvgDocument Doc(S);
  gr32::TBitmap32 B;
  for (double T : {0.0, 0.37, 1.5, 7.25, 1e9}) Doc.RenderAt(&B, 31, 23, T, 0, false, 1.0f);
  if (Doc.Duration() > 0) Doc.RenderAt(&B, 8, 40, Doc.Duration() * 0.5, 0x80FF0000u, true, 0.5f);
  float W, H;
  Doc.GetOriginalSize(W, H);
  // Parts of a large picture: a window inside, one at the far corner, and
  // windows that are empty or outside (refused quietly).
  Doc.RenderPartAt(&B, 4000, 3000, {1990, 1490, 2021, 1513}, 0.37, 0, false, 1.0f);
  Doc.RenderPartAt(&B, 16384, 16384, {16370, 16370, 16384, 16384}, 0, 0, false, 1.0f);
  Doc.RenderPartAt(&B, 100, 100, {50, 50, 50, 60}, 0, 0, false, 1.0f);
  Doc.RenderPartAt(&B, 100, 100, {90, 90, 110, 110}, 0, 0, false, 1.0f);

  riduze::RenderSvgToBitmap32(S, &B, 17, 17, 0, false, 1.0f);

  // The input as the content of a document whose paint servers, clip
  // paths and layered groups it can reference, override and nest in.
  std::string Wrapped =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><defs><linearGradient id="a" x2="1" )svg"
      R"svg(spreadMethod="reflect"><stop offset="0" stop-color="red"/><stop offset=".5" stop-color="#0f08"/></linearGradient>)svg"
      R"svg(<radialGradient id="b" href="#a" fx=".2" fr=".1"/><clipPath id="c" clipPathUnits="objectBoundingBox">)svg"
      R"svg(<circle cx=".5" cy=".5" r=".4"/></clipPath></defs><g opacity=".5" clip-path="url(#c)">)svg";
  Wrapped.append(S);
  Wrapped += R"svg(<rect width="20" height="20" fill="url(#b)" stroke="url(#a)"/></g></svg>)svg";
  riduze::RenderSvgToBitmap32(Wrapped, &B, 19, 13, 0, false, 1.0f);

  riduze::FlattenSvgPathData(S);
  riduze::ParseTransform(S);
  gr32::TColor32 C;
  riduze::ParseSvgColor(S, C);
  return 0;
}
