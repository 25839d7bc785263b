/*
 * Implements the control hierarchy of a Windows UI toolkit: TControl covers windowless (graphic)
 * controls, which their parent's window paints and feeds mouse input; TWinControl covers controls
 * that own a native window; action links, size constraints and canvases round it out. Native
 * messages enter through InitWndProc, which binds the first message of each new window to the
 * control being created. From then on they go through MainWndProc, which runs the control's
 * replaceable WindowProc (by default the virtual WndProc chain). Windowed parents route mouse,
 * paint and hit-test work to graphic children and reflect child notifications back as CN_
 * messages, while CM_ messages carry property changes down to children and notices up to parents.
 * The anonymous-namespace state tracks capture, the control under the mouse, the window being
 * made, the last offered key and canvases whose DCs are released when the outermost message
 * returns.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/vcl/Menus.h"

namespace vcl {

using win::HDC;
using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WORD;
using win::WPARAM;

namespace {

// Window property under which each control window stores its TWinControl pointer. InitWndProc sets
// it on the first message, FindControl reads it back and WM_NCDESTROY removes it, so a window maps
// to a control only for its lifetime.
constexpr char16_t kControlProp[] = u"RdVclControl";

// The toolkit's process-wide state: which control has the mouse captured
// (when it is a graphic control, its parent's window holds the capture),
// which control the mouse is over, which control is making its window, and
// the key message the application loop offered last.
TControl* GCaptureControl = nullptr;
TControl* GMouseControl = nullptr;
TWinControl* GCreationControl = nullptr;
TCursor GGlobalCursor = crDefault;
// Cursor handles registered through SetCursorHandle. CursorHandle looks here before the system
// cursors, so a registered handle overrides even a built-in TCursor value.
std::map<TCursor, win::HCURSOR> GCustomCursors;
// Canvases currently holding a DC from GetDC. Each adds itself in TControlCanvas::CreateHandle and
// removes itself in FreeHandle, and FreeDeviceContexts empties the list when the outermost
// MainWndProc returns.
std::vector<TControlCanvas*> GCanvasesWithDC;
// Nesting depth of MainWndProc calls, since messages sent from inside handlers nest; only the
// return to zero releases the canvases' DCs, so a DC stays valid for the whole outermost message.
int GMessageDepth = 0;

// The key message IsKeyMsg last offered without consuming it. OfferKey compares all four fields so
// that the same message reaching the window's WndProc is not offered a second time.
struct TOfferedKey {
  bool Set = false;
  HWND Wnd = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
};
TOfferedKey GOffered;

// Covers the whole WM_KEYFIRST..WM_KEYLAST range, which includes the character messages as well as
// key down and up.
bool IsKeyMessage(UINT Msg) { return Msg >= win::WM_KEYFIRST && Msg <= win::WM_KEYLAST; }

// Keeps a canvas on a paint DC for the length of a paint, whatever Paint throws.
class TCanvasOnDC {
 public:
  // FreeHandle first releases any DC the canvas got for itself, so the paint DC replaces it
  // instead of leaking it; the canvas stays locked until this object is destroyed.
  TCanvasOnDC(TControlCanvas& Canvas, HDC DC) : FCanvas(Canvas) {
    FCanvas.FreeHandle();
    FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  // Detaching before unlocking leaves the canvas without a handle once the paint ends, since the
  // paint DC belongs to whoever began the paint.
  ~TCanvasOnDC() {
    FCanvas.SetHandle(nullptr);
    FCanvas.Unlock();
  }
  TCanvasOnDC(const TCanvasOnDC&) = delete;
  TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

 private:
  TControlCanvas& FCanvas;
};

}  // namespace

// --- helpers ----------------------------------------------------------------------------

TAnchors AnchorAlign(TAlign Value) {
  // An aligned control stretches along the edges it is docked to: alTop keeps left, top and right,
  // so a wider parent widens it. alNone and any other value give the default left-top anchoring.
  switch (Value) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

// Builds the shift state from a mouse message's key flags; Alt is not among those flags, so it is
// read from the current keyboard state instead.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & win::MK_SHIFT) s.Include(ssShift);
  if (Keys & win::MK_CONTROL) s.Include(ssCtrl);
  if (Keys & win::MK_LBUTTON) s.Include(ssLeft);
  if (Keys & win::MK_RBUTTON) s.Include(ssRight);
  if (Keys & win::MK_MBUTTON) s.Include(ssMiddle);
  if (win::GetKeyState(win::VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// For key messages, Shift and Ctrl come from the keyboard state and Alt from a flag in the
// message's key data.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (win::GetKeyState(win::VK_SHIFT) < 0) s.Include(ssShift);
  if (win::GetKeyState(win::VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & 0x20000000) s.Include(ssAlt);
  return s;
}

// A registered custom cursor wins. Otherwise the TCursor is mapped to a system cursor id: crNone
// gives no cursor at all, and any value not listed, crDefault included, loads the arrow.
win::HCURSOR CursorHandle(TCursor Cursor) {
  if (auto it = GCustomCursors.find(Cursor); it != GCustomCursors.end()) return it->second;
  int id = win::IDC_ARROW;
  switch (Cursor) {
    case crNone: return nullptr;
    case crCross: id = win::IDC_CROSS; break;
    case crIBeam: id = win::IDC_IBEAM; break;
    case crSizeNESW: id = win::IDC_SIZENESW; break;
    case crSizeNS: id = win::IDC_SIZENS; break;
    case crSizeNWSE: id = win::IDC_SIZENWSE; break;
    case crSizeWE: id = win::IDC_SIZEWE; break;
    case crUpArrow: id = win::IDC_UPARROW; break;
    case crHourGlass: id = win::IDC_WAIT; break;
    case crNo: id = win::IDC_NO; break;
    case crAppStart: id = win::IDC_APPSTARTING; break;
    case crHelp: id = win::IDC_HELP; break;
    case crHandPoint: id = win::IDC_HAND; break;
    case crSizeAll: id = win::IDC_SIZEALL; break;
    default: break;
  }
  return win::LoadCursor(nullptr, win::MAKEINTRESOURCEW(id));
}

// A null Handle unregisters the cursor, so CursorHandle falls back to the system mapping.
void SetCursorHandle(TCursor Cursor, win::HCURSOR Handle) {
  if (Handle)
    GCustomCursors[Cursor] = Handle;
  else
    GCustomCursors.erase(Cursor);
}

TCursor GlobalCursor() { return GGlobalCursor; }

// A non-default global cursor shows at once. crDefault only clears the override; the pointer
// reverts at the next WM_SETCURSOR, where SetCursorFor consults GGlobalCursor first.
void SetGlobalCursor(TCursor Value) {
  GGlobalCursor = Value;
  if (Value != crDefault) win::SetCursor(CursorHandle(Value));
}

// Returns the control InitWndProc bound to the window, or null for a null handle or a window this
// toolkit did not make.
TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  return static_cast<TWinControl*>(win::GetProp(Handle, kControlProp));
}

// Starts at the window under the point and walks up the parent chain, so a foreign child window
// inside a control still reports that control.
TWinControl* FindVCLWindow(TPoint Pos) {
  HWND w = win::WindowFromPoint(Pos);
  while (w) {
    if (TWinControl* c = FindControl(w)) return c;
    w = win::GetAncestor(w, win::GA_PARENT);
  }
  return nullptr;
}

// Descends from the toolkit window under the point, through ControlAtPos, to the deepest child
// (windowed or graphic) that claims the point. The loop stops at a graphic control or when no
// child is hit.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TControl* result = FindControl(win::WindowFromPoint(Pos));
  while (auto* w = dynamic_cast<TWinControl*>(result)) {
    TControl* child = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled, true);
    if (!child) break;
    result = child;
  }
  return result;
}

// The window holding capture identifies a windowed control; when a graphic child of that control
// took the capture through SetCaptureControl, the child is reported instead.
TControl* GetCaptureControl() {
  TControl* result = FindControl(win::GetCapture());
  if (result && GCaptureControl && GCaptureControl->Parent() == result) result = GCaptureControl;
  return result;
}

// Any earlier capture is released first. A windowed control captures with its own window. A
// graphic control captures through its parent's window and is kept in GCaptureControl, so the
// parent routes mouse messages to it. A graphic control without a parent gets no capture at all.
void SetCaptureControl(TControl* Control) {
  win::ReleaseCapture();
  GCaptureControl = nullptr;
  if (!Control) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) {
    if (!Control->Parent()) return;
    w = Control->Parent();
    GCaptureControl = Control;
  }
  win::SetCapture(w->Handle());
}

TControl* MouseControl() { return GMouseControl; }

// Recomputes the control under the pointer, disabled controls included. When it changed,
// CM_MOUSELEAVE goes to the old control and CM_MOUSEENTER to the new; the global is updated before
// either handler runs, so re-entrant calls see the new state.
void UpdateMouseControl() {
  win::POINT p;
  win::GetCursorPos(&p);
  TControl* now = FindDragTarget(p, true);
  if (now == GMouseControl) return;
  TControl* old = GMouseControl;
  GMouseControl = now;
  // The leave handler may destroy controls; ~TControl clears GMouseControl.
  if (old) old->Perform(win::CM_MOUSELEAVE, 0, 0);
  // Enter is sent only if the leave handler left the new control tracked; destroying it would have
  // reset GMouseControl to null.
  if (now && GMouseControl == now) now->Perform(win::CM_MOUSEENTER, 0, 0);
}

// Returns the top of the parent chain only when it is a form. A control whose chain ends at a
// non-form has no parent form.
TWinControl* ParentFormOf(const TControl* Control) {
  if (!Control) return nullptr;
  const TControl* c = Control;
  while (c->Parent()) c = c->Parent();
  auto* w = dynamic_cast<const TWinControl*>(c);
  return (w && w->IsForm()) ? const_cast<TWinControl*>(w) : nullptr;
}

// Called by the application loop before dispatch. The key goes as CN_BASE plus its message to the
// capture window, or else to the nearest ancestor window that is a control (the original window if
// none), and a nonzero answer consumes it. An unconsumed message is recorded in GOffered.
bool IsKeyMsg(win::MSG& Msg) {
  if (!IsKeyMessage(Msg.message)) return false;
  HWND wnd = win::GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = win::GetParent(wnd);
    if (!wnd) wnd = Msg.hwnd;
  }
  if (win::SendMessage(wnd, win::CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0) return true;
  GOffered = {true, Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam};
  return false;
}

// Called after dispatch, so a later identical message is offered again.
void KeyMsgDispatched() { GOffered.Set = false; }

// FreeHandle removes the canvas from the list, so the loop ends once every canvas has released its
// DC.
void FreeDeviceContexts() {
  while (!GCanvasesWithDC.empty()) GCanvasesWithDC.back()->FreeHandle();
}

// --- TControl ---------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // The default WindowProc runs the virtual WndProc; SetWindowProc(nullptr) restores this same
  // closure.
  FWindowProc = [this](TMessage& M) { WndProc(M); };
  // A direct change to the font ends font inheritance through FontChanged, and new constraints
  // re-apply the current bounds through ConstraintsChanged.
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  FConstraints->SetOnChange([this](TObject*) { ConstraintsChanged(); });
}

// Clears every global that still points at this control before the base class goes away. Capture
// is released only when the parent's window still holds it, since that capture was taken for this
// control.
TControl::~TControl() {
  if (TApplication* app = AssignedApplication()) app->ControlDestroyed(this);
  if (GMouseControl == this) GMouseControl = nullptr;
  if (GCaptureControl == this) {
    GCaptureControl = nullptr;
    if (FParent && FParent->HandleAllocated() && win::GetCapture() == FParent->FHandle) win::ReleaseCapture();
  }
  // Detaching through SetParent lets the parent drop the control from its lists, repaint its area
  // and realign.
  if (FParent) SetParent(nullptr);
}

// Runs the message synchronously through WindowProc. Result starts at 0, so a handler that does
// not set it answers 0.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // A copy: a handler may replace WindowProc (unhook itself) while it runs.
  TWndMethod proc = FWindowProc;
  proc(m);
  return m.Result;
}

// Every form up the parent chain, nested forms included, receives CM_CANCELMODE with Sender in
// LParam; Sender is null when no control triggered it.
void TControl::SendCancelMode(TControl* Sender) {
  for (TControl* c = this; c; c = c->FParent)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->IsForm())
      w->Perform(win::CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

// An empty function object counts as a request to restore the default closure that calls WndProc.
void TControl::SetWindowProc(TWndMethod Value) {
  if (Value)
    FWindowProc = std::move(Value);
  else
    FWindowProc = [this](TMessage& M) { WndProc(M); };
}

// The windowless default does nothing and leaves Result as it was; TWinControl routes to the
// native default once it has a window.
void TControl::DefaultHandler(TMessage& /*Message*/) {}

