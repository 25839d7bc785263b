// The GDI+ subset: pixel placement rules, paths, pens, texture brushes,
// scaled images, targets, failures; reference pictures of a rounded
// rectangle and of a picture in a circle.

#include <cmath>

#include "GdiFixture.h"
#include "platform/codecs/ImageFile.h"
#include "platform/rtl/Stream.h"
#include "tests/support/Golden.h"

using namespace win;
using namespace win::gp;

namespace {

// Inherits the leak check; most tests here draw on their own TBitmap32 rather than on FDc.
class GdiPlusTest : public GdiTest {};

uint8_t AlphaAt(const gr32::TBitmap32& B, int X, int Y) { return gr32::AlphaComponent(B.Pixel(X, Y)); }

// The library's round-rectangle path: four quarter arcs whose squares have
// the side Radius div 2, closed.
void RoundRectanglePath(TGPGraphicsPath& P, const TGPRect& R, int Radius) {
  // Worked: Radius 24 gives 12 x 12 corner squares, so each arc is a quarter of a 12-wide circle.
  const int d = Radius / 2;
  // The corners go top-left, top-right, bottom-right, bottom-left, each sweeping 90 degrees, and
  // CloseFigure joins the last arc to the first.
  P.AddArc(R.X, R.Y, d, d, 180, 90);
  P.AddArc(R.X + R.Width - d, R.Y, d, d, 270, 90);
  P.AddArc(R.X + R.Width - d, R.Y + R.Height - d, d, d, 0, 90);
  P.AddArc(R.X, R.Y + R.Height - d, d, d, 90, 90);
  P.CloseFigure();
}

TEST_F(GdiPlusTest, PixelCentresLieOnIntegerCoordinatesByDefault) {
  gr32::TBitmap32 b;
  b.SetSize(6, 6);
  // MakeColor takes alpha first, then red, green and blue, as the 0xFF0000FF pixel in the next
  // test shows.
  TGPSolidBrush brush(MakeColor(255, 0, 0, 0));
  {
    TGPGraphics g(b);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 4, 4), Ok);
  }
  // Pixel x covers [x - 0.5, x + 0.5]: the edges are half covered.
  EXPECT_NEAR(AlphaAt(b, 0, 2), 128, 1);
  EXPECT_EQ(AlphaAt(b, 2, 2), 255);
  EXPECT_NEAR(AlphaAt(b, 4, 2), 128, 1);
  EXPECT_NEAR(AlphaAt(b, 4, 4), 64, 1);
  EXPECT_EQ(AlphaAt(b, 5, 2), 0);
  // PixelOffsetModeHalf puts pixel corners on integers: crisp.
  b.Clear(0);
  {
    TGPGraphics g(b);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // With pixel x covering [x, x + 1], the 0 to 4 rectangle fills pixels 0 to 3 exactly.
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.FillRectangle(&brush, 0, 0, 4, 4);
  }
  EXPECT_EQ(AlphaAt(b, 0, 0), 255);
  EXPECT_EQ(AlphaAt(b, 3, 3), 255);
  EXPECT_EQ(AlphaAt(b, 4, 3), 0);
  // Without anti-aliasing no pixel is partly drawn.
  b.Clear(0);
  {
    TGPGraphics g(b);
    // Fractional bounds, and anti-aliasing is off.
    g.FillEllipse(&brush, 0.3f, 0.2f, 5.1f, 4.7f);
  }
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(AlphaAt(b, x, y) == 0 || AlphaAt(b, x, y) == 255);
}

TEST_F(GdiPlusTest, OneWidePenOnAPixelRowIsCrisp) {
  gr32::TBitmap32 b;
  b.SetSize(12, 5);
  TGPGraphics g(b);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPen pen(MakeColor(255, 0, 0, 255), 1);
  // A 1-wide line at y 2 spans [1.5, 2.5], exactly pixel row 2, so the rows above and below stay
  // empty.
  EXPECT_EQ(g.DrawLine(&pen, 1, 2, 10, 2), Ok);
  EXPECT_EQ(b.Pixel(5, 2), 0xFF0000FFu);
  EXPECT_EQ(AlphaAt(b, 5, 1), 0);
  EXPECT_EQ(AlphaAt(b, 5, 3), 0);
  EXPECT_NEAR(AlphaAt(b, 1, 2), 128, 1);  // flat caps end half way through the end pixels
  // Translucent colours composite with "over".
  b.Clear(0xFFFFFFFFu);
  TGPPen half(MakeColor(128, 0, 0, 0), 1);
  g.DrawLine(&half, 1, 2, 10, 2);
  // Worked: black at alpha 128 over white leaves 255 * (1 - 128 / 255) = 127 = 0x7F in each
  // channel.
  EXPECT_EQ(b.Pixel(5, 2), 0xFF7F7F7Fu);
}

