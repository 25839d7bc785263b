/*
 * Implements TPngImage, which keeps its pixels in the PNG's own colour type but with at most 8
 * bits per sample; a request for 16 bits is narrowed by Init. Colour pixels take 3 bytes each, in
 * blue, green, red order. Grey and palette samples are packed BitDepth bits at a time from the
 * high end of each byte. Any alpha channel lives in a separate plane, FAlpha, with one byte per
 * pixel. For types without alpha, transparency comes from transparency-chunk state: a per-entry
 * palette alpha or a single key colour, which counts only while FHasTRNS is set. Files are decoded
 * and encoded by the gr32 codec through 32-bit bitmaps.
 */
#include "platform/vcl/PngImage.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/codecs/Png.h"
#include "platform/vcl/Bitmap.h"

namespace vcl {

using gr32::TColor32;

namespace {

// Accepts exactly the colour-type and bit-depth pairs that PNG allows, and rejects every other
// colour type. Init relies on this check before it sizes any rows.
bool IsValidDepth(uint8_t ColorType, uint8_t BitDepth) {
  switch (ColorType) {
    case COLOR_GRAYSCALE:
      return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
    case COLOR_PALETTE:
      return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA:
      return BitDepth == 8 || BitDepth == 16;
    default:
      return false;
  }
}

bool HasAlphaChannel(uint8_t ColorType) {
  return ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA;
}

// Bits of FData per pixel.
int32_t DataBitsPerPixel(uint8_t ColorType, uint8_t BitDepth) {
  // RGB and RGBA give 24 bits and grey-alpha gives 8, because alpha is kept outside FData. Callers
  // pass the already narrowed depth, so the default case yields 1, 2, 4 or 8.
  switch (ColorType) {
    case COLOR_RGB:
    case COLOR_RGBALPHA:
      return 24;
    case COLOR_GRAYSCALEALPHA:
      return 8;
    default:
      return BitDepth;
  }
}

// A sample of BitDepth bits scaled to 0..255 (exact for the depths PNG has).
uint8_t ScaleTo8(uint32_t Sample, uint8_t BitDepth) {
  // Multiplying by 255/(2^depth-1) stretches the top sample to 255. At depth 2, 3 becomes 255; at
  // depth 4, 15 becomes 255.
  switch (BitDepth) {
    case 1: return Sample ? 255 : 0;
    case 2: return uint8_t(Sample * 85);
    case 4: return uint8_t(Sample * 17);
    default: return uint8_t(Sample);
  }
}

// The inverse keeps the top BitDepth bits. At depth 2, 130 >> 6 gives 2, which ScaleTo8 turns back
// into 170.
uint32_t ScaleFrom8(uint8_t Value, uint8_t BitDepth) { return BitDepth >= 8 ? Value : uint32_t(Value) >> (8 - BitDepth); }

[[noreturn]] void RaiseScanLine() { throw EInvalidGraphic(u"Scan line index out of range"); }

}  // namespace

TPngImage::TPngImage() = default;

TPngImage::TPngImage(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight) {
  Init(ColorType, BitDepth, AWidth, AHeight);
}

TPngImage::~TPngImage() = default;

void TPngImage::Init(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight) {
  // The check uses the depth as given, so 16 is accepted for grey, RGB and the alpha types before
  // it is narrowed.
  if (!IsValidDepth(ColorType, BitDepth))
    throw EInvalidGraphic(u"PNG: invalid colour type " + IntToStr(ColorType) + u" with bit depth " +
                          IntToStr(BitDepth));
  // The product is computed in 64 bits, so a large width times height cannot overflow before it is
  // compared with the pixel limit.
  if (AWidth < 0 || AHeight < 0 || AWidth > gr32::kMaxBitmapSide || AHeight > gr32::kMaxBitmapSide ||
      int64_t(AWidth) * AHeight > gr32::kMaxBitmapPixels)
    throw EInvalidGraphic(u"PNG: invalid image size");
  // A 16-bit request is stored as 8-bit, so BitDepth reads back as 8 afterwards.
  const uint8_t depth = BitDepth == 16 ? 8 : BitDepth;
  TPngHeader header;
  header.Width = AWidth;
  header.Height = AHeight;
  header.BitDepth = depth;
  header.ColorType = ColorType;
  // The interlace method survives re-initialization; every other header field is replaced.
  // FCompressionLevel is not touched here.
  header.InterlaceMethod = FHeader.InterlaceMethod;
  FHeader = header;
  // Rows are rounded up to whole bytes. For example, 10 pixels at 1 bit take (10+7)/8 = 2 bytes,
  // and 10 RGB pixels take 30 bytes.
  FRowBytes = int32_t((int64_t(AWidth) * DataBitsPerPixel(ColorType, depth) + 7) / 8);
  FData.assign(size_t(FRowBytes) * size_t(AHeight), 0);
  if (HasAlphaChannel(ColorType))
    FAlpha.assign(size_t(AWidth) * size_t(AHeight), 0);
  else
    FAlpha.clear();
  FPalette.clear();
  // A new palette image gets a full grey ramp. At depth 2, the four entries are 0, 85, 170 and
  // 255.
  if (ColorType == COLOR_PALETTE) {
    const uint32_t n = 1u << depth;
    for (uint32_t i = 0; i < n; ++i) FPalette.push_back(gr32::Gray32(uint8_t(i * 255 / (n - 1))));
  }
  FHasTRNS = false;
  FPaletteAlpha.clear();
  FKeyGray = 0;
  FKeyRed = FKeyGreen = FKeyBlue = 0;
}

// --- assignment --------------------------------------------------------------------

void TPngImage::Assign(const TPersistent* Source) {
  if (Source == nullptr) {
    // Assigning nil leaves an empty 8-bit RGB image.
    Init(COLOR_RGB, 8, 0, 0);
    Changed(this);
    return;
  }
  if (auto* png = dynamic_cast<const TPngImage*>(Source)) {
    if (png == this) return;
    FHeader = png->FHeader;
    FRowBytes = png->FRowBytes;
    FData = png->FData;
    FAlpha = png->FAlpha;
    FPalette = png->FPalette;
    FHasTRNS = png->FHasTRNS;
    FPaletteAlpha = png->FPaletteAlpha;
    FKeyGray = png->FKeyGray;
    FKeyRed = png->FKeyRed;
    FKeyGreen = png->FKeyGreen;
    FKeyBlue = png->FKeyBlue;
    // Copies every field, compression level and interlacing included. Resize and CreateAlpha rely
    // on this to take full snapshots.
    FCompressionLevel = png->FCompressionLevel;
    Changed(this);
    return;
  }
  if (auto* bmp = dynamic_cast<const TBitmap*>(Source)) {
    // An 8-bit bitmap keeps its indices and palette as an 8-bit palette PNG. Any other bitmap goes
    // through 32-bit pixels and becomes plain RGB, without alpha.
    if (bmp->PixelFormat() == pf8bit && !bmp->Empty()) {
      Init(COLOR_PALETTE, 8, bmp->Width(), bmp->Height());
      FPalette = bmp->PaletteEntries();
      for (int32_t y = 0; y < FHeader.Height; ++y) std::memcpy(Scanline(y), bmp->ScanLine(y), size_t(FHeader.Width));
    } else {
      gr32::TBitmap32 pixels;
      bmp->ToBitmap32(pixels);
      FromBitmap32(pixels, COLOR_RGB);
    }
    if (bmp->Transparent() && !bmp->Empty()) {
      // SetTransparentColor fires Changed itself, hence the early return. For a palette image, the
      // entry nearest to the colour becomes the transparent one.
      SetTransparentColor(bmp->TransparentColor());  // fires Changed
      return;
    }
    Changed(this);
    return;
  }
  if (auto* bmp32 = dynamic_cast<const gr32::TCustomBitmap32*>(Source)) {
    // A 32-bit bitmap keeps its per-pixel alpha.
    FromBitmap32(*bmp32, COLOR_RGBALPHA);
    Changed(this);
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    gr32::TBitmap32 pixels;
    graphic->ToBitmap32(pixels);
    // Other graphics get an alpha channel only if they can be transparent, so opaque sources stay
    // RGB.
    const bool alpha = graphic->Transparent() || graphic->SupportsPartialTransparency();
    FromBitmap32(pixels, alpha ? COLOR_RGBALPHA : COLOR_RGB);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

// Callers pass only COLOR_RGB or COLOR_RGBALPHA, because the 3-byte stride assumes one of them.
// Alpha is copied only for RGBA, since Init creates no alpha plane for RGB.
void TPngImage::FromBitmap32(const gr32::TCustomBitmap32& Src, uint8_t ColorType) {
  Init(ColorType, 8, Src.Width(), Src.Height());
  for (int32_t y = 0; y < FHeader.Height; ++y) {
    const TColor32* s = Src.ScanLine(y);
    uint8_t* d = FData.data() + size_t(y) * size_t(FRowBytes);
    for (int32_t x = 0; x < FHeader.Width; ++x, d += 3) {
      d[0] = gr32::BlueComponent(s[x]);
      d[1] = gr32::GreenComponent(s[x]);
      d[2] = gr32::RedComponent(s[x]);
    }
    if (ColorType == COLOR_RGBALPHA) {
      uint8_t* a = FAlpha.data() + size_t(y) * size_t(FHeader.Width);
      for (int32_t x = 0; x < FHeader.Width; ++x) a[x] = gr32::AlphaComponent(s[x]);
    }
  }
}

void TPngImage::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    gr32::TBitmap32 pixels;
    ToBitmap32(pixels);
    const TPNGTransparencyMode mode = TransparencyMode();
    bmp->Assign(&pixels);  // pf32bit, afIgnored
    // Partial alpha keeps 32-bit pixels with defined alpha. Otherwise the bitmap drops to 24 bits,
    // and binary transparency becomes the bitmap's transparent colour.
    if (mode == ptmPartial) {
      bmp->SetAlphaFormat(afDefined);
      bmp->SetTransparent(false);
    } else {
      bmp->SetPixelFormat(pf24bit);
      if (mode == ptmBit) {
        bmp->SetTransparentColor(TransparentColor());
        bmp->SetTransparent(true);
      } else {
        bmp->SetTransparent(false);
      }
    }
    return;
  }
  TGraphic::AssignTo(Dest);
}

// --- format ----------------------------------------------------------------------

void TPngImage::Resize(int32_t AWidth, int32_t AHeight) {
  // Resizing to the same size does nothing and fires no change.
  if (AWidth == FHeader.Width && AHeight == FHeader.Height) return;
  // A full snapshot, taken because Init below clears the pixels and the transparency.
  TPngImage old;
  old.Assign(this);
  const std::vector<TColor32> palette = FPalette;
  Init(FHeader.ColorType, FHeader.BitDepth, AWidth, AHeight);
  // Restores the palette over Init's grey ramp.
  if (FHeader.ColorType == COLOR_PALETTE) FPalette = palette;
  FHasTRNS = old.FHasTRNS;
  FPaletteAlpha = old.FPaletteAlpha;
  FKeyGray = old.FKeyGray;
  FKeyRed = old.FKeyRed;
  FKeyGreen = old.FKeyGreen;
  FKeyBlue = old.FKeyBlue;
  // Only the overlap is copied. New area stays zero, which means black, palette index 0, or alpha
  // 0 where there is an alpha plane.
  const int32_t w = std::min(AWidth, old.Width()), h = std::min(AHeight, old.Height());
  const int32_t bpp = DataBitsPerPixel(FHeader.ColorType, FHeader.BitDepth);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = old.Scanline(y);
    uint8_t* d = Scanline(y);
    // Sub-byte samples are moved one at a time, so that only columns below w are written.
    if (bpp >= 8) {
      std::memcpy(d, s, size_t(w) * size_t(bpp / 8));
    } else {
      for (int32_t x = 0; x < w; ++x) SetSample(d, x, old.Sample(s, x));
    }
    if (!FAlpha.empty()) std::memcpy(AlphaScanline(y), old.AlphaScanline(y), size_t(w));
  }
  Changed(this);
}

