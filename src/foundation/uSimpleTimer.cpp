#include "src/foundation/uSimpleTimer.h"

#include <exception>

#include "platform/win/Desktop.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace riduze {

using namespace win;

namespace detail {

// --- The unit ---------------------------------------------------------------------------

TSimpleTimerUnit::~TSimpleTimerUnit() {
  // Finalisation: a handler still here means timers were leaked; free the
  // window all the same, but do not make a desktop to do it.
  delete Handler;
  Handler = nullptr;
}

// --- The handler ------------------------------------------------------------------------

TSimpleTimerHandler::TSimpleTimerHandler(TSimpleTimerUnit& Unit) : FUnit(Unit) {
  FWindowHandle = AllocateHWnd(
      [this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) { return WndProc(Wnd, Msg, WParam, LParam); });
}

TSimpleTimerHandler::~TSimpleTimerHandler() {
  if (FWindowHandle && TDesktop::HasCurrent()) DeallocateHWnd(FWindowHandle);
}

uint32_t TSimpleTimerHandler::NewTimerId() {
  uint32_t id;
  do {
    id = ++FUnit.LastId;
  } while (id == 0 || FTimers.contains(id));
  return id;
}

void TSimpleTimerHandler::Release() {
  if (FDepth > 0) {
    FReleasePending = true;
    return;
  }
  FUnit.Handler = nullptr;
  delete this;
}

LRESULT TSimpleTimerHandler::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_TIMER) return DefWindowProc(Wnd, Msg, WParam, LParam);
  if (WParam > UINT32_MAX) return 0;
  const auto it = FTimers.find(static_cast<uint32_t>(WParam));
  if (it == FTimers.end()) return 0;  // a timer destroyed since: nobody to tell
  ++FDepth;
  try {
    it->second->Fire();
  } catch (const std::exception&) {
    // Nothing may leave a window procedure. FIXME: hand the exception to
    // the application's exception handler once the application object
    // exists; until then the tick is dropped.
  }
  --FDepth;
  if (FDepth == 0 && FReleasePending && FRefCount == 0) {
    FUnit.Handler = nullptr;
    delete this;  // the window system keeps the window and this procedure until we return
  }
  return 0;
}

// --- The timer --------------------------------------------------------------------------

TSimpleTimerBase::TSimpleTimerBase(TSimpleTimerUnit& Unit, uint32_t AInterval, rtl::TNotifyEvent AOnTimer)
    : FUnit(Unit) {
  if (!FUnit.Handler) FUnit.Handler = new TSimpleTimerHandler(FUnit);
  TSimpleTimerHandler& h = *FUnit.Handler;
  ++h.FRefCount;
  h.FReleasePending = false;  // a timer made in the last one's OnTimer keeps the window
  FId = h.NewTimerId();
  h.FTimers.emplace(FId, this);
  FAutoDisable = false;
  FEnabled = false;
  FInterval = AInterval;
  SetOnTimer(std::move(AOnTimer));
  FTag = 0;
}

TSimpleTimerBase::~TSimpleTimerBase() {
  if (FEnabled) Stop(true);
  TSimpleTimerHandler* h = FUnit.Handler;
  if (!h) return;  // finalised before us
  h->FTimers.erase(FId);
  if (h->FRefCount > 0) --h->FRefCount;
  if (h->FRefCount == 0) h->Release();
}

bool TSimpleTimerBase::Start() {
  if (FInterval == 0) return false;
  if (FEnabled) Stop(true);
  TSimpleTimerHandler* h = FUnit.Handler;
  // A nil window would make SetTimer hand out a thread timer under another ID.
  if (!h || !h->FWindowHandle) return false;
  if (SetTimer(h->FWindowHandle, FId, FInterval, nullptr) == 0) return false;
  FEnabled = true;
  ++h->FActiveCount;
  return true;
}

bool TSimpleTimerBase::Stop(bool Disable) {
  if (Disable) FEnabled = false;
  TSimpleTimerHandler* h = FUnit.Handler;
  if (!h || !h->FWindowHandle) return false;
  if (!KillTimer(h->FWindowHandle, FId)) return false;
  if (h->FActiveCount > 0) --h->FActiveCount;
  return true;
}

void TSimpleTimerBase::SetEnabled(bool Value) {
  if (Value)
    Start();
  else
    Stop(true);
}

void TSimpleTimerBase::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  if (!FEnabled) return;
  if (Value != 0)
    Start();
  else
    Stop(false);
}

void TSimpleTimerBase::SetOnTimer(rtl::TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  if (!FOnTimer && FEnabled) Stop(false);
}

void TSimpleTimerBase::Fire() {
  if (FAutoDisable) Stop(true);
  if (FOnTimer) {
    const rtl::TNotifyEvent handler = FOnTimer;  // a copy: the handler may destroy this timer
    handler(this);
  }
}

}  // namespace detail

// --- This unit --------------------------------------------------------------------------

namespace {
detail::TSimpleTimerUnit gUnit;  // SimpleTimerHandler and the ID counter
}

inline namespace uSimpleTimer {

TSimpleTimer::TSimpleTimer() : TSimpleTimerBase(gUnit, 1000, nullptr) {}
TSimpleTimer::TSimpleTimer(uint32_t AInterval, rtl::TNotifyEvent AOnTimer)
    : TSimpleTimerBase(gUnit, AInterval, std::move(AOnTimer)) {}

TSimpleTimerHandler* SimpleTimerHandler() { return gUnit.Handler; }
uint32_t GetSimpleTimerCount() { return gUnit.Handler ? gUnit.Handler->RefCount() : 0; }
uint32_t GetSimpleTimerActiveCount() { return gUnit.Handler ? gUnit.Handler->ActiveCount() : 0; }

}  // namespace uSimpleTimer

}  // namespace riduze
