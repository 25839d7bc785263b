/*
 * Converts component streams between the binary filer format and the indented text form. For
 * binary to text, a TReader reads the values and the text builds up in a byte buffer that is
 * written out in chunks. The conversion recurses object by object and property by property, and
 * FLevel sets the indentation. For text to binary, the rest of the input is loaded into memory and
 * TParser tokenizes it, counting lines for its error messages. TTextToBinary then walks that
 * grammar by recursive descent, writes through a TWriter, and uses a depth counter to cap nesting.
 * Both directions handle the signature first and then exactly one root object.
 */
#include "platform/vcl/StreamingText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/vcl/StreamingFiler.h"

namespace vcl {

using namespace rtl;

// --- floats -------------------------------------------------------------------

std::string FormatStreamFloat(double Value) {
  // NaN and the infinities have no digits to format. These words are the ones WriteSpecialFloat
  // recognises on the way back.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  constexpr int kDecimals = 18;
  constexpr int kPrecision = 16;
  char sci[64];
  // Scientific to_chars without a precision gives the shortest digits that round-trip. Here it
  // serves only to count significant digits and read the exponent.
  auto r = std::to_chars(sci, sci + sizeof sci, Value, std::chars_format::scientific);
  std::string s(sci, r.ptr);
  // Shortest round-trip digits: "[-]d[.ddd]e[+-]xx".
  const size_t epos = s.find('e');
  // The exponent is read from just after the 'e'. For example, "1.25e-03" gives exp10 = -3.
  const int exp10 = std::atoi(s.c_str() + epos + 1);
  const size_t dot = s.find('.');
  const int fracDigits = dot == std::string::npos ? 0 : int(epos - dot - 1);
  // This is the number of places after the point that fixed notation needs to show every shortest
  // digit. For 1.25e-03, fracDigits 2 minus exp10 -3 gives 5, as in 0.00125.
  const int decimalsNeeded = fracDigits - exp10;
  // Scientific form is used when the integer part would have 17 or more digits, or when more than
  // 18 decimals are needed. Zero always stays fixed. For example, 1e-19 needs 0 - (-19) = 19
  // decimals, so it becomes "1E-19".
  if (Value != 0 && (exp10 >= kPrecision || decimalsNeeded > kDecimals)) {
    std::string m = s.substr(0, epos);
    // The mantissa keeps its sign and point. std::to_string adds no plus sign or padding, so
    // 1.5e20 becomes "1.5E20".
    return m + "E" + std::to_string(exp10);
  }
  char fix[400];
  // Fixed to_chars without a precision again uses the shortest round-trip digits. Reaching this
  // point means at most 18 decimals are needed.
  r = std::to_chars(fix, fix + sizeof fix, Value, std::chars_format::fixed);
  std::string f(fix, r.ptr);
  size_t fdot = f.find('.');
  // Integral values come out without a point; for example, 2 gives "2". A point is added so the
  // padding below has somewhere to go.
  if (fdot == std::string::npos) {
    f += '.';
    fdot = f.size() - 1;
  }
  const size_t have = f.size() - fdot - 1;
  // The fraction is padded to exactly 18 places, so 1.5 becomes "1.500000000000000000".
  if (have < size_t(kDecimals)) f.append(size_t(kDecimals) - have, '0');
  return f;
}

namespace {

// Formats the float's own shortest round-trip digits, not those of the value widened to double.
// The exponent letter is upper-cased, and ".0" is appended when there is neither a point nor an
// exponent. For example, 3 gives "3.0" and 1e20f gives "1E+20".
std::string ShortestFloat(float Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value);
  std::string s(buf, r.ptr);
  for (char& c : s) if (c == 'e') c = 'E';
  if (s.find_first_of(".E") == std::string::npos) s += ".0";
  return s;
}

// Applies the same shortest-digit rule to doubles; it is used for date values.
std::string ShortestDouble(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value);
  std::string s(buf, r.ptr);
  for (char& c : s) if (c == 'e') c = 'E';
  if (s.find_first_of(".E") == std::string::npos) s += ".0";
  return s;
}

// --- binary to text -------------------------------------------------------------

