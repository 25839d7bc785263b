// The value level of the component stream: exact bytes of each value type,
// reading every encoding back, and bounded reading of bad data.

#include "platform/vcl/StreamingFiler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/rtl/Exceptions.h"

using namespace vcl;
using rtl::String;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs Fn on a writer over a fresh memory stream and returns every byte written. Each assertion
// therefore compares a whole encoding, leading value-type byte included.
Bytes Written(const std::function<void(TWriter&)>& Fn) {
  rtl::TMemoryStream ms;
  TWriter w(ms);
  Fn(w);
  return Bytes(ms.Memory(), ms.Memory() + ms.Size());
}

// Runs Fn on a reader over Data and checks it consumed everything.
template <typename Fn>
auto ReadAll(const Bytes& Data, Fn fn) {
  rtl::TBytesStream bs(Data.data(), int64_t(Data.size()));
  TReader r(bs);
  auto result = fn(r);
  // A leftover byte means the reader stopped early. An encoding that yields the right value but
  // leaves trailing bytes still fails here.
  EXPECT_EQ(r.Remaining(), 0);
  return result;
}

// Header bytes followed by the raw chars of Tail, for tag-and-length prefixes placed in front of
// text bodies.
Bytes Cat(std::initializer_list<uint8_t> Head, const std::string& Tail = {}) {
  Bytes b(Head);
  b.insert(b.end(), Tail.begin(), Tail.end());
  return b;
}

}  // namespace

// Each value must get the narrowest integer tag that holds it, always little-endian: 0x02 for one
// byte, 0x03 for two, 0x04 for four, 0x13 for eight. 300 is 0x012C, so it takes two bytes, 0x03
// 0x2C 0x01. 128 just misses the signed byte range, so it also needs two.
TEST(StreamingFiler, IntegersUseTheSmallestType) {
  struct Case { int64_t value; Bytes bytes; };
  const Case cases[] = {
      {0, {0x02, 0x00}},
      {5, {0x02, 0x05}},
      {-1, {0x02, 0xFF}},
      {127, {0x02, 0x7F}},
      {-128, {0x02, 0x80}},
      {128, {0x03, 0x80, 0x00}},
      {300, {0x03, 0x2C, 0x01}},
      {-32768, {0x03, 0x00, 0x80}},
      {32768, {0x04, 0x00, 0x80, 0x00, 0x00}},
      {INT32_MIN, {0x04, 0x00, 0x00, 0x00, 0x80}},
      {int64_t(1) << 31, {0x13, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
      {INT64_MIN, {0x13, 0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  // Every case is checked in both directions, so ReadInt64 must accept all four widths.
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(c.value); }), c.bytes) << c.value;
    EXPECT_EQ(ReadAll(c.bytes, [](TReader& r) { return r.ReadInt64(); }), c.value);
  }
  // 32-bit reads refuse a 64-bit value rather than truncate it.
  const Bytes big = Written([](TWriter& w) { w.WriteInteger(int64_t(1) << 40); });
  // A separate reader is used instead of ReadAll because the throw leaves bytes unread, which
  // would trip the Remaining check.
  rtl::TBytesStream bs(big.data(), int64_t(big.size()));
  TReader r(bs);
  EXPECT_THROW(r.ReadInteger(), rtl::EReadError);
}

// Strings up to 255 bytes take tag 0x06 with a one-byte length, and longer ones take 0x0C with a
// four-byte length, so 256 'a' gives 00 01 00 00. For non-ASCII text, UTF-8 (0x14) is chosen only
// when its bytes are fewer than the UTF-16 bytes. Otherwise the string goes wide (0x12) with a
// count of UTF-16 units. "café" is 5 UTF-8 bytes against 8, so it is UTF-8. "é" ties at 2 and "中"
// is 3 against 2, so both go wide.
TEST(StreamingFiler, StringsPickTheVclEncoding) {
  struct Case { String value; Bytes bytes; };
  const std::string longAscii(256, 'a');
  const Case cases[] = {
      {u"", {0x06, 0x00}},
      {u"abc", Cat({0x06, 0x03}, "abc")},
      {String(longAscii.begin(), longAscii.end()), Cat({0x0C, 0x00, 0x01, 0x00, 0x00}, longAscii)},
      // UTF-8 shorter than UTF-16: vaUTF8String.
      {u"caf\u00E9", Cat({0x14, 0x05, 0x00, 0x00, 0x00}, "caf\xC3\xA9")},
      // UTF-8 not shorter: vaWString.
      {u"\u00E9", {0x12, 0x01, 0x00, 0x00, 0x00, 0xE9, 0x00}},
      {u"\u4E2D", {0x12, 0x01, 0x00, 0x00, 0x00, 0x2D, 0x4E}},
      // An unpaired surrogate cannot go through UTF-8 without loss.
      {u"abcdef\xD800", {0x12, 0x07, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 0x00, 0xD8}},
  };
  // The reader must map every one of these encodings back to the same String.
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(c.value); }), c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, [](TReader& r) { return r.ReadString(); }), c.value);
  }
  // Foreign short strings are single-byte text.
  EXPECT_EQ(ReadAll(Bytes{0x06, 0x02, 'x', 0xE9}, [](TReader& r) { return r.ReadString(); }), u"x\u00E9");
}

