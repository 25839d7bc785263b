// The skinned control bases and panels on a form: background capture through
// parents, the two background events, the buffer's validity, re-capture
// after moves, the delayed repaint of a live resize, the panel's fill paths,
// border lines and the border panel's frame, and a golden of the family.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uRiDuzePanel.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/resources/uRiDuzeResManager.h"
#include "tests/support/Golden.h"
#include "tests/controls/ControlsFixture.h"

using namespace controlstest;
using namespace riduze;

namespace {

TEST_F(ControlsTest, PanelWithAlphaOverASkinnedParent) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(10, 10, 200, 120));
  auto* p = Add<TRiDuzePanel>(back, vcl::Bounds(20, 20, 100, 60));
  p->SetAlpha(128);
  p->SetColor(vcl::clWhite);
  Show();
  const TColor32 navy = 0xFF000080;
  EXPECT_EQ(At(back->Buffer(), 5, 5), navy);
  // The expected fill: white at alpha 0x80, the value 128 set above, blended over the navy parent.
  const TColor32 fill = gr32::BlendOver(0x80FFFFFF, navy);
  const TColor32 outer = 0xFFBACBD9;  // BorderColor $D9CBBA
  EXPECT_EQ(At(p->Buffer(), 50, 30), fill);
  // The border is two pixels wide: column 0 has the border colour, column 1 the inner white line,
  // and column 2 is already fill. The right and bottom edges show only the outer colour at their
  // last pixel.
  EXPECT_EQ(At(p->Buffer(), 0, 30), outer);
  EXPECT_EQ(At(p->Buffer(), 1, 30), 0xFFFFFFFFu);  // the inner white line
  EXPECT_EQ(At(p->Buffer(), 2, 30), fill);
  EXPECT_EQ(At(p->Buffer(), 99, 30), outer);
  EXPECT_EQ(At(p->Buffer(), 50, 59), outer);
  // The screen shows the buffer where the panel is.
  const vcl::TPoint o = p->ClientToScreen({0, 0});
  // Screen pixels carry no alpha, so the buffer's colour is compared with its alpha masked off.
  EXPECT_EQ(ScreenRGB(o.X + 50, o.Y + 30), fill & 0xFFFFFF);
  EXPECT_EQ(ScreenRGB(o.X, o.Y + 30), outer & 0xFFFFFF);
  // One pixel left of the panel, the screen shows the parent's navy.
  EXPECT_EQ(ScreenRGB(o.X - 1, o.Y + 30), navy & 0xFFFFFF);
  // The children's area leaves the double border free.
  EXPECT_EQ(p->ClientRect(), vcl::Rect(0, 0, 100, 60));
  auto* child = Add<TRiDuzePanel>(p, vcl::Bounds(0, 0, 10, 10));
  child->SetAlign(vcl::alClient);
  EXPECT_EQ(child->BoundsRect(), vcl::Rect(2, 2, 98, 58));
}

TEST_F(ControlsTest, TransparentControlShowsExactlyTheParentBufferThroughTwoLevels) {
  MakeForm();
  auto* a = Add<TRiDuzePanel>(Form, vcl::Bounds(10, 10, 260, 160));
  a->SetBackgroundFillType(ftGradient);  // varies with y: a shifted copy would show
  a->SetAlpha(255);
  auto* b = Add<TRiDuzePanel>(a, vcl::Bounds(30, 20, 150, 100));
  b->SetAlpha(100);
  b->SetColor(vcl::clRed);
  auto* c = Add<TBodyControl>(b, vcl::Bounds(0, 10, 60, 40));  // over b's border lines
  Show();
  // The transparent child captures exactly b's buffer at its own place, (0,10) and 60x40.
  ExpectSameBlock(b->Buffer(), vcl::Bounds(0, 10, 60, 40), c->Buffer(), "c over b");
  const vcl::TPoint o = c->ClientToScreen({0, 0});
  // Screen point (30,20) in c is c's buffer at (30,20), which is b's pixel at (30, 20 + 10).
  EXPECT_EQ(ScreenRGB(o.X + 30, o.Y + 20), b->Buffer().Pixel(30, 30) & 0xFFFFFF);
  // What b captured is a's buffer under it, so c shows a's picture through b.
  EXPECT_EQ(b->Buffer().Pixel(30, 30), gr32::BlendOver(0x64FF0000, a->Buffer().Pixel(60, 50)));
}

