// Window classes, creating and destroying windows, window data and the tree.

#include "platform/win/Window.h"

#include <algorithm>

#include "platform/gdi/Regions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace detail {

// Looks the handle up as a window-kind entry in the shared object table. Functions below treat a
// null result as "no such window", and they look the handle up again after each Send, because a
// procedure may destroy the window during the call.
TWnd* FindWnd(HWND H) { return FindForeign<TWnd>(H, TForeignKind::Window); }

// The root (the desktop) is the one window with no parent. A window whose parent has no parent
// therefore hangs directly under the root.
bool TWnd::IsTopLevel() const { return Parent && !Parent->Parent; }

// Detaching from the object table stops the handle from resolving, and the DC and surfaces are
// released now. The TWnd itself is not deleted: it moves to Graveyard, so frames still on the
// stack that hold W keep valid memory until Reap. If DetachObject returns null because the window
// was already detached, nothing happens, so a second call has no effect.
void FreeWnd(TWnd* W) {
  TDesktopState* s = StateOrNull();
  std::unique_ptr<TGdiObject> o = DetachObject(W);
  if (!o) return;
  if (W->OwnDC) DeleteDC(W->OwnDC);
  W->OwnDC = nullptr;
  W->Surface.reset();
  W->Layered.reset();
  if (s) s->Graveyard.push_back(std::move(o));
}

// Busy counts the CallProc frames currently running. Clearing only at zero means no procedure call
// can still be holding a pointer to a graveyard object.
void Reap() {
  TDesktopState* s = StateOrNull();
  if (s && s->Busy == 0) s->Graveyard.clear();
}

// Rect is relative to the parent's client area, so each ancestor's Rect corner and client offset
// are added, stopping at the root. Example: top-level at (100,50) with client offset (4,30), child
// Rect at (10,10): origin is (114,90).
POINT WindowOrigin(const TWnd* W) {
  POINT p{W->Rect.Left, W->Rect.Top};
  for (const TWnd* a = W->Parent; a && a->Parent; a = a->Parent) {
    p.X += a->Rect.Left + a->Client.Left;
    p.Y += a->Rect.Top + a->Client.Top;
  }
  return p;
}

// The root has no frame, so its Rect corner is already its client origin. Other windows add their
// own client offset; in the example above, a child client offset of (2,2) gives (116,92).
POINT ClientOrigin(const TWnd* W) {
  if (!W->Parent) return {W->Rect.Left, W->Rect.Top};
  POINT p = WindowOrigin(W);
  return {p.X + W->Client.Left, p.Y + W->Client.Top};
}

RECT ScreenRect(const TWnd* W) {
  POINT p = WindowOrigin(W);
  return {p.X, p.Y, p.X + W->Rect.Width(), p.Y + W->Rect.Height()};
}

// Climbs to the ancestor directly under the root. The root itself, or null, is returned unchanged.
TWnd* TopLevelOf(TWnd* W) {
  while (W && W->Parent && W->Parent->Parent) W = W->Parent;
  return W;
}

// Offset of W's outer corner inside its top-level window, whose own Rect is not added; a top-level
// window gets (0,0). Example: child at (10,10) in a top-level window with client offset (4,30)
// gives (14,40).
POINT SurfaceOffset(const TWnd* W) {
  POINT p{0, 0};
  for (const TWnd* a = W; a && a->Parent && a->Parent->Parent; a = a->Parent) {
    const TWnd* par = a->Parent;
    p.X += a->Rect.Left + par->Client.Left;
    p.Y += a->Rect.Top + par->Client.Top;
  }
  return p;
}

// True only if W and every ancestor below the root have the visible flag; the root's flag is not
// consulted. Null gives false.
bool IsReallyVisible(const TWnd* W) {
  for (; W && W->Parent; W = W->Parent)
    if (!W->Visible()) return false;
  return W != nullptr;
}

}  // namespace detail

namespace {

// Class and property names compare case-insensitively by uppercasing; a null name becomes the
// empty key.
std::u16string Key(LPCWSTR Name) { return rtl::UpperCase(Name ? std::u16string_view(Name) : std::u16string_view()); }

// Follows the Win32 convention that a name pointer below 0x10000 carries an integer atom rather
// than a string.
bool IsAtom(LPCWSTR Name) { return reinterpret_cast<uintptr_t>(Name) < 0x10000; }

// Atom lookup is a linear scan of the registered classes; string lookup uses the uppercased map
// key.
TWndClass* FindClass(LPCWSTR Name) {
  TDesktopState& s = State();
  if (!Name) return nullptr;
  if (IsAtom(Name)) {
    const ATOM a = ATOM(reinterpret_cast<uintptr_t>(Name));
    for (auto& [k, c] : s.Classes)
      if (c->Atom == a) return c.get();
    return nullptr;
  }
  auto it = s.Classes.find(Key(Name));
  return it == s.Classes.end() ? nullptr : it->second.get();
}

// Removes W from its parent's child list but leaves W->Parent set; callers reassign or clear it.
void Unlink(TWnd* W) {
  if (!W->Parent) return;
  auto& c = W->Parent->Children;
  c.erase(std::remove(c.begin(), c.end(), W), c.end());
}

bool InTopmostBand(const TWnd* W) { return (W->ExStyle & WS_EX_TOPMOST) != 0; }

// New windows: children at the bottom of their siblings (so the first child
// made is first in tab order), top-level windows at the top of their band.
void LinkNew(TWnd* W) {
  auto& c = W->Parent->Children;
  if (!W->IsTopLevel()) {
    c.push_back(W);
    return;
  }
  auto it = c.begin();
  // The front of Children is the top of the z-order. A non-topmost window skips past the topmost
  // band that sits at the front, while a topmost window goes to the very front.
  if (!InTopmostBand(W))
    while (it != c.end() && InTopmostBand(*it)) ++it;
  c.insert(it, W);
}

// Cascades new windows by WindowCount mod 10 in 26-pixel steps inside the first monitor's work
// area. Example: with WindowCount 13, k is 3, giving (Left+138, Top+118).
POINT DefaultPosition() {
  TDesktopState& s = State();
  static_assert(true);
  const RECT work = s.Monitors.front().Work;
  const int k = int(s.WindowCount % 10);
  return {work.Left + 60 + 26 * k, work.Top + 40 + 26 * k};
}

}  // namespace

