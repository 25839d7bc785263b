// The text form of the component stream: the exact text of each value kind,
// binary -> text -> binary round trips, and parser errors.

#include "platform/vcl/StreamingText.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StreamingFiler.h"

using namespace vcl;
using rtl::String;
using Bytes = std::vector<uint8_t>;

namespace {

// Collects every byte a writer emits into memory, the same way the value-level checks do.
Bytes Build(const std::function<void(TWriter&)>& Fn) {
  rtl::TMemoryStream ms;
  TWriter w(ms);
  Fn(w);
  return Bytes(ms.Memory(), ms.Memory() + ms.Size());
}

// Converts a binary component stream to its text form and returns the text bytes unchanged as a
// std::string.
std::string ToText(const Bytes& Binary) {
  rtl::TBytesStream in(Binary.data(), int64_t(Binary.size()));
  rtl::TMemoryStream out;
  ObjectBinaryToText(in, out);
  return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
}

// Parses the text form back into binary. Parse failures come out as EParserError, which the error
// checks catch.
Bytes ToBinary(const std::string& Text) {
  rtl::TBytesStream in(Text.data(), int64_t(Text.size()));
  rtl::TMemoryStream out;
  ObjectTextToBinary(in, out);
  return Bytes(out.Memory(), out.Memory() + out.Size());
}

// One object "Module: TTestModule" holding the given properties.
Bytes Object(const std::function<void(TWriter&)>& Props) {
  // The layout is the signature, then class and name as bare short strings without a tag, the
  // properties, one list end closing the properties and another closing the empty child list.
  return Build([&](TWriter& w) {
    w.WriteSignature();
    w.WriteStr(u"TTestModule");
    w.WriteStr(u"Module");
    Props(w);
    w.WriteListEnd();
    w.WriteListEnd();
  });
}

std::string ObjectText(const std::string& Props) {
  // The matching text for that object: Props must already be indented and end in CRLF.
  return "object Module: TTestModule\r\n" + Props + "end\r\n";
}

}  // namespace

