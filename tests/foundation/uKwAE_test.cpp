// Easing curves, value tables and the timer-driven easing animation.

#include "src/foundation/uKwAE.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/win/Win.h"

using namespace riduze;

namespace {

using K = TKwAnimateEasing;

// One row of the table: a type, the function GetEasingFunc must return for it, and where that
// curve ends at p = 1; every curve takes (p, b, c), with b the start and c the change.
struct TCurve {
  TEasingType Type;
  TEasingFunction Fn;
  double EndFraction;  // the value at p = 1 is b + EndFraction * c
};

// Every type in ordinal order with its curve.
const TCurve kCurves[kEasingTypeCount] = {
    {etBackEaseIn, K::backEaseIn, 1},         {etbackEaseOut, K::backEaseOut, 1},
    {etBackEaseInOut, K::backEaseInOut, 1},   {etBounceEaseIn, K::bounceEaseIn, 1},
    {etBounceEaseOut, K::bounceEaseOut, 1},   {etCircEaseIn, K::circEaseIn, 1},
    {etCircEaseOut, K::circEaseOut, 1},       {etCircEaseInOut, K::circEaseInOut, 1},
    {etCubicEaseIn, K::cubicEaseIn, 1},       {etCubicEaseOut, K::cubicEaseOut, 1},
    {etCubicEaseInOut, K::cubicEaseInOut, 1}, {etElasticEaseIn, K::elasticEaseIn, 1},
    {etElasticEaseOut, K::elasticEaseOut, 1}, {etExpoEaseIn, K::expoEaseIn, 0.999},  // its 0.001 c offset
    {etExpoEaseOut, K::expoEaseOut, 1},       {etExpoEaseInOut, K::expoEaseInOut, 1},
    {etQuadEaseIn, K::quadEaseIn, 1},         {etQuadEaseOut, K::quadEaseOut, 1},
    {etQuadEaseInOut, K::quadEaseInOut, 1},   {etQuartEaseIn, K::quartEaseIn, 1},
    {etQuartEaseOut, K::quartEaseOut, 1},     {etQuartEaseInOut, K::quartEaseInOut, 1},
    {etQuintEaseIn, K::quintEaseIn, 1},       {etQuintEaseOut, K::quintEaseOut, 1},
    {etQuintEaseInOut, K::quintEaseInOut, 1}, {etSineEaseIn, K::sineEaseIn, 1},
    {etSineEaseOut, K::sineEaseOut, 1},       {etSineEaseInOut, K::sineEaseInOut, 1},
};

}  // namespace

// The first check also proves that kCurves is indexed by ordinal, so the table doubles as the
// expected type-to-curve map.
TEST(EasingTest, GetEasingFuncMapsEveryTypeAndFallsBackToQuartInOut) {
  for (int i = 0; i < kEasingTypeCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(kCurves[i].Type), i);
    EXPECT_EQ(K::GetEasingFunc(kCurves[i].Type), kCurves[i].Fn);
  }
  // Ordinal 21 is quartEaseInOut's own entry in the table, 28 is the first ordinal past the last
  // entry, and 255 lies far outside; all three must come back as quartEaseInOut.
  EXPECT_EQ(K::GetEasingFunc(static_cast<TEasingType>(21)), &K::quartEaseInOut);
  EXPECT_EQ(K::GetEasingFunc(static_cast<TEasingType>(28)), &K::quartEaseInOut);
  EXPECT_EQ(K::GetEasingFunc(static_cast<TEasingType>(255)), &K::quartEaseInOut);
}

