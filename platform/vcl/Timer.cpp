#include "platform/vcl/Timer.h"

#include <exception>

#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace vcl {

using namespace win;

namespace {
constexpr UINT_PTR kTimerId = 1;  // the one timer on each component's own window
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindowHandle = AllocateHWnd(
      [this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) { return WndProc(Wnd, Msg, WParam, LParam); });
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindowHandle) {
    KillTimer(FWindowHandle, kTimerId);
    // Safe inside our own OnTimer: the window system keeps the window and
    // its procedure until the message returns, and WndProc touches nothing
    // of ours after the handler.
    DeallocateHWnd(FWindowHandle);
    FWindowHandle = nullptr;
  }
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (!FWindowHandle) return;
  KillTimer(FWindowHandle, kTimerId);
  if (FInterval == 0 || !FEnabled || !FOnTimer) return;
  // Intervals beyond the system's maximum are clamped by SetTimer itself.
  if (SetTimer(FWindowHandle, kTimerId, FInterval, nullptr) == 0)
    throw EOutOfResources(u"Not enough timers available");
}

void TTimer::Timer() {
  if (FEnabled && FOnTimer) {
    // A copy: the handler may replace itself (or destroy this component).
    TNotifyEvent handler = FOnTimer;
    handler(this);
  }
}

LRESULT TTimer::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_TIMER) {
    if (WParam != kTimerId) return 0;
    try {
      Timer();
    } catch (...) {
      // Nothing may leave a window procedure: the application reports it
      // and the timer keeps running. `this` may be gone: not the sender.
      ApplicationHandleException(nullptr);
    }
    return 0;  // `this` may be gone here
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace vcl
