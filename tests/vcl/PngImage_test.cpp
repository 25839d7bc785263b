/*
 * Tests TPngImage, an editable PNG image: blank layouts for each colour type and depth, how
 * scanlines store samples, transparency modes from the tRNS chunk or an alpha channel, round trips
 * through streams, failed loads, converting to and from alpha, assigning with bitmaps, compression
 * and interlace settings, and resizing. The helpers do the plumbing for every test. LoadBytes and
 * SaveBytes move an image through a TMemoryStream. Pixels32 flattens what an image shows into
 * 32-bit ARGB values, so that two images, or an image and the codec's own decode, can be compared
 * pixel by pixel.
 */
#include "platform/vcl/PngImage.h"

#include <gtest/gtest.h>

#include "platform/codecs/Png.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/Golden.h"

using namespace vcl;
using gr32::TColor32;

namespace {

// Reads a fixture from tests/codecs/data under the source tree.
std::vector<uint8_t> Fixture(const std::string& Name) { return ReadFileBytes(SourcePath("tests/codecs/data/" + Name)); }

void LoadBytes(TPngImage& Png, const std::vector<uint8_t>& Bytes) {
  TMemoryStream s;
  s.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  // Rewinds after writing, so that LoadFromStream reads from the first byte instead of from the
  // end of the data.
  s.SetPosition(0);
  Png.LoadFromStream(s);
}

std::vector<uint8_t> SaveBytes(const TPngImage& Png) {
  TMemoryStream s;
  Png.SaveToStream(s);
  // Copies the whole stream, from Memory() for Size() bytes, as the saved file.
  return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

// Saved and read back.
void RoundTrip(const TPngImage& Src, TPngImage& Dst) { LoadBytes(Dst, SaveBytes(Src)); }

// Renders through ToBitmap32 and returns Width*Height pixels in row order; the size_t casts keep
// the product in size_t.
std::vector<TColor32> Pixels32(const TPngImage& Png) {
  gr32::TBitmap32 b;
  Png.ToBitmap32(b);
  return std::vector<TColor32>(b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height()));
}

}  // namespace

// Each case gives the expected row size: RGB width 5 takes 5*3 = 15 bytes, and RGBA takes 15 too
// because alpha is held apart. Packed depths round bits up to bytes: 9 pixels at 1 bit give 2
// bytes, 5 at 2 bits give 10 bits, so 2 bytes, and 5 palette entries at 4 bits give 20 bits, so 3
// bytes. 16-bit samples are held at 8 bits, and palettes start with 2^depth entries.
TEST(PngImage, CreateBlankLayouts) {
  struct Case {
    uint8_t type, depth;
    int32_t width;
    int32_t rowBytes;
    bool alpha;
    int32_t paletteCount;
    uint8_t heldDepth;
  };
  for (Case c : {Case{COLOR_RGB, 8, 5, 15, false, 0, 8}, Case{COLOR_RGBALPHA, 8, 5, 15, true, 0, 8},
                 Case{COLOR_RGBALPHA, 16, 5, 15, true, 0, 8}, Case{COLOR_GRAYSCALE, 8, 5, 5, false, 0, 8},
                 Case{COLOR_GRAYSCALE, 1, 9, 2, false, 0, 1}, Case{COLOR_GRAYSCALE, 2, 5, 2, false, 0, 2},
                 Case{COLOR_GRAYSCALE, 4, 3, 2, false, 0, 4}, Case{COLOR_GRAYSCALEALPHA, 8, 5, 5, true, 0, 8},
                 Case{COLOR_PALETTE, 1, 8, 1, false, 2, 1}, Case{COLOR_PALETTE, 4, 5, 3, false, 16, 4},
                 Case{COLOR_PALETTE, 8, 5, 5, false, 256, 8}}) {
    TPngImage png(c.type, c.depth, c.width, 3);
    SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.depth));
    EXPECT_EQ(png.Header().ColorType, c.type);
    EXPECT_EQ(png.Header().BitDepth, c.heldDepth);
    EXPECT_EQ(png.Width(), c.width);
    EXPECT_EQ(png.Height(), 3);
    EXPECT_EQ(png.RowBytes(), c.rowBytes);
    // Rows lie RowBytes apart, with no padding between them.
    EXPECT_EQ(png.Scanline(1) - png.Scanline(0), c.rowBytes);
    EXPECT_EQ(png.AlphaScanline(0) != nullptr, c.alpha);
    EXPECT_EQ(png.PaletteCount(), c.paletteCount);
    // An alpha channel alone gives partial transparency; the other layouts start with none.
    EXPECT_EQ(png.TransparencyMode(), c.alpha ? ptmPartial : ptmNone);
  }
  // Combinations PNG does not have, and sizes out of range.
  for (auto [type, depth] : {std::pair<uint8_t, uint8_t>{COLOR_RGB, 4}, {COLOR_PALETTE, 16}, {COLOR_RGBALPHA, 1},
                             {1, 8}, {COLOR_GRAYSCALE, 3}})
    EXPECT_THROW(TPngImage(type, depth, 4, 4), EInvalidGraphic) << int(type) << "/" << int(depth);
  // One pixel over 16384 in width is rejected.
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, 16385, 1), EInvalidGraphic);
  // Neither side here is over 16384 on its own, yet 16384 by 16384 is still rejected.
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, 16384, 16384), EInvalidGraphic);
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, -1, 1), EInvalidGraphic);
  TPngImage png(COLOR_RGB, 8, 2, 2);
  // Scanline rejects rows outside 0..Height-1 instead of returning a pointer.
  EXPECT_THROW(png.Scanline(2), EInvalidGraphic);
  EXPECT_THROW(png.Scanline(-1), EInvalidGraphic);
}

