// JPEG reading (files from cjpeg and a CMYK file from libjpeg directly),
// writing, and bad or truncated input.

#include "platform/codecs/Jpeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "tests/codecs/Fixtures.h"

namespace {

using namespace gr32;
using namespace fixtures;

// Largest channel difference over the bitmap; alpha must be 255 everywhere.
int MaxError(const TBitmap32& Bmp, const std::function<TColor32(int, int)>& Expected) {
  // Compares only the low 24 bits, one 8-bit channel per shift of 0, 8 and 16. Alpha is checked
  // apart, since JPEG has none and every decoded pixel must be opaque.
  int worst = 0;
  for (int y = 0; y < Bmp.Height(); ++y)
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor32 a = Bmp.Pixel(x, y), e = Expected(x, y);
      EXPECT_EQ(AlphaComponent(a), 255);
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((e >> shift) & 255)));
    }
  return worst;
}

// A gentle gradient that JPEG reproduces closely: red reaches 31 * 8 = 248 and green 23 * 10 = 230
// over the 32 x 24 fixture.
TColor32 Smooth(int x, int y) { return Color32(uint8_t(x * 8), uint8_t(y * 10), 128); }

TEST(JpegRead, ColourGreyProgressiveAndCmyk) {
  struct TCase {
    const char* File;
    int Width, Height, Components;
    TJpegColorSpace ColorSpace;
    bool Progressive;
    std::function<TColor32(int, int)> Expected;
    int Tolerance;
  };
  // The tolerances are per-channel bounds for lossy decoding. Greyscale allows more because its
  // pattern wraps into a hard edge.
  const TCase cases[] = {
      {"jpeg_rgb.jpg", 32, 24, 3, TJpegColorSpace::YCbCr, false, Smooth, 8},
      {"jpeg_progressive.jpg", 32, 24, 3, TJpegColorSpace::YCbCr, true, Smooth, 8},
      {"jpeg_grey.jpg", 32, 24, 1, TJpegColorSpace::Grayscale, false,
       [](int x, int y) { return Gray32(uint8_t(x * 8 + y * 2)); }, 12},  // wraps at x*8+y*2 = 256: a hard edge
      // Left half red, right half 50% grey, written as Adobe (inverted) CMYK.
      {"jpeg_cmyk.jpg", 16, 8, 4, TJpegColorSpace::CMYK, false,
       [](int x, int) { return x < 8 ? clRed32 : Gray32(128); }, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<uint8_t> bytes = Load(c.File);
    TBitmap32 bmp;
    TJpegInfo info;
    LoadJpeg(bytes.data(), bytes.size(), bmp, info);
    EXPECT_EQ(info.Width, c.Width);
    EXPECT_EQ(info.Height, c.Height);
    EXPECT_EQ(info.Components, c.Components);
    EXPECT_EQ(info.ColorSpace, c.ColorSpace);
    EXPECT_EQ(info.Progressive, c.Progressive);
    ASSERT_EQ(bmp.Width(), c.Width);
    ASSERT_EQ(bmp.Height(), c.Height);
    EXPECT_LE(MaxError(bmp, c.Expected), c.Tolerance);
    // A greyscale decode must spread the one sample to every colour channel.
    if (c.ColorSpace == TJpegColorSpace::Grayscale) {
      const TColor32 p = bmp.Pixel(5, 5);
      EXPECT_EQ(RedComponent(p), BlueComponent(p));
    }
    // The header-only reader must agree with the full decode on size and colour space.
    const TJpegInfo head = ReadJpegInfo(bytes.data(), bytes.size());
    EXPECT_EQ(head.Width, c.Width);
    EXPECT_EQ(head.ColorSpace, c.ColorSpace);
  }
}

TEST(JpegWrite, RoundTripWithQualityGreyAndProgressive) {
  TBitmap32 src;
  src.SetSize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) src.SetPixel(x, y, Color32(uint8_t(x * 6), uint8_t(y * 8), uint8_t(200 - x * 2), uint8_t(x)));
  const auto opaque = [&](int x, int y) { return SetAlpha(src.Pixel(x, y), 255); };
  // JPEG's own luma (0.299 R + 0.587 G + 0.114 B).
  const auto grey = [&](int x, int y) {
    const TColor32 c = src.Pixel(x, y);
    return Gray32(uint8_t(std::lround(0.299 * RedComponent(c) + 0.587 * GreenComponent(c) + 0.114 * BlueComponent(c))));
  };

  struct TCase {
    TJpegWriteOptions Options;
    int Tolerance;
  };
  // The tolerance tightens as quality rises: 12 at quality 90 and 6 at 100.
  const TCase cases[] = {
      {{90, false, false}, 12},
      {{100, false, false}, 6},
      {{90, false, true}, 12},
      {{95, true, false}, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.Options.Quality << " grey " << c.Options.Grayscale
                                    << " progressive " << c.Options.Progressive);
    const std::vector<uint8_t> bytes = EncodeJpeg(src, c.Options);
    TBitmap32 back;
    TJpegInfo info;
    LoadJpeg(bytes.data(), bytes.size(), back, info);
    EXPECT_EQ(info.Progressive, c.Options.Progressive);
    EXPECT_EQ(info.Components, c.Options.Grayscale ? 1 : 3);
    ASSERT_EQ(back.Width(), 40);
    if (c.Options.Grayscale)
      EXPECT_LE(MaxError(back, grey), c.Tolerance);
    else
      EXPECT_LE(MaxError(back, opaque), c.Tolerance);
  }
  TJpegWriteOptions low, high;
  low.Quality = 30;
  high.Quality = 100;
  // A lower quality must give a smaller file for the same image.
  EXPECT_LT(EncodeJpeg(src, low).size(), EncodeJpeg(src, high).size());
  EXPECT_EQ(TJpegWriteOptions{}.Quality, 90);

  rtl::TMemoryStream s;
  SaveJpeg(src, s);
  s.WriteValue<uint16_t>(0x4242);  // trailing bytes: left for the caller
  s.SetPosition(0);
  TBitmap32 back;
  LoadJpeg(s, back);
  // Exactly the two trailing bytes remain, so the stream reader stops right after the JPEG.
  EXPECT_EQ(s.Size() - s.Position(), 2);

  TBitmap32 empty;
  // An empty bitmap cannot be encoded.
  EXPECT_THROW(EncodeJpeg(empty, {}), rtl::EInvalidGraphic);
}

