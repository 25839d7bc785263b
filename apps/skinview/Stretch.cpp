/*
 * Nearest-neighbour resampling that copies source rectangles onto destination rectangles. Every
 * public function first sizes and clears the destination through Prepare, so any pixel not drawn
 * stays transparent, and then maps pieces through StretchCopy, which clips to both bitmaps.
 */
#include "apps/skinview/Stretch.h"

#include <algorithm>
#include <cmath>

namespace skinview {

using gr32::TBitmap32;
using rtl::TRect;

namespace {

// Nearest-neighbour copy of S (source rectangle) onto D (destination
// rectangle); empty or negative rectangles copy nothing.
void StretchCopy(const TBitmap32& Src, const TRect& S, TBitmap32& Dst, const TRect& D) {
  if (S.Width() <= 0 || S.Height() <= 0 || D.Width() <= 0 || D.Height() <= 0) return;
  for (int32_t y = std::max(D.Top, 0); y < std::min(D.Bottom, Dst.Height()); ++y) {
    // Each destination row maps proportionally to a source row, in 64 bits so large sizes cannot
    // overflow: a 2-row source on 6 rows reads rows 0,0,0,1,1,1.
    const int32_t sy = S.Top + int32_t(int64_t(y - D.Top) * S.Height() / D.Height());
    if (sy < 0 || sy >= Src.Height()) continue;
    for (int32_t x = std::max(D.Left, 0); x < std::min(D.Right, Dst.Width()); ++x) {
      const int32_t sx = S.Left + int32_t(int64_t(x - D.Left) * S.Width() / D.Width());
      if (sx >= 0 && sx < Src.Width()) Dst.SetPixel(x, y, Src.Pixel(sx, sy));
    }
  }
}

void Prepare(TBitmap32& Dst, int32_t W, int32_t H) {
  Dst.SetSize(std::max(W, 0), std::max(H, 0));
  Dst.Clear(0);
}

}  // namespace

void StretchThirds(const TBitmap32& Src, TBitmap32& Dst, int32_t Width, int32_t Height) {
  Prepare(Dst, Width, Height);
  const int32_t sw = Src.Width(), sh = Src.Height();
  if (sw == 0 || sh == 0) return;
  // Both thirds are at least 1, so sources under 3 pixels still split.
  const int32_t w3 = std::max(sw / 3, 1), h3 = std::max(sh / 3, 1);
  int32_t L = w3, T = h3, R = 2 * w3, B = 2 * h3;
  // Equal widths: three horizontal bands (the "right column" spans the
  // whole width); equal heights: three vertical bands; both: the latter.
  if (sw == Width) L = 0, T = h3, R = 0, B = 2 * h3;
  // When both sizes match, this assignment overrides the one above.
  if (sh == Height) L = w3, T = 0, R = 2 * w3, B = 0;
  // The far edges shift by the size difference: sw 30, Width 90, R 20 gives DR 80, so source
  // columns 20 to 30 land at 80 to 90.
  const int32_t DR = Width + R - sw, DB = Height + B - sh;
  const TRect blocks[9][2] = {
      {{L, T, R, B}, {L, T, DR, DB}},        {{0, T, L, B}, {0, T, L, DB}},
      {{L, 0, R, T}, {L, 0, DR, T}},         {{R, T, sw, B}, {DR, T, Width, DB}},
      {{L, B, R, sh}, {L, DB, DR, Height}},  {{0, 0, L, T}, {0, 0, L, T}},
      {{R, 0, sw, T}, {DR, 0, Width, T}},    {{0, B, L, sh}, {0, DB, L, Height}},
      {{R, B, sw, sh}, {DR, DB, Width, Height}},
  };
  for (const auto& b : blocks) StretchCopy(Src, b[0], Dst, b[1]);
}

void ResizeVert3(const TBitmap32& Src, TBitmap32& Dst, int32_t Height) {
  const int32_t sw = Src.Width(), ph = Src.Height() / 3;
  Prepare(Dst, sw, Height);
  if (Height <= 0 || ph <= 0) return;
  const TRect top{0, 0, sw, ph}, mid{0, ph, sw, 2 * ph}, bottom{0, 2 * ph, sw, 3 * ph};
  if (ph < Height) {
    // The middle goes first so the ends overwrite it; with ph 10 and Height 15 the middle
    // rectangle is empty and the bottom piece (rows 5 to 15) covers half of the top one.
    StretchCopy(Src, mid, Dst, {0, ph, sw, Height - ph});
    StretchCopy(Src, top, Dst, {0, 0, sw, ph});
    StretchCopy(Src, bottom, Dst, {0, Height - ph, sw, Height});
  } else {
    // When Height is at most ph, only one piece is squeezed into the whole height: the middle
    // above 3 rows, the top otherwise.
    StretchCopy(Src, Height > 3 ? mid : top, Dst, {0, 0, sw, Height});
  }
}

void ResizeHorz3(const TBitmap32& Src, TBitmap32& Dst, int32_t Width) {
  // Rounded thirds: width 10 gives 3, width 11 gives 4.
  const int32_t sh = Src.Height(), pw = int32_t(std::nearbyint(Src.Width() / 3.0));
  Prepare(Dst, Width, sh);
  if (Width <= 0 || pw <= 0) return;
  const TRect left{0, 0, pw, sh}, mid{pw, 0, 2 * pw, sh}, right{2 * pw, 0, 3 * pw, sh};
  if (pw < Width) {
    StretchCopy(Src, mid, Dst, {pw, 0, Width - pw, sh});
    StretchCopy(Src, left, Dst, {0, 0, pw, sh});
    StretchCopy(Src, right, Dst, {Width - pw, 0, Width, sh});
  } else {
    // A width no larger than one piece shows only the left piece, clipped to Width.
    StretchCopy(Src, left, Dst, {0, 0, pw, sh});
  }
}

void Crop(const TBitmap32& Src, TBitmap32& Dst, const TRect& R) {
  Prepare(Dst, R.Width(), R.Height());
  StretchCopy(Src, R, Dst, {0, 0, R.Width(), R.Height()});
}

}  // namespace skinview
