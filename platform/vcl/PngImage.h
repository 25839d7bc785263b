#pragma once
// TPngImage: a PNG picture held as the file stores it -- colour type, bit
// depth, palette, transparency chunk -- with scan lines to work on, drawn
// with its transparency. Reading and writing go through
// platform/codecs/Png.h.
//
// Scan lines (row Y from the top; rows are RowBytes() apart):
//   COLOR_RGB, COLOR_RGBALPHA        3 bytes per pixel, B, G, R
//   COLOR_GRAYSCALE, _GRAYSCALEALPHA  the grey sample: 1 byte per pixel at
//                                    8 bits, packed most significant bits
//                                    first at 1, 2 and 4 bits
//   COLOR_PALETTE                    the palette index, packed likewise
// The alpha of COLOR_RGBALPHA and COLOR_GRAYSCALEALPHA images lies apart,
// one byte per pixel, in AlphaScanline(Y) (nil for the other types).
// Samples are at most 8 bits: 16-bit files are read with their high bytes
// and the bit depth becomes 8.
//
// Transparency (TransparencyMode):
//   ptmNone     no alpha channel and no transparency chunk (or one whose
//               palette entries are all opaque);
//   ptmBit      one transparent colour: the colour key of a grey or RGB
//               image, or palette entries that are all opaque or fully
//               transparent, at least one of them transparent;
//   ptmPartial  an alpha channel, or a palette entry with alpha strictly
//               between 0 and 255.
// The transparency chunk (tRNS) of grey, RGB and palette images holds the
// colour key or the palette entries' alpha; TransparentColor and the
// palette-alpha setters create it when needed.
//
// Writing: grey images are written with 8-bit samples, palette images with
// the smallest depth that holds the palette; other chunks than the header,
// palette, transparency and image data are not kept.
//
// Contents:
//   COLOR_* , TPngHeader            the stored format
//   TPNGTransparencyMode, TInterlaceMethod
//   TPngImage

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphic.h"

namespace vcl {

class TBitmap;

// The PNG colour types.
constexpr uint8_t COLOR_GRAYSCALE = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_PALETTE = 3;
constexpr uint8_t COLOR_GRAYSCALEALPHA = 4;
constexpr uint8_t COLOR_RGBALPHA = 6;

enum class TPNGTransparencyMode : uint8_t { ptmNone, ptmBit, ptmPartial };
using enum TPNGTransparencyMode;

enum class TInterlaceMethod : uint8_t { imNone, imAdam7 };
using enum TInterlaceMethod;

// The image header (IHDR) as held.
struct TPngHeader {
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t BitDepth = 8;               // 1, 2, 4 or 8 bits per sample
  uint8_t ColorType = COLOR_RGB;      // COLOR_*
  uint8_t CompressionMethod = 0;      // always 0 (deflate)
  uint8_t FilterMethod = 0;           // always 0
  TInterlaceMethod InterlaceMethod = imNone;
};

class TPngImage : public TGraphic {
 public:
  // An empty image (0 x 0, RGB, 8 bits).
  TPngImage();
  // A blank image: samples 0 (black, palette index 0), alpha 0 for the
  // alpha types. Palette images get a grey ramp of 2^BitDepth entries.
  // BitDepth 16 is taken as 8. Raises EInvalidGraphic for a colour type and
  // depth PNG does not allow, or a size outside 0..gr32::kMaxBitmapSide /
  // gr32::kMaxBitmapPixels.
  TPngImage(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight);
  static std::unique_ptr<TPngImage> CreateBlank(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth,
                                                int32_t AHeight) {
    return std::make_unique<TPngImage>(ColorType, BitDepth, AWidth, AHeight);
  }
  ~TPngImage() override;
  String ClassName() const override { return u"TPngImage"; }

  // From a TPngImage: everything. From a TBitmap: an 8-bit RGB image of its
  // colours (alpha dropped), or for a pf8bit bitmap an 8-bit palette image
  // of its colour table and indices; a Transparent bitmap's transparent
  // colour becomes the colour key (palette: the nearest entry becomes
  // transparent). From a gr32::TCustomBitmap32 or any other
  // graphic: an 8-bit RGBA image of its straight-alpha pixels. Nil: empty.
  void Assign(const TPersistent* Source) override;

  // --- format --------------------------------------------------------------------
  const TPngHeader& Header() const { return FHeader; }
  bool Empty() const override { return FHeader.Width == 0 || FHeader.Height == 0; }
  int32_t Width() const override { return FHeader.Width; }
  int32_t Height() const override { return FHeader.Height; }
  // Keeps the colour type, depth, palette and the pixels of the part that
  // stays; new pixels are as CreateBlank makes them.
  void Resize(int32_t AWidth, int32_t AHeight);
  void SetSize(int32_t AWidth, int32_t AHeight) override { Resize(AWidth, AHeight); }
  // zlib level 0..9 (values outside are clamped); 7 by default.
  int32_t CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(int32_t Value);
  TInterlaceMethod InterlaceMethod() const { return FHeader.InterlaceMethod; }
  void SetInterlaceMethod(TInterlaceMethod Value) { FHeader.InterlaceMethod = Value; }

