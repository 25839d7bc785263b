// The plain skinned label on a form: sizing to the text (one line and
// word-wrapped), the alignment table, ellipsis, glow, the rounded background,
// the disabled look, and a golden of the family.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vcl/Bitmap32Canvas.h"
#include "src/controls/uRiDuzeLabel.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/Golden.h"

using namespace controlstest;
using namespace riduze;

namespace {

// The smallest rectangle holding every pixel that is not Bg (empty when none).
vcl::TRect InkBox(const TBitmap32& B, TColor32 Bg) {
  // The box starts inverted, with Left and Top at the far edge and Right and Bottom at zero, so
  // the first ink pixel sets all four sides. Right and Bottom are exclusive. For example, a 3x2
  // bitmap whose only ink is at (1,0) gives {1,0,2,1}.
  vcl::TRect r{B.Width(), B.Height(), 0, 0};
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (B.Pixel(x, y) != Bg) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // With no ink, Left is still Width and Right is still 0, so the test fails and an empty
  // rectangle comes back. A zero-width bitmap lands here too.
  if (r.Left >= r.Right) return {};
  return r;
}

// Measures the text with the given font on the canvas of a throwaway 1x1 bitmap. The default
// WrapWidth of 0 is what the one-line comparisons below pass; the wrapped test passes the label's
// width.
vcl::TSize TextSize(const vcl::TFont& Font, const vcl::String& Text, int WrapWidth = 0) {
  TBitmap32 b;
  b.SetSize(1, 1);
  vcl::TBitmap32Canvas c(b);
  c.Font().Assign(&Font);
  return MeasureLabelText(c.Canvas(), Text, WrapWidth);
}

// Opaque white in ARGB form. InkBox treats it as background because Fixed puts every label on a
// clWhite backdrop.
constexpr TColor32 kWhite = 0xFFFFFFFF;

class LabelTest : public ControlsTest {
 protected:
  // A label with AutoSize off on a white backdrop covering the form.
  TRiDuzeLabel* Fixed(vcl::TRect R, const vcl::String& Caption) {
    // The backdrop is created the first time it is needed and then shared, so every label made by
    // Fixed in one test sits on the same 300x200 white panel.
    if (!Back) Back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
    auto* l = Add<TRiDuzeLabel>(Back, R);
    // AutoSize goes off before the bounds are set again, so the caption set below cannot change
    // the size and the label keeps exactly R.
    l->SetAutoSize(false);
    l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    l->SetCaption(Caption);
    return l;
  }
  // The form's part of the screen.
  void FormShot(TBitmap32& out) {
    // The desktop screenshot covers the whole screen, so each pixel is read at the form's Left/Top
    // offset. Pixel (0,0) of out is the form's top-left corner.
    const TBitmap32& s = D->Screenshot();
    out.SetSize(Form->Width(), Form->Height());
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, s.Pixel(Form->Left() + x, Form->Top() + y));
  }
  TRiDuzePanel* Back = nullptr;
};

TEST_F(LabelTest, ConstructionDefaults) {
  MakeForm();
  auto* l = new TRiDuzeLabel(Form);
  EXPECT_TRUE(l->AutoSize());
  EXPECT_EQ(l->AlignmentVertical(), taAlignTop);
  EXPECT_EQ(l->AlignmentHorizontal(), taLeftJustify);
  EXPECT_FALSE(l->WordWap());
  EXPECT_EQ(l->EllipsisPosition(), epNone);
  EXPECT_EQ(l->RoundSize(), 5);
  EXPECT_FALSE(l->RoundBackground());
  EXPECT_FALSE(l->Light()->Active());
  EXPECT_EQ(l->Alpha(), 0);
  EXPECT_TRUE(l->AutoInvalidate());
  EXPECT_EQ(l->BorderSides(), TSides{});
  // The size of a new label that has no caption.
  EXPECT_EQ(l->Width(), 60);
  EXPECT_EQ(l->Height(), 17);
}

TEST_F(LabelTest, AutoSizeFollowsCaptionAndFontUntilRoundBackground) {
  MakeForm();
  auto* l = Add<TRiDuzeLabel>(Form, vcl::Bounds(10, 10, 60, 17));
  l->SetCaption(u"Hello");
  const vcl::TSize ext = TextSize(l->Font(), u"Hello");
  // Guards against an empty measurement, so the equalities below cannot pass trivially as 0 == 0.
  ASSERT_GT(ext.cx, 10);
  EXPECT_EQ(l->Width(), ext.cx);
  EXPECT_EQ(l->Height(), ext.cy);
  EXPECT_EQ(l->Left(), 10);

  // A larger font grows the label at once.
  l->Font().SetSize(l->Font().Size() * 2);
  // The label is re-measured as soon as the font changes; no caption change is needed.
  EXPECT_EQ(l->Width(), TextSize(l->Font(), u"Hello").cx);
  EXPECT_GT(l->Width(), ext.cx);

  l->SetRoundBackground(true);
  // Turning the rounded background on also sets Alpha to 255.
  EXPECT_EQ(l->Alpha(), 255);
  const int w = l->Width();
  l->SetCaption(u"Hello, world");
  EXPECT_EQ(l->Width(), w) << "no resizing on a rounded background";
  l->SetRoundBackground(false);
  // Turning the rounded background off applies AutoSize again to the caption set while it was on.
  EXPECT_EQ(l->Width(), TextSize(l->Font(), u"Hello, world").cx);

  // Ellipsis switches AutoSize off.
  l->SetEllipsisPosition(epEndEllipsis);
  EXPECT_FALSE(l->AutoSize());
  l->SetCaption(u"x");
  // The width set before the ellipsis stays; AutoSize is now off, so the one-letter caption does
  // not shrink the label.
  EXPECT_EQ(l->Width(), TextSize(l->Font(), u"Hello, world").cx);
}

