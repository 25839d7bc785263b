#pragma once
// What a prepared document keeps between renders: its id map, the parsed transform of
// every element and the user-space outline commands of every shape whose
// geometry no animation changes (flattened per render for its scale). A render with a cache gives exactly the pixels of
// one without; it only skips re-reading the text.

#include <unordered_map>

#include "src/svg/detail/SvgServers.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

struct TSvgNodeCache {
  bool HasTransform = false;         // the element has a transform attribute
  TSvgMatrix Transform;              // its matrix; valid when HasTransform
  bool HasGeometry = false;          // Paints and Path are valid
  bool Paints = false;               // the shape builds an outline
  TSvgFlattenedPath Path;            // the outline's commands in user units
};

struct TSvgRenderCache {
  std::unordered_map<const TSvgNode*, TSvgNodeCache> Nodes;
  TSvgIdMap Ids;  // the tree's elements by id
};

// The size percentages of lengths refer to: the root view box, else its
// width and height, else 100 x 100.
void RootViewport(const TSvgNode& Root, double& W, double& H);
void BuildRenderCache(const TSvgNode& Root, TSvgRenderCache& Cache);
bool RenderSvgTreeCached(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                         double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity,
                         const TSvgRenderCache* Cache);

}  // namespace riduze::svgdetail
