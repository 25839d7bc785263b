#pragma once
// String and number helpers with the platform's rules: Format, trimming and
// case, integer and float conversion, 1-based Pos/Copy, replacing, and file
// name parts. Number text is locale-independent ('.' decimal point, ','
// thousands separator).
//
// Contents
//   Format ............ Delphi-style formatting with TVarRec arguments
//   Case and compare .. UpperCase, LowerCase, AnsiUpperCase, CompareText, SameText
//   Trim .............. Trim, TrimLeft, TrimRight (characters <= ' ')
//   Integers .......... IntToStr, IntToHex, StrToInt, TryStrToInt, StrToInt64
//   Floats ............ FloatToStr, FloatToStrF, StrToFloat, TryStrToFloat
//   Substrings ........ Pos, Copy, StringReplace, StringOfChar, LastDelimiter
//   File names ........ ExtractFilePath, ExtractFileName, ExtractFileExt, ChangeFileExt

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "platform/rtl/Set.h"
#include "platform/rtl/String.h"

namespace rtl {

// --- Format ------------------------------------------------------------------

// One argument of Format. Built implicitly from integers, floating-point
// values, strings (UTF-16, or UTF-8 char strings), characters and pointers.
// String arguments are referenced, not copied: a TVarRec lives only for the
// Format call it is written in.
class TVarRec {
 public:
  enum class TKind : uint8_t { Int32, Int64, UInt64, Float, String, Utf8, Char, Pointer, Boolean };

  TVarRec(signed char v) : FKind(TKind::Int32), FInt(v) {}
  TVarRec(short v) : FKind(TKind::Int32), FInt(v) {}
  TVarRec(int v) : FKind(TKind::Int32), FInt(v) {}
  TVarRec(long v) : FKind(TKind::Int64), FInt(v) {}
  TVarRec(long long v) : FKind(TKind::Int64), FInt(v) {}
  TVarRec(unsigned char v) : FKind(TKind::Int32), FInt(v) {}
  TVarRec(unsigned short v) : FKind(TKind::Int32), FInt(v) {}
  TVarRec(unsigned v) : FKind(TKind::Int64), FInt(v) {}
  TVarRec(unsigned long v) : FKind(TKind::UInt64), FUInt(v) {}
  TVarRec(unsigned long long v) : FKind(TKind::UInt64), FUInt(v) {}
  TVarRec(float v) : FKind(TKind::Float), FFloat(v) {}
  TVarRec(double v) : FKind(TKind::Float), FFloat(v) {}
  TVarRec(long double v) : FKind(TKind::Float), FFloat(double(v)) {}
  TVarRec(bool v) : FKind(TKind::Boolean), FInt(v) {}
  TVarRec(char16_t v) : FKind(TKind::Char), FInt(v) {}
  TVarRec(char v) : FKind(TKind::Char), FInt(static_cast<unsigned char>(v)) {}
  TVarRec(const String& v) : FKind(TKind::String), FStr(v) {}
  TVarRec(std::u16string_view v) : FKind(TKind::String), FStr(v) {}
  TVarRec(const char16_t* v) : FKind(TKind::String), FStr(v != nullptr ? std::u16string_view(v) : std::u16string_view()) {}
  TVarRec(const std::string& v) : FKind(TKind::Utf8), FUtf8(v) {}
  TVarRec(std::string_view v) : FKind(TKind::Utf8), FUtf8(v) {}
  TVarRec(const char* v) : FKind(TKind::Utf8), FUtf8(v != nullptr ? std::string_view(v) : std::string_view()) {}
  TVarRec(const void* v) : FKind(TKind::Pointer), FPtr(v) {}
  TVarRec(std::nullptr_t) : FKind(TKind::Pointer), FPtr(nullptr) {}

  TKind Kind() const { return FKind; }
  int64_t AsInt64() const { return FInt; }
  uint64_t AsUInt64() const { return FUInt; }
  double AsFloat() const { return FFloat; }
  std::u16string_view AsString() const { return FStr; }
  std::string_view AsUtf8() const { return FUtf8; }
  const void* AsPointer() const { return FPtr; }

