// BMP reader: any input either decodes or raises rtl::EInvalidGraphic; the
// format-sniffing loader is driven too. Decoded images survive a round trip
// through the writer unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/ImageFile.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gr32;
  try {
    TBitmap32 bmp;
    LoadBmp(Data, Size, bmp);
    if (int64_t(bmp.Width()) * bmp.Height() <= 65536) {
      const std::vector<uint8_t> again = EncodeBmp(bmp);
      TBitmap32 back;
      LoadImage(again.data(), again.size(), back);
      if (back.Width() != bmp.Width() || back.Height() != bmp.Height() ||
          std::memcmp(back.Bits(), bmp.Bits(), size_t(bmp.Width()) * bmp.Height() * 4) != 0)
        __builtin_trap();
    }
  } catch (const rtl::EInvalidGraphic&) {
  }
  return 0;
}
