// The still and animated SVG controls on a form: placement (stretch,
// centre, top left), tint, the store's documents, documents that do not
// parse, and the animation clock driven by the desktop's virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/win/Timer.h"
#include "src/resources/uRiDuzeResManager.h"
#include "src/svg/uKwSvgRender.h"
#include "src/svg/uRiDuzeSvgAnimate.h"
#include "src/svg/uRiDuzeSvgImage.h"
#include "tests/support/Golden.h"
#include "tests/vcl/VclFixture.h"

namespace {

using namespace riduze;
using gr32::TBitmap32;
using gr32::TColor32;

rtl::String U(const std::string& S) { return rtl::UTF8ToString(S); }

// 24 x 16: a black body with a red and a blue block, so aspect and
// placement show.
const char* const kWide =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16" viewBox="0 0 24 16">)"
    R"(<rect width="24" height="16" rx="3" fill="black"/><rect x="3" y="3" width="8" height="10" fill="#e02020"/>)"
    R"(<rect x="13" y="3" width="8" height="10" fill="#2040e0"/></svg>)";
// 24 x 24, one black square over the whole view box.
const char* const kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24"/></svg>)";
// Two seconds: a square moving right and turning from red to blue.
const char* const kMove =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="5" width="10" height="10" fill="red">)"
    R"(<animate attributeName="x" from="0" to="30" dur="2s"/>)"
    R"(<animate attributeName="fill" from="#ff0000" to="#0000ff" dur="2s"/></rect></svg>)";
// An indefinitely repeating rotation that begins only after one second.
const char* const kLate =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<rect x="2" y="8" width="16" height="4" fill="green">)"
    R"(<animateTransform attributeName="transform" type="rotate" from="0 10 10" to="360 10 10")"
    R"( begin="1s" dur="1s" repeatCount="indefinite"/></rect></svg>)";

constexpr vcl::TColor kFormColor = vcl::TColor(0x00E0E0E0);

class SvgControlsTest : public vcltest::VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    Form = new vcl::TForm(vcl::Application());
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetBounds(50, 50, 360, 160);
    Form->SetColor(kFormColor);
    vcl::Application()->SetOnException([this](TObject*, const std::exception&) { ++Exceptions; });
  }
  void Cleanup() override {
    vcl::DoneApplication();
    FreeRiDuzeResManagerObj();
    VclTest::Cleanup();
  }
  void Show() {
    Form->Show();
    D->Pump();
  }
  template <class T>
  T* Add(int X, int Y, int W = 64, int H = 64) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  // The control's pixels on the screen.
  std::unique_ptr<TBitmap32> Shot(vcl::TControl* C) {
    D->Pump();
    const auto& screen = D->Screenshot();
    const vcl::TPoint o = C->ClientToScreen({0, 0});
    auto out = std::make_unique<TBitmap32>();
    out->SetSize(C->Width(), C->Height());
    for (int y = 0; y < C->Height(); ++y)
      for (int x = 0; x < C->Width(); ++x) out->SetPixel(x, y, screen.Pixel(o.X + x, o.Y + y) | 0xFF000000u);
    return out;
  }
  // The bounding box of the pixels that are not the form's colour.
  static vcl::TRect PaintedBox(const TBitmap32& B) {
    const TColor32 bg = 0xFFE0E0E0;
    vcl::TRect r{B.Width(), B.Height(), 0, 0};
    for (int y = 0; y < B.Height(); ++y)
      for (int x = 0; x < B.Width(); ++x)
        if (B.Pixel(x, y) != bg) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }
  // What the animation control should show at time T: the form's colour
  // with the document's frame at T blended over it.
  static std::unique_ptr<TBitmap32> Expected(const TRiDuzeSvgAnimate& A, double T) {
    auto want = std::make_unique<TBitmap32>();
    want->SetSize(A.Width(), A.Height());
    want->Clear(0xFFE0E0E0);
    const vcl::TRect dest = A.GetDestRect();
    TBitmap32 frame;
    EXPECT_TRUE(A.Document()->RenderAt(&frame, dest.Width(), dest.Height(), T, 0, false, 1.0f));
    frame.SetDrawMode(gr32::dmBlend);
    want->Draw(dest.Left, dest.Top, frame);
    return want;
  }
  static int Differing(const std::unique_ptr<TBitmap32>& PA, const std::unique_ptr<TBitmap32>& PB) {
    const TBitmap32& A = *PA;
    const TBitmap32& B = *PB;
    int n = 0;
    for (int y = 0; y < A.Height(); ++y)
      for (int x = 0; x < A.Width(); ++x) n += A.Pixel(x, y) != B.Pixel(x, y);
    return n;
  }
  TRiDuzeSvgAnimate* Player(const char* Svg) {
    auto* a = Add<TRiDuzeSvgAnimate>(10, 10, 80, 40);
    a->Svg()->SetSource(U(Svg));
    a->SetFPS(50);  // 20 ms: ticks fall on round times
    return a;
  }

  vcl::TForm* Form = nullptr;
  int Exceptions = 0;
};

