#include "src/resources/uGR32_PNG.h"

#include <algorithm>

#include "platform/codecs/Png.h"
#include "platform/rtl/FileStream.h"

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
  if (mode == TPngTransparency::Partial && Info.HasAlphaChannel()) return true;  // alpha as decoded
  if (mode == TPngTransparency::Bit) {
    const gr32::TColor32 key = Info.TransparentColor() | 0xFF000000u;
    for (size_t i = 0; i < n; ++i) {
      const gr32::TColor32 opaque = p[i] | 0xFF000000u;
      p[i] = opaque == key ? (opaque & 0x00FFFFFFu) : opaque;
    }
    return true;
  }
  for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
  return false;
}

}  // namespace

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, rtl::TStream& SrcStream, bool& AlphaChannelUsed) {
  TBitmap32 decoded;
  TPngInfo info;
  gr32::LoadPng(SrcStream, decoded, info);
  const bool used = ApplyTransparencyRules(decoded, info);
  DstBitmap->SetSize(decoded.Width(), decoded.Height());
  std::copy_n(decoded.Bits(), size_t(decoded.Width()) * size_t(decoded.Height()), DstBitmap->Bits());
  DstBitmap->Changed();
  AlphaChannelUsed = used;
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, const String& Filename, bool& AlphaChannelUsed) {
  rtl::TFileStream f(Filename, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadPNGintoBitmap32(DstBitmap, f, AlphaChannelUsed);
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, rtl::TStream& SrcStream) {
  bool used = false;
  LoadPNGintoBitmap32(DstBitmap, SrcStream, used);
  DstBitmap->SetDrawMode(used ? gr32::dmBlend : gr32::dmOpaque);
}

void LoadPNGintoBitmap32(TBitmap32* DstBitmap, const String& Filename) {
  rtl::TFileStream f(Filename, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadPNGintoBitmap32(DstBitmap, f);
}

bool SaveBitmap32ToPNG(const TBitmap32* Source, bool Transparent, gr32::TColor32 /*BgColor*/,
                       const String& Filename, int CompressionLevel, int InterlaceMethod) {
  try {
    if (Source == nullptr || Source->Empty()) return false;
    gr32::TPngWriteOptions options;
    options.ColorType = Transparent ? gr32::TPngColorType::RGBAlpha : gr32::TPngColorType::RGB;
    options.CompressionLevel = CompressionLevel;
    options.Interlace = InterlaceMethod != 0 ? gr32::TPngInterlace::Adam7 : gr32::TPngInterlace::None;
    gr32::SavePngToFile(*Source, Filename, options);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace riduze
