// The mark-up engine on a bitmap canvas (tags against the same text drawn
// plainly in the matching font, entities, line breaks, rules, scripts,
// fonts and colours, attribute values, the bounds) and the mark-up label on
// a form: sizing, link hover (cursor, highlight) and clicks through
// injected mouse input, the mouse buttons that click, the disabled look,
// and goldens of the label with and without a hovered link.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/vcl/Bitmap32Canvas.h"
#include "src/controls/uRiDuzeHtmlLabel.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/Golden.h"

using namespace controlstest;
using namespace riduze;

namespace {

// The background of every Sheet; the ink tests look only at RGB, so its alpha plays no part.
constexpr TColor32 kWhite = 0xFFFFFFFF;

// Returns the smallest rectangle holding every pixel for which Ink is true, inside Within (the
// whole bitmap when Within is empty). It starts inverted so the first hit sets all four edges;
// e.g. hits at (3, 4) and (5, 6) give {3, 4, 6, 7}.
vcl::TRect InkBox(const TBitmap32& B, const std::function<bool(TColor32)>& Ink, vcl::TRect Within = {}) {
  if (Within.IsEmpty()) Within = {0, 0, B.Width(), B.Height()};
  vcl::TRect r{Within.Right, Within.Bottom, Within.Left, Within.Top};
  for (int y = Within.Top; y < Within.Bottom; ++y)
    for (int x = Within.Left; x < Within.Right; ++x)
      if (Ink(B.Pixel(x, y))) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive, hence the + 1.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // No hit leaves Left at Within.Right and Right at Within.Left: an empty rectangle is returned.
  if (r.Left >= r.Right) return {};
  return r;
}
// Ignores alpha: any pixel whose RGB is not pure white counts as ink.
bool NotWhite(TColor32 P) { return (P & 0xFFFFFF) != 0xFFFFFF; }
// Mostly one channel: a coloured pixel of text in that colour.
bool Reddish(TColor32 P) { return ((P >> 16) & 0xFF) > 0xC0 && ((P >> 8) & 0xFF) < 0x80 && (P & 0xFF) < 0x80; }
bool Bluish(TColor32 P) { return (P & 0xFF) > 0xC0 && ((P >> 16) & 0xFF) < 0x80 && ((P >> 8) & 0xFF) < 0x80; }
// The green bound is lower than the others because clGreen has only half-strength green (0x80).
bool Greenish(TColor32 P) { return ((P >> 8) & 0xFF) > 0x40 && ((P >> 16) & 0xFF) < 0x40 && (P & 0xFF) < 0x40; }
// Pure black only: the grey edges of smoothed text do not count.
bool Blackish(TColor32 P) { return (P & 0xFFFFFF) == 0; }

// A white bitmap with a canvas in a known font.
class Sheet {
 public:
  // The default 240 x 120 matches Draw's default rectangle and the hit-test rectangles used below.
  explicit Sheet(int W = 240, int H = 120) {
    B.SetSize(W, H);
    B.Clear(kWhite);
    C = std::make_unique<vcl::TBitmap32Canvas>(B);
    Canvas().Font().SetName(u"Tahoma");
    Canvas().Font().SetSize(10);
    Canvas().Font().SetColor(vcl::clBlack);
    // A clear brush draws text without a filled background, so mark-up and plain reference text
    // land on the same white.
    Canvas().Brush().SetStyle(vcl::bsClear);
  }
  vcl::TCanvas& Canvas() { return C->Canvas(); }
  vcl::TCanvas* operator->() { return &C->Canvas(); }
  int LineHeight() { return CanvasMaxTextHeight(&Canvas()); }
  void Draw(const vcl::String& Markup, vcl::TRect R = {0, 0, 240, 120}) {
    HTMLDrawText(&Canvas(), R, {}, Markup, DefaultSuperSubScriptRatio, vcl::clRed, 100);
  }
  int Width(const vcl::String& Markup) {
    return HTMLTextWidth(&Canvas(), {0, 0, 240, 120}, {}, Markup, DefaultSuperSubScriptRatio, 100);
  }
  int Height(const vcl::String& Markup) { return HTMLTextHeight(&Canvas(), Markup, DefaultSuperSubScriptRatio, 100); }
  TBitmap32 B;
  std::unique_ptr<vcl::TBitmap32Canvas> C;
};

// Counts the pixels that differ; B must be at least as large as A.
int Differing(const TBitmap32& A, const TBitmap32& B) {
  int n = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x) n += A.Pixel(x, y) != B.Pixel(x, y);
  return n;
}