// Out-of-range levels are clamped to 0..9 rather than rejected, and no change is fired.
void TPngImage::SetCompressionLevel(int32_t Value) { FCompressionLevel = std::clamp(Value, 0, 9); }

// --- pixels ------------------------------------------------------------------------

uint8_t* TPngImage::Scanline(int32_t Y) {
  // Out-of-range rows throw instead of returning a bad pointer.
  if (Y < 0 || Y >= FHeader.Height) RaiseScanLine();
  return FData.data() + size_t(Y) * size_t(FRowBytes);
}

const uint8_t* TPngImage::Scanline(int32_t Y) const {
  if (Y < 0 || Y >= FHeader.Height) RaiseScanLine();
  return FData.data() + size_t(Y) * size_t(FRowBytes);
}

uint8_t* TPngImage::AlphaScanline(int32_t Y) {
  // Returns null rather than throwing when there is no alpha plane; callers test for null.
  if (FAlpha.empty()) return nullptr;
  if (Y < 0 || Y >= FHeader.Height) RaiseScanLine();
  return FAlpha.data() + size_t(Y) * size_t(FHeader.Width);
}

const uint8_t* TPngImage::AlphaScanline(int32_t Y) const {
  if (FAlpha.empty()) return nullptr;
  if (Y < 0 || Y >= FHeader.Height) RaiseScanLine();
  return FAlpha.data() + size_t(Y) * size_t(FHeader.Width);
}

