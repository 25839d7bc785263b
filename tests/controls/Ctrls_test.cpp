// The light paint box (TKwCustomControl), the layer control's captured
// bitmap under its layers, and the base control's small duties: window
// styles, the frame repaint of InvalidateNC, OnVisibleChanged, the
// registry.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/controls/ControlsFixture.h"

using namespace controlstest;
using namespace riduze;

namespace {

class TCountingKw : public TKwCustomControl {
 public:
  explicit TCountingKw(vcl::TComponent* AOwner) : TKwCustomControl(AOwner) {}
  int Renders = 0;

 protected:
  void DoPaintBuffer() override {
    ++Renders;
    // Cleared before the base call, so whatever the base draws lands on a fixed 0xFF336699; the
    // test reads that colour back from the screen to prove a render reached it.
    Buffer().Clear(0xFF336699);
    TKwCustomControl::DoPaintBuffer();
  }
};

// A skinned control with a window frame, counting its frame repaints.
class TFramedControl : public TBodyControl {
 public:
  explicit TFramedControl(vcl::TComponent* AOwner) : TBodyControl(AOwner) {}
  // Read in CreateParams, so it only takes effect when set before the window is created; the
  // second test sets it before SetParent and Show.
  bool Framed = true;
  int NcPaints = 0;
  void WndProc(vcl::TMessage& M) override {
    // Counted before forwarding, so each frame repaint message that reaches the control is seen
    // whatever the base does with it.
    if (M.Msg == win::WM_NCPAINT) ++NcPaints;
    TBodyControl::WndProc(M);
  }

