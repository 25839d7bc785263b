// SetWindowPos and its batch form, z-order, ShowWindow and window states,
// activation.

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

bool Topmost(const TWnd* W) { return (W->ExStyle & WS_EX_TOPMOST) != 0; }

bool OwnedBy(const TWnd* W, const TWnd* Owner) {
  for (const TWnd* o = W->Owner; o; o = o->Owner)
    if (o == Owner) return true;
  return false;
}

void Remove(std::vector<TWnd*>& V, TWnd* W) { V.erase(std::remove(V.begin(), V.end(), W), V.end()); }

// Index of the first window of the normal band.
size_t NormalBandStart(const std::vector<TWnd*>& V) {
  size_t i = 0;
  while (i < V.size() && Topmost(V[i])) ++i;
  return i;
}

void PlaceTopLevel(TWnd* W, HWND After, UINT Flags) {
  auto& v = W->Parent->Children;
  Remove(v, W);
  if (After == HWND_TOPMOST) {
    W->ExStyle |= WS_EX_TOPMOST;
    v.insert(v.begin(), W);
  } else if (After == HWND_NOTOPMOST) {
    W->ExStyle &= ~WS_EX_TOPMOST;
    v.insert(v.begin() + ptrdiff_t(NormalBandStart(v)), W);
  } else if (After == HWND_TOP || !After) {
    v.insert(Topmost(W) ? v.begin() : v.begin() + ptrdiff_t(NormalBandStart(v)), W);
  } else if (After == HWND_BOTTOM) {
    W->ExStyle &= ~WS_EX_TOPMOST;
    v.push_back(W);
  } else {
    TWnd* a = FindWnd(After);
    auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
    if (it == v.end()) {
      v.insert(Topmost(W) ? v.begin() : v.begin() + ptrdiff_t(NormalBandStart(v)), W);
    } else {
      // Below a window of the other band: the window joins that band's edge.
      if (Topmost(a) && !Topmost(W)) it = v.begin() + ptrdiff_t(NormalBandStart(v)) - 1;
      if (!Topmost(a) && Topmost(W)) W->ExStyle &= ~WS_EX_TOPMOST;
      v.insert(it + 1, W);
    }
  }
  if (Flags & SWP_NOOWNERZORDER) return;
  // Owned windows come along, directly above their owner, in their order
  // (an owned window asked to sit just below its owner stays there).
  std::vector<TWnd*> owned;
  for (TWnd* t : v)
    if (t != W && OwnedBy(t, W) && !(Topmost(t) && !Topmost(W))) owned.push_back(t);
  if (owned.empty()) return;
  auto wi = std::find(v.begin(), v.end(), W);
  std::vector<TWnd*> raise;
  for (TWnd* t : owned) {
    auto ti = std::find(v.begin(), v.end(), t);
    if (ti > wi) {
      // Below its owner: stays only when placed directly below it on purpose.
      if (ti == wi + 1 && After != HWND_TOP && After) continue;
      raise.push_back(t);
    }
  }
  for (TWnd* t : raise) Remove(v, t);
  wi = std::find(v.begin(), v.end(), W);
  v.insert(wi, raise.begin(), raise.end());
}

void PlaceChild(TWnd* W, HWND After) {
  auto& v = W->Parent->Children;
  Remove(v, W);
  if (After == HWND_TOP || After == HWND_TOPMOST || After == HWND_NOTOPMOST || !After) {
    v.insert(v.begin(), W);
  } else if (After == HWND_BOTTOM) {
    v.push_back(W);
  } else {
    TWnd* a = FindWnd(After);
    auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
    if (it == v.end()) v.insert(v.begin(), W);
    else v.insert(it + 1, W);
  }
}

