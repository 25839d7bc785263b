// Animation: clock values, begin times, progress, values at sampled times
// worked out from SMIL and CSS semantics, keyframe synthesis and the
// prepared document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "src/svg/uKwSvgRender.h"

namespace {

using namespace riduze;

std::unique_ptr<TSvgNode> Prepared(const std::string& S) {
  auto R = ParseSvg(S);
  EXPECT_TRUE(R) << S;
  PrepareAnimations(R.get());
  return R;
}

TSvgNode* FindId(TSvgNode& N, std::string_view Id) {
  if (N.Attr("id") == Id) return &N;
  for (auto& C : N.Children)
    if (TSvgNode* F = FindId(*C, Id)) return F;
  return nullptr;
}

// The animated value of Name on the element with the given id at T ("-"
// when it is not animated then).
std::string ValueAt(TSvgNode& Root, std::string_view Id, std::string_view Name, double T) {
  TSvgOverrides Ov;
  TSvgMatrix M;
  bool HasX;
  ApplyNodeAnimations(*FindId(Root, Id), T, Ov, M, HasX);
  const std::string* V = Ov.Find(Name);
  return V ? *V : "-";
}

double NumAt(TSvgNode& Root, std::string_view Id, std::string_view Name, double T) {
  const std::string V = ValueAt(Root, Id, Name, T);
  return V == "-" ? NAN : SvgStrToFloat(V);
}

// One expected value of an attribute on the element with the given id at a
// time; NaN: not animated then.
struct TSample {
  const char* Id;
  double T;
  double V;
};

void ExpectSamples(TSvgNode& Root, std::string_view Name, std::initializer_list<TSample> Samples) {
  for (const TSample& C : Samples) {
    const double Got = NumAt(Root, C.Id, Name, C.T);
    if (std::isnan(C.V))
      EXPECT_TRUE(std::isnan(Got)) << C.Id << " at " << C.T << " gave " << Got;
    else
      EXPECT_NEAR(Got, C.V, 1e-9) << C.Id << " at " << C.T;
  }
}

TSvgMatrix MatrixAt(TSvgNode& Root, std::string_view Id, double T, bool* HasX = nullptr) {
  TSvgOverrides Ov;
  TSvgMatrix M;
  bool H;
  ApplyNodeAnimations(*FindId(Root, Id), T, Ov, M, H);
  if (HasX) *HasX = H;
  return M;
}

void ExpectPoint(gr32::TFloatPoint P, double X, double Y, const std::string& What) {
  EXPECT_NEAR(P.X, X, 1e-6) << What;
  EXPECT_NEAR(P.Y, Y, 1e-6) << What;
}

// --- readers -------------------------------------------------------------------

TEST(SvgAnimReaders, ClockRepeatAndNumbers) {
  EXPECT_DOUBLE_EQ(SvgParseClock("2s", 9), 2);
  EXPECT_DOUBLE_EQ(SvgParseClock(" 500MS ", 9), 0.5);
  EXPECT_DOUBLE_EQ(SvgParseClock("1.5", 9), 1.5);
  EXPECT_DOUBLE_EQ(SvgParseClock("", 9), 9);
  EXPECT_DOUBLE_EQ(SvgParseClock("click", 9), 0);
  EXPECT_DOUBLE_EQ(SvgParseRepeat(""), 1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat("Indefinite"), -1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat("0"), 1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat("2.5"), 2.5);
  EXPECT_EQ(SvgNumToStr(0.5), "0.5");
  EXPECT_EQ(SvgNumToStr(3), "3");
  EXPECT_EQ(SvgNumToStr(-0.1 - 0.2), "-0.3");
  EXPECT_EQ(SvgNumToStr(1.0 / 3), "0.333333333333333");
  EXPECT_DOUBLE_EQ(SvgStrToFloat(SvgNumToStr(1e20)), 1e20);
}

TEST(SvgAnimReaders, CubicBezierEase) {
  EXPECT_DOUBLE_EQ(CubicBezierEase(0, .42, 0, .58, 1), 0);
  EXPECT_DOUBLE_EQ(CubicBezierEase(1, .42, 0, .58, 1), 1);
  EXPECT_NEAR(CubicBezierEase(0.5, .42, 0, .58, 1), 0.5, 1e-9);  // symmetric
  EXPECT_NEAR(CubicBezierEase(0.3, 0, 0, 1, 1), 0.3, 1e-3);       // near linear
  EXPECT_LT(CubicBezierEase(0.25, .42, 0, 1, 1), 0.25);           // ease-in starts slow
  EXPECT_GT(CubicBezierEase(0.25, 0, 0, .58, 1), 0.25);           // ease-out starts fast
}

TEST(SvgAnimReaders, Values) {
  auto R = ParseSvg(R"(<svg>
    <animate id="v" values=" 1 ; 2;3; "/>
    <animate id="ft" from="5" to="7"/>
    <animate id="t" to="7"/>
    <animate id="fb" from="5px" by="2"/>
    <animate id="b" by="2"/>
    <animate id="none"/></svg>)");
  using V = std::vector<std::string>;
  EXPECT_EQ(BuildAnimValues(*FindId(*R, "v"), "base"), (V{"1", "2", "3"}));  // the trailing ';' adds nothing
  EXPECT_EQ(BuildAnimValues(*FindId(*R, "ft"), "base"), (V{"5", "7"}));
  EXPECT_EQ(BuildAnimValues(*FindId(*R, "t"), "base"), (V{"base", "7"}));
  EXPECT_EQ(BuildAnimValues(*FindId(*R, "fb"), "base"), (V{"5px", "7"}));
  EXPECT_EQ(BuildAnimValues(*FindId(*R, "b"), "3"), (V{"3", "5"}));
  EXPECT_TRUE(BuildAnimValues(*FindId(*R, "none"), "base").empty());
}

TEST(SvgAnimReaders, Interpolation) {
  EXPECT_EQ(InterpValueStr("red", "blue", "fill", 0.5), "#800080");
  EXPECT_EQ(InterpValueStr("#000", "url(#x)", "STROKE", 0.5), "#000000");
  EXPECT_EQ(InterpValueStr("none", "white", "color", 1), "#FFFFFF");
  EXPECT_EQ(InterpValueStr("10px", "20px 5", "width", 0.25), "12.5");  // units and further numbers dropped
  EXPECT_EQ(InterpValueStr("", "4", "x", 0.5), "2");
  EXPECT_TRUE(IsColorAttr("Flood-Color"));
  EXPECT_FALSE(IsColorAttr("opacity"));
}

// --- SMIL timing ------------------------------------------------------------------

TEST(SvgSmil, RepeatingOpacity) {
  auto R = Prepared(R"(<svg>
    <rect id="inf"><animate attributeName="opacity" values="1;0;1" dur="1s" repeatCount="indefinite"/></rect>
    <rect id="two"><animate attributeName="opacity" values="1;0;1" dur="1s" repeatCount="2"/></rect>
    <rect id="frz"><animate attributeName="opacity" values="1;0;0.5" dur="1s" repeatCount="2" fill="freeze"/></rect>
  </svg>)");
  ExpectSamples(*R, "opacity", {
      {"inf", 0, 1},     {"inf", 0.25, 0.5}, {"inf", 0.5, 0},  {"inf", 1, 1},    {"inf", 1.5, 0},
      {"inf", 100.75, 0.5},
      {"two", 1.5, 0},   {"two", 1.99, 0.98}, {"two", 2, NAN}, {"two", 5, NAN},   {"two", -1, NAN},
      {"frz", 2, 0.5},   {"frz", 9, 0.5},
  });
}

TEST(SvgSmil, BeginTimes) {
  auto R = Prepared(R"(<svg>
    <rect id="late"><animate id="a1" attributeName="x" from="0" to="10" dur="1s" begin="0.5s"/></rect>
    <rect id="click"><animate attributeName="x" from="0" to="10" dur="1s" begin="click"/></rect>
    <rect id="indef"><animate attributeName="x" from="0" to="10" dur="1s" begin="indefinite"/></rect>
    <rect id="ms"><animate attributeName="x" from="0" to="10" dur="1000ms" begin="250ms"/></rect>
    <rect id="sync"><animate id="s" attributeName="x" from="0" to="10" dur="1s" begin="A1.end+0.5s"/></rect>
    <rect id="syncb"><animate id="sb" attributeName="x" from="0" to="10" dur="1s" begin="a1.begin-100ms"/></rect>
    <rect id="unknown"><animate id="u" attributeName="x" from="0" to="10" dur="1s" begin="nope.end+3s"/></rect>
    <rect id="cycle"><animate id="c1" begin="c2.end" dur="1s" attributeName="x" from="0" to="10"/>
                     <animate id="c2" begin="c1.end" dur="1s" attributeName="y" from="0" to="10"/></rect>
  </svg>)");
  EXPECT_TRUE(std::isnan(NumAt(*R, "late", "x", 0.25)));
  EXPECT_DOUBLE_EQ(NumAt(*R, "late", "x", 1), 5);
  EXPECT_DOUBLE_EQ(NumAt(*R, "click", "x", 0.5), 5);  // event begins start at once
  EXPECT_DOUBLE_EQ(NumAt(*R, "indef", "x", 0.5), 5);
  EXPECT_DOUBLE_EQ(NumAt(*R, "ms", "x", 0.75), 5);
  EXPECT_DOUBLE_EQ(FindId(*R, "s")->BeginTime, 2);     // a1 ends at 1.5, +0.5
  EXPECT_DOUBLE_EQ(FindId(*R, "sb")->BeginTime, 0.4);
  EXPECT_DOUBLE_EQ(FindId(*R, "u")->BeginTime, 0);     // unresolvable: at once
  // A cycle: c2 answers "never" while c1 is resolved, so c2 starts at 0
  // and c1 one second later.
  EXPECT_DOUBLE_EQ(FindId(*R, "c2")->BeginTime, 0);
  EXPECT_DOUBLE_EQ(FindId(*R, "c1")->BeginTime, 1);
}

TEST(SvgSmil, ChainedLoop) {
  auto R = Prepared(R"(<svg>
    <rect id="r"><animate id="a" attributeName="x" from="0" to="10" dur="1s" begin="0s;b.end"/>
                 <animate id="b" attributeName="y" from="0" to="20" dur="2s" begin="a.end"/></rect>
  </svg>)");
  EXPECT_DOUBLE_EQ(FindId(*R, "a")->LoopPeriod, 3);
  EXPECT_DOUBLE_EQ(FindId(*R, "b")->LoopPeriod, 3);
  EXPECT_DOUBLE_EQ(FindId(*R, "b")->BeginTime, 1);
  for (double Period : {0.0, 3.0, 30.0}) {
    EXPECT_DOUBLE_EQ(NumAt(*R, "r", "x", Period + 0.5), 5);
    EXPECT_TRUE(std::isnan(NumAt(*R, "r", "x", Period + 1.5)));
    EXPECT_TRUE(std::isnan(NumAt(*R, "r", "y", Period + 0.5)));
    EXPECT_DOUBLE_EQ(NumAt(*R, "r", "y", Period + 2), 10);
  }
  bool Any;
  EXPECT_DOUBLE_EQ(ScanAnimEnd(*R, Any), 3);
  EXPECT_TRUE(Any);
}

TEST(SvgSmil, SyncbaseValuesAtSampledTimes) {
  // a plays 0..2 s; b begins 1 s after a ends (3 s) and plays for 1 s; c
  // begins half a second after b begins.
  auto R = Prepared(R"(<svg>
    <rect id="ra"><animate id="a" attributeName="x" from="0" to="10" dur="2s"/></rect>
    <rect id="rb"><animate id="b" attributeName="x" from="0" to="10" dur="1s" begin="a.end+1s"/></rect>
    <rect id="rc"><animate attributeName="x" from="0" to="10" dur="1s" begin="b.begin+500ms"/></rect>
  </svg>)");
  ExpectSamples(*R, "x", {
      {"ra", 1, 5},       {"ra", 2.5, NAN},  {"rb", 2.5, NAN}, {"rb", 3, 0},    {"rb", 3.5, 5},
      {"rb", 3.9, 9},     {"rb", 4, NAN},    {"rc", 3.25, NAN}, {"rc", 3.75, 2.5}, {"rc", 4.5, NAN},
  });
}

TEST(SvgSmil, RepeatAndFillForms) {
  auto R = Prepared(R"(<svg>
    <rect id="remove"><animate attributeName="x" values="0;10" dur="2s" repeatCount="2" fill="remove"/></rect>
    <rect id="half"><animate attributeName="x" values="0;10" dur="2s" repeatCount="1.5"/></rect>
    <rect id="halffrz"><animate attributeName="x" values="0;10" dur="2s" repeatCount="1.5" fill="freeze"/></rect>
    <rect id="frzlate"><animate attributeName="x" values="0;4;10" dur="2s" begin="1s" fill="freeze"/></rect>
    <rect id="repdur"><animate attributeName="x" values="0;10" dur="1s" repeatDur="2.5s"/></rect>
    <rect id="by"><animate attributeName="x" from="5" by="10" dur="1s"/></rect>
    <rect id="set"><set attributeName="x" to="7" begin="1s" dur="1s"/></rect>
  </svg>)");
  ExpectSamples(*R, "x", {
      {"remove", 3, 5},     {"remove", 4, NAN},  {"remove", 9, NAN},
      // A fractional repeat count ends inside an iteration: at 3 s, half way
      // through the second one; a frozen value stays there.
      {"half", 2.5, 2.5},   {"half", 3, NAN},    {"halffrz", 2.5, 2.5}, {"halffrz", 3, 5}, {"halffrz", 50, 5},
      {"frzlate", 0.5, NAN}, {"frzlate", 2, 4},  {"frzlate", 3, 10},   {"frzlate", 99, 10},
      // repeatDur is not read: one iteration.
      {"repdur", 0.5, 5},   {"repdur", 1.5, NAN},
      {"by", 0.5, 10},      {"by", 0.99, 14.9},  {"by", 1, NAN},
      // set holds its value from its begin on, whatever its duration.
      {"set", 0.5, NAN},    {"set", 1, 7},       {"set", 5, 7},
  });
}

TEST(SvgSmil, LongBeginChainsAreResolvedWithoutDeepRecursion) {
  std::string S = "<svg><rect>";
  const int N = 20000;
  S += "<animate id='n0' attributeName='x' dur='1s' from='0' to='1'/>";
  for (int I = 1; I < N; ++I)
    S += "<animate id='n" + std::to_string(I) + "' attributeName='x' dur='1s' from='0' to='1' begin='n" +
         std::to_string(I - 1) + ".end'/>";
  S += "</rect></svg>";
  auto R = Prepared(S);
  EXPECT_DOUBLE_EQ(FindId(*R, "n" + std::to_string(N - 1))->BeginTime, N - 1);
  bool Any;
  EXPECT_DOUBLE_EQ(ScanAnimEnd(*R, Any), N);
}

TEST(SvgSmil, KeyTimesSplinesAndColours) {
  auto R = Prepared(R"(<svg>
    <rect id="kt"><animate attributeName="x" values="0;10;20" keyTimes="0;0.8;1" dur="10s"/></rect>
    <rect id="badkt"><animate attributeName="x" values="0;10;20" keyTimes="0;1" dur="10s"/></rect>
    <rect id="sp"><animate attributeName="x" values="0;10" calcMode="Spline" keySplines="0.42 0 0.58 1" dur="10s"/></rect>
    <rect id="ei"><animate attributeName="x" values="0;10" calcMode="spline" keySplines="0.42 0 1 1" dur="10s"/></rect>
    <rect id="col" fill="red"><animateColor attributeName="fill" to="blue" dur="2s"/></rect>
    <rect id="set"><set attributeName="visibility" to="hidden" begin="1s"/></rect>
    <rect id="one"><animate attributeName="x" values="7" dur="1s" begin="1"/></rect>
    <rect id="nodur"><animate attributeName="x" values="3;9" begin="1"/></rect>
  </svg>)");
  EXPECT_DOUBLE_EQ(NumAt(*R, "kt", "x", 4), 5);  // progress 0.4 in the first key span
  EXPECT_DOUBLE_EQ(NumAt(*R, "kt", "x", 9), 15);
  EXPECT_DOUBLE_EQ(NumAt(*R, "badkt", "x", 4), 8);  // wrong count: even spacing
  EXPECT_NEAR(NumAt(*R, "sp", "x", 5), 5, 1e-9);
  EXPECT_LT(NumAt(*R, "ei", "x", 5), 5);
  EXPECT_EQ(ValueAt(*R, "col", "fill", 1), "#800080");  // from the element's own fill
  EXPECT_EQ(ValueAt(*R, "set", "visibility", 0.5), "-");
  EXPECT_EQ(ValueAt(*R, "set", "visibility", 1e6), "hidden");
  EXPECT_EQ(ValueAt(*R, "one", "x", 0.5), "-");
  EXPECT_EQ(ValueAt(*R, "one", "x", 50), "7");
  EXPECT_EQ(ValueAt(*R, "nodur", "x", 5), "3");  // no duration: the first value from the begin
}

TEST(SvgSmil, TransformAnimations) {
  auto R = Prepared(R"(<svg>
    <rect id="rot"><animateTransform attributeName="transform" type="rotate" from="0 12 12" to="360 12 12" dur="4s"/></rect>
    <rect id="tr"><animateTransform attributeName="transform" from="0 0" to="10 20" dur="1s"/></rect>
    <rect id="sc1"><animateTransform attributeName="transform" type="scale" from="1" to="3" dur="1s"/></rect>
    <rect id="both"><animateTransform attributeName="transform" type="translate" values="5 0" dur="1s"/>
                    <animateTransform attributeName="transform" type="scale" values="2 3" dur="1s"/></rect>
    <rect id="skew"><animateTransform attributeName="transform" type="skewX" values="45" dur="1s"/></rect>
  </svg>)");
  bool HasX = false;
  const TSvgMatrix Q = MatrixAt(*R, "rot", 1, &HasX);  // a quarter turn about (12, 12)
  EXPECT_TRUE(HasX);
  ExpectPoint(MatApply(Q, {12, 12}), 12, 12, "centre stays");
  ExpectPoint(MatApply(Q, {24, 12}), 12, 24, "quarter turn");
  ExpectPoint(MatApply(MatrixAt(*R, "tr", 0.5), {0, 0}), 5, 10, "translate");
  ExpectPoint(MatApply(MatrixAt(*R, "sc1", 0.5), {1, 1}), 2, 2, "one-number scale is uniform");
  // Several transform animations compose in document order: translate, then scale.
  ExpectPoint(MatApply(MatrixAt(*R, "both", 0), {1, 1}), 7, 3, "composed");
  ExpectPoint(MatApply(MatrixAt(*R, "skew", 0), {0, 2}), 2, 2, "skew");
  MatrixAt(*R, "tr", 5, &HasX);
  EXPECT_FALSE(HasX);  // ended, not frozen
}

TEST(SvgSmil, LateIndefiniteAnimationCountsItsBegin) {
  auto R = Prepared(R"(<svg><rect id="r"><animate attributeName="x" from="0" to="10" dur="1s" begin="2s" repeatCount="indefinite"/></rect></svg>)");
  bool Any;
  EXPECT_DOUBLE_EQ(ScanAnimEnd(*R, Any), 3);  // a player looping over [0, 3) reaches it
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "x", 2.5), 5);
}

