// Input fields and their parts: edit borders, combo and spin buttons, the
// date picker's calendar button, small field icons, page-control tabs,
// progress bars, the colour slider's thumb, the expand glyphs and the
// cancel buttons of icon lists.

#include <cmath>

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

// --- edit borders ("RiDuzeBorderNormal" / "RiDuzeBorderHot") -------------------------
// Opaque nine-blocks at the thirds: a white field in a 1px frame; the hot
// frame is the accent with a faint inner glow.

void PaintBorderNormal(TBitmap32& Bmp) {
  Bmp.Clear(pal::Line);
  Bmp.FillRectS(1, 1, 34, 34, pal::White);
}

void PaintBorderHot(TBitmap32& Bmp) {
  Bmp.Clear(pal::Accent);
  Bmp.FillRectS(1, 1, 34, 34, RGB(0xDCE9F6));
  Bmp.FillRectS(2, 2, 33, 33, pal::White);
}

// --- combo box arrow ("RiDuzeDrop_arrow_*") and spin buttons ("RiDuzeSpin_*") -----------
// The spin buttons are the combo button cut in two: the same plate, the same
// arrow. Hot and pushed plates are light fills in a hot frame. At rest the
// spin arrows fade a shade lighter from the tip to the arms' ends (ArmInk),
// which keeps the small pair from reading as one heavy mark.

enum class TFieldLook : uint8_t { Normal, Hot, Pushed };

void PaintFieldButton(TBitmap32& F, TFieldLook Look, TDir Dir, double ArrowY, TColor32 ArmInk = 0) {
  const double w = F.Width(), h = F.Height();
  if (Look != TFieldLook::Normal) {
    const TShape plate = RoundRect(1, 1, w - 1, h - 1, 2);
    Fill(F, plate, Look == TFieldLook::Hot ? pal::HotFill : pal::PushFill);
    FillRing(F, plate, RoundRect(2, 2, w - 2, h - 2, 1), TPaint::Solid(pal::HotLine));
  }
  const TColor32 ink = Look == TFieldLook::Normal ? pal::Ink : Look == TFieldLook::Hot ? RGB(0x1592D6) : RGB(0x0B74AC);
  if (ArmInk == 0) {
    Fill(F, Chevron(w / 2, ArrowY, 3.5, 2.25, Dir, 1.5), ink);
    return;
  }
  // From the centre of the tip's pixel row to that of the arms' ends, a
  // little wider so both rows have fully covered pixels.
  const double sign = Dir == TDir::Up ? 1 : -1;
  const double tipRow = std::floor(ArrowY - sign) + 0.5, armRow = std::floor(ArrowY + sign) + 0.5;
  Fill(F, Chevron(w / 2, ArrowY, 3.5, 2.25, Dir, 1.6), TPaint::Vertical(tipRow, ink, armRow, ArmInk));
}

void PaintDropArrowNormal(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Normal, TDir::Down, 12.25); }
void PaintDropArrowHot(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Hot, TDir::Down, 12.25); }
void PaintSpinNormalUp(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Normal, TDir::Up, 6.75, RGB(0x616161)); }
void PaintSpinHighlightUp(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Hot, TDir::Up, 6.75); }
void PaintSpinPushedUp(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Pushed, TDir::Up, 6.75); }
void PaintSpinNormalDown(TBitmap32& Bmp) {
  PaintFieldButton(Bmp, TFieldLook::Normal, TDir::Down, 5.25, RGB(0x6C6C6C));
}
void PaintSpinHighlightDown(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Hot, TDir::Down, 5.25); }
void PaintSpinPushedDown(TBitmap32& Bmp) { PaintFieldButton(Bmp, TFieldLook::Pushed, TDir::Down, 5.25); }

// --- calendar button ("RiDuzeCalendar_18_*") ---------------------------------------------
// Opaque, on the field's white: a small calendar page with a header band,
// two binder rings and a grid of days.

void PaintCalendar(TBitmap32& Bmp, TColor32 Ink) {
  Bmp.Clear(pal::White);
  const int x = 6, y = 3;  // page 13 x 12
  FillRing(Bmp, RectShape(x, y, x + 13, y + 12), RectShape(x + 1, y + 1, x + 12, y + 11), TPaint::Solid(Ink));
  Bmp.FillRectS(x + 1, y + 1, x + 12, y + 3, Ink);
  Bmp.FillRectS(x + 3, y - 2, x + 4, y + 1, Ink);
  Bmp.FillRectS(x + 9, y - 2, x + 10, y + 1, Ink);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) Bmp.FillRectS(x + 3 + 3 * c, y + 5 + 3 * r, x + 5 + 3 * c, y + 7 + 3 * r, Ink);
}

