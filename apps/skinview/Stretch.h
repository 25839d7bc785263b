#pragma once
// How the skin's users stretch an image to a control's size, for the
// viewer's proof that the images stretch cleanly. These follow the
// library's nine-block and three-part rules with nearest-neighbour
// sampling (the default images' resampler); the results are copies, not
// blends, onto a transparent bitmap.

#include "platform/gr32/Bitmap32.h"

namespace skinview {

// Nine-block at the thirds (w3 = width div 3, h3 = height div 3, corners
// kept, edges and centre stretched); a source as wide (or as high) as the
// destination keeps three bands along the other axis only.
void StretchThirds(const gr32::TBitmap32& Src, gr32::TBitmap32& Dst, int32_t Width, int32_t Height);
// Three pieces along y of height div 3 (rows left over are not used); the
// middle piece stretched, the end pieces kept, overlapping when short.
void ResizeVert3(const gr32::TBitmap32& Src, gr32::TBitmap32& Dst, int32_t Height);
// Three pieces along x of Round(width / 3); the middle piece stretched.
void ResizeHorz3(const gr32::TBitmap32& Src, gr32::TBitmap32& Dst, int32_t Width);
// A sub-rectangle as its own bitmap (outside the source: transparent).
void Crop(const gr32::TBitmap32& Src, gr32::TBitmap32& Dst, const rtl::TRect& R);

}  // namespace skinview
