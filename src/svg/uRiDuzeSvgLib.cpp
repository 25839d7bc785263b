#include "src/svg/uRiDuzeSvgLib.h"

#include <cmath>

#include "src/foundation/uKwComm.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

// --- TKwSvgBrush ------------------------------------------------------------------

void TKwSvgBrush::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TKwSvgBrush*>(Source)) {
    FSource = src->FSource;
    FOverrideColor = src->FOverrideColor;
    FGrayScale = src->FGrayScale;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TKwSvgBrush::Changed() {
  if (FOnChange) FOnChange(this);
}

void TKwSvgBrush::SetSource(const String& Value) {
  if (Value == FSource) return;
  FSource = Value;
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

void Render(const String& Source, double W, double H, gr32::TColor32 Override, bool Grey, TRiDuzeImage*& Image,
            float Opacity, float Scale) {
  const int32_t tw = ScaledSide(W, Scale);
  const int32_t th = ScaledSide(H, Scale);
  if (!gr32::IsValidBitmapSize(tw, th)) return;
  if (Image == nullptr) Image = new TRiDuzeImage();
  RenderSvgToBitmap32(Source, Image, tw, th, Override, (Override >> 24) != 0, Opacity);
  if (Grey) {
    gr32::TColor32* p = Image->Bits();
    const size_t n = size_t(Image->Width()) * size_t(Image->Height());
    for (size_t i = 0; i < n; ++i) p[i] = gr32::ColorToGrayscale(p[i]);
    Image->Changed();
  }
  Image->SetIsFromSVG(true);
}

}  // namespace

void SvgDataToRiDuzeImage(const String& SvgData, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale) {
  if (SvgData.empty()) return;
  float w = 0, h = 0;
  if (!GetSvgOriginalSize(SvgData, w, h)) w = h = 24;
  Render(SvgData, w, h, 0, false, RiDuzeImage, AOpacity, AScale);
}

void SvgBrushToRiDuzeImage(const TKwSvgBrush* Brush, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale) {
  if (Brush == nullptr || Brush->Source().empty()) return;
  float w = 0, h = 0;
  if (!GetSvgOriginalSize(Brush->Source(), w, h)) w = h = 24;
  if (Brush->Width() > 0) w = float(Brush->Width());
  if (Brush->Height() > 0) h = float(Brush->Height());
  Render(Brush->Source(), w, h, Brush->OverrideColor(), Brush->GrayScale(), RiDuzeImage, AOpacity, AScale);
}

void SvgFileToRiDuzeImage(const String& SvgFileName, TRiDuzeImage*& RiDuzeImage, float AScale) {
  SvgDataToRiDuzeImage(ReadUTF8File(SvgFileName), RiDuzeImage, 1.0f, AScale);
}

}  // namespace riduze
