#pragma once
// uKwSvgRender: the library's own SVG engine. SVG text becomes a tree of
// element nodes (a tolerant scanner, no XML library), style sheets are
// written into the tree, and the tree paints into a TBitmap32 at any size
// and, for animated documents, at any time.
//
// Contents
//   1. Document model        TSvgNode, TNumScanner, TSvgMatrix, TSvgContext, TSvgOverrides
//   2. Scanning and readers  ParseSvg, ParseAttrs, DecodeEntities, StripNS, numbers,
//                            colours, lengths, view box, intrinsic size
//   3. Style                 PrepareCssAnimations, selector matching, ApplyPaintAttrs
//   4. Geometry              matrices, transform lists, the path collector, shapes,
//                            path data, FlattenSvgPathData
//   5. Painting              FillPolys, StrokePolys, RenderNode, RenderSvgTree,
//                            RenderSvgToBitmap32
//   6. Animation             timing, evaluation, TKwSvgDocument
//
// Text is UTF-8 inside the engine (the document syntax is ASCII; other
// characters only pass through attribute values). The entry points that
// take whole documents also accept rtl::String.
//
// Outside data is bounded: elements nested deeper than kSvgMaxDepth are
// dropped with their content, an element keeps at most kSvgMaxAttrs
// attributes, every number read is finite, and nothing here throws.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/gr32/Polygons.h"
#include "platform/rtl/String.h"

namespace riduze {

namespace svgdetail {
struct TSvgRenderCache;
struct TSvgIdMap;
}

using gr32::TArrayOfArrayOfFloatPoint;
using gr32::TArrayOfFloatPoint;
using gr32::TColor32;
using gr32::TFloatPoint;

// --- 1. Document model -----------------------------------------------------

constexpr int kSvgMaxDepth = 256;    // deepest element kept (the root is depth 1)
constexpr int kSvgMaxAttrs = 1024;   // distinct attribute names kept per element

using TSvgAttr = std::pair<std::string, std::string>;  // name, value

// The element kinds the engine acts on, decided once from the tag name
// when the element is made; every other element is Other.
enum class TSvgKind : uint8_t {
  Other,
  Svg, G, A,                                              // containers
  Path, Rect, Circle, Ellipse, Line, Polyline, Polygon,   // shapes
  Style, Defs, LinearGradient, RadialGradient, Stop, ClipPath,
  Animate, Set, AnimateColor, AnimateTransform, AnimateMotion  // animation elements
};
// The kind of a lower-case local tag name.
TSvgKind SvgKindOf(std::string_view Tag);
constexpr bool IsContainerKind(TSvgKind K) { return K >= TSvgKind::Svg && K <= TSvgKind::A; }
constexpr bool IsShapeKind(TSvgKind K) { return K >= TSvgKind::Path && K <= TSvgKind::Polygon; }
constexpr bool IsAnimKind(TSvgKind K) { return K >= TSvgKind::Animate; }
constexpr bool IsGradientKind(TSvgKind K) {
  return K == TSvgKind::LinearGradient || K == TSvgKind::RadialGradient;
}

// One element. The root owns the whole tree; Parent is a back-pointer.
class TSvgNode {
 public:
  TSvgNode();
  ~TSvgNode();
  TSvgNode(const TSvgNode&) = delete;
  TSvgNode& operator=(const TSvgNode&) = delete;

  // The value of the attribute Name (compared without case), or "".
  const std::string& Attr(std::string_view Name) const;
  bool HasAttr(std::string_view Name) const;
  // Stores Value under Name, replacing a value of the same name (compared
  // without case; the first spelling is kept). An empty Value removes it.
  void SetAttr(std::string_view Name, std::string_view Value);

  // Appends Child (or inserts it at Index) and sets its Parent.
  TSvgNode* AddChild(std::unique_ptr<TSvgNode> Child);
  TSvgNode* InsertChild(size_t Index, std::unique_ptr<TSvgNode> Child);
  // Sets Tag and the Kind it gives.
  void SetTag(std::string_view LowerLocalName);

  std::string Tag;                                  // local name, lower case, prefix removed
  TSvgKind Kind = TSvgKind::Other;                  // what Tag names; set with it by SetTag
  std::vector<TSvgAttr> Attrs;                      // in document order; values never empty
  std::string Text;                                 // raw content, style elements only
  std::vector<std::unique_ptr<TSvgNode>> Children;  // document order, owned
  TSvgNode* Parent = nullptr;                       // nil for the root
  bool Foreign = false;  // declared in a namespace other than SVG's: kept in the tree, never painted

