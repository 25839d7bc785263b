#include "src/svg/uRiDuzeSvgAnimate.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphic.h"
#include "platform/win/Timer.h"
#include "src/foundation/uKwComm.h"

namespace riduze {

namespace {

bool IsTint(vcl::TColor C) { return C != vcl::clNone && C != vcl::clDefault; }

// The clock base is re-taken once the tick difference passes this, far
// below the 2^32 ms where the difference would become ambiguous.
constexpr uint32_t kRebaseMs = 3600u * 1000u;

}  // namespace

TRiDuzeSvgAnimate::TRiDuzeSvgAnimate(vcl::TComponent* AOwner)
    : vcl::TGraphicControl(AOwner),
      FSvg(std::make_unique<TKwSvgBrush>()),
      FTimer(std::make_unique<vcl::TTimer>(nullptr)) {
  FSvg->SetOnChange([this](TObject*) { SvgChanged(); });
  FTimer->SetEnabled(false);
  FTimer->SetInterval(uint32_t(1000 / FFPS));
  FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
  SetBounds(Left(), Top(), 64, 64);
}

TRiDuzeSvgAnimate::~TRiDuzeSvgAnimate() {
  FSvg->SetOnChange(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(nullptr);
}

void TRiDuzeSvgAnimate::SetSvg(const TKwSvgBrush* Value) {
  if (Value != nullptr && Value != FSvg.get()) FSvg->Assign(Value);
}

void TRiDuzeSvgAnimate::SvgChanged() {
  RebuildDoc();
  UpdateSize();
  Invalidate();
}

void TRiDuzeSvgAnimate::SetKwResID(const TKwResID& Value) {
  if (Value == FKwResID) return;
  FKwResID = Value;
  RebuildDoc();
  UpdateSize();
  Invalidate();
}

void TRiDuzeSvgAnimate::SetSvgColor(vcl::TColor Value) {
  if (Value == FSvgColor) return;
  FSvgColor = Value;
  RebuildDoc();
  Invalidate();
}

void TRiDuzeSvgAnimate::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Invalidate();
}

void TRiDuzeSvgAnimate::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (!FStretch) Invalidate();
}

void TRiDuzeSvgAnimate::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TRiDuzeSvgAnimate::SetOpacity(uint8_t Value) {
  if (Value == FOpacity) return;
  FOpacity = Value;
  Invalidate();
}

void TRiDuzeSvgAnimate::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  UpdateSize();
}

void TRiDuzeSvgAnimate::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (FActive && !FDoc) RebuildDoc();
  UpdateTimer();
}

void TRiDuzeSvgAnimate::SetFPS(int32_t Value) {
  if (Value <= 0) return;
  FFPS = Value;
  // Above 1000 frames per second the division gives 0, which would stop
  // the timer: one millisecond is the shortest interval.
  FTimer->SetInterval(uint32_t(std::max(1, 1000 / FFPS)));
}

void TRiDuzeSvgAnimate::SetSpeed(float Value) {
  if (!(Value > 0) || !std::isfinite(Value)) return;
  if (FTimer->Enabled()) {
    // The time so far at the old speed becomes the new base.
    const uint32_t now = win::GetTickCount();
    FTimeBase = ClockTime(now);
    FClock0 = now;
    FTime = FTimeBase;
  }
  FSpeed = Value;
}

void TRiDuzeSvgAnimate::SetCurrentTime(double Value) {
  if (!std::isfinite(Value)) return;
  FTime = Value;
  Invalidate();
}

void TRiDuzeSvgAnimate::Rewind() {
  FTime = 0;
  FTimeBase = 0;
  FClock0 = win::GetTickCount();
  Invalidate();
}

bool TRiDuzeSvgAnimate::IsAnimated() const { return FDoc && FDoc->IsValid() && FDoc->HasAnimation(); }

double TRiDuzeSvgAnimate::Duration() const { return FDoc && FDoc->IsValid() ? FDoc->Duration() : 0.0; }

void TRiDuzeSvgAnimate::RebuildDoc() {
  String source = FSvg->Source();
  gr32::TColor32 over = FSvg->OverrideColor();
  if (const TKwSvgBrush* found = FindStoreSvgBrush(FKwResID)) {
    source = found->Source();
    if (over == 0) over = found->OverrideColor();
  }
  if (IsTint(FSvgColor)) over = ColorToAlphaColor(FSvgColor, 255);
  FActiveOverride = over;
  if (source != FDocSource) {
    FDoc.reset();
    FDocSource = source;
    if (!rtl::Trim(source).empty()) FDoc = std::make_unique<TKwSvgDocument>(source);
    // A new document starts at 0; a running clock starts again from here,
    // or its next tick would carry the old document's time over.
    FTime = 0;
    FTimeBase = 0;
    FClock0 = win::GetTickCount();
  }
  UpdateTimer();
}