TEST(JpegBad, BrokenFilesRaise) {
  std::vector<uint8_t> bytes = Load("jpeg_rgb.jpg");
  // Find the SOF marker and declare 65500 x 65500.
  size_t sof = 2;
  while (sof + 9 < bytes.size() && !(bytes[sof] == 0xFF && (bytes[sof + 1] == 0xC0 || bytes[sof + 1] == 0xC2))) ++sof;
  // Stops the test if no SOF0 or SOF2 marker was found with room for its height and width fields
  // after it.
  ASSERT_LT(sof + 9, bytes.size());
  std::vector<uint8_t> huge = bytes;
  // In an SOF segment the height sits at +5..+6 and the width at +7..+8, both big-endian, so 0xFF
  // 0xDC gives 65500 for each.
  huge[sof + 5] = huge[sof + 7] = 0xFF;
  huge[sof + 6] = huge[sof + 8] = 0xDC;
  // An SOI marker followed by bytes that do not form a valid marker segment.
  std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> notJpeg = {'G', 'I', 'F', '8', '9', 'a'};
  // Scan data cut short and closed with EOI: libjpeg alone would pad with grey.
  std::vector<uint8_t> early(bytes.begin(), bytes.begin() + long(bytes.size() * 3 / 4));
  early.push_back(0xFF);
  early.push_back(0xD9);
  for (const auto* b : {&huge, &garbage, &notJpeg, &early}) {
    TBitmap32 bmp;
    // Pre-sized to 1 x 1 so the check after the catch shows that a failed decode leaves the bitmap
    // alone.
    bmp.SetSize(1, 1);
    try {
      LoadJpeg(b->data(), b->size(), bmp);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::EInvalidGraphic& e) {
      // Every JPEG error must start with the "JPEG: " prefix.
      EXPECT_EQ(std::string(e.what()).rfind("JPEG: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(bmp.Width(), 1);
  }
}

// Unlike BMP, no tail is optional: every prefix, even one missing only the last byte of EOI, must
// raise.
TEST(JpegBad, EveryTruncationRaises) {
  for (const char* file : {"jpeg_rgb.jpg", "jpeg_progressive.jpg"}) {
    const std::vector<uint8_t> bytes = Load(file);
    for (size_t n = 0; n < bytes.size(); ++n) {
      TBitmap32 bmp;
      EXPECT_THROW(LoadJpeg(bytes.data(), n, bmp), rtl::EInvalidGraphic) << file << " cut at " << n;
    }
  }
}

}  // namespace
