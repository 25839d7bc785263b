/*
 * Converts between typed property values and their bytes in the binary component stream. TWriter
 * tags each value with a TValueType byte and picks the smallest encoding that holds it, writing
 * multi-byte fields little-endian through WriteLE. TReader peeks at tags with NextValue and reads
 * the bytes back through ReadLE. Lengths taken from the stream are checked against the bytes left,
 * measured from the size recorded at construction, before anything is allocated or skipped by
 * them. TNestGuard counts open lists and collections in FDepth, so the recursion in SkipValue
 * stays bounded. Extended values are converted to and from double with integer arithmetic only,
 * rounding through ShiftRightRounded.
 */
#include "platform/vcl/StreamingFiler.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/rtl/Exceptions.h"

namespace vcl {

using namespace rtl;

// Declared [[noreturn]] in the header, which lets the switch defaults that end in these calls omit
// a return.
void RaiseInvalidStreamFormat() { throw EReadError(u"Invalid stream format"); }
void RaisePropValueError() { throw EReadError(u"Invalid property value"); }
void RaiseReadError() { throw EReadError(u"Stream read error"); }

// --- Extended conversion ------------------------------------------------------

namespace {

// M >> Shift rounded to nearest, ties to even. Shift may be 0..inf.
uint64_t ShiftRightRounded(uint64_t M, int Shift) {
  // A Shift of 64 is handled separately because shifting a uint64_t by 64 is undefined. Above 64,
  // all of M is below half of one unit, so the result rounds to 0.
  if (Shift <= 0) return M;
  if (Shift > 64) return 0;
  const uint64_t kept = Shift == 64 ? 0 : M >> Shift;
  const uint64_t rest = Shift == 64 ? M : M & ((uint64_t(1) << Shift) - 1);
  const uint64_t half = uint64_t(1) << (Shift - 1);
  // Example: M = 6 (binary 110), Shift 2 gives kept 1 and rest 2, which equals half; kept is odd,
  // so the result is 2. M = 10 gives kept 2 and rest 2; kept is even, so it stays 2.
  if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
  return kept;
}

}  // namespace

double ExtendedToDouble(const uint8_t Bytes[10]) {
  uint64_t mant = 0;
  // Bytes 0..7 are the mantissa, little-endian, with the explicit integer bit at bit 63; bytes
  // 8..9 hold the sign and the 15-bit exponent.
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | Bytes[i];
  const uint16_t se = uint16_t(Bytes[8] | (Bytes[9] << 8));
  const uint64_t sign = uint64_t(se >> 15) << 63;
  const int exp = se & 0x7FFF;

  if (exp == 0x7FFF) {
    // Shifting out the integer bit leaves only the fraction, so a zero fraction counts as infinity
    // whatever the integer bit is.
    if ((mant << 1) == 0) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);  // infinity
    // NaN (and the invalid pseudo forms): a quiet NaN keeping the top payload bits.
    return std::bit_cast<double>(sign | 0x7FF8000000000000ull | ((mant << 1) >> 12));
  }
  // Zero keeps its sign, whatever the exponent field holds.
  if (mant == 0) return std::bit_cast<double>(sign);

  // value = mant * 2^(exp_eff - 16383 - 63); normalise so bit 63 is set.
  const int expEff = exp == 0 ? 1 : exp;
  // An extended denormal (exponent 0) scales like exponent 1 with the integer bit clear, hence
  // expEff. countl_zero then finds how far its leading bit sits below bit 63.
  const int lead = std::countl_zero(mant);
  mant <<= lead;
  // Example: 1.0 has mant 0x8000000000000000 and exp 16383, so lead is 0 and e is 0. The rounded
  // shift by 11 leaves 2^52, whose bit 52 is the implicit bit the mask drops, giving exponent
  // field 1023 and fraction 0.
  int e = expEff - 16383 - lead;  // unbiased exponent of the leading bit

