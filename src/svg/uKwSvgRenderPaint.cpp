// uKwSvgRender, painting: the view-box fit, the element walk with the
// inherited context, and fills and strokes through the polygon rasteriser.
//
// Shapes are built in user units, mapped to pixels with the element's
// matrix and handed to the rasteriser, which clips huge coordinates itself
// and ignores polygons with non-finite points. Strokes are built from the
// pixel-space outline, so a non-uniform scale gives a uniform width (the
// geometric mean of the two scales).

#include <algorithm>
#include <cmath>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Dash.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/RasterUnion.h"
#include "platform/gr32/Stroke.h"
#include "src/svg/detail/SvgRenderCache.h"
#include "src/svg/detail/SvgServers.h"
#include "src/svg/detail/SvgText.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

using namespace svgdetail;

TColor32 ApplyAlpha(TColor32 Color, double Mul) {
  double A = std::nearbyint(double(Color >> 24) / 255.0 * Mul * 255.0);
  if (!(A > 0)) A = 0;
  if (A > 255) A = 255;
  return gr32::SetAlpha(Color, uint8_t(A));
}

void FillPolys(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, const TSvgContext& Ctx,
               bool UseOverride, TColor32 OverrideColor) {
  if (!Ctx.HasFill || Polys.empty()) return;
  const TColor32 C = ApplyAlpha(UseOverride ? OverrideColor : Ctx.FillColor, Ctx.FillOpacity * Ctx.Opacity);
  if ((C >> 24) == 0) return;
  gr32::PolyPolygonFS(Bmp, Polys, C, Ctx.EvenOdd ? gr32::pfAlternate : gr32::pfWinding);
}

namespace {

// Dash patterns that would cut one shape into more pieces than this are
// drawn solid: at that density the dashes blend into a line anyway.
constexpr double kMaxDashesPerShape = 20000;

double OutlineLength(const TArrayOfFloatPoint& P, bool Closed) {
  double L = 0;
  for (size_t I = 1; I < P.size(); ++I) L += std::hypot(P[I].X - P[I - 1].X, P[I].Y - P[I - 1].Y);
  if (Closed && P.size() > 1) L += std::hypot(P.front().X - P.back().X, P.front().Y - P.back().Y);
  return L;
}

// The dash lengths of a dash list in pixels (an odd list repeated once);
// empty for a solid line.
gr32::TArrayOfFloat DashesOf(const TSvgDashArray& A, double Scale) {
  gr32::TArrayOfFloat D;
  if (A.Empty()) return D;
  D.reserve(size_t(A.Count) * 2);
  for (int I = 0; I < A.Count; ++I) D.push_back(float(A.V[I] * Scale));
  if (A.Count % 2 == 1)
    for (int I = 0; I < A.Count; ++I) D.push_back(float(A.V[I] * Scale));
  return D;
}

}  // namespace

namespace {

constexpr double kMiterLimit = 4;

gr32::TEndStyle CapOf(const TSvgContext& Ctx) {
  return Ctx.LineCap == 1 ? gr32::esRound : (Ctx.LineCap == 2 ? gr32::esSquare : gr32::esButt);
}
gr32::TJoinStyle JoinOf(const TSvgContext& Ctx) {
  return Ctx.LineJoin == 1 ? gr32::jsRound : (Ctx.LineJoin == 2 ? gr32::jsBevel : gr32::jsMiter);
}

// The outline of a stroke around Polys (one closed flag per sub-path) in
// the polygons' own space: width W there, dashes scaled by S. One polygon
// list per sub-path (all dashes of a dashed stroke form one list); each
// list is filled with the non-zero rule.
std::vector<TArrayOfArrayOfFloatPoint> StrokeOutlines(const TArrayOfArrayOfFloatPoint& Polys,
                                                      const std::vector<uint8_t>& ClosedFlags, const TSvgContext& Ctx,
                                                      double W, double S) {
  const gr32::TEndStyle Cap = CapOf(Ctx);
  const gr32::TJoinStyle Join = JoinOf(Ctx);
  auto IsClosed = [&](size_t I) { return I < ClosedFlags.size() && ClosedFlags[I] != 0; };
  std::vector<TArrayOfArrayOfFloatPoint> Out;
  const gr32::TArrayOfFloat Dashes = DashesOf(Ctx.DashArray, S);
  if (!Dashes.empty()) {
    double Period = 0;
    for (double X : Dashes) Period += X;
    double Length = 0;
    for (size_t I = 0; I < Polys.size(); ++I) Length += OutlineLength(Polys[I], IsClosed(I));
    const double Count = Length / Period * double(Dashes.size());
    if (Period > 0 && std::isfinite(Count) && Count <= kMaxDashesPerShape) {
      TArrayOfArrayOfFloatPoint Pieces;
      for (size_t I = 0; I < Polys.size(); ++I) {
        const auto& P = Polys[I];
        const bool Closed = IsClosed(I);
        TArrayOfArrayOfFloatPoint D = gr32::BuildDashedLine(P, Dashes, Ctx.DashOffset * S, Closed);
        // On a closed outline a dash that runs through the start point
        // comes out as a last and a first piece: join them, so that the
        // corner at the start gets a join instead of two caps.
        if (Closed && D.size() >= 2 && !P.empty() && !D.front().empty() && !D.back().empty() &&
            D.front().front() == P.front() && D.back().back() == P.front()) {
          D.back().insert(D.back().end(), D.front().begin() + 1, D.front().end());
          D.erase(D.begin());
        }
        for (auto& Piece : D) Pieces.push_back(std::move(Piece));
      }
      Out.push_back(gr32::BuildPolyPolyline(Pieces, false, W, Join, Cap, kMiterLimit));
      return Out;
    }
  }
  for (size_t I = 0; I < Polys.size(); ++I) {
    const auto& P = Polys[I];
    // An open sub-path that ends where it starts, with round caps and
    // joins, has the outline of the closed one; stroked open, its two caps
    // overlap the line and the rasteriser would add their coverage on the
    // edge pixels (a circle drawn as two arcs without a close came out
    // bolder where it starts).
    // A closed sub-path whose last point lies on its first (a close after
    // an arc back to the start) drops it: the closing edge of almost no
    // length would turn back on itself.
    const bool EndsMeet = P.size() > 2 && std::fabs(P.front().X - P.back().X) < 1e-3 &&
                          std::fabs(P.front().Y - P.back().Y) < 1e-3;
    if (EndsMeet && (IsClosed(I) || (Cap == gr32::esRound && Join == gr32::jsRound))) {
      TArrayOfFloatPoint Q(P.begin(), P.end() - 1);
      TArrayOfArrayOfFloatPoint O = gr32::BuildPolyline(Q, true, W, Join, Cap, kMiterLimit);
      if (!O.empty()) Out.push_back(std::move(O));
      continue;
    }
    TArrayOfArrayOfFloatPoint O = gr32::BuildPolyline(P, IsClosed(I), W, Join, Cap, kMiterLimit);
    if (!O.empty()) Out.push_back(std::move(O));
  }
  return Out;
}

TArrayOfArrayOfFloatPoint Concat(std::vector<TArrayOfArrayOfFloatPoint>&& Groups) {
  TArrayOfArrayOfFloatPoint R;
  for (auto& G : Groups)
    for (auto& P : G) R.push_back(std::move(P));
  return R;
}

// Paints the union of a stroke's outlines with one colour. The outlines of
// its pieces overlap (joins over segments, sub-paths over each other): the
// area-summing fill would count an edge pixel once per piece and make
// thin strokes bolder than they are, so the stroke's coverage is that of
// the union.
void FillUnion(gr32::TCustomBitmap32& Bmp, std::vector<TArrayOfArrayOfFloatPoint>&& Groups, TColor32 C) {
  const TArrayOfArrayOfFloatPoint All = Concat(std::move(Groups));
  if (All.empty()) return;
  gr32::RasterizeCoverageUnion(All, gr32::pfWinding, rtl::TRect{0, 0, Bmp.Width(), Bmp.Height()},
                               [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
                                 gr32::BlendColorCoverage(C, Cov, Bmp.ScanLine(Y) + X, Count);
                               });
}

}  // namespace

