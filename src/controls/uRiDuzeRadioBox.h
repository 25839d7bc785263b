#pragma once
// The skinned radio box: one of a group is on. A group is the radio boxes
// of one parent with the same GroupIndex; checking one turns the others off.
//
// Frames of the default strip "RiDuzeRadiobtn": 0 unchecked, 1 checked,
// 2 checked under the mouse, 3 unchecked under the mouse (not the check
// box's order: a strip set through Pictures follows this one).
//
// Events. OnChanged follows every change of Checked. OnClick follows a
// user's click only: Click fires it when Checked differs from the state
// last reported (FOldChecked), and SetChecked updates that state first, so
// a check from code, from Space or from an arrow key raises OnChanged alone.
//
// Input:
//  - A left press on an unchecked box takes the focus, checks it and turns
//    the group off (OnChanged); the release inside clicks (OnClick). A
//    checked box ignores presses. A release outside is no click, and the
//    check made by the press is then taken as reported, so a later click
//    on the already checked box raises nothing.
//  - Space checks (once per press; auto-repeat is ignored).
//  - Arrow keys move the focus to the next (Right, Down) or previous (Left,
//    Up) focusable box of the group in tab order, wrapping around, and
//    check it. A box alone in its group leaves the arrows to the form.
//  - Tab enters a group at its checked box (or, with none checked that can
//    take the focus, at the first that can): the others are no tab stops.
//  - BM_CLICK acts as a user's click through the parent's WM_COMMAND
//    reflected as CN_COMMAND (see uRiDuzeCheckBox.h); CN_COMMAND BN_CLICKED
//    checks as a press and release inside do, BN_DBLCLK double-clicks.
//  - The caption's accelerator takes the focus; the state does not change.

#include "src/controls/uRiDuzeCheckBox.h"

namespace riduze {

class TRiDuzeRadioBox : public TRiDuzeCustomControl {
 public:
  explicit TRiDuzeRadioBox(vcl::TComponent* AOwner);
  ~TRiDuzeRadioBox() override;
  String ClassName() const override { return u"TRiDuzeRadioBox"; }

  bool Checked() const { return FChecked; }
  // On a change: stores the state as reported; when it became true, turns
  // the group off and calls Click; then DoChanged. Repaints in every case.
  void SetChecked(bool Value);
  const TKwResID& Pictures() const { return FPictures; }
  void SetPictures(const TKwResID& Value);
  TKwLightClass* Light() const { return FLight.get(); }
  void SetLight(TKwLightClass* Value) { FLight->Assign(Value); }
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t Value) { FGroupIndex = Value; }
  bool MouseInControl() const { return FMouseInControl; }

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // OnClick only when Checked differs from the state last reported.
  void Click() override;
  virtual void DoChanged();
  bool IsTabStop() const override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWnd() override;

 private:
  // SetChecked(false) on every other radio box of the parent with this GroupIndex.
  void TurnSiblingsOff();
  // The group's boxes (this one included) in the parent's tab order.
  void GetGroup(std::vector<TRiDuzeRadioBox*>& Group) const;
  // A user's check: checked, the group off, OnChanged; Click follows.
  void CheckByUser();
  // Focuses and checks the next focusable box of the group; False when
  // there is none but this one.
  bool MoveInGroup(bool GoForward);

  bool FChecked = false;
  bool FOldChecked = false;  // the state last reported through Click (or set through SetChecked)
  TKwResID FPictures;
  bool FMouseInControl = false;
  std::unique_ptr<TKwLightClass> FLight;  // owned; its changes repaint
  int32_t FGroupIndex = 0;
  TNotifyEvent FOnChanged;
};

}  // namespace riduze