void TRiDuzeSvgAnimate::TakeClockBase() {
  FClock0 = win::GetTickCount();
  FTimeBase = FTime;
}

double TRiDuzeSvgAnimate::ClockTime(uint32_t Now) const {
  const uint32_t elapsed = Now - FClock0;  // modulo 2^32: the counter's wrap is no jump
  return double(elapsed) / 1000.0 * double(FSpeed) + FTimeBase;
}

void TRiDuzeSvgAnimate::UpdateTimer() {
  const bool run = FActive && !ComponentState().Contains(vcl::csDesigning) && IsAnimated();
  if (run == FTimer->Enabled()) return;
  if (run) TakeClockBase();
  FTimer->SetEnabled(run);
}

void TRiDuzeSvgAnimate::TimerTick() {
  if (!FDoc || !FDoc->IsValid()) {
    FTimer->SetEnabled(false);
    return;
  }
  const uint32_t now = win::GetTickCount();
  double t = ClockTime(now);
  if (now - FClock0 >= kRebaseMs) {
    FClock0 = now;
    FTimeBase = t;
  }
  const double d = FDoc->Duration();
  if (d > 0 && t >= d) {
    if (FLoop) {
      t -= std::trunc(t / d) * d;
      if (!(t >= 0 && t < d)) t = 0;  // rounding at extreme speeds
      FClock0 = now;
      FTimeBase = t;
    } else {
      FTime = d;
      FActive = false;
      FTimer->SetEnabled(false);
      Invalidate();
      if (FOnComplete) FOnComplete(this);
      return;
    }
  }
  FTime = t;
  Invalidate();
}

void TRiDuzeSvgAnimate::UpdateSize() {
  if (!FAutoSize) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h) && (w != Width() || h != Height())) SetBounds(Left(), Top(), w, h);
}

bool TRiDuzeSvgAnimate::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (!FDoc) RebuildDoc();
  if (!FAutoSize || !FDoc || !FDoc->IsValid()) return true;
  float w = 0, h = 0;
  FDoc->GetOriginalSize(w, h);
  if (!(w > 0) || !(h > 0)) return true;
  NewWidth = SvgPixelSide(w);
  NewHeight = SvgPixelSide(h);
  return true;
}

TRect TRiDuzeSvgAnimate::GetDestRect() const {
  if (FStretch || !FDoc || !FDoc->IsValid()) return ClientRect();
  float fw = 0, fh = 0;
  FDoc->GetOriginalSize(fw, fh);
  return SvgPlacement(ClientRect(), false, FCenter, fw, fh);
}

void TRiDuzeSvgAnimate::Paint() {
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  if (cw < 1 || ch < 1 || !gr32::IsValidBitmapSize(cw, ch)) return;
  if (FBuffer.Width() != cw || FBuffer.Height() != ch) FBuffer.SetSize(cw, ch);
  bool drawn = false;
  // Outside data meets the paint here: whatever goes wrong, the control
  // shows its background and the message loop hears nothing.
  try {
    if (!FDoc) RebuildDoc();
    if (FTransparent)
      GetParentImage(this, &FBuffer, BoundsRect());
    else
      FBuffer.Clear(ColorToAlphaColor(Color(), 255));
    // Only the part of the picture inside the control is rendered: a large
    // document at its own size in a small control costs what it shows.
    const TRect dest = GetDestRect();
    TRect seen, window;
    if (FDoc && FDoc->IsValid() && SvgVisiblePart(dest, cw, ch, seen, window) &&
        FDoc->RenderPartAt(&FFrame, dest.Width(), dest.Height(), window, FTime, FActiveOverride,
                           (FActiveOverride >> 24) != 0, float(FOpacity) / 255.0f)) {
      if (FSvg->GrayScale()) GrayscaleBitmap32(&FFrame);
      FFrame.SetDrawMode(gr32::dmBlend);
      FBuffer.Draw(seen.Left, seen.Top, FFrame);
      drawn = true;
    }
  } catch (const std::exception&) {
  }
  vcl::DrawBitmap32(Canvas(), rtl::Rect(0, 0, cw, ch), FBuffer, vcl::TBitmap32DrawKind::Opaque);
  if (!drawn && ComponentState().Contains(vcl::csDesigning)) {
    DrawSvgDesignOutline(Canvas(), cw, ch);
  }
}

void TRiDuzeSvgAnimate::WndProc(vcl::TMessage& Message) {
  vcl::TGraphicControl::WndProc(Message);
  if (Message.Msg == win::CM_COLORCHANGED && !FTransparent) Invalidate();
}

}  // namespace riduze
