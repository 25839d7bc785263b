#include <gtest/gtest.h>

#include <cstring>

#include "platform/codecs/Bmp.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/Golden.h"

using namespace vcl;
using gr32::TColor32;

namespace {

// Text renders with the pinned standard fonts in every test of this program.
const bool kFontsPinned = (text::PinStandardFonts(), true);

TColor32 Pixel32(const TBitmap& Bmp, int32_t X, int32_t Y) {
  gr32::TBitmap32 b;
  Bmp.ToBitmap32(b);
  return b.Pixel(X, Y);
}

std::vector<uint8_t> SaveBytes(const TGraphic& G) {
  TMemoryStream s;
  G.SaveToStream(s);
  return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

void LoadBytes(TGraphic& G, const std::vector<uint8_t>& Bytes) {
  TMemoryStream s;
  s.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  s.SetPosition(0);
  G.LoadFromStream(s);
}

}  // namespace

TEST(GraphicsBitmap, ScanLineLayouts) {
  struct Case {
    TPixelFormat format;
    int32_t width, rowBytes;
  };
  for (Case c : {Case{pf24bit, 5, 16}, Case{pf24bit, 4, 12}, Case{pf24bit, 1, 4}, Case{pf32bit, 5, 20},
                 Case{pf8bit, 5, 8}, Case{pf8bit, 4, 4},
                 Case{pfDevice, 3, 12}}) {
    TBitmap bmp;
    bmp.SetPixelFormat(c.format);
    bmp.SetSize(c.width, 3);
    SCOPED_TRACE(testing::Message() << int(c.format) << " " << c.width);
    EXPECT_EQ(bmp.PixelFormat(), c.format);
    EXPECT_EQ(bmp.RowBytes(), c.rowBytes);
    // Rows lie top-down, RowBytes apart.
    EXPECT_EQ(bmp.ScanLine(1) - bmp.ScanLine(0), c.rowBytes);
    EXPECT_EQ(bmp.ScanLine(2) - bmp.ScanLine(1), c.rowBytes);
    EXPECT_THROW(bmp.ScanLine(3), EInvalidGraphic);
    EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphic);
  }
  TBitmap empty;
  EXPECT_THROW(empty.ScanLine(0), EInvalidGraphic);
  EXPECT_EQ(empty.PixelFormat(), pfDevice);
  EXPECT_THROW(empty.SetPixelFormat(pf16bit), EInvalidGraphic);
  EXPECT_THROW(empty.SetSize(20000, 1), EInvalidGraphic);
  EXPECT_THROW(empty.SetSize(-1, 1), EInvalidGraphic);
}

TEST(GraphicsBitmap, BytesOfPixels) {
  // pf24bit: B, G, R; pf32bit: B, G, R, A.
  TBitmap b24;
  b24.SetPixelFormat(pf24bit);
  b24.SetSize(2, 1);
  uint8_t* row = b24.ScanLine(0);
  const uint8_t bgr[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  std::memcpy(row, bgr, 6);
  EXPECT_EQ(Pixel32(b24, 0, 0), 0xFF302010u);
  EXPECT_EQ(Pixel32(b24, 1, 0), 0xFF605040u);
  EXPECT_EQ(b24.Canvas().Pixels(1, 0), TColor(0x405060));

  TBitmap b32;
  b32.SetPixelFormat(pf32bit);
  b32.SetSize(1, 1);
  EXPECT_EQ(Pixel32(b32, 0, 0), 0u);  // new pixels are transparent black
  const uint8_t bgra[] = {0x10, 0x20, 0x30, 0x80};
  std::memcpy(b32.ScanLine(0), bgra, 4);
  EXPECT_EQ(Pixel32(b32, 0, 0), 0x80302010u);
}

TEST(GraphicsBitmap, Pf24CanvasAndScanLinesTakeTurns) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(4, 2);
  // Canvas first, then scan lines see what it drew.
  bmp.Canvas().Brush().SetColor(TColor(0x0000FF));
  bmp.Canvas().FillRect(Rect(0, 0, 2, 2));
  uint8_t* row = bmp.ScanLine(1);
  EXPECT_EQ(row[0], 0x00);
  EXPECT_EQ(row[2], 0xFF);
  EXPECT_EQ(row[6], 0x00);  // pixel 2 untouched: black
  // Scan-line writes, then the canvas sees them.
  row[9] = 0x11;
  row[10] = 0x22;
  row[11] = 0x33;
  EXPECT_EQ(bmp.Canvas().Pixels(3, 1), TColor(0x112233));
  // Drawing again, then reading again.
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect(Rect(3, 0, 4, 1));
  EXPECT_EQ(bmp.ScanLine(0)[9], 0xFF);
  EXPECT_EQ(bmp.ScanLine(1)[9], 0x11);
  // Conversions: to 32 bits every pixel is opaque, back to 24 drops alpha.
  bmp.SetPixelFormat(pf32bit);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(bmp.ScanLine(1) + 12), 0xFF332211u);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(bmp.ScanLine(0) + 8), 0xFF000000u);
  *reinterpret_cast<uint32_t*>(bmp.ScanLine(0)) = 0x12345678u;
  bmp.SetPixelFormat(pf24bit);
  EXPECT_EQ(Pixel32(bmp, 0, 0), 0xFF345678u);
}