  // Animation timing (resolved by PrepareAnimations).
  double BeginTime = 0;          // seconds; valid when BeginResolved
  bool BeginResolved = false;
  bool BeginInProgress = false;  // cycle guard while resolving
  double LoopPeriod = 0;         // seconds, 0 = none; chained looping animations
};

// A number-list reader over a text; Pos is the 0-based read position.
struct TNumScanner {
  std::string_view S;
  size_t Pos = 0;
  size_t Len = 0;
};

// The affine matrix with rows (a c e), (b d f), (0 0 1).
struct TSvgMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  friend bool operator==(const TSvgMatrix&, const TSvgMatrix&) = default;
};

// A dash list as read from stroke-dasharray (user units, at most
// kMaxEntries numbers as given, before an odd list is repeated). A list
// with a negative entry or without a positive sum is solid: Count 0.
// Kept inline so that copying a context never allocates.
struct TSvgDashArray {
  static constexpr int kMaxEntries = 32;
  float V[kMaxEntries] = {};
  uint8_t Count = 0;
  bool Empty() const { return Count == 0; }
  friend bool operator==(const TSvgDashArray& A, const TSvgDashArray& B) {
    if (A.Count != B.Count) return false;
    for (int I = 0; I < A.Count; ++I)
      if (A.V[I] != B.V[I]) return false;
    return true;
  }
};
// Reads a stroke-dasharray value ("none", blank and invalid lists are solid).
TSvgDashArray ParseDashArray(std::string_view S);

// The inherited painting state, copied for every element.
struct TSvgContext {
  TSvgMatrix Matrix;                    // user space to pixel space
  TColor32 FillColor = gr32::clBlack32;
  bool HasFill = true;                  // false after fill="none"
  double FillOpacity = 1;
  double Opacity = 1;                   // product of the opacities on the way down
  bool EvenOdd = false;                 // fill rule even-odd, else non-zero
  double Time = 0;                      // document time, seconds
  TColor32 StrokeColor = gr32::clBlack32;
  bool HasStroke = false;
  double StrokeOpacity = 1;
  double StrokeWidth = 1;               // user units
  TSvgDashArray DashArray;              // user units; empty = solid
  double DashOffset = 0;                // user units
  int LineCap = 0;                      // 0 butt, 1 round, 2 square
  int LineJoin = 0;                     // 0 miter, 1 round, 2 bevel
  TColor32 CurrentColor = gr32::clBlack32;  // the color property: what currentColor paints
  const TSvgNode* FillServer = nullptr;    // a gradient painting the fill instead of FillColor
  const TSvgNode* StrokeServer = nullptr;  // a gradient painting the stroke instead of StrokeColor
  const svgdetail::TSvgIdMap* Ids = nullptr;  // the document's elements by id; nil: url() paints fall back
  double ViewportW = 100;               // user units: what percentages of x lengths refer to
  double ViewportH = 100;               // user units: what percentages of y lengths refer to
};

// Animated attribute values of one element at one time: an ordered list
// looked up without case; storing an empty value removes the name.
class TSvgOverrides {
 public:
  const std::string* Find(std::string_view Name) const;
  void Set(std::string_view Name, std::string_view Value);
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  const std::vector<TSvgAttr>& Items() const { return FItems; }

 private:
  std::vector<TSvgAttr> FItems;
};

// --- 2. Scanning and readers -----------------------------------------------

// The element tree of a document, or nil when the text holds no element or
// an element follows the closed root.
std::unique_ptr<TSvgNode> ParseSvg(std::string_view Src);
std::unique_ptr<TSvgNode> ParseSvg(const rtl::String& Src);
// Reads the attribute text of one tag into Node.Attrs.
void ParseAttrs(std::string_view Body, TSvgNode& Node);
// Replaces &lt; &gt; &quot; &apos; and then &amp;; nothing else.
std::string DecodeEntities(std::string_view S);
// The part after the first ':', or S.
std::string_view StripNS(std::string_view S);