// An identifier is 0x07 plus a short length and its text. TRUE, false, nil and Null are matched
// whatever their case and shrink to one tag byte each, with no text. Reading 0x0D gives back the
// lower-case "nil".
TEST(StreamingFiler, IdentifiersAndBooleans) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent(u"dmBlend"); }), Cat({0x07, 0x07}, "dmBlend"));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent(u"TRUE"); }), Bytes{0x09});
  EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent(u"false"); }), Bytes{0x08});
  EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent(u"nil"); }), Bytes{0x0D});
  EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent(u"Null"); }), Bytes{0x00});
  EXPECT_EQ(Written([](TWriter& w) { w.WriteBoolean(true); }), Bytes{0x09});
  EXPECT_EQ(ReadAll(Bytes{0x0D}, [](TReader& r) { return r.ReadIdent(); }), u"nil");
  EXPECT_EQ(ReadAll(Cat({0x07, 0x02}, "ab"), [](TReader& r) { return r.ReadIdent(); }), u"ab");
  EXPECT_TRUE(ReadAll(Bytes{0x09}, [](TReader& r) { return r.ReadBoolean(); }));
}

// Extended values are ten bytes: a 64-bit mantissa with its leading one explicit, then sign and
// 15-bit exponent biased by 0x3FFF. 1.0 is mantissa 0x8000000000000000 with exponent 0x3FFF,
// giving FF 3F. -2.5 is 1.25 × 2^1, so the mantissa is 0xA000000000000000 and the exponent 0x4000
// with the sign bit set, giving 00 C0.
TEST(StreamingFiler, ExtendedBytesAndConversion) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteFloat(1.0); }),
            (Bytes{0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteFloat(-2.5); }),
            (Bytes{0x05, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}));

  // The values cover signed zeros, the smallest subnormal, the smallest normal, the largest finite
  // value and both infinities. Bits are compared, not values, so -0.0 must keep its sign.
  const double values[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-300, 5e-324, 2.2250738585072014e-308,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    uint8_t b[10];
    DoubleToExtended(v, b);
    EXPECT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(b)), std::bit_cast<uint64_t>(v)) << v;
  }
  uint8_t b[10];
  // For NaN only NaN-ness is checked, because the payload bits are not kept.
  DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), b);
  EXPECT_TRUE(std::isnan(ExtendedToDouble(b)));

  // Extended values double cannot hold exactly: round to nearest even,
  // overflow to infinity, underflow to zero.
  auto ext = [](uint64_t mant, uint16_t se) {
    // Lays out raw extended bytes: the mantissa little-endian in bytes 0–7, then sign and exponent
    // in bytes 8–9.
    uint8_t e[10];
    for (int i = 0; i < 8; ++i) e[i] = uint8_t(mant >> (8 * i));
    e[8] = uint8_t(se);
    e[9] = uint8_t(se >> 8);
    return ExtendedToDouble(e);
  };
  EXPECT_EQ(ext(0xFFFFFFFFFFFFFFFFull, 0x3FFF), 2.0);               // all ones rounds up
  // A double keeps 53 of the 64 mantissa bits, so the low 11 are dropped. Here only bit 10 is set,
  // exactly half a unit, and the kept part is even, so the value stays 1.0. In the next case bit
  // 11 (2^-52) is also set, which makes the kept part odd, so the tie rounds up to 1 + 2^-51.
  EXPECT_EQ(ext(0x8000000000000400ull, 0x3FFF), 1.0);               // tie, to even
  EXPECT_EQ(ext(0x8000000000000C00ull, 0x3FFF), 1.0 + 0x1p-51);     // tie, to even (up)
  EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF + 2000), INFINITY);    // too large
  EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF - 2000), 0.0);         // too small
  // 2^-1074 is the smallest positive double. Half of it, one exponent lower, is a tie and goes to
  // even zero. 1.5 × 2^-1075 in the next case lies above half and rounds up to 2^-1074.
  EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF - 1074), 0x1p-1074);   // smallest subnormal
  EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF - 1075), 0.0);         // half of it: tie to even
  EXPECT_EQ(ext(0xC000000000000000ull, 0x3FFF - 1075), 0x1p-1074);   // above half
  // An exponent field of 0 with mantissa 1 lies far below the double range and flushes to zero.
  EXPECT_EQ(ext(1, 0), 0.0);                                         // extended denormal
}

