// The skinned buttons on a real form, driven by injected input: hover,
// press, release inside and outside, drag off, keys and dialog keys (Enter,
// Escape, accelerators, Tab), modal results, groups, the repeat over the
// virtual clock, the drop-down menu, IgnoreMouse, the custom paint, the
// animated button's frames, word-wrapped captions, and goldens of each
// button kind in each state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzeButton.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/resources/uRiDuzeResManager.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/Golden.h"

using namespace controlstest;
using namespace riduze;

namespace {

// A focusable control that is not a skinned button (an edit, say).
class TField : public vcl::TCustomControl {
 public:
  explicit TField(vcl::TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
};

class ButtonsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    gr32::TBitmap32 strip;  // four 12 x 12 frames: red, green, blue, yellow
    strip.SetSize(48, 12);
    const TColor32 colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int i = 0; i < 4; ++i) strip.FillRectS(i * 12, 0, i * 12 + 12, 12, colors[i]);
    TRiDuzeResManagerObj()->AddRes(&strip, u"ButtonsTestStrip", u"");
  }
  // Mouse to a client point of C (default: its centre), then the messages.
  void MoveTo(vcl::TControl* C, int X = -1, int Y = -1) {
    const vcl::TPoint p = C->ClientToScreen({X < 0 ? C->Width() / 2 : X, Y < 0 ? C->Height() / 2 : Y});
    D->MouseMove(p.X, p.Y);
    D->Pump();
  }
  void Down() {
    D->MouseDown();
    D->Pump();
  }
  void Up() {
    D->MouseUp();
    D->Pump();
  }
  void Key(win::WORD K) {
    D->KeyPress(K);
    D->Pump();
  }
  template <class T>
  T* Button(vcl::TWinControl* Parent, vcl::TRect R, const char16_t* Caption, int* Clicks) {
    T* b = Add<T>(Parent, R);
    b->SetCaption(Caption);
    if (Clicks) b->SetOnClick([Clicks](vcl::TObject*) { ++*Clicks; });
    return b;
  }
  vcl::TMenuItem* Item(vcl::TPopupMenu* Menu, const char16_t* Caption, std::vector<std::string>& Log) {
    auto* i = new vcl::TMenuItem(Menu);
    i->SetCaption(Caption);
    const std::string name = rtl::UTF8Encode(Caption);
    i->SetOnClick([&Log, name](vcl::TObject*) { Log.push_back(name); });
    Menu->Items()->Add(i);
    return i;
  }
};

TEST_F(ButtonsTest, HoverPressAndReleaseInsideClicksOnce) {
  MakeForm();
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 90, 27), u"OK", &clicks);
  Show();
  EXPECT_EQ(b->Width(), 90);
  EXPECT_EQ(b->Look(), TKwButtonLook::Normal);
  MoveTo(b);
  EXPECT_TRUE(b->MouseIn());
  EXPECT_EQ(b->Look(), TKwButtonLook::Hot);
  Down();
  EXPECT_TRUE(b->MouseIsDown());
  EXPECT_TRUE(b->Down());  // an ordinary button latches while pressed
  EXPECT_EQ(b->Look(), TKwButtonLook::Pressed);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(clicks, 0);
  Up();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->Look(), TKwButtonLook::Hot);
  MoveTo(Form, 5, 5);
  EXPECT_FALSE(b->MouseIn());
  EXPECT_EQ(b->Look(), TKwButtonLook::Normal);
  // A double click is two clicks, and its second press shows pressed too.
  MoveTo(b);
  Down();
  Up();
  Down();
  EXPECT_EQ(b->Look(), TKwButtonLook::Pressed);
  Up();
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonsTest, DraggedOffStaysPressedAndReleasingOutsideDoesNotClick) {
  MakeForm();
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 90, 27), u"OK", &clicks);
  Show();
  MoveTo(b);
  Down();
  MoveTo(Form, 150, 150);
  EXPECT_FALSE(b->MouseIn());
  EXPECT_FALSE(b->MouseIsDown());
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->Look(), TKwButtonLook::Pressed);
  Up();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->Look(), TKwButtonLook::Normal);
  // Dragged off and back: the release over it clicks.
  MoveTo(b);
  Down();
  MoveTo(Form, 150, 150);
  MoveTo(b);
  Up();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, SpaceHoldsTheButtonDownAndClicksOnReleaseEnterClicksOnce) {
  MakeForm();
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 90, 27), u"OK", &clicks);
  Show();
  b->SetFocus();
  D->KeyDown(win::VK_SPACE);
  D->Pump();
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->Look(), TKwButtonLook::Pressed);
  EXPECT_EQ(clicks, 0);
  D->KeyUp(win::VK_SPACE);
  D->Pump();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks, 1);
  Key(win::VK_RETURN);
  EXPECT_EQ(clicks, 2);
  // Without CanFocused the button takes no keys.
  b->SetCanFocused(false);
  Key(win::VK_SPACE);
  EXPECT_EQ(clicks, 2);
}

