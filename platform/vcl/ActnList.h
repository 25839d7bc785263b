#pragma once
// Actions: one command (its caption, state and handler) shared by every
// control and menu item that shows it.
//
// Contents:
//   TBasicAction        OnExecute / OnUpdate, Execute / Update, the links of
//                       its clients, ActionComponent during Execute
//   TContainedAction    an action in an action list (Category, Index)
//   TCustomAction, TAction   Caption, Checked (with GroupIndex and
//                       AutoCheck), Enabled, Visible, Hint, ImageIndex,
//                       ShortCut, HelpContext, DisableIfNoHandler
//   TBasicActionLink, TActionLink   a client's side of the link: the client
//                       follows each property the action changes while the
//                       client's own value still equals the action's
//   TCustomActionList, TActionList   a set of actions with list-wide
//                       OnExecute / OnUpdate and suspension
//
// Execute asks, in order, until one handles it: the action list's
// OnExecute, the application's OnActionExecute, the action's OnExecute, then
// the active form's focused control and the form itself as targets
// (HandlesTarget / ExecuteTarget). Update asks the same way (OnUpdate,
// UpdateTarget). A TCustomAction first updates itself; a disabled one does
// not execute; AutoCheck toggles Checked (in a group, only to checked).
//
// Updating on idle: the application's idle time asks every showing form to
// update the actions of its visible controls (TCustomForm::UpdateActions).
//
// The link of a control is TControlActionLink (Controls.h). A client's
// Action property links it; deleting either side unlinks.
//
// GUI-thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Component.h"

namespace vcl {

class TBasicAction;
class TCustomActionList;

// A key with its modifiers: the virtual key in the low byte, scShift,
// scCtrl and scAlt above it; 0 is none.
using TShortCut = uint16_t;

// --- TBasicActionLink ------------------------------------------------------------------
class TBasicActionLink : public TObject {
 public:
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  ~TBasicActionLink() override;
  String ClassName() const override { return u"TBasicActionLink"; }

  TBasicAction* Action() const { return FAction; }
  // Registers with the new action (and leaves the old one).
  virtual void SetAction(TBasicAction* Value);
  TObject* Client() const { return FClient; }
  // Runs the action with AComponent as its ActionComponent.
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  // Called after every change of the action (the client re-reads it).
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  friend class TBasicAction;
  virtual void Change();
  // The client's handler follows the action's OnExecute while linked.
  virtual bool IsOnExecuteLinked() const { return true; }
  virtual void SetOnExecute(const TNotifyEvent& /*Value*/) {}

  TObject* FClient;                  // borrowed: whoever owns this link
  TBasicAction* FAction = nullptr;   // borrowed; it lists this link while set
  TNotifyEvent FOnChange;
};

// --- TBasicAction ------------------------------------------------------------------------
class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBasicAction() override;
  String ClassName() const override { return u"TBasicAction"; }

  // OnExecute; True when there was one.
  virtual bool Execute();
  // OnUpdate; True when there was one.
  virtual bool Update();
  // Target actions: whether Target is one this action works on, and the work.
  virtual bool HandlesTarget(TObject* /*Target*/) { return false; }
  virtual void UpdateTarget(TObject* /*Target*/) {}
  virtual void ExecuteTarget(TObject* /*Target*/) {}

  // The client that runs the action (set for the length of a link's Execute).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);
  const TNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TNotifyEvent Value);
  const TNotifyEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent Value) { FOnUpdate = std::move(Value); }
  // Fired by Change, before the links hear of it.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  int ClientCount() const { return int(FClients.size()); }
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Tells OnChange and every link that something changed.
  virtual void Change();

  std::vector<TBasicActionLink*> FClients;  // borrowed; each link unregisters itself
  TComponent* FActionComponent = nullptr;   // borrowed, free-notified

 private:
  friend class TBasicActionLink;
  // False once destroyed: a link running the action checks it afterwards.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TNotifyEvent FOnExecute, FOnUpdate, FOnChange;
};