TEST_F(SvgControlsTest, StillImagePlacementTintAndOpacity) {
  struct Case {
    bool Stretch, Center;
    vcl::TColor Tint;
    uint8_t Opacity;
  };
  const Case cases[] = {
      {true, true, vcl::clNone, 255},      // fitted: 64 x 42.7, centred
      {false, true, vcl::clNone, 255},     // own size, centred
      {false, false, vcl::clNone, 255},    // own size, top left
      {true, true, vcl::clGreen, 255},     // tinted: every painted part green
      {true, true, vcl::clDefault, 128},   // clDefault tints nothing; half opacity
  };
  std::vector<TRiDuzeSvgImage*> images;
  int x = 4;
  for (const Case& c : cases) {
    auto* img = Add<TRiDuzeSvgImage>(x, 8);
    img->Svg()->SetSource(U(kWide));
    img->SetStretch(c.Stretch);
    img->SetCenter(c.Center);
    img->SetSvgColor(c.Tint);
    img->SetOpacity(c.Opacity);
    images.push_back(img);
    x += 70;
  }
  Show();
  EXPECT_EQ(PaintedBox(*Shot(images[0])), vcl::Rect(0, 10, 64, 54));
  EXPECT_EQ(PaintedBox(*Shot(images[1])), vcl::Rect(20, 24, 44, 40));
  EXPECT_EQ(PaintedBox(*Shot(images[2])), vcl::Rect(0, 0, 24, 16));
  const auto tinted = Shot(images[3]);
  EXPECT_EQ(tinted->Pixel(16, 32), 0xFF008000u);  // the red block
  EXPECT_EQ(tinted->Pixel(48, 32), 0xFF008000u);  // the blue block
  EXPECT_EQ(tinted->Pixel(32, 14), 0xFF008000u);  // the black body
  const auto faded = Shot(images[4]);
  EXPECT_NEAR(int(gr32::RedComponent(faded->Pixel(32, 14))), 0xE0 / 2, 1);

  const auto& all = D->Screenshot();
  TBitmap32 strip;
  strip.SetSize(5 * 70, 80);
  const vcl::TPoint o = Form->ClientToScreen({0, 0});
  strip.Draw(0, 0, rtl::Bounds(o.X, o.Y, 5 * 70, 80), all);
  strip.ResetAlpha(255);
  ExpectMatchesGolden(strip, "svg/svgimage_placement", 0);
  EXPECT_EQ(Exceptions, 0);
}

