#pragma once
// Light-weight timers: TSimpleTimer objects that share one hidden window per
// unit instead of one window each (as vcl::TTimer has).
//
// Contents:
//   TSimpleTimer           a timer: Interval, Enabled, AutoDisable (one shot), OnTimer
//   TSimpleTimerHandler    the unit's hidden window and its table of live timers
//   GetSimpleTimerCount, GetSimpleTimerActiveCount
//
// Two units provide the same timer: this one (riduze::TSimpleTimer, also
// riduze::uSimpleTimer::TSimpleTimer), used by most components, and
// uKwSimpleTimer.h (riduze::uKwSimpleTimer::TSimpleTimer, without TimerId),
// used by the tray icon and the animation control. Each unit has its own
// handler, window and counts.
//
// How a tick finds its timer. Every timer gets a 32-bit ID from a counter of
// its unit that never hands out the same ID again while it can avoid it (it
// skips IDs still live when it wraps after 2^32 timers); the window timer is
// set with that ID, and WM_TIMER looks the ID up in the handler's table of
// live timers. A tick for a destroyed timer (a WM_TIMER already taken, or
// made up by anyone) finds nothing and is dropped: the message never
// carries a pointer.
//
// Lifetime. The handler and its window exist from the first timer's
// construction to the last one's destruction. A timer may be destroyed in
// its own OnTimer, also the last one: the handler then releases its window
// when its window procedure returns, not while it runs.
//
// Enabled means the timer is to run. A zero Interval or an empty OnTimer
// can leave a timer Enabled without a window timer; setting a non-zero
// Interval, or Enabled := True again, starts it again. Ticks come through
// the message loop as WM_TIMER (at least Interval ms apart, at most one
// pending per timer).
//
// GUI-thread only; timers must be destroyed before the program ends.

#include <cstdint>
#include <unordered_map>

#include "platform/rtl/Classes.h"
#include "platform/win/UserTypes.h"

namespace riduze {

namespace detail {

class TSimpleTimerBase;
class TSimpleTimerHandler;

// A timer unit's state: its handler (SimpleTimerHandler) and its ID counter.
// One per unit, as a namespace-scope variable; its destructor is the unit's
// finalisation.
struct TSimpleTimerUnit {
  TSimpleTimerHandler* Handler = nullptr;  // owned; from the first timer to the last
  uint32_t LastId = 0;                     // the last timer ID handed out
  ~TSimpleTimerUnit();
};

// The hidden window of a unit's timers and the table of the live ones.
class TSimpleTimerHandler {
 public:
  explicit TSimpleTimerHandler(TSimpleTimerUnit& Unit);
  ~TSimpleTimerHandler();
  TSimpleTimerHandler(const TSimpleTimerHandler&) = delete;
  TSimpleTimerHandler& operator=(const TSimpleTimerHandler&) = delete;

  uint32_t RefCount() const { return FRefCount; }        // existing timers
  uint32_t ActiveCount() const { return FActiveCount; }  // running window timers
  win::HWND WindowHandle() const { return FWindowHandle; }

 private:
  friend class TSimpleTimerBase;

  win::LRESULT WndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  uint32_t NewTimerId();
  // The last timer is gone: free the handler now, or when the window
  // procedure returns if it is running.
  void Release();

  TSimpleTimerUnit& FUnit;
  uint32_t FRefCount = 0;
  uint32_t FActiveCount = 0;
  win::HWND FWindowHandle = nullptr;                          // owned (AllocateHWnd)
  std::unordered_map<uint32_t, TSimpleTimerBase*> FTimers;    // live timers by ID, borrowed
  int FDepth = 0;               // nesting of WM_TIMER handling on our window
  bool FReleasePending = false;  // Release was called while FDepth > 0
};

// What both units' TSimpleTimer share.
class TSimpleTimerBase : public rtl::TObject {
 public:
  ~TSimpleTimerBase() override;

  // Starts (or restarts) the window timer. False, with the timer disabled,
  // when Interval is 0 or the system refuses a timer (an Enabled timer with
  // Interval 0 keeps Enabled True).
  bool Start();
  // Kills the window timer; with Disable also Enabled := False. Returns
  // whether a window timer was running.
  bool Stop(bool Disable);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);  // Start() or Stop(true)
  uint32_t Interval() const { return FInterval; }
  // Ms. On an enabled timer a new non-zero value restarts it; 0 stops the
  // window timer while Enabled stays True.
  void SetInterval(uint32_t Value);
  // One shot: stopped and disabled before OnTimer is called.
  bool AutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  const rtl::TNotifyEvent& OnTimer() const { return FOnTimer; }
  // An empty handler on an enabled timer stops the window timer while
  // Enabled stays True.
  void SetOnTimer(rtl::TNotifyEvent Value);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

 protected:
  // Initialize: the unit's handler is made if needed; the timer starts
  // disabled.
  TSimpleTimerBase(TSimpleTimerUnit& Unit, uint32_t AInterval, rtl::TNotifyEvent AOnTimer);

  uint32_t FId = 0;  // the window timer's ID, the key in the handler's table

 private:
  friend class TSimpleTimerHandler;
  void Fire();

  TSimpleTimerUnit& FUnit;
  bool FEnabled = false;
  uint32_t FInterval = 1000;  // ms
  bool FAutoDisable = false;
  rtl::TNotifyEvent FOnTimer;
  int32_t FTag = 0;
};

}  // namespace detail

inline namespace uSimpleTimer {

class TSimpleTimer final : public detail::TSimpleTimerBase {
 public:
  // Interval 1000, no handler.
  TSimpleTimer();
  // CreateEx.
  TSimpleTimer(uint32_t AInterval, rtl::TNotifyEvent AOnTimer);
  rtl::String ClassName() const override { return u"TSimpleTimer"; }

  // The window timer's ID on the unit's window (never 0).
  uint32_t TimerId() const { return FId; }
};

using TSimpleTimerHandler = detail::TSimpleTimerHandler;

// The unit's handler, nil while no timer exists.
TSimpleTimerHandler* SimpleTimerHandler();
// The handler's RefCount and ActiveCount, 0 without a handler.
uint32_t GetSimpleTimerCount();
uint32_t GetSimpleTimerActiveCount();

}  // namespace uSimpleTimer

}  // namespace riduze
