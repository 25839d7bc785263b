// The compositor: the screen image from the desktop background and the
// visible, non-minimised top-level windows, bottom to top.
//
// Incremental: changes only mark screen areas damaged (DamageScreen);
// ComposeScreen recomposes the damaged rectangles and nothing else. In each
// rectangle it starts from the topmost opaque window that covers the whole
// rectangle, so what such a window hides is neither drawn nor blended.
// Opaque rows are copied (forcing alpha to 255); windows with a constant
// alpha blend straight; per-pixel layered windows blend premultiplied.
// CS_DROPSHADOW windows get a soft shadow to the right and below.
//
// Cost: per damaged pixel, one copy or blend per window above the first
// covering opaque one. A full 1920 x 1080 composition of opaque windows is a
// row copy per window row; see bench/win/compositor_bench. A paint marks
// only what its DC reached: a 120 x 32 child of a 1000 x 700 window
// repainted and composed took 1.7-2.7 us (CPU) against 75-80 us for a
// memcpy of the window's pixels in the same run (it recomposed the whole
// window before, 130-140 us); a 300 x 400 child scrolled by a row, 32-42 us
// (300 us when the scroll copied the whole surface and marked the window).

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "platform/gr32/Blend.h"
#include "platform/win/Desktop.h"
#include "platform/win/Paint.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

constexpr int kShadow = 6;  // the drop shadow's reach, pixels

bool Shows(const TWnd* W) { return W->Visible() && !(W->Style & WS_MINIMIZE) && W->Rect.Width() > 0 && W->Rect.Height() > 0; }

bool HasShadow(const TWnd* W) {
  return (W->Class->Style & CS_DROPSHADOW) && State().Settings.DropShadow;
}

// The window's visible part on the screen: its rectangle cut by the reveal
// of a running AnimateWindow.
// Screen coordinates -> screen-image pixels (the image starts at the
// virtual screen's top-left corner, which may be negative).
RECT ToImage(RECT R) {
  const RECT& v = State().Root->Rect;
  R.Offset(-v.Left, -v.Top);
  return R;
}

RECT ShownRect(const TWnd* W) {
  RECT r = ToImage(ScreenRect(W));
  if (W->HasReveal) {
    RECT v = W->Reveal;
    v.Offset(r.Left, r.Top);
    rtl::IntersectRect(r, r, v);
  }
  return r;
}

// Hides what lies below it: every shown pixel is the window's own, unblended.
bool Opaque(const TWnd* W) {
  return !W->PerPixel && W->ConstAlpha == 255 && !(W->LayeredFlags & 0x1 /*LWA_COLORKEY*/) && W->Surface &&
         W->Surface->Width() >= W->Rect.Width() && W->Surface->Height() >= W->Rect.Height();
}

inline uint32_t Blend(uint32_t S, uint32_t D, uint32_t A) { return 0xFF000000u | gr32::LerpRGB(S, D, A); }

// Premultiplied S (scaled by the constant alpha C) over opaque D.
inline uint32_t BlendPremul(uint32_t S, uint32_t D, uint32_t C) {
  const uint32_t ia = 255 - gr32::MulDiv255(S >> 24, C);
  auto ch = [&](int s) {
    const uint32_t sc = gr32::MulDiv255((S >> s) & 0xFF, C);
    return std::min<uint32_t>(255, sc + gr32::MulDiv255((D >> s) & 0xFF, ia)) << s;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// A row copy that makes every pixel opaque (surfaces may hold any alpha).
void CopyOpaque(uint32_t* D, const uint32_t* S, int N) {
  int i = 0;
  const __m128i a = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= N; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i),
                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + i)), a));
  for (; i < N; ++i) D[i] = S[i] | 0xFF000000u;
}

