#pragma once
// The second copy of the light-weight timers (see uSimpleTimer.h for how
// they work): the same TSimpleTimer with its own hidden window, ID counter
// and counts, used by the tray icon and the animation control. Unlike the
// other unit's timer it has no TimerId.

#include <cstdint>

#include "src/foundation/uSimpleTimer.h"

namespace riduze::uKwSimpleTimer {

class TSimpleTimer final : public detail::TSimpleTimerBase {
 public:
  // Interval 1000, no handler.
  TSimpleTimer();
  // CreateEx.
  TSimpleTimer(uint32_t AInterval, rtl::TNotifyEvent AOnTimer);
  rtl::String ClassName() const override { return u"TSimpleTimer"; }
};

using TSimpleTimerHandler = detail::TSimpleTimerHandler;

// This unit's handler, nil while none of its timers exists.
TSimpleTimerHandler* SimpleTimerHandler();
// The handler's RefCount and ActiveCount, 0 without a handler.
uint32_t GetSimpleTimerCount();
uint32_t GetSimpleTimerActiveCount();

}  // namespace riduze::uKwSimpleTimer
