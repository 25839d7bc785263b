// Window furniture: title-bar buttons, the small close buttons of tips and
// tabs, the popup menu's background, highlight and glyph strips, the
// per-pixel-alpha form's background, the layered border's halo and the size
// grip.

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

// --- title-bar buttons ("RiDuzeBtn_*") -------------------------------------------
// Frames normal, hot, pressed. The buttons sit one pixel above the window's
// top edge on the title bar, so the hot plate is a plain rectangle and the
// glyphs are white. Minimise, maximise and restore use crisp 1px lines; the
// close cross is anti-aliased. Minimise and maximise lighten or darken
// whatever title colour is behind them; restore has solid plates of the
// same looks on the default title colour.

enum class TTitleGlyph : uint8_t { Close, Max, Mini, Restore };

void PaintTitleGlyph(TBitmap32& F, TTitleGlyph G, TColor32 Ink) {
  const double cx = F.Width() / 2.0;
  const int x = int(cx) - 5;  // 10-pixel glyphs, centred on the frame
  switch (G) {
    case TTitleGlyph::Close:
      Fill(F, Cross(cx, 10, 6.2, 1.3, TCap::Butt), Ink);
      break;
    case TTitleGlyph::Mini:
      Fill(F, RectShape(x, 10, x + 10, 11), Ink);
      break;
    case TTitleGlyph::Max:
      FillRing(F, RectShape(x, 5, x + 10, 15), RectShape(x + 1, 6, x + 9, 14), TPaint::Solid(Ink));
      break;
    case TTitleGlyph::Restore: {
      // The front window, and the back window's corner peeking out above right.
      FillRing(F, RectShape(x, 7, x + 8, 15), RectShape(x + 1, 8, x + 7, 14), TPaint::Solid(Ink));
      Fill(F, RectShape(x + 2, 5, x + 10, 6), Ink);
      Fill(F, RectShape(x + 9, 6, x + 10, 13), Ink);
      Fill(F, RectShape(x + 8, 12, x + 9, 13), Ink);
      break;
    }
  }
}

void PaintTitleButton(TBitmap32& Bmp, int FW, TTitleGlyph G) {
  const bool close = G == TTitleGlyph::Close, restore = G == TTitleGlyph::Restore;
  const TColor32 hot = close ? pal::CloseRed : restore ? RGB(0x6FD7FF) : RGB(0xFFFFFF, 64);
  const TColor32 pressed = close ? RGB(0xE4553A) : restore ? RGB(0x1DB2EB) : RGB(0x00314D, 56);
  MakeStrip(Bmp, 3, FW, 19, false, [&](TBitmap32& F, int i) {
    if (i == 1) Fill(F, RectShape(0, 0, FW, 19), hot);
    if (i == 2) Fill(F, RectShape(0, 0, FW, 19), pressed);
    // Pressed glyphs dim a little (the minimise bar less, being thin).
    const TColor32 pressedInk = G == TTitleGlyph::Mini ? RGB(0xF8F9F9) : RGB(0xEEF1F2);
    PaintTitleGlyph(F, G, i == 2 && !close ? pressedInk : pal::White);
  });
}

void PaintBtnClose(TBitmap32& Bmp) { PaintTitleButton(Bmp, 39, TTitleGlyph::Close); }
void PaintBtnMax(TBitmap32& Bmp) { PaintTitleButton(Bmp, 28, TTitleGlyph::Max); }
void PaintBtnMini(TBitmap32& Bmp) { PaintTitleButton(Bmp, 28, TTitleGlyph::Mini); }
void PaintBtnRestore(TBitmap32& Bmp) { PaintTitleButton(Bmp, 28, TTitleGlyph::Restore); }

// --- close button of the message box's title ("RiDuzeTips_close") -------------------
// Three frames of 18 x 18 (the system button reads it with the default
// count of three): a light cross; hot and pressed add a round plate.

void PaintTipsClose(TBitmap32& Bmp) {
  MakeStrip(Bmp, 3, 18, 18, false, [](TBitmap32& F, int i) {
    if (i == 1) Fill(F, Circle(9, 9, 8), RGB(0xFFFFFF, 60));
    if (i == 2) Fill(F, Circle(9, 9, 8), RGB(0x00314D, 50));
    Fill(F, Cross(9, 9, 4.6, 1.4, TCap::Butt), i == 2 ? RGB(0xE7E7E7) : RGB(0xF6F6F6));
  });
}

// --- small close button of tabs and tips ("RiDuzeMini_close_btn") ---------------------
// Normal: a muted red cross; hot (also pressed): a red disc with a white cross.

void PaintMiniClose(TBitmap32& Bmp) {
  MakeStrip(Bmp, 2, 12, 12, false, [](TBitmap32& F, int i) {
    if (i == 0) {
      Fill(F, Cross(6, 6, 4.0, 1.4, TCap::Butt), RGB(0xD77E7E));
    } else {
      Fill(F, Circle(6, 6, 6), RGB(0xC13535));
      Fill(F, Cross(6, 6, 3.4, 1.3, TCap::Butt), pal::White);
    }
  });
}

// --- popup menu ---------------------------------------------------------------------
// The background is stretched at the thirds (corners of 60 x 19 kept), so
// the rounded frame and its shadow live in the corner blocks and every edge
// is uniform. Items start 3 pixels inside the window: the frame fits there.

