#pragma once
// Shared by the drawing tests: sources whose every pixel tells where it came
// from, a board to compose reference pictures on, and images of the default
// skin.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/uRiDuzeIntf.h"
#include "src/resources/uRiDuzeResManager.h"

namespace drawtest {

using gr32::TBitmap32;
using gr32::TColor32;

// Opaque, and unique per position for sides up to 32: R = 8x, G = 8y, B =
// Tag. Pixel(x, y) of a drawn copy tells which source pixel landed there.
inline TColor32 Coded(int32_t x, int32_t y, uint8_t Tag = 0) {
  return gr32::Color32(uint8_t(x * 8), uint8_t(y * 8), Tag);
}
inline void FillCoded(TBitmap32& B, int32_t W, int32_t H, uint8_t Tag = 0) {
  B.SetSize(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) B.SetPixel(x, y, Coded(x, y, Tag));
}
// Any-width variant: R and G carry x, B carries y.
inline TColor32 CodedWide(int32_t x, int32_t y) { return gr32::Color32(uint8_t(x), uint8_t(x >> 8), uint8_t(y)); }
inline void FillCodedWide(TBitmap32& B, int32_t W, int32_t H) {
  B.SetSize(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) B.SetPixel(x, y, CodedWide(x, y));
}

// Light grey and white squares: shows alpha in the reference pictures.
inline void Board(TBitmap32& B, int32_t W, int32_t H, int32_t Size = 6) {
  B.SetSize(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) B.SetPixel(x, y, ((x / Size + y / Size) & 1) ? 0xFFFFFFFF : 0xFFD8D8D8);
}

// The default skin's image of that name (owned by the store).
inline riduze::TRiDuzeImage* SkinImage(const char16_t* Name) {
  return riduze::TRiDuzeResManagerObj()->GetImageByName(Name, false);
}

inline std::string Hex(TColor32 C) {
  char s[12];
  std::snprintf(s, sizeof s, "%08X", C);
  return s;
}

}  // namespace drawtest
