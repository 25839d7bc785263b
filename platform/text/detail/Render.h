#pragma once
// Painting shaped text onto a target: glyph coverage composited over the
// pixels, and the bars of underline, strike-out and prefix marks. Clipping
// is computed once per call as a list of rectangles; the blits are row
// loops over those.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/text/TextOut.h"
#include "platform/text/detail/Engine.h"

namespace text::detail {

// The rectangles a call may paint: the target's clip (or the bitmap) within
// the bitmap, each further limited by Limit when given.
class TPaintClip {
 public:
  TPaintClip(const TTextTarget& Target, const TRect* Limit);
  TPaintClip(const TPaintClip&) = delete;
  TPaintClip& operator=(const TPaintClip&) = delete;
  bool Empty() const { return FCount == 0; }
  gr32::TCustomBitmap32& Bitmap() const { return *FBitmap; }
  std::span<const TRect> Rects() const {
    return FMore.empty() ? std::span<const TRect>(FInline, FCount) : std::span<const TRect>(FMore);
  }
  // The bounding box of all rectangles.
  const TRect& Bounds() const { return FBounds; }

 private:
  void Add(const TRect& R);

  gr32::TCustomBitmap32* FBitmap = nullptr;
  // Up to four rectangles live here (no allocation for the usual one); more
  // go to FMore, which then holds all of them.
  TRect FInline[4];
  std::vector<TRect> FMore;
  size_t FCount = 0;
  TRect FBounds;
};

// Draws Run with its pen starting at X and the baseline row at Baseline.
void PaintRun(const TPaintClip& Clip, TFontInstance& Font, const TShapedRun& Run, int64_t X, int64_t Baseline,
              TColor32 Color);
// Fills [X1, X2) x [Y, Y + Height) in Color.
void PaintBar(const TPaintClip& Clip, int64_t X1, int64_t X2, int64_t Y, int64_t Height, TColor32 Color);
// The font's underline and strike-out over [X, X + Width).
void PaintDecorations(const TPaintClip& Clip, TFontInstance& Font, int64_t X, int64_t Width, int64_t Baseline,
                      TColor32 Color);

// Clamps a 64-bit coordinate into the int32 range.
inline int32_t Clamp32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

}  // namespace text::detail
