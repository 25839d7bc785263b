// BMP reading (hand-made files of every bit depth, row order, header kind and
// compression we accept), writing, and bad or truncated input.

#include "platform/codecs/Bmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "tests/codecs/Fixtures.h"

namespace {

using namespace gr32;
using namespace fixtures;

// A channel of v bits scaled to 8 the way the reader does it.
uint8_t Scale(int v, int bits) {
  // Adding max / 2 before dividing rounds to the nearest value instead of down: for 5 bits, v = 16
  // gives (4080 + 15) / 31 = 132, and v = 31 gives exactly 255.
  const int max = (1 << bits) - 1;
  return uint8_t((v * 255 + max / 2) / max);
}

// One fixture file: the header fields LoadBmp should report for it, and the colour each pixel
// should decode to.
struct TCase {
  const char* File;
  int BitCount;
  uint32_t HeaderSize;
  TBmpCompression Compression;
  bool TopDown;
  bool HasAlpha;
  // Built from the Fixtures formulas, so it must use the same formula as the one that generated
  // the file.
  std::function<TColor32(int x, int y)> Expected;
};

TEST(BmpRead, EveryDepthOrderAndHeader) {
  using C = TBmpCompression;
  // Used by the formats without alpha; the bmp32_x case shows that the three-argument Color32 is
  // what an opaque decode must equal.
  const auto rgb = [](int x, int y) { return Color32(R(x, y), G(x, y), B(x, y)); };
  const auto rgba = [](int x, int y) { return Color32(R(x, y), G(x, y), B(x, y), A(x, y)); };
  const TCase cases[] = {
      {"bmp1.bmp", 1, 40, C::Rgb, false, false, [](int x, int y) { return Pal(PalIndex(x, y, 2)); }},
      // 12 palette entries for 4-bit indices: 12..15 read as opaque black.
      {"bmp4.bmp", 4, 40, C::Rgb, false, false,
       [](int x, int y) {
         // The index runs 0..15 but the file has only 12 entries. For example, (6, 3) gives (6 +
         // 9) % 16 = 15, which must decode as black and not as an out-of-range read.
         const int i = PalIndex(x, y, 16);
         return i < 12 ? Pal(i) : clBlack32;
       }},
      {"bmp8.bmp", 8, 40, C::Rgb, false, false, [](int x, int y) { return Pal(PalIndex(x, y, 20)); }},
      {"bmp8_topdown.bmp", 8, 40, C::Rgb, true, false, [](int x, int y) { return Pal(PalIndex(x, y, 20)); }},
      {"bmp8_core.bmp", 8, 12, C::Rgb, false, false, [](int x, int y) { return Pal(PalIndex(x, y, 20)); }},
      {"bmp24.bmp", 24, 40, C::Rgb, false, false, rgb},
      {"bmp24_topdown.bmp", 24, 40, C::Rgb, true, false, rgb},
      {"bmp32_x.bmp", 32, 40, C::Rgb, false, false, rgb},  // alpha byte all zero: opaque
      {"bmp32_alpha.bmp", 32, 40, C::Rgb, false, true, rgba},
      {"bmp32_v5.bmp", 32, 124, C::BitFields, false, true, rgba},
      {"bmp16_555.bmp", 16, 40, C::Rgb, false, false,
       [](int x, int y) { return Color32(Scale(R(x, y) >> 3, 5), Scale(G(x, y) >> 3, 5), Scale(B(x, y) >> 3, 5)); }},
      {"bmp16_565.bmp", 16, 40, C::BitFields, false, false,
       [](int x, int y) { return Color32(Scale(R(x, y) >> 3, 5), Scale(G(x, y) >> 2, 6), Scale(B(x, y) >> 3, 5)); }},
      {"bmp16_4444.bmp", 16, 40, C::AlphaBitFields, false, true,
       [](int x, int y) {
         // A 4444 file keeps the top four bits of each channel: R(1, 0) = 37, 37 >> 4 = 2, and
         // Scale(2, 4) = (510 + 7) / 15 = 34.
         return Color32(Scale(R(x, y) >> 4, 4), Scale(G(x, y) >> 4, 4), Scale(B(x, y) >> 4, 4), Scale(A(x, y) >> 4, 4));
       }},
  };
  for (const TCase& c : cases) {
    // Puts the file name on every failure inside this iteration, so a mismatch can be traced to
    // its fixture.
    SCOPED_TRACE(c.File);
    const std::vector<uint8_t> bytes = Load(c.File);
    TBitmap32 bmp;
    TBmpInfo info;
    LoadBmp(bytes.data(), bytes.size(), bmp, info);
    EXPECT_EQ(info.BitCount, c.BitCount);
    EXPECT_EQ(info.HeaderSize, c.HeaderSize);
    EXPECT_EQ(info.Compression, c.Compression);
    EXPECT_EQ(info.TopDown, c.TopDown);
    EXPECT_EQ(info.HasAlpha, c.HasAlpha);
    // ASSERT and not EXPECT: a wrong size would make the pixel loop below read outside the bitmap.
    ASSERT_EQ(bmp.Width(), W);
    ASSERT_EQ(bmp.Height(), H);
    // Every mismatch fails the test, but the short-circuit on ++bad <= 3 logs only the first
    // three, so a wholly wrong file does not flood the output.
    int bad = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (bmp.Pixel(x, y) != c.Expected(x, y) && ++bad <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << bmp.Pixel(x, y) << ", expected "
                        << c.Expected(x, y);
  }
}

// The writer must give back exactly the same 32-bit pixels, alpha included, both for varied
// content and for a fully transparent image.
TEST(BmpWrite, RoundTripKeepsEveryByte) {
  TBitmap32 src;
  src.SetSize(13, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 13; ++x) src.SetPixel(x, y, Color32(uint8_t(x * 19), uint8_t(y * 40), uint8_t(x ^ y), uint8_t(x * 20)));
  TBitmap32 transparent;
  transparent.SetSize(4, 4);
  transparent.Clear(0x00FFFFFFu);  // an explicit alpha mask keeps even all-zero alpha

  for (const TBitmap32* s : {&src, &transparent}) {
    const std::vector<uint8_t> bytes = EncodeBmp(*s);
    // 122 bytes is the 14-byte file header plus the 108-byte header checked below. 32-bit rows
    // never need padding, so a 13 x 6 image is 122 + 312 = 434 bytes.
    EXPECT_EQ(bytes.size(), 122u + size_t(s->Width()) * s->Height() * 4);
    TBitmap32 back;
    TBmpInfo info;
    LoadBmp(bytes.data(), bytes.size(), back, info);
    // 108 is the size of the V4 info header. It carries the channel masks, including the alpha
    // mask that keeps the transparent case lossless.
    EXPECT_EQ(info.HeaderSize, 108u);
    // The writer stores rows bottom-up, so a positive height is expected on reading back.
    EXPECT_FALSE(info.TopDown);
    ASSERT_EQ(back.Width(), s->Width());
    ASSERT_EQ(back.Height(), s->Height());
    // A byte-for-byte compare of the whole pixel buffer. It is stricter than comparing colours one
    // by one, and it catches any channel swap or alpha loss.
    EXPECT_EQ(std::memcmp(back.Bits(), s->Bits(), size_t(s->Width()) * s->Height() * 4), 0);
  }
  TBitmap32 empty;
  // A bitmap with no pixels cannot be written and is rejected with the codec's graphic exception.
  EXPECT_THROW(EncodeBmp(empty), rtl::EInvalidGraphic);
}

// Two BMPs written back to back: each stream load must consume exactly one file and leave the
// position at the next one.
TEST(BmpStream, PositionAfterFile) {
  TBitmap32 a;
  a.SetSize(3, 2);
  a.Clear(clBlue32);
  rtl::TMemoryStream s;
  SaveBmp(a, s);
  SaveBmp(a, s);
  s.SetPosition(0);
  TBitmap32 back;
  LoadBmp(s, back);
  // The first file's length: 122 header bytes plus 3 x 2 pixels x 4 bytes = 146.
  EXPECT_EQ(s.Position(), 122 + 24);
  LoadBmp(s, back);
  EXPECT_EQ(s.Position(), s.Size());
  // The second load must decode the second file, not reread the first.
  EXPECT_EQ(back.Pixel(2, 1), clBlue32);
}

// Patches little-endian values into a copy of a fixture.
std::vector<uint8_t> Patched(const char* File, std::initializer_list<std::pair<size_t, int64_t>> Values, int Width = 4) {
  // Each value is written as Width little-endian bytes. Two's complement makes -7 become F9 FF FF
  // FF. b.at throws if an offset falls outside the fixture.
  std::vector<uint8_t> b = Load(File);
  for (auto [offset, value] : Values)
    for (int i = 0; i < Width; ++i) b.at(offset + i) = uint8_t(uint64_t(value) >> (8 * i));
  return b;
}

TEST(BmpBad, BrokenHeadersRaise) {
  // Offsets: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit
  // count (2 bytes), 30 compression, 46 colours used.
  struct TBad {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  // Each Message must appear somewhere in the exception text. The INT32_MIN height is a special
  // case: negative heights mean top-down rows, and INT32_MIN has no positive int32 counterpart, so
  // it must be reported as past the limits.
  const TBad cases[] = {
      {"not a bmp", {'P', 'K', 3, 4}, "signature"},
      {"run-length", Load("bmp_rle8.bmp"), "run-length"},
      {"oversized", Load("bmp_huge.bmp"), "exceeds the limits"},
      {"too many pixels", Patched("bmp24.bmp", {{18, 16384}, {22, 8192}}), "exceeds the limits"},
      {"zero width", Patched("bmp24.bmp", {{18, 0}}), "no pixels"},
      {"negative width", Patched("bmp24.bmp", {{18, -7}}), "no pixels"},
      {"zero height", Patched("bmp24.bmp", {{22, 0}}), "no pixels"},
      {"height INT32_MIN", Patched("bmp24.bmp", {{22, INT32_MIN}}), "exceeds the limits"},
      {"header size", Patched("bmp24.bmp", {{14, 200000}}), "header size"},
      {"header past the end", Patched("bmp24.bmp", {{14, 4000}}), "truncated"},
      {"bit count 7", Patched("bmp24.bmp", {{28, 7}}, 2), "bit count"},
      {"bit fields on 24 bits", Patched("bmp24.bmp", {{30, 3}}), "bit fields"},
      {"jpeg inside", Patched("bmp24.bmp", {{30, 4}}), "compression 4"},
      {"pixels past the end", Patched("bmp24.bmp", {{10, 150}}), "truncated"},
      {"pixel offset huge", Patched("bmp24.bmp", {{10, 0x7FFFFFF0}}), "truncated"},
      {"taller than the data", Patched("bmp8.bmp", {{22, 500}}), "truncated"},
      {"no palette room", Patched("bmp8.bmp", {{10, 55}}), "palette"},
      {"palette past the end", Patched("bmp8.bmp", {{10, 0}, {46, 200}}), "truncated (palette)"},
  };
  for (const TBad& c : cases) {
    SCOPED_TRACE(c.What);
    TBitmap32 bmp;
    // The bitmap is pre-sized to 2 x 2 so the check after the catch can show that a failed load
    // leaves it as it was.
    bmp.SetSize(2, 2);
    try {
      LoadBmp(c.Bytes.data(), c.Bytes.size(), bmp);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
      // rfind with position 0 only matches at the start, so this checks that every message begins
      // with the "BMP: " prefix.
      EXPECT_EQ(std::string(e.what()).rfind("BMP: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(bmp.Width(), 2);
  }
}

TEST(BmpBad, EveryTruncationRaises) {
  // The last row's padding may be missing; anything shorter must raise.
  struct TFile {
    const char* Name;
    // The bytes of padding at the end of the last row that may be absent: bmp24 has 7 x 3 = 21
    // bytes per row, padded to 24, so 3; bmp4 packs 7 nibbles into 4 bytes, so 0.
    size_t LastPadding;
  };
  for (const TFile f : {TFile{"bmp1.bmp", 3}, TFile{"bmp4.bmp", 0}, TFile{"bmp8_core.bmp", 1}, TFile{"bmp24.bmp", 3},
                        TFile{"bmp32_v5.bmp", 0}, TFile{"bmp16_565.bmp", 2}}) {
    const std::vector<uint8_t> bytes = Load(f.Name);
    // Each prefix from 0 bytes up to one byte short of the unpadded data must throw, so no partial
    // header, palette or row is accepted silently.
    for (size_t n = 0; n < bytes.size() - f.LastPadding; ++n) {
      TBitmap32 bmp;
      EXPECT_THROW(LoadBmp(bytes.data(), n, bmp), rtl::EInvalidGraphic) << f.Name << " cut at " << n;
    }
    TBitmap32 bmp;
    // The boundary itself: a file missing only its final padding still loads.
    EXPECT_NO_THROW(LoadBmp(bytes.data(), bytes.size() - f.LastPadding, bmp)) << f.Name;
  }
}

}  // namespace
