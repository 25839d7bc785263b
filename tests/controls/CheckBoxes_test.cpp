// The two-state controls on a real form through injected input: check box,
// radio box (groups, arrow keys, Tab), switch; the frames each state picks
// from its strip, Space and its auto-repeat, BM_CLICK and the reflected
// WM_COMMAND, accelerators, disabled and right-to-left painting, missing
// strips, switch captions and custom drawing, and goldens of every state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "src/controls/uRiDuzeCheckBox.h"
#include "src/controls/uRiDuzeRadioBox.h"
#include "src/controls/uRiDuzeSwitchButton.h"
#include "src/resources/uRiDuzeResManager.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/Golden.h"

using namespace controlstest;
using namespace riduze;
using vcltest::TTestButton;

namespace {

constexpr TColor32 kNavy = 0xFF000080;

class CheckBoxesTest : public ControlsTest {
 protected:
  // A form with an opaque navy backdrop filling it.
  TRiDuzePanel* MakeBackdrop() {
    MakeForm();
    Back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 300, 200));
    return Back;
  }
  vcl::TPoint Center(vcl::TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  void ClickOn(vcl::TControl* C) {
    const vcl::TPoint p = Center(C);
    D->Click(p.X, p.Y);
    D->Pump();
  }
  void Key(win::WORD K) {
    D->KeyPress(K);
    D->Pump();
  }
  // Frame Frame of strip Id, Count frames side by side, blended over navy.
  static std::unique_ptr<TBitmap32> ExpectedFrame(const char16_t* Id, int Count, int Frame) {
    TRiDuzeImage* strip = TRiDuzeResManagerObj()->GetImageByName(Id, true);
    auto b = std::make_unique<TBitmap32>();
    if (!strip) return b;
    const int fw = int(std::nearbyint(double(strip->Width()) / Count));
    b->SetSize(fw, strip->Height());
    b->Clear(kNavy);
    b->Draw(0, 0, vcl::Bounds(fw * Frame, 0, fw, strip->Height()), *strip);
    return b;
  }
  // The control's buffer shows Expected with its top-left at X and centred
  // vertically (H div 2 - h div 2).
  static bool ShowsFrame(vcl::TControl* C, const TBitmap32& Buffer, const TBitmap32& Expected, int X) {
    return ShowsFrameAt(Buffer, Expected, X, C->Height() / 2 - Expected.Height() / 2);
  }
  static bool ShowsFrameAt(const TBitmap32& Buffer, const TBitmap32& Expected, int X, int Y) {
    for (int j = 0; j < Expected.Height(); ++j)
      for (int i = 0; i < Expected.Width(); ++i)
        if (Buffer.Pixel(X + i, Y + j) != Expected.Pixel(i, j)) return false;
    return true;
  }
  // The switch centres its picture as (height - picture height) div 2.
  static bool SwitchShows(TRiDuzeSwitchButton* S, const TBitmap32& Expected, int X) {
    return ShowsFrameAt(S->Buffer(), Expected, X, (S->Height() - Expected.Height()) / 2);
  }
  // The index of the check strip frame the control shows at X, -1 for none.
  int ShownFrame(riduze::TRiDuzeCustomControl* C, const char16_t* Id, int X = 0) {
    for (int f = 0; f < 4; ++f)
      if (ShowsFrame(C, C->Buffer(), *ExpectedFrame(Id, 4, f), X)) return f;
    return -1;
  }
  // The pixels of the buffer's rectangle R that are not Background.
  static int CountNot(const TBitmap32& B, vcl::TRect R, TColor32 Background) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += B.Pixel(x, y) != Background;
    return n;
  }
  TRiDuzePanel* Back = nullptr;
};

// The strips the tests rely on have four different frames.
TEST_F(CheckBoxesTest, DefaultStripsHaveFourDistinctFrames) {
  for (const char16_t* id : {u"RiDuzeCheckBox", u"RiDuzeRadiobtn"}) {
    std::vector<std::unique_ptr<TBitmap32>> f;
    for (int i = 0; i < 4; ++i) f.push_back(ExpectedFrame(id, 4, i));
    ASSERT_EQ(f[0]->Width(), 17);
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) {
        bool same = true;
        for (int y = 0; y < f[a]->Height() && same; ++y)
          for (int x = 0; x < f[a]->Width() && same; ++x) same = f[a]->Pixel(x, y) == f[b]->Pixel(x, y);
        EXPECT_FALSE(same) << "frames " << a << " and " << b;
      }
  }
}

