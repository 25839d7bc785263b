/*
 * Checks UTF-8 conversion both ways, including surrogate pairs and the replacement of malformed
 * input with U+FFFD, and the error raised by TPersistent::Assign when nothing handles the source.
 */
#include "platform/rtl/String.h"

#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

using namespace rtl;

TEST(Utf8, RoundTripsBmpAndAstralText) {
  const std::string utf8 = "Ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A b é 中 😀
  const String s = UTF8ToString(utf8);
  EXPECT_EQ(s, u"Ab\u00E9\u4E2D\U0001F600");
  EXPECT_EQ(s.size(), 6u);  // the emoji is a surrogate pair
  EXPECT_EQ(UTF8Encode(s), utf8);
}

TEST(Utf8, BadSequencesBecomeReplacementCharacters) {
  struct Case { std::string in; String out; };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},              // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  // Each malformed byte becomes its own replacement character, so a three-byte encoded surrogate
  // yields three.
  for (const auto& c : cases) EXPECT_EQ(UTF8ToString(c.in), c.out) << c.in;
  EXPECT_EQ(UTF8Encode(u"\xD800x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}

TEST(Persistent, AssignWithoutSupportRaisesConversionError) {
  TPersistent a, b;
  try {
    a.Assign(&b);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TPersistent to a TPersistent");
  }
  // A null source is refused with the same exception type.
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}
