#include "src/controls/detail/Bridge.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"

namespace riduze {

void DrawParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const rtl::TRect& R) {
  vcl::TWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent) {
    Dest->Clear(0xFFFFFFFF);
    return;
  }
  if (auto* src = dynamic_cast<IKwBackgroundPictureSource*>(parent); src && R.Width() > 0 && R.Height() > 0) {
    gr32::TBitmap32* pic = src->GetBackgroundPicture();
    if (pic) {
      Dest->Draw(0, 0, R, *pic);
      return;
    }
  }
  win::TBitmapDC dc(Dest);
  if (!dc.Handle()) return;
  win::TDCSaver saver(dc.Handle());
  win::SetViewportOrgEx(dc.Handle(), -Control->Left(), -Control->Top(), nullptr);
  win::IntersectClipRect(dc.Handle(), 0, 0, parent->ClientWidth(), parent->ClientHeight());
  parent->SetControlState(parent->ControlState() + vcl::csPaintCopy);
  parent->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(dc.Handle()), reinterpret_cast<win::LPARAM>(dc.Handle()));
  parent->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(dc.Handle()), 0);
  parent->SetControlState(parent->ControlState() - vcl::csPaintCopy);
}

std::vector<rtl::TObject*>& SkinnedControls() {
  static std::vector<rtl::TObject*> list;
  return list;
}
void RegisterSkinnedControl(rtl::TObject* C) { SkinnedControls().push_back(C); }
void UnregisterSkinnedControl(rtl::TObject* C) {
  auto& l = SkinnedControls();
  l.erase(std::remove(l.begin(), l.end(), C), l.end());
}

}  // namespace riduze
