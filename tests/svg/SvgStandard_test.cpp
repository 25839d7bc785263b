// Behaviour the SVG standard defines for valid documents, one small
// document each: curves at device tolerance, automatic radii, colours with
// alpha, group opacity as a layer, strokes in user space, the cascade,
// namespaces, units, the root viewport, gradients and clip paths.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "src/svg/uKwSvgRender.h"

namespace {

using namespace riduze;
using gr32::TBitmap32;
using gr32::TColor32;

using TBmp = std::unique_ptr<TBitmap32>;

TBmp Render(const std::string& Svg, int W, int H) {
  auto B = std::make_unique<TBitmap32>();
  EXPECT_TRUE(RenderSvgToBitmap32(Svg, B.get(), W, H, 0, false, 1)) << Svg;
  return B;
}

// The same through a prepared document (the cached path).
TBmp RenderPrepared(const std::string& Svg, int W, int H) {
  auto B = std::make_unique<TBitmap32>();
  const TKwSvgDocument Doc(Svg);
  EXPECT_TRUE(Doc.RenderAt(B.get(), W, H, 0, 0, false, 1)) << Svg;
  return B;
}

uint8_t A(const TBmp& B, int X, int Y) { return uint8_t(B->Pixel(X, Y) >> 24); }
TColor32 Rgb(const TBmp& B, int X, int Y) { return B->Pixel(X, Y) & 0xFFFFFF; }

gr32::TRect Ink(const TBmp& B) {
  gr32::TRect R{B->Width(), B->Height(), 0, 0};
  for (int Y = 0; Y < B->Height(); ++Y)
    for (int X = 0; X < B->Width(); ++X)
      if (A(B, X, Y) > 127) {
        R.Left = std::min(R.Left, X), R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X + 1), R.Bottom = std::max(R.Bottom, Y + 1);
      }
  return R;
}

std::string Doc(const std::string& Body, const char* Root = R"svg(viewBox="0 0 20 20")svg") {
  return std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" )svg") + Root + ">" + Body + "</svg>";
}

// --- curves ------------------------------------------------------------------------

TEST(SvgStandardCurves, CirclesAreSmoothAtLargeSizes) {
  // r = 10 in a 24-unit view box at 512 pixels: every pixel wholly inside
  // the true circle is opaque and every pixel wholly outside is empty (a
  // 36-segment polygon misses the first by up to 0.8 pixels).
  for (const char* Shape : {R"svg(<circle cx="12" cy="12" r="10"/>)svg", R"svg(<path d="M2 12a10 10 0 1 0 20 0a10 10 0 1 0-20 0z"/>)svg",
                            R"svg(<path d="M12 2C17.52 2 22 6.48 22 12S17.52 22 12 22 2 17.52 2 12 6.48 2 12 2z"/>)svg"}) {
    const TBmp B = Render(Doc(Shape, R"svg(viewBox="0 0 24 24")svg"), 512, 512);
    const double S = 512.0 / 24, R = 10 * S, C = 12 * S;
    int Bad = 0;
    for (int Y = 0; Y < 512; ++Y)
      for (int X = 0; X < 512; ++X) {
        const double D = std::hypot(X + 0.5 - C, Y + 0.5 - C);
        if (D < R - 1.2 && A(B, X, Y) < 250) ++Bad;
        if (D > R + 1.2 && A(B, X, Y) > 5) ++Bad;
      }
    EXPECT_EQ(Bad, 0) << Shape;
  }
}

TEST(SvgStandardCurves, RoundCapsAreSmoothAtLargeSizes) {
  // A round-capped dot of diameter 10 units at 512 / 24 pixels per unit.
  const TBmp B = Render(Doc(R"svg(<path d="M12 12h0" stroke="black" stroke-width="10" stroke-linecap="round"/>)svg",
                            R"svg(viewBox="0 0 24 24")svg"),
                        512, 512);
  const double S = 512.0 / 24, R = 5 * S, C = 12 * S;
  int Bad = 0;
  for (int Y = 0; Y < 512; ++Y)
    for (int X = 0; X < 512; ++X) {
      const double D = std::hypot(X + 0.5 - C, Y + 0.5 - C);
      if ((D < R - 1.2 && A(B, X, Y) < 250) || (D > R + 1.2 && A(B, X, Y) > 5)) ++Bad;
    }
  EXPECT_EQ(Bad, 0);
}

