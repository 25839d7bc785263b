#include "platform/gr32/Stroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gr32/Paths.h"

namespace gr32 {

namespace {

constexpr TFloat kPi = 3.14159265358979323846;

inline TFloatPoint Add(const TFloatPoint& A, const TFloatPoint& B, TFloat k) { return {A.X + B.X * k, A.Y + B.Y * k}; }
inline TFloat Cross(const TFloatPoint& A, const TFloatPoint& B) { return A.X * B.Y - A.Y * B.X; }
inline TFloat Dot(const TFloatPoint& A, const TFloatPoint& B) { return A.X * B.X + A.Y * B.Y; }
inline TFloatPoint Normal(const TFloatPoint& D) { return {-D.Y, D.X}; }

// The outline of one polyline. Side +1 runs along the normals (-dy, dx),
// side -1 along their opposites.
class TStroker {
 public:
  TStroker(TFloat Width, TJoinStyle Join, TEndStyle End, TFloat MiterLimit)
      : FH(Width / 2), FJoin(Join), FEnd(End), FSteps(CalculateCircleSteps(Width / 2)) {
    // Graphics32's rule: miter while 1 + cos(angle between normals) >= 2 / limit^2.
    FMiterMin = MiterLimit > 0 ? 2 / (MiterLimit * MiterLimit) : 3;
    if (!(FMiterMin == FMiterMin)) FMiterMin = 2 / (DEFAULT_MITER_LIMIT * DEFAULT_MITER_LIMIT);
  }

  void Build(const TArrayOfFloatPoint& Src, bool Closed, TArrayOfArrayOfFloatPoint& Out) {
    if (!Prepare(Src, Closed)) return;
    const size_t n = FP.size();
    if (n == 1) {
      DrawDot(Out);
      return;
    }
    if (Closed) {
      TArrayOfFloatPoint L, R;
      Side(+1, true, L);
      Side(-1, true, R);
      std::reverse(R.begin(), R.end());
      Out.push_back(std::move(L));
      Out.push_back(std::move(R));
      return;
    }
    TArrayOfFloatPoint L, R;
    Side(+1, false, L);
    Side(-1, false, R);
    // End cap from the +1 side to the -1 side, then back, then the start cap.
    Cap(FP[n - 1], FD[n - 2], L);
    L.insert(L.end(), R.rbegin(), R.rend());
    Cap(FP[0], {-FD[0].X, -FD[0].Y}, L);
    Out.push_back(std::move(L));
  }

 private:
  // Copies the points without zero-length segments; directions and lengths.
  bool Prepare(const TArrayOfFloatPoint& Src, bool Closed) {
    FP.clear();
    FD.clear();
    FLen.clear();
    for (const TFloatPoint& P : Src) {
      if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return false;
      if (FP.empty() || !(FP.back() == P)) FP.push_back(P);
    }
    if (FP.empty()) return false;
    if (Closed && FP.size() > 1 && FP.back() == FP.front()) FP.pop_back();
    const size_t n = FP.size();
    const size_t segs = Closed ? n : n - 1;
    for (size_t i = 0; i < segs && n > 1; ++i) {
      const TFloatPoint& A = FP[i];
      const TFloatPoint& B = FP[(i + 1) % n];
      const TFloat dx = B.X - A.X, dy = B.Y - A.Y;
      TFloat len = std::hypot(dx, dy);
      if (!std::isfinite(len)) {
        // Far apart: direction from halved differences, which cannot overflow.
        const TFloat hx = B.X / 2 - A.X / 2, hy = B.Y / 2 - A.Y / 2;
        const TFloat h = std::hypot(hx, hy);
        FD.push_back({hx / h, hy / h});
        FLen.push_back(std::numeric_limits<TFloat>::max());
        continue;
      }
      FD.push_back({dx / len, dy / len});
      FLen.push_back(len);
    }
    return true;
  }

