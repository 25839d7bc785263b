// Text on bitmaps: the sample sheet of captions (golden image), compositing
// and clipping rules on small bitmaps.

#include <algorithm>
#include <memory>

#include "platform/text/Bitmap32Text.h"
#include "tests/support/Golden.h"
#include "tests/text/TextFixture.h"

using namespace text;
using gr32::TBitmap32;

namespace {

// A fixture with nothing of its own: each test here gets the inherited SetUp, which pins the
// standard faces, so every test starts from the same fonts whatever an earlier one changed.
class TextRenderTest : public TextTest {};

// Captions in several fonts, sizes, styles and alignments, as a native
// desktop shows them: black on the window colour, white on a dark title
// bar, CJK, right-to-left, prefixes, ellipses and a wrapped paragraph.
TEST_F(TextRenderTest, SampleSheet) {
  TBitmap32 b;
  // Rows stack downward from y and are never checked against the height, so adding rows can push
  // text past the bottom edge, where it is cut; either way the golden image changes.
  b.SetSize(520, 600);
  b.Clear(0xFFF0F0F0);
  const TColor32 ink = 0xFF000000;
  int32_t y = 6;
  // Each caption gets a 40-pixel-tall box at the current y. The default flags keep it on one line
  // and draw ampersands literally.
  auto line = [&](const TFontDesc& f, const char16_t* s, uint32_t flags = DT_SINGLELINE | DT_NOPREFIX) {
    TRect r{8, y, 512, y + 40};
    const int32_t h = DrawText(b, s, r, flags, f, ink);
    // y advances by the height DrawText returns plus a 3-pixel gap, so rows pack by their drawn
    // height, not by the 40-pixel box; a returned height of 13 puts the next row 16 pixels lower.
    y += h + 3;
  };
  line(Font(u"Tahoma", HeightFromPoints(8)), u"Tahoma 8pt: The quick brown fox jumps over the lazy dog. 0123456789");
  line(Font(u"Tahoma", HeightFromPoints(9)), u"Tahoma 9pt: The quick brown fox jumps over the lazy dog.");
  line(Font(u"Segoe UI", HeightFromPoints(10)), u"Segoe UI 10pt: Settings, Options, Help, About...");
  line(Font(u"Arial", HeightFromPoints(12)), u"Arial 12pt: AV To Wa Ty fi fl ffi (kerning, ligatures)");
  line(Font(u"Tahoma", HeightFromPoints(9), TFontStyle::Bold), u"Bold 9pt: Save changes to the document?");
  line(Font(u"Tahoma", HeightFromPoints(9), TFontStyle::Italic), u"Italic 9pt: Synthesised oblique slant");
  line(Font(u"Tahoma", HeightFromPoints(9), {TFontStyle::Bold, TFontStyle::Italic}), u"Bold italic 9pt: Warning");
  line(Font(u"Tahoma", HeightFromPoints(9), TFontStyle::Underline), u"Underline 9pt: www.example.com gjpqy");
  line(Font(u"Tahoma", HeightFromPoints(9), TFontStyle::StrikeOut), u"Strike-out 9pt: obsolete entry");
  // Only DT_SINGLELINE is passed here, so ampersands act as prefixes: a single one marks an
  // underlined letter and "&&" draws one ampersand.
  line(Font(u"MS Sans Serif", HeightFromPoints(8)), u"&File   E&dit   &View   Save && Quit", DT_SINGLELINE);
  line(Font(u"Microsoft YaHei", HeightFromPoints(9)), u"微软雅黑 9pt: 确定 取消 关闭 复制 粘贴 全选 删除");
  line(Font(u"宋体", HeightFromPoints(10)), u"宋体 10pt: 文件(&F) 编辑 查看 帮助", DT_SINGLELINE);
  line(Font(u"Microsoft YaHei", HeightFromPoints(10), TFontStyle::Bold), u"Bold (synthesised) 10pt: 保存更改 提示");
  // One requested face is given Latin, CJK, a dash and combining sequences (e followed by U+0301,
  // n followed by U+0303) in one string.
  line(Font(u"Tahoma", HeightFromPoints(9)), u"Fallback: Open 打开文件 Close 关闭 — naïve café e\u0301 n\u0303");
  line(Font(u"Tahoma", HeightFromPoints(10)), u"Hebrew: שלום עולם 123 and Arabic: مرحبا بالعالم");
  // DT_RTLREADING sets right-to-left reading order for the whole line, which changes where the
  // digits and the Latin run sit relative to the Hebrew.
  line(Font(u"Tahoma", HeightFromPoints(10)), u"עברית (RTL reading) 2024 ABC", DT_SINGLELINE | DT_RTLREADING);
  line(Font(u"Tahoma", HeightFromPoints(16)), u"Tahoma 16pt Caption Title");
  {
    TFontDesc mono = Font(u"Tahoma", HeightFromPoints(9));
    // Quality is set after the helper call because Font() takes only a name, a height and styles.
    mono.Quality = TFontQuality::NonAntialiased;
    line(mono, u"Non-antialiased quality 9pt: black and white glyphs");
  }

  // Alignments in framed boxes.
  const TFontDesc f9 = Font(u"Tahoma", HeightFromPoints(9));
  // One index picks both the flag and the box: 160-wide boxes on a 170-pixel step start at x = 8,
  // 178 and 348.
  const uint32_t aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; ++i) {
    TRect r{8 + i * 170, y, 8 + i * 170 + 160, y + 24};
    // The frame is drawn one pixel outside r, so it never touches the area the text may use.
    b.FrameRectS(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, 0xFF808080);
    DrawText(b, u"Aligned caption", r, aligns[i] | DT_VCENTER | DT_SINGLELINE, f9, ink);
  }
  // The 24-pixel boxes plus an 8-pixel gap.
  y += 32;

