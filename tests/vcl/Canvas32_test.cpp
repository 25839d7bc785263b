// TBitmap32Canvas: the canvas, font and text of a gr32 bitmap.

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextOut.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/vcl/PngImage.h"
#include "tests/support/Golden.h"

using namespace vcl;
using gr32::TColor32;

namespace {

// PinStandardFonts runs once before any test in this suite, so text measures and renders alike in
// every test.
class Canvas32 : public testing::Test {
 protected:
  static void SetUpTestSuite() { text::PinStandardFonts(); }
};

}  // namespace

// The wrapper's Font is the same object as its canvas's font, and drawing through either fires the
// bitmap's OnChange.
TEST_F(Canvas32, TextAndCanvasShareTheFontAndReportChanges) {
  gr32::TBitmap32 bmp;
  bmp.SetSize(60, 20);
  int changes = 0;
  bmp.SetOnChange([&](TObject*) { ++changes; });
  TBitmap32Canvas tb(bmp);
  // A negative height sets the character height in pixels, following the GDI convention.
  tb.Font().SetHeight(-12);
  EXPECT_EQ(&tb.Font(), &tb.Canvas().Font());
  EXPECT_EQ(tb.TextExtent(u"Tab"), text::GetTextExtentPoint32(tb.Font().Desc(), u"Tab"));
  EXPECT_EQ(tb.TextWidth(u"Tab"), tb.Canvas().TextWidth(u"Tab"));
  EXPECT_EQ(tb.TextHeight(u"A"), tb.Canvas().TextHeight(u"A"));

  tb.Font().SetColor(clRed);
  tb.Textout(0, 0, u"Tab");
  EXPECT_GT(changes, 0);
  // Text composites over the pixels: the untouched ones keep alpha 0.
  int red = 0, clear = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      // In ARGB, 0xFFFF0000 is opaque red. More than 600 of the 1200 pixels must stay fully clear.
      if (bmp.Pixel(x, y) == 0xFFFF0000u) ++red;
      if (bmp.Pixel(x, y) == 0) ++clear;
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(clear, 600);

  const int before = changes;
  tb.Canvas().FillRect(Rect(50, 0, 60, 20));
  EXPECT_GT(changes, before);
  EXPECT_EQ(bmp.Pixel(55, 5), 0xFFFFFFFFu);  // the canvas brush: opaque white
}

// The handle is freed after a resize, and the next canvas call makes a new one that covers the new
// 8 x 8 size; that is why pixel 7,7 can be painted. The object count afterwards shows nothing
// leaks.
TEST_F(Canvas32, FreeHandleAfterResizing) {
  const size_t before = win::GdiObjectCount();
  {
    gr32::TBitmap32 bmp;
    bmp.SetSize(4, 4);
    TBitmap32Canvas tb(bmp);
    tb.Canvas().FillRect(Rect(0, 0, 4, 4));
    EXPECT_TRUE(tb.HandleAllocated());
    bmp.SetSize(8, 8);
    tb.FreeHandle();
    EXPECT_FALSE(tb.HandleAllocated());
    tb.Canvas().Brush().SetColor(clRed);
    tb.Canvas().FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(bmp.Pixel(7, 7), 0xFFFF0000u);
  }
  EXPECT_EQ(win::GdiObjectCount(), before);
}

// The DC is clipped to x 0..5. The first DrawTo places the 2 x 2 source at 1..3, so source pixel
// 1,1 lands on destination 2,2.
TEST_F(Canvas32, DrawToCopiesPixelsOntoADeviceContext) {
  gr32::TBitmap32 src;
  src.SetSize(2, 2);
  src.Clear(0x80FF0000u);
  src.SetPixel(1, 1, 0xFF00FF00u);
  gr32::TBitmap32 dst;
  dst.SetSize(6, 4);
  dst.Clear(0xFF0000FFu);
  TBitmap32Canvas dc(dst);
  win::IntersectClipRect(dc.Canvas().Handle(), 0, 0, 5, 4);
  DrawTo(src, dc.Canvas().Handle(), 1, 1);
  EXPECT_EQ(dst.Pixel(1, 1), 0x80FF0000u);  // whole pixels, alpha included
  EXPECT_EQ(dst.Pixel(2, 2), 0xFF00FF00u);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);
  // Stretched, nearest pixel, clipped.
  DrawTo(src, dc.Canvas().Handle(), Rect(2, 0, 6, 4), Rect(0, 0, 2, 2));
  EXPECT_EQ(dst.Pixel(4, 3), 0xFF00FF00u);
  EXPECT_EQ(dst.Pixel(5, 3), 0xFF0000FFu);  // outside the clip
  EXPECT_EQ(dst.Pixel(2, 0), 0x80FF0000u);
}

// Text on a transparent bitmap (Textout, RenderText with alpha, DrawText
// layout), canvas text and shapes, and a PNG drawn through the canvas.
TEST_F(Canvas32, TextMatchesTheReference) {
  gr32::TBitmap32 bmp;
  bmp.SetSize(160, 90);
  bmp.Clear(0);
  TBitmap32Canvas tb(bmp);
  tb.Font().SetName(u"Tahoma");
  tb.Font().SetHeight(-13);
  tb.Font().SetColor(clNavy);
  tb.Textout(4, 2, u"Textout");
  tb.RenderText(4, 20, u"RenderText 50%", 0, 0x80C00000u);
  TRect r = Rect(80, 0, 160, 40);
  tb.Font().SetStyle(fsBold);
  tb.Font().SetColor(clGreen);
  tb.Textout(r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, u"Centre");
  TRect clip = Rect(4, 40, 40, 52);
  tb.Font().SetStyle({});
  tb.Font().SetColor(clBlack);
  // The clip rectangle starts at y 40, two pixels below the text origin, so the tops of the glyphs
  // are cut off.
  tb.Textout(4, 38, clip, u"Clipped text");

  TCanvas& c = tb.Canvas();
  c.Brush().SetColor(clYellow);
  c.Pen().SetColor(clMaroon);
  c.Rectangle(60, 44, 100, 64);
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(clPurple);
  c.TextOut(62, 46, u"GDI");
  TPngImage png(COLOR_GRAYSCALEALPHA, 8, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      png.Scanline(y)[x] = uint8_t(y * 12);
      // Alpha is opaque only inside a circle around 10,10 with a squared radius under 90, about
      // 9.5 pixels. The grey level rises by 12 per row, from 0 to 228.
      png.AlphaScanline(y)[x] = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 90 ? 255 : 0;
    }
  c.Draw(120, 50, &png);
  c.StretchDraw(Rect(110, 66, 120, 86), &png);

  ExpectMatchesGolden(bmp, "vcl/canvas32_text", 2, 0.003);
}