// --- classes -----------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEXW* C) {
  // Rejects a missing record, a missing procedure, and an atom or empty name. It also rejects a
  // name already registered in any letter case. Extra byte counts are clamped to 0..4096.
  if (!C || !C->lpszClassName || IsAtom(C->lpszClassName) || !C->lpfnWndProc) return 0;
  TDesktopState& s = State();
  const std::u16string k = Key(C->lpszClassName);
  if (k.empty() || s.Classes.count(k)) return 0;
  auto cls = std::make_unique<TWndClass>();
  cls->Name = C->lpszClassName;
  cls->Style = C->style;
  cls->Proc = C->lpfnWndProc;
  cls->ClsExtra = std::clamp(C->cbClsExtra, 0, 4096);
  cls->WndExtra = std::clamp(C->cbWndExtra, 0, 4096);
  cls->Instance = C->hInstance;
  cls->Icon = C->hIcon;
  cls->IconSm = C->hIconSm;
  cls->Cursor = C->hCursor;
  cls->Background = C->hbrBackground;
  // Extra bytes are kept as LONG_PTR slots, rounded up. With an 8-byte LONG_PTR, 20 bytes gives
  // (20+7)/8 = 3 slots. The index used by GetClassLongPtr is a slot number, not a byte offset.
  cls->Extra.assign(size_t(cls->ClsExtra + int(sizeof(LONG_PTR)) - 1) / sizeof(LONG_PTR), 0);
  // Atoms come from an increasing counter held in the desktop state.
  cls->Atom = s.NextAtom++;
  const ATOM a = cls->Atom;
  s.Classes.emplace(k, std::move(cls));
  return a;
}

// Copies the older record into the extended one field by field and registers that.
ATOM RegisterClass(const WNDCLASSW* C) {
  if (!C) return 0;
  WNDCLASSEXW e;
  e.style = C->style;
  e.lpfnWndProc = C->lpfnWndProc;
  e.cbClsExtra = C->cbClsExtra;
  e.cbWndExtra = C->cbWndExtra;
  e.hInstance = C->hInstance;
  e.hIcon = C->hIcon;
  e.hCursor = C->hCursor;
  e.hbrBackground = C->hbrBackground;
  e.lpszMenuName = C->lpszMenuName;
  e.lpszClassName = C->lpszClassName;
  return RegisterClassEx(&e);
}

// Refuses while any window of the class exists; creation and WM_NCDESTROY handling keep that
// count. The class is erased by pointer identity, because FindClass may have matched it by atom
// rather than by key.
BOOL UnregisterClass(LPCWSTR Name, HINSTANCE) {
  TWndClass* c = FindClass(Name);
  if (!c || c->Windows > 0) return FALSE;
  TDesktopState& s = State();
  for (auto it = s.Classes.begin(); it != s.Classes.end(); ++it)
    if (it->second.get() == c) {
      s.Classes.erase(it);
      return TRUE;
    }
  return FALSE;
}

// lpszClassName points into the class's stored name, so it stays valid only while the class stays
// registered.
BOOL GetClassInfoEx(HINSTANCE, LPCWSTR Name, WNDCLASSEXW* Out) {
  TWndClass* c = FindClass(Name);
  if (!c || !Out) return FALSE;
  Out->style = c->Style;
  Out->lpfnWndProc = c->Proc;
  Out->cbClsExtra = c->ClsExtra;
  Out->cbWndExtra = c->WndExtra;
  Out->hInstance = c->Instance;
  Out->hIcon = c->Icon;
  Out->hCursor = c->Cursor;
  Out->hbrBackground = c->Background;
  Out->lpszClassName = c->Name.c_str();
  Out->hIconSm = c->IconSm;
  return TRUE;
}

std::u16string GetClassNameStr(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w ? w->Class->Name : std::u16string();
}

// Copies at most MaxCount-1 characters and always terminates the buffer. Example: "Button" with
// MaxCount 4 yields "But" and returns 3.
int GetClassName(HWND Wnd, char16_t* Buffer, int MaxCount) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Buffer || MaxCount <= 0) return 0;
  const int n = std::min<int>(int(w->Class->Name.size()), MaxCount - 1);
  std::copy_n(w->Class->Name.data(), n, Buffer);
  Buffer[n] = 0;
  return n;
}

// Named indexes read class fields; any other non-negative index selects an Extra slot. An
// out-of-range index returns 0, the same as a stored zero.
LONG_PTR GetClassLongPtr(HWND Wnd, int Index) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  TWndClass* c = w->Class;
  switch (Index) {
    case GCL_STYLE: return LONG_PTR(c->Style);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c->Background);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(c->Cursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(c->Icon);
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c->Proc);
    case GCL_CBWNDEXTRA: return c->WndExtra;
    case GCL_CBCLSEXTRA: return c->ClsExtra;
    default:
      if (Index >= 0 && size_t(Index) < c->Extra.size()) return c->Extra[size_t(Index)];
      return 0;
  }
}

