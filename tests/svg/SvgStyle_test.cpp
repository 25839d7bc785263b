// Style sheets, selectors and the paint properties of an element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/svg/uKwSvgRender.h"

namespace {

using namespace riduze;

// Parses and applies the sheets; returns the tree.
std::unique_ptr<TSvgNode> Styled(const std::string& S) {
  // Styles are applied only by PrepareCssAnimations, so a tree from ParseSvg alone still carries
  // its written attributes; a failed parse is reported and the empty pointer is returned as it is.
  auto R = ParseSvg(S);
  EXPECT_TRUE(R);
  if (R) PrepareCssAnimations(*R);
  return R;
}

// Depth-first search in document order, so the first element with a matching id wins; null when no
// element has that id.
const TSvgNode* FindId(const TSvgNode& N, std::string_view Id) {
  if (N.Attr("id") == Id) return &N;
  for (const auto& C : N.Children)
    if (const TSvgNode* F = FindId(*C, Id)) return F;
  return nullptr;
}

// The context of the element with the given id, applied down from the root.
TSvgContext ContextOf(const TSvgNode& Root, std::string_view Id) {
  std::vector<const TSvgNode*> Chain;
  // Climbs the Parent links and inserts each node at the front, so Chain runs from the root down
  // to the element; for an unknown id Chain stays empty and the default context comes back.
  for (const TSvgNode* N = FindId(Root, Id); N; N = N->Parent) Chain.insert(Chain.begin(), N);
  TSvgContext Ctx;
  const TSvgOverrides None;
  // One context is threaded through every level, so each element's properties land on top of what
  // its ancestors left, which is how inheritance is reproduced here.
  for (const TSvgNode* N : Chain) ApplyPaintAttrs(*N, None, Ctx);
  return Ctx;
}

// Of two rules with the same selector the later one wins (blue), and a style attribute beats even
// an id rule; 0xFF008000 is opaque green.
TEST(SvgSheet, SheetOrderDecidesAndStyleAttributeWins) {
  auto R = Styled(R"(<svg><style>.a{fill:red} .a{fill:blue} #x{fill:red}</style>
    <rect id="r" class="a"/><rect id="x" style="fill:green"/></svg>)");
  EXPECT_EQ(FindId(*R, "r")->Attr("fill"), "blue");
  EXPECT_EQ(ContextOf(*R, "x").FillColor, 0xFF008000u);
}

// Rule values are written into the element's attributes with the spaces around the colon and value
// trimmed, overriding even geometry; animation-delay is not stored as an attribute.
TEST(SvgSheet, RulesReplacePresentationAttributesIncludingGeometry) {
  auto R = Styled(R"(<svg><style>circle { r: 7; fill : #f00 ; transform: scale(2); animation-delay: 1s }</style>
    <circle id="c" r="3" fill="blue"/></svg>)");
  const TSvgNode& C = *FindId(*R, "c");
  EXPECT_EQ(C.Attr("r"), "7");
  EXPECT_EQ(C.Attr("fill"), "#f00");
  EXPECT_EQ(C.Attr("transform"), "scale(2)");  // a transform is a property like any other
  EXPECT_FALSE(C.HasAttr("animation-delay"));
}

// The root matches a type selector, and the universal selector reaches both the root and its
// descendants.
TEST(SvgSheet, RootIsMatchedLikeEveryElement) {
  auto R = Styled(R"(<svg><style>svg{fill:red} *{stroke:blue}</style><g id="g"/></svg>)");
  EXPECT_EQ(R->Attr("fill"), "red");
  EXPECT_EQ(R->Attr("stroke"), "blue");
  EXPECT_EQ(FindId(*R, "g")->Attr("stroke"), "blue");
}

// The @media block is not applied, so the rect keeps red from the plain rule; the comment that
// never closes does not lose the circle's declaration.
TEST(SvgSheet, CommentsMediaAndCdata) {
  auto R = Styled(R"(<svg><style>/* first */ rect{fill:red} @media screen { rect { fill: blue } }
    circle{fill:red /* unterminated</style><rect id="r"/><circle id="c"/></svg>)");
  EXPECT_EQ(FindId(*R, "r")->Attr("fill"), "red");
  EXPECT_EQ(FindId(*R, "c")->Attr("fill"), "red");  // the unbalanced block runs to the end
  // Rules wrapped in CDATA are read like plain sheet text.
  auto R2 = Styled("<svg><style><![CDATA[ rect{fill:red} circle{fill:blue} ]]></style><rect id='r'/>"
                   "<circle id='c'/></svg>");
  EXPECT_EQ(FindId(*R2, "r")->Attr("fill"), "red");
  EXPECT_EQ(FindId(*R2, "c")->Attr("fill"), "blue");
}

TEST(SvgSheet, StyleAfterUseAndSeveralSheets) {
  // A sheet applies to elements that come before it and outside its own group, and the
  // declarations of several sheets add up on one element.
  auto R = Styled(R"(<svg><rect id="r" class="a b"/><style>.b{fill:red}</style><g><style>.a{stroke:blue}</style></g></svg>)");
  EXPECT_EQ(FindId(*R, "r")->Attr("fill"), "red");
  EXPECT_EQ(FindId(*R, "r")->Attr("stroke"), "blue");
}

TEST(SvgSheet, SelectorsSeeTheDocumentsClassesNotOnesWrittenByRules) {
  // Matching sees the class written in the document, so the class:b written by the first rule does
  // not let .b match, and fill stays unset.
  auto R = Styled(R"(<svg><style>.a{class:b} .b{fill:red}</style><rect id="r" class="a"/></svg>)");
  EXPECT_EQ(FindId(*R, "r")->Attr("fill"), "");
}

TEST(SvgSelectors, MatchTable) {
  // Parsed without applying sheets; the class list uses a tab as one of its separators.
  auto R = ParseSvg(R"(<svg><g><rect id="Main" class="icon big	x"/></g></svg>)");
  // The rect is the only child of the g, which is the only child of the root.
  const TSvgNode& Rect = *R->Children[0]->Children[0];
  const struct {
    const char* Sel;
    bool Match;
  } Cases[] = {
      {"rect", true},       {"RECT", true},          {"circle", false},     {"*", true},
      {".icon", true},      {".big.icon", true},     {".ico", false},       {".x", true},
      {"#main", true},      {"#other", false},       {"rect#Main.icon", true}, {"svg .icon", true},
      {"g > rect", true},   {"circle .icon", false},  {"rect:hover", true},  {":is(.a,.icon)", true},
      {":is(.a,.b)", false}, {"g :where(circle, rect)", true}, {"*.icon", true}, {"", false},
      {"g>rect", true},     {":is(:is(.icon))", true}, {"rect[x]", false},
      // Combinators: descendant, child, siblings.
      {"svg > rect", false}, {"svg g rect", true},    {"svg>g>rect", true},  {"g + rect", false},
      {"g ~ rect", false},  {"svg > g .icon", true},
  };
  // Type and id selectors match regardless of case here, :hover is ignored rather than failing the
  // match, attribute selectors and sibling combinators do not match, and an empty selector matches
  // nothing.
  for (const auto& C : Cases) EXPECT_EQ(CssSelectorMatches(C.Sel, Rect), C.Match) << C.Sel;
  // CssMatchOne takes a single compound selector with no combinators.
  EXPECT_FALSE(CssMatchOne("", Rect));
  EXPECT_TRUE(CssMatchOne("*", Rect));
}

TEST(SvgSelectors, DeepIsNestingIsBounded) {
  auto R = ParseSvg("<svg><rect class='a'/></svg>");
  std::string Sel;
  // Ten thousand opening :is( with no closing parenthesis; the call must return, and report no
  // match, rather than recurse without limit.
  for (int I = 0; I < 10000; ++I) Sel += ":is(";
  Sel += ".a";
  EXPECT_FALSE(CssSelectorMatches(Sel, *R->Children[0]));
}

TEST(SvgSheet, GetDecl) {
  // Property names compare without case while values keep theirs, and surrounding spaces are
  // trimmed.
  EXPECT_EQ(CssGetDecl("fill: red ; Stroke:Blue", "stroke"), "Blue");
  EXPECT_EQ(CssGetDecl("fill:red", "stroke"), "");
  // A -webkit- prefix is accepted for the unprefixed name, but a longer name such as
  // animation-name is not taken for animation.
  EXPECT_EQ(CssGetDecl("-webkit-animation: spin 1s", "animation"), "spin 1s");
  EXPECT_EQ(CssGetDecl("animation-name:spin", "animation"), "");
}

// --- paint properties ------------------------------------------------------------

TEST(SvgPaint, InheritanceAndPrecedence) {
  // The S delimiter is needed because the markup contains a closing parenthesis followed by a
  // quote, which would end a plain raw string.
  auto R = ParseSvg(R"S(<svg>
    <rect id="empty" fill="" stroke="red"/>
    <g fill="none" opacity="0.5"><rect id="child" fill="red" opacity="0.5"/><rect id="nofill"/></g>
    <rect id="both" opacity="0.5" style="opacity:0.4;fill-opacity:2"/>
    <rect id="style" fill="red" style="fill:blue; stroke : green;stroke-width:3px;fill-rule:EvenOdd"/>
    <rect id="lines" style="stroke-linecap:round;stroke-linejoin:bevel;stroke-dasharray:5,2;stroke-dashoffset:1px"/>
    <rect id="nodash" stroke-dasharray="4" style="stroke-dasharray:none"/>
    <rect id="transparent" fill="transparent" stroke="transparent"/>
    <rect id="badcolor" fill="url(#g)" stroke="#ab"/>
  </svg>)S");
  // An empty fill attribute counts as absent, so the default opaque black fill stays.
  TSvgContext C = ContextOf(*R, "empty");
  EXPECT_TRUE(C.HasFill);
  EXPECT_EQ(C.FillColor, 0xFF000000u);
  EXPECT_TRUE(C.HasStroke);
  EXPECT_EQ(C.StrokeColor, 0xFFFF0000u);

  // The child's red replaces the group's none, while opacity multiplies: 0.5 times 0.5 gives 0.25.
  C = ContextOf(*R, "child");
  EXPECT_TRUE(C.HasFill);
  EXPECT_EQ(C.FillColor, 0xFFFF0000u);
  EXPECT_DOUBLE_EQ(C.Opacity, 0.25);
  // With no fill of its own the rect inherits the group's none.
  EXPECT_FALSE(ContextOf(*R, "nofill").HasFill);

  // Given twice, opacity multiplies once, by the value that wins (style).
  C = ContextOf(*R, "both");
  EXPECT_DOUBLE_EQ(C.Opacity, 0.4);
  EXPECT_DOUBLE_EQ(C.FillOpacity, 1);  // clamped

  // The style attribute beats the fill attribute, a px unit is accepted on widths, and the
  // fill-rule keyword is read without case.
  C = ContextOf(*R, "style");
  EXPECT_EQ(C.FillColor, 0xFF0000FFu);
  EXPECT_EQ(C.StrokeColor, 0xFF008000u);
  EXPECT_DOUBLE_EQ(C.StrokeWidth, 3);
  EXPECT_TRUE(C.EvenOdd);

  // Round maps to cap 1 and bevel to join 2; the dash list is comma separated and the offset
  // accepts px.
  C = ContextOf(*R, "lines");
  EXPECT_EQ(C.LineCap, 1);
  EXPECT_EQ(C.LineJoin, 2);
  ASSERT_EQ(C.DashArray.Count, 2);
  EXPECT_EQ(C.DashArray.V[0], 5);
  EXPECT_EQ(C.DashArray.V[1], 2);
  EXPECT_DOUBLE_EQ(C.DashOffset, 1);
  // A style value of none clears the dash list given by the attribute.
  EXPECT_TRUE(ContextOf(*R, "nodash").DashArray.Empty());

  C = ContextOf(*R, "transparent");
  EXPECT_FALSE(C.HasFill);
  EXPECT_FALSE(C.HasStroke);

  C = ContextOf(*R, "badcolor");
  EXPECT_FALSE(C.HasFill);    // a reference to no gradient and no fallback paints nothing
  EXPECT_FALSE(C.HasStroke);  // "#ab" is no colour: the inherited value stays
}

TEST(SvgPaint, DashListsAreReadOnceIntoNumbers) {
  struct TCase {
    const char* Text;
    std::vector<float> Want;  // empty: solid
  } Cases[] = {
      {"5,2", {5, 2}},         {"1 2 3", {1, 2, 3}}, {" 4 , 1.5 ", {4, 1.5f}}, {"none", {}},
      {"", {}},                {"0 0", {}},          {"3 -1", {}},            {"x", {}},
  };
  // A list with no positive length ("0 0"), with a negative entry, or with a non-number yields an
  // empty, solid list rather than a partial one.
  for (const TCase& C : Cases) {
    const TSvgDashArray D = ParseDashArray(C.Text);
    ASSERT_EQ(D.Count, C.Want.size()) << C.Text;
    for (size_t I = 0; I < C.Want.size(); ++I) EXPECT_EQ(D.V[I], C.Want[I]) << C.Text;
  }
  // At most kMaxEntries numbers are kept.
  std::string Long;
  // Forty entries, so the list is cut at the limit rather than rejected.
  for (int I = 0; I < 40; ++I) Long += "1 ";
  EXPECT_EQ(ParseDashArray(Long).Count, TSvgDashArray::kMaxEntries);
}

TEST(SvgPaint, OverridesWinOverStyleAndAttributes) {
  // Both the attribute and the style set opacity 0.5, yet the override result below is 0.2, not a
  // product.
  auto R = ParseSvg(R"(<svg><rect fill="red" opacity="0.5" style="fill:green;opacity:0.5"/></svg>)");
  TSvgOverrides Ov;
  // Override names are matched without case: "FILL" applies as fill and is cleared below by
  // "fill".
  Ov.Set("FILL", "blue");
  Ov.Set("opacity", "0.2");
  TSvgContext Ctx;
  ApplyPaintAttrs(*R->Children[0], Ov, Ctx);
  EXPECT_EQ(Ctx.FillColor, 0xFF0000FFu);
  EXPECT_DOUBLE_EQ(Ctx.Opacity, 0.2);
  Ov.Set("fill", "");  // an empty value removes the override
  EXPECT_EQ(Ov.Find("fill"), nullptr);
}

}  // namespace
