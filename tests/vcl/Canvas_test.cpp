/*
 * Checks TCanvas against a DC. Font, brush and pen are selected only when a drawing call needs
 * them, and they are remade after a change. Refresh, clearing the handle or destroying the canvas
 * hands the DC its original objects back and frees the ones the canvas made. Text is measured even
 * without a DC. TDCFixture supplies a white pixel buffer with its own DC, while TBitmap-based
 * tests draw through the bitmap's canvas, and two pictures are compared against golden references.
 */
#include "platform/vcl/Canvas.h"

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextOut.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/PngImage.h"
#include "tests/support/Golden.h"

using namespace vcl;
using gr32::TColor32;

namespace {

class Canvas : public testing::Test {
 protected:
  static void SetUpTestSuite() { text::PinStandardFonts(); }
};

// A plain canvas on a DC the test owns.
struct TDCFixture {
  // These pixels are what the DC draws into, so they must outlive Dc.
  gr32::TBitmap32 Pixels;
  win::HDC Dc = nullptr;
  TDCFixture(int W, int H) {
    Pixels.SetSize(W, H);
    Pixels.Clear(0xFFFFFFFFu);
    Dc = win::CreateDCForBitmap(&Pixels);
  }
  ~TDCFixture() { win::DeleteDC(Dc); }
};

}  // namespace

// Setting tool properties only records them. TextOut then selects the font and brush, since the
// brush gives the background colour and mode, but not the pen; LineTo selects the pen later.
TEST_F(Canvas, ToolsAreMadeWhenNeededAndSetTheDC) {
  TDCFixture f(20, 20);
  TCanvas canvas;
  canvas.SetHandle(f.Dc);
  EXPECT_EQ(canvas.State(), TCanvasState(csHandleValid));

  canvas.Font().SetColor(clRed);
  canvas.Brush().SetColor(clYellow);
  canvas.Pen().SetMode(pmXor);
  EXPECT_EQ(canvas.State(), TCanvasState(csHandleValid));  // nothing made yet
  canvas.TextOut(0, 0, u"x");
  EXPECT_TRUE(canvas.State().Contains(csFontValid));
  EXPECT_TRUE(canvas.State().Contains(csBrushValid));
  EXPECT_FALSE(canvas.State().Contains(csPenValid));
  EXPECT_EQ(win::GetTextColor(f.Dc), win::RGB(255, 0, 0));
  EXPECT_EQ(win::GetBkColor(f.Dc), win::RGB(255, 255, 0));
  EXPECT_EQ(win::GetBkMode(f.Dc), win::OPAQUE);
  canvas.LineTo(5, 5);
  EXPECT_EQ(win::GetROP2(f.Dc), win::R2_XORPEN);

  // A change marks the tool stale; the next call that needs it remakes it.
  canvas.Brush().SetStyle(bsClear);
  EXPECT_FALSE(canvas.State().Contains(csBrushValid));
  canvas.FillRect(Rect(0, 0, 1, 1));
  // A clear brush turns the DC's background mode transparent.
  EXPECT_EQ(win::GetBkMode(f.Dc), win::TRANSPARENT);
  canvas.Font().SetColor(TColor(0x123456));
  canvas.TextOut(0, 0, u"x");
  EXPECT_EQ(win::GetTextColor(f.Dc), win::COLORREF(0x123456));
  // System colours are resolved.
  canvas.Font().SetColor(clWindowText);
  canvas.TextOut(0, 0, u"x");
  EXPECT_EQ(win::GetTextColor(f.Dc), win::COLORREF(ColorToRGB(clWindowText)));
}

// The count taken before the fixture exists must come back once the canvas and the DC are gone,
// which proves every object the canvas made was freed.
TEST_F(Canvas, LetsGoOfTheDCWithItsObjectsBack) {
  const size_t before = win::GdiObjectCount();
  TDCFixture f(10, 10);
  const win::HGDIOBJ pen = win::GetCurrentObject(f.Dc, win::OBJ_PEN);
  const win::HGDIOBJ brush = win::GetCurrentObject(f.Dc, win::OBJ_BRUSH);
  const win::HGDIOBJ font = win::GetCurrentObject(f.Dc, win::OBJ_FONT);
  {
    TCanvas canvas;
    canvas.SetHandle(f.Dc);
    canvas.Rectangle(0, 0, 5, 5);
    canvas.TextOut(0, 0, u"a");
    EXPECT_NE(win::GetCurrentObject(f.Dc, win::OBJ_PEN), pen);
    // Refresh deselects the canvas's objects, gives the DC back its originals and clears every
    // valid flag except the handle.
    canvas.Refresh();
    EXPECT_EQ(win::GetCurrentObject(f.Dc, win::OBJ_PEN), pen);
    EXPECT_EQ(win::GetCurrentObject(f.Dc, win::OBJ_FONT), font);
    EXPECT_EQ(canvas.State(), TCanvasState(csHandleValid));
    canvas.Ellipse(0, 0, 5, 5);
    // Clearing the handle restores the DC's objects just as Refresh does.
    canvas.SetHandle(nullptr);
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_EQ(win::GetCurrentObject(f.Dc, win::OBJ_BRUSH), brush);
    canvas.SetHandle(f.Dc);
    canvas.FillRect(Rect(0, 0, 2, 2));
  }  // the canvas goes: the DC gets its objects back, the made ones are freed
  EXPECT_EQ(win::GetCurrentObject(f.Dc, win::OBJ_BRUSH), brush);
  win::DeleteDC(f.Dc);
  // The DC is already deleted here, so the pointer is cleared before the fixture's destructor sees
  // it.
  f.Dc = nullptr;
  EXPECT_EQ(win::GdiObjectCount(), before);
}