TEST(HtmlEngine, StyleTagsDrawLikeThePlainTextInTheMatchingFont) {
  struct Case {
    const char16_t* Markup;
    const char16_t* Plain;
    vcl::TFontStyles Style;
  } cases[] = {
      {u"<b>bold</b>", u"bold", {vcl::fsBold}},
      {u"<i>italic</i>", u"italic", {vcl::fsItalic}},
      {u"<u>under</u>", u"under", {vcl::fsUnderline}},
      {u"<s>struck</s>", u"struck", {vcl::fsStrikeOut}},
      {u"<strike>struck</strike>", u"struck", {vcl::fsStrikeOut}},
      {u"<span>struck</span>", u"struck", {vcl::fsStrikeOut}},
      {u"<B><I>both</I></B>", u"both", {vcl::fsBold, vcl::fsItalic}},
      {u"<s>Paris</s>", u"Paris", {vcl::fsStrikeOut}},  // a P after the tag is text, not a superscript
      {u"<b>on</b>", u"on", {vcl::fsBold}},
      {u"<x>unknown</x><>", u"unknown", {}},
      {u"lone < bracket", u"lone  bracket", {}},  // no '>' follows on the line: only the '<' goes
  };
  for (const Case& k : cases) {
    // Narrows each char16_t to char for the trace, which is enough for these ASCII cases.
    SCOPED_TRACE(::testing::Message() << std::string(k.Markup, k.Markup + std::char_traits<char16_t>::length(k.Markup)));
    Sheet a, b;
    a.Draw(k.Markup);
    // Sheet b draws the plain text in the style the tag should give; both sheets must match pixel
    // for pixel.
    b->Font().SetStyle(k.Style);
    b->TextOut(0, 0, k.Plain);
    EXPECT_EQ(Differing(a.B, b.B), 0);
    // Against a fresh blank sheet: rules out two empty sheets passing the equality above.
    EXPECT_GT(Differing(a.B, Sheet().B), 0) << "something is drawn";
    // The style is off again after the closing tag and on return.
    EXPECT_TRUE(a->Font().Style().Empty());
  }
}

TEST(HtmlEngine, EntitiesAreDecodedOnceAndNeverFormTags) {
  struct Case {
    const char16_t* Markup;
    const char16_t* Shown;
  } cases[] = {
      {u"a &lt;b&gt; c", u"a <b> c"},
      {u"AT&amp;T", u"AT&T"},
      {u"&amp;lt;", u"&lt;"},
      {u"&amp;amp;", u"&amp;"},
      {u"x&NBSP;y", u"x y"},
      {u"&Quot;q&quot;", u"\"q\""},
      {u"&reg;&copy;&trade;&euro;", u"\u00AE\u00A9\u2122\u20AC"},
      {u"&unknown; & alone", u"&unknown; & alone"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&k - cases));
    // Checked as a string and as drawn text: "&lt;b&gt;" must show the literal "<b>" and never
    // switch bold on.
    EXPECT_EQ(HTMLDecodeEntities(k.Markup), vcl::String(k.Shown));
    Sheet a, b;
    a.Draw(k.Markup);
    b->TextOut(0, 0, k.Shown);
    EXPECT_EQ(Differing(a.B, b.B), 0) << "drawn as the decoded text, not bold";
  }
}

TEST(HtmlEngine, LineBreaksRulesAndHeights) {
  Sheet s;
  // H is the canvas's tallest text height in the Tahoma 10 font, the unit every expected height
  // below is built from.
  const int H = s.LineHeight();
  ASSERT_GT(H, 8);
  // One line measures one pixel more than the line height.
  EXPECT_EQ(s.Height(u"one line"), H + 1);
  EXPECT_EQ(s.Height(u"Line1<br>Line2"), 2 * H + 1);
  EXPECT_EQ(s.Height(u"Line1<BR>Line2<br>"), 2 * H + 1) << "a break at the very end adds no line";
  // A CR LF pair is dropped, so x and y join (width of "xy"), while a lone CR and a lone LF each
  // break, giving three lines below.
  EXPECT_EQ(s.Height(u"x\r\ny"), H + 1) << "the source's CR LF does not count";
  EXPECT_EQ(s.Width(u"x\r\ny"), s->TextWidth(u"xy"));
  EXPECT_EQ(s.Height(u"x\ry\nz"), 3 * H + 1);
  EXPECT_EQ(s.Width(u"short<br>the longer line"), s->TextWidth(u"the longer line"));
  // A rule of 3 pixels one line below Line1's top, Line2 four pixels and a line lower.
  EXPECT_EQ(s.Height(u"Line1<hr size=3>Line2"), H + 4 + H + 1);
  // A plain rule on its own line ends the line.
  EXPECT_EQ(s.Height(u"a<br><hr>b"), H + (2 * H + 2) + H + 1);

  s.Draw(u"Line1<hr size=3>Line2");
  // The rule: three rows across the whole rectangle at H.
  for (int y = H - 1; y <= H + 3; ++y) {
    const bool inRule = y >= H - 1 && y <= H + 1;  // a 3-pixel pen centred on the line
    EXPECT_EQ(Blackish(s.B.Pixel(200, y)), inRule) << "row " << y;
  }
  // Line2's ink is searched from H + 3 down, below the rule.
  const vcl::TRect line2 = InkBox(s.B, NotWhite, {0, H + 3, 240, 120});
  EXPECT_GE(line2.Top, H + 4);
  EXPECT_LT(line2.Bottom, 2 * H + 4 + 1);
}