// --- shapes --------------------------------------------------------------------------

TEST(SvgStandardShapes, AutomaticRadii) {
  // An ellipse with one radius takes it for the other.
  TBmp B = Render(Doc(R"svg(<ellipse cx="10" cy="10" ry="5" fill="red"/>)svg"), 20, 20);
  EXPECT_EQ(Ink(B), (gr32::TRect{5, 5, 15, 15}));
  B = Render(Doc(R"svg(<ellipse cx="10" cy="10" rx="5" ry="-3" fill="red"/>)svg"), 20, 20);
  EXPECT_EQ(Ink(B), (gr32::TRect{5, 5, 15, 15}));
  // rx="0" means square corners even with ry; a missing rx takes ry.
  B = Render(Doc(R"svg(<rect width="20" height="20" rx="0" ry="8"/>)svg"), 20, 20);
  EXPECT_EQ(A(B, 0, 0), 255);
  B = Render(Doc(R"svg(<rect width="20" height="20" ry="8"/>)svg"), 20, 20);
  EXPECT_EQ(A(B, 0, 0), 0);
  EXPECT_EQ(A(B, 0, 10), 255);
}

// --- colour ----------------------------------------------------------------------------

TEST(SvgStandardColor, AlphaFormsAndInvalidColours) {
  const struct {
    const char* Fill;
    TColor32 Pixel;
  } Cases[] = {
      {"#f008", 0x88FF0000},           {"#0000ff80", 0x800000FF},   {"rgba(0, 255, 0, 0.5)", 0x8000FF00},
      {"hsla(240, 100%, 50%, 25%)", 0x400000FF}, {"#aaz", 0xFF00FF00},   {"rgb(1,2)", 0xFF00FF00},
      {"nosuchcolour", 0xFF00FF00},    {"url(#none) #00f", 0xFF0000FF}, {"url(#none)", 0},
  };
  for (const auto& C : Cases) {
    // An invalid value is ignored: the inherited lime stays.
    const TBmp B = Render(Doc(std::string(R"svg(<g fill="lime"><rect width="20" height="20" fill=")svg") + C.Fill +
                              R"svg("/></g>)svg"),
                          4, 4);
    EXPECT_EQ(B->Pixel(1, 1), C.Pixel) << C.Fill;
  }
}

// --- group opacity --------------------------------------------------------------------------

TEST(SvgStandardOpacity, GroupIsCompositedAsAWhole) {
  // Two overlapping opaque rects in a half-transparent group: the overlap
  // shows the top rect only, at half alpha.
  const std::string Svg = Doc(R"svg(<g opacity="0.5"><rect width="15" height="20" fill="red"/>
      <rect x="5" width="15" height="20" fill="blue"/></g>)svg");
  for (const TBmp& B : {Render(Svg, 20, 20), RenderPrepared(Svg, 20, 20)}) {
    EXPECT_EQ(B->Pixel(2, 10), 0x80FF0000u);
    EXPECT_EQ(B->Pixel(10, 10), 0x800000FFu);
    EXPECT_EQ(B->Pixel(18, 10), 0x800000FFu);
  }
  // A shape with fill and stroke under opacity: the stroke does not show
  // the fill through.
  const TBmp S = Render(Doc(R"svg(<rect x="4" y="4" width="12" height="12" fill="red" stroke="blue" stroke-width="4"
      opacity="0.5"/>)svg"),
                        20, 20);
  EXPECT_EQ(S->Pixel(4, 10), 0x800000FFu);
  // One shape in a group: the same pixels as the shape's own opacity.
  const TBmp G = Render(Doc(R"svg(<g opacity="0.5"><circle cx="10" cy="10" r="7" fill="red"/></g>)svg"), 20, 20);
  const TBmp F = Render(Doc(R"svg(<circle cx="10" cy="10" r="7" fill="red" fill-opacity="0.5"/>)svg"), 20, 20);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) EXPECT_NEAR(A(G, X, Y), A(F, X, Y), 1) << X << "," << Y;
}

