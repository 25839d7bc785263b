// vcl::TControl, TWinControl, TGraphicControl and TCustomControl in a plain
// host window: alignment, anchors, painting of nested children, click
// synthesis, mouse enter and leave, the WindowProc chain, property messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/VclFixture.h"

using namespace vcltest;
using vcl::TRect;

namespace {

class VclControls : public VclTest {
 protected:
  // A root panel filling a host window at (100, 100), 300 x 200.
  TColorPanel* MakeRoot() {
    Host(vcl::Bounds(100, 100, 300, 200));
    Root = new TColorPanel(nullptr);
    Root->SetName(u"Root");
    Root->SetBounds(0, 0, 300, 200);
    Root->SetColor(vcl::clRed);
    Root->SetParentWindow(FHost);
    return Root;
  }
  void Cleanup() override {
    delete Root;
    Root = nullptr;
    VclTest::Cleanup();
  }
  TColorPanel* Root = nullptr;
};

TEST_F(VclControls, AlignmentFillsTheClientAreaInOrder) {
  MakeRoot();
  auto* top1 = new TColorPanel(nullptr);
  auto* top2 = new TColorPanel(nullptr);
  auto* bottom = new TColorPanel(nullptr);
  auto* left = new vcltest::TColorBox(nullptr);
  auto* right = new TColorPanel(nullptr);
  auto* client = new TColorPanel(nullptr);
  top2->SetBounds(0, 50, 10, 30);  // below top1 by position: aligned after it
  top1->SetBounds(0, 0, 10, 20);
  bottom->SetHeight(25);
  left->SetWidth(40);
  right->SetWidth(35);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{top1, top2, bottom, left, right, client}) c->SetParent(Root);
  top1->SetAlign(vcl::alTop);
  top2->SetAlign(vcl::alTop);
  bottom->SetAlign(vcl::alBottom);
  left->SetAlign(vcl::alLeft);
  right->SetAlign(vcl::alRight);
  client->SetAlign(vcl::alClient);

  EXPECT_EQ(top1->BoundsRect(), vcl::Bounds(0, 0, 300, 20));
  EXPECT_EQ(top2->BoundsRect(), vcl::Bounds(0, 20, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), vcl::Bounds(0, 175, 300, 25));
  EXPECT_EQ(left->BoundsRect(), vcl::Bounds(0, 50, 40, 125));
  EXPECT_EQ(right->BoundsRect(), vcl::Bounds(265, 50, 35, 125));
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(40, 50, 225, 125));

  // The parent grows: everything follows; hiding a bar gives its room away.
  Root->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(bottom->BoundsRect(), vcl::Bounds(0, 275, 400, 25));
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(40, 50, 325, 225));
  top2->SetVisible(false);
  EXPECT_EQ(left->BoundsRect(), vcl::Bounds(0, 20, 40, 255));
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(40, 20, 325, 255));
  // Windows follow the controls.
  win::RECT wr;
  win::GetWindowRect(client->Handle(), &wr);
  EXPECT_EQ(wr, vcl::Bounds(140, 120, 325, 255));
  EXPECT_EQ(Root->ControlCount(), 6);
  EXPECT_EQ(Root->Controls(0), left);  // graphic children first
}

