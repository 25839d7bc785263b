/*
 * Implements actions, the links that tie clients to them, and the action lists that hold them. A
 * client's link registers in its action's FClients. Each TCustomAction setter first passes the new
 * value to every TActionLink whose Is*Linked holds, then stores it, then calls Change, which tells
 * OnChange and each link that is still registered. Execute and Update run as chains: the action
 * list's handler, then the application's, then the action's own handler, then the application's
 * dispatch. Actions and lists hold plain pointers to each other, and each side clears the other's
 * pointer when it is destroyed.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/vcl/Forms.h"

namespace vcl {

// --- TBasicActionLink ----------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  // Leaving the action here keeps its FClients free of a destroyed link.
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  // Returning early on the same action skips an unregister and re-register pair that would change
  // nothing.
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  // The handler may delete the action, or the client and with it this link:
  // after it runs only the action is touched, and only while it lives.
  TBasicAction* action = FAction;
  // The copied pointer keeps the flag itself alive even if the handler destroys the action, whose
  // destructor sets the flag to false.
  const std::shared_ptr<bool> alive = action->FAlive;
  // SetActionComponent free-notifies AComponent, so if AComponent is deleted during the run,
  // Notification clears the pointer instead of leaving it dangling.
  action->SetActionComponent(AComponent);
  bool result = false;
  try {
    result = action->Execute();
  } catch (...) {
    // On an exception, ActionComponent is still reset before the exception goes on.
    if (*alive) action->SetActionComponent(nullptr);
    throw;
  }
  if (*alive) action->SetActionComponent(nullptr);
  return result;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (FOnChange) {
    // The handler runs from a copy, so a handler that replaces OnChange does not destroy the
    // function while it is running.
    TNotifyEvent h = FOnChange;
    h(FAction);
  }
}

// --- TBasicAction ----------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  *FAlive = false;
  // Components linked to us heard of our end through the free notification
  // and let go; links of other clients are cut here.
  for (TBasicActionLink* l : FClients) l->FAction = nullptr;
  FClients.clear();
}

// The result is true whenever a handler is assigned, whatever the handler did.
bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  TNotifyEvent h = FOnExecute;
  h(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  TNotifyEvent h = FOnUpdate;
  h(this);
  return true;
}

// Moves the free notification from the old component to the new one, so only the current one can
// clear FActionComponent.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TBasicAction::SetOnExecute(TNotifyEvent Value) {
  // Links get the new handler before the action stores it, in the same order the TCustomAction
  // setters use. The loop runs over a copy in case a link unlinks.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients))
    if (l->IsOnExecuteLinked()) l->SetOnExecute(Value);
  FOnExecute = std::move(Value);
  Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  // A duplicate registration is ignored, so each link is told of a change only once.
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

void TBasicAction::Change() {
  if (FOnChange) {
    TNotifyEvent h = FOnChange;
    h(this);
  }
  // A copy: a client may unlink while it reacts.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients))
    if (std::find(FClients.begin(), FClients.end(), l) != FClients.end()) l->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // This stops a later SetActionComponent from calling RemoveFreeNotification on a component that
  // has already been destroyed.
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// --- TContainedAction --------------------------------------------------------------------------

TContainedAction::~TContainedAction() {
  // Leaving the list here keeps the list's FActions free of a destroyed action.
  if (FActionList) FActionList->RemoveAction(this);
}

bool TContainedAction::Execute() {
  // A list that is not asNormal stops the chain before any handler is asked.
  if (FActionList && FActionList->State() != asNormal) return false;
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  TApplication* app = AssignedApplication();
  if (app && app->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  // This is the last resort. Update makes the same call with false.
  return app && app->DispatchAction(true, this);
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->State() != asNormal) return false;
  if (FActionList && FActionList->UpdateAction(this)) return true;
  TApplication* app = AssignedApplication();
  if (app && app->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return app && app->DispatchAction(false, this);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  // AddAction sets FActionList. Passing nil only leaves the current list.
  if (Value) Value->AddAction(this);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The action is removed before the clamp. Example: in a list of 3, SetIndex(10) clamps to 2 (the
  // end) and SetIndex(-1) clamps to 0.
  Value = std::clamp(Value, 0, int(list.size()));
  list.insert(list.begin() + Value, this);
  FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  // A parent that is not an action list is ignored.
  if (auto* l = dynamic_cast<TCustomActionList*>(Value)) SetActionList(l);
}

// --- TActionLink -----------------------------------------------------------------------------

bool TActionLink::IsCaptionLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
// Like IsCaptionLinked above, each of these holds exactly when the linked action is a
// TCustomAction, and is false without an action. Overrides may compare the client's value as well.
bool TActionLink::IsCheckedLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsEnabledLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsHelpContextLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsHintLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsShortCutLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsVisibleLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }

// --- TCustomAction ---------------------------------------------------------------------------

template <class F>
void TCustomAction::ForEachLink(F Fn) {
  // This runs over a copy so that Fn may unlink, and only TActionLink clients are passed to Fn.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) Fn(*al);
}

bool TCustomAction::Execute() {
  if (ActionList() && ActionList()->State() != asNormal) return false;
  // Updating first lets OnUpdate disable the action before Enabled is checked.
  Update();
  // Checked is toggled before the handler runs. In a group, only unchecked to checked: a checked
  // action with GroupIndex 2 stays checked.
  if (FEnabled && FAutoCheck && (!FChecked || FGroupIndex == 0)) SetChecked(!FChecked);
  return FEnabled && TContainedAction::Execute();
}

bool TCustomAction::Update() {
  const bool handled = TContainedAction::Update();
  // Nobody keeps the state of an action nothing can run: it shows disabled.
  if (!handled && FDisableIfNoHandler && !OnExecute() && !(ActionList() && ActionList()->OnExecute()))
    SetEnabled(false);
  return handled;
}

bool TCustomAction::DoHint(String& HintStr) {
  // With no OnHint, the hint is shown as it is.
  bool canShow = true;
  if (FOnHint) FOnHint(HintStr, canShow);
  return canShow;
}

void TCustomAction::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsCaptionLinked()) L.SetCaption(Value);
  });
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking makes re-entry a no-op, for example a link that calls back into SetChecked. TGuard
  // resets the flag even on an exception.
  if (FChecking || Value == FChecked) return;
  FChecking = true;
  struct TGuard {
    bool& B;
    ~TGuard() { B = false; }
  } guard{FChecking};
  ForEachLink([&](TActionLink& L) {
    if (L.IsCheckedLinked()) L.SetChecked(Value);
  });
  FChecked = Value;
  // Only checking enforces the group. Example: A, B and C share group 1 and B is checked;
  // A.SetChecked(true) unchecks B, and C returns early because it is already unchecked.
  if (FGroupIndex > 0 && FChecked && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (a && a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
    }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  if (TCustomActionList* list = ActionList()) {
    if (list->State() == asSuspended) {
      // While suspended, the value is stored without telling the links or firing Change.
      FEnabled = Value;
      return;
    }
    // In asSuspendedEnabled any request becomes true, so disabling is ignored.
    if (list->State() == asSuspendedEnabled) Value = true;
    if (Value == FEnabled) return;
  }
  ForEachLink([&](TActionLink& L) {
    if (L.IsEnabledLinked()) L.SetEnabled(Value);
  });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsVisibleLinked()) L.SetVisible(Value);
  });
  FVisible = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (Value == FHint) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsHintLinked()) L.SetHint(Value);
  });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsImageIndexLinked()) L.SetImageIndex(Value);
  });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsShortCutLinked()) L.SetShortCut(Value);
  });
  FShortCut = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (Value == FHelpContext) return;
  ForEachLink([&](TActionLink& L) {
    if (L.IsHelpContextLinked()) L.SetHelpContext(Value);
  });
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  // Links are not told and no Change fires here. Only the group members are unchecked, through
  // SetChecked.
  FGroupIndex = Value;
  // A checked action joining a group unchecks the others there.
  if (FChecked && FGroupIndex > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (a && a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
    }
}

// --- TCustomActionList ---------------------------------------------------------------------------

TCustomActionList::~TCustomActionList() {
  // Clearing the back pointers stops action destructors from calling RemoveAction on this list.
  for (TContainedAction* a : FActions) a->FActionList = nullptr;
  FActions.clear();
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FActions[size_t(Index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  // The handler reports success by setting handled. Without a handler the result is false.
  if (FOnExecute) FOnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnUpdate) FOnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  // Leaving asSuspendedEnabled does not restore any earlier Enabled values.
  FState = Value;
  if (Value == asSuspendedEnabled)
    for (TContainedAction* a : std::vector<TContainedAction*>(FActions))
      if (auto* c = dynamic_cast<TCustomAction*>(a)) {
        // Enabling is what the state is for: done as in the normal state.
        FState = asNormal;
        c->SetEnabled(true);
        FState = asSuspendedEnabled;
      }
}

void TCustomActionList::AddAction(TContainedAction* Action) {
  // Leaving the old list fires that list's Change as well as this one's.
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  // An action not in the list is a no-op.
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  // No Change while the list is being destroyed.
  if (!ComponentState().Contains(csDestroying)) Change();
}

void TCustomActionList::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only the actions owned by Root are reported.
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  // Only this list's own actions are reordered; other children are ignored.
  if (auto* a = dynamic_cast<TContainedAction*>(Child); a && a->FActionList == this) a->SetIndex(Order);
}

}  // namespace vcl
