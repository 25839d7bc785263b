// The wheel (WM_MOUSEWHEEL to the focused control, CM_MOUSEWHEEL up the
// parents, notches gathered) and the reflection of a child window's
// notifications to its control as CN_* messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// Records the CN_* messages reflected to it and answers them with 42.
class TReflectPanel : public TColorPanel {
 public:
  using TColorPanel::TColorPanel;
  // The CN_* ids received, in order.
  std::vector<win::UINT> Reflected;
  void WndProc(vcl::TMessage& M) override {
    // Ids from CN_BASE up to CN_BASE+0xFFF count as reflections. The answer 42 must come back
    // through the parent's SendMessage; other messages go to the base class.
    if (M.Msg >= win::CN_BASE && M.Msg < win::CN_BASE + 0x1000) {
      Reflected.push_back(M.Msg);
      M.Result = 42;
      return;
    }
    TColorPanel::WndProc(M);
  }
};

class VclRouting : public VclTest {
 protected:
  // Forms here are owned by Application(), and DoneApplication runs before the base cleanup.
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
};

TEST_F(VclRouting, TheWheelGoesToTheFocusThenUpItsParents) {
  auto* f = new vcl::TForm(vcl::Application());
  f->SetName(u"Form");
  f->SetBounds(100, 100, 300, 200);
  auto* panel = new TColorPanel(f);
  panel->SetName(u"Panel");
  panel->SetParent(f);
  panel->SetBounds(10, 10, 200, 150);
  auto* button = new TTestButton(f);
  button->SetName(u"Button");
  button->SetParent(panel);
  button->SetBounds(10, 10, 80, 30);
  f->Show();
  D->Pump();
  button->SetFocus();
  D->Pump();
  std::vector<std::string> log;
  vcl::TControl* handler = nullptr;  // which control says it handled the wheel
  vcl::TShiftState shift;
  vcl::TPoint where;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{f, panel, button})
    c->SetOnMouseWheel([&, c](vcl::TObject* S, vcl::TShiftState Shift, int Delta, vcl::TPoint Pos, bool& Handled) {
      log.push_back(vcl::UTF8Encode(static_cast<vcl::TComponent*>(S)->Name()) + " " + std::to_string(Delta));
      shift = Shift;
      where = Pos;
      Handled = c == handler;
    });
  struct Case {
    vcl::TControl* Handler;
    std::vector<std::string> Log;
  };
  // Whichever control handles the wheel ends the chain. With none, the focused button, the panel
  // and the form each see all 120.
  const Case cases[] = {
      {button, {"Button 120"}},
      {panel, {"Button 120", "Panel 120"}},
      {f, {"Button 120", "Panel 120", "Form 120"}},
      {nullptr, {"Button 120", "Panel 120", "Form 120"}},
  };
  // The mouse is set first so that the wheel's Pos can be checked.
  D->MouseMove(150, 150);
  D->Pump();
  for (const Case& c : cases) {
    handler = c.Handler;
    log.clear();
    D->Wheel(120);
    D->Pump();
    EXPECT_EQ(log, c.Log) << (c.Handler ? vcl::UTF8Encode(c.Handler->Name()) : "none");
  }
  EXPECT_EQ(where, (vcl::TPoint{150, 150}));  // the mouse, in screen coordinates
  // Ctrl held down during a wheel must show in the Shift the handlers get.
  D->KeyDown(win::VK_CONTROL);
  D->Wheel(-120);
  D->Pump();
  D->KeyUp(win::VK_CONTROL);
  EXPECT_TRUE(shift.Contains(vcl::ssCtrl));
}