TEST(PngImage, ScanlinesHoldBgrAndSeparateAlpha) {
  TPngImage png(COLOR_RGBALPHA, 8, 2, 1);
  uint8_t* row = png.Scanline(0);
  row[0] = 0x11;  // B
  row[1] = 0x22;  // G
  row[2] = 0x33;  // R
  png.AlphaScanline(0)[0] = 0x80;
  png.AlphaScanline(0)[1] = 0xFF;
  // Pixels reads B=11, G=22, R=33 back as $00BBGGRR, while Pixels32 gives ARGB with the separate
  // alpha, 0x80 33 22 11.
  EXPECT_EQ(png.Pixels(0, 0), TColor(0x112233));
  EXPECT_EQ(Pixels32(png)[0], 0x80332211u);
  // The untouched second pixel is black, with the alpha of 0xFF set above.
  EXPECT_EQ(Pixels32(png)[1], 0xFF000000u);
  // TColor $0000FF is red; it is stored as B, G, R in bytes 3 to 5.
  png.SetPixels(1, 0, TColor(0x0000FF));  // red
  EXPECT_EQ(row[3], 0);
  EXPECT_EQ(row[5], 0xFF);

  // Packed grey samples, most significant bits first.
  TPngImage grey(COLOR_GRAYSCALE, 2, 5, 1);
  // At 2 bits, grey $FF maps to sample 3 and $55 to sample 1, so byte 0 is 11 01 00 00. Pixel 4 is
  // the first sample of byte 1, and $AA is sample 2, so byte 1 is 10 000000.
  grey.SetPixels(0, 0, TColor(0xFFFFFF));
  grey.SetPixels(1, 0, TColor(0x555555));
  grey.SetPixels(4, 0, TColor(0xAAAAAA));
  EXPECT_EQ(grey.Scanline(0)[0], 0b11010000);
  EXPECT_EQ(grey.Scanline(0)[1], 0b10000000);
  // Samples scale back by 85 on reading: 1 gives $55 and 2 gives $AA.
  EXPECT_EQ(grey.Pixels(1, 0), TColor(0x555555));
  EXPECT_EQ(grey.Pixels(4, 0), TColor(0xAAAAAA));
  // A read outside the width returns 0 rather than throwing.
  EXPECT_EQ(grey.Pixels(9, 0), 0);  // outside
}

