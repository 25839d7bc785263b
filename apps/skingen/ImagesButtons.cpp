// Push buttons and button-like strips: the standard button, the flat tool
// button, the drop-down area, the toolbar's scroll buttons, the colour tabs,
// the image slider's arrows and the spare tool button face.
//
// Faces that users stretch at the thirds keep their middle third flat along
// the stretch: gradients live only in the top and bottom thirds, rounded
// corners inside the corner blocks.

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

// --- the standard button ("RiDuzeButton") -------------------------------------

struct TFaceColors {
  TColor32 Top, Mid, Bottom;  // body: top edge, the flat middle third, bottom edge
  TColor32 Border;
  TColor32 Sheen;  // 1px highlight under the top border
};

// A rounded face filling the frame, 1px border on the pixel edge.
void PaintFace(TBitmap32& F, const TFaceColors& C, double Radius) {
  const double w = F.Width(), h = F.Height(), t = F.Height() / 3;
  const TShape outer = RoundRect(0, 0, w, h, Radius);
  Fill(F, outer, TPaint::VerticalStops({{0, C.Top}, {t, C.Mid}, {h - t, C.Mid}, {h, C.Bottom}}));
  Fill(F, RectShape(Radius, 1, w - Radius, 2), C.Sheen);
  FillRing(F, outer, RoundRect(1, 1, w - 1, h - 1, Radius - 1), TPaint::Solid(C.Border));
}

void PaintButton(TBitmap32& Bmp) {
  // Normal, hot, pressed, disabled, and a fifth look for a focused default button.
  const TFaceColors looks[5] = {
      {RGB(0xF2F7FA), RGB(0xE5EFF4), RGB(0xD9E6EC), RGB(0xA9BDC9), RGB(0xFFFFFF, 150)},
      {RGB(0xF6FBFE), RGB(0xEAF6FC), RGB(0xDCEFF9), RGB(0x37B9F9), RGB(0xFFFFFF, 170)},
      {RGB(0xCFE3EE), RGB(0xD9EAF3), RGB(0xDDECF4), RGB(0x2A9FD8), RGB(0x000000, 14)},
      {RGB(0xF5F7F8), RGB(0xF2F4F5), RGB(0xEEF1F2), RGB(0xD3D9DC), RGB(0xFFFFFF, 120)},
      {RGB(0xF2F7FA), RGB(0xE5EFF4), RGB(0xD9E6EC), RGB(0x5699DA), RGB(0xFFFFFF, 150)},
  };
  MakeStrip(Bmp, 5, 68, 27, false, [&](TBitmap32& F, int i) {
    PaintFace(F, looks[i], 3);
    if (i == 4)  // focus: a second, softer ring inside the accent border
      FillRing(F, RoundRect(1, 1, 67, 26, 2), RoundRect(2, 2, 66, 25, 1), TPaint::Solid(RGB(0x5699DA, 70)));
  });
}

// --- flat tool button ("RiDuzeFlatBtn") ----------------------------------------
// Invisible at rest; a white plate with a soft frame when hot, a shaded one
// when pressed. Tool buttons and toolbars sit on the light client colour.

void PaintFlatBtn(TBitmap32& Bmp) {
  MakeStrip(Bmp, 3, 22, 22, false, [](TBitmap32& F, int i) {
    if (i == 0) return;
    const TShape outer = RoundRect(0, 0, 22, 22, 3), inner = RoundRect(1, 1, 21, 21, 2);
    if (i == 1) {
      Fill(F, outer, pal::White);
      FillRing(F, outer, inner, TPaint::Solid(RGB(0xC5D3DE)));
    } else {
      Fill(F, outer, TPaint::VerticalStops({{0, RGB(0xDCE4EA)}, {7, RGB(0xE8EEF2)}, {22, RGB(0xE8EEF2)}}));
      FillRing(F, outer, inner, TPaint::Solid(RGB(0xA9BDC9)));
    }
  });
}

// --- drop-down area ("RiDuzeDropdownMenu") --------------------------------------
// Users cut a centred band of any height out of each frame, so everything
// but the arrow is uniform from top to bottom.

void PaintDropdownMenu(TBitmap32& Bmp) {
  const TColor32 blue = RGB(0x1481B6);
  MakeStrip(Bmp, 4, 15, 32, false, [&](TBitmap32& F, int i) {
    const bool disabled = i == 3;
    if (i == 1) Fill(F, RectShape(1, 0, 15, 32), WithAlpha(blue, 30));
    if (i == 2) Fill(F, RectShape(1, 0, 15, 32), WithAlpha(blue, 56));
    Fill(F, RectShape(0, 0, 1, 32), WithAlpha(disabled ? pal::Black : blue, disabled ? 30 : 90));
    Fill(F, Chevron(8, 16.25, 3.25, 3.25, TDir::Down, 1.6), disabled ? pal::InkDisabled : blue);
  });
}

// --- toolbar scroll buttons ("RiDuzeBrower_*") -------------------------------------
// Back (left) is drawn; front is its mirror with the frame order reversed,
// which is exactly the strip's layout. Up and down are the same, turned.