TEST(SvgSmil, DocumentDuration) {
  auto R = Prepared(R"(<svg><rect><animate attributeName="x" from="0" to="1" dur="2s" repeatCount="3" begin="1s"/>
    <set attributeName="y" to="3" dur="4s" begin="0.5s"/><animateMotion dur="9s" begin="1"/></rect></svg>)");
  bool Any;
  EXPECT_DOUBLE_EQ(ScanAnimEnd(*R, Any), 10);
  auto Static = Prepared("<svg><rect/></svg>");
  EXPECT_DOUBLE_EQ(ScanAnimEnd(*Static, Any), 0);
  EXPECT_FALSE(Any);
}

// --- CSS keyframes -------------------------------------------------------------------

TEST(SvgCssAnim, SpinAboutTheViewBoxCentre) {
  auto R = Prepared(R"(<svg viewBox="0 0 24 24"><style>
      .s { animation: spin 1s linear infinite; }
      @keyframes spin { from { transform: rotate(0deg) } to { transform: rotate(360deg) } }
    </style><path id="p" class="s" d="M0 0"/></svg>)");
  const TSvgNode& P = *FindId(*R, "p");
  ASSERT_EQ(P.Children.size(), 1u);
  const TSvgNode& A = *P.Children[0];
  EXPECT_EQ(A.Tag, "animatetransform");
  EXPECT_EQ(A.Kind, TSvgKind::AnimateTransform);
  EXPECT_EQ(A.Attr("type"), "rotate");
  EXPECT_EQ(A.Attr("values"), "0 12 12;360 12 12");
  EXPECT_EQ(A.Attr("keyTimes"), "0;1");
  EXPECT_EQ(A.Attr("dur"), "1s");
  EXPECT_EQ(A.Attr("repeatCount"), "indefinite");
  EXPECT_EQ(A.Attr("calcMode"), "linear");
  ExpectPoint(MatApply(MatrixAt(*R, "p", 10.25), {24, 12}), 12, 24, "a quarter turn per quarter second");
}