// Free notification moves to the new menu, so Notification can clear FPopupMenu if that menu is
// destroyed first.
void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// On removal, drops the reference to a freed popup menu and detaches from a freed action, so
// neither pointer outlives its component.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FOnContextPopup) FOnContextPopup(this, MousePos, Handled);
}

// A nonzero Result means a child already handled the menu. The position is in screen coordinates,
// with (-1,-1) meaning the menu key was pressed. A mouse click outside the client area goes to the
// default handler.
void TControl::WMContextMenu(TMessage& M) {
  if (M.Result != 0) return;
  const TPoint pt{win::GET_X_LPARAM(M.LParam), win::GET_Y_LPARAM(M.LParam)};
  const bool keyboard = pt.X == -1 && pt.Y == -1;
  const TPoint local = keyboard ? pt : ScreenToClient(pt);
  if (!keyboard && !ClientRect().Contains(local)) {
    DefaultHandler(M);
    return;
  }
  bool handled = false;
  // In the keyboard case (-1,-1) reaches OnContextPopup unchanged, so a handler must treat it as
  // having no position.
  DoContextPopup(local, handled);
  M.Result = handled ? 1 : 0;
  if (handled) return;
  TPopupMenu* menu = GetPopupMenu();
  // A menu pops up by itself only when AutoPopup is set. Any pending capture or click mode is
  // cancelled first, and the keyboard case opens the menu at the control's client origin.
  if (menu && menu->AutoPopup()) {
    SendCancelMode(nullptr);
    menu->SetPopupComponent(this);
    const TPoint at = keyboard ? ClientToScreen({0, 0}) : pt;
    // The menu's loop runs here; this control may be gone when it returns.
    menu->Popup(at.X, at.Y);
    M.Result = 1;
    return;
  }
  DefaultHandler(M);
}

// csNoStdEvents suppresses only the MouseDown event; capture and click tracking in WndProc still
// happen. Extra Shift bits such as ssDouble are added to those the message carries.
void TControl::DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, win::GET_X_LPARAM(Message.LParam),
            win::GET_Y_LPARAM(Message.LParam));
}

void TControl::DoMouseUp(const TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.WParam), win::GET_X_LPARAM(Message.LParam),
          win::GET_Y_LPARAM(Message.LParam));
}

// Turns mouse messages into click and mouse events, keeps the text, answers hit tests and reacts
// to property-change messages; anything unlisted goes to DefaultHandler.
void TControl::WndProc(TMessage& M) {
  using namespace win;
  // Without csDoubleClicks a double-click arrives as a second plain press. Each button's
  // double-click message sits the same distance from its down message, so one subtraction serves
  // all three buttons.
  if (!FControlStyle.Contains(csDoubleClicks) &&
      (M.Msg == WM_LBUTTONDBLCLK || M.Msg == WM_RBUTTONDBLCLK || M.Msg == WM_MBUTTONDBLCLK))
    M.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const bool dbl = M.Msg == WM_LBUTTONDBLCLK;
      // Cancel mode reaches the forms first, so menus or other controls holding a mode give it up
      // before this control takes the mouse.
      SendCancelMode(this);
      FControlState.Include(csLButtonDown);
      DefaultHandler(M);
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // A double-click fires DblClick at once but never arms csClicked, so the release that
      // follows produces no Click.
      if (dbl) {
        if (FControlStyle.Contains(csClickEvents)) DblClick();
      } else if (FControlStyle.Contains(csClickEvents)) {
        FControlState.Include(csClicked);
      }
      DoMouseDown(M, mbLeft, dbl ? TShiftState{ssDouble} : TShiftState{});
      return;
    }
    // Capture is released before Click runs, so a Click handler that opens a modal loop does not
    // keep the mouse held.
    case WM_LBUTTONUP: {
      FControlState.Exclude(csLButtonDown);
      DefaultHandler(M);
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        // A click is a press and a release inside the same control.
        if (ClientRect().Contains(PointFromLParam(M.LParam))) Click();
      }
      DoMouseUp(M, mbLeft);
      return;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      DefaultHandler(M);
      DoMouseDown(M, mbRight, M.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_RBUTTONUP:
      DefaultHandler(M);
      DoMouseUp(M, mbRight);
      return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      DefaultHandler(M);
      DoMouseDown(M, mbMiddle, M.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_MBUTTONUP:
      DefaultHandler(M);
      DoMouseUp(M, mbMiddle);
      return;
    case WM_MOUSEMOVE:
      // Mouse moves feed the hint machinery before the default handler and OnMouseMove.
      if (TApplication* app = AssignedApplication()) app->HintMouseMessage(this, M);
      DefaultHandler(M);
      if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(M.WParam), GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      return;
    case WM_CONTEXTMENU: WMContextMenu(M); return;
    // Cancel mode drops capture and any half-finished click, so a later release fires no Click.
    case WM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      FControlState.Exclude(csClicked);
      FControlState.Exclude(csLButtonDown);
      DefaultHandler(M);
      return;
    // A null text pointer stores an empty string; Result TRUE reports success as the native
    // message would.
    case WM_SETTEXT: {
      const auto* t = reinterpret_cast<const char16_t*>(M.LParam);
      FText = t ? t : u"";
      DefaultHandler(M);
      M.Result = TRUE;
      return;
    }
    case WM_GETTEXTLENGTH: M.Result = LRESULT(FText.size()); return;
    // WParam is the buffer size in characters, terminator included. With WParam 5 and text "Hello
    // world", n = min(11, 4) = 4: the buffer gets "Hell" plus a terminator and Result is 4. A null
    // buffer or zero size copies nothing and leaves Result 0.
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char16_t*>(M.LParam);
      if (!buf || M.WParam == 0) return;
      const size_t n = std::min(FText.size(), size_t(M.WParam) - 1);
      std::copy_n(FText.data(), n, buf);
      buf[n] = 0;
      M.Result = LRESULT(n);
      return;
    }
    // LParam 0 means the pointer entered this control itself. The parent is told with LParam
    // pointing at this child, so it passes the notice further up without firing its own
    // MouseEnter; leave works the same way.
    case CM_MOUSEENTER:
      if (FParent) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
      if (M.LParam == 0) MouseEnter();
      return;
    case CM_MOUSELEAVE:
      if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
      if (M.LParam == 0) MouseLeave();
      return;
    // A graphic control claims every point of its bounds; ControlAtPos sends this only for points
    // already inside them.
    case CM_HITTEST: M.Result = HTCLIENT; return;
    // With an action link, the action may refuse the hint: a false DoShowHint sets Result to 1.
    case CM_HINTSHOW:
      if (FActionLink) {
        auto* info = reinterpret_cast<THintInfo*>(M.LParam);
        if (info && !FActionLink->DoShowHint(info->HintStr)) M.Result = 1;
      }
      return;
    // The shift state travels in the low byte of the low word and the signed wheel distance in the
    // high word. An unhandled wheel goes to the parent, so it climbs the chain until some control
    // takes it.
    case CM_MOUSEWHEEL: {
      const auto shift = TShiftState::FromBits(LOWORD(M.WParam) & 0xFF);
      const int delta = SHORT(HIWORD(M.WParam));
      if (DoMouseWheel(shift, delta, PointFromLParam(M.LParam)))
        M.Result = 1;
      else if (FParent)
        M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: Invalidate(); return;
    // IsVisible is passed as true, so the area is repainted both when the control appears and when
    // it disappears; the background is erased unless the control is now visible and opaque.
    case CM_VISIBLECHANGED: InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); return;
    // A nonzero WParam supplies the colour in LParam; otherwise the parent's colour is copied.
    // SetColor clears FParentColor, so it is set again to keep inheriting. The font, show-hint and
    // bidi cases below follow the same pattern.
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) {
        if (M.WParam != 0)
          SetColor(TColor(M.LParam));
        else if (FParent)
          SetColor(FParent->FColor);
        FParentColor = true;
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) {
        if (M.WParam != 0)
          FFont->Assign(reinterpret_cast<TFont*>(M.LParam));
        else if (FParent)
          FFont->Assign(FParent->FFont.get());
        FParentFont = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        SetShowHint(FParent->FShowHint);
        FParentShowHint = true;
      }
      return;
    case CM_BIDIMODECHANGED: Invalidate(); return;
    case CM_CURSORCHANGED: {
      // The pointer changes now when it is over this control and no one
      // holds the mouse: the parent's window sets it, as on a move.
      win::POINT P;
      if (FParent && FParent->HandleAllocated() && !win::GetCapture() && win::GetCursorPos(&P) &&
          FindDragTarget(P, false) == this)
        FParent->Perform(WM_SETCURSOR, win::WPARAM(FParent->Handle()),
                         win::MAKELPARAM(win::HTCLIENT, win::WM_MOUSEMOVE));
      return;
    }
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        SetBiDiMode(FParent->FBiDiMode);
        FParentBiDiMode = true;
      }
      return;
    default: DefaultHandler(M); return;
  }
}

