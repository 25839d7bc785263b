#pragma once
// What a prepared document keeps between renders, read once from the tree
// so that a render reads no attribute text: per element, in document order,
// its parsed transform, its paint properties as values, the clip path it
// refers to, its animations with their values as numbers and colours, and
// the user-space outline commands of every shape whose geometry no
// animation changes (flattened per render for its scale). A render with a
// cache gives exactly the pixels of one without; the one-shot entry points
// build a cache for their single render.

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/svg/detail/SvgServers.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

// Attributes the renderer reads and animations can change: the paint
// properties first, in the order they are applied (color first, so that
// currentColor in fill and stroke refers to the element's own color), then
// the geometry attributes.
enum class TSvgAttrId : uint8_t {
  Color, Fill, FillOpacity, FillRule, Stroke, StrokeOpacity, StrokeWidth, StrokeDasharray, StrokeDashoffset,
  StrokeLinecap, StrokeLinejoin, Opacity,
  X, Y, Width, Height, Rx, Ry, Cx, Cy, R, D, Points, X1, Y1, X2, Y2,
  Other
};
constexpr int kSvgPaintProps = 12;  // TSvgAttrId::Color .. TSvgAttrId::Opacity
constexpr bool IsPaintProp(TSvgAttrId Id) { return uint8_t(Id) < kSvgPaintProps; }
// The id of an attribute name (compared without case); Other for the rest.
TSvgAttrId SvgAttrIdOf(std::string_view Name);
std::string_view SvgAttrName(TSvgAttrId Id);

enum class TSvgPaintKind : uint8_t { None, Color, CurrentColor, Server };

struct TSvgPaint {
  TSvgPaintKind Kind = TSvgPaintKind::Color;
  TColor32 Color = gr32::clBlack32;  // Kind Color
  const TSvgNode* Server = nullptr;  // Kind Server: a gradient element
};

// Paint properties of one element as values. A property is given when its
// bit (1 << TSvgAttrId) is in Given; an invalid value is not given.
struct TSvgStyle {
  uint16_t Given = 0;
  uint16_t Replaced = 0;  // animated style only: properties whose own value it replaces, given or not
  TColor32 Color = gr32::clBlack32;  // the color property
  TSvgPaint Fill, Stroke;
  double FillOpacity = 1, StrokeOpacity = 1;  // 0..1
  double StrokeWidth = 1, DashOffset = 0;     // user units
  double Opacity = 1;                         // 0..1
  bool EvenOdd = false;
  uint8_t LineCap = 0, LineJoin = 0;          // as in TSvgContext
  TSvgDashArray Dashes;

  bool Has(TSvgAttrId P) const { return (Given >> unsigned(P)) & 1u; }
  // Reads Value as the paint property P; url(#id) references are looked up
  // in Ids (none resolve without). An invalid value changes nothing.
  void SetText(TSvgAttrId P, std::string_view Value, const TSvgIdMap* Ids);
  // Sets P to a number (opacities clamped to 0..1); properties that are
  // not numbers read the number as text.
  void SetNumber(TSvgAttrId P, double V);
  void SetColor(TSvgAttrId P, TColor32 C);  // color, fill or stroke
  void CopyProp(TSvgAttrId P, const TSvgStyle& From);
};

// Applies the given properties of S to Ctx, each replaced by Anim's value
// when Anim gives it. The element's opacity multiplies Ctx.Opacity once.
void ApplyStyle(const TSvgStyle& S, const TSvgStyle* Anim, TSvgContext& Ctx);
// The paint properties of Node's attributes and its style attribute (when
// preparation has not folded it into the attributes yet), each replaced by
// its override when Ov has one.
void ReadStyle(const TSvgNode& Node, const TSvgOverrides* Ov, const TSvgIdMap* Ids, TSvgStyle& S);

// --- animations -------------------------------------------------------------------

// An animated value: text as written (a single value, set's to), an
// interpolated number, or an interpolated colour.
struct TSvgAnimValue {
  enum class TKind : uint8_t { Text, Number, Color };
  TKind Kind = TKind::Text;
  double Num = 0;
  TColor32 Color = gr32::clBlack32;
  const std::string* Text = nullptr;  // Kind Text; owned by the TSvgAnim
  const TSvgStyle* TextStyle = nullptr;  // Kind Text on a paint property: the text read as that property
};

enum class TSvgAnimType : uint8_t { Attr, Set, Transform };
enum class TSvgXformType : uint8_t { Translate, Scale, Rotate, SkewX, SkewY, Other };

