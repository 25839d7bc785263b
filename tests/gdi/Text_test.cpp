// Text on device contexts: DrawText (golden image), TextOut and ExtTextOut
// with their background and clipping rules, alignment, measurement.

#include "GdiFixture.h"
#include "tests/support/Golden.h"

using namespace win;

namespace {

class GdiTextTest : public GdiTest {
 protected:
  void SelectFont(int Height, int Weight = FW_NORMAL, const char16_t* Face = u"Tahoma") {
    FFont = CreateFont(Height, 0, 0, 0, Weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, Face);
    FOldFont = SelectObject(FDc, FFont);
  }
  void TearDown() override {
    if (FFont) {
      SelectObject(FDc, FOldFont);
      DeleteObject(FFont);
    }
    GdiTest::TearDown();
  }
  // The bounding box of pixels that differ from Paper.
  RECT Ink(gr32::TColor32 Paper) {
    RECT r{Bits().Width(), Bits().Height(), 0, 0};
    for (int y = 0; y < Bits().Height(); ++y)
      for (int x = 0; x < Bits().Width(); ++x)
        if (Bits().Pixel(x, y) != Paper) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.IsEmpty() ? RECT{} : r;
  }

  HFONT FFont = nullptr;
  HGDIOBJ FOldFont = nullptr;
};

TEST_F(GdiTextTest, DrawTextSample) {
  MakeDC(200, 96, 0xFFF4F0E8u);
  SelectFont(-13);
  SetBkMode(FDc, TRANSPARENT);
  SetTextColor(FDc, RGB(20, 40, 120));
  RECT r{4, 4, 196, 24};
  DrawText(FDc, u"Centred caption", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // A clipped, word-wrapped paragraph under a moved origin.
  SetViewportOrgEx(FDc, 4, 28, nullptr);
  IntersectClipRect(FDc, 0, 0, 120, 40);
  r = {0, 0, 150, 60};
  SetTextColor(FDc, RGB(160, 20, 20));
  DrawText(FDc, u"Word-wrapped text that runs past the clip on the right side", -1, &r, DT_WORDBREAK);
  // Opaque background behind a right-aligned line.
  SelectClipRgn(FDc, nullptr);
  SetBkMode(FDc, OPAQUE);
  SetBkColor(FDc, RGB(255, 230, 120));
  SetTextColor(FDc, RGB(0, 0, 0));
  r = {120, 2, 192, 40};
  DrawText(FDc, u"&Opaque", -1, &r, DT_RIGHT | DT_SINGLELINE);
  ExpectMatchesGolden(Bits(), "gdi/drawtext", 2, 0.002);
}

TEST_F(GdiTextTest, TextTouchesPixelsOpaquely) {
  MakeDC(60, 20, 0x00000000u);  // transparent
  SelectFont(-13);
  SetBkMode(FDc, TRANSPARENT);
  SetTextColor(FDc, RGB(255, 255, 255));
  TextOut(FDc, 2, 2, u"Hig");
  int touched = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const gr32::TColor32 c = Bits().Pixel(x, y);
      if (c == 0) continue;
      ++touched;
      ASSERT_EQ(c >> 24, 0xFFu) << x << "," << y;
      // Edges mix the text colour with the pixel's RGB (black here).
      ASSERT_TRUE(gr32::RedComponent(c) == gr32::GreenComponent(c) && gr32::GreenComponent(c) == gr32::BlueComponent(c));
    }
  EXPECT_GT(touched, 20);
}

TEST_F(GdiTextTest, OpaqueModeFillsTheTextCell) {
  MakeDC(80, 24);
  SelectFont(-13);
  SetBkColor(FDc, RGB(255, 0, 0));
  SIZE ext;
  ASSERT_TRUE(GetTextExtentPoint32(FDc, u"Cell", &ext));
  EXPECT_EQ(ext, text::GetTextExtentPoint32(GetDCFontDesc(FDc), u"Cell"));
  TextOut(FDc, 5, 3, u"Cell");
  EXPECT_EQ(Bits().Pixel(5, 3), 0xFFFF0000u);  // cell corners: background colour
  EXPECT_EQ(Bits().Pixel(5 + ext.cx - 1, 3 + ext.cy - 1), 0xFFFF0000u);
  EXPECT_EQ(Bits().Pixel(5 + ext.cx, 3), kPaper);
  EXPECT_EQ(Bits().Pixel(4, 3), kPaper);
}

TEST_F(GdiTextTest, ExtTextOutOpaqueRectangleAndClipping) {
  MakeDC(80, 24);
  SelectFont(-13);
  SetBkMode(FDc, TRANSPARENT);
  SetBkColor(FDc, RGB(0, 255, 0));
  const RECT r{10, 4, 30, 20};
  EXPECT_TRUE(ExtTextOut(FDc, 0, 4, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWWWWW", 8, nullptr));
  EXPECT_EQ(Bits().Pixel(10, 4), 0xFF00FF00u);
  EXPECT_EQ(Bits().Pixel(29, 19), 0xFF00FF00u);
  const RECT ink = Ink(kPaper);
  EXPECT_EQ(ink, r);  // the text is cut at the rectangle
  // With no string ETO_OPAQUE only fills; ETO_CLIPPED without a rectangle fails.
  EXPECT_TRUE(ExtTextOut(FDc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_FALSE(ExtTextOut(FDc, 0, 0, ETO_CLIPPED, nullptr, u"x", 1, nullptr));
  // Dx sets the advances: the ink spreads out.
  Bits().Clear(kPaper);
  const INT dx[] = {20, 20, 20};
  SetTextColor(FDc, RGB(0, 0, 0));
  ExtTextOut(FDc, 0, 0, 0, nullptr, u"iii", 3, dx);
  EXPECT_GT(Ink(kPaper).Right, 40);
}

TEST_F(GdiTextTest, AlignmentAndCurrentPosition) {
  MakeDC(100, 40);
  SelectFont(-13);
  SetBkMode(FDc, TRANSPARENT);
  SIZE ext;
  GetTextExtentPoint32(FDc, u"Abc", &ext);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(FDc, &tm));
  EXPECT_EQ(tm, text::GetTextMetrics(GetDCFontDesc(FDc)));
  // TA_RIGHT | TA_BASELINE: the ink ends at x and sits on the baseline.
  SetTextAlign(FDc, TA_RIGHT | TA_BASELINE);
  TextOut(FDc, 60, 30, u"Abc");
  const RECT ink = Ink(kPaper);
  EXPECT_LE(ink.Right, 61);
  EXPECT_GE(ink.Right, 60 - 2);
  EXPECT_LE(ink.Bottom, 31);  // no descenders in "Abc"
  EXPECT_GE(ink.Bottom, 29);
  // TA_UPDATECP draws at the current position and moves it.
  SetTextAlign(FDc, TA_UPDATECP);
  MoveToEx(FDc, 3, 0, nullptr);
  TextOut(FDc, 99, 99, u"Abc");
  POINT cp;
  GetCurrentPositionEx(FDc, &cp);
  EXPECT_EQ(cp, (POINT{3 + ext.cx, 0}));
}

TEST_F(GdiTextTest, DrawTextMeasuresInLogicalCoordinatesAndHonoursTheClip) {
  MakeDC(100, 40);
  SelectFont(-13);
  SetViewportOrgEx(FDc, 10, 10, nullptr);
  RECT calc{0, 0, 0, 0};
  const int h = DrawText(FDc, u"Two\nlines", -1, &calc, DT_CALCRECT);
  const SIZE want = text::MeasureText(u"Two\nlines", DT_CALCRECT, GetDCFontDesc(FDc));
  EXPECT_EQ(calc, (RECT{0, 0, want.cx, want.cy}));
  EXPECT_EQ(h, want.cy);
  EXPECT_EQ(Ink(kPaper), RECT{});  // nothing drawn
  // Clipped away entirely: nothing drawn, the height is still returned.
  IntersectClipRect(FDc, 60, 0, 70, 5);
  RECT r{0, 0, 50, 30};
  EXPECT_EQ(DrawText(FDc, u"Hidden", 6, &r, DT_SINGLELINE), want.cy / 2);
  EXPECT_EQ(Ink(kPaper), RECT{});
  EXPECT_EQ(DrawText(nullptr, u"x", 1, &r, 0), 0);
}

}  // namespace