 private:
  TKind FKind;
  union {
    int64_t FInt;
    uint64_t FUInt;
    double FFloat;
    const void* FPtr;
  };
  std::u16string_view FStr;
  std::string_view FUtf8;
};

// Formats like the platform's Format: "%" [index ":"] ["-"] [width] ["." prec] type
// with type d u x e f g n m p s (any case) and "%%". Width, precision and index
// may be "*" (taken from the next argument, which must be an integer).
//   d u x  integers; precision = minimum digit count; negative numbers in u/x
//          are shown as their two's complement of the argument's width
//   e      -d.ddd...E+ddd, precision = significant digits (default 15)
//   f n m  fixed, with thousands separators, currency ("$1,234.50" and
//          "($1,234.50)"); precision = decimals (default 2)
//   g      shortest of fixed and scientific, precision = digits (default 15)
//   p      pointer as 16 hex digits
//   s      string or character; precision = maximum length
// Raises EConvertError "Format '<Fmt>' invalid or incompatible with argument"
// or "No argument for format '<Fmt>'".
String Format(std::u16string_view Fmt, std::initializer_list<TVarRec> Args);

// --- Case and comparison -----------------------------------------------------

// ASCII letters only, as the platform's UpperCase/LowerCase.
String UpperCase(std::u16string_view S);
String LowerCase(std::u16string_view S);
Char UpCase(Char C);
// Simple case mapping of the Basic Multilingual Plane.
String AnsiUpperCase(std::u16string_view S);
String AnsiLowerCase(std::u16string_view S);

// Ordinal comparison: <0, 0, >0.
int CompareStr(std::u16string_view S1, std::u16string_view S2);
// Ordinal comparison with ASCII letters folded to upper case.
int CompareText(std::u16string_view S1, std::u16string_view S2);
bool SameText(std::u16string_view S1, std::u16string_view S2);
bool SameStr(std::u16string_view S1, std::u16string_view S2);
// Comparison with full BMP case folding (upper case), then ordinal.
int AnsiCompareText(std::u16string_view S1, std::u16string_view S2);
bool AnsiSameText(std::u16string_view S1, std::u16string_view S2);

bool StartsStr(std::u16string_view SubText, std::u16string_view Text);
bool StartsText(std::u16string_view SubText, std::u16string_view Text);
bool EndsStr(std::u16string_view SubText, std::u16string_view Text);
bool EndsText(std::u16string_view SubText, std::u16string_view Text);
bool ContainsText(std::u16string_view Text, std::u16string_view SubText);

// --- Trim ----------------------------------------------------------------------

// Remove leading and/or trailing characters <= ' ' (spaces and controls).
String Trim(std::u16string_view S);
String TrimLeft(std::u16string_view S);
String TrimRight(std::u16string_view S);

// --- Integers --------------------------------------------------------------------

String SignedIntToStr(int64_t Value);
String UIntToStr(uint64_t Value);
template <typename T>
  requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
String IntToStr(T Value) {
  if constexpr (std::is_signed_v<T>)
    return SignedIntToStr(Value);
  else
    return UIntToStr(Value);
}

// Upper-case hex with at least Digits digits. Negative values are shown as
// the two's complement of the argument's width (IntToHex(-1, 1) = "FFFFFFFF").
String UIntToHex(uint64_t Value, int Digits);
template <typename T>
  requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
String IntToHex(T Value, int Digits) {
  if constexpr (sizeof(T) <= 4)
    return UIntToHex(static_cast<uint32_t>(Value), Digits);
  else
    return UIntToHex(static_cast<uint64_t>(Value), Digits);
}

// The platform's integer syntax: leading blanks (<= ' '), an optional sign,
// decimal digits or hex after "$", "0x", "0X", "x" or "X"; no trailing
// characters; values out of range fail. Hex literals may give the full
// unsigned range of the type ("$FFFFFFFF" is -1).
bool TryStrToInt(std::u16string_view S, int32_t& Value);
bool TryStrToInt64(std::u16string_view S, int64_t& Value);
// Raise EConvertError "'<S>' is not a valid integer value".
int32_t StrToInt(std::u16string_view S);
int64_t StrToInt64(std::u16string_view S);
int32_t StrToIntDef(std::u16string_view S, int32_t Default);
int64_t StrToInt64Def(std::u16string_view S, int64_t Default);

// --- Floats ------------------------------------------------------------------------

enum class TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
using enum TFloatFormat;

// Precision is significant digits (capped at 17), Digits the decimals (fixed,
// number, currency; capped at 18) or minimum exponent digits (exponent).
// Ties round away from zero. NaN and infinities give "NAN", "INF", "-INF".
String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
// General format with 15 significant digits: "0.1", "1E20", "1.5E-7".
String FloatToStr(double Value);
// Accepts blanks around, an optional sign, digits with one '.', and an
// optional exponent "E[+-]ddd"; also "NAN", "INF", "-INF" (any case).
bool TryStrToFloat(std::u16string_view S, double& Value);
// Raises EConvertError "'<S>' is not a valid floating point value".
double StrToFloat(std::u16string_view S);
double StrToFloatDef(std::u16string_view S, double Default);

// --- Substrings ----------------------------------------------------------------------

// 1-based position of SubStr in S at or after Offset; 0 when not found or
// either string is empty.
int Pos(std::u16string_view SubStr, std::u16string_view S, int Offset = 1);
// Count characters from the 1-based Index, clamped to the string.
String Copy(std::u16string_view S, int Index, int Count);
String StringOfChar(Char C, int Count);
// 1-based index of the last character of S that is in Delimiters; 0 for none.
int LastDelimiter(std::u16string_view Delimiters, std::u16string_view S);

enum class TReplaceFlag : uint8_t { rfReplaceAll, rfIgnoreCase };
using enum TReplaceFlag;
using TReplaceFlags = TSet<TReplaceFlag>;
// rfIgnoreCase compares with full BMP case folding.
String StringReplace(std::u16string_view S, std::u16string_view OldPattern,
                     std::u16string_view NewPattern, TReplaceFlags Flags);

// 'text' with inner quotes doubled.
String QuotedStr(std::u16string_view S);
// Quote with Quote, doubling it inside.
String AnsiQuotedStr(std::u16string_view S, Char Quote);

// Letter or '_' first, then letters, digits or '_' (ASCII).
bool IsValidIdent(std::u16string_view Ident);

// --- File names ------------------------------------------------------------------------

inline constexpr Char PathDelim = u'/';
inline constexpr Char DriveDelim = u'\0';

// Both '/' and '\\' separate directories when taking names apart.
String ExtractFilePath(std::u16string_view FileName);   // up to and including the last delimiter
String ExtractFileDir(std::u16string_view FileName);    // without the trailing delimiter
String ExtractFileName(std::u16string_view FileName);
String ExtractFileExt(std::u16string_view FileName);    // ".png", or empty
String ChangeFileExt(std::u16string_view FileName, std::u16string_view Extension);
String IncludeTrailingPathDelimiter(std::u16string_view S);
String ExcludeTrailingPathDelimiter(std::u16string_view S);

}  // namespace rtl
