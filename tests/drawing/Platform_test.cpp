// The drawing functions on the platform's pictures: PNG images, platform
// bitmaps, canvases and device contexts. Where a form on gr32 bitmaps
// exists, the platform form must give the same pixels.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/vcl/Graphics.h"
#include "src/drawing/uBitmapHelper.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "tests/drawing/DrawingTest.h"
#include "tests/support/Golden.h"

using namespace riduze;
using namespace drawtest;
using gr32::TBitmap32;

namespace {

// An RGBA PNG of coded pixels; with Holes every pixel with x + y odd is
// half transparent.
std::unique_ptr<vcl::TPngImage> CodedPng(int32_t W, int32_t H, bool Holes = false) {
  TBitmap32 B;
  FillCoded(B, W, H);
  // Only the odd-parity cells get alpha 128, so (1,0) is the first half-transparent pixel and
  // (0,0) stays opaque; the crop and conversion tests below read these values back.
  if (Holes)
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if ((x + y) & 1) B.SetPixel(x, y, gr32::SetAlpha(B.Pixel(x, y), 128));
  auto P = std::make_unique<vcl::TPngImage>();
  P->Assign(&B);
  return P;
}

// An RGB PNG (no alpha) of wide-coded pixels.
std::unique_ptr<vcl::TPngImage> RgbPng(int32_t W, int32_t H) {
  // COLOR_RGB at 8 bits gives a PNG with no alpha channel, so these images exercise the opaque
  // branches of the converters.
  auto P = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGB, 8, W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) P->SetPixels(x, y, gr32::WinColor(CodedWide(x, y)));
  return P;
}

// Reads a PNG pixel back as a TColor32 so it can be compared directly with Coded and CodedWide.
TColor32 PngPixel(const vcl::TPngImage& P, int x, int y) { return gr32::Color32(P.Pixels(x, y)); }

void RandomFill(TBitmap32& B, int W, int H, uint32_t Seed) {
  // A fixed seed makes every run draw the same pixels.
  std::mt19937 Rng(Seed);
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, TColor32(Rng()) | 0xFF000000u);
}

// Compares only the bytes at shifts 0, 8 and 16, so alpha differences between two forms never fail
// the test; Tolerance allows a per-channel difference from rounding.
void ExpectSameRGB(const TBitmap32& A, const TBitmap32& B, int Tolerance = 0) {
  // The sizes are asserted first because the loops index B with A's width and height.
  ASSERT_EQ(A.Width(), B.Width());
  ASSERT_EQ(A.Height(), B.Height());
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      for (int Sh : {0, 8, 16})
        ASSERT_NEAR(int((A.Pixel(x, y) >> Sh) & 0xFF), int((B.Pixel(x, y) >> Sh) & 0xFF), Tolerance)
            << x << "," << y << " " << Hex(A.Pixel(x, y)) << " " << Hex(B.Pixel(x, y));
}

// A device context over a bitmap, deleted at the end of the scope.
struct TDC {
  win::HDC Dc;
  explicit TDC(TBitmap32& B) : Dc(win::CreateDCForBitmap(&B)) {}
  // Deleting the context in the destructor ties it to the scope; the tests close that scope before
  // they read the bitmap.
  ~TDC() { win::DeleteDC(Dc); }
};

}  // namespace

// --- PNG images onto bitmaps ----------------------------------------------------------

