// PNG reading (hand-made files of every colour type, bit depth, tRNS kind and
// interlacing), writing (every colour type, round trips), and bad input.

#include "platform/codecs/Png.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "tests/codecs/Fixtures.h"

namespace {

using namespace gr32;
using namespace fixtures;

using TPixelFn = std::function<TColor32(int x, int y)>;

// The ASSERTs return early so the loop never reads outside the bitmap. Only the first three
// mismatches are logged, and the final check reports the total count.
void ExpectPixels(const TBitmap32& Bmp, int Width, int Height, const TPixelFn& Expected, const std::string& What) {
  ASSERT_EQ(Bmp.Width(), Width) << What;
  ASSERT_EQ(Bmp.Height(), Height) << What;
  int bad = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (Bmp.Pixel(x, y) != Expected(x, y) && ++bad <= 3)
        ADD_FAILURE() << What << " pixel (" << x << ", " << y << "): got " << std::hex << Bmp.Pixel(x, y)
                      << ", expected " << Expected(x, y);
  EXPECT_EQ(bad, 0) << What;
}

// Expected colour for the opaque fixtures, built from the shared channel formulas.
TColor32 Rgb(int x, int y) { return Color32(R(x, y), G(x, y), B(x, y)); }
// Expected colour for the fixtures with an alpha channel, with A(x, y) as alpha.
TColor32 Rgba(int x, int y) { return Color32(R(x, y), G(x, y), B(x, y), A(x, y)); }

// One fixture with the header fields LoadPng should report and the colour each pixel should decode
// to.
struct TReadCase {
  const char* File;
  TPngColorType ColorType;
  int BitDepth;
  TPngInterlace Interlace;
  TPngTransparency Transparency;
  TPixelFn Expected;
};

// Built once on first use and kept in a function-local static; callers get a reference to it.
const std::vector<TReadCase>& ReadCases() {
  using CT = TPngColorType;
  using TT = TPngTransparency;
  const auto none = TPngInterlace::None, adam7 = TPngInterlace::Adam7;
  static const std::vector<TReadCase> cases = {
      {"rgb8.png", CT::RGB, 8, none, TT::None, Rgb},
      {"rgba8.png", CT::RGBAlpha, 8, none, TT::Partial, Rgba},
      {"grey8.png", CT::Grayscale, 8, none, TT::None, [](int x, int y) { return Gray32(Grey(x, y)); }},
      {"greyalpha8.png", CT::GrayscaleAlpha, 8, none, TT::Partial,
       [](int x, int y) { return Gray32(Grey(x, y), A(x, y)); }},
      {"grey1.png", CT::Grayscale, 1, none, TT::None, [](int x, int y) { return Gray32(ScaleLowBit(LowBit(x, y, 1), 1)); }},
      {"grey2.png", CT::Grayscale, 2, none, TT::None, [](int x, int y) { return Gray32(ScaleLowBit(LowBit(x, y, 2), 2)); }},
      {"grey4.png", CT::Grayscale, 4, none, TT::None, [](int x, int y) { return Gray32(ScaleLowBit(LowBit(x, y, 4), 4)); }},
      {"pal1.png", CT::Palette, 1, none, TT::None, [](int x, int y) { return Pal(PalIndex(x, y, 2)); }},
      {"pal2.png", CT::Palette, 2, none, TT::None, [](int x, int y) { return Pal(PalIndex(x, y, 4)); }},
      {"pal4.png", CT::Palette, 4, none, TT::None, [](int x, int y) { return Pal(PalIndex(x, y, 16)); }},
      {"pal8.png", CT::Palette, 8, none, TT::None, [](int x, int y) { return Pal(PalIndex(x, y, 20)); }},
      {"pal8_trns.png", CT::Palette, 8, none, TT::Partial,
       [](int x, int y) {
         // tRNS gives alpha only for indices 0..3. Later entries stay opaque, so (1, 0), index 1,
         // decodes with alpha 128.
         static const uint8_t alpha[] = {0, 128, 255, 64};
         const int i = PalIndex(x, y, 20);
         return SetAlpha(Pal(i), i < 4 ? alpha[i] : 255);
       }},
      {"pal4_bit.png", CT::Palette, 4, none, TT::Bit,
       [](int x, int y) {
         const int i = PalIndex(x, y, 16);
         // Only entry 1 is transparent, and fully so, which is why this file reports Bit and not
         // Partial transparency.
         return SetAlpha(Pal(i), i == 1 ? 0 : 255);
       }},
      {"rgb16.png", CT::RGB, 16, none, TT::None, Rgb},
      {"rgba16.png", CT::RGBAlpha, 16, none, TT::Partial, Rgba},
      {"greyalpha16.png", CT::GrayscaleAlpha, 16, none, TT::Partial,
       [](int x, int y) { return Gray32(Grey(x, y), A(x, y)); }},
      {"rgb8_key.png", CT::RGB, 8, none, TT::Bit,
       [](int x, int y) { return SetAlpha(Rgb(x, y), Rgb(x, y) == Rgb(3, 2) ? 0 : 255); }},
      {"rgba8_adam7.png", CT::RGBAlpha, 8, adam7, TT::Partial, Rgba},
      {"grey4_adam7.png", CT::Grayscale, 4, adam7, TT::None,
       [](int x, int y) { return Gray32(ScaleLowBit(LowBit(x, y, 4), 4)); }},
      {"rgba16_adam7.png", CT::RGBAlpha, 16, adam7, TT::Partial, Rgba},
  };
  return cases;
}

// Covers every colour type, bit depth, tRNS kind and interlacing the fixtures hold. Low depths are
// scaled up with ScaleLowBit: a 4-bit value v becomes v * 17, so (6, 4), value (6 + 8) % 16 = 14,
// must decode to 238.
TEST(PngRead, EveryColourTypeDepthAndInterlace) {
  for (const TReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.File);
    const std::vector<uint8_t> bytes = Load(c.File);
    TBitmap32 bmp;
    TPngInfo info;
    LoadPng(bytes.data(), bytes.size(), bmp, info);
    EXPECT_EQ(info.Width, W);
    EXPECT_EQ(info.Height, H);
    EXPECT_EQ(info.ColorType, c.ColorType);
    EXPECT_EQ(info.BitDepth, c.BitDepth);
    EXPECT_EQ(info.Interlace, c.Interlace);
    EXPECT_EQ(info.Transparency(), c.Transparency);
    ExpectPixels(bmp, W, H, c.Expected, c.File);

    // The header-only read agrees.
    const TPngInfo head = ReadPngInfo(bytes.data(), bytes.size());
    EXPECT_EQ(head.ColorType, info.ColorType);
    EXPECT_EQ(head.Palette, info.Palette);
    EXPECT_EQ(head.PaletteAlpha, info.PaletteAlpha);
  }
}

