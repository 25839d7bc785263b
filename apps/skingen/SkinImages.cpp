#include "apps/skingen/SkinImages.h"

#include <memory>
#include <string>

namespace skin {

namespace {

const TPainterList& AllPainters() {
  static const TPainterList list = [] {
    TPainterList l;
    AddButtonImages(l);
    AddToggleImages(l);
    AddWindowImages(l);
    AddFieldImages(l);
    AddScrollImages(l);
    AddIconImages(l);
    return l;
  }();
  return list;
}

}  // namespace

TImagePainter FindPainter(std::string_view Id) {
  for (const TPainterEntry& e : AllPainters())
    if (Id == e.Id) return e.Paint;
  return nullptr;
}

bool RenderSkinImage(const TSkinImageSpec& Spec, TBitmap32& Bmp) {
  const TImagePainter paint = FindPainter(Spec.Id);
  if (!paint) return false;
  Bmp.SetSize(Spec.Width, Spec.Height);
  Bmp.Clear(0);
  paint(Bmp);
  FinishTransparent(Bmp);
  Bmp.SetDrawMode(Spec.DrawMode);
  Bmp.SetResampler(std::make_unique<gr32::TNearestResampler>());
  return true;
}

bool CheckCharacter(const TSkinImageSpec& Spec, const TBitmap32& Bmp, std::string* Message) {
  auto fail = [&](const std::string& m) {
    if (Message) *Message = std::string(Spec.Id) + ": " + m;
    return false;
  };
  if (Bmp.Width() != Spec.Width || Bmp.Height() != Spec.Height) return fail("wrong size");
  size_t zero = 0, full = 0, other = 0, fifteen = 0;
  const TColor32* p = Bmp.Bits();
  for (size_t i = 0, n = size_t(Bmp.Width()) * size_t(Bmp.Height()); i < n; ++i) {
    const uint8_t a = gr32::AlphaComponent(p[i]);
    if (a == 0) {
      ++zero;
      if (p[i] != gr32::clWhite32Transparent) return fail("a transparent pixel is not $00FFFFFF");
    } else if (a == 255) {
      ++full;
    } else {
      ++other;
      if (a == 15) ++fifteen;
    }
  }
  const size_t n = size_t(Bmp.Width()) * size_t(Bmp.Height());
  if (Spec.DrawMode == gr32::dmOpaque && full != n) return fail("draw mode opaque but not every pixel opaque");
  switch (Spec.Character) {
    case TPixelCharacter::Opaque:
      if (full != n) return fail("not fully opaque");
      break;
    case TPixelCharacter::OpaqueWithHoles:
      if (other != 0 || zero == 0 || full == 0) return fail("not opaque with transparent holes only");
      break;
    case TPixelCharacter::SoftEdges:
      if (full == 0 && other == 0) return fail("empty");
      break;
    case TPixelCharacter::PartlyTranslucent:
      if (other == 0) return fail("no translucent pixels");
      break;
    case TPixelCharacter::Translucent15:
      if (fifteen != n) return fail("not every pixel alpha 15");
      break;
  }
  return true;
}

}  // namespace skin
