// vcl::TCustomForm, TApplication and TScreen: focus and tab order, the
// keyboard pipeline, modal forms, border styles, closing, the screen object
// and a screen golden of a small form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/support/Golden.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

class VclForms : public VclTest {
 protected:
  std::vector<std::string> Log;  // outlives the forms (handlers may run while they are freed)
  void Cleanup() override {
    vcl::DoneApplication();  // frees the forms the application owns
    VclTest::Cleanup();
  }
  // A shown form owned by the application at (100, 100), 300 x 200.
  vcl::TForm* MakeForm(const char16_t* Name = u"Main") {
    auto* f = new vcl::TForm(vcl::Application());
    f->SetName(Name);
    f->SetBounds(100, 100, 300, 200);
    return f;
  }
  // Runs the application's loop until nothing is left.
  void Process() { vcl::Application()->ProcessMessages(); }
  // The screen point of a form's caption close button.
  win::POINT CloseButton(vcl::TCustomForm* F) {
    win::RECT r;
    win::GetWindowRect(F->Handle(), &r);
    for (int y = r.Top; y < r.Top + 30; ++y)
      for (int x = r.Right - 1; x > r.Right - 60; --x)
        if (win::SendMessage(F->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(x, y)) == win::HTCLOSE) return {x, y};
    ADD_FAILURE() << "no close button";
    return {0, 0};
  }
};

// Tab order and the dialog keys, through the application's loop (keys
// offered as CN_KEYDOWN before dispatch) and through the desktop's plain
// pump (offered when WM_KEYDOWN arrives): both must behave the same.
class VclFormKeys : public VclForms, public ::testing::WithParamInterface<bool> {
 protected:
  void Drive() {
    if (GetParam())
      Process();
    else
      D->Pump();
  }
};

TEST_P(VclFormKeys, TabMovesTheFocusInTabOrder) {
  vcl::TForm* f = MakeForm();
  auto* panel = new TColorPanel(f);
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(f);
  auto* a = new TTestButton(f);
  auto* b = new TTestButton(f);
  auto* c = new TTestButton(f);
  auto* d = new TTestButton(f);
  a->SetName(u"A");
  b->SetName(u"B");
  c->SetName(u"C");
  d->SetName(u"D");
  a->SetParent(f);
  b->SetParent(panel);
  c->SetParent(panel);
  d->SetParent(f);
  a->SetBounds(10, 120, 40, 20);
  d->SetBounds(60, 120, 40, 20);
  c->SetTabOrder(0);  // inside the panel: C before B
  d->SetTabStop(false);
  for (TTestButton* t : {a, b, c, d}) {
    t->SetOnEnter([this](vcl::TObject* s) { Log.push_back("enter " + vcl::UTF8Encode(static_cast<vcl::TComponent*>(s)->Name())); });
    t->SetOnExit([this](vcl::TObject* s) { Log.push_back("exit " + vcl::UTF8Encode(static_cast<vcl::TComponent*>(s)->Name())); });
  }
  f->Show();
  Drive();
  // The form's tab order is depth first: the panel (no tab stop) with its
  // C and B, then A and D. The first tab stop gets the focus.
  std::vector<vcl::TWinControl*> order;
  f->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<vcl::TWinControl*>{panel, c, b, a, d}));
  EXPECT_EQ(f->ActiveControl(), c);
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(vcl::Screen()->ActiveControl(), c);
  EXPECT_EQ(vcl::Screen()->ActiveForm(), f);

  Log.clear();
  D->KeyPress(win::VK_TAB);
  Drive();
  EXPECT_TRUE(b->Focused());
  D->KeyPress(win::VK_TAB);
  Drive();
  EXPECT_TRUE(a->Focused());
  D->KeyPress(win::VK_TAB);  // D is no tab stop: round to C
  Drive();
  EXPECT_TRUE(c->Focused());
  D->KeyDown(win::VK_SHIFT);
  D->KeyPress(win::VK_TAB);
  D->KeyUp(win::VK_SHIFT);
  Drive();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(f->ActiveControl(), a);
  EXPECT_EQ(Log, (std::vector<std::string>{"exit C", "enter B", "exit B", "enter A", "exit A", "enter C", "exit C",
                                           "enter A"}));
  // Arrows move among the siblings of the same parent, tab stop or not.
  D->KeyPress(win::VK_RIGHT);
  Drive();
  EXPECT_TRUE(d->Focused());
  // Tab and the arrows never reached KeyDown: the dialog keys were claimed first.
  for (TTestButton* t : {a, b, c, d})
    for (win::WORD k : t->Keys) EXPECT_TRUE(k != win::VK_TAB && k != win::VK_RIGHT) << k;
  // A disabled control is skipped.
  c->SetFocus();
  Drive();
  b->SetEnabled(false);
  D->KeyPress(win::VK_TAB);
  Drive();
  EXPECT_TRUE(a->Focused());
}

