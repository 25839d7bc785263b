// Timers on the virtual clock.

#include "WinFixture.h"

using namespace win;

namespace {

struct TTicks {
  std::vector<std::pair<uint64_t, UINT_PTR>> Log;  // (time, id)
};

THandler Ticker(TTicks& T) {
  return [&T](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) T.Log.emplace_back(GetTickCount64(), UINT_PTR(wp));
    return DefWindowProc(h, m, wp, lp);
  };
}

}  // namespace

TEST_F(WinTest, TimersFireInTimeOrderOnTheVirtualClock) {
  TTicks t;
  HWND w = Popup({0, 0, 10, 10}, Ticker(t));
  D->Pump();
  SetTimer(w, 1, 30, nullptr);
  SetTimer(w, 2, 20, nullptr);
  D->AdvanceTime(60);
  const std::vector<std::pair<uint64_t, UINT_PTR>> want = {{20, 2}, {30, 1}, {40, 2}, {60, 1}, {60, 2}};
  EXPECT_EQ(t.Log, want);
  EXPECT_EQ(GetTickCount(), 60u);
  // Setting a timer again restarts it.
  t.Log.clear();
  SetTimer(w, 1, 50, nullptr);
  D->AdvanceTime(40);
  EXPECT_EQ(t.Log, (std::vector<std::pair<uint64_t, UINT_PTR>>{{80, 2}, {100, 2}}));
  KillTimer(w, 1);
  KillTimer(w, 2);
  EXPECT_EQ(LiveTimerCount(), 0u);
  DestroyWindow(w);
}

TEST_F(WinTest, KillTimerDropsAPendingTickAndAtMostOneIsPending) {
  TTicks t;
  HWND w = Popup({0, 0, 10, 10}, Ticker(t));
  D->Pump();
  SetTimer(w, 7, 10, nullptr);
  // 100 ms pass without the loop running: one tick is pending, not ten.
  D->Backend().SetNow(100);
  MSG m;
  int timers = 0;
  while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ++timers;
  EXPECT_EQ(timers, 1);
  D->Backend().SetNow(200);
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  KillTimer(w, 7);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_FALSE(KillTimer(w, 7));
  DestroyWindow(w);
}

TEST_F(WinTest, OneShotTimersAndCallbacksAndWindowDeath) {
  int shots = 0;
  HWND w = Popup({0, 0, 10, 10}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) {
      ++shots;
      KillTimer(h, wp);  // one shot
    }
    return DefWindowProc(h, m, wp, lp);
  });
  SetTimer(w, 1, 15, nullptr);
  D->AdvanceTime(100);
  EXPECT_EQ(shots, 1);
  static int calls;
  calls = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 25, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  D->AdvanceTime(100);
  EXPECT_EQ(calls, 4);
  KillTimer(nullptr, id);
  // A window's timers die with it.
  SetTimer(w, 2, 10, nullptr);
  DestroyWindow(w);
  EXPECT_EQ(LiveTimerCount(), 0u);
  D->AdvanceTime(50);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(SetTimer(w, 3, 10, nullptr), 0u);  // a dead window gets none
}

TEST_F(WinTest, IntervalsBelowTheMinimumAreRaised) {
  TTicks t;
  HWND w = Popup({0, 0, 10, 10}, Ticker(t));
  SetTimer(w, 1, 0, nullptr);
  D->AdvanceTime(30);
  EXPECT_EQ(t.Log.size(), 3u);
  KillTimer(w, 1);
  DestroyWindow(w);
}