TEST(HtmlEngine, SubscriptSitsOnItsLineAndSuperscriptOnTop) {
  Sheet sub, sup, small;
  const int H = sub.LineHeight();
  const vcl::TRect tall{0, 0, 240, 120};
  sub.Draw(u"H<sub>2</sub>O", tall);
  sup.Draw(u"x<sup>2</sup>", tall);
  // The 2 alone, in the reduced size.
  small->Font().SetSize(7);  // round(10 * 2/3)
  const int sh = small.LineHeight();
  // The subscript 2 starts right after the H, and the search column is as wide as a 7-point 2.
  const int hw = sub->TextWidth(u"H");
  const vcl::TRect two = InkBox(sub.B, NotWhite, {hw, 0, hw + small->TextWidth(u"2"), 120});
  ASSERT_FALSE(two.IsEmpty());
  EXPECT_LE(two.Bottom, H) << "on the first line, not at the rectangle's bottom";
  // The top of the 2 is no higher than a reduced-size line above the first line's bottom.
  EXPECT_GE(two.Top, H - sh) << "in the lower part of the line";
  const int xw = sup->TextWidth(u"x");
  const vcl::TRect two2 = InkBox(sup.B, NotWhite, {xw, 0, xw + small->TextWidth(u"2"), 120});
  EXPECT_LT(two2.Bottom, sh + 1) << "at the line's top";
  // In the reduced size: same pixels as the 2 drawn at 7 points.
  small->TextOut(0, 0, u"2");
  // Only the sizes of the ink boxes are compared, since the 2 lies at a different place on each
  // sheet.
  const vcl::TRect ref = InkBox(small.B, NotWhite);
  EXPECT_EQ(two2.Width(), ref.Width());
  EXPECT_EQ(two2.Height(), ref.Height());
  // Subscript by <font align=bottom> too.
  Sheet alt;
  alt.Draw(u"H<font align=bottom>2</font>O", tall);
  // <font align=bottom> draws the same pixels as <sub>.
  EXPECT_EQ(Differing(alt.B, sub.B), 0);
}

