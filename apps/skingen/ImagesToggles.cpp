// Two-state controls: the check box and radio strips, the edit's small check
// boxes and the switch.

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

// --- check box strip ("RiDuzeCheckBox") ---------------------------------------
// Frames: unchecked, unchecked hot, checked, checked hot. The box is opaque
// with crisp edges (a 13 x 13 square whose corner pixels are cut away), the
// check mark anti-aliased against the box's own fill.

void PaintBoxFrame(TBitmap32& F, TColor32 Border, TColor32 Fill_, bool Checked) {
  TBitmap32 box;
  box.SetSize(13, 13);
  box.Clear(Border);
  box.FillRectS(1, 1, 12, 12, Fill_);
  if (Checked) Fill(box, CheckMark(6.5, 6.6, 9.0, 1.75), pal::White);
  for (int y : {0, 12})
    for (int x : {0, 12}) box.SetPixel(x, y, 0);
  CopyInto(F, box, 2, 2);
}

void PaintCheckBox(TBitmap32& Bmp) {
  MakeStrip(Bmp, 4, 17, 17, false, [](TBitmap32& F, int i) {
    switch (i) {
      case 0: PaintBoxFrame(F, pal::Line, pal::White, false); break;
      case 1: PaintBoxFrame(F, pal::Accent, pal::White, false); break;
      case 2: PaintBoxFrame(F, pal::Accent, pal::Accent, true); break;
      case 3: PaintBoxFrame(F, RGB(0x6AA9E6), RGB(0x6AA9E6), true); break;
    }
  });
}

// --- radio strip ("RiDuzeRadiobtn") ----------------------------------------------
// Frames: unchecked, checked, checked hot, unchecked hot.

void PaintRadioFrame(TBitmap32& F, TColor32 Ring, TColor32 Body, bool Checked) {
  const double c = 8.5;
  const TShape outer = Circle(c, c, 6.5);
  Fill(F, outer, Body);
  FillRing(F, outer, Circle(c, c, 5.5), TPaint::Solid(Ring));
  if (Checked) Fill(F, Circle(c, c, 2.6), pal::White);
}

void PaintRadiobtn(TBitmap32& Bmp) {
  MakeStrip(Bmp, 4, 17, 17, false, [](TBitmap32& F, int i) {
    switch (i) {
      case 0: PaintRadioFrame(F, pal::Line, pal::White, false); break;
      case 1: PaintRadioFrame(F, pal::Accent, pal::Accent, true); break;
      case 2: PaintRadioFrame(F, RGB(0x6AA9E6), RGB(0x6AA9E6), true); break;
      case 3: PaintRadioFrame(F, pal::Accent, pal::White, false); break;
    }
  });
}

// --- the edit's check boxes ("Riduze...Checkbox_18") -------------------------------
// Opaque 15 x 15 on the edit's white field: the rounded box is composited
// onto white so its soft corners need no transparency.

void PaintEditBox(TBitmap32& Bmp, TColor32 Border, TColor32 Body, bool Checked) {
  const TShape outer = RoundRect(1, 1, 14, 14, 2.5);
  Fill(Bmp, outer, Body);
  FillRing(Bmp, outer, RoundRect(2, 2, 13, 13, 1.5), TPaint::Solid(Border));
  if (Checked) Fill(Bmp, CheckMark(7.5, 7.6, 9.0, 1.75), pal::White);
  FlattenOnto(Bmp, pal::White);
}

void PaintCheckedCheckbox18(TBitmap32& Bmp) { PaintEditBox(Bmp, pal::AccentStrong, pal::AccentStrong, true); }
// Hot: the same frame around a lighter fill.
void PaintCheckedCheckboxH18(TBitmap32& Bmp) { PaintEditBox(Bmp, pal::AccentStrong, RGB(0x5A9FF5), true); }
void PaintUncheckedCheckbox18(TBitmap32& Bmp) { PaintEditBox(Bmp, RGB(0xB9BDC8), pal::White, false); }
// Hot: the same frame around the light fill of hot field buttons.
void PaintUncheckedCheckboxH18(TBitmap32& Bmp) { PaintEditBox(Bmp, RGB(0xB9BDC8), pal::HotFill, false); }

// --- switch ("RiDuzeSwitch_on" / "_off") -------------------------------------------
// Three frames of 34 x 17: normal, hot, pressed. A pill track with a round
// knob; pressing stretches the knob towards the middle.

struct TSwitchLook {
  TColor32 Track, TrackLine;
};

void PaintSwitchFrame(TBitmap32& F, const TSwitchLook& L, bool On, bool Pressed) {
  const TShape track = RoundRect(0.5, 0.5, 33.5, 16.5, 8);
  Fill(F, track, L.Track);
  FillRing(F, track, RoundRect(1.5, 1.5, 32.5, 15.5, 7), TPaint::Solid(L.TrackLine));
  const double r = 6.25, cy = 8.5;
  const double grow = Pressed ? 3 : 0;
  const double x0 = On ? 33.5 - 2.25 - 2 * r - grow : 2.25, x1 = x0 + 2 * r + grow;
  const TShape knob = RoundRect(x0, cy - r, x1, cy + r, r);
  Shadow(F, knob, RGB(0x000000, 70), 1, 0, 0.75);
  Fill(F, knob, pal::White);
  if (!On) FillRing(F, knob, RoundRect(x0 + 0.75, cy - r + 0.75, x1 - 0.75, cy + r - 0.75, r - 0.75),
                    TPaint::Solid(RGB(0x000000, 28)));
}

void PaintSwitchOn(TBitmap32& Bmp) {
  const TSwitchLook looks[3] = {{RGB(0x009638), RGB(0x008A33)},
                                {RGB(0x12A84A), RGB(0x0E9C43)},
                                {RGB(0x00852F), RGB(0x00782B)}};
  MakeStrip(Bmp, 3, 34, 17, false, [&](TBitmap32& F, int i) { PaintSwitchFrame(F, looks[i], true, i == 2); });
}

void PaintSwitchOff(TBitmap32& Bmp) {
  const TSwitchLook looks[3] = {{RGB(0xF4F4F4), RGB(0xD2D2D2)},
                                {RGB(0xF4F4F4), RGB(0xB4B4B4)},
                                {RGB(0xE6E6E6), RGB(0xAAAAAA)}};
  MakeStrip(Bmp, 3, 34, 17, false, [&](TBitmap32& F, int i) { PaintSwitchFrame(F, looks[i], false, i == 2); });
}

}  // namespace

void AddToggleImages(TPainterList& L) {
  L.push_back({"RiDuzeCheckBox", PaintCheckBox});
  L.push_back({"RiDuzeRadiobtn", PaintRadiobtn});
  L.push_back({"RiDuzeCheckedCheckbox_18", PaintCheckedCheckbox18});
  L.push_back({"RiDuzeCheckedCheckbox_h_18", PaintCheckedCheckboxH18});
  L.push_back({"RiDuzeUncheckedCheckbox_18", PaintUncheckedCheckbox18});
  L.push_back({"RiDuzeUncheckedCheckbox_h_18", PaintUncheckedCheckboxH18});
  L.push_back({"RiDuzeSwitch_on", PaintSwitchOn});
  L.push_back({"RiDuzeSwitch_off", PaintSwitchOff});
}

}  // namespace skin