TEST_P(VclFormKeys, EnterOnAFocusedButtonClicksOnce) {
  vcl::TForm* f = MakeForm();
  auto* other = new TTestButton(f);
  other->SetParent(f);
  auto* button = new TTestButton(f);
  button->SetParent(f);
  int clicks = 0, otherClicks = 0;
  button->SetOnClick([&](vcl::TObject*) { ++clicks; });
  other->SetOnClick([&](vcl::TObject*) { ++otherClicks; });
  std::vector<char16_t> pressed;
  button->SetOnKeyPress([&](vcl::TObject*, vcl::Char& Key) { pressed.push_back(Key); });
  f->Show();
  Drive();
  button->SetFocus();
  Drive();
  ASSERT_TRUE(button->Focused());
  D->KeyPress(win::VK_RETURN);
  Drive();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_EQ(button->KeyDowns, 0);
  // An ordinary key goes to KeyDown and KeyPress.
  D->KeyPress('A');
  D->Char(u'a');
  Drive();
  EXPECT_EQ(button->Keys, (std::vector<win::WORD>{'A'}));
  EXPECT_NE(std::find(pressed.begin(), pressed.end(), u'a'), pressed.end());
  EXPECT_EQ(clicks, 1);
  // A press on another control tells the focused one to end its modes.
  other->SetBounds(10, 10, 50, 20);
  Drive();
  const vcl::TPoint p = other->ClientToScreen({5, 5});
  D->Click(p.X, p.Y);
  Drive();
  EXPECT_EQ(button->CancelModes, std::vector<vcl::TControl*>{other});
  EXPECT_EQ(otherClicks, 1);
}

TEST_P(VclFormKeys, KeyPreviewSeesKeysFirst) {
  vcl::TForm* f = MakeForm();
  auto* button = new TTestButton(f);
  button->SetParent(f);
  std::vector<win::WORD> formKeys;
  f->SetKeyPreview(true);
  f->SetOnKeyDown([&](vcl::TObject*, win::WORD& Key, vcl::TShiftState) {
    formKeys.push_back(Key);
    if (Key == 'X') Key = 0;  // swallowed
  });
  f->Show();
  Drive();
  D->KeyPress('X');
  D->KeyPress('Y');
  Drive();
  EXPECT_EQ(formKeys, (std::vector<win::WORD>{'X', 'Y'}));
  EXPECT_EQ(button->Keys, (std::vector<win::WORD>{'Y'}));
}