// Reloads into the same bitmap and info each time, so every check must hold after a fresh decode
// replaces the previous one.
TEST(PngRead, PaletteAndTransparencyInformation) {
  TBitmap32 bmp;
  TPngInfo info;
  auto load = [&](const char* File) {
    const std::vector<uint8_t> bytes = Load(File);
    LoadPng(bytes.data(), bytes.size(), bmp, info);
  };

  load("pal8_trns.png");
  ASSERT_EQ(info.Palette.size(), 20u);
  EXPECT_EQ(info.Palette[5], Pal(5));
  EXPECT_EQ(info.PaletteAlpha, (std::vector<uint8_t>{0, 128, 255, 64}));
  EXPECT_EQ(info.PaletteEntryAlpha(1), 128);
  EXPECT_EQ(info.PaletteEntryAlpha(19), 255);
  EXPECT_FALSE(info.HasColorKey);
  EXPECT_EQ(info.TransparentColor(), 0u);  // partial: no single colour

  load("pal4_bit.png");
  // With one fully transparent entry, that entry's colour is the single transparent colour.
  EXPECT_EQ(info.TransparentColor(), Pal(1));

  load("rgb8_key.png");
  ASSERT_TRUE(info.HasColorKey);
  // The key is kept as the file's samples and also as a 32-bit colour. For this key, R(3, 2) =
  // 121, G = 115 and B = 73.
  EXPECT_EQ(info.ColorKey, (TPngColorKey{R(3, 2), G(3, 2), B(3, 2), 0}));
  EXPECT_EQ(info.ColorKey32, Rgb(3, 2));
  EXPECT_EQ(info.TransparentColor(), Rgb(3, 2));
  EXPECT_TRUE(info.Palette.empty());

  // A 16-bit key matches exact samples only: 0x1235 has the key's high byte
  // but stays opaque.
  load("grey16_key.png");
  ASSERT_TRUE(info.HasColorKey);
  EXPECT_EQ(info.ColorKey.Gray, 0x1234);
  // The 32-bit form keeps the high byte 0x12 of the 16-bit key 0x1234, but matching uses all 16
  // bits. Pixels 0 and 2 become transparent while pixel 1 stays opaque.
  EXPECT_EQ(info.ColorKey32, Gray32(0x12));
  ASSERT_EQ(bmp.Width(), 4);
  EXPECT_EQ(bmp.Pixel(0, 0), Gray32(0x12, 0));
  EXPECT_EQ(bmp.Pixel(1, 0), Gray32(0x12, 255));
  EXPECT_EQ(bmp.Pixel(2, 0), Gray32(0x12, 0));
  EXPECT_EQ(bmp.Pixel(3, 0), Gray32(0xFF, 255));

  load("rgba8.png");
  // An RGBA image counts as partially transparent because of its alpha channel alone, with no
  // tRNS.
  EXPECT_TRUE(info.HasAlphaChannel());
  EXPECT_EQ(info.Transparency(), TPngTransparency::Partial);
}

