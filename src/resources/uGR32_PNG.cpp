/*
 * Decodes PNG streams or files into 32-bit bitmaps, and encodes 32-bit bitmaps back into PNG
 * objects or files. Loading first decodes into a temporary bitmap. ApplyTransparencyRules then
 * rewrites the alpha by the image's transparency mode, and only after that are the pixels copied
 * into the destination, so a decode that throws leaves the destination untouched. The overloads
 * without the flag also set the draw mode from whether transparency was used. Saving assigns the
 * source to a platform bitmap and then to the PNG object. It then adds a transparency chunk for
 * palette images, or an alpha channel filled from the source's alpha for grey and RGB images, and
 * every exception comes back as false.
 */
#include "src/resources/uGR32_PNG.h"

#include <algorithm>

#include "platform/codecs/Png.h"
#include "platform/rtl/FileStream.h"
#include "platform/vcl/Bitmap.h"

namespace riduze {

using gr32::TBitmap32;
using gr32::TPngInfo;
using gr32::TPngTransparency;

namespace {

// Applies the transparency rules to freshly decoded pixels (whose alpha the
// codec already filled in) and returns whether any transparency was used.
bool ApplyTransparencyRules(TBitmap32& Bmp, const TPngInfo& Info) {
  gr32::TColor32* p = Bmp.Bits();
  const size_t n = size_t(Bmp.Width()) * size_t(Bmp.Height());
  const TPngTransparency mode = Info.Transparency();
  // Partial transparency with an alpha channel keeps the codec's alpha as it is. Partial
  // transparency without one matches none of the branches below and ends in the opaque loop at the
  // end.
  if (mode == TPngTransparency::Partial && Info.HasAlphaChannel()) return true;  // alpha as decoded
  if (mode == TPngTransparency::Bit && Info.ColorType == gr32::TPngColorType::Palette) {
    // Every entry with alpha 0 is transparent, not only the first one; the
    // codec's alpha is already 0 or 255 per entry.
    for (size_t i = 0; i < n; ++i)
      p[i] = gr32::AlphaComponent(p[i]) == 0 ? (p[i] & 0x00FFFFFFu) : (p[i] | 0xFF000000u);
    // Palette images with bit transparency always count as using transparency, even when no entry
    // had alpha 0.
    return true;
  }
  if (mode == TPngTransparency::Bit) {
    // The key is forced opaque so that decoded alpha does not affect the match. For example, key
    // 0x00FF00FF becomes 0xFFFF00FF; a pixel 0x80FF00FF is made 0xFFFF00FF, equals the key, and is
    // stored as 0x00FF00FF.
    const gr32::TColor32 key = Info.TransparentColor() | 0xFF000000u;
    for (size_t i = 0; i < n; ++i) {
      const gr32::TColor32 opaque = p[i] | 0xFF000000u;
      p[i] = opaque == key ? (opaque & 0x00FFFFFFu) : opaque;
    }
    return true;
  }
  // Without transparency every pixel gets alpha 255, and false lets callers choose dmOpaque.
  for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
  return false;
}

}  // namespace

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, rtl::TStream& SrcStream, bool& AlphaChannelUsed) {
  TBitmap32 decoded;
  TPngInfo info;
  gr32::LoadPng(SrcStream, decoded, info);
  const bool used = ApplyTransparencyRules(decoded, info);
  // SetSize gives the destination exactly Width*Height pixels, which is the count copy_n writes.
  DstBitmap->SetSize(decoded.Width(), decoded.Height());
  std::copy_n(decoded.Bits(), size_t(decoded.Width()) * size_t(decoded.Height()), DstBitmap->Bits());
  DstBitmap->Changed();
  // The flag is written only after everything succeeded, so on an exception the caller's variable
  // keeps its value.
  AlphaChannelUsed = used;
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, const String& Filename, bool& AlphaChannelUsed) {
  // The file is opened read-only without locking out other openers, and it is closed when f leaves
  // scope, also on an exception.
  rtl::TFileStream f(Filename, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadPNGintoBitmap32(DstBitmap, f, AlphaChannelUsed);
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, rtl::TStream& SrcStream) {
  bool used = false;
  LoadPNGintoBitmap32(DstBitmap, SrcStream, used);
  // The draw mode is set only after a successful load; an exception skips it.
  DstBitmap->SetDrawMode(used ? gr32::dmBlend : gr32::dmOpaque);
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, const String& Filename) {
  rtl::TFileStream f(Filename, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadPNGintoBitmap32(DstBitmap, f);
}

bool Bitmap32ToPNG(const TBitmap32* Source, bool Paletted, bool Transparent, rtl::TColor BgColor,
                   vcl::TPngImage& Dest, int CompressionLevel, vcl::TInterlaceMethod InterlaceMethod) {
  try {
    if (Source == nullptr) return false;
    vcl::TBitmap platformBitmap;
    // Assign may throw, for example for an unsupported source; the catch below turns that into
    // false.
    platformBitmap.Assign(Source);
    // Reducing to 8 bits here makes the PNG assignment produce a palette image.
    if (Paletted) platformBitmap.SetPixelFormat(vcl::pf8bit);
    Dest.Assign(&platformBitmap);
    // Set after the assignment, which starts a new header.
    Dest.SetCompressionLevel(CompressionLevel);
    Dest.SetInterlaceMethod(InterlaceMethod);
    // Without Transparent, or with nothing to write, the PNG is complete once compression and
    // interlace are set.
    if (!Transparent || Dest.Empty()) return true;
    const uint8_t colorType = Dest.Header().ColorType;
    // Palette images get a transparency chunk if they lack one, and BgColor picks the entry to
    // make transparent; no per-pixel alpha is copied.
    if (colorType == vcl::COLOR_PALETTE) {
      if (!Dest.HasTransparencyChunk()) Dest.CreateTransparencyChunk();
      Dest.SetTransparentColor(BgColor);
      return true;
    }
    // Grey and RGB images gain an alpha channel here; other colour types keep whatever alpha
    // storage they have.
    if (colorType == vcl::COLOR_GRAYSCALE || colorType == vcl::COLOR_RGB) Dest.CreateAlpha();
    for (int32_t y = 0; y < Dest.Height(); ++y) {
      uint8_t* alpha = Dest.AlphaScanline(y);
      // The loop stops at the first row without alpha storage, so no alpha is written when the
      // colour type offers none.
      if (alpha == nullptr) break;
      const gr32::TColor32* src = Source->ScanLine(y);
      // Dest's size comes from assigning Source, so row y and column x of Source line up with
      // alpha row y.
      for (int32_t x = 0; x < Dest.Width(); ++x) alpha[x] = gr32::AlphaComponent(src[x]);
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool SaveBitmap32ToPNG(const TBitmap32* Source, bool Transparent, gr32::TColor32 BgColor, const String& Filename,
                       int CompressionLevel, vcl::TInterlaceMethod InterlaceMethod) {
  try {
    // An empty bitmap is rejected before a PNG object is built or a file is touched.
    if (Source == nullptr || Source->Empty()) return false;
    vcl::TPngImage png;
    // WinColor turns the 32-bit colour into the platform colour that the converter expects; this
    // path is never paletted.
    if (!Bitmap32ToPNG(Source, false, Transparent, gr32::WinColor(BgColor), png, CompressionLevel, InterlaceMethod))
      return false;
    // SaveToFile may throw, for example for a missing folder; the catch below reports it as false.
    png.SaveToFile(Filename);
    return true;
  } catch (...) {
    return false;
  }
}

bool SaveBitmap32ToPNG(const TBitmap32* Source, vcl::TPngImage& Dest) {
  // Transparent is fixed to true, so grey and RGB output carries the bitmap's alpha; the
  // background colour 0 matters only on the palette branch.
  return Bitmap32ToPNG(Source, false, true, 0, Dest, 9, vcl::imNone);
}

}  // namespace riduze