TEST(PngDrawing, ConvertedLikeTheStoreLoadsFiles) {
  auto Png = CodedPng(4, 4, true);
  TBitmap32 B;
  // A PNG with alpha returns true and gives dmBlend, and the half-transparent pixel keeps its
  // alpha of 128.
  EXPECT_TRUE(PngToBitmap32(*Png, B));
  EXPECT_EQ(B.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(B.Pixel(1, 0), gr32::SetAlpha(Coded(1, 0), 128));
  auto Opaque = RgbPng(3, 2);
  // An RGB PNG returns false and gives dmOpaque, with the colours unchanged.
  EXPECT_FALSE(PngToBitmap32(*Opaque, B));
  EXPECT_EQ(B.DrawMode(), gr32::dmOpaque);
  EXPECT_EQ(B.Pixel(2, 1), CodedWide(2, 1));
  vcl::TPngImage Empty;
  // An empty PNG also returns false and leaves B empty, even though B held pixels from the
  // previous call.
  EXPECT_FALSE(PngToBitmap32(Empty, B));
  EXPECT_TRUE(B.Empty());
}

TEST(PngDrawing, FillTypes) {
  auto Png = CodedPng(10, 10, true);
  TBitmap32 Dst;
  Dst.SetSize(10, 10);
  // An opaque black ground makes any blending visible: an opaque pixel arrives unchanged, a
  // half-transparent one does not.
  Dst.Clear(0xFF000000);
  DrawPng(Png.get(), &Dst, ftNormal);  // through a device context, blended
  EXPECT_EQ(Dst.Pixel(0, 0), Coded(0, 0));
  EXPECT_NE(Dst.Pixel(1, 0), Coded(1, 0));
  // Even after blending, the target pixel stays fully opaque.
  EXPECT_EQ(Dst.Pixel(1, 0) >> 24, 0xFFu);
  Dst.SetSize(20, 20);
  Dst.Clear(0xFF000000);
  // Centring 10 in 20 gives an offset of (20 - 10) / 2 = 5, so PNG (0,0) lands on (5,5) and (4,4)
  // keeps the ground.
  DrawPng(Png.get(), &Dst, ftCenter);
  EXPECT_EQ(Dst.Pixel(5, 5), Coded(0, 0));
  EXPECT_EQ(Dst.Pixel(4, 4), 0xFF000000u);
  Dst.Clear(0);
  // Tiling maps (12,14) to (12 mod 10, 14 mod 10) = (2,4); 2 + 4 is even, so that pixel is opaque,
  // and its alpha is set to 255 for the comparison.
  DrawPng(Png.get(), &Dst, ftTile);
  EXPECT_EQ(Dst.Pixel(12, 14), gr32::SetAlpha(Coded(2, 4), 255));
  DrawPng(Png.get(), &Dst, ftAutoStretch);  // thirds: corners kept
  // The corner (19,0) of the 20-wide target comes from PNG corner (9,0); only RGB is compared.
  EXPECT_EQ(Dst.Pixel(19, 0) & 0xFFFFFF, Coded(9, 0) & 0xFFFFFF);
  // ftStretch gives the target the PNG's aspect at the target's width.
  Dst.SetSize(30, 7);
  DrawPng(Png.get(), &Dst, ftStretch);
  EXPECT_EQ(Dst.Width(), 30);
  // A 10 by 10 PNG at a width of 30 gives a height of 30 * 10 / 10 = 30, which replaces the 7.
  EXPECT_EQ(Dst.Height(), 30);
  // After ftGradient and the empty and null calls, the check at (3,3) still expects this clear
  // colour.
  Dst.Clear(0xFF123456);
  DrawPng(Png.get(), &Dst, ftGradient);
  vcl::TPngImage Empty;
  DrawPng(&Empty, &Dst, ftNormal);
  DrawPng(nullptr, &Dst, ftTile);
  EXPECT_EQ(Dst.Pixel(3, 3), 0xFF123456u);
}

TEST(PngDrawing, Png2BitmapSameSizeOrThirds) {
  auto Png = CodedPng(9, 9);
  TBitmap32 Dst;
  Dst.SetSize(9, 9);
  // At equal size, the copy is pixel for pixel.
  Png2Bitmap(Png.get(), &Dst, false);
  EXPECT_EQ(Dst.Pixel(4, 4), Coded(4, 4));
  Dst.SetSize(30, 9);
  Png2Bitmap(Png.get(), &Dst, false);  // same height: the middle column stretched
  EXPECT_EQ(Dst.Pixel(0, 0), Coded(0, 0));
  // The corners survive the stretch: (29,8) is PNG (8,8).
  EXPECT_EQ(Dst.Pixel(29, 8), Coded(8, 8));
}

TEST(PngDrawing, DrawPictureByGraphicKind) {
  TBitmap32 Dst;
  Dst.SetSize(12, 12);
  Dst.Clear(0xFF000000);
  vcl::TPicture Pic;
  // A picture with no graphic draws nothing.
  DrawPicture(&Pic, 0, 0, &Dst);  // no graphic
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFF000000u);
  auto Png = CodedPng(4, 4);
  Pic.SetGraphic(Png.get());
  DrawPicture(&Pic, 2, 3, &Dst);
  // The PNG is placed at (2,3), so its first pixel is read back there.
  EXPECT_EQ(Dst.Pixel(2, 3), Coded(0, 0));
  vcl::TBitmap Bmp(3, 3);  // pf32bit, cleared to transparent black
  // TColor 0x0000FF reads back as 0xFFFF0000 in TColor32 order; drawn at (5,5), canvas pixel (1,1)
  // lands on (6,6).
  Bmp.Canvas().SetPixels(1, 1, 0x0000FF);
  Pic.SetGraphic(&Bmp);
  Dst.Clear(0xFFFFFFFF);
  DrawPicture(&Pic, 5, 5, &Dst);
  EXPECT_EQ(Dst.Pixel(6, 6), 0xFFFF0000u);
}

