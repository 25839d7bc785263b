// Actions: a control linked to an action follows it and runs it, the order
// in which Execute and Update are asked, AutoCheck and groups, suspension,
// target actions, updating on idle, and unlinking when either side goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// An action that works on focused test buttons (a target action).
class TButtonAction : public vcl::TAction {
 public:
  using TAction::TAction;
  // Targets in the order the action was asked to work on them, so tests can compare the whole
  // sequence.
  std::vector<vcl::TObject*> Executed, Updated;
  // Only test buttons are accepted as targets; any other focused control is passed over.
  bool HandlesTarget(vcl::TObject* Target) override { return dynamic_cast<TTestButton*>(Target) != nullptr; }
  void ExecuteTarget(vcl::TObject* Target) override { Executed.push_back(Target); }
  void UpdateTarget(vcl::TObject* Target) override { Updated.push_back(Target); }
};

class VclActions : public VclTest {
 protected:
  void Cleanup() override {
    // The application is torn down before the base cleanup, so handlers set on vcl::Application()
    // in one test do not reach the next.
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  vcl::TForm* MakeForm() {
    // The form is owned by the application, so tests never delete it themselves.
    auto* f = new vcl::TForm(vcl::Application());
    f->SetBounds(100, 100, 300, 200);
    return f;
  }
  // Lets the application's loop reach its idle time once.
  void Idle() {
    // HandleMessage handles one message; this no-op step supplies it before the loop's idle time.
    D->QueueStep([] {});
    vcl::Application()->HandleMessage();
  }
};

TEST_F(VclActions, ALinkedControlFollowsTheActionAndClickRunsIt) {
  vcl::TForm* f = MakeForm();
  auto* list = new vcl::TActionList(f);
  auto* action = new vcl::TAction(f);
  action->SetActionList(list);
  action->SetCaption(u"&Save");
  action->SetHint(u"Save|Saves the file");
  std::vector<vcl::TComponent*> runs;
  // ActionComponent is read inside the handler to record which control ran the action.
  action->SetOnExecute([&](vcl::TObject* S) { runs.push_back(static_cast<vcl::TBasicAction*>(S)->ActionComponent()); });
  auto* button = new TTestButton(f);
  button->SetParent(f);
  button->SetBounds(10, 10, 80, 30);
  // Linking copies the action's caption and hint into the button and marks it as an action client.
  button->SetAction(action);
  EXPECT_EQ(button->Action(), action);
  EXPECT_TRUE(button->ControlStyle().Contains(vcl::csActionClient));
  EXPECT_EQ(button->Caption(), u"&Save");
  EXPECT_EQ(button->Hint(), u"Save|Saves the file");
  EXPECT_EQ(action->ClientCount(), 1);

  struct Case {
    const char* Name;
    std::function<void()> Change;
    std::function<bool()> Follows;
  };
  // Each case changes the action and then checks the button. The order matters: each "again" case
  // undoes the case before it.
  const Case cases[] = {
      {"caption", [&] { action->SetCaption(u"Save &as"); }, [&] { return button->Caption() == u"Save &as"; }},
      {"enabled", [&] { action->SetEnabled(false); }, [&] { return !button->Enabled(); }},
      {"enabled again", [&] { action->SetEnabled(true); }, [&] { return button->Enabled(); }},
      {"visible", [&] { action->SetVisible(false); }, [&] { return !button->Visible(); }},
      {"visible again", [&] { action->SetVisible(true); }, [&] { return button->Visible(); }},
      {"hint", [&] { action->SetHint(u"Other"); }, [&] { return button->Hint() == u"Other"; }},
  };
  for (const Case& c : cases) {
    c.Change();
    EXPECT_TRUE(c.Follows()) << c.Name;
  }
  // A click runs the action with the button as its ActionComponent.
  f->Show();
  D->Pump();
  // D->Click takes screen coordinates, so the client point (2, 2) is converted first.
  const vcl::TPoint p = button->ClientToScreen({2, 2});
  D->Click(p.X, p.Y);
  D->Pump();
  EXPECT_EQ(runs, std::vector<vcl::TComponent*>{button});
  // ActionComponent is set only while the action runs and is null again afterwards.
  EXPECT_EQ(action->ActionComponent(), nullptr);
  // Enter on the focused button clicks it once: the action runs once.
  button->SetFocus();
  D->Pump();
  D->KeyPress(win::VK_RETURN);
  D->Pump();
  // Exactly one more run: Enter clicks the button once, not twice.
  EXPECT_EQ(runs.size(), 2u);
  // A disabled action does not run.
  action->SetEnabled(false);
  button->Click();
  EXPECT_EQ(runs.size(), 2u);
  action->SetEnabled(true);
  // The user's own OnClick wins over the action.
  int own = 0;
  // Once the button has its own OnClick, a click calls that handler instead of the action.
  button->SetOnClick([&](vcl::TObject*) { ++own; });
  button->Click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(runs.size(), 2u);
  // Unlinking keeps the properties and stops following.
  button->SetAction(nullptr);
  EXPECT_EQ(action->ClientCount(), 0);
  action->SetCaption(u"Gone");
  // After unlinking, the button keeps the last caption it copied.
  EXPECT_EQ(button->Caption(), u"Save &as");
  EXPECT_FALSE(button->ControlStyle().Contains(vcl::csActionClient));
}

TEST_F(VclActions, LinkingFromAStreamKeepsTheControlsOwnValues) {
  vcl::TForm* f = MakeForm();
  auto* action = new vcl::TAction(f);
  action->SetCaption(u"Action caption");
  action->SetHint(u"Action hint");
  // Marked as loading, linking keeps the button's own non-default hint but replaces a caption that
  // only follows the name.
  action->IncludeState(vcl::csLoading);
  auto* button = new TTestButton(f);
  button->SetName(u"Button1");  // the caption follows the name: a default
  button->SetHint(u"Own hint");
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), u"Action caption");
  EXPECT_EQ(button->Hint(), u"Own hint");
  // The loading mark is cleared so the action does not stay in that state.
  action->ExcludeState(vcl::csLoading);
}