TEST_F(SvgControlsTest, StillImageTopLeftSquareAndNotTransparent) {
  auto* img = Add<TRiDuzeSvgImage>(10, 10);
  img->Svg()->SetSource(U(kSquare));
  img->SetStretch(false);
  img->SetCenter(false);
  Show();
  // A 24 x 24 document in a 64 x 64 control: (0, 0) to (24, 24).
  EXPECT_EQ(PaintedBox(*Shot(img)), vcl::Rect(0, 0, 24, 24));
  img->SetTransparent(false);
  img->SetColor(vcl::clYellow);
  const auto s = Shot(img);
  EXPECT_EQ(s->Pixel(40, 40), 0xFFFFFF00u);
  EXPECT_EQ(s->Pixel(10, 10), 0xFF000000u);
}

// A document far larger than its control, at its own size (centred and top
// left): each control shows exactly its part of the whole picture, and only
// that part is rendered (the still control's brush keeps one prepared
// document however often it paints).
TEST_F(SvgControlsTest, LargeDocumentsAtTheirOwnSizeShowTheirPart) {
  const std::string big =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="1500" height="1000" viewBox="0 0 150 100">)"
      R"(<rect width="150" height="100" fill="#3050a0"/><circle cx="75" cy="50" r="30.3" fill="#f0c020"/>)"
      R"(<rect x="1.5" y="2.5" width="20" height="10" fill="#e02020"/></svg>)";
  const TKwSvgDocument doc(U(big));
  auto* still = Add<TRiDuzeSvgImage>(10, 10, 90, 60);
  auto* anim = Add<TRiDuzeSvgAnimate>(120, 10, 90, 60);
  still->Svg()->SetSource(U(big));
  anim->Svg()->SetSource(U(big));
  still->SetStretch(false);
  anim->SetStretch(false);
  for (const bool center : {true, false}) {
    still->SetCenter(center);
    anim->SetCenter(center);
    Show();
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{still, anim}) {
      // The whole picture placed as the control places it, seen through the
      // control: what the screen must show.
      const int32_t x = center ? (90 - 1500) / 2 : 0, y = center ? (60 - 1000) / 2 : 0;
      TBitmap32 whole;
      ASSERT_TRUE(doc.RenderAt(&whole, 1500, 1000, 0, 0, false, 1.0f));
      whole.SetDrawMode(gr32::dmBlend);
      auto want = std::make_unique<TBitmap32>();
      want->SetSize(90, 60);
      want->Clear(0xFFE0E0E0);
      want->Draw(x, y, whole);
      EXPECT_EQ(Differing(Shot(c), want), 0) << (center ? "centred " : "top left ") << (c == still ? "still" : "animated");
    }
  }
  const auto first = still->Svg()->Document();
  still->Invalidate();
  D->Pump();
  EXPECT_EQ(still->Svg()->Document(), first);
  EXPECT_EQ(Exceptions, 0);
}

TEST_F(SvgControlsTest, AutoSizeTakesTheDocumentsSizeAndTheDesignerSeesAnOutline) {
  auto* img = Add<TRiDuzeSvgImage>(10, 10);
  auto* anim = Add<TRiDuzeSvgAnimate>(100, 10);
  img->Svg()->SetSource(U(kWide));
  anim->Svg()->SetSource(U(kLate));
  img->SetAutoSize(true);
  anim->SetAutoSize(true);
  EXPECT_EQ(img->BoundsRect(), vcl::Bounds(10, 10, 24, 16));
  EXPECT_EQ(anim->BoundsRect(), vcl::Bounds(100, 10, 20, 20));
  img->Svg()->SetSource(U(kSquare));  // follows its document
  EXPECT_EQ(img->BoundsRect(), vcl::Bounds(10, 10, 24, 24));

  auto* empty = Add<TRiDuzeSvgImage>(200, 10);
  empty->SetDesigning(true);
  Show();
  const auto s = Shot(empty);
  int grey = 0;
  for (int x = 0; x < 64; ++x) grey += s->Pixel(x, 0) == 0xFF808080u;
  EXPECT_GT(grey, 10);  // a dotted line
  EXPECT_LT(grey, 64);
  EXPECT_EQ(s->Pixel(32, 32), 0xFFE0E0E0u);
  EXPECT_TRUE(empty->IsEmpty());
}