void DrawShadow(gr32::TBitmap32& Screen, const RECT& Win, const RECT& Clip) {
  // Darkens a band right of and below the window, fading out.
  RECT band{Win.Left + kShadow, Win.Top + kShadow, Win.Right + kShadow, Win.Bottom + kShadow};
  RECT r;
  if (!rtl::IntersectRect(r, band, Clip)) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    gr32::TColor32* row = Screen.ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) {
      if (x < Win.Right && y < Win.Bottom) continue;  // under the window itself
      const int dx = x >= Win.Right ? x - Win.Right + 1 : 0;
      const int dy = y >= Win.Bottom ? y - Win.Bottom + 1 : 0;
      const int d = std::max(dx, dy);
      const uint32_t a = uint32_t(60 * (kShadow + 1 - d) / (kShadow + 1));
      row[x] = Blend(0xFF000000u, row[x], a);
    }
  }
}

// Draws the window's pixels inside R (screen-image pixels, within its shape).
void ComposeWindow(gr32::TBitmap32& Screen, const TWnd* W, const RECT& R) {
  const RECT sr = ToImage(ScreenRect(W));
  const bool premul = W->PerPixel && W->Layered;
  const gr32::TBitmap32* src = premul ? W->Layered.get() : W->Surface.get();
  if (!src || src->Empty()) return;
  RECT r = R;
  r.Right = std::min(r.Right, sr.Left + src->Width());
  r.Bottom = std::min(r.Bottom, sr.Top + src->Height());
  if (r.IsEmpty()) return;
  const uint32_t alpha = premul ? W->LayeredAlpha : W->ConstAlpha;
  const bool keyed = (W->LayeredFlags & 0x1 /*LWA_COLORKEY*/) != 0;
  const uint32_t key = gr32::SwapRedBlue(W->LayeredKey);
  const int n = r.Width();
  for (int y = r.Top; y < r.Bottom; ++y) {
    const gr32::TColor32* s = src->ScanLine(y - sr.Top) + (r.Left - sr.Left);
    gr32::TColor32* d = Screen.ScanLine(y) + r.Left;
    if (!premul && alpha == 255 && !keyed) {
      CopyOpaque(d, s, n);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const uint32_t c = s[i];
      if (keyed && (c & 0xFFFFFF) == key) continue;
      if (premul) d[i] = BlendPremul(c, d[i], alpha);
      else if (alpha == 255) d[i] = c | 0xFF000000u;
      else d[i] = Blend(c, d[i], alpha);
    }
  }
}

void DrawOutline(gr32::TBitmap32& Screen, const RECT& O, const RECT& Area) {
  // A three-pixel frame, inverted, as the platform's drag rectangle.
  RECT clip;
  if (!rtl::IntersectRect(clip, O, Area)) return;
  for (int y = clip.Top; y < clip.Bottom; ++y)
    for (int x = clip.Left; x < clip.Right; ++x) {
      const bool edge = x < O.Left + 3 || x >= O.Right - 3 || y < O.Top + 3 || y >= O.Bottom - 3;
      if (!edge) continue;
      gr32::TColor32& p = *Screen.PixelPtr(x, y);
      p = (p ^ 0x00808080u) | 0xFF000000u;
    }
}

// The window's shape on the screen image: its shown rectangle cut to its
// window region.
TRegion ShapeOf(const TWnd* W, const RECT& Area) {
  RECT r;
  if (!rtl::IntersectRect(r, ShownRect(W), Area)) return {};
  TRegion shape(r);
  if (W->Region) {
    TRegion g = *W->Region;
    const RECT sr = ToImage(ScreenRect(W));
    g.Offset(sr.Left, sr.Top);
    TRegion::Combine(shape, shape, g, RGN_AND);
  }
  return shape;
}