// Setting the current parent again does nothing. The old parent lets go before the new one takes
// the control, and both parents keep their own lists.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// A size the constraints or OnCanResize refuse keeps the current size, but the position may still
// change. The old area is repainted before the fields change and the new one after; then the
// anchor rules are recorded again and the parent realigns.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  // Resize is held back while loading, when the stored properties are not yet complete.
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() const { return rtl::Rect(0, 0, FWidth, FHeight); }

// The difference between bounds and client area is kept: a control 100 wide with a client width of
// 90, asked for a client width of 120, gets width 100 - 90 + 120 = 130.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - ClientWidth() + Value); }
void TControl::SetClientHeight(int Value) { SetHeight(FHeight - ClientHeight() + Value); }

// Adds Left and Top up the parent chain. For a graphic control the parent's
// TWinControl::ClientOrigin supplies the base, which is the window's screen position once that
// parent has a window.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  const TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

// The anchors are replaced by those the alignment implies, so anchors set earlier are lost on
// every change of alignment.
void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  FAnchors = AnchorAlign(Value);
  const auto horizontal = [](TAlign A) { return A == alTop || A == alBottom; };
  const auto vertical = [](TAlign A) { return A == alLeft || A == alRight; };
  // Turning a top bar into a side bar (or back) swaps its width and height.
  if ((horizontal(old) && vertical(Value)) || (vertical(old) && horizontal(Value)))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Records what DoAlign needs to keep the control anchored when the parent resizes. Per axis it
// stores the width when both edges are anchored, the near edge when only the far one is, and the
// centre when neither is. Example: Left 150 and Width 30 in a 200-wide parent store 150 for
// akRight alone, 30 for akLeft+akRight and 165 for neither, each with original width 200.
void TControl::UpdateAnchorRules() {
  // Moves made by the aligner itself (FAnchorMove) and by loading leave the rules alone, so the
  // positions they produce do not become the new reference.
  if (FAnchorMove || ComponentState().Contains(csLoading)) return;
  // A zero original parent size marks the control as plain left-top, which DoAlign skips.
  if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
    FOriginalParentSize = {0, 0};
    return;
  }
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  const TRect pr = FParent->ClientRect();
  FOriginalParentSize = {pr.Right, pr.Bottom};
}

// Both graphic and windowed controls ask the parent to align them; without a parent nothing
// happens.
void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// The change is announced before realignment, so the parent lays out with the new visibility.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Perform(win::CM_VISIBLECHANGED, WPARAM(Value), 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(win::CM_ENABLEDCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// MouseCapture compares against GetCaptureControl, so a call that would change nothing does not
// release and take the capture again.
void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// The copy keeps the characters alive through both messages, whatever Value refers to: WM_SETTEXT
// replaces FText, and CM_TEXTCHANGED then announces it.
void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  const String copy = Value;
  Perform(win::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  Perform(win::CM_TEXTCHANGED, 0, 0);
}

// With csSetCaption, a caption still equal to the old name follows a rename. This is tested before
// the name changes, because afterwards FText would no longer match.
void TControl::ChangeName(const String& NewName) {
  const bool follow = FControlStyle.Contains(csSetCaption) && FText == Name() &&
                      !ComponentState().Contains(csLoading);
  TComponent::ChangeName(NewName);
  if (follow) SetText(NewName);
}

// An explicit colour ends inheritance; the windowed CM_COLORCHANGED handler then passes it on to
// children that inherit.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(win::CM_COLORCHANGED, 0, 0);
}

// Turning inheritance on takes the parent's colour at once; turning it off keeps the current
// colour. The font, show-hint and bidi setters below work the same way.
void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && Value) Perform(win::CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged() {
  FParentFont = false;
  Perform(win::CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value) Perform(win::CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(win::CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value) Perform(win::CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(win::CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && Value) Perform(win::CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(win::CM_CURSORCHANGED, 0, 0);
}

// A graphic control has no window, so its bounds rectangle is invalidated in the parent's window,
// with erasing unless this control or the parent is opaque. Nothing happens without a parent
// window.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const win::RECT r = BoundsRect();
  win::InvalidateRect(FParent->FHandle, &r, !(IsOpaque || FParent->FControlStyle.Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

// A graphic control paints only with its parent, so updating means flushing the parent's pending
// paint.
void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  Invalidate();
  FParent->Update();
}

// FControls order is the paint order, since PaintControls draws forward and later entries end up
// on top; ControlAtPos searches it in reverse, so the last entry is the topmost graphic control.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  InvalidateControl(FVisible, true);
}

void TControl::Click() {
  // The user's own OnClick wins over the action; otherwise the action runs
  // (its OnExecute is what OnClick holds then).
  TBasicAction* action = Action();
  if (FOnClick && action && !FOnClickFromAction) {
    TNotifyEvent h = FOnClick;
    h(this);
  } else if (action && !ComponentState().Contains(csDesigning)) {
    FActionLink->Execute(this);
  } else if (FOnClick) {
    TNotifyEvent h = FOnClick;
    h(this);
  }
}

// OnCanResize may change the proposed size as well as refuse it.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (FOnCanResize) FOnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (FOnConstrainedResize) FOnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

// Zero means no limit, and a maximum is tested before a minimum: with MaxWidth 100 a requested 150
// becomes 100, and with MinWidth 50 a requested 20 becomes 50. OnConstrainedResize may adjust the
// limits for this call only.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  int w = NewWidth, h = NewHeight;
  // Only a change of size is asked about; the constraints apply to any.
  if ((w != FWidth || h != FHeight) && !CanResize(w, h)) return false;
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && w > maxW)
    w = maxW;
  else if (minW > 0 && w < minW)
    w = minW;
  if (maxH > 0 && h > maxH)
    h = maxH;
  else if (minH > 0 && h < minH)
    h = minH;
  NewWidth = w;
  NewHeight = h;
  return true;
}

// Re-applying the current bounds runs them through CheckNewSize, so new limits take effect at
// once.
void TControl::ConstraintsChanged() {
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

// If OnMouseWheel handles the event, no notch events fire. WHEEL_DELTA is 120, so three deltas of
// 40 fire one up-notch on the third, and -240 fires two down-notches. The result reflects only the
// last notch, and false sends CM_MOUSEWHEEL on to the parent.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheel) FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Whole notches only; a rest (fine-grained wheels) waits for more.
  FWheelAccumulator += WheelDelta;
  while (std::abs(FWheelAccumulator) >= win::WHEEL_DELTA) {
    if (FWheelAccumulator < 0) {
      FWheelAccumulator += win::WHEEL_DELTA;
      handled = DoMouseWheelDown(Shift, MousePos);
    } else {
      FWheelAccumulator -= win::WHEEL_DELTA;
      handled = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheelDown) FOnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheelUp) FOnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

// --- actions ------------------------------------------------------------------------------

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Virtual, so a derived control can supply its own link class.
std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

// A null action drops the link and the csActionClient style. Otherwise the link is created once
// and reused, and its change callback refreshes the control only for changes from the current
// action.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
    return;
  }
  FControlStyle.Include(csActionClient);
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange([this](TObject* Sender) {
    if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
  });
  // While the action is still loading, CheckDefaults keeps properties the control already set to
  // non-default values.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

// Copies the action's caption, enabled state, hint, visibility and OnExecute. With CheckDefaults,
// each is taken only while the control's own value is still the default: an empty caption or one
// equal to the name, enabled, an empty hint, visible, or no OnClick.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || FText.empty() || FText == Name()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !FOnClick) {
    FOnClick = a->OnExecute();
    // Marks OnClick as coming from the action, which Click and IsOnExecuteLinked test.
    FOnClickFromAction = true;
  }
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// --- TControlActionLink ------------------------------------------------------------------

bool TControlActionLink::DoShowHint(String& HintStr) {
  // Actions other than TCustomAction never refuse the hint.
  if (auto* a = dynamic_cast<TCustomAction*>(FAction)) return a->DoHint(HintStr);
  return true;
}

// A property counts as linked while the control's value equals the action's current value; the
// setters below push a value to the control only in that case.
bool TControlActionLink::IsCaptionLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return a && FClient->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return a && FClient->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return a && FClient->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return a && FClient->Visible() == a->Visible();
}

