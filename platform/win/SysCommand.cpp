// System commands: close, minimise, maximise, restore, and the modal move
// and size loops.
//
// The loop follows the mouse from the cursor position at its start, with
// the mouse captured by the window. It dispatches every other message
// (timers and posts keep running), sends WM_ENTERSIZEMOVE, WM_MOVING or
// WM_SIZING before each step, moves the window (or, without full-window
// dragging, an outline the screen image shows) and WM_EXITSIZEMOVE at the
// end. The button release that ends it is eaten; Esc (or WM_CANCELMODE)
// puts the window back where it started. A mouse-started loop whose button
// is already up ends at once.

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

constexpr WPARAM WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
                 WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;

RECT Sized(RECT R, WPARAM Edge, int Dx, int Dy, const MINMAXINFO& Mmi) {
  const int minW = Mmi.ptMinTrackSize.X, minH = Mmi.ptMinTrackSize.Y;
  const int maxW = std::max(minW, Mmi.ptMaxTrackSize.X), maxH = std::max(minH, Mmi.ptMaxTrackSize.Y);
  if (Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT)
    R.Left = std::clamp(R.Left + Dx, R.Right - maxW, R.Right - minW);
  if (Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT)
    R.Right = std::clamp(R.Right + Dx, R.Left + minW, R.Left + maxW);
  if (Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT)
    R.Top = std::clamp(R.Top + Dy, R.Bottom - maxH, R.Bottom - minH);
  if (Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT)
    R.Bottom = std::clamp(R.Bottom + Dy, R.Top + minH, R.Top + maxH);
  return R;
}

// Screen rectangle -> the window's parent coordinates.
RECT ToParent(TWnd* W, RECT R) {
  if (!W->IsTopLevel()) {
    POINT o = ClientOrigin(W->Parent);
    R.Offset(-o.X, -o.Y);
  }
  return R;
}

void Place(HWND H, const RECT& Screen, bool Full) {
  TDesktopState& s = State();
  TWnd* w = FindWnd(H);
  if (!w) return;
  if (Full) {
    const RECT r = ToParent(w, Screen);
    SetWindowPos(H, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    if (s.HasDragOutline) DamageScreen(s.DragOutline);
    s.DragOutline = Screen;
    s.HasDragOutline = true;
    DamageScreen(Screen);
  }
}

LRESULT MoveSizeLoop(TWnd* W, WPARAM Cmd) {
  TDesktopState& s = State();
  const HWND h = W->Self();
  const bool sizing = (Cmd & 0xFFF0) == SC_SIZE;
  const WPARAM edge = sizing ? (Cmd & 0x000F) : 0;
  const bool byMouse = sizing ? edge != 0 : (Cmd & 0x000F) != 0;
  if (sizing && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)) return 0;  // keyboard sizing: not offered
  if (byMouse && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return 0;
  if (s.InSizeMove) return 0;
  const bool full = s.Settings.DragFullWindows;
  const RECT start = ScreenRect(W);
  const POINT from = s.CursorPos;
  MINMAXINFO mmi = DefaultMinMax(W);
  if (sizing) {
    SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!FindWnd(h)) return 0;
  }
  s.InSizeMove = true;
  s.CancelModal = false;
  SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(h);
  RECT now = start;
  bool cancel = false;
  bool done = false;
  while (!done) {
    MSG m;
    if (!FindWnd(h)) break;
    if (!GetMessage(&m, nullptr, 0, 0)) {
      PostQuitMessage(int(m.wParam));
      cancel = true;
      break;
    }
    if (s.CancelModal || s.Capture != h) {
      cancel = true;
      if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      break;
    }
    switch (m.message) {
      case WM_MOUSEMOVE: {
        const int dx = m.pt.X - from.X, dy = m.pt.Y - from.Y;
        RECT next = start;
        if (sizing) next = Sized(start, edge, dx, dy, mmi);
        else next.Offset(dx, dy);
        SendMessage(h, sizing ? WM_SIZING : WM_MOVING, sizing ? edge : 0, reinterpret_cast<LPARAM>(&next));
        if (!(next == now)) {
          now = next;
          Place(h, now, full);
        }
        break;
      }
      case WM_LBUTTONUP: done = true; break;  // eaten
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          cancel = true;
          done = true;
        } else if (m.wParam == VK_RETURN) {
          done = true;
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
        break;  // the loop owns the mouse and keys meanwhile
      default:
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
  }
  if (s.HasDragOutline) {
    DamageScreen(s.DragOutline);
    s.HasDragOutline = false;
  }
  if (s.Capture == h) ReleaseCapture();
  if (FindWnd(h)) {
    if (cancel) {
      if (full && !(now == start)) Place(h, start, true);
    } else if (!full && !(now == start)) {
      Place(h, now, true);
    }
  }
  s.InSizeMove = false;
  s.CancelModal = false;
  if (FindWnd(h)) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
  return 0;
}

}  // namespace

namespace detail {

LRESULT RunSysCommand(TWnd* W, WPARAM Cmd, LPARAM) {
  const HWND h = W->Self();
  switch (Cmd & 0xFFF0) {
    case SC_CLOSE:
      if (!(W->Class->Style & CS_NOCLOSE)) SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
    case SC_MOVE:
      if (W->Style & WS_MAXIMIZE) return 0;
      return MoveSizeLoop(W, Cmd);
    case SC_SIZE:
      if (W->Style & (WS_MAXIMIZE | WS_MINIMIZE)) return 0;
      return MoveSizeLoop(W, Cmd);
    default: return 0;
  }
}

void OnWindowDestroyedWM(TWnd* W) {
  TDesktopState& s = State();
  const HWND h = W->Self();
  for (TWnd* t : s.Root->Children) {
    auto& ho = t->HiddenOwned;
    ho.erase(std::remove(ho.begin(), ho.end(), W), ho.end());
    if (t->Owner == W) t->Owner = nullptr;
  }
  if (W->IsTopLevel()) {
    if (s.Active == h) {
      s.Active = nullptr;
      ActivateNextAfter(W);
    }
    if (s.Foreground == h) s.Foreground = s.Active;
    DamageScreen(ScreenRect(W));
    s.Backend->WindowDestroyed(h);
  }
}

}  // namespace detail

}  // namespace win