 protected:
  void CreateParams(vcl::TCreateParams& P) override {
    TBodyControl::CreateParams(P);
    // WS_BORDER gives the window a non-client frame; the unframed control leaves the style alone,
    // and the test expects no frame repaint for it.
    if (Framed) P.Style |= win::WS_BORDER;
  }
};

TEST_F(ControlsTest, KwCustomControlIsAPlainPaintBox) {
  MakeForm();
  auto* k = Add<TCountingKw>(Form, vcl::Bounds(10, 10, 40, 30));
  Show();
  const auto style = win::DWORD(win::GetWindowLongPtr(k->Handle(), win::GWL_STYLE));
  // Both clip bits must be set; the mask keeps other style bits out of the comparison.
  EXPECT_EQ(style & (win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN), win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN);
  // Showing and pumping paints the buffer exactly once.
  EXPECT_EQ(k->Renders, 1);
  const vcl::TPoint o = k->ClientToScreen({0, 0});
  // ScreenRGB compares colour without alpha, so the buffer's 0xFF336699 is expected on screen as
  // 0x336699.
  EXPECT_EQ(ScreenRGB(o.X + 3, o.Y + 3), 0x336699u);
  win::SendMessage(k->Handle(), CWM_CheckParentBg, 0, 0);
  D->Pump();
  // The parent background message invalidates the buffer, and the pump renders it again: the count
  // goes from 1 to 2.
  EXPECT_EQ(k->Renders, 2);
  // Not a skinned control of the registry.
  const auto& list = TKwWinControlHelperObj()->Items();
  // The cast makes find compare control pointers; the light paint box must not be in the skinned
  // controls' list.
  EXPECT_EQ(std::find(list.begin(), list.end(), static_cast<vcl::TControl*>(k)), list.end());
}

TEST_F(ControlsTest, CheckParentBgRepaintsTheFrameOnlyOfAFramedControl) {
  MakeForm();
  auto* framed = Add<TFramedControl>(Form, vcl::Bounds(10, 10, 60, 40));
  auto* plain = new TFramedControl(Form);
  plain->Framed = false;
  plain->SetParent(Form);
  plain->SetBounds(100, 10, 60, 40);
  Show();
  const auto style = win::DWORD(win::GetWindowLongPtr(framed->Handle(), win::GWL_STYLE));
  EXPECT_EQ(style & (win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN), win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN);
  // The counts are taken after Show, so the checks below measure only the effect of the two
  // messages.
  const int fr = framed->Renders, fn = framed->NcPaints, pn = plain->NcPaints;
  win::SendMessage(framed->Handle(), CWM_CheckParentBg, 0, 0);
  win::SendMessage(plain->Handle(), CWM_CheckParentBg, 0, 0);
  // SendMessage returns after the message is handled, so the invalidated buffer and the frame
  // repaint are visible before any pump; the render itself waits for the pump.
  EXPECT_FALSE(framed->BufferValid());
  EXPECT_EQ(framed->NcPaints, fn + 1);
  EXPECT_EQ(plain->NcPaints, pn);
  D->Pump();
  EXPECT_EQ(framed->Renders, fr + 1);
}

TEST_F(ControlsTest, VisibleChangedAndRegistry) {
  MakeForm();
  auto* c = Add<TBodyControl>(Form, vcl::Bounds(10, 10, 60, 40));
  Show();
  int changes = 0;
  // The handler is set after Show, so the first showing is not counted; each SetVisible call below
  // raises it once, giving 2.
  c->SetOnVisibleChanged([&](vcl::TObject* Sender) {
    EXPECT_EQ(Sender, c);
    ++changes;
  });
  c->SetVisible(false);
  c->SetVisible(true);
  EXPECT_EQ(changes, 2);
  const auto& list = TKwWinControlHelperObj()->Items();
  // Exactly one entry: showing and toggling visibility do not register the control twice.
  EXPECT_EQ(std::count(list.begin(), list.end(), static_cast<vcl::TControl*>(c)), 1);
}

TEST_F(ControlsTest, LayerControlCapturesItsBackgroundIntoTheBitmapUnderItsLayers) {
  MakeForm();
  TRiDuzePanel* back = Add<TRiDuzePanel>(Form, vcl::Bounds(0, 0, 300, 200));
  // A horizontal gradient makes every column of the backdrop differ, so a capture taken at the
  // wrong offset shows as a mismatch.
  back->SetBackgroundFillType(ftGradient);
  back->SetGradientDirection(gdHorizontal);
  back->SetGradientAlign(gaLeft);
  back->SetGradientSize(100);
  back->SetAlpha(255);
  back->SetBorderSides({});
  auto* l = Add<TRiDuzeCustomLayerControl>(back, vcl::Bounds(20, 30, 60, 40));
  l->SetTransparent(true);
  // The layer belongs to the control's layer collection; a 1 x 1 magenta bitmap stretched over the
  // square from (10, 10) to (20, 20).
  auto* layer = new vcl::TBitmapLayer(&l->Layers());
  layer->Bitmap().SetSize(1, 1);
  layer->Bitmap().Clear(0xFFFF00FF);
  layer->SetLocation({10, 10, 20, 20});
  Show();
  // The first render captured the background and cleared the flag.
  EXPECT_FALSE(l->RedrawBackground());
  ASSERT_EQ(l->Bitmap().Width(), 60);
  // The captured bitmap equals the backdrop's buffer at the control's rectangle, (20, 30) sized 60
  // x 40, pixel for pixel.
  ExpectSameBlock(back->Buffer(), vcl::Bounds(20, 30, 60, 40), l->Bitmap(), "captured bitmap");
  // The layer over the captured background, in the buffer and on the screen.
  EXPECT_EQ(l->Buffer().Pixel(15, 15), 0xFFFF00FFu);
  // (5, 5) is outside the layer's square, so it shows the captured background: the backdrop's
  // pixel at (20 + 5, 30 + 5).
  EXPECT_EQ(l->Buffer().Pixel(5, 5), back->Buffer().Pixel(25, 35));
  const vcl::TPoint o = l->ClientToScreen({0, 0});
  EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), back->Buffer().Pixel(25, 35) & 0xFFFFFF);
  EXPECT_EQ(ScreenRGB(o.X + 15, o.Y + 15), 0xFF00FFu);

  // A move marks the background for capture; the next render (here asked
  // for as a parent with AutoInvalidate would) captures it once.
  l->SetLeft(120);
  D->Pump();
  // The move sets the flag, but a pump alone does not capture.
  EXPECT_TRUE(l->RedrawBackground());
  win::SendMessage(l->Handle(), CWM_CheckParentBg, 0, 0);
  D->Pump();
  EXPECT_FALSE(l->RedrawBackground());
  ExpectSameBlock(back->Buffer(), vcl::Bounds(120, 30, 60, 40), l->Bitmap(), "captured after the move");
  // After the move the control's (5, 5) maps to the backdrop's (120 + 5, 30 + 5) = (125, 35).
  EXPECT_EQ(l->Buffer().Pixel(5, 5), back->Buffer().Pixel(125, 35));
  // Opaque: the component model's Color.
  l->SetColor(vcl::clMaroon);
  l->SetTransparent(false);
  D->Pump();
  // clMaroon becomes 0xFF800000 as a TColor32; when opaque, the bitmap under the layers is filled
  // with Color instead of the captured background, and the magenta layer still lies on top.
  EXPECT_EQ(l->Bitmap().Pixel(5, 5), 0xFF800000u);
  EXPECT_EQ(l->Buffer().Pixel(15, 15), 0xFFFF00FFu);
}

}  // namespace