TEST_F(VclControls, AnchorsFollowTheParentsSize) {
  MakeRoot();
  struct Case {
    vcl::TAnchors Anchors;
    TRect After;  // after the parent grows by 100 x 50
  };
  const Case cases[] = {
      {{vcl::akLeft, vcl::akTop}, vcl::Bounds(20, 10, 60, 30)},
      {{vcl::akRight, vcl::akBottom}, vcl::Bounds(120, 60, 60, 30)},
      {{vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom}, vcl::Bounds(20, 10, 160, 80)},
      // Neither side: the centre keeps its proportion (50 of 300 -> 66 of 400).
      {{}, vcl::Bounds(36, 16, 60, 30)},
  };
  std::vector<vcl::TControl*> kids;
  for (const Case& c : cases) {
    auto* k = new TColorBox(nullptr);
    k->SetBounds(20, 10, 60, 30);
    k->SetParent(Root);
    k->SetAnchors(c.Anchors);
    kids.push_back(k);
  }
  Root->SetBounds(0, 0, 400, 250);
  for (size_t i = 0; i < kids.size(); ++i) {
    EXPECT_EQ(kids[i]->BoundsRect(), cases[i].After) << "case " << i;
  }
  // Back to the first size: back to the first places.
  Root->SetBounds(0, 0, 300, 200);
  for (vcl::TControl* k : kids) EXPECT_EQ(k->BoundsRect(), vcl::Bounds(20, 10, 60, 30));
}

TEST_F(VclControls, NestedChildrenPaintClippedOnTheScreen) {
  MakeRoot();
  auto* box = new TColorBox(nullptr);
  box->SetBounds(10, 10, 20, 20);
  box->SetColor(vcl::clBlue);
  box->SetParent(Root);
  auto* panel = new TColorPanel(nullptr);
  panel->SetBounds(50, 10, 60, 40);
  panel->SetColor(vcl::clLime);
  panel->FrameColor = vcl::clBlack;
  panel->SetParent(Root);
  // A graphic child hanging over its panel's edge is clipped to the panel.
  auto* inner = new TColorBox(nullptr);
  inner->SetBounds(40, 5, 40, 10);
  inner->SetColor(vcl::clYellow);
  inner->SetParent(panel);
  D->Pump();

  EXPECT_EQ(ScreenRGB(105, 105), 0xFF0000u);  // root
  EXPECT_EQ(ScreenRGB(115, 115), 0x0000FFu);  // graphic child
  EXPECT_EQ(ScreenRGB(129, 129), 0x0000FFu);
  EXPECT_EQ(ScreenRGB(130, 130), 0xFF0000u);
  EXPECT_EQ(ScreenRGB(150, 110), 0x000000u);  // panel frame
  EXPECT_EQ(ScreenRGB(155, 130), 0x00FF00u);  // panel
  EXPECT_EQ(ScreenRGB(195, 118), 0xFFFF00u);  // nested graphic child
  EXPECT_EQ(ScreenRGB(212, 118), 0xFF0000u);  // clipped at the panel's edge (root shows)
  EXPECT_GE(box->PaintCount, 1);
  EXPECT_GE(inner->PaintCount, 1);

  // Hiding the graphic child repaints the root under it.
  box->SetVisible(false);
  D->Pump();
  EXPECT_EQ(ScreenRGB(115, 115), 0xFF0000u);
  // Colour changes repaint.
  panel->SetColor(vcl::clAqua);
  D->Pump();
  EXPECT_EQ(ScreenRGB(155, 130), 0x00FFFFu);
}