// OnClick is linked only when ActionChange assigned it from the action.
bool TControlActionLink::IsOnExecuteLinked() const { return FClient->FOnClickFromAction; }

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->FOnClick = Value;
}

// --- TSizeConstraints ----------------------------------------------------------------------

void TSizeConstraints::Assign(const TPersistent* Source) {
  // Another TSizeConstraints copies all four limits at once, without the min/max adjustment the
  // setters make, and notifies once; any other source goes to the base Assign.
  auto* src = dynamic_cast<const TSizeConstraints*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FMinWidth = src->FMinWidth;
  FMinHeight = src->FMinHeight;
  FMaxWidth = src->FMaxWidth;
  FMaxHeight = src->FMaxHeight;
  Change();
}

// Negative values count as 0 (no limit). A positive maximum below the minimum pulls the minimum
// down: with MinWidth 80, SetMaxWidth(60) leaves both at 60.
void TSizeConstraints::SetMaxWidth(int Value) {
  Value = std::max(0, Value);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}

void TSizeConstraints::SetMaxHeight(int Value) {
  Value = std::max(0, Value);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}

// A minimum above a positive maximum is cut to the maximum: with MaxWidth 60, SetMinWidth(80)
// stores 60.
void TSizeConstraints::SetMinWidth(int Value) {
  Value = std::max(0, Value);
  if (Value == FMinWidth) return;
  FMinWidth = (FMaxWidth > 0 && Value > FMaxWidth) ? FMaxWidth : Value;
  Change();
}

void TSizeConstraints::SetMinHeight(int Value) {
  Value = std::max(0, Value);
  if (Value == FMinHeight) return;
  FMinHeight = (FMaxHeight > 0 && Value > FMaxHeight) ? FMaxHeight : Value;
  Change();
}

// The owning control's callback re-applies its bounds.
void TSizeConstraints::Change() {
  if (FOnChange) FOnChange(this);
}

// The handler is copied, so it may reassign OnDblClick while it runs.
void TControl::DblClick() {
  if (FOnDblClick) {
    TNotifyEvent h = FOnDblClick;
    h(this);
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseEnter() {
  if (FOnMouseEnter) FOnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (FOnMouseLeave) FOnMouseLeave(this);
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

// --- TWinControl ------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Teardown order matters. Focus is given back and the control leaves its parent, then its windows
// are destroyed and its children deleted. The window-procedure thunk is freed last, because native
// messages reach this object through it while any window exists.
TWinControl::~TWinControl() {
  Destroying();
  if (FParent) {
    RemoveFocus(true);
    SetParent(nullptr);
  }
  if (FHandle) DestroyHandle();
  // Child controls go with their parent, whoever owns them.
  while (!FWinControls.empty() || !FControls.empty()) {
    // Windowed children are taken from the back first, then graphic ones. Clearing FParent before
    // delete keeps the child's destructor from calling back into this half-destroyed parent.
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    if (!FWinControls.empty()) {
      FWinControls.pop_back();
      FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    } else {
      FControls.pop_back();
    }
    c->FParent = nullptr;
    delete c;
  }
  if (FObjectInstance) win::FreeWndProc(FObjectInstance);
}

// Creates the window on first use, with every ancestor's window created first.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// The parent's window must exist before CreateParams reads FParent->FHandle as the parent window.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// After creation the window is placed in the sibling z-order that matches its place in the
// parent's FWinControls.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FHandle && FParent)
    win::SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// Starts from defaults on every call, because ClientRect and ClientOrigin also call this without
// creating a window. Containers clip their children and act as control parents for dialog
// navigation.
void TWinControl::CreateParams(TCreateParams& P) {
  using namespace win;
  P = TCreateParams{};
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    P.Style |= WS_CLIPCHILDREN;
    P.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) P.Style |= WS_DISABLED;
  if (FTabStop) P.Style |= WS_TABSTOP;
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  // The parent's window exists by the time CreateWnd asks (HandleNeeded).
  P.WndParent = FParent ? FParent->FHandle : FParentWindow;
  P.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.ClassCursor = LoadCursor(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  P.WinClassName = ClassName();
}

// Every toolkit window class uses this as its procedure. A window made while no control is pending
// gets the default procedure. Otherwise the first message, which arrives during CreateWindowEx,
// binds window and control, switches to the control's thunk and is handled through it.
LRESULT TWinControl::InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* c = GCreationControl;
  if (!c) return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  // The first message of a window being made: from now on it is the
  // control's, and its procedure the control's closure.
  GCreationControl = nullptr;
  c->FHandle = Wnd;
  win::SetProp(Wnd, kControlProp, c);
  win::SetWindowLongPtr(Wnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(c->FObjectInstance));
  return win::CallWindowProc(c->FObjectInstance, Wnd, Msg, WParam, LParam);
}

void TWinControl::CreateWnd() {
  using namespace win;
  TCreateParams p;
  // FCreatingWindow is set only while CreateParams runs, and is cleared even if CreateParams
  // throws.
  FCreatingWindow = true;
  try {
    CreateParams(p);
  } catch (...) {
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
  // A child window needs a parent, and neither a parent control's window nor a foreign parent
  // window was given.
  if (!p.WndParent && (p.Style & WS_CHILD))
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  WNDCLASSEXW existing;
  // A class is registered once per name and later windows of that name reuse it, so its style,
  // cursor and brush come from the first control that registered it.
  if (!GetClassInfoEx(nullptr, p.WinClassName.c_str(), &existing)) {
    WNDCLASSEXW wc;
    wc.style = p.ClassStyle;
    wc.lpfnWndProc = &TWinControl::InitWndProc;
    wc.hCursor = p.ClassCursor;
    wc.hbrBackground = p.ClassBackground;
    wc.lpszClassName = p.WinClassName.c_str();
    RegisterClassEx(&wc);
  }
  // The thunk is made once per control and survives RecreateWnd; it wraps native calls in a
  // TMessage for MainWndProc.
  if (!FObjectInstance)
    FObjectInstance = MakeWndProc([this](HWND, UINT Msg, WPARAM WParam, LPARAM LParam) -> LRESULT {
      TMessage m{Msg, WParam, LParam, 0};
      MainWndProc(m);
      return m.Result;
    });
  GCreationControl = this;
  const HWND h = CreateWindowEx(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                                p.Height, p.WndParent, nullptr, nullptr, p.Param);
  // Cleared even when InitWndProc already consumed it, so a failed creation cannot bind a later,
  // unrelated window.
  GCreationControl = nullptr;
  if (!h) {
    FHandle = nullptr;
    throw EOutOfResources(u"Error creating window");
  }
  FHandle = h;
  // The window system may have adjusted the size (a minimum tracking size).
  UpdateBounds();
}

// csDestroyingHandle stays set while the native destruction runs, so handlers reached from it can
// tell the window is going away; WM_NCDESTROY normally clears FHandle on the way.
void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  FControlState.Include(csDestroyingHandle);
  const HWND h = FHandle;
  win::DestroyWindow(h);
  FControlState.Exclude(csDestroyingHandle);
  FHandle = nullptr;
  FShowing = false;
}

// Children's windows go first. The loop runs over a copy of the list, since their handlers may
// change it.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->DestroyHandle();
  DestroyWnd();
}

// A control without a window has nothing to recreate. UpdateControlState makes the new window only
// when the control is to be showing. csRecreating marks the interval, and focus returns to the new
// window if the old one had it.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  const bool wasFocused = Focused();
  FControlState.Include(csRecreating);
  DestroyHandle();
  UpdateControlState();
  FControlState.Exclude(csRecreating);
  if (wasFocused && FHandle) win::SetFocus(FHandle);
}

// Only a control without a parent control can be hosted in a foreign window; the old window is
// destroyed so the new one is created under the new host.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  DestroyHandle();
  FParentWindow = Value;
  UpdateControlState();
}