  // A title bar: white on dark blue, bold, end ellipsis.
  b.FillRectS(8, y, 512, y + 26, 0xFF1F3F7F);
  {
    // The text box ends at x = 300, well short of the bar's right end, so the long title cannot
    // fit and must end in an ellipsis.
    TRect r{14, y, 300, y + 26};
    DrawText(b, u"Document1 - A very long window title that does not fit", r,
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
             Font(u"Segoe UI", HeightFromPoints(9), TFontStyle::Bold), 0xFFFFFFFF);
  }
  y += 32;

  // Path ellipsis and a wrapped paragraph.
  {
    TRect r{8, y, 260, y + 16};
    // The box is 252 pixels wide (260 - 8), too narrow for the whole path, so the middle of the
    // path is replaced by an ellipsis.
    DrawText(b, u"C:\\Program Files\\Some Vendor\\Application\\settings.ini", r,
             DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX, f9, ink);
    y += 20;
    TRect p{8, y, 250, y + 84};
    b.FrameRectS(p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1, 0xFF808080);
    // Word breaks wrap the text inside 242 pixels. The last line that fits ends in an ellipsis, so
    // the final sentence never shows.
    DrawText(b,
             u"A wrapped paragraph: the message box text breaks at spaces, keeps words whole and stops at the "
             u"bottom of its rectangle with an ellipsis when there is more text than room, as message boxes "
             u"and tooltips on the desktop do. This sentence is not shown.",
             p, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX, f9, ink);
    TRect q{268, y, 512, y + 84};
    b.FrameRectS(q.Left - 1, q.Top - 1, q.Right + 1, q.Bottom + 1, 0xFF808080);
    // Without DT_SINGLELINE each \n starts a new line, and DT_EXPANDTABS turns each \t into a jump
    // to the next tab stop.
    DrawText(b, u"Name:\tRiDuze\nVersion:\t1.0\nTabs\tat\t8 chars", q, DT_EXPANDTABS | DT_NOPREFIX, f9, ink);
    y += 92;
  }
  // Translucent text over a gradient of stripes.
  for (int32_t i = 0; i < 8; ++i) b.FillRectS(8 + i * 63, y, 8 + (i + 1) * 63, y + 24, i % 2 ? 0xFFFFCC00 : 0xFF3399FF);
  {
    // The eight 63-pixel stripes span x = 8 to 512 (8 × 63 = 504), and this box covers exactly
    // that span.
    TRect r{8, y, 512, y + 24};
    DrawText(b, u"Half-transparent white text on stripes", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
             Font(u"Segoe UI", HeightFromPoints(12), TFontStyle::Bold), 0x80FFFFFF);
  }
  // The sheet is compared with the stored image under that name, using the two tolerance arguments
  // given.
  ExpectMatchesGolden(b, "text/sample_sheet", 16, 0.002);
}

