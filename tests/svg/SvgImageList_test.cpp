// The SVG image list: streaming, lookup, refresh bookkeeping, the toolkit
// list's pictures at several sizes, and drawing entries greyed and
// recoloured.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Streaming.h"
#include "src/svg/uKwSvgRender.h"
#include "src/svg/uRiDuzeSvgImageList.h"
#include "tests/support/Golden.h"

namespace {

using namespace riduze;
using gr32::TBitmap32;
using gr32::TColor32;

rtl::String U(const std::string& S) { return rtl::UTF8ToString(S); }

// Three small icons in black on a 24 x 24 view box.
const char* const kHouse =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path fill="black" d="M12 3 L22 12 H19 V21 H14 V15 H10 V21 H5 V12 H2 Z"/></svg>)";
const char* const kRing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<circle cx="12" cy="12" r="8" fill="none" stroke="#000" stroke-width="3"/>)"
    R"(<circle cx="12" cy="12" r="3" fill="#e03030"/></svg>)";
const char* const kBars =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="3" y="12" width="4" height="9" fill="#2080e0"/><rect x="10" y="7" width="4" height="14" fill="#000000"/>)"
    R"(<rect x="17" y="3" width="4" height="18" style="fill:black"/></svg>)";

std::unique_ptr<vcl::TComponent> RoundTrip(vcl::TComponent& Root) {
  rtl::TMemoryStream stream;
  vcl::WriteComponent(stream, Root);
  stream.SetPosition(0);
  return vcl::ReadNewComponent(stream);
}

int CountNonTransparent(const TBitmap32& B) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) n += gr32::AlphaComponent(B.Pixel(x, y)) != 0;
  return n;
}

class SvgImageListTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRiDuzeSvgImageListClasses(); }
};

TEST_F(SvgImageListTest, StreamsItsItemsAndRebuildsAfterLoading) {
  TRiDuzeSvgImageList list(nullptr);
  list.SetName(u"Icons");
  list.SetWidth(24);
  list.SetHeight(20);
  TKwSvgBrush b;
  b.SetSource(U(kHouse));
  b.SetOverrideColor(0xFF102030);
  b.SetGrayScale(true);
  b.SetWidth(48);
  b.SetHeight(40);
  list.AddSvg(u"Home", &b, u"The house");
  list.AddSvg(u"Ring", nullptr, u"");
  list.Images()->Items(1)->SVGData()->SetSource(U(kRing));
  list.SetAutoRefresh(true);
  EXPECT_EQ(list.Count(), 2);

  const auto copy = RoundTrip(list);
  auto* read = dynamic_cast<TRiDuzeSvgImageList*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Width(), 24);
  EXPECT_EQ(read->Height(), 20);
  EXPECT_TRUE(read->AutoRefresh());
  ASSERT_EQ(read->Images()->Count(), 2);
  const TRiDuzeSvgImageItem* i0 = read->Images()->Items(0);
  EXPECT_EQ(i0->ResID(), u"Home");
  EXPECT_EQ(i0->Description(), u"The house");
  EXPECT_EQ(i0->SVGData()->Source(), U(kHouse));
  EXPECT_EQ(i0->SVGData()->OverrideColor(), 0xFF102030u);
  EXPECT_TRUE(i0->SVGData()->GrayScale());
  EXPECT_EQ(i0->SVGData()->Width(), 48);
  EXPECT_EQ(i0->SVGData()->Height(), 40);
  const TRiDuzeSvgImageItem* i1 = read->Images()->Items(1);
  EXPECT_EQ(i1->ResID(), u"Ring");
  EXPECT_EQ(i1->SVGData()->OverrideColor(), 0u);
  EXPECT_FALSE(i1->SVGData()->GrayScale());
  // Loaded rebuilt the pictures: 24 x 20, as the toolkit list's size.
  EXPECT_FALSE(read->NeedsRefresh());
  ASSERT_EQ(read->Count(), 2);
  EXPECT_EQ(read->vcl::TCustomImageList::Width(), 24);
  EXPECT_EQ(read->vcl::TCustomImageList::Height(), 20);
}