INSTANTIATE_TEST_SUITE_P(Loops, VclFormKeys, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Application" : "Pump"; });

TEST_F(VclForms, ShowModalEndsWhenAStepSetsModalResult) {
  vcl::TForm* main = MakeForm();
  main->Show();
  Process();
  auto* dlg = new vcl::TForm(vcl::Application());
  dlg->SetBounds(0, 0, 200, 100);
  dlg->SetPosition(vcl::poScreenCenter);
  dlg->SetBorderStyle(vcl::bsDialog);
  std::vector<std::string> log;
  dlg->SetOnShow([&](vcl::TObject*) { log.push_back("show"); });
  dlg->SetOnHide([&](vcl::TObject*) { log.push_back("hide"); });
  dlg->SetOnActivate([&](vcl::TObject*) { log.push_back("activate"); });
  dlg->SetOnClose([&](vcl::TObject*, vcl::TCloseAction&) { log.push_back("close"); });
  D->QueueStep([&] {
    log.push_back("step");
    EXPECT_TRUE(dlg->FormState().Contains(vcl::fsModal));
    EXPECT_TRUE(win::IsWindowVisible(dlg->Handle()));
    EXPECT_FALSE(win::IsWindowEnabled(main->Handle()));
    EXPECT_EQ(win::GetActiveWindow(), dlg->Handle());
    EXPECT_EQ(dlg->BoundsRect(), vcl::Bounds((1920 - 200) / 2, (1080 - 100) / 2, 200, 100));
    dlg->SetModalResult(vcl::mrOk);
  });
  EXPECT_EQ(dlg->ShowModal(), vcl::mrOk);
  EXPECT_EQ(log, (std::vector<std::string>{"show", "activate", "step", "close", "hide"}));
  EXPECT_FALSE(dlg->FormState().Contains(vcl::fsModal));
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(win::IsWindowEnabled(main->Handle()));
  EXPECT_EQ(win::GetActiveWindow(), main->Handle());
  EXPECT_EQ(vcl::Application()->ModalLevel(), 0);
  // A visible form cannot be made modal.
  main->SetVisible(true);
  EXPECT_THROW(main->ShowModal(), vcl::EInvalidOperation);
}

TEST_F(VclForms, ClosingAModalFormGivesCancelUnlessRefused) {
  vcl::TForm* main = MakeForm();
  main->Show();
  Process();
  auto* dlg = new vcl::TForm(vcl::Application());
  dlg->SetBounds(500, 300, 200, 120);
  int queries = 0;
  dlg->SetOnCloseQuery([&](vcl::TObject*, bool& CanClose) { CanClose = ++queries > 1; });
  const auto clickClose = [&] {
    const win::POINT p = CloseButton(dlg);
    D->Click(p.X, p.Y);
  };
  D->QueueStep(clickClose);  // refused: the loop goes on
  D->QueueStep([&] {
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(win::IsWindowVisible(dlg->Handle()));
    dlg->Close();
  });
  EXPECT_EQ(dlg->ShowModal(), vcl::mrCancel);
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(win::IsWindowVisible(dlg->Handle()));
  // A forgotten step: the headless loop gives up with WM_QUIT, which ends the
  // modal loop with mrCancel instead of hanging.
  EXPECT_EQ(dlg->ShowModal(), vcl::mrCancel);
}

TEST_F(VclForms, BorderStylesMapToWindowStyles) {
  using namespace win;
  struct Case {
    vcl::TFormBorderStyle Style;
    DWORD Has, HasNot, ExHas;
  };
  const Case cases[] = {
      {vcl::bsNone, WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0},
      {vcl::bsSingle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_THICKFRAME | WS_CHILD, 0},
      {vcl::bsSizeable, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, WS_CHILD, 0},
      {vcl::bsDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_EX_DLGMODALFRAME},
      {vcl::bsToolWindow, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW},
      {vcl::bsSizeToolWin, WS_CAPTION | WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
  };
  vcl::TForm* f = MakeForm();
  for (const Case& c : cases) {
    f->SetBorderStyle(c.Style);
    const DWORD style = DWORD(GetWindowLong(f->Handle(), GWL_STYLE));
    const DWORD ex = DWORD(GetWindowLong(f->Handle(), GWL_EXSTYLE));
    EXPECT_EQ(style & c.Has, c.Has) << int(c.Style);
    EXPECT_EQ(style & c.HasNot, 0u) << int(c.Style);
    EXPECT_EQ(ex & c.ExHas, c.ExHas) << int(c.Style);
    // The client area the form reports is the window's.
    RECT cr;
    GetClientRect(f->Handle(), &cr);
    EXPECT_EQ(f->ClientRect(), cr);
  }
  // The application window owns the forms (no taskbar button of their own).
  EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), vcl::Application()->Handle());
  f->SetFormStyle(vcl::fsStayOnTop);
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TOPMOST));
  f->SetAlphaBlendValue(128);
  f->SetAlphaBlend(true);
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(f->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & LONG(WS_EX_LAYERED));
  f->SetAlphaBlend(false);
  EXPECT_FALSE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & LONG(WS_EX_LAYERED));
  // Without a handle the client size comes from the styles the window would get.
  auto* g = new vcl::TForm(nullptr, 0);
  g->SetBounds(0, 0, 300, 200);
  const vcl::TRect before = g->ClientRect();
  EXPECT_FALSE(g->HandleAllocated());
  EXPECT_LT(before.Width(), 300);
  g->HandleNeeded();
  RECT cr;
  GetClientRect(g->Handle(), &cr);
  EXPECT_EQ(before, cr);
  delete g;
}

