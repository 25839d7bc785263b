// The scroll bar: tracks, thumbs and arrows, vertical and horizontal.
//
// The bar stretches tracks and thumbs in three parts along their length
// (ResizeVertImg cuts at height div 3 and ignores the rows left over;
// ResizeHorzImg cuts three pieces of Round(width / 3) and ignores the
// columns left over). So the rounded ends stay inside the first and last
// piece, the pieces in between are uniform along the bar, and nothing is
// drawn in the leftover rows (10 x 62: rows 60-61) or columns (34 x 10:
// column 33). A thumb at its 21-pixel minimum shows the top piece's first 7
// rows over the bottom piece, which the short caps survive.
//
// Thumbs are slim at rest and widen under the mouse and while dragged; the
// arrows show only while the mouse is over the bar.

#include <cmath>

#include "apps/skingen/Glyphs.h"
#include "apps/skingen/SkinImages.h"

namespace skin {

namespace {

enum class TPartLook : uint8_t { Normal, Highlight, Down };

constexpr TColor32 kTrack = RGB(0x000000, 15);
constexpr TColor32 kThumb[3] = {RGB(0xC1C1C1), RGB(0xA6A6A6), RGB(0x8A8A8A)};

// Along the bar from A to B, across it from C0 to C1 (pixels).
TShape Pill(bool Vertical, double A, double B, double C0, double C1) {
  const double r = (C1 - C0) / 2;
  return Vertical ? RoundRect(C0, A, C1, B, r) : RoundRect(A, C0, B, C1, r);
}

void PaintTrack(TBitmap32& Bmp, bool Vertical) {
  Fill(Bmp, Pill(Vertical, 1, Vertical ? 59 : 33, 2.5, 7.5), kTrack);
}

void PaintThumb(TBitmap32& Bmp, bool Vertical, TPartLook Look) {
  const double c0 = Look == TPartLook::Normal ? 2.5 : 1.5, c1 = 10 - c0;
  Fill(Bmp, Pill(Vertical, 1, Vertical ? 41 : 33, c0, c1), kThumb[int(Look)]);
}

// Arrows: a small solid head; hot and pressed add a soft plate behind it.
// The hot head's back row is a shade lighter, so it reads raised.
void PaintArrow(TBitmap32& Bmp, TDir Dir, TPartLook Look) {
  const double w = Bmp.Width(), h = Bmp.Height();
  if (Look != TPartLook::Normal)
    Fill(Bmp, RoundRect(0.5, 0.5, w - 0.5, h - 0.5, 2), RGB(0x000000, Look == TPartLook::Highlight ? 22 : 46));
  const TColor32 ink = Look == TPartLook::Normal ? RGB(0x9A9A9A) : Look == TPartLook::Highlight ? RGB(0x404040)
                                                                                               : RGB(0x262626);
  // A 7-pixel base on a pixel edge, so the back of the head is crisp.
  const double depth = 3.5, cx = w / 2, cy = h / 2;
  const bool vertical = Dir == TDir::Up || Dir == TDir::Down;
  const double sign = Dir == TDir::Up || Dir == TDir::Left ? 1 : -1;
  const double base = std::floor((vertical ? cy : cx) + sign * depth / 2 + 0.5);
  const double c = base - sign * depth / 2;
  const TShape head = Arrowhead(vertical ? cx : c, vertical ? c : cy, 3.5, depth, Dir, 0.3);
  if (Look != TPartLook::Highlight) {
    Fill(Bmp, head, ink);
    return;
  }
  // From the centre of the back row (lighter) to the centre of the next.
  const double back = base - sign * 0.5, next = base - sign * 1.5;
  const TFloatPoint p0 = vertical ? TFloatPoint{cx, back} : TFloatPoint{back, cy};
  const TFloatPoint p1 = vertical ? TFloatPoint{cx, next} : TFloatPoint{next, cy};
  Fill(Bmp, head, TPaint::Linear(p0, RGB(0x525252), p1, ink));
}

void PaintBkg(TBitmap32& B) { PaintTrack(B, true); }
void PaintHorzBkg(TBitmap32& B) { PaintTrack(B, false); }
void PaintBarNormal(TBitmap32& B) { PaintThumb(B, true, TPartLook::Normal); }
void PaintBarHighlight(TBitmap32& B) { PaintThumb(B, true, TPartLook::Highlight); }
void PaintBarDown(TBitmap32& B) { PaintThumb(B, true, TPartLook::Down); }
void PaintHorzbarNormal(TBitmap32& B) { PaintThumb(B, false, TPartLook::Normal); }
void PaintHorzbarHighlight(TBitmap32& B) { PaintThumb(B, false, TPartLook::Highlight); }
void PaintHorzbarDown(TBitmap32& B) { PaintThumb(B, false, TPartLook::Down); }
void PaintUpNormal(TBitmap32& B) { PaintArrow(B, TDir::Up, TPartLook::Normal); }
void PaintUpHighlight(TBitmap32& B) { PaintArrow(B, TDir::Up, TPartLook::Highlight); }
void PaintUpDown(TBitmap32& B) { PaintArrow(B, TDir::Up, TPartLook::Down); }
void PaintDownNormal(TBitmap32& B) { PaintArrow(B, TDir::Down, TPartLook::Normal); }
void PaintDownHighlight(TBitmap32& B) { PaintArrow(B, TDir::Down, TPartLook::Highlight); }
void PaintDownDown(TBitmap32& B) { PaintArrow(B, TDir::Down, TPartLook::Down); }
void PaintLeftNormal(TBitmap32& B) { PaintArrow(B, TDir::Left, TPartLook::Normal); }
void PaintLeftHighlight(TBitmap32& B) { PaintArrow(B, TDir::Left, TPartLook::Highlight); }
void PaintLeftDown(TBitmap32& B) { PaintArrow(B, TDir::Left, TPartLook::Down); }
void PaintRightNormal(TBitmap32& B) { PaintArrow(B, TDir::Right, TPartLook::Normal); }
void PaintRightHighlight(TBitmap32& B) { PaintArrow(B, TDir::Right, TPartLook::Highlight); }
void PaintRightDown(TBitmap32& B) { PaintArrow(B, TDir::Right, TPartLook::Down); }

}  // namespace

void AddScrollImages(TPainterList& L) {
  L.push_back({"RiDuzeScrollbar_bkg", PaintBkg});
  L.push_back({"RiDuzeScrollbar_horz_bkg", PaintHorzBkg});
  L.push_back({"RiDuzeScrollbar_bar_normal", PaintBarNormal});
  L.push_back({"RiDuzeScrollbar_bar_highlight", PaintBarHighlight});
  L.push_back({"RiDuzeScrollbar_bar_down", PaintBarDown});
  L.push_back({"RiDuzeScrollbar_horzbar_normal", PaintHorzbarNormal});
  L.push_back({"RiDuzeScrollbar_horzbar_highlight", PaintHorzbarHighlight});
  L.push_back({"RiDuzeScrollbar_horzbar_down", PaintHorzbarDown});
  L.push_back({"RiDuzeScrollbar_arrowup_normal", PaintUpNormal});
  L.push_back({"RiDuzeScrollbar_arrowup_highlight", PaintUpHighlight});
  L.push_back({"RiDuzeScrollbar_arrowup_down", PaintUpDown});
  L.push_back({"RiDuzeScrollbar_arrowdown_normal", PaintDownNormal});
  L.push_back({"RiDuzeScrollbar_arrowdown_highlight", PaintDownHighlight});
  L.push_back({"RiDuzeScrollbar_arrowdown_down", PaintDownDown});
  L.push_back({"RiDuzeScrollbar_arrowleft_normal", PaintLeftNormal});
  L.push_back({"RiDuzeScrollbar_arrowleft_highlight", PaintLeftHighlight});
  L.push_back({"RiDuzeScrollbar_arrowleft_down", PaintLeftDown});
  L.push_back({"RiDuzeScrollbar_arrowright_normal", PaintRightNormal});
  L.push_back({"RiDuzeScrollbar_arrowright_highlight", PaintRightHighlight});
  L.push_back({"RiDuzeScrollbar_arrowright_down", PaintRightDown});
}

}  // namespace skin
