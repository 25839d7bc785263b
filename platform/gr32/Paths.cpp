/*
 * Turns curves, arcs and shape outlines into point lists, and collects path commands into
 * polygons. Segment counts come from two estimators: CurveSegments works from a curve's second
 * differences and CalculateCircleSteps from a radius, and both are clamped so output size stays
 * bounded. TFlattenedPath builds a pending sub-path in FPoints, moves it into FPath on MoveTo,
 * ClosePath, EndPath or Polygon, and keeps FCount as the total over both so Add and the curve
 * methods can stop at kMaxPathPoints.
 */
#include "platform/gr32/Paths.h"

#include <algorithm>
#include <cmath>

namespace gr32 {

namespace {

constexpr TFloat kPi = 3.14159265358979323846;

TFloat Length(TFloat X, TFloat Y) { return std::hypot(X, Y); }

// Segments for a curve whose second differences reach M: Wang's bound for
// degree D, n = sqrt(D (D - 1) / 8 * M / tolerance).
int CurveSegments(TFloat M, TFloat Factor, TFloat Tolerance) {
  // A zero, negative or NaN tolerance falls back to the default, so the tolerance alone cannot
  // make the division below fail.
  if (!(Tolerance > 0)) Tolerance = kDefaultFlattenTolerance;
  // Example: a quadratic with M = 4, factor 0.25 and tolerance 0.25 gives ceil(sqrt(0.25 * 4 /
  // 0.25)) = 2 segments.
  const TFloat n = std::ceil(std::sqrt(Factor * M / Tolerance));
  if (!(n >= 1)) return 1;  // also NaN
  return n > kMaxCurveSegments ? kMaxCurveSegments : int(n);
}

int ArcSteps(TFloat Rx, TFloat Ry, TFloat Sweep) {
  const TFloat R = std::max(std::fabs(Rx), std::fabs(Ry));
  const TFloat Full = CalculateCircleSteps(R);
  // Steps scale with the swept share of a full circle: a sweep of pi with Full = 40 gives ceil(0.5
  // * 40) = 20; a NaN sweep fails the test below and gives 1.
  const TFloat n = std::ceil(std::fabs(Sweep) / (2 * kPi) * Full);
  if (!(n >= 1)) return 1;
  return n > kMaxCircleSteps ? kMaxCircleSteps : int(n);
}

}  // namespace

int CalculateCircleSteps(TFloat Radius) {
  const TFloat R = std::fabs(Radius);
  // fabs keeps NaN, so both infinite and NaN radii take this branch.
  if (!std::isfinite(R)) return 8;
  // The sagitta R (1 - cos(pi / n)) stays within 1/8.
  if (R <= 0.0625) return 8;
  // Solving R (1 - cos a) = 1/8 for the half angle a of one chord; at R = 0.0625 the argument is
  // already -1, hence the early return above.
  const TFloat A = std::acos(1 - 0.125 / R);
  // For very large R, 1 - 0.125 / R rounds to 1 and acos gives 0, so the maximum is used.
  if (!(A > 0)) return kMaxCircleSteps;
  const TFloat n = std::ceil(kPi / A);
  return int(std::clamp<TFloat>(n, 8, kMaxCircleSteps));
}

void FlattenQuadratic(TArrayOfFloatPoint& Out, const TFloatPoint& P0, const TFloatPoint& C, const TFloatPoint& P,
                      TFloat Tolerance) {
  // Second difference of the quadratic's control points; factor 0.25 is D (D - 1) / 8 for D = 2.
  const TFloat M = Length(P0.X - 2 * C.X + P.X, P0.Y - 2 * C.Y + P.Y);
  const int n = CurveSegments(M, 0.25, Tolerance);
  // i runs from 1 to n - 1, so P0 is not repeated and P is pushed exactly once after the loop.
  for (int i = 1; i < n; ++i) {
    const TFloat t = TFloat(i) / n, u = 1 - t;
    const TFloat a = u * u, b = 2 * u * t, c = t * t;
    Out.push_back({a * P0.X + b * C.X + c * P.X, a * P0.Y + b * C.Y + c * P.Y});
  }
  Out.push_back(P);
}

void FlattenCubic(TArrayOfFloatPoint& Out, const TFloatPoint& P0, const TFloatPoint& C1, const TFloatPoint& C2,
                  const TFloatPoint& P, TFloat Tolerance) {
  // The larger of the cubic's two second differences; factor 0.75 is 3 * 2 / 8.
  const TFloat M = std::max(Length(P0.X - 2 * C1.X + C2.X, P0.Y - 2 * C1.Y + C2.Y),
                            Length(C1.X - 2 * C2.X + P.X, C1.Y - 2 * C2.Y + P.Y));
  const int n = CurveSegments(M, 0.75, Tolerance);
  for (int i = 1; i < n; ++i) {
    const TFloat t = TFloat(i) / n, u = 1 - t;
    const TFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    Out.push_back({a * P0.X + b * C1.X + c * C2.X + d * P.X, a * P0.Y + b * C1.Y + c * C2.Y + d * P.Y});
  }
  Out.push_back(P);
}

void FlattenArc(TArrayOfFloatPoint& Out, const TFloatPoint& Center, TFloat Rx, TFloat Ry, TFloat StartAngle,
                TFloat EndAngle, int Steps) {
  const TFloat Sweep = EndAngle - StartAngle;
  if (Steps <= 0) Steps = ArcSteps(Rx, Ry, Sweep);
  // Caps explicit step counts as well as computed ones.
  Steps = std::min(Steps, kMaxCircleSteps);
  for (int i = 0; i <= Steps; ++i) {
    // Each angle is computed from StartAngle rather than accumulated, so rounding does not build
    // up along the arc.
    const TFloat a = StartAngle + Sweep * i / Steps;
    Out.push_back({Center.X + Rx * std::cos(a), Center.Y + Ry * std::sin(a)});
  }
}

TArrayOfFloatPoint Arc(const TFloatPoint& P, TFloat StartAngle, TFloat EndAngle, TFloat Radius, int Steps) {
  TArrayOfFloatPoint R;
  FlattenArc(R, P, Radius, Radius, StartAngle, EndAngle, Steps);
  return R;
}

TArrayOfFloatPoint Ellipse(TFloat X, TFloat Y, TFloat Rx, TFloat Ry, int Steps) {
  if (Steps <= 0) Steps = CalculateCircleSteps(std::max(std::fabs(Rx), std::fabs(Ry)));
  // At least three points, so even an explicit Steps of 1 or 2 gives a polygon with area.
  Steps = std::clamp(Steps, 3, kMaxCircleSteps);
  TArrayOfFloatPoint R(static_cast<size_t>(Steps));
  for (int i = 0; i < Steps; ++i) {
    // i stops below Steps, so angle 2 pi, the same point as angle 0, is not emitted.
    const TFloat a = 2 * kPi * i / Steps;
    R[size_t(i)] = {X + Rx * std::cos(a), Y + Ry * std::sin(a)};
  }
  return R;
}

TArrayOfFloatPoint Ellipse(const TFloatPoint& P, const TFloatPoint& R, int Steps) {
  return Ellipse(P.X, P.Y, R.X, R.Y, Steps);
}

TArrayOfFloatPoint Ellipse(const TFloatRect& R, int Steps) {
  return Ellipse((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, R.Width() / 2, R.Height() / 2, Steps);
}

TArrayOfFloatPoint Circle(TFloat X, TFloat Y, TFloat Radius, int Steps) { return Ellipse(X, Y, Radius, Radius, Steps); }

TArrayOfFloatPoint Circle(const TFloatPoint& P, TFloat Radius, int Steps) { return Circle(P.X, P.Y, Radius, Steps); }

TArrayOfFloatPoint Rectangle(const TFloatRect& R) {
  return {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
}

TArrayOfFloatPoint RoundRect(const TFloatRect& R, TFloat Radius) {
  const TFloat Limit = std::min(std::fabs(R.Width()), std::fabs(R.Height())) / 2;
  // std::min returns Radius when it is NaN, and the test below then gives the plain rectangle.
  const TFloat r = std::min(Radius, Limit);
  if (!(r > 0)) return Rectangle(R);
  // Each FlattenArc appends Quarter + 1 points, which the reserve accounts for.
  const int Quarter = std::max(1, CalculateCircleSteps(r) / 4);
  TArrayOfFloatPoint P;
  P.reserve(size_t(Quarter + 1) * 4);
  const TFloat L = R.Left + r, T = R.Top + r, Rt = R.Right - r, B = R.Bottom - r;
  // Arcs run clockwise from the top-right corner, each ending where the next side begins.
  FlattenArc(P, {Rt, T}, r, r, -kPi / 2, 0, Quarter);
  FlattenArc(P, {Rt, B}, r, r, 0, kPi / 2, Quarter);
  FlattenArc(P, {L, B}, r, r, kPi / 2, kPi, Quarter);
  FlattenArc(P, {L, T}, r, r, kPi, 3 * kPi / 2, Quarter);
  // Where the radius is half a side, neighbouring arcs meet in one point.
  P.erase(std::unique(P.begin(), P.end()), P.end());
  if (P.size() > 1 && P.front() == P.back()) P.pop_back();
  return P;
}

// --- TFlattenedPath -----------------------------------------------------

void TFlattenedPath::Add(const TFloatPoint& P) {
  // Points past the limit are dropped silently; FCount grows only with a pushed point, so it never
  // exceeds kMaxPathPoints.
  if (FCount >= kMaxPathPoints) return;
  FPoints.push_back(P);
  ++FCount;
}

void TFlattenedPath::BeginSubPath() {
  // A sub-path started by LineTo or a curve without MoveTo begins at FCurrent, which is (0, 0)
  // until a point is set.
  if (FPoints.empty()) Add(FCurrent);
}

void TFlattenedPath::Commit(size_t MinPoints) {
  // Shorter sub-paths are discarded and their points given back to FCount; MoveTo and EndPath pass
  // 2, so a lone point is dropped, while ClosePath passes 1.
  if (FPoints.size() >= MinPoints) {
    FPath.push_back(std::move(FPoints));
  } else {
    FCount -= FPoints.size();
  }
  FPoints.clear();
}

void TFlattenedPath::MoveTo(const TFloatPoint& P) {
  Commit(2);
  FCurrent = P;
  Add(P);
}

void TFlattenedPath::LineTo(const TFloatPoint& P) {
  BeginSubPath();
  Add(P);
  FCurrent = P;
}

void TFlattenedPath::CurveTo(const TFloatPoint& C1, const TFloatPoint& C2, const TFloatPoint& P) {
  BeginSubPath();
  // FCount never exceeds kMaxPathPoints, so Room cannot wrap; points the flattening adds beyond it
  // are cut off.
  const size_t Room = kMaxPathPoints - FCount;
  const size_t Before = FPoints.size();
  FlattenCubic(FPoints, FCurrent, C1, C2, P, FTolerance);
  if (FPoints.size() - Before > Room) FPoints.resize(Before + Room);
  FCount += FPoints.size() - Before;
  FCurrent = P;
}

void TFlattenedPath::ConicTo(const TFloatPoint& C, const TFloatPoint& P) {
  BeginSubPath();
  const size_t Room = kMaxPathPoints - FCount;
  const size_t Before = FPoints.size();
  FlattenQuadratic(FPoints, FCurrent, C, P, FTolerance);
  if (FPoints.size() - Before > Room) FPoints.resize(Before + Room);
  FCount += FPoints.size() - Before;
  FCurrent = P;
}

void TFlattenedPath::ClosePath() {
  if (FPoints.empty()) return;
  const TFloatPoint First = FPoints.front();
  // A closing point equal to the first is removed; a one-point sub-path keeps its only point.
  if (FPoints.size() > 1 && FPoints.back() == First) {
    FPoints.pop_back();
    --FCount;
  }
  Commit(1);
  FCurrent = First;
}

void TFlattenedPath::EndPath() { Commit(2); }

void TFlattenedPath::Polygon(const TArrayOfFloatPoint& Points) {
  Commit(2);
  // An empty list only ends the pending sub-path.
  if (Points.empty()) return;
  for (const TFloatPoint& P : Points) Add(P);
  ClosePath();
}

void TFlattenedPath::Clear() {
  FPath.clear();
  FPoints.clear();
  // The tolerance is kept; only collected points and the current point are reset.
  FCurrent = {};
  FCount = 0;
}

}  // namespace gr32
