// The shared helpers of the foundation unit: rectangles, monitors, text
// measurement, strings and colours, windows, image conversions.

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Win.h"
#include "src/foundation/uKwComm.h"
#include "tests/vcl/VclFixture.h"

using namespace riduze;

namespace {

// RectInRect needs R1 inside R2, with R1's right and bottom edges strictly less than R2's. A
// rectangle is therefore not in itself, but it is in one a pixel larger; left and top edges may
// touch.
TEST(Rects, EdgesFollowTheirOwnRules) {
  struct TCase {
    TRect R1, R2;
    bool In;
  };
  const TCase inCases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, false},  // bottom-right on the excluded edge
      {{0, 0, 10, 10}, {0, 0, 11, 11}, true},
      {{1, 1, 5, 5}, {0, 0, 10, 10}, true},
      {{-1, 0, 5, 5}, {0, 0, 10, 10}, false},
      {{0, 0, 10, 5}, {0, 0, 10, 10}, false},
  };
  for (const TCase& c : inCases) EXPECT_EQ(RectInRect(c.R1, c.R2), c.In) << c.R1.Left << "," << c.R1.Right;
  // PointInRect differs: both corners count, so (10, 10) lies in {0, 0, 10, 10}.
  EXPECT_TRUE(PointInRect({0, 0, 10, 10}, {10, 10}));  // every edge inclusive
  EXPECT_TRUE(PointInRect({0, 0, 10, 10}, {0, 0}));
  EXPECT_FALSE(PointInRect({0, 0, 10, 10}, {11, 5}));
  // A rectangle is null once its right edge is not past its left, that is, at width 0 or below.
  EXPECT_TRUE(IsNullRect({5, 5, 5, 20}));
  EXPECT_TRUE(IsNullRect({5, 5, 4, 20}));
  EXPECT_FALSE(IsNullRect({5, 5, 6, 6}));
  EXPECT_TRUE(IsNullRect(NullRect));
  TRect r{1, 2, 3, 4};
  // IncRect shifts both corners by (10, -2), so {1, 2, 3, 4} becomes {11, 0, 13, 2} and keeps its
  // size.
  IncRect(r, 10, -2);
  EXPECT_EQ(r, (TRect{11, 0, 13, 2}));
  EXPECT_EQ(RectWidth(r), 2);
  EXPECT_EQ(GetRectHeight(r), 2);
  EXPECT_FLOAT_EQ(GetRectWidth(gr32::FloatRect(0.5f, 0, 3.25f, 1)), 2.75f);
  // Halves go to the even neighbour.
  EXPECT_EQ(IntRect(gr32::FloatRect(0.5f, 1.5f, 2.5f, -0.5f)), (TRect{0, 2, 2, 0}));
  // Off the halfway points, rounding goes to the nearest integer (0.6 to 1, 1.4 to 1, -1.6 to -2),
  // while -2.5 goes to the even -2.
  EXPECT_EQ(IntRect(gr32::FloatRect(0.6f, 1.4f, -2.5f, -1.6f)), (TRect{1, 1, -2, -2}));
}

// IsIntString converts the text five characters at a time. A 20-digit number therefore passes even
// though it would overflow as one integer, a failing piece anywhere fails the whole, and an empty
// string fails.
TEST(Strings, IsIntStringChecksPiecesOfFive) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"123456789012", true},  // pieces 12345, 67890, 12
      {u"99999999999999999999", true},
      {u"", false},
      {u"12a45", false},
      {u"12345a", false},       // the last piece "a"
      {u"-1234", true},
      {u" 1234", true},         // leading blanks pass the conversion
      {u"1234 ", false},        // trailing ones do not
      {u"$FFFF", true},         // hex is an integer to the platform too
  };
  for (auto [text, expected] : cases) EXPECT_EQ(IsIntString(text), expected) << rtl::UTF8Encode(text);
}

TEST(Colours, WebColoursAndTColorBytes) {
  // WebColorToTColor reverses all four bytes: 0x123456 (as 0x00123456) becomes 0x00563412, and a
  // high byte moves to the low end.
  EXPECT_EQ(uint32_t(WebColorToTColor(0x123456)), 0x00563412u);
  EXPECT_EQ(uint32_t(WebColorToTColor(0x11223344)), 0x44332211u);
  EXPECT_EQ(uint32_t(WebColorToTColor(int32_t(0xFF000080))), 0x800000FFu);
  // TColor2RGB reads red from the lowest byte, then green, then blue.
  uint8_t r, g, b;
  TColor2RGB(TColor(0x00563412), r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x12, 0x34, 0x56}));
  TColor2RGB(vcl::clBtnFace, r, g, b);  // not resolved: the constant's own bytes
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x0F, 0, 0}));
}