TEST_F(ControlsTest, MovingWithAutoInvalidatePostsARecaptureToWindowedChildren) {
  MakeForm();
  auto* g = Add<TRiDuzePanel>(Form, vcl::Bounds(0, 0, 300, 200));
  g->SetBackgroundFillType(ftGradient);
  g->SetGradientDirection(gdHorizontal);
  g->SetGradientAlign(gaLeft);
  // A horizontal gradient 100 pixels wide makes g's picture vary with x, so a horizontal move
  // changes what p captures.
  g->SetGradientSize(100);
  g->SetAlpha(255);
  g->SetBorderSides({});
  auto* p = Add<TBodyControl>(g, vcl::Bounds(20, 20, 100, 60));
  p->SetAutoInvalidate(true);
  auto* k1 = Add<TBodyControl>(p, vcl::Bounds(10, 10, 40, 20));
  auto* k2 = Add<TBodyControl>(p, vcl::Bounds(50, 30, 40, 20));
  Show();
  ExpectSameBlock(p->Buffer(), vcl::Bounds(10, 10, 40, 20), k1->Buffer(), "k1 before");

  // The move happens with AutoInvalidate on, and the recapture of the windowed children is counted
  // through CheckParentBg.
  p->SetLeft(90);
  EXPECT_EQ(k1->CheckParentBg, 0);  // posted, not sent
  D->Pump();
  EXPECT_EQ(k1->CheckParentBg, 1);
  EXPECT_EQ(k2->CheckParentBg, 1);
  // After the move, p's buffer is g's block at p's new place.
  ExpectSameBlock(g->Buffer(), vcl::Bounds(90, 20, 100, 60), p->Buffer(), "p after the move");
  ExpectSameBlock(p->Buffer(), vcl::Bounds(10, 10, 40, 20), k1->Buffer(), "k1 after the move");
  ExpectSameBlock(p->Buffer(), vcl::Bounds(50, 30, 40, 20), k2->Buffer(), "k2 after the move");

  // Without AutoInvalidate nothing is posted and the children keep what they had.
  p->SetAutoInvalidate(false);
  const TColor32 before = At(k1->Buffer(), 0, 0);
  // The move to 150 happens with AutoInvalidate off.
  p->SetLeft(150);
  D->Pump();
  EXPECT_EQ(k1->CheckParentBg, 1);
  EXPECT_EQ(At(k1->Buffer(), 0, 0), before);
  // p captured again at its new place, but k1 did not, so k1 no longer matches p's buffer at its
  // position.
  EXPECT_NE(At(p->Buffer(), 10, 10), before);
}

TEST_F(ControlsTest, DelayRefreshDrawsTheBodyTenMillisecondsAfterTheLastSize) {
  MakeForm();
  auto* c = Add<TBodyControl>(Form, vcl::Bounds(10, 10, 100, 50));
  c->SetTransparent(false);
  c->SetColor(vcl::clWhite);
  c->BodyColor = 0xFFFF0000;
  c->SetDelayRefresh(true);
  Show();
  D->AdvanceTime(20);  // the window's first WM_SIZE counts too
  const int bodies = c->Bodies;
  ASSERT_GE(bodies, 1);
  const vcl::TPoint o = c->ClientToScreen({0, 0});
  // After the delay has passed, the body's red is on the screen.
  EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), 0xFF0000u);

  // A live resize: a WM_SIZE every 5 ms.
  for (int i = 1; i <= 5; ++i) {
    c->SetWidth(100 + 10 * i);
    D->Pump();
    // While sizing is going on, body drawing is held back and the screen shows only the white
    // Color.
    EXPECT_TRUE(c->StopDrawBody());
    EXPECT_EQ(ScreenRGB(o.X + 5, o.Y + 5), 0xFFFFFFu) << "only the background while sizing";
    D->AdvanceTime(5);
    EXPECT_EQ(c->Bodies, bodies) << "step " << i;
  }
  D->AdvanceTime(4);  // 9 ms after the last WM_SIZE
  EXPECT_EQ(c->Bodies, bodies);
  // The tenth millisecond after the last size passes: the body is drawn exactly once more and the
  // hold is lifted.
  D->AdvanceTime(1);
  EXPECT_FALSE(c->StopDrawBody());
  EXPECT_EQ(c->Bodies, bodies + 1);
  // x = 145 lies in the area added by the resize, so the new width was drawn with the body.
  EXPECT_EQ(ScreenRGB(o.X + 145, o.Y + 5), 0xFF0000u);
}