TEST_F(CheckBoxesTest, CheckBoxDefaults) {
  MakeBackdrop();
  auto* c = new TRiDuzeCheckBox(Form);
  EXPECT_EQ(c->Width(), 113);
  EXPECT_EQ(c->Height(), 17);
  EXPECT_TRUE(c->TabStop());
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(c->Pictures(), u"RiDuzeCheckBox");
  auto* r = new TRiDuzeRadioBox(Form);
  EXPECT_EQ(r->Width(), 113);
  EXPECT_EQ(r->Height(), 17);
  EXPECT_TRUE(r->TabStop());
  EXPECT_EQ(r->GroupIndex(), 0);
  EXPECT_EQ(r->Pictures(), u"RiDuzeRadiobtn");
  auto* s = new TRiDuzeSwitchButton(Form);
  EXPECT_EQ(s->Width(), 34);
  EXPECT_EQ(s->Height(), 18);
  EXPECT_TRUE(s->CanFocused());
  EXPECT_TRUE(s->TabStop());
  EXPECT_EQ(s->CaptionON(), u"开启");
  EXPECT_EQ(s->CaptionOFF(), u"关闭");
  EXPECT_EQ(s->CaptionAlign(), sbcaLeft);
  EXPECT_EQ(s->ControlStyle(), (vcl::TControlStyle{vcl::csCaptureMouse, vcl::csClickEvents, vcl::csDoubleClicks}));
  for (TPngPictures* p : {s->ImageON(), s->ImageOFF()}) {
    EXPECT_TRUE(p->Active());
    EXPECT_EQ(p->Count(), 3);
    EXPECT_EQ(p->Normal(), 0);
    EXPECT_EQ(p->Hot(), 1);
    EXPECT_EQ(p->Pressed(), 2);
  }
  EXPECT_EQ(s->ImageON()->Image(), u"RiDuzeSwitch_on");
  EXPECT_EQ(s->ImageOFF()->Image(), u"RiDuzeSwitch_off");
}

TEST_F(CheckBoxesTest, CheckBoxMouseTogglesOnPressAndClicksOnReleaseInside) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  c->SetCaption(u"Remember me");
  auto* other = Add<TTestButton>(Back, vcl::Bounds(20, 100, 50, 20));
  int changed = 0, clicks = 0;
  c->SetOnChanged([&](vcl::TObject* S) {
    EXPECT_EQ(S, c);
    ++changed;
  });
  c->SetOnClick([&](vcl::TObject*) { ++clicks; });
  Show();
  other->SetFocus();
  D->Pump();
  ClickOn(c);
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicks, 1);
  D->AdvanceTime(1000);  // no double click
  ClickOn(c);
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(clicks, 2);

  // Press inside, release outside: toggled by the press, no click.
  D->AdvanceTime(1000);
  const vcl::TPoint p = Center(c);
  D->MouseMove(p.X, p.Y);
  D->MouseDown();
  D->Pump();
  EXPECT_TRUE(c->Checked());
  D->MouseMove(p.X, p.Y + 60);
  D->MouseUp();
  D->Pump();
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(clicks, 2);

  // A double click toggles at each press.
  D->AdvanceTime(1000);
  ClickOn(c);
  ClickOn(c);
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(changed, 5);
}

// Hover changes the frame; the two strips order their frames differently.
TEST_F(CheckBoxesTest, HoverFramesFollowEachStripsOrder) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 60, 120, 17));
  Show();
  struct Case {
    TRiDuzeCustomControl* Control;
    const char16_t* Strip;
    bool Checked, Hot;
    int Frame;
  } cases[] = {
      {c, u"RiDuzeCheckBox", false, false, 0}, {c, u"RiDuzeCheckBox", false, true, 1},
      {c, u"RiDuzeCheckBox", true, false, 2},  {c, u"RiDuzeCheckBox", true, true, 3},
      {r, u"RiDuzeRadiobtn", false, false, 0}, {r, u"RiDuzeRadiobtn", true, false, 1},
      {r, u"RiDuzeRadiobtn", true, true, 2},   {r, u"RiDuzeRadiobtn", false, true, 3},
  };
  for (const Case& k : cases) {
    if (auto* cb = dynamic_cast<TRiDuzeCheckBox*>(k.Control)) cb->SetChecked(k.Checked);
    if (auto* rb = dynamic_cast<TRiDuzeRadioBox*>(k.Control)) rb->SetChecked(k.Checked);
    const vcl::TPoint p = k.Hot ? Center(k.Control) : vcl::TPoint{5, 5};
    D->MouseMove(p.X, p.Y);
    D->Pump();
    EXPECT_EQ(ShownFrame(k.Control, k.Strip), k.Frame) << k.Checked << k.Hot;
    // The screen shows it too.
    const vcl::TPoint o = k.Control->ClientToScreen({0, 0});
    EXPECT_EQ(ScreenRGB(o.X + 8, o.Y + 8), ExpectedFrame(k.Strip, 4, k.Frame)->Pixel(8, 8) & 0xFFFFFF);
  }
}

