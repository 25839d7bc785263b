// The application object beyond its loop: hooks of the application window,
// minimising and restoring, exceptions thrown by handlers while a window
// procedure runs, and the mouse object.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Mouse.h"
#include "platform/vcl/Timer.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// Each test uses the global application that vcl::Application() makes on demand.
class VclApplication : public VclTest {
 protected:
  // DoneApplication runs before the base cleanup, so hooks, handlers and forms of one test's
  // application do not reach the next test.
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  // The application owns these forms, so tests never delete them. X keeps forms apart:
  // MakeForm(500) spans x 500..800, clear of the default form at 100..400.
  vcl::TForm* MakeForm(int X = 100) {
    auto* f = new vcl::TForm(vcl::Application());
    f->SetBounds(X, 100, 300, 200);
    return f;
  }
};

// Hooks run in the order they were added. A hook that returns true stops the message, and its
// M.Result becomes SendMessage's result. For WParam 1 both hooks log, and the second sets 7 and
// eats the message. For 2 the first hook unhooks the second, so only "first 2" is logged and the
// window's own handling returns 0. For 3 only the first hook remains.
TEST_F(VclApplication, HooksSeeTheApplicationWindowsMessagesFirst) {
  vcl::TApplication* app = vcl::Application();
  std::vector<std::string> log;
  vcl::TWindowHookId second = 0;
  const vcl::TWindowHookId first = app->HookMainWindow([&](vcl::TMessage& M) {
    if (M.Msg != win::WM_USER) return false;
    log.push_back("first " + std::to_string(M.WParam));
    // The unhook takes effect inside the same dispatch, so the second hook is already skipped for
    // this message; the missing "second 2" in the log checks that.
    if (M.WParam == 2) app->UnhookMainWindow(second);  // another one, while running
    return false;
  });
  second = app->HookMainWindow([&](vcl::TMessage& M) {
    if (M.Msg != win::WM_USER) return false;
    log.push_back("second " + std::to_string(M.WParam));
    M.Result = 7;
    return M.WParam == 1;  // eats 1
  });
  EXPECT_EQ(win::SendMessage(app->Handle(), win::WM_USER, 1, 0), 7);
  EXPECT_EQ(win::SendMessage(app->Handle(), win::WM_USER, 2, 0), 0);
  EXPECT_EQ(win::SendMessage(app->Handle(), win::WM_USER, 3, 0), 0);
  app->UnhookMainWindow(first);
  // Both hooks are gone now, so message 4 must add nothing to the log.
  win::SendMessage(app->Handle(), win::WM_USER, 4, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1", "first 2", "first 3"}));
  // The title is the application window's text.
  app->SetTitle(u"Riduze demo");
  char16_t text[32] = {};
  win::GetWindowText(app->Handle(), text, 32);
  EXPECT_EQ(std::u16string(text), u"Riduze demo");
}

TEST_F(VclApplication, MinimizeHidesTheFormsUntilRestore) {
  vcl::TForm* a = MakeForm();
  vcl::TForm* b = MakeForm(500);
  vcl::TForm* hidden = MakeForm(700);
  a->Show();
  b->Show();
  D->Pump();
  std::vector<std::string> log;
  vcl::TApplication* app = vcl::Application();
  app->SetOnMinimize([&](vcl::TObject*) { log.push_back("minimize"); });
  app->SetOnRestore([&](vcl::TObject*) { log.push_back("restore"); });
  // The system menu's minimise of the application window is the same call.
  win::SendMessage(app->Handle(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  // Minimising hides every visible form rather than iconising them one by one.
  EXPECT_TRUE(app->Minimized());
  EXPECT_FALSE(win::IsWindowVisible(a->Handle()));
  EXPECT_FALSE(win::IsWindowVisible(b->Handle()));
  // This point lies inside form a's old area, so the expected background colour shows the forms
  // are really off screen, not only flagged as hidden.
  EXPECT_EQ(ScreenRGB(200, 200), 0x2B3A4Au);  // the desktop shows
  // A second Minimize while already minimised must not fire OnMinimize again; the final log holds
  // a single "minimize".
  app->Minimize();  // once is enough
  app->Restore();
  D->Pump();
  EXPECT_FALSE(app->Minimized());
  EXPECT_TRUE(win::IsWindowVisible(a->Handle()));
  EXPECT_TRUE(win::IsWindowVisible(b->Handle()));
  // This form was never shown and may have no handle at all, so the check accepts either case.
  // Restore must bring back only the forms that were visible.
  EXPECT_FALSE(hidden->HandleAllocated() && win::IsWindowVisible(hidden->Handle()));
  // b was shown last, so it was the active form before minimising, and Restore reactivates it.
  EXPECT_EQ(win::GetActiveWindow(), b->Handle());  // the last active form again
  EXPECT_EQ(log, (std::vector<std::string>{"minimize", "restore"}));
  // BringToFront brings the active form up.
  a->SetFocus();
  D->Pump();
  win::SetActiveWindow(b->Handle());
  vcl::Screen();  // b's activation made it the screen's active form
  app->BringToFront();
  EXPECT_EQ(win::GetForegroundWindow(), vcl::Screen()->ActiveForm()->Handle());
}

// Each round gets a fresh application because the previous round ended with DoneApplication.
// visible starts as the opposite of the expected value, so the check fails if the queued step
// never runs inside Run.
TEST_F(VclApplication, RunShowsTheMainFormUnlessShowMainFormIsOff) {
  for (bool show : {true, false}) {
    vcl::TApplication* app = vcl::Application();
    app->SetShowMainForm(show);
    vcl::TForm* main = nullptr;
    app->CreateForm(main);
    main->SetBounds(100, 100, 300, 200);
    bool visible = !show;
    D->QueueStep([&] {
      // The step runs inside Run's loop, after Run has had its chance to show the main form.
      // Terminate then makes Run return.
      visible = main->HandleAllocated() && win::IsWindowVisible(main->Handle());
      app->Terminate();
    });
    app->Run();
    EXPECT_EQ(visible, show);
    // The next round's Application() call must build a new application with default settings, not
    // reuse this one.
    vcl::DoneApplication();
  }
}

// With MainFormOnTaskBar the main form itself is iconised instead of hidden, and Restore puts it
// back at its old bounds.
TEST_F(VclApplication, MinimizeWithTheMainFormOnTheTaskbarMinimisesIt) {
  vcl::TApplication* app = vcl::Application();
  app->SetMainFormOnTaskBar(true);
  vcl::TForm* main = nullptr;
  app->CreateForm(main);
  main->SetBounds(100, 100, 300, 200);
  main->Show();
  D->Pump();
  app->Minimize();
  D->Pump();
  EXPECT_TRUE(win::IsIconic(main->Handle()));
  EXPECT_EQ(main->WindowState(), vcl::wsMinimized);
  app->Restore();
  D->Pump();
  EXPECT_FALSE(win::IsIconic(main->Handle()));
  EXPECT_EQ(main->BoundsRect(), vcl::Bounds(100, 100, 300, 200));
}

TEST_F(VclApplication, AHandlersExceptionGoesToTheApplication) {
  vcl::TForm* f = MakeForm();
  auto* button = new TTestButton(f);
  button->SetParent(f);
  button->SetBounds(10, 10, 80, 30);
  f->Show();
  D->Pump();
  int thrown = 0;
  button->SetOnClick([&](vcl::TObject*) {
    // The four clicks throw, in order, an exception object, a standard exception, the abort
    // exception and a non-exception value.
    switch (thrown++) {
      case 0: throw vcl::EInvalidOperation(u"Cannot do that");
      case 1: throw std::runtime_error("plain");
      // Abort throws, so this case cannot fall through into the default; otherwise seen would hold
      // two "Unknown exception" entries.
      case 2: vcl::Abort();
      default: throw 5;
    }
  });
  std::vector<std::string> seen;
  std::vector<vcl::TObject*> senders;
  vcl::Application()->SetOnException([&](vcl::TObject* Sender, const std::exception& E) {
    seen.push_back(E.what());
    senders.push_back(Sender);
  });
  const vcl::TPoint p = button->ClientToScreen({5, 5});
  // Apart in time: each is a click of its own, not a double click.
  for (int i = 0; i < 4; ++i) {
    // A full second between clicks keeps each press a single click. The one-pixel x offset stays
    // inside the button's 80-pixel width.
    D->AdvanceTime(1000);
    D->Click(p.X + i, p.Y);
    D->Pump();
  }
  EXPECT_EQ(thrown, 4);
  // EAbort is silent; anything not an exception object is reported as unknown.
  EXPECT_EQ(seen, (std::vector<std::string>{"Cannot do that", "plain", "Unknown exception"}));
  EXPECT_EQ(senders, (std::vector<vcl::TObject*>{button, button, button}));
  // Without OnException the default report says it and keeps the message.
  vcl::Application()->SetOnException(nullptr);
  // Resetting the counter makes the next click throw EInvalidOperation again, whose message the
  // default report must contain.
  thrown = 0;
  testing::internal::CaptureStderr();
  D->AdvanceTime(1000);
  D->Click(p.X, p.Y + 1);
  D->Pump();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot do that"), std::string::npos) << err;
  EXPECT_EQ(vcl::Application()->LastExceptionMessage(), u"Cannot do that");
  // The control goes on working.
  button->SetOnClick(nullptr);
  int clicks = 0;
  button->SetOnClick([&](vcl::TObject*) { ++clicks; });
  D->AdvanceTime(1000);
  D->Click(p.X + 2, p.Y + 2);
  D->Pump();
  EXPECT_EQ(clicks, 1);
}

// With a 100 ms interval, 250 ms of time gives ticks at 100 and 200. The first tick throws, the
// second still runs, and there is no Pump, so AdvanceTime itself delivers the timer calls.
TEST_F(VclApplication, ATimersExceptionGoesToTheApplicationAndTheTimerGoesOn) {
  std::vector<std::string> seen;
  vcl::Application()->SetOnException([&](vcl::TObject*, const std::exception& E) { seen.push_back(E.what()); });
  auto* timer = new vcl::TTimer(vcl::Application());
  int ticks = 0;
  timer->SetInterval(100);
  timer->SetOnTimer([&](vcl::TObject*) {
    if (++ticks == 1) throw vcl::EInvalidOperation(u"Tick failed");
  });
  D->AdvanceTime(250);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(seen, std::vector<std::string>{"Tick failed"});
}

// The report must not call Application(), because that would create an application; the final
// check that none exists guards this.
TEST_F(VclApplication, WithoutAnApplicationTheReportGoesToStderr) {
  vcl::DoneApplication();
  ASSERT_EQ(vcl::AssignedApplication(), nullptr);
  Host(vcl::Bounds(100, 100, 200, 100));
  // With no owner, the test deletes the panel itself at the end.
  auto* panel = new TColorPanel(nullptr);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetParentWindow(FHost);
  panel->SetOnMouseDown([](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    throw vcl::EInvalidOperation(u"Nobody listens");
  });
  D->Pump();
  testing::internal::CaptureStderr();
  // Screen point 150,150 lies inside the host window at 100..300 by 100..200, so the press lands
  // on the panel.
  D->Click(150, 150);
  D->Pump();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Nobody listens"), std::string::npos) << err;
  EXPECT_EQ(vcl::AssignedApplication(), nullptr);  // no application was made for it
  delete panel;
}

TEST_F(VclApplication, TheMouseObject) {
  vcl::TMouse* m = vcl::Mouse();
  EXPECT_EQ(m, vcl::Mouse());
  EXPECT_EQ(m->DragThreshold(), 5);
  EXPECT_TRUE(m->DragImmediate());
  EXPECT_TRUE(m->WheelPresent());
  EXPECT_EQ(m->WheelScrollLines(), 3);
  vcl::TForm* f = MakeForm();
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 100, 100);
  int moves = 0;
  panel->SetOnMouseMove([&](vcl::TObject*, vcl::TShiftState, int, int) { ++moves; });
  f->Show();
  D->Pump();
  const vcl::TPoint p = panel->ClientToScreen({30, 40});
  m->SetCursorPos(p);
  D->Pump();
  EXPECT_EQ(m->CursorPos(), p);
  // Moving the pointer by code produces one mouse move for the control under it.
  EXPECT_EQ(moves, 1);  // setting it moves the pointer
  m->SetCapture(panel->Handle());
  EXPECT_EQ(m->Capture(), panel->Handle());
  m->SetCapture(nullptr);
  EXPECT_EQ(m->Capture(), nullptr);
  m->SetDragThreshold(-3);
  // A negative threshold is clamped to 0.
  EXPECT_EQ(m->DragThreshold(), 0);
  // Mouse() returns the same object every time, so the default of 5 is put back for later tests.
  m->SetDragThreshold(5);
}

}  // namespace