// One object carries every value kind, a prefixed child and an unnamed child. Its text must match
// exactly, parse back to identical bytes and print again to the same text.
TEST(StreamingText, EveryValueKindHasItsText) {
  const Bytes binary = Build([](TWriter& w) {
    w.WriteSignature();
    w.WriteStr(u"TTestModule");
    w.WriteStr(u"Module");
    w.WritePropName(u"Count"); w.WriteInteger(300);
    w.WritePropName(u"Neg"); w.WriteInteger(-5);
    w.WritePropName(u"Big"); w.WriteInteger(int64_t(1) << 40);
    w.WritePropName(u"Caption"); w.WriteString(u"It's\r\nok");
    w.WritePropName(u"Wide"); w.WriteString(u"caf\u00E9");
    w.WritePropName(u"Han"); w.WriteString(u"\u4E2D");
    w.WritePropName(u"Nothing"); w.WriteString(u"");
    w.WritePropName(u"Scale"); w.WriteFloat(1.5);
    w.WritePropName(u"Tiny"); w.WriteFloat(1.25e-20);
    w.WritePropName(u"Huge"); w.WriteFloat(-3e300);
    w.WritePropName(u"Third"); w.WriteFloat(1.0 / 3);
    w.WritePropName(u"Ratio"); w.WriteSingle(0.25f);
    w.WritePropName(u"Price"); w.WriteCurrency(15000);
    w.WritePropName(u"When"); w.WriteDate(45000.5);
    w.WritePropName(u"Mode"); w.WriteIdent(u"dmBlend");
    w.WritePropName(u"Visible"); w.WriteBoolean(false);
    w.WritePropName(u"Ref"); w.WriteIdent(u"nil");
    w.WritePropName(u"Other"); w.WriteIdent(u"Form1.Button1");
    const String style[] = {u"fsBold", u"fsItalic"};
    w.WritePropName(u"Style"); w.WriteSet(style);
    w.WritePropName(u"Empty"); w.WriteSet({});
    w.WritePropName(u"Items.Strings");
    w.WriteListBegin(); w.WriteString(u"a"); w.WriteString(u"b"); w.WriteListEnd();
    w.WritePropName(u"Small"); w.WriteBinary(Bytes{1, 2, 0xAB});
    w.WritePropName(u"Bitmaps");
    w.WriteCollectionBegin();
    // The integer written before an item's property list is shown in text as "item [3]". The
    // second item has none and prints as a plain "item".
    w.WriteInteger(3);
    w.WriteListBegin();
    w.WritePropName(u"ResID"); w.WriteString(u"x");
    // 40 bytes of i × 7. Binary text wraps at 32 bytes (64 hex digits) per line, so the second
    // line starts at 32 × 7 = 224 = E0 and holds the last 8 bytes.
    Bytes data(40);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    w.WritePropName(u"Bitmap.Data"); w.WriteBinary(data);
    w.WriteListEnd();
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WritePropName(u"None"); w.WriteCollectionBegin(); w.WriteListEnd();
    w.WriteListEnd();
    // A child with a prefix.
    w.WritePrefix(ffInherited | ffChildPos, 2);
    w.WriteStr(u"TChild");
    w.WriteStr(u"Child1");
    w.WriteListEnd();
    w.WriteListEnd();
    // An unnamed child.
    w.WriteStr(u"TChild");
    // An empty name prints as the class alone: "object TChild".
    w.WriteStr(u"");
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
  });

  // Inside strings, a quote and control characters leave the quotes as #codes (#39, #13#10).
  // Non-ASCII characters become decimal codes: é is #233 and 中 (0x4E2D) is #20013. Extended floats
  // show 18 decimals in fixed form or switch to exponent form such as 1.25E-20. Single, currency
  // and date carry the suffixes s, c and d.
  const std::string expected =
      "object Module: TTestModule\r\n"
      "  Count = 300\r\n"
      "  Neg = -5\r\n"
      "  Big = 1099511627776\r\n"
      "  Caption = 'It'#39's'#13#10'ok'\r\n"
      "  Wide = 'caf'#233\r\n"
      "  Han = #20013\r\n"
      "  Nothing = ''\r\n"
      "  Scale = 1.500000000000000000\r\n"
      "  Tiny = 1.25E-20\r\n"
      "  Huge = -3E300\r\n"
      "  Third = 0.333333333333333300\r\n"
      "  Ratio = 0.25s\r\n"
      "  Price = 15000c\r\n"
      "  When = 45000.5d\r\n"
      "  Mode = dmBlend\r\n"
      "  Visible = False\r\n"
      "  Ref = nil\r\n"
      "  Other = Form1.Button1\r\n"
      "  Style = [fsBold, fsItalic]\r\n"
      "  Empty = []\r\n"
      "  Items.Strings = (\r\n"
      "    'a'\r\n"
      "    'b')\r\n"
      "  Small = {0102AB}\r\n"
      "  Bitmaps = <\r\n"
      "    item [3]\r\n"
      "      ResID = 'x'\r\n"
      "      Bitmap.Data = {\r\n"
      "        00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\r\n"
      "        E0E7EEF5FC030A11}\r\n"
      "    end\r\n"
      "    item\r\n"
      "    end>\r\n"
      "  None = <>\r\n"
      "  inherited Child1: TChild [2]\r\n"
      "  end\r\n"
      "  object TChild\r\n"
      "  end\r\n"
      "end\r\n";
  const std::string text = ToText(binary);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(ToBinary(text), binary);
  // Printing the parsed binary again checks that text → binary → text is stable.
  EXPECT_EQ(ToText(ToBinary(text)), text);
}

