// Painting: the view-box fit, fills and strokes, overrides, failures, and
// reference pictures per feature.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "src/svg/uKwSvgRender.h"
#include "tests/support/Golden.h"

namespace {

using namespace riduze;
using gr32::TBitmap32;
using gr32::TColor32;

// Bitmaps are not copyable; renders come back owned.
using TBmp = std::unique_ptr<TBitmap32>;

TBmp Render(const std::string& Svg, int W, int H, TColor32 Override = 0, bool UseOverride = false,
            float Opacity = 1) {
  auto B = std::make_unique<TBitmap32>();
  EXPECT_TRUE(RenderSvgToBitmap32(Svg, B.get(), W, H, Override, UseOverride, Opacity)) << Svg;
  return B;
}

uint8_t Alpha(const TBitmap32& B, int X, int Y) { return uint8_t(B.Pixel(X, Y) >> 24); }

// Columns [X0, X1) and rows [Y0, Y1) that hold any visible pixel.
gr32::TRect InkBounds(const TBitmap32& B) {
  gr32::TRect R{B.Width(), B.Height(), 0, 0};
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (Alpha(B, X, Y) > 0) {
        R.Left = std::min(R.Left, X);
        R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X + 1);
        R.Bottom = std::max(R.Bottom, Y + 1);
      }
  return R;
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) != B.Pixel(X, Y)) return false;
  return true;
}

uint8_t Alpha(const TBmp& B, int X, int Y) { return Alpha(*B, X, Y); }
gr32::TRect InkBounds(const TBmp& B) { return InkBounds(*B); }
bool SamePixels(const TBmp& A, const TBmp& B) { return SamePixels(*A, *B); }

// --- view box --------------------------------------------------------------------

TEST(SvgViewport, FitKeepsAspectAndCentres) {
  // A 24 x 24 view box in 48 x 32: scale 4/3, 32 x 32, 8 pixels free on each side.
  const TBmp B = Render(R"svg(<svg viewBox="0 0 24 24"><rect width="24" height="24" fill="red"/></svg>)svg", 48, 32);
  EXPECT_EQ(B->Width(), 48);
  EXPECT_EQ(B->Height(), 32);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{8, 0, 40, 32}));
  EXPECT_EQ(B->Pixel(8, 0), 0xFFFF0000u);
  EXPECT_EQ(B->Pixel(7, 0), 0u);  // cleared to transparent black
  EXPECT_EQ(B->DrawMode(), gr32::dmBlend);
}

TEST(SvgViewport, SizeWithoutViewBox) {
  // Width 100, no height, no view box, in 50 x 50: the height is the
  // target's, scale 0.5, and the 50 x 25 picture is centred (12.5 down).
  TBmp B = Render(R"svg(<svg width="100"><rect width="40" height="40"/></svg>)svg", 50, 50);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{0, 12, 20, 33}));
  // Neither size nor view box: scale 1 from the origin.
  B = Render(R"svg(<svg><rect x="5" y="6" width="10" height="10"/></svg>)svg", 50, 50);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{5, 6, 15, 16}));
  // A view box with an origin.
  B = Render(R"svg(<svg viewBox="10 10 20 20"><rect x="10" y="10" width="10" height="10"/></svg>)svg", 40, 40);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{0, 0, 20, 20}));
}

TEST(SvgViewport, EmptyRootPaintsNothing) {
  const TBmp B = Render("<svg/>", 8, 8);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{8, 8, 0, 0}));
}

// --- failures ---------------------------------------------------------------------

TEST(SvgRenderCalls, FailuresLeaveTheBitmapAlone) {
  TBitmap32 B;
  B.SetSize(3, 3);
  B.Clear(0xFF123456u);
  const std::string Ok = "<svg><rect width='1' height='1'/></svg>";
  EXPECT_FALSE(RenderSvgToBitmap32(Ok, nullptr, 10, 10, 0, false, 1));
  EXPECT_FALSE(RenderSvgToBitmap32(Ok, &B, 0, 10, 0, false, 1));
  EXPECT_FALSE(RenderSvgToBitmap32(Ok, &B, 10, -1, 0, false, 1));
  EXPECT_FALSE(RenderSvgToBitmap32(Ok, &B, 20000, 10, 0, false, 1));
  EXPECT_FALSE(RenderSvgToBitmap32(Ok, &B, 10000, 10000, 0, false, 1));  // more than 2^26 pixels
  EXPECT_FALSE(RenderSvgToBitmap32(std::string("no element"), &B, 10, 10, 0, false, 1));
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Pixel(1, 1), 0xFF123456u);
  EXPECT_TRUE(RenderSvgToBitmap32(rtl::String(u"<svg/>"), &B, 4, 5, 0, false, 1));
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(B.Pixel(1, 1), 0u);
}

