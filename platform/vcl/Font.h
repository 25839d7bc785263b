#pragma once
// TFont: the description of a font as components carry it (name, size,
// colour, style, charset, pitch, quality, orientation). It holds no system
// resources; the text layer renders what Desc() describes.
//
// Sizes: Height is in pixels, Size in points at 96 pixels per inch.
// A negative Height is the character (em) height, a positive one the cell
// height; Size = -MulDiv(Height, 72, 96) and Height = -MulDiv(Size, 96, 72),
// so a positive Height gives a negative Size and the other way round.
// Defaults: "Tahoma", 8 points (Height -11), clWindowText, no style,
// DEFAULT_CHARSET, fpDefault, fqDefault, orientation 0.

#include <cstdint>

#include "platform/text/Font.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Rtl.h"

namespace vcl {

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = rtl::TSet<TFontStyle>;

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;

enum class TFontQuality : uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural,
};
using enum TFontQuality;

using TFontCharset = uint8_t;
using text::ANSI_CHARSET;
using text::DEFAULT_CHARSET;
using text::SYMBOL_CHARSET;
using text::GB2312_CHARSET;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TPersistent {
 public:
  TFont() = default;
  String ClassName() const override { return u"TFont"; }

  // From another TFont: every property, with one OnChange when anything differs.
  void Assign(const TPersistent* Source) override;

  const String& Name() const { return FName; }
  // An empty name is ignored.
  void SetName(const String& Value);
  int32_t Size() const;
  void SetSize(int32_t Value);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Tenths of a degree, counter-clockwise.
  int32_t Orientation() const { return FOrientation; }
  void SetOrientation(int32_t Value);

  // Same description (every property).
  bool Equals(const TFont& Other) const;
  // The text layer's description of this font (colour resolved to RGB).
  text::TFontDesc Desc() const;

  // Fired after every change that alters a property.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  virtual void Changed();

 private:
  String FName = u"Tahoma";
  int32_t FHeight = -11;                     // pixels; see the sign rule above
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  int32_t FOrientation = 0;                  // tenths of a degree
  TNotifyEvent FOnChange;
};

}  // namespace vcl