// Enter clicks the focused skinned button, or the default one while the
// focus is on another kind of control; Escape the cancel button, not with
// Ctrl held; a click passes ModalResult to the modal form.
TEST_F(ButtonsTest, DialogKeysInAModalDialog) {
  auto* dlg = new vcl::TForm(vcl::Application());
  dlg->SetBounds(200, 200, 320, 160);
  auto* field = new TField(dlg);
  field->SetParent(dlg);
  field->SetBounds(10, 10, 200, 24);
  // The buttons sit on a panel: dialog keys and focus news reach them through it.
  int okClicks = 0, cancelClicks = 0, helpClicks = 0;
  Form = dlg;
  TRiDuzePanel* panel = Add<TRiDuzePanel>(dlg, vcl::Bounds(0, 100, 320, 60));
  auto* ok = Button<TRiDuzeButton>(panel, vcl::Bounds(10, 10, 75, 27), u"OK", &okClicks);
  auto* cancel = Button<TRiDuzeButton>(panel, vcl::Bounds(95, 10, 75, 27), u"Cancel", &cancelClicks);
  auto* help = Button<TRiDuzeButton>(panel, vcl::Bounds(180, 10, 75, 27), u"Help", &helpClicks);
  ok->SetDefault(true);
  ok->SetModalResult(vcl::mrOk);
  cancel->SetCancel(true);
  cancel->SetModalResult(vcl::mrCancel);

  // Enter on the field: the default button.
  D->QueueStep([&] {
    EXPECT_TRUE(field->Focused());
    EXPECT_TRUE(ok->Active());
    EXPECT_FALSE(cancel->Active());
    D->KeyPress(win::VK_RETURN);
  });
  EXPECT_EQ(dlg->ShowModal(), vcl::mrOk);
  EXPECT_EQ(okClicks, 1);

  // Tab order: field, OK, Cancel, Help. Enter on Help clicks Help (no result).
  // Each step's input is handled when the step returns; the next one looks.
  D->QueueStep([&] { D->KeyPress(win::VK_TAB); });
  D->QueueStep([&] {
    EXPECT_TRUE(ok->Focused());
    D->KeyPress(win::VK_TAB);
  });
  D->QueueStep([&] {
    EXPECT_TRUE(cancel->Focused());
    D->KeyPress(win::VK_TAB);
  });
  D->QueueStep([&] {
    EXPECT_TRUE(help->Focused());
    EXPECT_TRUE(help->Active());
    EXPECT_FALSE(ok->Active());
    D->KeyPress(win::VK_RETURN);
  });
  D->QueueStep([&] {
    EXPECT_EQ(helpClicks, 1);
    EXPECT_EQ(okClicks, 1);
    // Escape with Ctrl held: nothing.
    D->KeyDown(win::VK_CONTROL);
    D->KeyPress(win::VK_ESCAPE);
    D->KeyUp(win::VK_CONTROL);
  });
  D->QueueStep([&] {
    EXPECT_EQ(cancelClicks, 0);
    D->KeyPress(win::VK_ESCAPE);
  });
  EXPECT_EQ(dlg->ShowModal(), vcl::mrCancel);
  EXPECT_EQ(cancelClicks, 1);
  EXPECT_EQ(helpClicks, 1);
}

TEST_F(ButtonsTest, DefaultRecomputesActiveAndAHiddenDefaultIgnoresEnter) {
  MakeForm();
  auto* field = Add<TField>(Form, vcl::Bounds(10, 10, 100, 24));
  int aClicks = 0, bClicks = 0;
  auto* a = Button<TRiDuzeButton>(Form, vcl::Bounds(10, 50, 75, 27), u"A", &aClicks);
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(100, 50, 75, 27), u"B", &bClicks);
  Show();
  field->SetFocus();
  D->Pump();
  EXPECT_FALSE(a->Active());
  a->SetDefault(true);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  Key(win::VK_RETURN);
  EXPECT_EQ(aClicks, 1);
  // A default button that cannot be seen does not answer Enter.
  a->SetVisible(false);
  Key(win::VK_RETURN);
  EXPECT_EQ(aClicks, 1);
  a->SetVisible(true);
  a->SetDefault(false);
  EXPECT_FALSE(a->Active());
  Key(win::VK_RETURN);
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(bClicks, 0);
}