  if (e > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
  if (e >= -1022) {
    uint64_t m = ShiftRightRounded(mant, 11);  // 53 significant bits
    // Rounding can carry out of 53 bits: a mantissa of all ones rounds to 2^53. That becomes 2^52
    // at the next exponent, which may then overflow to infinity.
    if (m == (uint64_t(1) << 53)) {
      m >>= 1;
      ++e;
      if (e > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    }
    return std::bit_cast<double>(sign | (uint64_t(e + 1023) << 52) | (m & ((uint64_t(1) << 52) - 1)));
  }
  // Subnormal double: the fraction field holds value / 2^-1074. Rounding up
  // into 2^52 gives the smallest normal, whose encoding follows naturally.
  const uint64_t m = ShiftRightRounded(mant, 11 + (-1022 - e));
  return std::bit_cast<double>(sign | m);
}

void DoubleToExtended(double Value, uint8_t Bytes[10]) {
  const uint64_t bits = std::bit_cast<uint64_t>(Value);
  const uint16_t sign = uint16_t((bits >> 63) << 15);
  const int exp = int((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint64_t mant;
  uint16_t se;
  if (exp == 0x7FF) {
    se = sign | 0x7FFF;
    // Infinity keeps only the integer bit. A NaN also sets bit 62 (quiet) and places the 52
    // payload bits under it.
    mant = frac == 0 ? 0x8000000000000000ull : (0xC000000000000000ull | (frac << 11));
  } else if (exp == 0 && frac == 0) {
    se = sign;
    mant = 0;
  } else if (exp == 0) {
    const int p = 63 - std::countl_zero(frac);  // leading bit position, 0..51
    const int e = p - 1074;
    mant = frac << (63 - p);
    // Example: the smallest subnormal, frac 1, gives p 0 and e -1074. mant becomes 1 << 63 and the
    // biased exponent is 16383 - 1074 = 15309, so the extended form is normalised.
    se = uint16_t(sign | (e + 16383));
  } else {
    // The implicit 1 becomes the explicit integer bit, the 52 fraction bits move to the top, and
    // the exponent is rebiased from 1023 to 16383. No rounding is needed, since every double fits.
    mant = 0x8000000000000000ull | (frac << 11);
    se = uint16_t(sign | (exp - 1023 + 16383));
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = uint8_t(mant >> (8 * i));
  Bytes[8] = uint8_t(se);
  Bytes[9] = uint8_t(se >> 8);
}

// --- TWriter ------------------------------------------------------------------

template <typename T>
void TWriter::WriteLE(T Value) {
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(Value);
  uint8_t b[sizeof(T)];
  // Bytes are taken from the unsigned copy, so shifts of negative values are well defined; b[0] is
  // the lowest byte.
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = uint8_t(u >> (8 * i));
  FStream.WriteBuffer(b, sizeof b);
}

void TWriter::WriteSignature() { FStream.WriteBuffer(kFilerSignature, 4); }

void TWriter::WritePrefix(TFilerFlags Flags, int32_t ChildPos) {
  if (Flags == 0) return;
  // A top nibble of all ones marks the prefix; only the low four bits carry flags.
  const uint8_t prefix = uint8_t(0xF0 | (Flags & 0x0F));
  FStream.WriteBuffer(&prefix, 1);
  // The child position follows as a tagged integer, which ReadPrefix reads back with ReadInteger.
  if (Flags & ffChildPos) WriteInteger(ChildPos);
}

void TWriter::WriteValue(TValueType Value) {
  const uint8_t b = uint8_t(Value);
  FStream.WriteBuffer(&b, 1);
}

void TWriter::WriteStr(const String& Value) {
  std::string utf8 = UTF8Encode(Value);
  size_t n = utf8.size();
  // Example: a three-byte character at bytes 254..256 leaves a continuation byte at index 255. n
  // backs up to 254, and the whole character is dropped.
  if (n > 255) {
    n = 255;
    while (n > 0 && (uint8_t(utf8[n]) & 0xC0) == 0x80) --n;  // do not split a character
  }
  const uint8_t len = uint8_t(n);
  FStream.WriteBuffer(&len, 1);
  FStream.WriteBuffer(utf8.data(), int64_t(n));
}

void TWriter::WriteInteger(int64_t Value) {
  // Example: 100 takes vaInt8 and 1 byte, 200 takes vaInt16 and 2, 70000 takes vaInt32 and 4, and
  // anything beyond 32 bits takes vaInt64 and 8.
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteLE(int8_t(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteLE(int16_t(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteLE(int32_t(Value));
  } else {
    WriteValue(vaInt64);
    WriteLE(Value);
  }
}

namespace {

bool HasUnpairedSurrogate(const String& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

}  // namespace

void TWriter::WriteString(const String& Value) {
  bool ascii = true;
  for (char16_t c : Value) {
    if (c > 127) {
      ascii = false;
      break;
    }
  }
  // ASCII is written one byte per character, so the length counts characters and bytes alike.
  if (ascii) {
    const size_t n = Value.size();
    if (n <= 255) {
      WriteValue(vaString);
      WriteLE(uint8_t(n));
    } else {
      if (n > size_t(INT32_MAX)) throw EWriteError(u"String too long for a component stream");
      WriteValue(vaLString);
      WriteLE(int32_t(n));
    }
    std::string bytes(Value.begin(), Value.end());
    FStream.WriteBuffer(bytes.data(), int64_t(n));
    return;
  }
  // UTF8Encode is only tried when every surrogate is paired. Otherwise the text falls through to
  // vaWString, which stores each code unit as it is.
  if (!HasUnpairedSurrogate(Value)) {
    const std::string utf8 = UTF8Encode(Value);
    // Compares UTF-8 bytes with UTF-16 bytes. Four 'é' give 8 against 8, which is not shorter, so
    // they go as vaWString. Latin text with one accented letter is nearly one byte per character
    // and goes as UTF-8.
    if (utf8.size() < Value.size() * 2) {
      if (utf8.size() > size_t(INT32_MAX)) throw EWriteError(u"String too long for a component stream");
      WriteValue(vaUTF8String);
      WriteLE(int32_t(utf8.size()));
      FStream.WriteBuffer(utf8.data(), int64_t(utf8.size()));
      return;
    }
  }
  // The limit keeps the byte count, twice the length, within int32.
  if (Value.size() > size_t(INT32_MAX / 2)) throw EWriteError(u"String too long for a component stream");
  WriteValue(vaWString);
  WriteLE(int32_t(Value.size()));
  std::vector<uint8_t> bytes(Value.size() * 2);
  for (size_t i = 0; i < Value.size(); ++i) {
    bytes[2 * i] = uint8_t(Value[i]);
    bytes[2 * i + 1] = uint8_t(Value[i] >> 8);
  }
  FStream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

namespace {

bool SameAsciiText(const String& a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only A..Z are folded, so the match ignores ASCII case alone.
    if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
    if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void TWriter::WriteIdent(const String& Ident) {
  // The match ignores case, so an identifier spelled "TRUE" is written as vaTrue and read back by
  // ReadIdent as "True".
  if (SameAsciiText(Ident, u"False")) {
    WriteValue(vaFalse);
  } else if (SameAsciiText(Ident, u"True")) {
    WriteValue(vaTrue);
  } else if (SameAsciiText(Ident, u"Null")) {
    WriteValue(vaNull);
  } else if (SameAsciiText(Ident, u"nil")) {
    WriteValue(vaNil);
  } else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double Value) {
  WriteValue(vaExtended);
  uint8_t b[10];
  // Goes through the 10-byte form, while WriteDouble stores the 8 bytes of the double as they are.
  DoubleToExtended(Value, b);
  FStream.WriteBuffer(b, 10);
}

void TWriter::WriteDouble(double Value) {
  WriteValue(vaDouble);
  WriteLE(std::bit_cast<uint64_t>(Value));
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteLE(std::bit_cast<uint32_t>(Value));
}

void TWriter::WriteCurrency(int64_t Scaled10000) {
  WriteValue(vaCurrency);
  WriteLE(Scaled10000);
}

void TWriter::WriteDate(double Value) {
  WriteValue(vaDate);
  WriteLE(std::bit_cast<uint64_t>(Value));
}

void TWriter::WriteBinary(std::span<const uint8_t> Data) {
  if (Data.size() > size_t(INT32_MAX)) throw EWriteError(u"Binary value too long for a component stream");
  WriteValue(vaBinary);
  WriteLE(int32_t(Data.size()));
  FStream.WriteBuffer(Data.data(), int64_t(Data.size()));
}

void TWriter::WriteSet(std::span<const String> Elements) {
  WriteValue(vaSet);
  for (const String& e : Elements) WriteStr(e);
  // An empty short string, a single zero byte, ends the set; ReadSet stops at it.
  WriteStr(String());
}

// --- TReader ------------------------------------------------------------------

TReader::TReader(rtl::TStream& Stream) : FStream(Stream), FSize(Stream.Size()) {}

int64_t TReader::Remaining() {
  const int64_t left = FSize - FStream.Position();
  // Clamped at 0, so a position past the recorded size reads as nothing left.
  return left > 0 ? left : 0;
}

void TReader::CheckAvailable(int64_t Count) {
  // Negative counts come from int32 lengths read from the stream. Rejecting them here lets callers
  // cast the checked length to an unsigned type.
  if (Count < 0 || Count > Remaining()) RaiseReadError();
}

template <typename T>
T TReader::ReadLE() {
  uint8_t b[sizeof(T)];
  FStream.ReadBuffer(b, sizeof b);
  using U = std::make_unsigned_t<T>;
  U u = 0;
  // Assembled from the highest byte down, the inverse of WriteLE.
  for (size_t i = sizeof(T); i-- > 0;) u = U((u << 8) | b[i]);
  return static_cast<T>(u);
}

TReader::TNestGuard::TNestGuard(TReader& Reader) : FReader(Reader) {
  // Checked before incrementing, so at most kMaxStreamNesting guards are open at once. The
  // destructor undoes the increment when an exception unwinds.
  if (FReader.FDepth >= kMaxStreamNesting) throw EReadError(u"Component stream nested too deeply");
  ++FReader.FDepth;
}

void TReader::ReadSignature() {
  uint8_t sig[4];
  // Uses Read rather than ReadBuffer, so a stream shorter than four bytes reports a bad format
  // instead of a read error.
  if (FStream.Read(sig, 4) != 4 || std::memcmp(sig, kFilerSignature, 4) != 0) RaiseInvalidStreamFormat();
}

void TReader::ReadPrefix(TFilerFlags& Flags, int32_t& ChildPos) {
  Flags = 0;
  ChildPos = 0;
  const uint8_t b = PeekByte();
  // Only a byte with all four top bits set is a prefix; any other byte is left for the class
  // name's length byte.
  if ((b & 0xF0) != 0xF0) return;
  FStream.Seek(1, soCurrent);
  // Keeps three flag bits, the three the header defines.
  Flags = b & 0x07;
  if (Flags & ffChildPos) ChildPos = ReadInteger();
}

uint8_t TReader::PeekByte() {
  uint8_t b;
  FStream.ReadBuffer(&b, 1);
  // Reads, then steps back, so the byte stays for the next ReadValue or ReadStr.
  FStream.Seek(-1, soCurrent);
  return b;
}

TValueType TReader::NextValue() {
  const uint8_t b = PeekByte();
  // Tags above vaDouble (21) are not value types.
  if (b > kMaxValueType) RaisePropValueError();
  return TValueType(b);
}

TValueType TReader::ReadValue() {
  uint8_t b;
  FStream.ReadBuffer(&b, 1);
  if (b > kMaxValueType) RaisePropValueError();
  return TValueType(b);
}

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) RaisePropValueError();
}

bool TReader::EndOfList() { return PeekByte() == 0; }

String TReader::ReadStr() {
  uint8_t len;
  FStream.ReadBuffer(&len, 1);
  char buf[255];
  // The length byte is at most 255, so buf always has room.
  FStream.ReadBuffer(buf, len);
  return UTF8ToString(std::string_view(buf, len));
}

int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: return ReadLE<int8_t>();
    case vaInt16: return ReadLE<int16_t>();
    case vaInt32: return ReadLE<int32_t>();
    // vaInt64 is refused here; ReadInt64 peeks for it before falling back to this.
    default: RaisePropValueError();
  }
}

int64_t TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    return ReadLE<int64_t>();
  }
  return ReadInteger();
}

String TReader::ReadLengthString(int64_t Length, bool Utf8) {
  CheckAvailable(Length);
  // Length has passed CheckAvailable, so the allocation is bounded by the bytes left.
  std::string bytes(size_t(Length), '\0');
  FStream.ReadBuffer(bytes.data(), Length);
  if (Utf8) return UTF8ToString(bytes);
  String s(bytes.size(), u'\0');
  // Each byte maps to the code unit of the same value.
  for (size_t i = 0; i < bytes.size(); ++i) s[i] = char16_t(uint8_t(bytes[i]));
  return s;
}

String TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: return ReadLengthString(ReadLE<uint8_t>(), false);
    case vaLString: return ReadLengthString(ReadLE<int32_t>(), false);
    case vaUTF8String: return ReadLengthString(ReadLE<int32_t>(), true);
    case vaWString: {
      const int32_t n = ReadLE<int32_t>();
      // A negative count is refused before doubling; the byte count is then checked before the
      // vector is sized.
      if (n < 0) RaiseReadError();
      CheckAvailable(int64_t(n) * 2);
      std::vector<uint8_t> bytes(size_t(n) * 2);
      FStream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
      String s(size_t(n), u'\0');
      // Each code unit is two bytes, low byte first, as WriteString stores them.
      for (int32_t i = 0; i < n; ++i) s[size_t(i)] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      return s;
    }
    default: RaisePropValueError();
  }
}

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: RaisePropValueError();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: RaisePropValueError();
  }
}

double TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      uint8_t b[10];
      FStream.ReadBuffer(b, 10);
      return ExtendedToDouble(b);
    }
    case vaDouble:
      ReadValue();
      return std::bit_cast<double>(ReadLE<uint64_t>());
    default:
      // Any other tag goes to ReadInt64, which accepts only integer tags; for example, vaInt8 5
      // gives 5.0.
      return double(ReadInt64());
  }
}