TEST(SvgRenderCalls, HostileNumbersPaintQuietly) {
  const char* Docs[] = {
      R"svg(<svg viewBox="0 0 1e-300 1e-300"><rect width="1" height="1"/></svg>)svg",
      R"svg(<svg viewBox="0 0 10 10"><rect width="1e999" height="1e999" stroke="red" stroke-width="1e999"/></svg>)svg",
      R"svg(<svg viewBox="0 0 10 10"><path d="M1e308 1e308 L-1e308 5 C 1e308 0 0 1e308 5 5 A 1e308 1 1e308 1 1 1 1z" stroke="red"/></svg>)svg",
      R"svg(<svg viewBox="0 0 10 10"><g transform="scale(1e300) rotate(1e300) skewX(90)"><circle r="1e300" stroke="red"/></g></svg>)svg",
      R"svg(<svg viewBox="0 0 10 10"><line x2="1e30" y2="1" stroke="red" stroke-dasharray="1e-30"/></svg>)svg",
      R"svg(<svg viewBox="0 0 10 10"><polyline points="0 0 1e30 1e30 -1e30 1" stroke="red" stroke-dasharray="1 1e30"/></svg>)svg",
      R"svg(<svg><g transform="scale(1e30)"><g transform="scale(1e30)"><g transform="scale(1e30)"><g transform="scale(1e30)">
        <g transform="scale(1e30)"><g transform="scale(1e30)"><g transform="scale(1e30)"><g transform="scale(1e30)">
        <g transform="scale(1e30)"><g transform="scale(1e30)"><g transform="scale(1e30)"><rect width="1e30" height="1" stroke="red"/>
        </g></g></g></g></g></g></g></g></g></g></g></svg>)svg",
      R"svg(<svg><g transform="matrix(1e30 1e30 -1e30 1e30 1e30 -1e30)"><circle r="1e30" transform="scale(1e30)" stroke="red"/></g></svg>)svg",
  };
  for (const char* D : Docs) {
    TBitmap32 B;
    EXPECT_TRUE(RenderSvgToBitmap32(std::string(D), &B, 16, 16, 0, false, 1)) << D;
  }
}

TEST(SvgRenderCalls, DeepNestingIsStyledAnimatedAndPaintedWithinTheDepthBound) {
  // 100,000 nested groups under a sheet that styles and animates every
  // element: what lies deeper than kSvgMaxDepth is dropped, the rest is
  // styled, prepared, painted and freed without deep recursion.
  std::string S = R"(<svg viewBox="0 0 4 4"><style>g { fill: red } * { animation: a 1s infinite }
    @keyframes a { 50% { opacity: 0.5 } }</style>)";
  for (int I = 0; I < 100000; ++I) S += "<g>";
  S += "<rect width='4' height='4'/>";
  for (int I = 0; I < 100000; ++I) S += "</g>";
  S += "</svg>";
  TKwSvgDocument Doc(S);
  ASSERT_TRUE(Doc.IsValid());
  EXPECT_DOUBLE_EQ(Doc.Duration(), 1);
  TBitmap32 B;
  ASSERT_TRUE(Doc.RenderAt(&B, 4, 4, 0, 0, false, 1));
  EXPECT_EQ(B.Pixel(1, 1), 0u);  // the rect was below the bound
  // At the bound: the rect and its animation are kept, red and animated.
  std::string Kept = R"(<svg viewBox="0 0 4 4"><style>g { fill: red }</style>)";
  for (int I = 0; I < kSvgMaxDepth - 3; ++I) Kept += "<g>";
  Kept += "<rect width='4' height='4'><animate attributeName='opacity' values='0;1' dur='1s'/></rect>";
  for (int I = 0; I < kSvgMaxDepth - 3; ++I) Kept += "</g>";
  Kept += "</svg>";
  TKwSvgDocument Doc2(Kept);
  ASSERT_TRUE(Doc2.RenderAt(&B, 4, 4, 0.5, 0, false, 1));
  EXPECT_EQ(B.Pixel(1, 1), 0x80FF0000u);
}

