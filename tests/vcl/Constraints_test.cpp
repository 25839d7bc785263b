// Size constraints, CanResize and OnConstrainedResize: in SetBounds of
// graphic and windowed controls, sizes the window system asks for, a form's
// WM_GETMINMAXINFO, and alignment of a constrained control.

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

class VclConstraints : public VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  vcl::TForm* MakeForm() {
    auto* f = new vcl::TForm(vcl::Application());
    f->SetBounds(100, 100, 400, 300);
    f->Show();
    D->Pump();
    return f;
  }
};

TEST_F(VclConstraints, SetBoundsKeepsToTheLimits) {
  struct Case {
    int MinW, MinH, MaxW, MaxH;
    int W, H;            // asked
    int ExpW, ExpH;      // given
  };
  const Case cases[] = {
      {0, 0, 0, 0, 50, 40, 50, 40},      // no limits
      {60, 0, 0, 0, 50, 40, 60, 40},     // too narrow
      {0, 0, 80, 30, 100, 40, 80, 30},   // too large
      {20, 20, 80, 80, 10, 90, 20, 80},  // both ways
      {0, 50, 0, 0, 10, 0, 10, 50},
  };
  vcl::TForm* f = MakeForm();
  auto* box = new TColorBox(f);
  box->SetParent(f);
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{box, panel}) {
    for (const Case& k : cases) {
      c->SetBounds(0, 0, 30, 30);
      c->Constraints().SetMinWidth(0);
      c->Constraints().SetMinHeight(0);
      c->Constraints().SetMaxWidth(k.MaxW);
      c->Constraints().SetMaxHeight(k.MaxH);
      c->Constraints().SetMinWidth(k.MinW);
      c->Constraints().SetMinHeight(k.MinH);
      c->SetBounds(5, 6, k.W, k.H);
      EXPECT_EQ(c->BoundsRect(), vcl::Bounds(5, 6, k.ExpW, k.ExpH)) << c->ClassName().size() << " " << &k - cases;
    }
  }
  // A window gets the constrained size too.
  win::RECT r;
  win::GetWindowRect(panel->Handle(), &r);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 50);
}

TEST_F(VclConstraints, ANewLimitAppliesAtOnceAndLimitsStayOrdered) {
  vcl::TForm* f = MakeForm();
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 100, 100);
  panel->Constraints().SetMaxWidth(70);
  EXPECT_EQ(panel->Width(), 70);
  panel->Constraints().SetMinHeight(120);
  EXPECT_EQ(panel->Height(), 120);
  // A minimum above the maximum becomes the maximum, a maximum below the
  // minimum lowers the minimum; negative sizes are none.
  vcl::TSizeConstraints& c = panel->Constraints();
  c.SetMinWidth(90);
  EXPECT_EQ(c.MinWidth(), 70);
  c.SetMaxHeight(50);
  EXPECT_EQ(c.MinHeight(), 50);
  EXPECT_EQ(panel->Height(), 50);
  c.SetMaxWidth(-5);
  EXPECT_EQ(c.MaxWidth(), 0);
  // Assign copies every limit.
  auto* other = new TColorBox(f);
  other->SetParent(f);
  other->SetBounds(0, 0, 10, 10);
  other->SetConstraints(c);
  EXPECT_EQ(other->BoundsRect(), vcl::Bounds(0, 0, 70, 50));
}

TEST_F(VclConstraints, CanResizeMayRefuseOrChangeTheSize) {
  vcl::TForm* f = MakeForm();
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 100, 100);
  int asked = 0;
  bool allow = false;
  panel->SetOnCanResize([&](vcl::TObject*, int& W, int& H, bool& Resize) {
    ++asked;
    Resize = allow;
    W = W / 10 * 10;  // snaps to tens
    (void)H;
  });
  panel->SetBounds(20, 30, 155, 60);  // refused: it moves, its size stays
  EXPECT_EQ(panel->BoundsRect(), vcl::Bounds(20, 30, 100, 100));
  EXPECT_EQ(asked, 1);
  panel->SetBounds(20, 30, 100, 100);  // not a change of size: not asked
  panel->SetLeft(25);
  EXPECT_EQ(asked, 1);
  allow = true;
  panel->SetBounds(20, 30, 155, 60);
  EXPECT_EQ(panel->BoundsRect(), vcl::Bounds(20, 30, 150, 60));
  EXPECT_EQ(asked, 2);  // once, though the window was moved too
  // OnConstrainedResize changes the limits before they apply.
  panel->SetOnCanResize(nullptr);
  panel->SetOnConstrainedResize([](vcl::TObject*, int& MinW, int&, int& MaxW, int&) {
    MinW = 40;
    MaxW = 120;
  });
  panel->SetWidth(10);
  EXPECT_EQ(panel->Width(), 40);
  panel->SetWidth(500);
  EXPECT_EQ(panel->Width(), 120);
}

TEST_F(VclConstraints, TheWindowSystemsSizesAreConstrainedToo) {
  vcl::TForm* f = MakeForm();
  f->Constraints().SetMinWidth(250);
  f->Constraints().SetMinHeight(180);
  f->Constraints().SetMaxWidth(600);
  // The tracking sizes a user's drag keeps to.
  win::MINMAXINFO mmi;
  mmi.ptMinTrackSize = {100, 30};
  mmi.ptMaxTrackSize = {1900, 1000};
  win::SendMessage(f->Handle(), win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize, (win::POINT{250, 180}));
  EXPECT_EQ(mmi.ptMaxTrackSize, (win::POINT{600, 1000}));
  // A size asked of the window directly.
  win::SetWindowPos(f->Handle(), nullptr, 100, 100, 120, 900, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  D->Pump();
  EXPECT_EQ(f->Width(), 250);
  EXPECT_EQ(f->Height(), 900);
  win::SetWindowPos(f->Handle(), nullptr, 100, 100, 800, 200, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  D->Pump();
  EXPECT_EQ(f->Width(), 600);
  // A refusing child window keeps its size when the window system asks.
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 50, 50);
  panel->SetOnCanResize([](vcl::TObject*, int&, int&, bool& Resize) { Resize = false; });
  win::SetWindowPos(panel->Handle(), nullptr, 5, 5, 90, 90, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  EXPECT_EQ(panel->BoundsRect(), vcl::Bounds(5, 5, 50, 50));
}

TEST_F(VclConstraints, AlignmentRespectsAConstrainedControl) {
  vcl::TForm* f = MakeForm();
  auto* left = new TColorPanel(f);
  left->SetParent(f);
  left->SetWidth(100);
  left->Constraints().SetMaxWidth(80);
  left->SetAlign(vcl::alLeft);
  auto* client = new TColorPanel(f);
  client->SetParent(f);
  client->SetAlign(vcl::alClient);
  auto* top = new TColorPanel(f);
  top->SetParent(f);
  top->SetHeight(10);
  top->Constraints().SetMinHeight(30);
  top->SetAlign(vcl::alTop);
  EXPECT_EQ(left->Width(), 80);
  EXPECT_EQ(top->Height(), 30);
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(80, 30, f->ClientWidth() - 80, f->ClientHeight() - 30));
}

}  // namespace