class TBinaryToText {
 public:
  TBinaryToText(TStream& Input, TStream& Output) : FReader(Input), FOut(Output) {}

  // The signature must be read before the root object. The final Flush writes whatever is left,
  // because Put only flushes once 64 KiB have built up.
  void Run() {
    FReader.ReadSignature();
    ConvertObject();
    Flush();
  }

 private:
  // kLineLength is the number of source characters on one string line before it breaks with " +".
  // kBytesPerLine is the number of bytes per hex line, which makes 64 hex digits.
  static constexpr int kLineLength = 64;
  static constexpr int kBytesPerLine = 32;

  void Put(std::string_view s) {
    FBuf.append(s);
    // Only the string_view overload checks the threshold. Single characters are always appended
    // without flushing.
    if (FBuf.size() >= 65536) Flush();
  }
  void Put(char c) { FBuf.push_back(c); }
  void Flush() {
    FOut.WriteBuffer(FBuf.data(), int64_t(FBuf.size()));
    FBuf.clear();
  }
  void PutUtf8(const String& s) { Put(UTF8Encode(s)); }
  // Each nesting level indents by two spaces.
  void Indent() { Put(std::string(size_t(FLevel) * 2, ' ')); }
  // Starts a new line with CR LF and indents it to the current level.
  void NewLine() {
    Put("\r\n");
    Indent();
  }

  // Emits "object|inherited|inline [Name: ]Class[ [pos]]" on its own line. If both flags are set,
  // inherited takes precedence over inline.
  void ConvertHeader() {
    TFilerFlags flags;
    int32_t pos;
    FReader.ReadPrefix(flags, pos);
    const String className = FReader.ReadStr();
    FObjectName = FReader.ReadStr();
    Indent();
    if (flags & ffInherited) Put("inherited ");
    else if (flags & ffInline) Put("inline ");
    else Put("object ");
    if (!FObjectName.empty()) {
      PutUtf8(FObjectName);
      Put(": ");
    }
    PutUtf8(className);
    if (flags & ffChildPos) {
      Put(" [");
      Put(std::to_string(pos));
      Put("]");
    }
    // An unnamed object keeps its class name in FObjectName, so that field is filled in even
    // without a name.
    if (FObjectName.empty()) FObjectName = className;
    Put("\r\n");
  }

  void ConvertBinary() {
    static const char kHex[] = "0123456789ABCDEF";
    // The byte count comes first. The bytes are then read and printed in chunks of at most 32.
    uint32_t count = FReader.ReadBinaryLength();
    Put('{');
    ++FLevel;
    // Fewer than 32 bytes stay on the brace's own line, and zero bytes give "{}". For 32 or more,
    // each chunk goes on its own indented line and '}' follows the last digit. For example, 40
    // bytes give one line of 64 hex digits, then "16 digits}".
    const bool multiLine = count >= uint32_t(kBytesPerLine);
    uint8_t buf[kBytesPerLine];
    char text[kBytesPerLine * 2];
    while (count > 0) {
      if (multiLine) NewLine();
      const uint32_t n = count < uint32_t(kBytesPerLine) ? count : uint32_t(kBytesPerLine);
      FReader.Read(buf, n);
      for (uint32_t i = 0; i < n; ++i) {
        // Each byte is written high nibble first, so 0xA5 becomes "A5".
        text[2 * i] = kHex[buf[i] >> 4];
        text[2 * i + 1] = kHex[buf[i] & 15];
      }
      Put(std::string_view(text, n * 2));
      count -= n;
    }
    --FLevel;
    Put('}');
  }