// Entry point from the thunk for every native message of this control's window.
void TWinControl::MainWndProc(TMessage& M) {
  using namespace win;
  ++GMessageDepth;
  // Each move asks again for leave tracking, since the system sends WM_MOUSELEAVE only once per
  // request.
  if (M.Msg == WM_MOUSEMOVE && FHandle) {
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = FHandle;
    TrackMouseEvent(&t);
  }
  TApplication* app = AssignedApplication();
  if (app) {
    MSG m;
    m.hwnd = FHandle;
    m.message = M.Msg;
    m.wParam = M.WParam;
    m.lParam = M.LParam;
    // The hint machinery sees the message first, whatever the control then does with it.
    app->IsHintMsg(m);
  }
  // Moves and leaves recompute the control under the pointer, firing enter and leave events, then
  // run the application's mouse-idle work.
  if (M.Msg == WM_MOUSEMOVE || M.Msg == WM_MOUSELEAVE) {
    UpdateMouseControl();
    if (app) app->DoMouseIdle();
  }
  const HWND wnd = FHandle;
  try {
    // `this` may be destroyed by the handler: nothing of it is touched after.
    TWndMethod proc = FWindowProc;
    proc(M);
  } catch (...) {
    // Nothing may leave a window procedure: the application reports it. The
    // control is the sender only while its window still says it is alive
    // (pointers compared, nothing read).
    const TWinControl* self = this;
    ApplicationHandleException(wnd && FindControl(wnd) == self ? this : nullptr);
  }
  // Canvas DCs live until the outermost message ends and are all released then.
  if (--GMessageDepth == 0) FreeDeviceContexts();
}

void TWinControl::DefaultHandler(TMessage& M) {
  if (!FHandle) {
    TControl::DefaultHandler(M);
    return;
  }
  // A DC in WParam asks the window to paint into it (PaintWindow); the
  // window class has nothing of its own to paint.
  if (M.Msg == win::WM_PAINT && M.WParam) return;
  M.Result = win::DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
}

// Routes a mouse message of this window to a graphic child: the one holding capture through this
// window, or else the child under the point. Coordinates become the child's own: a point (50,40)
// over a child at (30,10) arrives as (20,30).
bool TWinControl::IsControlMouseMsg(TMessage& M) {
  TControl* control = nullptr;
  if (FHandle && win::GetCapture() == FHandle) {
    if (GCaptureControl && GCaptureControl->FParent == this) control = GCaptureControl;
  } else {
    control = ControlAtPos(win::PointFromLParam(M.LParam), false);
  }
  if (!control) return false;
  const win::POINT p = win::PointFromLParam(M.LParam);
  M.Result = control->Perform(M.Msg, M.WParam, win::PointToLParam({p.X - control->FLeft, p.Y - control->FTop}));
  return true;
}

// If the application loop already offered exactly this message, it is not offered again; a key
// message sent straight to the window is offered here. Either way the record is cleared.
bool TWinControl::OfferKey(TMessage& M) {
  if (GOffered.Set && GOffered.Wnd == FHandle && GOffered.Msg == M.Msg && GOffered.WParam == M.WParam &&
      GOffered.LParam == M.LParam) {
    GOffered.Set = false;
    return false;
  }
  win::MSG m;
  m.hwnd = FHandle;
  m.message = M.Msg;
  m.wParam = M.WParam;
  m.lParam = M.LParam;
  if (IsKeyMsg(m)) return true;
  GOffered.Set = false;
  return false;
}

// Popup menus on this control and its ancestors are tried before the form's shortcuts; at design
// time nothing is a shortcut.
bool TWinControl::IsMenuKey(TMessage& M) {
  if (ComponentState().Contains(csDesigning)) return false;
  TWMKey key{M.Msg, WORD(M.WParam), M.LParam, 0};
  for (TControl* c = this; c; c = c->FParent)
    if (TPopupMenu* p = c->GetPopupMenu(); p && p->IsShortCut(key)) return true;
  TWinControl* form = ParentFormOf(this);
  return form && form->IsShortCut(key);
}

// Result starts at 1 (consumed) and is set to 0 only when nothing took the key. Menu shortcuts
// come first, then CM_CHILDKEY up the chain. Last, navigation keys go to the form as CM_DIALOGKEY
// unless the control asks for them through CM_WANTSPECIALKEY or WM_GETDLGCODE.
void TWinControl::CNKeyDown(TMessage& M) {
  using namespace win;
  M.Result = 1;
  if (IsMenuKey(M)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Perform(CM_CHILDKEY, M.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
    LRESULT mask = 0;
    switch (M.WParam) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN: case 0x2B /* VK_EXECUTE */: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      default: break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, M.WParam, M.LParam) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      TWinControl* form = ParentFormOf(this);
      if (form && form->Perform(CM_DIALOGKEY, M.WParam, M.LParam) != 0) return;
    }
  }
  M.Result = 0;
}

