/*
 * Holds the gallery's page table and the input helpers that page scripts use. GalleryPages builds
 * the table once and then returns it. TPageScript looks up named controls and injects mouse and
 * key input on the desktop, pumping messages after each step. It also records a held button and
 * held keys so that Release can let them go.
 */
#include "apps/gallery/Pages.h"

#include <stdexcept>

#include "platform/rtl/String.h"
#include "platform/win/Win.h"

namespace gallery {

const std::vector<TGalleryPage>& GalleryPages() {
  // A function-local static, built on the first call and returned as the same vector afterwards;
  // the row order is the page list's order.
  static const std::vector<TGalleryPage> pages = {
      {"skin-images", u"Skin images",
       u"The pictures of the default skin, as the image store holds them. Point at one for its details.",
       BuildSkinImagesPage, ScriptSkinImagesPage},
      {"forms-and-controls", u"Forms and controls",
       u"Plain controls of the platform: nested panels, aligned children, focus, the keyboard and the mouse.",
       BuildFormsPage, ScriptFormsPage},
      {"menus", u"Menus",
       u"The toolkit's popup menus: images, shortcuts, checks, radio groups, separators and submenus.",
       BuildMenusPage, ScriptMenusPage},
      {"labels", u"Labels",
       u"Skinned labels: alignments, word wrap, ellipsis, glow and badges; mark-up with styles, scripts and links.",
       BuildLabelsPage, ScriptLabelsPage},
      {"buttons", u"Buttons",
       u"The skin's buttons: push, default, toggle, grouped, drop-down, image, tool, animated, repeat and link buttons.",
       BuildButtonsPage, ScriptButtonsPage},
      {"checks", u"Checks & switches",
       u"Skinned check boxes, radio groups and switches drawn from state strips, with the mouse and the keyboard.",
       BuildChecksPage, ScriptChecksPage},
      {"panels", u"Skinned panels",
       u"Panels over a picture: alpha fills, gradients, captions and border lines; border panels with hot frames.",
       BuildPanelsPage, ScriptPanelsPage},
      {"svg", u"SVG pictures",
       u"SVG icons recoloured live, tinted, at several sizes and greyed, and animated documents playing.",
       BuildSvgPage, ScriptSvgPage},
  };
  return pages;
}

// --- TPageScript ----------------------------------------------------------------------

vcl::TControl* TPageScript::FindControl(const vcl::String& Name) const {
  // A component with this name that is not a control counts as no match and also throws
  // std::runtime_error.
  if (auto* c = dynamic_cast<vcl::TControl*>(FOwner->FindComponent(Name))) return c;
  throw std::runtime_error("gallery: no page control named " + rtl::UTF8Encode(Name));
}

// The centre in client pixels: a 96 by 32 button is hovered at (48, 16).
void TPageScript::Hover(vcl::TControl* Control) { Hover(Control, Control->Width() / 2, Control->Height() / 2); }

void TPageScript::Hover(vcl::TControl* Control, int32_t X, int32_t Y) {
  const vcl::TPoint p = Control->ClientToScreen({X, Y});
  FDesktop.MouseMove(p.X, p.Y);
  FDesktop.Pump();
  // Pumped again so that messages queued by the move and by UpdateMouseControl are both handled
  // before the script goes on.
  vcl::UpdateMouseControl();
  FDesktop.Pump();
}

void TPageScript::Press(vcl::TControl* Control) {
  Hover(Control);
  FDesktop.MouseDown();
  // Recorded so that Release sends a button-up only after a press.
  FButtonDown = true;
  FDesktop.Pump();
}

void TPageScript::Release() {
  if (FButtonDown) FDesktop.MouseUp();
  FButtonDown = false;
  // Keys go back up in the order KeyDown pressed them.
  for (win::WORD k : FKeysDown) FDesktop.KeyUp(k);
  FKeysDown.clear();
  FDesktop.Pump();
}

void TPageScript::KeyDown(win::WORD VirtualKey) {
  FDesktop.KeyDown(VirtualKey);
  FKeysDown.push_back(VirtualKey);
  FDesktop.Pump();
}

void TPageScript::Click(vcl::TControl* Control) {
  Press(Control);
  Release();
}

void TPageScript::Key(win::WORD VirtualKey) {
  FDesktop.KeyPress(VirtualKey);
  FDesktop.Pump();
}

void TPageScript::Type(const std::u16string& Text) {
  FDesktop.TypeText(Text);
  FDesktop.Pump();
}

// Only moves the clock; unlike the other calls, it does not pump.
void TPageScript::Wait(uint32_t Ms) { FDesktop.AdvanceTime(Ms); }

void TPageScript::Capture() {
  // Pumped first so that paints still queued show in the picture.
  FDesktop.Pump();
  FCapture();
  FCaptured = true;
}

}  // namespace gallery