float TReader::ReadSingle() {
  if (NextValue() == vaSingle) {
    ReadValue();
    return std::bit_cast<float>(ReadLE<uint32_t>());
  }
  return float(ReadInt64());
}

int64_t TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    return ReadLE<int64_t>();
  }
  const int64_t whole = ReadInt64();
  // A whole amount is scaled by 10000. INT64_MAX / 10000 is 922337203685477, and anything larger
  // would overflow, so it raises instead.
  if (whole > INT64_MAX / 10000 || whole < INT64_MIN / 10000) RaisePropValueError();
  return whole * 10000;
}

double TReader::ReadDate() {
  if (NextValue() == vaDate) {
    ReadValue();
    return std::bit_cast<double>(ReadLE<uint64_t>());
  }
  return double(ReadInt64());
}

uint32_t TReader::ReadBinaryLength() {
  CheckValue(vaBinary);
  const int32_t n = ReadLE<int32_t>();
  // CheckAvailable also refuses a negative n, so the uint32_t result is the real length.
  CheckAvailable(n);
  return uint32_t(n);
}

std::vector<uint8_t> TReader::ReadBinary() {
  const uint32_t n = ReadBinaryLength();
  std::vector<uint8_t> data(n);
  FStream.ReadBuffer(data.data(), n);
  return data;
}