// --- fills and strokes -----------------------------------------------------------

TEST(SvgPaintShapes, PolylineFillsClosedButStrokesOpen) {
  const TBmp B = Render(
      R"svg(<svg><polyline points="2 2 18 2 18 18" fill="blue" stroke="red" stroke-width="2"/></svg>)svg", 20, 20);
  EXPECT_EQ(B->Pixel(14, 6), 0xFF0000FFu);  // inside the implied triangle
  // The closing edge from (18, 18) to (2, 2) is not stroked.
  EXPECT_EQ(B->Pixel(5, 5) & 0x00FFFFFFu, 0x0000FFu);
  EXPECT_EQ(B->Pixel(10, 2), 0xFFFF0000u);
}

TEST(SvgPaintShapes, OnlySubPathsEndedByCloseAreStrokedClosed) {
  const std::string Svg = R"svg(<svg><path d="M2 2 H18 V18 M4 30 H18 V40 Z" fill="none" stroke="red"/></svg>)svg";
  const TBmp B = Render(Svg, 20, 44);
  EXPECT_EQ(Alpha(B, 10, 10), 0);   // the open first sub-path gets no closing edge
  EXPECT_GT(Alpha(B, 11, 35), 64);  // the closed second one does
}

TEST(SvgPaintShapes, AClosedSubPathDoesNotThickenAnOpenOne) {
  // A 1.5-unit line on a pixel row boundary covers three quarters of its
  // two rows, with or without a closed circle in the same path.
  auto Row = [](const char* D) {
    const std::string Svg = std::string(R"svg(<svg viewBox="0 0 24 24"><path d=")svg") + D +
                            R"svg(" fill="none" stroke="black" stroke-width="1.5"/></svg>)svg";
    const TBmp B = Render(Svg, 24, 24);
    return std::pair<int, int>(Alpha(B, 12, 11), Alpha(B, 12, 12));
  };
  const auto Alone = Row("M15.75 12h-7.5");
  const auto WithCircle = Row("M15.75 12h-7.5M21 12a9 9 0 1 1-18 0Z");
  EXPECT_NEAR(Alone.first, 191, 2);
  EXPECT_NEAR(Alone.second, 191, 2);
  EXPECT_EQ(WithCircle, Alone);
}

TEST(SvgPaintShapes, AStrokeCoversWhatItsPiecesCoverTogetherOnce) {
  // Two strokes of one path that meet inside a pixel column cover it
  // together (a battery's nub against its body: both half cover column 14
  // at 16 px), and a stroke whose outline overlaps itself (a dot: a
  // circle of radius 0.375 stroked 1.5 wide) covers its edge pixels once,
  // not once per overlapping piece.
  const TBmp Nub = Render(R"svg(<svg viewBox="0 0 24 24" fill="none" stroke="black" stroke-width="1.5"><path stroke-linecap="round" stroke-linejoin="round" d="M21 10.5h.375c.621 0 1.125.504 1.125 1.125v2.25c0 .621-.504 1.125-1.125 1.125H21M3.75 18h15A2.25 2.25 0 0 0 21 15.75v-6a2.25 2.25 0 0 0-2.25-2.25h-15A2.25 2.25 0 0 0 1.5 9.75v6A2.25 2.25 0 0 0 3.75 18Z"/></svg>)svg",
                          16, 16);
  EXPECT_GT(Alpha(Nub, 14, 8), 240);
  const TBmp Dot = Render(R"svg(<svg viewBox="0 0 24 24" fill="none" stroke="black" stroke-width="1.5"><path stroke-linecap="round" stroke-linejoin="round" d="M8.625 10.5a.375.375 0 1 1-.75 0 .375.375 0 0 1 .75 0Z"/></svg>)svg",
                          16, 16);
  // At 16 px the dot is a disc of radius 0.75 px centred on the top edge
  // of pixel (5, 7), which covers 0.69 of it (176); summed pieces gave 247.
  EXPECT_NEAR(Alpha(Dot, 5, 7), 176, 10);
}

