#pragma once
// The window system's private records: windows, classes, timers, hooks,
// the queues and the input state, all held by one TDesktopState that the
// public TDesktop owns. Private to platform/win.
//
// Windows, hooks and closure procedures live in the device-context layer's
// handle table (kind Foreign), so their handles are never reused and a stale
// one finds nothing.
//
// Coordinates kept here:
//   TWnd::Rect    the window's rectangle in its parent's client coordinates
//                 (screen coordinates for top-level windows);
//   TWnd::Client  the client area in window coordinates (0, 0 = the
//                 window's top-left corner);
//   TWnd::Update  the update region in window coordinates.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/detail/Objects.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/Desktop.h"
#include "platform/win/UserTypes.h"
#include "platform/win/backend/Backend.h"

namespace win::detail {

enum class TForeignKind : uint8_t { Window, Hook, Proc, Menu, Cursor, Timer, Imc, Monitor, Dwp, ClipText };

struct TForeign : TGdiObject {
  explicit TForeign(TForeignKind K) : TGdiObject(TKind::Foreign), Sub(K) {}
  const TForeignKind Sub;
};

template <class T>
T* FindForeign(const void* Handle, TForeignKind K) {
  TGdiObject* o = FindObject(Handle);
  if (!o || o->Kind != TKind::Foreign) return nullptr;
  auto* f = static_cast<TForeign*>(o);
  return f->Sub == K ? static_cast<T*>(f) : nullptr;
}

// A window procedure made from a C++ callable. Its handle is the WNDPROC
// token CallWindowProc recognises.
struct TProcObj final : TForeign {
  TProcObj() : TForeign(TForeignKind::Proc) {}
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn;
};

struct TWndClass {
  std::u16string Name;
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  int ClsExtra = 0;
  int WndExtra = 0;
  HINSTANCE Instance = nullptr;
  HICON Icon = nullptr;
  HICON IconSm = nullptr;
  HCURSOR Cursor = nullptr;
  HBRUSH Background = nullptr;
  ATOM Atom = 0;
  int Windows = 0;  // live windows of the class (UnregisterClass fails while > 0)
  std::vector<LONG_PTR> Extra;
};

struct TWnd final : TForeign {
  TWnd() : TForeign(TForeignKind::Window) {}
  HWND Self() const { return reinterpret_cast<HWND>(Handle); }

  TWndClass* Class = nullptr;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  TWnd* Parent = nullptr;            // nil only for the desktop window
  TWnd* Owner = nullptr;             // top-level windows only
  std::vector<TWnd*> Children;       // z-order, topmost first
  RECT Rect;                         // see the file comment
  RECT Client;                       // window coordinates
  std::u16string Text;
  WNDPROC Proc = nullptr;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;                   // child windows: the control ID (hMenu)
  HMENU Menu = nullptr;              // top-level windows: the menu handle
  std::vector<LONG_PTR> Extra;       // cbWndExtra bytes, in LONG_PTR units
  std::vector<std::pair<std::u16string, HANDLE>> Props;
  std::unique_ptr<TRegion> Region;   // SetWindowRgn, window coordinates; nil: none

  // Painting.
  TRegion Update;                    // window coordinates
  bool UpdateErase = false;          // WM_ERASEBKGND due at the next BeginPaint
  bool UpdateFrame = false;          // WM_NCPAINT due at the next BeginPaint
  bool InternalPaint = false;        // RDW_INTERNALPAINT: WM_PAINT even with no update region
  int PaintDepth = 0;                // BeginPaint calls not yet ended
  uint32_t PaintsBegun = 0;          // BeginPaint calls ever (wraps): did a WM_PAINT paint?

  // Life.
  bool Created = false;              // WM_NCCREATE answered TRUE
  bool Destroying = false;           // DestroyWindow has begun
  bool NcDestroyed = false;          // WM_NCDESTROY sent

  // Top-level windows: the surface they and their children paint into.
  std::unique_ptr<gr32::TBitmap32> Surface;
  HDC OwnDC = nullptr;               // CS_OWNDC: the window's own DC

