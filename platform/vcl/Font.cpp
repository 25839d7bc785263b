#include "platform/vcl/Font.h"

namespace vcl {

namespace {
constexpr int32_t kPixelsPerInch = text::kScreenPixelsPerInch;
}

void TFont::Changed() {
  if (FOnChange) FOnChange(this);
}

void TFont::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TFont*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this || Equals(*src)) return;
  FName = src->FName;
  FHeight = src->FHeight;
  FColor = src->FColor;
  FStyle = src->FStyle;
  FCharset = src->FCharset;
  FPitch = src->FPitch;
  FQuality = src->FQuality;
  FOrientation = src->FOrientation;
  Changed();
}

bool TFont::Equals(const TFont& Other) const {
  return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor && FStyle == Other.FStyle &&
         FCharset == Other.FCharset && FPitch == Other.FPitch && FQuality == Other.FQuality &&
         FOrientation == Other.FOrientation;
}

void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

int32_t TFont::Size() const { return -text::MulDiv(FHeight, 72, kPixelsPerInch); }

void TFont::SetSize(int32_t Value) { SetHeight(-text::MulDiv(Value, kPixelsPerInch, 72)); }

void TFont::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Changed();
}

void TFont::SetOrientation(int32_t Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

text::TFontDesc TFont::Desc() const {
  text::TFontDesc d;
  d.Name = FName;
  d.Height = FHeight;
  if (FStyle.Contains(fsBold)) d.Style.Include(text::TFontStyle::Bold);
  if (FStyle.Contains(fsItalic)) d.Style.Include(text::TFontStyle::Italic);
  if (FStyle.Contains(fsUnderline)) d.Style.Include(text::TFontStyle::Underline);
  if (FStyle.Contains(fsStrikeOut)) d.Style.Include(text::TFontStyle::StrikeOut);
  d.Charset = FCharset;
  d.Quality = static_cast<text::TFontQuality>(static_cast<uint8_t>(FQuality));
  d.Color = ColorToRGB(FColor);
  return d;
}

}  // namespace vcl