std::vector<String> TReader::ReadSet() {
  CheckValue(vaSet);
  std::vector<String> names;
  // Each element takes at least one byte, so the loop ends with the stream.
  for (;;) {
    String s = ReadStr();
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

void TReader::SkipValue() {
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList: {
      // Nested lists recurse through SkipValue under this guard, so the depth is bounded by
      // kMaxStreamNesting.
      TNestGuard guard(*this);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaInt8: CheckAvailable(1); FStream.Seek(1, soCurrent); break;
    case vaInt16: CheckAvailable(2); FStream.Seek(2, soCurrent); break;
    case vaInt32:
    case vaSingle: CheckAvailable(4); FStream.Seek(4, soCurrent); break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: CheckAvailable(8); FStream.Seek(8, soCurrent); break;
    case vaExtended: CheckAvailable(10); FStream.Seek(10, soCurrent); break;
    case vaString:
    case vaIdent: {
      // vaString and vaIdent share the one-byte length of a short string.
      const uint8_t n = ReadLE<uint8_t>();
      CheckAvailable(n);
      FStream.Seek(n, soCurrent);
      break;
    }
    case vaLString:
    case vaUTF8String:
    case vaBinary: {
      const int32_t n = ReadLE<int32_t>();
      CheckAvailable(n);
      FStream.Seek(n, soCurrent);
      break;
    }
    case vaWString: {
      const int32_t n = ReadLE<int32_t>();
      if (n < 0) RaiseReadError();
      CheckAvailable(int64_t(n) * 2);
      FStream.Seek(int64_t(n) * 2, soCurrent);
      break;
    }
    case vaSet:
      for (;;) {
        // Set elements are short strings up to the empty one, skipped by their length bytes.
        const uint8_t n = ReadLE<uint8_t>();
        if (n == 0) break;
        CheckAvailable(n);
        FStream.Seek(n, soCurrent);
      }
      break;
    case vaCollection: {
      TNestGuard guard(*this);
      while (!EndOfList()) {
        // Each item may start with an order integer, followed by a list of property-name and value
        // pairs ended by vaNull. The final vaNull closes the collection.
        const TValueType v = NextValue();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

}  // namespace vcl
