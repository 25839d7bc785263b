// The mark-up engine of the mark-up label on arbitrary text: measuring,
// hit testing and drawing at a few widths and mouse positions, with the
// canvas's state checked to be unchanged afterwards. The input: one byte
// of choices (bit 7: the text is UTF-16LE, else one character per byte;
// bits 0-1: the layout width; bits 2-4: the owner-draw state; bit 5: a
// large font; bit 6: an odd ratio and scale), then the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gr32/Bitmap32.h"
#include "platform/text/FontRegistry.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "src/controls/uRiDuzeHtmlLabel.h"

namespace {

using namespace riduze;

void Check(bool Ok) {
  if (!Ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static gr32::TBitmap32* bitmap = [] {
    text::PinStandardFonts();
    auto* b = new gr32::TBitmap32;
    b->SetSize(160, 80);
    return b;
  }();
  if (Size < 1) return 0;
  const uint8_t choice = Data[0];
  ++Data;
  --Size;
  String s;
  if (choice & 0x80) {
    s.resize(Size / 2);
    std::memcpy(s.data(), Data, (Size / 2) * 2);
  } else {
    s.assign(Data, Data + Size);
  }

  static const int32_t kWidths[] = {0, 40, 160, 100000};
  const vcl::TRect rect{2, 3, kWidths[choice & 3], 80};
  vcl::TOwnerDrawState state;
  if (choice & 4) state.Include(vcl::odSelected);
  if (choice & 8) state.Include(vcl::odDisabled);
  if (choice & 16) state.Include(vcl::odReserved1);
  const double ratio = (choice & 64) ? 1e9 : DefaultSuperSubScriptRatio;
  const int32_t scale = (choice & 64) ? 1 << 30 : 100;

  bitmap->Clear(0xFFFFFFFF);
  vcl::TBitmap32Canvas tb(*bitmap);
  vcl::TCanvas& c = tb.Canvas();
  c.Font().SetSize((choice & 32) ? 30 : 8);
  c.Brush().SetStyle(vcl::bsClear);
  const vcl::TColor color = c.Font().Color();
  const int32_t size = c.Font().Size();

  const int32_t w = HTMLTextWidth(&c, rect, state, s, ratio, scale);
  const int32_t h = HTMLTextHeight(&c, s, ratio, scale);
  Check(w >= 0);
  Check(h >= 1);
  HTMLDrawText(&c, rect, state, s, ratio, vcl::clRed, scale);
  // Links are looked for where text is; one found is also found by the
  // hit test and drawn hot there.
  const int32_t points[][2] = {{5, 5}, {20, 8}, {60, 20}, {3, 40}, {150, 70}};
  for (const auto& p : points) {
    String link;
    const bool on = IsHyperLinkEx(&c, rect, s, p[0], p[1], link, vcl::clRed, ratio);
    String again;
    Check(on == IsHyperLinkEx(&c, rect, s, p[0], p[1], again, vcl::clRed, ratio));
    Check(link == again);
    HTMLDrawTextHL(&c, rect, state, s, p[0], p[1], ratio, vcl::clRed, scale);
  }
  // The canvas is as it was.
  Check(c.Font().Color() == color);
  Check(c.Font().Size() == size);
  Check(c.Font().Style().Empty());
  Check(c.Brush().Style() == vcl::bsClear);
  return 0;
}
