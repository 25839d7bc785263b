#pragma once
// Shared helpers of the image readers and writers: size limits, the error
// they raise, and whole-stream reading. Not part of the public interface.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

namespace gr32::codecs_detail {

// The largest encoded image a reader accepts from a stream. An uncompressed
// 32-bit bitmap of the largest allowed size (2^26 pixels) is 256 MiB.
constexpr int64_t kMaxEncodedSize = int64_t(300) << 20;

// Raises rtl::EInvalidGraphic with "<Format>: <What>".
[[noreturn]] void RaiseInvalid(std::string_view Format, std::string_view What);

// Raises unless 1 <= Width, Height <= kMaxBitmapSide and Width*Height <=
// kMaxBitmapPixels.
void CheckImageSize(std::string_view Format, int64_t Width, int64_t Height);

// Reads everything from Stream's position to its end (at most
// kMaxEncodedSize bytes; more raises EInvalidGraphic).
std::vector<uint8_t> ReadRest(rtl::TStream& Stream, std::string_view Format);

// Stores Pixels (Width*Height straight ARGB values, rows from the top) into
// Dst, which is resized. Dst is untouched if Pixels is inconsistent.
void StorePixels(TBitmap32& Dst, int32_t Width, int32_t Height, const std::vector<TColor32>& Pixels);

// Writes all of Bytes to Stream or raises rtl::EWriteError.
void WriteAll(rtl::TStream& Stream, const std::vector<uint8_t>& Bytes);

}  // namespace gr32::codecs_detail