// The previous value is read first and returned. A new GCL_WNDPROC applies only to windows created
// afterwards, because CreateWindowEx copies the class procedure into each window.
LONG_PTR SetClassLongPtr(HWND Wnd, int Index, LONG_PTR V) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  TWndClass* c = w->Class;
  const LONG_PTR old = GetClassLongPtr(Wnd, Index);
  switch (Index) {
    case GCL_STYLE: c->Style = UINT(V); break;
    case GCL_HBRBACKGROUND: c->Background = reinterpret_cast<HBRUSH>(V); break;
    case GCL_HCURSOR: c->Cursor = reinterpret_cast<HCURSOR>(V); break;
    case GCL_HICON: c->Icon = reinterpret_cast<HICON>(V); break;
    case GCL_WNDPROC: c->Proc = reinterpret_cast<WNDPROC>(V); break;
    default:
      if (Index >= 0 && size_t(Index) < c->Extra.size()) c->Extra[size_t(Index)] = V;
      else return 0;
  }
  return old;
}

// --- procedures ----------------------------------------------------------------------

namespace {
// Procedure tokens carry a bit no user-space code address has, so a token
// (live or freed) is never mistaken for a function.
constexpr uintptr_t kTokenBit = uintptr_t(1) << 62;
// Tests for kTokenBit, which marks a value produced by MakeWndProc.
bool IsToken(WNDPROC P) { return (reinterpret_cast<uintptr_t>(P) & kTokenBit) != 0; }
// Strips kTokenBit to recover the object-table handle of the TProcObj.
void* TokenHandle(WNDPROC P) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(P) & ~kTokenBit); }
}  // namespace

// Stores the callable in a TProcObj in the object table and returns that handle with kTokenBit
// set, typed as a WNDPROC. Only CallProc recognises the value; it is not callable as a function
// pointer. FreeWndProc releases it.
WNDPROC MakeWndProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn) {
  auto p = std::make_unique<TProcObj>();
  p->Fn = std::move(Fn);
  return reinterpret_cast<WNDPROC>(AddObject(std::move(p)) | kTokenBit);
}

// Ordinary function pointers are ignored. A token that no longer resolves also does nothing, so
// freeing twice has no effect.
void FreeWndProc(WNDPROC Proc) {
  if (!IsToken(Proc)) return;
  if (auto* p = FindForeign<TProcObj>(TokenHandle(Proc), TForeignKind::Proc)) {
    // The callable may be running (a window freeing its own procedure).
    TDesktopState* s = StateOrNull();
    std::unique_ptr<TGdiObject> o = DetachObject(p);
    if (s) s->Graveyard.push_back(std::move(o));
  }
}

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallProc(Proc, Wnd, Msg, WParam, LParam);
}

namespace detail {

// TBusy raises Busy for the whole call and lowers it in its destructor, even on an exception. This
// keeps Reap from clearing objects that this call or its callers still use. Each token is resolved
// afresh, and a freed token returns 0.
LRESULT CallProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Proc) return 0;
  TDesktopState& s = State();
  struct TBusy {
    TDesktopState& S;
    explicit TBusy(TDesktopState& X) : S(X) { ++S.Busy; }
    ~TBusy() { --S.Busy; }
  } busy(s);
  if (IsToken(Proc)) {
    auto* p = FindForeign<TProcObj>(TokenHandle(Proc), TForeignKind::Proc);
    if (!p) return 0;  // freed
    auto fn = p->Fn;   // the procedure may free its own token
    return fn ? fn(Wnd, Msg, WParam, LParam) : 0;
  }
  return Proc(Wnd, Msg, WParam, LParam);
}

}  // namespace detail

// --- creating -------------------------------------------------------------------------

