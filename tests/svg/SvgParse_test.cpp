// The SVG scanner and the number, colour, length and size readers.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "src/svg/uKwSvgRender.h"

namespace {

using namespace riduze;

std::unique_ptr<TSvgNode> Parse(const std::string& S) { return ParseSvg(S); }

int Depth(const TSvgNode& N) {
  int D = 0;
  for (const auto& C : N.Children) D = std::max(D, Depth(*C));
  return D + 1;
}

// --- scanner -----------------------------------------------------------------

TEST(SvgScanner, TreeShapeTagsAndAttributes) {
  // The input mixes an XML declaration, a doctype, a comment, loose text, prefixed tag names, an
  // upper-case attribute name and an unquoted value, so one document exercises each scanner skip
  // rule at once.
  auto R = Parse(R"(<?xml version="1.0"?>
<!DOCTYPE svg>
<!-- a comment -->
<svg:svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
  text is dropped
  <g id="a"><svg:rect x="1" xlink:href="#r" FILL='red'/><circle r=5 /></g>
  <path d="M0 0"></path>
</svg:svg>)");
  ASSERT_TRUE(R);
  EXPECT_EQ(R->Tag, "svg");
  EXPECT_EQ(R->Attr("viewbox"), "0 0 24 24");  // lookup ignores case
  // Only g and path count as children: the loose text between them creates no node.
  ASSERT_EQ(R->Children.size(), 2u);
  const TSvgNode& G = *R->Children[0];
  EXPECT_EQ(G.Tag, "g");
  EXPECT_EQ(G.Parent, R.get());
  ASSERT_EQ(G.Children.size(), 2u);
  const TSvgNode& Rect = *G.Children[0];
  EXPECT_EQ(Rect.Tag, "rect");
  EXPECT_EQ(Rect.Attr("href"), "#r");  // prefix removed from the name
  EXPECT_EQ(Rect.Attr("fill"), "red");
  // The third stored pair is FILL, so attributes stay in source order with their written case, and
  // only the Attr lookup folds case.
  EXPECT_EQ(Rect.Attrs[2].first, "FILL");  // names keep their case
  EXPECT_EQ(G.Children[1]->Attr("r"), "5");  // unquoted value
  EXPECT_EQ(R->Children[1]->Tag, "path");
  // The kind is decided once, from the local name.
  EXPECT_EQ(R->Kind, TSvgKind::Svg);
  EXPECT_EQ(G.Kind, TSvgKind::G);
  EXPECT_EQ(Rect.Kind, TSvgKind::Rect);
  EXPECT_EQ(G.Children[1]->Kind, TSvgKind::Circle);
  EXPECT_EQ(R->Children[1]->Kind, TSvgKind::Path);
}

TEST(SvgScanner, ElementKinds) {
  // RECT maps to Rect, while unknown and text map to Other; the stop sits inside radialGradient,
  // so it is checked on its own below rather than in Want.
  auto R = ParseSvg(R"(<svg><linearGradient/><radialGradient><stop/></radialGradient><clipPath/><defs/>
    <animateTransform/><animateMotion/><animateColor/><set/><animate/><style/><polyline/><polygon/><line/>
    <ellipse/><a/><unknown/><RECT/><text/></svg>)");
  ASSERT_TRUE(R);
  const TSvgKind Want[] = {TSvgKind::LinearGradient, TSvgKind::RadialGradient, TSvgKind::ClipPath,
                           TSvgKind::Defs, TSvgKind::AnimateTransform, TSvgKind::AnimateMotion,
                           TSvgKind::AnimateColor, TSvgKind::Set, TSvgKind::Animate, TSvgKind::Style,
                           TSvgKind::Polyline, TSvgKind::Polygon, TSvgKind::Line, TSvgKind::Ellipse,
                           TSvgKind::A, TSvgKind::Other, TSvgKind::Rect, TSvgKind::Other};
  // Want has 18 entries, one per top-level child in document order, so a dropped or extra element
  // shifts every later comparison.
  ASSERT_EQ(R->Children.size(), std::size(Want));
  for (size_t I = 0; I < std::size(Want); ++I) EXPECT_EQ(R->Children[I]->Kind, Want[I]) << R->Children[I]->Tag;
  EXPECT_EQ(R->Children[1]->Children[0]->Kind, TSvgKind::Stop);
  // SetTag on a standalone node sets Kind as well as Tag, so Kind never needs a separate update.
  TSvgNode N;
  N.SetTag("animatetransform");
  EXPECT_EQ(N.Tag, "animatetransform");
  EXPECT_EQ(N.Kind, TSvgKind::AnimateTransform);
}

TEST(SvgScanner, AttributeRules) {
  // One rect carries a duplicate id, an empty fill, the valueless name c, a doubly encoded
  // ampersand, all five named entities, a value ending at '/', and spaces around '='.
  auto R = Parse(R"(<svg><rect id="one" id="two" fill="" stroke="red" a="&amp;lt;" b="&lt;&gt;&quot;&apos;&amp;"
    c d=x/y e = 'q"q' /></svg>)");
  ASSERT_TRUE(R);
  const TSvgNode& Rect = *R->Children[0];
  EXPECT_EQ(Rect.Attr("id"), "two");  // a later attribute replaces an earlier one
  // A name with an empty value and a name with no value at all are both absent to HasAttr.
  EXPECT_FALSE(Rect.HasAttr("fill"));  // empty values leave the name absent
  EXPECT_FALSE(Rect.HasAttr("c"));
  // "&amp;lt;" becomes "&lt;" and not "<": decoding runs one pass with &amp; replaced last, so its
  // output is never decoded again.
  EXPECT_EQ(Rect.Attr("a"), "&lt;");  // decoded once, &amp; last
  EXPECT_EQ(Rect.Attr("b"), "<>\"'&");
  EXPECT_EQ(Rect.Attr("d"), "x");  // an unquoted value ends at '/', which does not stall the scan
  EXPECT_EQ(Rect.Attr("e"), "q\"q");
  // Numeric references and unknown names are left exactly as written.
  EXPECT_EQ(DecodeEntities("&#65;&unknown;"), "&#65;&unknown;");
}

TEST(SvgScanner, StyleTextIsRawAndItsClosingTagConsumed) {
  // The style body keeps "&amp;" undecoded, and </style> closes style itself, so the following
  // rect lands beside it.
  auto R = Parse("<svg><style>rect{fill:red} a&amp;b</style><rect/></svg>");
  ASSERT_TRUE(R);
  ASSERT_EQ(R->Children.size(), 2u);
  EXPECT_EQ(R->Children[0]->Text, "rect{fill:red} a&amp;b");
  EXPECT_EQ(R->Children[1]->Tag, "rect");  // a sibling, not a child of style
}

TEST(SvgScanner, CommentWithGreaterThanEndsThere) {
  // The comment ends at its first '>', so "<rect/>" becomes a real element and the trailing " -->"
  // is dropped as text, leaving rect and circle.
  auto R = Parse("<svg><!-- a > <rect/> --><circle/></svg>");
  ASSERT_TRUE(R);
  ASSERT_EQ(R->Children.size(), 2u);  // the comment ends at its first '>'
  EXPECT_EQ(R->Children[0]->Tag, "rect");
}

TEST(SvgScanner, DocumentsWithoutARoot) {
  EXPECT_FALSE(Parse(""));
  EXPECT_FALSE(Parse("just text"));
  EXPECT_FALSE(Parse("<!-- only a comment --><?xml?>"));
  // Anything after the root has closed makes the whole document invalid, whether it is a second
  // element or an extra closing tag.
  EXPECT_FALSE(Parse("<svg></svg><rect/>"));        // a second top-level element
  EXPECT_FALSE(Parse("<svg><g></g></g></svg><g/>"));  // one closing tag too many
  auto Empty = Parse("<svg/>");
  ASSERT_TRUE(Empty);
  EXPECT_TRUE(Empty->Children.empty());
  // Unlike "<svg></svg><rect/>", a self-closing root stays open, so the rect nests under it as its
  // only child.
  auto EmptyRoot = Parse("<svg/><rect/>");  // an empty root is still pushed
  ASSERT_TRUE(EmptyRoot);
  EXPECT_EQ(EmptyRoot->Children.size(), 1u);
}

TEST(SvgScanner, DeepNestingIsBounded) {
  std::string S;
  // 100,000 levels far exceed kSvgMaxDepth, and the rect at the bottom is dropped with them.
  for (int I = 0; I < 100000; ++I) S += "<g>";
  S += "<rect/>";
  for (int I = 0; I < 100000; ++I) S += "</g>";
  S += "<!-- after -->";
  auto R = Parse(S);
  ASSERT_TRUE(R);
  // Depth counts the root as 1, so the longest kept chain of nodes is exactly kSvgMaxDepth long.
  EXPECT_EQ(Depth(*R), kSvgMaxDepth);
  // The closing tags of dropped elements are matched: after the last one
  // the root is closed, so a further element makes the document invalid.
  std::string Balanced;
  for (int I = 0; I < 300; ++I) Balanced += "<g>";
  for (int I = 0; I < 300; ++I) Balanced += "</g>";
  EXPECT_TRUE(Parse(Balanced));
  // The 300th </g> closes the root, so the extra rect counts as a second top-level element.
  EXPECT_FALSE(Parse(Balanced + "<rect/>"));
  // Cutting the last four characters removes one "</g>", which leaves the root open, so the rect
  // is accepted inside it.
  EXPECT_TRUE(Parse(Balanced.substr(0, Balanced.size() - 4) + "<rect/>"));
}

TEST(SvgScanner, UnterminatedInput) {
  // Each input stops mid-tag, mid-value, mid-style, mid-comment or before '/>', and the svg root
  // still survives.
  for (const char* S : {"<svg", "<svg a=\"b", "<svg><style>x{", "<svg><!--", "<svg><g><", "<svg a='1' /"}) {
    auto R = Parse(S);
    ASSERT_TRUE(R) << S;
    EXPECT_EQ(R->Tag, "svg") << S;
  }
}

// --- numbers --------------------------------------------------------------------

TEST(SvgNumbers, StrToFloat) {
  // The cases show leading spaces are skipped but a tab is not ("\t7" gives 0), trailing text and
  // a bare "e" are ignored, a second '.' ends the number, and underflow gives 0.
  const struct {
    const char* S;
    double V;
  } Cases[] = {{"10px", 10},  {"50%", 50},      {"", 0},      {"abc", 0},   {"  -1.5e2x", -150},
               {".5", 0.5},   {"+3", 3},        {"5.", 5},    {"1e", 1},    {"-", 0},
               {"2E+2", 200}, {"\t7", 0},       {"1e-999", 0}, {"0e999", 0}, {"12.5.3", 12.5}};
  for (const auto& C : Cases) EXPECT_DOUBLE_EQ(SvgStrToFloat(C.S), C.V) << C.S;
  // An overflowing exponent gives a large finite value instead of infinity.
  const double Big = SvgStrToFloat("1e999");
  EXPECT_TRUE(std::isfinite(Big));
  EXPECT_GT(Big, 1e20);
  EXPECT_TRUE(std::isfinite(SvgStrToFloat("-" + std::string(400, '9'))));
}

// Differential: the fast path of the reader against from_chars on random
// numbers in many spellings (fixed seed; the failing text is printed).
TEST(SvgNumbers, StrToFloatMatchesFromChars) {
  std::mt19937 Rng(1234);
  auto Digits = [&](int N) {
    std::string D;
    for (int I = 0; I < N; ++I) D.push_back(char('0' + Rng() % 10));
    return D;
  };
  for (int K = 0; K < 20000; ++K) {
    // Integer and fraction parts get 0 to 11 digits each; an empty string or a lone "." becomes
    // "0", since from_chars rejects both.
    std::string T = Digits(int(Rng() % 12));
    if (Rng() % 2) T += "." + Digits(int(Rng() % 12));
    if (T.empty() || T == ".") T = "0";
    if (Rng() % 3 == 0) T += "e" + std::string(Rng() % 2 ? "-" : "") + std::to_string(Rng() % 40);
    double Ref = 0;
    std::from_chars(T.data(), T.data() + T.size(), Ref);
    // References above 1e30 are lowered to 1e30, so the reader is expected to cap at that value.
    if (Ref > 1e30) Ref = 1e30;
    // Exact equality requires bit-identical results to the correctly rounded from_chars, not just
    // closeness.
    ASSERT_EQ(SvgStrToFloat(T), Ref) << T;
    ASSERT_EQ(SvgStrToFloat("-" + T), -Ref) << T;
  }
}

TEST(SvgNumbers, NumNextSplitsLists) {
  TNumScanner Sc;
  // " 0.5.5" splits into 0.5 and .5, "10-5" into 10 and -5, tabs and newlines separate, and
  // "-.25e1" reads -2.5; scanning halts at 'x', so 7 is never read.
  NumInit(Sc, " 0.5.5,10-5\t1e-3\n-.25e1 x 7");
  std::vector<double> Got;
  double V;
  while (NumNext(Sc, V)) Got.push_back(V);
  EXPECT_EQ(Got, (std::vector<double>{0.5, 0.5, 10, -5, 0.001, -2.5}));
  // Stops before 'x' without consuming it.
  EXPECT_EQ(Sc.S.substr(Sc.Pos, 2), " x");
}

TEST(SvgNumbers, HexVal) {
  EXPECT_EQ(HexVal('0'), 0);
  EXPECT_EQ(HexVal('a'), 10);
  EXPECT_EQ(HexVal('F'), 15);
  // A character that is not a hex digit returns 0.
  EXPECT_EQ(HexVal('g'), 0);
}

// --- colours ----------------------------------------------------------------------

TEST(SvgColors, ParseTable) {
  // Invalid colours are no colours (the property is then ignored); alpha
  // comes from #RGBA, #RRGGBBAA and the fourth argument of the functions.
  const struct {
    const char* S;
    bool Ok;
    // C is ARGB with alpha in the top byte: "#abc" doubles each digit to AABBCC with alpha FF,
    // rgb(300,-5,128) clamps to FF,00,80, 50% is 127.5 and rounds to 0x80, and alpha 0.1 gives
    // 25.5, rounded to 0x1A.
    TColor32 C;
  } Cases[] = {
      {"#abc", true, 0xFFAABBCC},           {"#ABCDEF80", true, 0x80ABCDEF},   {"#ab", false, 0},
      {"#zzzzzz", false, 0},                {"#aaz", false, 0},                {"  #ff0000 ", true, 0xFFFF0000},
      {"#abcd", true, 0xDDAABBCC},          {"#abcde", false, 0},              {"#abcdef012", false, 0},
      {"rgb(300, -5, 128)", true, 0xFFFF0080}, {"rgb(50%,0%,0%)", true, 0xFF800000},
      {"rgba(0,0,255,0.5)", true, 0x800000FF}, {"rgb(0 0 255 / 50%)", true, 0x800000FF},
      {"RGB(1,2)", false, 0},               {"rgb(1,2,3", false, 0},           {"rgb(1,2,x)", false, 0},
      {"rgb(10.5, 11.5, 0)", true, 0xFF0A0C00},  // halves round to even
      {"hsl(120, 100%, 50%)", true, 0xFF00FF00}, {"hsl(-120, 100%, 50%)", true, 0xFF0000FF},
      {"hsla(0, 100%, 50%, 0.1)", true, 0x1AFF0000}, {"hsl(120deg, 100%, 50%)", true, 0xFF00FF00},
      {"none", false, 0},                   {"transparent", false, 0},         {"", false, 0},
      {"currentColor", true, 0xFF000000},   {"Red", true, 0xFFFF0000},         {"grey", true, 0xFF808080},
      {"orange", true, 0xFFFFA500},         {"chartreuse", true, 0xFF7FFF00},  {"rebeccapurple", true, 0xFF663399},
      {"yellowgreen", true, 0xFF9ACD32},    {"aliceblue", true, 0xFFF0F8FF},   {"url(#grad)", false, 0},
      {"notacolour", false, 0},
  };
  for (const auto& C : Cases) {
    TColor32 Got = 1;
    EXPECT_EQ(ParseSvgColor(C.S, Got), C.Ok) << C.S;
    if (C.Ok) EXPECT_EQ(Got, C.C) << C.S;
  }
}

TEST(SvgColors, HslSectors) {
  // Hue is in degrees and saturation and lightness in percent; 360 wraps back to red.
  EXPECT_EQ(HslToColor32(0, 100, 50), 0xFFFF0000u);
  EXPECT_EQ(HslToColor32(60, 100, 50), 0xFFFFFF00u);
  EXPECT_EQ(HslToColor32(180, 100, 50), 0xFF00FFFFu);
  EXPECT_EQ(HslToColor32(300, 100, 50), 0xFFFF00FFu);
  EXPECT_EQ(HslToColor32(360, 100, 50), 0xFFFF0000u);
  EXPECT_EQ(HslToColor32(0, 0, 100), 0xFFFFFFFFu);
  // Lightness -20 clamps to 0, which gives black whatever the saturation, here clamped from 500.
  EXPECT_EQ(HslToColor32(0, 500, -20), 0xFF000000u);  // clamped
}

// --- lengths, view box, intrinsic size ---------------------------------------------------

TEST(SvgLengths, ParseLen) {
  // ParseLen returns the bare number, ignoring surrounding spaces and any unit, so "50%" yields 50
  // rather than a fraction.
  EXPECT_DOUBLE_EQ(ParseLen(" 12PX "), 12);
  EXPECT_DOUBLE_EQ(ParseLen("5em"), 5);
  EXPECT_DOUBLE_EQ(ParseLen("50%"), 50);
  EXPECT_DOUBLE_EQ(ParseLen("px"), 0);
}

TEST(SvgLengths, ViewBoxNeedsFourNumbers) {
  double X, Y, W, H;
  // Lower-case viewbox and a comma separator are both accepted.
  auto R = Parse(R"(<svg viewbox="1,2 30 40"/>)");
  ASSERT_TRUE(GetViewBox(*R, X, Y, W, H));
  EXPECT_EQ(std::vector<double>({X, Y, W, H}), std::vector<double>({1, 2, 30, 40}));
  EXPECT_FALSE(GetViewBox(*Parse(R"(<svg viewBox="0 0 24"/>)"), X, Y, W, H));
  EXPECT_FALSE(GetViewBox(*Parse(R"(<svg/>)"), X, Y, W, H));
}

TEST(SvgLengths, OriginalSize) {
  const struct {
    const char* S;
    bool Ok;
    // Without both sizes the view box supplies them (24 by 16, even with width 48), a negative
    // width is ignored, and a zero view-box side fails; 100000 by 100 is held to a 16384 side at
    // the same ratio: 100 × 16384 / 100000 = 16.384.
    float W, H;
  } Cases[] = {
      {R"(<svg width="48px" height="32" viewBox="0 0 24 24"/>)", true, 48, 32},
      {R"(<svg width="48" viewBox="0 0 24 16"/>)", true, 24, 16},
      {R"(<svg width="-1" height="10" viewBox="0 0 24 16"/>)", true, 24, 16},
      {R"(<svg viewBox="0 0 0 16"/>)", false, 0, 0},
      {R"(<svg/>)", false, 0, 0},
      {"no element", false, 0, 0},
      {R"(<svg width="100000" height="100"/>)", true, 16384, 16.384f},
  };
  for (const auto& C : Cases) {
    // Both start at -1 while failing cases expect 0, so the function writes zeros when it fails.
    float W = -1, H = -1;
    EXPECT_EQ(GetSvgOriginalSize(std::string_view(C.S), W, H), C.Ok) << C.S;
    EXPECT_FLOAT_EQ(W, C.W) << C.S;
    EXPECT_FLOAT_EQ(H, C.H) << C.S;
  }
  // Square documents are held to the largest pixel count.
  float W, H;
  // 16000 by 16000 stays within the side limit but exceeds kMaxBitmapPixels, so both sides shrink
  // equally.
  ASSERT_TRUE(GetSvgOriginalSize(std::string_view(R"(<svg width="16000" height="16000"/>)"), W, H));
  EXPECT_LE(double(W) * H, double(gr32::kMaxBitmapPixels) * 1.0001);
  EXPECT_FLOAT_EQ(W, H);
  // The UTF-16 rtl::String overload reads the same document as the narrow one.
  ASSERT_TRUE(GetSvgOriginalSize(rtl::String(u"<svg width='5' height='6'/>"), W, H));
  EXPECT_EQ(W, 5);
}

}  // namespace