TEST(SvgCssAnim, OnlyAToFrameSynthesisesNoTransform) {
  auto R = Prepared(R"(<svg><style>rect { animation: grow 2s } @keyframes grow { to { transform: scale(2) } }</style>
    <rect id="r"/></svg>)");
  EXPECT_TRUE(FindId(*R, "r")->Children.empty());
}

TEST(SvgCssAnim, MissingEndsTakeTheBaseValue) {
  auto R = Prepared(R"(<svg><style>
      #r { animation: blink 2s ease-in-out 3 }
      #c { animation-name: fade; animation-duration: 500ms; animation-iteration-count: infinite }
      @keyframes blink { 50% { opacity: 0 } }
      @keyframes FADE { 0% { fill: red; stroke-width: 4px } 100% { fill: blue } }
    </style><rect id="r"/><circle id="c" stroke-width="2"/></svg>)");
  const TSvgNode& A = *FindId(*R, "r")->Children[0];
  EXPECT_EQ(A.Tag, "animate");
  EXPECT_EQ(A.Attr("attributeName"), "opacity");
  EXPECT_EQ(A.Attr("values"), "1;0;1");
  EXPECT_EQ(A.Attr("keyTimes"), "0;0.5;1");
  EXPECT_EQ(A.Attr("repeatCount"), "3");
  EXPECT_EQ(A.Attr("calcMode"), "spline");
  EXPECT_EQ(A.Attr("keySplines"), "0.42 0 0.58 1;0.42 0 0.58 1");
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "opacity", 1), 0);
  EXPECT_TRUE(std::isnan(NumAt(*R, "r", "opacity", 6.5)));  // three iterations, then back

  // The keyframes name is found without case; the longhand properties count.
  TSvgNode& C = *FindId(*R, "c");
  ASSERT_EQ(C.Children.size(), 2u);  // stroke-width inserted last, so first
  EXPECT_EQ(C.Children[0]->Attr("attributeName"), "stroke-width");
  EXPECT_EQ(C.Children[0]->Attr("values"), "4;2");
  EXPECT_EQ(C.Children[1]->Attr("values"), "red;blue");
  EXPECT_EQ(C.Children[1]->Attr("dur"), "0.5s");
  EXPECT_EQ(C.Children[1]->Attr("repeatCount"), "indefinite");
  EXPECT_EQ(ValueAt(*R, "c", "fill", 100.25), "#800080");
}

