// Format and the float-to-text conversions.
//
// Floats are converted through an exact-enough decimal expansion (41
// significant digits from the C library, which prints the exact binary value)
// and then rounded once, half away from zero, at the wanted position, as the
// platform's float-to-text does. Only the "C" number syntax is produced, so the
// process locale never matters.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace rtl {

namespace {

constexpr int kMaxSignificant = 17;  // a double carries at most 17 meaningful decimal digits
constexpr int kMaxDecimals = 18;
constexpr int kMaxWidth = 1 << 20;   // widths and precisions beyond this are format errors

// value = 0.D1 D2 D3 ... x 10^Exponent (Digits empty for zero).
struct TFloatRec {
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;
};

// Rounds |V| at min(Precision significant digits, Decimals after the point).
TFloatRec FloatToDecimal(double V, int Precision, int Decimals) {
  TFloatRec r;
  r.Negative = std::signbit(V);
  if (V == 0) {
    r.Negative = false;
    return r;
  }
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(V));
  // buf: d.ddd...e+XX
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  const int e10 = std::atoi(p + 1);
  r.Exponent = e10 + 1;
  long n = std::min<long>(Precision, long(r.Exponent) + Decimals);
  if (n < 0) {
    r.Negative = false;
    r.Exponent = 0;
    return r;
  }
  const bool up = size_t(n) < digits.size() && digits[size_t(n)] >= '5';
  digits.resize(size_t(n));
  if (up) {
    long i = n - 1;
    while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
    if (i >= 0) {
      ++digits[size_t(i)];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      if (digits.empty()) digits = "1";
      ++r.Exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    r.Negative = false;
    r.Exponent = 0;
  }
  r.Digits = std::move(digits);
  return r;
}

char DigitAt(const TFloatRec& r, int i) {
  return (i >= 0 && size_t(i) < r.Digits.size()) ? r.Digits[size_t(i)] : '0';
}

void AppendExponent(std::string& out, int e, bool ForcePlus, int MinDigits) {
  out.push_back('E');
  if (e < 0) out.push_back('-');
  else if (ForcePlus) out.push_back('+');
  std::string d = std::to_string(std::abs(e));
  if (int(d.size()) < MinDigits) d.insert(0, size_t(MinDigits) - d.size(), '0');
  out += d;
}

// Integer part and Decimals fraction digits of r, with optional thousands separators.
std::string FixedBody(const TFloatRec& r, int Decimals, bool Thousands) {
  std::string intPart;
  if (r.Exponent <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < r.Exponent; ++i) intPart.push_back(DigitAt(r, i));
  }
  if (Thousands && intPart.size() > 3) {
    std::string grouped;
    const size_t lead = intPart.size() % 3;
    for (size_t i = 0; i < intPart.size(); ++i) {
      if (i != 0 && (i + 3 - lead) % 3 == 0) grouped.push_back(',');
      grouped.push_back(intPart[i]);
    }
    intPart.swap(grouped);
  }
  if (Decimals > 0) {
    intPart.push_back('.');
    for (int k = 0; k < Decimals; ++k) intPart.push_back(DigitAt(r, r.Exponent + k));
  }
  return intPart;
}

std::string ExponentBody(const TFloatRec& r, int Precision, int MinExpDigits) {
  std::string s;
  s.push_back(DigitAt(r, 0));
  if (Precision > 1) {
    s.push_back('.');
    for (int i = 1; i < Precision; ++i) s.push_back(DigitAt(r, i));
  }
  AppendExponent(s, r.Digits.empty() ? 0 : r.Exponent - 1, true, MinExpDigits);
  return s;
}