// The grey sample or palette index of pixel X (grey and palette images).
uint32_t TPngImage::Sample(const uint8_t* Row, int32_t X) const {
  const uint8_t depth = FHeader.BitDepth;
  if (depth == 8) return Row[X];
  // Samples are packed from the high bit. At depth 2, pixel 5 starts at bit 10, which is in byte 1
  // with a shift of 8-2-2 = 4.
  const int32_t bit = X * depth;
  const int32_t shift = 8 - depth - (bit & 7);
  return (Row[bit >> 3] >> shift) & ((1u << depth) - 1);
}

void TPngImage::SetSample(uint8_t* Row, int32_t X, uint32_t Value) {
  const uint8_t depth = FHeader.BitDepth;
  if (depth == 8) {
    Row[X] = uint8_t(Value);
    return;
  }
  const int32_t bit = X * depth;
  const int32_t shift = 8 - depth - (bit & 7);
  // The mask clears only this pixel's bits and leaves its neighbours in the same byte intact.
  // Value bits above the depth fall outside the mask.
  const uint32_t mask = ((1u << depth) - 1) << shift;
  Row[bit >> 3] = uint8_t((Row[bit >> 3] & ~mask) | ((Value << shift) & mask));
}

TColor TPngImage::Pixels(int32_t X, int32_t Y) const {
  // Out-of-range coordinates read as 0 instead of throwing.
  if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height) return 0;
  const uint8_t* row = Scanline(Y);
  switch (FHeader.ColorType) {
    case COLOR_RGB:
    case COLOR_RGBALPHA: {
      const uint8_t* p = row + size_t(X) * 3;
      // The bytes are stored blue, green, red, while TColor keeps red in its low byte, hence the
      // reordering.
      return TColor(uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16);
    }
    case COLOR_PALETTE: {
      const uint32_t i = Sample(row, X);
      // An index beyond the palette reads as 0.
      return i < FPalette.size() ? gr32::WinColor(FPalette[i]) : 0;
    }
    default: {
      // Grey-alpha rows hold plain bytes, so no unpacking is needed for them.
      const uint32_t v = ScaleTo8(FHeader.ColorType == COLOR_GRAYSCALEALPHA ? row[X] : Sample(row, X),
                                  FHeader.ColorType == COLOR_GRAYSCALEALPHA ? 8 : FHeader.BitDepth);
      return TColor(v | v << 8 | v << 16);
    }
  }
}