  // --- pixels ----------------------------------------------------------------------
  // Y outside 0..Height-1 raises EInvalidGraphic "Scan line index out of range".
  uint8_t* Scanline(int32_t Y);
  const uint8_t* Scanline(int32_t Y) const;
  // Nil for images without an alpha channel.
  uint8_t* AlphaScanline(int32_t Y);
  const uint8_t* AlphaScanline(int32_t Y) const;
  int32_t RowBytes() const { return FRowBytes; }
  // A pixel's colour ($00BBGGRR; grey samples scaled to 8 bits); 0 outside.
  TColor Pixels(int32_t X, int32_t Y) const;
  // Stores the colour: grey images take its intensity, palette images the
  // nearest entry. Outside the image nothing happens.
  void SetPixels(int32_t X, int32_t Y, TColor Value);

  // --- palette ---------------------------------------------------------------------
  // Entries of a COLOR_PALETTE image, opaque colours.
  int32_t PaletteCount() const { return int32_t(FPalette.size()); }
  gr32::TColor32 PaletteEntry(int32_t Index) const;
  // Count 1..256; more entries than the depth holds raise EInvalidGraphic.
  void SetPalette(const std::vector<gr32::TColor32>& Entries);
  // The transparency chunk's alpha of an entry (255 without one).
  uint8_t PaletteAlpha(int32_t Index) const;
  // Creates the transparency chunk if needed.
  void SetPaletteAlpha(int32_t Index, uint8_t Alpha);

  // --- transparency ----------------------------------------------------------------
  TPNGTransparencyMode TransparencyMode() const;
  bool Transparent() const override { return TransparencyMode() != ptmNone; }
  // Transparency is the image's own; setting it does nothing.
  void SetTransparent(bool) override {}
  bool SupportsPartialTransparency() const override { return true; }
  // ptmBit's transparent colour: the colour key, or the first palette entry
  // with alpha 0. 0 for the other modes.
  TColor TransparentColor() const;
  // Grey, RGB: the colour key becomes Value (grey images: its intensity).
  // Palette: every entry becomes opaque except the one nearest Value, which
  // becomes transparent. Creates the transparency chunk if needed. Images
  // with an alpha channel raise EInvalidGraphic.
  void SetTransparentColor(TColor Value);
  bool HasTransparencyChunk() const { return FHasTRNS; }
  // An empty transparency chunk (palette: every entry opaque; grey and RGB:
  // key 0, black). Images with an alpha channel raise EInvalidGraphic.
  void CreateTransparencyChunk();
  void RemoveTransparencyChunk();
  // Gives the image an alpha channel: grey becomes COLOR_GRAYSCALEALPHA
  // (8 bits), RGB and palette COLOR_RGBALPHA; the alpha is what the
  // transparency chunk gave each pixel (255 without one), and the chunk goes.
  void CreateAlpha();
  // Drops the alpha channel (COLOR_RGBALPHA becomes COLOR_RGB,
  // COLOR_GRAYSCALEALPHA becomes COLOR_GRAYSCALE; colours kept) and the
  // transparency chunk.
  void RemoveTransparency();

  // --- files, drawing, conversion ----------------------------------------------------
  void LoadFromStream(TStream& Stream) override;
  // An empty image raises EInvalidGraphic.
  void SaveToStream(TStream& Stream) const override;
  // Honours the transparency: alpha and colour keys blend over the canvas.
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
  void DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const override;
  void ToBitmap32(gr32::TCustomBitmap32& Dst) const override;
  std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TPngImage>(); }

 protected:
  // TBitmap: pf32bit with straight alpha (afDefined) for ptmPartial; else
  // pf24bit, and Transparent with the transparent colour for ptmBit.
  void AssignTo(TPersistent* Dest) const override;

 private:
  void Init(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight);
  uint32_t Sample(const uint8_t* Row, int32_t X) const;
  void SetSample(uint8_t* Row, int32_t X, uint32_t Value);
  uint8_t NearestPaletteIndex(gr32::TColor32 Color) const;
  void FromBitmap32(const gr32::TCustomBitmap32& Src, uint8_t ColorType);

  TPngHeader FHeader;
  int32_t FRowBytes = 0;               // bytes per row of FData
  std::vector<uint8_t> FData;          // colour rows, RowBytes() apart
  std::vector<uint8_t> FAlpha;         // Width bytes per row; alpha types only
  std::vector<gr32::TColor32> FPalette;  // opaque entries; COLOR_PALETTE only
  // The transparency chunk: FPaletteAlpha for palette images (missing
  // entries opaque), FKeyGray / FKeyRed.. (raw samples at the bit depth)
  // for grey and RGB images.
  bool FHasTRNS = false;
  std::vector<uint8_t> FPaletteAlpha;
  uint16_t FKeyGray = 0;
  uint8_t FKeyRed = 0, FKeyGreen = 0, FKeyBlue = 0;
  int32_t FCompressionLevel = 7;
};

}  // namespace vcl