TEST_F(GdiPlusTest, TextureBrushTilesFromTheOrigin) {
  gr32::TBitmap32 tex;
  tex.SetSize(2, 2);
  tex.SetPixel(0, 0, 0xFFFF0000u);
  tex.SetPixel(1, 0, 0xFF00FF00u);
  tex.SetPixel(0, 1, 0xFF0000FFu);
  tex.SetPixel(1, 1, 0x00000000u);
  TGPImage img(tex);
  TGPTextureBrush brush(&img);
  gr32::TBitmap32 b;
  b.SetSize(5, 5);
  b.Clear(0xFFFFFFFFu);
  {
    TGPGraphics g(b);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    // Worked: pixel (x, y) takes texel (x mod 2, y mod 2), so (3, 0) is green, (2, 3) is blue and
    // (3, 3) is the transparent texel.
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 5, 5), Ok);
  }
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(3, 0), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(2, 3), 0xFF0000FFu);
  EXPECT_EQ(b.Pixel(3, 3), 0xFFFFFFFFu);  // transparent texels leave the pixel
  // Clamp draws the image once; a translation moves it.
  brush.SetWrapMode(WrapModeClamp);
  // The single clamped copy now covers pixels 1 to 2 in each direction, and everything outside it
  // stays white.
  brush.TranslateTransform(1, 1);
  b.Clear(0xFFFFFFFFu);
  {
    TGPGraphics g(b);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.FillRectangle(&brush, 0, 0, 5, 5);
  }
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(3, 3), 0xFFFFFFFFu);
}

