#pragma once
// JPEG files to and from TBitmap32, through libjpeg-turbo.
//
// Reading converts grey, YCbCr and RGB files to opaque ARGB; CMYK and YCCK
// files (as written by print software, Adobe-inverted or not) are converted
// to RGB with the naive formula R = (255-C)(255-K)/255. Any error in the
// data, including a file or a scan that ends before the image is complete
// (which libjpeg alone would pad with grey), raises
// rtl::EInvalidGraphic with a message starting "JPEG: "; the destination
// bitmap is then left untouched. Sizes beyond kMaxBitmapSide /
// kMaxBitmapPixels and progressive files with absurd scan counts are refused.
//
// Writing drops alpha (the colour bytes are written as they are).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

namespace gr32 {

enum class TJpegColorSpace : uint8_t { Unknown, Grayscale, RGB, YCbCr, CMYK, YCCK };

struct TJpegInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int Components = 0;  // 1, 3 or 4
  TJpegColorSpace ColorSpace = TJpegColorSpace::Unknown;
  bool Progressive = false;
};

// True if Data starts with an SOI marker followed by another marker.
bool IsJpeg(const uint8_t* Data, size_t Size);

TJpegInfo ReadJpegInfo(const uint8_t* Data, size_t Size);

void LoadJpeg(const uint8_t* Data, size_t Size, TBitmap32& Dst, TJpegInfo& Info);
void LoadJpeg(const uint8_t* Data, size_t Size, TBitmap32& Dst);
// From the stream's position; on success the stream is left after the EOI
// marker (or at its end).
void LoadJpeg(rtl::TStream& Stream, TBitmap32& Dst, TJpegInfo& Info);
void LoadJpeg(rtl::TStream& Stream, TBitmap32& Dst);
void LoadJpegFromFile(const rtl::String& FileName, TBitmap32& Dst);

struct TJpegWriteOptions {
  int Quality = 90;         // 1..100; clamped
  bool Grayscale = false;   // one-component file: Y = 0.299 R + 0.587 G + 0.114 B
  bool Progressive = false;
};
std::vector<uint8_t> EncodeJpeg(const TCustomBitmap32& Src, const TJpegWriteOptions& Options);
void SaveJpeg(const TCustomBitmap32& Src, rtl::TStream& Dst, const TJpegWriteOptions& Options);
void SaveJpeg(const TCustomBitmap32& Src, rtl::TStream& Dst);  // quality 90, colour
void SaveJpegToFile(const TCustomBitmap32& Src, const rtl::String& FileName, const TJpegWriteOptions& Options);

}  // namespace gr32
