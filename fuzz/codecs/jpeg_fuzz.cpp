// JPEG reader: any input either decodes or raises rtl::EInvalidGraphic.

#include <cstddef>
#include <cstdint>

#include "platform/codecs/Jpeg.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gr32;
  try {
    const TJpegInfo head = ReadJpegInfo(Data, Size);
    // Large but valid images only cost time; the size checks are tested elsewhere.
    if (int64_t(head.Width) * head.Height > (int64_t(1) << 20)) return 0;
    TBitmap32 bmp;
    LoadJpeg(Data, Size, bmp);
    if (int64_t(bmp.Width()) * bmp.Height() <= 4096) {
      const std::vector<uint8_t> again = EncodeJpeg(bmp, TJpegWriteOptions{});
      TBitmap32 back;
      LoadJpeg(again.data(), again.size(), back);
      if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) __builtin_trap();
    }
  } catch (const rtl::EInvalidGraphic&) {
  }
  return 0;
}