TEST(SvgPaintShapes, ThinStrokesAreAtLeastAFifthOfAPixel) {
  const TBmp A = Render(R"svg(<svg><line x1="0" y1="5.5" x2="10" y2="5.5" stroke="black" stroke-width="0.01"/></svg>)svg", 10, 10);
  const TBmp B = Render(R"svg(<svg><line x1="0" y1="5.5" x2="10" y2="5.5" stroke="black" stroke-width="0.2"/></svg>)svg", 10, 10);
  EXPECT_TRUE(SamePixels(A, B));
  EXPECT_NEAR(Alpha(A, 5, 5), 51, 1);  // 0.2 of a pixel
}

TEST(SvgPaintShapes, DashListForms) {
  auto Line = [](const char* Dash) {
    return Render(std::string(R"svg(<svg><path d="M0 5 H60 V10 H0" fill="none" stroke="black" stroke-dasharray=")svg") +
                      Dash + "\"/></svg>",
                  64, 16);
  };
  EXPECT_TRUE(SamePixels(Line("5"), Line("5 5")));
  EXPECT_TRUE(SamePixels(Line("5,2,1"), Line("5 2 1 5 2 1")));
  EXPECT_FALSE(SamePixels(Line("5"), Line("none")));
  // A list that sums to zero or holds a negative value draws the line solid.
  EXPECT_TRUE(SamePixels(Line("0 0"), Line("none")));
  EXPECT_TRUE(SamePixels(Line("5 -1"), Line("none")));
  EXPECT_TRUE(SamePixels(Line("abc"), Line("")));
  // Tiny dashes on a long outline are bounded: drawn solid, quickly.
  const auto T0 = std::chrono::steady_clock::now();
  const TBmp Tiny = Render(
      R"svg(<svg viewBox="0 0 10 10"><path d="M0 5 H1e6" stroke="black" stroke-dasharray="0.001"/></svg>)svg", 64, 64);
  EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(5));
  EXPECT_EQ(Alpha(Tiny, 30, 31), 255);
}

TEST(SvgPaintShapes, OverrideColourAndOpacity) {
  const std::string Doc = R"svg(<svg><rect width="4" height="4" fill="red" stroke="none"/></svg>)svg";
  // Half-alpha override on an opaque shape paints alpha 128.
  TBmp B = Render(Doc, 4, 4, 0x8000FF00u, true);
  EXPECT_EQ(B->Pixel(1, 1), 0x8000FF00u);
  // An override alpha of 0 without UseOverride changes nothing.
  B = Render(Doc, 4, 4, 0x0000FF00u, false);
  EXPECT_EQ(B->Pixel(1, 1), 0xFFFF0000u);
  B = Render(Doc, 4, 4, 0, false, 0.5f);
  EXPECT_EQ(B->Pixel(1, 1), 0x80FF0000u);
  EXPECT_EQ(ApplyAlpha(0xFF00FF00u, 0.5), 0x8000FF00u);
  EXPECT_EQ(ApplyAlpha(0x80123456u, 3), 0xFF123456u);
  EXPECT_EQ(ApplyAlpha(0xFF123456u, -1), 0x00123456u);
}

TEST(SvgPaintShapes, UnknownElementsAndDefsPaintNothing) {
  const TBmp B = Render(R"svg(<svg><defs><rect width="9" height="9"/></defs><text>x</text>
    <foo><rect width="9" height="9"/></foo><rect width="0" height="5"/><circle r="-1"/></svg>)svg", 10, 10);
  EXPECT_EQ(InkBounds(B), (gr32::TRect{10, 10, 0, 0}));
}

// --- reference pictures ----------------------------------------------------------

struct TGoldenCase {
  const char* Name;
  const char* Svg;
};