TEST_F(ButtonsTest, AcceleratorClicksOncePerHundredMillisecondsUnlessRepeating) {
  MakeForm();
  auto* field = Add<TField>(Form, vcl::Bounds(10, 10, 100, 24));
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(10, 50, 75, 27), u"&Apply", &clicks);
  Show();
  field->SetFocus();
  D->Char(u'a');
  D->Pump();
  EXPECT_EQ(clicks, 1);
  D->AdvanceTime(50);
  D->Char(u'A');
  D->Pump();
  EXPECT_EQ(clicks, 1);
  D->AdvanceTime(50);
  D->Char(u'a');
  D->Pump();
  EXPECT_EQ(clicks, 2);
  D->Char(u'x');  // not the accelerator
  D->Pump();
  EXPECT_EQ(clicks, 2);
  b->SetCycleDownClick(true);
  D->Char(u'a');
  D->Char(u'a');
  D->Pump();
  EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonsTest, GroupedButtonsLatchAndAllowAllUpToggles) {
  MakeForm();
  TRiDuzePanel* panel = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  int clicks = 0;
  auto* b1 = Button<TRiDuzeButton>(panel, vcl::Bounds(10, 10, 75, 27), u"One", &clicks);
  auto* b2 = Button<TRiDuzeButton>(panel, vcl::Bounds(95, 10, 75, 27), u"Two", &clicks);
  auto* other = Button<TRiDuzeButton>(panel, vcl::Bounds(180, 10, 75, 27), u"Other", nullptr);
  b1->SetGroupIndex(1);
  b2->SetGroupIndex(1);
  other->SetGroupIndex(2);
  other->SetDown(true);
  Show();
  MoveTo(b1);
  Down();
  EXPECT_TRUE(b1->Down());
  Up();
  EXPECT_TRUE(b1->Down()) << "latched";
  EXPECT_EQ(b1->Look(), TKwButtonLook::Pressed);
  EXPECT_EQ(clicks, 1);
  MoveTo(b2);
  Down();
  EXPECT_TRUE(b2->Down());
  EXPECT_FALSE(b1->Down()) << "the press releases the group";
  Up();
  EXPECT_TRUE(b2->Down());
  EXPECT_TRUE(other->Down()) << "another group";
  EXPECT_EQ(clicks, 2);
  // Pressing the down button again keeps it down.
  Down();
  Up();
  EXPECT_TRUE(b2->Down());
  EXPECT_EQ(clicks, 3);
  // A right click does not latch.
  MoveTo(b1);
  D->MouseDown(win::TMouseButton::Right);
  D->MouseUp(win::TMouseButton::Right);
  D->Pump();
  EXPECT_FALSE(b1->Down());
  EXPECT_TRUE(b2->Down());

  // AllowAllUp: each release toggles, and clicks.
  b1->SetAllowAllUp(true);
  b2->SetAllowAllUp(true);
  MoveTo(b2);
  Down();
  EXPECT_TRUE(b2->Down()) << "not toggled by the press";
  Up();
  EXPECT_FALSE(b2->Down());
  EXPECT_EQ(clicks, 4);
  Down();
  Up();
  EXPECT_TRUE(b2->Down());
  EXPECT_EQ(clicks, 5);
}

