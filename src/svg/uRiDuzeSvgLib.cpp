#include "src/svg/uRiDuzeSvgLib.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/vcl/Graphic.h"
#include "src/foundation/uKwComm.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

namespace {

// The document's own size, or 24 x 24 when it gives none.
void OriginalSizeOr24(const TKwSvgDocument& Doc, float& W, float& H) {
  if (!Doc.IsValid() || !GetSvgOriginalSize(*Doc.Root(), W, H)) W = H = 24;
}

}  // namespace

// --- TKwSvgBrush ------------------------------------------------------------------

void TKwSvgBrush::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TKwSvgBrush*>(Source)) {
    FSource = src->FSource;
    // Parsed once, in the source, and shared: the copies a control makes
    // to paint (tinted, or taken from the store) parse nothing.
    FDocument = src->FSource.empty() ? nullptr : src->Document();
    FOverrideColor = src->FOverrideColor;
    FGrayScale = src->FGrayScale;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TKwSvgBrush::GetOriginalSize(float& W, float& H) const { OriginalSizeOr24(*Document(), W, H); }

std::shared_ptr<const TKwSvgDocument> TKwSvgBrush::Document() const {
  if (!FDocument) FDocument = std::make_shared<const TKwSvgDocument>(FSource);
  return FDocument;
}

void TKwSvgBrush::Changed() {
  if (FOnChange) FOnChange(this);
}

void TKwSvgBrush::SetSource(const String& Value) {
  if (Value == FSource) return;
  FSource = Value;
  FDocument.reset();
  Changed();
}
void TKwSvgBrush::SetOverrideColor(gr32::TColor32 Value) {
  if (Value == FOverrideColor) return;
  FOverrideColor = Value;
  Changed();
}
void TKwSvgBrush::SetGrayScale(bool Value) {
  if (Value == FGrayScale) return;
  FGrayScale = Value;
  Changed();
}
void TKwSvgBrush::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}
void TKwSvgBrush::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// --- Rasterisers --------------------------------------------------------------------

namespace {

// round(Size * Scale), at least 1 and never beyond the largest bitmap side,
// so no conversion can overflow.
int32_t ScaledSide(double Size, double Scale) {
  const double v = std::nearbyint(Size * Scale);
  if (!(v >= 1.0)) return 1;  // also NaN
  return v > gr32::kMaxBitmapSide ? gr32::kMaxBitmapSide : static_cast<int32_t>(v);
}

void Render(const TKwSvgDocument& Doc, double W, double H, gr32::TColor32 Override, bool Grey, TRiDuzeImage*& Image,
            float Opacity, float Scale) {
  const int32_t tw = ScaledSide(W, Scale);
  const int32_t th = ScaledSide(H, Scale);
  if (!gr32::IsValidBitmapSize(tw, th)) return;
  if (Image == nullptr) Image = new TRiDuzeImage();
  Doc.RenderAt(Image, tw, th, 0, Override, (Override >> 24) != 0, Opacity);
  if (Grey) GrayscaleBitmap32(Image);
  Image->SetIsFromSVG(true);
}

// Renders the part Window of Doc drawn at Rect's size into Tmp, ready to be
// blended.
bool RenderForRect(const TKwSvgDocument& Doc, const TRect& Rect, const TRect& Window, gr32::TColor32 Override,
                   bool Grey, float Opacity, gr32::TBitmap32& Tmp) {
  if (!Doc.IsValid() || Rect.Width() < 1 || Rect.Height() < 1) return false;
  if (!Doc.RenderPartAt(&Tmp, Rect.Width(), Rect.Height(), Window, 0, Override, (Override >> 24) != 0, Opacity))
    return false;
  if (Grey) GrayscaleBitmap32(&Tmp);
  Tmp.SetDrawMode(gr32::dmBlend);
  return true;
}

TRect WholeOf(const TRect& Rect) { return rtl::Rect(0, 0, Rect.Width(), Rect.Height()); }

}  // namespace

gr32::TColor32 ColorToAlphaColor(vcl::TColor AColor, uint8_t Alpha) {
  const uint32_t c = uint32_t(vcl::ColorToRGB(AColor));
  return gr32::Color32(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), Alpha);
}

void GrayscaleBitmap32(gr32::TCustomBitmap32* Bmp) {
  if (Bmp == nullptr || Bmp->Empty()) return;
  gr32::TColor32* p = Bmp->Bits();
  const size_t n = size_t(Bmp->Width()) * size_t(Bmp->Height());
  for (size_t i = 0; i < n; ++i) {
    const gr32::TColor32 c = p[i];
    const uint8_t g = uint8_t((77u * gr32::RedComponent(c) + 151u * gr32::GreenComponent(c) +
                               28u * gr32::BlueComponent(c)) >> 8);
    p[i] = gr32::Color32(g, g, g, gr32::AlphaComponent(c));
  }
  Bmp->Changed();
}