TEST_F(VclRouting, WheelNotchesAreGatheredIntoUpAndDown) {
  auto* f = new vcl::TForm(vcl::Application());
  f->SetBounds(100, 100, 300, 200);
  auto* button = new TTestButton(f);
  button->SetParent(f);
  f->Show();
  D->Pump();
  button->SetFocus();
  D->Pump();
  int ups = 0, downs = 0;
  button->SetOnMouseWheelUp([&](vcl::TObject*, vcl::TShiftState, vcl::TPoint, bool& Handled) {
    ++ups;
    Handled = true;
  });
  button->SetOnMouseWheelDown([&](vcl::TObject*, vcl::TShiftState, vcl::TPoint, bool& Handled) {
    ++downs;
    Handled = true;
  });
  struct Case {
    int Delta, Ups, Downs;
  };
  // Deltas add up and each full 120 fires one event. 60 gives nothing, and another 60 makes 120,
  // one up. -240 is two downs. -40 then +40 comes to 0, so nothing. 360 is three ups.
  const Case cases[] = {{60, 0, 0}, {60, 1, 0}, {-240, 1, 2}, {-40, 1, 2}, {40, 1, 2}, {360, 4, 2}};
  for (const Case& c : cases) {
    D->Wheel(c.Delta);
    D->Pump();
    EXPECT_EQ(ups, c.Ups) << c.Delta;
    EXPECT_EQ(downs, c.Downs) << c.Delta;
  }
}

TEST_F(VclRouting, ChildNotificationsComeBackToTheChildAsCNMessages) {
  auto* f = new vcl::TForm(vcl::Application());
  f->SetBounds(100, 100, 300, 200);
  auto* child = new TReflectPanel(f);
  child->SetParent(f);
  f->Show();
  D->Pump();
  const win::HWND parent = f->Handle();
  const win::HWND ch = child->Handle();
  // For WM_COMMAND, the scroll messages and the WM_CTLCOLOR* ones, the lParam carries the child's
  // handle.
  const auto wp = reinterpret_cast<win::LPARAM>(ch);
  vcl::NMHDR hdr;
  hdr.hwndFrom = ch;
  hdr.code = 7;
  win::DRAWITEMSTRUCT item;
  item.CtlType = win::ODT_BUTTON;
  item.hwndItem = ch;
  struct Case {
    win::UINT Msg;
    win::LPARAM LParam;
    win::UINT Reflected;  // 0: not reflected
  };
  const Case cases[] = {
      {win::WM_COMMAND, wp, win::CN_COMMAND},
      {win::WM_NOTIFY, reinterpret_cast<win::LPARAM>(&hdr), win::CN_NOTIFY},
      {win::WM_DRAWITEM, reinterpret_cast<win::LPARAM>(&item), win::CN_DRAWITEM},
      {win::WM_HSCROLL, wp, win::CN_HSCROLL},
      {win::WM_VSCROLL, wp, win::CN_VSCROLL},
      {win::WM_CTLCOLORBTN, wp, win::CN_CTLCOLORBTN},
      {win::WM_CTLCOLORSTATIC, wp, win::CN_CTLCOLORSTATIC},
  };
  for (const Case& c : cases) {
    child->Reflected.clear();
    // The child's answer of 42 must be returned to the sender of the parent message.
    EXPECT_EQ(win::SendMessage(parent, c.Msg, 0, c.LParam), 42) << win::MessageName(c.Msg);
    // Each message must reach the child exactly once, under its CN_ id.
    EXPECT_EQ(child->Reflected, std::vector<win::UINT>{c.Reflected}) << win::MessageName(c.Msg);
  }
  // A menu's owner-drawn item, a foreign window and the parent itself are not reflected.
  child->Reflected.clear();
  // A menu's owner-drawn item, a notification from the parent itself and a scroll with no window
  // all go unreflected.
  item.CtlType = win::ODT_MENU;
  win::SendMessage(parent, win::WM_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  hdr.hwndFrom = parent;
  win::SendMessage(parent, win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&hdr));
  win::SendMessage(parent, win::WM_HSCROLL, 0, 0);
  EXPECT_TRUE(child->Reflected.empty());
}

}  // namespace