TEST_F(ButtonsTest, HoldingARepeatButtonRaisesOnCycleDownClickEveryTenMillisecondsAfterADelay) {
  MakeForm();
  int repeats = 0, clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 40, 27), u"+", &clicks);
  b->SetCycleDownClick(true);
  b->SetOnCycleDownClick([&](vcl::TObject* Sender) {
    EXPECT_EQ(Sender, b);
    ++repeats;
  });
  Show();
  MoveTo(b);
  Down();
  EXPECT_TRUE(b->RepeatDelayTimer().Enabled());
  D->AdvanceTime(299);
  EXPECT_EQ(repeats, 0);
  D->AdvanceTime(1);
  EXPECT_FALSE(b->RepeatDelayTimer().Enabled());
  EXPECT_TRUE(b->RepeatTimer().Enabled());
  D->AdvanceTime(9);
  EXPECT_EQ(repeats, 0);
  D->AdvanceTime(1);
  EXPECT_EQ(repeats, 1);
  D->AdvanceTime(90);
  EXPECT_EQ(repeats, 10);
  Up();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->RepeatTimer().Enabled());
  D->AdvanceTime(100);
  EXPECT_EQ(repeats, 10);
  // A short press: no repeat.
  Down();
  D->AdvanceTime(200);
  Up();
  D->AdvanceTime(500);
  EXPECT_EQ(repeats, 10);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonsTest, DropdownMenuOpensFromTheArrowOrFromAButtonWithoutOnClick) {
  MakeForm();
  std::vector<std::string> log;
  auto* menu = new vcl::TPopupMenu(Form);
  Item(menu, u"Rename", log);
  Item(menu, u"Delete", log);
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 100, 27), u"Actions", nullptr);
  EXPECT_TRUE(b->DropdownMenuRect().IsEmpty());
  b->SetDropdownMenu(menu);
  EXPECT_EQ(b->DropdownMenuRect(), vcl::Rect(100 - 15 - 2, 0, 100, 27));
  Show();

  // No OnClick: a press anywhere on the face opens the menu under the button.
  MoveTo(b, 10, 10);
  EXPECT_FALSE(b->MouseInDropdownMenuRect());
  D->QueueStep([&] {
    EXPECT_TRUE(b->PressedInDropdownMenuRect());
    D->KeyPress(win::VK_DOWN);
    D->KeyPress(win::VK_RETURN);
  });
  Down();
  Up();
  EXPECT_EQ(log, (std::vector<std::string>{"Rename"}));
  const vcl::TPoint expected = Form->ClientToScreen({20 - 4, 20 + 27 - 4});
  EXPECT_EQ(menu->PopupPoint(), expected);
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->MouseIsDown());
  EXPECT_FALSE(b->PressedInDropdownMenuRect());
  EXPECT_FALSE(b->RepeatDelayTimer().Enabled()) << "the press ended with the menu";
  D->AdvanceTime(400);
  EXPECT_FALSE(b->RepeatTimer().Enabled());

  // With an OnClick: a face press clicks on release, the arrow opens the menu.
  b->SetOnClick([&](vcl::TObject*) { ++clicks; });
  MoveTo(b, 10, 10);
  Down();
  Up();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.size(), 1u);
  MoveTo(b, 92, 13);
  EXPECT_TRUE(b->MouseInDropdownMenuRect());
  D->QueueStep([&] { D->KeyPress(win::VK_ESCAPE); });
  Down();
  Up();
  EXPECT_EQ(clicks, 0 + 1) << "the release after the menu does not click";
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(b->Down());

  // The menu going away takes the arrow area with it.
  delete menu;
  EXPECT_EQ(b->DropdownMenu(), nullptr);
  EXPECT_TRUE(b->DropdownMenuRect().IsEmpty());
  MoveTo(b, 92, 13);
  Down();
  Up();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonsTest, ArrowTurnsHotOnTheScreenWhenThePointerEntersIt) {
  MakeForm();
  std::vector<std::string> log;
  auto* menu = new vcl::TPopupMenu(Form);
  Item(menu, u"One", log);
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 100, 27), u"Go", nullptr);
  b->SetDropdownMenu(menu);
  Show();
  MoveTo(b, 10, 10);
  gr32::TBitmap32 before;
  before.Assign(D->Screenshot());
  MoveTo(b, 92, 13);
  const vcl::TPoint o = b->ClientToScreen({0, 0});
  int changed = 0;
  for (int y = 0; y < 27; ++y)
    for (int x = 83; x < 100; ++x)
      if (D->Screenshot().Pixel(o.X + x, o.Y + y) != before.Pixel(o.X + x, o.Y + y)) ++changed;
  EXPECT_GT(changed, 10) << "the hot arrow frame shows";
}

