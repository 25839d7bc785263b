#pragma once
// TTimer: a component that calls OnTimer every Interval milliseconds.
//
// Each timer has its own hidden window (AllocateHWnd) and one window timer
// on it, so ticks arrive as WM_TIMER through the message loop: they are at
// least Interval apart, never overlap, and a slow loop delays them instead
// of queueing several. The window timer runs only while Enabled is True,
// Interval is not 0 and OnTimer is assigned; changing any of the three sets
// the window timer again, which restarts the interval. Destroying the
// component kills the timer and frees the window; that may happen inside
// its own OnTimer.
//
// GUI-thread only.

#include <cstdint>

#include "platform/vcl/Component.h"
#include "platform/win/UserTypes.h"

namespace vcl {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  String ClassName() const override { return u"TTimer"; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds; 0 stops the ticks.
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  // Always sets the window timer again, even for the same handler.
  void SetOnTimer(TNotifyEvent Value);

  // The hidden window the ticks arrive on.
  win::HWND Handle() const { return FWindowHandle; }

 protected:
  // Called for each tick: fires OnTimer while Enabled and assigned.
  virtual void Timer();

 private:
  // Kills the window timer and sets it again when it should run. Raises
  // EOutOfResources "Not enough timers available" when the system refuses.
  void UpdateTimer();
  win::LRESULT WndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  uint32_t FInterval = 1000;            // ms
  win::HWND FWindowHandle = nullptr;    // owned: AllocateHWnd, freed in the destructor
  TNotifyEvent FOnTimer;
  bool FEnabled = true;
};

}  // namespace vcl
