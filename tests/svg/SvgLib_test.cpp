// SVG documents as skin pictures: the brush's change events, the colour
// helpers, the rasterisers' sizes, drawing into a rectangle, and recolouring
// the document text.

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Bitmap.h"
#include "src/svg/uKwSvgRender.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace {

using namespace riduze;
using gr32::TBitmap32;
using gr32::TColor32;

rtl::String U(const std::string& S) { return rtl::UTF8ToString(S); }

// A 24 x 24 document: a black square filling the whole view box.
const char* const kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect width="24" height="24" fill="black"/></svg>)";

TEST(SvgBrush, SettersFireOnlyOnChangeAndAssignCopiesEverythingOnce) {
  TKwSvgBrush b;
  int fired = 0;
  b.SetOnChange([&](TObject*) { ++fired; });
  b.SetSource(u"<svg/>");
  b.SetSource(u"<svg/>");
  b.SetOverrideColor(0xFFFF0000);
  b.SetOverrideColor(0xFFFF0000);
  b.SetGrayScale(true);
  b.SetWidth(32);
  b.SetHeight(16);
  b.SetHeight(16);
  EXPECT_EQ(fired, 5);
  TKwSvgBrush c;
  int cFired = 0;
  c.SetOnChange([&](TObject*) { ++cFired; });
  c.Assign(&b);
  EXPECT_EQ(cFired, 1);
  EXPECT_EQ(c.Source(), u"<svg/>");
  EXPECT_EQ(c.OverrideColor(), 0xFFFF0000u);
  EXPECT_TRUE(c.GrayScale());
  EXPECT_EQ(c.Width(), 32);
  EXPECT_EQ(c.Height(), 16);
  float w = 0, h = 0;
  c.GetOriginalSize(w, h);  // "<svg/>" has no size
  EXPECT_EQ(w, 24.0f);
  EXPECT_EQ(h, 24.0f);
  // One parsed document, shared by the copies; a new source has its own.
  EXPECT_EQ(c.Document(), b.Document());
  TKwSvgBrush d;
  d.Assign(&c);
  EXPECT_EQ(d.Document(), b.Document());
  const auto before = d.Document();
  d.SetSource(u"<svg width='8' height='4'/>");
  EXPECT_NE(d.Document(), before);
  d.GetOriginalSize(w, h);
  EXPECT_EQ(w, 8.0f);
  EXPECT_EQ(b.Document(), before);
}

TEST(SvgColours, AlphaColorHtmlColorAndGrey) {
  EXPECT_EQ(ColorToAlphaColor(vcl::TColor(0x00336699), 0x80), 0x80996633u);  // $BBGGRR in, $AARRGGBB out
  EXPECT_EQ(ColorToAlphaColor(vcl::clRed, 255), 0xFFFF0000u);
  EXPECT_EQ(ColorToHtmlColor(vcl::TColor(0x00FFAB01)), u"#01ABFF");
  EXPECT_EQ(ColorToHtmlColor(vcl::clBlue), u"#0000FF");
  // A system colour resolves through the window system's colours.
  const vcl::TColor face = vcl::ColorToRGB(vcl::clBtnFace);
  EXPECT_EQ(ColorToAlphaColor(vcl::clBtnFace, 255), ColorToAlphaColor(face, 255));

  TBitmap32 b;
  b.SetSize(3, 1);
  b.SetPixel(0, 0, 0xFFFF0000);
  b.SetPixel(1, 0, 0x8000FF00);
  b.SetPixel(2, 0, 0x400000FF);
  GrayscaleBitmap32(&b);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF4C4C4Cu);  // 77 * 255 >> 8
  EXPECT_EQ(b.Pixel(1, 0), 0x80969696u);  // 151 * 255 >> 8
  EXPECT_EQ(b.Pixel(2, 0), 0x401B1B1Bu);  // 28 * 255 >> 8
  GrayscaleBitmap32(nullptr);
}

