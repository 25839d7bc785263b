// The implicit bidirectional algorithm: levels and run reordering.

#include <gtest/gtest.h>

#include "platform/text/Bidi.h"

using namespace text;

namespace {

std::vector<uint8_t> Levels(std::u16string_view s, bool rtl) {
  std::vector<uint8_t> l;
  ResolveBidiLevels(s, rtl, l);
  return l;
}

TEST(TextBidi, Classes) {
  EXPECT_EQ(BidiClass('a'), TBidiClass::L);
  EXPECT_EQ(BidiClass(0x4E2D), TBidiClass::L);  // CJK
  EXPECT_EQ(BidiClass(0x05D0), TBidiClass::R);
  EXPECT_EQ(BidiClass(0x0627), TBidiClass::AL);
  EXPECT_EQ(BidiClass('7'), TBidiClass::EN);
  EXPECT_EQ(BidiClass(0x0663), TBidiClass::AN);
  EXPECT_EQ(BidiClass(' '), TBidiClass::WS);
  EXPECT_EQ(BidiClass('\t'), TBidiClass::S);
  EXPECT_EQ(BidiClass(0x0301), TBidiClass::NSM);
  EXPECT_EQ(BidiClass('$'), TBidiClass::ET);
  EXPECT_EQ(BidiClass(','), TBidiClass::CS);
  EXPECT_EQ(BidiClass('!'), TBidiClass::ON);
  EXPECT_EQ(BidiClass(0x10900), TBidiClass::R);  // Phoenician, beyond the BMP
}

TEST(TextBidi, NeedsBidiOnlyForRightToLeftContent) {
  EXPECT_FALSE(NeedsBidi(u"plain text 123", false));
  EXPECT_FALSE(NeedsBidi(u"中文 café", false));
  EXPECT_TRUE(NeedsBidi(u"abc \u05D0", false));
  EXPECT_TRUE(NeedsBidi(u"\u0661", false));  // Arabic-Indic digit
  EXPECT_TRUE(NeedsBidi(u"abc", true));
}

TEST(TextBidi, ResolvedLevels) {
  struct Case {
    std::u16string_view Text;
    bool RTL;
    std::vector<uint8_t> Expected;
  };
  const Case cases[] = {
      {u"ab", false, {0, 0}},
      {u"\u05D0\u05D1", false, {1, 1}},
      {u"a \u05D0", false, {0, 0, 1}},               // neutral between L and R: the base
      {u"\u05D0 \u05D1", false, {1, 1, 1}},          // neutral between two R: R
      {u"\u05D0 12", false, {1, 1, 2, 2}},            // numbers after R
      {u"a 12", false, {0, 0, 0, 0}},                // numbers after L become L
      {u"\u0627 12", false, {1, 1, 2, 2}},            // after Arabic: Arabic numbers
      {u"1.5", true, {2, 2, 2}},                     // a separator between numbers
      {u"ab", true, {2, 2}},
      {u"\u05D0\u0301", false, {1, 1}},              // a mark takes its base's level
      {u"\u05D0 ", false, {1, 0}},                   // trailing white space: base level
      {u"\u05D0\tb", false, {1, 0, 0}},              // a tab resets to the base level
      {u"a\U00010900b", false, {0, 1, 1, 0}},        // surrogate pair halves share a level
  };
  for (const Case& c : cases) EXPECT_EQ(Levels(c.Text, c.RTL), c.Expected) << int(c.Text.size());
}

TEST(TextBidi, ReorderRuns) {
  std::vector<int> order;
  ReorderRuns({0, 1, 0}, order);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  ReorderRuns({1, 1, 1}, order);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  ReorderRuns({0, 1, 2, 1}, order);
  EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1}));
  ReorderRuns({1, 2, 2, 1}, order);  // numbers inside right-to-left text keep their order
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
  ReorderRuns({}, order);
  EXPECT_TRUE(order.empty());
}

}  // namespace
