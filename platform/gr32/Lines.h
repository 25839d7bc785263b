#pragma once
// One-pixel lines on a bitmap, clipped to it, in the forms of the original
// interface: S = safe (clipped), T = blended ("over"), A = anti-aliased on
// integer end points, F = anti-aliased on floating-point end points.
//
// A line runs from (X1, Y1) to (X2, Y2) in steps of one pixel along its
// longer axis; the end point is drawn only when L is True. Anti-aliased
// lines share each step between the two pixels nearest the exact line,
// weighted by the distance (linear coverage); the first pixel of LineAS is
// drawn fully. Horizontal and vertical LineAS lines are plain blended
// lines. Work is bounded by the bitmap's size whatever the coordinates;
// coordinates that are not finite draw nothing.

#include <cstdint>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"

namespace gr32 {

// Pixels set to Value.
void LineS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value,
           bool L = false);
// Value blended over the pixels.
void LineTS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value,
            bool L = false);
// Anti-aliased, blended.
void LineAS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value,
            bool L = false);
// Anti-aliased, blended; pixel (i, j) is centred on the coordinates (i, j).
void LineFS(TCustomBitmap32& Bitmap, TFloat X1, TFloat Y1, TFloat X2, TFloat Y2, TColor32 Value, bool L = false);

}  // namespace gr32