// The number at the start of S (after blanks), 0 if none; never infinite.
double SvgStrToFloat(std::string_view S);
void NumInit(TNumScanner& Scanner, std::string_view S);
// Reads the next number of a list (separators: blanks, tabs, line breaks,
// commas); false, consuming nothing, when no number follows.
bool NumNext(TNumScanner& Scanner, double& Value);
int HexVal(char Ch);

// True when S yields a colour (opaque; alpha is never read).
bool ParseSvgColor(std::string_view S, TColor32& Color);
TColor32 HslToColor32(double H, double S, double L);
// A length in user units: "px" is removed, other units are not converted.
double ParseLen(std::string_view S);

// The root's viewBox, when it holds four numbers.
bool GetViewBox(const TSvgNode& Root, double& X, double& Y, double& W, double& H);
// The document's intrinsic size: root width and height when both are
// positive, else the view box size. Sizes beyond the largest bitmap
// (gr32::kMaxBitmapSide, kMaxBitmapPixels) are scaled down, keeping the
// aspect ratio. False (and 0, 0) when the text gives no size.
bool GetSvgOriginalSize(std::string_view SvgSource, float& W, float& H);
bool GetSvgOriginalSize(const rtl::String& SvgSource, float& W, float& H);
bool GetSvgOriginalSize(const TSvgNode& Root, float& W, float& H);

// --- 3. Style --------------------------------------------------------------

// Writes the document's style sheets into the tree and turns CSS animation
// rules into animation elements.
void PrepareCssAnimations(TSvgNode& Root);
bool CssSelectorMatches(std::string_view Sel, const TSvgNode& Node);
bool CssMatchOne(std::string_view Sel, const TSvgNode& Node);
// The first declaration of Prop in a declaration block ("" when absent).
std::string CssGetDecl(std::string_view Block, std::string_view Prop);

// Resolves the paint properties of Node (attributes, style attribute,
// animated Overrides) into Ctx.
void ApplyPaintAttrs(const TSvgNode& Node, const TSvgOverrides& Overrides, TSvgContext& Ctx);

// --- 4. Geometry ------------------------------------------------------------

TSvgMatrix MatIdentity();
TSvgMatrix MatMul(const TSvgMatrix& M1, const TSvgMatrix& M2);  // M1 x M2: M2 applies first
TSvgMatrix MatTranslate(double Tx, double Ty);
TSvgMatrix MatScale(double Sx, double Sy);
TSvgMatrix MatRotate(double Deg);
inline TFloatPoint MatApply(const TSvgMatrix& M, TFloatPoint P) {
  return TFloatPoint{M.a * P.X + M.c * P.Y + M.e, M.b * P.X + M.d * P.Y + M.f};
}
// The matrix of a transform list; the leftmost function is the outermost.
TSvgMatrix ParseTransform(std::string_view S);
// sqrt(|a*d - b*c|), or 1 when that is 0.
double MatrixScale(const TSvgMatrix& M);
TArrayOfArrayOfFloatPoint TransformPolys(const TArrayOfArrayOfFloatPoint& Polys, const TSvgMatrix& M);

// Collects sub-paths as polygons. Curves are flattened as they are added,
// with a tolerance given in user units (kSvgCurveTolerance unless the
// constructor says otherwise; the renderer passes a quarter of a device
// pixel mapped back into user space) and at most kSvgMaxCurvePoints points
// per curve. A drawing command that follows ClosePath starts its sub-path
// at the closed sub-path's first point. The commands are kept as well, so
// that a prepared outline can be flattened again for another scale
// (Replay) without reading its text again.
constexpr double kSvgCurveTolerance = 0.25;
constexpr double kSvgDeviceTolerance = 0.25;  // device pixels, after the transform
constexpr int kSvgMaxCurvePoints = 1024;

// One shape's flattened sub-paths and, for each, whether it was closed.
struct TSvgOutline {
  TArrayOfArrayOfFloatPoint Polys;
  std::vector<uint8_t> Closed;  // parallel to Polys: 1 for a sub-path ended by ClosePath
};