TEST(GraphicsBitmap, EightBitsWithAColourTable) {
  // Few colours: the table starts with exactly them.
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(3, 2);
  bmp.Canvas().SetPixels(1, 0, clRed);
  bmp.Canvas().SetPixels(2, 1, clBlue);
  bmp.SetPixelFormat(pf8bit);
  const std::vector<TColor32> table = bmp.PaletteEntries();
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(std::vector<TColor32>(table.begin(), table.begin() + 3),
            (std::vector<TColor32>{0xFF000000u, 0xFFFF0000u, 0xFF0000FFu}));
  const uint8_t* row0 = bmp.ScanLine(0);
  const uint8_t* row1 = bmp.ScanLine(1);
  EXPECT_EQ(table[row0[1]], 0xFFFF0000u);
  EXPECT_EQ(table[row1[2]], 0xFF0000FFu);
  EXPECT_EQ(table[row0[0]], 0xFF000000u);
  // The canvas draws any colour; the rows take the nearest entry.
  bmp.Canvas().SetPixels(0, 1, TColor(0x0000FE));  // nearly red
  EXPECT_EQ(table[bmp.ScanLine(1)[0]], 0xFFFF0000u);
  EXPECT_EQ(Pixel32(bmp, 0, 1), 0xFFFF0000u);
  // A new table keeps the indices.
  bmp.SetPaletteEntries({0xFF000000u, 0xFF00FF00u, 0xFFFFFFFFu});
  EXPECT_EQ(Pixel32(bmp, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(bmp.Canvas().Pixels(1, 0), clLime);
  EXPECT_THROW(bmp.SetPaletteEntries({}), EInvalidGraphic);
  // An 8-bit file with the table; it reads back as 24 bits.
  const std::vector<uint8_t> file = SaveBytes(bmp);
  EXPECT_EQ(gr32::ReadBmpInfo(file.data(), file.size()).BitCount, 8);
  TBitmap back;
  LoadBytes(back, file);
  EXPECT_EQ(back.PixelFormat(), pf24bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel32(back, x, y), Pixel32(bmp, x, y)) << x << "," << y;
  // Many colours: a fixed table of a colour cube and greys.
  TBitmap many(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      reinterpret_cast<uint32_t*>(many.ScanLine(y))[x] = gr32::Color32(uint8_t(x * 8), uint8_t(y * 8), 100);
  many.SetPixelFormat(pf8bit);
  EXPECT_EQ(many.PaletteEntries().size(), 256u);
  EXPECT_EQ(Pixel32(many, 31, 0), gr32::Color32(255, 0, 102));
  TBitmap copy;
  copy.Assign(&many);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.PaletteEntries(), many.PaletteEntries());
  EXPECT_EQ(std::memcmp(copy.ScanLine(5), many.ScanLine(5), 32), 0);
}

TEST(GraphicsBitmap, SetSizeKeepsTheOverlap) {
  for (TPixelFormat f : {pf24bit, pf32bit, pf8bit}) {
    TBitmap bmp;
    bmp.SetPixelFormat(f);
    bmp.SetSize(2, 2);
    bmp.Canvas().Pixels(0, 0);
    bmp.Canvas().SetPixels(1, 1, clRed);
    bmp.SetSize(3, 3);
    EXPECT_EQ(bmp.Canvas().Pixels(1, 1), clRed);
    EXPECT_EQ(Pixel32(bmp, 2, 2), f == pf32bit ? 0u : 0xFF000000u);
    bmp.SetSize(1, 1);
    bmp.SetSize(2, 2);
    EXPECT_EQ(bmp.Canvas().Pixels(1, 1), clBlack);
    // A zero side: empty, but the other side is kept.
    bmp.SetSize(5, 0);
    EXPECT_TRUE(bmp.Empty());
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.Canvas().Handle(), nullptr);
  }
}

TEST(GraphicsBitmap, TransparentColorModes) {
  TBitmap bmp;
  EXPECT_EQ(bmp.TransparentColor(), clDefault);
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(3, 3);
  bmp.Canvas().SetPixels(0, 2, clFuchsia);
  EXPECT_EQ(bmp.TransparentMode(), tmAuto);
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);  // the bottom-left pixel
  bmp.SetTransparentColor(clLime);
  EXPECT_EQ(bmp.TransparentMode(), tmFixed);
  EXPECT_EQ(bmp.TransparentColor(), clLime);
  bmp.SetTransparentMode(tmAuto);
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
  bmp.SetTransparentMode(tmFixed);  // fixes the current colour
  bmp.Canvas().SetPixels(0, 2, clRed);
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
  // A transparent bitmap converts with the key's pixels at alpha 0.
  bmp.Canvas().SetPixels(1, 1, clFuchsia);
  bmp.SetTransparent(true);
  EXPECT_EQ(Pixel32(bmp, 1, 1), 0x00FF00FFu);
  EXPECT_EQ(Pixel32(bmp, 0, 2), 0xFFFF0000u);
}