  // Window manager state.
  RECT NormalRect;                   // the restored rectangle (parent coordinates)
  bool HasNormalRect = false;
  POINT MinPosition{-1, -1};
  POINT MaxPosition{-1, -1};
  std::vector<TWnd*> HiddenOwned;    // owned windows hidden by minimising the owner
  bool RestoreToMax = false;         // minimised from maximised: restore maximises
  BYTE ConstAlpha = 255;             // SetLayeredWindowAttributes(LWA_ALPHA)
  DWORD LayeredFlags = 0;            // LWA_* set by SetLayeredWindowAttributes
  COLORREF LayeredKey = 0;
  bool PerPixel = false;             // contents come from UpdateLayeredWindow
  std::unique_ptr<gr32::TBitmap32> Layered;  // premultiplied ULW image (PerPixel)
  BYTE LayeredAlpha = 255;           // ULW constant alpha
  bool NcActive = false;             // the caption's active look
  RECT Reveal;                       // AnimateWindow's visible part (window coordinates)
  bool HasReveal = false;

  bool IsTopLevel() const;
  // Sizes clamped to WM_GETMINMAXINFO's track sizes: a thick frame, or an
  // overlapped window; not a popup that merely has a border or a caption.
  bool TracksMinMax() const { return (Style & WS_THICKFRAME) || !(Style & (WS_POPUP | WS_CHILD)); }
  bool Visible() const { return (Style & WS_VISIBLE) != 0; }
  bool IsChild() const { return (Style & WS_CHILD) != 0; }
};

// A timer: SetTimer's record. Due and Ready drive WM_TIMER.
struct TTimer {
  HWND Wnd = nullptr;
  UINT_PTR Id = 0;
  UINT Interval = 0;                 // ms, at least USER_TIMER_MINIMUM
  TIMERPROC Proc = nullptr;
  uint64_t Due = 0;                  // clock time of the next tick
  uint64_t Serial = 0;               // order of timers due at the same time
  bool Ready = false;                // a WM_TIMER is pending (at most one)
  std::multimap<uint64_t, TTimer*>::iterator Slot;  // place in Schedule while not Ready
  bool Scheduled = false;
};

struct THookObj final : TForeign {
  THookObj() : TForeign(TForeignKind::Hook) {}
  int Type = 0;
  HOOKPROC Proc = nullptr;
  std::function<LRESULT(int, WPARAM, LPARAM)> Fn;
  bool Removed = false;
};

struct TCursorObj final : TForeign {
  TCursorObj() : TForeign(TForeignKind::Cursor) {}
  int Id = 0;  // IDC_*
};

struct TImcObj final : TForeign {
  TImcObj() : TForeign(TForeignKind::Imc) {}
  std::u16string Result;     // the last composition result
  POINT CompositionPos;      // ImmSetCompositionWindow
  bool HasCompositionPos = false;
};

// One injected input event, waiting in the input queue.
struct TInputEvent {
  enum class TKind : uint8_t { Move, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char, Ime } Kind = TKind::Move;
  POINT Pos;            // mouse events: screen position
  int Button = 0;       // 0 left, 1 right, 2 middle
  int Value = 0;        // wheel delta; virtual key; character
  std::u16string Text;  // IME result
  uint64_t Time = 0;
};

struct TTraceSink;

struct TDesktopState {
  TDesktop* Public = nullptr;
  std::thread::id GuiThread;
  std::unique_ptr<TBackend> Backend;
  TDesktopOptions Options;
  TWnd* Root = nullptr;  // the desktop window, parent of every top-level window
  size_t WindowCount = 0;

  // Classes, by upper-cased name.
  std::unordered_map<std::u16string, std::unique_ptr<TWndClass>> Classes;
  ATOM NextAtom = 0xC000;
  std::unordered_map<std::u16string, UINT> RegisteredMessages;  // upper-cased name -> id
  UINT NextRegisteredMessage = 0xC000;

  // Queues.
  std::deque<MSG> Posted;
  std::mutex ForeignLock;
  std::deque<MSG> ForeignPosted;     // from other threads; moved to Posted on the GUI thread
  bool QuitPosted = false;
  int QuitCode = 0;
  std::deque<TInputEvent> Input;
  std::deque<std::function<void()>> Steps;
  int SendDepth = 0;                 // nesting of SendMessage calls
  int Busy = 0;                      // window procedures on the stack
  std::vector<std::unique_ptr<TGdiObject>> Graveyard;  // destroyed windows, freed by Reap
  MSG LastMessage;                   // GetMessageTime / GetMessagePos
  bool InBackendPoll = false;        // PeekMessage is polling a real backend

