// Arbitrary UTF-16 text, DrawText flags, rectangles and font choices fed to
// layout, drawing and measurement. The input: 4 bytes of flags, 16 bytes of
// rectangle, 1 byte of font choice, 1 of height, then UTF-16 code units.

#include <cstdint>
#include <cstring>

#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"

using namespace text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static gr32::TBitmap32* bitmap = [] {
    PinStandardFonts();
    auto* b = new gr32::TBitmap32;
    b->SetSize(96, 64);
    return b;
  }();
  if (Size < 22) return 0;
  uint32_t flags;
  int32_t rect[4];
  std::memcpy(&flags, Data, 4);
  std::memcpy(rect, Data + 4, 16);
  const uint8_t choice = Data[20];
  const int8_t height = int8_t(Data[21]);
  Data += 22;
  Size -= 22;
  String s(Size / 2, u'\0');
  std::memcpy(s.data(), Data, (Size / 2) * 2);

  static const char16_t* const kNames[] = {u"Tahoma", u"Microsoft YaHei", u"Courier New", u"Nope"};
  TFontDesc f = FontDesc(kNames[choice & 3], height, {});
  if (choice & 4) f.Style.Include(TFontStyle::Bold);
  if (choice & 8) f.Style.Include(TFontStyle::Italic);
  if (choice & 16) f.Style.Include(TFontStyle::Underline);
  if (choice & 32) f.Quality = TFontQuality::NonAntialiased;

  // Keep rectangles near the bitmap most of the time so that drawing runs.
  TRect r{rect[0], rect[1], rect[2], rect[3]};
  if (!(choice & 64)) r = {rect[0] % 128, rect[1] % 96, rect[2] % 256, rect[3] % 160};
  bitmap->Clear(0);
  DrawText(*bitmap, s, r, flags, f, 0xFF000000);
  TTextLayout layout;
  LayoutText(s, r, flags & ~DT_CALCRECT, f, layout);
  GetTextExtentPoint32(f, s);
  const TRect clip[] = {{0, 0, 20, 64}, {40, 10, 96, 30}};
  TTextOutOptions o;
  o.Align = flags & 0x11E;
  TextOut(TTextTarget{bitmap, clip}, r.Left, r.Top, s, f, 0x80FF0000, o);
  return 0;
}