TEST_F(SvgControlsTest, StillImageTakesTheStoresDocumentInItsOwnOverrideColour) {
  ASSERT_GE(TRiDuzeResManagerObj()->AddSvgRes(U(kWide), u"Badge", u""), 0);
  auto* img = Add<TRiDuzeSvgImage>(10, 10);
  img->Svg()->SetSource(U(kSquare));
  img->Svg()->SetOverrideColor(0xFF0000FF);
  img->SetKwResID(u"badge");
  Show();
  const auto s = Shot(img);
  // The store's wide document (fitted: 64 x 42.7 from y 10.7), all in blue.
  EXPECT_EQ(PaintedBox(*s), vcl::Rect(0, 10, 64, 54));
  EXPECT_EQ(s->Pixel(16, 32), 0xFF0000FFu);
  EXPECT_EQ(s->Pixel(48, 32), 0xFF0000FFu);
  EXPECT_FALSE(img->IsEmpty());
  // A tint replaces the own override colour.
  img->SetSvgColor(vcl::clRed);
  EXPECT_EQ(Shot(img)->Pixel(48, 32), 0xFFFF0000u);
  // An unknown ID falls back to the own brush.
  img->SetKwResID(u"nothing");
  img->SetSvgColor(vcl::clNone);
  EXPECT_EQ(PaintedBox(*Shot(img)), vcl::Rect(0, 0, 64, 64));
  EXPECT_EQ(Shot(img)->Pixel(32, 32), 0xFF0000FFu);
}

TEST_F(SvgControlsTest, DocumentsThatDoNotParseDrawNothingAndRaiseNothing) {
  const char* const bad[] = {
      "", "   ", "not svg at all", "<svg", "<svg width='1e999' height='-5'><rect width='1e308' height='nan'/>",
      "<svg><g><g><path d='M 0 0 L 1e38 1e38 Z'", "<?xml version='1.0'?><!-- only a comment -->",
  };
  auto* img = Add<TRiDuzeSvgImage>(10, 10);
  auto* anim = Add<TRiDuzeSvgAnimate>(90, 10);
  anim->Play();
  Show();
  for (const char* b : bad) {
    img->Svg()->SetSource(U(b));
    anim->Svg()->SetSource(U(b));
    img->SetStretch(false);
    anim->SetStretch(false);
    img->SetAutoSize(true);
    anim->SetAutoSize(true);
    D->AdvanceTime(100);
    const vcl::TRect bi = PaintedBox(*Shot(img)), ba = PaintedBox(*Shot(anim));
    // Nothing, or for the tolerant scanner's partial documents nothing beyond the control.
    EXPECT_LE(bi.Right, img->Width()) << b;
    EXPECT_LE(ba.Right, anim->Width()) << b;
    img->SetAutoSize(false);
    anim->SetAutoSize(false);
  }
  EXPECT_EQ(Exceptions, 0);
  img->Svg()->SetSource(u"garbage");
  anim->Svg()->SetSource(u"garbage");
  EXPECT_EQ(PaintedBox(*Shot(img)), vcl::Rect(64, 64, 0, 0));  // the background only
  EXPECT_EQ(PaintedBox(*Shot(anim)), vcl::Rect(64, 64, 0, 0));
  EXPECT_FALSE(anim->IsAnimated());
  EXPECT_FALSE(anim->Timer()->Enabled());
  EXPECT_EQ(anim->Duration(), 0.0);
}