const TFaceColors kBrowserLooks[4] = {
    {RGB(0xEAECED), RGB(0xEAECED), RGB(0xEAECED), RGB(0xD3D7DA), RGB(0xFFFFFF, 0)},
    {RGB(0xE1E8EC), RGB(0xE1E8EC), RGB(0xE1E8EC), RGB(0xB9C6CE), RGB(0xFFFFFF, 0)},
    {RGB(0xD3DDE3), RGB(0xD3DDE3), RGB(0xD3DDE3), RGB(0xA9B8C1), RGB(0xFFFFFF, 0)},
    {RGB(0xF3F4F5), RGB(0xF3F4F5), RGB(0xF3F4F5), RGB(0xE3E6E8), RGB(0xFFFFFF, 0)},
};
const TColor32 kBrowserInk[4] = {RGB(0x66727A), RGB(0x34434C), RGB(0x22313A), RGB(0xC3C9CD)};

void PaintBrowserFrame(TBitmap32& F, int Look, TDir Dir) {
  const double w = F.Width(), h = F.Height();
  const TShape outer = RoundRect(1, 1, w - 1, h - 1, 3);
  Fill(F, outer, kBrowserLooks[Look].Mid);
  FillRing(F, outer, RoundRect(2, 2, w - 2, h - 2, 2), TPaint::Solid(kBrowserLooks[Look].Border));
  Fill(F, Chevron(w / 2, h / 2, 4.5, 4.5, Dir, 1.8), kBrowserInk[Look]);
}

void PaintBrowerBack(TBitmap32& Bmp) {
  MakeStrip(Bmp, 4, 30, 29, false, [](TBitmap32& F, int i) { PaintBrowserFrame(F, i, TDir::Left); });
}

void PaintBrowerFront(TBitmap32& Bmp) {
  PaintBrowerBack(Bmp);
  FlipHorz(Bmp);
}

void PaintBrowerUp(TBitmap32& Bmp) {
  MakeStrip(Bmp, 4, 29, 30, true, [](TBitmap32& F, int i) { PaintBrowserFrame(F, i, TDir::Up); });
}

void PaintBrowerDown(TBitmap32& Bmp) {
  PaintBrowerUp(Bmp);
  FlipVert(Bmp);
}

// --- colour tabs ("RiDuzeColor_tabs") -------------------------------------------
// Normal, hot, pressed; opaque. Users resize a frame at the thirds, so the
// hot underline sits in the bottom third and runs the full width.

void PaintColorTabs(TBitmap32& Bmp) {
  const TColor32 red = RGB(0xE34651);
  MakeStrip(Bmp, 3, 120, 40, false, [&](TBitmap32& F, int i) {
    F.Clear(pal::White);
    if (i == 1) {
      F.FillRectS(0, 0, 120, 40, RGB(0xFDF1F2));
      F.FillRectS(0, 37, 120, 40, red);
    } else if (i == 2) {
      F.FillRectS(0, 0, 120, 40, red);
    }
  });
}

// --- image slider arrows ("RiDuzeSlides") ---------------------------------------
// Frames: previous hot, next hot, previous normal, next normal.

void PaintSlides(TBitmap32& Bmp) {
  MakeStrip(Bmp, 4, 40, 69, false, [](TBitmap32& F, int i) {
    const bool hot = i < 2, next = i % 2 == 1;
    const TShape plate = RoundRect(4, 12, 36, 57, 5);
    Fill(F, plate, RGB(0x000000, hot ? 120 : 80));
    Fill(F, Chevron(next ? 21.5 : 18.5, 34.5, 9, 5.5, next ? TDir::Right : TDir::Left, 2.6),
         hot ? pal::White : RGB(0xCCCCCC));
  });
}

// --- spare tool button face ("RiDuzeToolbtn") ------------------------------------

void PaintToolbtn(TBitmap32& Bmp) {
  const TShape face = RoundRect(1, 1, 86, 27, 4);
  Shadow(Bmp, face, RGB(0x000000, 40), 1, 0, 1);
  Fill(Bmp, face, pal::White);
  FillRing(Bmp, face, RoundRect(2, 2, 85, 26, 3), TPaint::Solid(RGB(0xD5DADE)));
}

}  // namespace

void AddButtonImages(TPainterList& L) {
  L.push_back({"RiDuzeButton", PaintButton});
  L.push_back({"RiDuzeFlatBtn", PaintFlatBtn});
  L.push_back({"RiDuzeDropdownMenu", PaintDropdownMenu});
  L.push_back({"RiDuzeBrower_back", PaintBrowerBack});
  L.push_back({"RiDuzeBrower_front", PaintBrowerFront});
  L.push_back({"RiDuzeBrower_up", PaintBrowerUp});
  L.push_back({"RiDuzeBrower_down", PaintBrowerDown});
  L.push_back({"RiDuzeColor_tabs", PaintColorTabs});
  L.push_back({"RiDuzeSlides", PaintSlides});
  L.push_back({"RiDuzeToolbtn", PaintToolbtn});
}

}  // namespace skin