void PaintCalendarN(TBitmap32& Bmp) { PaintCalendar(Bmp, RGB(0xC6C6C6)); }
void PaintCalendarH(TBitmap32& Bmp) { PaintCalendar(Bmp, RGB(0x34AADC)); }

// --- field icons ------------------------------------------------------------------------

void PaintSearchIcon(TBitmap32& Bmp) {
  const TColor32 ink = RGB(0x3F6F8A);
  FillRing(Bmp, Circle(6.5, 6, 5), Circle(6.5, 6, 3.4), TPaint::Solid(ink));
  Fill(Bmp, Stroke({{10.3, 9.6}, {13.2, 12.4}}, 2.1, TCap::Round), ink);
}

void PaintKeyboard(TBitmap32& Bmp) {
  const TColor32 ink = RGB(0x78A6D6), body = RGB(0xC2D7F2);
  const TShape outer = RoundRect(1, 4, 19, 16, 2);
  Fill(Bmp, outer, body);
  FillRing(Bmp, outer, RoundRect(2, 5, 18, 15, 1), TPaint::Solid(ink));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) Bmp.FillRectS(3 + 3 * c, 6 + 3 * r, 5 + 3 * c, 8 + 3 * r, ink);
  Bmp.FillRectS(6, 12, 14, 14, ink);
}

void PaintPasswordchar(TBitmap32& Bmp) { Fill(Bmp, Circle(3, 3, 2.6), RGB(0x000000)); }

// --- page control tabs ("RiDuzeTab_button_*") ----------------------------------------------
// Opaque, stretched at the thirds (3 x 8 corners). The selected tab takes the
// sheet's near-white and has no bottom line, so it joins the page.

void PaintTab(TBitmap32& Bmp, TColor32 Border, TColor32 Top, TColor32 Body, bool BottomLine) {
  const int w = Bmp.Width(), h = Bmp.Height();
  for (int y = 0; y < h; ++y) {
    const double t = y < h / 3 ? double(y) / (h / 3) : 1.0;
    Bmp.FillRectS(0, y, w, y + 1, Mix(Top, Body, t));
  }
  Bmp.FillRectS(0, 0, w, 1, Border);
  Bmp.FillRectS(0, 0, 1, h, Border);
  Bmp.FillRectS(w - 1, 0, w, h, Border);
  if (BottomLine) Bmp.FillRectS(0, h - 1, w, h, Border);
}

void PaintTabNormal(TBitmap32& Bmp) { PaintTab(Bmp, RGB(0xBCC9D0), RGB(0xEEF5F8), RGB(0xE5EFF4), true); }
void PaintTabHot(TBitmap32& Bmp) { PaintTab(Bmp, RGB(0x8EBBD1), RGB(0xB6D8E9), RGB(0xA2CDE2), true); }
void PaintTabDown(TBitmap32& Bmp) { PaintTab(Bmp, RGB(0xBCC9D0), RGB(0xFFFFFF), RGB(0xF9FCFD), false); }

// Spare tab looks (no component uses them): a selected tab in light blue
// with an accent underline, and a faint hover wash.
void PaintTabDownSpare(TBitmap32& Bmp) {
  Bmp.Clear(RGB(0xBAE1F4));
  Bmp.FillRectS(0, 32, 10, 35, RGB(0x3FA3DC));
}

void PaintTabHoverSpare(TBitmap32& Bmp) { Bmp.Clear(RGB(0x1E78C8, 15)); }

// --- progress bar ("RiDuzeBar_base" / "RiDuzeBar_cur") ----------------------------------------
// Rounded bars resized in three parts along x; the caps fit inside the outer
// thirds and everything between them is uniform along x.

void PaintBarBase(TBitmap32& Bmp) {
  const TShape bar = RoundRect(0, 0, 102, 13, 4);
  Fill(Bmp, bar, TPaint::VerticalStops({{0, RGB(0xEAEAEA)}, {4, RGB(0xF0F0F0)}, {13, RGB(0xF0F0F0)}}));
  FillRing(Bmp, bar, RoundRect(1, 1, 101, 12, 3), TPaint::Solid(RGB(0xDCDCDC)));
}

void PaintBarCur(TBitmap32& Bmp) {
  const TShape bar = RoundRect(0, 0, 102, 13, 4);
  Fill(Bmp, bar,
       TPaint::VerticalStops({{0, RGB(0xA6E04F)}, {4, RGB(0x90D52D)}, {9, RGB(0x90D52D)}, {13, RGB(0x84C825)}}));
  FillRing(Bmp, bar, RoundRect(1, 1, 101, 12, 3), TPaint::Solid(RGB(0x6FAE1C, 140)));
  Fill(Bmp, RectShape(4, 1, 98, 2), RGB(0xFFFFFF, 70));
}