TEST(Conversions, PngsToBitmapsAndJpeg) {
  auto A = CodedPng(3, 3, true);
  auto B = RgbPng(2, 2);
  TArrayOfBitmap32 Bmps{new TBitmap32};  // freed by the call
  // The null entry in the middle gives a null bitmap at the same index, and the list keeps its
  // three entries.
  Pngs2Bmps(TPngArray{A.get(), nullptr, B.get()}, Bmps);
  ASSERT_EQ(Bmps.size(), 3u);
  EXPECT_EQ(Bmps[1], nullptr);
  EXPECT_EQ(Bmps[0]->DrawMode(), gr32::dmOpaque);
  // Without the flag, the first bitmap is dmOpaque but still keeps the 128 alpha bytes of the PNG.
  EXPECT_EQ(Bmps[0]->Pixel(1, 0) >> 24, 128u);
  EXPECT_EQ(Bmps[2]->Pixel(1, 1), CodedWide(1, 1));
  FreeArrayBmps(Bmps);

  TPngArray9Block Nine{};
  Nine[0][0] = A.get();
  Nine[2][1] = B.get();
  TArray9BlockBitmap32 Out{};
  // With true, a source that has alpha gives dmBlend; the RGB source gives dmOpaque either way,
  // and empty cells stay null.
  Pngs2Bmps(Nine, Out, true);
  EXPECT_EQ(Out[0][0]->DrawMode(), gr32::dmBlend);
  EXPECT_EQ(Out[2][1]->DrawMode(), gr32::dmOpaque);
  EXPECT_EQ(Out[1][1], nullptr);
  // Converting again with false switches the same cell to dmOpaque.
  Pngs2Bmps(Nine, Out, false);
  EXPECT_EQ(Out[0][0]->DrawMode(), gr32::dmOpaque);
  FreeArray9BlockBmp(Out);

  TBitmap32 Photo;
  FillCodedWide(Photo, 24, 16);
  vcl::TJPEGImage Jpeg;
  // The JPEG keeps the 24 by 16 size of the bitmap.
  Bmp32ToJpg(&Photo, &Jpeg);
  EXPECT_EQ(Jpeg.Width(), 24);
  EXPECT_EQ(Jpeg.Height(), 16);
}

// --- Platform bitmaps, canvases, device contexts ---------------------------------------

