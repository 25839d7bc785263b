// Hints: the application's timing on the desktop's clock (pause, short
// pause, hide pause), what ends a hint, CM_HINTSHOW and OnShowHint changing
// or refusing it, a replaced hint window class, and the plain look (golden).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "tests/support/Golden.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// A panel that lets a test answer CM_HINTSHOW.
class THintPanel : public TColorPanel {
 public:
  using TColorPanel::TColorPanel;
  std::function<void(vcl::THintInfo& Info, vcl::TMessage& M)> OnHintShow;
  int HintShows = 0;
  void WndProc(vcl::TMessage& M) override {
    if (M.Msg == win::CM_HINTSHOW) {
      ++HintShows;
      if (OnHintShow) OnHintShow(*reinterpret_cast<vcl::THintInfo*>(M.LParam), M);
      if (M.Result != 0) return;
    }
    TColorPanel::WndProc(M);
  }
};

// A hint window of another look, as a skin would make one.
class TMagentaHint : public vcl::THintWindow {
 public:
  explicit TMagentaHint(vcl::TComponent* AOwner) : THintWindow(AOwner) {}
  vcl::String ClassName() const override { return u"TMagentaHint"; }
  int Activations = 0;
  void ActivateHint(vcl::TRect Rect, const vcl::String& AHint) override {
    ++Activations;
    THintWindow::ActivateHint(Rect, AHint);
  }

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(vcl::clFuchsia);
    Canvas().FillRect(ClientRect());
  }
};

class VclHints : public VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  // A shown form at (100, 100), 300 x 200 with two hinted panels side by
  // side (A at client 10,10 and B at client 120,10, each 100 x 60) and a
  // graphic box without a hint.
  void MakeForm() {
    Form = new vcl::TForm(vcl::Application());
    Form->SetBounds(100, 100, 300, 200);
    A = new THintPanel(Form);
    A->SetParent(Form);
    A->SetBounds(10, 10, 100, 60);
    A->SetHint(u"Save|Saves the file");
    A->SetShowHint(true);
    B = new THintPanel(Form);
    B->SetParent(Form);
    B->SetBounds(120, 10, 100, 60);
    B->SetHint(u"Open");
    B->SetShowHint(true);
    Plain = new TColorBox(Form);
    Plain->SetParent(Form);
    Plain->SetBounds(10, 100, 100, 40);
    Form->Show();
    D->Pump();
  }
  void MoveTo(vcl::TControl* C, int X = 20, int Y = 20) {
    const vcl::TPoint p = C->ClientToScreen({X, Y});
    D->MouseMove(p.X, p.Y);
    D->Pump();
  }
  bool Shown() {
    vcl::THintWindow* w = vcl::Application()->HintWindow();
    return w && w->HandleAllocated() && win::IsWindowVisible(w->Handle());
  }
  std::string ShownText() { return Shown() ? vcl::UTF8Encode(vcl::Application()->HintWindow()->Caption()) : ""; }
  vcl::TRect HintRect() {
    win::RECT r;
    win::GetWindowRect(vcl::Application()->HintWindow()->Handle(), &r);
    return r;
  }

  vcl::TForm* Form = nullptr;
  THintPanel* A = nullptr;
  THintPanel* B = nullptr;
  TColorBox* Plain = nullptr;
};