HWND CreateWindowEx(DWORD ExStyle, LPCWSTR ClassName, LPCWSTR WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND ParentWnd, HMENU Menu, HINSTANCE Instance, void* Param) {
  TDesktopState& s = State();
  TWndClass* cls = FindClass(ClassName);
  if (!cls) return nullptr;
  TWnd* parent = s.Root;
  TWnd* owner = nullptr;
  // A message-only parent is treated as no parent, so such a window becomes an unowned top-level
  // window.
  if (ParentWnd == HWND_MESSAGE) ParentWnd = nullptr;
  // A child needs a live parent that is not being destroyed. For any other window, the handle
  // names an owner, normalised to its top-level ancestor; naming the root means unowned.
  if (Style & WS_CHILD) {
    parent = FindWnd(ParentWnd);
    if (!parent || parent->Destroying) return nullptr;
  } else if (ParentWnd) {
    TWnd* o = FindWnd(ParentWnd);
    if (!o || o->Destroying) return nullptr;
    owner = o == s.Root ? nullptr : TopLevelOf(o);
  }
  // WS_VISIBLE is stripped from the stored style and applied at the end through ShowWindow, so
  // every creation message sees a hidden window.
  const bool wantVisible = (Style & WS_VISIBLE) != 0;
  const bool topLevel = parent == s.Root;
  // Example: CW_USEDEFAULT for both position and size on the fourth window gives the cascade
  // position at k=3 and an 800x600 size.
  if (topLevel) {
    const POINT d = DefaultPosition();
    if (X == CW_USEDEFAULT) {
      X = d.X;
      Y = d.Y;
    }
    if (Width == CW_USEDEFAULT) {
      Width = 800;
      Height = 600;
    }
    // Overlapped windows always get a caption and a border.
    if (!(Style & (WS_POPUP | WS_CHILD))) Style |= WS_CAPTION | WS_CLIPSIBLINGS;
  } else {
    if (X == CW_USEDEFAULT) X = Y = 0;
    if (Width == CW_USEDEFAULT) Width = Height = 0;
  }
  // Negative sizes become 0, and sizes are capped at 32767.
  Width = std::clamp(Width, 0, 32767);
  Height = std::clamp(Height, 0, 32767);

  // The window is added to the table and linked into the tree before any message, so its procedure
  // can already use the handle during WM_NCCREATE.
  auto obj = std::make_unique<TWnd>();
  TWnd* w = obj.get();
  AddObject(std::move(obj));
  const HWND h = w->Self();
  s.WindowCount++;
  cls->Windows++;
  w->Class = cls;
  w->Style = Style & ~WS_VISIBLE;
  w->ExStyle = ExStyle;
  w->Parent = parent;
  w->Owner = owner;
  w->Proc = cls->Proc;
  w->Rect = {X, Y, X + Width, Y + Height};
  w->Client = {0, 0, Width, Height};
  w->Extra.assign(size_t(cls->WndExtra + int(sizeof(LONG_PTR)) - 1) / sizeof(LONG_PTR), 0);
  // The Menu argument is a menu handle for top-level windows and the control Id for all others;
  // GWL_ID reads back the same split.
  if (topLevel) w->Menu = Menu;
  else w->Id = reinterpret_cast<LONG_PTR>(Menu);
  LinkNew(w);

  // cs.style carries the adjusted style, including any added caption bits and WS_VISIBLE, while
  // w->Style lacks WS_VISIBLE.
  CREATESTRUCTW cs;
  cs.lpCreateParams = Param;
  cs.hInstance = Instance;
  cs.hMenu = Menu;
  cs.hwndParent = ParentWnd;
  cs.cx = Width;
  cs.cy = Height;
  cs.x = X;
  cs.y = Y;
  cs.style = LONG(Style);
  cs.lpszName = WindowName;
  // An atom class name is replaced by the stored name, so lpszClass is a readable string.
  cs.lpszClass = IsAtom(ClassName) ? cls->Name.c_str() : ClassName;
  cs.dwExStyle = ExStyle;

  // The defaults are the first monitor's work area and the min/max track metrics. The procedure
  // may rewrite them in WM_GETMINMAXINFO.
  if (topLevel && w->TracksMinMax()) {
    MINMAXINFO mmi{};
    const RECT work = s.Monitors.front().Work;
    mmi.ptMaxSize = {work.Width(), work.Height()};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!FindWnd(h)) return nullptr;
  }
  // A zero result from WM_NCCREATE aborts creation: the window is destroyed if it still exists,
  // and null is returned.
  if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (FindWnd(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!FindWnd(h)) return nullptr;
  w->Created = true;
  RECT r = w->Rect;
  // The window rectangle, in parent coordinates, is shrunk by the procedure to the client area,
  // and an inverted result is collapsed to empty. Example: Rect (100,50,900,650) shrunk to
  // (104,80,896,646) stores Client (4,30,796,596).
  Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (!FindWnd(h)) return nullptr;
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  w->Client = {r.Left - w->Rect.Left, r.Top - w->Rect.Top, r.Right - w->Rect.Left, r.Bottom - w->Rect.Top};
  // A result of -1 from WM_CREATE aborts like a failed WM_NCCREATE.
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (FindWnd(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!FindWnd(h)) return nullptr;
  // WM_SIZE carries the client size. WM_MOVE carries the client-area origin in parent coordinates.
  Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Client.Width(), w->Client.Height()));
  if (!FindWnd(h)) return nullptr;
  Send(w, WM_MOVE, 0, MAKELPARAM(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
  if (!FindWnd(h)) return nullptr;
  // The parent hears about the new child unless WS_EX_NOPARENTNOTIFY is set; wParam packs
  // WM_CREATE with the child Id.
  if (w->IsChild() && !(ExStyle & WS_EX_NOPARENTNOTIFY) && parent) {
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, int(w->Id)), reinterpret_cast<LPARAM>(h));
    if (!FindWnd(h)) return nullptr;
  }
  // The state bit is cleared first so ShowWindow sees a real change and applies it. WS_VISIBLE
  // picks the showing variant over the state-only one.
  if (Style & WS_MAXIMIZE) {
    w->Style &= ~WS_MAXIMIZE;
    ShowWindow(h, wantVisible ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  } else if (Style & WS_MINIMIZE) {
    w->Style &= ~WS_MINIMIZE;
    ShowWindow(h, wantVisible ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if (wantVisible) {
    ShowWindow(h, SW_SHOW);
  }
  return FindWnd(h) ? h : nullptr;
}

// --- destroying -------------------------------------------------------------------------

namespace {

// Sends WM_DESTROY to the parent before its children, which are visited top to bottom, each marked
// Destroying first. Handles are snapshotted and re-resolved because procedures can destroy or move
// windows.
void SendDestroy(TWnd* W) {
  const HWND h = W->Self();
  Send(W, WM_DESTROY, 0, 0);
  // Children in z-order, after their parent. Copy: procedures may unlink.
  std::vector<HWND> kids;
  if (TWnd* w = FindWnd(h))
    for (TWnd* c : w->Children) kids.push_back(c->Self());
  for (HWND k : kids)
    if (TWnd* c = FindWnd(k)) {
      c->Destroying = true;
      SendDestroy(c);
    }
}

// Works in the opposite order to SendDestroy: descendants receive WM_NCDESTROY before their
// parent. The NcDestroyed flag makes any later visit return at once. After the message, timers,
// input state and window-manager state are dropped, and the window leaves the tree. The object
// then goes to the graveyard.
void SendNcDestroy(TWnd* W) {
  std::vector<HWND> kids;
  for (TWnd* c : W->Children) kids.push_back(c->Self());
  for (HWND k : kids)
    if (TWnd* c = FindWnd(k)) SendNcDestroy(c);
  TDesktopState& s = State();
  if (W->NcDestroyed) return;
  W->NcDestroyed = true;
  const HWND h = W->Self();
  Send(W, WM_NCDESTROY, 0, 0);
  // From here on the window is gone: no more messages reach it.
  KillWindowTimers(h);
  ForgetWindowInput(W);
  OnWindowDestroyedWM(W);
  for (auto& [name, v] : W->Props) (void)v;
  W->Props.clear();
  // Children that survived (re-parented away meanwhile are not here).
  for (TWnd* c : std::vector<TWnd*>(W->Children)) c->Parent = nullptr;
  W->Children.clear();
  Unlink(W);
  // Lowering the class count is what lets UnregisterClass succeed once the last window is gone.
  if (W->Class) W->Class->Windows--;
  s.WindowCount--;
  FreeWnd(W);
}

}  // namespace

// The root cannot be destroyed. A call for a window already being destroyed returns TRUE without
// repeating the work. The order is owned windows, hide, parent notification, then WM_DESTROY and
// WM_NCDESTROY over the subtree. If a procedure destroys the window along the way, the function
// returns TRUE early.
BOOL DestroyWindow(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  TDesktopState& s = State();
  if (!w || w == s.Root) return FALSE;
  if (w->Destroying) return TRUE;
  w->Destroying = true;
  // Owned windows go first.
  if (w->IsTopLevel()) {
    std::vector<HWND> owned;
    for (TWnd* t : s.Root->Children)
      if (t->Owner == w) owned.push_back(t->Self());
    for (HWND o : owned) DestroyWindow(o);
    if (!FindWnd(Wnd)) return TRUE;
  }
  // Hides the window first without activating another window, resizing or changing the z-order.
  if (w->Visible()) {
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!FindWnd(Wnd)) return TRUE;
  }
  // Notification is skipped when the parent is itself being torn down.
  if (w->IsChild() && !(w->ExStyle & WS_EX_NOPARENTNOTIFY) && w->Parent && !w->Parent->Destroying) {
    Send(w->Parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, int(w->Id)), reinterpret_cast<LPARAM>(Wnd));
    if (!FindWnd(Wnd)) return TRUE;
  }
  SendDestroy(w);
  if (TWnd* again = FindWnd(Wnd)) SendNcDestroy(again);
  return TRUE;
}

