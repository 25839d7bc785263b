// Painting outside the window: GetFormImage / PaintTo against the screen,
// double-buffered painting, and the form's smaller properties (Monitor,
// Scaled, AutoScroll, CreateNew, GetParentForm).

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// A panel that notes what kind of DC its Paint got.
class TDCPanel : public TColorPanel {
 public:
  using TColorPanel::TColorPanel;
  win::DWORD LastDCType = 0;
  int Erases = 0;
  void WndProc(vcl::TMessage& M) override {
    if (M.Msg == win::WM_ERASEBKGND) ++Erases;
    TColorPanel::WndProc(M);
  }

 protected:
  void Paint() override {
    LastDCType = win::GetObjectType(Canvas().Handle());
    Canvas().Brush().SetColor(vcl::clYellow);
    Canvas().FillRect(vcl::Bounds(5, 5, 10, 10));
    TColorPanel::Paint();
  }
};

class VclFormImage : public VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  // A form with a panel, a nested panel and graphic boxes on both.
  vcl::TForm* MakeForm() {
    auto* f = new vcl::TForm(vcl::Application());
    f->SetBounds(100, 100, 260, 180);
    f->SetColor(vcl::clSilver);
    auto* panel = new TColorPanel(f);
    panel->SetParent(f);
    panel->SetBounds(10, 10, 150, 100);
    panel->SetColor(vcl::clTeal);
    panel->FrameColor = vcl::clBlack;
    auto* inner = new TColorPanel(f);
    inner->SetParent(panel);
    inner->SetBounds(90, 50, 80, 40);  // clipped by the panel
    inner->SetColor(vcl::clNavy);
    auto* box = new TColorBox(f);
    box->SetParent(f);
    box->SetBounds(180, 20, 30, 30);
    box->SetColor(vcl::clRed);
    auto* dot = new TColorBox(f);
    dot->SetParent(panel);
    dot->SetBounds(4, 4, 8, 8);
    dot->SetColor(vcl::clLime);
    f->Show();
    D->Pump();
    return f;
  }
};

TEST_F(VclFormImage, GetFormImageIsTheClientAreaAsOnTheScreen) {
  vcl::TForm* f = MakeForm();
  std::unique_ptr<vcl::TBitmap> image = f->GetFormImage();
  ASSERT_EQ(image->Width(), f->ClientWidth());
  ASSERT_EQ(image->Height(), f->ClientHeight());
  gr32::TBitmap32 pixels;
  image->ToBitmap32(pixels);
  const gr32::TBitmap32& screen = D->Screenshot();
  const vcl::TPoint o = f->ClientOrigin();
  int differ = 0;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x)
      if ((pixels.Pixel(x, y) & 0xFFFFFF) != (screen.Pixel(o.X + x, o.Y + y) & 0xFFFFFF)) ++differ;
  EXPECT_EQ(differ, 0);
  // The parts that matter are there: the nested panel clipped, both boxes.
  EXPECT_EQ(pixels.Pixel(15, 15) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(pixels.Pixel(185, 25) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels.Pixel(120, 80) & 0xFFFFFF, 0x000080u);
  EXPECT_EQ(pixels.Pixel(165, 80) & 0xFFFFFF, RGBOf(vcl::clSilver));
  // The painting of the copy did not leave its mark on the controls.
  EXPECT_FALSE(f->ControlState().Contains(vcl::csPaintCopy));
}

TEST_F(VclFormImage, DoubleBufferedPaintsThroughAMemoryDCToTheSamePixels) {
  auto* f = new vcl::TForm(vcl::Application());
  f->SetBounds(100, 100, 260, 180);
  auto* plain = new TDCPanel(f);
  plain->SetParent(f);
  plain->SetBounds(10, 10, 100, 80);
  plain->SetColor(vcl::clTeal);
  plain->FrameColor = vcl::clBlack;
  auto* buffered = new TDCPanel(f);
  buffered->SetParent(f);
  buffered->SetBounds(130, 10, 100, 80);
  buffered->SetColor(vcl::clTeal);
  buffered->FrameColor = vcl::clBlack;
  buffered->SetDoubleBuffered(true);
  auto* box = new TColorBox(f);  // a graphic child painted into the buffer too
  box->SetParent(buffered);
  box->SetBounds(60, 40, 20, 20);
  box->SetColor(vcl::clRed);
  auto* box2 = new TColorBox(f);
  box2->SetParent(plain);
  box2->SetBounds(60, 40, 20, 20);
  box2->SetColor(vcl::clRed);
  f->Show();
  D->Pump();
  EXPECT_EQ(plain->LastDCType, win::OBJ_DC);
  EXPECT_EQ(buffered->LastDCType, win::OBJ_MEMDC);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(ScreenRGB(plain->ClientOrigin().X + x, plain->ClientOrigin().Y + y),
                ScreenRGB(buffered->ClientOrigin().X + x, buffered->ClientOrigin().Y + y))
          << x << "," << y;
  // A partial repaint of the buffered control repaints exactly as well.
  const int erases = buffered->Erases;
  buffered->SetColor(vcl::clAqua);
  D->Pump();
  EXPECT_EQ(ScreenRGB(buffered->ClientOrigin().X + 30, buffered->ClientOrigin().Y + 60), RGBOf(vcl::clAqua));
  EXPECT_EQ(ScreenRGB(buffered->ClientOrigin().X + 7, buffered->ClientOrigin().Y + 7), 0xFFFF00u);
  EXPECT_EQ(buffered->Erases, erases + 2);  // the window's own erase is skipped, the buffer's done
  win::RECT part{0, 0, 20, 20};
  win::InvalidateRect(buffered->Handle(), &part, win::TRUE);
  D->Pump();
  EXPECT_EQ(ScreenRGB(buffered->ClientOrigin().X + 70, buffered->ClientOrigin().Y + 50), 0xFF0000u);
}

TEST_F(VclFormImage, MonitorAndTheSmallerProperties) {
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 1280, 1024), vcl::Bounds(0, 0, 1280, 984), true},
                {vcl::Bounds(1280, 0, 1024, 768), vcl::Bounds(1280, 0, 1024, 768), false}};
  D = std::make_unique<win::TDesktop>(o);
  auto* f = new vcl::TForm(vcl::Application(), 0);  // CreateNew
  f->SetBounds(1400, 100, 300, 200);
  EXPECT_EQ(f->Monitor()->MonitorNum(), 1);
  EXPECT_EQ(f->Monitor()->WorkareaRect(), vcl::Bounds(1280, 0, 1024, 768));
  f->SetLeft(100);
  EXPECT_EQ(f->Monitor()->MonitorNum(), 0);
  EXPECT_TRUE(f->Scaled());
  EXPECT_EQ(f->PixelsPerInch(), 96);
  f->SetScaled(false);
  EXPECT_FALSE(f->Scaled());
  f->SetAutoScroll(true);
  EXPECT_TRUE(f->AutoScroll());
  auto* panel = new TColorPanel(f);
  panel->SetParent(f);
  auto* box = new TColorBox(f);
  box->SetParent(panel);
  EXPECT_EQ(vcl::GetParentForm(box), f);
  EXPECT_EQ(vcl::GetParentForm(f), f);
  auto* loose = new TColorBox(nullptr);
  EXPECT_EQ(vcl::GetParentForm(loose), nullptr);
  delete loose;
}

}  // namespace