TEST_F(ButtonsTest, DisabledButtonShowsTheDisabledFrameUnderTheMouseToolButtonKeepsHot) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* b = Button<TRiDuzeButton>(back, vcl::Bounds(20, 20, 75, 27), u"", nullptr);
  auto* t = Button<TRiDuzeToolButton>(back, vcl::Bounds(120, 20, 22, 22), u"", nullptr);
  b->SetEnabled(false);
  t->SetEnabled(false);
  Show();
  // The expected faces: the strip's frames stretched over the background.
  auto expectFace = [&](TRiDuzeCustomButton* c, int Frame, const char* What) {
    TRiDuzeImage frame;
    TPngPictures& p = *c->Pictures();
    const bool ok = Frame == 3 ? p.GetDisableImage(&frame) : Frame == 1 ? p.GetHotImage(&frame) : p.GetNormalImage(&frame);
    ASSERT_TRUE(ok);
    TBitmap32 want;
    want.SetSize(c->Width(), c->Height());
    want.Clear(0xFFFFFFFF);
    StretchBitmap(&frame, &want, false);
    ExpectSameBlock(want, vcl::Bounds(0, 0, c->Width(), c->Height()), c->Buffer(), What);
  };
  MoveTo(b);
  EXPECT_TRUE(b->MouseIn());
  EXPECT_EQ(b->Look(), TKwButtonLook::Disabled);
  expectFace(b, 3, "disabled button under the mouse");
  MoveTo(t);
  EXPECT_EQ(t->Look(), TKwButtonLook::Hot);
  expectFace(t, 1, "disabled tool button under the mouse");
  // The caption of a disabled button is grey.
  b->SetCaption(u"WWWW");
  D->Pump();
  int grey = 0;
  for (int y = 0; y < 27; ++y)
    for (int x = 0; x < 75; ++x)
      if (b->Buffer().Pixel(x, y) == 0xFFB2B2B2) ++grey;
  EXPECT_GT(grey, 10);
}

TEST_F(ButtonsTest, IgnoreMouseButtonTakesNoHoverPressClickOrFocus) {
  MakeForm();
  int clicks = 0;
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 90, 27), u"OK", &clicks);
  auto* field = Add<TField>(Form, vcl::Bounds(150, 20, 90, 24));
  b->SetIgnoreMouse(true);
  b->SetGroupIndex(3);
  Show();
  field->SetFocus();
  MoveTo(b);
  EXPECT_FALSE(b->MouseIn());
  Down();
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->MouseIsDown());
  Up();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->Focused());
  EXPECT_EQ(b->Look(), TKwButtonLook::Normal);
}

TEST_F(ButtonsTest, OnCustomPaintRunsLastOnTheBuffer) {
  MakeForm();
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(20, 20, 90, 27), u"OK", nullptr);
  int paints = 0;
  b->SetOnCustomPaint([&](vcl::TObject* Sender, TBitmap32* B) {
    EXPECT_EQ(Sender, b);
    EXPECT_EQ(B, &b->Buffer());
    ++paints;
    B->FillRectS(0, 0, 90, 3, 0xFF00FF00);
  });
  Show();
  EXPECT_GE(paints, 1);
  const vcl::TPoint o = b->ClientToScreen({0, 0});
  EXPECT_EQ(ScreenRGB(o.X + 45, o.Y + 1), 0x00FF00u);
  const int before = paints;
  MoveTo(b);
  EXPECT_EQ(paints, before + 1);
  EXPECT_EQ(ScreenRGB(o.X + 45, o.Y + 1), 0x00FF00u);
}