// Characters go to the form as CM_DIALOGCHAR unless the control's WM_GETDLGCODE asks for
// characters.
void TWinControl::CNChar(TMessage& M) {
  using namespace win;
  M.Result = 1;
  if (!ComponentState().Contains(csDesigning) && (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TWinControl* form = ParentFormOf(this);
    if (form && form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  }
  M.Result = 0;
}

// A form with PreviewsKeys sees the key before the control. A handler that sets Key to 0 consumes
// it, and a changed key replaces WParam for the default handler. DoKeyUp and DoKeyPress follow the
// same order.
bool TWinControl::DoKeyDown(TMessage& M) {
  TWinControl* form = ParentFormOf(this);
  if (form && form != this && form->PreviewsKeys() && form->DoKeyDown(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(M.WParam);
    KeyDown(key, KeyDataToShiftState(M.LParam));
    M.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& M) {
  TWinControl* form = ParentFormOf(this);
  if (form && form != this && form->PreviewsKeys() && form->DoKeyUp(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(M.WParam);
    KeyUp(key, KeyDataToShiftState(M.LParam));
    M.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& M) {
  TWinControl* form = ParentFormOf(this);
  if (form && form != this && form->PreviewsKeys() && form->DoKeyPress(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char key = Char(M.WParam);
    KeyPress(key);
    M.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

// Handles WM_SETCURSOR only for this window's client area. The global cursor wins; otherwise the
// cursor of a graphic child under the pointer, then this control's. crDefault at every level
// leaves it to the default handler, which shows the class cursor.
bool TWinControl::SetCursorFor(TMessage& M) {
  using namespace win;
  if (reinterpret_cast<HWND>(M.WParam) != FHandle || SHORT(LOWORD(uintptr_t(M.LParam))) != HTCLIENT) return false;
  TCursor cursor = GGlobalCursor;
  if (cursor == crDefault) {
    POINT p;
    GetCursorPos(&p);
    if (TControl* c = ControlAtPos(ScreenToClient(p), false)) cursor = c->FCursor;
    if (cursor == crDefault) cursor = FCursor;
  }
  if (cursor == crDefault) return false;
  win::SetCursor(CursorHandle(cursor));
  M.Result = 1;
  return true;
}

// The first stage may swallow focus, routed mouse and cancel-mode messages or let them pass; the
// second handles what windowed controls add, and TControl::WndProc gets the rest.
void TWinControl::WndProc(TMessage& M) {
  using namespace win;
  switch (M.Msg) {
    case WM_SETFOCUS: {
      TWinControl* form = ParentFormOf(this);
      // A form that refuses the focus change swallows the message.
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      // A focus loss while csFocusing is set is swallowed.
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // A graphic child took the message; when it left Result at 0, the native default still sees
      // it.
      if (IsControlMouseMsg(M)) {
        if (M.Result == 0 && FHandle) DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
        return;
      }
      break;
    case WM_CANCELMODE:
      if (FHandle && GetCapture() == FHandle && GCaptureControl && GCaptureControl->FParent == this)
        GCaptureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    default: break;
  }
  switch (M.Msg) {
    case WM_PAINT:
      // A real paint (no DC supplied) of a double-buffered control goes through an off-screen
      // bitmap. With no custom paint and no children the native default is enough; otherwise
      // PaintHandler paints the window and its graphic children.
      if (FDoubleBuffered && !M.WParam && FHandle)
        PaintDoubleBuffered(M);
      else if (!FControlState.Contains(csCustomPaint) && ControlCount() == 0)
        DefaultHandler(M);
      else
        PaintHandler(M);
      return;
    case WM_ERASEBKGND:
      // Double-buffered: the window's own erase would flicker; the memory
      // DC is erased (WParam = LParam = that DC) instead.
      if (FDoubleBuffered && M.WParam != WPARAM(M.LParam)) {
        M.Result = 1;
        return;
      }
      EraseBackground(M);
      return;
    case WM_WINDOWPOSCHANGING:
      // FSizeChecked means SetBounds already checked this size, and destruction and reading skip
      // the check. A refused size becomes SWP_NOSIZE, so only the move happens.
      if (!FSizeChecked && !ComponentState().Contains(csDestroying) && !ComponentState().Contains(csReading)) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(M.LParam);
        // A change of state (minimise, maximise) takes the window manager's size.
        if (wp && !(wp->flags & (SWP_NOSIZE | SWP_STATECHANGED))) {
          int w = wp->cx, h = wp->cy;
          if (CheckNewSize(w, h)) {
            wp->cx = w;
            wp->cy = h;
          } else {
            wp->flags |= SWP_NOSIZE;
          }
        }
      }
      DefaultHandler(M);
      return;
    case WM_MOUSEWHEEL: {
      // The key flags become a TShiftState packed into the low byte of WParam's low word, the form
      // CM_MOUSEWHEEL reads back; the signed distance stays in the high word.
      const TShiftState shift = KeysToShiftState(LOWORD(M.WParam));
      M.Result = Perform(CM_MOUSEWHEEL, MAKEWPARAM(WORD(shift.Bits()), HIWORD(M.WParam)), M.LParam);
      // CM_MOUSEWHEEL has asked every parent control; a foreign parent window is next.
      if (M.Result == 0 && !FParent) DefaultHandler(M);
      return;
    }
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(M.LParam);
      if (h && ReflectToChild(h->hwndFrom, M)) return;
      DefaultHandler(M);
      return;
    }
    case WM_DRAWITEM: {
      // A menu's items are drawn by whoever owns the menu, not reflected.
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      if (d && d->CtlType != ODT_MENU && ReflectToChild(d->hwndItem, M)) return;
      DefaultHandler(M);
      return;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // These messages carry the child's window in LParam; with a zero LParam the message is
      // handled here.
      if (M.LParam && ReflectToChild(reinterpret_cast<HWND>(M.LParam), M)) return;
      DefaultHandler(M);
      return;
    case WM_WINDOWPOSCHANGED:
      UpdateBounds();
      DefaultHandler(M);
      return;
    case WM_SIZE:
      // The fields are refreshed before Realign, so children lay out in the new client area.
      UpdateBounds();
      DefaultHandler(M);
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
      return;
    // Removing the property stops FindControl from mapping this window, and the handle is
    // forgotten; the control object outlives its window.
    case WM_NCDESTROY: {
      const HWND h = FHandle;
      DefaultHandler(M);
      if (h) RemoveProp(h, kControlProp);
      FHandle = nullptr;
      FShowing = false;
      return;
    }
    case WM_SETCURSOR:
      if (SetCursorFor(M)) return;
      DefaultHandler(M);
      return;
    case WM_CAPTURECHANGED:
      // LParam names the window gaining capture. When that is another window, a graphic child's
      // capture through this window has ended.
      if (GCaptureControl && GCaptureControl->FParent == this && reinterpret_cast<HWND>(M.LParam) != FHandle)
        GCaptureControl = nullptr;
      DefaultHandler(M);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Each key message is first offered through IsKeyMsg, unless the loop already did, and only
      // then do the key events run.
      if (OfferKey(M)) return;
      if (!DoKeyDown(M)) DefaultHandler(M);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (OfferKey(M)) return;
      if (!DoKeyUp(M)) DefaultHandler(M);
      return;
    case WM_CHAR:
      if (OfferKey(M)) return;
      if (!DoKeyPress(M)) DefaultHandler(M);
      return;
    // WM_SYSCHAR fires no KeyPress event.
    case WM_SYSCHAR:
      if (OfferKey(M)) return;
      DefaultHandler(M);
      return;
    case CN_KEYDOWN:
    // Keys reflected by IsKeyMsg: CNKeyDown and CNChar decide whether the key is a shortcut or a
    // dialog key.
    case CN_SYSKEYDOWN: CNKeyDown(M); return;
    case CN_CHAR: CNChar(M); return;
    case CM_CHILDKEY:
      // Passed to the parent, so by default the query reaches the top control; a control that
      // overrides this handler can claim the key with a nonzero Result.
      if (FParent) M.Result = FParent->Perform(CM_CHILDKEY, M.WParam, M.LParam);
      return;
    // Dialog keys and characters are broadcast to the children until one answers nonzero.
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    // Every control hears where the focus went (a button works out whether
    // it answers Enter).
    case CM_FOCUSCHANGED: Broadcast(M); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_ENABLEDCHANGED:
      // Focus moves away before the window is disabled or hidden, so no disabled or hidden control
      // keeps it.
      if (!FEnabled && FParent) RemoveFocus(false);
      if (FHandle) EnableWindow(FHandle, FEnabled);
      return;
    case CM_VISIBLECHANGED:
      if (!FVisible && FParent) RemoveFocus(false);
      // UpdateControlState shows or hides the window, creating it when it first becomes visible
      // under a showing parent.
      UpdateControlState();
      return;
    case CM_SHOWINGCHANGED:
      // Shows or hides without moving, sizing, reordering or activating; UpdateShowing set
      // FShowing before sending this message.
      if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                         SWP_NOACTIVATE);
      return;
    case CM_COLORCHANGED:
      Invalidate();
      // Children with ParentColor take the new colour through CM_PARENTCOLORCHANGED; font,
      // show-hint and bidi changes below notify them the same way.
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_FONTCHANGED:
      Invalidate();
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_CURSORCHANGED: {
      // The pointer changes now when it is over this control (not over a
      // child) and no one holds the mouse, not at the next move.
      win::POINT P;
      if (FHandle && !win::GetCapture() && win::GetCursorPos(&P) && FindDragTarget(P, false) == this)
        Perform(WM_SETCURSOR, win::WPARAM(FHandle), win::MAKELPARAM(win::HTCLIENT, win::WM_MOUSEMOVE));
      return;
    }
    case CM_BIDIMODECHANGED:
      Invalidate();
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      return;
    // WParam 0 invalidates this window. Each ancestor is then told with WParam 1, which makes it
    // pass the notice up without invalidating itself.
    case CM_INVALIDATE:
      if (FHandle) {
        if (FParent) FParent->Perform(CM_INVALIDATE, 1, 0);
        if (M.WParam == 0) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
      }
      return;
    case CM_TABSTOPCHANGED: return;
    case WM_CONTEXTMENU: {
      if (M.Result != 0) return;
      // A graphic child under the point has the first say.
      const TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      if (!(p.X == -1 && p.Y == -1))
        if (TControl* c = ControlAtPos(ScreenToClient(p), false)) M.Result = c->Perform(WM_CONTEXTMENU, M.WParam, M.LParam);
      if (M.Result == 0) WMContextMenu(M);
      return;
    }
    case WM_COMMAND:
      // A child window's notification is reflected back to its control.
      if (M.LParam && ReflectToChild(reinterpret_cast<HWND>(M.LParam), M)) return;
      DefaultHandler(M);
      return;
    default: TControl::WndProc(M); return;
  }
}

// Only a control other than this one receives a reflection; a message from an unknown window or
// from this window itself is left to the caller.
bool TWinControl::ReflectToChild(HWND Child, TMessage& M) {
  TWinControl* c = FindControl(Child);
  if (!c || c == this) return false;
  M.Result = c->Perform(win::CN_BASE + M.Msg, M.WParam, M.LParam);
  return true;
}

// Changing the mode repaints the whole control, so the next paint takes the new path.
void TWinControl::SetDoubleBuffered(bool Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  Perform(win::CM_DOUBLEBUFFEREDCHANGED, 0, 0);
  Invalidate();
}

void TWinControl::PaintDoubleBuffered(TMessage& M) {
  using namespace win;
  // Everything is undone in reverse whatever the painting throws.
  struct TBuffer {
    HWND Wnd;
    PAINTSTRUCT Ps;
    HDC Dc = nullptr, Mem = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    ~TBuffer() {
      if (Old) SelectObject(Mem, Old);
      if (Mem) DeleteDC(Mem);
      if (Bitmap) DeleteObject(Bitmap);
      if (Dc) EndPaint(Wnd, &Ps);
    }
  } b{FHandle, {}};
  // The window's own paint is begun here, and the memory bitmap covers the whole client area. An
  // empty client area or a failed allocation returns early, and the TBuffer destructor still ends
  // the paint.
  b.Dc = BeginPaint(FHandle, &b.Ps);
  const TRect cr = ClientRect();
  if (!b.Dc || cr.Right <= 0 || cr.Bottom <= 0) return;
  b.Bitmap = CreateCompatibleBitmap(b.Dc, cr.Right, cr.Bottom);
  b.Mem = CreateCompatibleDC(b.Dc);
  if (!b.Bitmap || !b.Mem) return;
  b.Old = SelectObject(b.Mem, b.Bitmap);
  // Only what the window asked for is painted (the copy is clipped to it too).
  IntersectClipRect(b.Mem, b.Ps.rcPaint.Left, b.Ps.rcPaint.Top, b.Ps.rcPaint.Right, b.Ps.rcPaint.Bottom);
  // WParam equal to LParam makes WM_ERASEBKGND erase the memory DC instead of skipping the erase,
  // as it does for other erases of a double-buffered window.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b.Mem), reinterpret_cast<LPARAM>(b.Mem));
  TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(b.Mem), 0, 0};
  if (!FControlState.Contains(csCustomPaint) && ControlCount() == 0)
    DefaultHandler(paint);
  else
    PaintHandler(paint);
  BitBlt(b.Dc, 0, 0, cr.Right, cr.Bottom, b.Mem, 0, 0, SRCCOPY);
  M.Result = 0;
}

// Draws the control and its windowed descendants into a DC at (X,Y). csPaintCopy stays set for the
// whole call, and PaintControls passes it on to graphic children.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  using namespace win;
  HandleNeeded();
  FControlState.Include(csPaintCopy);
  struct TGuard {
    TControlState& S;
    ~TGuard() { S.Exclude(csPaintCopy); }
  } guard{FControlState};
  const TRect cr = ClientRect();
  int saved = SaveDC(DC);
  POINT org;
  GetWindowOrgEx(DC, &org);
  // Moving the window origin makes the control's client (0,0) land at (X,Y) in DC coordinates.
  SetWindowOrgEx(DC, org.X - X, org.Y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, cr.Right, cr.Bottom);
  // WParam = LParam: an erase into a DC of the caller's (see WM_ERASEBKGND).
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  RestoreDC(DC, saved);
  saved = SaveDC(DC);
  IntersectClipRect(DC, X, Y, X + cr.Right, Y + cr.Bottom);
  const TPoint origin = ClientOrigin();
  // Each windowed child lands at its offset from this client area: a child whose client origin is
  // 10 px right of this one's, with X 100, is painted at 110.
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls))
    if (c->FVisible) {
      const TPoint co = c->ClientOrigin();
      c->PaintTo(DC, X + co.X - origin.X, Y + co.Y - origin.Y);
    }
  RestoreDC(DC, saved);
}

// Fills the client rectangle of the DC in WParam with the control's colour; Result 1 reports the
// background as erased.
void TWinControl::EraseBackground(TMessage& M) {
  const auto dc = reinterpret_cast<HDC>(M.WParam);
  win::HBRUSH b = win::CreateSolidBrush(win::COLORREF(ColorToRGB(FColor)));
  const win::RECT r = ClientRect();
  win::FillRect(dc, &r, b);
  win::DeleteObject(b);
  M.Result = 1;
}

// A DC in WParam comes from a double buffer, from PaintTo or from a parent; without one the native
// paint is begun and ended here.
void TWinControl::PaintHandler(TMessage& M) {
  using namespace win;
  HDC dc = reinterpret_cast<HDC>(M.WParam);
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(FHandle, &ps);
  if (FControls.empty()) {
    PaintWindow(dc);
  } else {
    // Opaque graphic children cover their part: the window does not paint under them.
    const int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : FControls)
      if (c->FVisible && c->FControlStyle.Contains(csOpaque)) {
        clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
        // Once opaque children cover the whole visible area the clip is empty, and the window
        // itself is not painted.
        if (clip == NULLREGION) break;
      }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  // Graphic children are drawn after the window, so they appear on top of it.
  PaintControls(dc, nullptr);
  if (!M.WParam && FHandle) EndPaint(FHandle, &ps);
}

// Asks the native default to paint into the DC; TCustomControl replaces this with its own Paint.
void TWinControl::PaintWindow(HDC DC) {
  TMessage m{win::WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Paints graphic children in list order, starting at First, or at the start when First is null or
// absent. Each child gets the DC shifted so its own (0,0) is its top-left and clipped to its size;
// children outside the DC's clip are skipped.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  using namespace win;
  size_t i = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  for (; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    const RECT r = c->BoundsRect();
    if (!c->FVisible || !RectVisible(DC, &r)) continue;
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    const int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.X - c->FLeft, org.Y - c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
    c->FControlState.Exclude(csPaintCopy);
  }
}

// Graphic children come first by index, windowed ones after: with 2 graphic and 3 windowed
// children, index 3 is FWinControls[1].
TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  if (size_t(Index) < FControls.size()) return FControls[size_t(Index)];
  return FWinControls[size_t(Index) - FControls.size()];
}

// Windowed children also join the end of the tab order. Unless the child is being read from a
// stream, it takes the inheritable properties, gets its window or a repaint, records its anchors
// and is aligned. The CM_ messages before and after bracket the change.
void TWinControl::InsertControl(TControl* AControl) {
  using namespace win;
  if (!AControl || AControl->FParent == this) return;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  auto* w = dynamic_cast<TWinControl*>(AControl);
  if (w) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (w)
      w->UpdateControlState();
    else if (FHandle)
      AControl->Invalidate();
    AControl->UpdateAnchorRules();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

// A windowed child loses focus and its window before leaving the lists, while a graphic child's
// area is repainted. Capture this window holds for the child is released, and the parent realigns
// unless it is being destroyed.
void TWinControl::RemoveControl(TControl* AControl) {
  using namespace win;
  if (!AControl || AControl->FParent != this) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  auto wit = std::find_if(FWinControls.begin(), FWinControls.end(),
                          [AControl](TWinControl* c) { return static_cast<TControl*>(c) == AControl; });
  if (wit != FWinControls.end()) {
    TWinControl* w = *wit;
    w->RemoveFocus(true);
    w->DestroyHandle();
    FWinControls.erase(std::find(FWinControls.begin(), FWinControls.end(), w));
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    if (FHandle) AControl->InvalidateControl(AControl->FVisible, false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  if (GCaptureControl == AControl) SetCaptureControl(nullptr);
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// True for the control itself as well as for any descendant.
bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control && Control != this) Control = Control->FParent;
  return Control == this;
}

// The topmost visible hit wins: windowed children (when allowed) are searched before graphic ones,
// each list from its end. A child must also answer CM_HITTEST nonzero for the point in its own
// coordinates.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  const auto hit = [&](TControl* c) {
    if (!c->FVisible || !(c->FEnabled || AllowDisabled) || !c->BoundsRect().Contains(Pos)) return false;
    return c->Perform(win::CM_HITTEST, 0, win::PointToLParam({Pos.X - c->FLeft, Pos.Y - c->FTop})) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// Calls each child's WindowProc directly, in Controls order, and stops at the first nonzero
// Result; the message object is shared, so one handler's changes reach later children.
void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->FWindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// Alignment deferred while disabled runs once the last enable balances the disables.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

// While alignment is disabled the request is only recorded in csAlignmentNeeded. The pass runs
// between DisableAlign and EnableAlign, and csAlignmentNeeded is cleared before the enable, so
// requests recorded during the pass do not start another one.
void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  TRect r = ClientRect();
  AlignControls(AControl, r);
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

// AdjustClientRect may shrink the area first. Each alignment then takes its share from what
// earlier ones left, and alNone (anchoring) runs last.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alNone}) DoAlign(a, AControl, Rect);
}

void TWinControl::DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect) {
  // Controls of one alignment in the order they stand (the one being moved
  // goes first among equals), then placed one after the other.
  const auto before = [AAlign](const TControl* a, const TControl* b) {
    switch (AAlign) {
      case alTop: return a->Top() < b->Top();
      case alBottom: return a->Top() + a->Height() >= b->Top() + b->Height();
      case alLeft: return a->Left() < b->Left();
      case alRight: return a->Left() + a->Width() >= b->Left() + b->Width();
      default: return false;
    }
  };
  std::vector<TControl*> list;
  const auto eligible = [AAlign](const TControl* c) { return c->Align() == AAlign && (AAlign == alNone || c->Visible()); };
  if (AControl && AControl->FParent == this && eligible(AControl)) list.push_back(AControl);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == AControl || !eligible(c)) continue;
    size_t j = 0;
    while (j < list.size() && !before(c, list[j])) ++j;
    list.insert(list.begin() + std::ptrdiff_t(j), c);
  }
  const TRect client = ClientRect();
  for (TControl* c : list) {
    if (AAlign == alNone) {
      // Anchoring, using the rules UpdateAnchorRules recorded. Example: a parent 200 wide grows to
      // 300 and the control has Left 150, Width 30. akRight alone moves it to 300 - (200 - 150) =
      // 250, and akLeft+akRight widens it to 300 - (200 - 30) = 130. With neither, 165 * 300 / 200
      // - 15 = 232 keeps its centre proportional.
      if (c->FOriginalParentSize.X == 0 || c->FOriginalParentSize.Y == 0) continue;
      int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
      const TPoint ps{client.Right, client.Bottom};
      if (c->FAnchors.Contains(akRight)) {
        if (c->FAnchors.Contains(akLeft))
          w = ps.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
        else
          l = ps.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
      } else if (!c->FAnchors.Contains(akLeft)) {
        l = int(int64_t(c->FAnchorRules.X) * ps.X / c->FOriginalParentSize.X) - w / 2;
      }
      if (c->FAnchors.Contains(akBottom)) {
        if (c->FAnchors.Contains(akTop))
          h = ps.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
        else
          t = ps.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
      } else if (!c->FAnchors.Contains(akTop)) {
        t = int(int64_t(c->FAnchorRules.Y) * ps.Y / c->FOriginalParentSize.Y) - h / 2;
      }
      c->FAnchorMove = true;
      c->SetBounds(l, t, w, h);
      c->FAnchorMove = false;
      continue;
    }
    // Edge alignment. With Rect (0,0,200,100), an alTop control of height 20 gets (0,0,200,20) and
    // Rect.Top becomes 20, while alClient takes whatever Rect still holds. A negative remaining
    // extent keeps the control's own size on that axis.
    int w = Rect.Right - Rect.Left;
    if (w < 0 || AAlign == alLeft || AAlign == alRight) w = c->FWidth;
    int h = Rect.Bottom - Rect.Top;
    if (h < 0 || AAlign == alTop || AAlign == alBottom) h = c->FHeight;
    int l = Rect.Left, t = Rect.Top;
    switch (AAlign) {
      case alTop: Rect.Top += h; break;
      case alBottom: Rect.Bottom -= h; t = Rect.Bottom; break;
      case alLeft: Rect.Left += w; break;
      case alRight: Rect.Right -= w; l = Rect.Right; break;
      default: break;
    }
    // FAnchorMove stops SetBounds from recording new anchor rules for positions the aligner chose.
    c->FAnchorMove = true;
    c->SetBounds(l, t, w, h);
    c->FAnchorMove = false;
    // A control that would not take the size asked (a minimum size) keeps its own.
    switch (AAlign) {
      // If a minimum height made that alTop control 30 instead of 20, Rect.Top moves on from 20 to
      // 30.
      case alTop: Rect.Top -= h - c->FHeight; break;
      case alBottom: Rect.Bottom += h - c->FHeight; break;
      case alLeft: Rect.Left -= w - c->FWidth; break;
      case alRight: Rect.Right += w - c->FWidth; break;
      default: break;
    }
  }
}

// With a window, the native client area. Without one, the frame the styles would give is
// subtracted from the bounds, never going below zero.
TRect TWinControl::ClientRect() const {
  if (FHandle) {
    win::RECT r;
    win::GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window: what the window would have, from the styles it would get.
  TCreateParams p;
  const_cast<TWinControl*>(this)->CreateParams(p);
  win::RECT frame{0, 0, 0, 0};
  win::AdjustWindowRectEx(&frame, p.Style, win::FALSE, p.ExStyle);
  return rtl::Rect(0, 0, std::max(0, FWidth - frame.Width()), std::max(0, FHeight - frame.Height()));
}

// Without a window, the bounds position from TControl plus the frame offset the styles would give.
TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    win::POINT p{0, 0};
    win::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams p;
  const_cast<TWinControl*>(this)->CreateParams(p);
  win::RECT frame{0, 0, 0, 0};
  win::AdjustWindowRectEx(&frame, p.Style, win::FALSE, p.ExStyle);
  const TPoint base = TControl::ClientOrigin();
  return {base.X - frame.Left, base.Y - frame.Top};
}

// Reads the bounds back from the window, in parent client coordinates for a child window and
// screen coordinates otherwise; a minimised window keeps the last fields.
void TWinControl::UpdateBounds() {
  using namespace win;
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLong(FHandle, GWL_STYLE) & LONG(WS_CHILD)) MapWindowRect(nullptr, GetParent(FHandle), &r);
  if (IsIconic(FHandle)) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !win::IsIconic(FHandle)) {
    // WM_WINDOWPOSCHANGED and WM_SIZE bring the fields up to date, realign
    // and Resize. The size was checked here: WM_WINDOWPOSCHANGING does not
    // ask again.
    FSizeChecked = true;
    struct TGuard {
      bool& B;
      ~TGuard() { B = false; }
    } guard{FSizeChecked};
    win::SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  } else {
    // Without a window, or while minimised, the fields are set directly, and children realign only
    // when the size changed.
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
    if (sized) Realign();
  }
  // Runs after the window update, so the recorded rules use the fields WM_WINDOWPOSCHANGED just
  // refreshed.
  UpdateAnchorRules();
  RequestAlign();
}

