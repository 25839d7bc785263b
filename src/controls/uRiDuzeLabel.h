#pragma once
// The skinned plain label.
//
// Contents:
//   TVerticalAlignment    top, bottom or vertically centred text
//   TRiDuzeCustomLabel    a transparent panel that draws its caption with the
//                         platform's text formatting (alignment, one line or
//                         word wrap, ellipsis), optionally with a glow and on
//                         a rounded, coloured background, and sizes itself to
//                         its text
//   TRiDuzeLabel          the label as applications place it
//
// Sizing (AutoSize, and not with RoundBackground): after loading, after a
// caption or font change and when AutoSize is switched on, the bounds become
// the text's extent in Font. A word-wrapped label keeps its width and takes
// the height of its caption wrapped at that width; otherwise lines break
// only at line breaks and the width follows the longest line. Setting
// EllipsisPosition switches AutoSize off (the text is to be cut, not the
// label grown).
//
// The body: RoundBackground with RoundSize > 0 fills an anti-aliased rounded
// rectangle over the whole control in Color at Alpha (switching it on turns
// an Alpha of 0 into 255); otherwise the panel's body, which with the
// label's default Alpha 0 leaves the captured parent background alone. The
// text is drawn over it in Font (in clGrayText when the label is disabled),
// after the glow when Light is active.
//
// GUI-thread only.

#include <cstdint>
#include <memory>

#include "src/controls/uRiDuzePanel.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace riduze {

// The horizontal alignment of a text in its rectangle.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

class TRiDuzeCustomLabel : public TRiDuzeCustomPanel {
 public:
  explicit TRiDuzeCustomLabel(vcl::TComponent* AOwner);
  ~TRiDuzeCustomLabel() override;
  String ClassName() const override { return u"TRiDuzeCustomLabel"; }

  // The glow behind the text (owned; Active False after construction).
  TKwLightClass* Light() const { return FLight.get(); }
  // Copies Value (nothing for nil).
  void SetLight(const TKwLightClass* Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  TVerticalAlignment AlignmentVertical() const { return FAlignmentVertical; }
  void SetAlignmentVertical(TVerticalAlignment Value);
  TAlignment AlignmentHorizontal() const { return FAlignmentHorizontal; }
  void SetAlignmentHorizontal(TAlignment Value);
  // Word wrap (the property keeps its historical spelling).
  bool WordWap() const { return FWordWap; }
  void SetWordWap(bool Value);
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition Value);
  // Corner radius of the rounded background, in pixels.
  int32_t RoundSize() const { return FRoundSize; }
  void SetRoundSize(int32_t Value);
  bool RoundBackground() const { return FRoundBackground; }
  void SetRoundBackground(bool Value);

  // --- virtual operations, after the panel's -------------------------------------------
  virtual void PaintText(gr32::TBitmap32* Bmp32);
  // The bounds follow the text (see the file comment).
  virtual void AdjustBounds();

  void Loaded() override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
  // The DrawText format of the alignments and the ellipsis (no word wrap).
  uint32_t TextFlags() const;
  // Not while the component is read, with AutoSize off or RoundBackground on.
  bool CanAutoSize() const;

 private:
  std::unique_ptr<TKwLightClass> FLight;
  bool FAutoSize = true;
  TVerticalAlignment FAlignmentVertical = taAlignTop;
  TAlignment FAlignmentHorizontal = taLeftJustify;
  bool FWordWap = false;
  TEllipsisPosition FEllipsisPosition = epNone;
  int32_t FRoundSize = 5;
  bool FRoundBackground = false;
};

class TRiDuzeLabel : public TRiDuzeCustomLabel {
 public:
  explicit TRiDuzeLabel(vcl::TComponent* AOwner) : TRiDuzeCustomLabel(AOwner) {}
  String ClassName() const override { return u"TRiDuzeLabel"; }
};

// The caption's extent in Canvas's font as DrawText lays it out: with
// WrapWidth > 0 the lines are broken at words to fit that width (the result
// keeps at most that width unless a single word is wider), otherwise only at
// line breaks.
vcl::TSize MeasureLabelText(vcl::TCanvas& Canvas, const String& Text, int32_t WrapWidth);

}  // namespace riduze
