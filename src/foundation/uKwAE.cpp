/*
 * Implements the easing curves as static functions of the form value = b + c·f(p), the lookup from
 * TEasingType to those functions, a table builder, and the timer-driven animation. Animating
 * stores the run's parameters and events, bumps FRun and enables either the tick timer or a
 * one-shot delay timer. The delay timer's handler restarts the clock and enables the tick timer.
 * Each tick disables the timer, computes progress from the 64-bit tick count, calls the curve and
 * the tick event, and then either re-enables the timer or calls FinishAnim. FRun and the shared
 * FAlive flag let a tick notice that its handler restarted, stopped or destroyed the object before
 * it touches any member again.
 */
#include "src/foundation/uKwAE.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vcl/Timer.h"
#include "platform/win/Timer.h"

namespace riduze {

namespace {

// Overshoot factor of the back curves: backEaseIn's factor ((s + 1)p - s) is negative for p < s /
// (s + 1), about 0.63, so the value first moves below b.
constexpr Extended kBackS = 1.70158;
constexpr Extended kBackS2 = 2.5949095;  // kBackS * 1.525
constexpr Extended kPi = std::numbers::pi;
// Used both as the default tick interval and as the replacement for a non-positive CycleTime in
// Animating.
constexpr int32_t kDefaultCycleTime = 10;  // ms

// The root for the circular curves: progress a little past the ends (a
// rounded elapsed time) must saturate, not give NaN.
Extended SafeSqrt(Extended X) { return std::sqrt(std::max<Extended>(X, 0)); }

}  // namespace

// --- Curves ---------------------------------------------------------------------------

Extended TKwAnimateEasing::quadEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  // Each curve converts the integer start and change to Extended first, so the arithmetic is
  // floating point; with b = 10, c = 20 and p = 0.5 this gives 20 · 0.25 + 10 = 15.
  const Extended b = firstNum, c = diff;
  return c * p * p + b;
}

Extended TKwAnimateEasing::quadEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // -c p (p - 2) equals c(1 - (1 - p)²): p = 0.5 gives 0.75 c, ahead of the in-curve's 0.25 c.
  return -c * p * (p - 2) + b;
}

Extended TKwAnimateEasing::quadEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  // p2 = 2p splits progress into halves: the first half runs the in-curve over c / 2 and the
  // second mirrors it, so p = 0.5 lands on b + c / 2 from both branches.
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  if (p2 < 1) return c / 2 * p2 * p2 + b;
  return -c / 2 * ((p2 - 1) * (p2 - 3) - 1) + b;
}

Extended TKwAnimateEasing::cubicEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  return c * p * p * p + b;
}

Extended TKwAnimateEasing::cubicEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  // q = p - 1 runs from -1 to 0, so q³ + 1 rises from 0 to 1 and flattens at the end.
  const Extended b = firstNum, c = diff, q = p - 1;
  return c * (q * q * q + 1) + b;
}

Extended TKwAnimateEasing::cubicEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  if (p2 < 1) return c / 2 * p2 * p2 * p2 + b;
  // In the second half q runs from -1 to 0, so q³ + 2 goes from 1 to 2 and the value climbs from b
  // + c / 2 to b + c.
  const Extended q = p2 - 2;
  return c / 2 * (q * q * q + 2) + b;
}

Extended TKwAnimateEasing::quartEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  return c * p * p * p * p + b;
}

Extended TKwAnimateEasing::quartEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, q = p - 1;
  // An even power needs the sign flip: q⁴ - 1 runs from -1 to 0, and -c times it runs from c down
  // to 0, so the value rises from b to b + c.
  return -c * (q * q * q * q - 1) + b;
}

Extended TKwAnimateEasing::quartEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  if (p2 < 1) return c / 2 * p2 * p2 * p2 * p2 + b;
  const Extended q = p2 - 2;
  // q⁴ - 2 runs from -1 to -2 over the second half, so -c / 2 times it goes from c / 2 to c.
  return -c / 2 * (q * q * q * q - 2) + b;
}