// --- writing -------------------------------------------------------------------

void MakeImage(TBitmap32& B, int Width, int Height) {
  // Alpha is x * 5 + y, so most pixels are translucent and the colour and grey types must drop
  // alpha while the alpha types keep it.
  B.SetSize(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) B.SetPixel(x, y, Color32(uint8_t(x * 9), uint8_t(y * 7), uint8_t(x * y), uint8_t(x * 5 + y)));
}

// 4 colour types x 2 interlace modes x 2 compression levels: 16 encodes, each decoded and compared
// pixel by pixel.
TEST(PngWrite, RoundTripEveryColourTypeAndInterlace) {
  TBitmap32 src;
  MakeImage(src, 23, 17);
  struct TCase {
    TPngColorType ColorType;
    std::function<TColor32(TColor32)> Expected;
  };
  const TCase cases[] = {
      {TPngColorType::RGBAlpha, [](TColor32 c) { return c; }},
      {TPngColorType::RGB, [](TColor32 c) { return SetAlpha(c, 255); }},
      {TPngColorType::Grayscale, [](TColor32 c) { return Gray32(uint8_t(Intensity(c))); }},
      {TPngColorType::GrayscaleAlpha, [](TColor32 c) { return Gray32(uint8_t(Intensity(c)), AlphaComponent(c)); }},
  };
  for (const TCase& c : cases) {
    for (TPngInterlace interlace : {TPngInterlace::None, TPngInterlace::Adam7}) {
      for (int level : {0, 9}) {
        SCOPED_TRACE(testing::Message() << "colour type " << int(c.ColorType) << " interlace " << int(interlace)
                                        << " level " << level);
        TPngWriteOptions o;
        o.ColorType = c.ColorType;
        o.Interlace = interlace;
        o.CompressionLevel = level;
        const std::vector<uint8_t> png = EncodePng(src, o);
        TBitmap32 back;
        TPngInfo info;
        LoadPng(png.data(), png.size(), back, info);
        EXPECT_EQ(info.ColorType, c.ColorType);
        // The writer uses 8 bits for every non-palette colour type here.
        EXPECT_EQ(info.BitDepth, 8);
        EXPECT_EQ(info.Interlace, interlace);
        // The grey types compare against Intensity, so the encoder's grey conversion must match it
        // exactly.
        ExpectPixels(back, 23, 17, [&](int x, int y) { return c.Expected(src.Pixel(x, y)); }, "round trip");
      }
    }
  }
}

TEST(PngWrite, CompressionLevelMatters) {
  TBitmap32 src;
  src.SetSize(200, 100);
  src.Clear(clGray32);
  TPngWriteOptions stored, smallest;
  stored.CompressionLevel = 0;
  smallest.CompressionLevel = 9;
  const size_t a = EncodePng(src, stored).size(), b = EncodePng(src, smallest).size();
  // Level 0 stores the data uncompressed, so the file is at least the 200 x 100 x 4 = 80000 raw
  // pixel bytes.
  EXPECT_GT(a, 200u * 100u * 4u);  // stored: at least the raw rows
  // A flat grey image at level 9 shrinks to under a kilobyte.
  EXPECT_LT(b, 1000u);
}