  // Timers.
  struct TTimerKey {
    uintptr_t Wnd;
    UINT_PTR Id;
    bool operator==(const TTimerKey&) const = default;
  };
  struct TTimerKeyHash {
    size_t operator()(const TTimerKey& K) const { return std::hash<uintptr_t>()(K.Wnd * 31 + K.Id); }
  };
  std::unordered_map<TTimerKey, std::unique_ptr<TTimer>, TTimerKeyHash> Timers;
  std::multimap<uint64_t, TTimer*> Schedule;  // timers not yet ready, by due time
  std::deque<TTimer*> ReadyTimers;            // timers with a pending WM_TIMER, in order
  uint64_t TimerSerial = 0;
  UINT_PTR NextThreadTimerId = 0x7FFF0000;

  // Hooks, newest first.
  std::vector<THookObj*> CallWndProcHooks;
  struct THookWalk {
    std::vector<HHOOK> Chain;  // the hooks when the call began
    size_t Next = 0;
  };
  std::vector<THookWalk*> HookWalks;  // calls through the hooks in progress, innermost last

  // Input state.
  POINT CursorPos;                   // the pointer as the hardware has it
  POINT SyncCursorPos;               // the pointer as of the message being handled
  BYTE AsyncKeys[256] = {};          // bit 7 down, bit 0 toggled
  BYTE SyncKeys[256] = {};
  HWND Capture = nullptr;
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HWND Foreground = nullptr;
  HWND MouseWindow = nullptr;        // window under the mouse at the last mouse message
  LRESULT MouseHit = HTNOWHERE;
  HWND TrackLeave = nullptr;         // TrackMouseEvent(TME_LEAVE) target
  bool TrackNonClient = false;
  HCURSOR Cursor = nullptr;
  int CursorShowCount = 0;
  std::map<int, TCursorObj*> StdCursors;
  struct TClick {
    HWND Wnd = nullptr;
    int Button = -1;
    bool NonClient = false;
    POINT Pos;
    uint64_t Time = 0;
    bool Valid = false;
  } LastClick;
  bool AppActive = false;
  POINT LastMovePos;                 // the last WM_MOUSEMOVE made (no motion, no message)
  HWND LastMoveWnd = nullptr;
  bool LastMovePosValid = false;

  // IME.
  std::unordered_map<uintptr_t, HIMC> WindowImc;  // ImmAssociateContext
  HIMC DefaultImc = nullptr;

  // Clipboard.
  bool ClipboardOpen = false;
  HWND ClipboardOwner = nullptr;
  std::map<UINT, std::u16string> Clipboard;
  std::map<UINT, HANDLE> ClipboardHandles;  // the last handle GetClipboardData gave per format

  // Observable effects.
  std::vector<UINT> Beeps;

  // Tracing.
  std::vector<TTraceSink*> Tracers;
  int TraceDepth = 0;

  // Window manager.
  std::vector<TMonitorInfo> Monitors;
  uint32_t LastMonitorId = 0;
  int PointerGrabs = 0;              // open popup menus asking for the pointer (nested ones too)
  TSystemSettings Settings;
  bool InSizeMove = false;
  bool CancelModal = false;          // WM_CANCELMODE came: modal loops end
  LRESULT PressedNcButton = HTNOWHERE;  // the caption button pressed, until release
  RECT DragOutline;                  // the move/size outline (screen), when not dragging full windows
  bool HasDragOutline = false;