TEST(SvgCssAnim, EarlierRuleDecidesForTheSameProperty) {
  auto R = Prepared(R"(<svg><style>
      rect { animation: one 1s infinite }
      .b { animation: two 1s infinite }
      @keyframes one { from { opacity: 0.2 } to { opacity: 0.2 } }
      @keyframes two { from { opacity: 0.8 } to { opacity: 0.8 } }
    </style><rect id="r" class="b"/></svg>)");
  EXPECT_EQ(FindId(*R, "r")->Children.size(), 2u);
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "opacity", 0.5), 0.2);
}

TEST(SvgCssAnim, CubicBezierIsATimingFunction) {
  auto R = Prepared(R"(<svg><style>
      rect { animation: cubic-bezier(0.1, 0.7, 1.0, 0.1) 2s move 5 }
      @keyframes move { from { x: 0 } to { x: 10px } }
    </style><rect id="r"/></svg>)");
  const TSvgNode& R0 = *FindId(*R, "r");
  ASSERT_EQ(R0.Children.size(), 1u);
  const TSvgNode& A = *R0.Children[0];
  EXPECT_EQ(A.Attr("values"), "0;10");
  EXPECT_EQ(A.Attr("repeatCount"), "5");
  EXPECT_EQ(A.Attr("dur"), "2s");
  EXPECT_EQ(A.Attr("calcMode"), "spline");
  EXPECT_EQ(A.Attr("keySplines"), "0.1 0.7 1 0.1");
}