  // Runs of printable ASCII go inside quotes. Every other character is written as '#' and its
  // decimal code. This includes control characters, the quote itself and anything above 127.
  void ConvertString(const String& w) {
    const size_t len = w.size();
    if (len == 0) {
      Put("''");
      return;
    }
    // Excluding the quote means it is always written as a #code, never doubled inside quotes.
    auto printable = [](char16_t c) { return c >= u' ' && c != u'\'' && c <= 127; };
    ++FLevel;
    // Strings longer than one line start on a fresh line, one level deeper.
    if (len > size_t(kLineLength)) NewLine();
    // i is the next source character to emit. k is where the current output line started, so i - k
    // counts the source characters on this line.
    size_t i = 0, k = 0;
    do {
      bool lineBreak = false;
      if (printable(w[i])) {
        const size_t j = i;
        do {
          ++i;
        } while (i < len && printable(w[i]) && (i - k) < size_t(kLineLength));
        if (i - k >= size_t(kLineLength)) lineBreak = true;
        Put('\'');
        for (size_t x = j; x < i; ++x) Put(char(w[x]));
        Put('\'');
      } else {
        Put('#');
        Put(std::to_string(unsigned(w[i])));
        ++i;
        if (i - k >= size_t(kLineLength)) lineBreak = true;
      }
      // A break happens only when more characters follow, so there is never a dangling " +". For
      // example, 100 printable characters give characters 0..63 quoted, then " +" and a new line,
      // then characters 64..99.
      if (lineBreak && i < len) {
        Put(" +");
        NewLine();
        k = i;
      }
    } while (i < len);
    --FLevel;
  }

  // Dispatches on the peeked value type. Each case consumes exactly one value, including its tag.
  void ConvertValue() {
    switch (FReader.NextValue()) {
      case vaList: {
        TReader::TNestGuard guard(FReader);
        // Consumes the vaList tag itself. The elements follow, up to the list end.
        FReader.ReadValue();
        Put('(');
        ++FLevel;
        while (!FReader.EndOfList()) {
          // Each element goes on its own line one level deeper. The ')' follows the last element
          // directly.
          NewLine();
          ConvertValue();
        }
        FReader.ReadListEnd();
        --FLevel;
        Put(')');
        break;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        // Integers of every width are read as int64 and printed in decimal.
        Put(std::to_string(FReader.ReadInt64()));
        break;
      case vaExtended:
      case vaDouble:
        // Extended and double share FormatStreamFloat and carry no suffix. This is what tells them
        // apart from single, currency and date values on the text side.
        Put(FormatStreamFloat(FReader.ReadFloat()));
        break;
      case vaSingle:
        Put(ShortestFloat(FReader.ReadSingle()) + "s");
        break;
      case vaCurrency:
        // The currency value is printed as the raw integer ReadCurrency returns, followed by 'c'.
        Put(std::to_string(FReader.ReadCurrency()) + "c");
        break;
      case vaDate:
        Put(ShortestDouble(FReader.ReadDate()) + "d");
        break;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String:
        ConvertString(FReader.ReadString());
        break;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull:
        // Identifiers, the boolean words, nil and null all come back from ReadIdent as bare words.
        PutUtf8(FReader.ReadIdent());
        break;
      case vaBinary:
        ConvertBinary();
        break;
      case vaSet: {
        // A set is a tag followed by names until an empty string, so an empty set prints "[]".
        FReader.ReadValue();
        Put('[');
        for (int i = 0;; ++i) {
          const String s = FReader.ReadStr();
          if (s.empty()) break;
          if (i > 0) Put(", ");
          PutUtf8(s);
        }
        Put(']');
        break;
      }
      case vaCollection: {
        TReader::TNestGuard guard(FReader);
        FReader.ReadValue();
        Put('<');
        ++FLevel;
        while (!FReader.EndOfList()) {
          NewLine();
          Put("item");
          const TValueType v = FReader.NextValue();
          // Only 8-, 16- and 32-bit integers are taken as the item's order index and printed as "
          // [n]". Otherwise the item starts straight with its property list.
          if (v == vaInt8 || v == vaInt16 || v == vaInt32) {
            Put(" [");
            Put(std::to_string(FReader.ReadInteger()));
            Put("]");
          }
          Put("\r\n");
          FReader.CheckValue(vaList);
          ++FLevel;
          while (!FReader.EndOfList()) ConvertProperty();
          FReader.ReadListEnd();
          --FLevel;
          Indent();
          // "end" gets no line break here. The next item's NewLine or the closing '>' follows it,
          // so the last item ends as "end>".
          Put("end");
        }
        FReader.ReadListEnd();
        --FLevel;
        Put('>');
        break;
      }
    }
  }

  void ConvertProperty() {
    Indent();
    FPropName = FReader.ReadStr();
    PutUtf8(FPropName);
    Put(" = ");
    ConvertValue();
    Put("\r\n");
  }

  // The header comes first, then properties up to the first list end, then child objects up to the
  // second list end, and finally "end" at the object's own level.
  void ConvertObject() {
    TReader::TNestGuard guard(FReader);
    ConvertHeader();
    ++FLevel;
    while (!FReader.EndOfList()) ConvertProperty();
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject();
    FReader.ReadListEnd();
    --FLevel;
    Indent();
    Put("end\r\n");
  }

  TReader FReader;
  TStream& FOut;
  std::string FBuf;
  int FLevel = 0;
  String FObjectName;  // for error context
  String FPropName;
};

// --- text to binary -------------------------------------------------------------

enum TToken : int { toEOF = 0, toSymbol = 1, toString = 2, toInteger = 3, toFloat = 4 };

// Lexes the in-memory UTF-8 text one token at a time. The current token's kind, text, string value
// and float suffix stay available until NextToken replaces them.
class TParser {
 public:
  TParser(const uint8_t* Data, size_t Size) : FP(Data), FEnd(Data + Size) {
    // Skips a UTF-8 byte-order mark so that it is not lexed as a symbol.
    if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) FP += 3;
    // Primes the first token, so Token() is valid as soon as the parser is constructed.
    NextToken();
  }