// The rows of a buffer that hold caption pixels (dark ones).
std::vector<int> TextRows(const TBitmap32& B) {
  std::vector<int> rows;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if ((B.Pixel(x, y) & 0xFF) < 0x60) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST_F(ButtonsTest, WordWrappedCaptionBreaksAtTheButtonsWidthAndIsCentred) {
  MakeForm();
  auto* one = Button<TRiDuzeButton>(Form, vcl::Bounds(10, 10, 80, 60), u"Save", nullptr);
  auto* b = Button<TRiDuzeButton>(Form, vcl::Bounds(100, 10, 80, 60), u"Save every open document", nullptr);
  one->SetWordWrap(true);
  b->SetWordWrap(true);
  Show();
  const std::vector<int> line = TextRows(one->Buffer()), rows = TextRows(b->Buffer());
  ASSERT_FALSE(line.empty());
  ASSERT_FALSE(rows.empty());
  const int lineHeight = line.back() - line.front() + 1;
  const int height = rows.back() - rows.front() + 1;
  EXPECT_GT(height, 2 * lineHeight) << "broken into several lines";
  // Centred as a block: the margins above and below differ by little.
  const int above = rows.front(), below = 60 - 1 - rows.back();
  EXPECT_LE(std::abs(above - below), 4) << above << " above, " << below << " below";
  // No line is wider than the button.
  for (int y = rows.front(); y <= rows.back(); ++y) {
    EXPECT_GE((b->Buffer().Pixel(0, y) & 0xFF), 0x60u);
  }
  // Pressed, the block moves down with the face.
  b->SetDown(true);
  D->Pump();
  const std::vector<int> pressed = TextRows(b->Buffer());
  ASSERT_FALSE(pressed.empty());
  EXPECT_EQ(pressed.front(), rows.front() + 1);
}

TEST_F(ButtonsTest, AnimatedButtonPlaysForwardOnHoverAndBackOnLeave) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* a = Add<TRiDuzeAnimateButton>(back, vcl::Bounds(20, 20, 48, 48));
  a->SetAnimateSpeed(40);
  a->Animate()->SetPicture(u"ButtonsTestStrip");
  a->Animate()->SetCount(4);
  EXPECT_EQ(a->FrameCount(), 4);
  EXPECT_EQ(a->AnimateTimer().Interval(), 10u);
  Show();
  const vcl::TPoint o = a->ClientToScreen({0, 0});
  const uint32_t rgb[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), rgb[0]);
  MoveTo(a);
  EXPECT_TRUE(a->AnimateTimer().Enabled());
  std::vector<int> shown;
  for (int i = 0; i < 5; ++i) {
    D->AdvanceTime(10);
    shown.push_back(a->CurrentFrame());
    EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), rgb[a->CurrentFrame()]) << "tick " << i;
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_FALSE(a->AnimateTimer().Enabled()) << "holds the last frame";
  MoveTo(back, 200, 150);
  shown.clear();
  for (int i = 0; i < 4; ++i) {
    D->AdvanceTime(10);
    shown.push_back(a->CurrentFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_FALSE(a->AnimateTimer().Enabled());
  EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), rgb[0]);
  // Pressed, the frame moves by one pixel.
  a->SetDown(true);
  D->Pump();
  EXPECT_EQ(ScreenRGB(o.X, o.Y), 0xFFFFFFu);
  EXPECT_EQ(ScreenRGB(o.X + 1, o.Y + 1), rgb[0]);

  // Count 4 over 10 ms: a frame every 5 ms, not 2.
  a->SetAnimateSpeed(10);
  EXPECT_EQ(a->AnimateTimer().Interval(), 5u);
  // A strip the store does not have keeps the frames.
  a->Animate()->SetPicture(u"ButtonsTestNoSuchStrip");
  EXPECT_EQ(a->FrameCount(), 4);
}

TEST_F(ButtonsTest, AnimatedButtonStopsItsTimerWhenItsFramesAreDropped) {
  MakeForm();
  auto* a = Add<TRiDuzeAnimateButton>(Form, vcl::Bounds(20, 20, 48, 48));
  a->Animate()->SetPicture(u"ButtonsTestStrip");
  a->Animate()->SetCount(4);
  Show();
  MoveTo(a);
  D->AdvanceTime(20);
  ASSERT_TRUE(a->AnimateTimer().Enabled());
  a->Animate()->SetCount(0);
  EXPECT_EQ(a->FrameCount(), 0);
  EXPECT_FALSE(a->AnimateTimer().Enabled());
  D->AdvanceTime(200);
  EXPECT_FALSE(a->AnimateTimer().Enabled());
}