Extended TKwAnimateEasing::quintEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  return c * p * p * p * p * p + b;
}

Extended TKwAnimateEasing::quintEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, q = p - 1;
  return c * (q * q * q * q * q + 1) + b;
}

Extended TKwAnimateEasing::quintEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  if (p2 < 1) return c / 2 * p2 * p2 * p2 * p2 * p2 + b;
  const Extended q = p2 - 2;
  return c / 2 * (q * q * q * q * q + 2) + b;
}

Extended TKwAnimateEasing::sineEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // -c cos(pπ/2) + c is c(1 - cos): 0 at p = 0, c at p = 1, and about 0.29 c at p = 0.5.
  return -c * std::cos(p * (kPi / 2)) + c + b;
}

Extended TKwAnimateEasing::sineEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  return c * std::sin(p * (kPi / 2)) + b;
}

Extended TKwAnimateEasing::sineEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // (1 - cos πp) / 2 covers the whole rise in one expression, so no branch on p2 is needed; p =
  // 0.5 gives c / 2.
  return -c / 2 * (std::cos(kPi * p) - 1) + b;
}

Extended TKwAnimateEasing::expoEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // p = 0 is answered exactly. Elsewhere 2^(10(p - 1)) is still 2^-10 near p = 0, and subtracting
  // 0.001 c nearly cancels it; at p = 1 the result is b + 0.999 c.
  if (p == 0) return b;
  return c * std::exp2(10 * (p - 1)) + b - c * 0.001;
}

Extended TKwAnimateEasing::expoEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // p = 1 is answered exactly. The 1.001 factor offsets the 2^-10 c that 1 - 2^(-10p) still lacks
  // near the end: 1.001 · (1 - 2^-10) is about 1.00002, so late values stay close to b + c.
  if (p == 1) return b + c;
  return c * 1.001 * (1 - std::exp2(-10 * p)) + b;
}

Extended TKwAnimateEasing::expoEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  // Both ends are answered exactly; each half then scales its exponential by c / 2 and uses the
  // half-size offsets 0.0005 and 1.0005.
  if (p == 0) return b;
  if (p == 1) return b + c;
  if (p2 < 1) return c / 2 * std::exp2(10 * (p2 - 1)) + b - c * 0.0005;
  return c / 2 * 1.0005 * (2 - std::exp2(-10 * (p2 - 1))) + b;
}

Extended TKwAnimateEasing::circEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // b - c(√(1 - p²) - 1) gives b at p = 0 and b + c at p = 1; for |p| > 1 SafeSqrt returns 0, so
  // the value stays at b + c.
  return -c * (SafeSqrt(1 - p * p) - 1) + b;
}

Extended TKwAnimateEasing::circEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, q = p - 1;
  // For p outside [0, 2], 1 - q² is negative, so SafeSqrt makes the result b rather than NaN.
  return c * SafeSqrt(1 - q * q) + b;
}

Extended TKwAnimateEasing::circEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  // The first half applies while p < 0.5; the second uses q = p2 - 2 in [-1, 0). Both meet at b +
  // c / 2.
  if (p2 < 1) return -c / 2 * (SafeSqrt(1 - p2 * p2) - 1) + b;
  const Extended q = p2 - 2;
  return c / 2 * (SafeSqrt(1 - q * q) + 1) + b;
}

Extended TKwAnimateEasing::backEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // Stays below b until (kBackS + 1)p exceeds kBackS, near p = 0.63; at p = 1 the factor is 1 and
  // the result is b + c.
  return c * p * p * ((kBackS + 1) * p - kBackS) + b;
}

Extended TKwAnimateEasing::backEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, q = p - 1;
  // Mirror of backEaseIn on q = p - 1: for small negative q the term q²((s + 1)q + s) is positive,
  // so the value passes b + c before p = 1 and settles back to it.
  return c * (q * q * ((kBackS + 1) * q + kBackS) + 1) + b;
}

