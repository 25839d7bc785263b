// PNG reader: any input either decodes or raises rtl::EInvalidGraphic.
// Decoded images are written back and read again (the writer must accept
// whatever the reader produces). Chunk CRCs are repaired before decoding so
// that mutations reach the chunk parsers instead of failing the CRC check
// (which the unit tests cover).

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"

namespace {

uint32_t Be32(const uint8_t* P) { return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3]; }

void RepairCrcs(std::vector<uint8_t>& B) {
  size_t pos = 8;
  while (pos + 12 <= B.size()) {
    const uint32_t len = Be32(&B[pos]);
    if (len > B.size() - pos - 12) break;
    const uint32_t crc = uint32_t(crc32(0, &B[pos + 4], uInt(len + 4)));
    uint8_t* out = &B[pos + 8 + len];
    out[0] = uint8_t(crc >> 24), out[1] = uint8_t(crc >> 16), out[2] = uint8_t(crc >> 8), out[3] = uint8_t(crc);
    pos += 12 + size_t(len);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Input, size_t InputSize) {
  using namespace gr32;
  std::vector<uint8_t> bytes(Input, Input + InputSize);
  RepairCrcs(bytes);
  const uint8_t* Data = bytes.data();
  const size_t Size = bytes.size();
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
