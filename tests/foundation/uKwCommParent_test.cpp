// Capturing what a parent shows behind a control (GetParentImage and its
// siblings) and composing graphic children (PaintControls), checked pixel by
// pixel on small layouts.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "src/foundation/uKwComm.h"
#include "src/foundation/uRiDuzeHelper.h"
#include "tests/support/Golden.h"
#include "tests/vcl/VclFixture.h"

using namespace riduze;
using vcltest::TColorBox;

namespace {

// $FFRRGGBB of a TColor, as pixels of a 32-bit bitmap hold it.
gr32::TColor32 C32(vcl::TColor C) { return 0xFF000000u | vcltest::RGBOf(C); }

// A windowed control that shows its parent through itself: its paint
// captures the parent's background onto its canvas (as a transparent
// skinned panel does), then frames itself.
class TSeeThroughPanel : public vcl::TCustomControl {
 public:
  explicit TSeeThroughPanel(vcl::TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + vcl::TControlStyle{vcl::csAcceptsControls});
  }
  bool SawPaintCopy = false;

 protected:
  void Paint() override {
    SawPaintCopy = ControlState().Contains(vcl::csPaintCopy);
    GetParentImageEx(this, &Canvas());
  }
};

// A graphic control that throws from its paint.
class TFailingBox : public vcl::TGraphicControl {
 public:
  explicit TFailingBox(vcl::TComponent* AOwner) : TGraphicControl(AOwner) {}

 protected:
  void Paint() override { throw std::runtime_error("paint failed"); }
};

class TFakeSkin : public IKwFormSkin {
 public:
  gr32::TBitmap32 Picture;
  int32_t FrameWidth = 4;
  int32_t Title = 30;
  TRiDuzeStyle SkinStyle = ssPicture;
  gr32::TBitmap32* GetBackgroundPicture() override { return &Picture; }
  int32_t FrameWidthInForce() const override { return FrameWidth; }
  int32_t TitleHeight() const override { return Title; }
  TRiDuzeStyle Style() const override { return SkinStyle; }
};

// A windowed parent that keeps a picture of its background.
class TPictureParent : public vcl::TWinControl, public IKwBackgroundPictureSource {
 public:
  explicit TPictureParent(vcl::TComponent* AOwner) : TWinControl(AOwner) {}
  gr32::TBitmap32 Picture;
  gr32::TBitmap32* GetBackgroundPicture() override { return &Picture; }
};

// A picture whose pixel at (x, y) tells x and y.
void FillCoordinates(gr32::TBitmap32& B, int W, int H) {
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
}