// --- TContainedAction --------------------------------------------------------------------
class TContainedAction : public TBasicAction {
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  String ClassName() const override { return u"TContainedAction"; }

  bool Execute() override;
  bool Update() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  // Position in the action list, -1 without one.
  int Index() const;
  void SetIndex(int Value);

  bool HasParent() const override { return FActionList != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;  // borrowed; the list holds this action
  String FCategory;
};

// --- TActionLink ---------------------------------------------------------------------------
// The property side of a link: TCustomAction calls the setters before it
// changes its own value, so Is*Linked can compare the client's value with
// the action's old one.
class TActionLink : public TBasicActionLink {
 public:
  using TBasicActionLink::TBasicActionLink;
  String ClassName() const override { return u"TActionLink"; }

 protected:
  friend class TCustomAction;
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHelpContextLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsVisibleLinked() const;
  virtual void SetCaption(const String& /*Value*/) {}
  virtual void SetChecked(bool /*Value*/) {}
  virtual void SetEnabled(bool /*Value*/) {}
  virtual void SetHelpContext(int /*Value*/) {}
  virtual void SetHint(const String& /*Value*/) {}
  virtual void SetImageIndex(int /*Value*/) {}
  virtual void SetShortCut(TShortCut /*Value*/) {}
  virtual void SetVisible(bool /*Value*/) {}
};

// --- TCustomAction / TAction -------------------------------------------------------------------
using THintEvent = std::function<void(String& HintStr, bool& CanShow)>;

class TCustomAction : public TContainedAction {
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
  String ClassName() const override { return u"TCustomAction"; }

  // Updates, then (when enabled) toggles Checked for AutoCheck and runs.
  bool Execute() override;
  // With nothing handling the update and DisableIfNoHandler, an action
  // without OnExecute disables itself.
  bool Update() override;
  // OnHint may change the hint or refuse it; True shows it.
  virtual bool DoHint(String& HintStr);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking one action of a GroupIndex > 0 unchecks the others of its list.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
  const THintEvent& OnHint() const { return FOnHint; }
  void SetOnHint(THintEvent Value) { FOnHint = std::move(Value); }

 private:
  template <class F>
  void ForEachLink(F Fn);

  String FCaption;
  String FHint;
  bool FChecked = false;
  bool FChecking = false;  // SetChecked is unchecking the group
  bool FEnabled = true;
  bool FVisible = true;
  bool FAutoCheck = false;
  bool FDisableIfNoHandler = true;
  int FImageIndex = -1;
  int FHelpContext = 0;
  int FGroupIndex = 0;
  TShortCut FShortCut = 0;
  THintEvent FOnHint;
};

class TAction : public TCustomAction {
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  String ClassName() const override { return u"TAction"; }
};

// --- TCustomActionList / TActionList --------------------------------------------------------------
using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

enum class TActionListState : uint8_t {
  asNormal,
  asSuspended,         // nothing executes or updates; Enabled changes are only stored
  asSuspendedEnabled,  // as asSuspended, and every action is enabled
};
using enum TActionListState;

class TCustomActionList : public TComponent {
 public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  String ClassName() const override { return u"TCustomActionList"; }

  int ActionCount() const { return int(FActions.size()); }
  // A bad index raises EListError.
  TContainedAction* Actions(int Index) const;
  // The list's OnExecute / OnUpdate; True when it handled the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);
  const TActionEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TActionEvent Value) { FOnExecute = std::move(Value); }
  const TActionEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TActionEvent Value) { FOnUpdate = std::move(Value); }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

 private:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  void Change();

  std::vector<TContainedAction*> FActions;  // borrowed; each action leaves when destroyed
  TActionListState FState = asNormal;
  TActionEvent FOnExecute, FOnUpdate;
  TNotifyEvent FOnChange;
};

class TActionList : public TCustomActionList {
 public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
  String ClassName() const override { return u"TActionList"; }
};

}  // namespace vcl