// A window counts as gone once WM_NCDESTROY has been sent, even while its handle still resolves
// during teardown.
BOOL IsWindow(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w && !w->NcDestroyed;
}

// Creates a hidden popup tool window of a shared utility class, registered on first use with
// DefWindowProc. It then installs the callable as the window's procedure token.
HWND AllocateHWnd(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn) {
  TDesktopState& s = State();
  if (!FindClass(u"TPUtilWindow")) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"TPUtilWindow";
    RegisterClassEx(&wc);
  }
  (void)s;
  HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, u"TPUtilWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr);
  if (!h) return nullptr;
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MakeWndProc(std::move(Fn))));
  return h;
}

// The procedure is switched to DefWindowProc before destroying, so the callable receives no
// teardown messages. Its token is freed only after DestroyWindow returns.
void DeallocateHWnd(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return;
  const WNDPROC p = w->Proc;
  w->Proc = DefWindowProc;
  DestroyWindow(Wnd);
  FreeWndProc(p);
}

// --- window data -------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index) {
  // Style values pass through LONG, so on 64-bit a set high bit sign-extends. GWL_HWNDPARENT gives
  // the parent for children and the owner for other windows.
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  switch (Index) {
    case GWL_STYLE: return LONG_PTR(LONG(w->Style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->ExStyle));
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_USERDATA: return w->UserData;
    case GWL_ID: return w->IsChild() ? w->Id : reinterpret_cast<LONG_PTR>(w->Menu);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->Parent->Self() : w->Owner ? w->Owner->Self() : nullptr);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Class->Instance);
    default:
      if (Index >= 0 && size_t(Index) < w->Extra.size()) return w->Extra[size_t(Index)];
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR V) {
  // For both style indexes, the procedure may rewrite ss.styleNew during WM_STYLECHANGING, and the
  // stored style is whatever it holds afterwards. Clearing WS_EX_LAYERED resets the layered state
  // to opaque defaults. For top-level windows, ScreenChanged runs afterwards.
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtr(Wnd, Index);
  switch (Index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{DWORD(old), DWORD(V)};
      Send(w, WM_STYLECHANGING, WPARAM(Index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = FindWnd(Wnd))) return 0;
      if (Index == GWL_STYLE) {
        // Visibility changes only through ShowWindow/SetWindowPos... except
        // here, where the platform flips the bit without a message.
        w->Style = ss.styleNew;
      } else {
        const bool wasLayered = w->ExStyle & WS_EX_LAYERED;
        w->ExStyle = ss.styleNew;
        if (wasLayered && !(w->ExStyle & WS_EX_LAYERED)) {
          w->PerPixel = false;
          w->Layered.reset();
          w->ConstAlpha = 255;
          w->LayeredFlags = 0;
        }
      }
      Send(w, WM_STYLECHANGED, WPARAM(Index), reinterpret_cast<LPARAM>(&ss));
      if ((w = FindWnd(Wnd)) && w->IsTopLevel()) ScreenChanged(w, nullptr);
      return old;
    }
    // V is stored as given. The previous value, a token included, is returned and not freed here.
    case GWL_WNDPROC: w->Proc = reinterpret_cast<WNDPROC>(V); return old;
    case GWL_USERDATA: w->UserData = V; return old;
    case GWL_ID:
      if (w->IsChild()) w->Id = V;
      else w->Menu = reinterpret_cast<HMENU>(V);
      return old;
    // Only top-level windows change owner; the new owner is normalised to its top-level ancestor,
    // and the root means unowned. Example: A owns B, and setting A's owner to B walks B, then A,
    // finds A and returns 0 without change.
    case GWL_HWNDPARENT:
      if (w->IsTopLevel()) {
        TWnd* o = FindWnd(reinterpret_cast<HWND>(V));
        TWnd* top = o ? TopLevelOf(o) : nullptr;
        // An owner chain must not loop back to the window.
        for (TWnd* t = top; t; t = t->Owner)
          if (t == w) return 0;
        w->Owner = top == State().Root ? nullptr : top;
      }
      return old;
    default:
      // Any other non-negative index writes an Extra slot; an out-of-range index returns 0 and
      // stores nothing.
      if (Index >= 0 && size_t(Index) < w->Extra.size()) {
        w->Extra[size_t(Index)] = V;
        return old;
      }
      return 0;
  }
}