// --- colour slider thumb ("RiDuzeSlider_dragBackground") ------------------------------------

void PaintSliderThumb(TBitmap32& Bmp) {
  const TShape body = RoundRect(0.5, 0.5, 11.5, 20.5, 3);
  Shadow(Bmp, body, RGB(0x000000, 40), 1, 0, 0.5);
  Fill(Bmp, body, TPaint::Vertical(0, RGB(0xF7FCFF), 21, RGB(0xE2F3FC)));
  FillRing(Bmp, body, RoundRect(1.5, 1.5, 10.5, 19.5, 2), TPaint::Solid(RGB(0x87C3E8)));
  for (int i = 0; i < 3; ++i) Bmp.FillRectS(4, 8 + 2 * i, 8, 9 + 2 * i, RGB(0x87C3E8));
}

// --- expand box glyphs ("RiDuzeExpand_1" collapsed, "_2" expanded) ---------------------------------
// White arrows on a faint disc, for coloured headers.

void PaintExpand(TBitmap32& Bmp, TDir Dir) {
  Fill(Bmp, Circle(8.5, 8.5, 8), RGB(0xFFFFFF, 48));
  Fill(Bmp, Chevron(8.5, Dir == TDir::Down ? 9 : 8, 3.75, 2.5, Dir, 1.6), pal::White);
}

void PaintExpand1(TBitmap32& Bmp) { PaintExpand(Bmp, TDir::Down); }
void PaintExpand2(TBitmap32& Bmp) { PaintExpand(Bmp, TDir::Up); }

// --- cancel buttons of icon lists ("RiDuzeCancel_18_*") -------------------------------------------

void PaintCancelNormal(TBitmap32& Bmp) {
  Fill(Bmp, Circle(9, 9, 7.5), RGB(0xE74C3C));
  Fill(Bmp, Cross(9, 9, 2.9, 1.5, TCap::Round), pal::White);
}

void PaintCancelHot(TBitmap32& Bmp) {
  Fill(Bmp, Circle(9, 9, 8.5), TPaint::Vertical(0.5, RGB(0xEE5A4A), 17.5, RGB(0xD93F30)));
  Fill(Bmp, Cross(9, 9, 3.1, 1.6, TCap::Round), pal::White);
}

}  // namespace

void AddFieldImages(TPainterList& L) {
  L.push_back({"RiDuzeBorderNormal", PaintBorderNormal});
  L.push_back({"RiDuzeBorderHot", PaintBorderHot});
  L.push_back({"RiDuzeDrop_arrow_normal", PaintDropArrowNormal});
  L.push_back({"RiDuzeDrop_arrow_hot", PaintDropArrowHot});
  L.push_back({"RiDuzeSpin_normal_up", PaintSpinNormalUp});
  L.push_back({"RiDuzeSpin_highlight_up", PaintSpinHighlightUp});
  L.push_back({"RiDuzeSpin_pushed_up", PaintSpinPushedUp});
  L.push_back({"RiDuzeSpin_normal_down", PaintSpinNormalDown});
  L.push_back({"RiDuzeSpin_highlight_down", PaintSpinHighlightDown});
  L.push_back({"RiDuzeSpin_pushed_down", PaintSpinPushedDown});
  L.push_back({"RiDuzeCalendar_18_N", PaintCalendarN});
  L.push_back({"RiDuzeCalendar_18_H", PaintCalendarH});
  L.push_back({"RiDuzeSearch_icon", PaintSearchIcon});
  L.push_back({"RiDuzeKeyboard", PaintKeyboard});
  L.push_back({"RiDuzePasswordchar", PaintPasswordchar});
  L.push_back({"RiDuzeTab_button_normal", PaintTabNormal});
  L.push_back({"RiDuzeTab_button_hot", PaintTabHot});
  L.push_back({"RiDuzeTab_button_down", PaintTabDown});
  L.push_back({"RiDuzeTabDown", PaintTabDownSpare});
  L.push_back({"RiDuzeTabHover", PaintTabHoverSpare});
  L.push_back({"RiDuzeBar_base", PaintBarBase});
  L.push_back({"RiDuzeBar_cur", PaintBarCur});
  L.push_back({"RiDuzeSlider_dragBackground", PaintSliderThumb});
  L.push_back({"RiDuzeExpand_1", PaintExpand1});
  L.push_back({"RiDuzeExpand_2", PaintExpand2});
  L.push_back({"RiDuzeCancel_18_Normal", PaintCancelNormal});
  L.push_back({"RiDuzeCancel_18_Hot", PaintCancelHot});
}

}  // namespace skin
