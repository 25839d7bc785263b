/*
 * Draws the skinned buttons and the link label. The three button bodies take the look from the
 * base class's state, copy that look's frame of the strip into FFace and stretch it over the
 * buffer. They then add layers, the arrow area and the caption, and end with FinishBody. The
 * animate button instead shows frames that Reload cuts from a strip; Reload runs again on each
 * change of strip, speed or DPI. A timer steps an index forwards through the frames while the
 * pointer is in and backwards after it leaves; the link label tracks the pointer itself only to
 * choose its font.
 */
#include "src/controls/uRiDuzeButton.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "src/resources/uRiDuzeResManager.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;

// --- TRiDuzeButton -------------------------------------------------------------------------

TRiDuzeButton::TRiDuzeButton(vcl::TComponent* AOwner) : TRiDuzeCustomButton(AOwner) {
  SetCaptionVisible(true);
  // Five frames in the strip; the four looks use the first four.
  TPngPictures& p = *Pictures();
  p.SetImage(u"RiDuzeButton");
  p.SetCount(5);
  p.SetNormal(0);
  p.SetHot(1);
  p.SetPressed(2);
  p.SetDisable(3);
  p.SetActive(true);
  SetBounds(Left(), Top(), 75, 27);
}

void TRiDuzeButton::DrawBody(TBitmap32* Bmp32) {
  rtl::TUpdateGuard<TBitmap32> update(*Bmp32);
  TRect R = ClientRect();
  const TKwButtonLook look = Look();
  const bool face = GetLookImage(*Pictures(), look, &FFace);
  // Only the caption uses R, so pressing moves the text by PressedOffset while the face still
  // fills the whole buffer.
  if (look == TKwButtonLook::Pressed) R.Offset(PressedOffset(), PressedOffset());
  if (face) StretchBitmap(&FFace, Bmp32, false);
  if (LayerMode()) DrawLayers(Bmp32);
  DrawDropdownMenu(Bmp32);
  if (CaptionVisible()) {
    TRect T = R;
    // The caption stops where the arrow area begins; without a menu that area is empty and takes
    // nothing. For example, a 12-pixel arrow area leaves 63 of 75 pixels.
    T.Right -= DropdownMenuRect().Width();
    DrawCaption(Bmp32, T, look);
  }
  FinishBody(Bmp32, true);
}

// --- TRiDuzeToolButton -----------------------------------------------------------------------

TRiDuzeToolButton::TRiDuzeToolButton(vcl::TComponent* AOwner) : TRiDuzeCustomButton(AOwner) {
  FLight = std::make_unique<TKwLightClass>();
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  TPngPictures& p = *Pictures();
  p.SetActive(true);
  p.SetImage(u"RiDuzeFlatBtn");
  p.SetCount(3);
  p.SetNormal(0);
  p.SetHot(1);
  p.SetPressed(2);
  SetBounds(Left(), Top(), 22, 22);
}

void TRiDuzeToolButton::SetImage(const TKwResID& Value) {
  if (Value == FImage) return;
  FImage = Value;
  Invalidate();
}

TKwButtonLook TRiDuzeToolButton::Look() const {
  if (MouseIn() && !Down()) return TKwButtonLook::Hot;
  if (MouseIsDown() || Down()) return TKwButtonLook::Pressed;
  return TKwButtonLook::Normal;
}

