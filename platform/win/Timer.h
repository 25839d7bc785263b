#pragma once
// The window system's clock and timers.
//
// One clock for everything: GetTickCount is the desktop's clock (virtual
// when headless, see Desktop.h). A timer is (window, ID): setting it again
// restarts it with the new interval; KillTimer also drops its pending
// WM_TIMER. A timer has at most one WM_TIMER pending; its next tick is due an
// interval after the pending one is taken. WM_TIMER comes last among the
// messages (Message loop.h). With a callback, DispatchMessage calls the
// callback instead of the window procedure.
//
// Cost: SetTimer, KillTimer and taking a tick are O(log n) in the number of
// live timers (a time-ordered schedule plus a hash of (window, ID)).
// GUI-thread only.

#include <cstdint>

#include "platform/win/UserTypes.h"

namespace win {

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;  // 10 ms
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

DWORD GetTickCount();
uint64_t GetTickCount64();
// Returns the ID (for a nil window, a new ID when Id is 0 or unknown), 0 on failure.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse, TIMERPROC Fn);
BOOL KillTimer(HWND Wnd, UINT_PTR Id);
size_t LiveTimerCount();

}  // namespace win