void DrawSvg(vcl::TCanvas& Canvas, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity) {
  if (Brush == nullptr || Brush->Source().empty()) return;
  gr32::TBitmap32 tmp;
  if (!RenderForRect(*Brush->Document(), Rect, WholeOf(Rect), Brush->OverrideColor(), Brush->GrayScale(), AOpacity,
                     tmp))
    return;
  vcl::DrawBitmap32(Canvas, Rect, tmp, vcl::TBitmap32DrawKind::Blend);
}

void DrawSvg(vcl::TCanvas& Canvas, const TRect& Rect, const String& SvgSource, float AOpacity) {
  if (SvgSource.empty()) return;
  gr32::TBitmap32 tmp;
  if (!RenderForRect(TKwSvgDocument(SvgSource), Rect, WholeOf(Rect), 0, false, AOpacity, tmp)) return;
  vcl::DrawBitmap32(Canvas, Rect, tmp, vcl::TBitmap32DrawKind::Blend);
}

int32_t SvgPixelSide(float V) {
  const double r = std::nearbyint(double(V));
  if (!(r >= 1.0)) return 1;
  return r > gr32::kMaxBitmapSide ? gr32::kMaxBitmapSide : int32_t(r);
}

TRect SvgPlacement(const TRect& Client, bool Stretch, bool Center, float W, float H) {
  if (Stretch) return Client;
  const int32_t w = SvgPixelSide(W), h = SvgPixelSide(H);
  if (!Center) return rtl::Rect(0, 0, w, h);
  const int32_t x = (Client.Width() - w) / 2, y = (Client.Height() - h) / 2;
  return rtl::Rect(x, y, x + w, y + h);
}

void DrawSvgDesignOutline(vcl::TCanvas& Canvas, int32_t W, int32_t H) {
  Canvas.Pen().SetStyle(vcl::psDot);
  Canvas.Pen().SetColor(vcl::clGray);
  Canvas.Brush().SetStyle(vcl::bsClear);
  Canvas.Rectangle(rtl::Rect(0, 0, W, H));
}

bool SvgVisiblePart(const TRect& Dest, int32_t W, int32_t H, TRect& Seen, TRect& Window) {
  Seen = rtl::Rect(std::max(Dest.Left, 0), std::max(Dest.Top, 0), std::min(Dest.Right, W), std::min(Dest.Bottom, H));
  if (Seen.Width() < 1 || Seen.Height() < 1) return false;
  Window = rtl::Rect(Seen.Left - Dest.Left, Seen.Top - Dest.Top, Seen.Right - Dest.Left, Seen.Bottom - Dest.Top);
  return true;
}

void DrawSvg(gr32::TCustomBitmap32& Dst, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity) {
  if (Brush == nullptr || Brush->Source().empty()) return;
  // Only the part of Rect that lands on Dst is rendered: a large document
  // drawn at its own size into a small bitmap costs what the bitmap shows.
  TRect Seen, Window;
  if (!SvgVisiblePart(Rect, Dst.Width(), Dst.Height(), Seen, Window)) return;
  gr32::TBitmap32 tmp;
  if (!RenderForRect(*Brush->Document(), Rect, Window, Brush->OverrideColor(), Brush->GrayScale(), AOpacity, tmp))
    return;
  Dst.Draw(Seen.Left, Seen.Top, tmp);
}

// --- Recolouring ------------------------------------------------------------------

String ColorToHtmlColor(vcl::TColor AColor) {
  const uint32_t c = uint32_t(vcl::ColorToRGB(AColor));
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String s = u"#";
  for (const uint32_t v : {c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu}) {
    s += kHex[v >> 4];
    s += kHex[v & 15];
  }
  return s;
}

