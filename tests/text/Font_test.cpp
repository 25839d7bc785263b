// Font resolution and metrics.

#include "platform/text/detail/Engine.h"
#include "tests/text/TextFixture.h"

using namespace text;

namespace {

// An empty subclass that only gives these tests their own suite name.
class TextFontTest : public TextTest {};

TEST_F(TextFontTest, PointSizesAt96Dpi) {
  // Heights are points times 96 over 72, rounded and negated: 8 pt gives 10.67, so -11; 10 pt
  // gives 13.33, so -13; the reverse of -11 is 8.25, so 8.
  EXPECT_EQ(HeightFromPoints(8), -11);
  EXPECT_EQ(HeightFromPoints(9), -12);
  EXPECT_EQ(HeightFromPoints(10), -13);
  EXPECT_EQ(HeightFromPoints(12), -16);
  EXPECT_EQ(PointsFromHeight(-11), 8);
  EXPECT_EQ(PointsFromHeight(-16), 12);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);    // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  // A zero divisor yields -1 instead of faulting.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST_F(TextFontTest, PlatformNamesResolveToPinnedFaces) {
  struct Case {
    const char16_t* Name;
    bool Bold;
    const char* File;
  };
  // Lookup ignores case ("tahoma" bold finds the bold file); Chinese names in either script share
  // one collection file, even for bold; unknown and empty names fall back to the default sans
  // face.
  const Case cases[] = {
      {u"Tahoma", false, "DejaVuSans.ttf"},         {u"Segoe UI", false, "DejaVuSans.ttf"},
      {u"Arial", false, "DejaVuSans.ttf"},          {u"MS Sans Serif", false, "DejaVuSans.ttf"},
      {u"tahoma", true, "DejaVuSans-Bold.ttf"},     {u"Microsoft YaHei", false, "wqy-microhei.ttc"},
      {u"微软雅黑", false, "wqy-microhei.ttc"},      {u"SimSun", false, "wqy-microhei.ttc"},
      {u"宋体", true, "wqy-microhei.ttc"},           {u"Courier New", false, "DejaVuSansMono.ttf"},
      {u"No Such Family", false, "DejaVuSans.ttf"}, {u"", false, "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    const TFaceFile f = ResolvedFaceFile(c.Name, c.Bold, false);
    EXPECT_TRUE(f.Path.ends_with(c.File)) << rtl::UTF8Encode(c.Name) << " -> " << f.Path;
  }
}

TEST_F(TextFontTest, MetricsFollowTheSignRule) {
  // Negative: the em height; the cell is taller by the internal leading.
  for (int32_t h : {-11, -12, -13, -16, -24}) {
    // With a negative height h the em is -h pixels, so internal leading equals tmHeight + h; for
    // -11 the cell is 13 and the leading 2.
    const TTextMetric tm = GetTextMetrics(Font(u"Tahoma", h));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << h;
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + h) << h;
    EXPECT_GT(tm.tmInternalLeading, 0) << h;
    EXPECT_GT(tm.tmAveCharWidth, 0) << h;
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth) << h;
  }
  // Positive: the cell height, exactly.
  for (int32_t h : {10, 13, 16, 20, 33}) EXPECT_EQ(GetTextMetrics(Font(u"Tahoma", h)).tmHeight, h) << h;
  // 8 points is the platform's usual 13-pixel line.
  EXPECT_EQ(GetTextMetrics(Font(u"Tahoma", -11)).tmHeight, 13);
  // Height 0 is the default font height.
  EXPECT_EQ(GetTextMetrics(Font(u"Tahoma", 0)), GetTextMetrics(Font(u"Tahoma", -11)));
}

TEST_F(TextFontTest, StyleShowsInMetrics) {
  const TTextMetric regular = GetTextMetrics(Font(u"Tahoma", -12));
  const TTextMetric bold = GetTextMetrics(Font(u"Tahoma", -12, TFontStyle::Bold));
  const TTextMetric styled = GetTextMetrics(Font(u"Tahoma", -12, {TFontStyle::Italic, TFontStyle::Underline,
                                                                  TFontStyle::StrikeOut}));
  EXPECT_EQ(regular.tmWeight, 400);
  EXPECT_EQ(bold.tmWeight, 700);
  EXPECT_GE(bold.tmAveCharWidth, regular.tmAveCharWidth);
  EXPECT_TRUE(styled.tmItalic && styled.tmUnderlined && styled.tmStruckOut);
  EXPECT_FALSE(regular.tmItalic || regular.tmUnderlined || regular.tmStruckOut);
}

TEST_F(TextFontTest, ExtremeHeightsAreClamped) {
  // INT32_MIN cannot be negated in 32 bits; every extreme must still give a positive cell no
  // taller than four times the per-em limit and a measurable glyph.
  for (int32_t h : {INT32_MIN, INT32_MIN + 1, -100000, 100000, INT32_MAX}) {
    const TTextMetric tm = GetTextMetrics(Font(u"Tahoma", h));
    EXPECT_GT(tm.tmHeight, 0) << h;
    EXPECT_LE(tm.tmHeight, 4 * detail::kMaxPixelsPerEm) << h;
    EXPECT_GT(GetTextExtentPoint32(Font(u"Tahoma", h), u"W").cx, 0) << h;
  }
}

TEST_F(TextFontTest, MissingRegisteredFileFallsBackToDefaultFamily) {
  TFamilyFiles files;
  files.Regular = {"/nonexistent/font.ttf", 0};
  // The family points at a file that does not exist, so resolution must fall back instead of
  // failing, and text in it still measures.
  RegisterFontFamily(u"Ghost", files);
  const TFaceFile f = ResolvedFaceFile(u"Ghost", false, false);
  EXPECT_TRUE(f.Path.ends_with("DejaVuSans.ttf")) << f.Path;
  EXPECT_GT(GetTextExtentPoint32(Font(u"Ghost", -12), u"Ghost").cx, 0);
  // Puts back the pinned standard faces after the registration above.
  PinStandardFonts();
}

// Without pinning, names go through the alias table to fontconfig (the
// packages scripts/setup installs provide both families).
TEST_F(TextFontTest, SystemLookupThroughFontconfig) {
  // Drops the pinning; the checks use find because system font paths differ from the pinned ones.
  ResetFontRegistry();
  EXPECT_NE(ResolvedFaceFile(u"Tahoma", false, false).Path.find("DejaVuSans"), std::string::npos);
  EXPECT_NE(ResolvedFaceFile(u"Segoe UI", true, false).Path.find("DejaVuSans-Bold"), std::string::npos);
  EXPECT_NE(ResolvedFaceFile(u"微软雅黑", false, false).Path.find("wqy"), std::string::npos);
  // Chinese in a Latin font still finds a face.
  auto inst = detail::GetFontInstance(Font(u"Tahoma", -12));
  // A face index other than 0 means a fallback face, not the Latin primary, covers the ideograph.
  EXPECT_NE(inst->FaceIndexFor(U'确'), 0);
  PinStandardFonts();
}

TEST_F(TextFontTest, AliasesCanBeAdded) {
  // The alias target is a family name, resolved like any other.
  SetFamilyAlias(u"My UI Font", u"DejaVu Sans Mono");
  EXPECT_TRUE(ResolvedFaceFile(u"My UI Font", false, false).Path.ends_with("DejaVuSansMono.ttf"));
  PinStandardFonts();
}

}  // namespace