TEST_F(Canvas, TextMeasureAndPenPosition) {
  TBitmap bmp(100, 30);
  TCanvas& c = bmp.Canvas();
  c.Font().SetHeight(-13);
  const TSize size = c.TextExtent(u"Hello");
  EXPECT_EQ(size, text::GetTextExtentPoint32(c.Font().Desc(), u"Hello"));
  EXPECT_GT(size.cx, 20);
  EXPECT_EQ(c.TextWidth(u"Hello"), size.cx);
  EXPECT_EQ(c.TextHeight(u"Hello"), size.cy);
  c.TextOut(3, 4, u"Hello");
  // TextOut advances the pen by the text's width and keeps y.
  EXPECT_EQ(c.PenPos(), Point(3 + size.cx, 4));
  c.SetPenPos(Point(7, 8));
  EXPECT_EQ(c.PenPos(), Point(7, 8));
  // A canvas without a DC still measures.
  TCanvas plain;
  plain.Font().SetHeight(-13);
  EXPECT_EQ(plain.TextExtent(u"Hello"), size);
  // With no DC, reading a pixel gives CLR_INVALID.
  EXPECT_EQ(plain.Pixels(0, 0), TColor(win::CLR_INVALID));
  plain.FillRect(Rect(0, 0, 5, 5));  // nothing to draw on: nothing happens
}

TEST_F(Canvas, TextRectFormats) {
  EXPECT_EQ(TextFormatToFlags({}), 0u);
  EXPECT_EQ(TextFormatToFlags({tfCenter, tfVerticalCenter, tfSingleLine}),
            win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  // tfComposited has no DT_ counterpart here, so it adds no bit.
  EXPECT_EQ(TextFormatToFlags({tfWordBreak, tfEndEllipsis, tfNoPrefix, tfCalcRect, tfComposited}),
            win::DT_WORDBREAK | win::DT_END_ELLIPSIS | win::DT_NOPREFIX | win::DT_CALCRECT);
  TBitmap bmp(100, 40);
  TCanvas& c = bmp.Canvas();
  TRect r = Rect(0, 0, 100, 0);
  String s = u"Some words";
  // With tfCalcRect, r is resized to the text's extent and nothing is drawn; the string is left
  // unchanged.
  c.TextRect(r, s, {tfCalcRect, tfSingleLine});
  EXPECT_EQ(r.Width(), c.TextWidth(s));
  EXPECT_EQ(r.Height(), c.TextHeight(s));
  EXPECT_EQ(s, u"Some words");
}

TEST_F(Canvas, PixelsClipAndCopyRect) {
  TBitmap a(10, 10), b(10, 10);
  a.Canvas().SetPixels(2, 3, clRed);
  EXPECT_EQ(a.Canvas().Pixels(2, 3), clRed);
  EXPECT_EQ(a.Canvas().Pixels(20, 3), TColor(win::CLR_INVALID));
  EXPECT_EQ(a.Canvas().ClipRect(), Rect(0, 0, 10, 10));
  win::IntersectClipRect(a.Canvas().Handle(), 1, 1, 4, 5);
  EXPECT_EQ(a.Canvas().ClipRect(), Rect(1, 1, 4, 5));

  // CopyRect with the copy mode, stretching.
  b.Canvas().CopyRect(Rect(0, 0, 4, 4), a.Canvas(), Rect(2, 3, 4, 5));
  // The 2 x 2 source at 2,3 is stretched to 4 x 4. Destination 0,0 and 1,1 both map to source 2,3,
  // which is red, while 2,2 maps to source 3,4, which was never painted and is black.
  EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(b.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(b.Canvas().Pixels(2, 2), clBlack);
  b.Canvas().SetCopyMode(cmDstInvert);
  b.Canvas().CopyRect(Rect(0, 0, 1, 1), a.Canvas(), Rect(0, 0, 1, 1));
  // cmDstInvert ignores the source and inverts the destination: red, TColor 0x0000FF, becomes
  // 0xFFFF00.
  EXPECT_EQ(b.Canvas().Pixels(0, 0), TColor(0xFFFF00));
}

TEST_F(Canvas, EventsAndLocking) {
  TBitmap bmp(4, 4);
  TCanvas& c = bmp.Canvas();
  std::vector<std::string> log;
  c.SetOnChanging([&](TObject*) { log.push_back("changing"); });
  c.SetOnChange([&](TObject*) { log.push_back("change"); });
  c.FillRect(Rect(0, 0, 1, 1));
  c.MoveTo(1, 1);  // moving draws nothing
  c.Pixels(0, 0);
  // Only FillRect changes pixels, so MoveTo and reading a pixel fire no events.
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));

  EXPECT_TRUE(c.TryLock());
  // TryLock fails while the lock is held, leaving the count at 1; Lock then raises it to 2.
  EXPECT_FALSE(c.TryLock());
  c.Lock();
  EXPECT_EQ(c.LockCount(), 2);
  c.Unlock();
  c.Unlock();
  c.Unlock();
  // Three Unlock calls against two locks leave the count at 0, not negative.
  EXPECT_EQ(c.LockCount(), 0);
}