void TPngImage::SetPixels(int32_t X, int32_t Y, TColor Value) {
  // Out-of-range writes are silently ignored and fire no change.
  if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height) return;
  const TColor32 c = gr32::Color32(Value);
  uint8_t* row = Scanline(Y);
  switch (FHeader.ColorType) {
    case COLOR_RGB:
    case COLOR_RGBALPHA: {
      uint8_t* p = row + size_t(X) * 3;
      p[0] = gr32::BlueComponent(c);
      p[1] = gr32::GreenComponent(c);
      p[2] = gr32::RedComponent(c);
      break;
    }
    case COLOR_PALETTE:
      // Takes the nearest existing entry; the palette itself is never extended.
      SetSample(row, X, NearestPaletteIndex(c));
      break;
    case COLOR_GRAYSCALEALPHA:
      row[X] = uint8_t(gr32::Intensity(c));
      break;
    default:
      // Stores the colour's intensity, narrowed to the image depth.
      SetSample(row, X, ScaleFrom8(uint8_t(gr32::Intensity(c)), FHeader.BitDepth));
      break;
  }
  Changed(this);
}

// --- palette ---------------------------------------------------------------------

TColor32 TPngImage::PaletteEntry(int32_t Index) const {
  if (Index < 0 || Index >= int32_t(FPalette.size())) throw EInvalidGraphic(u"PNG: palette index out of range");
  return FPalette[size_t(Index)];
}