// Each Space press toggles once; a held key's auto-repeat does not.
TEST_F(CheckBoxesTest, SpaceTogglesOncePerPressOnCheckBoxAndSwitch) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 60, 34, 18));
  std::vector<win::LPARAM> keyData;
  Show();
  for (TRiDuzeCustomControl* ctl : std::initializer_list<TRiDuzeCustomControl*>{c, s}) {
    auto checked = [&] {
      return ctl == c ? c->Checked() : s->Checked();
    };
    int changed = 0;
    if (ctl == c) c->SetOnChanged([&](vcl::TObject*) { ++changed; });
    else s->SetOnChanged([&](vcl::TObject*) { ++changed; });
    vcl::TWndMethod old = ctl->WindowProc();
    keyData.clear();
    ctl->SetWindowProc([&, old](vcl::TMessage& M) {
      if (M.Msg == win::WM_KEYDOWN && M.WParam == win::VK_SPACE) keyData.push_back(M.LParam);
      old(M);
    });
    ctl->SetFocus();
    D->Pump();
    Key(win::VK_SPACE);
    EXPECT_TRUE(checked());
    Key(win::VK_SPACE);
    EXPECT_FALSE(checked());
    EXPECT_EQ(changed, 2);
    // Held: the window system repeats the key-down with bit 30 set.
    D->KeyDown(win::VK_SPACE);
    D->KeyDown(win::VK_SPACE);
    D->KeyDown(win::VK_SPACE);
    D->KeyUp(win::VK_SPACE);
    D->Pump();
    EXPECT_TRUE(checked());
    EXPECT_EQ(changed, 3);
    ASSERT_EQ(keyData.size(), 5u);
    EXPECT_FALSE(IsKeyRepeat(keyData[2]));
    EXPECT_TRUE(IsKeyRepeat(keyData[3]));
    EXPECT_TRUE(IsKeyRepeat(keyData[4]));
    ctl->SetWindowProc(old);
  }
}

TEST_F(CheckBoxesTest, SpaceOnARadioBoxOnlyChecks) {
  MakeBackdrop();
  auto* a = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 20, 120, 17));
  auto* b = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 40, 120, 17));
  int changed = 0, clicks = 0;
  a->SetOnChanged([&](vcl::TObject*) { ++changed; });
  a->SetOnClick([&](vcl::TObject*) { ++clicks; });
  b->SetChecked(true);
  Show();
  a->SetFocus();
  D->Pump();
  Key(win::VK_SPACE);
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  Key(win::VK_SPACE);
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicks, 0);  // a check by keyboard is no click
}

TEST_F(CheckBoxesTest, RadioGroupsAreOneParentAndOneGroupIndex) {
  MakeBackdrop();
  auto* left = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 150, 200));
  left->SetParent(Back);
  auto* right = Backdrop(vcl::clNavy, vcl::Bounds(150, 0, 150, 200));
  right->SetParent(Back);
  auto* a = Add<TRiDuzeRadioBox>(left, vcl::Bounds(10, 10, 120, 17));
  auto* b = Add<TRiDuzeRadioBox>(left, vcl::Bounds(10, 30, 120, 17));
  auto* c = Add<TRiDuzeRadioBox>(left, vcl::Bounds(10, 50, 120, 17));
  auto* g1 = Add<TRiDuzeRadioBox>(left, vcl::Bounds(10, 90, 120, 17));
  g1->SetGroupIndex(1);
  auto* elsewhere = Add<TRiDuzeRadioBox>(right, vcl::Bounds(10, 10, 120, 17));
  std::vector<std::string> log;
  for (auto [r, name] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}, {g1, "g1"}, {elsewhere, "x"}}) {
    r->SetOnChanged([&log, r, name](vcl::TObject*) { log.push_back(std::string(name) + (r->Checked() ? "+" : "-")); });
    r->SetOnClick([&log, name](vcl::TObject*) { log.push_back(std::string("click ") + name); });
  }
  g1->SetChecked(true);
  elsewhere->SetChecked(true);
  // From code: OnChanged, never OnClick.
  a->SetChecked(true);
  EXPECT_EQ(log, (std::vector<std::string>{"g1+", "x+", "a+"}));
  Show();

  log.clear();
  ClickOn(b);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_TRUE(g1->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  EXPECT_EQ(log, (std::vector<std::string>{"a-", "b+", "click b"}));

  // Clicking the checked box changes nothing and raises nothing.
  log.clear();
  D->AdvanceTime(1000);
  ClickOn(b);
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(log.empty());

  // Press on c, release outside: checked (by the press), no click; a later
  // click on the now checked c raises nothing either.
  D->AdvanceTime(1000);
  const vcl::TPoint p = Center(c);
  D->MouseMove(p.X, p.Y);
  D->MouseDown();
  D->MouseMove(p.X + 200, p.Y);
  D->MouseUp();
  D->Pump();
  EXPECT_TRUE(c->Checked());
  EXPECT_FALSE(b->Checked());
  D->AdvanceTime(1000);
  ClickOn(c);
  EXPECT_EQ(log, (std::vector<std::string>{"b-", "c+"}));
}