TEST(PngWrite, PalettedBuildsPaletteWithTransparency) {
  // Five colours, two of them translucent: a 4-bit palette, tRNS of two entries.
  const TColor32 colours[] = {clRed32, 0x8000FF00u, clBlue32, 0x00000000u, clWhite32};
  TBitmap32 src;
  src.SetSize(9, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) src.SetPixel(x, y, colours[(x + y) % 5]);
  for (TPngInterlace interlace : {TPngInterlace::None, TPngInterlace::Adam7}) {
    TPngWriteOptions o;
    o.ColorType = TPngColorType::Palette;
    o.Interlace = interlace;
    const std::vector<uint8_t> png = EncodePng(src, o);
    TBitmap32 back;
    TPngInfo info;
    LoadPng(png.data(), png.size(), back, info);
    EXPECT_EQ(info.ColorType, TPngColorType::Palette);
    EXPECT_EQ(info.BitDepth, 4);
    EXPECT_EQ(info.Palette.size(), 5u);
    EXPECT_EQ(info.PaletteAlpha.size(), 2u);
    EXPECT_EQ(info.Transparency(), TPngTransparency::Partial);
    // Paletted output is lossless here because every source colour is in the palette.
    ExpectPixels(back, 9, 4, [&](int x, int y) { return src.Pixel(x, y); }, "paletted");
  }
}

TEST(PngWrite, PalettedWithGivenPaletteTakesNearestEntry) {
  TBitmap32 src;
  src.SetSize(3, 1);
  src.SetPixel(0, 0, Color32(250, 10, 10));
  src.SetPixel(1, 0, Color32(10, 10, 240));
  src.SetPixel(2, 0, clTransparent32);
  TPngWriteOptions o;
  o.ColorType = TPngColorType::Palette;
  o.Palette = {clRed32, clBlue32, 0x00FFFFFFu};
  const std::vector<uint8_t> png = EncodePng(src, o);
  TBitmap32 back;
  TPngInfo info;
  LoadPng(png.data(), png.size(), back, info);
  // Three given entries need 2 bits per index, since 1 bit holds only two.
  EXPECT_EQ(info.BitDepth, 2);
  // (250, 10, 10) is nearest to red and (10, 10, 240) to blue.
  EXPECT_EQ(back.Pixel(0, 0), clRed32);
  EXPECT_EQ(back.Pixel(1, 0), clBlue32);
  EXPECT_EQ(back.Pixel(2, 0), 0x00FFFFFFu);
  // The transparent entry is reported as clWhite32, not as the stored 0x00FFFFFF with alpha 0.
  EXPECT_EQ(info.TransparentColor(), clWhite32);
}

TEST(PngWrite, ColorKeyForRgbAndGrey) {
  TBitmap32 src;
  MakeImage(src, 8, 8);
  src.SetPixel(2, 3, clFuchsia32);
  src.SetPixel(5, 5, clFuchsia32);
  for (TPngColorType type : {TPngColorType::RGB, TPngColorType::Grayscale}) {
    TPngWriteOptions o;
    o.ColorType = type;
    o.HasColorKey = true;
    o.ColorKey = clFuchsia32;
    const std::vector<uint8_t> png = EncodePng(src, o);
    TBitmap32 back;
    TPngInfo info;
    LoadPng(png.data(), png.size(), back, info);
    EXPECT_EQ(info.Transparency(), TPngTransparency::Bit);
    // Both keyed pixels must decode with alpha 0 in each colour type.
    EXPECT_EQ(AlphaComponent(back.Pixel(2, 3)), 0);
    EXPECT_EQ(AlphaComponent(back.Pixel(5, 5)), 0);
    int keyed = 0;
    // Bits() is read as one run of 8 x 8 = 64 pixels.
    for (int i = 0; i < 64; ++i) keyed += AlphaComponent(back.Bits()[i]) == 0;
    // Only checked for RGB: after grey conversion, other pixels can reduce to the same grey level
    // as the key and be keyed too.
    if (type == TPngColorType::RGB) {
      EXPECT_EQ(keyed, 2);
    }
  }
}

TEST(PngWrite, RefusesWhatItCannotWrite) {
  TBitmap32 empty;
  // An empty bitmap cannot be encoded as PNG.
  EXPECT_THROW(EncodePng(empty, {}), rtl::EInvalidGraphic);
  TBitmap32 many;
  MakeImage(many, 40, 40);  // far more than 256 colours
  TPngWriteOptions o;
  o.ColorType = TPngColorType::Palette;
  // A PNG palette holds at most 256 entries, so a palette build from too many colours must raise.
  EXPECT_THROW(EncodePng(many, o), rtl::EInvalidGraphic);
}

