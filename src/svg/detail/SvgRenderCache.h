#pragma once
// What a prepared document keeps between renders: the parsed transform of
// every element and the user-space outline of every shape whose geometry
// no animation changes. A render with a cache gives exactly the pixels of
// one without; it only skips re-reading the text.

#include <unordered_map>

#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

struct TSvgNodeCache {
  bool HasTransform = false;         // the element has a transform attribute
  TSvgMatrix Transform;              // its matrix; valid when HasTransform
  bool HasGeometry = false;          // Paints, Closed and Polys are valid
  bool Paints = false;               // the shape builds an outline
  bool Closed = true;                // stroked as closed
  TArrayOfArrayOfFloatPoint Polys;   // the outline in user units
};

struct TSvgRenderCache {
  std::unordered_map<const TSvgNode*, TSvgNodeCache> Nodes;
};

void BuildRenderCache(const TSvgNode& Root, TSvgRenderCache& Cache);
bool RenderSvgTreeCached(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                         double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity,
                         const TSvgRenderCache* Cache);

}  // namespace riduze::svgdetail
