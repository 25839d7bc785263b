#pragma once
// Shared by the control tests: a borderless form on a fresh desktop, a
// skinned control with a one-colour body that counts what reaches it, and
// buffer comparisons.

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "src/controls/uRiDuzePanel.h"
#include "tests/vcl/VclFixture.h"

namespace controlstest {

using gr32::TBitmap32;
using gr32::TColor32;

// A skinned control with a body of one colour that honours StopDrawBody and
// counts what reaches it.
class TBodyControl : public riduze::TRiDuzeCustomControl {
 public:
  explicit TBodyControl(vcl::TComponent* AOwner) : riduze::TRiDuzeCustomControl(AOwner) {}
  TColor32 BodyColor = 0;  // 0: no body
  int Bodies = 0;
  int Renders = 0;
  int CheckParentBg = 0;
  bool StopDrawBody() const { return FStopDrawBody; }
  void DrawBody(TBitmap32* B) override {
    if (FStopDrawBody) return;
    ++Bodies;
    if (BodyColor) B->FillRectS(0, 0, Width(), Height(), BodyColor);
  }
  void WndProc(vcl::TMessage& M) override {
    if (M.Msg == riduze::CWM_CheckParentBg) ++CheckParentBg;
    riduze::TRiDuzeCustomControl::WndProc(M);
  }

 protected:
  void DoPaintBuffer() override {
    ++Renders;
    riduze::TRiDuzeCustomControl::DoPaintBuffer();
  }
};

class ControlsTest : public vcltest::VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  // A borderless form at (100, 100), 300 x 200, in silver.
  vcl::TForm* MakeForm() {
    Form = new vcl::TForm(vcl::Application());
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetBounds(100, 100, 300, 200);
    Form->SetColor(vcl::clSilver);
    return Form;
  }
  void Show() {
    Form->Show();
    D->Pump();
  }
  template <class T>
  T* Add(vcl::TWinControl* Parent, vcl::TRect R) {
    auto* c = new T(Form);
    c->SetParent(Parent);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  }
  // An opaque panel without border: a known background for its children.
  riduze::TRiDuzePanel* Backdrop(vcl::TColor Color, vcl::TRect R) {
    auto* p = Add<riduze::TRiDuzePanel>(Form, R);
    p->SetAlpha(255);
    p->SetColor(Color);
    p->SetBorderSides({});
    return p;
  }
  static TColor32 At(const TBitmap32& B, int X, int Y) { return B.Pixel(X, Y); }
  // The pixels of Src's rectangle R equal Dst's from (0, 0).
  static void ExpectSameBlock(const TBitmap32& Src, vcl::TRect R, const TBitmap32& Dst, const char* What) {
    int differing = 0;
    for (int y = 0; y < R.Height(); ++y)
      for (int x = 0; x < R.Width(); ++x)
        if (Src.Pixel(R.Left + x, R.Top + y) != Dst.Pixel(x, y) && differing++ < 3)
          ADD_FAILURE() << What << " at " << x << "," << y << ": " << std::hex << Dst.Pixel(x, y) << " instead of "
                        << Src.Pixel(R.Left + x, R.Top + y);
    EXPECT_EQ(differing, 0) << What;
  }
  vcl::TForm* Form = nullptr;
};

}  // namespace controlstest