TEST(GraphicsBitmap, BmpFiles) {
  // pf24bit writes a 24-bit file; pf32bit a 32-bit one with its alpha.
  TBitmap b24;
  b24.SetPixelFormat(pf24bit);
  b24.SetSize(3, 2);
  b24.Canvas().SetPixels(2, 1, TColor(0x123456));
  const std::vector<uint8_t> file24 = SaveBytes(b24);
  EXPECT_EQ(gr32::ReadBmpInfo(file24.data(), file24.size()).BitCount, 24);
  TBitmap back;
  LoadBytes(back, file24);
  EXPECT_EQ(back.PixelFormat(), pf24bit);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Canvas().Pixels(2, 1), TColor(0x123456));

  TBitmap b32(2, 1);
  *reinterpret_cast<uint32_t*>(b32.ScanLine(0)) = 0x80FF0000u;
  *reinterpret_cast<uint32_t*>(b32.ScanLine(0) + 4) = 0xFF00FF00u;
  const std::vector<uint8_t> file32 = SaveBytes(b32);
  EXPECT_EQ(gr32::ReadBmpInfo(file32.data(), file32.size()).BitCount, 32);
  LoadBytes(back, file32);
  EXPECT_EQ(back.PixelFormat(), pf32bit);
  EXPECT_EQ(Pixel32(back, 0, 0), 0x80FF0000u);
  EXPECT_EQ(Pixel32(back, 1, 0), 0xFF00FF00u);

  // Palette files read as pf24bit; bad data raises and changes nothing.
  LoadBytes(back, ReadFileBytes(SourcePath("tests/codecs/data/bmp8.bmp")));
  EXPECT_EQ(back.PixelFormat(), pf24bit);
  EXPECT_EQ(back.Width(), 7);
  EXPECT_THROW(LoadBytes(back, ReadFileBytes(SourcePath("tests/codecs/data/bmp_rle8.bmp"))), EInvalidGraphic);
  EXPECT_THROW(LoadBytes(back, ReadFileBytes(SourcePath("tests/codecs/data/rgb8.png"))), EInvalidGraphic);
  EXPECT_EQ(back.Width(), 7);
}

TEST(GraphicsBitmap, AssignWithBitmap32) {
  gr32::TBitmap32 src;
  src.SetSize(2, 1);
  src.SetPixel(0, 0, 0x40112233u);
  src.SetPixel(1, 0, 0xFFABCDEFu);
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.Assign(&src);
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  EXPECT_EQ(bmp.AlphaFormat(), afIgnored);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(bmp.ScanLine(0)), 0x40112233u);
  gr32::TBitmap32 dst;
  dst.SetDrawMode(gr32::dmBlend);
  dst.Assign(&bmp);
  EXPECT_EQ(dst.Pixel(0, 0), 0x40112233u);
  EXPECT_EQ(dst.DrawMode(), gr32::dmBlend);  // only the pixels are taken
  // Premultiplied pixels convert to straight alpha.
  *reinterpret_cast<uint32_t*>(bmp.ScanLine(0)) = 0x80404040u;
  bmp.SetAlphaFormat(afPremultiplied);
  dst.Assign(&bmp);
  EXPECT_EQ(dst.Pixel(0, 0), 0x80808080u);
  // TBitmap to TBitmap copies format, pixels and properties.
  bmp.SetTransparentColor(clRed);
  bmp.SetTransparent(true);
  TBitmap copy;
  copy.Assign(&bmp);
  EXPECT_EQ(copy.PixelFormat(), pf32bit);
  EXPECT_EQ(copy.AlphaFormat(), afPremultiplied);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.TransparentColor(), clRed);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(copy.ScanLine(0) + 4), 0xFFABCDEFu);
}