TEST_F(ControlsTest, BackgroundChangingHandledSkipsCaptureAndFill) {
  struct Case {
    bool Transparent, Handled;
    TColor32 Expected;
  } cases[] = {
      {true, true, 0xFF00FF00},    // the handler's background
      {false, true, 0xFF00FF00},
      {true, false, 0xFF000080},   // the parent's
      {false, false, 0xFFFF0000},  // Color
  };
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  Show();
  for (const Case& k : cases) {
    // A new control is made for each case on the already shown backdrop, so the next Pump paints
    // it once. It is deleted at the end of the case, so the next case starts fresh.
    auto* c = Add<TBodyControl>(back, vcl::Bounds(10, 10, 50, 30));
    c->SetTransparent(k.Transparent);
    c->SetColor(vcl::clRed);
    std::vector<TColor32> seen;
    // The handler always paints green; only the Handled flag decides whether that green stays or
    // capture and fill still happen.
    c->SetOnBackgroundChanging([&](vcl::TObject*, TBitmap32* B, bool& Handled) {
      B->Clear(0xFF00FF00);
      Handled = k.Handled;
    });
    // BackgroundChanged reports the finished background once, and the pixel recorded is the one at
    // (5,5).
    c->SetOnBackgroundChanged([&](vcl::TObject* Sender, TBitmap32* B) {
      EXPECT_EQ(Sender, c);
      seen.push_back(B->Pixel(5, 5));
    });
    D->Pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], k.Expected) << k.Transparent << k.Handled;
    // The body is drawn exactly once whichever way the background was made.
    EXPECT_EQ(c->Bodies, 1);
    delete c;
  }
}

TEST_F(ControlsTest, PanelAlphaPaths) {
  struct Case {
    uint8_t Alpha;
    int CustomDraws;
  } cases[] = {{255, 0}, {254, 1}, {0, 1}};
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  Show();
  for (const Case& k : cases) {
    auto* p = Add<TRiDuzePanel>(back, vcl::Bounds(10, 10, 60, 40));
    p->SetColor(vcl::clWhite);
    p->SetBorderSides({});
    p->SetAlpha(k.Alpha);
    int draws = 0;
    p->SetOnCustomDraw([&](vcl::TObject*, TBitmap32* B) {
      ++draws;
      // The custom draw receives the panel's own buffer.
      EXPECT_EQ(B, &p->Buffer());
    });
    D->Pump();
    EXPECT_EQ(draws, k.CustomDraws) << int(k.Alpha);
    // At 255 the fill is plain white. Otherwise it is white at alpha k blended over navy; at alpha
    // 0 that is navy itself.
    const TColor32 expected = k.Alpha == 255 ? 0xFFFFFFFF : gr32::BlendOver(gr32::SetAlpha(0xFFFFFF, k.Alpha), 0xFF000080);
    EXPECT_EQ(At(p->Buffer(), 30, 20), expected) << int(k.Alpha);
    // At alpha 0 nothing is filled, so the whole buffer equals the parent's block under the panel.
    if (k.Alpha == 0) ExpectSameBlock(back->Buffer(), vcl::Bounds(10, 10, 60, 40), p->Buffer(), "no fill at alpha 0");
    delete p;
  }
}

TEST_F(ControlsTest, BorderLinesOnTinyPanels) {
  // B is the border colour and W the inner white line. In the 4x4 case the outer ring is B and the
  // inner 2x2 is W, which leaves no room for fill.
  const TColor32 B = 0xFFBACBD9, W = 0xFFFFFFFF;
  struct Case {
    int Width, Height;
    std::vector<TColor32> Pixels;  // row by row
  } cases[] = {
      {4, 4, {B, B, B, B, B, W, W, B, B, W, W, B, B, B, B, B}},
      {1, 4, {B, B, B, B}},  // only the left and top lines: no inner line, nothing outside
      {4, 1, {B, B, B, B}},
      {2, 2, {B, B, B, B}},
  };
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  Show();
  for (const Case& k : cases) {
    auto* p = Add<TRiDuzePanel>(back, vcl::Bounds(10, 10, k.Width, k.Height));
    // Alpha 0 leaves out the fill, so only the border lines are compared.
    p->SetAlpha(0);
    D->Pump();
    ASSERT_EQ(p->Buffer().Width(), k.Width);
    // The pixels are read row by row out of Bits, Width x Height of them.
    std::vector<TColor32> got(p->Buffer().Bits(), p->Buffer().Bits() + k.Width * k.Height);
    EXPECT_EQ(got, k.Pixels) << k.Width << "x" << k.Height;
    delete p;
  }
}

