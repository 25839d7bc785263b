/*
 * Shared helpers that the image readers and writers call around their own parsing. RaiseInvalid
 * turns a format name and a reason into an rtl::EInvalidGraphic. CheckImageSize rejects bad
 * dimensions before any pixel buffer is sized. ReadRest pulls the rest of a stream into memory
 * under a size cap. StorePixels and WriteAll hand finished buffers to a bitmap or a stream. The
 * readers shown call StorePixels only after decoding has fully succeeded, so a failure leaves the
 * destination as it was.
 */
#include "platform/codecs/CodecSupport.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace gr32::codecs_detail {

void RaiseInvalid(std::string_view Format, std::string_view What) {
  std::string msg(Format);
  msg += ": ";
  msg += What;
  // The message is assembled as UTF-8 and converted once, so Format and What must be UTF-8 text.
  throw rtl::EInvalidGraphic(rtl::UTF8ToString(msg));
}

// Takes 64-bit sides so that signed 32-bit BMP fields and unsigned libjpeg dimensions both arrive
// without truncation; zero or negative sides raise before the limit test.
void CheckImageSize(std::string_view Format, int64_t Width, int64_t Height) {
  if (Width <= 0 || Height <= 0)
    RaiseInvalid(Format, "image has no pixels (" + std::to_string(Width) + " x " + std::to_string(Height) + ")");
  if (!IsValidBitmapSize(Width, Height))
    RaiseInvalid(Format, "image size " + std::to_string(Width) + " x " + std::to_string(Height) +
                             " exceeds the limits (sides up to " + std::to_string(kMaxBitmapSide) +
                             ", at most " + std::to_string(kMaxBitmapPixels) + " pixels)");
}

std::vector<uint8_t> ReadRest(rtl::TStream& Stream, std::string_view Format) {
  std::vector<uint8_t> bytes;
  const int64_t pos = Stream.Position();
  const int64_t size = Stream.Size();
  // The reservation is made only when Size() reports data ahead, and is capped first so a huge
  // reported size raises instead of allocating.
  if (size > pos) {
    if (size - pos > kMaxEncodedSize) RaiseInvalid(Format, "encoded data is too large");
    bytes.reserve(size_t(size - pos));
  }
  // Read in chunks until the stream runs dry: Size() is only a hint.
  uint8_t chunk[64 * 1024];
  for (;;) {
    const int64_t n = Stream.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    // The cap is checked again for each chunk because the stream may deliver more than Size()
    // promised.
    if (int64_t(bytes.size()) + n > kMaxEncodedSize) RaiseInvalid(Format, "encoded data is too large");
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void StorePixels(TBitmap32& Dst, int32_t Width, int32_t Height, const std::vector<TColor32>& Pixels) {
  // Inconsistent input returns without touching Dst, so the bitmap keeps its old size and pixels.
  if (Width < 0 || Height < 0 || Pixels.size() != size_t(Width) * size_t(Height)) return;
  Dst.SetSize(Width, Height);
  // The copy is skipped when there are no pixels.
  if (!Pixels.empty()) std::memcpy(Dst.Bits(), Pixels.data(), Pixels.size() * sizeof(TColor32));
  Dst.Changed();
}

void WriteAll(rtl::TStream& Stream, const std::vector<uint8_t>& Bytes) {
  // An empty buffer writes nothing.
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
}

}  // namespace gr32::codecs_detail
