/*
 * Implements the skinned switch. Input toggles FChecked through SetChecked, which repaints and
 * raises OnChanged. FMouseIn and FMouseDown track hover and press and choose the frame of the ON
 * or OFF strip at paint time. WndProc first applies the steps that depend on FCanFocused and then
 * passes every message to HandleMessage, which calls the base handler before it updates its own
 * state.
 */
#include "src/controls/uRiDuzeSwitchButton.h"

#include <cmath>

#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/win/Input.h"
#include "src/controls/uRiDuzeCheckBox.h"
#include "src/resources/uRiDuzeResManager.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;

namespace {

// Frames are never cut more than this many from one picture.
constexpr int32_t kMaxFrames = 16384;

// Each strip is cut into three frames, with normal, hot and pressed at indices 0, 1 and 2.
void SetUpPicture(TPngPictures& P, const TKwResID& Image) {
  P.SetImage(Image);
  P.SetActive(true);
  P.SetCount(3);
  P.SetNormal(0);
  P.SetHot(1);
  P.SetPressed(2);
}

}  // namespace

TRiDuzeSwitchButton::TRiDuzeSwitchButton(vcl::TComponent* AOwner)
    : TRiDuzeCustomControl(AOwner),
      FImageOFF(std::make_unique<TPngPictures>()),
      FImageON(std::make_unique<TPngPictures>()),
      FCaptionOFF(u"关闭"),
      FCaptionON(u"开启") {
  // Mouse capture makes the release arrive here even when it happens outside the control, so
  // FMouseDown is cleared.
  SetControlStyle({vcl::csCaptureMouse, vcl::csClickEvents, vcl::csDoubleClicks});
  SetUpPicture(*FImageON, u"RiDuzeSwitch_on");
  SetUpPicture(*FImageOFF, u"RiDuzeSwitch_off");
  // A picture changed through its properties shows at once.
  FImageON->SetPicturesChanged([this](TObject*) { Invalidate(); });
  FImageOFF->SetPicturesChanged([this](TObject*) { Invalidate(); });
  SetBounds(Left(), Top(), 34, 18);
  SetTabStop(true);
}

TRiDuzeSwitchButton::~TRiDuzeSwitchButton() = default;

void TRiDuzeSwitchButton::SetChecked(bool Value) {
  // Setting the same state raises nothing and does not repaint.
  if (Value == FChecked) return;
  FChecked = Value;
  DoChange();
}

void TRiDuzeSwitchButton::DoChange() {
  Invalidate();
  if (FOnChanged) FOnChanged(this);
}

void TRiDuzeSwitchButton::SetCaptionVisible(bool Value) {
  if (Value == FCaptionVisible) return;
  FCaptionVisible = Value;
  Invalidate();
}

void TRiDuzeSwitchButton::SetCaptionON(const String& Value) {
  if (Value == FCaptionON) return;
  FCaptionON = Value;
  Invalidate();
}

void TRiDuzeSwitchButton::SetCaptionOFF(const String& Value) {
  if (Value == FCaptionOFF) return;
  FCaptionOFF = Value;
  Invalidate();
}

void TRiDuzeSwitchButton::SetCaptionAlign(TKwSwitchButtonCaptionAlign Value) {
  if (Value == FCaptionAlign) return;
  FCaptionAlign = Value;
  Invalidate();
}

void TRiDuzeSwitchButton::DrawBody(TBitmap32* Dst) {
  TPngPictures& pic = FChecked ? *FImageON : *FImageOFF;
  const String& caption = FChecked ? FCaptionON : FCaptionOFF;
  TRiDuzeImage* strip = pic.Image().empty() ? nullptr : TRiDuzeResManagerObj()->GetImageByName(pic.Image(), true);
  const int32_t count = pic.Count();
  // Returning here also skips the caption and the custom-draw event.
  if (!strip || strip->Empty() || count < 1 || count > kMaxFrames) return;
  // Press takes precedence over hover, and hover over the normal frame.
  const int32_t index = FMouseDown ? pic.Pressed() : FMouseIn ? pic.Hot() : pic.Normal();
  // The frames lie where SpliteImg cuts them; an index outside them names no frame.
  const int32_t fw = int32_t(std::nearbyint(double(strip->Width()) / count));
  const int32_t fh = strip->Height();
  if (fw <= 0 || index < 0 || index >= count) return;

  int32_t x = 0;
  if (FCaptionVisible) {
    vcl::TBitmap32Canvas tb(*Dst);
    tb.Font().Assign(&Font());
    SetDPIScaledFont(this, &tb.Font());
    const vcl::TSize ext = tb.TextExtent(caption);
    // Example: a control 18 high and a caption 12 high give ty = 3.
    const int32_t ty = (Height() - ext.cy) / 2;
    if (FCaptionAlign == sbcaLeft) {
      tb.Textout(GetDPIScaledPixels(this, 4), ty, caption);
      // Example, where the scaled gaps stay 4 and 6: a caption 24 wide puts the picture at x = 4 +
      // 24 + 6 = 34.
      x = GetDPIScaledPixels(this, 4) + ext.cx + GetDPIScaledPixels(this, 6);
    } else {
      // Right alignment leaves the picture at x = 0 and writes the caption past the frame width.
      tb.Textout(fw + GetDPIScaledPixels(this, 6), ty, caption);
    }
  }
  // The source rectangle is frame index of the strip: with fw 33 and index 2 it starts at x = 66.
  Dst->Draw(x, (Height() - fh) / 2, rtl::Bounds(fw * index, 0, fw, fh), *strip);
  if (FCustomDraw) FCustomDraw(this, Dst);
}

void TRiDuzeSwitchButton::WndProc(TMessage& M) {
  if (FCanFocused) {
    // These steps run before HandleMessage, which still passes the message on; a toggle from Space
    // needs a fresh key-down.
    if (M.Msg == WM_KEYDOWN && M.WParam == VK_SPACE && !IsKeyRepeat(M.LParam)) SetChecked(!FChecked);
    // The focus goes through the window handle, and only outside the designer when the control is
    // not focused already.
    if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && !Designing() && !Focused() && HandleAllocated())
      win::SetFocus(Handle());
  }
  HandleMessage(M);
}

void TRiDuzeSwitchButton::HandleMessage(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
      TRiDuzeCustomControl::WndProc(M);
      // A non-zero LParam names a child control instead of this one, so the hover state changes
      // only for the switch itself.
      if (M.LParam == 0) {
        FMouseIn = true;
        Invalidate();
      }
      return;
    case CM_MOUSELEAVE:
      TRiDuzeCustomControl::WndProc(M);
      if (M.LParam == 0) {
        FMouseIn = false;
        Invalidate();
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TRiDuzeCustomControl::WndProc(M);
      FMouseDown = true;
      // The toggle happens on the press, so each press of a double click toggles again.
      SetChecked(!FChecked);
      // The pressed frame shows even when the state did not change.
      Invalidate();
      return;
    case WM_LBUTTONUP:
      TRiDuzeCustomControl::WndProc(M);
      FMouseDown = false;
      Invalidate();
      return;
    case WM_CANCELMODE:
      // The press ends without a release (the capture went elsewhere).
      TRiDuzeCustomControl::WndProc(M);
      FMouseDown = false;
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TRiDuzeCustomControl::WndProc(M);
      // Repaints so the caption is measured and drawn with the new font.
      Invalidate();
      return;
    default: break;
  }
  TRiDuzeCustomControl::WndProc(M);
}

}  // namespace riduze
