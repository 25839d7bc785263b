// Recolouring arbitrary text as SVG: the rewrite of black fill and stroke
// attributes and style declarations must end, never read past the text,
// and be idempotent (a recoloured text has no black left to rewrite).
// Seed documents: fuzz/lib/svg_corpus/.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/String.h"
#include "src/svg/uRiDuzeSvgLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 256 * 1024) return 0;
  const rtl::String S = rtl::UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  const rtl::String Once = riduze::RecolorSvgText(S, u"#12AB9F");
  if (riduze::RecolorSvgText(Once, u"#12AB9F") != Once) __builtin_trap();
  riduze::TKwSvgBrush B;
  B.SetSource(S);
  riduze::ApplyColorToSvg(&B, vcl::clRed);
  return 0;
}