Extended TKwAnimateEasing::backEaseInOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff, p2 = p / 0.5;
  if (p2 < 1) return c / 2 * p2 * p2 * ((kBackS2 + 1) * p2 - kBackS2) + b;
  const Extended q = p2 - 2;
  return c / 2 * (q * q * ((kBackS2 + 1) * q + kBackS2) + 2) + b;
}

Extended TKwAnimateEasing::bounceEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // Four parabolic arcs with breakpoints at 1, 2 and 2.5 over 2.75. Because 7.5625 is 2.75², the
  // first arc reaches c at p = 1 / 2.75, and the last gives 7.5625 · (0.125 / 2.75)² + 0.984375 =
  // 0.015625 + 0.984375 = 1 at p = 1.
  if (p < 1 / 2.75) return c * 7.5625 * p * p + b;
  if (p < 2 / 2.75) {
    // Each later arc is centred inside its interval and lifted by its constant, so the value dips
    // below b + c and returns to it at the interval's ends: at p = 1 / 2.75 this arc gives 0.25 +
    // 0.75 = 1.
    const Extended q = p - 1.5 / 2.75;
    return c * (7.5625 * q * q + 0.75) + b;
  }
  if (p < 2.5 / 2.75) {
    const Extended q = p - 2.25 / 2.75;
    return c * (7.5625 * q * q + 0.9375) + b;
  }
  const Extended q = p - 2.625 / 2.75;
  return c * (7.5625 * q * q + 0.984375) + b;
}

Extended TKwAnimateEasing::bounceEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // Mirror in time and value. bounceEaseOut is called with start 0, so p = 0 gives c - c + b = b
  // and p = 1 gives c - 0 + b = b + c.
  return c - bounceEaseOut(1 - p, 0, diff) + b;
}

// Period 0.25, phase 0.0625 (a quarter period).
Extended TKwAnimateEasing::elasticEaseIn(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  // A zero change returns b for every p, and both ends are answered exactly. In between, the
  // amplitude 2^(10(p - 1)) grows toward c while the sine completes one period every 0.25 of
  // progress.
  if (diff == 0 || p == 0) return b;
  if (p == 1) return b + c;
  // At p = 1 the sine argument is -π/2, so the formula alone would also give b + c.
  return b - c * std::exp2(10 * (p - 1)) * std::sin((p - 1 - 0.0625) * (2 * kPi) / 0.25);
}

Extended TKwAnimateEasing::elasticEaseOut(Extended p, int32_t firstNum, int32_t diff) {
  const Extended b = firstNum, c = diff;
  if (diff == 0 || p == 0) return b;
  if (p == 1) return b + c;
  // The oscillation around b + c decays as 2^(-10p); at p = 0 the sine is -1, so the formula would
  // also give b.
  return b + c + c * std::exp2(-10 * p) * std::sin((p - 0.0625) * (2 * kPi) / 0.25);
}

TEasingFunction TKwAnimateEasing::GetEasingFunc(TEasingType Easing) {
  // Maps each enumerator to its function; etQuartEaseInOut breaks out so that it shares the
  // fallback return with any out-of-range value.
  switch (Easing) {
    case etBackEaseIn: return backEaseIn;
    case etbackEaseOut: return backEaseOut;
    case etBackEaseInOut: return backEaseInOut;
    case etBounceEaseIn: return bounceEaseIn;
    case etBounceEaseOut: return bounceEaseOut;
    case etCircEaseIn: return circEaseIn;
    case etCircEaseOut: return circEaseOut;
    case etCircEaseInOut: return circEaseInOut;
    case etCubicEaseIn: return cubicEaseIn;
    case etCubicEaseOut: return cubicEaseOut;
    case etCubicEaseInOut: return cubicEaseInOut;
    case etElasticEaseIn: return elasticEaseIn;
    case etElasticEaseOut: return elasticEaseOut;
    case etExpoEaseIn: return expoEaseIn;
    case etExpoEaseOut: return expoEaseOut;
    case etExpoEaseInOut: return expoEaseInOut;
    case etQuadEaseIn: return quadEaseIn;
    case etQuadEaseOut: return quadEaseOut;
    case etQuadEaseInOut: return quadEaseInOut;
    case etQuartEaseIn: return quartEaseIn;
    case etQuartEaseOut: return quartEaseOut;
    case etQuintEaseIn: return quintEaseIn;
    case etQuintEaseOut: return quintEaseOut;
    case etQuintEaseInOut: return quintEaseInOut;
    case etSineEaseIn: return sineEaseIn;
    case etSineEaseOut: return sineEaseOut;
    case etSineEaseInOut: return sineEaseInOut;
    case etQuartEaseInOut: break;
  }
  return quartEaseInOut;  // also any value read from outside the list
}