void StrokePolys(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, const TSvgContext& Ctx,
                 bool UseOverride, TColor32 OverrideColor, bool Closed) {
  if (!Ctx.HasStroke || Polys.empty()) return;
  const TColor32 C = ApplyAlpha(UseOverride ? OverrideColor : Ctx.StrokeColor, Ctx.StrokeOpacity * Ctx.Opacity);
  if ((C >> 24) == 0) return;
  const double S = MatrixScale(Ctx.Matrix);
  const double W = std::max(Ctx.StrokeWidth * S, 0.2);
  if (!std::isfinite(W)) return;
  const std::vector<uint8_t> Flags(Polys.size(), Closed ? 1 : 0);
  FillUnion(Bmp, StrokeOutlines(Polys, Flags, Ctx, W, S), C);
}

namespace {

// The font size that em-based units of Node resolve against: the nearest
// font-size attribute on the way up (in pixels; 16 when there is none).
double FontSizeOf(const TSvgNode* Node) {
  for (int Depth = 0; Node && Depth <= kSvgMaxDepth; Node = Node->Parent, ++Depth) {
    const std::string& F = Node->Attr("font-size");
    if (F.empty()) continue;
    const std::string_view T = Trim(F);
    const double V = SvgStrToFloat(T);
    if (EndsWith(T, "%")) return V / 100 * FontSizeOf(Node->Parent);
    if (EndsWith(T, "em")) return V * FontSizeOf(Node->Parent);
    if (V > 0 && std::isfinite(V)) return V;
  }
  return 16;
}

enum class TAxis : uint8_t { X, Y, Other };

// A length attribute in user units: the absolute units, font-relative
// units (em, ex, ic as one em, lh and rlh as the normal line height of 1.2
// em) and percentages of the viewport. Invalid text reads as Fallback.
double LengthOf(const TSvgNode& Node, std::string_view S, TAxis Axis, const TSvgContext& Ctx, double Fallback) {
  const std::string_view T = Trim(S);
  if (T.empty()) return Fallback;
  TNumScanner Sc;
  NumInit(Sc, T);
  double V;
  if (!NumNext(Sc, V)) return Fallback;
  // "2em" and "1ex": the number reader takes the e as an exponent mark.
  if (Sc.Pos > 0 && (T[Sc.Pos - 1] == 'e' || T[Sc.Pos - 1] == 'E')) {
    --Sc.Pos;
    V = SvgStrToFloat(T.substr(0, Sc.Pos));
  }
  const std::string Unit = Lower(Trim(T.substr(Sc.Pos)));
  if (Unit.empty() || Unit == "px") return V;
  if (Unit == "%") {
    const double W = Ctx.ViewportW, H = Ctx.ViewportH;
    const double Ref = Axis == TAxis::X ? W : Axis == TAxis::Y ? H : std::sqrt((W * W + H * H) / 2);
    return V / 100 * Ref;
  }
  if (Unit == "in") return V * 96;
  if (Unit == "cm") return V * 96 / 2.54;
  if (Unit == "mm") return V * 96 / 25.4;
  if (Unit == "q") return V * 96 / 101.6;
  if (Unit == "pt") return V * 96 / 72;
  if (Unit == "pc") return V * 16;
  if (Unit == "em" || Unit == "ic") return V * FontSizeOf(&Node);
  if (Unit == "ex") return V * FontSizeOf(&Node) / 2;
  if (Unit == "lh") return V * FontSizeOf(&Node) * 1.2;
  if (Unit == "rlh") {
    const TSvgNode* R = &Node;
    for (int D = 0; R->Parent && D <= kSvgMaxDepth; ++D) R = R->Parent;
    return V * FontSizeOf(R) * 1.2;
  }
  return Fallback;
}

// Builds the outline of a shape element into Path; false when the element
// paints nothing (not a shape, or a size or radius that is not positive).
// Ov holds animated geometry, if any.
bool BuildShape(const TSvgNode& Node, const TSvgAnimOverrides* Ov, const TSvgContext& Ctx, TSvgFlattenedPath& Path) {
  if (Ov && Ov->Count == 0) Ov = nullptr;
  auto Len = [&](TSvgAttrId Id, TAxis Axis, double Fallback = 0) {
    if (Ov)
      if (const TSvgAnimValue* V = Ov->Find(Id)) {
        if (V->Kind == TSvgAnimValue::TKind::Number) return V->Num;
        if (V->Kind == TSvgAnimValue::TKind::Text && V->Text) return LengthOf(Node, *V->Text, Axis, Ctx, Fallback);
      }
    return LengthOf(Node, Node.Attr(SvgAttrName(Id)), Axis, Ctx, Fallback);
  };
  // Path data and point lists: an interpolated number stands for its text.
  std::string NumText;
  auto Text = [&](TSvgAttrId Id) -> std::string_view {
    if (Ov)
      if (const TSvgAnimValue* V = Ov->Find(Id)) {
        if (V->Kind == TSvgAnimValue::TKind::Text && V->Text) return *V->Text;
        NumText = SvgNumToStr(V->Num);
        return NumText;
      }
    return Node.Attr(SvgAttrName(Id));
  };
  using enum TSvgAttrId;
  switch (Node.Kind) {
    case TSvgKind::Path:
      BuildPathData(Path, Text(D));
      break;
    case TSvgKind::Rect: {
      const double W = Len(Width, TAxis::X), H = Len(Height, TAxis::Y);
      if (!(W > 0 && H > 0)) return false;
      // A missing or negative radius is automatic (the other one, else 0);
      // a radius of 0 gives square corners.
      double RX = Len(Rx, TAxis::X, -1), RY = Len(Ry, TAxis::Y, -1);
      if (RX < 0) RX = RY;
      if (RY < 0) RY = RX;
      if (RX > 0 && RY > 0)
        BuildRect(Path, Len(X, TAxis::X), Len(Y, TAxis::Y), W, H, RX, RY);
      else
        BuildRect(Path, Len(X, TAxis::X), Len(Y, TAxis::Y), W, H, 0, 0);
      break;
    }
    case TSvgKind::Circle: {
      const double Rad = Len(R, TAxis::Other);
      if (!(Rad > 0)) return false;
      BuildEllipse(Path, Len(Cx, TAxis::X), Len(Cy, TAxis::Y), Rad, Rad);
      break;
    }
    case TSvgKind::Ellipse: {
      // A missing or negative radius is automatic: the other one.
      double RX = Len(Rx, TAxis::X, -1), RY = Len(Ry, TAxis::Y, -1);
      if (RX < 0) RX = RY;
      if (RY < 0) RY = RX;
      if (!(RX > 0 && RY > 0)) return false;
      BuildEllipse(Path, Len(Cx, TAxis::X), Len(Cy, TAxis::Y), RX, RY);
      break;
    }
    case TSvgKind::Polygon:
      BuildPoints(Path, Text(Points), true);
      break;
    case TSvgKind::Polyline:
      BuildPoints(Path, Text(Points), false);
      break;
    case TSvgKind::Line:
      Path.MoveTo(TFloatPoint{Len(X1, TAxis::X), Len(Y1, TAxis::Y)});
      Path.LineTo(TFloatPoint{Len(X2, TAxis::X), Len(Y2, TAxis::Y)});
      break;
    default:
      return false;
  }
  Path.EndPath();
  return true;
}

bool IsFinite(const TSvgMatrix& M) {
  return std::isfinite(M.a) && std::isfinite(M.b) && std::isfinite(M.c) && std::isfinite(M.d) &&
         std::isfinite(M.e) && std::isfinite(M.f);
}

// True when an animation of the element may change one of its geometry
// attributes (transform animations only add a matrix).
bool HasGeometryAnimation(const std::vector<TSvgAnim>& Anims) {
  for (const TSvgAnim& A : Anims)
    if (A.Type != TSvgAnimType::Transform && A.Target >= TSvgAttrId::X && A.Target < TSvgAttrId::Other) return true;
  return false;
}

// The largest factor by which M stretches a length: the larger singular
// value of its linear part.
double MaxStretch(const TSvgMatrix& M) {
  const double P = (M.a * M.a + M.b * M.b + M.c * M.c + M.d * M.d) / 2;
  const double Det = M.a * M.d - M.b * M.c;
  const double Q = std::sqrt(std::max(0.0, P * P - Det * Det));
  return std::sqrt(P + Q);
}

// True when M keeps angles and scales all directions alike (rotation,
// uniform scale, reflection): a stroke built after it is the same as one
// built before it.
bool IsSimilarity(const TSvgMatrix& M) {
  const double S = std::fabs(M.a) + std::fabs(M.b) + std::fabs(M.c) + std::fabs(M.d);
  const double Eps = 1e-9 * S;
  return (std::fabs(M.a - M.d) <= Eps && std::fabs(M.b + M.c) <= Eps) ||
         (std::fabs(M.a + M.d) <= Eps && std::fabs(M.b - M.c) <= Eps);
}

bool AllFinite(const TArrayOfArrayOfFloatPoint& Polys) {
  for (const auto& P : Polys)
    for (const auto& Pt : P)
      if (!std::isfinite(Pt.X) || !std::isfinite(Pt.Y)) return false;
  return true;
}

// Paints one shape: its user-space outline filled and stroked with the
// context. The stroke is built in user space and transformed with the
// shape, so a skew or a non-uniform scale shapes the stroke as it shapes
// the outline; when the matrix is a similarity it is built after the
// transform, which gives the same outline with less work.
void PaintShape(gr32::TCustomBitmap32& Bmp, const TSvgOutline& User, const TSvgContext& Ctx, bool UseOverride,
                TColor32 OverrideColor) {
  if (User.Polys.empty()) return;
  const TArrayOfArrayOfFloatPoint Device = TransformPolys(User.Polys, Ctx.Matrix);
  if (!AllFinite(Device)) return;
  // Gradients need the shape's user-space box (objectBoundingBox units).
  TSvgBox Box;
  svgdetail::TSvgGradient G;
  const bool FillGrad = Ctx.HasFill && Ctx.FillServer && !UseOverride && Ctx.Ids;
  const bool StrokeGrad = Ctx.HasStroke && Ctx.StrokeServer && !UseOverride && Ctx.Ids;
  if (FillGrad || StrokeGrad)
    for (const auto& P : User.Polys)
      for (const auto& Pt : P) Box.Add(Pt.X, Pt.Y);
  if (FillGrad) {
    if (ResolveGradient(*Ctx.FillServer, *Ctx.Ids, Ctx, G))
      FillGradient(Bmp, Device, Ctx.EvenOdd ? gr32::pfAlternate : gr32::pfWinding, TSvgCoverage::Area, G, Ctx.Matrix, Box,
                   Ctx.FillOpacity * Ctx.Opacity);
  } else {
    FillPolys(Bmp, Device, Ctx, UseOverride, OverrideColor);
  }
  if (!Ctx.HasStroke) return;
  const TColor32 C = ApplyAlpha(UseOverride ? OverrideColor : Ctx.StrokeColor, Ctx.StrokeOpacity * Ctx.Opacity);
  if (!StrokeGrad && (C >> 24) == 0) return;
  if (!(Ctx.StrokeWidth > 0)) return;
  bool HaveStrokeGrad = false;
  if (StrokeGrad) {
    HaveStrokeGrad = ResolveGradient(*Ctx.StrokeServer, *Ctx.Ids, Ctx, G);
    if (!HaveStrokeGrad) return;
  }
  auto Paint = [&](std::vector<TArrayOfArrayOfFloatPoint>&& Groups) {
    if (Groups.empty()) return;
    if (HaveStrokeGrad)
      FillGradient(Bmp, Concat(std::move(Groups)), gr32::pfWinding, TSvgCoverage::Union, G, Ctx.Matrix, Box,
                   Ctx.StrokeOpacity * Ctx.Opacity);
    else
      FillUnion(Bmp, std::move(Groups), C);
  };
  if (IsSimilarity(Ctx.Matrix)) {
    const double S = MatrixScale(Ctx.Matrix);
    const double W = std::max(Ctx.StrokeWidth * S, 0.2);
    if (!std::isfinite(W)) return;
    Paint(StrokeOutlines(Device, User.Closed, Ctx, W, S));
    return;
  }
  // Stroke in user space scaled by the matrix's largest stretch K, so that
  // the stroker's round parts are as fine as on the device, then map the
  // outline with the rest of the matrix.
  const double K = MaxStretch(Ctx.Matrix);
  if (!(K > 0) || !std::isfinite(K)) return;
  const TSvgMatrix Pre = MatScale(K, K);
  const TArrayOfArrayOfFloatPoint Scaled = TransformPolys(User.Polys, Pre);
  const double W = std::max(Ctx.StrokeWidth * K, 0.2);
  if (!std::isfinite(W)) return;
  std::vector<TArrayOfArrayOfFloatPoint> Groups = StrokeOutlines(Scaled, User.Closed, Ctx, W, K);
  const TSvgMatrix Post = MatMul(Ctx.Matrix, MatScale(1 / K, 1 / K));
  for (auto& G : Groups) {
    G = TransformPolys(G, Post);
    if (!AllFinite(G)) return;
  }
  Paint(std::move(Groups));
}

// The opacity of Node itself (animated value first; the style attribute
// and sheets have been folded into Ctx by ApplyPaintAttrs).
double OwnOpacity(double ParentOpacity, const TSvgContext& Ctx) {
  if (!(ParentOpacity > 0)) return 1;
  return std::clamp(Ctx.Opacity / ParentOpacity, 0.0, 1.0);
}

// True when painting the subtree can put more than one layer of paint on
// a pixel: more than one shape, or one shape with both fill and stroke.
// Then group opacity must composite the group as a whole.
bool MayOverlap(const TSvgNode& Node, int& Shapes, int Depth = 0) {
  if (Depth > kSvgMaxDepth) return true;
  if (IsShapeKind(Node.Kind)) return ++Shapes > 1;
  if (!IsContainerKind(Node.Kind)) return false;
  for (const auto& C : Node.Children)
    if (MayOverlap(*C, Shapes, Depth + 1)) return true;
  return false;
}

// Paints into a cleared layer of Bmp's size, then blends the layer onto Bmp
// with Alpha, each pixel scaled by Mask when there is one.
// The layer covers Area of Bmp only (its pixel (0, 0) is Area's top left).
template <class F>
void PaintInLayer(gr32::TCustomBitmap32& Bmp, const rtl::TRect& Area, double Alpha, const uint8_t* Mask, F&& Paint) {
  const uint8_t M = uint8_t(std::clamp(std::nearbyint(Alpha * 255), 0.0, 255.0));
  if (M == 0 || Area.Right <= Area.Left || Area.Bottom <= Area.Top) return;
  gr32::TBitmap32 Layer;
  Layer.SetSize(Area.Right - Area.Left, Area.Bottom - Area.Top);
  Layer.SetDrawMode(gr32::dmBlend);
  Layer.Clear(0);
  Paint(Layer);
  BlendLayer(Bmp, Layer, Area.Left, Area.Top, M, Mask);
}

// --- clip paths ---------------------------------------------------------------

// Nested clip paths deeper than this clip everything away.
constexpr int kMaxClipNesting = 16;

bool IsHiddenText(const TSvgNode& N) {
  const std::string D = TrimLower(N.Attr("display"));
  const std::string V = TrimLower(N.Attr("visibility"));
  return D == "none" || V == "hidden" || V == "collapse";
}

// The clip path an element refers to, nil when it refers to none. Invalid
// is set when the reference does not name a clipPath element (the element
// is then drawn unclipped).
const TSvgNode* ClipOf(const TSvgNode& Node, const TSvgIdMap* Ids) {
  const std::string& V = Node.Attr("clip-path");
  if (V.empty() || !Ids) return nullptr;
  const std::string_view Id = UrlReference(V);
  if (Id.empty()) return nullptr;
  const TSvgNode* C = Ids->Find(Id);
  return C && C->Kind == TSvgKind::ClipPath && !C->Foreign ? C : nullptr;
}

// What clip paths and bounding boxes read of an element: its prepared entry
// when the render's cache holds it, so a render reads no attribute text;
// else (a subtree render reaching a clip path outside the subtree) the
// attributes themselves.
class TSvgElement {
 public:
  TSvgElement(const TSvgNode& Node, const TSvgRenderCache& Cache) : FNode(Node), FEntry(Cache.Find(Node)) {}
  const TSvgNode& Node() const { return FNode; }
  TSvgMatrix Transform() const {
    if (FEntry) return FEntry->HasTransform ? FEntry->Transform : TSvgMatrix{};
    const std::string& T = FNode.Attr("transform");
    return T.empty() ? TSvgMatrix{} : ParseTransform(T);
  }
  bool Hidden() const { return FEntry ? FEntry->Hidden : IsHiddenText(FNode); }
  // -1 not given, 1 evenodd, 0 another value.
  int ClipRule() const {
    if (FEntry) return FEntry->ClipRule;
    const std::string R = TrimLower(FNode.Attr("clip-rule"));
    return R.empty() ? -1 : R == "evenodd" ? 1 : 0;
  }
  bool BoxUnits() const {
    return FEntry ? FEntry->BoxUnits : TrimLower(FNode.Attr("clipPathUnits")) == "objectboundingbox";
  }
  const TSvgNode* Clip(const TSvgIdMap* Ids) const { return FEntry ? FEntry->Clip : ClipOf(FNode, Ids); }
  // The shape's outline without animated values; false when it has none.
  bool Outline(const TSvgContext& Ctx, TSvgFlattenedPath& Path) const {
    if (FEntry && FEntry->HasGeometry) {
      if (FEntry->Paints) FEntry->Path.Replay(Path);
      return FEntry->Paints;
    }
    return BuildShape(FNode, nullptr, Ctx, Path);
  }

