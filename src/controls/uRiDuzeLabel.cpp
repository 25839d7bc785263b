/*
 * Draws a caption with DrawText formatting onto the panel's back buffer and resizes the control to
 * fit that text. Property setters store a value and then repaint, recreate the window or call
 * AdjustBounds. AdjustBounds measures the caption through MeasureLabelText on a private one-pixel
 * canvas, but only when CanAutoSize allows it. At paint time DrawBody lays down the rounded fill
 * or the panel body, then PaintText builds the format from TextFlags, fits the rectangle to
 * wrapped text and draws the optional glow before the text. Caption and font messages lead back
 * into AdjustBounds, so the size follows the text.
 */
#include "src/controls/uRiDuzeLabel.h"

#include <algorithm>

#include "platform/gdi/TextOutput.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "src/foundation/uKwComm.h"

namespace riduze {

using gr32::TBitmap32;
using vcl::TRect;

// With no device context the result is 0 by 0. DT_CALCRECT makes DrawText extend r instead of
// drawing: r starts WrapWidth wide (0 for negative values) and zero high, and its height grows to
// the laid-out text. For example, a caption that wraps to two 16-pixel lines comes back 32 high.
vcl::TSize MeasureLabelText(vcl::TCanvas& Canvas, const String& Text, int32_t WrapWidth) {
  const win::HDC dc = Canvas.Handle();
  if (!dc) return {0, 0};
  // The handle and the selected font must match the canvas's Font before the raw DrawText call, or
  // the measurement would use a stale font.
  Canvas.RequiredState({vcl::csHandleValid, vcl::csFontValid});
  TRect r{0, 0, std::max(WrapWidth, 0), 0};
  uint32_t flags = win::DT_CALCRECT;
  // Without DT_WORDBREAK, lines break only at line breaks and the width comes from the longest
  // line.
  if (WrapWidth > 0) flags |= win::DT_WORDBREAK;
  win::DrawText(dc, Text, &r, flags);
  return {r.Width(), r.Height()};
}

namespace {

// Measuring needs a device context, which an empty back buffer does not
// have: a one-pixel bitmap of its own serves every measurement.
class TMeasureCanvas {
 public:
  // One pixel is enough because only the device context and its selected font are used; nothing is
  // drawn.
  TMeasureCanvas() {
    FBitmap.SetSize(1, 1);
    FCanvas = std::make_unique<vcl::TBitmap32Canvas>(FBitmap);
  }
  // Each call reassigns the font, so one instance can measure for any font; the returned canvas
  // lives as long as this object.
  vcl::TCanvas& With(const vcl::TFont& Font) {
    FCanvas->Canvas().Font().Assign(&Font);
    return FCanvas->Canvas();
  }

 private:
  TBitmap32 FBitmap;
  std::unique_ptr<vcl::TBitmap32Canvas> FCanvas;
};

}  // namespace

// Starts as a borderless panel with Alpha 0, so the panel body fills nothing and the parent shows
// through. The 60 by 17 size holds until AdjustBounds runs in Loaded or on a caption change.
TRiDuzeCustomLabel::TRiDuzeCustomLabel(vcl::TComponent* AOwner)
    : TRiDuzeCustomPanel(AOwner), FLight(std::make_unique<TKwLightClass>()) {
  SetControlStyle(vcl::TControlStyle{vcl::csCaptureMouse, vcl::csClickEvents, vcl::csSetCaption,
                                     vcl::csDoubleClicks, vcl::csReplicatable});
  SetAutoInvalidate(true);
  SetBorderSides({});
  SetAlpha(0);
  SetBounds(Left(), Top(), 60, 17);
}

TRiDuzeCustomLabel::~TRiDuzeCustomLabel() = default;

// With CS_VREDRAW cleared, a change in height does not force a repaint of the whole window.
void TRiDuzeCustomLabel::CreateParams(vcl::TCreateParams& Params) {
  TRiDuzeCustomPanel::CreateParams(Params);
  Params.ClassStyle &= ~win::CS_VREDRAW;
}

// Value is copied, so FLight stays owned by the label; a null Value changes nothing and does not
// repaint.
void TRiDuzeCustomLabel::SetLight(const TKwLightClass* Value) {
  if (!Value) return;
  FLight->Assign(Value);
  Invalidate();
}

// Turning AutoSize off leaves the current bounds as they are; turning it on resizes at once, if
// CanAutoSize agrees.
void TRiDuzeCustomLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (Value) AdjustBounds();
}