TEST(SvgRasterise, BrushSizeScaleOverrideAndGrey) {
  TKwSvgBrush b;
  b.SetSource(U(kSquare));
  TRiDuzeImage* img = nullptr;
  // Width 32, height 0 over a 24 x 24 document at 1.5: 48 x 36, the square
  // fitted and centred (36 x 36 from x = 6).
  b.SetWidth(32);
  SvgBrushToRiDuzeImage(&b, img, 1.0f, 1.5f);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Width(), 48);
  EXPECT_EQ(img->Height(), 36);
  EXPECT_TRUE(img->IsFromSVG());
  EXPECT_EQ(img->Pixel(3, 18), 0u);
  EXPECT_EQ(img->Pixel(24, 18), 0xFF000000u);
  EXPECT_EQ(img->Pixel(44, 18), 0u);

  b.SetWidth(0);
  b.SetOverrideColor(0xFFFF0000);  // opaque red: everything red
  SvgBrushToRiDuzeImage(&b, img, 1.0f, 1.0f);
  EXPECT_EQ(img->Width(), 24);
  EXPECT_EQ(img->Pixel(12, 12), 0xFFFF0000u);
  b.SetOverrideColor(0x00FF0000);  // the same with alpha 0: no override
  SvgBrushToRiDuzeImage(&b, img, 1.0f, 1.0f);
  EXPECT_EQ(img->Pixel(12, 12), 0xFF000000u);
  b.SetOverrideColor(0xFFFF0000);
  b.SetGrayScale(true);
  SvgBrushToRiDuzeImage(&b, img, 0.5f, 1.0f);
  EXPECT_EQ(img->Pixel(12, 12), 0x804C4C4Cu);  // red at half opacity, greyed
  delete img;

  // A text without size renders at 24 x 24 times the scale.
  TRiDuzeImage* plain = nullptr;
  SvgDataToRiDuzeImage(u"<svg><rect width='10' height='10'/></svg>", plain, 1.0f, 2.0f);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Width(), 48);
  EXPECT_EQ(plain->Height(), 48);
  delete plain;
  TRiDuzeImage* none = nullptr;
  SvgDataToRiDuzeImage(u"", none, 1.0f, 1.0f);
  SvgBrushToRiDuzeImage(nullptr, none, 1.0f, 1.0f);
  EXPECT_EQ(none, nullptr);
}

