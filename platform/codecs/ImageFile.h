#pragma once
// Loading an image whose format is not known in advance: the first bytes
// decide (PNG, JPEG or BMP signature), not the file name. Saving picks the
// format from the file name's extension.

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

namespace gr32 {

enum class TImageFormat : uint8_t { Unknown, Png, Jpeg, Bmp };

TImageFormat DetectImageFormat(const uint8_t* Data, size_t Size);
// Peeks at the stream; its position is left where it was.
TImageFormat DetectImageFormat(rtl::TStream& Stream);

// Decode into Dst and return the format found. An unknown format raises
// rtl::EInvalidGraphic "Unknown image format"; a missing file raises
// rtl::EFOpenError; decoding errors are those of the format's reader.
TImageFormat LoadImage(const uint8_t* Data, size_t Size, TBitmap32& Dst);
TImageFormat LoadImageFromStream(rtl::TStream& Stream, TBitmap32& Dst);
TImageFormat LoadImageFromFile(const rtl::String& FileName, TBitmap32& Dst);

// ".png" (RGBA), ".jpg"/".jpeg" (quality 90) or ".bmp" (32 bits), in any
// letter case; another extension raises rtl::EInvalidGraphic.
TImageFormat ImageFormatFromFileName(const rtl::String& FileName);
void SaveImageToFile(const TCustomBitmap32& Src, const rtl::String& FileName);

}  // namespace gr32