TEST_F(SvgControlsTest, AnimationFramesFollowTheVirtualClock) {
  TRiDuzeSvgAnimate* a = Player(kMove);
  Show();
  ASSERT_TRUE(a->IsAnimated());
  EXPECT_EQ(a->Duration(), 2.0);
  EXPECT_EQ(Differing(Shot(a), Expected(*a, 0)), 0);  // not playing: time 0
  a->Play();
  EXPECT_TRUE(a->Timer()->Enabled());
  EXPECT_EQ(a->Timer()->Interval(), 20u);
  for (const double t : {0.3, 0.8, 1.5}) {
    D->AdvanceTime(uint32_t(std::lround(t * 1000)) - uint32_t(std::lround(a->CurrentTime() * 1000)));
    EXPECT_DOUBLE_EQ(a->CurrentTime(), t);
    EXPECT_EQ(Differing(Shot(a), Expected(*a, t)), 0) << t;
  }
  // Looping: at 2.5 s the document shows its 0.5 s frame.
  D->AdvanceTime(1000);
  EXPECT_NEAR(a->CurrentTime(), 0.5, 1e-9);
  EXPECT_EQ(Differing(Shot(a), Expected(*a, 0.5)), 0);
  EXPECT_TRUE(a->Active());
}

TEST_F(SvgControlsTest, SpeedChangeRunsOnWithoutAJumpAndBadValuesAreIgnored) {
  TRiDuzeSvgAnimate* a = Player(kMove);
  a->SetLoop(false);
  Show();
  a->Play();
  D->AdvanceTime(500);
  EXPECT_DOUBLE_EQ(a->CurrentTime(), 0.5);
  a->SetSpeed(2);
  EXPECT_DOUBLE_EQ(a->CurrentTime(), 0.5);
  D->AdvanceTime(100);
  EXPECT_NEAR(a->CurrentTime(), 0.7, 1e-9);
  a->SetSpeed(0.5f);
  D->AdvanceTime(200);
  EXPECT_NEAR(a->CurrentTime(), 0.8, 1e-9);
  for (const float bad : {0.0f, -1.0f, std::nanf("")}) a->SetSpeed(bad);
  EXPECT_EQ(a->Speed(), 0.5f);
  for (const int bad : {0, -60}) a->SetFPS(bad);
  EXPECT_EQ(a->FPS(), 50);
  // More than a thousand frames per second: the interval stays at 1 ms.
  a->SetFPS(5000);
  EXPECT_EQ(a->Timer()->Interval(), 1u);
  a->SetFPS(60);
  EXPECT_EQ(a->Timer()->Interval(), 16u);
}

TEST_F(SvgControlsTest, PauseKeepsTheTimeAndPlayResumesFromIt) {
  TRiDuzeSvgAnimate* a = Player(kMove);
  Show();
  a->Play();
  D->AdvanceTime(400);
  a->Stop();
  EXPECT_FALSE(a->Timer()->Enabled());
  D->AdvanceTime(1000);
  EXPECT_DOUBLE_EQ(a->CurrentTime(), 0.4);
  EXPECT_EQ(Differing(Shot(a), Expected(*a, 0.4)), 0);
  a->Play();
  D->AdvanceTime(200);
  EXPECT_NEAR(a->CurrentTime(), 0.6, 1e-9);
  a->Rewind();
  EXPECT_EQ(a->CurrentTime(), 0.0);
  D->AdvanceTime(100);
  EXPECT_NEAR(a->CurrentTime(), 0.1, 1e-9);
  // A new document starts at 0, also while playing.
  a->Svg()->SetSource(U(kLate));
  EXPECT_EQ(a->CurrentTime(), 0.0);
  D->AdvanceTime(60);
  EXPECT_NEAR(a->CurrentTime(), 0.06, 1e-9);
}

TEST_F(SvgControlsTest, WithoutLoopThePlayStopsAtTheEndAndSaysSo) {
  TRiDuzeSvgAnimate* a = Player(kMove);
  a->SetLoop(false);
  a->SetSpeed(2);
  int completes = 0;
  a->SetOnComplete([&](TObject* s) {
    EXPECT_EQ(s, a);
    ++completes;
  });
  Show();
  a->Play();
  D->AdvanceTime(980);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(a->CurrentTime(), 1.96, 1e-9);
  D->AdvanceTime(20);  // two seconds of document time after one second
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(a->Active());
  EXPECT_FALSE(a->Timer()->Enabled());
  EXPECT_EQ(a->CurrentTime(), 2.0);
  D->AdvanceTime(500);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Differing(Shot(a), Expected(*a, 2.0)), 0);
}