// --- streams and files ---------------------------------------------------------

TEST(PngStream, PositionAfterIendAndRestoredOnError) {
  TBitmap32 a, b;
  MakeImage(a, 5, 3);
  b.SetSize(2, 2);
  b.Clear(clRed32);
  rtl::TMemoryStream s;
  SavePng(a, s);
  // The end of the first PNG; the load below must stop exactly here, just after its IEND chunk.
  const int64_t first = s.Position();
  SavePng(b, s);
  // Four trailing bytes that are not a PNG, used for the failed read below.
  s.WriteValue<uint32_t>(0xDEADBEEF);
  s.SetPosition(0);

  TBitmap32 back;
  LoadPng(s, back);
  EXPECT_EQ(s.Position(), first);
  EXPECT_EQ(back.Width(), 5);
  LoadPng(s, back);
  EXPECT_EQ(back.Pixel(1, 1), clRed32);
  const int64_t tail = s.Position();
  EXPECT_EQ(s.Size() - tail, 4);
  // The trailing bytes fail the signature check. The stream goes back to where the read began, and
  // the bitmap keeps the previous image.
  EXPECT_THROW(LoadPng(s, back), rtl::EInvalidGraphic);
  EXPECT_EQ(s.Position(), tail);
  EXPECT_EQ(back.Width(), 2);  // untouched by the failed read

  s.SetPosition(0);
  const TPngInfo info = ReadPngInfo(s);
  EXPECT_EQ(info.Width, 5);
  // Reading only the header leaves the stream where it was.
  EXPECT_EQ(s.Position(), 0);
}

TEST(PngStream, Files) {
  TBitmap32 a, back;
  MakeImage(a, 6, 6);
  const rtl::String name = rtl::UTF8ToString(TempDir() + "/a.png");
  SavePngToFile(a, name);
  LoadPngFromFile(name, back);
  EXPECT_EQ(back.Pixel(5, 5), a.Pixel(5, 5));
  // A missing file raises the open error.
  EXPECT_THROW(LoadPngFromFile(name + u".missing", back), rtl::EFOpenError);
  // Saving into a directory that does not exist raises; only the base exception type is checked.
  EXPECT_THROW(SavePngToFile(a, rtl::UTF8ToString(TempDir() + "/no/such/dir/a.png")), rtl::Exception);
}

// --- bad input -----------------------------------------------------------------

TEST(PngBad, BrokenFilesRaiseAndLeaveTheBitmapAlone) {
  struct TCase {
    const char* File;
    const char* Message;
  };
  const TCase cases[] = {
      {"bad_crc.png", "CRC"},
      {"bad_zlib.png", "PNG: "},
      {"huge_side.png", "PNG: "},
      {"huge_pixels.png", "exceeds the limits"},
      {"rgb8.jpg-not-png", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    // When Message is null, no fixture is loaded and a short buffer that is not a PNG is used; it
    // must fail the signature check.
    std::vector<uint8_t> bytes = c.Message ? Load(c.File) : std::vector<uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g', '!', 0};
    TBitmap32 bmp;
    bmp.SetSize(3, 3);
    bmp.Clear(clRed32);
    try {
      LoadPng(bytes.data(), bytes.size(), bmp);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message ? c.Message : "signature"), std::string::npos) << e.what();
    }
    // Pre-sized to 3 x 3 and filled red, so these checks show that a failed load leaves both size
    // and pixels unchanged.
    EXPECT_EQ(bmp.Width(), 3);
    EXPECT_EQ(bmp.Pixel(2, 2), clRed32);
  }
  // A null pointer with zero length is rejected as bad input.
  EXPECT_THROW(LoadPng(nullptr, 0, *std::make_unique<TBitmap32>()), rtl::EInvalidGraphic);
}

// The fixtures span plain, palette with tRNS, interlaced 16-bit and 16-bit key files. Any prefix,
// even one without only the final IEND bytes, must raise.
TEST(PngBad, EveryTruncationRaises) {
  for (const char* file : {"rgb8.png", "pal8_trns.png", "rgba16_adam7.png", "grey16_key.png"}) {
    const std::vector<uint8_t> bytes = Load(file);
    for (size_t n = 0; n < bytes.size(); ++n) {
      TBitmap32 bmp;
      EXPECT_THROW(LoadPng(bytes.data(), n, bmp), rtl::EInvalidGraphic) << file << " cut at " << n;
    }
  }
}

}  // namespace