// --- monitors and windows, on a desktop ---------------------------------------------------------

class SharedWin : public ::testing::Test {
 protected:
  // Each test picks its own monitors; an empty list gives the desktop's default single monitor.
  // The window class uses the default procedure, so popups need no handler of their own.
  void Start(std::vector<win::TMonitorInfo> Monitors) {
    text::PinStandardFonts();
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    o.Monitors = std::move(Monitors);
    D = std::make_unique<win::TDesktop>(o);
    win::WNDCLASSEXW wc;
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = u"SharedWin";
    win::RegisterClassEx(&wc);
  }
  void TearDown() override {
    for (win::HWND w : FWindows) win::DestroyWindow(w);
    // The monitor and hung-window hooks are globals; restoring them keeps one test's overrides out
    // of the next.
    MonitorFromWindowFunc = &win::MonitorFromWindow;
    GetMonitorInfoFunc = &win::GetMonitorInfo;
    IsHungAppWindowFunc = nullptr;
    if (D) EXPECT_EQ(D->WindowCount(), 0u);
    D.reset();
  }
  win::HWND Popup(win::RECT R) {
    FWindows.push_back(win::CreateWindowEx(0, u"SharedWin", u"", win::WS_POPUP | win::WS_VISIBLE, R.Left, R.Top,
                                           R.Width(), R.Height(), nullptr, nullptr, nullptr, nullptr));
    return FWindows.back();
  }
  std::unique_ptr<win::TDesktop> D;
  std::vector<win::HWND> FWindows;
};

TEST_F(SharedWin, MonitorAreasComeFromTheNearestMonitor) {
  // There are two monitors. The primary spans {0, 0, 1000, 800} with a work area ending at 760;
  // the second spans {1000, 100, 1600, 600} with its work area starting at 130. Passing true asks
  // for the work area, false for the whole monitor.
  Start({{{0, 0, 1000, 800}, {0, 0, 1000, 760}, true}, {{1000, 100, 1600, 600}, {1000, 130, 1600, 600}, false}});
  const win::HWND left = Popup({10, 10, 110, 60});
  const win::HWND right = Popup({1200, 200, 1300, 260});
  EXPECT_TRUE(CheckMultiMonitors());
  EXPECT_EQ(GetPrimaryMonitorWorkArea(true), (TRect{0, 0, 1000, 760}));
  EXPECT_EQ(GetPrimaryMonitorWorkArea(false), (TRect{0, 0, 1000, 800}));
  EXPECT_EQ(GetMonitorWorkArea(left, true), (TRect{0, 0, 1000, 760}));
  EXPECT_EQ(GetMonitorWorkArea(right, true), (TRect{1000, 130, 1600, 600}));
  EXPECT_EQ(GetMonitorWorkArea(right, false), (TRect{1000, 100, 1600, 600}));
  // Without the monitor information: single-monitor behaviour.
  GetMonitorInfoFunc = nullptr;
  EXPECT_FALSE(CheckMultiMonitors());
  // With the hook cleared, even a window on the second monitor gets the primary work area.
  EXPECT_EQ(GetMonitorWorkArea(right, true), (TRect{0, 0, 1000, 760}));
}

TEST_F(SharedWin, OneMonitorGivesThePrimaryAreas) {
  Start({});
  const win::HWND w = Popup({10, 10, 110, 60});
  EXPECT_FALSE(CheckMultiMonitors());
  // The default monitor is 1920 by 1080, with a work area 40 pixels shorter.
  EXPECT_EQ(GetMonitorWorkArea(w, true), (TRect{0, 0, 1920, 1040}));
  EXPECT_EQ(GetMonitorWorkArea(w, false), (TRect{0, 0, 1920, 1080}));
}