void TRiDuzeToolButton::DrawBody(TBitmap32* Bmp32) {
  rtl::TUpdateGuard<TBitmap32> update(*Bmp32);
  const TRect R = ClientRect();
  TRect C = R, I = R;
  // Offsets are stored at 96 dpi and scaled to the control's DPI here.
  C.Left += GetDPIScaledPixels(this, CaptionOffset()->X());
  C.Top += GetDPIScaledPixels(this, CaptionOffset()->Y());
  I.Left += GetDPIScaledPixels(this, ImageOffset()->X());
  I.Top += GetDPIScaledPixels(this, ImageOffset()->Y());
  const TKwButtonLook look = Look();
  const bool face = GetLookImage(*Pictures(), look, &FFace);
  // Pressed, the caption moves by 1 pixel whenever PressedOffset is positive, whatever its size,
  // while the icon moves by PressedOffset. The icon is drawn from I's top-left, so only its
  // horizontal shift shows.
  if (look == TKwButtonLook::Pressed) {
    if (PressedOffset() > 0) {
      C.Left += 1;
      C.Bottom += 1;
    }
    I.Left += PressedOffset();
    I.Bottom += PressedOffset();
  }
  if (face) StretchBitmap(&FFace, Bmp32, false);
  if (LayerMode()) DrawLayers(Bmp32);
  DrawDropdownMenu(Bmp32);
  if (!FImage.empty())
    if (TRiDuzeImage* icon = TRiDuzeResManagerObj()->GetImageByName(FImage, true)) {
      const gr32::TDrawMode mode = icon->DrawMode();
      // Blending lets the icon's alpha show the face beneath; the stored image gets its earlier
      // draw mode back afterwards.
      icon->SetDrawMode(gr32::dmBlend);
      Bmp32->Draw(I.Left, I.Top, *icon);
      icon->SetDrawMode(mode);
    }
  if (CaptionVisible() && !Caption().empty()) {
    // Scales the hot font alongside Font before either is measured.
    SetDPIScaledFont(&Font(), HotFont());
    const text::TFontDesc font = (look == TKwButtonLook::Hot ? *HotFont() : Font()).Desc();
    const gr32::TColor32 color = gr32::Color32(font.Color);
    const TSize ext = text::GetTextExtentPoint32(font, Caption());
    TRect T = rtl::Rect(C.Left, C.Top, C.Left + ext.cx, C.Top + ext.cy);
    uint32_t format = 0;
    bool centred = false;
    // There are three layouts. Without wrap and with a zero offset, the text is centred on one
    // line in the whole client rect. With wrap, it breaks within C's width at the offset, with the
    // measured height. Otherwise, T is the text's own extent at the offset, drawn without
    // clipping.
    if (!WordWrap() && CaptionOffset()->X() == 0 && CaptionOffset()->Y() == 0) {
      T = C;
      format = text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE;
      centred = true;
    } else if (WordWrap()) {
      // Lines break within the room right of the caption's offset.
      format = text::DT_WORDBREAK;
      // The width is kept at least 1 when the offset leaves no room.
      const TSize size = text::MeasureText(Caption(), format, font, std::max(1, C.Width()));
      T = rtl::Rect(C.Left, C.Top, C.Right, C.Top + size.cy);
    }
    // The glow goes first so the text lands on top of it.
    if (FLight->Active())
      DrawEffectText(Bmp32, font, T, Caption(), format, 0, FLight->Color(), FLight->BlurRadius(), false);
    if (centred || WordWrap())
      text::DrawText(*Bmp32, Caption(), T, format, font, color);
    else
      text::DrawText(*Bmp32, Caption(), T, text::DT_NOCLIP, font, color);
  }
  FinishBody(Bmp32, false);
}

// --- TKwAnimatePicture -----------------------------------------------------------------------

void TKwAnimatePicture::Assign(const TPersistent* Source) {
  // Copies through the setters, so each one raises OnChanged; a single Assign can reload an
  // animate button twice.
  if (const auto* a = dynamic_cast<const TKwAnimatePicture*>(Source)) {
    SetPicture(a->FPicture);
    SetCount(a->FCount);
    return;
  }
  TPersistent::Assign(Source);
}

void TKwAnimatePicture::SetPicture(const TKwResID& Value) {
  if (Value == FPicture) return;
  FPicture = Value;
  DoChanged();
}

void TKwAnimatePicture::SetCount(int32_t Value) {
  FCount = Value;
  DoChanged();
}

void TKwAnimatePicture::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// --- TRiDuzeAnimateButton --------------------------------------------------------------------