TEST(PlatformEffects, BlurOfA24BitBitmapMatchesTheBitmapForm) {
  TBitmap32 Ref;
  RandomFill(Ref, 23, 11, 5);
  vcl::TBitmap Bmp;
  Bmp.Assign(&Ref);
  // Switching to pf24bit tests the three-byte form of the blur against the 32-bit one.
  Bmp.SetPixelFormat(vcl::pf24bit);
  KwBoxBlur(&Bmp, 2, 2);
  // Both forms use the same radii, so tolerance 0 requires identical colours.
  KwBoxBlur(&Ref, 2, 2);
  // The blur leaves the pixel format unchanged.
  EXPECT_EQ(Bmp.PixelFormat(), vcl::pf24bit);
  TBitmap32 Back;
  BitmapToBitmap32(Bmp, Back);
  ExpectSameRGB(Back, Ref);
}

TEST(PlatformEffects, CanvasFormsMatchTheBitmapForms) {
  text::PinStandardFonts();
  TBitmap32 Ref;
  RandomFill(Ref, 90, 30, 11);
  vcl::TBitmap Bmp;
  Bmp.Assign(&Ref);
  vcl::TCanvas& C = Bmp.Canvas();
  // The bitmap form below is given C.Font().Desc(), so both forms draw with this font height.
  C.Font().SetHeight(-14);
  const TRect R{5, 2, 85, 28};
  // Centred both ways in R on a single line; the same R and Flags go to both forms.
  const uint32_t Flags = text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE;
  DrawEffectText(&C, R, u"Glow", Flags, 0, 0x00FFFF, 2, false);
  // The bitmap form takes the font description from the canvas, so both texts are measured alike.
  DrawEffectText(&Ref, C.Font().Desc(), R, u"Glow", Flags, 0, 0x00FFFF, 2, false);
  FillGradient(&C, 0x0000FF, 0xFF0000, {10, 20, 60, 0}, false);  // bottom above top: nothing
  // The two calls must give the same pixels with the flag set to true.
  FillGradient(&C, 0x0000FF, 0xFF0000, {10, 20, 60, 26}, true);
  FillGradient(&Ref, 0x0000FF, 0xFF0000, {10, 20, 60, 26}, true);
  // Corner value 8 for both forms; everything drawn on C is compared with Ref at tolerance 0.
  DrawRoundRectangle(&C, {60, 4, 88, 18}, 0x00FF00, 8);
  DrawRoundRectangle(&Ref, {60, 4, 88, 18}, 0x00FF00, 8);
  TBitmap32 Back;
  Bmp.ToBitmap32(Back);
  ExpectSameRGB(Back, Ref);
}