class ParentImage : public vcltest::VclTest {
 protected:
  void Cleanup() override {
    delete F;
    F = nullptr;
    FreeRiDuzeHelpers();
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  // A form filled with yellow at (0, 0), 300 x 200.
  vcl::TForm* MakeForm() {
    F = new vcl::TForm(nullptr);
    F->SetBounds(0, 0, 300, 200);
    F->SetColor(vcl::clYellow);
    return F;
  }
  template <class T>
  T* Add(vcl::TWinControl* Parent, TRect R, vcl::TColor Color = vcl::clNone) {
    auto* c = new T(F);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    if (Color != vcl::clNone) c->SetColor(Color);
    c->SetParent(Parent);
    return c;
  }
  vcl::TForm* F = nullptr;
};

TEST_F(ParentImage, WithoutAParentTheResultIsWhite) {
  gr32::TBitmap32 bmp;
  bmp.SetSize(8, 6);
  bmp.Clear(0xFF123456);
  TColorBox orphan(nullptr);
  orphan.SetBounds(0, 0, 8, 6);
  GetParentImage(&orphan, &bmp, orphan.BoundsRect());
  EXPECT_EQ(bmp.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(bmp.Pixel(7, 5), 0xFFFFFFFFu);

  gr32::TBitmap32 target;
  target.SetSize(10, 10);
  target.Clear(0xFF000000);
  vcl::TBitmap32Canvas canvas(target);
  GetParentImage(&orphan, &canvas.Canvas(), {2, 2, 6, 5});  // (0, 0, 4, 3) of the canvas
  EXPECT_EQ(target.Pixel(3, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(target.Pixel(4, 2) & 0xFFFFFF, 0u);
  GetParentImageEx(nullptr, &canvas.Canvas());  // the whole clip rectangle
  EXPECT_EQ(target.Pixel(9, 9) & 0xFFFFFF, 0xFFFFFFu);
}

// The form (yellow, a blue box on it) shows through a see-through panel,
// which has a lime box and, above the control, a red one. The control's
// capture holds the panel's picture of the form, the lime box behind the
// control and not the red box in front of it.
// Run with the windows made and shown too: painting a copy must not depend
// on the windows or disturb them.
class ParentImageLevels : public ParentImage, public ::testing::WithParamInterface<bool> {};

TEST_P(ParentImageLevels, TwoLevelsOfParentsWithGraphicSiblings) {
  MakeForm();
  Add<TColorBox>(F, {30, 30, 50, 50}, vcl::clBlue);
  auto* panel = Add<TSeeThroughPanel>(F, {20, 20, 120, 100});
  auto* lime = Add<TColorBox>(panel, {0, 0, 15, 15}, vcl::clLime);
  auto* control = Add<TColorBox>(panel, {5, 5, 45, 45}, vcl::clBlack);
  Add<TColorBox>(panel, {35, 35, 45, 45}, vcl::clRed);   // in front of the control
  Add<TColorBox>(panel, {60, 60, 70, 70}, vcl::clRed);   // not overlapping it
  if (GetParam()) {
    F->Show();
    D->Pump();
  }

  gr32::TBitmap32 bmp;
  bmp.SetSize(40, 40);
  GetParentImage(control, &bmp, control->BoundsRect());
  struct TProbe {
    int X, Y;
    vcl::TColor Expected;
  };
  const TProbe probes[] = {
      {0, 0, vcl::clLime},   {9, 9, vcl::clLime},      // the lime box, panel (5..14)
      {10, 10, vcl::clBlue}, {24, 24, vcl::clBlue},    // the form's blue box, panel (10..29)
      {25, 25, vcl::clYellow}, {39, 39, vcl::clYellow}, // the form
      {35, 35, vcl::clYellow},                          // under the red box in front
      {30, 0, vcl::clYellow},
  };
  for (const TProbe& p : probes)
    EXPECT_EQ(bmp.Pixel(p.X, p.Y), C32(p.Expected)) << "at " << p.X << "," << p.Y;
  ExpectMatchesGolden(bmp, "foundation/parent_image_two_levels", 0);
  EXPECT_TRUE(panel->SawPaintCopy);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{F, panel, lime, control})
    EXPECT_FALSE(c->ControlState().Contains(vcl::csPaintCopy));

  // The canvas form paints the same.
  gr32::TBitmap32 onCanvas;
  onCanvas.SetSize(40, 40);
  {
    vcl::TBitmap32Canvas canvas(onCanvas);
    GetParentImage(control, &canvas.Canvas(), control->BoundsRect());
  }
  for (const TProbe& p : probes)
    EXPECT_EQ(onCanvas.Pixel(p.X, p.Y) | 0xFF000000u, C32(p.Expected)) << "canvas at " << p.X << "," << p.Y;
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithWindows, ParentImageLevels, ::testing::Bool());

TEST_F(ParentImage, AFailingPaintLeavesNoMarksAndPassesTheErrorOn) {
  MakeForm();
  auto* panel = Add<TSeeThroughPanel>(F, {20, 20, 120, 100});
  auto* failing = Add<TFailingBox>(panel, {0, 0, 20, 20});
  auto* control = Add<TColorBox>(panel, {5, 5, 45, 45});
  gr32::TBitmap32 bmp;
  bmp.SetSize(40, 40);
  EXPECT_THROW(GetParentImage(control, &bmp, control->BoundsRect()), std::runtime_error);
  EXPECT_FALSE(panel->ControlState().Contains(vcl::csPaintCopy));
  EXPECT_FALSE(failing->ControlState().Contains(vcl::csPaintCopy));
  // The bitmap's device context was restored: drawing on it lands unshifted.
  vcl::TBitmap32Canvas canvas(bmp);
  canvas.Canvas().Brush().SetColor(vcl::clRed);
  canvas.Canvas().FillRect({0, 0, 1, 1});
  EXPECT_EQ(bmp.Pixel(0, 0), C32(vcl::clRed));
}

// A transparent control on a skinned form shows the skin's picture shifted
// to where the client area lies in it.
TEST_F(ParentImage, ASkinnedFormSuppliesItsPictureShiftedByFrameAndTitle) {
  struct TCase {
    const char* Name;
    TRiDuzeStyle Style;
    vcl::TFormBorderStyle Border;
    int Dx, Dy;
  };
  const TCase cases[] = {
      {"colour style: frame only", ssColor, vcl::bsSizeable, 4, 0},
      {"picture style: frame and title", ssPicture, vcl::bsSizeable, 4, 30},
      {"no border: no shift", ssPicture, vcl::bsNone, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeForm();
    F->SetBorderStyle(c.Border);
    TFakeSkin skin;
    skin.SkinStyle = c.Style;
    FillCoordinates(skin.Picture, 200, 150);
    TKwFormSkinHelperObj()->Add(F, &skin);
    auto* control = Add<TColorBox>(F, {10, 20, 26, 36});
    gr32::TBitmap32 bmp;
    bmp.SetSize(16, 16);
    GetParentImage(control, &bmp, control->BoundsRect());
    EXPECT_EQ(bmp.Pixel(0, 0), skin.Picture.Pixel(10 + c.Dx, 20 + c.Dy));
    EXPECT_EQ(bmp.Pixel(15, 15), skin.Picture.Pixel(25 + c.Dx, 35 + c.Dy));
    gr32::TBitmap32 onCanvas;
    onCanvas.SetSize(16, 16);
    {
      vcl::TBitmap32Canvas canvas(onCanvas);
      GetParentImage(control, &canvas.Canvas(), control->BoundsRect());
    }
    EXPECT_EQ(onCanvas.Pixel(3, 5) | 0xFF000000u, skin.Picture.Pixel(13 + c.Dx, 25 + c.Dy));
    // Always painted by GetParentImageEx: the form's own colour.
    {
      vcl::TBitmap32Canvas canvas(onCanvas);
      GetParentImageEx(control, &canvas.Canvas());
    }
    EXPECT_EQ(onCanvas.Pixel(3, 5), C32(vcl::clYellow));
    TKwFormSkinHelperObj()->Remove(F, &skin);
    delete F;
    F = nullptr;
  }
}

TEST_F(ParentImage, AParentKeepingItsPictureIsCopiedUnlessDesigningOrEmpty) {
  MakeForm();
  auto* parent = Add<TPictureParent>(F, {10, 10, 110, 90}, vcl::clAqua);
  FillCoordinates(parent->Picture, 100, 80);
  auto* control = Add<TColorBox>(parent, {20, 30, 40, 40});
  gr32::TBitmap32 bmp;
  bmp.SetSize(20, 10);
  DrawParentImage(control, &bmp, control->BoundsRect());
  EXPECT_EQ(bmp.Pixel(0, 0), parent->Picture.Pixel(20, 30));
  EXPECT_EQ(bmp.Pixel(19, 9), parent->Picture.Pixel(39, 39));
  // Designing, or without a picture: the parent paints.
  control->SetDesigning(true);
  GetParentImage(control, &bmp, control->BoundsRect());
  EXPECT_EQ(bmp.Pixel(5, 5), C32(vcl::clAqua));
  control->SetDesigning(false);
  parent->Picture.SetSize(0, 0);
  bmp.Clear(0);
  GetParentImage(control, &bmp, control->BoundsRect());
  EXPECT_EQ(bmp.Pixel(5, 5), C32(vcl::clAqua));
}

// --- composing graphic children ---------------------------------------------------------------

// Paints itself in Color with one fuchsia pixel at Marker (its own
// coordinates), or nothing at all when Color is clNone.
class TMarkedBox : public vcl::TGraphicControl {
 public:
  explicit TMarkedBox(vcl::TComponent* AOwner) : TGraphicControl(AOwner) {}
  TPoint Marker{-1, -1};
  vcl::TColor Fill = vcl::clNone;
  bool SawPaintCopy = false;

 protected:
  void Paint() override {
    SawPaintCopy = ControlState().Contains(vcl::csPaintCopy);
    if (Fill == vcl::clNone) return;
    Canvas().Brush().SetColor(Fill);
    Canvas().FillRect(ClientRect());
    if (Marker.X >= 0) Canvas().SetPixels(Marker.X, Marker.Y, vcl::clFuchsia);
  }
};

// Children composed onto a target with several offsets. A child whose
// top-left came out fuchsia is left out, wherever it is copied to; the
// marker test used to read the memory bitmap at the offset position
// instead, which skipped the wrong children once Offset was not zero.
TEST_F(ParentImage, PaintControlsCopiesChildrenExceptFuchsiaMarkedOnes) {
  const TPoint offsets[] = {{0, 0}, {5, 7}, {-3, 2}};
  for (const TPoint& off : offsets) {
    SCOPED_TRACE(testing::Message() << "offset " << off.X << "," << off.Y);
    MakeForm();
    auto* owner = Add<vcltest::TColorPanel>(F, {0, 0, 120, 60}, vcl::clNavy);
    auto* marked = Add<TMarkedBox>(owner, {10, 10, 30, 30});
    marked->Fill = vcl::clRed;
    marked->Marker = {0, 0};
    auto* green = Add<TMarkedBox>(owner, {40, 10, 60, 30});
    green->Fill = vcl::clGreen;
    // Where a read at the offset position would land (when that is inside it).
    green->Marker = (off.X > 0 || off.Y > 0) && off.X >= 0 && off.Y >= 0 ? off : TPoint{3, 2};
    auto* clear = Add<TMarkedBox>(owner, {70, 10, 90, 30});  // paints nothing: the background shows

    gr32::TBitmap32 target;
    target.SetSize(130, 70);
    target.Clear(0xFF000000);
    const win::TBitmapDC dc(&target);
    PaintControls(dc.Handle(), owner, false, off, 0);
    const auto at = [&](vcl::TControl* c, int x, int y) { return target.Pixel(c->Left() + off.X + x, c->Top() + off.Y + y); };
    EXPECT_EQ(at(marked, 5, 5), 0xFF000000u) << "a marked child is not copied";
    EXPECT_EQ(at(green, 10, 10), C32(vcl::clGreen));
    EXPECT_EQ(at(clear, 10, 10), C32(vcl::clNavy));
    EXPECT_FALSE(green->SawPaintCopy);
    delete F;
    F = nullptr;
  }
}

TEST_F(ParentImage, PaintControlsPassesPaintCopyOnAndSkipsHiddenOwners) {
  MakeForm();
  auto* owner = Add<vcltest::TColorPanel>(F, {0, 0, 60, 40}, vcl::clNavy);
  auto* box = Add<TMarkedBox>(owner, {10, 10, 30, 30});
  box->Fill = vcl::clRed;
  gr32::TBitmap32 target;
  target.SetSize(60, 40);
  target.Clear(0xFF000000);
  const win::TBitmapDC dc(&target);
  owner->SetControlState(owner->ControlState() + vcl::TControlState{vcl::csPaintCopy});
  PaintControls(dc.Handle(), owner, false, {0, 0}, 0);
  EXPECT_TRUE(box->SawPaintCopy);
  EXPECT_FALSE(box->ControlState().Contains(vcl::csPaintCopy));
  EXPECT_EQ(target.Pixel(15, 15), C32(vcl::clRed));
  target.Clear(0xFF000000);
  owner->SetVisible(false);
  PaintControls(dc.Handle(), owner, false, {0, 0}, 0);
  EXPECT_EQ(target.Pixel(15, 15), 0xFF000000u);
}

}  // namespace
