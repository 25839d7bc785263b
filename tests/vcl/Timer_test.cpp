// vcl::TTimer on the virtual clock.

#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/win/Win.h"

namespace {

// Gives each test a fresh desktop whose clock moves only through AdvanceTime, and fails the test
// if windows or window timers remain at TearDown.
class VclTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    D = std::make_unique<win::TDesktop>(o);
  }
  void TearDown() override {
    EXPECT_EQ(D->WindowCount(), 0u) << "windows leaked";
    EXPECT_EQ(win::LiveTimerCount(), 0u) << "window timers leaked";
    D.reset();
  }
  // An OnTimer handler that logs the clock.
  vcl::TNotifyEvent Logger() {
    // Records the virtual tick count at each firing, so tests compare exact firing times.
    return [this](rtl::TObject*) { Ticks.push_back(win::GetTickCount64()); };
  }

  std::unique_ptr<win::TDesktop> D;
  std::vector<uint64_t> Ticks;
};

using TTicks = std::vector<uint64_t>;

}  // namespace

TEST_F(VclTimerTest, DefaultsAndOneHiddenWindowPerTimer) {
  {
    vcl::TTimer a(nullptr), b(nullptr);
    EXPECT_TRUE(a.Enabled());
    EXPECT_EQ(a.Interval(), 1000u);
    EXPECT_FALSE(a.OnTimer());
    EXPECT_EQ(a.ClassName(), u"TTimer");
    EXPECT_EQ(D->WindowCount(), 2u);
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_FALSE(win::IsWindowVisible(a.Handle()));
    // Enabled with an interval but no handler: no window timer.
    EXPECT_EQ(win::LiveTimerCount(), 0u);
  }
  EXPECT_EQ(D->WindowCount(), 0u);
}

TEST_F(VclTimerTest, TicksEveryIntervalOnlyWhileEnabledWithIntervalAndHandler) {
  vcl::TTimer t(nullptr);
  t.SetInterval(100);
  t.SetOnTimer(Logger());
  // The clock starts at 0, so 350 ms at interval 100 fires at 100, 200 and 300.
  D->AdvanceTime(350);
  EXPECT_EQ(Ticks, (TTicks{100, 200, 300}));

  // Each of the three conditions stops it; restoring it restarts the interval.
  struct TCase {
    const char* Name;
    std::function<void(vcl::TTimer&)> Off, On;
  };
  const TCase cases[] = {
      {"Enabled", [](vcl::TTimer& x) { x.SetEnabled(false); }, [](vcl::TTimer& x) { x.SetEnabled(true); }},
      {"Interval", [](vcl::TTimer& x) { x.SetInterval(0); }, [](vcl::TTimer& x) { x.SetInterval(100); }},
      {"OnTimer", [](vcl::TTimer& x) { x.SetOnTimer(nullptr); },
       [this](vcl::TTimer& x) { x.SetOnTimer(Logger()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Ticks.clear();
    // Turning one condition off removes the window timer at once.
    c.Off(t);
    EXPECT_EQ(win::LiveTimerCount(), 0u);
    D->AdvanceTime(250);
    EXPECT_TRUE(Ticks.empty());
    const uint64_t start = win::GetTickCount64();
    c.On(t);
    // Ticks fall at start+100 and start+200, so the period counts from re-enabling rather than the
    // old schedule.
    D->AdvanceTime(210);
    EXPECT_EQ(Ticks, (TTicks{start + 100, start + 200}));
  }

  // A new interval restarts the period from the change.
  Ticks.clear();
  D->AdvanceTime(50);  // halfway to the next tick
  const uint64_t start = win::GetTickCount64();
  // The tick pending 50 ms away is dropped; at 80 the ticks come at start+80 and start+160.
  t.SetInterval(80);
  D->AdvanceTime(170);
  EXPECT_EQ(Ticks, (TTicks{start + 80, start + 160}));
}

// After the handler deletes its own timer no further calls come: one call in 100 ms at interval
// 20, and its window is gone.
TEST_F(VclTimerTest, DestroyedInsideItsOwnOnTimer) {
  vcl::TTimer* t = new vcl::TTimer(nullptr);
  t->SetInterval(20);
  int calls = 0;
  t->SetOnTimer([&](rtl::TObject* Sender) {
    ++calls;
    EXPECT_EQ(Sender, t);
    delete t;
  });
  D->AdvanceTime(100);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(D->WindowCount(), 0u);
}

TEST_F(VclTimerTest, OwnerFreesItAndAThrowingHandlerDoesNotStopIt) {
  auto* owner = new vcl::TComponent(nullptr);
  auto* t = new vcl::TTimer(owner);
  t->SetInterval(10);
  int calls = 0;
  t->SetOnTimer([&](rtl::TObject*) {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  // Handler exceptions do not escape AdvanceTime, and the timer keeps firing: three calls in 30 ms
  // at interval 10.
  EXPECT_NO_THROW(D->AdvanceTime(30));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(win::LiveTimerCount(), 1u);
  // Deleting the owner destroys the timer with its window timer, so later time brings no calls.
  delete owner;
  EXPECT_EQ(win::LiveTimerCount(), 0u);
  D->AdvanceTime(30);
  EXPECT_EQ(calls, 3);
}