// Full coverage gives the text colour exactly; partial coverage blends.
TEST_F(TextRenderTest, CoverageCompositesOverInTheTextColour) {
  const TFontDesc f = Font(u"Tahoma", -24);
  TBitmap32 b;
  b.SetSize(40, 40);
  b.Clear(0);  // transparent
  // U+2588 is a full block, so its middle is fully covered and shows the exact colour with no
  // anti-aliased edge.
  TextOut(TTextTarget{&b, {}}, 4, 4, u"\u2588", f, 0xFF3366CC);  // full block
  const TRect ink = InkBounds(b);
  ASSERT_FALSE(ink.IsEmpty());
  // The centre of the ink box lies inside the block's fully covered area, and the next checks
  // reuse this point.
  const int32_t cx = (ink.Left + ink.Right) / 2, cy = (ink.Top + ink.Bottom) / 2;
  EXPECT_EQ(b.Pixel(cx, cy), 0xFF3366CCu);
  // A translucent colour over transparent pixels keeps its alpha.
  b.Clear(0);
  TextOut(TTextTarget{&b, {}}, 4, 4, u"\u2588", f, 0x803366CC);
  // Over transparent pixels the result keeps the colour's own alpha of 0x80 rather than becoming
  // opaque.
  EXPECT_EQ(b.Pixel(cx, cy), 0x803366CCu);
  // Over opaque white: black text on white leaves only greys, opaque.
  b.Clear(0xFFFFFFFF);
  // "Wg" has diagonal strokes and a descender, so edge pixels get partial coverage.
  TextOut(TTextTarget{&b, {}}, 2, 2, u"Wg", f, 0xFF000000);
  bool sawGrey = false;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const TColor32 c = b.Pixel(x, y);
      EXPECT_EQ(gr32::AlphaComponent(c), 255);
      // Equal red, green and blue: black blended over white may only give greys, so any coloured
      // fringe fails here.
      EXPECT_TRUE(gr32::RedComponent(c) == gr32::GreenComponent(c) && gr32::GreenComponent(c) == gr32::BlueComponent(c));
      // Only values strictly between 0 and 255 count as anti-aliasing.
      sawGrey |= gr32::RedComponent(c) > 0 && gr32::RedComponent(c) < 255;
    }
  EXPECT_TRUE(sawGrey);  // anti-aliased edges
  // Colour alpha 0 draws nothing.
  b.Clear(0);
  // Red with alpha 0 must leave every pixel's alpha at 0, so InkBounds finds nothing.
  TextOut(TTextTarget{&b, {}}, 2, 2, u"Wg", f, 0x00FF0000);
  EXPECT_TRUE(InkBounds(b).IsEmpty());
}

TEST_F(TextRenderTest, NonAntialiasedQualityGivesTwoLevels) {
  TFontDesc f = Font(u"Tahoma", -12);
  f.Quality = TFontQuality::NonAntialiased;
  TBitmap32 b;
  b.SetSize(80, 20);
  b.Clear(0);
  TextOut(TTextTarget{&b, {}}, 1, 1, u"Mono &g", f, 0xFF000000);
  // ASSERT rather than EXPECT, so an empty bitmap cannot pass the two-level loop below.
  ASSERT_FALSE(InkBounds(b).IsEmpty());
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 80; ++x) {
      const uint8_t a = gr32::AlphaComponent(b.Pixel(x, y));
      // Each pixel is either untouched (alpha 0) or fully inked (255); any blended edge fails and
      // reports its x,y.
      EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
    }
}

