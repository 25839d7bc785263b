// Reference pictures: nine-block frames, tiles, cover scaling, colour shifts
// and glowing captions, drawn from the default skin's images.

#include <gtest/gtest.h>

#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"
#include "src/drawing/uBitmapHelper.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResManager.h"
#include "tests/drawing/DrawingTest.h"
#include "tests/support/Golden.h"

using namespace riduze;
using namespace drawtest;
using gr32::TBitmap32;

namespace {

class DrawingGolden : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { text::PinStandardFonts(); }
  void SetUp() override {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
  }
  void TearDown() override { FreeRiDuzeResManagerObj(); }

  // The first 68x27 frame of the button strip, with the strip's properties.
  static void ButtonFrame(TBitmap32& Frame) {
    TRiDuzeImage* Strip = SkinImage(u"RiDuzeButton");
    ASSERT_NE(Strip, nullptr);
    Frame.SetSize(68, 27);
    CropBitmap32(Strip, &Frame, 0, 0);
    Strip->CopyPropertiesTo(Frame);
  }

  // Draws Img (its own draw mode) onto the board at (X, Y).
  static void Put(TBitmap32& Board, const TBitmap32& Img, int X, int Y) { Board.Draw(X, Y, Img); }
};

}  // namespace

// Button frames of several sizes: thirds in draw mode (top and bottom edges
// tiled) and copy mode, and explicit cap insets.
TEST_F(DrawingGolden, NineBlock) {
  TBitmap32 Frame;
  ButtonFrame(Frame);
  TBitmap32 Out;
  Board(Out, 440, 190);
  const struct {
    int W, H, X, Y;
    bool Blend;
  } Draws[] = {{200, 40, 4, 4, false},  {200, 40, 4, 50, true}, {120, 80, 210, 4, false},
               {100, 24, 334, 4, false}, {30, 18, 334, 34, false}, {200, 90, 4, 96, false}};
  for (const auto& D : Draws) {
    TBitmap32 Btn;
    Btn.SetSize(D.W, D.H);
    Btn.SetDrawMode(gr32::dmBlend);
    StretchBitmap(&Frame, &Btn, D.Blend);
    Put(Out, Btn, D.X, D.Y);
  }
  TBitmap32 Btn;
  Btn.SetSize(200, 60);
  Btn.SetDrawMode(gr32::dmBlend);
  DrawBitmapCapInsets(&Frame, &Btn, {4, 4, 64, 23}, false);
  Put(Out, Btn, 210, 96);
  ExpectMatchesGolden(Out, "drawing/nine_block", 1);
}

// Tiles of an icon from the origin and from a negative offset, and a strip
// tiled along a rectangle.
TEST_F(DrawingGolden, Tile) {
  TBitmap32 Out;
  Board(Out, 300, 130);
  TRiDuzeImage* Icon = SkinImage(u"RiDuzeMsgIcon_Info");
  ASSERT_NE(Icon, nullptr);
  TBitmap32 Area;
  Area.SetSize(140, 90);
  Area.SetDrawMode(gr32::dmBlend);
  TileBitmap(Icon, &Area);
  Put(Out, Area, 4, 4);
  Area.Clear(0);
  TileBitmap(Icon, &Area, -13, -27);
  Put(Out, Area, 152, 4);
  TBitmap32 Frame;
  ButtonFrame(Frame);
  TBitmap32 Band;
  Band.SetSize(290, 27);
  Band.SetDrawMode(gr32::dmBlend);
  TileBitmap(&Frame, &Band, TRect{20, 0, 48, 27}, TRect{0, 0, 290, 27});
  Put(Out, Band, 4, 99);
  ExpectMatchesGolden(Out, "drawing/tile", 1);
}