TEST_F(GdiPlusTest, GraphicsOnADCTakesItsOriginAndClip) {
  MakeDC(10, 10, 0xFF000000u);
  SetViewportOrgEx(FDc, 2, 2, nullptr);
  IntersectClipRect(FDc, 0, 0, 4, 10);
  TGPGraphics g(FDc);
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  TGPSolidBrush white(MakeColor(255, 255, 255, 255));
  // The logical rectangle 0 to 6 by 0 to 3 lands on device columns 2 to 7 and rows 2 to 4. The
  // clip, device columns 2 to 5, cuts it at column 6.
  g.FillRectangle(&white, 0, 0, 6, 3);
  EXPECT_EQ(Bits().Pixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Bits().Pixel(5, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Bits().Pixel(6, 2), 0xFF000000u);  // clipped
  EXPECT_EQ(Bits().Pixel(1, 2), 0xFF000000u);
  // Clear fills the DC's clip only: column 5 turns green, column 6 stays black.
  EXPECT_EQ(g.Clear(0xFF00FF00u), Ok);
  EXPECT_EQ(Bits().Pixel(5, 9), 0xFF00FF00u);
  EXPECT_EQ(Bits().Pixel(6, 9), 0xFF000000u);
}

TEST_F(GdiPlusTest, DrawImageScalesIntoTheRectangle) {
  gr32::TBitmap32 src;
  src.SetSize(4, 4);
  src.Clear(0xFF204080u);
  TGPImage img(src);
  gr32::TBitmap32 b;
  b.SetSize(10, 10);
  {
    TGPGraphics g(b);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    // The destination covers pixels 1 to 8 and 2 to 7.
    EXPECT_EQ(g.DrawImage(&img, 1.0f, 2.0f, 8.0f, 6.0f), Ok);
    // This source-rectangle overload with UnitDisplay is refused.
    EXPECT_EQ(g.DrawImage(&img, MakeRect(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 4, 4, UnitDisplay), InvalidParameter);
  }
  EXPECT_EQ(b.Pixel(1, 2), 0xFF204080u);
  EXPECT_EQ(b.Pixel(8, 7), 0xFF204080u);
  // Pixels outside the destination keep the zero of the freshly sized bitmap.
  EXPECT_EQ(b.Pixel(9, 7), 0u);
  EXPECT_EQ(b.Pixel(1, 8), 0u);
}

TEST_F(GdiPlusTest, FailuresAreStatusesNotCrashes) {
  gr32::TBitmap32 b;
  b.SetSize(4, 4);
  TGPGraphics g(b);
  TGPSolidBrush brush(0xFF000000u);
  EXPECT_EQ(g.FillPath(&brush, nullptr), InvalidParameter);
  EXPECT_EQ(g.FillPath(nullptr, nullptr), InvalidParameter);
  // A NaN coordinate is refused like a null pointer.
  EXPECT_EQ(g.FillEllipse(&brush, NAN, 0.0f, 2.0f, 2.0f), InvalidParameter);
  TGPGraphicsPath p;
  EXPECT_EQ(p.AddArc(0.0f, 0.0f, -1.0f, 2.0f, 0, 90), InvalidParameter);
  EXPECT_EQ(p.AddLine(0.0f, INFINITY, 1.0f, 1.0f), InvalidParameter);
  // The path keeps the status of its last failed call, and the refused figures add no points.
  EXPECT_EQ(p.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(p.GetPointCount(), 0);
  // A graphics object over a null DC records the failure, and later calls return it.
  TGPGraphics bad(static_cast<HDC>(nullptr));
  EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(bad.FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
  // Images from outside data.
  TGPImage missing(u"/nonexistent/picture.png");
  EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
  EXPECT_EQ(missing.GetWidth(), 0u);
  const char junk[] = "not a picture at all";
  // The stream holds the text and its terminating zero; no decoder recognises it.
  rtl::TBytesStream js(junk, sizeof(junk));
  TGPImage unknown(js);
  EXPECT_EQ(unknown.GetLastStatus(), UnknownImageFormat);
  TGPTextureBrush empty(&unknown);
  // A texture brush over a failed image is itself invalid, and filling with it fails.
  EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(g.FillRectangle(&empty, 0, 0, 2, 2), InvalidParameter);
}

TEST_F(GdiPlusTest, ImagesLoadFromFilesAndStreams) {
  gr32::TBitmap32 src;
  src.SetSize(3, 2);
  src.Clear(0x80FF8040u);
  const std::string path = TempDir() + "/p.png";
  gr32::SaveImageToFile(src, rtl::UTF8ToString(path));
  TGPImage fromFile(rtl::UTF8ToString(path));
  EXPECT_EQ(fromFile.GetLastStatus(), Ok);
  EXPECT_EQ(fromFile.GetWidth(), 3u);
  // The semi-transparent pixel comes back exactly after the round trip through the file.
  EXPECT_EQ(fromFile.Bitmap32().Pixel(2, 1), 0x80FF8040u);
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  rtl::TBytesStream s(bytes.data(), int64_t(bytes.size()));
  TGPImage fromStream(s);
  EXPECT_EQ(fromStream.GetLastStatus(), Ok);
  EXPECT_EQ(fromStream.GetHeight(), 2u);
}

TEST_F(GdiPlusTest, ArcAnglesAreDirectionsFromTheCentre) {
  TGPGraphicsPath p;
  // A near-zero sweep makes the figure's first point the start direction.
  p.AddArc(0.0f, 0.0f, 40.0f, 20.0f, 45, 0.0001f);
  ASSERT_FALSE(p.Figures().empty());
  const auto q = p.Figures()[0].Points.front();
  // The point of the ellipse in direction 45 degrees from its centre.
  EXPECT_NEAR(q.X - 20, q.Y - 10, 1e-3);
  // The point must lie on the ellipse with semi-axes 20 and 10.
  EXPECT_NEAR((q.X - 20) * (q.X - 20) / 400 + (q.Y - 10) * (q.Y - 10) / 100, 1.0, 1e-6);
}

// --- reference pictures ---------------------------------------------------------------------------

TEST_F(GdiPlusTest, RoundRectanglePathsAndPens) {
  gr32::TBitmap32 b;
  b.SetSize(120, 64);
  b.Clear(0xFFF0F0F0u);
  TGPGraphics g(b);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPGraphicsPath path;
  RoundRectanglePath(path, MakeRect(6, 6, 60, 40), 24);
  TGPSolidBrush fill(MakeColor(255, 70, 130, 200));
  g.FillPath(&fill, &path);
  TGPPen pen(MakeColor(200, 20, 40, 90), 2.5f);
  pen.SetLineJoin(LineJoinRound);
  g.DrawPath(&pen, &path);
  // The halo of a line: seven round-joined strokes in white at alpha 18.
  TGPSolidBrush dark(MakeColor(255, 40, 40, 48));
  g.FillRectangle(&dark, 70, 2, 48, 20);
  TGPGraphicsPath line;
  line.AddLine(74, 12, 114, 13);
  // Seven strokes of growing width at alpha 18 pile up, so the centre ends up most opaque.
  for (int w = 1; w <= 7; ++w) {
    TGPPen soft(MakeColor(18, 255, 255, 255), float(w));
    soft.SetLineJoin(LineJoinRound);
    g.DrawPath(&soft, &line);
  }
  // An open arc with round caps, a dashed ellipse.
  TGPGraphicsPath arc;
  // An open arc from 200 degrees sweeping 250 degrees, so its round caps are visible.
  arc.AddArc(76, 22, 36, 36, 200, 250);
  TGPPen arcPen(MakeColor(255, 200, 60, 30), 4);
  arcPen.SetStartCap(LineCapRound);
  arcPen.SetEndCap(LineCapRound);
  g.DrawPath(&arcPen, &arc);
  TGPPen dash(MakeColor(255, 0, 120, 0), 1.5f);
  dash.SetDashStyle(DashStyleDash);
  g.DrawEllipse(&dash, 20, 50, 80, 12);
  // The picture is compared with the stored reference picture of that name.
  ExpectMatchesGolden(b, "gdi/gdiplus_paths", 2, 0.001);
}

TEST_F(GdiPlusTest, PictureInACircle) {
  // As the circle shape control draws: the DC's content, an anti-aliased
  // ellipse in (0, 0, w - 1, h - 1) filled with a texture of the picture
  // drawn (scaled) on a background colour.
  MakeDC(70, 50, 0xFF304050u);
  const int w = 50, h = 40;
  gr32::TBitmap32 picture;
  picture.SetSize(80, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      picture.SetPixel(x, y, ((x / 10 + y / 10) & 1) ? 0xFFE0A020u : gr32::Color32(uint8_t(x * 3), uint8_t(y * 4), 160));
  TGPImage img(picture);

  gr32::TBitmap32 first, second;
  first.SetSize(w, h);
  // A DC over first lets BitBlt copy the DC's current content into it.
  HDC fdc = CreateDCForBitmap(&first);
  BitBlt(fdc, 0, 0, w, h, FDc, 10, 5, SRCCOPY);
  second.SetSize(w, h);
  second.Clear(0xFFFFFFFFu);
  {
    TGPGraphics g2(second);
    g2.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    // Wider than the rectangle: scaled to its width, aligned to the bottom.
    const float sh = float(60) * w / 80;
    g2.DrawImage(&img, 0.0f, float(h) - sh, float(w), sh);
  }
  TGPImage tex(second);
  // The texture tiles from the origin, so it lines up with first pixel for pixel.
  TGPTextureBrush brush(&tex);
  {
    TGPGraphics g1(first);
    g1.SetSmoothingMode(SmoothingModeAntiAlias);
    // The ellipse's box is (0, 0, w - 1, h - 1), one pixel smaller than the bitmap.
    g1.FillEllipse(&brush, 0, 0, w - 1, h - 1);
  }
  // Copies the composed circle back to where the content was taken from.
  BitBlt(FDc, 10, 5, w, h, fdc, 0, 0, SRCCOPY);
  // Deleting fdc keeps the fixture's object count balanced.
  DeleteDC(fdc);
  ExpectMatchesGolden(Bits(), "gdi/gdiplus_image_circle", 2, 0.001);
}

}  // namespace