std::string GeneralBody(const TFloatRec& r, int Precision, int MinExpDigits) {
  if (r.Digits.empty()) return "0";
  const int nd = int(r.Digits.size());
  std::string s;
  if (r.Exponent > Precision || r.Exponent < -3) {
    s.push_back(r.Digits[0]);
    if (nd > 1) {
      s.push_back('.');
      s.append(r.Digits, 1);
    }
    AppendExponent(s, r.Exponent - 1, false, MinExpDigits);
    return s;
  }
  if (r.Exponent <= 0) {
    s = "0.";
    s.append(size_t(-r.Exponent), '0');
    s += r.Digits;
    return s;
  }
  for (int i = 0; i < r.Exponent; ++i) s.push_back(DigitAt(r, i));
  if (nd > r.Exponent) {
    s.push_back('.');
    s.append(r.Digits, size_t(r.Exponent));
  }
  return s;
}

std::string NonFinite(double V) {
  if (std::isnan(V)) return "NAN";
  return V < 0 ? "-INF" : "INF";
}

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

std::string FloatText(double Value, TFloatFormat Fmt, int Precision, int Digits, bool SwitchToGeneral) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  Precision = std::clamp(Precision, 1, kMaxSignificant);
  switch (Fmt) {
    case ffGeneral: {
      const TFloatRec r = FloatToDecimal(Value, Precision, 1 << 20);
      return (r.Negative ? "-" : "") + GeneralBody(r, Precision, std::clamp(Digits, 0, 4));
    }
    case ffExponent: {
      const TFloatRec r = FloatToDecimal(Value, Precision, 1 << 20);
      return (r.Negative ? "-" : "") + ExponentBody(r, Precision, std::clamp(Digits, 0, 4));
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      Digits = std::clamp(Digits, 0, kMaxDecimals);
      const TFloatRec r = FloatToDecimal(Value, Precision, Digits);
      if (SwitchToGeneral && r.Exponent > Precision) {
        const TFloatRec g = FloatToDecimal(Value, Precision, 1 << 20);
        return (g.Negative ? "-" : "") + GeneralBody(g, Precision, 0);
      }
      const std::string body = FixedBody(r, Digits, Fmt != ffFixed);
      if (Fmt == ffCurrency) return r.Negative ? "($" + body + ")" : "$" + body;
      return (r.Negative ? "-" : "") + body;
    }
  }
  return std::string();
}

// --- Format -------------------------------------------------------------------

class TFormatter {
 public:
  TFormatter(std::u16string_view Fmt, std::initializer_list<TVarRec> Args) : FFmt(Fmt), FArgs(Args) {}