// The generic body: the face unscaled at ImageOffset or stretched over the
// button; the layer strip at LayersOffset, its frame by the look, moved by
// PressedOffset while pressed.
TEST_F(ButtonsTest, ImageButtonFaceAndLayersFollowTheLook) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* b = Add<TRiDuzeImageButton>(back, vcl::Bounds(10, 10, 40, 30));
  TPngPictures& face = *b->Pictures();
  face.SetImage(u"ButtonsTestStrip");
  face.SetCount(4);
  face.SetActive(true);  // Normal 0 red, Hot 1 green, Pressed 2 blue
  b->ImageOffset()->SetX(4);
  b->ImageOffset()->SetY(2);
  Show();
  const TBitmap32& buf = b->Buffer();
  EXPECT_EQ(buf.Pixel(3, 5), 0xFFFFFFFFu);
  EXPECT_EQ(buf.Pixel(4, 2), 0xFFFF0000u);
  EXPECT_EQ(buf.Pixel(15, 13), 0xFFFF0000u);
  EXPECT_EQ(buf.Pixel(16, 14), 0xFFFFFFFFu);
  b->SetStreach(true);
  D->Pump();
  EXPECT_EQ(buf.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(buf.Pixel(39, 29), 0xFFFF0000u);
  b->SetStreach(false);
  b->SetDown(true);  // pressed: the face moves right by PressedOffset only
  D->Pump();
  EXPECT_EQ(buf.Pixel(4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(buf.Pixel(5, 2), 0xFF0000FFu);
  b->SetDown(false);

  TPngPictures& layers = *b->Layers();
  layers.SetImage(u"ButtonsTestStrip");
  layers.SetCount(4);
  layers.SetActive(true);
  b->LayersOffset()->SetX(20);
  b->LayersOffset()->SetY(10);
  D->Pump();
  EXPECT_EQ(buf.Pixel(25, 15), 0xFFFFFFFFu) << "no layers without LayerMode";
  b->SetLayerMode(true);
  D->Pump();
  EXPECT_EQ(buf.Pixel(20, 10), 0xFFFF0000u);
  MoveTo(b, 30, 20);
  EXPECT_EQ(buf.Pixel(20, 10), 0xFF00FF00u) << "hot";
  Down();
  EXPECT_EQ(buf.Pixel(20, 10), 0xFFFFFFFFu) << "pressed: moved by (1, 1)";
  EXPECT_EQ(buf.Pixel(21, 11), 0xFF0000FFu);
  Up();
  // A disabled button shows the layer's disabled frame (Disable 0: red), also under the mouse.
  b->SetEnabled(false);
  D->Pump();
  EXPECT_EQ(buf.Pixel(20, 10), 0xFFFF0000u);
}

TEST_F(ButtonsTest, ToolButtonWrapsAWordWrappedCaption) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* one = Add<TRiDuzeToolButton>(back, vcl::Bounds(10, 10, 70, 60));
  auto* t = Add<TRiDuzeToolButton>(back, vcl::Bounds(100, 10, 70, 60));
  for (TRiDuzeToolButton* b : {one, t}) {
    b->SetCaptionVisible(true);
    b->SetWordWrap(true);
    b->Pictures()->SetActive(false);  // no face: only the caption's pixels are dark
  }
  one->SetCaption(u"Print");
  t->SetCaption(u"Print every page twice");
  Show();
  const std::vector<int> line = TextRows(one->Buffer()), rows = TextRows(t->Buffer());
  ASSERT_FALSE(line.empty());
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(rows.back() - rows.front(), 2 * (line.back() - line.front())) << "several lines";
}

TEST_F(ButtonsTest, URLButtonTurnsHotUnderTheMouseClicksAndTakesTheFocus) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* field = Add<TField>(back, vcl::Bounds(10, 100, 100, 24));
  auto* u = Add<TKwURLButton>(back, vcl::Bounds(10, 10, 10, 10));
  u->Font().SetColor(vcl::clBlack);
  u->SetCaption(u"Open the guide");
  EXPECT_GT(u->Width(), 40) << "sized to its caption";
  EXPECT_EQ(u->FontHot()->Color(), vcl::clBlue);
  EXPECT_EQ(u->Cursor(), vcl::crHandPoint);
  int clicks = 0;
  u->SetOnClick([&](vcl::TObject*) { ++clicks; });
  Show();
  field->SetFocus();
  // Counts the caption's pixels of a colour (blue, or black).
  auto count = [&](bool Blue) {
    int n = 0;
    for (int y = 0; y < u->Height(); ++y)
      for (int x = 0; x < u->Width(); ++x) {
        const TColor32 c = u->Buffer().Pixel(x, y);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (Blue ? (b > 0xC0 && r < 0x40 && g < 0x40) : (r < 0x40 && g < 0x40 && b < 0x40)) ++n;
      }
    return n;
  };
  EXPECT_GT(count(false), 20);
  EXPECT_EQ(count(true), 0);
  MoveTo(u);
  EXPECT_TRUE(u->MouseIn());
  EXPECT_GT(count(true), 20) << "the hot font";
  EXPECT_EQ(count(false), 0);
  Down();
  Up();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(u->Focused());
  MoveTo(back, 250, 150);
  EXPECT_FALSE(u->MouseIn());
  EXPECT_GT(count(false), 20);
  // Disabled, the link is grey.
  u->SetEnabled(false);
  D->Pump();
  EXPECT_EQ(count(false), 0);
  EXPECT_EQ(count(true), 0);
}

}  // namespace