// --- strokes --------------------------------------------------------------------------------

TEST(SvgStandardStroke, StrokesFollowTheTransform) {
  // A 2-unit line under scale(1 4) is 8 pixels high, not 4.
  const TBmp B = Render(Doc(R"svg(<g transform="scale(1 4)"><line x1="0" y1="5" x2="20" y2="5" stroke="black"
      stroke-width="2"/></g>)svg",
                            R"svg(viewBox="0 0 20 40")svg"),
                        20, 40);
  EXPECT_EQ(Ink(B), (gr32::TRect{0, 16, 20, 24}));
  // Under skewX the vertical line's stroke is a parallelogram 4 pixels
  // wide in every row (a stroke built after the transform would be 4 wide
  // across the slanted line: 4.62 along a row).
  const TBmp K = Render(Doc(R"svg(<line x1="5" y1="0" x2="5" y2="20" stroke="black" stroke-width="4"
      transform="skewX(30)"/>)svg"),
                        20, 20);
  for (int Y : {2, 10, 17}) {
    double Sum = 0;
    for (int X = 0; X < 20; ++X) Sum += A(K, X, Y) / 255.0;
    EXPECT_NEAR(Sum, 4, 0.05) << Y;
  }
}

TEST(SvgStandardStroke, RoundEndsThatMeetAreNotBolder) {
  // A circle drawn as two arcs without a close, with round caps and joins,
  // looks like the closed circle: its overlapping caps add no coverage.
  auto Circle = [](const char* Close) {
    return Render(Doc(std::string(R"svg(<path d="M3 12a9 9 0 1 0 18 0a9 9 0 0 0 -18 0)svg") + Close +
                          R"svg(" fill="none" stroke="black" stroke-width="2" stroke-linecap="round"
                          stroke-linejoin="round"/>)svg",
                      R"svg(viewBox="0 0 24 24")svg"),
                  16, 16);
  };
  const TBmp Open = Circle(""), Closed = Circle("z");
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) EXPECT_NEAR(A(Open, X, Y), A(Closed, X, Y), 2) << X << "," << Y;
}

// --- the cascade ------------------------------------------------------------------------------