 private:
  const TSvgNode& FNode;
  const TSvgNodeCache* FEntry;
};

// The bounding box of Node's geometry in the space M maps its user space
// into (M includes nothing of Node's own transform).
void AddBox(const TSvgNode& Node, const TSvgMatrix& M, const TSvgContext& Ctx, const TSvgRenderCache& Cache,
            TSvgBox& Box, int Depth) {
  if (Depth > kSvgMaxDepth || Node.Foreign) return;
  if (IsShapeKind(Node.Kind)) {
    TSvgFlattenedPath Path(kSvgDeviceTolerance / std::max(MaxStretch(Ctx.Matrix), 1e-30));
    if (!TSvgElement(Node, Cache).Outline(Ctx, Path)) return;
    for (const auto& P : Path.TakePath())
      for (const auto& Pt : P) {
        const TFloatPoint Q = MatApply(M, Pt);
        Box.Add(Q.X, Q.Y);
      }
    return;
  }
  if (!IsContainerKind(Node.Kind)) return;
  for (const auto& C : Node.Children)
    AddBox(*C, MatMul(M, TSvgElement(*C, Cache).Transform()), Ctx, Cache, Box, Depth + 1);
}

using TMask = std::vector<uint8_t>;

// What building one clip mask needs besides the clip path.
struct TClipJob {
  const TSvgContext& Ctx;
  const TSvgRenderCache& Cache;
  int32_t W, H;                              // the mask's size
  std::vector<const TSvgNode*> Active = {};  // clip paths being built, outermost first
};

// The matrix of a clip path's content for an element drawn with M whose
// user-space box is Box; false when objectBoundingBox units meet a box
// without area (everything is clipped away).
bool ClipContentMatrix(const TSvgElement& Clip, const TSvgMatrix& M, const TSvgBox& Box, TSvgMatrix& CM) {
  CM = MatMul(M, Clip.Transform());
  if (!Clip.BoxUnits()) return true;
  if (!(Box.Valid && Box.W() > 0 && Box.H() > 0)) return false;
  CM = MatMul(CM, MatMul(MatTranslate(Box.X0, Box.Y0), MatScale(Box.W(), Box.H())));
  return true;
}

// The device pixels a clip path can let through, within Bounds.
rtl::TRect ClipArea(const TSvgNode& ClipNode, const TSvgMatrix& M, const TSvgBox& Box, const TSvgContext& Ctx,
                    const TSvgRenderCache& Cache, const rtl::TRect& Bounds) {
  TSvgMatrix CM;
  if (!ClipContentMatrix(TSvgElement(ClipNode, Cache), M, Box, CM)) return rtl::TRect{0, 0, 0, 0};
  TSvgBox D;
  for (const auto& C : ClipNode.Children) {
    if (C->Foreign || !IsShapeKind(C->Kind)) continue;
    const TSvgElement E(*C, Cache);
    if (!E.Hidden()) AddBox(*C, MatMul(CM, E.Transform()), Ctx, Cache, D, 0);
  }
  if (!D.Valid) return rtl::TRect{0, 0, 0, 0};
  auto Clamp = [](double V, int32_t Lo, int32_t Hi) { return int32_t(std::clamp(V, double(Lo), double(Hi))); };
  return rtl::TRect{Clamp(std::floor(D.X0) - 1, Bounds.Left, Bounds.Right), Clamp(std::floor(D.Y0) - 1, Bounds.Top, Bounds.Bottom),
                    Clamp(std::ceil(D.X1) + 1, Bounds.Left, Bounds.Right),
                    Clamp(std::ceil(D.Y1) + 1, Bounds.Top, Bounds.Bottom)};
}

bool BuildClipMask(const TSvgNode& ClipNode, const TSvgMatrix& M, const TSvgBox& Box, TClipJob& Job, TMask& Mask);

// Multiplies Mask by the mask of the clip path Clip (none: nil), if any. A
// reference back to a clip path that is being built is ignored, which
// breaks the cycle where it closes.
bool IntersectClip(const TSvgNode* Clip, const TSvgMatrix& M, const TSvgBox& Box, TClipJob& Job, TMask& Mask) {
  if (!Clip || std::find(Job.Active.begin(), Job.Active.end(), Clip) != Job.Active.end()) return true;
  TMask Inner;
  if (!BuildClipMask(*Clip, M, Box, Job, Inner)) return false;
  for (size_t I = 0; I < Mask.size(); ++I) Mask[I] = gr32::MulDiv255(Mask[I], Inner[I]);
  return true;
}

// The coverage (W x H bytes) of the clip path ClipNode for an element drawn
// with the matrix M whose user-space box is Box: the union of its
// children's shapes, each with its clip-rule and own clip path, then
// intersected with the clip path's own clip path. False when clip paths
// nest deeper than kMaxClipNesting (the element is then not drawn).
bool BuildClipMask(const TSvgNode& ClipNode, const TSvgMatrix& M, const TSvgBox& Box, TClipJob& Job, TMask& Mask) {
  if (Job.Active.size() >= size_t(kMaxClipNesting) ||
      std::find(Job.Active.begin(), Job.Active.end(), &ClipNode) != Job.Active.end())
    return false;
  Job.Active.push_back(&ClipNode);
  Mask.assign(size_t(Job.W) * size_t(Job.H), 0);
  const TSvgElement Clip(ClipNode, Job.Cache);
  TSvgMatrix CM;
  bool Ok = true;
  if (!ClipContentMatrix(Clip, M, Box, CM)) CM = TSvgMatrix{0, 0, 0, 0, 0, 0};  // everything clipped away
  const int ClipRule = Clip.ClipRule();
  // The first shape renders straight into the (empty) mask, where the
  // union with it is the shape itself.
  bool First = true;
  TMask Child;
  for (const auto& C : ClipNode.Children) {
    if (!Ok) break;
    if (C->Foreign || !IsShapeKind(C->Kind)) continue;
    const TSvgElement E(*C, Job.Cache);
    if (E.Hidden()) continue;
    const TSvgMatrix ChildM = MatMul(CM, E.Transform());
    if (!IsFinite(ChildM)) continue;
    TSvgContext CC = Job.Ctx;
    CC.Matrix = ChildM;
    TSvgFlattenedPath Path(kSvgDeviceTolerance / std::max(MaxStretch(ChildM), 1e-30));
    if (!E.Outline(CC, Path)) continue;
    const TArrayOfArrayOfFloatPoint Polys = TransformPolys(Path.TakePath(), ChildM);
    if (Polys.empty() || !AllFinite(Polys)) continue;
    const int Rule = E.ClipRule() >= 0 ? E.ClipRule() : ClipRule;
    TMask& Into = First ? Mask : Child;
    if (!First) Child.resize(Mask.size());
    gr32::RenderCoverageMask(Polys, Rule == 1 ? gr32::pfAlternate : gr32::pfWinding, Into.data(), Job.W, Job.H,
                             Job.W);
    // A child's own clip path applies in the child's user space.
    if (const TSvgNode* Own = E.Clip(Job.Ctx.Ids)) {
      TSvgBox ChildBox;
      AddBox(*C, TSvgMatrix{}, CC, Job.Cache, ChildBox, 0);
      Ok = IntersectClip(Own, ChildM, ChildBox, Job, Into);
    }
    if (!First)
      for (size_t I = 0; Ok && I < Mask.size(); ++I)
        if (Child[I]) Mask[I] = uint8_t(Mask[I] + Child[I] - gr32::MulDiv255(Mask[I], Child[I]));
    First = false;
  }
  if (Ok) Ok = IntersectClip(Clip.Clip(Job.Ctx.Ids), M, Box, Job, Mask);
  Job.Active.pop_back();
  return Ok;
}

// What stays the same for a whole render.
struct TRenderJob {
  const TSvgRenderCache& Cache;
  bool UseOverride;
  TColor32 OverrideColor;
};

// The animated transform and values of a prepared element at time T; the
// animated paint properties go into AnimStyle.
void EvalNodeAnims(const TSvgNodeCache& NC, double T, TSvgAnimOverrides& Ov, TSvgMatrix& XMat, bool& HasX,
                   TSvgStyle& AnimStyle) {
  for (const TSvgAnim& A : NC.Anims) {
    if (A.Type == TSvgAnimType::Transform) {
      TSvgMatrix M;
      if (!EvalAnimXform(A, T, M)) continue;
      XMat = HasX ? MatMul(XMat, M) : M;
      HasX = true;
      continue;
    }
    if (A.Target == TSvgAttrId::Other) continue;  // nothing the renderer reads
    TSvgAnimValue V;
    bool Clear;
    if (!EvalAnim(A, T, V, Clear)) continue;
    if (Clear)
      Ov.Remove(A.Target);
    else
      Ov.Set(A.Target, V);
  }
  for (int I = 0; I < Ov.Count; ++I) {
    const TSvgAttrId Id = Ov.Items[I].Id;
    if (!IsPaintProp(Id)) continue;
    const TSvgAnimValue& V = Ov.Items[I].Value;
    AnimStyle.Replaced |= uint16_t(1u << unsigned(Id));
    switch (V.Kind) {
      case TSvgAnimValue::TKind::Text:
        if (V.TextStyle) AnimStyle.CopyProp(Id, *V.TextStyle);
        break;
      case TSvgAnimValue::TKind::Number: AnimStyle.SetNumber(Id, V.Num); break;
      case TSvgAnimValue::TKind::Color: AnimStyle.SetColor(Id, V.Color); break;
    }
  }
}

void RenderNodeImpl(gr32::TCustomBitmap32& Bmp, size_t Index, const TSvgContext& ParentCtx, const TRenderJob& Job) {
  const TSvgNodeCache& NC = Job.Cache.Nodes[Index];
  const TSvgNode& Node = *NC.Node;
  const bool Container = IsContainerKind(Node.Kind);
  if (Node.Foreign || (!Container && !IsShapeKind(Node.Kind))) return;
  TSvgContext Ctx = ParentCtx;
  TSvgAnimOverrides Ov;
  TSvgStyle AnimStyle;
  TSvgMatrix XMat;
  bool HasX = false;
  if (!NC.Anims.empty()) EvalNodeAnims(NC, Ctx.Time, Ov, XMat, HasX, AnimStyle);
  if (NC.HasTransform) Ctx.Matrix = MatMul(Ctx.Matrix, NC.Transform);
  if (HasX) Ctx.Matrix = MatMul(Ctx.Matrix, XMat);
  // Nested huge scales can overflow: such an element and its content are
  // not drawn, so nothing non-finite reaches the rasteriser.
  if (!IsFinite(Ctx.Matrix)) return;
  ApplyStyle(NC.Style, NC.Anims.empty() ? nullptr : &AnimStyle, Ctx);
  if (!(Ctx.Opacity > 0)) return;

  // Children in document order; each subtree's entries follow its own.
  auto PaintChildren = [&](gr32::TCustomBitmap32& Target, const TSvgContext& C) {
    size_t Child = Index + 1;
    for (size_t K = 0; K < Node.Children.size(); ++K) {
      RenderNodeImpl(Target, Child, C, Job);
      Child += 1 + Job.Cache.Nodes[Child].Descendants;
    }
  };
  auto PaintOwnShape = [&](gr32::TCustomBitmap32& Target, const TSvgContext& C) {
    TSvgFlattenedPath Path(kSvgDeviceTolerance / std::max(MaxStretch(C.Matrix), 1e-30));
    if (NC.HasGeometry) {
      if (!NC.Paints) return;
      NC.Path.Replay(Path);
    } else if (!BuildShape(Node, &Ov, C, Path)) {
      return;
    }
    PaintShape(Target, Path.TakeOutline(), C, Job.UseOverride, Job.OverrideColor);
  };

  const TSvgNode* Clip = NC.Clip;
  bool Layered = Clip != nullptr;
  if (!Layered && OwnOpacity(ParentCtx.Opacity, Ctx) < 1) {
    int Shapes = 0;
    Layered = Container ? MayOverlap(Node, Shapes) : (Ctx.HasFill && Ctx.HasStroke);
  }
  if (Layered) {
    // A clipped layer covers only what its clip path lets through; its
    // content is drawn shifted to the layer's origin.
    rtl::TRect Area{0, 0, Bmp.Width(), Bmp.Height()};
    TMask Mask;
    TSvgContext Inner = Ctx;
    Inner.Opacity = 1;
    if (Clip) {
      TSvgBox Box;
      AddBox(Node, TSvgMatrix{}, Ctx, Job.Cache, Box, 0);
      Area = ClipArea(*Clip, Ctx.Matrix, Box, Ctx, Job.Cache, Area);
      if (Area.Right <= Area.Left || Area.Bottom <= Area.Top) return;
      Inner.Matrix = MatMul(MatTranslate(-Area.Left, -Area.Top), Ctx.Matrix);
      TClipJob ClipJob{Ctx, Job.Cache, Area.Right - Area.Left, Area.Bottom - Area.Top};
      if (!BuildClipMask(*Clip, Inner.Matrix, Box, ClipJob, Mask)) return;
    }
    PaintInLayer(Bmp, Area, Ctx.Opacity, Clip ? Mask.data() : nullptr, [&](gr32::TCustomBitmap32& Layer) {
      if (Container)
        PaintChildren(Layer, Inner);
      else
        PaintOwnShape(Layer, Inner);
    });
    return;
  }
  if (Container)
    PaintChildren(Bmp, Ctx);
  else
    PaintOwnShape(Bmp, Ctx);
}

// Appends the entries of Node's subtree in document order.
void CacheNode(const TSvgNode& Node, const TSvgContext& Ctx, const TSvgIdMap* Ids, std::vector<TSvgNodeCache>& Out) {
  const size_t Index = Out.size();
  Out.emplace_back();
  {
    TSvgNodeCache& C = Out.back();
    C.Node = &Node;
    const std::string& Transform = Node.Attr("transform");
    if (!Transform.empty()) {
      C.HasTransform = true;
      C.Transform = ParseTransform(Transform);
    }
    ReadStyle(Node, nullptr, Ids, C.Style);
    C.Clip = ClipOf(Node, Ids);
    C.Hidden = IsHiddenText(Node);
    const std::string Rule = TrimLower(Node.Attr("clip-rule"));
    C.ClipRule = int8_t(Rule.empty() ? -1 : Rule == "evenodd" ? 1 : 0);
    C.BoxUnits = Node.Kind == TSvgKind::ClipPath && TrimLower(Node.Attr("clipPathUnits")) == "objectboundingbox";
    for (const auto& Child : Node.Children) {
      if (!IsAnimKind(Child->Kind)) continue;
      TSvgAnim A;
      if (PrepareAnim(Node, *Child, Ids, A)) C.Anims.push_back(std::move(A));
    }
    // Percentages refer to the viewport, which may be the target's size.
    const bool Relative = std::any_of(Node.Attrs.begin(), Node.Attrs.end(),
                                      [](const TSvgAttr& A) { return A.second.find('%') != std::string::npos; });
    if (IsShapeKind(Node.Kind) && !HasGeometryAnimation(C.Anims) && !Relative) {
      C.HasGeometry = true;
      C.Paints = BuildShape(Node, nullptr, Ctx, C.Path);
    }
  }
  for (const auto& Child : Node.Children) CacheNode(*Child, Ctx, Ids, Out);
  Out[Index].Descendants = uint32_t(Out.size() - Index - 1);
}

// A root length attribute: a positive number of user units, 0 for an
// explicit zero, -1 when missing, a percentage or invalid (automatic).
double RootLength(const TSvgNode& Root, std::string_view Name) {
  const std::string_view T = Trim(Root.Attr(Name));
  if (T.empty() || EndsWith(T, "%")) return -1;
  TSvgContext Ctx;
  const double V = LengthOf(Root, T, TAxis::X, Ctx, -1);
  return V >= 0 && std::isfinite(V) ? V : -1;
}

// The root's view box when it is usable: four numbers, positive sizes.
bool UsableViewBox(const TSvgNode& Root, double& X, double& Y, double& W, double& H) {
  return GetViewBox(Root, X, Y, W, H) && W > 0 && H > 0 && std::isfinite(W) && std::isfinite(H) &&
         std::isfinite(X) && std::isfinite(Y);
}

// The matrix from the root's user space to the target: the document's
// viewport (width and height, else the view box size, else the target)
// fitted into the target with its aspect kept and centred, and the view
// box mapped into the viewport by preserveAspectRatio. False when a size
// of 0 disables the document.
bool RootMatrix(const TSvgNode& Root, int32_t TargetW, int32_t TargetH, TSvgContext& Ctx) {
  double X = 0, Y = 0, W = 0, H = 0;
  const bool HasVB = UsableViewBox(Root, X, Y, W, H);
  double VW = RootLength(Root, "width"), VH = RootLength(Root, "height");
  if (VW == 0 || VH == 0) return false;
  if (VW < 0 && VH < 0 && HasVB) {
    VW = W;
    VH = H;
  } else if (HasVB && VW < 0) {
    VW = VH * W / H;
  } else if (HasVB && VH < 0) {
    VH = VW * H / W;
  }
  if (!(VW > 0)) VW = TargetW;
  if (!(VH > 0)) VH = TargetH;
  const double S = std::min(TargetW / VW, TargetH / VH);
  TSvgMatrix M = MatMul(MatTranslate((TargetW - S * VW) / 2, (TargetH - S * VH) / 2), MatScale(S, S));
  if (HasVB) {
    // preserveAspectRatio: [defer] <align> [meet|slice].
    const std::string Par = Lower(Trim(Root.Attr("preserveAspectRatio")));
    double Sx = VW / W, Sy = VH / H;
    double Ax = 0.5, Ay = 0.5;
    if (Par.find("none") != std::string::npos) {
    } else {
      const bool Slice = Par.find("slice") != std::string::npos;
      const double K = Slice ? std::max(Sx, Sy) : std::min(Sx, Sy);
      Sx = Sy = K;
      if (Par.find("xmin") != std::string::npos) Ax = 0;
      if (Par.find("xmax") != std::string::npos) Ax = 1;
      if (Par.find("ymin") != std::string::npos) Ay = 0;
      if (Par.find("ymax") != std::string::npos) Ay = 1;
    }
    M = MatMul(M, MatTranslate((VW - W * Sx) * Ax, (VH - H * Sy) * Ay));
    M = MatMul(M, MatScale(Sx, Sy));
    M = MatMul(M, MatTranslate(-X, -Y));
    Ctx.ViewportW = W;
    Ctx.ViewportH = H;
  } else {
    Ctx.ViewportW = VW;
    Ctx.ViewportH = VH;
  }
  Ctx.Matrix = M;
  return IsFinite(M);
}

}  // namespace

