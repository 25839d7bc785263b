#pragma once
// The skinned panels.
//
// Contents:
//   TRiDuzeCustomPanel   a transparent control with a body of its own: a
//                        colour at Alpha (or a two-colour gradient), a
//                        background image, a centred caption and a border of
//                        one or two lines per side
//   TRiDuzePanel         the panel as applications place it
//   TRiDuzeBorderPanel   a panel framed by a nine-block frame image (normal
//                        or hot) of which only the outer 2 pixels are copied;
//                        the base of the list and combo boxes
//
// The panel's body (DrawBody) has two paths that differ only in the fill's
// alpha and the custom-draw event: with Alpha 255 (or while designing) the
// colour is opaque and OnCustomDraw is not raised; otherwise the colour is
// blended at Alpha and OnCustomDraw runs after the caption, before the
// border. Alpha 0 fills nothing.
//
// The panel's Color hides the base control's: the base keeps white for its
// opaque fill (Transparent False) and its clear on resize.

#include <cstdint>

#include "src/controls/uRiDuzeCtrls.h"

namespace riduze {

class TRiDuzeCustomPanel : public TRiDuzeCustomControl {
 public:
  explicit TRiDuzeCustomPanel(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TRiDuzeCustomPanel"; }

  // --- fill ------------------------------------------------------------------------------
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value);
  TKwPngFillType BackgroundFillType() const { return FBackgroundFillType; }
  void SetBackgroundFillType(TKwPngFillType Value);
  const TKwResID& BackgroundImage() const { return FBackgroundImage; }
  void SetBackgroundImage(const TKwResID& Value);
  // Where a ftNormal image is drawn; take effect at the next repaint.
  int32_t BackgroundOffsetX() const { return FBackgroundOffsetX; }
  void SetBackgroundOffsetX(int32_t Value) { FBackgroundOffsetX = Value; }
  int32_t BackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetY(int32_t Value) { FBackgroundOffsetY = Value; }

  // --- gradient (BackgroundFillType ftGradient) --------------------------------------------
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value);
  TGradientAlign GradientAlign() const { return FGradientAlign; }
  void SetGradientAlign(TGradientAlign Value);
  // Percent of the width (horizontal) or height (vertical) each ramp covers.
  int32_t GradientSize() const { return FGradientSize; }
  void SetGradientSize(int32_t Value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);

  // --- border and caption -----------------------------------------------------------------
  TSides BorderSides() const { return FBorderSides; }
  void SetBorderSides(TSides Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  uint8_t BorderAlpha() const { return FBorderAlpha; }
  void SetBorderAlpha(uint8_t Value);
  // A white inner line inside each outer line.
  bool DoubleBorder() const { return FDoubleBorder; }
  void SetDoubleBorder(bool Value);
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);

  // On the back buffer after the caption (not with Alpha 255).
  const TKwCustomDrawEvent& OnCustomDraw() const { return FOnCustomDraw; }
  void SetOnCustomDraw(TKwCustomDrawEvent Value) { FOnCustomDraw = std::move(Value); }

  // Shrinks the children's area by 1 per bordered side (2 with DoubleBorder).
  void AdjustClientRect(vcl::TRect& Rect) override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  virtual void DrawBorder(gr32::TBitmap32* Bmp32);

  void WndProc(TMessage& Message) override;

 protected:
  // The caption centred on the bitmap, in the control's font (CaptionVisible).
  void DrawCaption(gr32::TBitmap32* Bmp32);
  void GradientFill(gr32::TBitmap32* Bmp32);

 private:
  TSides FBorderSides = AllSides;
  uint8_t FAlpha = 192;
  TColor FColor = vcl::clWhite;
  TColor FBorderColor = 14273466;  // $D9CBBA
  bool FDoubleBorder = true;
  TKwResID FBackgroundImage;
  TKwCustomDrawEvent FOnCustomDraw;
  int32_t FBackgroundOffsetX = 0, FBackgroundOffsetY = 0;  // pixels
  uint8_t FBorderAlpha = 255;
  TKwPngFillType FBackgroundFillType = ftNormal;
  bool FCaptionVisible = false;
  int32_t FGradientSize = 60;  // percent
  TColor FGradientStartColor = 16761926;  // $FFC446
  TGradientAlign FGradientAlign = gaCenter;
  TColor FGradientEndColor = 16644339;  // $FDF8F3
  TGradientDirection FGradientDirection = gdVertical;
  gr32::TBitmap32 FGradient;  // scratch of the gradient fill (ftGradient only), kept between paints
};

class TRiDuzePanel : public TRiDuzeCustomPanel {
 public:
  explicit TRiDuzePanel(vcl::TComponent* AOwner) : TRiDuzeCustomPanel(AOwner) {}
  String ClassName() const override { return u"TRiDuzePanel"; }
};

// The frame image (BorderEffectHot while hovered or focused with
// ActiveHotFrame, else BorderEffectNormal) is stretched over a copy of the
// finished body and only its outer 2 pixels are copied back, whatever
// NCSize is; the inside keeps the content.
class TRiDuzeBorderPanel : public TRiDuzePanel {
 public:
  explicit TRiDuzeBorderPanel(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TRiDuzeBorderPanel"; }

  bool ActiveHotFrame() const { return FActiveHotFrame; }
  void SetActiveHotFrame(bool Value);
  const TKwResID& BorderEffectNormal() const { return FBorderEffectNormal; }
  void SetBorderEffectNormal(const TKwResID& Value);
  const TKwResID& BorderEffectHot() const { return FBorderEffectHot; }
  void SetBorderEffectHot(const TKwResID& Value);
  // Focus inside (set by descendants' inner editors) and mouse over.
  bool InControl() const { return FInControl; }
  void SetInControl(bool Value);
  bool OverControl() const { return FOverControl; }
  void SetOverControl(bool Value);
  // Mouse enter and leave change the hot state.
  bool CMMouse() const { return FCMMouse; }
  void SetCMMouse(bool Value) { FCMMouse = Value; }
  // The children's margin on every side.
  int32_t NCSize() const { return FNCSize; }
  void SetNCSize(int32_t Value) { FNCSize = Value; }

  // ViaMouse: sets OverControl, else InControl, to InFocus, and repaints.
  virtual void UpdateFrame(bool ViaMouse, bool InFocus);

  void AdjustClientRect(vcl::TRect& Rect) override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void WndProc(TMessage& Message) override;

 private:
  bool FInControl = false;
  bool FOverControl = false;
  bool FCMMouse = true;
  TKwResID FBorderEffectHot;
  TKwResID FBorderEffectNormal;
  bool FActiveHotFrame = true;
  int32_t FNCSize = 2;  // pixels
  gr32::TBitmap32 FFrame;  // scratch: the body with the frame image over it (kept between paints)
};

}  // namespace riduze