TEST_F(SvgImageListTest, FindByResIDIgnoresCaseButNotBlanks) {
  TRiDuzeSvgImageList list(nullptr);
  EXPECT_EQ(list.FindByResID(u"home"), -1);
  EXPECT_EQ(list.AddSvg(u"Ring", nullptr, u""), 0);
  EXPECT_EQ(list.AddSvg(u"Home", nullptr, u""), 1);
  EXPECT_EQ(list.AddSvg(u"home", nullptr, u""), 2);
  EXPECT_EQ(list.FindByResID(u"home"), 1);
  EXPECT_EQ(list.FindByResID(u"HOME"), 1);
  EXPECT_EQ(list.FindByResID(u" home"), -1);
  EXPECT_EQ(list.FindByResID(u""), -1);
}

TEST_F(SvgImageListTest, ItemChangesMarkTheListAndAutoRefreshRebuilds) {
  TRiDuzeSvgImageList list(nullptr);
  int changes = 0;
  list.SetOnChange([&](TObject*) { ++changes; });
  TKwSvgBrush b;
  b.SetSource(U(kHouse));
  list.AddSvg(u"Home", &b, u"");
  EXPECT_TRUE(list.NeedsRefresh());
  EXPECT_GE(changes, 1);
  list.RefreshImages();
  EXPECT_FALSE(list.NeedsRefresh());
  EXPECT_EQ(list.Count(), 1);

  // A direct change of the brush does not reach the list...
  list.Images()->Items(0)->SVGData()->SetSource(U(kRing));
  EXPECT_FALSE(list.NeedsRefresh());
  // ...an item's properties do, once per real change.
  changes = 0;
  list.Images()->Items(0)->SetDescription(u"d");
  list.Images()->Items(0)->SetDescription(u"d");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(list.NeedsRefresh());
  list.RefreshImages();
  list.SetWidth(32);
  EXPECT_TRUE(list.NeedsRefresh());
  list.SetWidth(32);

  // With AutoRefresh the pictures follow every marked change.
  list.SetAutoRefresh(true);  // a refresh was pending: done now
  EXPECT_FALSE(list.NeedsRefresh());
  EXPECT_EQ(list.vcl::TCustomImageList::Width(), 32);
  list.AddSvg(u"Bars", &b, u"");
  EXPECT_FALSE(list.NeedsRefresh());
  EXPECT_EQ(list.Count(), 2);

  // A client that rebuilds from inside the change notification is not
  // let back in.
  int inner = 0;
  list.SetOnChange([&](TObject*) {
    ++inner;
    list.RefreshImages();
  });
  list.RefreshImages();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(SvgImageListTest, FillsTheToolkitListAtSixteenTwentyFourAndThirtyTwo) {
  TRiDuzeSvgImageList list(nullptr);
  TKwSvgBrush b;
  b.SetSource(U(kHouse));
  b.SetGrayScale(true);  // not applied to list pictures
  b.SetWidth(99);        // nor the fixed size
  list.AddSvg(u"Home", &b, u"");
  list.AddSvg(u"Empty", nullptr, u"");  // no source: no picture
  TKwSvgBrush r;
  r.SetSource(U(kRing));
  r.SetOverrideColor(0xFF2060C0);  // applied
  list.AddSvg(u"Ring", &r, u"");

  TBitmap32 strip;
  strip.SetSize(16 + 24 + 32 + 8, 2 * 32 + 4);
  strip.Clear(0xFFFFFFFF);
  int x = 0;
  for (const int size : {16, 24, 32}) {
    list.SetWidth(size);
    list.SetHeight(size);
    list.RefreshImages();
    ASSERT_EQ(list.Count(), 2) << size;
    EXPECT_EQ(list.vcl::TCustomImageList::Width(), size);
    for (int i = 0; i < 2; ++i) {
      const TKwSvgBrush* src = i == 0 ? &b : &r;
      TBitmap32 want;
      ASSERT_TRUE(RenderSvgToBitmap32(src->Source(), &want, size, size, src->OverrideColor(),
                                      src->OverrideColor() != 0, 1.0f));
      const TBitmap32* got = list.Bitmap32(i);
      ASSERT_NE(got, nullptr);
      ASSERT_EQ(got->Width(), size);
      ASSERT_EQ(got->Height(), size);
      for (int y = 0; y < size; ++y)
        for (int xx = 0; xx < size; ++xx)
          ASSERT_EQ(got->Pixel(xx, y), want.Pixel(xx, y)) << size << " item " << i << " at " << xx << "," << y;
      TBitmap32 pic;
      pic.Assign(got);
      pic.SetDrawMode(gr32::dmBlend);
      strip.Draw(x, i * 34, pic);
    }
    x += size + 4;
  }
  ExpectMatchesGolden(strip, "svg/imagelist_fill_16_24_32", 0);
}

TEST_F(SvgImageListTest, DrawsEntriesGreyWhenDisabledAndRecoloured) {
  TRiDuzeSvgImageList list(nullptr);
  list.SetWidth(24);
  list.SetHeight(24);
  TKwSvgBrush b;
  b.SetSource(U(kBars));
  b.SetGrayScale(true);  // the item's own grey is replaced by the enabled state
  list.AddSvg(u"Bars", &b, u"");
  b.SetSource(U(kRing));
  b.SetGrayScale(false);
  list.AddSvg(u"Ring", &b, u"");

  vcl::TBitmap canvas;
  canvas.SetPixelFormat(vcl::pf32bit);
  canvas.SetSize(4 * 28 + 36, 2 * 36);
  canvas.Canvas().Brush().SetColor(vcl::TColor(0x00E8E8E8));
  canvas.Canvas().FillRect(rtl::Rect(0, 0, canvas.Width(), canvas.Height()));
  for (int i = 0; i < 2; ++i) {
    const int y = i * 36 + 4;
    list.Draw(canvas.Canvas(), 4, y, i, true);
    list.Draw(canvas.Canvas(), 32, y, i, false);
    list.DoDrawWithColor(i, canvas.Canvas(), 60, y, 0, vcl::clBlue, true, -1, -1);
    list.DoDrawWithColor(i, canvas.Canvas(), 88, y, 0, vcl::TColor(0x000080FF), false, -1, -1);  // orange, disabled
    list.DoDrawWithColor(i, canvas.Canvas(), 116, y, 0, vcl::clDefault, true, 32, 32);
  }
  // Out of range and sourceless entries draw nothing.
  list.AddSvg(u"None", nullptr, u"");
  list.Draw(canvas.Canvas(), 0, 0, 2, true);
  list.Draw(canvas.Canvas(), 0, 0, 7, true);
  list.Draw(canvas.Canvas(), 0, 0, -1, true);
  TBitmap32 out;
  canvas.ToBitmap32(out);
  out.ResetAlpha(255);

  // Enabled: the bars keep their blue and black; disabled: every painted
  // pixel is grey; recoloured: the black parts turn blue, the others stay.
  EXPECT_EQ(out.Pixel(4 + 5, 4 + 16) & 0xFFFFFF, 0x2080E0u);
  EXPECT_EQ(out.Pixel(4 + 12, 4 + 16) & 0xFFFFFF, 0x000000u);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const TColor32 c = out.Pixel(32 + x, 4 + y);
      ASSERT_TRUE(gr32::RedComponent(c) == gr32::GreenComponent(c) && gr32::GreenComponent(c) == gr32::BlueComponent(c))
          << "disabled entry not grey at " << x << "," << y;
    }
  EXPECT_EQ(out.Pixel(60 + 5, 4 + 16) & 0xFFFFFF, 0x2080E0u);
  EXPECT_EQ(out.Pixel(60 + 12, 4 + 16) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(out.Pixel(60 + 19, 4 + 16) & 0xFFFFFF, 0x0000FFu);  // the style attribute's black too
  EXPECT_EQ(out.Pixel(60 + 12, 40 + 12) & 0xFFFFFF, 0xE03030u);  // the ring's red centre stays
  EXPECT_EQ(out.Pixel(60 + 12, 40 + 4) & 0xFFFFFF, 0x0000FFu);   // its black stroke turns blue
  ExpectMatchesGolden(out, "svg/imagelist_draw_states", 0);
  EXPECT_GT(CountNonTransparent(out), 0);
}

}  // namespace