TEST(HtmlEngine, FontTagsColoursSizesAndBadValues) {
  struct Case {
    const char16_t* Markup;
    bool (*Ink)(TColor32);
    // MinInk is the least number of pixels that must match Ink.
    int MinInk;
  } cases[] = {
      {u"<font color=#0000FF>red</font>", Reddish, 5},
      {u"<font color=$FF0000>blue</font>", Bluish, 5},
      {u"<font color=clGreen>green</font>", Greenish, 5},
      {u"<font color=\"clRed\" size=2>red</font>", Reddish, 5},
      // COLOR's own quotes count, not those of a later attribute.
      {u"<font color=clRed size=\"2\">red</font>", Reddish, 5},
      {u"<font size='2' color=clRed>red</font>", Reddish, 5},
      // A bad colour is ignored: the text keeps its colour.
      {u"<font color=notacolour>black</font>", Blackish, 5},
      {u"<font color=#>black</font>", Blackish, 5},
      {u"<font color=\"\">black</font>", Blackish, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&k - cases));
    Sheet s;
    s.Draw(k.Markup);
    int ink = 0, other = 0;
    // Only the top-left 100 x 30, where the short text is drawn, is scanned.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 100; ++x) {
        const TColor32 p = s.B.Pixel(x, y);
        ink += k.Ink(p);
        // Strongly coloured pixels of any other hue; none may appear.
        other += NotWhite(p) && (Reddish(p) || Bluish(p) || Greenish(p)) && !k.Ink(p);
      }
    EXPECT_GE(ink, k.MinInk);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(s->Font().Color(), vcl::clBlack) << "the canvas keeps its colour";
  }
  // SIZE doubles with 4; </font> restores the size and the colour.
  Sheet s;
  const int H = s.LineHeight();
  const int w1 = s->TextWidth(u"AB");
  // Size 4 doubles the 10-point font to 20, and after </font> the second AB is back at 10 points.
  EXPECT_EQ(s.Width(u"<font size=4 color=clRed>AB</font>AB"), [&] {
    Sheet big;
    big->Font().SetSize(20);
    return big->TextWidth(u"AB");
  }() + w1);
  // A size of 2 draws at the canvas's own 10 points, so the width equals plain AB.
  EXPECT_EQ(s.Width(u"<font size=x>AB</font>"), w1) << "a size that is no number counts as 2";
  // The 8-size line is taller than two normal lines, so with the second line the height passes 3H.
  EXPECT_GT(s.Height(u"<font size=8>big</font><br>next"), 3 * H) << "a line is as tall as its tallest piece";
  EXPECT_EQ(s->Font().Size(), 10);
  // 99999 is clamped to kHtmlMaxFontSize.
  EXPECT_EQ(s.Width(u"<font size=99999>x</font>"), [&] {
    Sheet big;
    big->Font().SetSize(kHtmlMaxFontSize);
    return big->TextWidth(u"x");
  }()) << "sizes are bounded";
}

TEST(HtmlEngine, LinksTargetsAndHitTests) {
  Sheet s;
  const int H = s.LineHeight();
  // Three links: an unquoted target, a single-quoted one with a space, and a double-quoted one
  // holding an entity on the second line.
  const vcl::String text = u"<a href=page1>go</a> <a href='Page 1'>two</a><br><a href=\"say &quot;hi&quot;\">third</a>";
  s.Draw(text);
  // Links are blue.
  EXPECT_GT(InkBox(s.B, Bluish).Width(), 20);
  String link;
  const int goW = s->TextWidth(u"go");
  EXPECT_TRUE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, goW / 2, H / 2, link, vcl::clRed));
  EXPECT_EQ(link, u"page1");
  // Two pixels into "two", past "go " and its space.
  const int twoX = s->TextWidth(u"go ") + 2;
  EXPECT_TRUE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, twoX, H / 2, link, vcl::clRed));
  EXPECT_EQ(link, u"Page 1") << "the target keeps its case and its space";
  EXPECT_TRUE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, 3, H + H / 2, link, vcl::clRed));
  EXPECT_EQ(link, u"say \"hi\"") << "an entity inside a quoted value";
  // Not over a link: the space between, past the text, below it, and (0, 0).
  EXPECT_FALSE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, goW + 1, H / 2, link, vcl::clRed));
  // A miss empties the link it reports.
  EXPECT_TRUE(link.empty());
  EXPECT_FALSE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, 200, H / 2, link, vcl::clRed));
  EXPECT_FALSE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, 3, 2 * H, link, vcl::clRed));
  EXPECT_FALSE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, 0, 0, link, vcl::clRed));
  // The row just below a line belongs to the next line's link, not this one's.
  EXPECT_TRUE(IsHyperLink(&s.Canvas(), {0, 0, 240, 120}, text, 3, H, link, vcl::clRed));
  EXPECT_EQ(link, u"say \"hi\"");

  // Highlighted: the whole link under the mouse in the hot colour, the others blue.
  Sheet hl;
  // The mouse point (3, H / 2) lies over "one", so the whole first link, bold part included, takes
  // the hot colour.
  HTMLDrawTextHL(&hl.Canvas(), {0, 0, 240, 120}, {}, u"<a href=a>one <b>bold</b></a> <a href=b>two</a>", 3, H / 2,
                 DefaultSuperSubScriptRatio, vcl::clRed, 100);
  const vcl::TRect red = InkBox(hl.B, Reddish), blue = InkBox(hl.B, Bluish);
  // Red reaching five pixels past "one " proves the bold part is red too.
  EXPECT_GE(red.Right, hl->TextWidth(u"one ") + 5) << "the bold part of the hovered link too";
  EXPECT_GT(blue.Left, red.Right);
  // Selected or disabled: no blue.
  Sheet sel;
  // The odSelected state draws links without their blue.
  HTMLDrawText(&sel.Canvas(), {0, 0, 240, 120}, {vcl::odSelected}, text, DefaultSuperSubScriptRatio, vcl::clRed, 100);
  EXPECT_TRUE(InkBox(sel.B, Bluish).IsEmpty());
}

