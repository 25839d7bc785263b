/*
 * Binds this unit's TSimpleTimer to a unit-local state object, so its timers share one handler and
 * ID counter, kept apart from the other timer unit's, and reports that handler's counts.
 */
#include "src/foundation/uKwSimpleTimer.h"

namespace riduze::uKwSimpleTimer {

namespace {
detail::TSimpleTimerUnit gUnit;  // SimpleTimerHandler and the ID counter of this unit
}

TSimpleTimer::TSimpleTimer() : TSimpleTimerBase(gUnit, 1000, nullptr) {}
TSimpleTimer::TSimpleTimer(uint32_t AInterval, rtl::TNotifyEvent AOnTimer)
    : TSimpleTimerBase(gUnit, AInterval, std::move(AOnTimer)) {}

TSimpleTimerHandler* SimpleTimerHandler() { return gUnit.Handler; }
// Both counts read 0 whenever no handler exists.
uint32_t GetSimpleTimerCount() { return gUnit.Handler ? gUnit.Handler->RefCount() : 0; }
uint32_t GetSimpleTimerActiveCount() { return gUnit.Handler ? gUnit.Handler->ActiveCount() : 0; }

}  // namespace riduze::uKwSimpleTimer
