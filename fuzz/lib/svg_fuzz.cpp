// The SVG engine on arbitrary text: parse, style sheets and keyframes,
// timing, render at several times, the one-call render with an override,
// and the stand-alone readers (path data, transform lists, colours).
// Everything must stay quiet: no crash, no hang, no unbounded memory.

#include <cstddef>
#include <cstdint>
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

  riduze::RenderSvgToBitmap32(S, &B, 17, 17, 0, false, 1.0f);

  riduze::FlattenSvgPathData(S);
  riduze::ParseTransform(S);
  gr32::TColor32 C;
  riduze::ParseSvgColor(S, C);
  return 0;
}