TEST_F(SharedWin, BringToFrontExActivatesAndAMissingHungQueryMeansNotHung) {
  Start({});
  const win::HWND a = Popup({10, 10, 110, 60});
  const win::HWND b = Popup({50, 50, 150, 100});
  BringToFrontEx(a);
  EXPECT_EQ(win::GetForegroundWindow(), a);
  BringToFrontEx(b);
  EXPECT_EQ(win::GetForegroundWindow(), b);
  // No query: a window is not reported hung (it used to be).
  EXPECT_FALSE(IsHungAppWindowNT(a));
  // With a hook set, its answer is passed through, for null too.
  IsHungAppWindowFunc = [](win::HWND W) -> win::BOOL { return W != nullptr; };
  EXPECT_TRUE(IsHungAppWindowNT(a));
  EXPECT_FALSE(IsHungAppWindowNT(nullptr));
}

// --- text ----------------------------------------------------------------------------------------

TEST(Text, MeasuresLinesAsDrawTextDoes) {
  text::PinStandardFonts();
  gr32::TBitmap32 bmp;
  bmp.SetSize(200, 100);
  const win::TBitmapDC dc(&bmp);
  const int w = CalcTextWidthW(dc.Handle(), u"Skin");
  const int h = CalcTextHeightW(dc.Handle(), u"Skin");
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // Height grows with each CRLF-separated line, while width is that of the widest line.
  EXPECT_EQ(CalcTextHeightW(dc.Handle(), u"Skin\r\nSkin"), 2 * h);
  EXPECT_EQ(CalcTextWidthW(dc.Handle(), u"Skin\r\nSkin"), w);
  EXPECT_EQ(CalcTextWidthW(dc.Handle(), u""), 0);
  TRect r{0, 0, 200, 100};
  // With DT_CALCRECT, the height is returned and r's width is set to the text's width.
  EXPECT_EQ(KwDrawSkinText(dc.Handle(), u"Skin", r, win::DT_CALCRECT), h);
  EXPECT_EQ(r.Width(), w);
}

// --- image objects ---------------------------------------------------------------------------------

TEST(Images, BitmapsBecomePngsWithTheirAlpha) {
  // A null bitmap gives a null PNG.
  EXPECT_EQ(ConvertBmpToPng(nullptr), nullptr);
  vcl::TBitmap bmp;
  bmp.SetPixelFormat(vcl::pf32bit);
  bmp.SetSize(3, 2);
  // Pixels are stored as B, G, R, A, so pixel (2, 1) holds B 20, G 20, R 200 and A 121.
  for (int y = 0; y < 2; ++y) {
    uint8_t* p = bmp.ScanLine(y);
    for (int x = 0; x < 3; ++x) {
      p[4 * x] = uint8_t(10 * x);       // B
      p[4 * x + 1] = uint8_t(20 * y);   // G
      p[4 * x + 2] = 200;               // R
      p[4 * x + 3] = uint8_t(60 * x + y);  // A
    }
  }
  auto png = ConvertBmpToPng(&bmp);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Header().ColorType, vcl::COLOR_RGBALPHA);
  EXPECT_EQ(png->Header().BitDepth, 8);
  // TColor keeps red in its low byte: 200 | 20 << 8 | 20 << 16.
  EXPECT_EQ(png->Pixels(2, 1), TColor(0x00 | 200 | (20 << 8) | (20 << 16)));
  EXPECT_EQ(png->AlphaScanline(1)[2], 121);
  EXPECT_EQ(png->AlphaScanline(0)[0], 0);

  vcl::TBitmap rgb;
  rgb.SetPixelFormat(vcl::pf24bit);
  rgb.SetSize(2, 2);
  rgb.Canvas().Brush().SetColor(TColor(0x00336699));
  rgb.Canvas().FillRect({0, 0, 2, 2});
  auto plain = ConvertBmpToPng(&rgb);
  // A 24-bit source has no alpha, so the PNG gets a colour type without it.
  EXPECT_NE(plain->Header().ColorType, vcl::COLOR_RGBALPHA);
  EXPECT_EQ(plain->Pixels(1, 1), TColor(0x00336699));

  auto gp = PngToGPImage(png.get());
  ASSERT_TRUE(gp);
  EXPECT_EQ(gp->GetWidth(), 3u);
  // The converted image holds ARGB: alpha in the top byte, then red, green and blue.
  EXPECT_EQ(gp->Bitmap32().Pixel(2, 1), gr32::TColor32(121u << 24 | 200u << 16 | 20u << 8 | 20u));
  auto gb = BitToGPImage(&rgb);
  ASSERT_TRUE(gb);
  // TColor 0x00336699 is red 0x99, green 0x66 and blue 0x33, so the ARGB pixel's low bytes read
  // 0x996633.
  EXPECT_EQ(gb->Bitmap32().Pixel(0, 0) & 0xFFFFFF, 0x996633u);
}