TEST_F(ControlsTest, BorderPanelCopiesATwoPixelFrameWhateverNCSize) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 300, 200));
  Show();
  TRiDuzeImage* normal = TRiDuzeResManagerObj()->GetImageByName(u"RiDuzeBorderNormal", true);
  TRiDuzeImage* hot = TRiDuzeResManagerObj()->GetImageByName(u"RiDuzeBorderHot", true);
  ASSERT_TRUE(normal && hot);
  struct Case {
    int W, H, NCSize;
  } cases[] = {{120, 80, 0}, {120, 80, 2}, {120, 80, 6}, {3, 3, 2}, {1, 5, 2}, {5, 1, 2}};
  for (const Case& k : cases) {
    auto* p = Add<TRiDuzeBorderPanel>(back, vcl::Bounds(20, 30, k.W, k.H));
    p->SetNCSize(k.NCSize);
    // The alClient child is only checked on the wide panels. It is inset by NCSize on every side
    // and hidden again before the frame is compared.
    if (k.W > 20) {
      auto* child = Add<TRiDuzePanel>(p, vcl::Bounds(0, 0, 10, 10));
      child->SetAlign(vcl::alClient);
      EXPECT_EQ(child->BoundsRect(), vcl::Rect(k.NCSize, k.NCSize, k.W - k.NCSize, k.H - k.NCSize));
      child->SetVisible(false);
    }
    for (bool isHot : {false, true}) {
      p->UpdateFrame(true, isHot);
      D->Pump();
      TBitmap32 frame;
      frame.SetSize(k.W, k.H);
      // The reference frame is the named border image stretched to the panel's size.
      StretchBitmap(isHot ? hot : normal, &frame, false);
      int wrong = 0;
      for (int y = 0; y < k.H; ++y)
        for (int x = 0; x < k.W; ++x) {
          // The frame ring is always 2 pixels wide, whatever NCSize is. Inside the ring, the panel
          // shows the parent's buffer at its offset (20,30). In the 1x5 and 5x1 cases every pixel
          // is ring.
          const bool ring = x < 2 || y < 2 || x >= k.W - 2 || y >= k.H - 2;
          const TColor32 want = ring ? frame.Pixel(x, y) : back->Buffer().Pixel(20 + x, 30 + y);
          if (p->Buffer().Pixel(x, y) != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << k.W << "x" << k.H << " NCSize " << k.NCSize << (isHot ? " hot" : " normal");
    }
    delete p;
  }
}

// A child may paint before its invalidated parent has: the parent's picture
// is rendered for it, so it never copies a stale one.
TEST_F(ControlsTest, ChildPaintingFirstCapturesTheParentsNewLook) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  auto* c = Add<TBodyControl>(back, vcl::Bounds(10, 10, 50, 30));
  Show();
  EXPECT_EQ(At(c->Buffer(), 5, 5), 0xFF000080u);
  // Only the parent's colour changes. The child is invalidated and painted at once, before the
  // parent's own repaint has run.
  back->SetColor(vcl::clGreen);
  c->Invalidate();
  c->Update();  // the child's WM_PAINT now, the parent's still pending
  // The child already shows clGreen in ARGB form, so the parent's new picture was rendered for it.
  EXPECT_EQ(At(c->Buffer(), 5, 5), 0xFF008000u);
  D->Pump();
  EXPECT_EQ(At(back->Buffer(), 5, 5), 0xFF008000u);
}

// In a window that is not a control there is no parent picture: white, and
// the buffer stays valid.
TEST_F(ControlsTest, ControlInAForeignWindowCapturesWhite) {
  Host(vcl::Bounds(100, 100, 200, 100));
  // Made with no owner and placed straight into the host window's handle.
  auto* c = new TBodyControl(nullptr);
  c->SetBounds(10, 10, 50, 30);
  c->SetParentWindow(FHost);
  D->Pump();
  EXPECT_EQ(At(c->Buffer(), 5, 5), 0xFFFFFFFFu);
  EXPECT_TRUE(c->BufferValid());
  // A repaint of a control whose buffer is valid does not render again.
  const int renders = c->Renders;
  win::InvalidateRect(c->Handle(), nullptr, false);
  D->Pump();
  EXPECT_EQ(c->Renders, renders);
  delete c;
}

