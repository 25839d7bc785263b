// Light-weight timers on the units' hidden windows, on the virtual clock.

#include "src/foundation/uSimpleTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/win/Win.h"
#include "src/foundation/uKwSimpleTimer.h"

using namespace riduze;

namespace {

// Each test gets a fresh virtual desktop whose clock moves only through AdvanceTime, so tick times
// are exact; TearDown then requires that no timer, no handler of either timer unit, no window and
// no window timer is left, so every test must destroy all its timers before it ends.
class SimpleTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    D = std::make_unique<win::TDesktop>(o);
  }
  void TearDown() override {
    // These checks run after the test body's locals are gone, so timers on the stack have already
    // been destroyed here.
    EXPECT_EQ(GetSimpleTimerCount(), 0u);
    EXPECT_EQ(SimpleTimerHandler(), nullptr);
    EXPECT_EQ(uKwSimpleTimer::SimpleTimerHandler(), nullptr);
    EXPECT_EQ(D->WindowCount(), 0u) << "windows leaked";
    EXPECT_EQ(win::LiveTimerCount(), 0u) << "window timers leaked";
    // The desktop goes last because the checks above still query it.
    D.reset();
  }
  rtl::TNotifyEvent Logger() {
    // Each tick records the virtual clock, so tests can compare exact times such as t0 + 100.
    return [this](rtl::TObject*) { Ticks.push_back(win::GetTickCount64()); };
  }
  // Null while the unit has no handler, which is the case whenever none of its timers exists.
  win::HWND TimerWindow() { return SimpleTimerHandler() ? SimpleTimerHandler()->WindowHandle() : nullptr; }

  std::unique_ptr<win::TDesktop> D;
  std::vector<uint64_t> Ticks;
};

using TTicks = std::vector<uint64_t>;

}  // namespace

TEST_F(SimpleTimerTest, ConstructionDefaultsAndTicking) {
  {
    TSimpleTimer a;
    EXPECT_FALSE(a.Enabled());
    EXPECT_EQ(a.Interval(), 1000u);
    EXPECT_FALSE(a.AutoDisable());
    EXPECT_FALSE(a.OnTimer());
    EXPECT_EQ(a.Tag(), 0);
    // Even a disabled timer gets a non-zero ID and is counted, and the unit's hidden window
    // already exists for it.
    EXPECT_NE(a.TimerId(), 0u);
    EXPECT_EQ(GetSimpleTimerCount(), 1u);
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
    EXPECT_EQ(D->WindowCount(), 1u);
    EXPECT_FALSE(win::IsWindowVisible(TimerWindow()));

    TSimpleTimer b(100, Logger());
    EXPECT_EQ(b.Interval(), 100u);
    EXPECT_TRUE(b.OnTimer());
    EXPECT_FALSE(b.Enabled());
    EXPECT_NE(b.TimerId(), a.TimerId());
    EXPECT_EQ(D->WindowCount(), 1u);  // one window for all of the unit's timers
    D->AdvanceTime(300);
    EXPECT_TRUE(Ticks.empty());  // disabled after construction

    // Start reports true here because the timer has a non-zero interval and a handler.
    EXPECT_TRUE(b.Start());
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), 1u);
    const uint64_t t0 = win::GetTickCount64();
    D->AdvanceTime(350);
    // 350 ms at a 100 ms interval gives ticks at 100, 200 and 300; the remaining 50 ms give none.
    EXPECT_EQ(Ticks, (TTicks{t0 + 100, t0 + 200, t0 + 300}));

    b.SetEnabled(false);
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
    EXPECT_FALSE(b.Stop(true));  // nothing running any more
    D->AdvanceTime(300);
    EXPECT_EQ(Ticks.size(), 3u);
  }
  // Leaving the scope destroys both timers, and the shared window goes with the last one.
  EXPECT_EQ(GetSimpleTimerCount(), 0u);
  EXPECT_EQ(D->WindowCount(), 0u);
}

