#pragma once
// Plain text output and measurement: the engine behind TextOut, ExtTextOut,
// GetTextExtentPoint32 and GetTextExtentExPoint of the device contexts, and
// behind the bitmap's Textout and TextExtent.
//
// Text is drawn as anti-aliased coverage composited "over" the target in the
// given straight-alpha colour: where a glyph covers a pixel fully the pixel
// becomes the colour (opaque when the colour is). Nothing else is touched
// (transparent background mode); a caller that wants an opaque background
// fills it first.
//
// Contents:
//   TTextTarget                      a bitmap and the part of it that may change
//   TA_* , TTextOutOptions, TextOut  one line at a point
//   GetTextExtentPoint32, GetTextExtentExPoint   measurement

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/text/Font.h"

namespace text {

using gr32::TColor32;
using rtl::TPoint;
using rtl::TRect;
using rtl::TSize;

// Where text goes. Clip lists disjoint rectangles in bitmap coordinates
// (a region's rectangles); empty means the whole bitmap. Drawing never
// leaves the bitmap. Bitmap nil: nothing is drawn (measurement only).
struct TTextTarget {
  gr32::TCustomBitmap32* Bitmap = nullptr;
  std::span<const TRect> Clip;
};

// Text alignment of TextOut, as the platform's SetTextAlign values.
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_UPDATECP = 1;  // handled by device contexts, ignored here
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;
constexpr uint32_t TA_RTLREADING = 256;

struct TTextOutOptions {
  uint32_t Align = TA_LEFT | TA_TOP;  // TA_ values: the reference point's place on the text
  const TRect* ClipRect = nullptr;    // also clip to this rectangle (ExtTextOut's ETO_CLIPPED)
  // Distances between the origins of adjacent characters, one per code unit
  // (ExtTextOut's lpDx); nil: the font's own advances.
  std::span<const int32_t> Dx;
};

// Draws one line with its reference point at (X, Y): no prefix processing,
// no line breaks (control characters, tabs included, draw nothing). The
// font's underline and strike-out styles are drawn. Returns the extent
// drawn (width of the text, height of the font).
TSize TextOut(const TTextTarget& Target, int32_t X, int32_t Y, std::u16string_view Text, const TFontDesc& Font,
              TColor32 Color, const TTextOutOptions& Options = {});

// Width of the text as TextOut draws it, and the font's height.
TSize GetTextExtentPoint32(const TFontDesc& Font, std::u16string_view Text);

// Like GetTextExtentPoint32, plus, in Extents, the extent of the first i+1
// code units for every i (the second unit of a surrogate pair or a
// combining mark repeats its cluster's extent), and in Fit the number of
// code units whose extent is at most MaxExtent (MaxExtent < 0: no limit,
// Fit = the length).
TSize GetTextExtentExPoint(const TFontDesc& Font, std::u16string_view Text, int32_t MaxExtent, int32_t* Fit,
                           std::vector<int32_t>* Extents);

}  // namespace text