  // Points strictly between the ends of an arc of radius FH round C, from
  // the direction U sweeping Sweep radians.
  // The inner points sit slightly outside the circle so that the polygon
  // keeps the area of the arc (radius sqrt(t / sin t) for a step angle t).
  void Arc(TArrayOfFloatPoint& Out, const TFloatPoint& C, const TFloatPoint& U, TFloat Sweep) const {
    const int Steps = std::max(1, int(std::ceil(std::fabs(Sweep) / (2 * kPi) * FSteps)));
    const TFloat a0 = std::atan2(U.Y, U.X);
    const TFloat t = std::fabs(Sweep) / Steps;
    const TFloat R = t > 1e-9 ? FH * std::sqrt(t / std::sin(t)) : FH;
    for (int i = 1; i < Steps; ++i) {
      const TFloat a = a0 + Sweep * i / Steps;
      Out.push_back({C.X + R * std::cos(a), C.Y + R * std::sin(a)});
    }
  }

  // How far back along its segments the inner corner of the join at V
  // lies when side s is the inside of the turn from a to b; 0 on the outer
  // side and for straight joins, infinite for a U-turn.
  TFloat InnerTrim(size_t a, size_t b, TFloat s) const {
    const TFloat cr = Cross(FD[a], FD[b]), dt = Dot(FD[a], FD[b]);
    if (cr == 0 && dt > 0) return 0;
    if (s * cr < 0 || (cr == 0 && s > 0)) return 0;
    if (!(1 + dt > 1e-9)) return std::numeric_limits<TFloat>::infinity();
    return FH * std::fabs(cr) / (1 + dt);
  }

  // The join at V between segment a (arriving) and segment b (leaving).
  // On the inner side the offsets are cut at their crossing when TrimA and
  // TrimB (what the joins at a's start and b's end may cut) leave room;
  // otherwise the outline goes through the vertex, which the non-zero fill
  // covers correctly but where overlapping sheets meet the boundary.
  void Join(TArrayOfFloatPoint& Out, size_t a, size_t b, const TFloatPoint& V, TFloat s, TFloat TrimA,
            TFloat TrimB) const {
    const TFloatPoint& Da = FD[a];
    const TFloatPoint& Db = FD[b];
    const TFloatPoint Na = Normal(Da), Nb = Normal(Db);
    const TFloat cr = Cross(Da, Db), dt = Dot(Da, Db);
    const TFloat k = s * FH;
    const TFloatPoint A = Add(V, Na, k), B = Add(V, Nb, k);
    if (cr == 0 && dt > 0) {
      Out.push_back(A);
      return;
    }
    const bool Outer = s * cr < 0 || (cr == 0 && s > 0);
    const TFloatPoint Mid{Na.X + Nb.X, Na.Y + Nb.Y};
    if (!Outer) {
      const TFloat t = InnerTrim(a, b, s);
      if (t + TrimA <= FLen[a] && t + TrimB <= FLen[b]) {
        Out.push_back(Add(V, Mid, k / (1 + dt)));
      } else {
        Out.push_back(A);
        Out.push_back(V);
        Out.push_back(B);
      }
      return;
    }
    switch (FJoin) {
      case jsMiter:
        if (1 + dt >= FMiterMin && 1 + dt > 0) {
          Out.push_back(Add(V, Mid, k / (1 + dt)));
        } else {
          Out.push_back(A);
          Out.push_back(B);
        }
        break;
      case jsRound: {
        const TFloat Sweep = cr == 0 ? -s * kPi : std::atan2(cr, dt);
        Out.push_back(A);
        Arc(Out, V, {Na.X * s, Na.Y * s}, Sweep);
        Out.push_back(B);
        break;
      }
      case jsBevel:
      default:
        Out.push_back(A);
        Out.push_back(B);
        break;
    }
  }

  void Side(TFloat s, bool Closed, TArrayOfFloatPoint& Out) {
    const size_t n = FP.size();
    Out.reserve(n * 2 + 8);
    // Inner trims per vertex (none at the ends of an open line).
    FTrim.assign(n, 0);
    if (Closed) {
      for (size_t i = 0; i < n; ++i) FTrim[i] = InnerTrim((i + n - 1) % n, i, s);
      for (size_t i = 0; i < n; ++i) {
        Join(Out, (i + n - 1) % n, i, FP[i], s, FTrim[(i + n - 1) % n], FTrim[(i + 1) % n]);
      }
      return;
    }
    for (size_t i = 1; i + 1 < n; ++i) FTrim[i] = InnerTrim(i - 1, i, s);
    const TFloat k = s * FH;
    Out.push_back(Add(FP[0], Normal(FD[0]), k));
    for (size_t i = 1; i + 1 < n; ++i) Join(Out, i - 1, i, FP[i], s, FTrim[i - 1], FTrim[i + 1]);
    Out.push_back(Add(FP[n - 1], Normal(FD[n - 2]), k));
  }