TEST_F(SimpleTimerTest, AutoDisableFiresOnceWithEnabledAlreadyFalse) {
  TSimpleTimer t(50, nullptr);
  t.SetAutoDisable(true);
  std::vector<bool> seen;
  t.SetOnTimer([&](rtl::TObject* Sender) {
    EXPECT_EQ(Sender, &t);
    // Inside the handler the timer already reads as disabled and no longer counts as active.
    seen.push_back(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
  });
  t.SetEnabled(true);
  // Without AutoDisable, 500 ms at 50 ms would give ten ticks; only one is expected.
  D->AdvanceTime(500);
  EXPECT_EQ(seen, (std::vector<bool>{false}));
  EXPECT_FALSE(t.Enabled());
  // Enabling again gives one more shot.
  t.SetEnabled(true);
  D->AdvanceTime(500);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SimpleTimerTest, IntervalZeroStopsTheTicksButKeepsEnabled) {
  TSimpleTimer t(100, Logger());
  t.SetEnabled(true);
  D->AdvanceTime(250);
  // 250 ms at 100 ms gives ticks at 100 and 200.
  EXPECT_EQ(Ticks.size(), 2u);
  // Interval zero stops the window timer but keeps Enabled, so a later non-zero interval restarts
  // ticking without another SetEnabled.
  t.SetInterval(0);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
  Ticks.clear();
  D->AdvanceTime(1000);
  EXPECT_TRUE(Ticks.empty());
  const uint64_t t0 = win::GetTickCount64();
  t.SetInterval(500);
  EXPECT_EQ(GetSimpleTimerActiveCount(), 1u);
  D->AdvanceTime(1200);
  // 1200 ms at 500 ms gives ticks at 500 and 1000, which leaves the clock 200 ms past the last
  // tick.
  EXPECT_EQ(Ticks, (TTicks{t0 + 500, t0 + 1000}));

  // A new non-zero interval restarts the period from the change.
  Ticks.clear();
  const uint64_t t1 = win::GetTickCount64();  // 200 ms after the last tick
  t.SetInterval(150);
  D->AdvanceTime(320);
  // The ticks count from the change, 150 and 300 ms after t1, and not from the last tick 200 ms
  // earlier.
  EXPECT_EQ(Ticks, (TTicks{t1 + 150, t1 + 300}));
  EXPECT_EQ(GetSimpleTimerActiveCount(), 1u);

  // An empty handler stops the window timer too, Enabled stays True.
  t.SetOnTimer(nullptr);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
}

TEST_F(SimpleTimerTest, EnablingWithIntervalZeroLeavesItDisabled) {
  TSimpleTimer running(100, Logger());
  running.SetEnabled(true);
  TSimpleTimer t(0, Logger());
  // With interval zero both Start and SetEnabled refuse, so Enabled stays false.
  EXPECT_FALSE(t.Start());
  t.SetEnabled(true);
  EXPECT_FALSE(t.Enabled());
  // The timer that is already running keeps the window alive, and only it counts as active and
  // holds a window timer.
  EXPECT_EQ(GetSimpleTimerActiveCount(), 1u);
  EXPECT_EQ(win::LiveTimerCount(), 1u);
}

// Covers all six orders of destroying three timers.
TEST_F(SimpleTimerTest, TheWindowGoesWithTheLastTimerInAnyOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    std::array<std::unique_ptr<TSimpleTimer>, 3> timers;
    for (uint32_t i = 0; i < 3; ++i) {
      timers[i] = std::make_unique<TSimpleTimer>(10 * (i + 1), Logger());
      timers[i]->SetEnabled(true);
      EXPECT_EQ(GetSimpleTimerCount(), i + 1);
      EXPECT_EQ(GetSimpleTimerActiveCount(), i + 1);
      EXPECT_EQ(D->WindowCount(), 1u);
    }
    // 30 ms lets all three timers (10, 20 and 30 ms) tick before they are destroyed.
    D->AdvanceTime(30);
    for (uint32_t k = 0; k < 3; ++k) {
      timers[order[k]].reset();
      EXPECT_EQ(GetSimpleTimerCount(), 2 - k);
      EXPECT_EQ(GetSimpleTimerActiveCount(), 2 - k);
      // The window stays for as long as at least one timer is left.
      EXPECT_EQ(D->WindowCount(), k < 2 ? 1u : 0u);
    }
    EXPECT_EQ(SimpleTimerHandler(), nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SimpleTimerTest, AStaleTickReachesNobody) {
  // The keeper holds the window, so w stays valid after the other timer is deleted.
  TSimpleTimer keeper(1000, nullptr);  // keeps the window alive
  const win::HWND w = TimerWindow();
  int firedGone = 0, firedNew = 0;
  auto* gone = new TSimpleTimer(10, [&](rtl::TObject*) { ++firedGone; });
  gone->SetEnabled(true);
  const uint32_t goneId = gone->TimerId();
  delete gone;
  // Probably at the same address as the timer just freed.
  TSimpleTimer fresh(10, [&](rtl::TObject*) { ++firedNew; });
  // IDs are not reused even when the new object may occupy the freed one's memory.
  EXPECT_NE(fresh.TimerId(), goneId);
  const auto address = reinterpret_cast<win::WPARAM>(&fresh);
  // A tick taken before the destruction, and made-up ones: by the old ID,
  // by an object's address, by the address cut to 32 bits.
  for (win::WPARAM id : {win::WPARAM(goneId), address, address & 0xFFFFFFFFu, win::WPARAM(0)})
    win::SendMessage(w, win::WM_TIMER, id, 0);
  // A tick carrying the old ID, an address, its low 32 bits or zero reaches no timer.
  EXPECT_EQ(firedGone, 0);
  EXPECT_EQ(firedNew, 0);
  // The live one is reached by its own ID.
  win::SendMessage(w, win::WM_TIMER, fresh.TimerId(), 0);
  EXPECT_EQ(firedNew, 1);
  // Never a pointer: the IDs count up from small numbers.
  EXPECT_LT(fresh.TimerId(), 0x10000u);
}

TEST_F(SimpleTimerTest, TheLastTimerDestroyedInItsOwnOnTimer) {
  TSimpleTimer* t = new TSimpleTimer(20, nullptr);
  int calls = 0;
  bool handlerAliveInside = false;
  t->SetOnTimer([&](rtl::TObject*) {
    ++calls;
    // This deletes the unit's last timer from within its own handler while the window procedure is
    // still on the stack.
    delete t;
    EXPECT_EQ(GetSimpleTimerCount(), 0u);
    // The window procedure is still running: its handler must still be there.
    handlerAliveInside = SimpleTimerHandler() != nullptr && win::IsWindow(SimpleTimerHandler()->WindowHandle());
  });
  t->SetEnabled(true);
  // At 20 ms, 100 ms would give five ticks, but the timer deletes itself at the first one.
  D->AdvanceTime(100);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(handlerAliveInside);
  // Released as the procedure returned.
  EXPECT_EQ(SimpleTimerHandler(), nullptr);
  EXPECT_EQ(D->WindowCount(), 0u);

  // A timer made in the last one's OnTimer keeps the window.
  t = new TSimpleTimer(20, nullptr);
  TSimpleTimer* next = nullptr;
  t->SetOnTimer([&](rtl::TObject*) {
    delete t;
    // Creating a timer after deleting the last one, still inside the handler, keeps the window
    // instead of releasing it.
    next = new TSimpleTimer(20, Logger());
    next->SetEnabled(true);
  });
  t->SetEnabled(true);
  D->AdvanceTime(20);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GetSimpleTimerCount(), 1u);
  EXPECT_EQ(D->WindowCount(), 1u);
  // 40 ms at 20 ms gives two ticks from the new timer.
  D->AdvanceTime(40);
  EXPECT_EQ(Ticks.size(), 2u);
  delete next;
}

TEST_F(SimpleTimerTest, TheTwoUnitsKeepTheirOwnWindowAndCounts) {
  TSimpleTimer a(10, Logger());
  uKwSimpleTimer::TSimpleTimer b(10, Logger()), c;
  b.SetEnabled(true);
  EXPECT_EQ(GetSimpleTimerCount(), 1u);
  // The uKwSimpleTimer unit counts b and c, while the other unit counts only a.
  EXPECT_EQ(uKwSimpleTimer::GetSimpleTimerCount(), 2u);
  EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
  EXPECT_EQ(uKwSimpleTimer::GetSimpleTimerActiveCount(), 1u);
  EXPECT_EQ(c.Interval(), 1000u);
  EXPECT_NE(uKwSimpleTimer::SimpleTimerHandler()->WindowHandle(), TimerWindow());
  EXPECT_EQ(D->WindowCount(), 2u);
  // Only b is enabled, so all three ticks in 30 ms at 10 ms come from b.
  D->AdvanceTime(30);
  EXPECT_EQ(Ticks.size(), 3u);
}

TEST_F(SimpleTimerTest, AThrowingHandlerDoesNotLeaveTheWindowProcedure) {
  TSimpleTimer t(10, [&](rtl::TObject*) {
    Ticks.push_back(0);
    throw std::runtime_error("handler failed");
  });
  t.SetEnabled(true);
  // Each exception stays inside the timer machinery and the timer keeps ticking: three throws in
  // 30 ms.
  EXPECT_NO_THROW(D->AdvanceTime(30));
  EXPECT_EQ(Ticks.size(), 3u);
}
