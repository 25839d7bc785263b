// vcl::TCustomPaintBox32 and TCustomImage32 in a plain host window: the
// buffer is rendered only when invalid and copied to the window, follows
// the client size, and the image control paints background, bitmap and
// layers in its stages.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Image32.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

// Counts its renders and fills the buffer with Fill.
class TCountingBox : public vcl::TCustomPaintBox32 {
 public:
  explicit TCountingBox(vcl::TComponent* AOwner) : TCustomPaintBox32(AOwner) {}
  int Renders = 0;
  gr32::TColor32 Fill = 0xFF102030;

 protected:
  void DoPaintBuffer() override {
    ++Renders;
    Buffer().Clear(Fill);
    TCustomPaintBox32::DoPaintBuffer();
  }
};

class VclImage32 : public VclTest {
 protected:
  void Cleanup() override {
    delete Ctl;
    Ctl = nullptr;
    VclTest::Cleanup();
  }
  // Puts a control into a host window at (100, 100), 300 x 200.
  template <class T>
  T* Make(vcl::TRect Bounds) {
    Host(vcl::Bounds(100, 100, 300, 200));
    auto* c = new T(nullptr);
    c->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    c->SetParentWindow(FHost);
    Ctl = c;
    return c;
  }
  vcl::TWinControl* Ctl = nullptr;
};

TEST_F(VclImage32, RendersOnlyWhenInvalidAndCopiesTheBuffer) {
  auto* b = Make<TCountingBox>(vcl::Bounds(10, 20, 40, 30));
  b->SetBufferOversize(0);
  D->Pump();
  EXPECT_EQ(b->Renders, 1);
  EXPECT_TRUE(b->BufferValid());
  EXPECT_EQ(b->Buffer().Width(), 40);
  EXPECT_EQ(b->Buffer().Height(), 30);
  EXPECT_EQ(ScreenRGB(110, 120), 0x102030u);
  EXPECT_EQ(ScreenRGB(149, 149), 0x102030u);
  EXPECT_EQ(ScreenRGB(150, 150), RGBOf(vcl::clWindow));

  // A repaint of the window alone copies the valid buffer again.
  win::InvalidateRect(b->Handle(), nullptr, true);
  D->Pump();
  EXPECT_EQ(b->Renders, 1);
  // Invalidate renders anew.
  b->Fill = 0xFF405060;
  b->Invalidate();
  EXPECT_FALSE(b->BufferValid());
  D->Pump();
  EXPECT_EQ(b->Renders, 2);
  EXPECT_EQ(ScreenRGB(120, 130), 0x405060u);
  // Flush copies without rendering.
  b->Buffer().FillRectS(0, 0, 5, 5, 0xFFFF0000);
  b->Flush();
  EXPECT_EQ(ScreenRGB(112, 122), 0xFF0000u);
  EXPECT_EQ(b->Renders, 2);
}

TEST_F(VclImage32, BufferFollowsTheSizeWithOrWithoutOversize) {
  struct Case {
    int Oversize, W1, H1, W2, H2, BufW, BufH;
  } cases[] = {
      {0, 40, 30, 60, 20, 60, 20},   // exact
      {40, 40, 30, 90, 20, 130, 20},  // grown with the slack; shrunk past the slack
      {40, 40, 30, 45, 35, 80, 70},   // within the slack the buffer keeps its size
  };
  for (const Case& c : cases) {
    auto* b = Make<TCountingBox>(vcl::Bounds(0, 0, c.W1, c.H1));
    b->SetBufferOversize(c.Oversize);
    D->Pump();
    const int renders = b->Renders;
    b->SetBounds(0, 0, c.W2, c.H2);
    EXPECT_FALSE(b->BufferValid());
    D->Pump();
    EXPECT_EQ(b->Renders, renders + 1);
    EXPECT_EQ(b->Buffer().Width(), c.BufW) << c.Oversize;
    EXPECT_EQ(b->Buffer().Height(), c.BufH) << c.Oversize;
    Cleanup();
  }
}

TEST_F(VclImage32, ImagePaintsBackgroundBitmapAndLayersInStages) {
  auto* im = Make<vcl::TImage32>(vcl::Bounds(0, 0, 40, 30));
  im->SetBufferOversize(0);
  im->SetColor(vcl::clBlue);
  im->Bitmap().SetSize(10, 10);
  im->Bitmap().Clear(0xFFFF0000);
  im->SetBitmapAlign(vcl::baCenter);  // at (15, 10)
  EXPECT_EQ(im->GetBitmapRect(), vcl::Rect(15, 10, 25, 20));
  // A layer in bitmap coordinates, half covering the bitmap, half outside.
  auto* layer = new vcl::TBitmapLayer(&im->Layers());
  layer->Bitmap().SetSize(2, 2);
  layer->Bitmap().Clear(0xFF00FF00);
  layer->SetScaled(true);
  layer->SetLocation({8, 8, 12, 12});
  std::vector<uint32_t> stages;
  im->PaintStages().Add().Stage = vcl::PST_CUSTOM;
  im->SetOnPaintStage([&](vcl::TObject*, gr32::TBitmap32* B, uint32_t N) {
    stages.push_back(N);
    B->SetPixel(0, 0, 0xFFFFFFFF);
  });
  D->Pump();
  EXPECT_EQ(stages, std::vector<uint32_t>{4});
  EXPECT_EQ(ScreenRGB(100, 100), 0xFFFFFFu);  // the custom stage ran last
  EXPECT_EQ(ScreenRGB(101, 101), 0x0000FFu);  // background in Color
  EXPECT_EQ(ScreenRGB(116, 111), 0xFF0000u);  // bitmap
  EXPECT_EQ(ScreenRGB(123, 118), 0x00FF00u);  // layer over the bitmap
  EXPECT_EQ(ScreenRGB(126, 121), 0x00FF00u);  // and past it
  EXPECT_EQ(ScreenRGB(127, 122), 0x0000FFu);

  // A hidden layer is skipped; a cropped one stops at the bitmap's edge.
  layer->SetVisible(false);
  D->Pump();
  EXPECT_EQ(ScreenRGB(123, 118), 0xFF0000u);
  layer->SetVisible(true);
  layer->SetCropped(true);
  D->Pump();
  EXPECT_EQ(ScreenRGB(123, 118), 0x00FF00u);
  EXPECT_EQ(ScreenRGB(126, 121), 0x0000FFu);

  // Changing the bitmap repaints; stretching fills the control.
  im->SetScaleMode(vcl::smStretch);
  im->Bitmap().Clear(0xFF808000);
  D->Pump();
  EXPECT_EQ(ScreenRGB(101, 101), 0x808000u);
  EXPECT_EQ(ScreenRGB(130, 120), 0x808000u);
  EXPECT_EQ(ScreenRGB(139, 129), 0x00FF00u);  // the layer scaled with the bitmap: (32, 24) on
  // Deleting the layer repaints without it.
  delete layer;
  EXPECT_EQ(im->Layers().Count(), 0);
  D->Pump();
  EXPECT_EQ(ScreenRGB(139, 129), 0x808000u);
}

}  // namespace