TEST_F(VclControls, ClickIsPressAndReleaseInsideTheSameControl) {
  MakeRoot();
  auto* box = new TColorBox(nullptr);
  box->SetBounds(10, 10, 40, 40);
  box->SetParent(Root);
  auto* panel = new TColorPanel(nullptr);
  panel->SetBounds(100, 10, 40, 40);
  panel->SetParent(Root);
  int boxClicks = 0, panelClicks = 0, rootClicks = 0;
  std::vector<std::string> events;
  box->SetOnClick([&](vcl::TObject*) { ++boxClicks; });
  panel->SetOnClick([&](vcl::TObject*) { ++panelClicks; });
  Root->SetOnClick([&](vcl::TObject*) { ++rootClicks; });
  box->SetOnMouseDown([&](vcl::TObject*, vcl::TMouseButton B, vcl::TShiftState S, int X, int Y) {
    events.push_back("down " + std::to_string(int(B)) + " " + std::to_string(X) + "," + std::to_string(Y) +
                     (S.Contains(vcl::ssLeft) ? " left" : ""));
  });
  box->SetOnMouseUp([&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
  });
  D->Pump();

  D->Click(115, 115);
  D->Pump();
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"down 0 5,5 left", "up 5,5"}));

  // Press inside, release outside (over the root): the capture brings the
  // release to the box, outside its rectangle: no click anywhere.
  D->MouseMove(120, 120);
  D->MouseDown();
  D->MouseMove(250, 180);
  D->MouseUp();
  D->Pump();
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(rootClicks, 0);
  EXPECT_EQ(events.back(), "up 140,70");
  EXPECT_EQ(vcl::GetCaptureControl(), nullptr);

  // Press on the root, release over the box: the root has the mouse
  // captured and the release is inside it, so the root clicks, not the box.
  D->MouseMove(250, 180);
  D->MouseDown();
  D->MouseMove(120, 120);
  D->MouseUp();
  D->Pump();
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(rootClicks, 1);

  // A windowed child: the same rules through its own window.
  D->Click(220, 120);
  D->Pump();
  EXPECT_EQ(panelClicks, 1);
  D->MouseMove(220, 120);
  D->MouseDown();
  D->MouseMove(300, 250);
  D->MouseUp();
  D->Pump();
  EXPECT_EQ(panelClicks, 1);
  // A disabled graphic child passes the mouse to its parent.
  box->SetEnabled(false);
  D->Click(115, 115);
  D->Pump();
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(rootClicks, 2);
}

TEST_F(VclControls, MouseEnterAndLeaveFollowTheControlUnderTheMouse) {
  MakeRoot();
  auto* box = new TColorBox(nullptr);
  box->SetName(u"Box");
  box->SetBounds(10, 10, 40, 40);
  box->SetParent(Root);
  auto* panel = new TColorPanel(nullptr);
  panel->SetName(u"Panel");
  panel->SetBounds(100, 10, 40, 40);
  panel->SetParent(Root);
  auto* off = new TColorBox(nullptr);
  off->SetName(u"Off");
  off->SetBounds(200, 10, 40, 40);
  off->SetEnabled(false);  // disabled controls hear enter and leave too
  off->SetParent(Root);
  std::vector<std::string> log;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{Root, box, panel, off}) {
    c->SetOnMouseEnter([&log](vcl::TObject* s) { log.push_back("enter " + vcl::UTF8Encode(static_cast<vcl::TControl*>(s)->Name())); });
    c->SetOnMouseLeave([&log](vcl::TObject* s) { log.push_back("leave " + vcl::UTF8Encode(static_cast<vcl::TControl*>(s)->Name())); });
  }
  // The parent hears its child's enter with the child in LParam.
  std::vector<vcl::TControl*> parentHeard;
  auto old = Root->WindowProc();
  Root->SetWindowProc([&, old](vcl::TMessage& M) {
    if (M.Msg == win::CM_MOUSEENTER && M.LParam) parentHeard.push_back(reinterpret_cast<vcl::TControl*>(M.LParam));
    old(M);
  });
  D->Pump();
  D->MouseMove(105, 180);
  D->Pump();
  D->MouseMove(115, 115);
  D->Pump();
  D->MouseMove(220, 120);
  D->Pump();
  D->MouseMove(320, 120);
  D->Pump();
  D->MouseMove(350, 120);
  D->Pump();
  D->MouseMove(900, 900);  // off the host
  D->Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Root", "leave Root", "enter Box", "leave Box", "enter Panel",
                                           "leave Panel", "enter Off", "leave Off", "enter Root", "leave Root"}));
  EXPECT_EQ(parentHeard, (std::vector<vcl::TControl*>{box, panel, off}));
  EXPECT_EQ(vcl::MouseControl(), nullptr);
  Root->SetWindowProc(old);
}