class TSvgFlattenedPath {
 public:
  explicit TSvgFlattenedPath(double Tolerance = kSvgCurveTolerance);
  void MoveTo(TFloatPoint P);
  void LineTo(TFloatPoint P);
  void CurveTo(TFloatPoint C1, TFloatPoint C2, TFloatPoint P);  // cubic Bezier
  void ConicTo(TFloatPoint C1, TFloatPoint P);                  // quadratic Bezier
  void ClosePath();
  // Moves a pending sub-path into the list (as ClosePath does, but the
  // current point stays and the sub-path counts as open).
  void EndPath();
  TFloatPoint CurrentPoint() const { return FCurrent; }
  double Tolerance() const { return FTol; }
  // The sub-paths moved into the list so far.
  const TArrayOfArrayOfFloatPoint& Path() const { return FPath; }
  TArrayOfArrayOfFloatPoint TakePath();
  TSvgOutline TakeOutline();
  // Issues every command received so far into Into (flattened with Into's
  // tolerance).
  void Replay(TSvgFlattenedPath& Into) const;

 private:
  enum class TVerb : uint8_t { Move, Line, Cubic, Quad, Close, End };
  void StartIfNeeded();
  void Record(TVerb V, std::initializer_list<TFloatPoint> Pts);
  double FTol;                    // user units
  TArrayOfArrayOfFloatPoint FPath;
  std::vector<uint8_t> FClosed;   // parallel to FPath
  TArrayOfFloatPoint FPending;    // the open sub-path
  TFloatPoint FCurrent;           // the current point
  TFloatPoint FSubPathStart;      // first point of the last started sub-path
  bool FHasSubPath = false;       // after ClosePath: the next segment starts at FCurrent
  size_t FPointCount = 0;         // points produced by curves (the curve budget)
  std::vector<TVerb> FVerbs;      // the commands received, for Replay
  TArrayOfFloatPoint FVerbPts;    // their points in order
};

// Shape builders, user units, angles in radians (PhiDeg in degrees).
void BuildRect(TSvgFlattenedPath& Path, double X, double Y, double W, double H, double Rx, double Ry);
void BuildEllipse(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry);
void AddArc(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry, double StartAngle,
            double EndAngle);
void BuildPoints(TSvgFlattenedPath& Path, std::string_view S, bool Close);
void BuildSvgArc(TSvgFlattenedPath& Path, double X1, double Y1, double Rx, double Ry, double PhiDeg,
                 bool LargeArc, bool Sweep, double X2, double Y2);
void BuildPathData(TSvgFlattenedPath& Path, std::string_view D);
// The polygons of one path-data string in user units; empty for blank input.
TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view D);
TArrayOfArrayOfFloatPoint FlattenSvgPathData(const rtl::String& D);

// --- 5. Painting -------------------------------------------------------------

// Color with its alpha multiplied by Mul (rounded, clamped to 0..255).
TColor32 ApplyAlpha(TColor32 Color, double Mul);
// Paint one shape's pixel-space polygons with the context's fill or stroke;
// with UseOverride every colour is OverrideColor (its alpha still counts).
void FillPolys(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, const TSvgContext& Ctx,
               bool UseOverride, TColor32 OverrideColor);
void StrokePolys(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, const TSvgContext& Ctx,
                 bool UseOverride, TColor32 OverrideColor, bool Closed);
// Paints an element and its subtree with the parent's context.
void RenderNode(gr32::TCustomBitmap32& Bmp, const TSvgNode& Node, const TSvgContext& Ctx, bool UseOverride,
                TColor32 OverrideColor);
// Sizes Bmp to TargetW x TargetH, clears it to transparent and paints the
// tree at document time TimeSec, fitted into the target with its aspect
// ratio kept and centred. False (Bmp untouched) when the size is not a
// valid bitmap size (sides 1..gr32::kMaxBitmapSide, at most
// gr32::kMaxBitmapPixels pixels).
bool RenderSvgTree(const TSvgNode& Root, gr32::TCustomBitmap32& Bmp, int32_t TargetW, int32_t TargetH,
                   double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity);
// Parses, prepares and paints a document at time 0. False (Bmp untouched)
// for a nil bitmap, an invalid size or a text without element.
bool RenderSvgToBitmap32(std::string_view SvgSource, gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH,
                         TColor32 OverrideColor, bool UseOverride, float Opacity);
bool RenderSvgToBitmap32(const rtl::String& SvgSource, gr32::TCustomBitmap32* Bmp, int32_t TargetW,
                         int32_t TargetH, TColor32 OverrideColor, bool UseOverride, float Opacity);

// --- 6. Animation ------------------------------------------------------------