TEST(HtmlEngine, BoundsOnNestingAndLength) {
  Sheet s;
  vcl::String deep;
  // kHtmlMaxNesting open <i> tags fill the nesting bound.
  for (int i = 0; i < kHtmlMaxNesting; ++i) deep += u"<i>";
  // One level too deep: the <b> is ignored.
  EXPECT_EQ(s.Width(deep + u"<b>X"), [&] {
    Sheet i;
    i->Font().SetStyle({vcl::fsItalic});
    return i->TextWidth(u"X");
  }());
  // Closing tags make room again.
  EXPECT_EQ(s.Width(deep + u"</i><b>X"), [&] {
    Sheet i;
    i->Font().SetStyle({vcl::fsItalic, vcl::fsBold});
    return i->TextWidth(u"X");
  }());
  // Nested font sizes stop at the bound.
  vcl::String sizes;
  for (int i = 0; i < 20; ++i) sizes += u"<font size=8>";
  // Twenty nested size-8 fonts cannot grow the line past four times the largest font size.
  EXPECT_LE(s.Height(sizes + u"X"), 4 * kHtmlMaxFontSize);
  // Only the first kHtmlMaxTextLength characters are read.
  const vcl::String many(kHtmlMaxTextLength + 5000, u'i');
  EXPECT_EQ(s.Width(many), s.Width(many.substr(0, kHtmlMaxTextLength)));
  // Rules are bounded.
  EXPECT_EQ(s.Height(u"a<hr size=100000>b"), s.Height(u"a<hr size=64>b"));
  // Nothing without a canvas.
  int w = 7, h = 7;
  bool on = true;
  String link = u"x";
  // w, h and the link flag start non-zero to show they are written even without a canvas.
  HTMLDrawTextEx(nullptr, {0, 0, 10, 10}, {}, u"<b>x</b>", w, h, htmlShow, 1, 1, on, link, 0.5, vcl::clRed, 100);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(on);
}

TEST(HtmlEngine, StringUtilities) {
  String s = u"abc<b>def";
  // false returns the text before the first tag and leaves s alone; true also cuts that text from
  // s.
  EXPECT_EQ(HTMLBeforeTag(s, false), u"abc");
  EXPECT_EQ(s, u"abc<b>def");
  EXPECT_EQ(HTMLBeforeTag(s, true), u"abc");
  EXPECT_EQ(s, u"<b>def");
  // Drops a leading tag up to its '>'; a tag not at the start, or one without '>', leaves the text
  // as it is.
  EXPECT_EQ(HTMLDeleteTag(s), u"def");
  EXPECT_EQ(HTMLDeleteTag(u"<>x"), u"x");
  EXPECT_EQ(HTMLDeleteTag(u"x<b>"), u"x<b>");
  EXPECT_EQ(HTMLDeleteTag(u"<b"), u"<b");
  String none = u"plain";
  EXPECT_EQ(HTMLBeforeTag(none, true), u"plain");
  // With no tag the whole text is returned and the source is emptied.
  EXPECT_TRUE(none.empty());
  // 1-based, upper-cased when asked; positions 0 and past the end give a space.
  EXPECT_EQ(GetChar(u"abc", 2, true), u'B');
  EXPECT_EQ(GetChar(u"abc", 2, false), u'b');
  EXPECT_EQ(GetChar(u"abc", 4, true), u' ');
  EXPECT_EQ(GetChar(u"abc", 0, true), u' ');
  // The source's CR LF goes, <br> becomes CR LF, and a rule tag is upper-cased and followed by CR
  // LF.
  EXPECT_EQ(HTMLPrepareText(u"a\r\nb<br>c<Hr>d"), u"ab\r\nc<HR>\r\nd");
  EXPECT_EQ(HTMLPrepareText(u"&amp;"), u"&amp;") << "entities are decoded later, once";
}

// --- the label on a form ---------------------------------------------------------------------