TEST_F(VclForms, WindowStateAndSizing) {
  vcl::TForm* f = MakeForm();
  auto* client = new TColorPanel(f);
  client->SetParent(f);
  client->SetAlign(vcl::alClient);
  f->Show();
  Process();
  f->SetWindowState(vcl::wsMaximized);
  Process();
  EXPECT_TRUE(win::IsZoomed(f->Handle()));
  EXPECT_EQ(client->Width(), f->ClientWidth());
  EXPECT_GT(client->Width(), 1000);
  // A maximize through the window system shows in WindowState.
  win::ShowWindow(f->Handle(), win::SW_RESTORE);
  Process();
  EXPECT_EQ(f->WindowState(), vcl::wsNormal);
  EXPECT_EQ(f->BoundsRect(), vcl::Bounds(100, 100, 300, 200));
  EXPECT_EQ(client->Width(), f->ClientWidth());
}

TEST_F(VclForms, ClosingTheMainFormEndsRun) {
  vcl::TForm* main = nullptr;
  vcl::Application()->CreateForm(main);
  vcl::TForm* second = nullptr;
  vcl::Application()->CreateForm(second);
  EXPECT_EQ(vcl::Application()->MainForm(), main);
  main->SetBounds(10, 10, 200, 150);
  std::vector<std::string> log;
  second->SetOnClose([&](vcl::TObject*, vcl::TCloseAction& A) {
    log.push_back("close second");
    A = vcl::caFree;
  });
  D->QueueStep([&] {
    EXPECT_TRUE(win::IsWindowVisible(main->Handle()));
    second->Show();
    second->Close();  // freed later, through CM_RELEASE
  });
  D->QueueStep([&] {
    EXPECT_EQ(vcl::Application()->ComponentCount(), 1);  // the second form is gone
    main->Close();
  });
  vcl::Application()->Run();
  EXPECT_TRUE(vcl::Application()->Terminated());
  EXPECT_EQ(log, (std::vector<std::string>{"close second"}));
}