TEST_F(SvgControlsTest, TheClockRunsOnThroughTheTickCountersWrap) {
  TRiDuzeSvgAnimate* a = Player(kMove);
  Show();
  // Just before the 32-bit millisecond counter wraps.
  D->AdvanceTime(0xFFFFFFFFu - 300u - win::GetTickCount());
  ASSERT_GT(win::GetTickCount(), 0xFFFFF000u);
  a->Play();
  double last = a->CurrentTime();
  for (int i = 0; i < 6; ++i) {
    D->AdvanceTime(100);
    EXPECT_GT(a->CurrentTime(), last) << i;
    EXPECT_NEAR(a->CurrentTime(), last + 0.1, 1e-9) << i;
    last = a->CurrentTime();
  }
  EXPECT_LT(win::GetTickCount(), 1000u);  // the counter did wrap
  EXPECT_NEAR(a->CurrentTime(), 0.6, 1e-9);
}

TEST_F(SvgControlsTest, AnIndefiniteAnimationThatBeginsLateStillPlays) {
  TRiDuzeSvgAnimate* a = Player(kLate);
  a->SetStretch(false);
  Show();
  EXPECT_EQ(a->Duration(), 2.0);  // its begin and one cycle
  a->Play();
  D->AdvanceTime(1260);
  EXPECT_NEAR(a->CurrentTime(), 1.26, 1e-9);
  const auto quarter = Shot(a);
  EXPECT_EQ(Differing(quarter, Expected(*a, 1.26)), 0);
  EXPECT_GT(Differing(quarter, Expected(*a, 0.26)), 20);  // turned a quarter: not the still bar
  // The next loop plays it again.
  D->AdvanceTime(2000);
  EXPECT_NEAR(a->CurrentTime(), 1.26, 1e-9);
  EXPECT_EQ(Differing(Shot(a), Expected(*a, 1.26)), 0);
}

TEST_F(SvgControlsTest, AnimationTakesTheStoresDocumentAndNeverRunsWhileDesigned) {
  ASSERT_GE(TRiDuzeResManagerObj()->AddSvgRes(U(kMove), u"Mover", u""), 0);
  auto* a = Add<TRiDuzeSvgAnimate>(10, 10, 80, 40);
  a->SetKwResID(u"MOVER");
  Show();
  EXPECT_TRUE(a->IsAnimated());
  EXPECT_EQ(a->Duration(), 2.0);
  a->Svg()->SetOverrideColor(0xFF00C000);  // the own override colour paints the store's document
  const auto s = Shot(a);
  EXPECT_EQ(s->Pixel(a->GetDestRect().Left + 10, 20), 0xFF00C000u);

  a->Svg()->SetGrayScale(true);  // greys every frame
  const TColor32 grey = Shot(a)->Pixel(a->GetDestRect().Left + 10, 20);
  EXPECT_EQ(grey, gr32::Gray32(gr32::RedComponent(grey)));
  EXPECT_EQ(grey, gr32::Gray32((151 * 0xC0) >> 8));

  auto* d = Add<TRiDuzeSvgAnimate>(100, 10, 80, 40);
  d->SetDesigning(true);
  d->Svg()->SetSource(U(kMove));
  d->Play();
  EXPECT_TRUE(d->Active());
  EXPECT_TRUE(d->IsAnimated());
  EXPECT_FALSE(d->Timer()->Enabled());
  D->AdvanceTime(300);
  EXPECT_EQ(d->CurrentTime(), 0.0);
}

}  // namespace