bool SameZ(TWnd* W, HWND After) {
  const auto& v = W->Parent->Children;
  auto it = std::find(v.begin(), v.end(), W);
  if (After == HWND_TOP) return it == v.begin() || (!Topmost(W) && Topmost(*(it - 1)) && W->IsTopLevel());
  if (After == HWND_BOTTOM) return it + 1 == v.end();
  if (After == HWND_TOPMOST) return Topmost(W) && it == v.begin();
  if (After == HWND_NOTOPMOST) return !Topmost(W) && (it == v.begin() || Topmost(*(it - 1)));
  return it != v.begin() && (*(it - 1))->Self() == After;
}

RECT NormalRectOf(TWnd* W) { return W->HasNormalRect ? W->NormalRect : W->Rect; }

void HideOwnedWindows(TWnd* W) {
  TDesktopState& s = State();
  std::vector<HWND> hide;
  for (TWnd* t : s.Root->Children)
    if (t->Owner == W && t->Visible()) hide.push_back(t->Self());
  for (HWND h : hide) {
    if (TWnd* t = FindWnd(h)) {
      Send(t, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      if (TWnd* w = FindWnd(W->Self()); w && FindWnd(h)) w->HiddenOwned.push_back(FindWnd(h));
    }
  }
}

void ShowOwnedWindows(TWnd* W) {
  std::vector<HWND> show;
  for (TWnd* t : W->HiddenOwned) show.push_back(t->Self());
  W->HiddenOwned.clear();
  for (HWND h : show)
    if (TWnd* t = FindWnd(h)) {
      Send(t, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

const TMonitorInfo& MonitorOfRect(const RECT& R) {
  TDesktopState& s = State();
  const TMonitorInfo* best = &s.Monitors.front();
  int64_t bestArea = -1;
  for (const TMonitorInfo& m : s.Monitors) {
    RECT i;
    const int64_t a = rtl::IntersectRect(i, R, m.Monitor) ? int64_t(i.Width()) * i.Height() : 0;
    if (a > bestArea) {
      bestArea = a;
      best = &m;
    }
  }
  if (bestArea <= 0) {
    // Nearest by centre when it overlaps no monitor.
    const POINT c{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    int64_t bestD = INT64_MAX;
    for (const TMonitorInfo& m : s.Monitors) {
      const int64_t dx = std::max({m.Monitor.Left - c.X, 0, c.X - m.Monitor.Right + 1});
      const int64_t dy = std::max({m.Monitor.Top - c.Y, 0, c.Y - m.Monitor.Bottom + 1});
      if (dx * dx + dy * dy < bestD) {
        bestD = dx * dx + dy * dy;
        best = &m;
      }
    }
  }
  return *best;
}

}  // namespace

namespace detail {

void ZOrderInsert(TWnd* W, HWND After) {
  if (W->IsTopLevel()) PlaceTopLevel(W, After, 0);
  else PlaceChild(W, After);
}

void ScreenChanged(TWnd* Top, const RECT* Old) {
  TDesktopState& s = State();
  if (!Top || !Top->Parent) return;
  if (Old) DamageScreen(*Old);
  DamageScreen(ScreenRect(Top));
  (void)s;
}

// The monitor's maximised placement and track sizes, as the platform fills them.
MINMAXINFO DefaultMinMax(TWnd* W) {
  MINMAXINFO mmi{};
  const TMonitorInfo& m = MonitorOfRect(W->IsTopLevel() ? ScreenRect(W) : State().Monitors.front().Monitor);
  RECT probe{0, 0, 100, 100};
  DefNcCalcSize(W, probe);
  const int bx = probe.Left, by = probe.Left;  // the side frame's width
  mmi.ptMaxSize = {m.Work.Width() + 2 * bx, m.Work.Height() + 2 * by};
  mmi.ptMaxPosition = {-bx, -by};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mmi;
}

}  // namespace detail

// --- SetWindowPos ----------------------------------------------------------------

namespace {

BOOL ApplyPos(TWnd* W, WINDOWPOS Pos) {
  TDesktopState& s = State();
  const HWND h = W->Self();
  if (!(Pos.flags & SWP_NOSENDCHANGING)) {
    Send(W, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
    if (!(W = FindWnd(h))) return FALSE;
  }
  UINT flags = Pos.flags;
  const RECT oldRect = W->Rect;
  const RECT oldClient = W->Client;
  const RECT oldScreen = W->Parent ? ScreenRect(W) : W->Rect;
  const bool wasVisible = IsReallyVisible(W);
  RECT r = oldRect;
  if (!(flags & SWP_NOMOVE)) r = {Pos.x, Pos.y, Pos.x + oldRect.Width(), Pos.y + oldRect.Height()};
  if (!(flags & SWP_NOSIZE)) {
    r.Right = r.Left + std::clamp(Pos.cx, 0, 32767);
    r.Bottom = r.Top + std::clamp(Pos.cy, 0, 32767);
  }
  const bool moved = r.Left != oldRect.Left || r.Top != oldRect.Top;
  const bool sized = r.Width() != oldRect.Width() || r.Height() != oldRect.Height();
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  RECT client = oldClient;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = r;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = {oldRect.Left + oldClient.Left, oldRect.Top + oldClient.Top, oldRect.Left + oldClient.Right,
                 oldRect.Top + oldClient.Bottom};
    WINDOWPOS wp = Pos;
    p.lppos = &wp;
    Send(W, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(W = FindWnd(h))) return FALSE;
    RECT c = p.rgrc[0];
    c.Right = std::max(c.Right, c.Left);
    c.Bottom = std::max(c.Bottom, c.Top);
    client = {c.Left - r.Left, c.Top - r.Top, c.Right - r.Left, c.Bottom - r.Top};
  } else if (moved) {
    client = oldClient;
  }
  W->Rect = r;
  W->Client = client;
  if (!(flags & SWP_NOZORDER) && W->Parent) {
    if (W->IsTopLevel()) PlaceTopLevel(W, Pos.hwndInsertAfter, flags);
    else PlaceChild(W, Pos.hwndInsertAfter);
  }
  if (flags & SWP_SHOWWINDOW) W->Style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) W->Style &= ~WS_VISIBLE;
  const bool nowVisible = IsReallyVisible(W);
  const bool top = W->IsTopLevel();
  if (top && nowVisible) SurfaceNeeded(W);

  if (!(flags & SWP_NOREDRAW)) {
    if (!top && wasVisible && (moved || sized || !nowVisible || !(flags & SWP_NOZORDER)))
      ExposeParentArea(W->Parent, oldRect);
    if (nowVisible && (!wasVisible || sized || (moved && !top) || (flags & SWP_FRAMECHANGED) ||
                       (!(flags & SWP_NOZORDER) && !top))) {
      TRegion all(RECT{0, 0, r.Width(), r.Height()});
      InvalidateWindowArea(W, &all, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  }
  if (top) {
    ScreenChanged(W, &oldScreen);
    if (nowVisible && !wasVisible) s.Backend->WindowShown(h);
    if (!nowVisible && wasVisible) s.Backend->WindowHidden(h);
    if (moved || sized) s.Backend->WindowMoved(h);
  }

  // Focus and activation follow visibility.
  if (wasVisible && !nowVisible) {
    TWnd* f = FindWnd(s.Focus);
    if (f && (f == W || IsChild(h, s.Focus))) {
      if (top) SetFocusTo(nullptr);
      else SetFocus(W->Parent->Self());
    }
    if (top && s.Active == h) ActivateNextAfter(W);
    if (!(W = FindWnd(h))) return TRUE;
  } else if (top && nowVisible && !wasVisible && !(flags & SWP_NOACTIVATE)) {
    Activate(W, WA_ACTIVE);
    if (!(W = FindWnd(h))) return TRUE;
  }

  WINDOWPOS done = Pos;
  done.x = W->Rect.Left;
  done.y = W->Rect.Top;
  done.cx = W->Rect.Width();
  done.cy = W->Rect.Height();
  done.flags = flags;
  Send(W, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return TRUE;
}

}  // namespace

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->Parent || w->NcDestroyed) return FALSE;
  if (!(Flags & SWP_NOZORDER) && SameZ(w, InsertAfter)) Flags |= SWP_NOZORDER;
  WINDOWPOS wp{Wnd, InsertAfter, X, Y, Cx, Cy, Flags};
  return ApplyPos(w, wp);
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint) {
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return FALSE;
  if (w->IsTopLevel() && w->Visible() && !(w->ExStyle & WS_EX_NOACTIVATE) && !(w->Style & WS_DISABLED)) {
    Activate(w, WA_ACTIVE);
    if (!FindWnd(Wnd)) return TRUE;
  }
  return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- deferred positioning ---------------------------------------------------------------

namespace {
struct TDwp final : TForeign {
  TDwp() : TForeign(TForeignKind::Dwp) {}
  std::vector<WINDOWPOS> Items;
};
}  // namespace

HDWP BeginDeferWindowPos(int NumWindows) {
  if (NumWindows < 0) return nullptr;
  auto d = std::make_unique<TDwp>();
  d->Items.reserve(size_t(std::min(NumWindows, 1024)));
  TDwp* p = d.get();
  AddObject(std::move(d));
  return reinterpret_cast<HDWP>(p->Handle);
}

HDWP DeferWindowPos(HDWP Info, HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  auto* d = FindForeign<TDwp>(Info, TForeignKind::Dwp);
  if (!d) return nullptr;
  if (!FindWnd(Wnd)) {
    RemoveObject(d);  // the platform frees the batch when one entry fails
    return nullptr;
  }
  for (WINDOWPOS& e : d->Items)
    if (e.hwnd == Wnd) {
      // A later entry for the same window merges into the first.
      if (!(Flags & SWP_NOMOVE)) e.x = X, e.y = Y, e.flags &= ~SWP_NOMOVE;
      if (!(Flags & SWP_NOSIZE)) e.cx = Cx, e.cy = Cy, e.flags &= ~SWP_NOSIZE;
      if (!(Flags & SWP_NOZORDER)) e.hwndInsertAfter = InsertAfter, e.flags &= ~SWP_NOZORDER;
      e.flags |= Flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
      return Info;
    }
  d->Items.push_back(WINDOWPOS{Wnd, InsertAfter, X, Y, Cx, Cy, Flags});
  return Info;
}

BOOL EndDeferWindowPos(HDWP Info) {
  auto* d = FindForeign<TDwp>(Info, TForeignKind::Dwp);
  if (!d) return FALSE;
  std::vector<WINDOWPOS> items = std::move(d->Items);
  RemoveObject(d);
  // The batch: every window's changing message first, then the changes,
  // then every changed message, so no window sees the others half moved.
  std::vector<WINDOWPOS> go;
  for (WINDOWPOS wp : items) {
    TWnd* w = FindWnd(wp.hwnd);
    if (!w) continue;
    if (!(wp.flags & SWP_NOSENDCHANGING)) {
      Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    }
    wp.flags |= SWP_NOSENDCHANGING;
    go.push_back(wp);
  }
  for (const WINDOWPOS& wp : go) {
    TWnd* w = FindWnd(wp.hwnd);
    if (!w) continue;
    ApplyPos(w, wp);
  }
  return TRUE;
}

// --- ShowWindow and states ----------------------------------------------------------------

namespace {

void Minimize(TWnd* W, bool Activate_) {
  const HWND h = W->Self();
  if (!(W->Style & WS_MINIMIZE)) {
    if (!(W->Style & WS_MAXIMIZE)) {
      W->NormalRect = W->Rect;
      W->HasNormalRect = true;
    }
    W->RestoreToMax = (W->Style & WS_MAXIMIZE) != 0;
  }
  W->Style = (W->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  if (W->IsTopLevel()) HideOwnedWindows(W);
  if (!(W = FindWnd(h))) return;
  const POINT at = W->MinPosition.X == -1 && W->MinPosition.Y == -1 ? POINT{-32000, -32000} : W->MinPosition;
  const bool wasVisible = W->Visible();
  if (!wasVisible) Send(W, WM_SHOWWINDOW, TRUE, 0);
  if (!(W = FindWnd(h))) return;
  UINT f = SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_STATECHANGED;
  SetWindowPos(h, HWND_BOTTOM, at.X, at.Y, GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED), f);
  if (!(W = FindWnd(h))) return;
  if (State().Active == h) ActivateNextAfter(W);
  (void)Activate_;
}

void Maximize(TWnd* W, bool Show) {
  const HWND h = W->Self();
  if (!(W->Style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    W->NormalRect = W->Rect;
    W->HasNormalRect = true;
  }
  const bool wasMin = W->Style & WS_MINIMIZE;
  // Place on the monitor of the restored rectangle.
  const RECT from = W->HasNormalRect ? W->NormalRect : W->Rect;
  MINMAXINFO mmi = DefaultMinMax(W);
  {
    const TMonitorInfo& m = MonitorOfRect(from);
    RECT probe{0, 0, 100, 100};
    DefNcCalcSize(W, probe);
    mmi.ptMaxSize = {m.Work.Width() + 2 * probe.Left, m.Work.Height() + 2 * probe.Left};
    mmi.ptMaxPosition = {-probe.Left, -probe.Left};
  }
  Send(W, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!(W = FindWnd(h))) return;
  const TMonitorInfo& m = MonitorOfRect(from);
  W->Style = (W->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  W->MaxPosition = mmi.ptMaxPosition;
  if (!W->Visible()) Send(W, WM_SHOWWINDOW, TRUE, 0);
  if (!(W = FindWnd(h))) return;
  SetWindowPos(h, nullptr, m.Work.Left + mmi.ptMaxPosition.X, m.Work.Top + mmi.ptMaxPosition.Y, mmi.ptMaxSize.X,
               mmi.ptMaxSize.Y, SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOZORDER | (Show ? SWP_SHOWWINDOW : 0) |
                                    SWP_NOACTIVATE);
  if (!(W = FindWnd(h))) return;
  if (wasMin && W->IsTopLevel()) ShowOwnedWindows(W);
}

void Restore(TWnd* W) {
  const HWND h = W->Self();
  const bool wasMin = W->Style & WS_MINIMIZE;
  if (wasMin && W->RestoreToMax) {
    W->Style &= ~WS_MINIMIZE;
    Maximize(W, true);
    return;
  }
  const RECT r = NormalRectOf(W);
  W->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  if (!W->Visible()) Send(W, WM_SHOWWINDOW, TRUE, 0);
  if (!(W = FindWnd(h))) return;
  SetWindowPos(h, nullptr, r.Left, r.Top, r.Width(), r.Height(),
               SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (!(W = FindWnd(h))) return;
  if (wasMin && W->IsTopLevel()) ShowOwnedWindows(W);
}

}  // namespace

namespace detail {

void RefitMaximized(TWnd* W) {
  if ((W->Style & WS_MAXIMIZE) && !(W->Style & WS_MINIMIZE)) Maximize(W, false);
}

}  // namespace detail

BOOL ShowWindow(HWND Wnd, int Cmd) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->Parent) return FALSE;
  const BOOL wasVisible = w->Visible() ? TRUE : FALSE;
  const bool top = w->IsTopLevel();
  switch (Cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Send(w, WM_SHOWWINDOW, FALSE, 0);
      if (!FindWnd(Wnd)) return wasVisible;
      SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      Minimize(w, Cmd == SW_SHOWMINIMIZED);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(w, true);
      if (TWnd* again = FindWnd(Wnd); again && top) Activate(again, WA_ACTIVE);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        Restore(w);
      } else if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FindWnd(Wnd)) return wasVisible;
        SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (TWnd* again = FindWnd(Wnd); again && top) Activate(again, WA_ACTIVE);
      break;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FindWnd(Wnd)) return wasVisible;
        SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (Cmd == SW_SHOW && top)
        if (TWnd* again = FindWnd(Wnd); again && !(again->ExStyle & WS_EX_NOACTIVATE)) Activate(again, WA_ACTIVE);
      break;
    default:
      return wasVisible;
  }
  return wasVisible;
}

BOOL IsIconic(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w && (w->Style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w && (w->Style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* P) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !P) return FALSE;
  P->flags = w->RestoreToMax ? WPF_RESTORETOMAXIMIZED : 0;
  P->showCmd = !w->Visible() ? SW_HIDE : (w->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                           : (w->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  P->ptMinPosition = w->MinPosition;
  P->ptMaxPosition = w->MaxPosition;
  P->rcNormalPosition = NormalRectOf(w);
  return TRUE;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* P) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !P) return FALSE;
  w->NormalRect = P->rcNormalPosition;
  w->HasNormalRect = true;
  if (P->flags & WPF_SETMINPOSITION) w->MinPosition = P->ptMinPosition;
  w->RestoreToMax = (P->flags & WPF_RESTORETOMAXIMIZED) != 0;
  if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    const RECT r = P->rcNormalPosition;
    SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(Wnd, int(P->showCmd));
  return TRUE;
}

// --- activation ---------------------------------------------------------------------------

namespace detail {

void Activate(TWnd* W, WORD How) {
  TDesktopState& s = State();
  const HWND h = W ? W->Self() : nullptr;
  if (W && (W->Style & WS_DISABLED)) return;
  if (s.Active == h) {
    if (W && !s.Focus && !(W->Style & WS_MINIMIZE)) SetFocusTo(W);
    return;
  }
  const HWND old = s.Active;
  s.Active = h;
  if (TWnd* o = FindWnd(old)) {
    Send(o, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(h));
    if ((o = FindWnd(old))) Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->Style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(h));
  }
  if (s.Active != h) return;  // a handler activated another window meanwhile
  if (!h) {
    if (s.AppActive) {
      s.AppActive = false;
      ForEachWindow([](HWND t) {
        SendMessage(t, WM_ACTIVATEAPP, FALSE, 0);
        return true;
      });
    }
    s.Foreground = nullptr;
    SetFocusTo(nullptr);
    return;
  }
  s.Foreground = h;
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!s.AppActive) {
    s.AppActive = true;
    ForEachWindow([](HWND t) {
      SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
      return true;
    });
  }
  if (s.Active != h || !(W = FindWnd(h))) return;
  Send(W, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
  if (!(W = FindWnd(h))) return;
  Send(W, WM_ACTIVATE, MAKEWPARAM(How, (W->Style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

void ActivateNextAfter(TWnd* Going) {
  TDesktopState& s = State();
  auto candidate = [&](TWnd* t) {
    return t && t != Going && t->Visible() && !(t->Style & (WS_DISABLED | WS_MINIMIZE)) &&
           !(t->ExStyle & WS_EX_NOACTIVATE) && !t->Destroying;
  };
  TWnd* next = nullptr;
  for (TWnd* o = Going ? Going->Owner : nullptr; o && !next; o = o->Owner)
    if (candidate(o)) next = o;
  if (!next)
    for (TWnd* t : s.Root->Children)
      if (candidate(t) && !(t->ExStyle & WS_EX_TOOLWINDOW)) {
        next = t;
        break;
      }
  Activate(next, WA_ACTIVE);
}

}  // namespace detail

HWND SetActiveWindow(HWND Wnd) {
  TDesktopState& s = State();
  const HWND old = s.Active;
  TWnd* w = FindWnd(Wnd);
  if (Wnd && !w) return nullptr;
  if (w) w = TopLevelOf(w);
  Activate(w, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return State().Active; }

BOOL SetForegroundWindow(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return FALSE;
  Activate(TopLevelOf(w), WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return State().Foreground; }

}  // namespace win