namespace svgdetail {

void RootViewport(const TSvgNode& Root, double& W, double& H) {
  TSvgContext Ctx;
  RootMatrix(Root, 100, 100, Ctx);
  W = Ctx.ViewportW;
  H = Ctx.ViewportH;
}

void BuildRenderCache(const TSvgNode& Root, TSvgRenderCache& Cache) {
  Cache.Nodes.clear();
  BuildIdMap(Root, Cache.Ids);
  TSvgContext Ctx;
  RootViewport(Root, Ctx.ViewportW, Ctx.ViewportH);
  CacheNode(Root, Ctx, &Cache.Ids, Cache.Nodes);
  Cache.Reindex();
}

void TSvgRenderCache::Reindex() {
  Index.clear();
  Index.reserve(Nodes.size());
  for (uint32_t I = 0; I < Nodes.size(); ++I) Index.emplace(Nodes[I].Node, I);
}

}  // namespace svgdetail

void RenderNode(gr32::TCustomBitmap32& Bmp, const TSvgNode& Node, const TSvgContext& ParentCtx, bool UseOverride,
                TColor32 OverrideColor) {
  TSvgRenderCache Cache;
  CacheNode(Node, ParentCtx, ParentCtx.Ids, Cache.Nodes);
  Cache.Reindex();
  RenderNodeImpl(Bmp, 0, ParentCtx, TRenderJob{Cache, UseOverride, OverrideColor});
}