// Goes through CM_INVALIDATE, so the ancestors are notified as well.
void TWinControl::Invalidate() { Perform(win::CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  if (FHandle) win::UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Reorders FWinControls (hit-test order, last on top) and the native z-order together.
void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    auto& list = FParent->FWinControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      if (TopMost)
        list.push_back(this);
      else
        list.insert(list.begin(), this);
    }
  }
  if (FHandle)
    win::SetWindowPos(FHandle, TopMost ? win::HWND_TOP : win::HWND_BOTTOM, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// The next later sibling that has a window, beneath which SetWindowPos then places the window,
// matching FWinControls, where later entries are higher. HWND_TOP when no such sibling follows.
HWND TWinControl::PrecedingWindow(const TWinControl* Control) const {
  auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (it == FWinControls.end()) return win::HWND_TOP;
  for (++it; it != FWinControls.end(); ++it)
    if ((*it)->FHandle) return (*it)->FHandle;
  return win::HWND_TOP;
}

// Windows are created before they are shown, and children update first, so a parent appears with
// its children in place. A hidden window keeps its handle. If CM_SHOWINGCHANGED throws, FShowing
// is restored.
void TWinControl::UpdateShowing() {
  const bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    FShowing = show;
    try {
      Perform(win::CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !show;
      throw;
    }
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
}

// Acts only when every ancestor is showing and the top of the chain is a form or is hosted in a
// foreign window; otherwise the window waits until its parent shows.
void TWinControl::UpdateControlState() {
  const TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (c->IsForm() || c->FParentWindow) UpdateShowing();
}

// Only a control inside a form has focus to give back; the form's DefocusControl does the work.
void TWinControl::RemoveFocus(bool Removing) {
  if (TWinControl* form = ParentFormOf(this)) form->DefocusControl(this, Removing);
}

// The live window's style is changed in place, without recreating the window.
void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    const win::LONG style = win::GetWindowLong(FHandle, win::GWL_STYLE);
    const auto bit = win::LONG(win::WS_TABSTOP);
    win::SetWindowLong(FHandle, win::GWL_STYLE, Value ? (style | bit) : (style & ~bit));
  }
  Perform(win::CM_TABSTOPCHANGED, 0, 0);
}