  int Token() const { return FToken; }
  const std::string& TokenText() const { return FText; }
  const String& TokenString() const { return FString; }
  char FloatType() const { return FFloatType; }
  int Line() const { return FLine; }

  // Appends the current line, counted from the '\n' bytes consumed so far.
  [[noreturn]] void Error(const std::string& Message) const {
    throw EParserError(UTF8ToString(Message + " on line " + std::to_string(FLine)));
  }

  // Single-character tokens carry the character's own code. That is why the default case can name
  // it, as in "'=' expected".
  void CheckToken(int T) const {
    if (FToken == T) return;
    switch (T) {
      case toSymbol: Error("Identifier expected");
      case toString: Error("String expected");
      case toInteger:
      case toFloat: Error("Number expected");
      default: Error(std::string("'") + char(T) + "' expected");
    }
  }

  // Compares case-insensitively for ASCII letters only. Bytes of 0x80 and above must match
  // exactly.
  bool TokenSymbolIs(std::string_view S) const {
    if (FToken != toSymbol || FText.size() != S.size()) return false;
    for (size_t i = 0; i < S.size(); ++i) {
      char a = FText[i], b = S[i];
      if (a >= 'a' && a <= 'z') a = char(a - 32);
      if (b >= 'a' && b <= 'z') b = char(b - 32);
      if (a != b) return false;
    }
    return true;
  }

  void CheckTokenSymbol(std::string_view S) const {
    if (!TokenSymbolIs(S)) Error(std::string(S) + " expected");
  }

  // A symbol followed directly by ".symbol" parts (a reference to a
  // component of another root).
  std::string TokenComponentIdent() {
    // Reads straight from FP without going through NextToken, so only dots with no blanks around
    // them join. For example, "Form1.Button" becomes one identifier. This works because the symbol
    // lexer stops right at the '.'.
    CheckToken(toSymbol);
    while (FP < FEnd && *FP == '.') {
      ++FP;
      if (FP >= FEnd || !IsSymbolStart(*FP)) Error("Identifier expected");
      FText += '.';
      while (FP < FEnd && IsSymbolChar(*FP)) FText += char(*FP++);
    }
    return FText;
  }

  // '$' hex is parsed as unsigned 64-bit and reinterpreted, so "$FFFFFFFFFFFFFFFF" yields -1.
  // Decimal text must fit in int64.
  int64_t TokenInt() const {
    const std::string& t = FText;
    int64_t v = 0;
    if (!t.empty() && t[0] == '$') {
      uint64_t u = 0;
      auto r = std::from_chars(t.data() + 1, t.data() + t.size(), u, 16);
      // The whole text must be consumed, and overflow also raises the error.
      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Error("Invalid integer");
      return int64_t(u);
    }
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Error("Invalid integer");
    return v;
  }