class HtmlLabelTest : public ControlsTest {
 protected:
  // The first call makes the white backdrop and later calls reuse it; a test that sets Back first
  // gets its own colour. The font matches Sheet's so engine sizes can be compared.
  TRiDuzeHtmlLabel* Make(const vcl::String& Caption, vcl::TPoint At = {10, 10}) {
    if (!Back) Back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
    auto* l = Add<TRiDuzeHtmlLabel>(Back, vcl::Bounds(At.X, At.Y, 60, 17));
    l->Font().SetName(u"Tahoma");
    l->Font().SetSize(10);
    l->Font().SetColor(vcl::clBlack);
    l->SetCaption(Caption);
    return l;
  }
  // Moves the mouse to the label's client point.
  void MoveTo(vcl::TControl* C, vcl::TPoint P) {
    const vcl::TPoint s = C->ClientToScreen(P);
    D->MouseMove(s.X, s.Y);
    D->Pump();
  }
  // Press and release with a pump after each, so the control handles the two messages one after
  // the other.
  void Up(win::TMouseButton B) {
    D->MouseDown(B);
    D->Pump();
    D->MouseUp(B);
    D->Pump();
  }
  vcl::TPoint Centre(const vcl::TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Cuts the form's rectangle out of the desktop screenshot, so a golden depends only on the form
  // and not on where it sits on the desktop.
  void FormShot(TBitmap32& Out) {
    const TBitmap32& s = D->Screenshot();
    Out.SetSize(Form->Width(), Form->Height());
    for (int y = 0; y < Out.Height(); ++y)
      for (int x = 0; x < Out.Width(); ++x) Out.SetPixel(x, y, s.Pixel(Form->Left() + x, Form->Top() + y));
  }
  TRiDuzePanel* Back = nullptr;
};

TEST_F(HtmlLabelTest, ConstructionAndSizing) {
  MakeForm();
  TRiDuzeHtmlLabel* l = Make(u"<b>Bold</b> and <a href=x>link</a><br>second line");
  // Defaults: left button clicks, red hot colour, default ratio.
  EXPECT_EQ(l->HyperLinkMouseButtons(), TRiDuzeHTLabelMouseButtons{vcl::mbLeft});
  EXPECT_EQ(l->HyperLinkFontHotColor(), vcl::clRed);
  EXPECT_EQ(l->SuperSubScriptRatio(), DefaultSuperSubScriptRatio);
  // The ratio counts as stored only when it differs from the default; a negative value brings back
  // the default.
  EXPECT_FALSE(l->ISuperSuperSubScriptRatioStored());
  Sheet s;
  // The label sizes itself to the engine's measure of its caption, replacing the 60 x 17 it was
  // made with.
  EXPECT_EQ(l->Width(), s.Width(l->Caption()));
  EXPECT_EQ(l->Height(), s.Height(l->Caption()));
  EXPECT_EQ(l->Height(), 2 * s.LineHeight() + 1);
  l->SetSuperSubScriptRation(0.5);
  EXPECT_TRUE(l->ISuperSuperSubScriptRatioStored());
  l->SetSuperSubScriptRation(-1);
  EXPECT_EQ(l->SuperSubScriptRatio(), DefaultSuperSubScriptRatio);
  // A bold font does not change the size: styles come from the tags only.
  l->Font().SetStyle({vcl::fsBold});
  EXPECT_EQ(l->Width(), s.Width(l->Caption()));
}

TEST_F(HtmlLabelTest, HoverHighlightsTheLinkAndShowsTheHandAndClicksReportTheTarget) {
  MakeForm();
  TRiDuzeHtmlLabel* l =
      Make(u"Read <a href=first>the first</a> page<br><font size=3>or <a href=\"Second Page\">another</a></font>");
  std::vector<vcl::String> clicks;
  l->SetOnHyperLinkClick([&](TObject* Sender, const vcl::String& Link) {
    EXPECT_EQ(Sender, l);
    clicks.push_back(Link);
  });
  // Painting ignores the font's style and sizes scripts by the label's
  // ratio; hit tests must lay the text out the same way.
  l->Font().SetStyle({vcl::fsBold});
  l->SetSuperSubScriptRation(0.9);
  Show();
  // Where each link is drawn: the blue ink on each line.
  const int H = Sheet().LineHeight();
  // The first link's ink is searched on the first line only, the second's below it.
  const vcl::TRect first = InkBox(l->Buffer(), Bluish, {0, 0, l->Width(), H});
  const vcl::TRect second = InkBox(l->Buffer(), Bluish, {0, H, l->Width(), l->Height()});
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_FALSE(second.IsEmpty());
  // The second link sits inside <font size=3>, so it is taller.
  EXPECT_GT(second.Height(), first.Height()) << "the second link is larger";
  // Nothing is hovered yet, so nothing is red.
  EXPECT_TRUE(InkBox(l->Buffer(), Reddish).IsEmpty());

  // The edges of the drawn link: just inside is on it, just before is not.
  String at;
  // One pixel inside each edge of the ink hits the link; a few pixels outside misses it.
  EXPECT_TRUE(l->LinkAt(first.Left + 1, first.Top + 2, at));
  EXPECT_FALSE(l->LinkAt(first.Left - 4, first.Top + 2, at));
  EXPECT_TRUE(l->LinkAt(first.Right - 1, first.Top + 2, at));
  EXPECT_FALSE(l->LinkAt(first.Right + 5, first.Top + 2, at));

  MoveTo(l, Centre(first));
  EXPECT_TRUE(l->HyperlinkHovered());
  EXPECT_EQ(l->HoveredLink(), u"first");
  EXPECT_EQ(l->Cursor(), vcl::crHandPoint);
  // The hand must be both the control's Cursor and the cursor on the desktop.
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crHandPoint));
  D->Pump();
  // The hot colour covers exactly the first link's blue ink, and the second stays blue.
  EXPECT_EQ(InkBox(l->Buffer(), Reddish), first) << "the hovered link turns red where it is drawn";
  EXPECT_EQ(InkBox(l->Buffer(), Bluish), second);

  Up(win::TMouseButton::Left);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], u"first");

  MoveTo(l, Centre(second));
  EXPECT_EQ(l->HoveredLink(), u"Second Page");
  EXPECT_EQ(InkBox(l->Buffer(), Reddish), second);
  Up(win::TMouseButton::Left);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1], u"Second Page");

  // Off the links: the arrow, no click.
  MoveTo(l, {second.Left - 3, second.Top + 2});
  EXPECT_FALSE(l->HyperlinkHovered());
  EXPECT_NE(l->Cursor(), vcl::crHandPoint);
  Up(win::TMouseButton::Left);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(InkBox(l->Buffer(), Reddish).IsEmpty());

  // Leaving the label clears the hover.
  MoveTo(l, Centre(first));
  EXPECT_TRUE(l->HyperlinkHovered());
  // A point away from the label: leaving it drops the hover and the red.
  D->MouseMove(290, 190);
  D->Pump();
  EXPECT_FALSE(l->HyperlinkHovered());
  EXPECT_TRUE(InkBox(l->Buffer(), Reddish).IsEmpty());
}

