// PNG reader: any input either decodes or raises rtl::EInvalidGraphic.
// Decoded images are written back and read again (the writer must accept
// whatever the reader produces).

#include <cstddef>
#include <cstdint>

#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gr32;
  try {
    const TPngInfo head = ReadPngInfo(Data, Size);
    // Large but valid images only cost time; the size checks are tested elsewhere.
    if (int64_t(head.Width) * head.Height > (int64_t(1) << 22)) return 0;
    TBitmap32 bmp;
    TPngInfo info;
    LoadPng(Data, Size, bmp, info);
    (void)info.Transparency();
    (void)info.TransparentColor();
    if (int64_t(bmp.Width()) * bmp.Height() <= 4096) {
      TPngWriteOptions o;
      o.ColorType = info.HasAlphaChannel() ? TPngColorType::RGBAlpha : TPngColorType::RGB;
      o.Interlace = info.Interlace;
      o.CompressionLevel = 1;
      const std::vector<uint8_t> again = EncodePng(bmp, o);
      TBitmap32 back;
      LoadPng(again.data(), again.size(), back);
      if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) __builtin_trap();
    }
  } catch (const rtl::EInvalidGraphic&) {
  }
  return 0;
}
