// The default window procedure.

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

HWND ParentOf(TWnd* W) { return W->IsChild() && W->Parent ? W->Parent->Self() : nullptr; }

LRESULT SetCursorDefault(TWnd* W, WPARAM WParam, LPARAM LParam) {
  const LRESULT hit = SHORT(LOWORD(uintptr_t(LParam)));
  const UINT mouse = HIWORD(uintptr_t(LParam));
  if (HWND p = ParentOf(W))
    if (SendMessage(p, WM_SETCURSOR, WParam, LParam)) return TRUE;
  if (hit == HTERROR) {
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    if (W->Class->Cursor) {
      SetCursor(W->Class->Cursor);
      return TRUE;
    }
    return FALSE;
  }
  int id = IDC_ARROW;
  switch (hit) {
    case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, MAKEINTRESOURCEW(id)));
  return TRUE;
}

LRESULT EraseBackground(TWnd* W, HDC Dc) {
  HBRUSH b = ResolveClassBrush(W->Class->Background);
  if (!b) return 0;
  RECT r;
  GetClipBox(Dc, &r);
  FillRect(Dc, &r, b);
  return 1;
}

void Print(TWnd* W, HDC Dc, LPARAM Flags) {
  const HWND h = W->Self();
  if ((Flags & PRF_CHECKVISIBLE) && !W->Visible()) return;
  const int saved = SaveDC(Dc);
  if (Flags & PRF_NONCLIENT) {
    TDCSaver keep(Dc);
    DefNcPaint(W, Dc);
  }
  if (!(W = FindWnd(h))) return;
  POINT org;
  GetViewportOrgEx(Dc, &org);
  SetViewportOrgEx(Dc, org.X + W->Client.Left, org.Y + W->Client.Top, nullptr);
  IntersectClipRect(Dc, 0, 0, W->Client.Width(), W->Client.Height());
  if (Flags & PRF_ERASEBKGND) SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(Dc), 0);
  if ((Flags & PRF_CLIENT) && FindWnd(h)) SendMessage(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Dc), Flags);
  if ((Flags & PRF_CHILDREN) && (W = FindWnd(h))) {
    std::vector<HWND> kids;
    for (auto it = W->Children.rbegin(); it != W->Children.rend(); ++it) kids.push_back((*it)->Self());
    for (HWND k : kids) {
      TWnd* c = FindWnd(k);
      if (!c || !c->Visible()) continue;
      const int s2 = SaveDC(Dc);
      POINT o2;
      GetViewportOrgEx(Dc, &o2);
      SetViewportOrgEx(Dc, o2.X + c->Rect.Left, o2.Y + c->Rect.Top, nullptr);
      IntersectClipRect(Dc, 0, 0, c->Rect.Width(), c->Rect.Height());
      SendMessage(k, WM_PRINT, reinterpret_cast<WPARAM>(Dc), Flags | PRF_CHECKVISIBLE);
      RestoreDC(Dc, s2);
    }
  }
  RestoreDC(Dc, saved);
}

}  // namespace

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(LParam);
      if (cs && cs->lpszName) w->Text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (WParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam);
        if (p) DefNcCalcSize(w, p->rgrc[0]);
      } else if (auto* r = reinterpret_cast<RECT*>(LParam)) {
        DefNcCalcSize(w, *r);
      }
      return 0;
    }
    case WM_NCHITTEST: return DefNcHitTest(w, PointFromLParam(LParam));
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Wnd);
      DefNcPaint(w, dc);
      ReleaseDC(Wnd, dc);
      return 0;
    }
    case WM_NCACTIVATE: {
      w->NcActive = WParam != 0;
      if ((w->Style & WS_CAPTION) == WS_CAPTION || (w->Style & WS_THICKFRAME)) {
        if (IsReallyVisible(w)) {
          HDC dc = GetWindowDC(Wnd);
          DefNcPaint(w, dc);
          ReleaseDC(Wnd, dc);
        }
      }
      return TRUE;
    }
    case WM_ERASEBKGND: return EraseBackground(w, reinterpret_cast<HDC>(WParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(Wnd, &ps);
      EndPaint(Wnd, &ps);
      return 0;
    }
    case WM_PRINT: Print(w, reinterpret_cast<HDC>(WParam), LParam); return 0;
    case WM_PRINTCLIENT: return 0;
    case WM_SETTEXT: {
      auto* t = reinterpret_cast<const char16_t*>(LParam);
      w->Text = t ? t : u"";
      if ((w->Style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(w)) {
        HDC dc = GetWindowDC(Wnd);
        DefNcPaint(w, dc);
        ReleaseDC(Wnd, dc);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char16_t*>(LParam);
      if (!buf || WParam == 0) return 0;
      const size_t n = std::min(w->Text.size(), size_t(WParam) - 1);
      std::copy_n(w->Text.data(), n, buf);
      buf[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->Text.size());
    case WM_CLOSE: DestroyWindow(Wnd); return 0;
    case WM_SETCURSOR: return SetCursorDefault(w, WParam, LParam);
    case WM_MOUSEACTIVATE: {
      if (HWND p = ParentOf(w)) {
        const LRESULT r = SendMessage(p, WM_MOUSEACTIVATE, WParam, LParam);
        if (r) return r;
      }
      return (w->ExStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    case WM_RBUTTONUP: {
      // The platform's context-menu request: to the window itself, at the
      // release point on the screen (its parents hear it when it passes it on).
      POINT p = PointFromLParam(LParam);
      ClientToScreen(Wnd, &p);
      SendMessage(Wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd), MAKELPARAM(p.X, p.Y));
      return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      if (HWND p = ParentOf(w)) return SendMessage(p, Msg, WParam, LParam);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
      if (wp && !(wp->flags & SWP_NOSIZE) && w->IsTopLevel() && w->TracksMinMax() &&
          !(w->Style & WS_MINIMIZE) && !(wp->flags & SWP_STATECHANGED)) {
        MINMAXINFO mmi = DefaultMinMax(w);
        SendMessage(Wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        wp->cx = std::clamp(wp->cx, std::min(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X), mmi.ptMaxTrackSize.X);
        wp->cy = std::clamp(wp->cy, std::min(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y), mmi.ptMaxTrackSize.Y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOMOVE) || (wp->flags & SWP_STATECHANGED))
        SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
      if ((w = FindWnd(Wnd)) && (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_STATECHANGED))) {
        const WPARAM kind = (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(Wnd, WM_SIZE, kind, MAKELPARAM(w->Client.Width(), w->Client.Height()));
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(WParam) != WA_INACTIVE && !HIWORD(WParam)) {
        TDesktopState& s = State();
        if (!(s.Focus && (s.Focus == Wnd || IsChild(Wnd, s.Focus)))) SetFocusTo(w);
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      const LRESULT hit = LRESULT(WParam);
      if (hit == HTCAPTION) {
        SendMessage(Wnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, LParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        SendMessage(Wnd, WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + 1), LParam);
      } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        State().PressedNcButton = hit;
      }
      return 0;
    }
    case WM_NCLBUTTONUP: {
      const LRESULT hit = LRESULT(WParam);
      const LRESULT pressed = State().PressedNcButton;
      State().PressedNcButton = HTNOWHERE;
      if (hit != pressed) return 0;
      if (hit == HTCLOSE) SendMessage(Wnd, WM_SYSCOMMAND, SC_CLOSE, LParam);
      if (hit == HTMINBUTTON) SendMessage(Wnd, WM_SYSCOMMAND, SC_MINIMIZE, LParam);
      if (hit == HTMAXBUTTON)
        SendMessage(Wnd, WM_SYSCOMMAND, (w->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, LParam);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (LRESULT(WParam) == HTCAPTION) {
        if ((w->Style & WS_MAXIMIZEBOX) && (w->Style & WS_THICKFRAME))
          SendMessage(Wnd, WM_SYSCOMMAND, (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, LParam);
        return 0;
      }
      // Anywhere else a quick second press is a press (a caption button, an edge).
      return DefWindowProc(Wnd, WM_NCLBUTTONDOWN, WParam, LParam);
    case WM_SYSCOMMAND: return RunSysCommand(w, WParam, LParam);
    case WM_SYSKEYDOWN:
      if (WParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
        TWnd* top = TopLevelOf(w);
        SendMessage(top->Self(), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CANCELMODE:
      if (State().Capture == Wnd) ReleaseCapture();
      State().CancelModal = true;
      return 0;
    case WM_IME_COMPOSITION:
      if (LParam & LPARAM(GCS_RESULTSTR)) {
        HIMC imc = ImmGetContext(Wnd);
        const LONG bytes = ImmGetCompositionString(imc, GCS_RESULTSTR, nullptr, 0);
        std::u16string text(size_t(std::max(0L, long(bytes))) / 2, u'\0');
        if (!text.empty()) ImmGetCompositionString(imc, GCS_RESULTSTR, text.data(), DWORD(bytes));
        ImmReleaseContext(Wnd, imc);
        for (char16_t c : text)
          if (FindWnd(Wnd)) SendMessage(Wnd, WM_IME_CHAR, WPARAM(c), 1);
      }
      return 0;
    case WM_IME_CHAR: PostMessage(Wnd, WM_CHAR, WParam, LParam); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
  }
}

}  // namespace win