TEST(PngImage, TransparencyModesAndTheChunk) {
  // RGB: a colour key makes bit transparency.
  TPngImage rgb(COLOR_RGB, 8, 3, 1);
  EXPECT_FALSE(rgb.HasTransparencyChunk());
  rgb.SetPixels(1, 0, clFuchsia);
  rgb.SetTransparentColor(clFuchsia);
  EXPECT_TRUE(rgb.HasTransparencyChunk());
  EXPECT_EQ(rgb.TransparencyMode(), ptmBit);
  EXPECT_EQ(rgb.TransparentColor(), clFuchsia);
  // Only the pixel equal to the key gets alpha 0; the others are opaque black.
  EXPECT_EQ(Pixels32(rgb), (std::vector<TColor32>{0xFF000000u, 0x00FF00FFu, 0xFF000000u}));
  rgb.RemoveTransparencyChunk();
  EXPECT_EQ(rgb.TransparencyMode(), ptmNone);
  // With no chunk there is no key, and TransparentColor reads 0.
  EXPECT_EQ(rgb.TransparentColor(), 0);

  // Palette: an empty chunk is no transparency; entries 0 and 255 only are
  // bit transparency; anything between is partial.
  TPngImage pal(COLOR_PALETTE, 2, 4, 1);
  // Entries are 0xAARRGGBB: blue, green, red and white.
  pal.SetPalette({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
  pal.CreateTransparencyChunk();
  EXPECT_TRUE(pal.HasTransparencyChunk());
  // A new chunk leaves every entry at alpha 255, so nothing is transparent yet.
  EXPECT_EQ(pal.TransparencyMode(), ptmNone);
  pal.SetPaletteAlpha(2, 0);
  EXPECT_EQ(pal.TransparencyMode(), ptmBit);
  EXPECT_EQ(pal.TransparentColor(), TColor(0x0000FF));  // entry 2, red, as $00BBGGRR
  pal.SetPaletteAlpha(1, 128);
  EXPECT_EQ(pal.TransparencyMode(), ptmPartial);
  // A colour is reported only in bit mode.
  EXPECT_EQ(pal.TransparentColor(), 0);
  // A transparent colour resets the chunk: only the nearest entry is transparent.
  pal.SetTransparentColor(TColor(0xFE0000));  // nearly blue: entry 0
  EXPECT_EQ(pal.TransparencyMode(), ptmBit);
  // Entry 1 (128) and entry 2 (0) both go back to 255.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pal.PaletteAlpha(i), i == 0 ? 0 : 255) << i;
  // Index 4 is past the end of the four-entry palette.
  EXPECT_THROW(pal.SetPaletteAlpha(4, 0), EInvalidGraphic);

  // An alpha channel is partial transparency; it takes no chunk.
  TPngImage rgba(COLOR_RGBALPHA, 8, 1, 1);
  EXPECT_EQ(rgba.TransparencyMode(), ptmPartial);
  // A colour key cannot be set, nor a chunk made, while there is an alpha channel.
  EXPECT_THROW(rgba.SetTransparentColor(clRed), EInvalidGraphic);
  EXPECT_THROW(rgba.CreateTransparencyChunk(), EInvalidGraphic);
  EXPECT_FALSE(rgba.HasTransparencyChunk());
}

TEST(PngImage, ChunkSurvivesSaving) {
  // A palette with partial alpha.
  TPngImage pal(COLOR_PALETTE, 4, 5, 2);
  pal.SetPalette({0xFF102030u, 0xFF405060u, 0xFF708090u});
  // Row 1 gets entries 0,1,2,0,1; WinColor turns each ARGB entry into a TColor that SetPixels maps
  // back to that entry. Row 0 stays at index 0.
  for (int x = 0; x < 5; ++x) pal.SetPixels(x, 1, gr32::WinColor(pal.PaletteEntry(x % 3)));
  pal.SetPaletteAlpha(1, 0);
  pal.SetPaletteAlpha(2, 77);
  TPngImage back;
  RoundTrip(pal, back);
  EXPECT_EQ(back.Header().ColorType, COLOR_PALETTE);
  EXPECT_EQ(back.PaletteCount(), 3);
  // Created at 4 bits, the image is written at 2, because 2^1 = 2 < 3 <= 4 = 2^2.
  EXPECT_EQ(back.Header().BitDepth, 2);  // the smallest depth holding 3 entries
  EXPECT_EQ(back.TransparencyMode(), ptmPartial);
  EXPECT_EQ(back.PaletteAlpha(1), 0);
  EXPECT_EQ(back.PaletteAlpha(2), 77);
  EXPECT_EQ(Pixels32(back), Pixels32(pal));

  // RGB and grey colour keys.
  TPngImage rgb(COLOR_RGB, 8, 2, 1);
  rgb.SetPixels(0, 0, TColor(0x123456));
  rgb.SetTransparentColor(TColor(0x123456));
  RoundTrip(rgb, back);
  EXPECT_EQ(back.Header().ColorType, COLOR_RGB);
  EXPECT_EQ(back.TransparencyMode(), ptmBit);
  EXPECT_EQ(back.TransparentColor(), TColor(0x123456));
  // The keyed colour $123456 is R=56, G=34, B=12, so its pixel shows as 0x00563412. The other
  // pixel is opaque black.
  EXPECT_EQ(Pixels32(back), (std::vector<TColor32>{0x00563412u, 0xFF000000u}));

  TPngImage grey(COLOR_GRAYSCALE, 8, 2, 1);
  grey.SetPixels(1, 0, TColor(0x808080));
  grey.SetTransparentColor(TColor(0x808080));
  RoundTrip(grey, back);
  EXPECT_EQ(back.Header().ColorType, COLOR_GRAYSCALE);
  EXPECT_EQ(back.TransparentColor(), TColor(0x808080));
  EXPECT_EQ(Pixels32(back), (std::vector<TColor32>{0xFF000000u, 0x00808080u}));
}

TEST(PngImage, ReadsTheStoredFormat) {
  struct Case {
    const char* file;
    uint8_t type, depth;
    TPNGTransparencyMode mode;
  };
  // rgb16 and grey16_key are held at 8 bits, whatever depth is stored in the file.
  for (Case c : {Case{"rgb8.png", COLOR_RGB, 8, ptmNone}, Case{"rgb16.png", COLOR_RGB, 8, ptmNone},
                 Case{"rgba8.png", COLOR_RGBALPHA, 8, ptmPartial}, Case{"grey2.png", COLOR_GRAYSCALE, 2, ptmNone},
                 Case{"greyalpha8.png", COLOR_GRAYSCALEALPHA, 8, ptmPartial},
                 Case{"pal4_bit.png", COLOR_PALETTE, 4, ptmBit}, Case{"pal8_trns.png", COLOR_PALETTE, 8, ptmPartial},
                 Case{"rgb8_key.png", COLOR_RGB, 8, ptmBit}, Case{"grey16_key.png", COLOR_GRAYSCALE, 8, ptmBit}}) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = Fixture(c.file);
    TPngImage png;
    LoadBytes(png, bytes);
    EXPECT_EQ(png.Header().ColorType, c.type);
    EXPECT_EQ(png.Header().BitDepth, c.depth);
    EXPECT_EQ(png.TransparencyMode(), c.mode);
    // What the image shows is what the codec decodes (16-bit colour keys
    // apart: they compare at 8 bits once the samples are narrowed).
    gr32::TBitmap32 decoded;
    // The codec's own decode is the reference for what the image should show.
    gr32::LoadPng(bytes.data(), bytes.size(), decoded);
    if (std::string(c.file) != "grey16_key.png") {
      EXPECT_EQ(Pixels32(png), std::vector<TColor32>(decoded.Bits(), decoded.Bits() + decoded.Width() * decoded.Height()));
    }
    // And it survives saving.
    TPngImage back;
    RoundTrip(png, back);
    EXPECT_EQ(Pixels32(back), Pixels32(png));
    // Besides the pixels, the transparency mode read from each file survives saving.
    EXPECT_EQ(back.TransparencyMode(), c.mode);
  }
  TPngImage adam7;
  LoadBytes(adam7, Fixture("rgba8_adam7.png"));
  // A file stored with Adam7 interlacing reports imAdam7.
  EXPECT_EQ(adam7.InterlaceMethod(), imAdam7);
}

TEST(PngImage, BadDataLeavesTheImage) {
  TPngImage png(COLOR_RGB, 8, 3, 2);
  png.SetPixels(0, 0, clRed);
  // Bad checksum, bad compressed data, an oversized side and a BMP file all throw. Each time, the
  // image keeps its former size and pixels.
  for (const char* file : {"bad_crc.png", "bad_zlib.png", "huge_side.png", "bmp24.bmp"}) {
    EXPECT_THROW(LoadBytes(png, Fixture(file)), EInvalidGraphic) << file;
    EXPECT_EQ(png.Width(), 3);
    EXPECT_EQ(png.Pixels(0, 0), clRed);
  }
  std::vector<uint8_t> cut = Fixture("rgb8.png");
  // The first half of a valid file must fail too.
  cut.resize(cut.size() / 2);
  EXPECT_THROW(LoadBytes(png, cut), EInvalidGraphic);
  TPngImage empty;
  TMemoryStream s;
  // A default-constructed image has no pixels and cannot be saved.
  EXPECT_THROW(empty.SaveToStream(s), EInvalidGraphic);
}

TEST(PngImage, CreateAlphaKeepsWhatTheChunkSaid) {
  // RGB with a key: the keyed pixels become alpha 0.
  TPngImage rgb(COLOR_RGB, 8, 2, 1);
  rgb.SetPixels(0, 0, clLime);
  rgb.SetTransparentColor(clLime);
  // RGB becomes RGBA with the chunk dropped. Keyed pixels get alpha 0 and the rest 255; colours
  // are kept.
  rgb.CreateAlpha();
  EXPECT_EQ(rgb.Header().ColorType, COLOR_RGBALPHA);
  EXPECT_FALSE(rgb.HasTransparencyChunk());
  EXPECT_EQ(rgb.AlphaScanline(0)[0], 0);
  EXPECT_EQ(rgb.AlphaScanline(0)[1], 255);
  EXPECT_EQ(rgb.Pixels(0, 0), clLime);

  // Palette: colours and entry alpha.
  TPngImage pal(COLOR_PALETTE, 1, 2, 1);
  pal.SetPalette({0xFFFF0000u, 0xFF0000FFu});
  // Blue maps to entry 1, while pixel 0 stays at entry 0, red.
  pal.SetPixels(1, 0, clBlue);
  pal.SetPaletteAlpha(0, 40);
  pal.CreateAlpha();
  EXPECT_EQ(pal.Header().ColorType, COLOR_RGBALPHA);
  EXPECT_EQ(pal.Header().BitDepth, 8);
  EXPECT_EQ(pal.PaletteCount(), 0);
  // Entry 0's alpha, 40 = 0x28, becomes pixel 0's alpha; the palette is gone.
  EXPECT_EQ(Pixels32(pal), (std::vector<TColor32>{0x28FF0000u, 0xFF0000FFu}));

  // Grey at 4 bits: 8-bit grey with alpha.
  TPngImage grey(COLOR_GRAYSCALE, 4, 2, 1);
  // $888888 becomes 4-bit sample 8, which widens back to $88 at 8 bits. Pixel 0 stays black, which
  // is the key, so it gets alpha 0.
  grey.SetPixels(1, 0, TColor(0x888888));
  grey.SetTransparentColor(clBlack);
  grey.CreateAlpha();
  EXPECT_EQ(grey.Header().ColorType, COLOR_GRAYSCALEALPHA);
  EXPECT_EQ(grey.Header().BitDepth, 8);
  EXPECT_EQ(Pixels32(grey), (std::vector<TColor32>{0x00000000u, 0xFF888888u}));

  // Nothing to do with an alpha channel already.
  TPngImage rgba(COLOR_RGBALPHA, 8, 1, 1);
  rgba.AlphaScanline(0)[0] = 9;
  // An image with an alpha channel already is left as it is.
  rgba.CreateAlpha();
  EXPECT_EQ(rgba.AlphaScanline(0)[0], 9);
}

TEST(PngImage, RemoveTransparencyDropsAlphaKeepsColours) {
  TPngImage rgba(COLOR_RGBALPHA, 8, 2, 1);
  rgba.SetPixels(0, 0, TColor(0x336699));
  rgba.AlphaScanline(0)[0] = 10;
  rgba.RemoveTransparency();
  EXPECT_EQ(rgba.Header().ColorType, COLOR_RGB);
  EXPECT_EQ(rgba.AlphaScanline(0), nullptr);
  EXPECT_EQ(rgba.TransparencyMode(), ptmNone);
  // Alpha 10 is dropped and the pixel turns opaque; TColor $336699 shows as 0xFF 99 66 33.
  EXPECT_EQ(Pixels32(rgba)[0], 0xFF996633u);

  TPngImage ga(COLOR_GRAYSCALEALPHA, 8, 1, 1);
  ga.RemoveTransparency();
  EXPECT_EQ(ga.Header().ColorType, COLOR_GRAYSCALE);

  TPngImage pal;
  LoadBytes(pal, Fixture("pal8_trns.png"));
  // A palette image keeps its type and loses only the chunk.
  pal.RemoveTransparency();
  EXPECT_EQ(pal.Header().ColorType, COLOR_PALETTE);
  EXPECT_FALSE(pal.HasTransparencyChunk());
  EXPECT_EQ(pal.TransparencyMode(), ptmNone);
}

TEST(PngImage, AssignWithBitmaps) {
  // A 32-bit bitmap gives an RGB image: the colour bytes, alpha dropped.
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(2, 1);
  uint32_t* row = reinterpret_cast<uint32_t*>(bmp.ScanLine(0));
  // Pixels in a pf32bit scanline are 32-bit values; the 0x40 alpha byte goes away on assignment.
  row[0] = 0x40102030u;
  row[1] = 0xFFFF00FFu;
  TPngImage png;
  png.Assign(&bmp);
  EXPECT_EQ(png.Header().ColorType, COLOR_RGB);
  EXPECT_EQ(png.Header().BitDepth, 8);
  EXPECT_EQ(Pixels32(png), (std::vector<TColor32>{0xFF102030u, 0xFFFF00FFu}));
  // A transparent bitmap's colour becomes the key.
  bmp.SetTransparentColor(clFuchsia);
  bmp.SetTransparent(true);
  // The bitmap's transparent colour becomes the colour key.
  png.Assign(&bmp);
  EXPECT_EQ(png.TransparencyMode(), ptmBit);
  EXPECT_EQ(png.TransparentColor(), clFuchsia);

  // An 8-bit bitmap gives a palette image of its table and indices.
  TBitmap b8;
  b8.SetPixelFormat(pf24bit);
  b8.SetSize(3, 1);
  b8.Canvas().SetPixels(0, 0, clRed);
  b8.Canvas().SetPixels(1, 0, clFuchsia);
  // The image is drawn at 24 bits, then reduced to 8 bits with its 256-entry table, which the PNG
  // copies.
  b8.SetPixelFormat(pf8bit);
  b8.SetTransparentColor(clFuchsia);
  b8.SetTransparent(true);
  png.Assign(&b8);
  EXPECT_EQ(png.Header().ColorType, COLOR_PALETTE);
  EXPECT_EQ(png.PaletteCount(), 256);
  EXPECT_EQ(png.TransparencyMode(), ptmBit);
  // Red stays opaque, keyed fuchsia gets alpha 0, and the unset pixel is opaque black.
  EXPECT_EQ(Pixels32(png), (std::vector<TColor32>{0xFFFF0000u, 0x00FF00FFu, 0xFF000000u}));

  // Back to bitmaps: partial alpha gives pf32bit with straight alpha,
  // bit transparency a transparent pf24bit bitmap.
  TPngImage rgba(COLOR_RGBALPHA, 8, 1, 1);
  rgba.SetPixels(0, 0, clRed);
  rgba.AlphaScanline(0)[0] = 100;
  TBitmap out;
  out.Assign(&rgba);
  EXPECT_EQ(out.PixelFormat(), pf32bit);
  EXPECT_EQ(out.AlphaFormat(), afDefined);
  // Alpha 100 = 0x64 sits over an unscaled red, so the alpha is straight, not premultiplied.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(out.ScanLine(0)), 0x64FF0000u);
  // png still holds the palette image keyed on fuchsia.
  out.Assign(&png);
  EXPECT_EQ(out.PixelFormat(), pf24bit);
  EXPECT_TRUE(out.Transparent());
  EXPECT_EQ(out.TransparentColor(), clFuchsia);

  // A gr32 bitmap gives RGBA.
  gr32::TBitmap32 b32;
  b32.SetSize(1, 1);
  b32.SetPixel(0, 0, 0x7F00FF00u);
  png.Assign(&b32);
  EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
  // The 0x7F alpha passes through to RGBA and back unchanged.
  EXPECT_EQ(Pixels32(png)[0], 0x7F00FF00u);
  gr32::TBitmap32 again;
  again.Assign(&png);
  EXPECT_EQ(again.Pixel(0, 0), 0x7F00FF00u);
}

TEST(PngImage, CompressionLevelAndInterlaceReachTheFile) {
  TPngImage png(COLOR_RGB, 8, 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) png.SetPixels(x, y, TColor((x * 4) | (y * 4) << 8));
  EXPECT_EQ(png.CompressionLevel(), 7);
  png.SetCompressionLevel(12);
  // The level defaults to 7, and 12 is clamped to 9.
  EXPECT_EQ(png.CompressionLevel(), 9);
  const size_t small = SaveBytes(png).size();
  png.SetCompressionLevel(0);
  // Level 0 must write a larger file than level 9 for the same pixels.
  EXPECT_GT(SaveBytes(png).size(), small);
  png.SetInterlaceMethod(imAdam7);
  const std::vector<uint8_t> bytes = SaveBytes(png);
  // The header written reads back as Adam7 through the codec.
  EXPECT_EQ(gr32::ReadPngInfo(bytes.data(), bytes.size()).Interlace, gr32::TPngInterlace::Adam7);
}

TEST(PngImage, ResizeKeepsTheOverlap) {
  TPngImage png(COLOR_PALETTE, 2, 3, 2);
  png.SetPalette({0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu});
  // Blue maps to entry 3.
  png.SetPixels(2, 1, clBlue);
  png.SetPaletteAlpha(0, 0);
  // Growing keeps the overlapping pixels, the palette and the entry alpha.
  png.Resize(5, 3);
  EXPECT_EQ(png.Width(), 5);
  EXPECT_EQ(png.Pixels(2, 1), clBlue);
  EXPECT_EQ(png.PaletteCount(), 4);
  EXPECT_EQ(png.PaletteAlpha(0), 0);
  png.Resize(1, 1);
  // At width 1, 2 bits round up to 1 byte.
  EXPECT_EQ(png.RowBytes(), 1);
}
