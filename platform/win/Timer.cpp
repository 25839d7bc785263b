// Timers on the desktop's clock.
//
// Each timer is in exactly one of two places: the schedule (a multimap by
// due time) while it waits, or the ready queue while its WM_TIMER is pending.
// Taking a tick moves it back to the schedule an interval later, so the cost
// of a tick is O(log n) however many timers live.

#include "platform/win/Timer.h"

#include <algorithm>

#include "platform/win/Window.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

void Unschedule(TDesktopState& S, TTimer* T) {
  if (T->Scheduled) {
    S.Schedule.erase(T->Slot);
    T->Scheduled = false;
  }
  if (T->Ready) {
    auto& q = S.ReadyTimers;
    q.erase(std::remove(q.begin(), q.end(), T), q.end());
    T->Ready = false;
  }
}

void Schedule(TDesktopState& S, TTimer* T, uint64_t Due) {
  T->Due = Due;
  T->Slot = S.Schedule.emplace(Due, T);
  T->Scheduled = true;
}

}  // namespace

namespace detail {

void MakeDueTimersReady(uint64_t Now) {
  TDesktopState& s = State();
  while (!s.Schedule.empty() && s.Schedule.begin()->first <= Now) {
    TTimer* t = s.Schedule.begin()->second;
    s.Schedule.erase(s.Schedule.begin());
    t->Scheduled = false;
    t->Ready = true;
    s.ReadyTimers.push_back(t);
  }
}

TTimer* TakeReadyTimer(HWND Filter, bool Remove) {
  TDesktopState& s = State();
  for (auto it = s.ReadyTimers.begin(); it != s.ReadyTimers.end(); ++it) {
    TTimer* t = *it;
    if (Filter == reinterpret_cast<HWND>(-1) ? t->Wnd != nullptr
                                               : (Filter && t->Wnd != Filter && !IsChild(Filter, t->Wnd)))
      continue;
    if (Remove) {
      s.ReadyTimers.erase(it);
      t->Ready = false;
    }
    return t;
  }
  return nullptr;
}

void RestartTimer(TTimer* T) {
  TDesktopState& s = State();
  Schedule(s, T, s.Backend->Now() + T->Interval);
}

uint64_t NextTimerDue() {
  TDesktopState& s = State();
  if (!s.ReadyTimers.empty()) return s.Backend->Now();
  return s.Schedule.empty() ? UINT64_MAX : s.Schedule.begin()->first;
}

void KillWindowTimers(HWND Wnd) {
  TDesktopState& s = State();
  for (auto it = s.Timers.begin(); it != s.Timers.end();) {
    if (it->first.Wnd == reinterpret_cast<uintptr_t>(Wnd)) {
      Unschedule(s, it->second.get());
      it = s.Timers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace detail

DWORD GetTickCount() { return DWORD(State().Backend->Now()); }
uint64_t GetTickCount64() { return State().Backend->Now(); }

UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse, TIMERPROC Fn) {
  TDesktopState& s = State();
  if (Wnd && !FindWnd(Wnd)) return 0;
  if (!Wnd) {
    // Thread timers: a new ID unless Id names a live one.
    if (!Id || !s.Timers.count({0, Id})) Id = s.NextThreadTimerId++;
  }
  Elapse = std::clamp(Elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto& slot = s.Timers[{reinterpret_cast<uintptr_t>(Wnd), Id}];
  if (!slot) slot = std::make_unique<TTimer>();
  TTimer* t = slot.get();
  Unschedule(s, t);  // setting it again restarts it and drops a pending tick
  t->Wnd = Wnd;
  t->Id = Id;
  t->Interval = Elapse;
  t->Proc = Fn;
  t->Serial = s.TimerSerial++;
  Schedule(s, t, s.Backend->Now() + Elapse);
  return Wnd ? (Id ? Id : 1) : Id;
}

BOOL KillTimer(HWND Wnd, UINT_PTR Id) {
  TDesktopState& s = State();
  auto it = s.Timers.find({reinterpret_cast<uintptr_t>(Wnd), Id});
  if (it == s.Timers.end()) return FALSE;
  Unschedule(s, it->second.get());
  s.Timers.erase(it);
  return TRUE;
}

size_t LiveTimerCount() { return State().Timers.size(); }

}  // namespace win
