/*
 * Draws and drives a two-state skinned check box whose checked state lives in the component, not
 * in a system button. DrawCheckStripBody copies one frame of a four-frame strip onto the back
 * buffer and writes the caption beside it. DrawBody picks that frame from FChecked and the hover
 * flag that HandleTwoStateMessage keeps up to date. WndProc lets HandleTwoStateMessage consume the
 * messages the check box and the radio box share, then toggles through Toggle, and so through
 * SetChecked, on reflected BN_CLICKED, Space and left presses. NotifyParentClicked sends BM_CLICK
 * through the parent window, so a parent that is a toolkit control can deliver it back as
 * CN_COMMAND.
 */
#include "src/controls/uRiDuzeCheckBox.h"

#include <cmath>

#include "platform/text/DrawText.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/vcl/Menus.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "src/resources/uRiDuzeResManager.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;
using vcl::TRect;

namespace {

// The check box's strip: unchecked, unchecked hot, checked, checked hot.
int CheckBoxFrame(bool Checked, bool Hot) { return (Checked ? 2 : 0) + (Hot ? 1 : 0); }

}  // namespace

void DrawCheckStripBody(vcl::TControl* Control, TBitmap32* Bmp32, const TKwResID& Pictures, int Frame,
                        const TKwLightClass& Light, int Gap) {
  TRiDuzeImage* strip = TRiDuzeResManagerObj()->GetImageByName(Pictures, true);
  // A missing or empty strip returns before the caption too, so the control then shows only its
  // background.
  if (!strip || strip->Empty()) return;
  // The frames are cut where SpliteImg would cut them (Round(width / 4)
  // apart) and drawn straight out of the strip, so nothing is allocated.
  const int fw = int(std::nearbyint(double(strip->Width()) / 4));
  const int fh = strip->Height();
  if (fw <= 0) return;
  const int w = Control->Width(), h = Control->Height();
  const bool rightToLeft = Control->UseRightToLeftReading();
  // In right-to-left reading the box is flush with the right edge: with width 113 and frame width
  // 13 it starts at x = 100.
  const int x = rightToLeft ? w - fw : 0;
  // Integer halves: a height of 17 and a frame height of 13 give y = 8 - 6 = 2.
  const int y = h / 2 - fh / 2;
  // Frame 3 of a 52-pixel strip (fw 13) takes the source columns starting at 39.
  const TRect src = rtl::Bounds(fw * Frame, 0, fw, fh);
  Bmp32->Draw(x, y, src, *strip);

  const String& caption = Control->Caption();
  if (caption.empty()) return;
  // The text area leaves out the box and the gap: with fw 13 and Gap 3, a left-to-right caption
  // starts at x = 16.
  const TRect textRect = rightToLeft ? rtl::Rect(0, 0, w - fw - Gap, h) : rtl::Rect(fw + Gap, 0, w, h);
  uint32_t flags = text::DT_SINGLELINE | text::DT_VCENTER;
  if (rightToLeft) flags |= text::DT_RIGHT | text::DT_RTLREADING;
  vcl::TBitmap32Canvas tb(*Bmp32);
  tb.Font().Assign(&Control->Font());
  SetDPIScaledFont(Control, &tb.Font());
  // The glow is painted first so that the plain text lands on top of it.
  if (Light.Active())
    DrawEffectText(Bmp32, tb.Font().Desc(), textRect, caption, flags, 0, Light.Color(), Light.BlurRadius(), false);
  if (!Control->Enabled()) tb.Font().SetColor(13750737);  // $D1D1D1
  tb.Textout(textRect, flags, caption);
}