  // Compositor.
  std::unique_ptr<gr32::TBitmap32> Screen;
  TRegion ScreenDamage;              // screen pixels to recompose
  bool ScreenAllDamaged = true;
  std::function<void()> FrameHook;   // TDesktop::SetFrameHook
};

TDesktopState& State();             // the current desktop's state (asserts there is one)
TDesktopState* StateOrNull();
bool OnGuiThread();

TWnd* FindWnd(HWND H);
inline TWnd* FindWnd(const void* H) { return FindWnd(static_cast<HWND>(const_cast<void*>(H))); }
void FreeWnd(TWnd* W);
// Frees destroyed windows once no window procedure is on the stack.
void Reap();

// Geometry helpers.
POINT ClientOrigin(const TWnd* W);        // client (0, 0) in screen coordinates
POINT WindowOrigin(const TWnd* W);        // window (0, 0) in screen coordinates
RECT ScreenRect(const TWnd* W);           // the window's rectangle on the screen
TWnd* TopLevelOf(TWnd* W);                // the top-level ancestor (or W)
POINT SurfaceOffset(const TWnd* W);       // window (0, 0) in its top-level's surface
bool IsReallyVisible(const TWnd* W);      // visible with every ancestor visible

// Messages.
LRESULT Send(TWnd* W, UINT Msg, WPARAM WParam, LPARAM LParam);
void CallHooks(CWPSTRUCT& Cwp);
LRESULT CallProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
void TraceEnter(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, bool Posted);
void TraceLeave(HWND Wnd, UINT Msg, LRESULT Result);

// Painting (Paint.cpp).
// After a WM_PAINT: a procedure that never called BeginPaint (PaintsBegun
// still Begun) is validated, or WM_PAINT would never end; one that painted
// keeps whatever was invalidated while it painted, as the platform does.
void ValidateIfNotPainted(HWND Wnd, uint32_t Begun);
void InvalidateWindowArea(TWnd* W, const TRegion* Rgn, UINT Flags);  // Rgn in window coordinates; nil: all
TWnd* FindWindowToPaint(HWND Filter);
void SurfaceNeeded(TWnd* Top);
void ExposeParentArea(TWnd* Parent, const RECT& AreaInParentClient);
TRegion VisibleRegion(TWnd* W, bool Client, DWORD DcxFlags);  // in surface pixels
void DamageScreen(const RECT& R);  // R and the drop shadow around it (a window came, went or moved)
void DamageScreenPixels(const RECT& R);  // only R: pixels inside a window changed
// Pixels of Top's surface changed inside Area (surface pixels): marks its
// rectangles on the screen, or their bounds when there are many.
void SurfaceChanged(TWnd* Top, const TRegion& Area);

// Timers (Timer.cpp).
void MakeDueTimersReady(uint64_t Now);
TTimer* TakeReadyTimer(HWND Filter, bool Remove);
uint64_t NextTimerDue();
void KillWindowTimers(HWND Wnd);
void RestartTimer(TTimer* T);

// Input (Input.cpp).
bool TakeInputMessage(MSG& Out, HWND Filter, UINT Min, UINT Max, bool Remove);
void ForgetWindowInput(TWnd* W);  // the window is going: focus, capture, tracking
bool SetFocusTo(TWnd* W);

// Window manager (WindowManager.cpp).
void Activate(TWnd* W, WORD How);
void ActivateNextAfter(TWnd* Going);
void ZOrderInsert(TWnd* W, HWND After);
LRESULT DefNcHitTest(TWnd* W, POINT Screen);
MINMAXINFO DefaultMinMax(TWnd* W);
void DefNcCalcSize(TWnd* W, RECT& R);
void DefNcPaint(TWnd* W, HDC Dc);
LRESULT RunSysCommand(TWnd* W, WPARAM Cmd, LPARAM Pos);
void OnWindowDestroyedWM(TWnd* W);
void ScreenChanged(TWnd* Top, const RECT* Old);
// A maximised (not minimised) window placed again on its monitor's work
// area, after the layout changed.
void RefitMaximized(TWnd* W);

// Monitors (Monitor.cpp): a new layout (see TDesktop::SetMonitors); the
// messages are sent when Announce is set.
void SetMonitorLayout(std::vector<TMonitorInfo> Monitors, bool Announce);
// Gives each monitor of New the id of an old one with the same rectangle,
// else a new one.
void NumberMonitors(std::vector<TMonitorInfo>& New, const std::vector<TMonitorInfo>& Old);

void FreeClipboardHandles();

// Compositor (Compositor.cpp): the screen image, brought up to date.
gr32::TBitmap32& ComposeScreen();
void ComposeScreenFromScratch(gr32::TBitmap32& Out);

}  // namespace win::detail
