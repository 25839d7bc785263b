#pragma once
// Windows BMP files to and from TBitmap32 (our own reader and writer).
//
// Reading: 1, 4 and 8 bits with a palette; 16 bits (5-5-5 or bit fields);
// 24 bits; 32 bits (BI_RGB or bit fields); bottom-up and top-down rows;
// BI_RGB, BI_BITFIELDS and BI_ALPHABITFIELDS; the core (12-byte), info
// (40), V2/V3 (52/56), OS/2 (64, uncompressed only), V4 (108) and V5 (124)
// headers. Alpha: from an alpha bit mask, or from the fourth byte of 32-bit
// BI_RGB pixels -- unless that byte is 0 in every pixel, when the image is
// taken as opaque (writers that leave the byte unused fill it with zeros;
// an explicit alpha mask is always trusted). Palette indices
// beyond the palette read as opaque black. Run-length compression is not
// supported and raises.
//
// Errors (not a BMP, sizes beyond kMaxBitmapSide / kMaxBitmapPixels,
// inconsistent headers, pixel data past the end of the file) raise
// rtl::EInvalidGraphic with a message starting "BMP: "; the destination is
// then left untouched.
//
// Writing: 32 bits per pixel with a V4 header and bit fields
// (A $FF000000, R $00FF0000, G $0000FF00, B $000000FF), bottom-up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

namespace gr32 {

// The values of the header's compression field.
enum class TBmpCompression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Jpeg = 4, Png = 5, AlphaBitFields = 6 };

struct TBmpInfo {
  int32_t Width = 0;
  int32_t Height = 0;          // always positive; see TopDown
  bool TopDown = false;
  uint32_t HeaderSize = 0;     // size of the info header: 12, 40, 52, 56, 64, 108, 124
  uint16_t BitCount = 0;       // 1, 4, 8, 16, 24 or 32
  TBmpCompression Compression = TBmpCompression::Rgb;
  uint32_t PaletteSize = 0;    // entries read from the file
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;  // 16 and 32 bits
  bool HasAlpha = false;       // alpha declared (ReadBmpInfo) / carried by the decoded pixels (LoadBmp)
};

// True if Data starts with "BM".
bool IsBmp(const uint8_t* Data, size_t Size);

TBmpInfo ReadBmpInfo(const uint8_t* Data, size_t Size);

void LoadBmp(const uint8_t* Data, size_t Size, TBitmap32& Dst, TBmpInfo& Info);
void LoadBmp(const uint8_t* Data, size_t Size, TBitmap32& Dst);
// From the stream's position; on success the stream is left after the file
// (as given by its header, or after the pixel data).
void LoadBmp(rtl::TStream& Stream, TBitmap32& Dst, TBmpInfo& Info);
void LoadBmp(rtl::TStream& Stream, TBitmap32& Dst);
void LoadBmpFromFile(const rtl::String& FileName, TBitmap32& Dst);

std::vector<uint8_t> EncodeBmp(const TCustomBitmap32& Src);
void SaveBmp(const TCustomBitmap32& Src, rtl::TStream& Dst);
void SaveBmpToFile(const TCustomBitmap32& Src, const rtl::String& FileName);

}  // namespace gr32
