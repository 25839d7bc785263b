#include "platform/win/Monitor.h"

#include <algorithm>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

// Monitor handles are 1-based indexes into the layout, shifted clear of
// small integers.
constexpr uintptr_t kMonitorBase = 0x4D000000;

HMONITOR HandleOf(size_t I) { return reinterpret_cast<HMONITOR>(kMonitorBase + State().Monitors[I].Id); }

// The index of the monitor behind a handle, or -1 (a monitor gone since).
int IndexOf(HMONITOR M) {
  const TDesktopState& s = State();
  const uintptr_t v = reinterpret_cast<uintptr_t>(M);
  if (v <= kMonitorBase) return -1;
  for (size_t i = 0; i < s.Monitors.size(); ++i)
    if (s.Monitors[i].Id == v - kMonitorBase) return int(i);
  return -1;
}

const TMonitorInfo* InfoOf(HMONITOR M) {
  const int i = IndexOf(M);
  return i < 0 ? nullptr : &State().Monitors[size_t(i)];
}

size_t PrimaryIndex() {
  TDesktopState& s = State();
  for (size_t i = 0; i < s.Monitors.size(); ++i)
    if (s.Monitors[i].Primary) return i;
  return 0;
}

int64_t Distance2(const RECT& M, const RECT& R) {
  const int64_t dx = std::max<int64_t>({int64_t(M.Left) - R.Right + 1, 0, int64_t(R.Left) - M.Right + 1});
  const int64_t dy = std::max<int64_t>({int64_t(M.Top) - R.Bottom + 1, 0, int64_t(R.Top) - M.Bottom + 1});
  return dx * dx + dy * dy;
}

bool SameLayout(const std::vector<TMonitorInfo>& A, const std::vector<TMonitorInfo>& B, bool Work) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (A[i].Monitor != B[i].Monitor || A[i].Primary != B[i].Primary) return false;
    if (Work && A[i].Work != B[i].Work) return false;
  }
  return true;
}

// A rectangle on no monitor's work area any more comes to the primary
// one's, keeping its size.
RECT OntoAMonitor(const RECT& R) {
  const TDesktopState& s = State();
  for (const TMonitorInfo& m : s.Monitors) {
    RECT x;
    if (rtl::IntersectRect(x, R, m.Work)) return R;
  }
  const RECT& w = s.Monitors[PrimaryIndex()].Work;
  return {w.Left, w.Top, w.Left + R.Width(), w.Top + R.Height()};
}

}  // namespace