TEST_F(LabelTest, WordWrappedCaptionGrowsDownwardsAtItsWidth) {
  MakeForm();
  TRiDuzePanel* back = Backdrop(vcl::clWhite, vcl::Bounds(0, 0, 300, 200));
  auto* l = Add<TRiDuzeLabel>(back, vcl::Bounds(10, 10, 90, 17));
  const vcl::String text = u"a caption long enough to wrap to several lines";
  // The order matters. AutoSize goes off so the 90-pixel width can be set, word wrap goes on, and
  // only then does AutoSize come back. The label then keeps its width and grows only in height.
  l->SetAutoSize(false);
  l->SetWordWap(true);
  l->SetBounds(10, 10, 90, 17);
  l->SetAutoSize(true);
  // The height of one line, taken from a single letter.
  const int line = TextSize(l->Font(), u"a").cy;
  l->SetCaption(text);
  EXPECT_EQ(l->Width(), 90);
  EXPECT_GE(l->Height(), 3 * line) << "measured at the label's width, not as one line";
  // The height equals the wrapped measurement at the label's 90 pixels.
  EXPECT_EQ(l->Height(), TextSize(l->Font(), text, 90).cy);
  Show();
  const vcl::TRect ink = InkBox(l->Buffer(), kWhite);
  // Ink below twice the line height means the wrapped text really reaches a third line.
  EXPECT_GT(ink.Bottom, 2 * line) << "the text reaches the third line";
  EXPECT_LE(ink.Right, 90);
}

TEST_F(LabelTest, AlignmentTable) {
  struct Case {
    TAlignment H;
    TVerticalAlignment V;
    bool WordWrap;
  };
  const TAlignment hs[] = {taLeftJustify, taCenter, taRightJustify};
  const TVerticalAlignment vs[] = {taAlignTop, taVerticalCenter, taAlignBottom};
  MakeForm();
  std::vector<std::pair<Case, TRiDuzeLabel*>> labels;
  int i = 0;
  for (bool wrap : {false, true})
    for (TAlignment h : hs)
      for (TVerticalAlignment v : vs) {
        // The 18 labels (two wrap modes x three horizontal x three vertical) fill a grid of 3
        // columns by 6 rows, 98 and 33 pixels apart. For example, i = 4 sits at (102, 37), and the
        // last row ends at y = 199, inside the 200-high backdrop.
        auto* l = Fixed(vcl::Bounds(4 + (i % 3) * 98, 4 + (i / 3) * 33, 94, 30), u"Ab");
        l->SetWordWap(wrap);
        l->SetAlignmentHorizontal(h);
        l->SetAlignmentVertical(v);
        labels.push_back({{h, v, wrap}, l});
        ++i;
      }
  Show();
  for (auto& [k, l] : labels) {
    SCOPED_TRACE(::testing::Message() << "h " << int(k.H) << " v " << int(k.V) << " wrap " << k.WordWrap);
    const vcl::TRect ink = InkBox(l->Buffer(), kWhite);
    ASSERT_FALSE(ink.IsEmpty());
    // The margins between the ink and each edge of the 94x30 label. For example, ink spanning x
    // 1..20 gives left 1 and right 74.
    const int left = ink.Left, right = 94 - ink.Right, top = ink.Top, bottom = 30 - ink.Bottom;
    switch (k.H) {
      // "Ab" is narrow, so justified text starts within 3 pixels of its edge and leaves more than
      // 60 pixels on the other side.
      case taLeftJustify: EXPECT_LT(left, 3); EXPECT_GT(right, 60); break;
      // A centred caption may be off by up to 3 pixels, to allow for rounding.
      case taCenter: EXPECT_LE(std::abs(left - right), 3); break;
      case taRightJustify: EXPECT_LT(right, 3); EXPECT_GT(left, 60); break;
    }
    switch (k.V) {
      // The vertical cases only compare the two margins, with a tolerance of 4 when centred; they
      // set no absolute bounds.
      case taAlignTop: EXPECT_LT(top, bottom); break;
      case taVerticalCenter: EXPECT_LE(std::abs(top - bottom), 4); break;
      case taAlignBottom: EXPECT_GT(top, bottom); break;
    }
  }
}

