#pragma once
// PNG files to and from skin bitmaps, with the library's transparency rules:
// colours always come from an opaque decode; alpha comes only from an alpha
// channel (colour types 4 and 6) or from a single transparent colour (palette
// entry or colour key), which makes exactly the pixels of that colour
// transparent. Partial transparency of a paletted image is ignored (opaque).

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Stream.h"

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

// Saves the bitmap as RGB (or RGBA with the bitmap's alpha when Transparent)
// PNG. Never raises: any error gives False. BgColor is kept for callers of
// the paletted form and unused here.
bool SaveBitmap32ToPNG(const gr32::TBitmap32* Source, bool Transparent, gr32::TColor32 BgColor,
                       const String& Filename, int CompressionLevel = 9, int InterlaceMethod = 0);

}  // namespace riduze