TEST(SvgStandardStyle, SpecificityCommentsAndTransform) {
  const std::string Svg = Doc(R"svg(<style>/* ids beat types */ #a { fill: red } rect { fill: blue }
      g > rect.c { fill: lime } rect.c { fill: black }</style>
      <rect id="a" width="5" height="5"/><g><rect class="c" x="10" width="5" height="5"/></g>
      <rect y="10" width="5" height="5" style="fill: /* comment */ yellow; transform: translate(10px, 0)"/>)svg");
  const TBmp B = Render(Svg, 20, 20);
  EXPECT_EQ(B->Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(B->Pixel(12, 2), 0xFF00FF00u);  // two classes and a type beat one class and a type
  EXPECT_EQ(A(B, 2, 12), 0);
  EXPECT_EQ(B->Pixel(12, 12), 0xFFFFFF00u);
  // A transform in a sheet applies too.
  const TBmp T = Render(Doc(R"svg(<style>.m { transform: translate(10px, 10px) }</style>
      <rect class="m" width="5" height="5"/>)svg"),
                        20, 20);
  EXPECT_EQ(Ink(T), (gr32::TRect{10, 10, 15, 15}));
}

TEST(SvgStandardStructure, ElementsOutsideTheSvgNamespaceAreIgnored) {
  TBmp B = Render(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:x="http://example.com/x" viewBox="0 0 20 20">
      <x:rect width="10" height="10"/><x:g><rect width="20" height="20"/></x:g>
      <rect x="10" y="10" width="10" height="10"/></svg>)svg",
                  20, 20);
  EXPECT_EQ(Ink(B), (gr32::TRect{10, 10, 20, 20}));
  B = Render(R"svg(<svg xmlns="http://example.com/other"><rect width="10" height="10"/></svg>)svg", 20, 20);
  EXPECT_EQ(A(B, 5, 5), 0);
  // A prefixed SVG namespace is SVG; no declaration at all reads as SVG.
  B = Render(R"svg(<s:svg xmlns:s="http://www.w3.org/2000/svg"><s:rect width="10" height="10"/></s:svg>)svg", 20, 20);
  EXPECT_EQ(A(B, 5, 5), 255);
  B = Render(R"svg(<svg><rect width="10" height="10"/></svg>)svg", 20, 20);
  EXPECT_EQ(A(B, 5, 5), 255);
}

TEST(SvgStandardStructure, Units) {
  const struct {
    const char* Rect;
    gr32::TRect Ink;
  } Cases[] = {
      {R"svg(width="0.25in" height="10mm")svg", {0, 0, 24, 38}},
      {R"svg(width="12pt" height="1pc")svg", {0, 0, 16, 16}},
      {R"svg(width="2em" height="1ex" font-size="10")svg", {0, 0, 20, 5}},
      {R"svg(width="1ic" height="1lh" font-size="10")svg", {0, 0, 10, 12}},
      {R"svg(width="50%" height="25%")svg", {0, 0, 50, 25}},
      {R"svg(width="10qq" height="10")svg", {100, 100, 0, 0}},  // an unknown unit: invalid, nothing drawn
  };
  for (const auto& C : Cases) {
    const std::string Svg = Doc(std::string("<rect ") + C.Rect + "/>", R"svg(viewBox="0 0 100 100")svg");
    EXPECT_EQ(Ink(Render(Svg, 100, 100)), C.Ink) << C.Rect;
    EXPECT_EQ(Ink(RenderPrepared(Svg, 100, 100)), C.Ink) << C.Rect;
  }
}

TEST(SvgStandardStructure, RootViewport) {
  const struct {
    const char* Root;
    gr32::TRect Ink;  // of a rect covering the user-space square (10, 10)..(20, 20)
  } Cases[] = {
      {R"svg(viewBox="10 10 20 20")svg", {0, 0, 20, 20}},                        // a view box origin
      {R"svg(viewBox="0 0 20 40" width="40" height="40")svg", {20, 10, 30, 20}},  // centred: xMidYMid meet
      {R"svg(viewBox="0 0 20 40" width="40" height="40" preserveAspectRatio="xMinYMin meet")svg", {10, 10, 20, 20}},
      {R"svg(viewBox="0 0 20 40" width="40" height="40" preserveAspectRatio="none")svg", {20, 10, 40, 20}},
      {R"svg(viewBox="0 0 40 20" width="40" height="40" preserveAspectRatio="xMinYMax slice")svg", {20, 20, 40, 40}},
      {R"svg(width="-40" height="40" viewBox="0 0 40 40")svg", {10, 10, 20, 20}},  // a negative size is automatic
      {R"svg(width="0" height="40" viewBox="0 0 40 40")svg", {40, 40, 0, 0}},      // a zero size disables it
  };
  for (const auto& C : Cases) {
    const std::string Svg = std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" )svg") + C.Root +
                            R"svg(><rect x="10" y="10" width="10" height="10"/></svg>)svg";
    EXPECT_EQ(Ink(Render(Svg, 40, 40)), C.Ink) << C.Root;
  }
}

// --- gradients -------------------------------------------------------------------------------

TEST(SvgStandardGradients, LinearAndRadial) {
  const std::string Svg = Doc(R"svg(<defs>
      <linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
      <linearGradient id="h" href="#g" x2="0.5" spreadMethod="reflect"/>
      <linearGradient id="u" href="#g" gradientUnits="userSpaceOnUse" x1="0" x2="20" gradientTransform="rotate(90)"/>
      <radialGradient id="r" fx="0.5" fy="0.5"><stop offset="0" stop-color="white"/>
        <stop offset="1" stop-color="black" stop-opacity="0.5"/></radialGradient></defs>
      <rect width="20" height="5" fill="url(#g)"/><rect y="5" width="20" height="5" fill="url(#h)"/>
      <rect y="10" width="20" height="5" fill="url(#u)"/><rect y="15" width="5" height="5" fill="url(#r)"/>)svg",
                              R"svg(viewBox="0 0 20 20")svg");
  for (const TBmp& B : {Render(Svg, 20, 20), RenderPrepared(Svg, 20, 20)}) {
    // Red to blue along x, stops inherited through href.
    EXPECT_GT((B->Pixel(0, 2) >> 16) & 255, 240u);
    EXPECT_GT(B->Pixel(19, 2) & 255, 240u);
    // Half the length, reflected: blue in the middle, red again at the end.
    EXPECT_GT(B->Pixel(10, 7) & 255, 230u);
    EXPECT_GT((B->Pixel(19, 7) >> 16) & 255, 200u);
    // User space, turned by 90 degrees: the colour runs along y (bluer
    // further down) and is constant along x.
    EXPECT_EQ(B->Pixel(1, 12), B->Pixel(18, 12));
    EXPECT_GT(B->Pixel(5, 14) & 255, B->Pixel(5, 10) & 255);
    // Radial: white in the centre, the end colour's opacity at the corner.
    EXPECT_GT(Rgb(B, 2, 17) & 255, 200u);
    EXPECT_LT(A(B, 0, 19), 200);
  }
}