namespace svgdetail {

bool RenderSvgTreeCached(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                         double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity,
                         const TSvgRenderCache& Cache, const rtl::TRect* Window) {
  if (TargetW < 1 || TargetH < 1) return false;
  const rtl::TRect Part = Window ? *Window : rtl::TRect{0, 0, TargetW, TargetH};
  if (Window) {
    // Only the window is allocated: the whole picture may exceed the
    // bitmap limits as long as each side is one a bitmap can have.
    if (TargetW > gr32::kMaxBitmapSide || TargetH > gr32::kMaxBitmapSide) return false;
    if (Part.Left < 0 || Part.Top < 0 || Part.Right > TargetW || Part.Bottom > TargetH) return false;
  }
  const int32_t W = Part.Right - Part.Left, H = Part.Bottom - Part.Top;
  if (W < 1 || H < 1 || !gr32::IsValidBitmapSize(W, H)) return false;
  Bmp.SetSize(W, H);
  Bmp.SetDrawMode(gr32::dmBlend);
  Bmp.Clear(0);
  if (Cache.Nodes.empty() || Cache.Nodes[0].Node != &Root) return true;

  TSvgContext Ctx;
  if (!RootMatrix(Root, TargetW, TargetH, Ctx)) return true;  // a zero size: nothing to paint
  if (Part.Left != 0 || Part.Top != 0) Ctx.Matrix = MatMul(MatTranslate(-Part.Left, -Part.Top), Ctx.Matrix);
  Ctx.Ids = &Cache.Ids;
  Ctx.Opacity = std::isfinite(Opacity) ? std::clamp(double(Opacity), 0.0, 1.0) : 0.0;
  Ctx.Time = std::isfinite(TimeSec) ? TimeSec : 0.0;
  RenderNodeImpl(Bmp, 0, Ctx, TRenderJob{Cache, UseOverride, OverrideColor});
  return true;
}

}  // namespace svgdetail