TEST_F(ControlsTest, BufferValidityRegistryAndEraseBackground) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  auto* inside = Add<TBodyControl>(back, vcl::Bounds(150, 50, 50, 50));
  auto* out = Add<TBodyControl>(back, vcl::Bounds(151, 50, 50, 50));  // one pixel past the right edge
  Show();
  EXPECT_TRUE(inside->BufferValid());
  // A control sticking out of its parent's area does not get a valid buffer.
  EXPECT_FALSE(out->BufferValid());
  const int renders = out->Renders, insideRenders = inside->Renders;
  win::InvalidateRect(out->Handle(), nullptr, false);
  win::InvalidateRect(inside->Handle(), nullptr, false);
  D->Pump();
  EXPECT_EQ(out->Renders, renders + 1);  // sticks out: renders at every paint
  EXPECT_EQ(inside->Renders, insideRenders);

  // Registered while alive.
  auto& list = TKwWinControlHelperObj()->Items();
  // Converted to TControl* so it can be compared with the registry's entries.
  vcl::TControl* entry = inside;
  EXPECT_NE(std::find(list.begin(), list.end(), entry), list.end());
  delete inside;
  // Deleting the control removes it from the registry.
  EXPECT_EQ(std::find(list.begin(), list.end(), entry), list.end());

  // The private form of WM_ERASEBKGND copies the buffer; the plain one does not.
  TBitmap32 target;
  target.SetSize(50, 50);
  // A device context over the target bitmap; its handle travels as the message's wParam.
  win::TBitmapDC dc(&target);
  const auto wp = reinterpret_cast<win::WPARAM>(dc.Handle());
  for (bool erase : {false, true}) {
    out->SetEraseBackground(erase);
    target.Clear(0xFF123456);
    // With lParam 0 the message is answered with 1 and the target is left untouched, whether
    // EraseBackground is on or off.
    EXPECT_EQ(win::SendMessage(out->Handle(), win::WM_ERASEBKGND, wp, 0), win::LRESULT(1));
    EXPECT_EQ(target.Pixel(5, 5), 0xFF123456u);
    // With lParam 1 the buffer is copied into the target only when EraseBackground is set.
    EXPECT_EQ(win::SendMessage(out->Handle(), win::WM_ERASEBKGND, wp, 1), win::LRESULT(1));
    EXPECT_EQ(target.Pixel(5, 5), erase ? out->Buffer().Pixel(5, 5) : 0xFF123456u);
  }
}

TEST_F(ControlsTest, PanelFamilyOnAFormMatchesTheGolden) {
  // The desktop is replaced by a single 340x240 monitor, so the screenshot has a fixed size. The
  // form is then placed at (20,20) inside it.
  D.reset();
  win::TDesktopOptions o;
  o.IdleGiveUpMs = 200;
  o.Monitors = {{vcl::Bounds(0, 0, 340, 240), vcl::Bounds(0, 0, 340, 240), true}};
  D = std::make_unique<win::TDesktop>(o);
  MakeForm();
  Form->SetBounds(20, 20, 300, 200);
  auto* g = Add<TRiDuzePanel>(Form, vcl::Bounds(0, 0, 300, 200));
  g->SetBackgroundFillType(ftGradient);
  g->SetAlpha(255);
  g->SetBorderSides({});
  auto* a = Add<TRiDuzePanel>(g, vcl::Bounds(10, 10, 130, 80));
  a->SetCaption(u"Alpha 128");
  a->SetCaptionVisible(true);
  a->SetAlpha(128);
  auto* h = Add<TRiDuzePanel>(g, vcl::Bounds(150, 10, 140, 80));
  h->SetBackgroundFillType(ftGradient);
  h->SetGradientDirection(gdHorizontal);
  h->SetGradientStartColor(vcl::clYellow);
  h->SetGradientEndColor(vcl::clPurple);
  h->SetAlpha(160);
  h->SetDoubleBorder(false);
  h->SetBorderColor(vcl::clNavy);
  auto* b = Add<TRiDuzeBorderPanel>(g, vcl::Bounds(10, 100, 170, 90));
  auto* inner = Add<TRiDuzePanel>(b, vcl::Bounds(20, 20, 80, 40));  // transparent inside the border panel
  inner->SetAlpha(60);
  inner->SetColor(vcl::clRed);
  inner->SetBorderSides({sdTop, sdBottom});
  auto* hot = Add<TRiDuzeBorderPanel>(g, vcl::Bounds(190, 100, 100, 90));
  hot->SetInControl(true);
  // A panel one pixel wide with no fill, like the narrow cases of the border line test.
  auto* tiny = Add<TRiDuzePanel>(g, vcl::Bounds(150, 120, 1, 40));
  tiny->SetAlpha(0);
  Show();
  // Advances the clock 20 ms before the screenshot, the same step the delayed refresh test uses
  // after Show.
  D->AdvanceTime(20);
  ExpectMatchesGolden(D->Screenshot(), "controls/panel_family", 0);
}

}  // namespace