// Arrows move within the group in tab order, wrapping, skipping what cannot
// take the focus, and check what they reach; Tab enters at the checked box.
TEST_F(CheckBoxesTest, ArrowKeysAndTabInARadioGroup) {
  MakeBackdrop();
  auto* before = Add<TTestButton>(Back, vcl::Bounds(10, 5, 50, 20));
  auto* a = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(10, 30, 120, 17));
  auto* b = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(10, 50, 120, 17));
  auto* other = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(10, 70, 120, 17));
  other->SetGroupIndex(7);
  auto* c = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(10, 90, 120, 17));
  auto* d = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(10, 110, 120, 17));
  auto* after = Add<TTestButton>(Back, vcl::Bounds(10, 150, 50, 20));
  int clicks = 0;
  for (auto* r : {a, b, c, d}) r->SetOnClick([&](vcl::TObject*) { ++clicks; });
  b->SetChecked(true);
  Show();
  before->SetFocus();
  D->Pump();

  Key(win::VK_TAB);
  EXPECT_TRUE(b->Focused()) << "Tab enters the group at its checked box";
  Key(win::VK_TAB);
  EXPECT_TRUE(other->Focused()) << "another group is another stop";
  Key(win::VK_TAB);
  EXPECT_TRUE(after->Focused());
  D->KeyDown(win::VK_SHIFT);
  D->KeyPress(win::VK_TAB);
  D->KeyPress(win::VK_TAB);
  D->KeyUp(win::VK_SHIFT);
  D->Pump();
  EXPECT_TRUE(b->Focused()) << "Shift+Tab too";

  Key(win::VK_DOWN);
  EXPECT_TRUE(c->Focused());
  EXPECT_TRUE(c->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(other->Checked());
  Key(win::VK_RIGHT);
  EXPECT_TRUE(d->Focused());
  Key(win::VK_DOWN);  // wraps to the first
  EXPECT_TRUE(a->Focused());
  EXPECT_TRUE(a->Checked());
  Key(win::VK_UP);  // and back
  EXPECT_TRUE(d->Focused());
  b->SetEnabled(false);
  Key(win::VK_LEFT);
  Key(win::VK_LEFT);
  EXPECT_TRUE(a->Focused()) << "the disabled box is skipped";
  EXPECT_EQ(int(a->Checked()) + int(b->Checked()) + int(c->Checked()) + int(d->Checked()), 1);
  EXPECT_EQ(clicks, 0);

  // With nothing checked, Tab enters at the first box.
  b->SetEnabled(true);
  a->SetChecked(false);
  before->SetFocus();
  D->Pump();
  Key(win::VK_TAB);
  EXPECT_TRUE(a->Focused());

  // A box alone in its group leaves the arrows to the form, which moves the
  // focus among the parent's controls.
  other->SetFocus();
  D->Pump();
  Key(win::VK_DOWN);
  EXPECT_TRUE(c->Focused());
  EXPECT_FALSE(other->Checked());
}