// Property names are case-insensitive and kept in a list searched linearly; an existing name is
// overwritten. Null data is stored, so GetProp cannot tell it from a missing name.
BOOL SetProp(HWND Wnd, LPCWSTR Name, HANDLE Data) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Name) return FALSE;
  const std::u16string k = Key(Name);
  for (auto& [n, v] : w->Props)
    if (n == k) {
      v = Data;
      return TRUE;
    }
  w->Props.emplace_back(k, Data);
  return TRUE;
}

HANDLE GetProp(HWND Wnd, LPCWSTR Name) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Name) return nullptr;
  const std::u16string k = Key(Name);
  for (auto& [n, v] : w->Props)
    if (n == k) return v;
  return nullptr;
}

HANDLE RemoveProp(HWND Wnd, LPCWSTR Name) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Name) return nullptr;
  const std::u16string k = Key(Name);
  for (auto it = w->Props.begin(); it != w->Props.end(); ++it)
    if (it->first == k) {
      HANDLE v = it->second;
      w->Props.erase(it);
      return v;
    }
  return nullptr;
}

// Goes through WM_SETTEXT so the procedure decides how text is stored; a null text is sent as the
// empty string.
BOOL SetWindowText(HWND Wnd, LPCWSTR Text) {
  if (!FindWnd(Wnd)) return FALSE;
  return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text ? Text : u"")) != 0;
}

int GetWindowTextLength(HWND Wnd) {
  if (!FindWnd(Wnd)) return 0;
  return int(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0));
}

// Relies on the procedure's WM_GETTEXT to respect MaxCount.
int GetWindowText(HWND Wnd, char16_t* Buffer, int MaxCount) {
  if (!FindWnd(Wnd) || !Buffer || MaxCount <= 0) return 0;
  return int(SendMessage(Wnd, WM_GETTEXT, WPARAM(MaxCount), reinterpret_cast<LPARAM>(Buffer)));
}

// The buffer has room for the terminator, and the length is clamped to what was measured. Example:
// length 5 gives a 6-character buffer; if the procedure reports 7, the string is cut to 5.
std::u16string GetWindowTextStr(HWND Wnd) {
  const int n = GetWindowTextLength(Wnd);
  if (n <= 0) return {};
  std::u16string t(size_t(n) + 1, u'\0');
  const int got = GetWindowText(Wnd, t.data(), n + 1);
  t.resize(size_t(std::clamp(got, 0, n)));
  return t;
}

// --- the tree -------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
  // Children report their parent and popups their owner. An overlapped window gets null even when
  // it is owned.
  TWnd* w = FindWnd(Wnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->Parent ? w->Parent->Self() : nullptr;
  if (w->Style & WS_POPUP) return w->Owner ? w->Owner->Self() : nullptr;
  return nullptr;
}

// The root and unknown handles give null. GA_ROOTOWNER follows the owner chain from the top-level
// ancestor; SetWindowLongPtr refuses owner loops.
HWND GetAncestor(HWND Wnd, UINT Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->Parent) return nullptr;
  switch (Flags) {
    case GA_PARENT: return w->Parent->Self();
    case GA_ROOT: return TopLevelOf(w)->Self();
    case GA_ROOTOWNER: {
      TWnd* t = TopLevelOf(w);
      while (t->Owner) t = t->Owner;
      return t->Self();
    }
    default: return nullptr;
  }
}