TRiDuzeAnimateButton::TRiDuzeAnimateButton(vcl::TComponent* AOwner) : TRiDuzeCustomButton(AOwner) {
  // Each change of picture or count cuts the frames again and repaints.
  FAnimate = std::make_unique<TKwAnimatePicture>();
  FAnimate->SetOnChanged([this](TObject*) {
    Reload();
    Invalidate();
  });
  // The timer stays off until the pointer enters; the unique_ptr owns it, not a component owner.
  FTimer = std::make_unique<vcl::TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* Sender) { DoOnTimer(Sender); });
  SetCaptionVisible(false);
  SetBounds(Left(), Top(), 48, 48);
}

TRiDuzeAnimateButton::~TRiDuzeAnimateButton() { FreeDynImg(FFrames); }

void TRiDuzeAnimateButton::SetAnimateSpeed(uint32_t Value) {
  if (Value == FAnimateSpeed) return;
  FAnimateSpeed = Value;
  Reload();
  Invalidate();
}

// Found by searching FFrames for the shown pointer; -1 before the first tick or after Reload
// cleared it.
int32_t TRiDuzeAnimateButton::CurrentFrame() const {
  const auto it = std::find(FFrames.begin(), FFrames.end(), FCurrentFrame);
  return it == FFrames.end() ? -1 : int32_t(it - FFrames.begin());
}

void TRiDuzeAnimateButton::Reload() {
  // Cleared before the frames are freed or cut again, so no stale pointer survives.
  FCurrentFrame = nullptr;
  FAnimateIndex = 0;
  const int32_t count = FAnimate->Count();
  if (count <= 0) {
    FreeDynImg(FFrames);
    // Nothing is left to play: a running timer would tick for ever.
    FTimer->SetEnabled(false);
    return;
  }
  // A strip the store does not have leaves the frames as they were.
  TRiDuzeImage* strip = TRiDuzeResManagerObj()->GetImageByName(FAnimate->Picture(), true);
  if (!strip) return;
  SpliteImg(strip, count, FFrames);
  // One tick per frame, the sweep time spread over the frames with a 5 ms floor. For example, 80
  // ms over 8 frames gives 10 ms; over 20 frames, 4 becomes 5.
  FTimer->SetInterval(std::max<uint32_t>(5, FAnimateSpeed / uint32_t(count)));
}

void TRiDuzeAnimateButton::ScaleControlsForDpi(int32_t NewPPI) {
  TRiDuzeCustomButton::ScaleControlsForDpi(NewPPI);
  Reload();
}

void TRiDuzeAnimateButton::DoOnTimer(TObject*) {
  const int32_t n = int32_t(FFrames.size());
  // An index outside the frames, as after a re-cut to fewer frames, stops playing.
  if (FAnimateIndex < 0 || FAnimateIndex >= n) {
    FTimer->SetEnabled(false);
    return;
  }
  FCurrentFrame = FFrames[size_t(FAnimateIndex)];
  Invalidate();
  // Inside, the sweep stops on the last frame and holds it; outside, it runs back to frame 0 and
  // stops. With 4 frames: 0,1,2,3 on entry, then 3,2,1,0 after leaving.
  if (MouseIn()) {
    if (FAnimateIndex + 1 >= n)
      FTimer->SetEnabled(false);
    else
      ++FAnimateIndex;
  } else {
    if (FAnimateIndex - 1 < 0)
      FTimer->SetEnabled(false);
    else
      --FAnimateIndex;
  }
}

void TRiDuzeAnimateButton::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
      TRiDuzeCustomButton::WndProc(M);
      if (!IgnoreMouse() && !Designing() && M.LParam == 0) {
        // Entering always restarts from the first frame.
        FAnimateIndex = 0;
        FTimer->SetEnabled(true);
      }
      return;
    case CM_MOUSELEAVE:
      TRiDuzeCustomButton::WndProc(M);
      // Leaving keeps the index, so the backward sweep starts wherever the forward one reached.
      if (!IgnoreMouse() && !Designing() && M.LParam == 0) FTimer->SetEnabled(true);
      return;
    default: break;
  }
  TRiDuzeCustomButton::WndProc(M);
}