// Each value goes through text once as an extended and once, cut to float, as a single, and the
// bytes must match exactly. The printed digits must therefore carry every bit, down to 5e-324 and
// the largest double.
TEST(StreamingText, FloatsRoundTripThroughText) {
  const double values[] = {0.0, -0.0, 0.1, 1.0 / 3, 2.0 / 3 * 1e15, 12345678901234567.0, 1e-300,
                           5e-324, 1.7976931348623157e308, -123.456, INFINITY, -INFINITY};
  for (double v : values) {
    const Bytes binary = Object([&](TWriter& w) { w.WritePropName(u"F"); w.WriteFloat(v); });
    EXPECT_EQ(ToBinary(ToText(binary)), binary) << FormatStreamFloat(v);
    const float f = float(v);
    const Bytes single = Object([&](TWriter& w) { w.WritePropName(u"F"); w.WriteSingle(f); });
    EXPECT_EQ(ToBinary(ToText(single)), single) << f;
  }
  // NaN keeps being a NaN (its payload is not kept).
  const Bytes nan = Object([](TWriter& w) { w.WritePropName(u"F"); w.WriteFloat(NAN); });
  // NaN prints as NAN without a suffix. The next check shows that the single and date suffixes
  // also attach to INF and NAN and survive a round trip.
  EXPECT_EQ(ToText(nan), ObjectText("  F = NAN\r\n"));
  EXPECT_EQ(ToBinary(ToText(nan)), nan);
  EXPECT_EQ(ToText(ToBinary(ObjectText("  F = -INFs\r\n  G = NANd\r\n"))),
            ObjectText("  F = -INFs\r\n  G = NANd\r\n"));
  // 100 keeps fixed form with 18 decimals, while 1e16 is already printed in exponent form with no
  // fraction.
  EXPECT_EQ(FormatStreamFloat(100), "100.000000000000000000");
  EXPECT_EQ(FormatStreamFloat(1e16), "1E16");
}

// 100 characters break into a 64-character and a 36-character piece joined by " +". The first
// piece starts on a new line after "Long = ", and the pieces parse back into one string.
TEST(StreamingText, LongStringsWrapAt64Characters) {
  const String s(100, u'a');
  const Bytes binary = Object([&](TWriter& w) { w.WritePropName(u"Long"); w.WriteString(s); });
  const std::string text = ToText(binary);
  EXPECT_EQ(text, ObjectText("  Long = \r\n    '" + std::string(64, 'a') + "' +\r\n    '" +
                             std::string(36, 'a') + "'\r\n"));
  EXPECT_EQ(ToBinary(text), binary);
}

// Each text is placed as property P and must give the same bytes as writing the value directly.
// #$41 is hex for A, #66 is decimal for B and '''' is one quote. A quoted set element 'A' is kept
// as "#65". Hex digits may be of either case and may be split by blanks and line breaks. Quoted
// bytes are decoded as UTF-8.
TEST(StreamingText, ParserAcceptsTheOtherSpellings) {
  struct Case { const char* text; std::function<void(TWriter&)> value; };
  const Case cases[] = {
      {"'a' + 'b'#$41#66''''", [](TWriter& w) { w.WriteString(u"abAB'"); }},
      {"$FF", [](TWriter& w) { w.WriteInteger(255); }},
      {"-7", [](TWriter& w) { w.WriteInteger(-7); }},
      {"1.5E3", [](TWriter& w) { w.WriteFloat(1500); }},
      {"2c", [](TWriter& w) { w.WriteCurrency(2); }},
      {"true", [](TWriter& w) { w.WriteBoolean(true); }},
      {"[0, 3, 'A']", [](TWriter& w) { const String e[] = {u"0", u"3", u"#65"}; w.WriteSet(e); }},
      {"( 1 (2) )", [](TWriter& w) {
         w.WriteListBegin(); w.WriteInteger(1); w.WriteListBegin(); w.WriteInteger(2); w.WriteListEnd(); w.WriteListEnd();
       }},
      {"{ 0a 0B\r\n ff }", [](TWriter& w) { w.WriteBinary(Bytes{0x0A, 0x0B, 0xFF}); }},
      {"'caf\xC3\xA9'", [](TWriter& w) { w.WriteString(u"caf\u00E9"); }},
  };
  for (const Case& c : cases) {
    const Bytes expected = Object([&](TWriter& w) { w.WritePropName(u"P"); c.value(w); });
    EXPECT_EQ(ToBinary(ObjectText(std::string("  P = ") + c.text + "\r\n")), expected) << c.text;
  }
  // Byte-order mark, other line ends, keywords in any case, dotted names with blanks.
  const Bytes expected = Object([](TWriter& w) { w.WritePropName(u"Font.Name"); w.WriteString(u"x"); });
  // A leading byte-order mark is skipped, LF-only line ends are accepted, OBJECT and End may be in
  // any case, and "Font . Name" is joined into "Font.Name".
  EXPECT_EQ(ToBinary("\xEF\xBB\xBFOBJECT Module: TTestModule\n Font . Name = 'x'\nEnd"), expected);
}