void TPngImage::SetPalette(const std::vector<TColor32>& Entries) {
  if (FHeader.ColorType != COLOR_PALETTE) throw EInvalidGraphic(u"PNG: the image has no palette");
  // Allows from 1 up to 2^BitDepth entries: 256 at depth 8, or 2 at depth 1.
  if (Entries.empty() || Entries.size() > (size_t(1) << FHeader.BitDepth))
    throw EInvalidGraphic(u"PNG: invalid palette size");
  FPalette.clear();
  // Entries are stored opaque; per-entry transparency lives only in FPaletteAlpha.
  for (TColor32 c : Entries) FPalette.push_back(gr32::SetAlpha(c, 255));
  // Trims the alpha list so that it is never longer than the palette.
  if (FPaletteAlpha.size() > FPalette.size()) FPaletteAlpha.resize(FPalette.size());
  Changed(this);
}

uint8_t TPngImage::PaletteAlpha(int32_t Index) const {
  // An entry without a stored alpha reads as opaque, and so does every entry while FHasTRNS is
  // clear.
  if (!FHasTRNS || Index < 0 || Index >= int32_t(FPaletteAlpha.size())) return 255;
  return FPaletteAlpha[size_t(Index)];
}

void TPngImage::SetPaletteAlpha(int32_t Index, uint8_t Alpha) {
  if (FHeader.ColorType != COLOR_PALETTE) throw EInvalidGraphic(u"PNG: the image has no palette");
  if (Index < 0 || Index >= int32_t(FPalette.size())) throw EInvalidGraphic(u"PNG: palette index out of range");
  FHasTRNS = true;
  // Grows the list with opaque fillers. Setting index 3 on an empty list gives 255, 255, 255,
  // Alpha.
  if (FPaletteAlpha.size() <= size_t(Index)) FPaletteAlpha.resize(size_t(Index) + 1, 255);
  FPaletteAlpha[size_t(Index)] = Alpha;
  Changed(this);
}

uint8_t TPngImage::NearestPaletteIndex(TColor32 Color) const {
  // Picks the entry with the smallest squared RGB distance, ignoring alpha. Only a strictly
  // smaller distance wins, so ties keep the lower index, and an exact match stops the search. An
  // empty palette yields 0.
  int32_t best = 0;
  int64_t bestDist = INT64_MAX;
  for (size_t i = 0; i < FPalette.size(); ++i) {
    const int32_t dr = int32_t(gr32::RedComponent(FPalette[i])) - gr32::RedComponent(Color);
    const int32_t dg = int32_t(gr32::GreenComponent(FPalette[i])) - gr32::GreenComponent(Color);
    const int32_t db = int32_t(gr32::BlueComponent(FPalette[i])) - gr32::BlueComponent(Color);
    const int64_t dist = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    if (dist < bestDist) {
      bestDist = dist;
      best = int32_t(i);
      if (dist == 0) break;
    }
  }
  return uint8_t(best);
}

// --- transparency ------------------------------------------------------------------

TPNGTransparencyMode TPngImage::TransparencyMode() const {
  // An alpha channel means partial transparency. On grey or RGB images the chunk holds a single
  // key colour, so the transparency is binary.
  if (HasAlphaChannel(FHeader.ColorType)) return ptmPartial;
  if (!FHasTRNS) return ptmNone;
  if (FHeader.ColorType != COLOR_PALETTE) return ptmBit;
  // For palettes, any alpha other than 0 or 255 makes the mode partial. For example, {255, 0, 255}
  // gives ptmBit, {255, 128} gives ptmPartial, and all 255 gives none.
  bool anyZero = false;
  const size_t n = std::min(FPaletteAlpha.size(), FPalette.size());
  for (size_t i = 0; i < n; ++i) {
    if (FPaletteAlpha[i] == 0)
      anyZero = true;
    else if (FPaletteAlpha[i] != 255)
      return ptmPartial;
  }
  return anyZero ? ptmBit : ptmNone;
}

TColor TPngImage::TransparentColor() const {
  if (TransparencyMode() != ptmBit) return 0;
  switch (FHeader.ColorType) {
    case COLOR_PALETTE: {
      const size_t n = std::min(FPaletteAlpha.size(), FPalette.size());
      // When several entries have alpha 0, the first one wins.
      for (size_t i = 0; i < n; ++i)
        if (FPaletteAlpha[i] == 0) return gr32::WinColor(FPalette[i]);
      return 0;
    }
    case COLOR_RGB:
      return TColor(uint32_t(FKeyRed) | uint32_t(FKeyGreen) << 8 | uint32_t(FKeyBlue) << 16);
    default: {
      // The grey key is stored at the image's depth and widened to 8 bits for the result.
      const uint32_t v = ScaleTo8(FKeyGray, FHeader.BitDepth);
      return TColor(v | v << 8 | v << 16);
    }
  }
}

