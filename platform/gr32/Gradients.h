#pragma once
// Gradient fills of polygons: linear and radial (elliptic) colour ramps
// through the coverage of the rasteriser.
//
// Colours between stops are interpolated channel by channel in straight
// ARGB; before the first stop the first colour holds, after the last the
// last. A ramp is sampled at pixel centres through a table of 1024 colours
// built once per fill. A gradient without stops draws nothing; one whose
// geometry collapses (equal points, a radius of 0 or less) fills with the
// last stop's colour; one with a coordinate, offset or radius that is not
// finite draws nothing.

#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/gr32/Polygons.h"

namespace gr32 {

struct TColorStop {
  TFloat Offset = 0;  // 0..1 along the ramp (values outside are clamped)
  TColor32 Color = 0;
};
using TColorStops = std::vector<TColorStop>;

// What lies beyond the ends of the ramp: the end colours (Pad), the ramp
// again (Repeat) or the ramp mirrored back and forth (Reflect).
enum class TGradientWrap : uint8_t { Pad, Repeat, Reflect };

// Colour 0 at StartPoint, 1 at EndPoint, constant across the line between them.
struct TLinearGradient {
  TFloatPoint StartPoint;
  TFloatPoint EndPoint;
  TColorStops Stops;
  TGradientWrap Wrap = TGradientWrap::Pad;
};

// Colour 0 at Center, 1 on the ellipse of radii RadiusX, RadiusY.
struct TRadialGradient {
  TFloatPoint Center;
  TFloat RadiusX = 0;
  TFloat RadiusY = 0;
  TColorStops Stops;
  TGradientWrap Wrap = TGradientWrap::Pad;
};

// The ramp's colour at T (after wrapping).
TColor32 GradientColorAt(const TColorStops& Stops, TFloat T, TGradientWrap Wrap = TGradientWrap::Pad);

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, const TLinearGradient& Gradient,
                   TPolyFillMode FillMode = pfAlternate);
void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, const TRadialGradient& Gradient,
                   TPolyFillMode FillMode = pfAlternate);

}  // namespace gr32