const TGoldenCase kGolden[] = {
    {"shapes", R"svg(<svg viewBox="0 0 64 64">
      <rect x="2" y="2" width="28" height="20" fill="#3070c0"/>
      <rect x="34" y="2" width="28" height="20" rx="6" fill="orange" stroke="black" stroke-width="1.5"/>
      <circle cx="16" cy="40" r="12" fill="green" fill-opacity="0.6"/>
      <ellipse cx="46" cy="40" rx="14" ry="8" fill="none" stroke="purple" stroke-width="3"/>
      <polygon points="4,62 16,52 28,62" fill="red"/>
      <line x1="36" y1="62" x2="62" y2="52" stroke="black" stroke-width="2" stroke-linecap="round"/>
    </svg>)svg"},
    {"paths", R"svg(<svg viewBox="0 0 64 64">
      <path d="M4 30 C4 4 30 4 30 30 S56 56 56 30" fill="none" stroke="#c03030" stroke-width="3"/>
      <path d="M8 60 Q20 36 32 60 T56 60" fill="#40a040"/>
      <path d="M36 8 a10 6 30 1 1 20 10 z" fill="#3050d0" fill-opacity="0.7"/>
      <path fill-rule="evenodd" d="M4 36 h20 v20 h-20 z M9 41 h10 v10 h-10 z" fill="black"/>
    </svg>)svg"},
    {"strokes", R"svg(<svg viewBox="0 0 64 64" fill="none" stroke="black" stroke-width="5">
      <path d="M6 20 L16 6 L26 20" stroke-linejoin="miter"/>
      <path d="M34 20 L44 6 L54 20" stroke-linejoin="round" stroke-linecap="round"/>
      <path d="M6 40 L16 26 L26 40" stroke-linejoin="bevel" stroke-linecap="square"/>
      <path d="M34 40 L44 38 L54 40" stroke-linejoin="miter"/>
      <rect x="6" y="48" width="50" height="10" stroke="#2060ff" stroke-width="2" stroke-dasharray="6 3 1 3" stroke-dashoffset="2"/>
    </svg>)svg"},
    {"transforms", R"svg(<svg viewBox="0 0 64 64">
      <g transform="translate(32 32) rotate(30)"><rect x="-10" y="-4" width="20" height="8" fill="teal"/></g>
      <rect x="4" y="4" width="12" height="12" transform="skewX(20)" fill="olive"/>
      <g transform="scale(2 1)"><circle cx="24" cy="52" r="6" fill="none" stroke="maroon" stroke-width="2"/></g>
      <rect x="40" y="4" width="16" height="16" transform="rotate(45 48 12)" fill="navy" opacity="0.5"/>
    </svg>)svg"},
    {"styled", R"svg(<svg viewBox="0 0 64 64">
      <style>.a { fill: #e04040 } #b { stroke: blue; stroke-width: 4 } g rect { fill-opacity: .5 }</style>
      <circle class="a" cx="20" cy="20" r="14"/>
      <circle id="b" cx="44" cy="20" r="12" fill="yellow"/>
      <g fill="green"><rect x="6" y="40" width="52" height="18"/><rect x="20" y="34" width="24" height="28" style="fill:black"/></g>
    </svg>)svg"},
};

class SvgGolden : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(SvgGolden, MatchesReference) {
  const TGoldenCase& C = GetParam();
  const TBmp B = Render(C.Svg, 96, 96);
  // Tolerance for the rasteriser's rounding only.
  ExpectMatchesGolden(*B, std::string("svg/") + C.Name, 2, 0.002);
}

// A prepared document keeps parsed transforms and static outlines; its
// renders must equal the one-shot renders pixel for pixel.
TEST_P(SvgGolden, PreparedDocumentPaintsTheSame) {
  const TGoldenCase& C = GetParam();
  const TBmp OneShot = Render(C.Svg, 80, 64);
  const TKwSvgDocument Doc{std::string_view(C.Svg)};
  TBitmap32 B;
  ASSERT_TRUE(Doc.RenderAt(&B, 80, 64, 0, 0, false, 1));
  EXPECT_TRUE(SamePixels(*OneShot, B));
}

INSTANTIATE_TEST_SUITE_P(Features, SvgGolden, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<TGoldenCase>& I) { return std::string(I.param.Name); });

}  // namespace