  // The suffix letter was stored in FFloatType rather than in FText, so FText holds the number
  // alone.
  double TokenFloat() const {
    double v = 0;
    auto r = std::from_chars(FText.data(), FText.data() + FText.size(), v);
    if (r.ec != std::errc() || r.ptr != FText.data() + FText.size()) Error("Invalid floating point number");
    return v;
  }

  float TokenSingle() const {
    float v = 0;
    auto r = std::from_chars(FText.data(), FText.data() + FText.size(), v);
    if (r.ec != std::errc() || r.ptr != FText.data() + FText.size()) Error("Invalid floating point number");
    return v;
  }

  int NextToken() {
    SkipBlanks();
    FText.clear();
    FString.clear();
    FFloatType = 0;
    // At the end of the data, every call returns toEOF again.
    if (FP >= FEnd) return FToken = toEOF;
    const uint8_t c = *FP;
    // Bytes of 0x80 and above start symbols, so UTF-8 names are lexed as symbols.
    if (IsSymbolStart(c)) {
      while (FP < FEnd && IsSymbolChar(*FP)) FText += char(*FP++);
      return FToken = toSymbol;
    }
    // A string token may start with ' or #. ReadStringToken joins adjacent pieces such as
    // 'ab'#9'cd' into one value.
    if (c == '\'' || c == '#') {
      ReadStringToken();
      return FToken = toString;
    }
    if (c == '$') {
      FText += char(*FP++);
      while (FP < FEnd && std::isxdigit(*FP)) FText += char(*FP++);
      // A '$' with no hex digits after it is rejected here.
      if (FText.size() == 1) Error("Invalid integer");
      return FToken = toInteger;
    }
    // A '-' directly before an ASCII letter lexes the whole word as a float token, so "-INF"
    // reaches WriteSpecialFloat. Any other such word fails later in TokenFloat.
    if (c == '-' && FP + 1 < FEnd && IsSymbolStart(FP[1]) && FP[1] < 0x80) {
      // "-INF": the only word a number may be.
      FText += char(*FP++);
      while (FP < FEnd && IsSymbolChar(*FP)) FText += char(*FP++);
      return FToken = toFloat;
    }
    // Leading digits make an integer. Any digit, '.', 'e', 'E', '+' or '-' after them turns the
    // token into a float. "12" is an integer, while "1.5e-3" is a float, and so is "3-4", which
    // from_chars then rejects.
    if (c == '-' || (c >= '0' && c <= '9')) {
      FText += char(*FP++);
      while (FP < FEnd && *FP >= '0' && *FP <= '9') FText += char(*FP++);
      FToken = toInteger;
      while (FP < FEnd && ((*FP >= '0' && *FP <= '9') || *FP == '.' || *FP == 'e' || *FP == 'E' ||
                           *FP == '+' || *FP == '-')) {
        FText += char(*FP++);
        FToken = toFloat;
      }
      // A trailing s, c or d suffix, in either case, forces a float, so "5c" is a float with type
      // 'c'. The *FP != 0 test is there because strchr also matches the terminating NUL.
      if (FP < FEnd && std::strchr("cCdDsS", *FP) != nullptr && *FP != 0) {
        FFloatType = char(*FP++);
        FToken = toFloat;
      }
      return FToken;
    }
    // Any other byte becomes a token whose value is the byte itself. Bytes up to ' ' were skipped
    // as blanks, so none of them can collide with the kind codes 1 to 4.
    ++FP;
    return FToken = c;
  }

  // Hex digits up to '}' (blanks between them allowed); leaves the token
  // after the '}'. The closing brace is consumed.
  std::vector<uint8_t> HexToBinary() {
    // NextToken has already consumed the '{', so FP starts on the first hex digit. Digits pair up
    // into bytes, and blanks and newlines between them are skipped and counted.
    std::vector<uint8_t> out;
    int half = -1;
    for (;;) {
      if (FP >= FEnd) Error("Invalid binary value");
      const uint8_t c = *FP++;
      if (c == '\n') ++FLine;
      if (c <= ' ') continue;
      if (c == '}') break;
      int v;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else Error("Invalid binary value");
      if (half < 0) {
        half = v;
      } else {
        out.push_back(uint8_t(half * 16 + v));
        half = -1;
      }
    }
    // An odd number of hex digits is rejected.
    if (half >= 0) Error("Invalid binary value");
    NextToken();
    return out;
  }

