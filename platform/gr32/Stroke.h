#pragma once
// Strokes of polylines: the outline of a line of some width with joins and
// caps, as polygons filled with the non-zero rule.
//
// The outline of an open line runs forward along one side, round the end
// cap, back along the other side and round the start cap; a closed line
// gives one polygon per side, the second reversed. Every outline has the
// same orientation, so the strokes of a list merge where they overlap.
// Inner joins pass through the vertex when the sides' offsets do not meet
// within half of each segment, which keeps the non-zero fill exact for
// short segments and sharp turns.
//
// Zero-length segments are dropped. A line that collapses to one point
// draws a dot with round caps (a circle of the stroke width) or square caps
// (an axis-aligned square), nothing with butt caps. Widths that are not
// positive and finite, and coordinates that are not finite, draw nothing.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/gr32/Polygons.h"

namespace gr32 {

enum TJoinStyle : uint8_t { jsMiter, jsBevel, jsRound };
enum TEndStyle : uint8_t { esButt, esSquare, esRound };

// A miter is drawn while its length from the vertex is at most MiterLimit
// times half the stroke width; longer ones are bevelled.
constexpr TFloat DEFAULT_MITER_LIMIT = 4.0;

TArrayOfArrayOfFloatPoint BuildPolyline(const TArrayOfFloatPoint& Points, bool Closed, TFloat StrokeWidth,
                                        TJoinStyle JoinStyle, TEndStyle EndStyle,
                                        TFloat MiterLimit = DEFAULT_MITER_LIMIT);
TArrayOfArrayOfFloatPoint BuildPolyPolyline(const TArrayOfArrayOfFloatPoint& Points, bool Closed, TFloat StrokeWidth,
                                            TJoinStyle JoinStyle, TEndStyle EndStyle,
                                            TFloat MiterLimit = DEFAULT_MITER_LIMIT);

void PolylineFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed = false,
                TFloat StrokeWidth = 1.0, TJoinStyle JoinStyle = jsMiter, TEndStyle EndStyle = esButt,
                TFloat MiterLimit = DEFAULT_MITER_LIMIT);
void PolyPolylineFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                    bool Closed = false, TFloat StrokeWidth = 1.0, TJoinStyle JoinStyle = jsMiter,
                    TEndStyle EndStyle = esButt, TFloat MiterLimit = DEFAULT_MITER_LIMIT);

}  // namespace gr32