TEST(GraphicsBitmap, OnChangeFromCanvasAndProperties) {
  TBitmap bmp;
  int changes = 0;
  bmp.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &bmp);
    ++changes;
  });
  bmp.SetSize(4, 4);
  EXPECT_EQ(changes, 1);
  bmp.Canvas().FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(changes, 2);
  bmp.SetPixelFormat(pf24bit);
  EXPECT_EQ(changes, 3);
  bmp.SetSize(4, 4);  // no change
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(bmp.Modified());
}

// Drawing bitmaps onto a canvas by their format, alpha format and transparency.
TEST(GraphicsBitmap, DrawByFormat) {
  TBitmap target(4, 1);
  auto reset = [&] {
    target.Canvas().Brush().SetColor(clBlue);  // opaque blue background
    target.Canvas().FillRect(Rect(0, 0, 4, 1));
  };
  TBitmap src(2, 1);
  uint32_t* px = reinterpret_cast<uint32_t*>(src.ScanLine(0));
  px[0] = 0x80FF0000u;  // half red
  px[1] = 0x00000000u;  // transparent

  // afIgnored: whole pixels, alpha included.
  reset();
  target.Canvas().Draw(1, 0, &src);
  EXPECT_EQ(Pixel32(target, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel32(target, 1, 0), 0x80FF0000u);
  EXPECT_EQ(Pixel32(target, 2, 0), 0x00000000u);

  // afDefined: straight alpha over the target.
  reset();
  src.SetAlphaFormat(afDefined);
  target.Canvas().Draw(1, 0, &src);
  const TColor32 half = Pixel32(target, 1, 0);
  EXPECT_EQ(half >> 24, 0xFFu);
  EXPECT_NEAR(int(gr32::RedComponent(half)), 128, 1);
  EXPECT_NEAR(int(gr32::BlueComponent(half)), 127, 1);
  EXPECT_EQ(Pixel32(target, 2, 0), 0xFF0000FFu);

  // With opacity.
  reset();
  target.Canvas().Draw(1, 0, &src, 128);
  EXPECT_NEAR(int(gr32::RedComponent(Pixel32(target, 1, 0))), 64, 1);

  // A 24-bit bitmap draws opaque; a transparent one leaves out its colour.
  TBitmap b24;
  b24.SetPixelFormat(pf24bit);
  b24.SetSize(2, 1);
  b24.Canvas().SetPixels(0, 0, clLime);
  b24.Canvas().SetPixels(1, 0, clFuchsia);
  reset();
  target.Canvas().Draw(0, 0, &b24);
  EXPECT_EQ(Pixel32(target, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel32(target, 1, 0), 0xFFFF00FFu);
  b24.SetTransparentColor(clFuchsia);
  b24.SetTransparent(true);
  reset();
  target.Canvas().Draw(0, 0, &b24);
  EXPECT_EQ(Pixel32(target, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel32(target, 1, 0), 0xFF0000FFu);

  // Stretched, nearest pixel.
  reset();
  target.Canvas().StretchDraw(Rect(0, 0, 4, 1), &b24);
  EXPECT_EQ(Pixel32(target, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel32(target, 2, 0), 0xFF0000FFu);
}

TEST(GraphicsBitmap, FreesItsDeviceContext) {
  const size_t before = win::GdiObjectCount();
  {
    TBitmap bmp(8, 8);
    bmp.Canvas().Font().SetColor(clRed);
    bmp.Canvas().TextOut(0, 0, u"A");
    bmp.Canvas().Rectangle(0, 0, 4, 4);
    EXPECT_TRUE(bmp.HandleAllocated());
    EXPECT_GT(win::GdiObjectCount(), before);
    bmp.SetSize(9, 9);  // the DC goes with the old size
    EXPECT_FALSE(bmp.HandleAllocated());
    bmp.Canvas().FillRect(Rect(0, 0, 9, 9));
  }
  EXPECT_EQ(win::GdiObjectCount(), before);
}