TResultArray TKwAnimateEasing::GenerateValues(int32_t Different, int32_t StepCount, TEasingType Easing) {
  TResultArray result;
  // A non-positive StepCount returns an empty vector before the curve is looked up.
  if (StepCount <= 0) return result;
  StepCount = std::min(StepCount, kMaxEasingSteps);
  const TEasingFunction f = GetEasingFunc(Easing);
  result.resize(static_cast<size_t>(StepCount));
  for (int32_t i = 0; i < StepCount; ++i)
    result[static_cast<size_t>(i)] = f(static_cast<Extended>(i) / StepCount, 0, Different);
  return result;
}

// --- The timer-driven animation ------------------------------------------------------------

TKwAnimateEasing::TKwAnimateEasing() : FAlive(std::make_shared<bool>(true)) {
  // Both timers start disabled and without an owner. The tick timer gets the default interval; the
  // delay timer receives its interval only in Animating.
  FTimer = std::make_unique<vcl::TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kDefaultCycleTime);
  // The handlers capture this, so the timers are owned members and are destroyed together with the
  // object.
  FTimer->SetOnTimer([this](rtl::TObject* Sender) { FTimerTimer(Sender); });
  FDelayTimer = std::make_unique<vcl::TTimer>(nullptr);
  FDelayTimer->SetEnabled(false);
  FDelayTimer->SetOnTimer([this](rtl::TObject* Sender) { FDelayTimerTimer(Sender); });
}

// Only flips the shared flag: a tick handler still on the stack holds its own copy of FAlive, sees
// false once it returns, and FTimerTimer then touches no member.
TKwAnimateEasing::~TKwAnimateEasing() { *FAlive = false; }

void TKwAnimateEasing::SetOnTick(TAnimateTickEvent Value) { FOnTick = std::move(Value); }
void TKwAnimateEasing::SetOnFinish(TANotifyEvent Value) { FOnFinish = std::move(Value); }

void TKwAnimateEasing::Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing) {
  // The short overloads pass -1 for the delay and empty events, so OnTick and OnFinish serve the
  // run.
  Animating(StartPos, Different, AnimLength, Easing, kDefaultCycleTime, -1, nullptr, nullptr);
}

void TKwAnimateEasing::Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing,
                                 TAnimateTickEvent OnTickEvent, TANotifyEvent OnFinishEvent) {
  Animating(StartPos, Different, AnimLength, Easing, kDefaultCycleTime, -1, std::move(OnTickEvent),
            std::move(OnFinishEvent));
}

void TKwAnimateEasing::Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing,
                                 int32_t CycleTime) {
  Animating(StartPos, Different, AnimLength, Easing, CycleTime, -1, nullptr, nullptr);
}

void TKwAnimateEasing::Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing,
                                 int32_t CycleTime, int32_t StartDelay) {
  Animating(StartPos, Different, AnimLength, Easing, CycleTime, StartDelay, nullptr, nullptr);
}