// Single is 0x0F with four IEEE bytes and Double is 0x15 with eight. Currency is 0x10 with an
// eight-byte integer (15000 is 0x3A98). Date is 0x11 followed by a double, where 2.0 is
// 0x4000000000000000.
TEST(StreamingFiler, OtherFloatTypes) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteSingle(1.0f); }), (Bytes{0x0F, 0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteDouble(1.0); }), (Bytes{0x15, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteCurrency(15000); }), (Bytes{0x10, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteDate(2.0); }), (Bytes{0x11, 0, 0, 0, 0, 0, 0, 0, 0x40}));
  // Float readers take integers too.
  EXPECT_EQ(ReadAll(Bytes{0x02, 0x05}, [](TReader& r) { return r.ReadFloat(); }), 5.0);
  EXPECT_EQ(ReadAll(Bytes{0x15, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](TReader& r) { return r.ReadFloat(); }), 1.0);
  // An integer read as currency comes back multiplied by 10000, so 3 becomes 30000.
  EXPECT_EQ(ReadAll(Bytes{0x02, 0x03}, [](TReader& r) { return r.ReadCurrency(); }), 30000);
  EXPECT_EQ(ReadAll(Bytes{0x0F, 0x00, 0x00, 0x80, 0x3F}, [](TReader& r) { return r.ReadSingle(); }), 1.0f);
}

// Binary is 0x0A, a four-byte length, then the raw bytes. A set is 0x0B, each element as a
// length-prefixed name, and a closing zero byte.
TEST(StreamingFiler, BinarySetsListsCollectionsPrefix) {
  const Bytes bin{0x0A, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03};
  EXPECT_EQ(Written([](TWriter& w) { w.WriteBinary(Bytes{1, 2, 3}); }), bin);
  EXPECT_EQ(ReadAll(bin, [](TReader& r) { return r.ReadBinary(); }), (Bytes{1, 2, 3}));

  const String elems[] = {u"a", u"bc"};
  const Bytes set{0x0B, 0x01, 'a', 0x02, 'b', 'c', 0x00};
  EXPECT_EQ(Written([&](TWriter& w) { w.WriteSet(elems); }), set);
  EXPECT_EQ(ReadAll(set, [](TReader& r) { return r.ReadSet(); }), (std::vector<String>{u"a", u"bc"}));

  // A collection opens with 0x0E and closes with the ordinary list end 0x00.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteCollectionBegin(); w.WriteListEnd(); }), (Bytes{0x0E, 0x00}));
  // The flags go into one prefix byte, 0xF3, followed by the child position as a small integer
  // (0x02 0x03). With no flags nothing at all is written, not even the position.
  EXPECT_EQ(Written([](TWriter& w) { w.WritePrefix(ffInherited | ffChildPos, 3); }), (Bytes{0xF3, 0x02, 0x03}));
  EXPECT_EQ(Written([](TWriter& w) { w.WritePrefix(0, 3); }), Bytes{});
  EXPECT_EQ(Written([](TWriter& w) { w.WriteSignature(); }), (Bytes{'T', 'P', 'F', '0'}));

  TFilerFlags flags;
  int32_t pos;
  // ReadPrefix hands back both the flags and the position through its reference arguments.
  ReadAll(Bytes{0xF3, 0x02, 0x03}, [&](TReader& r) { r.ReadPrefix(flags, pos); return 0; });
  EXPECT_EQ(flags, ffInherited | ffChildPos);
  EXPECT_EQ(pos, 3);

  // A short string is cut at 255 bytes without splitting a character.
  const Bytes cut = Written([](TWriter& w) { w.WriteStr(u"ab" + String(200, u'\u00E9')); });
  // The 2 ASCII bytes plus 126 two-byte "é" fill 254 bytes. A 127th would make 256, past the 255
  // limit, so the length byte is 254, not 255.
  EXPECT_EQ(cut[0], 254);  // "ab" + 126 two-byte characters
}

