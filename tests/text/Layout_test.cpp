// Measurement and DrawText layout: alignment, line breaks, word break,
// ellipses, prefixes, tabs, DT_CALCRECT, clipping of lines, CJK and
// right-to-left text.

#include "platform/text/detail/Engine.h"
#include "tests/text/TextFixture.h"

using namespace text;

namespace {

class TextLayoutTest : public TextTest {
 protected:
  const TFontDesc F = Font(u"Tahoma", -12);
  int32_t W(std::u16string_view s) const { return GetTextExtentPoint32(F, s).cx; }
  int32_t LH() const { return GetTextMetrics(F).tmHeight; }
  TTextLayout Lay(std::u16string_view s, TRect r, uint32_t flags) const {
    TTextLayout l;
    LayoutText(s, r, flags, F, l);
    return l;
  }
  std::vector<String> Texts(const TTextLayout& l) const {
    std::vector<String> v;
    for (const auto& line : l.Lines) v.push_back(line.Text);
    return v;
  }
};

// --- measurement -----------------------------------------------------------

TEST_F(TextLayoutTest, ExtentsAddUpAndKern) {
  EXPECT_EQ(GetTextExtentPoint32(F, u"").cx, 0);
  EXPECT_EQ(GetTextExtentPoint32(F, u"").cy, LH());
  EXPECT_EQ(W(u"il"), W(u"i") + W(u"l"));  // no kerning pair
  EXPECT_LT(W(u"AV"), W(u"A") + W(u"V"));   // kerned
  EXPECT_LT(W(u"To"), W(u"T") + W(u"o"));
  EXPECT_EQ(W(u"e\u0301"), W(u"e"));         // a combining mark takes no room
  // Control characters and tabs draw nothing in plain output.
  EXPECT_EQ(W(u"a\tb\r\nc"), W(u"abc"));
}

TEST_F(TextLayoutTest, LigaturesAndFallbackShapeAsOneLine) {
  auto inst = detail::GetFontInstance(F);
  EXPECT_EQ(detail::Shape(*inst, u"fi", false)->Glyphs.size(), 1u);
  // Chinese in a Latin font is drawn by the CJK face.
  auto run = detail::Shape(*inst, u"A确定", false);
  ASSERT_EQ(run->Glyphs.size(), 3u);
  EXPECT_EQ(run->Glyphs[0].FaceIndex, 0);
  EXPECT_NE(run->Glyphs[1].FaceIndex, 0);
  EXPECT_TRUE(inst->Face(run->Glyphs[1].FaceIndex)->Face->File.Path.ends_with("wqy-microhei.ttc"));
  EXPECT_NE(run->Glyphs[1].GlyphId, 0u);  // not the missing-glyph box
  EXPECT_GT(W(u"确定"), W(u"AB"));
}

TEST_F(TextLayoutTest, ExtentExPointGivesPartialExtentsAndFit) {
  std::vector<int32_t> ext;
  int32_t fit = -1;
  const TSize sz = GetTextExtentExPoint(F, u"Hello", W(u"Hel"), &fit, &ext);
  EXPECT_EQ(sz.cx, W(u"Hello"));
  ASSERT_EQ(ext.size(), 5u);
  EXPECT_EQ(ext[0], W(u"H"));
  EXPECT_EQ(ext[2], W(u"Hel"));
  EXPECT_EQ(ext[4], W(u"Hello"));
  EXPECT_EQ(fit, 3);
  GetTextExtentExPoint(F, u"e\u0301x", -1, &fit, &ext);
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(ext[0], ext[1]);  // the mark repeats its cluster's extent
}

// --- single lines and alignment ------------------------------------------------

TEST_F(TextLayoutTest, HorizontalAndVerticalAlignment) {
  const int32_t w = W(u"Caption");
  const int32_t lh = LH();
  const TRect r{10, 20, 210, 70};
  struct Case {
    uint32_t Flags;
    int32_t X, Y, Result;
  };
  const Case cases[] = {
      {DT_SINGLELINE, 10, 20, lh},
      {DT_SINGLELINE | DT_CENTER, (10 + 210 - w) / 2, 20, lh},
      {DT_SINGLELINE | DT_RIGHT, 210 - w, 20, lh},
      {DT_SINGLELINE | DT_VCENTER, 10, 20 + (50 - lh) / 2, (50 - lh) / 2 + lh},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 210 - w, 70 - lh, 50},
      {DT_VCENTER | DT_BOTTOM, 10, 20, lh},  // vertical alignment needs DT_SINGLELINE
  };
  for (const Case& c : cases) {
    const TTextLayout l = Lay(u"Caption", r, c.Flags);
    ASSERT_EQ(l.Lines.size(), 1u) << c.Flags;
    EXPECT_EQ(l.Lines[0].X, c.X) << c.Flags;
    EXPECT_EQ(l.Lines[0].Y, c.Y) << c.Flags;
    EXPECT_EQ(l.Lines[0].Width, w) << c.Flags;
    EXPECT_EQ(l.Result, c.Result) << c.Flags;
  }
}