TEST(SvgDraw, IntoARectangleOfABitmapBlendsTheFittedDocument) {
  TKwSvgBrush b;
  b.SetSource(U(kSquare));
  b.SetOverrideColor(0xFF0000FF);
  TBitmap32 dst;
  dst.SetSize(40, 30);
  dst.Clear(0xFF00FF00);
  // A 20 x 10 rectangle at (10, 5): the square is 10 x 10 at (15, 5).
  DrawSvg(dst, rtl::Rect(10, 5, 30, 15), &b, 1.0f);
  EXPECT_EQ(dst.Pixel(12, 10), 0xFF00FF00u);  // the rectangle's transparent part shows the green
  EXPECT_EQ(dst.Pixel(20, 10), 0xFF0000FFu);
  EXPECT_EQ(dst.Pixel(27, 10), 0xFF00FF00u);
  EXPECT_EQ(dst.Pixel(20, 16), 0xFF00FF00u);
  // Half opacity blends.
  DrawSvg(dst, rtl::Rect(0, 20, 10, 30), &b, 0.5f);
  const TColor32 half = dst.Pixel(5, 25);
  EXPECT_NEAR(int(gr32::BlueComponent(half)), 128, 1);
  EXPECT_NEAR(int(gr32::GreenComponent(half)), 127, 1);
  // Nothing for an empty rectangle, a missing brush or a text that does not parse.
  TBitmap32 before;
  before.Assign(&dst);
  DrawSvg(dst, rtl::Rect(0, 0, 0, 10), &b, 1.0f);
  DrawSvg(dst, rtl::Rect(0, 0, 10, 10), static_cast<const TKwSvgBrush*>(nullptr), 1.0f);
  TKwSvgBrush bad;
  bad.SetSource(u"this is not a document");
  DrawSvg(dst, rtl::Rect(0, 0, 10, 10), &bad, 1.0f);
  for (int y = 0; y < dst.Height(); ++y)
    for (int x = 0; x < dst.Width(); ++x) ASSERT_EQ(dst.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST(SvgDraw, OntoACanvasKeepsWhatTheTransparentPartsCover) {
  vcl::TBitmap bmp;
  bmp.SetPixelFormat(vcl::pf32bit);
  bmp.SetSize(20, 10);
  bmp.Canvas().Brush().SetColor(vcl::clYellow);
  bmp.Canvas().FillRect(rtl::Rect(0, 0, 20, 10));
  DrawSvg(bmp.Canvas(), rtl::Rect(0, 0, 20, 10), U(kSquare), 1.0f);
  TBitmap32 out;
  bmp.ToBitmap32(out);
  EXPECT_EQ(out.Pixel(2, 5) & 0xFFFFFF, 0xFFFF00u);  // yellow, not black
  EXPECT_EQ(out.Pixel(10, 5) & 0xFFFFFF, 0u);
}

struct TRecolorCase {
  const char* In;
  const char* Out;
};

TEST(SvgRecolor, OnlyWholeBlackPaintAttributesAndStyleDeclarationsChange) {
  const TRecolorCase cases[] = {
      {R"(<path fill="black"/>)", R"(<path fill="#0000FF"/>)"},
      {R"(<path fill="Black" stroke="#000000"/>)", R"(<path fill="#0000FF" stroke="#0000FF"/>)"},
      {R"(<path FILL="#000" stroke = "#000"/>)", R"(<path FILL="#0000FF" stroke = "#0000FF"/>)"},
      // another attribute whose name ends in fill or stroke keeps its value
      {R"(<path data-fill="black" xfill="black" fill="red"/>)", R"(<path data-fill="black" xfill="black" fill="red"/>)"},
      {R"(<path my-stroke="#000" stroke="none"/>)", R"(<path my-stroke="#000" stroke="none"/>)"},
      // single quotes, rgb() and other blacks stay
      {R"x(<path fill='black' stroke="rgb(0,0,0)"/>)x", R"x(<path fill='black' stroke="rgb(0,0,0)"/>)x"},
      // the same properties inside a style attribute
      {R"(<path style="fill:black; stroke : #000 ;opacity:0.5"/>)",
       R"(<path style="fill:#0000FF; stroke : #0000FF ;opacity:0.5"/>)"},
      {R"(<path style='fill-opacity:1;fill:#000000'/>)", R"(<path style='fill-opacity:1;fill:#0000FF'/>)"},
      {R"(<path style="stop-fill:black;xstroke:black"/>)", R"(<path style="stop-fill:black;xstroke:black"/>)"},
      // text content, comments and style sheets are not attributes
      {R"(<text>fill="black"</text><!-- fill="black" --><style>.a{fill:black}</style>)",
       R"(<text>fill="black"</text><!-- fill="black" --><style>.a{fill:black}</style>)"},
      // an unclosed tag or value ends the text without harm
      {R"(<path fill="black)", R"(<path fill="black)"},
      {R"(<path fill=black stroke="black")", R"(<path fill=black stroke="#0000FF")"},
  };
  for (const TRecolorCase& c : cases) EXPECT_EQ(RecolorSvgText(U(c.In), u"#0000FF"), U(c.Out)) << c.In;

  TKwSvgBrush b;
  b.SetSource(U(R"(<svg><path fill="black" data-fill="black"/></svg>)"));
  int fired = 0;
  b.SetOnChange([&](TObject*) { ++fired; });
  ApplyColorToSvg(&b, vcl::clDefault);
  ApplyColorToSvg(&b, vcl::clNone);
  EXPECT_EQ(fired, 0);
  ApplyColorToSvg(&b, vcl::clBlue);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(b.Source(), U(R"(<svg><path fill="#0000FF" data-fill="black"/></svg>)"));
  ApplyColorToSvg(nullptr, vcl::clBlue);
}

TEST(SvgRecolor, TheRecolouredDocumentPaintsInTheColour) {
  TKwSvgBrush b;
  b.SetSource(U(R"(<svg width="10" height="10"><rect width="5" height="10" style="fill:#000"/>)"
                R"(<rect x="5" width="5" height="10" fill="black"/></svg>)"));
  ApplyColorToSvg(&b, vcl::clRed);
  TBitmap32 out;
  ASSERT_TRUE(RenderSvgToBitmap32(b.Source(), &out, 10, 10, 0, false, 1.0f));
  EXPECT_EQ(out.Pixel(2, 5), 0xFFFF0000u);
  EXPECT_EQ(out.Pixel(7, 5), 0xFFFF0000u);
}

}  // namespace