namespace detail {

void NumberMonitors(std::vector<TMonitorInfo>& New, const std::vector<TMonitorInfo>& Old) {
  TDesktopState& s = State();
  std::vector<bool> taken(Old.size(), false);
  for (TMonitorInfo& m : New) {
    m.Id = 0;
    for (size_t i = 0; i < Old.size() && m.Id == 0; ++i)
      if (!taken[i] && Old[i].Id != 0 && Old[i].Monitor == m.Monitor) {
        taken[i] = true;
        m.Id = Old[i].Id;
      }
    if (m.Id == 0) m.Id = ++s.LastMonitorId;
  }
}

void SetMonitorLayout(std::vector<TMonitorInfo> Monitors, bool Announce) {
  std::erase_if(Monitors, [](const TMonitorInfo& M) { return M.Monitor.IsEmpty(); });
  if (Monitors.empty()) return;
  bool primary = false;
  for (TMonitorInfo& m : Monitors) {
    if (!rtl::IntersectRect(m.Work, m.Work, m.Monitor)) m.Work = m.Monitor;
    m.Primary = m.Primary && !primary;
    primary = primary || m.Primary;
  }
  if (!primary) Monitors.front().Primary = true;
  TDesktopState& s = State();
  const bool displays = !SameLayout(s.Monitors, Monitors, false);
  const bool work = !SameLayout(s.Monitors, Monitors, true);
  if (!work) return;
  NumberMonitors(Monitors, s.Monitors);
  s.Monitors = std::move(Monitors);
  if (displays) {
    // The desktop window covers the new virtual screen; the screen image
    // is composed again from nothing.
    RECT screen{};
    for (const TMonitorInfo& m : s.Monitors) rtl::UnionRect(screen, screen, m.Monitor);
    s.Root->Rect = screen;
    s.Root->Client = {0, 0, screen.Width(), screen.Height()};
    s.ScreenAllDamaged = true;
  }
  // Handles first: the windows' procedures may create or destroy windows.
  std::vector<HWND> tops;
  for (TWnd* t : s.Root->Children) tops.push_back(t->Self());
  for (HWND h : tops) {
    TWnd* t = FindWnd(h);
    if (!t) continue;
    // Where a maximised or minimised window goes back to must lie on a
    // monitor too (a maximised one is placed on that monitor below).
    if (displays && t->HasNormalRect) t->NormalRect = OntoAMonitor(t->NormalRect);
    if (t->Style & WS_MAXIMIZE) {
      RefitMaximized(t);
      continue;
    }
    if (!displays || (t->Style & WS_MINIMIZE)) continue;
    const RECT r = OntoAMonitor(t->Rect);
    if (r != t->Rect) SetWindowPos(h, nullptr, r.Left, r.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!Announce) return;
  if (displays) {
    const RECT& p = s.Monitors[PrimaryIndex()].Monitor;
    SendMessage(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, LPARAM((uint32_t(p.Height()) << 16) | uint16_t(p.Width())));
  }
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

}  // namespace detail

HMONITOR MonitorFromRect(const RECT* R, DWORD Flags) {
  if (!R) return nullptr;
  TDesktopState& s = State();
  size_t best = 0;
  int64_t bestArea = 0;
  for (size_t i = 0; i < s.Monitors.size(); ++i) {
    RECT x;
    RECT q = *R;
    if (q.IsEmpty()) q = {R->Left, R->Top, R->Left + 1, R->Top + 1};
    if (rtl::IntersectRect(x, q, s.Monitors[i].Monitor)) {
      const int64_t a = int64_t(x.Width()) * x.Height();
      if (a > bestArea) {
        bestArea = a;
        best = i;
      }
    }
  }
  if (bestArea > 0) return HandleOf(best);
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex());
  if (Flags == MONITOR_DEFAULTTONEAREST) {
    int64_t bestD = INT64_MAX;
    for (size_t i = 0; i < s.Monitors.size(); ++i) {
      const int64_t d = Distance2(s.Monitors[i].Monitor, *R);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    return HandleOf(best);
  }
  return nullptr;
}

HMONITOR MonitorFromPoint(POINT P, DWORD Flags) {
  const RECT r{P.X, P.Y, P.X + 1, P.Y + 1};
  return MonitorFromRect(&r, Flags);
}

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return Flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(PrimaryIndex());
  if (w->Style & WS_MINIMIZE) {
    // A minimised window is where its restored rectangle is.
    TWnd* top = TopLevelOf(w);
    const RECT r = top->HasNormalRect ? top->NormalRect : ScreenRect(top);
    return MonitorFromRect(&r, Flags);
  }
  const RECT r = ScreenRect(w);
  return MonitorFromRect(&r, Flags);
}

BOOL GetMonitorInfo(HMONITOR M, MONITORINFO* Info) {
  const TMonitorInfo* m = InfoOf(M);
  if (!m || !Info) return FALSE;
  Info->rcMonitor = m->Monitor;
  Info->rcWork = m->Work;
  Info->dwFlags = m->Primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* Clip, MONITORENUMPROC Fn, LPARAM Param) {
  if (!Fn) return FALSE;
  const std::vector<TMonitorInfo> all = State().Monitors;
  for (size_t i = 0; i < all.size(); ++i) {
    RECT r = all[i].Monitor;
    if (Clip && !rtl::IntersectRect(r, r, *Clip)) continue;
    if (!Fn(HandleOf(i), nullptr, &r, Param)) return FALSE;
  }
  return TRUE;
}

BOOL SystemParametersInfo(UINT Action, UINT Param, void* Pv, UINT WinIni) {
  TDesktopState& s = State();
  TSystemSettings& st = s.Settings;
  auto getBool = [&](bool V) {
    if (!Pv) return FALSE;
    *static_cast<BOOL*>(Pv) = V ? TRUE : FALSE;
    return TRUE;
  };
  // The value a SET call gives: Pv as a BOOL (the platform passes it in the pointer).
  const bool setValue = reinterpret_cast<uintptr_t>(Pv) != 0;
  bool changed = false;
  switch (Action) {
    case SPI_GETWORKAREA: {
      if (!Pv) return FALSE;
      *static_cast<RECT*>(Pv) = s.Monitors[PrimaryIndex()].Work;
      return TRUE;
    }
    case SPI_SETWORKAREA: {
      // The work area of the monitor the rectangle lies on (nil: the whole
      // primary monitor).
      std::vector<TMonitorInfo> mons = s.Monitors;
      const RECT* r = static_cast<const RECT*>(Pv);
      RECT area = r ? *r : mons[PrimaryIndex()].Monitor;
      TMonitorInfo& m = mons[size_t(IndexOf(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST)))];
      if (!rtl::IntersectRect(area, area, m.Monitor)) return FALSE;
      m.Work = area;
      SetMonitorLayout(std::move(mons), false);
      if (WinIni & SPIF_SENDCHANGE) SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, Action, 0);
      return TRUE;
    }
    case SPI_GETDRAGFULLWINDOWS: return getBool(st.DragFullWindows);
    case SPI_SETDRAGFULLWINDOWS: st.DragFullWindows = Param != 0; changed = true; break;
    case SPI_GETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(Pv);
      if (!a) return FALSE;
      a->iMinAnimate = st.MinAnimate ? 1 : 0;
      return TRUE;
    }
    case SPI_SETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(Pv);
      if (!a) return FALSE;
      st.MinAnimate = a->iMinAnimate != 0;
      changed = true;
      break;
    }
    case SPI_GETMENUANIMATION: return getBool(st.MenuAnimation);
    case SPI_SETMENUANIMATION: st.MenuAnimation = setValue; changed = true; break;
    case SPI_GETMENUFADE: return getBool(st.MenuFade);
    case SPI_SETMENUFADE: st.MenuFade = setValue; changed = true; break;
    case SPI_GETSELECTIONFADE: return getBool(st.SelectionFade);
    case SPI_SETSELECTIONFADE: st.SelectionFade = setValue; changed = true; break;
    case SPI_GETDROPSHADOW: return getBool(st.DropShadow);
    case SPI_SETDROPSHADOW: st.DropShadow = setValue; changed = true; break;
    case SPI_GETCOMBOBOXANIMATION: return getBool(st.ComboBoxAnimation);
    case SPI_GETTOOLTIPANIMATION: return getBool(st.TooltipAnimation);
    case SPI_GETMENUSHOWDELAY:
      if (!Pv) return FALSE;
      *static_cast<DWORD*>(Pv) = st.MenuShowDelay;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!Pv) return FALSE;
      *static_cast<UINT*>(Pv) = st.WheelScrollLines;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (!Pv) return FALSE;
      *static_cast<UINT*>(Pv) = st.MouseHoverTime;
      return TRUE;
    case SPI_GETKEYBOARDDELAY:
      if (!Pv) return FALSE;
      *static_cast<int*>(Pv) = int(st.KeyboardDelay);
      return TRUE;
    case SPI_GETKEYBOARDSPEED:
      if (!Pv) return FALSE;
      *static_cast<DWORD*>(Pv) = st.KeyboardSpeed;
      return TRUE;
    default: return FALSE;
  }
  if (changed && (WinIni & SPIF_SENDCHANGE)) SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, Action, 0);
  return TRUE;
}

std::vector<HWND> TaskbarWindows() {
  std::vector<HWND> out;
  for (TWnd* t : State().Root->Children) {
    if (!t->Visible()) continue;
    const bool app = t->ExStyle & WS_EX_APPWINDOW;
    if (!app && ((t->ExStyle & WS_EX_TOOLWINDOW) || t->Owner)) continue;
    out.push_back(t->Self());
  }
  return out;
}

}  // namespace win