namespace {

TEST_F(ControlsTest, PanelSettersRepaintOnRealChangesOffsetsWaitForTheNextRepaint) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  TBitmap32 img;
  img.SetSize(4, 4);
  img.Clear(0xFFFF0000);
  // A 4x4 red image is registered under a name the panel can use, and it is removed again at the
  // end of the test.
  TRiDuzeResManagerObj()->AddRes(&img, u"ControlsTestRed", u"");
  auto* p = Add<TRiDuzePanel>(back, vcl::Bounds(10, 10, 60, 40));
  p->SetBorderSides({});
  p->SetAlpha(100);
  p->SetBackgroundImage(u"ControlsTestRed");
  Show();
  // In the normal fill the image is drawn once at the origin: (1,1) is red, while (5,5) lies
  // outside the 4x4 image.
  EXPECT_EQ(p->Buffer().Pixel(1, 1), 0xFFFF0000u);
  EXPECT_NE(p->Buffer().Pixel(5, 5), 0xFFFF0000u);

  // BorderAlpha compares with itself (not with Alpha).
  p->SetBorderAlpha(100);
  EXPECT_FALSE(p->BufferValid());
  D->Pump();
  p->SetBorderAlpha(100);
  EXPECT_TRUE(p->BufferValid());

  // Offsets store only; the next repaint draws the image there (ftNormal only).
  p->SetBackgroundOffsetX(4);
  p->SetBackgroundOffsetY(4);
  EXPECT_TRUE(p->BufferValid());
  D->Pump();
  EXPECT_EQ(p->Buffer().Pixel(1, 1), 0xFFFF0000u);
  p->Invalidate();
  D->Pump();
  EXPECT_NE(p->Buffer().Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(p->Buffer().Pixel(5, 5), 0xFFFF0000u);
  // Tiling covers the whole 60x40 area from the origin, reaching (58,38), and ignores the offsets.
  p->SetBackgroundFillType(ftTile);
  D->Pump();
  EXPECT_EQ(p->Buffer().Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(p->Buffer().Pixel(58, 38), 0xFFFF0000u);
  TRiDuzeResManagerObj()->Delete(u"ControlsTestRed");
}

TEST_F(ControlsTest, BorderPanelTurnsHotUnderTheMouse) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clNavy, vcl::Bounds(0, 0, 200, 100));
  auto* p = Add<TRiDuzeBorderPanel>(back, vcl::Bounds(10, 10, 60, 40));
  Show();
  TBitmap32 normal, hot;
  // The reference normal and hot frames, stretched to the panel's 60x40.
  for (auto [b, id] : {std::pair{&normal, u"RiDuzeBorderNormal"}, std::pair{&hot, u"RiDuzeBorderHot"}}) {
    b->SetSize(60, 40);
    StretchBitmap(TRiDuzeResManagerObj()->GetImageByName(id, true), b, false);
  }
  // Guards that the two frames differ at the pixel being checked.
  ASSERT_NE(normal.Pixel(0, 20), hot.Pixel(0, 20));
  EXPECT_EQ(p->Buffer().Pixel(0, 20), normal.Pixel(0, 20));
  const vcl::TPoint o = p->ClientToScreen({0, 0});
  D->MouseMove(o.X + 30, o.Y + 20);
  D->Pump();
  EXPECT_TRUE(p->OverControl());
  EXPECT_EQ(p->Buffer().Pixel(0, 20), hot.Pixel(0, 20));
  // 100 pixels right of the panel's origin is outside its 60-pixel width.
  D->MouseMove(o.X + 100, o.Y + 20);
  D->Pump();
  EXPECT_FALSE(p->OverControl());
  EXPECT_EQ(p->Buffer().Pixel(0, 20), normal.Pixel(0, 20));
  // Without the hot frame the state changes but the look does not.
  p->SetActiveHotFrame(false);
  p->SetInControl(true);
  D->Pump();
  EXPECT_EQ(p->Buffer().Pixel(0, 20), normal.Pixel(0, 20));
}

}  // namespace
