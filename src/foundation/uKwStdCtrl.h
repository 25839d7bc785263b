#pragma once
// TKwHookWindowProc: a non-visual component that, placed on a form, puts its
// own message handler (NewWndProc) in front of the form's WindowProc and
// takes it out again when it is destroyed. The form skin derives from it.
//
// Chaining. Each hook saves the handler it found (FOldWindowProc) and
// installs its own, so hooks on one form form a chain in creation order: the
// newest sees every message first and each passes on by calling the handler
// it saved. A message a hook does not pass on never reaches the form.
//
// Removal splices the hook out of the chain wherever it sits: when it is the
// form's current handler the form gets the saved one back; when a newer hook
// saved it, that hook's saved handler becomes this one's. Removal in any
// order is therefore safe. A handler installed over a hook by someone else
// (not a TKwHookWindowProc) cannot be looked into; the handler it saved
// stays callable after the hook is gone and passes every message straight
// on to what the hook had saved.
//
// The hook also comes out as soon as its form starts being deleted, before
// the form's window is destroyed: the form's own handler is in place again
// when its window goes. A derived class that overrides Notification calls
// the inherited one.
//
// Nothing is hooked in design mode or when the owner is not a form.

#include <memory>

#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

namespace vcl {
class TForm;
}

namespace riduze {

class TKwHookWindowProc : public vcl::TComponent {
 public:
  explicit TKwHookWindowProc(vcl::TComponent* AOwner);
  ~TKwHookWindowProc() override;
  TKwHookWindowProc(const TKwHookWindowProc&) = delete;
  TKwHookWindowProc& operator=(const TKwHookWindowProc&) = delete;
  rtl::String ClassName() const override { return u"TKwHookWindowProc"; }

  // The form whose messages this component sees; nil in design mode or when
  // the owner is not a form. Stays set after the hook came out.
  vcl::TForm* DestForm() const { return FDestForm; }
  // True while the handler is in the form's chain.
  bool Hooked() const { return FLink != nullptr; }

  // Every message of the form, before the form's own handler. The base
  // passes it on unchanged to the saved handler. Overrides handle what they
  // want and call the inherited one for what they pass on.
  virtual void NewWndProc(vcl::TMessage& Message);

  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

  // What the installed handler holds; opaque outside the unit.
  struct TLink;

 protected:
  // Takes the handler out of the chain (see the header); harmless when it
  // is not in.
  void Unhook();

  vcl::TWndMethod FOldWindowProc;  // the handler found when hooking; empty when nothing was hooked
  vcl::TForm* FDestForm = nullptr;  // borrowed: the owner, when it is a form (run time only)

 private:
  std::shared_ptr<TLink> FLink;  // shared with the installed handler; nil when not hooked
};

}  // namespace riduze