// Every kind of canvas drawing on one picture.
TEST_F(Canvas, DrawingMatchesTheReference) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(200, 120);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 200, 120));

  // Brush only.
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(10, 10, 50, 30));
  c.Brush().SetColor(clBlue);
  c.FrameRect(Rect(60, 10, 100, 30));
  // Pen and brush.
  c.Brush().SetColor(clYellow);
  c.Rectangle(110, 10, 150, 30);
  c.Pen().SetColor(clGreen);
  c.Pen().SetWidth(3);
  c.Brush().SetStyle(bsClear);
  c.Ellipse(160, 8, 194, 42);
  c.Pen().SetWidth(1);
  c.Pen().SetColor(clNavy);
  c.Brush().SetColor(clAqua);
  c.RoundRect(10, 40, 60, 70, 12, 12);
  c.Pen().SetColor(clPurple);
  c.Brush().SetColor(clLime);
  const TPoint triangle[] = {{70, 70}, {95, 40}, {120, 70}};
  c.Polygon(triangle);
  c.Brush().SetStyle(bsDiagCross);
  c.Brush().SetColor(clMaroon);
  c.Rectangle(125, 45, 155, 70);
  // Lines.
  c.Pen().SetColor(clRed);
  c.MoveTo(160, 50);
  c.LineTo(195, 70);
  const TPoint zigzag[] = {{160, 70}, {170, 50}, {180, 70}, {190, 50}};
  c.Pen().SetStyle(psDot);
  c.Polyline(zigzag);
  c.Pen().SetStyle(psSolid);
  // Text: opaque behind the text with a solid brush, clear without.
  c.Font().SetHeight(-13);
  c.Font().SetColor(clBlack);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clSilver);
  c.TextOut(10, 80, u"Canvas");
  c.Font().SetStyle(fsBold);
  c.Font().SetColor(clBlue);
  c.Brush().SetStyle(bsClear);
  TRect box = Rect(80, 76, 150, 96);
  String caption = u"Centred";
  c.TextRect(box, caption, {tfCenter, tfVerticalCenter, tfSingleLine});
  c.Brush().SetColor(clGray);
  c.FrameRect(Rect(80, 76, 150, 96));
  // Pictures: a PNG with alpha and a stretched 2 x 2 bitmap.
  TPngImage png(COLOR_RGBALPHA, 8, 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      png.SetPixels(x, y, TColor(0xFF8000));
      png.AlphaScanline(y)[x] = uint8_t(x * 17);
    }
  c.Draw(160, 80, &png);
  TBitmap checker;
  checker.SetPixelFormat(pf24bit);
  checker.SetSize(2, 2);
  checker.Canvas().SetPixels(0, 0, clBlack);
  checker.Canvas().SetPixels(1, 1, clBlack);
  checker.Canvas().SetPixels(1, 0, clWhite);
  checker.Canvas().SetPixels(0, 1, clWhite);
  c.StretchDraw(Rect(10, 98, 30, 118), &checker);
  c.Draw(180, 98, &png, 128);

  gr32::TBitmap32 out;
  // The 24-bit picture is copied into a 32-bit bitmap because the golden comparison takes that
  // type.
  out.Assign(&bmp);
  ExpectMatchesGolden(out, "vcl/canvas_drawing", 2, 0.002);
}