// A 32-bit list keeps each image's alpha; a lower depth draws onto
// fuchsia, which becomes the PNG's colour key.
TEST(Images, ImageListImagesBecomePngs) {
  text::PinStandardFonts();
  EXPECT_EQ(GetPngFromImageList(nullptr, 0), nullptr);
  // The 8 by 4 strip splits into two 4 by 4 images. Image 0 is the left half, with a 2 by 2 red
  // corner at half alpha; image 1 is the right half, in green.
  gr32::TBitmap32 strip;
  strip.SetSize(8, 4);
  strip.Clear(0);
  strip.FillRectS(0, 0, 2, 2, 0x80FF0000);  // half-transparent red in the corner
  strip.FillRectS(4, 0, 8, 4, 0xFF00FF00);  // the second image: opaque green
  vcl::TImageList deep(nullptr);
  deep.SetSize(4, 4);
  ASSERT_EQ(deep.AddBitmap32(strip), 0);
  auto png = GetPngFromImageList(&deep, 0);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->Header().ColorType, vcl::COLOR_RGBALPHA);
  EXPECT_EQ(png->Pixels(0, 0), vcl::clRed);
  EXPECT_EQ(png->AlphaScanline(0)[0], 0x80);
  // Where the strip was cleared, alpha is 0.
  EXPECT_EQ(png->AlphaScanline(3)[3], 0);
  EXPECT_EQ(GetPngFromImageList(&deep, 7)->AlphaScanline(0)[0], 0);  // a bad index: all transparent

  vcl::TImageList shallow(nullptr);
  shallow.SetColorDepth(vcl::cd24Bit);
  shallow.SetSize(4, 4);
  ASSERT_EQ(shallow.AddBitmap32(strip), 0);
  auto keyed = GetPngFromImageList(&shallow, 0);
  ASSERT_TRUE(keyed);
  // At 24 bits, the PNG uses one-bit transparency keyed on fuchsia instead of an alpha channel.
  EXPECT_EQ(keyed->TransparencyMode(), vcl::ptmBit);
  EXPECT_EQ(keyed->TransparentColor(), vcl::clFuchsia);
  EXPECT_EQ(keyed->Pixels(3, 3), vcl::clFuchsia);  // background shows where the image is transparent
  EXPECT_EQ(keyed->Pixels(0, 0), vcl::clRed);      // cut to opaque at this depth
  // 0xFF00FF00 is full green, which is clLime in TColor terms.
  EXPECT_EQ(GetPngFromImageList(&shallow, 1)->Pixels(2, 2), vcl::clLime);
}

TEST(Images, ACanvasRegionIsCopiedIntoANewBitmap) {
  text::PinStandardFonts();
  vcl::TBitmap src;
  src.SetPixelFormat(vcl::pf32bit);
  src.SetSize(20, 10);
  src.Canvas().Brush().SetColor(vcl::clRed);
  src.Canvas().FillRect({0, 0, 20, 10});
  src.Canvas().Brush().SetColor(vcl::clBlue);
  src.Canvas().FillRect({5, 2, 8, 4});
  // The region {4, 1, 9, 5} gives a 5 by 4 bitmap whose (x, y) is source (x + 4, y + 1). The blue
  // block at source x 5..7, y 2..3 shows at copy x 1..3, y 1..2, and copy (4, 3) reads source (8,
  // 4), which is red again.
  auto copy = CopyCanvasRegionToBitmap(&src.Canvas(), {4, 1, 9, 5});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Width(), 5);
  EXPECT_EQ(copy->Height(), 4);
  EXPECT_EQ(copy->PixelFormat(), vcl::pf32bit);
  EXPECT_EQ(copy->Canvas().Pixels(0, 0), vcl::clRed);
  EXPECT_EQ(copy->Canvas().Pixels(1, 1), vcl::clBlue);
  EXPECT_EQ(copy->Canvas().Pixels(3, 2), vcl::clBlue);
  EXPECT_EQ(copy->Canvas().Pixels(4, 3), vcl::clRed);
}

}  // namespace