TEST_F(VclForms, ScreenKnowsMonitorsAndTheActiveForm) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 1280, 1024), vcl::Bounds(0, 0, 1280, 984), true},
                {vcl::Bounds(1280, 0, 1024, 768), vcl::Bounds(1280, 0, 1024, 768), false}};
  D = std::make_unique<win::TDesktop>(o);
  vcl::TScreen* s = vcl::Screen();
  EXPECT_EQ(s->Width(), 1280);
  EXPECT_EQ(s->Height(), 1024);
  ASSERT_EQ(s->MonitorCount(), 2);
  EXPECT_TRUE(s->Monitors(0)->Primary());
  EXPECT_EQ(s->Monitors(0)->WorkareaRect(), vcl::Bounds(0, 0, 1280, 984));
  EXPECT_EQ(s->Monitors(1)->BoundsRect(), vcl::Bounds(1280, 0, 1024, 768));
  EXPECT_EQ(s->DesktopRect(), vcl::Bounds(0, 0, 2304, 1024));
  // A monitor held across calls stays valid and follows the layout (the
  // panel moves to the left edge) while the number of monitors holds.
  vcl::TMonitor* first = s->Monitors(0);
  ASSERT_EQ(s->MonitorCount(), 2);
  EXPECT_EQ(s->Monitors(0), first);
  D->SetMonitors({{vcl::Bounds(0, 0, 1280, 1024), vcl::Bounds(60, 0, 1220, 1024), true},
                  {vcl::Bounds(1280, 0, 1024, 768), vcl::Bounds(1280, 0, 1024, 768), false}});
  EXPECT_EQ(s->Monitors(1)->Left(), 1280);
  EXPECT_EQ(first->WorkareaRect(), vcl::Bounds(60, 0, 1220, 1024));
  EXPECT_EQ(s->WorkAreaRect(), vcl::Bounds(60, 0, 1220, 1024));
  // The second monitor goes: a record held from before stays readable.
  vcl::TMonitor* second = s->Monitors(1);
  D->SetMonitors({{vcl::Bounds(0, 0, 1280, 1024), vcl::Bounds(60, 0, 1220, 1024), true}});
  EXPECT_EQ(s->MonitorCount(), 1);
  EXPECT_EQ(second->Left(), 1280);
  D->SetMonitors({{vcl::Bounds(0, 0, 1280, 1024), vcl::Bounds(0, 0, 1280, 984), true},
                  {vcl::Bounds(1280, 0, 1024, 768), vcl::Bounds(1280, 0, 1024, 768), false}});
  ASSERT_EQ(s->MonitorCount(), 2);
  vcl::TForm* a = MakeForm(u"A");
  vcl::TForm* b = MakeForm(u"B");
  b->SetLeft(1400);
  for (vcl::TForm* f : {a, b}) {
    f->SetOnActivate([this](vcl::TObject* S) { Log.push_back("activate " + vcl::UTF8Encode(static_cast<vcl::TForm*>(S)->Name())); });
    f->SetOnDeactivate([this](vcl::TObject* S) { Log.push_back("deactivate " + vcl::UTF8Encode(static_cast<vcl::TForm*>(S)->Name())); });
  }
  EXPECT_EQ(s->FormCount(), 2);
  a->Show();
  b->Show();
  Process();
  EXPECT_EQ(s->ActiveForm(), b);
  EXPECT_EQ(s->MonitorFromWindow(b->Handle())->MonitorNum(), 1);
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  D->Click(200, 200);  // into A's client area
  Process();
  EXPECT_EQ(s->ActiveForm(), a);
  EXPECT_TRUE(a->Active());
  EXPECT_EQ(Log, (std::vector<std::string>{"activate A", "deactivate A", "activate B", "deactivate B", "activate A"}));
  s->SetCursor(vcl::crHourGlass);
  EXPECT_EQ(win::GetCursor(), s->Cursors(vcl::crHourGlass));
  s->SetCursor(vcl::crDefault);
  delete b;
  EXPECT_EQ(s->FormCount(), 1);
}

TEST_F(VclForms, MainFormOnTaskBarOwnsTheOtherForms) {
  vcl::Application()->SetMainFormOnTaskBar(true);
  vcl::TForm* main = nullptr;
  vcl::TForm* other = nullptr;
  vcl::Application()->CreateForm(main);
  vcl::Application()->CreateForm(other);
  main->Show();
  other->SetPosition(vcl::poMainFormCenter);
  other->SetBounds(0, 0, 200, 120);
  other->Show();
  Process();
  EXPECT_EQ(win::GetWindow(main->Handle(), win::GW_OWNER), nullptr);
  EXPECT_EQ(win::GetWindow(other->Handle(), win::GW_OWNER), main->Handle());
  EXPECT_EQ(win::TaskbarWindows(), std::vector<win::HWND>{main->Handle()});
  EXPECT_EQ(other->BoundsRect(), vcl::Bounds(main->Left() + 60, main->Top() + 60, 200, 120));
  EXPECT_FALSE(vcl::Application()->HandleAllocated());
}

