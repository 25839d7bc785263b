/*
 * Gathers every image family's painters into one list, built once on first use, and renders a
 * table entry by finding its painter, sizing and clearing the bitmap, painting, then storing
 * transparent pixels as white, and setting the draw mode and a nearest-neighbour resampler.
 */
#include "apps/skingen/SkinImages.h"

#include <memory>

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

bool RenderSkinImage(const TSkinImageEntry& Entry, TBitmap32& Bmp) {
  const TImagePainter paint = FindPainter(Entry.Id);
  if (!paint) return false;
  Bmp.SetSize(Entry.Width, Entry.Height);
  Bmp.Clear(0);
  paint(Bmp);
  FinishTransparent(Bmp);
  Bmp.SetDrawMode(Entry.DrawMode);
  Bmp.SetResampler(std::make_unique<gr32::TNearestResampler>());
  return true;
}

}  // namespace skin