// --- clip paths ---------------------------------------------------------------------------------

TEST(SvgStandardClip, ClipPathForms) {
  const struct {
    const char* Body;
    gr32::TRect Ink;
  } Cases[] = {
      {R"svg(<clipPath id="c"><rect width="10" height="10"/></clipPath>
          <rect width="20" height="20" clip-path="url(#c)"/>)svg", {0, 0, 10, 10}},
      {R"svg(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="0.5"/></clipPath>
          <rect x="10" y="10" width="10" height="10" clip-path="url(#c)"/>)svg", {10, 10, 15, 15}},
      {R"svg(<clipPath id="c" transform="translate(5 5)"><rect width="10" height="10"/></clipPath>
          <g clip-path="url(#c)"><rect width="20" height="20"/></g>)svg", {5, 5, 15, 15}},
      {R"svg(<clipPath id="i"><rect width="12" height="20"/></clipPath>
          <clipPath id="c" clip-path="url(#i)"><rect x="8" width="12" height="20"/></clipPath>
          <rect width="20" height="20" clip-path="url(#c)"/>)svg", {8, 0, 12, 20}},
      {R"svg(<rect width="20" height="20" clip-path="url(#missing)"/>)svg", {0, 0, 20, 20}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Ink(Render(Doc(C.Body), 20, 20)), C.Ink) << C.Body;
    EXPECT_EQ(Ink(RenderPrepared(Doc(C.Body), 20, 20)), C.Ink) << C.Body;
  }
  // clip-rule evenodd leaves the inner square's hole.
  const TBmp B = Render(Doc(R"svg(<clipPath id="c"><path clip-rule="evenodd" d="M0 0h20v20h-20z M5 5h10v10h-10z"/></clipPath>
      <rect width="20" height="20" clip-path="url(#c)"/>)svg"),
                        20, 20);
  EXPECT_EQ(A(B, 2, 2), 255);
  EXPECT_EQ(A(B, 10, 10), 0);
}

// A prepared document reads its clip paths' content once: rewriting the
// attribute text of the tree afterwards changes nothing until the next
// preparation.
TEST(SvgStandardClip, PreparedClipPathsReadNoAttributeText) {
  const std::string Svg = Doc(R"svg(<clipPath id="c"><rect transform="translate(5 0)" width="10" height="10"/></clipPath>
      <rect width="20" height="20" clip-path="url(#c)"/>)svg");
  const TKwSvgDocument Doc(Svg);
  TBitmap32 Before, After;
  ASSERT_TRUE(Doc.RenderAt(&Before, 20, 20, 0, 0, false, 1));
  auto* Rect = const_cast<TSvgNode*>(Doc.Root()->Children[0]->Children[0].get());
  for (auto& [Name, Value] : Rect->Attrs)
    if (Name == "transform") Value = "translate(0 10)";
  Rect->Attrs.push_back({"display", "none"});
  ASSERT_TRUE(Doc.RenderAt(&After, 20, 20, 0, 0, false, 1));
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(Before.Pixel(X, Y), After.Pixel(X, Y)) << X << "," << Y;
  EXPECT_EQ(Before.Pixel(7, 5) >> 24, 255u);
  EXPECT_EQ(Before.Pixel(2, 5) >> 24, 0u);
}

}  // namespace
