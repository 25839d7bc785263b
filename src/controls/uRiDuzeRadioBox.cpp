/*
 * Implements the skinned radio box. Code checks it through SetChecked and input through
 * CheckByUser, and both turn off the other boxes of the group. Only the input path leaves
 * FOldChecked behind, so only the Click that follows it raises OnClick. The group is rebuilt on
 * each use from the parent's children with the same GroupIndex, in tab order, and decides Tab
 * entry, arrow moves and whether arrow keys are requested.
 */
#include "src/controls/uRiDuzeRadioBox.h"

#include <algorithm>

#include "platform/vcl/Menus.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;

namespace {

// The radio box's strip: unchecked, checked, checked hot, unchecked hot.
int RadioBoxFrame(bool Checked, bool Hot) {
  if (Checked) return Hot ? 2 : 1;
  return Hot ? 3 : 0;
}

}  // namespace

TRiDuzeRadioBox::TRiDuzeRadioBox(vcl::TComponent* AOwner)
    : TRiDuzeCustomControl(AOwner), FPictures(u"RiDuzeRadiobtn"), FLight(std::make_unique<TKwLightClass>()) {
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  SetTabStop(true);
  // Sets the default size of 113 by 17 and keeps the current position.
  SetBounds(Left(), Top(), 113, 17);
}

TRiDuzeRadioBox::~TRiDuzeRadioBox() = default;

void TRiDuzeRadioBox::SetChecked(bool Value) {
  if (Value != FChecked) {
    FChecked = Value;
    // With the new state already stored as reported, the Click below returns at its first test, so
    // a change from code raises OnChanged but never OnClick.
    FOldChecked = Value;
    if (Value) {
      // Siblings are switched with SetChecked(false), which never enters this branch, so turning
      // them off does not recurse.
      TurnSiblingsOff();
      Click();
    }
    DoChanged();
  }
  Invalidate();
}

void TRiDuzeRadioBox::SetPictures(const TKwResID& Value) {
  if (Value == FPictures) return;
  FPictures = Value;
  Invalidate();
}

void TRiDuzeRadioBox::Click() {
  // Equal states mean the current state has already been reported and there is nothing new to
  // raise.
  if (FChecked == FOldChecked) return;
  FOldChecked = FChecked;
  TRiDuzeCustomControl::Click();
}

void TRiDuzeRadioBox::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TRiDuzeRadioBox::TurnSiblingsOff() {
  vcl::TWinControl* p = Parent();
  if (!p) return;
  for (int i = 0; i < p->ControlCount(); ++i) {
    auto* r = dynamic_cast<TRiDuzeRadioBox*>(p->Controls(i));
    // This box and boxes with another GroupIndex are left as they are.
    if (r && r != this && r->FGroupIndex == FGroupIndex) r->SetChecked(false);
  }
}

void TRiDuzeRadioBox::GetGroup(std::vector<TRiDuzeRadioBox*>& Group) const {
  Group.clear();
  vcl::TWinControl* p = Parent();
  if (!p) return;
  std::vector<vcl::TWinControl*> order;
  p->GetTabOrderList(order);
  for (vcl::TWinControl* c : order) {
    auto* r = dynamic_cast<TRiDuzeRadioBox*>(c);
    // Only direct children of the same parent count; any other control in the tab-order list is
    // skipped.
    if (r && r->Parent() == p && r->FGroupIndex == FGroupIndex) Group.push_back(r);
  }
}

bool TRiDuzeRadioBox::IsTabStop() const {
  // Without a tab stop or a parent the group plays no part, and the base flag is returned.
  if (!TabStop() || !Parent()) return TabStop();
  std::vector<TRiDuzeRadioBox*> group;
  GetGroup(group);
  // The entry is the first checked box that can take the focus, and failing that the first
  // focusable one. Example: with A unchecked, B checked and C in tab order, only B answers true;
  // if B cannot be focused, A does.
  const TRiDuzeRadioBox* entry = nullptr;
  for (TRiDuzeRadioBox* r : group)
    if (r->FChecked && r->TabStop() && r->CanFocus()) {
      entry = r;
      break;
    }
  if (!entry)
    for (TRiDuzeRadioBox* r : group)
      if (r->TabStop() && r->CanFocus()) {
        entry = r;
        break;
      }
  // A box that cannot take the focus is never asked; keep its own answer.
  return entry ? entry == this : true;
}

