/*
 * Table-driven checks of the rtl SysUtils conversions: integer parsing and printing, Format, float
 * printing and parsing, and the string and file-name helpers. Each table pairs an input with its
 * expected result, and EXPECT checks in the loops keep one wrong row from hiding the others.
 * Integer parsing is checked in all three forms, Try (returns false and leaves the output alone),
 * plain (raises EConvertError) and Def (returns the default), so they must agree on which texts
 * are valid.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"

using namespace rtl;

namespace {

// Converts to UTF-8 so mismatches and trace messages print as text.
std::string U8(const String& s) { return UTF8Encode(s); }

}  // namespace

// --- Integers ------------------------------------------------------------------

TEST(StrToInt, PlatformSyntaxTable) {
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t value;
  };
  // Hex input (with a $, 0x, 0X or x prefix) is read as a 32-bit pattern, so $FFFFFFFF gives -1
  // while $100000000, which needs 33 bits, fails; decimal input must fit int32 itself, so
  // 2147483648 fails.
  const Case cases[] = {
      {u"0", true, 0},
      {u"12", true, 12},
      {u" 12", true, 12},
      {u"\t\r\n 7", true, 7},          // any character <= ' ' leads
      {u"+5", true, 5},
      {u"-5", true, -5},
      {u"$1F", true, 31},
      {u"-$1F", true, -31},
      {u"0x10", true, 16},
      {u"0X10", true, 16},
      {u"x10", true, 16},
      {u"$ff", true, 255},
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {u"$FFFFFFFF", true, -1},        // hex gives the bit pattern
      {u"$7FFFFFFF", true, 2147483647},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"-", false, 0},
      {u"$", false, 0},
      {u"0x", false, 0},
      {u"12a", false, 0},
      {u"12 ", false, 0},              // no trailing blanks
      {u"1 2", false, 0},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"$100000000", false, 0},
      {u"99999999999999999999999", false, 0},
      {u"1.5", false, 0},
      {u"--1", false, 0},
      {u"\uFF11", false, 0},           // full-width digit is not a digit
  };
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << U8(c.text);
    if (c.ok) {
      EXPECT_EQ(v, c.value) << U8(c.text);
      // Every valid text must give the same value through StrToInt as through TryStrToInt.
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      EXPECT_EQ(v, 12345) << "failed parse must leave the value alone: " << U8(c.text);
      EXPECT_EQ(StrToIntDef(c.text, -7), -7);
      EXPECT_THROW(StrToInt(c.text), EConvertError) << U8(c.text);
    }
  }
}

TEST(StrToInt, ErrorMessageQuotesTheText) {
  try {
    StrToInt(u"12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12a' is not a valid integer value");
  }
}

TEST(StrToInt64, RangeAndHex) {
  int64_t v = 0;
  EXPECT_TRUE(TryStrToInt64(u"9223372036854775807", v));
  EXPECT_EQ(v, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", v));
  EXPECT_EQ(v, std::numeric_limits<int64_t>::min());
  // 2^63 is one past the int64 maximum and 2^64 is beyond even an unsigned reading, so both fail,
  // while sixteen F digits are taken as the bit pattern -1.
  EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", v));
  EXPECT_FALSE(TryStrToInt64(u"18446744073709551616", v));
  EXPECT_TRUE(TryStrToInt64(u"$FFFFFFFFFFFFFFFF", v));
  EXPECT_EQ(v, -1);
  // Leading blanks are skipped and values above the int32 range are kept in 64 bits.
  EXPECT_EQ(StrToInt64(u" 2147483648"), 2147483648LL);
  EXPECT_THROW(StrToInt64(u"x"), EConvertError);
}

TEST(IntToStr, WidthsAndHex) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), u"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToStr(uint64_t(18446744073709551615ull)), u"18446744073709551615");
  // The second argument is the minimum digit count; zero still prints one digit, and negative
  // values print at the full width of their type, 8 or 16 hex digits.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  EXPECT_EQ(IntToHex(-1, 1), u"FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t(-1), 1), u"FFFFFFFFFFFFFFFF");
}

// --- Format ----------------------------------------------------------------------

TEST(Format, Table) {
  struct Case {
    String expected;
    String got;
  };
  // The Format calls run while the array is built, so one that throws ends the whole test instead
  // of failing one row. Worked rows: %6.3d on -5 pads the digits to 005, adds the sign, then two
  // spaces to reach width 6; %u and %x use the argument's own width, so int -1 gives 4294967295
  // but int64 -1 gives 20 digits; %e defaults to 15 significant digits and a three-digit exponent,
  // while %.3e keeps three significant digits, 1.23.
  const Case cases[] = {
      {u"abc", Format(u"abc", {})},
      {u"100%", Format(u"%d%%", {100})},
      {u"[42]", Format(u"[%d]", {42})},
      {u"-42", Format(u"%d", {-42})},
      {u"   42", Format(u"%5d", {42})},
      {u"42   |", Format(u"%-5d|", {42})},
      {u"005", Format(u"%.3d", {5})},
      {u"-005", Format(u"%.3d", {-5})},
      {u"  -005", Format(u"%6.3d", {-5})},
      {u"9223372036854775807", Format(u"%d", {std::numeric_limits<int64_t>::max()})},
      {u"4294967295", Format(u"%u", {-1})},
      {u"18446744073709551615", Format(u"%u", {int64_t(-1)})},
      {u"FF", Format(u"%x", {255})},
      {u"00FF", Format(u"%.4x", {255})},
      {u"FFFFFFFF", Format(u"%x", {-1})},
      {u"FFFFFFFFFFFFFFFF", Format(u"%x", {int64_t(-1)})},
      {u"hello", Format(u"%s", {u"hello"})},
      {u"he", Format(u"%.2s", {String(u"hello")})},
      {u"  abc", Format(u"%5s", {u"abc"})},
      {u"abc  |", Format(u"%-5s|", {u"abc"})},
      {u"\u00E9t\u00E9", Format(u"%s", {"\xC3\xA9t\xC3\xA9"})},  // UTF-8 char strings are decoded
      {u"x", Format(u"%s", {u'x'})},
      {u"3.14", Format(u"%.2f", {3.14159})},
      {u"3.00", Format(u"%f", {3.0})},
      {u"0.13", Format(u"%.2f", {0.125})},   // exact halves round away from zero
      {u"-0.13", Format(u"%.2f", {-0.125})},
      {u"2.67", Format(u"%.2f", {2.675})},   // 2.675 is 2.67499999... in binary
      {u"3", Format(u"%.0f", {2.5})},
      {u"0.00", Format(u"%.2f", {-0.001})},  // no sign on a value rounded to zero
      {u"1,234,567.89", Format(u"%n", {1234567.891})},
      {u"-1,000.0", Format(u"%.1n", {-1000.0})},
      {u"123.00", Format(u"%n", {123.0})},
      {u"$1,234.50", Format(u"%m", {1234.5})},
      {u"($1,234.50)", Format(u"%m", {-1234.5})},
      {u"1.23450000000000E+003", Format(u"%e", {1234.5})},
      {u"1.23E+003", Format(u"%.3e", {1234.5})},
      {u"-1.0E-005", Format(u"%.2e", {-0.00001})},
      {u"0.00E+000", Format(u"%.3e", {0.0})},
      {u"0.1", Format(u"%g", {0.1})},
      {u"1E20", Format(u"%g", {1e20})},
      {u"1.5E-7", Format(u"%g", {1.5e-7})},
      {u"0.0001", Format(u"%g", {0.0001})},
      {u"123456789012345", Format(u"%g", {123456789012345.0})},
      {u"1.2346E5", Format(u"%.5g", {123456.0})},
      {u"0000000000000000", Format(u"%p", {nullptr})},
      {u"b a", Format(u"%1:s %0:s", {u"a", u"b"})},
      {u"b c", Format(u"%1:s %s", {u"a", u"b", u"c"})},  // an index moves the next argument too
      {u"   42", Format(u"%*d", {5, 42})},
      {u"3.1", Format(u"%.*f", {1, 3.14159})},
      {u"7 seven", Format(u"%D %S", {7, u"seven"})},
      {u"NAN INF -INF", Format(u"%f %g %e", {std::nan(""), HUGE_VAL, -HUGE_VAL})},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.got), U8(c.expected));
}

TEST(Format, BadFormatsAndArgumentsRaise) {
  struct Case {
    std::function<String()> call;
    String message;
  };
  // Bad specifiers, wrong argument types (bool is not an integer for %d, an integer is not a
  // pointer for %p), a trailing %, a missing type letter and an oversized width all give the
  // invalid-or-incompatible message quoting the whole format; running out of arguments, or an
  // index past the last one, gives the No argument message.
  const Case cases[] = {
      {[] { return Format(u"%s", {42}); }, u"Format '%s' invalid or incompatible with argument"},
      {[] { return Format(u"%d", {1.5}); }, u"Format '%d' invalid or incompatible with argument"},
      {[] { return Format(u"%f", {1}); }, u"Format '%f' invalid or incompatible with argument"},
      {[] { return Format(u"%d", {true}); }, u"Format '%d' invalid or incompatible with argument"},
      {[] { return Format(u"%p", {1}); }, u"Format '%p' invalid or incompatible with argument"},
      {[] { return Format(u"%q", {1}); }, u"Format '%q' invalid or incompatible with argument"},
      {[] { return Format(u"abc %", {1}); }, u"Format 'abc %' invalid or incompatible with argument"},
      {[] { return Format(u"%5", {1}); }, u"Format '%5' invalid or incompatible with argument"},
      {[] { return Format(u"%*d", {u"x", 1}); }, u"Format '%*d' invalid or incompatible with argument"},
      {[] { return Format(u"%99999999d", {1}); }, u"Format '%99999999d' invalid or incompatible with argument"},
      {[] { return Format(u"%d %d", {1}); }, u"No argument for format '%d %d'"},
      {[] { return Format(u"%3:d", {1}); }, u"No argument for format '%3:d'"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // ADD_FAILURE rather than FAIL, so the remaining rows still run.
      ADD_FAILURE() << "no error for " << U8(c.message);
    } catch (const EConvertError& e) {
      EXPECT_EQ(U8(e.Message()), U8(c.message));
    }
  }
}

// --- Floats ------------------------------------------------------------------------

TEST(FloatToStr, GeneralFormat) {
  EXPECT_EQ(FloatToStr(0), u"0");
  EXPECT_EQ(FloatToStr(-0.0), u"0");
  EXPECT_EQ(FloatToStr(1.5), u"1.5");
  EXPECT_EQ(FloatToStr(-2.25), u"-2.25");
  // General format keeps 15 significant digits, as 1/3 shows, and 1e15 prints in exponent form
  // while 100 stays plain.
  EXPECT_EQ(FloatToStr(1.0 / 3), u"0.333333333333333");
  EXPECT_EQ(FloatToStr(100), u"100");
  EXPECT_EQ(FloatToStr(1e15), u"1E15");
  EXPECT_EQ(FloatToStr(0.00001), u"1E-5");
  // The literal is closer to 1.0 than to any other double, so it prints as 1.
  EXPECT_EQ(FloatToStr(0.999999999999999999), u"1");
  // FloatToStrF takes precision, then digits: ffFixed and ffNumber round to Digits decimals,
  // ffNumber adds thousands separators, and ffExponent shows Precision significant digits with an
  // exponent of at least Digits digits, so 12.5 becomes 1.250E+01.
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), u"1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 1), u"1,234.6");
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), u"1E20");  // more integer digits than Precision
  EXPECT_EQ(FloatToStrF(12.5, ffExponent, 4, 2), u"1.250E+01");
}

TEST(StrToFloat, LocaleIndependentSyntax) {
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  // The syntax never depends on locale: '.' is the only decimal point and surrounding blanks are
  // allowed, while commas, hex, a bare exponent and an exponent that overflows (1e999) are
  // rejected.
  const Case cases[] = {
      {u"1.5", true, 1.5},     {u" -2.25 ", true, -2.25}, {u"+3", true, 3},       {u".5", true, 0.5},
      {u"5.", true, 5},        {u"1e3", true, 1000},      {u"1.5E-2", true, 0.015}, {u"", false, 0},
      {u"1,5", false, 0},      {u"1.2.3", false, 0},      {u"e5", false, 0},      {u"1e", false, 0},
      {u"0x10", false, 0},     {u"1e999", false, 0},      {u".", false, 0},       {u"12abc", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << U8(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << U8(c.text);
    }
  }
  double v = 0;
  // The words nan and inf are accepted in either case, with an optional sign.
  EXPECT_TRUE(TryStrToFloat(u"nan", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(TryStrToFloat(u"-INF", v));
  EXPECT_EQ(v, -HUGE_VAL);
  EXPECT_THROW(StrToFloat(u"abc"), EConvertError);
  EXPECT_EQ(StrToFloatDef(u"abc", 2.5), 2.5);
  // Round trip of the shortest general form within 15 digits.
  for (double d : {0.1, 123.456, -7.25e-3, 6.02214076e23}) EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(d)), d);
}

// --- Strings ---------------------------------------------------------------------------

TEST(StringHelpers, TrimAndCase) {
  EXPECT_EQ(Trim(u" \t a b \r\n"), u"a b");
  // Control characters count as blanks too, as the \x01 and \x1F cases show.
  EXPECT_EQ(TrimLeft(u"\x01 x "), u"x ");
  EXPECT_EQ(TrimRight(u" x \x1F"), u" x");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // only characters <= ' '
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(UpperCase(u"abc\u00E9"), u"ABC\u00E9");     // ASCII only
  EXPECT_EQ(LowerCase(u"ABC\u00C9"), u"abc\u00C9");
  EXPECT_EQ(AnsiUpperCase(u"abc\u00E9\u0434\u03C3\u00DF"), u"ABC\u00C9\u0414\u03A3\u00DF");  // no ß -> SS
  EXPECT_EQ(AnsiLowerCase(u"\u0410Z\u00C0"), u"\u0430z\u00E0");  // not locale dependent
  EXPECT_EQ(AnsiUpperCase(u"\U0001F600"), u"\U0001F600");  // surrogates untouched
  // SameText folds ASCII letters only, so é and É differ there but match under AnsiSameText.
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  EXPECT_FALSE(SameText(u"\u00E9", u"\u00C9"));
  EXPECT_TRUE(AnsiSameText(u"\u00E9", u"\u00C9"));
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  // With an equal prefix, the longer text sorts after the shorter.
  EXPECT_GT(CompareText(u"abcd", u"ABC"), 0);
  EXPECT_EQ(CompareText(u"_a", u"_A"), 0);
  EXPECT_TRUE(StartsText(u"ab", u"ABC"));
  EXPECT_TRUE(EndsText(u"BC", u"abc"));
  // An identifier starts with a letter or underscore, holds no blanks and is not empty.
  EXPECT_TRUE(IsValidIdent(u"_Button1"));
  EXPECT_FALSE(IsValidIdent(u"1Button"));
  EXPECT_FALSE(IsValidIdent(u"Button 1"));
  EXPECT_FALSE(IsValidIdent(u""));
}

TEST(StringHelpers, PosCopyReplace) {
  // Positions are 1-based and 0 means not found; the third argument is the 1-based start of the
  // search, and an empty needle or a start past the end gives 0.
  EXPECT_EQ(Pos(u"b", u"abcb"), 2);
  EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  EXPECT_EQ(Pos(u"", u"abc"), 0);
  EXPECT_EQ(Pos(u"a", u"abc", 9), 0);
  EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Copy(u"abcdef", 0, 2), u"ab");   // index below 1 counts from 1
  // Copy clips the count at the end of the text; a start past the end or a negative count gives an
  // empty result.
  EXPECT_EQ(Copy(u"abcdef", 5, 100), u"ef");
  EXPECT_EQ(Copy(u"abcdef", 7, 1), u"");
  EXPECT_EQ(Copy(u"abcdef", 2, -1), u"");
  // Empty flags replace only the first match.
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", {}), u"a+b-c");
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", rfReplaceAll), u"a+b+c");
  EXPECT_EQ(StringReplace(u"Xax", u"x", u"yy", {rfReplaceAll, rfIgnoreCase}), u"yyayy");
  EXPECT_EQ(StringReplace(u"Xax", u"x", u"", rfReplaceAll), u"Xa");
  EXPECT_EQ(StringReplace(u"aaa", u"aa", u"a", rfReplaceAll), u"aa");  // no re-scan of replaced text
  // An empty pattern leaves the text unchanged.
  EXPECT_EQ(StringReplace(u"abc", u"", u"x", rfReplaceAll), u"abc");
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  // LastDelimiter returns the 1-based position of the last character found in the set: '.' at 4 in
  // a/b.c.
  EXPECT_EQ(LastDelimiter(u"/.", u"a/b.c"), 4);
}

TEST(StringHelpers, FileNameParts) {
  struct Case {
    const char16_t* name;
    const char16_t* path;
    const char16_t* file;
    const char16_t* ext;
    const char16_t* dir;
  };
  const Case cases[] = {
      {u"/home/u/pic.png", u"/home/u/", u"pic.png", u".png", u"/home/u"},
      {u"C:\\skins\\a.b\\btn", u"C:\\skins\\a.b\\", u"btn", u"", u"C:\\skins\\a.b"},
      {u"archive.tar.gz", u"", u"archive.tar.gz", u".gz", u""},
      {u"/x", u"/", u"x", u"", u"/"},
      {u"dir/", u"dir/", u"", u"", u"dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << U8(c.name);
    EXPECT_EQ(ExtractFileName(c.name), c.file) << U8(c.name);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << U8(c.name);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << U8(c.name);
  }
  EXPECT_EQ(ChangeFileExt(u"a/b.png", u".svg"), u"a/b.svg");
  // The dot in a.d belongs to the folder, so the new extension is appended.
  EXPECT_EQ(ChangeFileExt(u"a.d/b", u".svg"), u"a.d/b.svg");
  EXPECT_EQ(ChangeFileExt(u"b.png", u""), u"b");
  // The delimiter added is /, even to an empty path.
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"a"), u"a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"a/"), u"a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"a/"), u"a");
}