namespace {

using Str = std::u16string_view;

char16_t Lower(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; }
bool SameText(Str A, Str B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}
bool IsBlank(char16_t C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r'; }
Str TrimBlanks(Str S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}
bool IsPaintName(Str Name) { return SameText(Name, u"fill") || SameText(Name, u"stroke"); }
// The black spellings that are rewritten, as attribute values.
bool IsBlackText(Str V) {
  V = TrimBlanks(V);
  return SameText(V, u"black") || SameText(V, u"#000000") || SameText(V, u"#000");
}

// A style attribute's declarations with black fill and stroke values
// replaced; everything else (blanks, other declarations) kept as written.
String RecolorStyle(Str Style, const String& Color) {
  String out;
  out.reserve(Style.size());
  size_t pos = 0;
  while (pos <= Style.size()) {
    size_t end = Style.find(u';', pos);
    if (end == Str::npos) end = Style.size();
    const Str decl = Style.substr(pos, end - pos);
    const size_t colon = decl.find(u':');
    if (colon != Str::npos && IsPaintName(TrimBlanks(decl.substr(0, colon))) &&
        IsBlackText(decl.substr(colon + 1))) {
      const Str value = decl.substr(colon + 1);
      const size_t first = value.find_first_not_of(u" \t\r\n");
      const size_t last = value.find_last_not_of(u" \t\r\n");
      out.append(decl.substr(0, colon + 1));
      out.append(value.substr(0, first));
      out += Color;
      out.append(value.substr(last + 1));
    } else {
      out.append(decl);
    }
    if (end < Style.size()) out += u';';
    pos = end + 1;
  }
  return out;
}

}  // namespace

String RecolorSvgText(const String& Source, const String& HtmlColor) {
  const Str s(Source);
  const size_t n = s.size();
  String out;
  out.reserve(n + 64);
  size_t i = 0;
  // Copies up to and including Terminator (or to the end).
  auto copyThrough = [&](Str Terminator) {
    size_t e = s.find(Terminator, i);
    e = e == Str::npos ? n : e + Terminator.size();
    out.append(s.substr(i, e - i));
    i = e;
  };
  while (i < n) {
    if (s[i] != u'<') {
      size_t e = s.find(u'<', i);
      if (e == Str::npos) e = n;
      out.append(s.substr(i, e - i));
      i = e;
      continue;
    }
    if (s.substr(i, 4) == u"<!--") {
      copyThrough(u"-->");
      continue;
    }
    if (s.substr(i, 9) == u"<![CDATA[") {
      copyThrough(u"]]>");
      continue;
    }
    if (i + 1 < n && (s[i + 1] == u'!' || s[i + 1] == u'?' || s[i + 1] == u'/')) {
      copyThrough(u">");
      continue;
    }
    // A start tag: its name, then attributes up to '>'.
    size_t j = i + 1;
    while (j < n && !IsBlank(s[j]) && s[j] != u'>' && s[j] != u'/') ++j;
    out.append(s.substr(i, j - i));
    i = j;
    while (i < n && s[i] != u'>') {
      if (IsBlank(s[i]) || s[i] == u'/') {
        out += s[i++];
        continue;
      }
      size_t k = i;
      while (k < n && !IsBlank(s[k]) && s[k] != u'=' && s[k] != u'>' && s[k] != u'/') ++k;
      if (k == i) {  // a stray '=' or the like
        out += s[i++];
        continue;
      }
      const Str name = s.substr(i, k - i);
      out.append(name);
      i = k;
      while (i < n && IsBlank(s[i])) out += s[i++];
      if (i >= n || s[i] != u'=') continue;
      out += s[i++];
      while (i < n && IsBlank(s[i])) out += s[i++];
      if (i >= n) break;
      const char16_t q = s[i];
      if (q != u'"' && q != u'\'') {  // an unquoted value: kept
        while (i < n && !IsBlank(s[i]) && s[i] != u'>') out += s[i++];
        continue;
      }
      size_t close = s.find(q, i + 1);
      if (close == Str::npos) close = n;
      const Str value = s.substr(i + 1, close - i - 1);
      out += q;
      if (close == n)  // an unterminated value is left as it is
        out.append(value);
      else if (q == u'"' && IsPaintName(name) && IsBlackText(value))
        out += HtmlColor;
      else if (SameText(name, u"style"))
        out += RecolorStyle(value, HtmlColor);
      else
        out.append(value);
      if (close < n) out += q;
      i = close < n ? close + 1 : n;
    }
  }
  return out;
}

void ApplyColorToSvg(TKwSvgBrush* Brush, vcl::TColor AColor) {
  if (Brush == nullptr || Brush->Source().empty()) return;
  if (AColor == vcl::clNone || AColor == vcl::clDefault) return;
  Brush->SetSource(RecolorSvgText(Brush->Source(), ColorToHtmlColor(AColor)));
}

void SvgDataToRiDuzeImage(const String& SvgData, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale) {
  if (SvgData.empty()) return;
  const TKwSvgDocument Doc(SvgData);
  float w = 0, h = 0;
  OriginalSizeOr24(Doc, w, h);
  Render(Doc, w, h, 0, false, RiDuzeImage, AOpacity, AScale);
}

void SvgBrushToRiDuzeImage(const TKwSvgBrush* Brush, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale) {
  if (Brush == nullptr || Brush->Source().empty()) return;
  const auto Doc = Brush->Document();
  float w = 0, h = 0;
  OriginalSizeOr24(*Doc, w, h);
  if (Brush->Width() > 0) w = float(Brush->Width());
  if (Brush->Height() > 0) h = float(Brush->Height());
  Render(*Doc, w, h, Brush->OverrideColor(), Brush->GrayScale(), RiDuzeImage, AOpacity, AScale);
}

void SvgFileToRiDuzeImage(const String& SvgFileName, TRiDuzeImage*& RiDuzeImage, float AScale) {
  SvgDataToRiDuzeImage(ReadUTF8File(SvgFileName), RiDuzeImage, 1.0f, AScale);
}

}  // namespace riduze