void TRiDuzeRadioBox::CheckByUser() {
  // An already checked box stays as it is and raises nothing.
  if (FChecked) return;
  // FChecked is set directly instead of through SetChecked, so FOldChecked keeps the old state and
  // the Click after it finds a difference.
  FChecked = true;
  TurnSiblingsOff();
  DoChanged();
}

bool TRiDuzeRadioBox::MoveInGroup(bool GoForward) {
  std::vector<TRiDuzeRadioBox*> group;
  GetGroup(group);
  const auto self = std::find(group.begin(), group.end(), this);
  if (self == group.end()) return false;
  // Indices wrap: with four boxes and this one at 0, moving back visits 3, 2 and 1 in that order.
  const size_t n = group.size(), at = size_t(self - group.begin());
  for (size_t k = 1; k < n; ++k) {
    TRiDuzeRadioBox* r = group[GoForward ? (at + k) % n : (at + n - k) % n];
    if (!r->CanFocus()) continue;
    r->SetFocus();
    // The check goes through SetChecked, so it turns the group off and raises OnChanged but no
    // OnClick.
    r->SetChecked(true);
    return true;
  }
  return false;
}

void TRiDuzeRadioBox::CreateWnd() {
  TRiDuzeCustomControl::CreateWnd();
  Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRiDuzeRadioBox::DrawBody(TBitmap32* Bmp32) {
  TRiDuzeCustomControl::DrawBody(Bmp32);
  DrawCheckStripBody(this, Bmp32, FPictures, RadioBoxFrame(FChecked, FMouseInControl), *FLight, 3);
}

void TRiDuzeRadioBox::WndProc(TMessage& M) {
  // Messages that the shared two-state helper handles end here.
  if (HandleTwoStateMessage(this, M, FChecked, FMouseInControl)) return;
  switch (M.Msg) {
    case CN_COMMAND:
      switch (HIWORD(M.WParam)) {
        case BN_CLICKED:
          CheckByUser();
          Click();
          Invalidate();
          break;
        case BN_DBLCLK: DblClick(); break;
        default: break;
      }
      return;
    case WM_GETDLGCODE: {
      // The base result comes first, and DLGC_WANTARROWS is then added to it.
      TRiDuzeCustomControl::WndProc(M);
      // The arrows stay with the group while it has somewhere to go.
      std::vector<TRiDuzeRadioBox*> group;
      GetGroup(group);
      const bool others = std::any_of(group.begin(), group.end(),
                                      [this](TRiDuzeRadioBox* r) { return r != this && r->CanFocus(); });
      if (others) M.Result |= DLGC_WANTARROWS;
      return;
    }
    case WM_KEYDOWN:
      TRiDuzeCustomControl::WndProc(M);
      switch (M.WParam) {
        case VK_SPACE:
          if (!IsKeyRepeat(M.LParam)) SetChecked(true);
          break;
        case VK_RIGHT:
        case VK_DOWN: MoveInGroup(true); break;
        case VK_LEFT:
        case VK_UP: MoveInGroup(false); break;
        default: break;
      }
      return;
    case WM_KEYUP:
      TRiDuzeCustomControl::WndProc(M);
      if (M.WParam == VK_SPACE) Invalidate();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TRiDuzeCustomControl::WndProc(M);
      if (CanFocus()) SetFocus();
      CheckByUser();
      return;
    case WM_LBUTTONUP:
      TRiDuzeCustomControl::WndProc(M);
      // A release outside made no click: the press's check counts as
      // reported, or the next click on this (checked) box would raise it.
      FOldChecked = FChecked;
      Invalidate();
      return;
    default: break;
  }
  TRiDuzeCustomControl::WndProc(M);
}

}  // namespace riduze