TEST(EasingTest, EveryCurveStartsAtBAndEndsAtBPlusC) {
  // The ranges cover rising, falling and zero change, plus the int32 extremes, where b + c = -1;
  // the tolerance grows with |b| + |c|, so only relative error counts.
  const struct {
    int32_t B, C;
  } ranges[] = {{10, 90}, {-20, -60}, {0, 0}, {INT_MAX, INT_MIN}};
  for (const TCurve& k : kCurves) {
    for (const auto& r : ranges) {
      SCOPED_TRACE(testing::Message() << "type " << int(k.Type) << " b " << r.B << " c " << r.C);
      const double b = r.B, c = r.C, tol = 1e-9 * (std::abs(b) + std::abs(c) + 1);
      EXPECT_NEAR(k.Fn(0, r.B, r.C), b, tol);
      EXPECT_NEAR(k.Fn(1, r.B, r.C), b + k.EndFraction * c, tol);
    }
  }
}

// Each wanted value is b + curve(p) * c with b = 0 and c = 100, traced by hand. For example,
// quadEaseIn at 0.5 gives 100 * 0.25 = 25, quartEaseInOut at 0.75 gives 100 - 50 * 0.5^4 = 96.875,
// circEaseIn at 0.6 gives 100 * (1 - sqrt(1 - 0.36)) = 20, and expoEaseIn at 0.5 gives 100 * 2^-5
// less the 0.1 offset.
TEST(EasingTest, SpotValuesInside) {
  const struct {
    TEasingFunction Fn;
    double P, Want;
  } cases[] = {
      {K::quadEaseIn, 0.5, 25},
      {K::quadEaseOut, 0.5, 75},
      {K::quadEaseInOut, 0.5, 50},  // b + c/2
      {K::quadEaseInOut, 0.25, 12.5},
      {K::quadEaseInOut, 0.75, 87.5},
      {K::cubicEaseOut, 0.5, 87.5},
      {K::cubicEaseInOut, 0.25, 6.25},
      {K::quartEaseInOut, 0.75, 96.875},
      {K::quintEaseIn, 0.5, 3.125},
      {K::sineEaseOut, 0.5, 100 * std::sqrt(0.5)},
      {K::sineEaseInOut, 0.5, 50},
      {K::expoEaseOut, 0.5, 100.1 * (1 - 1.0 / 32)},
      {K::expoEaseIn, 0.5, 100.0 / 32 - 0.1},
      {K::expoEaseInOut, 0.25, 50.0 / 32 - 0.05},
      {K::circEaseIn, 0.6, 20},
      {K::circEaseOut, 0.4, 80},
      {K::backEaseIn, 0.5, 25 * (2.70158 * 0.5 - 1.70158)},  // dips below b
      {K::bounceEaseOut, 0.5, 76.5625},
      {K::bounceEaseOut, 0.2, 30.25},
      {K::bounceEaseIn, 0.5, 100 - 76.5625},
      {K::elasticEaseOut, 0.25, 100 - 100 * std::exp2(-2.5)},
      {K::elasticEaseIn, 0.75, 100 * std::exp2(-2.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "p " << c.P << " want " << c.Want);
    EXPECT_NEAR(c.Fn(c.P, 0, 100), c.Want, 1e-9);
  }
  // Elastic with no change stays at b everywhere.
  for (double p : {0.0, 0.1, 0.5, 0.9, 1.0}) EXPECT_EQ(K::elasticEaseOut(p, 7, 0), 7);
  // With a non-zero change, the elastic curve still lands exactly on b + c = 10 at p = 1.
  EXPECT_EQ(K::elasticEaseOut(1, 7, 3), 10);
}

TEST(EasingTest, NoCurveGivesNaNJustOutsideItsRange) {
  // Late ticks and rounding give progress a little past the ends; the
  // circular curves would take the root of a negative number there.
  for (const TCurve& k : kCurves) {
    // The probes straddle both ends, by as little as 1e-12 and as far as one whole unit, for every
    // curve in the table.
    for (double p : {-1.0, -1e-12, 1 + 1e-12, 1.2, 2.0}) {
      SCOPED_TRACE(testing::Message() << "type " << int(k.Type) << " p " << p);
      EXPECT_TRUE(std::isfinite(k.Fn(p, 10, 90)));
    }
  }
  // Just past an end, the circular curves must give the end value rather than NaN, within 1e-6 (or
  // 1e-3 for circEaseOut at its start).
  EXPECT_NEAR(K::circEaseIn(1 + 1e-12, 0, 100), 100, 1e-6);
  EXPECT_NEAR(K::circEaseInOut(1 + 1e-12, 0, 100), 100, 1e-6);
  EXPECT_NEAR(K::circEaseOut(-1e-12, 0, 100), 0, 1e-3);
}

// GenerateValues(c, n, type) samples the curve at p = i / n for i = 0 .. n - 1 with b = 0, so p =
// 1 is never reached: for c = 100, n = 4 and quadEaseIn, p = 0, 0.25, 0.5 and 0.75 give 0, 6.25,
// 25 and 56.25.
TEST(EasingTest, GenerateValues) {
  EXPECT_EQ(K::GenerateValues(100, 4, etQuadEaseIn), (TResultArray{0, 6.25, 25, 56.25}));
  // A count of zero or below, down to INT_MIN, yields an empty table rather than an error.
  EXPECT_TRUE(K::GenerateValues(100, 0, etQuadEaseIn).empty());
  EXPECT_TRUE(K::GenerateValues(100, -5, etQuadEaseIn).empty());
  EXPECT_TRUE(K::GenerateValues(100, INT_MIN, etCircEaseOut).empty());
  // A single step samples only p = 0.
  EXPECT_EQ(K::GenerateValues(100, 1, etQuadEaseOut), (TResultArray{0}));
  // The value at p = 0 with b = 0, even where the curve is offset there.
  EXPECT_EQ(K::GenerateValues(100, 1, etExpoEaseIn), (TResultArray{0}));

  // Fifteen steps over 300 must match the curve at i / 15 to double precision, not just closely.
  const TResultArray slider = K::GenerateValues(300, 15, etCircEaseOut);
  ASSERT_EQ(slider.size(), 15u);
  for (size_t i = 0; i < slider.size(); ++i) EXPECT_DOUBLE_EQ(slider[i], K::circEaseOut(i / 15.0, 0, 300));

  // A huge count is cut to the documented bound, values still on the curve.
  const TResultArray huge = K::GenerateValues(1000, INT_MAX, etQuadEaseIn);
  // The cap also changes the divisor: the last value sits at p = (kMaxEasingSteps - 1) /
  // kMaxEasingSteps, not at a fraction of INT_MAX.
  ASSERT_EQ(huge.size(), size_t(kMaxEasingSteps));
  EXPECT_DOUBLE_EQ(huge.back(), K::quadEaseIn(double(kMaxEasingSteps - 1) / kMaxEasingSteps, 0, 1000));
}

// --- The timer-driven animation ----------------------------------------------------------

namespace {

// Each test gets a fresh simulated desktop, whose clock moves only through AdvanceTime, and a
// fresh animation; ticks and finishes are logged with their time since Mark().
class AnimateEasingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    D = std::make_unique<win::TDesktop>(o);
    A = std::make_unique<TKwAnimateEasing>();
  }
  // The animation is destroyed first, so the window and timer counts checked next already reflect
  // its cleanup; the desktop goes last.
  void TearDown() override {
    A.reset();
    EXPECT_EQ(D->WindowCount(), 0u) << "windows leaked";
    EXPECT_EQ(win::LiveTimerCount(), 0u) << "window timers leaked";
    D.reset();
  }
  // Every tick must come from the animation under test; Owner() reads A at call time, so it
  // follows the pointer after a reset.
  TAnimateTickEvent TickLog() {
    return [this](rtl::TObject* Sender, Extended V) {
      EXPECT_EQ(Sender, Owner());
      Ticks.push_back({win::GetTickCount64() - T0, V});
    };
  }
  TANotifyEvent FinishLog() {
    return [this](rtl::TObject*) { Finishes.push_back(win::GetTickCount64() - T0); };
  }
  TKwAnimateEasing* Owner() { return A.get(); }
  void Mark() { T0 = win::GetTickCount64(); }

  struct TTick {
    uint64_t T;  // ms since Mark()
    Extended V;
  };
  std::unique_ptr<win::TDesktop> D;
  std::unique_ptr<TKwAnimateEasing> A;
  std::vector<TTick> Ticks;
  std::vector<uint64_t> Finishes;
  uint64_t T0 = 0;
};

}  // namespace

