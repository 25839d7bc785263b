#pragma once
// Coverage of outlines that overlap themselves (RasterUnion.cpp).
//
// As RasterizeCoverage (Polygons.h), but a pixel's coverage is the share
// of it inside the union of the shape (16 sample rows per pixel, exact
// horizontal extent), so that where parts of one outline overlap each
// other (the pieces of a stroke, its sub-paths) an edge pixel is covered
// once rather than once per part, as the area-summing converter counts
// it. Slower than RasterizeCoverage; meant for outlines that overlap by
// construction.

#include "platform/gr32/Polygons.h"

namespace gr32 {

bool RasterizeCoverageUnion(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, const rtl::TRect& Clip,
                            TCoverageSink Sink);

}  // namespace gr32