 private:
  static bool IsSymbolStart(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
  }
  static bool IsSymbolChar(uint8_t c) { return IsSymbolStart(c) || (c >= '0' && c <= '9'); }

  // Every byte up to and including ' ' counts as a blank, control bytes included.
  void SkipBlanks() {
    while (FP < FEnd && *FP <= ' ') {
      if (*FP == '\n') ++FLine;
      ++FP;
    }
  }

  // Alternates quoted segments and #codes with nothing between them. It stops at the first other
  // byte and leaves that byte for NextToken.
  void ReadStringToken() {
    for (;;) {
      if (FP >= FEnd) return;
      if (*FP == '\'') {
        ++FP;
        std::string seg;
        for (;;) {
          // A quoted segment may not span a line break.
          if (FP >= FEnd || *FP == '\r' || *FP == '\n') Error("Unterminated string");
          if (*FP == '\'') {
            if (FP + 1 < FEnd && FP[1] == '\'') {
              seg += '\'';
              FP += 2;
              continue;
            }
            ++FP;
            break;
          }
          seg += char(*FP++);
        }
        // Each quoted segment is decoded from UTF-8 separately and then appended.
        FString += UTF8ToString(seg);
      } else if (*FP == '#') {
        ++FP;
        uint32_t code = 0;
        int digits = 0;
        const bool hex = FP < FEnd && *FP == '$';
        if (hex) ++FP;
        // Reads "#$hex" or "#decimal", and the code must fit one UTF-16 unit. For example, "#$41"
        // and "#65" give the same unit.
        while (FP < FEnd && (hex ? std::isxdigit(*FP) != 0 : (*FP >= '0' && *FP <= '9'))) {
          const uint8_t d = *FP++;
          // OR-ing with 0x20 lower-cases a hex letter before its value is computed.
          const uint32_t v = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
          code = code * (hex ? 16 : 10) + v;
          if (code > 0xFFFF) Error("Invalid string constant");
          ++digits;
        }
        if (digits == 0) Error("Invalid string constant");
        FString += char16_t(code);
      } else {
        return;
      }
    }
  }

  const uint8_t* FP;
  const uint8_t* FEnd;
  int FLine = 1;
  int FToken = toEOF;
  std::string FText;  // symbol or number text
  String FString;     // string value
  char FFloatType = 0;
};

// Drives TParser by recursive descent and emits the matching binary values through FWriter, in the
// order TBinaryToText reads them back.
class TTextToBinary {
 public:
  TTextToBinary(const uint8_t* Data, size_t Size, TStream& Output)
      : FParser(Data, Size), FWriter(Output) {}

  void Run() {
    FWriter.WriteSignature();
    ConvertObject();
  }

 private:
  // Checks the limit before counting the level. The destructor releases the level even when a
  // parse error unwinds through it.
  struct TNest {
    explicit TNest(TTextToBinary& Owner) : FOwner(Owner) {
      if (FOwner.FDepth >= kMaxStreamNesting) FOwner.FParser.Error("Nesting too deep");
      ++FOwner.FDepth;
    }
    ~TNest() { --FOwner.FDepth; }
    TTextToBinary& FOwner;
  };

  String Utf8(const std::string& s) { return UTF8ToString(s); }

  // Returns -1 when no "[n]" follows. Otherwise n must lie between 0 and INT32_MAX, and the tokens
  // through ']' are consumed.
  int32_t ConvertOrderModifier() {
    int32_t result = -1;
    if (FParser.Token() == '[') {
      FParser.NextToken();
      FParser.CheckToken(toInteger);
      const int64_t v = FParser.TokenInt();
      if (v < 0 || v > INT32_MAX) FParser.Error("Invalid integer");
      result = int32_t(v);
      FParser.NextToken();
      FParser.CheckToken(']');
      FParser.NextToken();
    }
    return result;
  }