  // A cap at V for a line leaving in direction D, from the +1 side to the
  // -1 side (the +1 side point is already in Out).
  void Cap(const TFloatPoint& V, const TFloatPoint& D, TArrayOfFloatPoint& Out) const {
    const TFloatPoint N = Normal(D);
    switch (FEnd) {
      case esSquare:
        Out.push_back({V.X + (N.X + D.X) * FH, V.Y + (N.Y + D.Y) * FH});
        Out.push_back({V.X + (D.X - N.X) * FH, V.Y + (D.Y - N.Y) * FH});
        break;
      case esRound:
        Arc(Out, V, N, -kPi);
        break;
      case esButt:
      default:
        break;
    }
  }

  // One point: a circle or a square, in the orientation of the outlines.
  void DrawDot(TArrayOfArrayOfFloatPoint& Out) const {
    const TFloatPoint& C = FP[0];
    if (FEnd == esRound) {
      const TFloat t = 2 * kPi / FSteps;
      TArrayOfFloatPoint P = Circle(C, FH * std::sqrt(t / std::sin(t)), FSteps);
      std::reverse(P.begin(), P.end());
      Out.push_back(std::move(P));
    } else if (FEnd == esSquare) {
      Out.push_back({{C.X - FH, C.Y - FH}, {C.X - FH, C.Y + FH}, {C.X + FH, C.Y + FH}, {C.X + FH, C.Y - FH}});
    }
  }

  TFloat FH;  // half the stroke width
  TJoinStyle FJoin;
  TEndStyle FEnd;
  int FSteps;        // segments of a whole circle of radius FH
  TFloat FMiterMin;  // smallest 1 + cos(turn) that is still mitered
  TArrayOfFloatPoint FP;   // points without repeats
  TArrayOfFloatPoint FD;   // unit direction per segment
  std::vector<TFloat> FLen;  // length per segment
  std::vector<TFloat> FTrim;  // inner trim per vertex for the side being built
};

bool ValidWidth(TFloat W) { return W > 0 && std::isfinite(W); }

}  // namespace

TArrayOfArrayOfFloatPoint BuildPolyline(const TArrayOfFloatPoint& Points, bool Closed, TFloat StrokeWidth,
                                        TJoinStyle JoinStyle, TEndStyle EndStyle, TFloat MiterLimit) {
  TArrayOfArrayOfFloatPoint Out;
  if (!ValidWidth(StrokeWidth)) return Out;
  TStroker S(StrokeWidth, JoinStyle, EndStyle, MiterLimit);
  S.Build(Points, Closed, Out);
  return Out;
}

TArrayOfArrayOfFloatPoint BuildPolyPolyline(const TArrayOfArrayOfFloatPoint& Points, bool Closed, TFloat StrokeWidth,
                                            TJoinStyle JoinStyle, TEndStyle EndStyle, TFloat MiterLimit) {
  TArrayOfArrayOfFloatPoint Out;
  if (!ValidWidth(StrokeWidth)) return Out;
  TStroker S(StrokeWidth, JoinStyle, EndStyle, MiterLimit);
  for (const auto& P : Points) S.Build(P, Closed, Out);
  return Out;
}

void PolylineFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed,
                TFloat StrokeWidth, TJoinStyle JoinStyle, TEndStyle EndStyle, TFloat MiterLimit) {
  if (AlphaComponent(Color) == 0 || Bitmap.Empty()) return;
  PolyPolygonFS(Bitmap, BuildPolyline(Points, Closed, StrokeWidth, JoinStyle, EndStyle, MiterLimit), Color,
                pfWinding);
}

void PolyPolylineFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color, bool Closed,
                    TFloat StrokeWidth, TJoinStyle JoinStyle, TEndStyle EndStyle, TFloat MiterLimit) {
  if (AlphaComponent(Color) == 0 || Bitmap.Empty()) return;
  PolyPolygonFS(Bitmap, BuildPolyPolyline(Points, Closed, StrokeWidth, JoinStyle, EndStyle, MiterLimit), Color,
                pfWinding);
}

}  // namespace gr32
