#include "src/foundation/uKwStdCtrl.h"

#include <utility>

#include "platform/vcl/Forms.h"

namespace riduze {

// The state the installed handler and the component share. The handler
// outlives the component wherever someone else kept a copy of it.
struct TKwHookWindowProc::TLink {
  TKwHookWindowProc* Hook = nullptr;  // nil once the hook came out
  vcl::TWndMethod Next;               // where a dead hook's handler sends messages
};

namespace {

// The handler in the form's chain. Its type is what lets a hook recognise
// other hooks' handlers when it splices itself out.
struct THookHandler {
  std::shared_ptr<TKwHookWindowProc::TLink> Link;

  void operator()(vcl::TMessage& Message) const {
    // Splicing may replace (and so destroy) this handler object while it
    // runs: only locals are used from here on.
    const std::shared_ptr<TKwHookWindowProc::TLink> link = Link;
    if (link->Hook) {
      link->Hook->NewWndProc(Message);
    } else if (link->Next) {
      const vcl::TWndMethod next = link->Next;
      next(Message);
    }
  }
};

const THookHandler* HandlerOf(const vcl::TWndMethod& Proc) { return Proc.target<THookHandler>(); }

}  // namespace

TKwHookWindowProc::TKwHookWindowProc(vcl::TComponent* AOwner) : TComponent(AOwner) {
  if (ComponentState().Contains(vcl::csDesigning)) return;
  auto* form = dynamic_cast<vcl::TForm*>(AOwner);
  if (!form) return;
  FDestForm = form;
  FOldWindowProc = form->WindowProc();
  FLink = std::make_shared<TLink>();
  FLink->Hook = this;
  form->SetWindowProc(THookHandler{FLink});
  // Told when the form starts being deleted, before its window goes.
  form->FreeNotification(this);
}

TKwHookWindowProc::~TKwHookWindowProc() { Unhook(); }

void TKwHookWindowProc::NewWndProc(vcl::TMessage& Message) {
  if (!FOldWindowProc) return;
  // A copy: the call may end with this hook spliced out or a newer one
  // rewiring FOldWindowProc.
  const vcl::TWndMethod old = FOldWindowProc;
  old(Message);
}

void TKwHookWindowProc::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove || !FDestForm || AComponent != FDestForm) return;
  Unhook();
  // Owned by the form, the hook dies with it and may still name it; moved to
  // another owner it must forget the form.
  if (Owner() != FDestForm) FDestForm = nullptr;
}

void TKwHookWindowProc::Unhook() {
  if (!FLink) return;
  const std::shared_ptr<TLink> link = std::move(FLink);
  if (FDestForm) {
    const THookHandler* top = HandlerOf(FDestForm->WindowProc());
    if (top && top->Link == link) {
      FDestForm->SetWindowProc(FOldWindowProc);
    } else {
      // Down the chain to the handler that saved ours. Each step is a hook
      // handler; a foreign one ends the walk (it cannot be looked into).
      for (const THookHandler* h = top; h;) {
        TLink& l = *h->Link;
        vcl::TWndMethod& saved = l.Hook ? l.Hook->FOldWindowProc : l.Next;
        const THookHandler* next = HandlerOf(saved);
        if (next && next->Link == link) {
          saved = FOldWindowProc;
          break;
        }
        h = next;
      }
    }
  }
  // Whoever still holds our handler reaches what we had saved.
  link->Hook = nullptr;
  link->Next = FOldWindowProc;
}

}  // namespace riduze