  // Accepts either "Class" alone or "Name: Class". When a ':' follows, the first symbol turns out
  // to be the name, and an unnamed object writes an empty name.
  void ConvertHeader(bool IsInherited, bool IsInline) {
    FParser.CheckToken(toSymbol);
    std::string className = FParser.TokenText();
    std::string objectName;
    if (FParser.NextToken() == ':') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      objectName = className;
      className = FParser.TokenText();
      FParser.NextToken();
    }
    TFilerFlags flags = 0;
    const int32_t pos = ConvertOrderModifier();
    if (IsInherited) flags |= ffInherited;
    if (IsInline) flags |= ffInline;
    if (pos >= 0) flags |= ffChildPos;
    FWriter.WritePrefix(flags, pos);
    FWriter.WriteStr(Utf8(className));
    FWriter.WriteStr(Utf8(objectName));
  }

  // Infinities and NaNs are written as INF, -INF and NAN (with the suffix of
  // their value type); any other word is an identifier.
  bool WriteSpecialFloat(const std::string& Word) {
    // Upper-cases ASCII letters. An 'S' or 'D' suffix is stripped only when the word is longer
    // than three characters, so "INFs" becomes a single INF while "INF" is left alone. A 'c'
    // suffix is not recognised, so "INFc" stays an identifier.
    std::string w;
    for (char c : Word) w += char(c >= 'a' && c <= 'z' ? c - 32 : c);
    char type = 0;
    if (w.size() > 3 && (w.back() == 'S' || w.back() == 'D')) {
      type = w.back();
      w.pop_back();
    }
    double v;
    if (w == "INF") v = std::numeric_limits<double>::infinity();
    else if (w == "-INF") v = -std::numeric_limits<double>::infinity();
    else if (w == "NAN") v = std::numeric_limits<double>::quiet_NaN();
    else return false;
    if (type == 'S') FWriter.WriteSingle(float(v));
    else if (type == 'D') FWriter.WriteDate(v);
    else FWriter.WriteFloat(v);
    FParser.NextToken();
    return true;
  }

  void ConvertValue() {
    // This check runs first so that INF and NAN words are never written as identifiers.
    if ((FParser.Token() == toSymbol || FParser.Token() == toFloat) && WriteSpecialFloat(FParser.TokenText()))
      return;
    if (FParser.Token() == toString) {
      String s = FParser.TokenString();
      // Strings joined by '+' become one value, as in 'abc' + #9 + 'def'. This path advances past
      // its own tokens and returns early.
      while (FParser.NextToken() == '+') {
        FParser.NextToken();
        FParser.CheckToken(toString);
        s += FParser.TokenString();
      }
      FWriter.WriteString(s);
      return;
    }
    switch (FParser.Token()) {
      case toSymbol:
        FWriter.WriteIdent(Utf8(FParser.TokenComponentIdent()));
        break;
      case toInteger:
        FWriter.WriteInteger(FParser.TokenInt());
        break;
      case toFloat:
        switch (FParser.FloatType()) {
          case 's':
          case 'S':
            FWriter.WriteSingle(FParser.TokenSingle());
            break;
          case 'c':
          case 'C': {
            // The text is normally the scaled integer exactly as ObjectBinaryToText printed it.
            // Anything else, such as "1.5c", is parsed as a double and rounded. The 9.2e18 bound
            // keeps llround inside int64, and a NaN fails that test as well.
            int64_t scaled;
            const std::string& t = FParser.TokenText();
            auto r = std::from_chars(t.data(), t.data() + t.size(), scaled);
            if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
              const double v = FParser.TokenFloat();
              if (!(std::fabs(v) < 9.2e18)) FParser.Error("Invalid floating point number");
              scaled = std::llround(v);
            }
            FWriter.WriteCurrency(scaled);
            break;
          }
          case 'd':
          case 'D':
            FWriter.WriteDate(FParser.TokenFloat());
            break;
          default:
            FWriter.WriteFloat(FParser.TokenFloat());
        }
        break;
      case '[': {
        FParser.NextToken();
        FWriter.WriteValue(vaSet);
        // Integers are written as their text and symbols as their name. A string element is
        // written as "#" plus the code of its first character only. The set ends with an empty
        // string, so [b, 3] writes "b", "3" and then "".
        if (FParser.Token() != ']') {
          for (;;) {
            String element;
            switch (FParser.Token()) {
              case toInteger: element = Utf8(FParser.TokenText()); break;
              case toString:
                if (FParser.TokenString().empty()) FParser.Error("Invalid property value");
                element = u"#" + Utf8(std::to_string(unsigned(FParser.TokenString()[0])));
                break;
              default:
                FParser.CheckToken(toSymbol);
                element = Utf8(FParser.TokenText());
            }
            FWriter.WriteStr(element);
            if (FParser.NextToken() == ']') break;
            FParser.CheckToken(',');
            FParser.NextToken();
          }
        }
        FWriter.WriteStr(String());
        break;
      }
      case '(': {
        TNest nest(*this);
        FParser.NextToken();
        FWriter.WriteListBegin();
        while (FParser.Token() != ')') {
          // Reaching EOF inside a list is reported as "')' expected".
          if (FParser.Token() == toEOF) FParser.CheckToken(')');
          ConvertValue();
        }
        FWriter.WriteListEnd();
        break;
      }
      case '{': {
        const std::vector<uint8_t> data = FParser.HexToBinary();
        FWriter.WriteBinary(data);
        // Returns here because HexToBinary has already consumed the '}' and moved to the next
        // token.
        return;  // HexToBinary already moved to the next token
      }
      case '<': {
        TNest nest(*this);
        FParser.NextToken();
        FWriter.WriteCollectionBegin();
        // Each item is the word "item", an optional "[n]" order, then properties up to "end", all
        // matched case-insensitively.
        while (FParser.Token() != '>') {
          FParser.CheckTokenSymbol("item");
          FParser.NextToken();
          const int32_t order = ConvertOrderModifier();
          if (order != -1) FWriter.WriteInteger(order);
          FWriter.WriteListBegin();
          while (!FParser.TokenSymbolIs("end")) ConvertProperty();
          FWriter.WriteListEnd();
          FParser.NextToken();
        }
        FWriter.WriteListEnd();
        break;
      }
      default:
        FParser.Error("Invalid property value");
    }
    // Each case above leaves its last token current, such as ')', '>' or the value itself. This
    // call moves past it.
    FParser.NextToken();
  }

  void ConvertProperty() {
    FParser.CheckToken(toSymbol);
    std::string name = FParser.TokenText();
    FParser.NextToken();
    // A dotted property name such as "Bitmap.Data" is built from '.' tokens, so blanks around the
    // dots are allowed here.
    while (FParser.Token() == '.') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      name += '.';
      name += FParser.TokenText();
      FParser.NextToken();
    }
    FWriter.WriteStr(Utf8(name));
    FParser.CheckToken('=');
    FParser.NextToken();
    ConvertValue();
  }

  void ConvertObject() {
    TNest nest(*this);
    bool isInherited = false, isInline = false;
    if (FParser.TokenSymbolIs("INHERITED")) isInherited = true;
    else if (FParser.TokenSymbolIs("INLINE")) isInline = true;
    else FParser.CheckTokenSymbol("OBJECT");
    FParser.NextToken();
    ConvertHeader(isInherited, isInline);
    // These keywords end the property section. A property named after one of them would be read as
    // a child object or as the object's end.
    while (!FParser.TokenSymbolIs("END") && !FParser.TokenSymbolIs("OBJECT") &&
           !FParser.TokenSymbolIs("INHERITED") && !FParser.TokenSymbolIs("INLINE")) {
      ConvertProperty();
    }
    FWriter.WriteListEnd();
    while (!FParser.TokenSymbolIs("END")) ConvertObject();
    FWriter.WriteListEnd();
    // Consumes this object's "end".
    FParser.NextToken();
  }

  TParser FParser;
  TWriter FWriter;
  int FDepth = 0;
};

}  // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
  TBinaryToText(Input, Output).Run();
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  // Reads everything from the current position to the end. A negative remainder is treated as
  // empty input.
  const int64_t left = Input.Size() - Input.Position();
  std::vector<uint8_t> text(size_t(left > 0 ? left : 0));
  Input.ReadBuffer(text.data(), int64_t(text.size()));
  // The parser keeps pointers into text, which stays alive until Run returns.
  TTextToBinary(text.data(), text.size(), Output).Run();
}

}  // namespace vcl
