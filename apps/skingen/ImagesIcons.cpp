// Message icons, 40 x 40: a coloured disc (a rounded triangle for the
// warning) with a warm white mark, a faint lighter top and a soft shadow.

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

constexpr TColor32 kMark = RGB(0xFFFDF4);
constexpr double kMarkWidth = 3.4;

// The disc: the colour with a slightly lighter top, over a soft shadow.
void PaintDisc(TBitmap32& Bmp, TColor32 Color) {
  const TShape disc = Circle(20, 19.5, 17.5);
  Shadow(Bmp, disc, RGB(0x000000, 56), 1, 0, 1);
  Erase(Bmp, disc);
  Fill(Bmp, disc, TPaint::Vertical(2, Mix(Color, pal::White, 0.12), 37, Color));
}

void PaintError(TBitmap32& Bmp) {
  PaintDisc(Bmp, RGB(0xE35850));
  Fill(Bmp, Cross(20, 19.5, 6.6, kMarkWidth, TCap::Round), kMark);
}

void PaintWarn(TBitmap32& Bmp) {
  const TColor32 color = RGB(0xE35850);
  const TShape tri = RoundedPolygon({{20, 2.5}, {38, 35}, {2, 35}}, 4);
  Shadow(Bmp, tri, RGB(0x000000, 56), 1, 0, 1);
  Erase(Bmp, tri);
  Fill(Bmp, tri, TPaint::Vertical(2, Mix(color, pal::White, 0.12), 36, color));
  Fill(Bmp, Stroke({{20, 13}, {20, 23.5}}, kMarkWidth, TCap::Round), kMark);
  Fill(Bmp, Circle(20, 29.5, 2.1), kMark);
}

void PaintInfo(TBitmap32& Bmp) {
  PaintDisc(Bmp, RGB(0x4EA9E9));
  Fill(Bmp, Circle(20, 11.8, 2.2), kMark);
  Fill(Bmp, Stroke({{20, 17.5}, {20, 28}}, kMarkWidth, TCap::Round), kMark);
}

void PaintOK(TBitmap32& Bmp) {
  PaintDisc(Bmp, RGB(0x5FB41B));
  Fill(Bmp, Stroke({{12.2, 19.8}, {17.6, 25.2}, {27.8, 14.2}}, kMarkWidth, TCap::Round, TJoin::Round), kMark);
}

void PaintQuestion(TBitmap32& Bmp) {
  PaintDisc(Bmp, RGB(0x4EA9E9));
  // The hook: an arc over the top, curling back into a short stem.
  TPolygon line = ArcPoints(20, 14.6, 5.2, kPi * 1.08, kPi * 2.35);
  line.push_back({20, 21.4});
  line.push_back({20, 23.2});
  Fill(Bmp, Stroke(line, kMarkWidth, TCap::Round, TJoin::Round), kMark);
  Fill(Bmp, Circle(20, 28.9, 2.1), kMark);
}

}  // namespace

void AddIconImages(TPainterList& L) {
  L.push_back({"RiDuzeMsgIcon_Error", PaintError});
  L.push_back({"RiDuzeMsgIcon_Warn", PaintWarn});
  L.push_back({"RiDuzeMsgIcon_Info", PaintInfo});
  L.push_back({"RiDuzeMsgIcon_OK", PaintOK});
  L.push_back({"RiDuzeMsgIcon_Question", PaintQuestion});
}

}  // namespace skin