TEST(PlatformEffects, DeviceContextWashAndSolidFill) {
  TBitmap32 B;
  B.SetSize(8, 8);
  B.Clear(0xFF000000);
  {
    TDC Dc(B);
    // White at 51 over black gives 255 * 51 / 255 = 51 = 0x33 per channel, so (2,2) becomes
    // 0xFF333333.
    ColorBlend(Dc.Dc, {2, 2, 6, 6}, 0xFFFFFF, 51);
    // Origin (0,0), 2 wide and 1 high: (1,0) turns red and (2,0) stays black.
    FillSolidRect(Dc.Dc, 0, 0, 2, 1, 0x0000FF);
    // A null context must draw nothing; a full white wash at 255 would have turned (1,1) white, so
    // the black expected there shows nothing was drawn.
    ColorBlend(win::HDC(nullptr), {0, 0, 8, 8}, 0xFFFFFF, 255);
  }
  EXPECT_EQ(B.Pixel(2, 2), 0xFF333333u);
  EXPECT_EQ(B.Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(B.Pixel(1, 0), 0xFFFF0000u);
  EXPECT_EQ(B.Pixel(2, 0), 0xFF000000u);
}

TEST(PlatformEffects, FadingThroughDeviceContextsMatchesTheBitmapForms) {
  TBitmap32 Src, A, B;
  RandomFill(Src, 40, 30, 3);
  RandomFill(A, 40, 30, 4);
  // B starts as a copy of A, so A, drawn through contexts, and B, drawn as a bitmap, can be
  // compared at the end.
  B.Assign(A);
  {
    TDC Des(A), S(Src);
    // The two forms must also return the same value.
    EXPECT_EQ(DrawVerticalTransition(Des.Dc, S.Dc, {3, 2, 37, 28}, 100, 0),
              DrawVerticalTransition(&B, &Src, {3, 2, 37, 28}, 100, 0));
    DrawBKImageCross(Des.Dc, S.Dc, {10, 5, 30, 25}, 0x336699);
    // A zero-height rectangle returns 0, and the final comparison shows it left A unchanged.
    EXPECT_EQ(DrawVerticalTransition(Des.Dc, S.Dc, {0, 0, 5, 0}, 0, 100), 0);
  }
  // The cross on B comes after the transition, the same order as on A; tolerance 1 allows rounding
  // differences between the two paths.
  DrawBKImageCross(&B, &Src, {10, 5, 30, 25}, 0x336699);
  ExpectSameRGB(A, B, 1);
}

TEST(PlatformEffects, PlatformBitmapFormsOfTheFadeAndTheShift) {
  TBitmap32 Ref;
  FillCodedWide(Ref, 150, 120);
  vcl::TBitmap Bmp;
  Bmp.Assign(&Ref);
  TColor A1 = 0, A2 = 0;
  MakeBmp(&Bmp, A1, {});
  MakeBmp(&Ref, A2, {});
  // Both forms must write the same colour into their output argument.
  EXPECT_EQ(A1, A2);
  // The result is pf24bit.
  EXPECT_EQ(Bmp.PixelFormat(), vcl::pf24bit);
  TBitmap32 Back;
  BitmapToBitmap32(Bmp, Back);
  ExpectSameRGB(Back, Ref);

  RandomFill(Ref, 16, 9, 8);
  Bmp.Assign(&Ref);
  Bmp.SetPixelFormat(vcl::pf24bit);
  // Same hue, saturation and brightness values on both forms; the platform bitmap comes back as
  // pf32bit.
  GdipHSBAdjustment(&Bmp, 90, 20, -10);
  GdipHSBAdjustment(&Ref, 90, 20, -10);
  EXPECT_EQ(Bmp.PixelFormat(), vcl::pf32bit);
  BitmapToBitmap32(Bmp, Back);
  ExpectSameRGB(Back, Ref);
}

TEST(PlatformEffects, SetBitmapAlphaMakesBlackOfOneAlpha) {
  vcl::TBitmap Bmp;
  Bmp.SetPixelFormat(vcl::pf24bit);
  Bmp.SetSize(3, 2);
  // Alpha is applied to a blank 24-bit bitmap, which comes back as pf32bit.
  SetBitmapAlpha(&Bmp, 77);
  ASSERT_EQ(Bmp.PixelFormat(), vcl::pf32bit);
  // In a 3-pixel row of 4 bytes each, pixel 2 takes bytes 8 to 11; the test expects its first byte
  // to be 0 and its last to be 77.
  const uint8_t* Row = Bmp.ScanLine(1);
  EXPECT_EQ(Row[8], 0);
  EXPECT_EQ(Row[11], 77);
}

TEST(PlatformEffects, RoundRectanglePathOfFourArcs) {
  // The bounds checked below show the arguments are x, y, width and height.
  auto Path = CreateRoundRectangle(win::gp::MakeRect(10, 20, 100, 50), 20);
  win::gp::TGPRectF Bounds;
  ASSERT_EQ(Path->GetBounds(&Bounds), win::gp::Ok);
  EXPECT_NEAR(Bounds.X, 10, 0.01);
  EXPECT_NEAR(Bounds.Y, 20, 0.01);
  EXPECT_NEAR(Bounds.Width, 100, 0.01);
  EXPECT_NEAR(Bounds.Height, 50, 0.01);
  EXPECT_EQ(Path->GetFillMode(), win::gp::FillModeAlternate);
  // All four corners form one figure with alternate filling.
  ASSERT_EQ(Path->Figures().size(), 1u);
}

// Pictures that fit, are too wide, too high, and too large, each in a
// circle over a striped background.
TEST(PlatformEffects, ImageInCircle) {
  TBitmap32 Out;
  Out.SetSize(4 * 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < Out.Width(); ++x) Out.SetPixel(x, y, ((x + y) / 6) & 1 ? 0xFFE0E0E0 : 0xFFB0C4DE);
  // Each cell is 60 by 60: 30x20 fits, 120x30 is too wide, 24x100 too high, and 200x150 too large
  // both ways.
  const int Sizes[4][2] = {{30, 20}, {120, 30}, {24, 100}, {200, 150}};
  {
    TDC Dc(Out);
    for (int i = 0; i < 4; ++i) {
      TBitmap32 Pic;
      Pic.SetSize(Sizes[i][0], Sizes[i][1]);
      for (int y = 0; y < Pic.Height(); ++y)
        for (int x = 0; x < Pic.Width(); ++x)
          Pic.SetPixel(x, y, gr32::Color32(uint8_t(x * 255 / Pic.Width()), 60, uint8_t(y * 255 / Pic.Height())));
      // The frame marks the picture's edges, so any cut is visible.
      Pic.FrameRectS(Pic.BoundsRect(), 0xFFFFFF00);
      win::gp::TGPBitmap Img(Pic);
      // Cell i starts at i * 64 and is inset by 2 on each side.
      DrawImageInCircle(Dc.Dc, {i * 64 + 2, 2, i * 64 + 62, 62}, &Img, 0x202020);
    }
    // A null context and a null image must be accepted without drawing.
    DrawImageInCircle(nullptr, {0, 0, 10, 10}, nullptr, 0);
  }
  // Matches the stored golden image with a tolerance of 1.
  ExpectMatchesGolden(Out, "drawing/image_in_circle", 1);
}

// --- PNG images -------------------------------------------------------------------------

TEST(PngImages, CropAndCopy) {
  auto Src = CodedPng(10, 8, true);
  vcl::TPngImage Dst(vcl::COLOR_RGBALPHA, 8, 4, 3);
  // The arguments are x, y, width and height: 6 + 4 = 10 and 5 + 3 = 8 end exactly at the source's
  // edges.
  CropPNG(Src.get(), 6, 5, 4, 3, &Dst);
  EXPECT_EQ(PngPixel(Dst, 0, 0), Coded(6, 5));
  EXPECT_EQ(Dst.AlphaScanline(0)[0], 128);  // (6, 5): x + y odd
  // (7,5) is even, so it is opaque.
  EXPECT_EQ(Dst.AlphaScanline(0)[1], 255);
  // TRect is only a carrier for x, y, width and height here: 7 + 4 > 10, 6 + 3 > 8, a negative x
  // and a negative width each throw.
  for (TRect Bad : {TRect{7, 0, 4, 3}, TRect{0, 6, 4, 3}, TRect{-1, 0, 2, 2}, TRect{0, 0, -1, 2}})
    EXPECT_THROW(CropPNG(Src.get(), Bad.Left, Bad.Top, Bad.Right, Bad.Bottom, &Dst), rtl::EInvalidGraphic);
  // A target smaller than the area takes what it holds.
  vcl::TPngImage Small(vcl::COLOR_RGB, 8, 2, 2);
  CropPNG(Src.get(), 0, 0, 10, 8, &Small);
  EXPECT_EQ(PngPixel(Small, 1, 1), Coded(1, 1));
  CopyPng(Src.get(), &Small, 3);
  // The third argument is the source x, so target (0,0) reads source (3,0).
  EXPECT_EQ(PngPixel(Small, 0, 0), Coded(3, 0));
  CopyPng(Src.get(), &Small, 8, 6);
  // From (8,6), target (1,1) reads (9,7), the source's last pixel.
  EXPECT_EQ(PngPixel(Small, 1, 1), Coded(9, 7));
  // Starting at x 9, a 2-wide target would reach column 10, past the source.
  EXPECT_THROW(CopyPng(Src.get(), &Small, 9), rtl::EInvalidGraphic);
}

TEST(PngImages, FillRepeatsFromTheTopLeft) {
  auto Tile = CodedPng(3, 2);
  vcl::TPngImage Dst(vcl::COLOR_RGBALPHA, 8, 10, 7);
  // Area (1,1), 7 wide and 100 high; the height is cut to the target's 7 rows.
  FillPng(Tile.get(), &Dst, 1, 1, 7, 100);
  EXPECT_EQ(PngPixel(Dst, 1, 1), Coded(0, 0));
  // (7,6) is (6,5) inside the area; with a 3 by 2 tile that gives (6 mod 3, 5 mod 2) = (0,1).
  EXPECT_EQ(PngPixel(Dst, 7, 6), Coded(0, 1));
  EXPECT_EQ(Dst.AlphaScanline(6)[7], 255);
  EXPECT_EQ(Dst.AlphaScanline(6)[8], 0);  // outside the area
  // Row 0 is above the area, so the new target's alpha of 0 is still there.
  EXPECT_EQ(Dst.AlphaScanline(0)[1], 0);
  FillPng(Tile.get(), &Dst, -5, -5, 2, 2);  // negative positions count as 0
  EXPECT_EQ(PngPixel(Dst, 0, 0), Coded(0, 0));
}

TEST(PngImages, SplitsWithRemainders) {
  auto Png = RgbPng(11, 8);
  TPngArray Pieces;
  // 11 / 3 = 3 per piece, so piece 2 starts at column 6.
  SplitePng(Png.get(), 3, Pieces);
  ASSERT_EQ(Pieces.size(), 3u);
  EXPECT_EQ(Pieces[2]->Width(), 3);
  EXPECT_EQ(PngPixel(*Pieces[2], 0, 0), CodedWide(6, 0));
  // A count of 0 leaves the array empty.
  SplitePng(Png.get(), 0, Pieces);
  EXPECT_TRUE(Pieces.empty());
  TPngArray3Block Three{};
  // Without a side size the widths are 3, 3 and 5; the last part takes the remainder and starts at
  // column 6.
  SplitePngTo3horzBlock(Png.get(), Three);
  EXPECT_EQ(Three[0]->Width(), 3);
  EXPECT_EQ(Three[2]->Width(), 5);
  EXPECT_EQ(PngPixel(*Three[2], 4, 7), CodedWide(10, 7));
  // With sides of 2, the middle is 11 - 4 = 7 wide and the right part starts at 9.
  SplitePngTo3horzBlock(Png.get(), 2, Three);
  EXPECT_EQ(Three[1]->Width(), 7);
  EXPECT_EQ(PngPixel(*Three[2], 0, 0), CodedWide(9, 0));
  // 8 rows give heights 2, 2 and 4; the last part starts at row 4.
  SplitePngTo3vertBlock(Png.get(), Three);
  EXPECT_EQ(Three[2]->Height(), 4);
  EXPECT_EQ(PngPixel(*Three[2], 0, 0), CodedWide(0, 4));
  FreeArray3BlockPng(Three);
  TPngArray9Block Nine{};
  SplitePngTo9Block(Png.get(), Nine);
  // Unlike SpliteImgTo9Block, which indexes [column][row].
  EXPECT_EQ(Nine[2][0]->Height(), 4);  // [row][column]
  EXPECT_EQ(Nine[0][2]->Width(), 5);
  EXPECT_EQ(PngPixel(*Nine[1][2], 0, 0), CodedWide(6, 2));
  FreeArray9BlockPng(Nine);
}

TEST(PngImages, ThreePartAndNineBlockResizesRepeat) {
  auto Png = RgbPng(9, 9);
  // With side 0, the sides are thirds of 3; the middle columns 3 to 5 repeat with period 3, so x 6
  // reads 3 and the right third, 17 to 19, reads 6 to 8.
  std::unique_ptr<vcl::TPngImage> R(ResizeHorzPng(Png.get(), 20, 0));
  ASSERT_EQ(R->Width(), 20);
  EXPECT_EQ(PngPixel(*R, 2, 4), CodedWide(2, 4));
  EXPECT_EQ(PngPixel(*R, 3, 4), CodedWide(3, 4));
  EXPECT_EQ(PngPixel(*R, 6, 4), CodedWide(3, 4));  // the middle third repeated
  EXPECT_EQ(PngPixel(*R, 17, 4), CodedWide(6, 4));
  R.reset(ResizeHorzPng(Png.get(), 2, 0));
  EXPECT_EQ(R->Width(), 2);
  // Rows 3 to 5 repeat: row 6 reads 3, and the bottom rows 12 to 14 read 6 to 8.
  R.reset(ResizeVertPng(Png.get(), 15));
  EXPECT_EQ(PngPixel(*R, 0, 5), CodedWide(0, 5));
  EXPECT_EQ(PngPixel(*R, 0, 6), CodedWide(0, 3));
  EXPECT_EQ(PngPixel(*R, 0, 14), CodedWide(0, 8));
  R.reset(ResizePng(Png.get(), 14, 14, {2, 2, 7, 7}));
  EXPECT_EQ(PngPixel(*R, 13, 13), CodedWide(8, 8));
  EXPECT_EQ(PngPixel(*R, 7, 7), CodedWide(2, 2));
  EXPECT_EQ(PngPixel(*R, 7, 0), CodedWide(2, 0));
  R.reset(ResizePng(Png.get(), 14, 14, {5, 5, 2, 2}));  // does not fit: thirds
  EXPECT_EQ(PngPixel(*R, 3, 3), CodedWide(3, 3));
  EXPECT_EQ(PngPixel(*R, 6, 6), CodedWide(3, 3));
  // A negative width gives an empty image rather than null; only a null source gives null.
  R.reset(ResizePng(Png.get(), -3, 5));
  EXPECT_TRUE(R->Empty());
  EXPECT_EQ(ResizePng(nullptr, 5, 5), nullptr);
  vcl::TBitmap Target(20, 12);
  ExtendPicture(Png.get(), &Target);
  TBitmap32 Back;
  Target.ToBitmap32(Back);
  // The corner of the extended 20 by 12 picture still comes from PNG (8,8).
  EXPECT_EQ(Back.Pixel(19, 11) & 0xFFFFFF, CodedWide(8, 8) & 0xFFFFFF);
}

TEST(PngImages, PaletteImagesCopyThroughColours) {
  vcl::TPngImage Pal(vcl::COLOR_PALETTE, 4, 6, 6);
  Pal.SetPalette({0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) Pal.SetPixels(x, y, x < 3 ? 0x0000FF : 0xFF0000);
  // Doubling the width keeps the palette colour type, and each half keeps its colour.
  std::unique_ptr<vcl::TPngImage> R(ResizePng(&Pal, 12, 6));
  EXPECT_EQ(R->Header().ColorType, vcl::COLOR_PALETTE);
  EXPECT_EQ(R->Pixels(0, 0), 0x0000FF);
  EXPECT_EQ(R->Pixels(11, 5), 0xFF0000);
  vcl::TPngImage Rgb(vcl::COLOR_RGB, 8, 2, 2);
  // Cropping from a palette image into an RGB one copies colours: (1,1) is source (4,4), in the
  // right half.
  CropPNG(&Pal, 3, 3, 2, 2, &Rgb);
  EXPECT_EQ(Rgb.Pixels(1, 1), 0xFF0000);
}