void TPngImage::SetTransparentColor(TColor Value) {
  if (HasAlphaChannel(FHeader.ColorType))
    throw EInvalidGraphic(u"PNG: the transparent colour of an image with an alpha channel cannot be set");
  const TColor32 c = gr32::Color32(Value);
  switch (FHeader.ColorType) {
    case COLOR_PALETTE:
      FPaletteAlpha.assign(FPalette.size(), 255);
      // Exactly one entry, the one nearest to Value, becomes transparent, and every other entry is
      // reset to opaque.
      if (!FPalette.empty()) FPaletteAlpha[NearestPaletteIndex(c)] = 0;
      break;
    case COLOR_RGB:
      FKeyRed = gr32::RedComponent(c);
      FKeyGreen = gr32::GreenComponent(c);
      FKeyBlue = gr32::BlueComponent(c);
      break;
    default:
      // Uses the same narrowing as SetPixels, so a pixel set to Value matches the key.
      FKeyGray = uint16_t(ScaleFrom8(uint8_t(gr32::Intensity(c)), FHeader.BitDepth));
      break;
  }
  FHasTRNS = true;
  Changed(this);
}

void TPngImage::CreateTransparencyChunk() {
  if (HasAlphaChannel(FHeader.ColorType))
    throw EInvalidGraphic(u"PNG: an image with an alpha channel cannot have a transparency chunk");
  // An existing chunk is left as it is, and no change is fired.
  if (FHasTRNS) return;
  FHasTRNS = true;
  // A new chunk makes no palette entry transparent and sets a black key, so on grey or RGB images
  // black pixels become transparent.
  FPaletteAlpha.clear();
  FKeyGray = 0;
  FKeyRed = FKeyGreen = FKeyBlue = 0;
  Changed(this);
}

void TPngImage::RemoveTransparencyChunk() {
  if (!FHasTRNS) return;
  FHasTRNS = false;
  FPaletteAlpha.clear();
  FKeyGray = 0;
  FKeyRed = FKeyGreen = FKeyBlue = 0;
  Changed(this);
}

void TPngImage::CreateAlpha() {
  const uint8_t type = FHeader.ColorType;
  if (HasAlphaChannel(type)) return;
  const int32_t w = FHeader.Width, h = FHeader.Height;
  if (type == COLOR_GRAYSCALE) {
    // Each sample is scaled to 8 bits, and pixels equal to the key get alpha 0.
    TPngImage grey(COLOR_GRAYSCALEALPHA, 8, w, h);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* s = Scanline(y);
      uint8_t* d = grey.Scanline(y);
      uint8_t* a = grey.AlphaScanline(y);
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t v = Sample(s, x);
        d[x] = ScaleTo8(v, FHeader.BitDepth);
        a[x] = FHasTRNS && v == FKeyGray ? 0 : 255;
      }
    }
    // The temporary has default interlacing and compression, so both are copied before Assign
    // takes over its whole state.
    grey.FHeader.InterlaceMethod = FHeader.InterlaceMethod;
    grey.FCompressionLevel = FCompressionLevel;
    Assign(&grey);
    return;
  }
  // RGB and palette: the image's own pixels, alpha included, as RGBA.
  gr32::TBitmap32 pixels;
  // ToBitmap32 already turns the palette alpha or colour key into per-pixel alpha, so the RGBA
  // result looks the same. A palette image stops being one.
  ToBitmap32(pixels);
  const TInterlaceMethod interlace = FHeader.InterlaceMethod;
  FromBitmap32(pixels, COLOR_RGBALPHA);
  FHeader.InterlaceMethod = interlace;
  Changed(this);
}

void TPngImage::RemoveTransparency() {
  const uint8_t type = FHeader.ColorType;
  // The colour data stays as it is, because alpha lives separately in FAlpha; only the colour type
  // changes.
  if (type == COLOR_RGBALPHA) {
    FHeader.ColorType = COLOR_RGB;
    FAlpha.clear();
  } else if (type == COLOR_GRAYSCALEALPHA) {
    FHeader.ColorType = COLOR_GRAYSCALE;
    FAlpha.clear();
  } else if (!FHasTRNS) {
    return;
  }
  FHasTRNS = false;
  FPaletteAlpha.clear();
  FKeyGray = 0;
  FKeyRed = FKeyGreen = FKeyBlue = 0;
  Changed(this);
}