// -1 for a control without a parent or not in its parent's tab list.
int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (FParent) FParent->SetChildTabOrder(this, Value);
}

// The order is clamped: with three other children, any order above 3 puts the child last and a
// negative one puts it first.
void TWinControl::SetChildTabOrder(TWinControl* Child, int Order) {
  auto it = std::find(FTabList.begin(), FTabList.end(), Child);
  if (it == FTabList.end()) return;
  FTabList.erase(it);
  Order = std::clamp(Order, 0, int(FTabList.size()));
  FTabList.insert(FTabList.begin() + Order, Child);
}

bool TWinControl::Focused() const { return FHandle && win::GetFocus() == FHandle; }

// The control, every ancestor below the form and the form itself must be visible and enabled; a
// control outside any form cannot take focus.
bool TWinControl::CanFocus() const {
  TWinControl* form = ParentFormOf(this);
  if (!form) return false;
  for (const TWinControl* c = this; c && c != form; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return form->FVisible && form->FEnabled;
}

void TWinControl::FocusControl(TWinControl* Control) {
  if (Control) win::SetFocus(Control->Handle());
}

// The form sets the focus when there is one; a control hosted in a foreign window focuses its own
// window.
void TWinControl::SetFocus() {
  if (TWinControl* form = ParentFormOf(this))
    form->FocusControl(this);
  else if (FParentWindow)
    win::SetFocus(Handle());
  else
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
}

// The base accepts every focus change, so WM_SETFOCUS goes ahead.
bool TWinControl::SetFocusedControl(TWinControl* /*Control*/) { return true; }

// Depth-first: each child is followed by its own tab list, so nested controls are visited where
// their container stands.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Walks the flattened tab order cyclically from CurControl. An absent CurControl starts forward at
// the last entry, so the first candidate is entry 0, and backward at entry 0, so the first
// candidate is the last entry. After one full cycle without a match it returns null.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = int(list.size());
  int start = int(std::find(list.begin(), list.end(), CurControl) - list.begin());
  if (start == count) start = GoForward ? count - 1 : 0;
  int i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->IsTabStop()) && (!CheckParent || c->FParent == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Tab-stop navigation searches all descendants; without tab-stop checking, only direct children
  // qualify.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

// Prefers the first tab stop, and failing that the first control that can take focus at all.
void TWinControl::SelectFirst() {
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (FOnEnter) FOnEnter(this);
}

void TWinControl::DoExit() {
  if (FOnExit) FOnExit(this);
}

// Only children owned by Root are reported, in Controls order.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root) Proc(c);
  }
}

// --- canvases and painted controls ------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// A windowed control draws on its own window's DC, and a graphic control on its parent's, shifted
// so its top-left is (0,0) and clipped to its size. Without a window there is no handle. The
// canvas is registered for release when the outermost message ends.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  HWND wnd = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    if (!w->HandleAllocated()) return;
    wnd = w->Handle();
  } else {
    TWinControl* p = FControl->Parent();
    if (!p || !p->HandleAllocated()) return;
    wnd = p->Handle();
  }
  HDC dc = win::GetDC(wnd);
  if (!dc) return;
  if (!dynamic_cast<TWinControl*>(FControl)) {
    win::SetViewportOrgEx(dc, FControl->Left(), FControl->Top(), nullptr);
    win::IntersectClipRect(dc, 0, 0, FControl->Width(), FControl->Height());
  }
  FDeviceContext = dc;
  FWindowHandle = wnd;
  GCanvasesWithDC.push_back(this);
  SetHandle(dc);
}

// The canvas is detached before its DC is released, and it leaves the release list.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  win::ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
  GCanvasesWithDC.erase(std::remove(GCanvasesWithDC.begin(), GCanvasesWithDC.end(), this), GCanvasesWithDC.end());
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

// WM_PAINT with a DC comes from the parent's PaintControls, with origin and clip already set, and
// the canvas is bound to that DC for Paint. Nothing is painted while the control is being
// destroyed.
void TGraphicControl::WndProc(TMessage& M) {
  if (M.Msg == win::WM_PAINT && M.WParam) {
    if (!ComponentState().Contains(csDestroying)) {
      TCanvasOnDC on(*FCanvas, reinterpret_cast<HDC>(M.WParam));
      Paint();
    }
    return;
  }
  TControl::WndProc(M);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

// The canvas releases its DC before the base destructor destroys the window.
TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

// csCustomPaint forces TWinControl's WM_PAINT through PaintHandler even without children, so
// PaintWindow, and with it Paint, runs.
void TCustomControl::WndProc(TMessage& M) {
  if (M.Msg == win::WM_PAINT) {
    FControlState.Include(csCustomPaint);
    TWinControl::WndProc(M);
    FControlState.Exclude(csCustomPaint);
    return;
  }
  TWinControl::WndProc(M);
}

// The canvas draws on the DC PaintHandler prepared, with opaque graphic children already clipped
// out.
void TCustomControl::PaintWindow(HDC DC) {
  TCanvasOnDC on(*FCanvas, DC);
  Paint();
}

}  // namespace vcl