TEST(SvgCssAnim, DelayDirectionAndFillModeAreNotRead) {
  // The second time (the delay), the direction and the fill mode are
  // ignored, and a number as the iteration-count longhand is not read: each
  // animation starts at 0, always plays forwards and reverts after its last
  // iteration.
  auto R = Prepared(R"(<svg><style>
      #a { animation: move 2s 1s 3 alternate forwards ease-in }
      #b { animation: move 2s; animation-delay: 1s; animation-direction: reverse;
           animation-fill-mode: both; animation-iteration-count: 2 }
      @keyframes move { from { x: 0 } to { x: 10 } }
    </style><rect id="a"/><rect id="b"/></svg>)");
  const TSvgNode& A = *FindId(*R, "a")->Children[0];
  EXPECT_EQ(A.Attr("dur"), "2s");
  EXPECT_EQ(A.Attr("repeatCount"), "3");
  EXPECT_FALSE(A.HasAttr("begin"));
  EXPECT_FALSE(A.HasAttr("fill"));
  EXPECT_EQ(FindId(*R, "b")->Children[0]->Attr("repeatCount"), "1");
  // ease-in is the curve (0.42, 0) (1, 1): at a quarter of an iteration the
  // value is 10 x CubicBezierEase(0.25, 0.42, 0, 1, 1).
  const double Q = 10 * CubicBezierEase(0.25, 0.42, 0, 1, 1);
  EXPECT_LT(Q, 2.5);
  ExpectSamples(*R, "x", {
      {"a", 0.5, Q}, {"a", 2.5, Q}, {"a", 4.5, Q}, {"a", 6, NAN},
      {"b", 0.5, 2.5}, {"b", 1.5, 7.5}, {"b", 2, NAN}, {"b", 3, NAN},
  });
}