TEST_F(VclForms, DeletingTheFocusedControlMovesTheFocusToTheForm) {
  vcl::TForm* f = MakeForm();
  auto* a = new TTestButton(f);
  a->SetParent(f);
  auto* b = new TTestButton(f);
  b->SetParent(f);
  f->Show();
  Process();
  b->SetFocus();
  Process();
  ASSERT_EQ(f->ActiveControl(), b);
  delete b;
  Process();
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(vcl::Screen()->ActiveControl(), f);
  EXPECT_EQ(win::GetFocus(), f->Handle());
  EXPECT_THROW(f->SetActiveControl(f), vcl::EInvalidOperation);
  a->SetVisible(false);
  EXPECT_THROW(f->SetActiveControl(a), vcl::EInvalidOperation);
}

TEST_F(VclForms, SmallFormWithNestedPanelsMatchesTheGolden) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 280, 200), vcl::Bounds(0, 0, 280, 200), true}};
  D = std::make_unique<win::TDesktop>(o);
  vcl::TForm* f = MakeForm();
  f->SetBounds(20, 20, 240, 160);
  f->SetCaption(u"Panels");
  f->SetBorderStyle(vcl::bsSingle);
  auto* top = new TColorPanel(f);
  top->SetParent(f);
  top->SetHeight(24);
  top->SetAlign(vcl::alTop);
  top->SetColor(vcl::clNavy);
  auto* side = new TColorPanel(f);
  side->SetParent(f);
  side->SetWidth(50);
  side->SetAlign(vcl::alLeft);
  side->SetColor(vcl::clTeal);
  side->FrameColor = vcl::clWhite;
  auto* client = new TColorPanel(f);
  client->SetParent(f);
  client->SetAlign(vcl::alClient);
  client->SetColor(vcl::clCream);
  auto* inner = new TColorPanel(f);  // nested panel with a graphic child of its own
  inner->SetParent(client);
  inner->SetBounds(20, 15, 100, 60);
  inner->SetColor(vcl::clMoneyGreen);
  inner->FrameColor = vcl::clBlack;
  auto* box = new TColorBox(f);
  box->SetParent(inner);
  box->SetBounds(80, 40, 40, 40);  // clipped by the inner panel
  box->SetColor(vcl::clRed);
  auto* dot = new TColorBox(f);
  dot->SetParent(top);
  dot->SetBounds(4, 4, 16, 16);
  dot->SetColor(vcl::clYellow);
  auto* anchored = new TColorBox(f);
  anchored->SetParent(client);
  anchored->SetBounds(150, 90, 20, 20);
  anchored->SetAnchors({vcl::akRight, vcl::akBottom});
  anchored->SetColor(vcl::clBlue);
  f->Show();
  Process();
  // The anchored box keeps its distance to the corner when the form shrinks.
  f->SetBounds(20, 20, 220, 150);
  Process();
  EXPECT_EQ(anchored->BoundsRect(), vcl::Bounds(130, 80, 20, 20));
  const vcl::TPoint sideOrigin = side->ClientToScreen({0, 0});
  EXPECT_EQ(ScreenRGB(sideOrigin.X, sideOrigin.Y + 5), 0xFFFFFFu);  // the side panel's frame
  EXPECT_EQ(ScreenRGB(sideOrigin.X + 1, sideOrigin.Y + 5), RGBOf(vcl::clTeal));
  const vcl::TPoint boxOrigin = box->ClientToScreen({0, 0});
  EXPECT_EQ(ScreenRGB(boxOrigin.X + 2, boxOrigin.Y + 2), 0xFF0000u);
  EXPECT_EQ(ScreenRGB(boxOrigin.X + 25, boxOrigin.Y + 2), RGBOf(vcl::clCream));  // clipped by the inner panel
  ExpectMatchesGolden(D->Screenshot(), "vcl/form_nested_panels", 0);
}

}  // namespace