void TRiDuzeAnimateButton::DrawBody(TBitmap32* Bmp32) {
  rtl::TUpdateGuard<TBitmap32> update(*Bmp32);
  // At design time the frames may not have been cut yet; they are loaded on paint once a count and
  // a non-blank name exist.
  if (Designing() && FFrames.empty() && FAnimate->Count() > 0 && !rtl::Trim(FAnimate->Picture()).empty()) Reload();
  const TKwButtonLook look = Look();
  TRiDuzeImage* frame = nullptr;
  // The tick's frame shows while hot or playing; otherwise, at rest or pressed with the timer
  // stopped, the first frame shows.
  if (look == TKwButtonLook::Hot || FTimer->Enabled()) frame = FCurrentFrame;
  if (!frame && !FFrames.empty()) frame = FFrames.front();
  if (frame) {
    const int32_t shift = look == TKwButtonLook::Pressed ? 1 : 0;
    const gr32::TDrawMode mode = frame->DrawMode();
    frame->SetDrawMode(gr32::dmBlend);
    Bmp32->Draw(shift, shift, *frame);
    frame->SetDrawMode(mode);
  }
  if (CaptionVisible() && !Caption().empty()) {
    const text::TFontDesc font = Font().Desc();
    // Offsets here are unscaled, and the caption is always drawn in Font.
    TRect T = rtl::Rect(CaptionOffset()->X(), CaptionOffset()->Y(), Width(), Height());
    text::DrawText(*Bmp32, Caption(), T, text::DT_NOCLIP | text::DT_SINGLELINE, font, gr32::Color32(font.Color));
  }
  FinishBody(Bmp32, false);
}

// --- TKwURLButton ----------------------------------------------------------------------------

TKwURLButton::TKwURLButton(vcl::TComponent* AOwner) : TRiDuzeLabel(AOwner) {
  FFontHot = std::make_unique<vcl::TFont>();
  FFontHot->SetColor(vcl::clBlue);
  SetCursor(vcl::crHandPoint);
}

void TKwURLButton::Click() {
  TRiDuzeLabel::Click();
  // The label's click runs first, then the link takes the focus when it can.
  if (CanFocus()) SetFocus();
}

void TKwURLButton::DrawBody(TBitmap32* Bmp32) {
  // An empty buffer has nothing to draw on.
  if (Bmp32->Empty()) return;
  TRect R = ClientRect();
  uint32_t format = 0;
  switch (AlignmentHorizontal()) {
    case taLeftJustify: break;
    case taRightJustify: format |= text::DT_RIGHT; break;
    case taCenter: format |= text::DT_CENTER; break;
  }
  switch (AlignmentVertical()) {
    case taAlignTop: break;
    // Bottom or centred vertical alignment forces a single line.
    case taAlignBottom: format |= text::DT_BOTTOM | text::DT_SINGLELINE; break;
    case taVerticalCenter: format |= text::DT_VCENTER | text::DT_SINGLELINE; break;
  }
  SetDPIScaledFont(&Font(), FFontHot.get());
  const text::TFontDesc font = (FMouseIn ? *FFontHot : Font()).Desc();
  if (Light()->Active())
    DrawEffectText(Bmp32, font, R, Caption(), format, 0, Light()->Color(), Light()->BlurRadius(), false);
  // Disabled, the link looks it (as the label does).
  const gr32::TColor32 color = gr32::Color32(Enabled() ? font.Color : vcl::ColorToRGB(vcl::clGrayText));
  text::DrawText(*Bmp32, Caption(), R, format, font, color);
}

void TKwURLButton::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Only the hot font: none of the label's own hover handling.
      if (M.LParam == 0) {
        FMouseIn = M.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      TRiDuzeLabel::WndProc(M);
      return;
    default: break;
  }
  TRiDuzeLabel::WndProc(M);
}

}  // namespace riduze
