#pragma once
// Building polygons: curve flattening, outline helpers and the flattened
// path collector.
//
// Contents:
//   CalculateCircleSteps            segments for a circle within 1/8 pixel
//   FlattenQuadratic, FlattenCubic  Bézier curves to line segments
//   FlattenArc, Arc                 elliptic and circular arcs
//   Circle, Ellipse                 closed outlines
//   Rectangle, RoundRect
//   TFlattenedPath                  MoveTo/LineTo/CurveTo/ConicTo/ClosePath
//                                   into a polygon list
//
// Angles are radians and grow clockwise on the screen (y points down), so
// every outline here runs clockwise. All point counts are bounded: a curve
// gives at most kMaxCurveSegments segments, a circle at most
// kMaxCircleSteps, a path collector at most kMaxPathPoints points.

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Color32.h"
#include "platform/gr32/Polygons.h"

namespace gr32 {

constexpr TFloat kDefaultFlattenTolerance = 0.25;  // user units, the path collector's default
constexpr int kMaxCurveSegments = 1024;
constexpr int kMaxCircleSteps = 4096;
constexpr size_t kMaxPathPoints = size_t(1) << 21;

// Segments of a whole circle of Radius whose chords stay within 1/8 pixel
// of it; 8 to kMaxCircleSteps.
int CalculateCircleSteps(TFloat Radius);

// Append the points of a curve after its start point P0 (P0 itself is not
// appended, the end point is), with at most Tolerance between the curve and
// its chords (a tolerance that is not positive means the default).
void FlattenQuadratic(TArrayOfFloatPoint& Out, const TFloatPoint& P0, const TFloatPoint& C, const TFloatPoint& P,
                      TFloat Tolerance = kDefaultFlattenTolerance);
void FlattenCubic(TArrayOfFloatPoint& Out, const TFloatPoint& P0, const TFloatPoint& C1, const TFloatPoint& C2,
                  const TFloatPoint& P, TFloat Tolerance = kDefaultFlattenTolerance);

// Append Steps + 1 points of the elliptic arc from StartAngle to EndAngle
// (start and end included); Steps 0 or less: as many as the radius needs.
void FlattenArc(TArrayOfFloatPoint& Out, const TFloatPoint& Center, TFloat Rx, TFloat Ry, TFloat StartAngle,
                TFloat EndAngle, int Steps = 0);
TArrayOfFloatPoint Arc(const TFloatPoint& P, TFloat StartAngle, TFloat EndAngle, TFloat Radius, int Steps = 0);

// Closed outlines (the first point is not repeated). Steps 0 or less: from
// CalculateCircleSteps of the larger radius.
TArrayOfFloatPoint Circle(const TFloatPoint& P, TFloat Radius, int Steps = 0);
TArrayOfFloatPoint Circle(TFloat X, TFloat Y, TFloat Radius, int Steps = 0);
TArrayOfFloatPoint Ellipse(TFloat X, TFloat Y, TFloat Rx, TFloat Ry, int Steps = 0);
TArrayOfFloatPoint Ellipse(const TFloatPoint& P, const TFloatPoint& R, int Steps = 0);
TArrayOfFloatPoint Ellipse(const TFloatRect& R, int Steps = 0);  // inscribed in R
// Corners (Left, Top), (Right, Top), (Right, Bottom), (Left, Bottom).
TArrayOfFloatPoint Rectangle(const TFloatRect& R);
// Quarter circles of Radius in the corners, the radius limited to half the
// shorter side; a radius of 0 or less gives the plain rectangle.
TArrayOfFloatPoint RoundRect(const TFloatRect& R, TFloat Radius);

// Collects sub-paths of straight and flattened curved segments.
// MoveTo ends the pending sub-path (kept when it has two or more points)
// and starts a new one; LineTo, CurveTo and ConicTo append, starting a
// sub-path at the current point when none is pending; ClosePath keeps the
// pending points as a sub-path (the first point is not repeated) and makes
// its first point current; EndPath keeps them without closing. Path() is
// the list of kept sub-paths.
class TFlattenedPath {
 public:
  void MoveTo(const TFloatPoint& P);
  void MoveTo(TFloat X, TFloat Y) { MoveTo(TFloatPoint{X, Y}); }
  void LineTo(const TFloatPoint& P);
  void LineTo(TFloat X, TFloat Y) { LineTo(TFloatPoint{X, Y}); }
  void CurveTo(const TFloatPoint& C1, const TFloatPoint& C2, const TFloatPoint& P);  // cubic
  void ConicTo(const TFloatPoint& C, const TFloatPoint& P);                          // quadratic
  void ClosePath();
  void EndPath();
  // A whole polygon as one closed sub-path; the current point becomes its first point.
  void Polygon(const TArrayOfFloatPoint& Points);
  void Clear();

  const TArrayOfArrayOfFloatPoint& Path() const { return FPath; }
  TFloatPoint CurrentPoint() const { return FCurrent; }
  TFloat Tolerance() const { return FTolerance; }
  void SetTolerance(TFloat Value) { FTolerance = Value > 0 ? Value : kDefaultFlattenTolerance; }
  // Points kept and pending; further points are dropped at kMaxPathPoints.
  size_t PointCount() const { return FCount; }

 private:
  void BeginSubPath();
  void Add(const TFloatPoint& P);
  void Commit(size_t MinPoints);

  TArrayOfArrayOfFloatPoint FPath;  // kept sub-paths
  TArrayOfFloatPoint FPoints;       // the pending sub-path
  TFloatPoint FCurrent;             // the current point; (0, 0) at first
  TFloat FTolerance = kDefaultFlattenTolerance;
  size_t FCount = 0;                // points in FPath and FPoints
};

}  // namespace gr32