namespace {

// Every button kind in its four looks, side by side: normal, hot, pressed,
// disabled (the link has no pressed look). The looks are set through the button's own state (the mouse
// messages and Down), so the picture shows what a user sees in each.
TEST_F(ButtonsTest, EveryKindInEveryStateMatchesTheGolden) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 400, 400), vcl::Bounds(0, 0, 400, 400), true}};
  D = std::make_unique<win::TDesktop>(o);
  MakeForm();
  Form->SetBounds(10, 10, 380, 380);
  TRiDuzePanel* back = Backdrop(0xF4EEE8, vcl::Bounds(0, 0, 380, 380));
  auto* menu = new vcl::TPopupMenu(Form);
  enum { kNormal, kHot, kPressed, kDisabled };
  int groups = 0;
  const auto setState = [&groups](TRiDuzeCustomButton* b, int State) {
    if (State == kHot) b->Perform(win::CM_MOUSEENTER, 0, 0);
    // Each in a group of its own: a button going down releases the others of its group.
    if (State == kPressed) b->SetGroupIndex(++groups);
    if (State == kPressed) b->SetDown(true);
    if (State == kDisabled) b->SetEnabled(false);
  };
  for (int s = 0; s < 4; ++s) {
    const int x = 10 + s * 92;
    auto* plain = Add<TRiDuzeButton>(back, vcl::Bounds(x, 10, 80, 27));
    plain->SetCaption(s == 0 ? u"&Normal" : s == 1 ? u"Hot" : s == 2 ? u"Pressed" : u"Disabled");
    setState(plain, s);

    auto* drop = Add<TRiDuzeButton>(back, vcl::Bounds(x, 47, 80, 27));
    drop->SetCaption(u"More");
    drop->SetDropdownMenu(menu);
    setState(drop, s);
    if (s == kHot) drop->Perform(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(72, 13));

    auto* wrap = Add<TRiDuzeButton>(back, vcl::Bounds(x, 84, 80, 44));
    wrap->SetCaption(u"Save all open files");
    wrap->SetWordWrap(true);
    setState(wrap, s);

    auto* layered = Add<TRiDuzeButton>(back, vcl::Bounds(x, 138, 80, 27));
    layered->SetCaption(u"    Keys");
    TPngPictures& l = *layered->Layers();
    l.SetImage(u"RiDuzeKeyboard");
    l.SetCount(1);
    l.SetHot(0);
    l.SetPressed(0);
    l.SetActive(true);
    layered->LayersOffset()->SetX(8);
    layered->LayersOffset()->SetY(3);
    layered->SetLayerMode(true);
    setState(layered, s);

    auto* image = Add<TRiDuzeImageButton>(back, vcl::Bounds(x + 20, 175, 39, 19));
    TPngPictures& p = *image->Pictures();
    p.SetImage(u"RiDuzeBtn_close");
    p.SetCount(3);
    p.SetActive(true);
    setState(image, s);

    auto* tool = Add<TRiDuzeToolButton>(back, vcl::Bounds(x, 204, 80, 22));
    tool->SetImage(u"RiDuzeSearch_icon");
    tool->ImageOffset()->SetX(5);
    tool->ImageOffset()->SetY(4);
    tool->SetCaption(u"Find");
    tool->SetCaptionVisible(true);
    tool->CaptionOffset()->SetX(26);
    tool->CaptionOffset()->SetY(4);
    tool->Light()->SetActive(true);
    tool->Light()->SetColor(vcl::clYellow);
    setState(tool, s);

    auto* icon = Add<TRiDuzeToolButton>(back, vcl::Bounds(x, 236, 22, 22));
    icon->SetImage(u"RiDuzeSearch_icon");
    icon->ImageOffset()->SetX(3);
    icon->ImageOffset()->SetY(4);
    setState(icon, s);

    auto* centred = Add<TRiDuzeToolButton>(back, vcl::Bounds(x + 30, 236, 50, 22));
    centred->SetCaption(u"Bold");
    centred->SetCaptionVisible(true);
    setState(centred, s);

    auto* anim = Add<TRiDuzeAnimateButton>(back, vcl::Bounds(x + 16, 268, 48, 48));
    anim->Animate()->SetPicture(u"ButtonsTestStrip");
    anim->Animate()->SetCount(4);
    anim->SetCaption(u"A");
    anim->SetCaptionVisible(true);
    anim->CaptionOffset()->SetX(18);
    anim->CaptionOffset()->SetY(16);
    setState(anim, s);

    auto* link = Add<TKwURLButton>(back, vcl::Bounds(x + 8, 330, 10, 10));
    link->FontHot()->SetStyle({vcl::fsUnderline});
    link->SetCaption(u"Open link");
    if (s == kHot) link->Perform(win::CM_MOUSEENTER, 0, 0);
    if (s == kDisabled) link->SetEnabled(false);
  }
  Show();
  D->AdvanceTime(200);
  // Text is rendered by the platform's own rasteriser: exact but for rounding.
  ExpectMatchesGolden(D->Screenshot(), "controls/buttons_states", 2);
}

}  // namespace