// Each handled case returns true so that the caller stops; false lets the caller's own switch, or
// the base, see the message.
bool HandleTwoStateMessage(TRiDuzeCustomControl* Control, TMessage& M, bool Checked, bool& MouseIn) {
  switch (M.Msg) {
    case BM_SETCHECK:
    case BM_GETCHECK:
      // The base runs first and its result is then overwritten, so the answer always follows the
      // component's Checked and BM_SETCHECK's WParam changes nothing.
      Control->TRiDuzeCustomControl::WndProc(M);
      M.Result = Checked ? 1 : 0;
      if (M.Msg == BM_SETCHECK) Control->Invalidate();
      return true;
    case BM_CLICK:
      // A disabled control ignores BM_CLICK. When the parent reflects the click back as
      // CN_COMMAND, it is not performed here as well, which would toggle twice.
      if (Control->Enabled() && !NotifyParentClicked(Control))
        Control->Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      Control->TRiDuzeCustomControl::WndProc(M);
      // Only LParam 0 updates MouseIn and repaints; other values pass through the base alone.
      if (M.LParam == 0) {
        MouseIn = M.Msg == CM_MOUSEENTER;
        Control->Invalidate();
      }
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Control->TRiDuzeCustomControl::WndProc(M);
      Control->Invalidate();
      return true;
    case CM_DIALOGCHAR:
      // Returning false when the key is not the caption's accelerator, or when focus is
      // impossible, leaves the character for other controls.
      if (!vcl::IsAccel(WORD(M.WParam), Control->Caption()) || !Control->CanFocus()) return false;
      Control->SetFocus();
      M.Result = 1;
      return true;
    default: return false;
  }
}

bool NotifyParentClicked(vcl::TWinControl* Control) {
  if (!Control->HandleAllocated()) return false;
  const HWND self = Control->Handle();
  const HWND parent = GetParent(self);
  if (!parent) return false;
  // The control's ID is the low word of GWLP_ID, the value that BN_CLICKED carries in WM_COMMAND.
  const WORD id = LOWORD(uintptr_t(GetWindowLongPtr(self, GWLP_ID)));
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(self));
  return vcl::FindControl(parent) != nullptr;
}

// --- TRiDuzeCheckBox -----------------------------------------------------------------------------

TRiDuzeCheckBox::TRiDuzeCheckBox(vcl::TComponent* AOwner)
    : TRiDuzeCustomControl(AOwner), FPictures(u"RiDuzeCheckBox"), FLight(std::make_unique<TKwLightClass>()) {
  // Any change to the glow settings repaints the box.
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  SetTabStop(true);
  // Keeps the position and sets the default size of 113 by 17.
  SetBounds(Left(), Top(), 113, 17);
}

TRiDuzeCheckBox::~TRiDuzeCheckBox() = default;

void TRiDuzeCheckBox::SetChecked(bool Value) {
  // Equal values return early, so OnChanged fires only on a real change.
  if (Value == FChecked) return;
  FChecked = Value;
  Invalidate();
  DoChanged();
}

void TRiDuzeCheckBox::SetPictures(const TKwResID& Value) {
  if (Value == FPictures) return;
  FPictures = Value;
  Invalidate();
}

void TRiDuzeCheckBox::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TRiDuzeCheckBox::CreateWnd() {
  TRiDuzeCustomControl::CreateWnd();
  // A re-created window announces the state the component kept.
  Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRiDuzeCheckBox::DrawBody(TBitmap32* Bmp32) {
  TRiDuzeCustomControl::DrawBody(Bmp32);
  // Checked adds 2 and hover adds 1, so checked and hot give frame 3. The gap is 3 pixels scaled
  // to the control's DPI.
  DrawCheckStripBody(this, Bmp32, FPictures, CheckBoxFrame(FChecked, FMouseInControl), *FLight,
                     GetDPIScaledPixels(this, 3));
}

void TRiDuzeCheckBox::WndProc(TMessage& M) {
  if (HandleTwoStateMessage(this, M, FChecked, FMouseInControl)) return;
  switch (M.Msg) {
    case CN_COMMAND:
      switch (HIWORD(M.WParam)) {
        case BN_CLICKED:
          // Toggle runs before Click, so OnClick handlers already see the new state.
          Toggle();
          Click();
          break;
        case BN_DBLCLK: DblClick(); break;
        default: break;
      }
      return;
    case WM_KEYDOWN:
      // The base runs first, so the key events fire before the toggle.
      TRiDuzeCustomControl::WndProc(M);
      // M.WParam is 0 when OnKeyDown took the key.
      if (M.WParam == VK_SPACE && !IsKeyRepeat(M.LParam)) Toggle();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The base handles the press first, then focus and state change. The second press of a
      // double click arrives as WM_LBUTTONDBLCLK and toggles again, so a double click leaves the
      // state as it was.
      TRiDuzeCustomControl::WndProc(M);
      if (CanFocus()) SetFocus();
      Toggle();
      return;
    default: break;
  }
  TRiDuzeCustomControl::WndProc(M);
}

}  // namespace riduze