// The arguments are b = 100, c = 50, a length of 100 ms, quadEaseIn, a tick every 10 ms and a
// delay of -1. Ticks land at 10, 20, ... 100 ms with p = t / 100; at 30 ms, for example, the value
// is 100 + 50 * 0.09 = 104.5. The run then stops by itself, although 300 ms pass.
TEST_F(AnimateEasingTest, TicksCarryTheCurveAndTheLastOneTheEndValue) {
  Mark();
  A->Animating(100, 50, 100, etQuadEaseIn, 10, -1, TickLog(), FinishLog());
  EXPECT_TRUE(A->Running());
  D->AdvanceTime(300);
  ASSERT_EQ(Ticks.size(), 10u);
  for (size_t i = 0; i < Ticks.size(); ++i) {
    const double p = (i + 1) / 10.0;
    EXPECT_EQ(Ticks[i].T, (i + 1) * 10);
    EXPECT_NEAR(Ticks[i].V, 100 + 50 * p * p, 1e-9);
  }
  // The last tick must equal b + c exactly, not merely nearly.
  EXPECT_EQ(Ticks.back().V, 150);
  EXPECT_EQ(Finishes, (std::vector<uint64_t>{100}));
  EXPECT_FALSE(A->Running());
  // Finishing also removes the window timer.
  EXPECT_EQ(win::LiveTimerCount(), 0u);
}

