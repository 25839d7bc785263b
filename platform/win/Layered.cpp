// Layered windows and window animation.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/gdi/Gdi.h"
#include "platform/gr32/Blend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || !w->IsTopLevel()) return FALSE;
  w->LayeredFlags = Flags & (LWA_ALPHA | LWA_COLORKEY);
  w->ConstAlpha = (Flags & LWA_ALPHA) ? Alpha : 255;
  w->LayeredKey = Key;
  // The surface shows again (a per-pixel image is dropped), as on the platform.
  w->PerPixel = false;
  w->Layered.reset();
  ScreenChanged(w, nullptr);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || w->PerPixel) return FALSE;
  if (Key) *Key = w->LayeredKey;
  if (Alpha) *Alpha = w->ConstAlpha;
  if (Flags) *Flags = w->LayeredFlags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND Wnd, HDC, const POINT* DstPos, const SIZE* Size, HDC Src, const POINT* SrcPos,
                         COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || !w->IsTopLevel() || (w->LayeredFlags && !w->PerPixel)) return FALSE;
  const RECT sr = ScreenRect(w);
  const int cw = Size ? Size->cx : sr.Width(), ch = Size ? Size->cy : sr.Height();
  if (cw < 0 || ch < 0 || int64_t(cw) * ch > gr32::kMaxBitmapPixels) return FALSE;
  if (Src) {
    gr32::TCustomBitmap32* bits = GetDCBitmap(Src);
    if (!bits) return FALSE;
    POINT org{0, 0};
    GetDCOrgEx(Src, &org);
    const POINT sp = SrcPos ? *SrcPos : POINT{0, 0};
    auto img = std::make_unique<gr32::TBitmap32>();
    img->SetSize(cw, ch);
    img->Clear(0);
    for (int y = 0; y < ch; ++y) {
      const int by = org.Y + sp.Y + y;
      if (by < 0 || by >= bits->Height()) continue;
      for (int x = 0; x < cw; ++x) {
        const int bx = org.X + sp.X + x;
        if (bx < 0 || bx >= bits->Width()) continue;
        uint32_t c = bits->Pixel(bx, by);
        if (!(Flags & ULW_ALPHA) || (Flags & ULW_OPAQUE)) c |= 0xFF000000u;
        if ((Flags & ULW_COLORKEY) && (c & 0xFFFFFF) == gr32::SwapRedBlue(Key))
          c = 0;
        img->SetPixel(x, y, c);
      }
    }
    w->Layered = std::move(img);
    w->PerPixel = true;
    w->LayeredAlpha = Blend ? Blend->SourceConstantAlpha : 255;
  } else if (Blend && w->PerPixel) {
    w->LayeredAlpha = Blend->SourceConstantAlpha;
  }
  const POINT to = DstPos ? *DstPos : POINT{sr.Left, sr.Top};
  if (to.X != sr.Left || to.Y != sr.Top || cw != sr.Width() || ch != sr.Height()) {
    SetWindowPos(Wnd, nullptr, to.X, to.Y, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!(w = FindWnd(Wnd))) return TRUE;
  }
  ScreenChanged(w, nullptr);
  return TRUE;
}

namespace {

// One step of the clock during an animation: headless clocks move on,
// real ones sleep.
void Tick(TDesktopState& S, uint32_t Ms) {
  TBackend& b = *S.Backend;
  if (b.Virtual()) b.SetNow(b.Now() + Ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

RECT RevealAt(const TWnd* W, DWORD Flags, double T) {
  const int w = W->Rect.Width(), h = W->Rect.Height();
  RECT r{0, 0, w, h};
  const int dx = int(w * T + 0.5), dy = int(h * T + 0.5);
  if (Flags & AW_CENTER) {
    r = {(w - dx) / 2, (h - dy) / 2, (w - dx) / 2 + dx, (h - dy) / 2 + dy};
    return r;
  }
  if (Flags & AW_HOR_POSITIVE) r.Right = dx;
  if (Flags & AW_HOR_NEGATIVE) r.Left = w - dx;
  if (Flags & AW_VER_POSITIVE) r.Bottom = dy;
  if (Flags & AW_VER_NEGATIVE) r.Top = h - dy;
  return r;
}

}  // namespace

BOOL AnimateWindow(HWND Wnd, DWORD Time, DWORD Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->IsTopLevel()) return FALSE;
  const bool hide = Flags & AW_HIDE;
  if (hide != w->Visible()) return FALSE;  // already in that state
  const bool blend = Flags & AW_BLEND;
  const bool slide = !blend && (Flags & (AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE | AW_VER_NEGATIVE | AW_CENTER));
  if (!blend && !slide) return FALSE;
  TDesktopState& s = State();
  const BYTE alphaBefore = w->ConstAlpha;
  if (!hide) {
    // Shown at the start with nothing visible, painted first.
    if (blend) w->ConstAlpha = 0;
    else {
      w->Reveal = RevealAt(w, Flags, 0);
      w->HasReveal = true;
    }
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | ((Flags & AW_ACTIVATE) ? 0 : SWP_NOACTIVATE));
    UpdateWindow(Wnd);
    if (!(w = FindWnd(Wnd))) return TRUE;
  }
  const uint32_t step = 10;
  const uint32_t steps = std::max<uint32_t>(1, (std::min<DWORD>(Time, 60000) + step - 1) / step);
  for (uint32_t i = 1; i <= steps; ++i) {
    Tick(s, std::min<uint32_t>(step, Time - std::min<DWORD>(Time, (i - 1) * step)));
    if (!(w = FindWnd(Wnd))) return TRUE;
    double t = double(i) / steps;
    if (hide) t = 1 - t;
    if (blend) w->ConstAlpha = BYTE(std::lround(alphaBefore * t));
    else w->Reveal = RevealAt(w, Flags, t);
    ScreenChanged(w, nullptr);
    if (s.FrameHook) s.FrameHook();
    if (!(w = FindWnd(Wnd))) return TRUE;
  }
  w->ConstAlpha = alphaBefore;
  w->HasReveal = false;
  if (hide) SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else ScreenChanged(w, nullptr);
  return TRUE;
}

}  // namespace win