TEST_F(TextRenderTest, ClippedToTheRectangleUnlessNoClip) {
  const TFontDesc f = Font(u"Tahoma", -16);
  TBitmap32 b;
  b.SetSize(200, 40);
  // The box is 30×10, smaller than a 16-pixel line of "Clipped caption" in both directions.
  const TRect box{10, 10, 40, 20};  // narrower and lower than the text
  for (uint32_t extra : {0u, DT_NOCLIP}) {
    b.Clear(0);
    TRect r = box;
    DrawText(b, u"Clipped caption", r, DT_SINGLELINE | extra, f, 0xFF000000);
    const TRect ink = InkBounds(b);
    if (extra == 0) {
      // InkBounds' Right and Bottom are one past the last inked pixel, the same convention as
      // TRect, so these bounds compare directly.
      EXPECT_GE(ink.Left, box.Left);
      EXPECT_GE(ink.Top, box.Top);
      EXPECT_LE(ink.Right, box.Right);
      EXPECT_LE(ink.Bottom, box.Bottom);
    } else {
      // With DT_NOCLIP the ink must spill past the right and bottom of the box.
      EXPECT_GT(ink.Right, box.Right);
      EXPECT_GT(ink.Bottom, box.Bottom);
    }
  }
  // A target's clip rectangles limit all output, whatever the flags.
  b.Clear(0);
  // Two bands: x 0 to 29 and x 60 to 69, over the full height.
  const TRect clips[] = {{0, 0, 30, 40}, {60, 0, 70, 40}};
  TRect r{0, 0, 200, 40};
  // DT_NOCLIP lifts only the rectangle's clip; the target's clip rectangles still bound every
  // pixel.
  DrawText(TTextTarget{&b, clips}, u"WWWWWWWWWWWW", r, DT_SINGLELINE | DT_NOCLIP, f, 0xFF000000);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (gr32::AlphaComponent(b.Pixel(x, y)) != 0) {
        EXPECT_TRUE(x < 30 || (x >= 60 && x < 70)) << x;
      }
  // Text beyond the bitmap's edges is cut, not wrapped.
  TextOut(TTextTarget{&b, {}}, -5, -5, u"Edge", f, 0xFF000000);
  // Both calls start partly outside the 200×40 bitmap; nothing is checked after them, so they only
  // run the edge handling.
  TextOut(TTextTarget{&b, {}}, 190, 30, u"Edge", f, 0xFF000000);
}

TEST_F(TextRenderTest, PrefixUnderlineFlags) {
  const TFontDesc f = Font(u"Tahoma", -12);
  // Each call draws into a fresh 60×20 bitmap with the same box and font, so two results differ
  // only by string and flags.
  auto render = [&](const char16_t* s, uint32_t flags) {
    auto b = std::make_unique<TBitmap32>();
    b->SetSize(60, 20);
    b->Clear(0);
    TRect r{2, 2, 58, 18};
    DrawText(*b, s, r, DT_SINGLELINE | flags, f, 0xFF000000);
    return b;
  };
  auto same = [](const TBitmap32& a, const TBitmap32& b) {
    // Compares raw pixels and assumes both bitmaps have the same size, which render() guarantees.
    return std::equal(a.Bits(), a.Bits() + a.Width() * a.Height(), b.Bits());
  };
  auto plain = render(u"File", 0);
  auto marked = render(u"&File", 0);
  EXPECT_FALSE(same(*plain, *marked));
  // DT_HIDEPREFIX drops the ampersand and draws no underline, giving exactly the "File" pixels.
  EXPECT_TRUE(same(*plain, *render(u"&File", DT_HIDEPREFIX)));
  EXPECT_FALSE(same(*plain, *render(u"&File", DT_NOPREFIX)));  // the ampersand is drawn
  // The underline is below the baseline, under the first letter only.
  const TTextMetric tm = GetTextMetrics(f);
  // Counts the pixels, not the rows, where the prefixed rendering differs from the plain one.
  int32_t rows = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 60; ++x)
      if (marked->Pixel(x, y) != plain->Pixel(x, y)) {
        // The box top is y = 2, so the baseline is at 2 + tmAscent; underline pixels must be at or
        // below it.
        EXPECT_GE(y, 2 + tm.tmAscent);
        // Differences must stay within the width of "F" from the box's left edge at x = 2, with
        // one pixel of slack.
        EXPECT_LT(x, 2 + GetTextExtentPoint32(f, u"F").cx + 1);
        ++rows;
      }
  EXPECT_GT(rows, 0);
  // DT_PREFIXONLY: the underline and nothing else.
  auto only = render(u"&File", DT_PREFIXONLY);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 60; ++x)
      if (only->Pixel(x, y) != 0) {
        // Each pixel DT_PREFIXONLY inks must be one where the underline changed "&File" against
        // "File", so nothing but the underline is drawn.
        EXPECT_NE(marked->Pixel(x, y), plain->Pixel(x, y));
      }
  EXPECT_FALSE(InkBounds(*only).IsEmpty());
}