TEST_F(AnimateEasingTest, StartDelayStartsTheClockLate) {
  Mark();
  // With a 50 ms delay the clock starts at 50. Ticks at 60, 70, 80 and 90 ms give p = 0.25, 0.5,
  // 0.75 and 1 over the 40 ms length, so the first value is 100 * 0.0625 and the run finishes at
  // 90.
  A->Animating(0, 100, 40, etQuadEaseIn, 10, 50, TickLog(), FinishLog());
  D->AdvanceTime(200);
  ASSERT_EQ(Ticks.size(), 4u);
  EXPECT_EQ(Ticks[0].T, 60u);
  EXPECT_NEAR(Ticks[0].V, 100 * 0.25 * 0.25, 1e-9);
  EXPECT_EQ(Finishes, (std::vector<uint64_t>{90}));
}

// Each case starts from b = 10 and c = 90. It must end on 100, with every value finite and exactly
// one finish at the listed time.
TEST_F(AnimateEasingTest, DegenerateLengthsAndIntervalsStillFinishWithoutNaN) {
  const struct {
    const char* Name;
    int32_t AnimLength, CycleTime, StartDelay;
    TEasingType Easing;
    uint64_t FinishAt;
  } cases[] = {
      // AnimLength 0 would divide by zero: one tick at the end value.
      {"length 0", 0, 10, -1, etCircEaseIn, 10},
      {"negative length", -5, 10, -1, etbackEaseOut, 10},
      // Ticks late past the end: p is clamped, so neither overshoot nor NaN.
      {"late ticks, circ", 100, 30, -1, etCircEaseIn, 120},
      {"late ticks, back", 100, 30, -1, etbackEaseOut, 120},
      // A zero interval or delay would never tick.
      {"cycle 0", 30, 0, -1, etQuadEaseOut, 30},
      {"delay 0", 30, 10, 0, etQuadEaseOut, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture is shared across cases, so the logs are cleared and the clock re-marked before
    // each run; the earlier run has finished by then.
    Ticks.clear();
    Finishes.clear();
    Mark();
    // For the late-tick cases, a 30 ms cycle against a 100 ms length ticks at 30, 60, 90 and 120
    // ms. At 120, p = 1.2 is clamped to 1, and the finish comes then.
    A->Animating(10, 90, c.AnimLength, c.Easing, c.CycleTime, c.StartDelay, TickLog(), FinishLog());
    D->AdvanceTime(500);
    ASSERT_FALSE(Ticks.empty());
    for (const TTick& t : Ticks) EXPECT_TRUE(std::isfinite(t.V));
    EXPECT_NEAR(Ticks.back().V, 100, 1e-9);
    EXPECT_EQ(Finishes, (std::vector<uint64_t>{c.FinishAt}));
  }
}

TEST_F(AnimateEasingTest, StopAnimatingFinishesOnceAndPropertyEventsServeShortOverloads) {
  A->SetOnTick(TickLog());
  A->SetOnFinish(FinishLog());
  Mark();
  // This overload uses its own tick interval; three ticks fall inside 35 ms.
  A->Animating(0, 100, 1000, etSineEaseOut);  // no events given: OnTick / OnFinish
  D->AdvanceTime(35);
  EXPECT_EQ(Ticks.size(), 3u);
  // Stopping early still fires the finish, timed at the stop (35 ms), and clears Running.
  A->StopAnimating();
  EXPECT_EQ(Finishes, (std::vector<uint64_t>{35}));
  EXPECT_FALSE(A->Running());
  A->StopAnimating();  // nothing runs: no second finish
  D->AdvanceTime(100);
  EXPECT_EQ(Ticks.size(), 3u);
  EXPECT_EQ(Finishes.size(), 1u);

  // Events given to Animating take precedence for that run only.
  int own = 0;
  // This run passes its own tick handler and nullptr for the finish. Ticks go to the handler only,
  // while the finish falls back to OnFinish.
  A->Animating(0, 100, 20, etQuadEaseIn, [&](rtl::TObject*, Extended) { ++own; }, nullptr);
  D->AdvanceTime(100);
  EXPECT_EQ(own, 2);
  EXPECT_EQ(Ticks.size(), 3u);
  EXPECT_EQ(Finishes.size(), 2u);  // no finish given: OnFinish
}

TEST_F(AnimateEasingTest, HandlersMayRestartOrDeleteTheAnimation) {
  // Restarting from a tick replaces the run: no finish for the old one.
  int restarts = 0;
  Mark();
  A->Animating(0, 100, 100, etQuadEaseIn, 10, -1,
               [&](rtl::TObject*, Extended) {
                 // The restart happens inside the first tick, at 10 ms. The new 20 ms run ticks at
                 // 20 and 30 ms and ends on 500 + 10 = 510, and only its finish, at 30, is logged.
                 // The counter stays at 1 because the old run never ticks again.
                 if (restarts++ == 0) A->Animating(500, 10, 20, etQuadEaseIn, 10, -1, TickLog(), FinishLog());
               },
               FinishLog());
  D->AdvanceTime(200);
  EXPECT_EQ(restarts, 1);
  ASSERT_EQ(Ticks.size(), 2u);
  EXPECT_EQ(Ticks.back().V, 510);
  EXPECT_EQ(Finishes, (std::vector<uint64_t>{30}));

  // Deleting the animation inside its own tick.
  int ticks = 0;
  A->Animating(0, 100, 100, etQuadEaseIn, 10, -1,
               [&](rtl::TObject*, Extended) {
                 ++ticks;
                 // Destroying A inside its own tick must end the run: no further ticks, no finish
                 // and no window left behind. TearDown then resets an empty pointer.
                 A.reset();
               },
               FinishLog());
  D->AdvanceTime(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Finishes.size(), 1u);
  EXPECT_EQ(D->WindowCount(), 0u);
}