constexpr double kSvgTimeInfinity = 1e18;  // a time that is not resolved or never comes

// animate, animatetransform, set, animatecolor, animatemotion.
bool IsAnimNode(const TSvgNode& Node);
// A clock value in seconds ("2s", "500ms", "1.5"); Default for blank text.
double SvgParseClock(std::string_view S, double Default);
// repeatCount: 1 for blank or non-positive, -1 for "indefinite".
double SvgParseRepeat(std::string_view S);
// dur x repeatCount, or dur when the repeat is indefinite.
double SvgActiveDur(const TSvgNode& Node);
// A number as text: up to 15 significant digits, a decimal point (never a
// comma), "1e+20" form for large and small magnitudes.
std::string SvgNumToStr(double V);
// The CSS cubic-bezier timing curve (0,0) (X1,Y1) (X2,Y2) (1,1) at X.
double CubicBezierEase(double X, double X1, double Y1, double X2, double Y2);

// Once per tree, before any render: style sheets and synthesised CSS
// animations, begin times and restart periods. Nothing for a nil root.
void PrepareAnimations(TSvgNode* Root);
// The animation's values: "values", else from/to, else from/by (BaseVal
// standing in for a missing from).
std::vector<std::string> BuildAnimValues(const TSvgNode& Node, std::string_view BaseVal);
// Progress of a prepared animation element with N values at time T: false
// when inactive, else the segment (SegA, SegB) and the fraction within it.
bool AnimFraction(const TSvgNode& Node, double T, int N, int& SegA, int& SegB, double& LocalF);
bool IsColorAttr(std::string_view Name);
// "#RRGGBB" between two colours.
std::string LerpColorStr(std::string_view A, std::string_view B, double F);
// A value between A and B for the attribute Name (colours or numbers).
std::string InterpValueStr(std::string_view A, std::string_view B, std::string_view Name, double F);
// The animated attribute values of Node at TimeSec and the matrix its
// transform animations add (HasX false when there is none).
void ApplyNodeAnimations(const TSvgNode& Node, double TimeSec, TSvgOverrides& Overrides, TSvgMatrix& XMat,
                         bool& HasX);
// The latest end of any animation below Node (0 without animations).
double ScanAnimEnd(const TSvgNode& Node, bool& AnyAnim);

// A parsed and prepared document, rendered at any time. The caller owns
// the clock; RenderAt may be called with any time in any order.
class TKwSvgDocument {
 public:
  explicit TKwSvgDocument(std::string_view SvgSource);
  explicit TKwSvgDocument(const rtl::String& SvgSource);
  virtual ~TKwSvgDocument();
  TKwSvgDocument(const TKwSvgDocument&) = delete;
  TKwSvgDocument& operator=(const TKwSvgDocument&) = delete;

  bool IsValid() const { return FRoot != nullptr; }
  bool HasAnimation() const { return FHasAnim; }
  double Duration() const { return FDuration; }  // seconds
  // The intrinsic size (GetSvgOriginalSize); 0, 0 when there is none.
  void GetOriginalSize(float& W, float& H) const;
  // False without a root, without a bitmap or for an invalid size.
  bool RenderAt(gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH, double TimeSec, TColor32 OverrideColor,
                bool UseOverride, float Opacity) const;
  // Only the part Window (inside 0, 0, TargetW, TargetH) of the picture
  // RenderAt would paint at TargetW x TargetH: Bmp is sized to the window.
  // The same pixels inside; on the window's outermost rows and columns an
  // outline crossing the border is clipped there and may round one step
  // per channel differently. For a large picture seen through a small
  // control. Each target side may be up to gr32::kMaxBitmapSide whatever
  // the target's pixel count; false for an empty or outside window.
  bool RenderPartAt(gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH, const rtl::TRect& Window,
                    double TimeSec, TColor32 OverrideColor, bool UseOverride, float Opacity) const;
  const TSvgNode* Root() const { return FRoot.get(); }

 private:
  void Init(std::string_view SvgSource);
  std::unique_ptr<TSvgNode> FRoot;  // the prepared tree; nil when the text held no element
  std::unique_ptr<svgdetail::TSvgRenderCache> FCache;  // parsed transforms and static outlines of FRoot
  double FDuration = 0;             // seconds, the latest end of any animation
  bool FHasAnim = false;            // the tree holds an animation element
};

}  // namespace riduze
