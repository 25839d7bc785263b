// Block transfers: every raster operation, stretching, overlap, AlphaBlend
// in both of its forms, TransparentBlt.

#include "GdiFixture.h"

using namespace win;

namespace {

using gr32::TColor32;

// Adds a 4x4 source DC with its own bitmap next to the destination that MakeDC sets up in GdiTest.
class GdiBlitTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    FSrcDc = CreateCompatibleDC(nullptr);
    FSrcBmp = CreateCompatibleBitmap(nullptr, 4, 4);
    SelectObject(FSrcDc, FSrcBmp);
  }
  void TearDown() override {
    // The DC is deleted before the bitmap selected into it.
    DeleteDC(FSrcDc);
    DeleteObject(FSrcBmp);
    GdiTest::TearDown();
  }
  gr32::TBitmap32& Src() { return *GetBitmap32(FSrcBmp); }
  // The row of pixels as hex.
  std::vector<TColor32> Row(int Y) {
    std::vector<TColor32> r;
    for (int x = 0; x < Bits().Width(); ++x) r.push_back(Bits().Pixel(x, Y));
    return r;
  }

  HDC FSrcDc = nullptr;
  HBITMAP FSrcBmp = nullptr;
};

// Keeps RGB and forces alpha to 0xFF; every expected result below except SRCCOPY and PATCOPY comes
// out opaque.
constexpr TColor32 Opaque(TColor32 C) { return (C & 0x00FFFFFFu) | 0xFF000000u; }