// --- conversion ----------------------------------------------------------------------

void TPngImage::ToBitmap32(gr32::TCustomBitmap32& Dst) const {
  const int32_t w = FHeader.Width, h = FHeader.Height;
  {
    // The guard brackets the pixel writes, and Dst.Changed is called once after it ends.
    rtl::TUpdateGuard update(Dst);
    Dst.SetSize(w, h);
    const uint8_t type = FHeader.ColorType, depth = FHeader.BitDepth;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* s = Scanline(y);
      // Null for types without alpha. The grey-alpha branch dereferences it without a test,
      // because that type always has an alpha plane.
      const uint8_t* a = AlphaScanline(y);
      TColor32* d = Dst.ScanLine(y);
      switch (type) {
        case COLOR_RGB:
        case COLOR_RGBALPHA:
          for (int32_t x = 0; x < w; ++x, s += 3) {
            uint8_t alpha = 255;
            // RGBA pixels take their alpha from the plane. Plain RGB pixels are opaque, except
            // those equal to the key while FHasTRNS is set.
            if (a)
              alpha = a[x];
            else if (FHasTRNS && s[2] == FKeyRed && s[1] == FKeyGreen && s[0] == FKeyBlue)
              alpha = 0;
            d[x] = gr32::Color32(s[2], s[1], s[0], alpha);
          }
          break;
        case COLOR_PALETTE:
          for (int32_t x = 0; x < w; ++x) {
            const uint32_t i = Sample(s, x);
            // An index beyond the palette draws as opaque black.
            const TColor32 c = i < FPalette.size() ? FPalette[i] : gr32::clBlack32;
            d[x] = gr32::SetAlpha(c, PaletteAlpha(int32_t(i)));
          }
          break;
        case COLOR_GRAYSCALEALPHA:
          for (int32_t x = 0; x < w; ++x) d[x] = gr32::Gray32(s[x], a[x]);
          break;
        default:
          for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = Sample(s, x);
            d[x] = gr32::Gray32(ScaleTo8(v, depth), FHasTRNS && v == FKeyGray ? 0 : 255);
          }
          break;
      }
    }
  }
  Dst.Changed();
}

// --- files --------------------------------------------------------------------------

