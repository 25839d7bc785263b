#pragma once
// Dashing: a polyline cut into the pieces a dash pattern keeps.

#include <cstddef>

#include "platform/gr32/Polygons.h"

namespace gr32 {

// Upper bound of dashes per call; a pattern that would give more draws the
// line solid, so tiny dashes on a long line cannot exhaust time or memory.
constexpr size_t kMaxDashes = 100000;

// The dashes of the polyline (with the segment from the last point back to
// the first when Closed). DashArray alternates dash and gap lengths; an odd
// count is repeated once. DashOffset is how far into the pattern the line
// starts (negative values count back from the end of the pattern). Every
// dash is an open polyline; a dash of length 0 is two equal points (a dot
// for round or square caps). A gap of length 0 does not split a dash.
// A pattern that is empty, has a negative or non-finite entry or a sum that
// is not positive, or would give more than kMaxDashes dashes, gives the
// line solid as the only dash (closed lines end at their first point).
TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& Points, const TArrayOfFloat& DashArray,
                                          TFloat DashOffset = 0, bool Closed = false);

}  // namespace gr32
