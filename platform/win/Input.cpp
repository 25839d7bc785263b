// Routing injected input into messages; focus, capture, mouse tracking, key
// state and cursors.

#include "platform/win/Input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

// A key byte is down when bit 0x80 is set. The code is masked to 0..255, so any int indexes the
// 256-byte table safely.
bool Down(const BYTE* Keys, int Vk) { return (Keys[Vk & 0xFF] & 0x80) != 0; }

// Builds the MK_* flags for a client mouse message's wParam from the synchronous table, so they
// show keys as routed so far, not as injected. Example: left button and Shift down give MK_LBUTTON
// | MK_SHIFT.
WPARAM MouseKeys(const BYTE* Keys) {
  WPARAM k = 0;
  if (Down(Keys, VK_LBUTTON)) k |= MK_LBUTTON;
  if (Down(Keys, VK_RBUTTON)) k |= MK_RBUTTON;
  if (Down(Keys, VK_MBUTTON)) k |= MK_MBUTTON;
  if (Down(Keys, VK_SHIFT)) k |= MK_SHIFT;
  if (Down(Keys, VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Bit 0x01 is the toggle bit that GetKeyState reports. It flips only on a press that finds the key
// up, so repeated downs do not toggle it again. Example: 0x00, press gives 0x81, a repeat press
// stays 0x81, release gives 0x01, the next press gives 0x80.
void SetKey(BYTE* Keys, int Vk, bool IsDown) {
  BYTE& k = Keys[Vk & 0xFF];
  if (IsDown && !(k & 0x80)) k ^= 0x01;
  k = IsDown ? BYTE(k | 0x80) : BYTE(k & ~0x80);
}

// Left/right variants move the generic key too.
void SetKeyWithGeneric(BYTE* Keys, int Vk, bool IsDown) {
  // The key passed in is always set. When that key is already VK_SHIFT, VK_CONTROL or VK_MENU,
  // generic stays 0 and it is not set twice.
  SetKey(Keys, Vk, IsDown);
  int generic = 0;
  if (Vk == VK_LSHIFT || Vk == VK_RSHIFT) generic = VK_SHIFT;
  if (Vk == VK_LCONTROL || Vk == VK_RCONTROL) generic = VK_CONTROL;
  if (Vk == VK_LMENU || Vk == VK_RMENU) generic = VK_MENU;
  if (generic) SetKey(Keys, generic, IsDown);
}

// Whether the point (screen) lies in the window's shape.
bool InShape(const TWnd* W, POINT Screen) {
  // The point is tested in order against the rectangle, then the region in window-relative
  // coordinates (origin at the window's top-left on screen), then the alpha of a layered window.
  const RECT r = ScreenRect(W);
  if (!r.Contains(Screen)) return false;
  if (W->Region && !W->Region->Contains(Screen.X - r.Left, Screen.Y - r.Top)) return false;
  if (W->IsTopLevel() && W->PerPixel && W->Layered) {
    // A fully transparent pixel of a per-pixel-alpha window lets the mouse through.
    const int x = Screen.X - r.Left, y = Screen.Y - r.Top;
    // x and y cannot be negative here because r contains the point. The width and height checks
    // keep Pixel inside the layered bitmap when the window is larger than it. Alpha is the top
    // byte of the pixel value.
    if (x < W->Layered->Width() && y < W->Layered->Height() && (W->Layered->Pixel(x, y) >> 24) == 0) return false;
  }
  return true;
}

// This is a linear search. RouteHit adds one window to Skip for each HTTRANSPARENT answer.
bool Skipped(const TWnd* W, const std::vector<TWnd*>& Skip) {
  return std::find(Skip.begin(), Skip.end(), W) != Skip.end();
}

// The deepest window under the point, top of the z-order first: passes over
// hidden, WS_EX_TRANSPARENT and skipped windows; a disabled child gives the
// point to its parent; children are hit only in their parent's client area.
TWnd* HitWindow(TWnd* Parent, POINT Screen, const std::vector<TWnd*>& Skip) {
  // The first child in list order that takes the point wins, so the Children order serves as the
  // z-order, top first.
  for (TWnd* c : Parent->Children) {
    if (!c->Visible() || (c->ExStyle & WS_EX_TRANSPARENT) || Skipped(c, Skip)) continue;
    if (c->IsTopLevel() && (c->Style & WS_MINIMIZE)) continue;
    if (!InShape(c, Screen)) continue;
    // A disabled child is passed over, so later siblings may still take the point. If none does,
    // this level returns nullptr and the caller's frame returns the parent.
    if (c->IsChild() && (c->Style & WS_DISABLED)) continue;
    // This returns before descending, so RouteHit sees WS_DISABLED and answers HTERROR without
    // sending WM_NCHITTEST.
    if (c->Style & WS_DISABLED) return c;  // a disabled top-level window: HTERROR later
    const POINT co = ClientOrigin(c);
    // Client is moved to screen coordinates. Children are searched only when the point is inside
    // it, so a point on a window's frame or caption always hits that window itself.
    RECT client = c->Client;
    client.Offset(co.X - c->Client.Left, co.Y - c->Client.Top);
    if (client.Contains(Screen))
      if (TWnd* d = HitWindow(c, Screen, Skip)) return d;
    // When no child takes the point, c is the deepest window hit.
    return c;
  }
  return nullptr;
}

// Defaults to no window and HTNOWHERE, which is also what a failed route returns.
struct THit {
  TWnd* Wnd = nullptr;
  LRESULT Code = HTNOWHERE;
};

// Asks each candidate WM_NCHITTEST; HTTRANSPARENT moves to the window below.
THit RouteHit(POINT Screen) {
  TDesktopState& s = State();
  std::vector<TWnd*> skip;
  // The loop is bounded at 10000 rounds. If answers keep it going that long, no hit is reported.
  for (int guard = 0; guard < 10000; ++guard) {
    TWnd* w = HitWindow(s.Root, Screen, skip);
    if (!w) return {};
    if (w->Style & WS_DISABLED) return {w, HTERROR};
    const HWND h = w->Self();
    // The handle is saved before Send because the handler may destroy the window. After a destroy
    // the whole hit test runs again and finds whatever is now under the point.
    const LRESULT code = Send(w, WM_NCHITTEST, 0, PointToLParam(Screen));
    if (!(w = FindWnd(h))) continue;
    // Skipping removes the window and its whole subtree. The next pass therefore lands on a lower
    // sibling or, failing that, the parent.
    if (code == HTTRANSPARENT) {
      skip.push_back(w);
      continue;
    }
    return {w, code};
  }
  return {};
}

UINT ButtonMessage(int Button, int Kind /*0 down, 1 up, 2 dbl*/, bool NonClient) {
  static constexpr UINT kClient[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                         {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  static constexpr UINT kNonClient[3][3] = {{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK},
                                            {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK},
                                            {WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK}};
  return NonClient ? kNonClient[Button][Kind] : kClient[Button][Kind];
}

// Posts a single leave message when the mouse reaches another window, or crosses between the
// client and non-client area of the tracked one. Tracking is then cleared, so the window must call
// TrackMouseEvent again.
void LeaveIfMoved(TDesktopState& S, HWND Now, bool NonClient) {
  if (!S.TrackLeave) return;
  if (S.TrackLeave == Now && S.TrackNonClient == NonClient) return;
  const HWND t = S.TrackLeave;
  const bool nc = S.TrackNonClient;
  S.TrackLeave = nullptr;
  // Tracking is cleared before posting. A destroyed window gets no leave message.
  if (FindWnd(t)) PostMessage(t, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Min and Max both 0 mean no range. A Filter of -1 takes no input message. A descendant of Filter
// passes like Filter itself.
bool MessagePasses(UINT Msg, HWND Wnd, HWND Filter, UINT Min, UINT Max) {
  if (!(Min == 0 && Max == 0) && (Msg < Min || Msg > Max)) return false;
  if (!Filter) return true;
  if (Filter == reinterpret_cast<HWND>(-1)) return false;
  return Wnd == Filter || IsChild(Filter, Wnd);
}

// Routes one mouse event into a message (or none). Sends WM_NCHITTEST,
// WM_SETCURSOR and WM_MOUSEACTIVATE on the way.
bool RouteMouse(TDesktopState& S, const TInputEvent& E, MSG& Out) {
  // The cursor position and button bits are updated before any Send. This lets GetKeyState and
  // MouseKeys inside WM_SETCURSOR and WM_MOUSEACTIVATE already see this event.
  S.SyncCursorPos = E.Pos;
  // Any Button other than 0 or 1 counts as the middle button.
  const BYTE vk = E.Button == 0 ? VK_LBUTTON : E.Button == 1 ? VK_RBUTTON : VK_MBUTTON;
  if (E.Kind == TInputEvent::TKind::ButtonDown) SetKey(S.SyncKeys, vk, true);
  if (E.Kind == TInputEvent::TKind::ButtonUp) SetKey(S.SyncKeys, vk, false);

  UINT msg = WM_MOUSEMOVE;
  // kind stays 0 for moves and is used only to build button messages.
  int kind = 0;
  if (E.Kind == TInputEvent::TKind::ButtonDown) kind = 0;
  if (E.Kind == TInputEvent::TKind::ButtonUp) kind = 1;

  TWnd* target = nullptr;
  LRESULT hit = HTCLIENT;
  // Under capture no WM_NCHITTEST is sent and hit stays HTCLIENT. The capture window therefore
  // gets client messages wherever the mouse is.
  if (TWnd* cap = FindWnd(S.Capture)) {
    target = cap;
  } else {
    const THit h = RouteHit(E.Pos);
    target = h.Wnd;
    hit = h.Code;
  }
  // With no window under the point, the mouse has left the tracked window, so its leave is posted.
  if (!target) {
    LeaveIfMoved(S, nullptr, false);
    S.MouseWindow = nullptr;
    // The mouse left every window: coming back to the last point is motion.
    S.LastMovePosValid = false;
    return false;
  }
  const HWND th = target->Self();
  // Every hit code other than HTCLIENT (HTCAPTION, HTERROR and so on) selects the non-client
  // messages, except under capture.
  const bool nonClient = hit != HTCLIENT && !S.Capture;
  if (E.Kind == TInputEvent::TKind::Move) msg = nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
  else msg = ButtonMessage(E.Button, kind, nonClient);

  // Double clicks.
  if (E.Kind == TInputEvent::TKind::ButtonDown) {
    const auto& lc = S.LastClick;
    // Non-client double clicks need no CS_DBLCLKS.
    const bool wantsDbl = nonClient || (target->Class->Style & CS_DBLCLKS);
    // The double-click box is centred on the first press. SM_CXDOUBLECLK 4 gives cx 2, so the
    // second press may be at most 2 pixels off on each axis. It must also come within
    // DoubleClickTime milliseconds, 500 by default.
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    const bool dbl = wantsDbl && lc.Valid && lc.Wnd == th && lc.Button == E.Button && lc.NonClient == nonClient &&
                     E.Time - lc.Time <= S.Settings.DoubleClickTime && std::abs(E.Pos.X - lc.Pos.X) <= cx &&
                     std::abs(E.Pos.Y - lc.Pos.Y) <= cy;
    if (dbl) {
      msg = ButtonMessage(E.Button, 2, nonClient);
      // Clearing LastClick makes a third quick press start a new pair rather than give another
      // double click.
      S.LastClick.Valid = false;
    } else {
      // Every other press becomes the new first click, including presses in windows without
      // CS_DBLCLKS.
      S.LastClick = {th, E.Button, nonClient, E.Pos, E.Time, true};
    }
  }

  if (!S.Capture) {
    // WM_SETCURSOR: the window under the mouse (or its parents) chooses.
    const UINT mouseMsg = E.Kind == TInputEvent::TKind::Move ? WM_MOUSEMOVE : ButtonMessage(E.Button, kind, false);
    // The low word of lParam is the hit code. The high word is always the client mouse message,
    // even for non-client hits.
    Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(int(hit), int(mouseMsg)));
    // If the WM_SETCURSOR handler destroyed the window, the event gives no message.
    if (!(target = FindWnd(th))) return false;
    // An HTERROR hit (a disabled top-level window or an HTERROR answer) drops the message after
    // WM_SETCURSOR.
    if (hit == HTERROR) {
      return false;
    }
  }

  // Only a press without capture in an inactive top-level window lacking WS_EX_NOACTIVATE asks
  // WM_MOUSEACTIVATE.
  if (E.Kind == TInputEvent::TKind::ButtonDown && !S.Capture) {
    TWnd* top = TopLevelOf(target);
    if (top && top->Self() != S.Active && !(top->ExStyle & WS_EX_NOACTIVATE)) {
      const HWND topH = top->Self();
      LRESULT ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topH),
                        MAKELPARAM(int(hit), int(ButtonMessage(E.Button, 0, false))));
      if (!(target = FindWnd(th))) return false;
      // A handler returning 0 activates too. MA_NOACTIVATE leaves the window inactive but still
      // delivers the press.
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
        if (TWnd* t = FindWnd(topH)) Activate(t, WA_CLICKACTIVE);
        if (!(target = FindWnd(th))) return false;
      }
      // The *ANDEAT results consume the press. The caller has already popped the event, so it
      // gives no message.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
    }
  }

  // Mouse leave tracking follows the window and the area under the mouse.
  LeaveIfMoved(S, th, nonClient);
  S.MouseWindow = th;
  S.MouseHit = hit;

  // Only moves update LastMovePos, so a press at the same point does not make the next move count
  // as motion.
  if (E.Kind == TInputEvent::TKind::Move && S.LastMovePosValid && S.LastMovePos == E.Pos && S.LastMoveWnd == th)
    return false;  // no motion, no message
  if (E.Kind == TInputEvent::TKind::Move) {
    S.LastMovePos = E.Pos;
    S.LastMoveWnd = th;
    S.LastMovePosValid = true;
  }

  Out = MSG{};
  Out.hwnd = th;
  Out.message = msg;
  Out.time = DWORD(E.Time);
  Out.pt = E.Pos;
  // Non-client messages carry the hit code and screen coordinates. Client messages carry MK_*
  // flags and client coordinates.
  if (nonClient) {
    Out.wParam = WPARAM(hit);
    Out.lParam = PointToLParam(E.Pos);
  } else {
    POINT c = E.Pos;
    ScreenToClient(th, &c);
    Out.wParam = MouseKeys(S.SyncKeys);
    Out.lParam = PointToLParam(c);
  }
  return true;
}

bool RouteWheel(TDesktopState& S, const TInputEvent& E, MSG& Out) {
  HWND to = S.Focus ? S.Focus : S.Active;
  if (!FindWnd(to)) return false;
  Out = MSG{};
  Out.hwnd = to;
  Out.message = WM_MOUSEWHEEL;
  Out.wParam = MAKEWPARAM(int(MouseKeys(S.SyncKeys)), E.Value);
  Out.lParam = PointToLParam(E.Pos);
  Out.time = DWORD(E.Time);
  Out.pt = E.Pos;
  return true;
}

bool RouteKey(TDesktopState& S, const TInputEvent& E, MSG& Out) {
  const bool isDown = E.Kind == TInputEvent::TKind::KeyDown;
  const int vk = E.Value & 0xFF;
  // Read before SetKeyWithGeneric, so a second down for a held key is marked as a repeat.
  const bool wasDown = Down(S.SyncKeys, vk);
  SetKeyWithGeneric(S.SyncKeys, vk, isDown);
  HWND to = S.Focus;
  bool sys = false;
  // With no live focus window, keys go to the active window as system keys.
  if (!FindWnd(to)) {
    to = S.Active;
    sys = true;
  }
  if (!FindWnd(to)) return false;
  // Alt counts only while Ctrl is up, so Ctrl+Alt combinations give plain key messages.
  const bool alt = Down(S.SyncKeys, VK_MENU) && !Down(S.SyncKeys, VK_CONTROL);
  if (alt || vk == VK_F10 || vk == VK_MENU) sys = true;
  if (vk == VK_MENU && !isDown) sys = true;
  // The low word is a repeat count of 1, and the virtual-key code sits in bits 16-23. The KF_*
  // word flags are shifted into the high word: a release sets bits 30 and 31, and Alt sets bit 29.
  LPARAM lp = 1 | (LPARAM(vk) << 16);
  if (alt) lp |= LPARAM(KF_ALTDOWN) << 16;
  if (isDown && wasDown) lp |= LPARAM(KF_REPEAT) << 16;
  if (!isDown) lp |= (LPARAM(KF_REPEAT) | LPARAM(KF_UP)) << 16;
  Out = MSG{};
  Out.hwnd = to;
  Out.message = isDown ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  Out.wParam = WPARAM(vk);
  // Passing through uint32_t keeps the 32-bit pattern and zero-extends it into a wider LPARAM.
  Out.lParam = LPARAM(uint32_t(lp));
  Out.time = DWORD(E.Time);
  // pt is the position of the last routed mouse event, not CursorPos.
  Out.pt = S.SyncCursorPos;
  return true;
}

}  // namespace

namespace detail {

bool TakeInputMessage(MSG& Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  TDesktopState& s = State();
  // Input is routed in order; one event gives at most one message. Events
  // that give none (a press eaten by activation) are consumed on the way.
  while (!s.Input.empty()) {
    const TInputEvent e = s.Input.front();
    MSG m;
    bool got = false;
    // Routing sends messages (hit tests, activation): only when removing.
    if (!Remove) {
      // A peek without removal reports that input is there, routed to the
      // window that would get it now, with no messages sent.
      const bool mouse = e.Kind <= TInputEvent::TKind::Wheel;
      // This relies on the mouse kinds coming first in TKind, up to Wheel.
      if (mouse) {
        TWnd* w = FindWnd(s.Capture);
        // A peek calls HitWindow directly, so no WM_NCHITTEST is sent. HTTRANSPARENT and hit codes
        // play no part, and the message is always a client one.
        if (!w) w = HitWindow(s.Root, e.Pos, {});
        if (!w) return false;
        UINT msg = e.Kind == TInputEvent::TKind::Move ? WM_MOUSEMOVE
                   : e.Kind == TInputEvent::TKind::Wheel ? WM_MOUSEWHEEL
                   : ButtonMessage(e.Button, e.Kind == TInputEvent::TKind::ButtonDown ? 0 : 1, false);
        if (!MessagePasses(msg, w->Self(), Filter, Min, Max)) return false;
        Out = MSG{};
        Out.hwnd = w->Self();
        Out.message = msg;
        Out.pt = e.Pos;
        return true;
      }
      // Char and Ime events peek as WM_CHAR.
      HWND to = s.Focus ? s.Focus : s.Active;
      UINT msg = e.Kind == TInputEvent::TKind::KeyDown ? WM_KEYDOWN : e.Kind == TInputEvent::TKind::KeyUp ? WM_KEYUP : WM_CHAR;
      if (!MessagePasses(msg, to, Filter, Min, Max)) return false;
      Out = MSG{};
      Out.hwnd = to;
      Out.message = msg;
      Out.wParam = WPARAM(e.Value);
      return true;
    }
    // Filters: an event whose message would not pass stays queued.
    {
      const bool mouse = e.Kind <= TInputEvent::TKind::Wheel;
      // Under a range, an event whose kind the range cannot take stays at the front, and later
      // events wait behind it. WM_CHAR lies inside the key range. Ime events are never held back
      // here.
      if (!(Min == 0 && Max == 0)) {
        const bool mouseRange = Min <= WM_MOUSELAST && Max >= WM_MOUSEFIRST;
        const bool ncRange = Min <= WM_NCMBUTTONDBLCLK && Max >= WM_NCMOUSEMOVE;
        const bool keyRange = Min <= WM_KEYLAST && Max >= WM_KEYFIRST;
        if (mouse && !mouseRange && !ncRange) return false;
        if (!mouse && !keyRange && e.Kind != TInputEvent::TKind::Ime) return false;
      }
    }
    // The event is popped before routing, so one that yields no message is consumed and the loop
    // moves on to the next.
    s.Input.pop_front();
    switch (e.Kind) {
      case TInputEvent::TKind::Move:
      case TInputEvent::TKind::ButtonDown:
      case TInputEvent::TKind::ButtonUp: got = RouteMouse(s, e, m); break;
      case TInputEvent::TKind::Wheel: got = RouteWheel(s, e, m); break;
      case TInputEvent::TKind::KeyDown:
      case TInputEvent::TKind::KeyUp: got = RouteKey(s, e, m); break;
      case TInputEvent::TKind::Char: {
        HWND to = s.Focus ? s.Focus : s.Active;
        if (FindWnd(to)) {
          m = MSG{};
          m.hwnd = to;
          m.message = WM_CHAR;
          m.wParam = WPARAM(e.Value);
          m.lParam = 1;
          m.time = DWORD(e.Time);
          got = true;
        }
        break;
      }
      case TInputEvent::TKind::Ime: {
        HWND to = s.Focus;
        TWnd* w = FindWnd(to);
        if (!w) break;
        HIMC imc = ImmGetContext(to);
        if (!imc) {
          // No input context: the text arrives as characters.
          for (char16_t c : e.Text) PostMessage(to, WM_CHAR, WPARAM(c), 1);
          break;
        }
        // Result is set before the messages, so ImmGetCompositionString with GCS_RESULTSTR during
        // WM_IME_COMPOSITION reads this text.
        if (auto* ctx = FindForeign<TImcObj>(imc, TForeignKind::Imc)) ctx->Result = e.Text;
        SendMessage(to, WM_IME_STARTCOMPOSITION, 0, 0);
        // wParam is the first character, or 0 for empty text.
        SendMessage(to, WM_IME_COMPOSITION, e.Text.empty() ? 0 : e.Text.front(), LPARAM(GCS_RESULTSTR));
        SendMessage(to, WM_IME_ENDCOMPOSITION, 0, 0);
        ImmReleaseContext(to, imc);
        break;
      }
    }
    if (got) {
      if (!MessagePasses(m.message, m.hwnd, Filter, Min, Max)) {
        // Routed somewhere the filter does not take: it stays for the loop
        // that takes everything (as posted, to keep its order).
        State().Posted.push_front(m);
        return false;
      }
      Out = m;
      return true;
    }
  }
  return false;
}

// Clears the window from the capture, focus, mouse, tracking, click, move, clipboard and IME
// state, so its handle no longer matches there. Active is not touched.
void ForgetWindowInput(TWnd* W) {
  TDesktopState& s = State();
  const HWND h = W->Self();
  if (s.Capture == h) s.Capture = nullptr;
  if (s.Focus == h) s.Focus = nullptr;
  if (s.MouseWindow == h) s.MouseWindow = nullptr;
  if (s.TrackLeave == h) s.TrackLeave = nullptr;
  if (s.LastClick.Wnd == h) s.LastClick.Valid = false;
  if (s.LastMoveWnd == h) s.LastMovePosValid = false;
  if (s.ClipboardOwner == h) s.ClipboardOwner = nullptr;
  auto it = s.WindowImc.find(reinterpret_cast<uintptr_t>(h));
  if (it != s.WindowImc.end()) s.WindowImc.erase(it);
}

bool SetFocusTo(TWnd* W) {
  TDesktopState& s = State();
  const HWND to = W ? W->Self() : nullptr;
  const HWND from = s.Focus;
  if (from == to) return true;
  // Focus changes before WM_KILLFOCUS, so the losing window already sees the new focus from
  // GetFocus.
  s.Focus = to;
  if (TWnd* f = FindWnd(from)) Send(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  if (s.Focus != to) return false;  // WM_KILLFOCUS moved the focus elsewhere
  // WM_SETFOCUS carries the previous focus in wParam.
  if (TWnd* t = FindWnd(to)) Send(t, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  return true;
}

}  // namespace detail

// --- focus and capture --------------------------------------------------------------

HWND SetFocus(HWND Wnd) {
  TDesktopState& s = State();
  const HWND old = s.Focus;
  // A nil Wnd clears the focus, sending WM_KILLFOCUS to the old window.
  if (!Wnd) {
    SetFocusTo(nullptr);
    return old;
  }
  TWnd* w = FindWnd(Wnd);
  // A window that is being destroyed cannot take focus.
  if (!w || w->Destroying) return nullptr;
  TWnd* top = TopLevelOf(w);
  // Activation comes first so the focus lands inside the active top-level window. Activation
  // handlers may destroy Wnd.
  if (top->Self() != s.Active) {
    Activate(top, WA_ACTIVE);
    if (!(w = FindWnd(Wnd))) return nullptr;
  }
  SetFocusTo(w);
  return old;
}

HWND GetFocus() { return State().Focus; }

HWND SetCapture(HWND Wnd) {
  TDesktopState& s = State();
  const HWND old = s.Capture;
  // An unknown window, or the current capture, leaves the state unchanged and sends nothing.
  if (!FindWnd(Wnd) || old == Wnd) return old;
  s.Capture = Wnd;
  // WM_CAPTURECHANGED is sent after the change, with the new capture window in lParam.
  if (TWnd* o = FindWnd(old)) Send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
  return old;
}

BOOL ReleaseCapture() {
  TDesktopState& s = State();
  const HWND old = s.Capture;
  // Releasing with no capture still succeeds.
  if (!old) return TRUE;
  s.Capture = nullptr;
  if (TWnd* o = FindWnd(old)) Send(o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return State().Capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* T) {
  if (!T) return FALSE;
  TDesktopState& s = State();
  const bool nc = T->dwFlags & TME_NONCLIENT;
  // Only one window is tracked at a time. A query reports that window and whether it is tracked
  // for the non-client area.
  if (T->dwFlags & TME_QUERY) {
    T->dwFlags = s.TrackLeave ? (TME_LEAVE | (s.TrackNonClient ? TME_NONCLIENT : 0)) : 0;
    T->hwndTrack = s.TrackLeave;
    return TRUE;
  }
  if (!FindWnd(T->hwndTrack)) return FALSE;
  if (T->dwFlags & TME_CANCEL) {
    // Cancel clears tracking only for the same window, whatever TME_NONCLIENT says.
    if (s.TrackLeave == T->hwndTrack) s.TrackLeave = nullptr;
    return TRUE;
  }
  if (T->dwFlags & TME_LEAVE) {
    // The mouse is already elsewhere: the leave comes at once.
    const bool overIt = s.MouseWindow == T->hwndTrack && ((s.MouseHit != HTCLIENT) == nc);
    if (!overIt) {
      PostMessage(T->hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
      return TRUE;
    }
    s.TrackLeave = T->hwndTrack;
    s.TrackNonClient = nc;
  }
  return TRUE;
}

// --- windows under a point ------------------------------------------------------------

HWND WindowFromPoint(POINT P) {
  // No WM_NCHITTEST is sent, so windows that would answer HTTRANSPARENT are still returned.
  TWnd* w = HitWindow(State().Root, P, {});
  return w ? w->Self() : nullptr;
}

HWND ChildWindowFromPointEx(HWND Parent, POINT P, UINT Flags) {
  TWnd* p = FindWnd(Parent);
  if (!p) return nullptr;
  // P is in the parent's client coordinates. Outside the client area the result is nil; inside it
  // with no child hit, the result is Parent itself.
  const RECT client{0, 0, p->Client.Width(), p->Client.Height()};
  if (!client.Contains(P)) return nullptr;
  // Only direct children are tested, against Rect and Region without conversion, and the first
  // match in list order wins. No alpha test is made.
  for (TWnd* c : p->Children) {
    if ((Flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
    if ((Flags & CWP_SKIPDISABLED) && (c->Style & WS_DISABLED)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (!c->Rect.Contains(P)) continue;
    if (c->Region && !c->Region->Contains(P.X - c->Rect.Left, P.Y - c->Rect.Top)) continue;
    return c->Self();
  }
  return Parent;
}

HWND ChildWindowFromPoint(HWND Parent, POINT P) { return ChildWindowFromPointEx(Parent, P, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND Parent, POINT P) {
  return ChildWindowFromPointEx(Parent, P, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// --- pointer and keys --------------------------------------------------------------------

BOOL GetCursorPos(POINT* P) {
  if (!P) return FALSE;
  *P = State().CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // The position is not stored here. It goes through the desktop as an injected move.
  TDesktop::Current().MouseMove(X, Y);
  return TRUE;
}

SHORT GetKeyState(int Vk) {
  const BYTE k = State().SyncKeys[Vk & 0xFF];
  // Example: a byte of 0x81 gives 0x8001, which is negative as a SHORT, so callers can test the
  // sign for "down".
  return SHORT((k & 0x80 ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int Vk) {
  const BYTE k = State().AsyncKeys[Vk & 0xFF];
  // The async state has no toggle bit.
  return SHORT(k & 0x80 ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* Out) {
  if (!Out) return FALSE;
  // Out must hold 256 bytes.
  std::copy_n(State().SyncKeys, 256, Out);
  return TRUE;
}

UINT GetDoubleClickTime() { return State().Settings.DoubleClickTime; }

BOOL SetDoubleClickTime(UINT Ms) {
  // 0 resets the time to 500 ms.
  State().Settings.DoubleClickTime = Ms ? Ms : 500;
  return TRUE;
}

// --- cursors -----------------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE Instance, LPCWSTR Name) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(Name);
  // Only an integer ID below 0x10000 with a nil instance is accepted. String names and instance
  // resources give nil.
  if (Instance || id >= 0x10000) return nullptr;
  switch (int(id)) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW: case IDC_SIZENWSE:
    case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL: case IDC_NO: case IDC_HAND:
    case IDC_APPSTARTING: case IDC_HELP: break;
    default: return nullptr;
  }
  TDesktopState& s = State();
  // One object per ID, cached in StdCursors, so repeated loads return the same handle.
  auto it = s.StdCursors.find(int(id));
  if (it != s.StdCursors.end()) return reinterpret_cast<HCURSOR>(it->second->Handle);
  auto c = std::make_unique<TCursorObj>();
  c->Id = int(id);
  TCursorObj* p = c.get();
  AddObject(std::move(c));
  s.StdCursors.emplace(int(id), p);
  return reinterpret_cast<HCURSOR>(p->Handle);
}

HCURSOR SetCursor(HCURSOR Cursor) {
  TDesktopState& s = State();
  const HCURSOR old = s.Cursor;
  s.Cursor = Cursor;
  return old;
}

HCURSOR GetCursor() { return State().Cursor; }

// Only a counter; the new count is returned.
int ShowCursor(BOOL Show) { return Show ? ++State().CursorShowCount : --State().CursorShowCount; }

int CursorId(HCURSOR Cursor) {
  // Any handle that is not a cursor object gives 0.
  auto* c = FindForeign<TCursorObj>(Cursor, TForeignKind::Cursor);
  return c ? c->Id : 0;
}

// --- system ---------------------------------------------------------------------------------

int GetSystemMetrics(int Index) {
  TDesktopState& s = State();
  // The first monitor serves when none is marked primary, so Monitors must not be empty.
  const TMonitorInfo* primary = &s.Monitors.front();
  for (const TMonitorInfo& m : s.Monitors)
    if (m.Primary) primary = &m;
  RECT virt{};
  for (const TMonitorInfo& m : s.Monitors) rtl::UnionRect(virt, virt, m.Monitor);
  switch (Index) {
    case SM_CXSCREEN: return primary->Monitor.Width();
    case SM_CYSCREEN: return primary->Monitor.Height();
    case SM_CXFULLSCREEN: return primary->Work.Width();
    // The 23 subtracted equals SM_CYCAPTION.
    case SM_CYFULLSCREEN: return primary->Work.Height() - 23;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXPADDEDBORDER: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 19;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 22;
    case SM_CYSMCAPTION: return 23;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXMAXTRACK: return virt.Width() + 24;
    case SM_CYMAXTRACK: return virt.Height() + 24;
    case SM_CXMAXIMIZED: return primary->Work.Width() + 16;
    case SM_CYMAXIMIZED: return primary->Work.Height() + 16;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 28;
    // RouteMouse halves these, so 4 is the full width and height of the double-click box.
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 15;
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_XVIRTUALSCREEN: return virt.Left;
    case SM_YVIRTUALSCREEN: return virt.Top;
    case SM_CXVIRTUALSCREEN: return virt.Width();
    case SM_CYVIRTUALSCREEN: return virt.Height();
    case SM_CMONITORS: return int(s.Monitors.size());
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    // Unknown indexes give 0.
    default: return 0;
  }
}

BOOL MessageBeep(UINT Type) {
  // Nothing sounds; the type is only appended to Beeps.
  State().Beeps.push_back(Type);
  return TRUE;
}

}  // namespace win
