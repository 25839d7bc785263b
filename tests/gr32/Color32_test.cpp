// Colour conversions: window-system colours (with the system colour table)
// to and from TColor32, components, intensity and grey.

#include <gtest/gtest.h>

#include "platform/gr32/Color32.h"

namespace gr32 {
namespace {

TEST(Color32, FromWindowColours) {
  struct {
    TColor In;
    TColor32 Out;
  } const Cases[] = {
      {0x000000FF, 0xFFFF0000},                   // clRed ($BBGGRR)
      {0x00FF0000, 0xFF0000FF},                   // clBlue
      {0x00123456, 0xFF563412},                   // byte order swapped, alpha 255
      {TColor(0x8000000F), 0xFFF0F0F0},           // clBtnFace
      {TColor(0x80000005), 0xFFFFFFFF},           // clWindow
      {TColor(0x80000008), 0xFF000000},           // clWindowText
      {TColor(0x8000000D), 0xFF0078D7},           // clHighlight
      {TColor(0x80000018), 0xFFFFFFE1},           // clInfoBk
      {TColor(0x800000FF), 0xFF000000},           // unknown index: black
  };
  for (const auto& C : Cases) EXPECT_EQ(Color32(C.In), C.Out) << std::hex << C.In;
}

TEST(Color32, SystemTableAndColorToRGB) {
  EXPECT_EQ(GetSysColorValue(15), 0x00F0F0F0u);  // COLOR_BTNFACE
  EXPECT_EQ(GetSysColorValue(13), 0x00D77800u);  // COLOR_HIGHLIGHT as $BBGGRR
  EXPECT_EQ(GetSysColorValue(-1), 0u);
  EXPECT_EQ(GetSysColorValue(31), 0u);
  EXPECT_EQ(ColorToRGB(TColor(0x80000010)), TColor(0x00A0A0A0));  // clBtnShadow
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456);
  EXPECT_EQ(ColorToRGB(0x1FFFFFFF), 0x1FFFFFFF);  // clNone is not a system colour
}

TEST(Color32, WinColorDropsAlphaAndRoundTrips) {
  EXPECT_EQ(WinColor(0x80563412), 0x00123456);
  for (TColor C : {0x00000000, 0x00FFFFFF, 0x00010203, 0x00FEDCBA}) EXPECT_EQ(WinColor(Color32(C)), C);
}

TEST(Color32, ComponentsIntensityAndGrey) {
  constexpr TColor32 C = Color32(10, 20, 30, 40);
  static_assert(C == 0x280A141E);
  EXPECT_EQ(AlphaComponent(C), 40);
  EXPECT_EQ(RedComponent(C), 10);
  EXPECT_EQ(GreenComponent(C), 20);
  EXPECT_EQ(BlueComponent(C), 30);
  EXPECT_EQ(SetAlpha(C, 255), 0xFF0A141Eu);
  // (61*R + 174*G + 21*B) div 256.
  EXPECT_EQ(Intensity(clWhite32), 255);
  EXPECT_EQ(Intensity(Color32(100, 0, 0)), 23);
  EXPECT_EQ(Intensity(Color32(0, 100, 0)), 67);
  EXPECT_EQ(Intensity(Color32(0, 0, 100)), 8);
  EXPECT_EQ(ColorToGrayscale(0x80FF0000), 0x803C3C3Cu);  // 61*255/256 = 60, alpha kept
  EXPECT_EQ(Gray32(7, 9), 0x09070707u);
}

}  // namespace
}  // namespace gr32
