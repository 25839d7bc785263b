#pragma once
// Easing curves and a timer-driven easing animation.
//
// Contents:
//   TEasingType          the 28 curves, in their stream order
//   TEasingFunction      a curve: (progress, start value, total change) -> value
//   TKwAnimateEasing     the curves as class functions, a table of eased
//                        values (GenerateValues), and an animation that
//                        reports eased values on a window-system timer
//
// A curve maps progress p (0 at the start, 1 at the end) to a value between
// the start b and b + c; overshooting curves (back, elastic) leave that range
// in between. Every curve gives b at p = 0 and b + c at p = 1, except
// expoEaseIn, whose constant offset makes it end at b + 0.999 c. Progress
// outside [0, 1] is extrapolated by the formulas, except that the circular
// curves saturate (the root of a negative number is taken as 0), so no curve
// returns NaN for finite input.
//
// Components precompute their value tables with GenerateValues once per
// animation and step through them on their own timers.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"

namespace vcl {
class TTimer;
}

namespace riduze {

using Extended = double;

enum class TEasingType : uint8_t {
  etBackEaseIn,
  etbackEaseOut,
  etBackEaseInOut,
  etBounceEaseIn,
  etBounceEaseOut,
  etCircEaseIn,
  etCircEaseOut,
  etCircEaseInOut,
  etCubicEaseIn,
  etCubicEaseOut,
  etCubicEaseInOut,
  etElasticEaseIn,
  etElasticEaseOut,
  etExpoEaseIn,
  etExpoEaseOut,
  etExpoEaseInOut,
  etQuadEaseIn,
  etQuadEaseOut,
  etQuadEaseInOut,
  etQuartEaseIn,
  etQuartEaseOut,
  etQuartEaseInOut,
  etQuintEaseIn,
  etQuintEaseOut,
  etQuintEaseInOut,
  etSineEaseIn,
  etSineEaseOut,
  etSineEaseInOut,
};
using enum TEasingType;
constexpr int kEasingTypeCount = 28;

using TEasingFunction = Extended (*)(Extended p, int32_t firstNum, int32_t diff);
using TResultArray = std::vector<Extended>;
using TAnimateTickEvent = std::function<void(rtl::TObject* Sender, Extended Value)>;
using TANotifyEvent = std::function<void(rtl::TObject* Sender)>;

// GenerateValues makes at most this many values; a larger StepCount is cut
// to it (8 MB of values: a bound on memory, far beyond any useful animation).
constexpr int32_t kMaxEasingSteps = 1000000;

// An animation from StartPos to StartPos + Different over AnimLength ms.
// Every CycleTime ms (on a vcl::TTimer, so at the message loop's pace) it
// computes the curve at p = elapsed / AnimLength, clamped to [0, 1], and
// passes the value to the tick event; when AnimLength ms have passed, the
// last tick carries the value at p = 1 and the finish event follows.
//
// Events: the tick and finish events given to Animating serve that run;
// an event given empty (the short overloads) falls back to OnTick /
// OnFinish. Handlers may call Animating or StopAnimating, or delete the
// object; a run that was replaced or stopped inside a handler ends there.
class TKwAnimateEasing : public rtl::TObject {
 public:
  TKwAnimateEasing();
  ~TKwAnimateEasing() override;
  rtl::String ClassName() const override { return u"TKwAnimateEasing"; }

  // --- Running an animation ----------------------------------------------
  // CycleTime: ms between ticks (10 when not given; <= 0 counts as 10).
  // StartDelay: ms before the first tick's clock starts; -1 (or any value
  // <= 0) starts at once. AnimLength <= 0 finishes at the first tick with
  // the value at p = 1. A running animation is replaced without its finish
  // event.
  void Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing);
  void Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing,
                 TAnimateTickEvent OnTickEvent, TANotifyEvent OnFinishEvent);
  void Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing, int32_t CycleTime);
  void Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing, int32_t CycleTime,
                 int32_t StartDelay);
  void Animating(int32_t StartPos, int32_t Different, int32_t AnimLength, TEasingType Easing, int32_t CycleTime,
                 int32_t StartDelay, TAnimateTickEvent OnTickEvent, TANotifyEvent OnFinishEvent);
  // Disables both timers; a running animation ends with its finish event
  // (and no further tick). Nothing happens when none runs.
  void StopAnimating();
  // Between Animating and the end (or StopAnimating), the delay included.
  bool Running() const { return FRunning; }

  const TAnimateTickEvent& OnTick() const { return FOnTick; }
  void SetOnTick(TAnimateTickEvent Value);
  const TANotifyEvent& OnFinish() const { return FOnFinish; }
  void SetOnFinish(TANotifyEvent Value);

  // --- Curves ------------------------------------------------------------------
  // The curve of the type; quartEaseInOut for etQuartEaseInOut and for any
  // value outside the list.
  static TEasingFunction GetEasingFunc(TEasingType Easing);
  // StepCount values of the curve with b = 0 and c = Different at
  // p = i / StepCount: the last lies one step before the end. Empty for
  // StepCount <= 0; StepCount is cut to kMaxEasingSteps.
  static TResultArray GenerateValues(int32_t Different, int32_t StepCount, TEasingType Easing);

  static Extended backEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended backEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended backEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended bounceEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended bounceEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended circEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended circEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended circEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended cubicEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended cubicEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended cubicEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended elasticEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended elasticEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended expoEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended expoEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended expoEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quadEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended quadEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quadEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quartEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended quartEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quartEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quintEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended quintEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended quintEaseInOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended sineEaseIn(Extended p, int32_t firstNum, int32_t diff);
  static Extended sineEaseOut(Extended p, int32_t firstNum, int32_t diff);
  static Extended sineEaseInOut(Extended p, int32_t firstNum, int32_t diff);

 private:
  void FTimerTimer(rtl::TObject* Sender);
  void FDelayTimerTimer(rtl::TObject* Sender);
  // Ends the current run and fires its finish event.
  void FinishAnim();

  int32_t FStartPos = 0;
  int32_t FAnimLength = 0;   // ms
  int32_t FDifferent = 0;    // total change
  uint64_t FStartTime = 0;   // window-system clock (ms) at the start of the run, after the delay
  TEasingFunction FEasingFunc = nullptr;
  std::unique_ptr<vcl::TTimer> FTimer;       // ticks, every CycleTime ms
  std::unique_ptr<vcl::TTimer> FDelayTimer;  // one shot before the first tick
  TAnimateTickEvent FOnTick;
  TANotifyEvent FOnFinish;
  TAnimateTickEvent FRunTick;    // this run's tick event, or empty
  TANotifyEvent FRunFinish;      // this run's finish event, or empty
  uint32_t FRun = 0;             // bumped by every start and end, so a handler's restart is seen
  bool FRunning = false;
  std::shared_ptr<bool> FAlive;  // false once destroyed, for handlers that delete us
};

}  // namespace riduze