TEST_F(VclControls, WindowProcChainAndPropertyMessages) {
  MakeRoot();
  auto* child = new TColorPanel(nullptr);
  child->SetParent(Root);
  std::vector<win::UINT> seen;
  auto old = child->WindowProc();
  child->SetWindowProc([&, old](vcl::TMessage& M) {
    if (M.Msg >= win::CM_BASE && M.Msg < win::CN_BASE) seen.push_back(M.Msg);
    if (M.Msg == win::CM_HITTEST) {  // swallowed: no message reaches WndProc
      M.Result = 42;
      return;
    }
    old(M);
  });
  EXPECT_EQ(child->Perform(win::CM_HITTEST, 0, 0), 42);
  child->SetEnabled(false);
  child->SetVisible(false);
  child->SetText(u"abc");
  child->SetCursor(vcl::crHandPoint);
  Root->SetColor(vcl::clYellow);  // the child's colour follows (ParentColor)
  EXPECT_EQ(seen, (std::vector<win::UINT>{win::CM_HITTEST, win::CM_ENABLEDCHANGED, win::CM_VISIBLECHANGED,
                                          win::CM_SHOWINGCHANGED, win::CM_TEXTCHANGED, win::CM_CURSORCHANGED,
                                          win::CM_PARENTCOLORCHANGED, win::CM_COLORCHANGED, win::CM_INVALIDATE}));
  EXPECT_EQ(child->Color(), vcl::clYellow);
  EXPECT_TRUE(child->ParentColor());
  EXPECT_EQ(child->Text(), u"abc");
  // A font change reaches children that take the parent's font.
  Root->Font().SetSize(14);
  EXPECT_EQ(child->Font().Size(), 14);
  EXPECT_TRUE(child->ParentFont());
  child->Font().SetName(u"DejaVu Sans");
  EXPECT_FALSE(child->ParentFont());
  Root->Font().SetSize(20);
  EXPECT_EQ(child->Font().Size(), 14);
  // The window text follows Text once the window exists.
  child->SetVisible(true);
  ASSERT_TRUE(child->HandleAllocated());
  EXPECT_EQ(win::GetWindowTextStr(child->Handle()), u"abc");
  EXPECT_FALSE(win::IsWindowEnabled(child->Handle()));
  child->SetWindowProc(old);
}

TEST_F(VclControls, HandlesAreMadeOnDemandAndRecreated) {
  MakeRoot();
  auto* child = new TColorPanel(nullptr);
  child->SetBounds(5, 6, 70, 80);
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_THROW(child->Handle(), vcl::EInvalidOperation);  // no parent window
  child->SetParent(Root);
  EXPECT_TRUE(child->HandleAllocated());  // shown with its parent
  EXPECT_TRUE(child->Showing());
  const win::HWND h = child->Handle();
  EXPECT_EQ(vcl::FindControl(h), child);
  EXPECT_EQ(win::GetParent(h), Root->Handle());
  child->RecreateWnd();
  EXPECT_NE(child->Handle(), h);
  EXPECT_FALSE(win::IsWindow(h));
  EXPECT_EQ(child->BoundsRect(), vcl::Bounds(5, 6, 70, 80));
  // Z-order: the window order follows BringToFront / SendToBack.
  auto* second = new TColorPanel(nullptr);
  second->SetParent(Root);
  EXPECT_EQ(win::GetTopWindow(Root->Handle()), second->Handle());
  child->BringToFront();
  EXPECT_EQ(win::GetTopWindow(Root->Handle()), child->Handle());
  EXPECT_EQ(Root->Controls(1), child);
  // Removing a windowed child destroys its window.
  const win::HWND h2 = second->Handle();
  second->SetParent(nullptr);
  EXPECT_FALSE(win::IsWindow(h2));
  EXPECT_FALSE(second->HandleAllocated());
  delete second;
  const size_t windows = D->WindowCount();
  delete child;
  EXPECT_EQ(D->WindowCount(), windows - 1);
}

