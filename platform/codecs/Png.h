#pragma once
// PNG files to and from TBitmap32, through libpng.
//
// Reading gives two things: the pixels as straight ARGB (every colour type
// and bit depth expanded to 8 bits per channel; 16-bit samples keep their
// high byte), and a TPngInfo describing the file as stored -- colour type,
// bit depth, interlacing, palette and tRNS data -- so that a caller can apply
// transparency rules of its own. In the decoded pixels transparency is
// already applied: an alpha channel gives the alpha, a palette's tRNS gives
// each entry's alpha, and a grey or RGB colour key gives alpha 0 to exactly
// the pixels whose stored samples equal the key (compared at full bit depth)
// and 255 to all others. Colour bytes are never altered by transparency.
//
// Errors: anything wrong with the data (not a PNG, bad CRC or zlib stream,
// truncation, sizes beyond kMaxBitmapSide / kMaxBitmapPixels) raises
// rtl::EInvalidGraphic with a message starting "PNG: ". The destination
// bitmap is left untouched when a read fails.
//
// Contents:
//   TPngColorType, TPngInterlace, TPngTransparency   the stored format
//   TPngInfo                                          header and transparency data
//   IsPng, ReadPngInfo, LoadPng...                    reading
//   TPngWriteOptions, EncodePng, SavePng...           writing

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

namespace gr32 {

// The values are the PNG colour-type numbers.
enum class TPngColorType : uint8_t {
  Grayscale = 0,
  RGB = 2,
  Palette = 3,
  GrayscaleAlpha = 4,
  RGBAlpha = 6,
};

enum class TPngInterlace : uint8_t { None = 0, Adam7 = 1 };

// How a file marks transparency:
//   None     no alpha channel, no tRNS (or a palette tRNS with every entry 255);
//   Bit      one colour key (grey/RGB tRNS), or a palette tRNS whose entries
//            are all 0 or 255 with at least one 0;
//   Partial  an alpha channel, or a palette tRNS with an entry strictly
//            between 0 and 255.
enum class TPngTransparency : uint8_t { None, Bit, Partial };

// A tRNS colour key as stored: raw samples at the file's bit depth.
struct TPngColorKey {
  uint16_t Red = 0, Green = 0, Blue = 0;  // RGB images
  uint16_t Gray = 0;                      // grey images
  friend bool operator==(const TPngColorKey&, const TPngColorKey&) = default;
};

struct TPngInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  TPngColorType ColorType = TPngColorType::RGB;
  uint8_t BitDepth = 8;  // bits per sample: 1, 2, 4, 8 or 16
  TPngInterlace Interlace = TPngInterlace::None;

  // PLTE as opaque colours; empty when the file has no palette (a palette
  // is optional in RGB files, where it is only a suggestion).
  std::vector<TColor32> Palette;
  // tRNS of a palette image: the alpha of the first PaletteAlpha.size()
  // entries; the remaining entries are opaque. Empty without tRNS.
  std::vector<uint8_t> PaletteAlpha;
  // tRNS of a grey or RGB image.
  bool HasColorKey = false;
  TPngColorKey ColorKey;   // valid when HasColorKey
  TColor32 ColorKey32 = 0; // the key scaled to 8 bits, as an opaque colour; valid when HasColorKey

  bool HasAlphaChannel() const {
    return ColorType == TPngColorType::GrayscaleAlpha || ColorType == TPngColorType::RGBAlpha;
  }
  bool IsGrayscale() const {
    return ColorType == TPngColorType::Grayscale || ColorType == TPngColorType::GrayscaleAlpha;
  }
  TPngTransparency Transparency() const;
  // The one transparent colour of TPngTransparency::Bit, opaque: the colour
  // key, or the first palette entry with alpha 0. 0 for the other modes.
  TColor32 TransparentColor() const;
  // Alpha of palette entry Index (255 beyond the tRNS entries).
  uint8_t PaletteEntryAlpha(size_t Index) const {
    return Index < PaletteAlpha.size() ? PaletteAlpha[Index] : uint8_t(255);
  }
};

// --- reading -------------------------------------------------------------

// True if Data starts with the 8-byte PNG signature.
bool IsPng(const uint8_t* Data, size_t Size);

// Header, palette and tRNS only; no pixels are decoded.
TPngInfo ReadPngInfo(const uint8_t* Data, size_t Size);
// The same from a stream; the stream's position is left where it was.
TPngInfo ReadPngInfo(rtl::TStream& Stream);

// Decodes a whole file held in memory. Bytes after IEND are ignored.
void LoadPng(const uint8_t* Data, size_t Size, TBitmap32& Dst, TPngInfo& Info);
void LoadPng(const uint8_t* Data, size_t Size, TBitmap32& Dst);
// Decodes from the stream's position; on success the stream is left just
// after the IEND chunk.
void LoadPng(rtl::TStream& Stream, TBitmap32& Dst, TPngInfo& Info);
void LoadPng(rtl::TStream& Stream, TBitmap32& Dst);
// A missing file raises rtl::EFOpenError.
void LoadPngFromFile(const rtl::String& FileName, TBitmap32& Dst, TPngInfo& Info);
void LoadPngFromFile(const rtl::String& FileName, TBitmap32& Dst);

// --- writing -------------------------------------------------------------

struct TPngWriteOptions {
  TPngColorType ColorType = TPngColorType::RGBAlpha;
  int CompressionLevel = 6;  // zlib level 0 (store) .. 9 (smallest); clamped
  TPngInterlace Interlace = TPngInterlace::None;

  // Palette images. Empty: the palette is built from the image's distinct
  // ARGB colours (more than 256 raises EInvalidGraphic). Given (1..256
  // entries): pixels take the exact entry, else the nearest (by premultiplied
  // colour and alpha, so any fully transparent pixel takes a transparent entry).
  // Entries with alpha below 255 are written to tRNS. The bit depth is the
  // smallest of 1, 2, 4, 8 that holds the palette.
  std::vector<TColor32> Palette;

  // Grey and RGB images: write this colour as the tRNS colour key (its alpha
  // is ignored; for grey its Intensity is the key).
  bool HasColorKey = false;
  TColor32 ColorKey = 0;
};
// Grey samples are the Intensity of each pixel; the alpha of RGB and grey
// images is dropped. An empty bitmap raises EInvalidGraphic.
std::vector<uint8_t> EncodePng(const TCustomBitmap32& Src, const TPngWriteOptions& Options);
void SavePng(const TCustomBitmap32& Src, rtl::TStream& Dst, const TPngWriteOptions& Options);
void SavePng(const TCustomBitmap32& Src, rtl::TStream& Dst);  // RGBA, level 6, not interlaced
void SavePngToFile(const TCustomBitmap32& Src, const rtl::String& FileName, const TPngWriteOptions& Options);
void SavePngToFile(const TCustomBitmap32& Src, const rtl::String& FileName);

}  // namespace gr32