void TRiDuzeCustomLabel::SetAlignmentVertical(TVerticalAlignment Value) {
  if (Value == FAlignmentVertical) return;
  FAlignmentVertical = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TRiDuzeCustomLabel::SetAlignmentHorizontal(TAlignment Value) {
  if (Value == FAlignmentHorizontal) return;
  FAlignmentHorizontal = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TRiDuzeCustomLabel::SetWordWap(bool Value) {
  if (Value == FWordWap) return;
  FWordWap = Value;
  // Wrapping changes the height rule in AdjustBounds (keep the width, grow downwards), so the
  // bounds are recomputed before the repaint.
  AdjustBounds();
  Invalidate();
}

void TRiDuzeCustomLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (Value == FEllipsisPosition) return;
  FEllipsisPosition = Value;
  // FAutoSize is cleared directly rather than through SetAutoSize, so the current bounds stay
  // unchanged.
  FAutoSize = false;
  Invalidate();
}

void TRiDuzeCustomLabel::SetRoundSize(int32_t Value) {
  if (Value == FRoundSize) return;
  FRoundSize = Value;
  Invalidate();
}

void TRiDuzeCustomLabel::SetRoundBackground(bool Value) {
  if (Value == FRoundBackground) return;
  FRoundBackground = Value;
  // Switching the rounded background off lets AutoSize resize again; switching it on with Alpha 0
  // makes the fill opaque so the rounded shape can be seen.
  if (!Value) {
    AdjustBounds();
  } else if (Alpha() == 0) {
    SetAlpha(255);
  }
  Invalidate();
}

bool TRiDuzeCustomLabel::CanAutoSize() const {
  // While the component is read or loaded, the caption and font may not all be set yet; Loaded
  // calls AdjustBounds once they are.
  if (ComponentState().Contains(vcl::csReading) || ComponentState().Contains(vcl::csLoading)) return false;
  return FAutoSize && !FRoundBackground;
}

// Example: a caption measuring 18 by 15 without wrap gives an 18 by 15 label at the same Left and
// Top; with wrap at Width 40, a caption that wraps to three 15-pixel lines gives 40 by 45.
void TRiDuzeCustomLabel::AdjustBounds() {
  if (!CanAutoSize()) return;
  TMeasureCanvas measure;
  vcl::TCanvas& c = measure.With(Font());
  // A wrapped caption keeps the label's width and grows downwards.
  const int32_t wrap = FWordWap ? std::max(Width(), 1) : 0;
  const vcl::TSize ext = MeasureLabelText(c, Caption(), wrap);
  SetBounds(Left(), Top(), FWordWap ? Width() : ext.cx, ext.cy);
}

void TRiDuzeCustomLabel::Loaded() {
  TRiDuzeCustomPanel::Loaded();
  AdjustBounds();
}

void TRiDuzeCustomLabel::DrawBody(TBitmap32* Bmp32) {
  // With RoundSize 0 or less, the rounded fill is skipped even when RoundBackground is on, and the
  // panel's own body is drawn instead.
  if (FRoundBackground && FRoundSize > 0) {
    const gr32::TFloatRect r{0, 0, float(Width()), float(Height())};
    gr32::PolygonFS(*Bmp32, gr32::RoundRect(r, float(FRoundSize)),
                    gr32::SetAlpha(gr32::Color32(Color()), Alpha()), gr32::pfAlternate);
  } else {
    TRiDuzeCustomPanel::DrawBody(Bmp32);
  }
  PaintText(Bmp32);
}

// Top and left alignment add no flag. Bottom and vertical centre add DT_SINGLELINE because
// DrawText applies DT_BOTTOM and DT_VCENTER only to a single line. The ellipsis flag comes from
// KwEllipsis by the enum's position, taken modulo the table size so that any value indexes inside
// it.
uint32_t TRiDuzeCustomLabel::TextFlags() const {
  uint32_t f = 0;
  switch (FAlignmentHorizontal) {
    case taLeftJustify: break;
    case taRightJustify: f |= win::DT_RIGHT; break;
    case taCenter: f |= win::DT_CENTER; break;
  }
  switch (FAlignmentVertical) {
    case taAlignTop: break;
    case taAlignBottom: f |= win::DT_BOTTOM | win::DT_SINGLELINE; break;
    case taVerticalCenter: f |= win::DT_SINGLELINE | win::DT_VCENTER; break;
  }
  return f | KwEllipsis[size_t(FEllipsisPosition) % KwEllipsis.size()];
}

void TRiDuzeCustomLabel::PaintText(TBitmap32* Bmp32) {
  // An empty back buffer has no pixels to draw on.
  if (Bmp32->Empty()) return;
  TRect R{0, 0, Width(), Height()};
  uint32_t F = TextFlags();
  vcl::TBitmap32Canvas tb(*Bmp32);
  tb.Font().Assign(&Font());
  // While designing, text in the background colour would be invisible, so the buffer is cleared to
  // a fixed colour first.
  if (Designing() && Font().Color() == Color()) Bmp32->Clear(gr32::Color32(vcl::TColor(0x00C9C6C3)));
  if (FWordWap) {
    // Measured at the label's own width, so that a long caption counts all
    // the lines it wraps to.
    const int32_t h = MeasureLabelText(tb.Canvas(), Caption(), std::max(Width(), 1)).cy;
    // DrawText cannot vertically centre text of several lines, so DT_SINGLELINE is dropped and the
    // rectangle is cut to the text height instead: Height 60 and h 30 give Top 15 and Bottom 45.
    if (FAlignmentVertical == taVerticalCenter) {
      F &= ~win::DT_SINGLELINE;
      R.Top = (Height() - h) / 2;
      R.Bottom = R.Top + h;
    } else if (FAlignmentVertical == taAlignBottom) {
      // Top moves up by the text height so the last line ends on the bottom edge; a caption taller
      // than the label gets a negative Top and loses its first lines.
      F &= ~win::DT_SINGLELINE;
      R.Top = R.Bottom - h;
    }
    F |= win::DT_WORDBREAK;
  }
  // The glow is drawn first, in the same rectangle and with the same flags, so the text lands on
  // top of it.
  if (FLight->Active())
    DrawEffectText(Bmp32, tb.Font().Desc(), R, Caption(), F, 0, FLight->Color(), FLight->BlurRadius(), false);
  // Only tb's copy of the font turns grey; the control's Font keeps its colour.
  if (!Enabled()) tb.Font().SetColor(vcl::clGrayText);
  tb.Textout(R, F, Caption());
}

// Text and font changes are handled entirely here and are not passed to the panel. The enabled
// change goes to the panel first, then repaints so the grey text shows.
void TRiDuzeCustomLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::CM_TEXTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    case win::CM_FONTCHANGED:
      // The bounds follow the font as they follow the caption.
      AdjustBounds();
      Invalidate();
      return;
    case win::CM_ENABLEDCHANGED:
      TRiDuzeCustomPanel::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  TRiDuzeCustomPanel::WndProc(Message);
}

}  // namespace riduze