// A null new parent means the root. The new parent may be neither the window nor one of its
// descendants. The window is hidden first; afterwards both handles are re-resolved and the move
// aborts if the parent changed meanwhile. Relinking follows LinkNew, and a window that stops being
// top-level drops its surface. The window is reshown with SW_SHOWNA, and the old parent is
// returned.
HWND SetParent(HWND Wnd, HWND NewParent) {
  TDesktopState& s = State();
  TWnd* w = FindWnd(Wnd);
  TWnd* p = NewParent ? FindWnd(NewParent) : s.Root;
  if (!w || !p || w == s.Root || w->Destroying || p->Destroying) return nullptr;
  for (TWnd* a = p; a; a = a->Parent)
    if (a == w) return nullptr;  // no loops
  TWnd* old = w->Parent;
  const bool visible = w->Visible();
  if (visible) ShowWindow(Wnd, SW_HIDE);
  if (!(w = FindWnd(Wnd)) || !(p = NewParent ? FindWnd(NewParent) : s.Root)) return nullptr;
  if (w->Parent != old) return nullptr;
  const bool wasTop = w->IsTopLevel();
  // Keep the window where it is on the screen relative to the new parent's client area.
  Unlink(w);
  w->Parent = p;
  if (p == s.Root) {
    w->Owner = nullptr;
  }
  LinkNew(w);
  if (wasTop && !w->IsTopLevel()) w->Surface.reset();
  if (w->OwnDC) {
    DeleteDC(w->OwnDC);
    w->OwnDC = nullptr;
  }
  if (visible) ShowWindow(Wnd, SW_SHOWNA);
  return old ? old->Self() : nullptr;
}

// GW_CHILD gives the topmost child. Sibling commands go by position in the parent's list.
// GW_ENABLEDPOPUP gives the topmost visible, enabled top-level window that w owns.
HWND GetWindow(HWND Wnd, UINT Cmd) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return nullptr;
  if (Cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front()->Self();
  if (Cmd == GW_OWNER) return w->Owner ? w->Owner->Self() : nullptr;
  if (!w->Parent) return nullptr;
  const auto& sib = w->Parent->Children;
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return nullptr;
  switch (Cmd) {
    case GW_HWNDFIRST: return sib.front()->Self();
    case GW_HWNDLAST: return sib.back()->Self();
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : (*(it + 1))->Self();
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : (*(it - 1))->Self();
    case GW_ENABLEDPOPUP:
      for (TWnd* t : State().Root->Children)
        if (t->Owner == w && t->Visible() && !(t->Style & WS_DISABLED)) return t->Self();
      return nullptr;
    default: return nullptr;
  }
}

// A null handle means the root, so the result is the topmost top-level window.
HWND GetTopWindow(HWND Wnd) {
  TWnd* w = Wnd ? FindWnd(Wnd) : State().Root;
  return w && !w->Children.empty() ? w->Children.front()->Self() : nullptr;
}

HWND GetNextWindow(HWND Wnd, UINT Cmd) { return GetWindow(Wnd, Cmd); }

// Walks up only through windows with the child style, so an owned popup is not a child of its
// owner, and no window is its own child.
BOOL IsChild(HWND Parent, HWND Wnd) {
  TWnd* p = FindWnd(Parent);
  TWnd* w = FindWnd(Wnd);
  if (!p || !w) return FALSE;
  for (TWnd* a = w; a->IsChild() && a->Parent; a = a->Parent)
    if (a->Parent == p) return TRUE;
  return FALSE;
}

BOOL IsWindowVisible(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w && IsReallyVisible(w);
}

BOOL IsWindowEnabled(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  return w && !(w->Style & WS_DISABLED);
}

// Returns the previous disabled state. Asking for the current state returns at once and sends no
// WM_ENABLE.
BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->Style & WS_DISABLED) ? TRUE : FALSE;
  if (bool(Enable) == !wasDisabled) return wasDisabled;
  if (Enable) {
    w->Style &= ~WS_DISABLED;
  } else {
    w->Style |= WS_DISABLED;
    TDesktopState& s = State();
    // A disabled window keeps neither the focus nor the capture.
    if (TWnd* f = FindWnd(s.Focus))
      for (TWnd* a = f; a; a = a->IsChild() ? a->Parent : nullptr)
        if (a == w) {
          SetFocus(nullptr);
          break;
        }
    if (s.Capture == Wnd) ReleaseCapture();
  }
  if (FindWnd(Wnd)) SendMessage(Wnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Snapshots the top-level handles from top to bottom and skips any destroyed during the callback.
// It stops when Fn returns false.
void ForEachWindow(const std::function<bool(HWND)>& Fn) {
  std::vector<HWND> all;
  for (TWnd* t : State().Root->Children) all.push_back(t->Self());
  for (HWND h : all)
    if (FindWnd(h) && !Fn(h)) return;
}

namespace {
// Depth-first, with each child listed before its own descendants.
void CollectDescendants(TWnd* W, std::vector<HWND>& Out) {
  for (TWnd* c : W->Children) {
    Out.push_back(c->Self());
    CollectDescendants(c, Out);
  }
}
}  // namespace

void ForEachChildWindow(HWND Parent, const std::function<bool(HWND)>& Fn) {
  TWnd* p = FindWnd(Parent);
  if (!p) return;
  std::vector<HWND> all;
  CollectDescendants(p, all);
  for (HWND h : all)
    if (FindWnd(h) && !Fn(h)) return;
}

// FALSE means the callback stopped the walk; TRUE means every window was visited, including when
// there were none.
BOOL EnumWindows(WNDENUMPROC Fn, LPARAM Param) {
  if (!Fn) return FALSE;
  bool completed = true;
  ForEachWindow([&](HWND h) { return (completed = Fn(h, Param) != 0); });
  return completed;
}

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Fn, LPARAM Param) {
  if (!Fn) return FALSE;
  bool completed = true;
  ForEachChildWindow(Parent, [&](HWND h) { return (completed = Fn(h, Param) != 0); });
  return completed;
}

BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Fn, LPARAM Param) {
  // There is one thread with id 1; only 0 or that id enumerate.
  if (ThreadId != GetCurrentThreadId() && ThreadId != 0) return FALSE;
  return EnumWindows(Fn, Param);
}

