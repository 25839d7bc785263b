#pragma once
// The skinned check box: a two-state control that paints its box from a
// four-frame state strip and its caption beside it. No system button is
// wrapped; the state lives in the component.
//
// Contents:
//   TRiDuzeCheckBox        toggles by mouse press, Space, BM_CLICK
//   DrawCheckStripBody     the body the check box and the radio box share
//
// Frames of the default strip "RiDuzeCheckBox": 0 unchecked, 1 unchecked
// under the mouse, 2 checked, 3 checked under the mouse (the radio box's
// strip orders them differently, see uRiDuzeRadioBox.h).
//
// Input:
//  - A left press takes the focus and toggles (OnChanged); the release
//    inside clicks (OnClick). Each press of a double click toggles.
//  - Space toggles on key-down, once per press: auto-repeated key-downs
//    (previous-state bit 30 of the key data) are ignored.
//  - BM_CLICK acts as a user's click: the parent window hears BN_CLICKED in
//    WM_COMMAND, which the toolkit reflects back as CN_COMMAND; CN_COMMAND
//    BN_CLICKED toggles and clicks, BN_DBLCLK double-clicks. A box in a
//    window that is not a control (nothing reflects) handles it directly.
//  - The caption's accelerator takes the focus; the state does not change.
//  - BM_SETCHECK only answers and repaints (1 checked, 0 not): the state is
//    set through Checked. BM_GETCHECK answers the same.

#include "src/controls/uRiDuzeCtrls.h"

namespace riduze {

class TRiDuzeCheckBox : public TRiDuzeCustomControl {
 public:
  explicit TRiDuzeCheckBox(vcl::TComponent* AOwner);
  ~TRiDuzeCheckBox() override;
  String ClassName() const override { return u"TRiDuzeCheckBox"; }

  bool Checked() const { return FChecked; }
  // On a change: stores, repaints, DoChanged.
  void SetChecked(bool Value);
  // The strip's resource ID.
  const TKwResID& Pictures() const { return FPictures; }
  void SetPictures(const TKwResID& Value);
  // The caption's glow; SetLight copies the settings.
  TKwLightClass* Light() const { return FLight.get(); }
  void SetLight(TKwLightClass* Value) { FLight->Assign(Value); }
  // While the mouse is over the control.
  bool MouseInControl() const { return FMouseInControl; }

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  virtual void DoChanged();
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWnd() override;

 private:
  void Toggle() { SetChecked(!FChecked); }

  bool FChecked = false;
  TKwResID FPictures;
  bool FMouseInControl = false;
  std::unique_ptr<TKwLightClass> FLight;  // owned; its changes repaint
  TNotifyEvent FOnChanged;
};

// Draws frame Frame of the four-frame strip Pictures on Bmp32 (vertically
// centred; at the left, or at the right edge in right-to-left reading) and
// the control's caption in the rest of the height beside it, Gap pixels
// away: single line, vertically centred, left-aligned (right-aligned in
// right-to-left reading), with Light's glow when it is active and in light
// grey ($D1D1D1) when the control is disabled. Without the strip nothing is
// drawn, not even the caption.
void DrawCheckStripBody(vcl::TControl* Control, gr32::TBitmap32* Bmp32, const TKwResID& Pictures, int Frame,
                        const TKwLightClass& Light, int Gap);

// Whether a key message's key data marks an auto-repeated key-down
// (previous-state bit 30).
constexpr bool IsKeyRepeat(win::LPARAM KeyData) { return (KeyData & (win::KF_REPEAT << 16)) != 0; }

// The messages the check box and the radio box answer alike: the check
// state queries (the answer is Checked; BM_SETCHECK only repaints), BM_CLICK
// (BN_CLICKED to the parent, reflected back as CN_COMMAND), hover (MouseIn
// follows it), a repaint on focus changes, and the caption's accelerator
// (takes the focus, state unchanged). True when M was handled.
bool HandleTwoStateMessage(TRiDuzeCustomControl* Control, TMessage& M, bool Checked, bool& MouseIn);

// Sends the parent window BN_CLICKED for Control's window as a button
// clicked by the user would. True when the parent is a control that
// reflects it back as CN_COMMAND; False when no one will (no parent window,
// or one that is not a control).
bool NotifyParentClicked(vcl::TWinControl* Control);

}  // namespace riduze