void TKwAnimateEasing::Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing,
                                 int32_t CycleTime, int32_t StartDelay, TAnimateTickEvent OnTickEvent,
                                 TANotifyEvent OnFinishEvent) {
  // Replacing a running run overwrites these fields and bumps FRun without calling FinishAnim, so
  // the old run's finish event never fires; a tick handler that made this call sees the changed
  // FRun and returns.
  FEasingFunc = GetEasingFunc(Easing);
  FStartPos = StartPos;
  FDifferent = Different;
  FAnimLength = AnimLength;
  // The clock starts here; with a delay, FDelayTimerTimer sets it again when the delay ends.
  FStartTime = win::GetTickCount64();
  FRunTick = std::move(OnTickEvent);
  FRunFinish = std::move(OnFinishEvent);
  ++FRun;
  FRunning = true;

  // The tick timer is stopped before its interval is changed and before it may be enabled again
  // below.
  FTimer->SetEnabled(false);
  // A delay still pending from a replaced run would restart this run's clock.
  FDelayTimer->SetEnabled(false);
  // A zero interval would never tick (and a negative one tick after weeks).
  FTimer->SetInterval(static_cast<uint32_t>(CycleTime > 0 ? CycleTime : kDefaultCycleTime));
  if (StartDelay <= 0) {
    // -1 means no delay; 0, or another negative, would leave the delay
    // timer without an interval, so the animation would never start.
    FTimer->SetEnabled(true);
  } else {
    // The delay timer fires only once, because its handler disables it before it starts the tick
    // timer.
    FDelayTimer->SetInterval(static_cast<uint32_t>(StartDelay));
    FDelayTimer->SetEnabled(true);
  }
}

void TKwAnimateEasing::StopAnimating() {
  // Both timers go off before FinishAnim, so no tick follows the finish event; FinishAnim returns
  // at once when no run is active.
  FTimer->SetEnabled(false);
  FDelayTimer->SetEnabled(false);
  FinishAnim();
}

void TKwAnimateEasing::FDelayTimerTimer(rtl::TObject*) {
  // Resetting FStartTime here makes elapsed time count from the end of the delay, not from the
  // Animating call.
  FDelayTimer->SetEnabled(false);
  FStartTime = win::GetTickCount64();
  FTimer->SetEnabled(true);
}

void TKwAnimateEasing::FTimerTimer(rtl::TObject*) {
  // The timer stays off while the curve and handler run and is enabled again only at the end, so a
  // handler that calls Animating or StopAnimating finds it in a known state.
  FTimer->SetEnabled(false);
  if (!FRunning) return;
  // Unsigned difference of two 64-bit tick counts: with AnimLength 200, an elapsed time of 50
  // gives p = 0.25 and an elapsed time of 230 gives p = 1.
  const uint64_t elapsed = win::GetTickCount64() - FStartTime;
  // Clamped: AnimLength 0 would divide by zero, and a late tick would push
  // the overshooting curves past their end value.
  const Extended p =
      FAnimLength > 0 ? std::min<Extended>(static_cast<Extended>(elapsed) / FAnimLength, 1) : Extended(1);
  const Extended value = FEasingFunc(p, FStartPos, FDifferent);
  const TAnimateTickEvent tick = FRunTick ? FRunTick : FOnTick;  // a copy: the handler may replace it
  if (tick) {
    const std::shared_ptr<bool> alive = FAlive;
    // FRun is compared rather than FRunning, because a restart leaves FRunning true.
    const uint32_t run = FRun;
    tick(this, value);
    if (!*alive || FRun != run) return;  // deleted, restarted or stopped in the handler
  }
  // The same measurement decides the end, so the last tick is the one at p = 1.
  if (p < 1)
    FTimer->SetEnabled(true);
  else
    FinishAnim();
}

void TKwAnimateEasing::FinishAnim() {
  if (!FRunning) return;
  // FRunning is cleared, FRun is bumped and the per-run events are emptied before the handler
  // runs, so a finish handler that calls Animating starts a fresh run that this function does not
  // clear afterwards.
  FRunning = false;
  ++FRun;
  const TANotifyEvent finish = FRunFinish ? FRunFinish : FOnFinish;
  FRunTick = nullptr;
  FRunFinish = nullptr;
  if (finish) finish(this);
}

}  // namespace riduze