TEST_F(VclControls, DoubleClicksAndCursors) {
  MakeRoot();
  auto* box = new TColorBox(nullptr);
  box->SetBounds(10, 10, 40, 40);
  box->SetParent(Root);
  box->SetCursor(vcl::crHandPoint);
  std::vector<std::string> log;
  box->SetOnClick([&](vcl::TObject*) { log.push_back("click"); });
  box->SetOnDblClick([&](vcl::TObject*) { log.push_back("dblclick"); });
  box->SetOnMouseDown([&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState S, int, int) {
    log.push_back(S.Contains(vcl::ssDouble) ? "down double" : "down");
  });
  D->Pump();
  D->Click(120, 120);
  D->Click(120, 120);
  D->Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "dblclick", "down double"}));
  // Without csDoubleClicks the second press is a plain press: two clicks.
  log.clear();
  D->AdvanceTime(1000);
  box->SetControlStyle(box->ControlStyle() - vcl::csDoubleClicks);
  D->Click(120, 120);
  D->Click(120, 120);
  D->Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "down", "click"}));
  // The cursor of the control under the mouse; crDefault: the parent's.
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crHandPoint));
  Root->SetCursor(vcl::crCross);
  D->MouseMove(250, 250);
  D->Pump();
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crCross));
  vcl::SetGlobalCursor(vcl::crHourGlass);  // Screen.Cursor wins over every control
  D->MouseMove(120, 120);
  D->Pump();
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crHourGlass));
  vcl::SetGlobalCursor(vcl::crDefault);
  // A new cursor of the control under the mouse shows without a move;
  // the parent's new cursor does not, while the pointer is over the child.
  D->MouseMove(120, 120);
  D->Pump();
  box->SetCursor(vcl::crIBeam);
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crIBeam));
  Root->SetCursor(vcl::crSizeAll);
  EXPECT_EQ(D->CurrentCursor(), vcl::CursorHandle(vcl::crIBeam));
}

TEST_F(VclControls, ControlListMessagesAndDeletion) {
  MakeRoot();
  std::vector<std::string> log;
  auto old = Root->WindowProc();
  Root->SetWindowProc([&, old](vcl::TMessage& M) {
    if (M.Msg == win::CM_CONTROLCHANGE) log.push_back(M.LParam ? "insert" : "remove");
    if (M.Msg == win::CM_CONTROLLISTCHANGE) log.push_back(M.LParam ? "list insert" : "list remove");
    old(M);
  });
  auto* box = new TColorBox(nullptr);
  box->SetParent(Root);
  auto* panel = new TColorPanel(nullptr);
  panel->SetParent(Root);
  auto* inner = new TColorBox(nullptr);
  inner->SetParent(panel);
  delete box;  // leaves its parent
  EXPECT_EQ(Root->ControlCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"list insert", "insert", "list insert", "insert", "remove", "list remove"}));
  Root->SetWindowProc(old);
  // A child's WM_COMMAND to its parent comes back to the child as CN_COMMAND.
  std::vector<win::WPARAM> reflected;
  auto panelOld = panel->WindowProc();
  panel->SetWindowProc([&, panelOld](vcl::TMessage& M) {
    if (M.Msg == win::CN_COMMAND) {
      reflected.push_back(M.WParam);
      M.Result = 7;
      return;
    }
    panelOld(M);
  });
  EXPECT_EQ(win::SendMessage(Root->Handle(), win::WM_COMMAND, 123, reinterpret_cast<win::LPARAM>(panel->Handle())), 7);
  EXPECT_EQ(reflected, std::vector<win::WPARAM>{123});
  panel->SetWindowProc(panelOld);
  // Deleting a parent deletes its children (inner goes with panel).
  const size_t windows = D->WindowCount();
  delete panel;
  EXPECT_EQ(Root->ControlCount(), 0);
  EXPECT_EQ(D->WindowCount(), windows - 1);
}

}  // namespace
