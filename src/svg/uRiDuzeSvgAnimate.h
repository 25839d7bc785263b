#pragma once
// TRiDuzeSvgAnimate: a graphic control that plays an animated SVG document
// with its own frame timer. The document comes from the own Svg brush or,
// by KwResID, from the image store's SVG list, is prepared once
// (TKwSvgDocument) and rebuilt only when the resolved text changes (which
// rewinds to 0). SvgColor tints it, Stretch, Center, Transparent and
// Opacity place and fade it as for TRiDuzeSvgImage, and the own brush's
// GrayScale greys every frame.
//
// The clock. While playing, every tick sets
//   CurrentTime = (tick count - clock base) / 1000 * Speed + time base
// from the window system's tick count (32 bits, milliseconds): the
// difference is taken modulo 2^32, so a wrap of the counter neither stops
// nor reverses the clock, and the base is re-taken at least hourly so the
// difference never nears the wrap. At the document's duration a looping
// play wraps (and re-takes the base); a non-looping one stops at the
// duration, turns Active off and fires OnComplete. Play takes the base at
// the current time, so pausing and resuming continue where it stopped; a
// new Speed re-takes it so the time runs on without a jump. The duration
// of an indefinitely repeating animation counts its begin, so one that
// begins late still plays in every loop.
//
// States: stopped (timer off: Active False, no animated document, or
// designing) and playing (timer on). The timer's interval is 1000 div FPS
// ms, at least 1.
//
// Failure: no document, an unknown KwResID or a text that does not parse
// paint the background only and raise nothing.
//
// Cost: one render of the prepared document per tick into a bitmap kept
// between frames (no allocation once warm). GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "src/svg/uKwSvgRender.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

class TRiDuzeSvgAnimate : public vcl::TGraphicControl {
 public:
  explicit TRiDuzeSvgAnimate(vcl::TComponent* AOwner);
  ~TRiDuzeSvgAnimate() override;
  String ClassName() const override { return u"TRiDuzeSvgAnimate"; }

  TKwSvgBrush* Svg() const { return FSvg.get(); }
  // Copies Value.
  void SetSvg(const TKwSvgBrush* Value);
  const TKwResID& KwResID() const { return FKwResID; }
  void SetKwResID(const TKwResID& Value);
  vcl::TColor SvgColor() const { return FSvgColor; }
  void SetSvgColor(vcl::TColor Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  uint8_t Opacity() const { return FOpacity; }
  void SetOpacity(uint8_t Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Values of 0 or less are ignored.
  int32_t FPS() const { return FFPS; }
  void SetFPS(int32_t Value);
  bool Loop() const { return FLoop; }
  void SetLoop(bool Value) { FLoop = Value; }
  // Values of 0 or less (and NaN) are ignored.
  float Speed() const { return FSpeed; }
  void SetSpeed(float Value);
  // Document time in seconds. Setting it does not move the clock base:
  // while playing, the next tick decides the time again.
  double CurrentTime() const { return FTime; }
  void SetCurrentTime(double Value);
  const vcl::TNotifyEvent& OnComplete() const { return FOnComplete; }
  void SetOnComplete(vcl::TNotifyEvent Value) { FOnComplete = std::move(Value); }

  void Play() { SetActive(true); }
  void Stop() { SetActive(false); }
  // Time and time base 0, clock base now; repaints.
  void Rewind();
  // A valid document with animation.
  bool IsAnimated() const;
  // The document's duration in seconds, 0 without a valid document.
  double Duration() const;
  // The prepared document (nil when there is none).
  const TKwSvgDocument* Document() const { return FDoc.get(); }
  // The frame timer (for its interval and state).
  const vcl::TTimer* Timer() const { return FTimer.get(); }

  void UpdateSize();
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  TRect GetDestRect() const;

  void WndProc(vcl::TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  void RebuildDoc();
  void UpdateTimer();
  void TimerTick();
  void TakeClockBase();
  // The time the clock gives now (Speed, time base, clock base).
  double ClockTime(uint32_t Now) const;
  void SvgChanged();

  std::unique_ptr<TKwSvgBrush> FSvg;
  TKwResID FKwResID;
  vcl::TColor FSvgColor = vcl::clNone;
  bool FStretch = true;
  bool FCenter = true;
  bool FTransparent = true;
  uint8_t FOpacity = 255;
  bool FAutoSize = false;

  std::unique_ptr<TKwSvgDocument> FDoc;
  String FDocSource;
  gr32::TColor32 FActiveOverride = 0;  // in force when its alpha byte is not 0
  std::unique_ptr<vcl::TTimer> FTimer;
  double FTime = 0;
  bool FActive = false;
  int32_t FFPS = 60;
  bool FLoop = true;
  float FSpeed = 1.0f;
  uint32_t FClock0 = 0;   // tick count at the time base
  double FTimeBase = 0;   // document time at FClock0
  vcl::TNotifyEvent FOnComplete;
  gr32::TBitmap32 FBuffer;  // the control's picture, kept between frames
  gr32::TBitmap32 FFrame;   // the document's frame, kept between frames
};

}  // namespace riduze