// BM_CLICK clicks as the user would: the parent hears BN_CLICKED, and the
// toolkit reflects it to the control as CN_COMMAND.
TEST_F(CheckBoxesTest, BmClickAndTheReflectedCommandReachTheControls) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  auto* r1 = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 50, 120, 17));
  auto* r2 = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 70, 120, 17));
  r2->SetChecked(true);
  int changed = 0, clicks = 0, dbl = 0;
  std::vector<win::WPARAM> commands;
  vcl::TWndMethod old = Back->WindowProc();
  Back->SetWindowProc([&, old](vcl::TMessage& M) {
    if (M.Msg == win::WM_COMMAND) commands.push_back(M.WParam);
    old(M);
  });
  for (TRiDuzeCustomControl* x : std::initializer_list<TRiDuzeCustomControl*>{c, r1}) {
    x->SetOnClick([&](vcl::TObject*) { ++clicks; });
    x->SetOnDblClick([&](vcl::TObject*) { ++dbl; });
  }
  c->SetOnChanged([&](vcl::TObject*) { ++changed; });
  r1->SetOnChanged([&](vcl::TObject*) { ++changed; });
  Show();

  win::SendMessage(c->Handle(), win::BM_CLICK, 0, 0);
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(win::HIWORD(commands[0]), win::BN_CLICKED);
  win::SendMessage(r1->Handle(), win::BM_CLICK, 0, 0);
  EXPECT_TRUE(r1->Checked());
  EXPECT_FALSE(r2->Checked());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(clicks, 2);
  win::SendMessage(r1->Handle(), win::BM_CLICK, 0, 0);  // already checked: nothing
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(clicks, 2);

  // An application's own WM_COMMAND to the parent does the same.
  win::SendMessage(Back->Handle(), win::WM_COMMAND, win::MAKEWPARAM(0, win::BN_CLICKED),
                   reinterpret_cast<win::LPARAM>(c->Handle()));
  EXPECT_FALSE(c->Checked());
  win::SendMessage(Back->Handle(), win::WM_COMMAND, win::MAKEWPARAM(0, win::BN_DBLCLK),
                   reinterpret_cast<win::LPARAM>(r1->Handle()));
  EXPECT_EQ(dbl, 1);

  // Disabled: nothing.
  c->SetEnabled(false);
  win::SendMessage(c->Handle(), win::BM_CLICK, 0, 0);
  EXPECT_FALSE(c->Checked());
  Back->SetWindowProc(old);
}

// In a window that is not a control nothing reflects: BM_CLICK still toggles.
TEST_F(CheckBoxesTest, BmClickInAForeignWindow) {
  Host(vcl::Bounds(100, 100, 200, 100));
  auto* c = new TRiDuzeCheckBox(nullptr);
  c->SetParentWindow(FHost);
  D->Pump();
  win::SendMessage(c->Handle(), win::BM_CLICK, 0, 0);
  EXPECT_TRUE(c->Checked());
  delete c;
}

// BM_SETCHECK answers and repaints but never changes the state; a new
// window keeps the state.
TEST_F(CheckBoxesTest, BmSetCheckAnswersAndTheStateSurvivesANewWindow) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 50, 120, 17));
  Show();
  EXPECT_EQ(win::SendMessage(c->Handle(), win::BM_SETCHECK, win::BST_CHECKED, 0), 0);
  EXPECT_FALSE(c->Checked());
  c->SetChecked(true);
  r->SetChecked(true);
  EXPECT_EQ(win::SendMessage(c->Handle(), win::BM_SETCHECK, win::BST_UNCHECKED, 0), 1);
  EXPECT_EQ(win::SendMessage(r->Handle(), win::BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(c->Checked());
  c->RecreateWnd();
  r->RecreateWnd();
  D->Pump();
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(r->Checked());
  EXPECT_EQ(ShownFrame(c, u"RiDuzeCheckBox"), 2);
  EXPECT_EQ(ShownFrame(r, u"RiDuzeRadiobtn"), 1);
}

// The accelerator takes the focus and leaves the state alone.
TEST_F(CheckBoxesTest, AcceleratorFocusesWithoutToggling) {
  MakeBackdrop();
  auto* first = Add<TTestButton>(Back, vcl::Bounds(10, 5, 50, 20));
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 40, 120, 17));
  c->SetCaption(u"&Wrap lines");
  auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 70, 120, 17));
  r->SetCaption(u"&Keep");
  Show();
  first->SetFocus();
  D->Pump();
  D->Char(u'w');
  D->Pump();
  EXPECT_TRUE(c->Focused());
  EXPECT_FALSE(c->Checked());
  D->Char(u'k');
  D->Pump();
  EXPECT_TRUE(r->Focused());
  EXPECT_FALSE(r->Checked());
}

