#pragma once
// PNG files to and from skin bitmaps, with the library's transparency rules:
// colours always come from an opaque decode; alpha comes only from an alpha
// channel (colour types 4 and 6), from the palette entries whose alpha is 0
// (their pixels transparent, all others opaque), or from a grey or RGB colour
// key, which makes exactly the pixels of that colour transparent. Partial
// transparency of a paletted image is ignored (opaque).

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/PngImage.h"

namespace riduze {

using rtl::String;

// Decodes the PNG at the stream's position into DstBitmap. Decoding errors
// raise rtl::EInvalidGraphic; DstBitmap is then left as it was.
void LoadPNGintoBitmap32(gr32::TBitmap32* DstBitmap, rtl::TStream& SrcStream, bool& AlphaChannelUsed);
// A missing file raises rtl::EFOpenError.
void LoadPNGintoBitmap32(gr32::TBitmap32* DstBitmap, const String& Filename, bool& AlphaChannelUsed);
// The same, and the draw mode becomes dmBlend when transparency was found,
// else dmOpaque.
void LoadPNGintoBitmap32(gr32::TBitmap32* DstBitmap, rtl::TStream& SrcStream);
void LoadPNGintoBitmap32(gr32::TBitmap32* DstBitmap, const String& Filename);

// Fills Dest from the bitmap: an 8-bit RGB image of its colours, or with
// Paletted an 8-bit palette image (up to 256 colours kept exactly, else the
// nearest of a colour cube). With Transparent, a palette image makes the
// entry nearest BgColor transparent, and an RGB image gets an alpha channel
// holding the bitmap's alpha. Never raises: any error gives False, and Dest
// may then hold part of the conversion.
bool Bitmap32ToPNG(const gr32::TBitmap32* Source, bool Paletted, bool Transparent, rtl::TColor BgColor,
                   vcl::TPngImage& Dest, int CompressionLevel = 9,
                   vcl::TInterlaceMethod InterlaceMethod = vcl::imNone);

// Converts as Bitmap32ToPNG does (not paletted) and saves the PNG file.
// Never raises: any error (an empty bitmap, a folder that does not exist)
// gives False.
bool SaveBitmap32ToPNG(const gr32::TBitmap32* Source, bool Transparent, gr32::TColor32 BgColor,
                       const String& Filename, int CompressionLevel = 9,
                       vcl::TInterlaceMethod InterlaceMethod = vcl::imNone);
// Into a PNG object: transparent (RGB and alpha), compression level 9, not
// interlaced.
bool SaveBitmap32ToPNG(const gr32::TBitmap32* Source, vcl::TPngImage& Dest);

}  // namespace riduze