// Everything sits inside one outer list, so one SkipValue must cross every type, nested
// collections and property names included. ReadAll then checks that nothing is left over.
TEST(StreamingFiler, SkipValueSkipsEveryType) {
  const Bytes all = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteInteger(1000);
    w.WriteInteger(100000);
    w.WriteInteger(int64_t(1) << 40);
    w.WriteFloat(1.5);
    w.WriteDouble(1.5);
    w.WriteSingle(1.5f);
    w.WriteCurrency(1);
    w.WriteDate(1);
    w.WriteString(u"x");
    w.WriteString(String(300, u'x'));
    w.WriteString(u"caf\u00E9");
    w.WriteString(u"\u4E2D");
    w.WriteIdent(u"id");
    w.WriteBoolean(false);
    w.WriteIdent(u"nil");
    w.WriteBinary(Bytes{1, 2});
    const String e[] = {u"a"};
    w.WriteSet(e);
    w.WriteCollectionBegin();
    w.WriteInteger(2);
    w.WriteListBegin();
    w.WritePropName(u"P");
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
  });
  ReadAll(all, [](TReader& r) { r.SkipValue(); return 0; });
}

// In several cases the claimed length is far beyond the bytes present. One claims 0x7FFFFFFF
// characters with one byte available. One has a UTF-8 length of FF FF FF FF, which reads as
// negative. One claims 2^30 wide characters, and one asks to skip five binary bytes when one is
// present. Each must still end in EReadError.
TEST(StreamingFiler, BadDataRaisesReadErrors) {
  struct Case { const char* what; Bytes bytes; std::function<void(TReader&)> fn; };
  const Case cases[] = {
      {"signature", {'T', 'P', 'F', '1'}, [](TReader& r) { r.ReadSignature(); }},
      {"short signature", {'T', 'P'}, [](TReader& r) { r.ReadSignature(); }},
      {"unknown value type", {0x16}, [](TReader& r) { r.SkipValue(); }},
      {"wrong type", {0x06, 0x00}, [](TReader& r) { r.ReadInteger(); }},
      {"truncated integer", {0x04, 0x01, 0x02}, [](TReader& r) { r.ReadInteger(); }},
      {"long string longer than the stream", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](TReader& r) { r.ReadString(); }},
      {"negative string length", {0x14, 0xFF, 0xFF, 0xFF, 0xFF}, [](TReader& r) { r.ReadString(); }},
      {"wide string longer than the stream", {0x12, 0x00, 0x00, 0x00, 0x40, 'a', 0}, [](TReader& r) { r.ReadString(); }},
      {"binary longer than the stream", {0x0A, 0xF0, 0xFF, 0xFF, 0x7F, 1}, [](TReader& r) { r.ReadBinary(); }},
      {"binary skipped past the end", {0x0A, 0x05, 0x00, 0x00, 0x00, 1}, [](TReader& r) { r.SkipValue(); }},
      {"short string past the end", {0x07, 0x09, 'a'}, [](TReader& r) { r.ReadIdent(); }},
      {"unterminated set", {0x0B, 0x01, 'a'}, [](TReader& r) { r.ReadSet(); }},
      {"unterminated list", {0x01, 0x02, 0x01}, [](TReader& r) { r.SkipValue(); }},
      {"empty stream", {}, [](TReader& r) { r.NextValue(); }},
  };
  for (const Case& c : cases) {
    // Each case gets its own stream and reader, so one failure leaves no position behind for the
    // next.
    rtl::TBytesStream bs(c.bytes.data(), int64_t(c.bytes.size()));
    TReader r(bs);
    EXPECT_THROW(c.fn(r), rtl::EReadError) << c.what;
  }
}

// 200 list-begin bytes followed by 200 list ends. SkipValue must give up at the nesting limit with
// this exact message instead of descending through all of them.
TEST(StreamingFiler, NestingIsBounded) {
  Bytes deep(200, 0x01);  // lists in lists
  deep.insert(deep.end(), 200, 0x00);
  rtl::TBytesStream bs(deep.data(), int64_t(deep.size()));
  TReader r(bs);
  try {
    r.SkipValue();
    FAIL() << "nesting not bounded";
  } catch (const rtl::EReadError& e) {
    EXPECT_EQ(e.Message(), u"Component stream nested too deeply");
  }

  // Exactly kMaxStreamNesting levels must still read, which pins the limit from the accepting side
  // as well.
  Bytes ok(kMaxStreamNesting, 0x01);
  ok.insert(ok.end(), kMaxStreamNesting, 0x00);
  ReadAll(ok, [](TReader& r) { r.SkipValue(); return 0; });
}