bool RenderSvgTree(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                   double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity) {
  if (TargetW < 1 || TargetH < 1 || !gr32::IsValidBitmapSize(TargetW, TargetH)) return false;
  TSvgRenderCache Cache;
  BuildRenderCache(Root, Cache);
  return RenderSvgTreeCached(Root, Bmp, TargetW, TargetH, TimeSec, OverrideColor, UseOverride, Opacity, Cache);
}

bool RenderSvgToBitmap32(std::string_view SvgSource, gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH,
                         TColor32 OverrideColor, bool UseOverride, float Opacity) {
  if (!Bmp || TargetW < 1 || TargetH < 1 || !gr32::IsValidBitmapSize(TargetW, TargetH)) return false;
  std::unique_ptr<TSvgNode> Root = ParseSvg(SvgSource);
  if (!Root) return false;
  PrepareAnimations(Root.get());
  return RenderSvgTree(*Root, *Bmp, TargetW, TargetH, 0, OverrideColor, UseOverride, Opacity);
}

bool RenderSvgToBitmap32(const rtl::String& SvgSource, gr32::TCustomBitmap32* Bmp, int32_t TargetW,
                         int32_t TargetH, TColor32 OverrideColor, bool UseOverride, float Opacity) {
  return RenderSvgToBitmap32(rtl::UTF8Encode(SvgSource), Bmp, TargetW, TargetH, OverrideColor, UseOverride, Opacity);
}

}  // namespace riduze
