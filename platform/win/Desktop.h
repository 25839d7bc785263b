#pragma once
// The desktop: the one object that holds a window system's state (windows,
// classes, queues, timers, hooks, the clock, the input state, monitors and
// settings). Every window-system call works on the current desktop.
//
// Making a TDesktop makes it current; destroying it destroys what is left of
// its windows and makes the previous one current again. Tests make a fresh
// one per test; a program makes one at start-up (or lets the first call
// make a default headless one, see Current()).
//
// Threads. A desktop belongs to the thread that made it (the GUI thread).
// Only PostMessage, PostThreadMessage and Wake may be called from other
// threads; everything else is GUI-thread only.
//
// Time. The headless backend's clock stands still until AdvanceTime moves
// it: AdvanceTime(ms) steps the clock from one due timer to the next, and
// dispatches every message (including the WM_TIMERs) at each step. Input
// injected with the methods below waits in the input queue until a message
// loop or Pump takes it, as real input does.
//
// Modal loops (a move loop, a menu, a modal form) run their own message
// loop inside a call. A test drives them with QueueStep: each step runs
// once when a loop finds nothing to do, in order, so a test can inject the
// input a loop waits for. A headless loop that waits with no step left gives
// up after Options.IdleGiveUpMs of real time by posting WM_QUIT (and says so
// on stderr), so a forgotten step fails a test instead of hanging it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/win/UserTypes.h"
#include "platform/win/backend/Backend.h"

namespace win {

namespace detail {
struct TDesktopState;
}

struct TMonitorInfo {
  RECT Monitor;  // screen coordinates
  RECT Work;     // the work area (the monitor less the taskbar)
  bool Primary = false;
  // Set by the desktop (what callers give is ignored): the number in the
  // monitor's handle, kept while a monitor of the same rectangle stays in
  // the layout, so a handle kept across a change finds its own monitor or
  // nothing, never another one.
  uint32_t Id = 0;
};

// Process-wide settings of the window system (SystemParametersInfo).
struct TSystemSettings {
  bool DragFullWindows = true;
  bool MinAnimate = true;      // ANIMATIONINFO.iMinAnimate
  bool MenuFade = true;
  bool MenuAnimation = true;
  bool SelectionFade = true;
  bool ComboBoxAnimation = true;
  bool TooltipAnimation = true;
  bool DropShadow = true;
  UINT DoubleClickTime = 500;  // ms
  UINT MenuShowDelay = 400;    // ms
  UINT KeyboardDelay = 1;      // 0..3, 250 ms steps from 250
  UINT KeyboardSpeed = 31;
  UINT MouseHoverTime = 400;   // ms
  UINT WheelScrollLines = 3;
  UINT CaretBlinkTime = 530;   // ms
};

enum class TBackendKind : uint8_t {
  Headless,  // the screen is a bitmap in memory, the clock is virtual
  X11,       // every top-level window is a real X11 window
  FromEnvironment,  // X11 when RD_BACKEND=x11, or RD_BACKEND is unset and DISPLAY is set
};

struct TDesktopOptions {
  TBackendKind Backend = TBackendKind::Headless;
  // The monitor layout; empty: one 1920 x 1080 monitor with a 40-pixel
  // taskbar at the bottom.
  std::vector<TMonitorInfo> Monitors;
  gr32::TColor32 Background = 0xFF2B3A4A;  // the desktop's colour in the screen image
  uint32_t IdleGiveUpMs = 2000;
};

enum class TMouseButton : uint8_t { Left, Right, Middle };

class TDesktop {
 public:
  explicit TDesktop(const TDesktopOptions& Options = {});
  ~TDesktop();
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;

  // The current desktop. With none, Current() makes a default headless
  // desktop that lives until the end of the process.
  static TDesktop& Current();
  static bool HasCurrent();

  // --- time ------------------------------------------------------------------
  uint64_t Now() const;
  // Moves the virtual clock by Ms, firing due timers in time order and
  // dispatching messages at each step (see the file comment). With a real
  // clock it runs the message loop for Ms of real time.
  void AdvanceTime(uint32_t Ms);

  // --- message loop ------------------------------------------------------------
  // Dispatches every message ready now (sent, posted, input, paint, timer)
  // until none is left. Returns the number dispatched.
  int Pump();
  // Queues a step for a modal loop to run when it waits (see the file comment).
  void QueueStep(std::function<void()> Step);
  size_t PendingSteps() const;

  // --- input injection (screen coordinates) -----------------------------------
  void MouseMove(int X, int Y);
  void MouseDown(TMouseButton Button = TMouseButton::Left);
  void MouseUp(TMouseButton Button = TMouseButton::Left);
  // Move, down, up.
  void Click(int X, int Y, TMouseButton Button = TMouseButton::Left);
  void Wheel(int Delta);  // multiples of WHEEL_DELTA (120) per notch; positive away from the user
  void KeyDown(WORD VirtualKey);
  void KeyUp(WORD VirtualKey);
  void KeyPress(WORD VirtualKey);  // down, up
  void Char(char16_t Ch);          // a character typed (WM_CHAR to the focus)
  void TypeText(const std::u16string& Text);
  void ImeResult(const std::u16string& Text);  // a finished IME composition

  // --- what tests can observe -------------------------------------------------
  size_t WindowCount() const;  // live windows, the desktop window not counted
  const std::vector<UINT>& Beeps() const;  // MessageBeep calls, in order
  HCURSOR CurrentCursor() const;
  // The composed screen (every visible top-level window over the
  // background), brought up to date; valid until the next call.
  const gr32::TBitmap32& Screenshot();
  // The same image composed from nothing (every pixel), for checking the
  // incremental composition.
  void ScreenshotFromScratch(gr32::TBitmap32& Out);
  // Called after each frame of a window animation (AnimateWindow), so a
  // test can look at the screen half way.
  void SetFrameHook(std::function<void()> Hook);
  // A new monitor layout (a monitor plugged or unplugged, a panel that
  // moved; the X11 backend calls it when the server's layout or work area
  // changes). Empty monitors are dropped (an empty list changes nothing),
  // work areas are kept inside their monitors, one monitor is primary.
  // Maximised windows take their monitor's new work area, windows left
  // on no monitor move onto the primary one, and every top-level window
  // hears WM_DISPLAYCHANGE when monitors changed and
  // WM_SETTINGCHANGE(SPI_SETWORKAREA) when work areas did.
  void SetMonitors(std::vector<TMonitorInfo> Monitors);
  TBackend& Backend();
  detail::TDesktopState& State() { return *FState; }

 private:
  std::unique_ptr<detail::TDesktopState> FState;
  TDesktop* FPrevious = nullptr;
};

// The window behind the desktop: parent of every top-level window.
HWND GetDesktopWindow();

}  // namespace win