TEST_F(HtmlLabelTest, TwoLinksToOneTargetHighlightOneAtATime) {
  MakeForm();
  TRiDuzeHtmlLabel* l = Make(u"<a href=same>first</a> and <a href=same>second</a>");
  Show();
  // w is the width up to the start of the second link, so x below w is the first link and x from w
  // on is the second.
  const int w = Sheet().Width(u"<a href=same>first</a> and ");
  MoveTo(l, {5, l->Height() / 2});
  EXPECT_TRUE(l->HyperlinkHovered());
  EXPECT_LT(InkBox(l->Buffer(), Reddish).Right, w);
  MoveTo(l, {w + 5, l->Height() / 2});
  EXPECT_EQ(l->HoveredLink(), u"same");
  const vcl::TRect red = InkBox(l->Buffer(), Reddish);
  // Both links share the target, but only the hovered one turns red.
  EXPECT_GE(red.Left, w) << "the highlight moved to the second link";
  EXPECT_LT(InkBox(l->Buffer(), Bluish).Right, w);
}

TEST_F(HtmlLabelTest, OnlyTheChosenMouseButtonsClick) {
  MakeForm();
  TRiDuzeHtmlLabel* l = Make(u"<a href=t>target</a>");
  int clicks = 0;
  l->SetOnHyperLinkClick([&](TObject*, const vcl::String&) { ++clicks; });
  Show();
  MoveTo(l, {10, l->Height() / 2});
  // With the default of the left button, right and middle presses do not click.
  Up(win::TMouseButton::Right);
  Up(win::TMouseButton::Middle);
  EXPECT_EQ(clicks, 0);
  Up(win::TMouseButton::Left);
  EXPECT_EQ(clicks, 1);
  // After switching to the right button only, the left no longer clicks.
  l->SetHyperLinkMouseButtons({vcl::mbRight});
  Up(win::TMouseButton::Left);
  EXPECT_EQ(clicks, 1);
  Up(win::TMouseButton::Right);
  EXPECT_EQ(clicks, 2);
}