TEST_F(CheckBoxesTest, DisabledCaptionIsLightGrey) {
  MakeBackdrop();
  Back->SetColor(vcl::clWhite);
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 150, 17));
  c->SetCaption(u"Disabled option");
  Show();
  const vcl::TRect text = vcl::Rect(20, 0, 150, 17);
  auto darkest = [&] {
    uint32_t m = 255;
    for (int y = text.Top; y < text.Bottom; ++y)
      for (int x = text.Left; x < text.Right; ++x) m = std::min(m, c->Buffer().Pixel(x, y) & 0xFF);
    return m;
  };
  EXPECT_LT(darkest(), 0x40u);  // black text
  c->SetEnabled(false);
  D->Pump();
  EXPECT_EQ(darkest(), 0xD1u);  // nothing darker than the grey
  EXPECT_GT(CountNot(c->Buffer(), text, 0xFFFFFFFF), 20);
}

// Right to left: the box at the right edge, the caption right-aligned to its left.
TEST_F(CheckBoxesTest, RightToLeftPutsTheBoxRightAndTheCaptionBeforeIt) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 150, 17));
  c->SetCaption(u"Abc");
  auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 60, 150, 17));
  r->SetCaption(u"Abc");
  Show();
  for (TRiDuzeCustomControl* x : std::initializer_list<TRiDuzeCustomControl*>{c, r}) {
    const char16_t* strip = x == c ? u"RiDuzeCheckBox" : u"RiDuzeRadiobtn";
    EXPECT_EQ(ShownFrame(x, strip, 0), 0);
    // Left to right: the caption starts 3 pixels after the box.
    EXPECT_GT(CountNot(x->Buffer(), vcl::Rect(20, 0, 40, 17), kNavy), 0);
    EXPECT_EQ(CountNot(x->Buffer(), vcl::Rect(100, 0, 150, 17), kNavy), 0);
    x->SetBiDiMode(vcl::bdRightToLeft);
    D->Pump();
    EXPECT_EQ(ShownFrame(x, strip, 150 - 17), 0);
    EXPECT_EQ(CountNot(x->Buffer(), vcl::Rect(0, 0, 90, 17), kNavy), 0);
    EXPECT_GT(CountNot(x->Buffer(), vcl::Rect(110, 0, 130, 17), kNavy), 0);
    EXPECT_EQ(CountNot(x->Buffer(), vcl::Rect(130, 0, 133, 17), kNavy), 0) << "the 3-pixel gap";
  }
  // A child follows its parent's mode.
  Back->SetBiDiMode(vcl::bdRightToLeft);
  auto* k = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 100, 150, 17));
  EXPECT_TRUE(k->UseRightToLeftReading());
}

TEST_F(CheckBoxesTest, MissingStripShowsOnlyTheBackground) {
  MakeBackdrop();
  auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(20, 20, 120, 17));
  c->SetCaption(u"Nothing to see");
  c->SetPictures(u"NoSuchStrip");
  auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(20, 50, 120, 17));
  r->SetCaption(u"Nothing to see");
  r->SetPictures(u"NoSuchStrip");
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 80, 120, 18));
  s->SetCaptionVisible(true);
  s->ImageOFF()->SetImage(u"NoSuchStrip");
  int custom = 0;
  s->SetCustomDraw([&](vcl::TObject*, TBitmap32*) { ++custom; });
  Show();
  for (TRiDuzeCustomControl* x : std::initializer_list<TRiDuzeCustomControl*>{c, r, s})
    EXPECT_EQ(CountNot(x->Buffer(), vcl::Rect(0, 0, x->Width(), x->Height()), kNavy), 0) << x->ClassName().size();
  EXPECT_EQ(custom, 0);
  // An index outside the strip's frames names no frame either.
  s->ImageOFF()->SetImage(u"RiDuzeSwitch_off");
  s->ImageOFF()->SetNormal(3);
  D->Pump();
  EXPECT_EQ(CountNot(s->Buffer(), vcl::Rect(0, 0, s->Width(), s->Height()), kNavy), 0);
  s->ImageOFF()->SetNormal(0);
  D->Pump();
  EXPECT_GT(CountNot(s->Buffer(), vcl::Rect(0, 0, s->Width(), s->Height()), kNavy), 0);
  EXPECT_EQ(custom, 1);
}

