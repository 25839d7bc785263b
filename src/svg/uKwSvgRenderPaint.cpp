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

#include "platform/gr32/Dash.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/Stroke.h"
#include "src/svg/detail/SvgRenderCache.h"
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

// The dash lengths of a dash list in pixels; empty for a solid line (no
// numbers, a negative entry or a sum that is not positive).
gr32::TArrayOfFloat ReadDashes(std::string_view DashArray, double Scale) {
  gr32::TArrayOfFloat D;
  if (Trim(DashArray).empty()) return D;
  const std::string Text = ReplaceAll(DashArray, ",", " ");
  TNumScanner Sc;
  NumInit(Sc, Text);
  double V;
  while (D.size() < 32 && NumNext(Sc, V)) D.push_back(V);
  if (D.size() % 2 == 1) {
    const size_t N = D.size();
    for (size_t I = 0; I < N; ++I) D.push_back(D[I]);
  }
  double Sum = 0;
  for (double& X : D) {
    if (X < 0) return {};
    Sum += X;
    X *= Scale;
  }
  if (!(Sum > 0)) return {};
  return D;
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
  const gr32::TEndStyle Cap = Ctx.LineCap == 1 ? gr32::esRound : (Ctx.LineCap == 2 ? gr32::esSquare : gr32::esButt);
  const gr32::TJoinStyle Join =
      Ctx.LineJoin == 1 ? gr32::jsRound : (Ctx.LineJoin == 2 ? gr32::jsBevel : gr32::jsMiter);
  constexpr double kMiterLimit = 4;

  const gr32::TArrayOfFloat Dashes = ReadDashes(Ctx.DashArray, S);
  if (!Dashes.empty()) {
    double Period = 0;
    for (double X : Dashes) Period += X;
    double Length = 0;
    for (const auto& P : Polys) Length += OutlineLength(P, Closed);
    const double Count = Length / Period * double(Dashes.size());
    if (Period > 0 && std::isfinite(Count) && Count <= kMaxDashesPerShape) {
      TArrayOfArrayOfFloatPoint Pieces;
      for (const auto& P : Polys) {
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
      // All dashes as one shape, so that overlapping dashes blend once.
      const TArrayOfArrayOfFloatPoint Outline = gr32::BuildPolyPolyline(Pieces, false, W, Join, Cap, kMiterLimit);
      gr32::PolyPolygonFS(Bmp, Outline, C, gr32::pfWinding);
      return;
    }
  }
  gr32::PolyPolylineFS(Bmp, Polys, C, Closed, W, Join, Cap, kMiterLimit);
}

namespace {

bool IsContainer(const std::string& Tag) { return Tag == "g" || Tag == "svg" || Tag == "a"; }

// Builds the outline of a shape element into Path; false when the element
// paints nothing (not a shape, or a size or radius that is not positive).
bool BuildShape(const TSvgNode& Node, const TSvgOverrides& Ov, TSvgFlattenedPath& Path, bool& Closed) {
  auto Value = [&](std::string_view Name) -> const std::string& {
    if (!Ov.Empty())
      if (const std::string* O = Ov.Find(Name)) return *O;
    return Node.Attr(Name);
  };
  auto Num = [&](std::string_view Name) { return SvgStrToFloat(Value(Name)); };
  const std::string& Tag = Node.Tag;
  Closed = true;
  if (Tag == "path") {
    const std::string& D = Value("d");
    BuildPathData(Path, D);
    Closed = std::any_of(D.begin(), D.end(), [](char C) { return C == 'z' || C == 'Z'; });
  } else if (Tag == "rect") {
    const double W = Num("width"), H = Num("height");
    if (!(W > 0 && H > 0)) return false;
    BuildRect(Path, Num("x"), Num("y"), W, H, Num("rx"), Num("ry"));
  } else if (Tag == "circle") {
    const double R = Num("r");
    if (!(R > 0)) return false;
    BuildEllipse(Path, Num("cx"), Num("cy"), R, R);
  } else if (Tag == "ellipse") {
    const double Rx = Num("rx"), Ry = Num("ry");
    if (!(Rx > 0 && Ry > 0)) return false;
    BuildEllipse(Path, Num("cx"), Num("cy"), Rx, Ry);
  } else if (Tag == "polygon") {
    BuildPoints(Path, Value("points"), true);
  } else if (Tag == "polyline") {
    BuildPoints(Path, Value("points"), false);
    Closed = false;
  } else if (Tag == "line") {
    Path.MoveTo(TFloatPoint{Num("x1"), Num("y1")});
    Path.LineTo(TFloatPoint{Num("x2"), Num("y2")});
    Closed = false;
  } else {
    return false;
  }
  Path.ClosePath();
  return true;
}

bool IsFinite(const TSvgMatrix& M) {
  return std::isfinite(M.a) && std::isfinite(M.b) && std::isfinite(M.c) && std::isfinite(M.d) &&
         std::isfinite(M.e) && std::isfinite(M.f);
}

bool IsShapeTag(const std::string& Tag) {
  return Tag == "path" || Tag == "rect" || Tag == "circle" || Tag == "ellipse" || Tag == "polygon" ||
         Tag == "polyline" || Tag == "line";
}

// True when an animation child of Node may change one of its geometry
// attributes (transform animations only add a matrix).
bool HasGeometryAnimation(const TSvgNode& Node) {
  static constexpr std::string_view kGeometry[] = {"d",  "x",  "y",  "width", "height", "rx", "ry", "cx",
                                                   "cy", "r",  "points", "x1", "y1", "x2", "y2"};
  for (const auto& C : Node.Children) {
    if (!IsAnimNode(*C) || C->Tag == "animatetransform" || C->Tag == "animatemotion") continue;
    const std::string_view Name = Trim(C->Attr("attributeName"));
    for (std::string_view G : kGeometry)
      if (IEquals(Name, G)) return true;
  }
  return false;
}

void RenderNodeImpl(gr32::TCustomBitmap32& Bmp, const TSvgNode& Node, const TSvgContext& ParentCtx, bool UseOverride,
                    TColor32 OverrideColor, const TSvgRenderCache* Cache) {
  const TSvgNodeCache* NC = nullptr;
  if (Cache) {
    const auto It = Cache->Nodes.find(&Node);
    if (It != Cache->Nodes.end()) NC = &It->second;
  }
  TSvgContext Ctx = ParentCtx;
  TSvgOverrides Ov;
  TSvgMatrix XMat;
  bool HasX = false;
  ApplyNodeAnimations(Node, Ctx.Time, Ov, XMat, HasX);
  if (NC) {
    if (NC->HasTransform) Ctx.Matrix = MatMul(Ctx.Matrix, NC->Transform);
  } else {
    const std::string& Transform = Node.Attr("transform");
    if (!Transform.empty()) Ctx.Matrix = MatMul(Ctx.Matrix, ParseTransform(Transform));
  }
  if (HasX) Ctx.Matrix = MatMul(Ctx.Matrix, XMat);
  // Nested huge scales can overflow: such an element and its content are
  // not drawn, so nothing non-finite reaches the rasteriser.
  if (!IsFinite(Ctx.Matrix)) return;
  ApplyPaintAttrs(Node, Ov, Ctx);

  if (IsContainer(Node.Tag)) {
    for (const auto& C : Node.Children) RenderNodeImpl(Bmp, *C, Ctx, UseOverride, OverrideColor, Cache);
    return;
  }

  TArrayOfArrayOfFloatPoint Polys;
  bool Closed;
  if (NC && NC->HasGeometry) {
    if (!NC->Paints) return;
    Polys = TransformPolys(NC->Polys, Ctx.Matrix);
    Closed = NC->Closed;
  } else {
    TSvgFlattenedPath Path;
    if (!BuildShape(Node, Ov, Path, Closed)) return;
    Polys = Path.TakePath();
    for (auto& P : Polys)
      for (auto& Pt : P) Pt = MatApply(Ctx.Matrix, Pt);
  }
  if (Polys.empty()) return;
  for (const auto& P : Polys)
    for (const auto& Pt : P)
      if (!std::isfinite(Pt.X) || !std::isfinite(Pt.Y)) return;
  FillPolys(Bmp, Polys, Ctx, UseOverride, OverrideColor);
  StrokePolys(Bmp, Polys, Ctx, UseOverride, OverrideColor, Closed);
}

void CacheNode(const TSvgNode& Node, TSvgRenderCache& Cache) {
  TSvgNodeCache C;
  const std::string& Transform = Node.Attr("transform");
  if (!Transform.empty()) {
    C.HasTransform = true;
    C.Transform = ParseTransform(Transform);
  }
  if (IsShapeTag(Node.Tag) && !HasGeometryAnimation(Node)) {
    TSvgFlattenedPath Path;
    C.HasGeometry = true;
    C.Paints = BuildShape(Node, TSvgOverrides(), Path, C.Closed);
    if (C.Paints) C.Polys = Path.TakePath();
  }
  if (C.HasTransform || C.HasGeometry) Cache.Nodes.emplace(&Node, std::move(C));
  if (IsContainer(Node.Tag))
    for (const auto& Child : Node.Children) CacheNode(*Child, Cache);
}

}  // namespace

namespace svgdetail {

void BuildRenderCache(const TSvgNode& Root, TSvgRenderCache& Cache) {
  Cache.Nodes.clear();
  CacheNode(Root, Cache);
}

}  // namespace svgdetail

void RenderNode(gr32::TCustomBitmap32& Bmp, const TSvgNode& Node, const TSvgContext& ParentCtx, bool UseOverride,
                TColor32 OverrideColor) {
  RenderNodeImpl(Bmp, Node, ParentCtx, UseOverride, OverrideColor, nullptr);
}

namespace svgdetail {

bool RenderSvgTreeCached(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                         double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity,
                         const TSvgRenderCache* Cache) {
  if (TargetW < 1 || TargetH < 1 || !gr32::IsValidBitmapSize(TargetW, TargetH)) return false;
  Bmp.SetSize(TargetW, TargetH);
  Bmp.SetDrawMode(gr32::dmBlend);
  Bmp.Clear(0);

  double X, Y, W, H;
  if (!GetViewBox(Root, X, Y, W, H) || !(W > 0) || !(H > 0)) {
    X = Y = 0;
    W = ParseLen(Root.Attr("width"));
    H = ParseLen(Root.Attr("height"));
    if (!(W > 0)) W = TargetW;
    if (!(H > 0)) H = TargetH;
  }
  const double S = std::min(TargetW / W, TargetH / H);
  TSvgContext Ctx;
  Ctx.Matrix = MatMul(MatMul(MatTranslate((TargetW - S * W) / 2, (TargetH - S * H) / 2), MatScale(S, S)),
                      MatTranslate(-X, -Y));
  Ctx.Opacity = std::isfinite(Opacity) ? std::clamp(double(Opacity), 0.0, 1.0) : 0.0;
  Ctx.Time = std::isfinite(TimeSec) ? TimeSec : 0.0;
  RenderNodeImpl(Bmp, Root, Ctx, UseOverride, OverrideColor, Cache);
  return true;
}

}  // namespace svgdetail

bool RenderSvgTree(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                   double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity) {
  return RenderSvgTreeCached(Root, Bmp, TargetW, TargetH, TimeSec, OverrideColor, UseOverride, Opacity, nullptr);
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