namespace {
// An unregistered ClassName makes c null, which no created window matches. Window text compares
// exactly, case-sensitively.
bool Matches(TWnd* w, LPCWSTR ClassName, LPCWSTR WindowName) {
  if (ClassName) {
    TWndClass* c = FindClass(ClassName);
    if (w->Class != c) return false;
  }
  return !WindowName || w->Text == WindowName;
}
}  // namespace

HWND FindWindow(LPCWSTR ClassName, LPCWSTR WindowName) { return FindWindowEx(nullptr, nullptr, ClassName, WindowName); }

// Searches direct children only, from the top. A ChildAfter that is not among them yields null.
HWND FindWindowEx(HWND Parent, HWND ChildAfter, LPCWSTR ClassName, LPCWSTR WindowName) {
  TWnd* p = Parent ? FindWnd(Parent) : State().Root;
  if (!p) return nullptr;
  bool started = ChildAfter == nullptr;
  for (TWnd* c : p->Children) {
    if (!started) {
      started = c->Self() == ChildAfter;
      continue;
    }
    if (Matches(c, ClassName, WindowName)) return c->Self();
  }
  return nullptr;
}

DWORD GetCurrentThreadId() { return 1; }

DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId) {
  if (!FindWnd(Wnd)) return 0;
  if (ProcessId) *ProcessId = 1;
  return GetCurrentThreadId();
}

// --- geometry ---------------------------------------------------------------------------------

BOOL GetWindowRect(HWND Wnd, RECT* Rect) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Rect) return FALSE;
  *Rect = w->Parent ? ScreenRect(w) : w->Rect;
  return TRUE;
}

BOOL GetClientRect(HWND Wnd, RECT* Rect) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Rect) return FALSE;
  *Rect = {0, 0, w->Client.Width(), w->Client.Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND Wnd, POINT* P) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !P) return FALSE;
  const POINT o = ClientOrigin(w);
  P->X += o.X;
  P->Y += o.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND Wnd, POINT* P) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !P) return FALSE;
  const POINT o = ClientOrigin(w);
  P->X -= o.X;
  P->Y -= o.Y;
  return TRUE;
}

// A null handle stands for the screen. Example: From with client origin (116,92) and To null gives
// dx=116, dy=92, and the return packs both offsets.
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count) {
  POINT a{0, 0}, b{0, 0};
  if (From) {
    TWnd* f = FindWnd(From);
    if (!f) return 0;
    a = ClientOrigin(f);
  }
  if (To) {
    TWnd* t = FindWnd(To);
    if (!t) return 0;
    b = ClientOrigin(t);
  }
  const int dx = a.X - b.X, dy = a.Y - b.Y;
  for (UINT i = 0; Points && i < Count; ++i) {
    Points[i].X += dx;
    Points[i].Y += dy;
  }
  return int(MAKELPARAM(dx, dy));
}

int MapWindowRect(HWND From, HWND To, RECT* R) {
  if (!R) return 0;
  POINT p[2] = {{R->Left, R->Top}, {R->Right, R->Bottom}};
  const int r = MapWindowPoints(From, To, p, 2);
  *R = {p[0].X, p[0].Y, p[1].X, p[1].Y};
  return r;
}

// Example: if the frame shrinks the probe to (4,30,996,996), R widens by 4 left, 30 top, 4 right
// and 4 bottom. A menu adds SM_CYMENU above.
BOOL AdjustWindowRectEx(RECT* R, DWORD Style, BOOL Menu, DWORD ExStyle) {
  if (!R) return FALSE;
  // Run the default frame calculation on a window-sized rectangle and
  // widen by what it took.
  TWnd probe;
  probe.Style = Style;
  probe.ExStyle = ExStyle;
  RECT r{0, 0, 1000, 1000};
  DefNcCalcSize(&probe, r);
  R->Left -= r.Left;
  R->Top -= r.Top;
  R->Right += 1000 - r.Right;
  R->Bottom += 1000 - r.Bottom;
  if (Menu) R->Top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

// The region is copied and the given handle is deleted, so the caller must not use it afterwards;
// an invalid handle returns 0 without change. On redraw, a child's old rectangle in parent client
// coordinates is exposed in the parent.
int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  const TRegion* r = Rgn ? GetRegion(Rgn) : nullptr;
  if (Rgn && !r) return 0;
  const RECT before = ScreenRect(w);
  if (r) w->Region = std::make_unique<TRegion>(*r);
  else w->Region.reset();
  if (Rgn) DeleteObject(Rgn);
  if (w->IsTopLevel()) ScreenChanged(w, &before);
  if (Redraw && IsReallyVisible(w)) {
    if (w->Parent && w->Parent->Parent) {
      RECT pr = w->Rect;
      ExposeParentArea(w->Parent, pr);
    }
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}

// Copies the window region into the caller's region and returns its kind; a window without a
// region returns 0.
int GetWindowRgn(HWND Wnd, HRGN Rgn) {
  TWnd* w = FindWnd(Wnd);
  TRegion* out = GetRegionForUpdate(Rgn);
  if (!w || !out || !w->Region) return 0;  // ERROR
  *out = *w->Region;
  return out->Kind();
}

// Bounds of the window region in the window's own coordinates; without a region, the result is 0
// and Rect is left untouched.
int GetWindowRgnBox(HWND Wnd, RECT* Rect) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->Region || !Rect) return 0;
  *Rect = w->Region->Bounds();
  return w->Region->Kind();
}

}  // namespace win