// Composes Area: from the top down, each window gets the part of its shape
// that no opaque window above covers; the background fills what no opaque
// window covers; then everything is drawn bottom to top over those parts
// only, so each pixel is written about once plus one blend per translucent
// window over it.
void ComposeRect(TDesktopState& S, gr32::TBitmap32& Out, const RECT& Area) {
  std::vector<const TWnd*> stack;  // bottom to top
  for (auto it = S.Root->Children.rbegin(); it != S.Root->Children.rend(); ++it)
    if (Shows(*it)) stack.push_back(*it);
  std::vector<TRegion> visible(stack.size());
  std::vector<TRegion> open(stack.size());  // not covered from above: where its shadow may fall
  TRegion covered;
  for (size_t i = stack.size(); i-- > 0;) {
    TRegion shape = ShapeOf(stack[i], Area);
    if (HasShadow(stack[i])) TRegion::Combine(open[i], TRegion(Area), covered, RGN_DIFF);
    if (shape.IsEmpty()) continue;
    TRegion::Combine(visible[i], shape, covered, RGN_DIFF);
    if (Opaque(stack[i])) TRegion::Combine(covered, covered, shape, RGN_OR);
  }
  TRegion bg(Area);
  TRegion::Combine(bg, bg, covered, RGN_DIFF);
  for (const RECT& r : bg.Rects()) Out.FillRect(r.Left, r.Top, r.Right, r.Bottom, S.Options.Background);
  for (size_t i = 0; i < stack.size(); ++i) {
    if (HasShadow(stack[i]))
      for (const RECT& r : open[i].Rects()) DrawShadow(Out, ShownRect(stack[i]), r);
    for (const RECT& r : visible[i].Rects()) ComposeWindow(Out, stack[i], r);
  }
  if (S.HasDragOutline) DrawOutline(Out, ToImage(S.DragOutline), Area);
}

}  // namespace

namespace detail {

void DamageScreen(const RECT& R) {
  RECT r = R;
  r.Inflate(kShadow, kShadow);  // a moved window takes its shadow along
  DamageScreenPixels(r);
}

void DamageScreenPixels(const RECT& R) {
  TDesktopState& s = State();
  const RECT& r = R;
  const RECT screen{0, 0, s.Root->Rect.Width(), s.Root->Rect.Height()};
  RECT local = r;
  local.Offset(-s.Root->Rect.Left, -s.Root->Rect.Top);
  if (!rtl::IntersectRect(local, local, screen)) return;
  if (!s.ScreenAllDamaged) {
    TRegion add(local);
    if (TRegion::Combine(s.ScreenDamage, s.ScreenDamage, add, RGN_OR) == 0 || s.ScreenDamage.Rects().size() > 256) {
      // Too fragmented to be worth it: the bounding box.
      s.ScreenDamage.SetRect(s.ScreenDamage.Bounds());
    }
  }
  s.Backend->ScreenDamaged(r);
}

gr32::TBitmap32& ComposeScreen() {
  TDesktopState& s = State();
  const RECT screen = s.Root->Rect;
  if (!s.Screen) s.Screen = std::make_unique<gr32::TBitmap32>();
  gr32::TBitmap32& out = *s.Screen;
  if (out.Width() != screen.Width() || out.Height() != screen.Height()) {
    out.SetSize(screen.Width(), screen.Height());
    s.ScreenAllDamaged = true;
  }
  if (s.ScreenAllDamaged) {
    s.ScreenAllDamaged = false;
    s.ScreenDamage.Clear();
    ComposeRect(s, out, RECT{0, 0, screen.Width(), screen.Height()});
    return out;
  }
  if (s.ScreenDamage.IsEmpty()) return out;
  const std::vector<RECT> rects = s.ScreenDamage.Rects();
  s.ScreenDamage.Clear();
  for (const RECT& r : rects) ComposeRect(s, out, r);
  return out;
}

void ComposeScreenFromScratch(gr32::TBitmap32& Out) {
  TDesktopState& s = State();
  const RECT screen = s.Root->Rect;
  Out.SetSize(screen.Width(), screen.Height());
  ComposeRect(s, Out, RECT{0, 0, screen.Width(), screen.Height()});
}

}  // namespace detail

const gr32::TBitmap32& TDesktop::Screenshot() { return ComposeScreen(); }

void TDesktop::ScreenshotFromScratch(gr32::TBitmap32& Out) { ComposeScreenFromScratch(Out); }

}  // namespace win