// One animation element read for evaluation: timing, values and target.
struct TSvgAnim {
  TSvgAnimType Type = TSvgAnimType::Attr;
  std::string Name;                   // attributeName, trimmed; empty: does nothing
  TSvgAttrId Target = TSvgAttrId::Other;
  bool IsColor = false;               // values interpolate as colours
  double Begin = 0, Dur = 0, Rep = 1, LoopPeriod = 0;  // seconds; Rep -1 = indefinite
  bool Freeze = false;
  std::vector<double> KeyTimes;       // one per value; empty: evenly spaced
  std::vector<std::array<double, 4>> Splines;  // per segment (calcMode spline), may be short
  std::vector<std::string> Texts;     // the values as text
  std::vector<double> Nums;           // their leading numbers
  std::vector<TColor32> Colors;       // their colours (IsColor)
  std::vector<TSvgStyle> TextStyles;  // Texts read as the paint property Target (single values, set)
  TSvgXformType Xform = TSvgXformType::Translate;
  std::vector<std::array<double, 3>> XfNums;  // Transform: up to three numbers per value
  std::vector<int> XfCounts;                  // how many each value had
};

// Reads the animation element A of the element Parent; false when it
// animates nothing (no attribute name, or not an animation element).
bool PrepareAnim(const TSvgNode& Parent, const TSvgNode& A, const TSvgIdMap* Ids, TSvgAnim& P);
// The value of an attribute animation at T: false when inactive. Clear is
// set when the value removes an earlier animation's value (a set without
// to).
bool EvalAnim(const TSvgAnim& P, double T, TSvgAnimValue& V, bool& Clear);
// A transform animation's matrix at T: false when inactive.
bool EvalAnimXform(const TSvgAnim& P, double T, TSvgMatrix& M);

// Animated attribute values of one element at one time, by id (at most
// one per id, so a fixed array: evaluating a frame allocates nothing).
struct TSvgAnimOverrides {
  struct TItem {
    TSvgAttrId Id;
    TSvgAnimValue Value;
  };
  TItem Items[size_t(TSvgAttrId::Other)];
  int Count = 0;
  const TSvgAnimValue* Find(TSvgAttrId Id) const {
    for (int I = 0; I < Count; ++I)
      if (Items[I].Id == Id) return &Items[I].Value;
    return nullptr;
  }
  void Set(TSvgAttrId Id, const TSvgAnimValue& V);  // Id below Other
  void Remove(TSvgAttrId Id);
};

// --- the cache --------------------------------------------------------------------

struct TSvgNodeCache {
  const TSvgNode* Node = nullptr;
  uint32_t Descendants = 0;          // entries of the subtree after this one (document order)
  bool HasTransform = false;         // the element has a transform attribute
  TSvgMatrix Transform;              // its matrix; valid when HasTransform
  bool HasGeometry = false;          // Paints and Path are valid
  bool Paints = false;               // the shape builds an outline
  TSvgFlattenedPath Path;            // the outline's commands in user units
  TSvgStyle Style;                   // the paint properties
  const TSvgNode* Clip = nullptr;    // the clipPath element it refers to
  std::vector<TSvgAnim> Anims;       // its animation children, document order
  // What clip paths read of their content and of themselves.
  bool Hidden = false;               // display none, visibility hidden or collapse
  int8_t ClipRule = -1;              // clip-rule: -1 not given, 1 evenodd, 0 any other value
  bool BoxUnits = false;             // a clipPath with clipPathUnits objectBoundingBox
};

struct TSvgRenderCache {
  std::vector<TSvgNodeCache> Nodes;  // every element, document order (depth first)
  TSvgIdMap Ids;                     // the tree's elements by id
  std::unordered_map<const TSvgNode*, uint32_t> Index;  // each element's entry in Nodes

  // Node's entry; nil when the cache does not hold it (a render of a
  // subtree whose clip path lies outside it).
  const TSvgNodeCache* Find(const TSvgNode& Node) const {
    const auto It = Index.find(&Node);
    return It == Index.end() ? nullptr : &Nodes[It->second];
  }
  // Fills Index from Nodes.
  void Reindex();
};

// The size percentages of lengths refer to: the root view box, else its
// width and height, else 100 x 100.
void RootViewport(const TSvgNode& Root, double& W, double& H);
void BuildRenderCache(const TSvgNode& Root, TSvgRenderCache& Cache);
// Renders with Cache built for Root by BuildRenderCache. With a Window, Bmp
// holds only that part of the TargetW x TargetH picture (see
// TKwSvgDocument::RenderPartAt).
bool RenderSvgTreeCached(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                         double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity,
                         const TSvgRenderCache& Cache, const rtl::TRect* Window = nullptr);

}  // namespace riduze::svgdetail