TEST_F(VclActions, DeletingEitherSideUnlinks) {
  vcl::TForm* f = MakeForm();
  auto* action = new vcl::TAction(f);
  auto* a = new TTestButton(f);
  auto* b = new TTestButton(f);
  a->SetAction(action);
  b->SetAction(action);
  EXPECT_EQ(action->ClientCount(), 2);
  delete b;
  EXPECT_EQ(action->ClientCount(), 1);
  // Deleting the action clears both the action and the link on its remaining client.
  delete action;
  EXPECT_EQ(a->Action(), nullptr);
  EXPECT_EQ(a->ActionLink(), nullptr);
  a->Click();  // nothing to run, nothing dangling
  // An action deleted by its own handler.
  auto* self = new vcl::TAction(f);
  // The handler deletes the action while it runs; the click must return and leave the button
  // unlinked.
  self->SetOnExecute([&](vcl::TObject*) { delete self; });
  a->SetAction(self);
  a->Click();
  EXPECT_EQ(a->Action(), nullptr);
  // The list going first leaves its actions alone.
  auto* list = new vcl::TActionList(f);
  auto* listed = new vcl::TAction(f);
  listed->SetActionList(list);
  EXPECT_EQ(listed->Index(), 0);
  // Deleting the list leaves the action alive but with no list and an index of -1.
  delete list;
  EXPECT_EQ(listed->ActionList(), nullptr);
  EXPECT_EQ(listed->Index(), -1);
}

TEST_F(VclActions, ExecuteAsksTheListTheApplicationThenTheAction) {
  vcl::TForm* f = MakeForm();
  auto* list = new vcl::TActionList(f);
  auto* action = new vcl::TAction(f);
  action->SetActionList(list);
  std::vector<std::string> log;
  bool listHandles = false, appHandles = false;
  // The list is asked first; setting Handled stops the chain before the application and the
  // action.
  list->SetOnExecute([&](vcl::TBasicAction* A, bool& Handled) {
    EXPECT_EQ(A, action);
    log.push_back("list");
    Handled = listHandles;
  });
  vcl::Application()->SetOnActionExecute([&](vcl::TBasicAction*, bool& Handled) {
    log.push_back("application");
    Handled = appHandles;
  });
  action->SetOnExecute([&](vcl::TObject*) { log.push_back("action"); });
  struct Case {
    bool List, App;
    std::vector<std::string> Log;
  };
  // With neither handling, all three run in order; the application handling stops before the
  // action; the list handling stops at once. Execute returns true in every case.
  const Case cases[] = {
      {false, false, {"list", "application", "action"}},
      {false, true, {"list", "application"}},
      {true, false, {"list"}},
  };
  for (const Case& c : cases) {
    listHandles = c.List;
    appHandles = c.App;
    log.clear();
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(log, c.Log);
  }
  // A suspended list runs nothing.
  list->SetState(vcl::asSuspended);
  log.clear();
  EXPECT_FALSE(action->Execute());
  EXPECT_TRUE(log.empty());
  action->SetEnabled(false);  // only stored while suspended
  EXPECT_FALSE(action->Enabled());
  // asSuspendedEnabled reports the action enabled even though false was stored while suspended.
  list->SetState(vcl::asSuspendedEnabled);
  EXPECT_TRUE(action->Enabled());
  list->SetState(vcl::asNormal);
}