// Cover scaling into a wide and a tall rectangle, and the fill types.
TEST_F(DrawingGolden, CoverAndFillTypes) {
  TBitmap32 Out;
  Board(Out, 400, 130);
  TRiDuzeImage* Icon = SkinImage(u"RiDuzeMsgIcon_Question");
  ASSERT_NE(Icon, nullptr);
  TBitmap32 Wide, Tall;
  Wide.SetSize(120, 60);
  Wide.SetDrawMode(gr32::dmBlend);
  AutoStretchBitmapEx(Icon, &Wide);
  Put(Out, Wide, 4, 4);
  Tall.SetSize(50, 120);
  Tall.SetDrawMode(gr32::dmBlend);
  AutoStretchBitmap(Icon, &Tall, false, 0.5f, true);
  Put(Out, Tall, 130, 4);
  int X = 186;
  for (TKwPngFillType F : {ftNormal, ftCenter, ftStretch, ftAutoStretch}) {
    TBitmap32 Cell;
    Cell.SetSize(50, 70);
    Cell.SetDrawMode(gr32::dmBlend);
    DrawImage(Icon, &Cell, F);
    Put(Out, Cell, X, 4);
    X += 52;
  }
  TBitmap32 Scaled;
  ResizeBitmap32(Icon, &Scaled, 1.5f);
  Scaled.SetDrawMode(gr32::dmBlend);
  Put(Out, Scaled, 4, 68);
  ExpectMatchesGolden(Out, "drawing/cover", 1);
}

// The button strip recoloured: byte HSL shifts, the HSB shift, a colour mask
// and the edge fading of a background picture.
TEST_F(DrawingGolden, ColourShifts) {
  TRiDuzeImage* Strip = SkinImage(u"RiDuzeButton");
  ASSERT_NE(Strip, nullptr);
  TBitmap32 Out;
  Board(Out, 348, 4 + 31 * 6 + 144);
  auto Row = [&](int Index, auto&& Shift) {
    TBitmap32 Copy;
    Copy.Assign(*Strip);
    Shift(Copy);
    Put(Out, Copy, 4, 4 + 31 * Index);
  };
  Row(0, [](TBitmap32&) {});
  Row(1, [](TBitmap32& B) { ApplyHSL(&B, 64, 0, 0); });
  Row(2, [](TBitmap32& B) { ApplyHSL(&B, 128, 80, -30); });
  Row(3, [](TBitmap32& B) { ApplyHSL(&B, 0, -100, 20); });
  Row(4, [](TBitmap32& B) { GdipHSBAdjustment(&B, 150, 40, -10); });
  Row(5, [](TBitmap32& B) { ApplyColorMask32(&B, gr32::TColor32(0xFFE07020)); });
  // A synthetic background faded into its average colour over 100 pixels.
  TBitmap32 Pic;
  Pic.SetSize(300, 140);
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 300; ++x)
      Pic.SetPixel(x, y, gr32::Color32(uint8_t(x * 255 / 299), uint8_t(((x / 10 + y / 10) & 1) * 200), uint8_t(y)));
  TColor Avg = 0;
  MakeBmp(&Pic, Avg, {ssRight, ssBottom});
  Put(Out, Pic, 4, 4 + 31 * 6);
  ExpectMatchesGolden(Out, "drawing/hsl", 1);
}

// Glows of different colours and strengths behind captions, with the text
// drawn on top as the callers do.
TEST_F(DrawingGolden, GlowText) {
  TBitmap32 Out;
  Out.SetSize(260, 120);
  Out.Clear(0xFF30507A);
  FillGradient(&Out, 0x7A5030, 0xC0A080, {0, 60, 260, 120}, false);
  const text::TFontDesc Font = text::FontDesc(u"Tahoma", -16, {text::TFontStyle::Bold});
  const uint32_t Flags = text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE;
  const struct {
    TRect R;
    TColor Glow;
    int Radius;
    gr32::TColor32 Ink;
  } Lines[] = {{{0, 0, 130, 30}, 0xFFFFFE, 1, 0xFF000000}, {{130, 0, 260, 30}, 0xFFFFFE, 3, 0xFF000000},
               {{0, 30, 130, 60}, 0x00D7FF, 2, 0xFF202020}, {{130, 30, 260, 60}, 0x000000, 2, 0xFFFFFFFF},
               {{0, 60, 260, 90}, 0xFFFFFF, 1, 0xFF102040}, {{0, 90, 260, 120}, 0x2020FF, 4, 0xFFFFFFFF}};
  for (const auto& L : Lines) {
    const String Text = L.R.Width() > 200 ? u"Glowing caption text" : u"Caption";
    DrawEffectText(&Out, Font, L.R, Text, Flags, 0, L.Glow, L.Radius, false);
    TRect R = L.R;
    text::DrawText(Out, Text, R, Flags, Font, L.Ink);
  }
  ExpectMatchesGolden(Out, "drawing/glow_text", 2);
}