TEST(SvgCssAnim, KeyframesAtSampledTimes) {
  // Three frames with uneven offsets, a colour and a transform: values
  // between frames interpolate within their key span.
  auto R = Prepared(R"(<svg viewBox="0 0 20 20"><style>
      #r { animation: k 4s linear infinite }
      @keyframes k { 0% { width: 0; fill: #000 } 25% { width: 8; fill: #fff } 100% { width: 20; fill: #000 }
                     0% { transform: translate(0, 0) } 100% { transform: translate(8px, 4px) } }
    </style><rect id="r" width="1"/></svg>)");
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "width", 0.5), 4);    // half of the first span
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "width", 1), 8);
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "width", 2.5), 14);   // half of the second span
  EXPECT_DOUBLE_EQ(NumAt(*R, "r", "width", 4.5), 4);    // the next iteration
  EXPECT_EQ(ValueAt(*R, "r", "fill", 0.5), "#808080");  // round(127.5) to even
  EXPECT_EQ(ValueAt(*R, "r", "fill", 2.5), "#808080");
  ExpectPoint(MatApply(MatrixAt(*R, "r", 1), {0, 0}), 2, 1, "translate a quarter of the way");
}

TEST(SvgCssAnim, KeyframePropertiesAreBounded) {
  std::string S = "<svg><style>rect { animation: k 1s } @keyframes k { from {";
  for (int I = 0; I < 5000; ++I) S += " p" + std::to_string(I) + ": 0;";
  S += " } to {";
  for (int I = 0; I < 5000; ++I) S += " p" + std::to_string(I) + ": 1;";
  S += " } }</style><rect id='r'/></svg>";
  auto R = Prepared(S);
  const TSvgNode& E = *FindId(*R, "r");
  ASSERT_EQ(E.Children.size(), 64u);
  EXPECT_EQ(E.Children.back()->Attr("attributeName"), "p0");  // the first property, inserted first
  EXPECT_EQ(E.Children.front()->Attr("attributeName"), "p63");
}

TEST(SvgCssAnim, OriginsAndTranslate) {
  auto R = Prepared(R"(<svg viewBox="10 20 100 200"><style>
      #a { animation: r 4s linear infinite; transform-origin: left 25% }
      #b { animation: t 1s linear }
      @keyframes r { 0% { transform: rotate(0) } 100% { transform: rotate(1turn) } }
      @keyframes t { 0%, 50% { transform: translate(0px, 0) } 100% { transform: translate(10px, 20px) } }
    </style><rect id="a"/><rect id="b"/></svg>)");
  EXPECT_EQ(FindId(*R, "a")->Children[0]->Attr("values"), "0 10 70;1 10 70");
  const TSvgNode& B = *FindId(*R, "b")->Children[0];
  EXPECT_EQ(B.Attr("type"), "translate");
  EXPECT_EQ(B.Attr("values"), "0  0;0  0;10  20");
  EXPECT_EQ(B.Attr("keyTimes"), "0;0.5;1");
  ExpectPoint(MatApply(MatrixAt(*R, "b", 0.75), {0, 0}), 5, 10, "translate");
}

TEST(SvgCssAnim, UniversalRuleOnALargeDocument) {
  std::string S = R"(<svg><style>* { animation: pulse 1s infinite } @keyframes pulse { 50% { opacity: 0.5 } }</style>)";
  for (int I = 0; I < 2000; ++I) S += "<rect id='r" + std::to_string(I) + "' width='1' height='1'/>";
  S += "</svg>";
  TKwSvgDocument Doc(S);
  ASSERT_TRUE(Doc.IsValid());
  EXPECT_TRUE(Doc.HasAnimation());
  EXPECT_DOUBLE_EQ(Doc.Duration(), 1);
  // Every element, the style element excepted, got its animation.
  TSvgNode& Root = const_cast<TSvgNode&>(*Doc.Root());
  EXPECT_DOUBLE_EQ(NumAt(Root, "r1999", "opacity", 0.5), 0.5);
  EXPECT_TRUE(Root.Children[0]->Children.empty());
}