TEST_F(VclHints, ShowsAfterThePauseAndHidesAfterTheHidePause) {
  MakeForm();
  int onHint = 0;
  vcl::Application()->SetOnHint([&](vcl::TObject*) { ++onHint; });
  MoveTo(A);
  EXPECT_EQ(onHint, 1);
  EXPECT_EQ(vcl::Application()->HintControl(), A);
  EXPECT_EQ(vcl::UTF8Encode(vcl::Application()->Hint()), "Saves the file");  // the long hint
  D->AdvanceTime(499);
  EXPECT_FALSE(Shown());
  D->AdvanceTime(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(ShownText(), "Save");  // the short hint
  // Below the cursor, sized by CalcHintRect plus the 4 rows ActivateHint adds.
  const vcl::TPoint cursor = A->ClientToScreen({20, 20});
  const vcl::TRect calc = vcl::Application()->HintWindow()->CalcHintRect(1920, u"Save", nullptr);
  EXPECT_EQ(HintRect(), vcl::Bounds(cursor.X, cursor.Y + 20, calc.Width(), calc.Height() + 4));
  EXPECT_EQ(A->HintShows, 1);
  // Moves inside the control keep it; it goes after the hide pause.
  MoveTo(A, 30, 25);
  D->AdvanceTime(2499);
  EXPECT_TRUE(Shown());
  D->AdvanceTime(1);
  EXPECT_FALSE(Shown());
  // It stays hidden while the mouse stays on the control.
  MoveTo(A, 31, 25);
  D->AdvanceTime(3000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(A->HintShows, 1);
  EXPECT_EQ(onHint, 1);  // the long hint did not change meanwhile
  MoveTo(Plain);
  EXPECT_EQ(vcl::Application()->Hint(), u"");
  EXPECT_EQ(onHint, 2);
}

TEST_F(VclHints, EachMoveRestartsThePause) {
  MakeForm();
  MoveTo(A);
  D->AdvanceTime(300);
  MoveTo(B);  // another control before the hint came: the full pause again
  D->AdvanceTime(300);
  MoveTo(B, 25, 25);  // no hint yet: every move restarts it
  D->AdvanceTime(499);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(A->HintShows, 0);
  D->AdvanceTime(1);
  EXPECT_EQ(ShownText(), "Open");
}

TEST_F(VclHints, MovingToAnotherHintedControlReshowsAfterTheShortPause) {
  MakeForm();
  MoveTo(A);
  D->AdvanceTime(500);
  ASSERT_EQ(ShownText(), "Save");
  MoveTo(B);
  EXPECT_FALSE(Shown());  // the old hint goes at once
  D->AdvanceTime(49);
  EXPECT_FALSE(Shown());
  D->AdvanceTime(1);
  EXPECT_EQ(ShownText(), "Open");
  // After the hint timed out the next control still counts as a quick move.
  D->AdvanceTime(2500);
  ASSERT_FALSE(Shown());
  MoveTo(A);
  D->AdvanceTime(50);
  EXPECT_EQ(ShownText(), "Save");
  // A stretch without a hinted control ends that: the full pause again.
  MoveTo(Plain);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(vcl::Application()->HintControl(), nullptr);
  MoveTo(B);
  D->AdvanceTime(499);
  EXPECT_FALSE(Shown());
  D->AdvanceTime(1);
  EXPECT_EQ(ShownText(), "Open");
}

TEST_F(VclHints, PressesKeysAndLeavingEndTheHint) {
  struct Case {
    const char* Name;
    std::function<void(win::TDesktop&, VclHints&)> End;
  };
  const Case cases[] = {
      {"left press", [](win::TDesktop& D, VclHints&) { D.MouseDown(); D.MouseUp(); }},
      {"right press", [](win::TDesktop& D, VclHints&) { D.MouseDown(win::TMouseButton::Right); D.MouseUp(win::TMouseButton::Right); }},
      {"key", [](win::TDesktop& D, VclHints&) { D.KeyPress('K'); }},
      {"wheel", [](win::TDesktop& D, VclHints&) { D.Wheel(120); }},
      {"off the form", [](win::TDesktop& D, VclHints&) { D.MouseMove(900, 900); }},
      {"cancel", [](win::TDesktop&, VclHints&) { vcl::Application()->CancelHint(); }},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MoveTo(A, 20 + int(&c - cases), 20);
    D->AdvanceTime(500);
    ASSERT_TRUE(Shown());
    c.End(*D, *this);
    D->Pump();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(vcl::Application()->HintControl(), nullptr);
    MoveTo(Plain);  // out, so that the next case starts from nothing
    D->AdvanceTime(600);
  }
  // Through the application's own loop too.
  MoveTo(A);
  D->AdvanceTime(500);
  ASSERT_TRUE(Shown());
  D->KeyPress('K');
  vcl::Application()->ProcessMessages();
  EXPECT_FALSE(Shown());
}

TEST_F(VclHints, HintShowMayChangeOrRefuseTheHint) {
  struct Case {
    const char* Name;
    std::function<void(vcl::THintInfo&, vcl::TMessage&)> Handler;
    std::string Text;            // "" when nothing shows
    vcl::TPoint Offset;          // of the window from the default place
    uint32_t HiddenAfter;        // ms after showing
  };
  const Case cases[] = {
      {"as is", nullptr, "Save", {0, 0}, 2500},
      {"text", [](vcl::THintInfo& I, vcl::TMessage&) { I.HintStr = u"Other text"; }, "Other text", {0, 0}, 2500},
      {"position", [](vcl::THintInfo& I, vcl::TMessage&) { I.HintPos.X += 7; I.HintPos.Y -= 30; }, "Save", {7, -30}, 2500},
      {"hide timeout", [](vcl::THintInfo& I, vcl::TMessage&) { I.HideTimeout = 100; }, "Save", {0, 0}, 100},
      {"refused", [](vcl::THintInfo&, vcl::TMessage& M) { M.Result = 1; }, "", {0, 0}, 0},
      {"empty text", [](vcl::THintInfo& I, vcl::TMessage&) { I.HintStr.clear(); }, "", {0, 0}, 0},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    A->OnHintShow = c.Handler;
    MoveTo(Plain);
    MoveTo(A);
    D->AdvanceTime(500);
    EXPECT_EQ(ShownText(), c.Text);
    if (c.Text.empty()) continue;
    const vcl::TPoint cursor = A->ClientToScreen({20, 20});
    EXPECT_EQ(HintRect().TopLeft(), (vcl::TPoint{cursor.X + c.Offset.X, cursor.Y + 20 + c.Offset.Y}));
    D->AdvanceTime(c.HiddenAfter - 1);
    EXPECT_TRUE(Shown());
    D->AdvanceTime(1);
    EXPECT_FALSE(Shown());
  }
  // The record the control got describes it.
  vcl::THintInfo seen;
  A->OnHintShow = [&](vcl::THintInfo& I, vcl::TMessage&) { seen = I; };
  MoveTo(Plain);
  MoveTo(A, 33, 44);
  D->AdvanceTime(500);
  EXPECT_EQ(seen.HintControl, A);
  EXPECT_EQ(seen.CursorRect, vcl::Bounds(0, 0, 100, 60));
  EXPECT_EQ(seen.CursorPos, (vcl::TPoint{33, 44}));
  EXPECT_EQ(seen.HideTimeout, 2500);
  EXPECT_EQ(seen.HintColor, vcl::clInfoBk);
  EXPECT_EQ(seen.HintMaxWidth, 1920);
  EXPECT_EQ(seen.HintWindowClass, vcl::HintWindowClassOf<vcl::THintWindow>());
  // OnShowHint comes after the control and may refuse too.
  A->OnHintShow = nullptr;
  vcl::Application()->SetOnShowHint([](vcl::String& S, bool& CanShow, vcl::THintInfo&) {
    CanShow = S != u"Save";
    S = u"Changed";
  });
  MoveTo(Plain);
  MoveTo(A);
  D->AdvanceTime(500);
  EXPECT_FALSE(Shown());
  MoveTo(B);
  D->AdvanceTime(500);
  EXPECT_EQ(ShownText(), "Changed");
}

TEST_F(VclHints, ShowHintFollowsTheParentAndTheApplication) {
  MakeForm();
  // A child of a hinted panel: ParentShowHint gives it ShowHint; its own
  // hint shows, or the panel's when it has none.
  auto* child = new TColorBox(Form);
  child->SetParent(A);
  child->SetBounds(50, 30, 40, 20);
  EXPECT_TRUE(child->ShowHint());
  MoveTo(child, 5, 5);
  D->AdvanceTime(500);
  EXPECT_EQ(ShownText(), "Save");
  child->SetHint(u"Child");
  MoveTo(Plain);
  MoveTo(child, 5, 5);
  D->AdvanceTime(500);
  EXPECT_EQ(ShownText(), "Child");
  // Without ShowHint anywhere up the chain nothing shows.
  MoveTo(Plain);
  Plain->SetHint(u"Never");
  MoveTo(Plain, 5, 5);
  D->AdvanceTime(1000);
  EXPECT_FALSE(Shown());
  // The application can turn every hint off.
  vcl::Application()->SetShowHint(false);
  MoveTo(B);
  D->AdvanceTime(1000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(vcl::Application()->HintWindow(), nullptr);
  vcl::Application()->SetShowHint(true);
  MoveTo(A);
  D->AdvanceTime(500);
  EXPECT_EQ(ShownText(), "Save");
  // Deleting the hint control ends its hint.
  delete A;
  A = nullptr;
  D->Pump();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(vcl::Application()->HintControl(), nullptr);
}

TEST_F(VclHints, AReplacedHintWindowClassIsUsedFromTheNextHint) {
  MakeForm();
  MoveTo(A);
  D->AdvanceTime(500);
  ASSERT_TRUE(Shown());
  vcl::THintWindow* plain = vcl::Application()->HintWindow();
  EXPECT_EQ(plain->ClassName(), u"THintWindow");
  vcl::Application()->SetHintWindowClass(vcl::HintWindowClassOf<TMagentaHint>());
  MoveTo(B);
  D->AdvanceTime(50);
  ASSERT_TRUE(Shown());
  auto* magenta = dynamic_cast<TMagentaHint*>(vcl::Application()->HintWindow());
  ASSERT_NE(magenta, nullptr);
  EXPECT_EQ(magenta->Activations, 1);
  EXPECT_EQ(magenta->Owner(), vcl::Application());
  // Its look is its own: the background shows magenta on the screen.
  const vcl::TRect r = HintRect();
  EXPECT_EQ(ScreenRGB(r.Right - 3, r.Top + 2), 0xFF00FFu);
  // CM_HINTSHOW may pick the class for one hint.
  B->OnHintShow = [](vcl::THintInfo& I, vcl::TMessage&) { I.HintWindowClass = vcl::HintWindowClassOf<vcl::THintWindow>(); };
  MoveTo(Plain);
  MoveTo(B);
  D->AdvanceTime(500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(vcl::Application()->HintWindow()->ClassName(), u"THintWindow");
  // Nil goes back to the plain class.
  vcl::Application()->SetHintWindowClass(nullptr);
  EXPECT_EQ(vcl::Application()->HintWindowClass(), vcl::HintWindowClassOf<vcl::THintWindow>());
}

TEST_F(VclHints, HintStringsAndTheHintRectangle) {
  EXPECT_EQ(vcl::GetShortHint(u"Short|Long|more"), u"Short");
  EXPECT_EQ(vcl::GetLongHint(u"Short|Long|more"), u"Long|more");
  EXPECT_EQ(vcl::GetShortHint(u"Both"), u"Both");
  EXPECT_EQ(vcl::GetLongHint(u"Both"), u"Both");
  EXPECT_EQ(vcl::GetShortHint(u"|Long"), u"");
  MakeForm();
  vcl::THintWindow* w = new vcl::THintWindow(vcl::Application());
  const vcl::TRect one = w->CalcHintRect(1000, u"A few words of text", nullptr);
  const vcl::TRect wrapped = w->CalcHintRect(60, u"A few words of text", nullptr);
  EXPECT_EQ(one.TopLeft(), (vcl::TPoint{0, 0}));
  EXPECT_GT(one.Width(), 60);
  EXPECT_LE(wrapped.Width(), 60 + 6);
  EXPECT_GE(wrapped.Height(), 3 * (one.Height() - 2) + 2);  // three lines or more
  // Near the screen's edge the window stays on the monitor.
  w->ActivateHint(vcl::Bounds(1900, 1070, one.Width(), one.Height()), u"A few words of text");
  win::RECT r;
  win::GetWindowRect(w->Handle(), &r);
  EXPECT_EQ(r.Right, 1920);
  EXPECT_EQ(r.Bottom, 1080);
  EXPECT_TRUE(win::IsWindowVisible(w->Handle()));
  EXPECT_EQ(win::GetWindowLong(w->Handle(), win::GWL_EXSTYLE) & win::LONG(win::WS_EX_TOPMOST), win::LONG(win::WS_EX_TOPMOST));
  w->ReleaseHandle();
  EXPECT_FALSE(w->HandleAllocated());
  delete w;
}

TEST_F(VclHints, APlainHintMatchesTheGolden) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 240, 150), vcl::Bounds(0, 0, 240, 150), true}};
  D = std::make_unique<win::TDesktop>(o);
  Form = new vcl::TForm(vcl::Application());
  Form->SetBorderStyle(vcl::bsNone);
  Form->SetBounds(10, 10, 220, 130);
  A = new THintPanel(Form);
  A->SetParent(Form);
  A->SetBounds(10, 10, 120, 40);
  A->SetColor(vcl::clWhite);
  A->SetHint(u"Saves the file to disk");
  A->SetShowHint(true);
  Form->Show();
  D->Pump();
  MoveTo(A, 30, 20);
  D->AdvanceTime(500);
  ASSERT_TRUE(Shown());
  // The frame is one pixel of the window frame colour around the info colour.
  const vcl::TRect r = HintRect();
  EXPECT_EQ(ScreenRGB(r.Left, r.Top + 3), RGBOf(vcl::clWindowFrame));
  EXPECT_EQ(ScreenRGB(r.Left + 1, r.Top + 1), RGBOf(vcl::clInfoBk));
  EXPECT_EQ(ScreenRGB(r.Right - 1, r.Bottom - 1), RGBOf(vcl::clWindowFrame));
  ExpectMatchesGolden(D->Screenshot(), "vcl/hint_plain", 0);
}

}  // namespace