TEST_F(LabelTest, EllipsisKeepsTheTextInsideTheLabel) {
  MakeForm();
  const vcl::String text = u"A caption far too long for its label";
  TRiDuzeLabel* plain = Fixed(vcl::Bounds(10, 10, 80, 17), text);
  TRiDuzeLabel* cut = Fixed(vcl::Bounds(10, 40, 80, 17), text);
  cut->SetEllipsisPosition(epEndEllipsis);
  Show();
  // Both stay inside; the cut one ends in dots, so its last column of ink
  // differs from the clipped one.
  const vcl::TRect a = InkBox(plain->Buffer(), kWhite), b = InkBox(cut->Buffer(), kWhite);
  // Without an ellipsis, the too-long caption is cut by the label's edge, so its ink reaches
  // column 78 or beyond.
  EXPECT_GE(a.Right, 78) << "the plain text is clipped at the edge";
  EXPECT_LE(b.Right, 80);
  // Both labels have the same caption, font and size and differ only in the ellipsis, so any
  // differing pixel comes from the shortened text.
  int differing = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 80; ++x) differing += plain->Buffer().Pixel(x, y) != cut->Buffer().Pixel(x, y);
  EXPECT_GT(differing, 10);
}

TEST_F(LabelTest, RoundBackgroundGlowAndDisabled) {
  MakeForm();
  TRiDuzeLabel* round = Fixed(vcl::Bounds(10, 10, 100, 24), u"Round");
  round->SetRoundBackground(true);
  // A corner radius of 10 is large enough that the two extreme corner pixels stay the backdrop's
  // white.
  round->SetRoundSize(10);
  round->SetColor(vcl::clNavy);
  round->Font().SetColor(vcl::clWhite);
  round->SetAlignmentHorizontal(taCenter);
  round->SetAlignmentVertical(taVerticalCenter);

  TRiDuzeLabel* glow = Fixed(vcl::Bounds(10, 40, 100, 24), u"Glow");
  glow->Light()->SetActive(true);
  glow->Light()->SetColor(vcl::clYellow);
  glow->Light()->SetBlurRadius(3);

  TRiDuzeLabel* off = Fixed(vcl::Bounds(10, 70, 100, 24), u"Off");
  off->SetEnabled(false);
  Show();

  // The rounded fill: corners show the backdrop, the middle the colour.
  EXPECT_EQ(At(round->Buffer(), 0, 0), kWhite);
  EXPECT_EQ(At(round->Buffer(), 99, 23), kWhite);
  // clNavy in ARGB form, the same value the panel tests use for navy. The top-middle and
  // left-middle points lie inside the rounding, so they show the fill.
  EXPECT_EQ(At(round->Buffer(), 50, 1), 0xFF000080u);
  EXPECT_EQ(At(round->Buffer(), 3, 12), 0xFF000080u);

  // The glow tints pixels around the text towards yellow (no blue, red and green kept).
  int yellowish = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 100; ++x) {
      const TColor32 p = glow->Buffer().Pixel(x, y);
      // Blue is the low byte, green is shifted by 8 and red by 16. A pixel counts when red and
      // green stay above F0 and blue falls below it.
      yellowish += (p & 0xFF) < 0xF0 && ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0;
    }
  EXPECT_GT(yellowish, 20);

  // Disabled text is grey, not the font's black.
  int black = 0, grey = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 100; ++x) {
      // Alpha is masked off, so only the RGB channels are compared.
      const TColor32 p = off->Buffer().Pixel(x, y) & 0xFFFFFF;
      black += p == 0;
      // A grey pixel here is not white, has equal blue and green bytes, and has a level strictly
      // between 0x40 and 0xE0. Red is not checked.
      grey += p != 0xFFFFFF && (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) < 0xE0 && (p & 0xFF) > 0x40;
    }
  EXPECT_EQ(black, 0);
  EXPECT_GT(grey, 5);
  // The family beside them, for the picture.
  TRiDuzeLabel* wrap = Fixed(vcl::Bounds(130, 10, 150, 50), u"Word wrap: a caption that breaks into lines at its width");
  wrap->SetWordWap(true);
  TRiDuzeLabel* dots = Fixed(vcl::Bounds(130, 70, 150, 17), u"An end ellipsis cuts this long caption");
  dots->SetEllipsisPosition(epEndEllipsis);
  TRiDuzeLabel* right = Fixed(vcl::Bounds(130, 100, 150, 30), u"Right, bottom");
  right->SetAlignmentHorizontal(taRightJustify);
  right->SetAlignmentVertical(taAlignBottom);
  TRiDuzeLabel* center = Fixed(vcl::Bounds(10, 100, 110, 30), u"Centred");
  center->SetAlignmentHorizontal(taCenter);
  center->SetAlignmentVertical(taVerticalCenter);
  center->SetRoundBackground(true);
  center->SetColor(vcl::TColor(0xE0C8A0));
  center->SetAlpha(160);
  // Lets the labels just added paint before the form's area is copied.
  D->Pump();
  TBitmap32 shot;
  FormShot(shot);
  ExpectMatchesGolden(shot, "controls/label_family", 0);
}

}  // namespace