TEST(SvgCssAnim, SynthesisIsBounded) {
  // Long keyframes on every element: the synthesised text is bounded, the
  // first elements are animated, the rest are left alone.
  std::string S = "<svg><style>* { animation: k 1s } @keyframes k {";
  for (int I = 0; I <= 2000; ++I) S += std::to_string(I / 20.0) + "% { x: " + std::to_string(I) + " } ";
  S += "}</style>";
  for (int I = 0; I < 1500; ++I) S += "<rect id='r" + std::to_string(I) + "'/>";
  S += "</svg>";
  auto R = Prepared(S);
  EXPECT_EQ(FindId(*R, "r0")->Children.size(), 1u);
  EXPECT_TRUE(FindId(*R, "r1499")->Children.empty());
}

TEST(SvgSheet, StylingWorkIsBounded) {
  // 4,000 rules on 5,000 elements: styling stops after a fixed amount of
  // work instead of taking time in proportion to the product.
  std::string S = "<svg><style>";
  for (int I = 0; I < 4000; ++I) S += "* { stroke: red } ";
  S += "</style>";
  for (int I = 0; I < 5000; ++I) S += "<rect id='r" + std::to_string(I) + "'/>";
  S += "</svg>";
  auto R = Prepared(S);
  EXPECT_EQ(FindId(*R, "r0")->Attr("stroke"), "red");
  EXPECT_FALSE(FindId(*R, "r4999")->HasAttr("stroke"));
}

TEST(SvgSheet, SelectorListsShareTheirBlock) {
  // 20,000 selectors with one 10 KB block: one copy of its declarations,
  // not one per selector.
  std::string S = "<svg><style>";
  for (int I = 0; I < 20000; ++I) S += (I ? ",.c" : ".c") + std::to_string(I);
  S += " { fill: red; data-x: " + std::string(10000, 'x') + " }</style><rect id='r' class='c19999'/></svg>";
  auto R = Prepared(S);
  EXPECT_EQ(FindId(*R, "r")->Attr("fill"), "red");
}

TEST(SvgSheet, LongDeclarationsCountTowardsTheStylingBound) {
  // A 1 MB value for every one of 1,000 elements would be 1 GB of
  // attributes; styling stops long before.
  std::string S = "<svg><style>* { data-x: " + std::string(1 << 20, 'x') + " }</style>";
  for (int I = 0; I < 1000; ++I) S += "<rect id='r" + std::to_string(I) + "'/>";
  S += "</svg>";
  auto R = Prepared(S);
  EXPECT_TRUE(FindId(*R, "r0")->HasAttr("data-x"));
  EXPECT_FALSE(FindId(*R, "r999")->HasAttr("data-x"));
}

// --- the document -------------------------------------------------------------------

