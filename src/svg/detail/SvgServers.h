#pragma once
// Internal interface of the SVG engine's paint servers (linear and radial
// gradients) and clip paths: the id lookup, resolving a gradient with its
// href chain, painting a shape's coverage with it, and building the
// coverage mask of a clip path. Not part of the unit's interface.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gr32/Gradients.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

// Elements by id (the first element of an id wins), built once per tree.
struct TSvgIdMap {
  std::unordered_map<std::string, const TSvgNode*> Ids;
  const TSvgNode* Find(std::string_view Id) const;
};
void BuildIdMap(const TSvgNode& Root, TSvgIdMap& Map);

// The id inside a url(#id) reference, or "" when S is not one; Rest gets
// the text after the closing parenthesis (a fallback paint).
std::string_view UrlReference(std::string_view S, std::string_view* Rest = nullptr);

// A user-space box.
struct TSvgBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Valid = false;
  void Add(double X, double Y);
  void Add(const TSvgBox& B, const TSvgMatrix& M);  // B's corners mapped by M
  double W() const { return X1 - X0; }
  double H() const { return Y1 - Y0; }
};

// A gradient with its href chain resolved into plain values.
struct TSvgGradient {
  bool Radial = false;
  bool UserSpace = false;      // gradientUnits="userSpaceOnUse"
  TSvgMatrix Transform;        // gradientTransform
  gr32::TGradientWrap Wrap = gr32::TGradientWrap::Pad;
  double X1 = 0, Y1 = 0, X2 = 1, Y2 = 0;             // linear
  double Cx = 0.5, Cy = 0.5, R = 0.5, Fx = 0.5, Fy = 0.5, Fr = 0;  // radial
  gr32::TColorStops Stops;     // offsets ascending, colours with stop-opacity applied
};

// False when Server is not a gradient or the chain gives no stops.
bool ResolveGradient(const TSvgNode& Server, const TSvgIdMap& Ids, const TSvgContext& Ctx, TSvgGradient& G);

// How a fill's coverage is found: Area sums the areas of the edges (fast;
// exact unless the outline overlaps itself), Union counts overlapping
// parts once (strokes).
enum class TSvgCoverage : uint8_t { Area, Union };

// Fills the device-space polygons with the gradient; UserToDevice maps the
// shape's user space, Box is the shape's user-space bounding box (for
// objectBoundingBox units), Opacity multiplies every colour.
void FillGradient(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Mode,
                  TSvgCoverage Coverage, const TSvgGradient& G, const TSvgMatrix& UserToDevice, const TSvgBox& Box, double Opacity);

// Blends Layer onto Bmp at (Left, Top) (the layer lies inside Bmp) with
// the master alpha M, each pixel further scaled by Mask (the layer's size
// in bytes, nil for none).
void BlendLayer(gr32::TCustomBitmap32& Bmp, const gr32::TCustomBitmap32& Layer, int32_t Left, int32_t Top, uint8_t M,
                const uint8_t* Mask);

}  // namespace riduze::svgdetail