void PaintMenuBk(TBitmap32& Bmp) {
  const double w = Bmp.Width(), h = Bmp.Height();
  const TShape body = RoundRect(1, 1, w - 1, h - 2, 4);
  Shadow(Bmp, body, RGB(0x000000, 60), 1, 0, 1);
  Erase(Bmp, body);
  Fill(Bmp, body, pal::MenuFill);
  FillRing(Bmp, body, RoundRect(2, 2, w - 2, h - 3, 3), TPaint::Solid(RGB(0x7E7E7E)));
}

// Opaque: the rounded corners are blended onto the menu's own fill.
void PaintMenuHilight(TBitmap32& Bmp) {
  Fill(Bmp, RoundRect(0, 0, 22, 22, 3), pal::MenuHilight);
  FlattenOnto(Bmp, pal::MenuFill);
}

// Glyph strips: normal, hot (on the highlight), disabled.
const TColor32 kMenuInk[3] = {pal::MenuGlyph, pal::White, pal::InkDisabled};

void PaintMenuSubArrow(TBitmap32& Bmp) {
  MakeStrip(Bmp, 3, 7, 11, false, [](TBitmap32& F, int i) {
    Fill(F, Chevron(3.5, 5.5, 3.5, 2.25, TDir::Right, 1.5), i == 0 ? RGB(0x6E6E6E) : kMenuInk[i]);
  });
}

void PaintMenuIconCheck(TBitmap32& Bmp) {
  MakeStrip(Bmp, 3, 20, 20, false,
            [](TBitmap32& F, int i) { Fill(F, CheckMark(10, 10.2, 10.5, 1.8), kMenuInk[i]); });
}

void PaintMenuIconRadio(TBitmap32& Bmp) {
  MakeStrip(Bmp, 3, 20, 20, false, [](TBitmap32& F, int i) { Fill(F, Circle(10, 10, 3.25), kMenuInk[i]); });
}

// --- per-pixel-alpha form background ("RiDuzePreview_bkg") -----------------------------
// A dark rounded panel with a faint light rim, inside a soft shadow;
// stretched at the thirds (corners of 20 x 44 kept).

void PaintPreviewBkg(TBitmap32& Bmp) {
  const double w = Bmp.Width(), h = Bmp.Height();
  const TShape panel = RoundRect(4, 3, w - 4, h - 5, 8);
  Shadow(Bmp, panel, RGB(0x000000, 90), 2, 0, 1);
  Erase(Bmp, panel);
  Fill(Bmp, panel, RGB(0x575757));
  FillRing(Bmp, panel, RoundRect(5, 4, w - 5, h - 6, 7), TPaint::Solid(RGB(0xFFFFFF, 36)));
}

// --- halo of the layered border ("RiDuzeSlider_Aio_light_bkg") ---------------------------
// The frame around a form: the form covers everything from 8 pixels in, so
// only a light shadow falling outwards from the form's edge remains.

void PaintLightBkg(TBitmap32& Bmp) {
  const double w = Bmp.Width(), h = Bmp.Height();
  const TShape form = RoundRect(8, 8, w - 8, h - 8, 3);
  Shadow(Bmp, form, RGB(0x000000, 110), 2, 0, 1);
  Erase(Bmp, RectShape(8, 8, w - 8, h - 8));
}

// --- size grip ("RiDuzeDrag_flag") --------------------------------------------------------
// Six 2 x 2 dots in a triangle towards the bottom-right corner, each with a
// faint light edge below right so the grip reads on darker panels too.

void PaintDragFlag(TBitmap32& Bmp) {
  for (int row = 0; row < 3; ++row)
    for (int col = 2 - row; col < 3; ++col) {
      const double x = 3 * col, y = 3 * row;
      Fill(Bmp, RoundRect(x + 0.5, y + 0.5, x + 2.5, y + 2.5, 0.5), RGB(0xFFFFFF, 150));
      Fill(Bmp, RoundRect(x, y, x + 2, y + 2, 0.5), RGB(0x8C8C8C));
    }
}

}  // namespace

void AddWindowImages(TPainterList& L) {
  L.push_back({"RiDuzeBtn_close", PaintBtnClose});
  L.push_back({"RiDuzeBtn_max", PaintBtnMax});
  L.push_back({"RiDuzeBtn_mini", PaintBtnMini});
  L.push_back({"RiDuzeBtn_restore", PaintBtnRestore});
  L.push_back({"RiDuzeTips_close", PaintTipsClose});
  L.push_back({"RiDuzeMini_close_btn", PaintMiniClose});
  L.push_back({"RiDuzeMenu_bk", PaintMenuBk});
  L.push_back({"RiDuzeMenu_hilight", PaintMenuHilight});
  L.push_back({"RiDuzeMenu_sub_arrow", PaintMenuSubArrow});
  L.push_back({"RiDuzeMenu_icon_check", PaintMenuIconCheck});
  L.push_back({"RiDuzeMenu_icon_radio", PaintMenuIconRadio});
  L.push_back({"RiDuzePreview_bkg", PaintPreviewBkg});
  L.push_back({"RiDuzeSlider_Aio_light_bkg", PaintLightBkg});
  L.push_back({"RiDuzeDrag_flag", PaintDragFlag});
}

}  // namespace skin
