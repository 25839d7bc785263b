#pragma once
// Drawing the default image set: one painter per image ID, grouped by family
// in the Images*.cpp files.

#include <string_view>
#include <vector>

#include "apps/skingen/Paint.h"
#include "apps/skingen/SkinTable.h"

namespace skin {

// Draws one image into a cleared bitmap of the image's size.
using TImagePainter = void (*)(TBitmap32& Bmp);

struct TPainterEntry {
  const char* Id;
  TImagePainter Paint;
};
using TPainterList = std::vector<TPainterEntry>;

// Each family adds its painters.
void AddButtonImages(TPainterList& L);
void AddToggleImages(TPainterList& L);
void AddWindowImages(TPainterList& L);
void AddFieldImages(TPainterList& L);
void AddScrollImages(TPainterList& L);
void AddIconImages(TPainterList& L);

// All painters of the families; nil for an ID without one.
TImagePainter FindPainter(std::string_view Id);

// The finished image: sized, painted, transparent pixels stored as
// $00FFFFFF, draw mode and resampler set as the table says. False when the
// ID has no painter.
bool RenderSkinImage(const TSkinImageEntry& Entry, TBitmap32& Bmp);

}  // namespace skin