TEST_F(TextLayoutTest, LineBreaks) {
  const TRect r{0, 0, 300, 300};
  EXPECT_EQ(Texts(Lay(u"a\nb\r\nc\rd", r, 0)), (std::vector<String>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(Texts(Lay(u"abc\n", r, 0)), (std::vector<String>{u"abc"}));  // a final break adds no line
  EXPECT_EQ(Texts(Lay(u"abc\n\n", r, 0)), (std::vector<String>{u"abc", u""}));
  EXPECT_EQ(Texts(Lay(u"\n\nx", r, 0)), (std::vector<String>{u"", u"", u"x"}));
  EXPECT_EQ(Lay(u"a\nb\r\nc", r, 0).Result, 3 * LH());
  // One line: breaks draw nothing.
  const TTextLayout single = Lay(u"ab\r\ncd", r, DT_SINGLELINE);
  ASSERT_EQ(single.Lines.size(), 1u);
  EXPECT_EQ(single.Lines[0].Width, W(u"abcd"));
  // Empty text is one empty line.
  const TTextLayout empty = Lay(u"", r, 0);
  ASSERT_EQ(empty.Lines.size(), 1u);
  EXPECT_EQ(empty.Result, LH());
}

TEST_F(TextLayoutTest, CalcRectMeasuresEveryLine) {
  const String text = u"First line\nThe second, longer line\nThird";
  TRect r{5, 7, 5, 7};  // empty: the height is no limit for DT_CALCRECT
  const int32_t h = DrawText(TTextTarget{}, text, r, DT_CALCRECT, F, 0xFF000000);
  EXPECT_EQ(h, 3 * LH());
  EXPECT_EQ(r, (TRect{5, 7, 5 + W(u"The second, longer line"), 7 + 3 * LH()}));
  // The centring and vertical flags do not move a calculated rectangle.
  TRect c{5, 7, 5, 7};
  DrawText(TTextTarget{}, u"Caption", c, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_CENTER, F, 0);
  EXPECT_EQ(c, (TRect{5, 7, 5 + W(u"Caption"), 7 + LH()}));
  EXPECT_EQ(MeasureText(u"a\nbb", 0, F), (TSize{W(u"bb"), 2 * LH()}));
  // With word breaks the width is the limit.
  const TSize wrapped = MeasureText(u"one two three four five six", DT_WORDBREAK, F, W(u"one two thr"));
  EXPECT_LE(wrapped.cx, W(u"one two thr"));
  EXPECT_EQ(wrapped.cy, 3 * LH());
}

// --- word break -----------------------------------------------------------------

TEST_F(TextLayoutTest, WordBreakAtSpaces) {
  const String s = u"The quick brown fox";
  const TRect r{0, 0, W(u"The quick bro"), 200};
  // Left-aligned lines keep the space at the break; centred and right-aligned
  // ones drop it.
  const TTextLayout left = Lay(s, r, DT_WORDBREAK);
  EXPECT_EQ(Texts(left), (std::vector<String>{u"The quick ", u"brown fox"}));
  EXPECT_EQ(left.Lines[0].Width, W(u"The quick "));
  EXPECT_EQ(Texts(Lay(s, r, DT_WORDBREAK | DT_CENTER)), (std::vector<String>{u"The quick", u"brown fox"}));
  // A break exactly at a space drops that space.
  const TRect exact{0, 0, W(u"The quick"), 200};
  const TTextLayout atSpace = Lay(s, exact, DT_WORDBREAK);
  EXPECT_EQ(atSpace.Lines[0].Text, u"The quick");
  EXPECT_TRUE(atSpace.Lines[1].Text.starts_with(u"brown"));
  // Only one space is eaten; the rest start the next line.
  EXPECT_EQ(Texts(Lay(u"The quick   brown", exact, DT_WORDBREAK))[1], u"  brown");
  // Without DT_WORDBREAK nothing wraps.
  EXPECT_EQ(Lay(s, r, 0).Lines.size(), 1u);
  EXPECT_EQ(Lay(s, r, DT_WORDBREAK | DT_SINGLELINE).Lines.size(), 1u);
}

TEST_F(TextLayoutTest, LongWordsOverflowOrBreakWithEditControl) {
  const String s = u"Incomprehensibilities x";
  const TRect r{0, 0, W(u"Incompre"), 200};
  const TTextLayout over = Lay(s, r, DT_WORDBREAK);
  EXPECT_EQ(Texts(over), (std::vector<String>{u"Incomprehensibilities", u"x"}));
  EXPECT_GT(over.Lines[0].Width, r.Width());
  const TTextLayout edit = Lay(s, r, DT_WORDBREAK | DT_EDITCONTROL);
  ASSERT_GE(edit.Lines.size(), 3u);
  EXPECT_EQ(edit.Lines[0].Text, u"Incompre");
  for (const auto& line : edit.Lines) EXPECT_LE(line.Width, r.Width()) << rtl::UTF8Encode(line.Text);
  // Even a rectangle narrower than one character makes progress.
  const TTextLayout tiny = Lay(u"abc", TRect{0, 0, 1, 200}, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(Texts(tiny), (std::vector<String>{u"a", u"b", u"c"}));
}

TEST_F(TextLayoutTest, IdeographsBreakAnywhere) {
  const String s = u"确定取消关闭复制";
  const TRect r{0, 0, W(u"确定取消") + 2, 200};
  EXPECT_EQ(Texts(Lay(s, r, DT_WORDBREAK)), (std::vector<String>{u"确定取消", u"关闭复制"}));
  EXPECT_EQ(Lay(s, r, DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK).Lines.size(), 1u);
  // Closing punctuation does not start a line.
  const TTextLayout p = Lay(u"确定取消。关闭", TRect{0, 0, W(u"确定取消") + 2, 200}, DT_WORDBREAK);
  EXPECT_EQ(p.Lines[0].Text, u"确定取");
}

// --- ellipses -------------------------------------------------------------------

TEST_F(TextLayoutTest, EndAndWordEllipsisOnOneLine) {
  const String s = u"Hello wonderful world";
  const TRect r{0, 0, W(u"Hello wonder"), 20};
  for (uint32_t mode : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
    const TTextLayout l = Lay(s, r, DT_SINGLELINE | mode);
    ASSERT_EQ(l.Lines.size(), 1u);
    const String& t = l.Lines[0].Text;
    EXPECT_TRUE(t.ends_with(u"...")) << rtl::UTF8Encode(t);
    EXPECT_TRUE(s.starts_with(t.substr(0, t.size() - 3)));
    EXPECT_LE(l.Lines[0].Width, r.Width());
    // One more character would not fit.
    EXPECT_GT(W(s.substr(0, t.size() - 2) + u"..."), r.Width());
    // Text that fits is left alone.
    EXPECT_EQ(Lay(u"Hello", r, DT_SINGLELINE | mode).Lines[0].Text, u"Hello");
  }
  // Narrower than the ellipsis itself: the ellipsis alone.
  EXPECT_EQ(Lay(s, TRect{0, 0, 2, 20}, DT_SINGLELINE | DT_END_ELLIPSIS).Lines[0].Text, u"...");
}

TEST_F(TextLayoutTest, PathEllipsisKeepsTheFileName) {
  const String path = u"C:\\Program Files\\Some Vendor\\Application\\settings.ini";
  const TRect r{0, 0, W(u"C:\\Program Files\\...\\settings.ini"), 20};
  const TTextLayout l = Lay(path, r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  const String& t = l.Lines[0].Text;
  EXPECT_TRUE(t.starts_with(u"C:\\Program Files")) << rtl::UTF8Encode(t);
  EXPECT_TRUE(t.ends_with(u"...\\settings.ini")) << rtl::UTF8Encode(t);
  EXPECT_LE(l.Lines[0].Width, r.Width());
  // Forward slashes count too.
  EXPECT_TRUE(Lay(u"/usr/share/fonts/truetype/file.ttf", TRect{0, 0, W(u"/usr/.../file.ttf"), 20},
                  DT_SINGLELINE | DT_PATH_ELLIPSIS)
                  .Lines[0]
                  .Text.ends_with(u".../file.ttf"));
  // When the file name alone is too wide, only DT_END_ELLIPSIS truncates it.
  const TRect narrow{0, 0, W(u"settings"), 20};
  EXPECT_EQ(Lay(path, narrow, DT_SINGLELINE | DT_PATH_ELLIPSIS).Lines[0].Text, u"...\\settings.ini");
  const TTextLayout both = Lay(path, narrow, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS);
  EXPECT_LE(both.Lines[0].Width, narrow.Width());
  EXPECT_TRUE(both.Lines[0].Text.ends_with(u"...")) << rtl::UTF8Encode(both.Lines[0].Text);
}

TEST_F(TextLayoutTest, EllipsesInWrappedText) {
  const String s = u"Short Incomprehensibilities words here";
  const TRect r{0, 0, W(u"Short words"), 200};
  // End ellipsis: an overflowing word in the middle is clipped, not shortened.
  const TTextLayout end = Lay(s, r, DT_WORDBREAK | DT_END_ELLIPSIS);
  EXPECT_EQ(Texts(end), (std::vector<String>{u"Short ", u"Incomprehensibilities", u"words here"}));
  // Word ellipsis: every overflowing word is shortened.
  const TTextLayout word = Lay(s, r, DT_WORDBREAK | DT_WORD_ELLIPSIS);
  ASSERT_EQ(word.Lines.size(), 3u);
  EXPECT_TRUE(word.Lines[1].Text.ends_with(u"...")) << rtl::UTF8Encode(word.Lines[1].Text);
  EXPECT_LE(word.Lines[1].Width, r.Width());
  // The last line that fits the rectangle says that text goes on.
  const String para = u"one two three four five six seven eight nine ten";
  const TRect box{0, 0, W(u"one two three"), 2 * LH()};
  const TTextLayout last = Lay(para, box, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
  ASSERT_EQ(last.Lines.size(), 2u);
  EXPECT_EQ(last.Lines[0].Text, u"one two three");
  EXPECT_TRUE(last.Lines[1].Text.starts_with(u"four five")) << rtl::UTF8Encode(last.Lines[1].Text);
  EXPECT_TRUE(last.Lines[1].Text.ends_with(u"...")) << rtl::UTF8Encode(last.Lines[1].Text);
  EXPECT_LE(last.Lines[1].Width, box.Width());
  // ... and so does a last line followed by more paragraphs.
  const TTextLayout paras = Lay(u"first\nsecond\nthird", TRect{0, 0, 200, 2 * LH()}, DT_END_ELLIPSIS | DT_EDITCONTROL);
  EXPECT_EQ(Texts(paras), (std::vector<String>{u"first", u"second..."}));
}

// --- the rectangle's bottom ------------------------------------------------------

TEST_F(TextLayoutTest, BottomEndsTheTextAndEditControlHidesPartialLines) {
  const String s = u"1\n2\n3\n4";
  const int32_t lh = LH();
  const TRect r{0, 0, 100, lh + lh / 2};
  EXPECT_EQ(Lay(s, r, 0).Lines.size(), 2u);            // the partly visible line is drawn
  EXPECT_EQ(Lay(s, r, DT_EDITCONTROL).Lines.size(), 1u);
  EXPECT_EQ(Lay(s, r, DT_NOCLIP).Lines.size(), 4u);     // no clipping, no limit
  EXPECT_EQ(Lay(s, TRect{0, 0, 100, 2}, DT_EDITCONTROL).Lines.size(), 1u);  // the first line always is
  EXPECT_EQ(Lay(s, r, 0).Result, 2 * lh);
}

// --- prefixes -----------------------------------------------------------------

TEST_F(TextLayoutTest, PrefixProcessing) {
  struct Case {
    const char16_t* In;
    uint32_t Flags;
    const char16_t* Out;
    int32_t Prefix;
  };
  const Case cases[] = {
      {u"&File", 0, u"File", 0},
      {u"E&xit", 0, u"Exit", 1},
      {u"Save && Quit", 0, u"Save & Quit", -1},
      {u"a&&&b", 0, u"a&b", 2},
      {u"Tail&", 0, u"Tail&", -1},
      {u"&a&b", 0, u"ab", 1},  // the last marked character of a line
      {u"&File", DT_NOPREFIX, u"&File", -1},
      {u"&File", DT_HIDEPREFIX, u"File", 0},
      {u"文件(&F)", 0, u"文件(F)", 3},
  };
  for (const Case& c : cases) {
    const TTextLayout l = Lay(c.In, TRect{0, 0, 200, 50}, DT_SINGLELINE | c.Flags);
    EXPECT_EQ(l.Lines[0].Text, c.Out) << rtl::UTF8Encode(c.In);
    EXPECT_EQ(l.Lines[0].PrefixIndex, c.Prefix) << rtl::UTF8Encode(c.In);
  }
  // The prefix follows its character through an ellipsis, or goes with it.
  const TRect r{0, 0, W(u"Open the fi..."), 20};
  EXPECT_EQ(Lay(u"&Open the file now", r, DT_SINGLELINE | DT_END_ELLIPSIS).Lines[0].PrefixIndex, 0);
  EXPECT_EQ(Lay(u"Open the file &now", r, DT_SINGLELINE | DT_END_ELLIPSIS).Lines[0].PrefixIndex, -1);
}

// --- tabs -----------------------------------------------------------------------

TEST_F(TextLayoutTest, TabsExpandToStopsOfAverageCharWidths) {
  const int32_t avg = GetTextMetrics(F).tmAveCharWidth;
  const TRect r{0, 0, 500, 50};
  EXPECT_EQ(Lay(u"a\tb", r, DT_EXPANDTABS).Lines[0].Width, 8 * avg + W(u"b"));
  EXPECT_EQ(Lay(u"a\t\tb", r, DT_EXPANDTABS).Lines[0].Width, 16 * avg + W(u"b"));
  EXPECT_EQ(Lay(u"a\tb", r, 0).Lines[0].Width, W(u"ab"));
  // DT_TABSTOP: bits 8-15 are the tab size in characters (and no flags).
  EXPECT_EQ(Lay(u"a\tb", r, DT_EXPANDTABS | DT_TABSTOP | (4 << 8)).Lines[0].Width, 4 * avg + W(u"b"));
  const int32_t wide = W(u"abcdefghijklmnop");
  EXPECT_EQ(Lay(u"abcdefghijklmnop\tb", r, DT_EXPANDTABS).Lines[0].Width,
            (wide / (8 * avg) + 1) * 8 * avg + W(u"b"));
}

// --- right to left ----------------------------------------------------------------

TEST_F(TextLayoutTest, RightToLeftRunsAreReordered) {
  auto inst = detail::GetFontInstance(F);
  // Hebrew in a left-to-right line: the word is drawn from its last letter
  // on the left to its first on the right; the number keeps its own order.
  auto run = detail::Shape(*inst, u"ab \u05E9\u05DC\u05D5\u05DD 12", false);
  std::vector<uint32_t> clusters;
  for (const auto& g : run->Glyphs) clusters.push_back(g.Cluster);
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 1, 2, 8, 9, 7, 6, 5, 4, 3}));
  // The same under DT_RTLREADING: the paragraph runs from the right, so the
  // Latin run comes last (leftmost).
  auto rtl = detail::Shape(*inst, u"\u05E9\u05DC\u05D5\u05DD abc", true);
  ASSERT_FALSE(rtl->Glyphs.empty());
  EXPECT_EQ(rtl->Glyphs.front().Cluster, 5u);
  EXPECT_EQ(rtl->Glyphs.back().Cluster, 0u);
  // Arabic letters join: inside a word the first letter takes its initial
  // form (another glyph than the letter alone), drawn rightmost.
  auto word = detail::Shape(*inst, u"\u0645\u0631\u062D\u0628\u0627", false);
  auto alone = detail::Shape(*inst, u"\u0645", false);
  ASSERT_EQ(word->Glyphs.size(), 5u);
  EXPECT_EQ(word->Glyphs.back().Cluster, 0u);
  EXPECT_NE(word->Glyphs.back().GlyphId, alone->Glyphs[0].GlyphId);
  // Width does not depend on the reading order.
  EXPECT_EQ(Lay(u"abc \u05D0\u05D1\u05D2", TRect{0, 0, 300, 20}, DT_RTLREADING).Lines[0].Width,
            W(u"abc \u05D0\u05D1\u05D2"));
}

// --- caches and bad input ----------------------------------------------------------

TEST_F(TextLayoutTest, RepeatedCaptionsCostNoRasterisationOrShaping) {
  gr32::TBitmap32 b;
  b.SetSize(200, 40);
  TRect r{0, 0, 200, 40};
  DrawText(b, u"Cached caption", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, F, 0xFF000000);
  const uint64_t glyphs = detail::GlyphRasterisations();
  const uint64_t shapes = detail::ShapeCacheMisses();
  for (int i = 0; i < 3; ++i) DrawText(b, u"Cached caption", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, F, 0xFF000000);
  EXPECT_EQ(detail::GlyphRasterisations(), glyphs);
  EXPECT_EQ(detail::ShapeCacheMisses(), shapes);
}

TEST_F(TextLayoutTest, OddInputIsHarmless) {
  gr32::TBitmap32 b;
  b.SetSize(64, 32);
  const String odd[] = {
      String(1, char16_t(0xD800)), String(1, char16_t(0xDC00)) + u"x", u"&", u"&&&", String(300, u'&'),
      String(5, u'\t'), u"\r\r\n\n\r", String(2000, u'W'), u"\u05D0\u0301\u0301\u0301", String(1, char16_t(0xFFFF)),
  };
  const TRect rects[] = {{0, 0, 64, 32}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {50, 50, -50, -50},
                         {INT32_MAX - 1, 0, INT32_MAX, 10}, {-1000000, -5, 3, 1000000}};
  const uint32_t flags[] = {0, DT_CALCRECT, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS,
                            DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS,
                            DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_EXPANDTABS | DT_RTLREADING | DT_NOCLIP,
                            DT_TABSTOP | 0xFF00 | DT_EXPANDTABS | DT_BOTTOM | DT_SINGLELINE};
  for (const String& s : odd)
    for (const TRect& r0 : rects)
      for (uint32_t f : flags) {
        TRect r = r0;
        const int32_t h = DrawText(b, s, r, f, F, 0xFF000000);
        // Only the bottom-aligned forms measure from a top that may lie below the text.
        if (!(f & (DT_VCENTER | DT_BOTTOM))) {
          EXPECT_GE(h, 0);
        }
      }
}

}  // namespace
