/*
 * Implements the string, number and file-name helpers, working on UTF-16 code units one at a time.
 * The ASCII case functions use fixed arithmetic. The Ansi variants look up two 64K tables, built
 * from range rows on first use and kept in function-local statics. Integer text goes through
 * ParseInteger for syntax and TryParse for the type's range, and the Try, throwing and default
 * variants all wrap that pair. Positions are 1-based: Pos, Copy and LastDelimiter take or return
 * them, and the file-name functions are built on LastDelimiter.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <memory>
#include <limits>

#include "platform/rtl/Exceptions.h"

namespace rtl {

// --- Case and comparison -----------------------------------------------------

Char UpCase(Char C) { return (C >= u'a' && C <= u'z') ? Char(C - 32) : C; }

// Only 'A'..'Z' move, by 32 units ('Q' 0x51 becomes 'q' 0x71); accented and other letters come
// back unchanged.
static Char LoCase(Char C) { return (C >= u'A' && C <= u'Z') ? Char(C + 32) : C; }

// Simple case mapping for the BMP from our own tables (the C library's
// towupper depends on the process locale). Each direction is expanded once
// into a 64K-entry table.
namespace {

// One table row: code points First, First+Stride, and so on up to Last, map to themselves plus
// Delta, which is signed because a mapping can go down.
struct TCaseRange {
  uint16_t First, Last, Stride;
  int32_t Delta;
};
#include "platform/rtl/CaseTables.inc"

using TCaseTable = std::array<Char, 0x10000>;

// Rows are applied from last to first, so where two rows cover the same code point the earlier row
// writes last and wins. Stride must be at least 1 for the inner loop to advance.
template <size_t N>
std::unique_ptr<TCaseTable> BuildCaseTable(const TCaseRange (&Ranges)[N]) {
  auto t = std::make_unique<TCaseTable>();
  for (uint32_t c = 0; c < 0x10000; ++c) (*t)[c] = Char(c);
  // Later rows never override earlier ones, matching a first-match lookup.
  for (size_t i = N; i > 0; --i) {
    const TCaseRange& r = Ranges[i - 1];
    for (uint32_t c = r.First; c <= r.Last; c += r.Stride) (*t)[c] = Char(int32_t(c) + r.Delta);
  }
  return t;
}

const TCaseTable& UpperTable() {
  // Built once, on the first call; initialisation of a function-local static is thread-safe in
  // C++. The 65,536 two-byte entries (128 KiB) live on the heap.
  static const std::unique_ptr<TCaseTable> t = BuildCaseTable(kUpperRanges);
  return *t;
}

const TCaseTable& LowerTable() {
  static const std::unique_ptr<TCaseTable> t = BuildCaseTable(kLowerRanges);
  return *t;
}

}  // namespace

// Units below 0x80 take the ASCII path, so the tables are built only once non-ASCII text is
// folded. Each unit is mapped on its own, so the two halves of a surrogate pair are looked up
// separately.
static Char AnsiUp(Char C) { return C < 0x80 ? UpCase(C) : UpperTable()[C]; }

static Char AnsiLo(Char C) { return C < 0x80 ? LoCase(C) : LowerTable()[C]; }

String UpperCase(std::u16string_view S) {
  String r(S);
  for (Char& c : r) c = UpCase(c);
  return r;
}

String LowerCase(std::u16string_view S) {
  String r(S);
  for (Char& c : r) c = LoCase(c);
  return r;
}

String AnsiUpperCase(std::u16string_view S) {
  String r(S);
  for (Char& c : r) c = AnsiUp(c);
  return r;
}

String AnsiLowerCase(std::u16string_view S) {
  String r(S);
  for (Char& c : r) c = AnsiLo(c);
  return r;
}

// Returns the difference of the first pair of folded units that differ: "abc" against "abd" gives
// 'c' - 'd' = -1. When one string is a prefix of the other, the shorter sorts first with -1 or 1.
// Order is by UTF-16 unit value, not by locale.
template <Char (*Fold)(Char)>
static int CompareFolded(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const Char x = Fold(a[i]);
    const Char y = Fold(b[i]);
    if (x != y) return int(x) - int(y);
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

static Char Same(Char c) { return c; }

int CompareStr(std::u16string_view S1, std::u16string_view S2) { return CompareFolded<Same>(S1, S2); }
int CompareText(std::u16string_view S1, std::u16string_view S2) { return CompareFolded<UpCase>(S1, S2); }
// Folding keeps lengths, so strings of different length are unequal without comparing their units.
bool SameText(std::u16string_view S1, std::u16string_view S2) {
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}
bool SameStr(std::u16string_view S1, std::u16string_view S2) { return S1 == S2; }
int AnsiCompareText(std::u16string_view S1, std::u16string_view S2) { return CompareFolded<AnsiUp>(S1, S2); }
bool AnsiSameText(std::u16string_view S1, std::u16string_view S2) {
  return S1.size() == S2.size() && AnsiCompareText(S1, S2) == 0;
}

bool StartsStr(std::u16string_view SubText, std::u16string_view Text) { return Text.starts_with(SubText); }
// Folds with the BMP tables through AnsiSameText, unlike SameText, which folds ASCII only;
// StartsText(u"AB", u"abc") is true.
bool StartsText(std::u16string_view SubText, std::u16string_view Text) {
  return Text.size() >= SubText.size() && AnsiSameText(Text.substr(0, SubText.size()), SubText);
}
bool EndsStr(std::u16string_view SubText, std::u16string_view Text) { return Text.ends_with(SubText); }
bool EndsText(std::u16string_view SubText, std::u16string_view Text) {
  return Text.size() >= SubText.size() && AnsiSameText(Text.substr(Text.size() - SubText.size()), SubText);
}
// Upper-cases both strings into copies before searching; an empty SubText is found at 0, so the
// result is then true.
bool ContainsText(std::u16string_view Text, std::u16string_view SubText) {
  return AnsiUpperCase(Text).find(AnsiUpperCase(SubText)) != String::npos;
}

// --- Trim ----------------------------------------------------------------------

String Trim(std::u16string_view S) { return TrimRight(TrimLeft(S)); }

// Anything <= ' ' is stripped, which covers NUL and the other control characters but not U+00A0 or
// other Unicode spaces.
String TrimLeft(std::u16string_view S) {
  size_t i = 0;
  while (i < S.size() && S[i] <= u' ') ++i;
  return String(S.substr(i));
}

String TrimRight(std::u16string_view S) {
  size_t n = S.size();
  while (n > 0 && S[n - 1] <= u' ') --n;
  return String(S.substr(0, n));
}

// --- Integers --------------------------------------------------------------------

String UIntToStr(uint64_t Value) {
  // 24 units hold the 20 digits of the largest uint64_t. Digits are written from the end
  // backwards, and the do-while emits "0" for zero.
  Char buf[24];
  int i = 24;
  do {
    buf[--i] = Char(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  return String(buf + i, buf + 24);
}

String SignedIntToStr(int64_t Value) {
  if (Value >= 0) return UIntToStr(uint64_t(Value));
  // Negating in unsigned arithmetic yields the magnitude of INT64_MIN, 9223372036854775808, which
  // negating the int64_t itself would overflow.
  return u"-" + UIntToStr(0 - uint64_t(Value));
}

// A 64-bit value needs at most 16 hex digits. Zeros are padded on the left, capped at 64 digits in
// all: UIntToHex(0xAB, 4) gives "AB", then "00AB". A Digits below the natural length never
// truncates.
String UIntToHex(uint64_t Value, int Digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  Char buf[16];
  int i = 16;
  do {
    buf[--i] = kHex[Value & 15];
    Value >>= 4;
  } while (Value != 0);
  String r(buf + i, buf + 16);
  if (Digits > int(r.size())) r.insert(0, size_t(std::min(Digits, 64)) - r.size(), u'0');
  return r;
}

namespace {

// Parses the platform's integer syntax into magnitude and sign. Hex values
// may use the full unsigned range of MaxUnsigned; decimal ones are checked by
// the caller against the signed range.
bool ParseInteger(std::u16string_view S, uint64_t MaxUnsigned, bool& Negative, bool& Hex, uint64_t& Magnitude) {
  // Steps run in a fixed order: blanks, sign, hex prefix, digits. So "-$1F" parses, while "$-1F",
  // trailing blanks and a lone "0x" fail. A single "0" is not taken as a prefix, because the "0x"
  // test needs two units.
  size_t i = 0;
  while (i < S.size() && S[i] <= u' ') ++i;
  Negative = false;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) {
    Negative = S[i] == u'-';
    ++i;
  }
  Hex = false;
  if (i < S.size() && S[i] == u'$') {
    Hex = true;
    ++i;
  } else if (i < S.size() && (S[i] == u'x' || S[i] == u'X')) {
    Hex = true;
    ++i;
  } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
    Hex = true;
    i += 2;
  }
  if (i >= S.size()) return false;
  const uint64_t base = Hex ? 16 : 10;
  uint64_t v = 0;
  for (; i < S.size(); ++i) {
    const Char c = S[i];
    uint64_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (Hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (Hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    // Checked before multiplying: v * base + d fits exactly when v <= (Max - d) / base. With Max
    // 4294967295 and v 429496729, digit 5 passes (limit 429496729) and gives 4294967295, while
    // digit 6 fails (limit 429496728).
    if (v > (MaxUnsigned - d) / base) return false;
    v = v * base + d;
  }
  Magnitude = v;
  return true;
}

// Decimal text is parsed against the unsigned maximum and range-checked here. Positives may reach
// T's maximum and negatives one further, so for int32_t "-2147483648" is accepted and "2147483648"
// rejected.
template <typename T>
bool TryParse(std::u16string_view S, T& Value) {
  using U = std::make_unsigned_t<T>;
  bool neg, hex;
  uint64_t mag;
  if (!ParseInteger(S, std::numeric_limits<U>::max(), neg, hex, mag)) return false;
  const uint64_t maxPos = uint64_t(std::numeric_limits<T>::max());
  if (hex) {
    // "$FFFFFFFF" is the bit pattern -1; "-$1F" negates the pattern.
    const U bits = neg ? U(U(0) - U(mag)) : U(mag);
    Value = static_cast<T>(bits);
    return true;
  }
  if (neg) {
    if (mag > maxPos + 1) return false;
    Value = static_cast<T>(U(U(0) - U(mag)));
  } else {
    if (mag > maxPos) return false;
    Value = static_cast<T>(mag);
  }
  return true;
}

[[noreturn]] void NotAnInteger(std::u16string_view S) {
  throw EConvertError(u"'" + String(S) + u"' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(std::u16string_view S, int32_t& Value) { return TryParse(S, Value); }
bool TryStrToInt64(std::u16string_view S, int64_t& Value) { return TryParse(S, Value); }

int32_t StrToInt(std::u16string_view S) {
  int32_t v;
  if (!TryStrToInt(S, v)) NotAnInteger(S);
  return v;
}

int64_t StrToInt64(std::u16string_view S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) NotAnInteger(S);
  return v;
}

int32_t StrToIntDef(std::u16string_view S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(std::u16string_view S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

// --- Floats ------------------------------------------------------------------------

bool TryStrToFloat(std::u16string_view S, double& Value) {
  // Blanks around are trimmed first; empty input, or input longer than 4096 units, fails before
  // any parsing.
  const String t = Trim(S);
  if (t.empty() || t.size() > 4096) return false;
  // UpperCase folds ASCII only, so "nan", "Inf" and "-inf" match, while "+NAN" and "-NAN" do not.
  const String up = UpperCase(t);
  if (up == u"NAN") { Value = std::numeric_limits<double>::quiet_NaN(); return true; }
  if (up == u"INF" || up == u"+INF") { Value = std::numeric_limits<double>::infinity(); return true; }
  if (up == u"-INF") { Value = -std::numeric_limits<double>::infinity(); return true; }
  // Validate the syntax ourselves, then let strtod (in the "C" locale's
  // format, which our syntax is a subset of) do the exact conversion.
  std::string ascii;
  ascii.reserve(t.size());
  size_t i = 0;
  if (t[i] == u'+' || t[i] == u'-') ascii.push_back(char(t[i++]));
  size_t digits = 0;
  // Digits before and after the point count together, so "5." and ".5" are valid and "." alone is
  // not.
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') { ascii.push_back(char(t[i++])); ++digits; }
  if (i < t.size() && t[i] == u'.') {
    ascii.push_back('.');
    ++i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') { ascii.push_back(char(t[i++])); ++digits; }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ascii.push_back(char(t[i++]));
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') { ascii.push_back(char(t[i++])); ++expDigits; }
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  char* end = nullptr;
  const double v = std::strtod(ascii.c_str(), &end);
  // Values beyond the double range come back as infinity and are rejected ("1e400"); tiny values
  // that round toward zero are accepted.
  if (end != ascii.c_str() + ascii.size() || std::isinf(v)) return false;
  Value = v;
  return true;
}

double StrToFloat(std::u16string_view S) {
  double v;
  if (!TryStrToFloat(S, v)) throw EConvertError(u"'" + String(S) + u"' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::u16string_view S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

// --- Substrings ----------------------------------------------------------------------

int Pos(std::u16string_view SubStr, std::u16string_view S, int Offset) {
  // Example: Pos(u"b", u"abcb", 3) searches from index 2, finds index 3 and returns 4. An Offset
  // past the end returns 0 without searching.
  if (SubStr.empty() || S.empty() || Offset < 1 || size_t(Offset) > S.size()) return 0;
  const size_t p = S.find(SubStr, size_t(Offset - 1));
  return p == std::u16string_view::npos ? 0 : int(p) + 1;
}

// An Index below 1 is moved to 1, and substr clamps Count to the end: Copy(u"hello", 2, 3) is
// "ell", and Copy(u"hi", 0, 5) is "hi".
String Copy(std::u16string_view S, int Index, int Count) {
  if (Index < 1) Index = 1;
  if (Count <= 0 || size_t(Index) > S.size()) return String();
  return String(S.substr(size_t(Index - 1), size_t(Count)));
}

String StringOfChar(Char C, int Count) { return Count > 0 ? String(size_t(Count), C) : String(); }

// Scans from the end and returns a 1-based position: for "a/b.c" with delimiters "." the result is
// 4.
int LastDelimiter(std::u16string_view Delimiters, std::u16string_view S) {
  for (size_t i = S.size(); i > 0; --i)
    if (Delimiters.find(S[i - 1]) != std::u16string_view::npos) return int(i);
  return 0;
}

String StringReplace(std::u16string_view S, std::u16string_view OldPattern, std::u16string_view NewPattern,
                     TReplaceFlags Flags) {
  // An empty pattern returns S unchanged, since an empty needle would match at the same place on
  // every pass.
  if (OldPattern.empty()) return String(S);
  String searchIn;
  String pattern;
  std::u16string_view hay = S;
  std::u16string_view needle = OldPattern;
  if (Flags.Contains(rfIgnoreCase)) {
    // Simple case mapping keeps lengths, so positions carry over to S.
    searchIn = AnsiUpperCase(S);
    pattern = AnsiUpperCase(OldPattern);
    hay = searchIn;
    needle = pattern;
  }
  String out;
  size_t from = 0;
  while (true) {
    // Matches are found in hay, which may be the upper-cased copy, but text is copied from S, so
    // unmatched parts keep their case. Matches do not overlap: replacing "aa" with "b" in "aaa"
    // under rfReplaceAll gives "ba".
    const size_t p = hay.find(needle, from);
    if (p == std::u16string_view::npos) break;
    out.append(S.substr(from, p - from));
    out.append(NewPattern);
    from = p + needle.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  out.append(S.substr(from));
  return out;
}

// Each Quote inside is doubled: it's, quoted with '\'', becomes 'it''s'.
String AnsiQuotedStr(std::u16string_view S, Char Quote) {
  String r;
  r.reserve(S.size() + 2);
  r.push_back(Quote);
  for (Char c : S) {
    r.push_back(c);
    if (c == Quote) r.push_back(c);
  }
  r.push_back(Quote);
  return r;
}

String QuotedStr(std::u16string_view S) { return AnsiQuotedStr(S, u'\''); }

bool IsValidIdent(std::u16string_view Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  if (!alpha(Ident[0])) return false;
  for (Char c : Ident.substr(1))
    if (!alpha(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

// --- File names ------------------------------------------------------------------------

static constexpr std::u16string_view kDelims = u"/\\";

String ExtractFilePath(std::u16string_view FileName) {
  return String(FileName.substr(0, size_t(LastDelimiter(kDelims, FileName))));
}

// "a/b" gives "a" and "a/b/" gives "a/b", while "/x" keeps "/" because of the n > 1 check.
String ExtractFileDir(std::u16string_view FileName) {
  size_t n = size_t(LastDelimiter(kDelims, FileName));
  // Keep the root's delimiter: the directory of "/x" is "/".
  if (n > 1) --n;
  return String(FileName.substr(0, n));
}

String ExtractFileName(std::u16string_view FileName) {
  return String(FileName.substr(size_t(LastDelimiter(kDelims, FileName))));
}

String ExtractFileExt(std::u16string_view FileName) {
  // Separators are in the set, so a dot in a directory name does not count. "a.b/c" gives "",
  // "c.tar.gz" gives ".gz", and ".bashrc" gives ".bashrc".
  const int i = LastDelimiter(u"./\\", FileName);
  if (i > 0 && FileName[size_t(i - 1)] == u'.') return String(FileName.substr(size_t(i - 1)));
  return String();
}

String ChangeFileExt(std::u16string_view FileName, std::u16string_view Extension) {
  int i = LastDelimiter(u"./\\", FileName);
  // With no extension, i points one past the end, so the whole name is kept and Extension is
  // appended. "a/b.txt" with ".png" gives "a/b.png".
  if (i == 0 || FileName[size_t(i - 1)] != u'.') i = int(FileName.size()) + 1;
  return String(FileName.substr(0, size_t(i - 1))) + String(Extension);
}

String IncludeTrailingPathDelimiter(std::u16string_view S) {
  String r(S);
  if (r.empty() || (r.back() != u'/' && r.back() != u'\\')) r.push_back(PathDelim);
  return r;
}

String ExcludeTrailingPathDelimiter(std::u16string_view S) {
  String r(S);
  if (r.size() > 1 && (r.back() == u'/' || r.back() == u'\\')) r.pop_back();
  return r;
}

}  // namespace rtl