TEST_F(HtmlLabelTest, AlignmentMovesTheLayoutAndHitTestsFollowIt) {
  MakeForm();
  TRiDuzeHtmlLabel* l = Make(u"<a href=r>right</a>");
  // AutoSize off keeps the 200 x 40 bounds, so the alignment can move the text inside them.
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 200, 40);
  l->SetAlignmentHorizontal(taRightJustify);
  l->SetAlignmentVertical(taAlignBottom);
  vcl::String got;
  l->SetOnHyperLinkClick([&](TObject*, const vcl::String& Link) { got = Link; });
  Show();
  const vcl::TRect ink = InkBox(l->Buffer(), Bluish, {0, 0, 200, 40});
  ASSERT_FALSE(ink.IsEmpty());
  // The ink lies in the right quarter and the lower half: aligned right and to the bottom.
  EXPECT_GT(ink.Left, 150);
  EXPECT_GT(ink.Top, 20);
  MoveTo(l, {10, 5});
  EXPECT_FALSE(l->HyperlinkHovered());
  MoveTo(l, Centre(ink));
  EXPECT_TRUE(l->HyperlinkHovered());
  Up(win::TMouseButton::Left);
  EXPECT_EQ(got, u"r");
}

TEST_F(HtmlLabelTest, DisabledDrawsEmbossedWithoutLinkColours) {
  MakeForm();
  // Back is set before Make so the label sits on navy, where both embossed colours show.
  Back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 300, 200));
  TRiDuzeHtmlLabel* l = Make(u"<a href=x>link</a> <font color=clRed>red</font>");
  l->SetEnabled(false);
  Show();
  EXPECT_TRUE(InkBox(l->Buffer(), Bluish).IsEmpty());
  EXPECT_TRUE(InkBox(l->Buffer(), Reddish).IsEmpty());
  // Alpha is forced on both sides, so only the colour decides a match.
  const TColor32 shadow = gr32::Color32(vcl::ColorToRGB(vcl::clBtnShadow)) | 0xFF000000;
  const TColor32 light = gr32::Color32(vcl::ColorToRGB(vcl::clBtnHighlight)) | 0xFF000000;
  const vcl::TRect s = InkBox(l->Buffer(), [&](TColor32 P) { return (P | 0xFF000000) == shadow; });
  const vcl::TRect h = InkBox(l->Buffer(), [&](TColor32 P) { return (P | 0xFF000000) == light; });
  ASSERT_FALSE(s.IsEmpty());
  ASSERT_FALSE(h.IsEmpty());
  // The highlight copy lies one pixel right of and below the shadow copy.
  EXPECT_EQ(h.Right, s.Right + 1);
  EXPECT_EQ(h.Bottom, s.Bottom + 1);
}

TEST_F(HtmlLabelTest, ABadColourPaintsInTheCurrentColour) {
  MakeForm();
  TRiDuzeHtmlLabel* l = Make(u"<font color=\"nonsense\">still drawn</font> <font color=#zz>here</font>");
  Show();
  // Both spans with bad colours are still drawn, in black.
  EXPECT_GT(InkBox(l->Buffer(), Blackish).Width(), 40);
}

TEST_F(HtmlLabelTest, MarkupLabelMatchesTheGoldensNormalAndHovered) {
  MakeForm();
  // The form is made 120 high to match the golden's size.
  Form->SetBounds(100, 100, 300, 120);
  Back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 120));
  TRiDuzeHtmlLabel* l = Make(
      u"<b>Bold</b>, <i>italic</i>, <u>underline</u>, <s>strike</s><br>"
      u"<font color=#2080E0>Colour</font>, <font size=3>size 3</font>, H<sub>2</sub>O, x<sup>2</sup><hr>"
      u"Links: <a href=home>home</a> and <a href=help>help</a>",
      {10, 10});
  // A disabled label below, so the golden also holds the embossed look.
  TRiDuzeHtmlLabel* off = Make(u"Disabled <a href=x>link</a>", {10, 95});
  off->SetEnabled(false);
  Show();
  TBitmap32 shot;
  FormShot(shot);
  // A tolerance of 0: the shot must match the golden exactly.
  ExpectMatchesGolden(shot, "controls/htmllabel_normal", 0);
  // Hover "help".
  const int H = Sheet().LineHeight();
  // "help" is the right-hand link on the bottom line, so the blue ink is searched in the right
  // half of that line.
  const vcl::TRect help = InkBox(l->Buffer(), Bluish, {l->Width() / 2, l->Height() - H - 2, l->Width(), l->Height()});
  ASSERT_FALSE(help.IsEmpty());
  MoveTo(l, Centre(help));
  EXPECT_EQ(l->HoveredLink(), u"help");
  D->Pump();
  FormShot(shot);
  ExpectMatchesGolden(shot, "controls/htmllabel_hovered", 0);
}

}  // namespace