TEST_F(CheckBoxesTest, SwitchTogglesWithTheMouseShowingHotAndPressedFrames) {
  MakeBackdrop();
  auto* first = Add<TTestButton>(Back, vcl::Bounds(10, 150, 50, 20));
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 20, 34, 18));
  int changed = 0, clicks = 0, dbl = 0;
  s->SetOnChanged([&](vcl::TObject*) { ++changed; });
  s->SetOnClick([&](vcl::TObject*) { ++clicks; });
  s->SetOnDblClick([&](vcl::TObject*) { ++dbl; });
  Show();
  first->SetFocus();
  D->Pump();
  const int x = 0;
  auto frameOf = [&](bool on, int f) { return ExpectedFrame(on ? u"RiDuzeSwitch_on" : u"RiDuzeSwitch_off", 3, f); };
  EXPECT_TRUE(SwitchShows(s, *frameOf(false, 0), x));
  const vcl::TPoint p = Center(s);
  D->MouseMove(p.X, p.Y);
  D->Pump();
  EXPECT_TRUE(SwitchShows(s, *frameOf(false, 1), x));
  D->MouseDown();
  D->Pump();
  EXPECT_TRUE(s->Checked());
  EXPECT_TRUE(s->Focused());
  EXPECT_TRUE(SwitchShows(s, *frameOf(true, 2), x));
  D->MouseUp();
  D->Pump();
  EXPECT_TRUE(SwitchShows(s, *frameOf(true, 1), x));
  D->MouseMove(5, 5);
  D->Pump();
  EXPECT_TRUE(SwitchShows(s, *frameOf(true, 0), x));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicks, 1);
  // A double click: two toggles and OnDblClick.
  D->AdvanceTime(1000);
  ClickOn(s);
  ClickOn(s);
  EXPECT_TRUE(s->Checked());
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(dbl, 1);
}

// A press that ends without a release (the capture taken away) does not
// leave the switch showing its pressed frame.
TEST_F(CheckBoxesTest, SwitchPressEndedByCancelModeShowsNoPressedFrame) {
  MakeBackdrop();
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 20, 34, 18));
  Show();
  const vcl::TPoint p = Center(s);
  D->MouseMove(p.X, p.Y);
  D->MouseDown();
  D->Pump();
  ASSERT_TRUE(s->MouseDown());
  win::SendMessage(s->Handle(), win::WM_CANCELMODE, 0, 0);
  D->Pump();
  EXPECT_FALSE(s->MouseDown());
  EXPECT_TRUE(SwitchShows(s, *ExpectedFrame(u"RiDuzeSwitch_on", 3, 1), 0));  // hot, not pressed
  D->MouseUp();
  D->Pump();
}

TEST_F(CheckBoxesTest, SwitchWithoutCanFocusedTakesNoFocusAndIgnoresSpace) {
  MakeBackdrop();
  auto* first = Add<TTestButton>(Back, vcl::Bounds(10, 150, 50, 20));
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 20, 34, 18));
  s->SetCanFocused(false);
  Show();
  first->SetFocus();
  D->Pump();
  ClickOn(s);
  EXPECT_TRUE(s->Checked());
  EXPECT_TRUE(first->Focused());
  s->SetFocus();
  D->Pump();
  Key(win::VK_SPACE);
  EXPECT_TRUE(s->Checked());
}

// Captions: left of the picture (4 px in, picture 6 px after the text) or
// right of it (6 px after the picture); CustomDraw runs after the picture.
TEST_F(CheckBoxesTest, SwitchCaptionsAndCustomDraw) {
  MakeBackdrop();
  auto* s = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(20, 20, 120, 18));
  s->SetCaptionVisible(true);
  s->SetCaptionOFF(u"Off");
  s->SetCaptionON(u"On");
  std::vector<TColor32> under;
  s->SetCustomDraw([&](vcl::TObject* Sender, TBitmap32* B) {
    EXPECT_EQ(Sender, s);
    EXPECT_EQ(B, &s->Buffer());
    under.push_back(B->Pixel(s->Width() - 1, 0));
    B->FillRectS(s->Width() - 4, 0, s->Width(), 4, 0xFFFF0000);
  });
  Show();
  TBitmap32 probe;
  probe.SetSize(1, 1);
  vcl::TBitmap32Canvas tb(probe);
  tb.Font().Assign(&s->Font());
  const int tw = tb.TextWidth(u"Off");
  const auto offFrame = ExpectedFrame(u"RiDuzeSwitch_off", 3, 0);
  const TBitmap32& off = *offFrame;
  EXPECT_TRUE(SwitchShows(s, off, 4 + tw + 6));
  EXPECT_EQ(CountNot(s->Buffer(), vcl::Rect(0, 0, 4, 18), kNavy), 0);
  EXPECT_GT(CountNot(s->Buffer(), vcl::Rect(4, 0, 4 + tw, 18), kNavy), 0);
  EXPECT_EQ(s->Buffer().Pixel(s->Width() - 1, 0), 0xFFFF0000u);
  ASSERT_EQ(under.size(), 1u);
  EXPECT_EQ(under[0], kNavy);

  s->SetCaptionAlign(sbcaRigth);
  s->SetChecked(true);
  D->Pump();
  const auto onFrame = ExpectedFrame(u"RiDuzeSwitch_on", 3, 0);
  const TBitmap32& on = *onFrame;
  EXPECT_TRUE(SwitchShows(s, on, 0));
  const int fw = on.Width();
  EXPECT_EQ(CountNot(s->Buffer(), vcl::Rect(fw, 0, fw + 6, 18), kNavy), 0);
  EXPECT_GT(CountNot(s->Buffer(), vcl::Rect(fw + 6, 0, fw + 6 + tb.TextWidth(u"On"), 18), kNavy), 0);
  // Without CaptionVisible only the picture.
  s->SetCaptionVisible(false);
  D->Pump();
  EXPECT_EQ(CountNot(s->Buffer(), vcl::Rect(fw, 0, s->Width() - 4, 18), kNavy), 0);
}