// Each bad text must raise EParserError naming the line where parsing stopped. An unclosed binary
// or a missing end is reported on the line after the last line break, where the input runs out.
TEST(StreamingText, ParserErrorsNameTheLine) {
  struct Case { std::string text; std::u16string message; };
  // 100 nested parentheses, beyond the parser's nesting limit.
  const std::string deep = std::string(100, '(') + std::string(100, ')');
  const Case cases[] = {
      {"object A: TB\r\n  X = 'abc\r\nend", u"Unterminated string on line 2"},
      {"object A: TB\r\n  X 5\r\nend", u"'=' expected on line 2"},
      {"object A: TB\r\n  X = {ABC}\r\nend", u"Invalid binary value on line 2"},
      {"object A: TB\r\n  X = {AB\r\n", u"Invalid binary value on line 3"},
      {"thing A: TB\r\nend", u"OBJECT expected on line 1"},
      {"object A: TB\r\n  X = 5\r\n", u"Identifier expected on line 3"},
      {"object A: TB X = " + deep + " end", u"Nesting too deep on line 1"},
      {"object A: TB X = #70000 end", u"Invalid string constant on line 1"},
      {"object A: TB X = 99999999999999999999 end", u"Invalid integer on line 1"},
      {"object A: TB X = 1.2.3 end", u"Invalid floating point number on line 1"},
      {"object A: TB X = [a b] end", u"',' expected on line 1"},
      {"object A: TB X = <foo end> end", u"item expected on line 1"},
      {"object A: TB X = ) end", u"Invalid property value on line 1"},
      {"object A: TB X = (1 2", u"')' expected on line 1"},
      {"", u"OBJECT expected on line 1"},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE instead of FAIL keeps the loop going, so every case is checked even after one
    // does not throw.
    try {
      ToBinary(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
}

// The stream includes a string, a binary and a collection whose integer 70000 needs a four-byte
// tag, so the cuts fall inside multi-byte lengths and values.
TEST(StreamingText, TruncatedBinaryGivesReadErrors) {
  const Bytes binary = Object([](TWriter& w) {
    w.WritePropName(u"S"); w.WriteString(u"text");
    w.WritePropName(u"B"); w.WriteBinary(Bytes{1, 2, 3});
    w.WritePropName(u"C");
    w.WriteCollectionBegin(); w.WriteListBegin(); w.WritePropName(u"I"); w.WriteInteger(70000); w.WriteListEnd();
    w.WriteListEnd();
  });
  // Converting the whole stream first shows the data itself is valid. Every shorter prefix, down
  // to empty, must then fail with EReadError instead of yielding partial text.
  ToText(binary);
  for (size_t n = 0; n < binary.size(); ++n) {
    const Bytes cut(binary.begin(), binary.begin() + ptrdiff_t(n));
    EXPECT_THROW(ToText(cut), rtl::EReadError) << n;
  }
}