TEST_F(VclActions, AutoCheckAndGroups) {
  vcl::TForm* f = MakeForm();
  auto* list = new vcl::TActionList(f);
  std::vector<vcl::TAction*> group;
  for (int i = 0; i < 3; ++i) {
    auto* a = new vcl::TAction(f);
    a->SetActionList(list);
    // The same nonzero group index makes the three actions exclusive: checking one unchecks the
    // others.
    a->SetGroupIndex(1);
    a->SetAutoCheck(true);
    a->SetOnExecute([](vcl::TObject*) {});
    group.push_back(a);
  }
  auto* toggle = new vcl::TAction(f);
  toggle->SetActionList(list);
  toggle->SetAutoCheck(true);
  toggle->SetOnExecute([](vcl::TObject*) {});
  // One character per group member and a sign for the toggle; "100-" means only the first member
  // is checked.
  const auto checked = [&] {
    std::string s;
    for (auto* a : group) s += a->Checked() ? '1' : '0';
    return s + (toggle->Checked() ? "+" : "-");
  };
  group[0]->Execute();
  EXPECT_EQ(checked(), "100-");
  group[2]->Execute();
  EXPECT_EQ(checked(), "001-");
  group[2]->Execute();  // in a group, a checked action stays checked
  EXPECT_EQ(checked(), "001-");
  toggle->Execute();
  EXPECT_EQ(checked(), "001+");
  toggle->Execute();  // outside a group it toggles
  EXPECT_EQ(checked(), "001-");
  // Checking a member directly, without Execute, also unchecks the rest of the group.
  group[1]->SetChecked(true);
  EXPECT_EQ(checked(), "010-");
}

TEST_F(VclActions, IdleUpdatesTheActionsOfVisibleControls) {
  vcl::TForm* f = MakeForm();
  auto* action = new vcl::TAction(f);
  int updates = 0;
  bool enable = false;
  action->SetOnUpdate([&](vcl::TObject* S) {
    ++updates;
    // Each update sets Enabled from the test's flag, so the test controls the result of the next
    // idle pass.
    static_cast<vcl::TAction*>(S)->SetEnabled(enable);
  });
  action->SetOnExecute([](vcl::TObject*) {});
  auto* button = new TTestButton(f);
  button->SetParent(f);
  button->SetAction(action);
  // Without a handler anywhere, an action shows disabled.
  auto* orphan = new vcl::TAction(f);
  auto* other = new TTestButton(f);
  other->SetParent(f);
  other->SetAction(orphan);
  // Until the first idle pass, the action with no handlers leaves its button enabled.
  EXPECT_TRUE(other->Enabled());
  Idle();
  EXPECT_EQ(updates, 0);  // the form is not showing yet
  f->Show();
  D->Pump();
  Idle();
  // Only the action with OnUpdate counts; the handlerless one is disabled by the same idle pass.
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(other->Enabled());
  enable = true;
  Idle();
  EXPECT_TRUE(button->Enabled());
  // A hidden control's action is not asked.
  button->SetVisible(false);
  Idle();
  // The count stays at 2 from the previous pass: the hidden button's action was not asked.
  EXPECT_EQ(updates, 2);
}

TEST_F(VclActions, TargetActionsWorkOnTheFocusedControl) {
  vcl::TForm* f = MakeForm();
  auto* a = new TTestButton(f);
  a->SetParent(f);
  auto* b = new TTestButton(f);
  b->SetParent(f);
  // The action is linked to no control; it finds its target through the focused control.
  auto* action = new TButtonAction(f);
  f->Show();
  D->Pump();
  b->SetFocus();
  D->Pump();
  // Execute reaches b, the focused button, and not a.
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(action->Executed, std::vector<vcl::TObject*>{b});
  action->Updated.clear();  // Execute updated first
  EXPECT_TRUE(action->Update());
  EXPECT_EQ(action->Updated, std::vector<vcl::TObject*>{b});
}

TEST_F(VclActions, AnActionsOnHintMayRefuseTheControlsHint) {
  vcl::TForm* f = MakeForm();
  auto* action = new vcl::TAction(f);
  action->SetHint(u"From the action");
  action->SetOnExecute([](vcl::TObject*) {});
  bool allow = false;
  // The handler decides whether the hint shows and appends text to whatever hint it is given.
  action->SetOnHint([&](vcl::String& S, bool& CanShow) {
    CanShow = allow;
    S += u" (Ctrl+S)";
  });
  auto* button = new TTestButton(f);
  button->SetParent(f);
  button->SetBounds(10, 10, 80, 30);
  button->SetShowHint(true);
  button->SetAction(action);
  f->Show();
  D->Pump();
  const vcl::TPoint p = button->ClientToScreen({5, 5});
  D->MouseMove(p.X, p.Y);
  D->Pump();
  // Time passes the hint delay, yet the handler refused, so no hint window is visible.
  D->AdvanceTime(500);
  const auto shown = [] {
    vcl::THintWindow* w = vcl::Application()->HintWindow();
    return w && w->HandleAllocated() && win::IsWindowVisible(w->Handle());
  };
  EXPECT_FALSE(shown());
  allow = true;
  // Moving the pointer away and back restarts hinting so the handler is asked again.
  D->MouseMove(5, 5);
  D->Pump();
  D->MouseMove(p.X + 1, p.Y);
  D->Pump();
  D->AdvanceTime(500);
  ASSERT_TRUE(shown());
  // The hint shows the action's hint plus the text the handler appended.
  EXPECT_EQ(vcl::Application()->HintWindow()->Caption(), u"From the action (Ctrl+S)");
}

}  // namespace