// Every state of the three controls on one form.
TEST_F(CheckBoxesTest, EveryStateMatchesTheGolden) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 420, 250), vcl::Bounds(0, 0, 420, 250), true}};
  D = std::make_unique<win::TDesktop>(o);
  MakeForm();
  Form->SetBounds(10, 10, 400, 230);
  Back = Backdrop(vcl::TColor(0xF7F2EE), vcl::Bounds(0, 0, 400, 230));
  struct Row {
    const char16_t* Caption;
    bool Checked, Hot, Enabled, Glow, RightToLeft;
  } rows[] = {
      {u"Unchecked", false, false, true, false, false}, {u"Unchecked, hot", false, true, true, false, false},
      {u"Checked", true, false, true, false, false},    {u"Checked, hot", true, true, true, false, false},
      {u"Disabled", false, false, false, false, false}, {u"Disabled, checked", true, false, false, false, false},
      {u"Glowing caption", true, false, true, true, false}, {u"Right to left", true, false, true, false, true},
  };
  int y = 8;
  std::vector<TRiDuzeCustomControl*> hot;
  for (const Row& k : rows) {
    auto* c = Add<TRiDuzeCheckBox>(Back, vcl::Bounds(8, y, 150, 17));
    auto* r = Add<TRiDuzeRadioBox>(Back, vcl::Bounds(168, y, 150, 17));
    r->SetGroupIndex(y);  // each its own group
    for (TRiDuzeCustomControl* x : std::initializer_list<TRiDuzeCustomControl*>{c, r}) {
      x->SetCaption(k.Caption);
      x->SetEnabled(k.Enabled);
      if (k.RightToLeft) x->SetBiDiMode(vcl::bdRightToLeft);
      if (k.Hot) hot.push_back(x);
    }
    c->SetChecked(k.Checked);
    r->SetChecked(k.Checked);
    if (k.Glow) {
      c->Light()->SetActive(true);
      c->Light()->SetColor(vcl::clYellow);
      c->Light()->SetBlurRadius(2);
      r->SetLight(c->Light());
      r->Light()->SetBlurRadius(2);
    }
    y += 22;
  }
  // Switches: off, on, hot, pressed; captions left and right.
  auto* s1 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(330, 8, 34, 18));
  auto* s2 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(330, 30, 34, 18));
  s2->SetChecked(true);
  auto* s3 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(330, 52, 34, 18));
  hot.push_back(s3);
  auto* s4 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(330, 74, 34, 18));
  auto* s5 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(8, 190, 150, 18));
  s5->SetCaptionVisible(true);
  s5->SetCaptionOFF(u"Wi-Fi off");
  auto* s6 = Add<TRiDuzeSwitchButton>(Back, vcl::Bounds(168, 190, 150, 18));
  s6->SetCaptionVisible(true);
  s6->SetCaptionAlign(sbcaRigth);
  s6->SetChecked(true);
  s6->SetCaptionON(u"Bluetooth on");
  (void)s1;
  Show();
  // Hover is per control: tell each its mouse is over it, as the toolkit does.
  for (TRiDuzeCustomControl* x : hot) x->Perform(win::CM_MOUSEENTER, 0, 0);
  const vcl::TPoint p = Center(s4);
  D->MouseMove(p.X, p.Y);
  D->MouseDown();
  D->Pump();
  ExpectMatchesGolden(D->Screenshot(), "controls/check_radio_switch_states", 0);
  D->MouseUp();
  D->Pump();
}

}  // namespace