TEST(SvgDocument, InvalidText) {
  TKwSvgDocument Doc(std::string_view("nothing here"));
  EXPECT_FALSE(Doc.IsValid());
  EXPECT_FALSE(Doc.HasAnimation());
  EXPECT_EQ(Doc.Duration(), 0);
  float W = 1, H = 1;
  Doc.GetOriginalSize(W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  gr32::TBitmap32 B;
  EXPECT_FALSE(Doc.RenderAt(&B, 10, 10, 0, 0, false, 1));
}

TEST(SvgDocument, RendersAtAnyTimeInAnyOrder) {
  TKwSvgDocument Doc(rtl::String(u"<svg width='20' height='10' viewBox='0 0 2 1'>"
                                 u"<rect width='2' height='1' fill='red'>"
                                 u"<animate attributeName='fill' from='red' to='blue' dur='2s' fill='freeze'/>"
                                 u"</rect></svg>"));
  ASSERT_TRUE(Doc.IsValid());
  EXPECT_TRUE(Doc.HasAnimation());
  EXPECT_DOUBLE_EQ(Doc.Duration(), 2);
  float W, H;
  Doc.GetOriginalSize(W, H);
  EXPECT_EQ(W, 20);
  EXPECT_EQ(H, 10);
  gr32::TBitmap32 B;
  const struct {
    double T;
    gr32::TColor32 C;
  } Frames[] = {{1, 0xFF800080u}, {0, 0xFFFF0000u}, {5, 0xFF0000FFu}, {0.5, 0xFFBF0040u}};
  for (const auto& F : Frames) {
    ASSERT_TRUE(Doc.RenderAt(&B, 4, 2, F.T, 0, false, 1));
    EXPECT_EQ(B.Pixel(1, 1), F.C) << F.T;
  }
  EXPECT_FALSE(Doc.RenderAt(&B, 0, 2, 0, 0, false, 1));
  EXPECT_FALSE(Doc.RenderAt(nullptr, 4, 2, 0, 0, false, 1));
}

// A part of the picture, rendered alone, is the same part of the whole
// picture (anti-aliased edges, a gradient, a clipped group, group opacity,
// a dash pattern, an animation), wherever the window lies: pixel for pixel
// inside, and at most one step per channel on the window's outermost rows
// and columns, where an outline crossing the border is clipped there and
// its coverage rounds differently.
TEST(SvgDocument, APartIsThePictureCropped) {
  TKwSvgDocument Doc(std::string_view(R"svg(<svg width="300" height="200" viewBox="0 0 30 20">
    <defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="#f80"/>
      <stop offset="1" stop-color="#08f" stop-opacity="0.5"/></linearGradient>
      <clipPath id="c"><circle cx="20" cy="10" r="7"/></clipPath></defs>
    <rect x="1.3" y="1.7" width="27" height="16.6" rx="3" fill="url(#g)"/>
    <g clip-path="url(#c)" opacity="0.7"><rect x="12" y="2" width="16" height="16" fill="green"/></g>
    <path d="M2 18 C 8 2, 14 30, 29 3" fill="none" stroke="black" stroke-width="0.9" stroke-dasharray="2 1"/>
    <circle cx="8" cy="8" r="3" fill="red"><animate attributeName="r" from="1" to="5" dur="2s"/></circle>
    </svg>)svg"));
  ASSERT_TRUE(Doc.IsValid());
  gr32::TBitmap32 Whole, Part;
  ASSERT_TRUE(Doc.RenderAt(&Whole, 300, 200, 0.7, 0, false, 0.9f));
  const rtl::TRect Windows[] = {{0, 0, 300, 200}, {0, 0, 1, 1},      {299, 199, 300, 200}, {37, 11, 138, 96},
                                {150, 0, 300, 17}, {5, 120, 9, 200}, {123, 77, 124, 190}};
  for (const rtl::TRect& W : Windows) {
    ASSERT_TRUE(Doc.RenderPartAt(&Part, 300, 200, W, 0.7, 0, false, 0.9f));
    ASSERT_EQ(Part.Width(), W.Right - W.Left);
    ASSERT_EQ(Part.Height(), W.Bottom - W.Top);
    int Inside = 0, Border = 0;
    for (int y = 0; y < Part.Height(); ++y)
      for (int x = 0; x < Part.Width(); ++x) {
        const gr32::TColor32 A = Part.Pixel(x, y), B = Whole.Pixel(W.Left + x, W.Top + y);
        if (A == B) continue;
        const bool OnBorder = x == 0 || y == 0 || x == Part.Width() - 1 || y == Part.Height() - 1;
        int Step = 0;
        for (int Sh = 0; Sh < 32; Sh += 8) Step = std::max(Step, std::abs(int((A >> Sh) & 255) - int((B >> Sh) & 255)));
        if (OnBorder && Step <= 1)
          ++Border;
        else
          ++Inside;
      }
    EXPECT_EQ(Inside, 0) << W.Left << "," << W.Top << " " << W.Right << "," << W.Bottom;
    EXPECT_LE(Border, 4) << W.Left << "," << W.Top << " " << W.Right << "," << W.Bottom;
  }
  // Empty, inverted or outside windows, and targets no bitmap side can hold.
  const struct {
    int32_t TW, TH;
    rtl::TRect W;
  } Bad[] = {{300, 200, {10, 10, 10, 20}},   {300, 200, {20, 10, 10, 20}}, {300, 200, {-1, 0, 10, 10}},
             {300, 200, {290, 190, 301, 200}}, {0, 200, {0, 0, 1, 1}},       {16385, 200, {0, 0, 10, 10}}};
  for (const auto& B : Bad) EXPECT_FALSE(Doc.RenderPartAt(&Part, B.TW, B.TH, B.W, 0, 0, false, 1));
  EXPECT_FALSE(Doc.RenderPartAt(nullptr, 300, 200, {0, 0, 1, 1}, 0, 0, false, 1));
  // A picture of 16384 x 16384 (four times the largest bitmap) seen
  // through a 40 x 30 window.
  ASSERT_TRUE(Doc.RenderPartAt(&Part, 16384, 16384, {8000, 4000, 8040, 4030}, 0, 0, false, 1));
  EXPECT_EQ(Part.Width(), 40);
  EXPECT_EQ(Part.Height(), 30);
}

TEST(SvgDocument, AnimatedGeometryAndGroups) {
  TKwSvgDocument Doc(std::string_view(R"(<svg viewBox="0 0 10 10">
    <g><animate attributeName="opacity" values="0;1" dur="1s" fill="freeze"/>
      <rect width="10" height="10"><animate attributeName="width" from="0" to="10" dur="1s" fill="freeze"/></rect></g>
    </svg>)"));
  gr32::TBitmap32 B;
  ASSERT_TRUE(Doc.RenderAt(&B, 10, 10, 0.5, 0, false, 1));
  EXPECT_EQ(B.Pixel(2, 5), 0x80000000u);  // half opacity, inside the half-grown rect
  EXPECT_EQ(B.Pixel(7, 5), 0u);
  ASSERT_TRUE(Doc.RenderAt(&B, 10, 10, 3, 0, false, 1));
  EXPECT_EQ(B.Pixel(7, 5), 0xFF000000u);
}

}  // namespace