TEST_F(GdiBlitTest, EveryRasterOperation) {
  const TColor32 S = 0x40ABCDEFu, D = 0x80123456u, P = 0xFF0FF055u;  // P: the brush RGB(0x0F, 0xF0, 0x55)
  struct Case {
    const char* Name;
    DWORD Rop;
    TColor32 Want;
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, S},  // a plain copy keeps the source's alpha
      {"SRCPAINT", SRCPAINT, Opaque(S | D)},
      {"SRCAND", SRCAND, Opaque(S & D)},
      {"SRCINVERT", SRCINVERT, Opaque(S ^ D)},
      {"SRCERASE", SRCERASE, Opaque(S & ~D)},
      {"NOTSRCCOPY", NOTSRCCOPY, Opaque(~S)},
      {"NOTSRCERASE", NOTSRCERASE, Opaque(~(S | D))},
      {"MERGECOPY", MERGECOPY, Opaque(P & S)},
      {"MERGEPAINT", MERGEPAINT, Opaque(~S | D)},
      {"PATCOPY", PATCOPY, P},
      {"PATPAINT", PATPAINT, Opaque(P | ~S | D)},
      {"PATINVERT", PATINVERT, Opaque(P ^ D)},
      {"DSTINVERT", DSTINVERT, Opaque(~D)},
      {"BLACKNESS", BLACKNESS, 0xFF000000u},
      {"WHITENESS", WHITENESS, 0xFFFFFFFFu},
  };
  MakeDC(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xF0, 0x55));
  HGDIOBJ old = SelectObject(FDc, brush);
  Src().Clear(S);
  for (const Case& c : cases) {
    // Each case starts again from D, so operations that read the destination see its original
    // value.
    Bits().Clear(D);
    // The 2x2 blit at (1,1) must change (1,1) and (2,2) and leave (0,0) and (3,1) untouched.
    EXPECT_TRUE(BitBlt(FDc, 1, 1, 2, 2, FSrcDc, 0, 0, c.Rop)) << c.Name;
    EXPECT_EQ(Bits().Pixel(1, 1), c.Want) << c.Name;
    EXPECT_EQ(Bits().Pixel(2, 2), c.Want) << c.Name;
    EXPECT_EQ(Bits().Pixel(0, 0), D) << c.Name;
    EXPECT_EQ(Bits().Pixel(3, 1), D) << c.Name;
  }
  // PatBlt takes the operations without a source, refuses the others.
  Bits().Clear(D);
  // Worked: starting at (3,3) with -2 by -2 covers columns and rows 1 to 2, so (1,1) changes and
  // (3,3) keeps D.
  EXPECT_TRUE(PatBlt(FDc, 3, 3, -2, -2, PATINVERT));  // negative sizes extend up and left
  EXPECT_EQ(Bits().Pixel(1, 1), Opaque(P ^ D));
  EXPECT_EQ(Bits().Pixel(3, 3), D);
  EXPECT_FALSE(PatBlt(FDc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(FDc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));  // a source is needed
  // An operation that uses no source succeeds even without a source DC.
  EXPECT_TRUE(BitBlt(FDc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  SelectObject(FDc, old);
  DeleteObject(brush);
}

TEST_F(GdiBlitTest, OnlyPixelsInsideTheSourceBitmapMove) {
  MakeDC(6, 1, 0xFF111111u);
  Src().Clear(0xFFAAAAAAu);
  // Destination columns 0 and 1 map to source columns -2 and -1, which lie outside the bitmap, so
  // they keep 0xFF111111; columns 2 to 5 take source columns 0 to 3.
  BitBlt(FDc, 0, 0, 6, 1, FSrcDc, -2, 0, SRCCOPY);  // source columns -2..3
  EXPECT_EQ(Row(0), (std::vector<TColor32>{0xFF111111u, 0xFF111111u, 0xFFAAAAAAu, 0xFFAAAAAAu, 0xFFAAAAAAu,
                                           0xFFAAAAAAu}));
}

TEST_F(GdiBlitTest, OverlappingMovesReadTheOldPixels) {
  MakeDC(5, 1);
  for (int x = 0; x < 5; ++x) Bits().SetPixel(x, 0, 0xFF000000u + TColor32(x));
  // The result equals a copy of the old row: 0 is duplicated into column 1 and 4 falls off, with
  // no smearing of one value along the row.
  BitBlt(FDc, 1, 0, 4, 1, FDc, 0, 0, SRCCOPY);  // scroll right by one
  EXPECT_EQ(Row(0), (std::vector<TColor32>{0xFF000000u, 0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u}));
  BitBlt(FDc, 0, 0, 4, 1, FDc, 1, 0, SRCCOPY);  // and back left
  EXPECT_EQ(Row(0), (std::vector<TColor32>{0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000003u}));
}

TEST_F(GdiBlitTest, StretchBltSamplesTheNearestPixelAndMirrors) {
  MakeDC(8, 1);
  for (int x = 0; x < 4; ++x) Src().SetPixel(x, 0, 0xFF000000u + TColor32(x));
  const TColor32 a = 0xFF000000u, b = 0xFF000001u, c = 0xFF000002u, d = 0xFF000003u;
  StretchBlt(FDc, 0, 0, 8, 1, FSrcDc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(Row(0), (std::vector<TColor32>{a, a, b, b, c, c, d, d}));
  Bits().Clear(kPaper);
  // Worked: i = 0 takes column 1 (b), and i = 1 takes column 3 (d).
  StretchBlt(FDc, 0, 0, 2, 1, FSrcDc, 0, 0, 4, 1, SRCCOPY);  // columns floor((i + 0.5) * 2)
  EXPECT_EQ(Bits().Pixel(0, 0), b);
  EXPECT_EQ(Bits().Pixel(1, 0), d);
  Bits().Clear(kPaper);
  StretchBlt(FDc, 3, 0, -4, 1, FSrcDc, 0, 0, 4, 1, SRCCOPY);  // mirrored into columns 3 down to 0
  EXPECT_EQ(Row(0), (std::vector<TColor32>{d, c, b, a, kPaper, kPaper, kPaper, kPaper}));
  // The HALFTONE mode is accepted on this DC.
  EXPECT_TRUE(SetStretchBltMode(FDc, HALFTONE));
}

TEST_F(GdiBlitTest, AlphaBlendWithConstantAlpha) {
  MakeDC(2, 1, 0x80FF0000u);
  Src().Clear(0x400000FFu);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(FDc, 0, 0, 1, 1, FSrcDc, 0, 0, 1, 1, bf));
  // Every channel, alpha too: round((S*128 + D*127) / 255).
  const auto mix = [](int s, int d) { return TColor32((s * 128 + d * 127 + 127) / 255); };
  // Worked: alpha (64*128 + 128*127 + 127) / 255 = 96, red 127 and blue 128, so the pixel is
  // 0x607F0080.
  EXPECT_EQ(Bits().Pixel(0, 0), (mix(0x40, 0x80) << 24) | (mix(0, 0xFF) << 16) | (mix(0, 0) << 8) | mix(0xFF, 0));
  // The one-pixel blend leaves the second column as it was filled.
  EXPECT_EQ(Bits().Pixel(1, 0), 0x80FF0000u);
  bf.SourceConstantAlpha = 255;
  AlphaBlend(FDc, 1, 0, 1, 1, FSrcDc, 0, 0, 1, 1, bf);
  // With constant alpha 255 and no per-pixel alpha, the source is copied, alpha included.
  EXPECT_EQ(Bits().Pixel(1, 0), 0x400000FFu);  // a copy
}

TEST_F(GdiBlitTest, AlphaBlendWithPremultipliedSourceAlpha) {
  MakeDC(3, 1, 0xFF0000FFu);  // opaque blue
  Src().Clear(0x80400000u);   // half-transparent red 128, premultiplied
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(FDc, 0, 0, 1, 1, FSrcDc, 0, 0, 1, 1, bf);
  // Worked: blue 255 * 127 / 255 = 127 (0x7F), red 0x40 from the source, and alpha 128 + 127 =
  // 255.
  EXPECT_EQ(Bits().Pixel(0, 0), 0xFF40007Fu);  // S + D * (255 - 128) / 255
  bf.SourceConstantAlpha = 128;
  AlphaBlend(FDc, 1, 0, 1, 1, FSrcDc, 0, 0, 1, 1, bf);
  // Worked: the destination factor is 255 - 0x40 = 191, so blue is 0xBF and alpha is 0x40 + 191 =
  // 255.
  EXPECT_EQ(Bits().Pixel(1, 0), 0xFF2000BFu);  // S' = S * 128/255 = $40200000, then the same
  // Stretching: one source pixel onto two.
  Src().SetPixel(0, 0, 0x00000000u);
  bf.SourceConstantAlpha = 255;
  Bits().Clear(0xFF0000FFu);
  AlphaBlend(FDc, 0, 0, 2, 1, FSrcDc, 0, 0, 1, 1, bf);
  // Both destination pixels sample the one source pixel, so the second column is compared too.
  EXPECT_EQ(Bits().Pixel(1, 0), 0xFF0000FFu);  // fully transparent source: unchanged
}

TEST_F(GdiBlitTest, AlphaBlendRefusesWhatThePlatformRefuses) {
  MakeDC(4, 4);
  const BLENDFUNCTION ok{AC_SRC_OVER, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(FDc, 0, 0, 2, 2, FSrcDc, 3, 3, 2, 2, ok));  // source outside its bitmap
  // A negative width is refused here, whereas StretchBlt takes it as mirroring.
  EXPECT_FALSE(AlphaBlend(FDc, 0, 0, -2, 2, FSrcDc, 0, 0, 2, 2, ok));
  // A blend operation other than AC_SRC_OVER is refused.
  EXPECT_FALSE(AlphaBlend(FDc, 0, 0, 2, 2, FSrcDc, 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, 0}));
  EXPECT_FALSE(AlphaBlend(FDc, 1, 1, 2, 2, FDc, 0, 0, 2, 2, ok));  // overlap on one bitmap
  // On the same bitmap, rectangles (0,0)-(2,2) and (2,2)-(4,4) touch without overlapping, so this
  // blend is accepted.
  EXPECT_TRUE(AlphaBlend(FDc, 2, 2, 2, 2, FDc, 0, 0, 2, 2, ok));
  EXPECT_FALSE(AlphaBlend(nullptr, 0, 0, 2, 2, FSrcDc, 0, 0, 2, 2, ok));
}

TEST_F(GdiBlitTest, TransparentBltSkipsTheKeyColour) {
  MakeDC(2, 1, 0x00000000u);
  Src().SetPixel(0, 0, 0x00FF00FFu);  // the key (alpha does not matter)
  Src().SetPixel(1, 0, 0x20123456u);
  TransparentBlt(FDc, 0, 0, 2, 1, FSrcDc, 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(Bits().Pixel(0, 0), 0x00000000u);
  // The non-key pixel comes out opaque: its 0x20 alpha is replaced by 0xFF.
  EXPECT_EQ(Bits().Pixel(1, 0), 0xFF123456u);
}

TEST_F(GdiBlitTest, TheDestinationClipApplies) {
  MakeDC(4, 1);
  Src().Clear(0xFF000000u);
  // The right edge is exclusive, so only columns 1 and 2 are excluded; they keep the kPaper fill.
  ExcludeClipRect(FDc, 1, 0, 3, 1);
  BitBlt(FDc, 0, 0, 4, 1, FSrcDc, 0, 0, SRCCOPY);
  EXPECT_EQ(Row(0), (std::vector<TColor32>{0xFF000000u, kPaper, kPaper, 0xFF000000u}));
}

}  // namespace