  String Run() {
    String out;
    size_t i = 0;
    while (i < FFmt.size()) {
      const Char c = FFmt[i++];
      if (c != u'%') {
        out.push_back(c);
        continue;
      }
      if (i < FFmt.size() && FFmt[i] == u'%') {
        out.push_back(u'%');
        ++i;
        continue;
      }
      Specifier(i, out);
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(u"Format '" + String(FFmt) + u"' invalid or incompatible with argument");
  }
  [[noreturn]] void Missing() const {
    throw EConvertError(u"No argument for format '" + String(FFmt) + u"'");
  }

  const TVarRec& NextArg() {
    if (FArgIndex >= FArgs.size()) Missing();
    return FArgs.begin()[FArgIndex++];
  }

  // A decimal number or '*' (the next argument, an integer); -1 when absent.
  int Number(size_t& i) {
    if (i < FFmt.size() && FFmt[i] == u'*') {
      ++i;
      const TVarRec& a = NextArg();
      if (a.Kind() != TVarRec::TKind::Int32 && a.Kind() != TVarRec::TKind::Int64) Invalid();
      const int64_t v = a.AsInt64();
      if (v > kMaxWidth) Invalid();
      return v < 0 ? -1 : int(v);
    }
    if (i >= FFmt.size() || FFmt[i] < u'0' || FFmt[i] > u'9') return -1;
    int64_t v = 0;
    while (i < FFmt.size() && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
      v = v * 10 + (FFmt[i++] - u'0');
      if (v > kMaxWidth) Invalid();
    }
    return int(v);
  }

  void Specifier(size_t& i, String& out) {
    int n = Number(i);
    if (i < FFmt.size() && FFmt[i] == u':') {
      ++i;
      if (n < 0) Invalid();
      FArgIndex = size_t(n);
      n = -1;
    }
    bool left = false;
    if (n < 0 && i < FFmt.size() && FFmt[i] == u'-') {
      left = true;
      ++i;
    }
    const int width = n >= 0 ? n : Number(i);
    int prec = -1;
    if (i < FFmt.size() && FFmt[i] == u'.') {
      ++i;
      prec = Number(i);
      if (prec < 0) prec = 0;
    }
    if (i >= FFmt.size()) Invalid();
    const Char type = UpCase(FFmt[i++]);
    const TVarRec& a = NextArg();
    String text = Convert(type, a, prec);
    if (width > int(text.size())) {
      const String pad(size_t(width) - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }

  String Convert(Char type, const TVarRec& a, int prec) {
    using K = TVarRec::TKind;
    const K k = a.Kind();
    const bool isInt = k == K::Int32 || k == K::Int64 || k == K::UInt64;
    switch (type) {
      case u'D':
      case u'U': {
        if (!isInt) Invalid();
        bool neg = false;
        uint64_t mag;
        if (k == K::UInt64) {
          mag = a.AsUInt64();
        } else if (type == u'U') {
          mag = k == K::Int32 ? uint64_t(uint32_t(a.AsInt64())) : uint64_t(a.AsInt64());
        } else {
          neg = a.AsInt64() < 0;
          mag = neg ? 0 - uint64_t(a.AsInt64()) : uint64_t(a.AsInt64());
        }
        String digits = UIntToStr(mag);
        if (prec > int(digits.size())) digits.insert(0, size_t(prec) - digits.size(), u'0');
        return neg ? u"-" + digits : digits;
      }
      case u'X': {
        if (!isInt) Invalid();
        const uint64_t bits = k == K::Int32    ? uint64_t(uint32_t(a.AsInt64()))
                              : k == K::UInt64 ? a.AsUInt64()
                                               : uint64_t(a.AsInt64());
        return UIntToHex(bits, std::max(prec, 0));
      }
      case u'P': {
        if (k != K::Pointer) Invalid();
        return UIntToHex(uint64_t(reinterpret_cast<uintptr_t>(a.AsPointer())), int(sizeof(void*) * 2));
      }
      case u'S': {
        String s;
        if (k == K::String) s = String(a.AsString());
        else if (k == K::Utf8) s = UTF8ToString(a.AsUtf8());
        else if (k == K::Char) s = String(1, Char(a.AsInt64()));
        else Invalid();
        if (prec >= 0 && size_t(prec) < s.size()) s.resize(size_t(prec));
        return s;
      }
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        if (k != K::Float) Invalid();
        const double v = a.AsFloat();
        switch (type) {
          case u'E': return Ascii(FloatText(v, ffExponent, prec < 0 ? 15 : prec, 3, false));
          case u'F': return Ascii(FloatText(v, ffFixed, kMaxSignificant, prec < 0 ? 2 : prec, false));
          case u'G': return Ascii(FloatText(v, ffGeneral, prec < 0 ? 15 : prec, 0, false));
          case u'N': return Ascii(FloatText(v, ffNumber, kMaxSignificant, prec < 0 ? 2 : prec, false));
          default: return Ascii(FloatText(v, ffCurrency, kMaxSignificant, prec < 0 ? 2 : prec, false));
        }
      }
      default:
        Invalid();
    }
  }

  std::u16string_view FFmt;
  std::initializer_list<TVarRec> FArgs;
  size_t FArgIndex = 0;
};

}  // namespace

String Format(std::u16string_view Fmt, std::initializer_list<TVarRec> Args) {
  return TFormatter(Fmt, Args).Run();
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  return Ascii(FloatText(Value, Format, Precision, Digits, true));
}

String FloatToStr(double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

}  // namespace rtl