TEST_F(TextRenderTest, TextOutReferencePoint) {
  const TFontDesc f = Font(u"Tahoma", -16);
  const TTextMetric tm = GetTextMetrics(f);
  // The width of "H" gives the expected shifts for right and centre alignment.
  const int32_t w = GetTextExtentPoint32(f, u"H").cx;
  struct Case {
    uint32_t Align;
    int32_t Left, Top;  // where the cell's top-left ends up for the point (50, 40)
  };
  // For the point (50, 40): TA_RIGHT puts the right edge at 50, so the cell starts w to the left;
  // TA_CENTER moves it back by w / 2, rounded down; TA_BASELINE puts the baseline at y = 40, so
  // the top moves up by tmAscent.
  const Case cases[] = {
      {TA_LEFT | TA_TOP, 50, 40},
      {TA_RIGHT | TA_TOP, 50 - w, 40},
      {TA_CENTER | TA_TOP, 50 - w / 2, 40},
      {TA_LEFT | TA_BOTTOM, 50, 40 - tm.tmHeight},
      {TA_LEFT | TA_BASELINE, 50, 40 - tm.tmAscent},
  };
  TBitmap32 ref, b;
  ref.SetSize(100, 80);
  b.SetSize(100, 80);
  ref.Clear(0);
  // The reference "H" at (0, 0) with default alignment lets the glyph's own offsets inside its
  // cell cancel out when ink positions are subtracted.
  TextOut(TTextTarget{&ref, {}}, 0, 0, u"H", f, 0xFF000000);
  const TRect refInk = InkBounds(ref);
  for (const Case& c : cases) {
    b.Clear(0);
    TTextOutOptions o;
    o.Align = c.Align;
    TextOut(TTextTarget{&b, {}}, 50, 40, u"H", f, 0xFF000000, o);
    const TRect ink = InkBounds(b);
    EXPECT_EQ(ink.Left - refInk.Left, c.Left) << c.Align;
    EXPECT_EQ(ink.Top - refInk.Top, c.Top) << c.Align;
  }
  // Caller-given advances place each character.
  b.Clear(0);
  const int32_t dx[] = {30, 30};
  TTextOutOptions o;
  o.Dx = dx;
  // The advances 30 + 30 give the returned width of 60, whatever the font's own widths.
  EXPECT_EQ(TextOut(TTextTarget{&b, {}}, 0, 0, u"II", f, 0xFF000000, o).cx, 60);
  const TRect ink = InkBounds(b);
  // The second "I" starts 30 pixels after the first, so the ink spans at least 30 pixels.
  EXPECT_GE(ink.Width(), 30);
}

TEST_F(TextRenderTest, Bitmap32TextForwardsToTheEngine) {
  TBitmap32 b;
  b.SetSize(120, 30);
  b.Clear(0xFFFFFFFF);
  int changes = 0;
  b.SetOnChange([&](rtl::TObject*) { ++changes; });
  TBitmap32Text t(b);
  TFontDesc f = Font(u"Segoe UI", -12);
  f.Color = 0x000000FF;  // $00BBGGRR: red
  t.SetFont(f);
  EXPECT_EQ(t.TextWidth(u"Caption"), GetTextExtentPoint32(f, u"Caption").cx);
  EXPECT_EQ(t.TextHeight(u"Caption"), GetTextMetrics(f).tmHeight);
  t.Textout(2, 2, u"Caption");
  // The measuring calls did not notify; the one Textout notified once.
  EXPECT_EQ(changes, 1);
  bool red = false;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 120; ++x) red |= b.Pixel(x, y) == 0xFFFF0000u;
  EXPECT_TRUE(red);
  t.RenderText(60, 2, u"Faded", 0, 0x800000FF);
  TRect r{0, 0, 120, 30};
  // DT_CALCRECT measures two lines and returns 2 × tmHeight. With the count checked next, the two
  // RenderText calls added only one change between them.
  EXPECT_EQ(t.RenderText(r, DT_CALCRECT, u"Two\nlines", 2, 0xFF000000), 2 * GetTextMetrics(f).tmHeight);
  EXPECT_EQ(changes, 2);
}

}  // namespace
