#pragma once
// Font descriptions and metrics of the text layer.
//
// A TFontDesc is a plain value naming a font the way applications name them
// on the window system the library was written for: a family name such as
// "Tahoma" or "微软雅黑", a height in pixels with the usual sign rule, a style
// set, a charset and a quality. The component model's TFont and the device
// contexts convert to it; the text layer resolves it to installed faces
// (FontRegistry.h) and caches the result.
//
// Contents:
//   TFontStyle, TFontStyles, TFontQuality   style set and rendering quality
//   TFontDesc                                the description
//   HeightFromPoints, PointsFromHeight       point sizes at 96 pixels per inch
//   TTextMetric, GetTextMetrics              the metrics of a resolved font

#include <cstdint>

#include "platform/rtl/Set.h"
#include "platform/rtl/String.h"
#include "platform/rtl/Types.h"

namespace text {

using rtl::String;

enum class TFontStyle : uint8_t { Bold, Italic, Underline, StrikeOut };
using TFontStyles = rtl::TSet<TFontStyle>;

// The platform's font qualities. NonAntialiased renders black-and-white
// glyphs; every other value renders grey-scale anti-aliased glyphs (there is
// no sub-pixel colour rendering: bitmaps are composited and scaled later).
enum class TFontQuality : uint8_t {
  Default,
  Draft,
  Proof,
  NonAntialiased,
  Antialiased,
  ClearType,
  ClearTypeNatural,
};

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t HANGEUL_CHARSET = 129;
constexpr uint8_t GB2312_CHARSET = 134;
constexpr uint8_t CHINESEBIG5_CHARSET = 136;

constexpr int32_t kScreenPixelsPerInch = 96;

// MulDiv as the platform computes it: a*b/c rounded half away from zero,
// -1 when c is 0.
constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const bool neg = (p < 0) != (c < 0);
  const int64_t ap = p < 0 ? -p : p;
  const int64_t ac = c < 0 ? -int64_t(c) : int64_t(c);
  const int64_t q = (ap + ac / 2) / ac;
  return int32_t(neg ? -q : q);
}

// The pixel height for a size in points: negative, i.e. the em height.
constexpr int32_t HeightFromPoints(int32_t Points) { return -MulDiv(Points, kScreenPixelsPerInch, 72); }
// The point size for a pixel height (the component model's Font.Size).
constexpr int32_t PointsFromHeight(int32_t Height) { return -MulDiv(Height, 72, kScreenPixelsPerInch); }

struct TFontDesc {
  String Name = u"Tahoma";  // family name; unknown names resolve to the default family
  // Pixels. Negative: the character (em) height; positive: the cell height
  // (ascent + descent); 0: the default height (-11, 8 points).
  int32_t Height = -11;
  TFontStyles Style;
  uint8_t Charset = DEFAULT_CHARSET;
  TFontQuality Quality = TFontQuality::Default;
  rtl::TColor Color = 0;  // $00BBGGRR; used by the outputs that take the colour from the font

  bool Bold() const { return Style.Contains(TFontStyle::Bold); }
  bool Italic() const { return Style.Contains(TFontStyle::Italic); }
  bool Underline() const { return Style.Contains(TFontStyle::Underline); }
  bool StrikeOut() const { return Style.Contains(TFontStyle::StrikeOut); }
  friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
};

// A font description built from the component model's terms.
inline TFontDesc FontDesc(const String& Name, int32_t Height, TFontStyles Style = {}) {
  TFontDesc d;
  d.Name = Name;
  d.Height = Height;
  d.Style = Style;
  return d;
}

// The platform's TEXTMETRIC, in pixels.
struct TTextMetric {
  int32_t tmHeight = 0;            // ascent + descent: the line height
  int32_t tmAscent = 0;            // baseline to the top of the cell
  int32_t tmDescent = 0;           // baseline to the bottom of the cell
  int32_t tmInternalLeading = 0;   // tmHeight minus the em height
  int32_t tmExternalLeading = 0;   // extra space the designer puts between lines
  int32_t tmAveCharWidth = 0;      // the font's average character width (OS/2 xAvgCharWidth)
  int32_t tmMaxCharWidth = 0;      // the widest glyph box
  int32_t tmWeight = 400;          // 400 regular, 700 bold
  int32_t tmOverhang = 0;          // always 0 for outline fonts
  int32_t tmDigitizedAspectX = kScreenPixelsPerInch;
  int32_t tmDigitizedAspectY = kScreenPixelsPerInch;
  char16_t tmFirstChar = 0x20;
  char16_t tmLastChar = 0xFFFC;
  char16_t tmDefaultChar = 0x1F;
  char16_t tmBreakChar = 0x20;
  bool tmItalic = false;
  bool tmUnderlined = false;
  bool tmStruckOut = false;
  uint8_t tmPitchAndFamily = 0x06;  // TMPF_VECTOR | TMPF_TRUETYPE, variable pitch
  uint8_t tmCharSet = DEFAULT_CHARSET;
  friend bool operator==(const TTextMetric&, const TTextMetric&) = default;
};

TTextMetric GetTextMetrics(const TFontDesc& Font);

}  // namespace text