void TPngImage::LoadFromStream(TStream& Stream) {
  gr32::TBitmap32 pixels;
  gr32::TPngInfo info;
  gr32::LoadPng(Stream, pixels, info);

  // The image is built in a temporary and assigned at the end, so a palette error leaves this
  // image unchanged.
  TPngImage img;
  img.FCompressionLevel = FCompressionLevel;
  const uint8_t type = uint8_t(info.ColorType);
  const bool wide = info.BitDepth == 16;
  img.Init(type, info.BitDepth, pixels.Width(), pixels.Height());
  img.FHeader.InterlaceMethod = info.Interlace == gr32::TPngInterlace::Adam7 ? imAdam7 : imNone;
  const int32_t w = img.Width(), h = img.Height();
  const uint8_t depth = img.FHeader.BitDepth;

  if (type == COLOR_PALETTE) {
    // Rejects an empty palette and one larger than the depth allows.
    if (info.Palette.empty() || info.Palette.size() > (size_t(1) << depth))
      throw EInvalidGraphic(u"PNG: invalid palette");
    img.FPalette.clear();
    for (TColor32 c : info.Palette) img.FPalette.push_back(gr32::SetAlpha(c, 255));
    if (!info.PaletteAlpha.empty()) {
      img.FHasTRNS = true;
      img.FPaletteAlpha = info.PaletteAlpha;
      if (img.FPaletteAlpha.size() > img.FPalette.size()) img.FPaletteAlpha.resize(img.FPalette.size());
    }
  } else if (info.HasColorKey && !HasAlphaChannel(type)) {
    img.FHasTRNS = true;
    // A 16-bit key keeps its high byte to match the narrowed samples, so 0x1234 becomes 0x12.
    const auto narrow = [wide](uint16_t v) { return wide ? uint16_t(v >> 8) : v; };
    img.FKeyGray = narrow(info.ColorKey.Gray);
    img.FKeyRed = uint8_t(narrow(info.ColorKey.Red));
    img.FKeyGreen = uint8_t(narrow(info.ColorKey.Green));
    img.FKeyBlue = uint8_t(narrow(info.ColorKey.Blue));
  }

  // Palette pixels arrive as the entry's colour with the entry's alpha: map
  // them back to the first entry that gives them.
  std::unordered_map<TColor32, uint8_t> index;
  if (type == COLOR_PALETTE) {
    // Iterating backwards lets lower indices overwrite higher ones, so duplicate colours map to
    // the first entry.
    for (size_t i = img.FPalette.size(); i-- > 0;)
      index[gr32::SetAlpha(img.FPalette[i], img.PaletteAlpha(int32_t(i)))] = uint8_t(i);
  }

  for (int32_t y = 0; y < h; ++y) {
    const TColor32* s = pixels.ScanLine(y);
    uint8_t* d = img.Scanline(y);
    uint8_t* a = img.AlphaScanline(y);
    switch (type) {
      case COLOR_RGB:
      case COLOR_RGBALPHA:
        for (int32_t x = 0; x < w; ++x) {
          d[3 * x] = gr32::BlueComponent(s[x]);
          d[3 * x + 1] = gr32::GreenComponent(s[x]);
          d[3 * x + 2] = gr32::RedComponent(s[x]);
          if (a) a[x] = gr32::AlphaComponent(s[x]);
        }
        break;
      case COLOR_PALETTE:
        for (int32_t x = 0; x < w; ++x) {
          const auto it = index.find(s[x]);
          // A colour that is not in the palette falls back to index 0.
          img.SetSample(d, x, it != index.end() ? it->second : 0);
        }
        break;
      case COLOR_GRAYSCALEALPHA:
        for (int32_t x = 0; x < w; ++x) {
          // The grey value is taken from the red component.
          d[x] = gr32::RedComponent(s[x]);
          a[x] = gr32::AlphaComponent(s[x]);
        }
        break;
      default:
        // Sub-8-bit grey is re-packed by keeping the top bits of each 8-bit value.
        for (int32_t x = 0; x < w; ++x) img.SetSample(d, x, ScaleFrom8(gr32::RedComponent(s[x]), depth));
        break;
    }
  }
  // Copies the temporary's whole state and fires Changed once.
  Assign(&img);
}

void TPngImage::SaveToStream(TStream& Stream) const {
  // An empty image throws instead of producing a file.
  if (Empty()) throw EInvalidGraphic(u"PNG: cannot save an empty image");
  gr32::TPngWriteOptions options;
  options.CompressionLevel = FCompressionLevel;
  options.Interlace = FHeader.InterlaceMethod == imAdam7 ? gr32::TPngInterlace::Adam7 : gr32::TPngInterlace::None;
  options.ColorType = gr32::TPngColorType(FHeader.ColorType);
  gr32::TBitmap32 pixels;
  ToBitmap32(pixels);
  switch (FHeader.ColorType) {
    case COLOR_PALETTE:
      for (size_t i = 0; i < FPalette.size(); ++i)
        options.Palette.push_back(gr32::SetAlpha(FPalette[i], PaletteAlpha(int32_t(i))));
      break;
    case COLOR_RGB:
      if (FHasTRNS) {
        options.HasColorKey = true;
        options.ColorKey = gr32::Color32(FKeyRed, FKeyGreen, FKeyBlue);
      }
      break;
    case COLOR_GRAYSCALE:
      if (FHasTRNS) {
        options.HasColorKey = true;
        // The key is widened to 8 bits to match the 8-bit grey pixels handed to the writer.
        options.ColorKey = gr32::Gray32(ScaleTo8(FKeyGray, FHeader.BitDepth));
      }
      break;
    default:
      break;
  }
  gr32::SavePng(pixels, Stream, options);
}

// --- drawing -------------------------------------------------------------------------

void TPngImage::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  if (Empty()) return;
  gr32::TBitmap32 pixels;
  ToBitmap32(pixels);
  // Opaque images are copied; any transparency, binary or partial, is blended.
  DrawBitmap32(ACanvas, Rect, pixels, TransparencyMode() == ptmNone ? TBitmap32DrawKind::Copy : TBitmap32DrawKind::Blend);
}

void TPngImage::DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const {
  if (Empty()) return;
  gr32::TBitmap32 pixels;
  ToBitmap32(pixels);
  // Always blends, and passes Opacity through to the drawing.
  DrawBitmap32(ACanvas, Rect, pixels, TBitmap32DrawKind::Blend, Opacity);
}

}  // namespace vcl
