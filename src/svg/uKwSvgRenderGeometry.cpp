// uKwSvgRender, geometry: matrices and transform lists, the path collector
// with its curve flattening, the shape builders and the path-data reader.
//
// Curves are flattened in user space to a tolerance the renderer derives
// from the device scale (a quarter pixel after the transform), by uniform
// subdivision with the segment count of Wang's formula: for a Bezier of degree d with control
// polygon second differences of length at most L, n = ceil(sqrt(d(d-1)/8 *
// L / tol)) segments keep every point within tol of the curve. It needs no
// recursion, and n is capped per curve and, through a point budget, per
// path: a path that has produced kMaxPathPoints points draws further curves
// as straight segments, so hostile path data cannot exhaust memory.
// Circles, ellipses, rounded corners and arcs become cubic Beziers of at
// most 45 degrees and are flattened like any other curve, so they are as
// smooth at 512 pixels as at 16.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/svg/detail/SvgText.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

using namespace svgdetail;

namespace {

constexpr size_t kMaxPathPoints = size_t(1) << 21;
constexpr double kPi = std::numbers::pi;

TFloatPoint Pt(double X, double Y) { return TFloatPoint{X, Y}; }
double Length(double X, double Y) { return std::sqrt(X * X + Y * Y); }

}  // namespace

// --- matrices --------------------------------------------------------------------

TSvgMatrix MatIdentity() { return TSvgMatrix{}; }

TSvgMatrix MatMul(const TSvgMatrix& M1, const TSvgMatrix& M2) {
  TSvgMatrix R;
  R.a = M1.a * M2.a + M1.c * M2.b;
  R.b = M1.b * M2.a + M1.d * M2.b;
  R.c = M1.a * M2.c + M1.c * M2.d;
  R.d = M1.b * M2.c + M1.d * M2.d;
  R.e = M1.a * M2.e + M1.c * M2.f + M1.e;
  R.f = M1.b * M2.e + M1.d * M2.f + M1.f;
  return R;
}

TSvgMatrix MatTranslate(double Tx, double Ty) { return TSvgMatrix{1, 0, 0, 1, Tx, Ty}; }

TSvgMatrix MatScale(double Sx, double Sy) { return TSvgMatrix{Sx, 0, 0, Sy, 0, 0}; }

TSvgMatrix MatRotate(double Deg) {
  const double R = Deg * kPi / 180;
  const double C = std::cos(R), S = std::sin(R);
  return TSvgMatrix{C, S, -S, C, 0, 0};
}

TSvgMatrix ParseTransform(std::string_view S) {
  TSvgMatrix Result;
  const size_t N = S.size();
  size_t I = 0;
  for (;;) {
    while (I < N && !IsAlpha(S[I])) ++I;
    if (I >= N) break;
    const size_t NameStart = I;
    while (I < N && IsAlpha(S[I])) ++I;
    const std::string Name = Lower(S.substr(NameStart, I - NameStart));
    const size_t Open = S.find('(', I);
    if (Open == std::string_view::npos) break;
    size_t Close = S.find(')', Open + 1);
    if (Close == std::string_view::npos) Close = N;
    // CSS transforms write units: px on lengths, deg on angles.
    const std::string Args =
        ReplaceAll(ReplaceAll(Lower(S.substr(Open + 1, Close - Open - 1)), "px", " "), "deg", " ");
    TNumScanner Sc;
    NumInit(Sc, Args);
    double V[6];
    int Count = 0;
    while (Count < 6 && NumNext(Sc, V[Count])) ++Count;
    I = std::min(Close + 1, N);

    TSvgMatrix M;
    if (Count > 0) {
      if (Name == "matrix") {
        if (Count == 6) M = TSvgMatrix{V[0], V[1], V[2], V[3], V[4], V[5]};
      } else if (Name == "translate") {
        M = MatTranslate(V[0], Count >= 2 ? V[1] : 0);
      } else if (Name == "scale") {
        M = MatScale(V[0], Count >= 2 ? V[1] : V[0]);
      } else if (Name == "rotate") {
        if (Count >= 3)
          M = MatMul(MatMul(MatTranslate(V[1], V[2]), MatRotate(V[0])), MatTranslate(-V[1], -V[2]));
        else
          M = MatRotate(V[0]);
      } else if (Name == "skewx") {
        M.c = std::tan(V[0] * kPi / 180);
      } else if (Name == "skewy") {
        M.b = std::tan(V[0] * kPi / 180);
      }
    }
    Result = MatMul(Result, M);
  }
  return Result;
}

double MatrixScale(const TSvgMatrix& M) {
  const double D = std::fabs(M.a * M.d - M.b * M.c);
  return D > 0 ? std::sqrt(D) : 1.0;
}

TArrayOfArrayOfFloatPoint TransformPolys(const TArrayOfArrayOfFloatPoint& Polys, const TSvgMatrix& M) {
  TArrayOfArrayOfFloatPoint R(Polys.size());
  for (size_t I = 0; I < Polys.size(); ++I) {
    const TArrayOfFloatPoint& Src = Polys[I];
    TArrayOfFloatPoint& Dst = R[I];
    Dst.resize(Src.size());
    for (size_t J = 0; J < Src.size(); ++J) Dst[J] = MatApply(M, Src[J]);
  }
  return R;
}

// --- path collector -----------------------------------------------------------------

TSvgFlattenedPath::TSvgFlattenedPath(double Tolerance)
    : FTol(std::isfinite(Tolerance) && Tolerance > 0 ? std::max(Tolerance, 1e-9) : kSvgCurveTolerance) {}

void TSvgFlattenedPath::Record(TVerb V, std::initializer_list<TFloatPoint> Pts) {
  FVerbs.push_back(V);
  FVerbPts.insert(FVerbPts.end(), Pts.begin(), Pts.end());
}

void TSvgFlattenedPath::Replay(TSvgFlattenedPath& Into) const {
  size_t K = 0;
  for (TVerb V : FVerbs) {
    switch (V) {
      case TVerb::Move: Into.MoveTo(FVerbPts[K++]); break;
      case TVerb::Line: Into.LineTo(FVerbPts[K++]); break;
      case TVerb::Cubic:
        Into.CurveTo(FVerbPts[K], FVerbPts[K + 1], FVerbPts[K + 2]);
        K += 3;
        break;
      case TVerb::Quad:
        Into.ConicTo(FVerbPts[K], FVerbPts[K + 1]);
        K += 2;
        break;
      case TVerb::Close: Into.ClosePath(); break;
      case TVerb::End: Into.EndPath(); break;
    }
  }
}

void TSvgFlattenedPath::StartIfNeeded() {
  // After ClosePath the next segment starts at the closed sub-path's first
  // point, which is current.
  if (FPending.empty() && FHasSubPath) FPending.push_back(FCurrent);
}

void TSvgFlattenedPath::MoveTo(TFloatPoint P) {
  Record(TVerb::Move, {P});
  if (!FPending.empty()) {
    FPath.push_back(std::move(FPending));
    FClosed.push_back(0);
    FPending.clear();
  }
  FPending.push_back(P);
  FCurrent = P;
  FSubPathStart = P;
  FHasSubPath = false;  // a sub-path is pending: nothing to restart
}

void TSvgFlattenedPath::LineTo(TFloatPoint P) {
  Record(TVerb::Line, {P});
  StartIfNeeded();
  FPending.push_back(P);
  FCurrent = P;
}

void TSvgFlattenedPath::CurveTo(TFloatPoint C1, TFloatPoint C2, TFloatPoint P) {
  Record(TVerb::Cubic, {C1, C2, P});
  StartIfNeeded();
  const TFloatPoint P0 = FCurrent;
  // Coordinates are at most 1e30 in size, so the squares cannot overflow.
  const double L1 = Length(P0.X - 2 * C1.X + C2.X, P0.Y - 2 * C1.Y + C2.Y);
  const double L2 = Length(C1.X - 2 * C2.X + P.X, C1.Y - 2 * C2.Y + P.Y);
  double Nf = std::ceil(std::sqrt(0.75 * std::max(L1, L2) / FTol));
  if (!(Nf >= 1)) Nf = 1;
  if (Nf > kSvgMaxCurvePoints) Nf = kSvgMaxCurvePoints;
  if (FPointCount > kMaxPathPoints) Nf = 1;
  const int N = int(Nf);
  for (int I = 1; I < N; ++I) {
    const double T = double(I) / N, U = 1 - T;
    const double A = U * U * U, B = 3 * U * U * T, C = 3 * U * T * T, D = T * T * T;
    FPending.push_back(
        Pt(A * P0.X + B * C1.X + C * C2.X + D * P.X, A * P0.Y + B * C1.Y + C * C2.Y + D * P.Y));
  }
  FPointCount += size_t(N);
  FPending.push_back(P);
  FCurrent = P;
}

void TSvgFlattenedPath::ConicTo(TFloatPoint C1, TFloatPoint P) {
  Record(TVerb::Quad, {C1, P});
  StartIfNeeded();
  const TFloatPoint P0 = FCurrent;
  const double L = Length(P0.X - 2 * C1.X + P.X, P0.Y - 2 * C1.Y + P.Y);
  double Nf = std::ceil(std::sqrt(0.25 * L / FTol));
  if (!(Nf >= 1)) Nf = 1;
  if (Nf > kSvgMaxCurvePoints) Nf = kSvgMaxCurvePoints;
  if (FPointCount > kMaxPathPoints) Nf = 1;
  const int N = int(Nf);
  for (int I = 1; I < N; ++I) {
    const double T = double(I) / N, U = 1 - T;
    const double A = U * U, B = 2 * U * T, C = T * T;
    FPending.push_back(Pt(A * P0.X + B * C1.X + C * P.X, A * P0.Y + B * C1.Y + C * P.Y));
  }
  FPointCount += size_t(N);
  FPending.push_back(P);
  FCurrent = P;
}

void TSvgFlattenedPath::ClosePath() {
  Record(TVerb::Close, {});
  if (!FPending.empty()) {
    FCurrent = FPending.front();
    FPath.push_back(std::move(FPending));
    FClosed.push_back(1);
    FPending.clear();
  } else {
    FCurrent = FSubPathStart;
  }
  FSubPathStart = FCurrent;
  FHasSubPath = true;
}

void TSvgFlattenedPath::EndPath() {
  if (FPending.empty()) return;
  Record(TVerb::End, {});
  FPath.push_back(std::move(FPending));
  FClosed.push_back(0);
  FPending.clear();
}

TArrayOfArrayOfFloatPoint TSvgFlattenedPath::TakePath() { return TakeOutline().Polys; }

TSvgOutline TSvgFlattenedPath::TakeOutline() {
  EndPath();
  TSvgOutline R{std::move(FPath), std::move(FClosed)};
  FPath.clear();
  FClosed.clear();
  return R;
}

// --- shapes ---------------------------------------------------------------------------

namespace {

// Appends the arc of the unit circle from angle A0 to A1 (radians), mapped
// by the affine map (x, y) -> (Ax x + Cx y + Ex, Bx x + Dx y + Fx), as cubic
// Beziers of at most 45 degrees each: their distance from the true arc
// stays below 5e-6 of the radius, far below the flattening tolerance at
// any radius a bitmap can show.
struct TArcMap {
  double A, B, C, D, E, F;
  TFloatPoint operator()(double X, double Y) const { return Pt(A * X + C * Y + E, B * X + D * Y + F); }
};

void AppendUnitArc(TSvgFlattenedPath& Path, const TArcMap& M, double A0, double A1) {
  const double Sweep = A1 - A0;
  const int N = std::clamp(int(std::ceil(std::fabs(Sweep) / (kPi / 4) - 1e-9)), 1, 64);
  const double Step = Sweep / N;
  const double K = 4.0 / 3.0 * std::tan(Step / 4);
  for (int I = 0; I < N; ++I) {
    const double T0 = A0 + Step * I, T1 = (I == N - 1) ? A1 : A0 + Step * (I + 1);
    const double C0 = std::cos(T0), S0 = std::sin(T0), C1 = std::cos(T1), S1 = std::sin(T1);
    Path.CurveTo(M(C0 - K * S0, S0 + K * C0), M(C1 + K * S1, S1 - K * C1), M(C1, S1));
  }
}

}  // namespace

void AddArc(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry, double StartAngle,
            double EndAngle) {
  if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) return;
  const TArcMap M{Rx, 0, 0, Ry, Cx, Cy};
  Path.LineTo(M(std::cos(StartAngle), std::sin(StartAngle)));
  AppendUnitArc(Path, M, StartAngle, EndAngle);
}

void BuildRect(TSvgFlattenedPath& Path, double X, double Y, double W, double H, double Rx, double Ry) {
  if (Rx <= 0 && Ry <= 0) {
    Path.MoveTo(Pt(X, Y));
    Path.LineTo(Pt(X + W, Y));
    Path.LineTo(Pt(X + W, Y + H));
    Path.LineTo(Pt(X, Y + H));
    Path.ClosePath();
    return;
  }
  if (Rx <= 0) Rx = Ry;
  if (Ry <= 0) Ry = Rx;
  Rx = std::min(Rx, W / 2);
  Ry = std::min(Ry, H / 2);
  Path.MoveTo(Pt(X + Rx, Y));
  Path.LineTo(Pt(X + W - Rx, Y));
  AppendUnitArc(Path, TArcMap{Rx, 0, 0, Ry, X + W - Rx, Y + Ry}, -kPi / 2, 0);
  Path.LineTo(Pt(X + W, Y + H - Ry));
  AppendUnitArc(Path, TArcMap{Rx, 0, 0, Ry, X + W - Rx, Y + H - Ry}, 0, kPi / 2);
  Path.LineTo(Pt(X + Rx, Y + H));
  AppendUnitArc(Path, TArcMap{Rx, 0, 0, Ry, X + Rx, Y + H - Ry}, kPi / 2, kPi);
  Path.LineTo(Pt(X, Y + Ry));
  AppendUnitArc(Path, TArcMap{Rx, 0, 0, Ry, X + Rx, Y + Ry}, kPi, 3 * kPi / 2);
  Path.ClosePath();
}

void BuildEllipse(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry) {
  Path.MoveTo(Pt(Cx + Rx, Cy));
  AppendUnitArc(Path, TArcMap{Rx, 0, 0, Ry, Cx, Cy}, 0, 2 * kPi);
  Path.ClosePath();
}

void BuildPoints(TSvgFlattenedPath& Path, std::string_view S, bool Close) {
  TNumScanner Sc;
  NumInit(Sc, S);
  bool First = true;
  double X, Y;
  while (NumNext(Sc, X) && NumNext(Sc, Y)) {
    if (First)
      Path.MoveTo(Pt(X, Y));
    else
      Path.LineTo(Pt(X, Y));
    First = false;
  }
  if (Close && !First) Path.ClosePath();
}

void BuildSvgArc(TSvgFlattenedPath& Path, double X1, double Y1, double Rx, double Ry, double PhiDeg,
                 bool LargeArc, bool Sweep, double X2, double Y2) {
  // An arc that ends where it starts is no arc at all.
  if (X1 == X2 && Y1 == Y2) return;
  if (Rx == 0 || Ry == 0) {
    Path.LineTo(Pt(X2, Y2));
    return;
  }
  const double Phi = PhiDeg * kPi / 180;
  const double CosP = std::cos(Phi), SinP = std::sin(Phi);
  const double Dx = (X1 - X2) / 2, Dy = (Y1 - Y2) / 2;
  const double X1p = CosP * Dx + SinP * Dy;
  const double Y1p = -SinP * Dx + CosP * Dy;
  Rx = std::fabs(Rx);
  Ry = std::fabs(Ry);
  const double Lambda = X1p * X1p / (Rx * Rx) + Y1p * Y1p / (Ry * Ry);
  if (Lambda > 1) {
    const double K = std::sqrt(Lambda);
    Rx *= K;
    Ry *= K;
  }
  const double Rx2 = Rx * Rx, Ry2 = Ry * Ry;
  double K = Rx2 * Ry2 - Rx2 * Y1p * Y1p - Ry2 * X1p * X1p;
  if (K < 0) K = 0;
  K /= (Rx2 * Y1p * Y1p + Ry2 * X1p * X1p + 1e-12);
  K = std::sqrt(K);
  if (LargeArc == Sweep) K = -K;
  const double Cxp = K * Rx * Y1p / Ry;
  const double Cyp = -K * Ry * X1p / Rx;
  const double Cx = CosP * Cxp - SinP * Cyp + (X1 + X2) / 2;
  const double Cy = SinP * Cxp + CosP * Cyp + (Y1 + Y2) / 2;
  const double Ux = (X1p - Cxp) / Rx, Uy = (Y1p - Cyp) / Ry;
  const double Vx = (-X1p - Cxp) / Rx, Vy = (-Y1p - Cyp) / Ry;
  const double LenU = std::max(std::hypot(Ux, Uy), 1e-12);
  const double LenV = std::max(std::hypot(Vx, Vy), 1e-12);
  double Theta1 = std::acos(std::clamp(Ux / LenU, -1.0, 1.0));
  if (Uy < 0) Theta1 = -Theta1;
  double DTheta = std::acos(std::clamp((Ux * Vx + Uy * Vy) / (LenU * LenV), -1.0, 1.0));
  if (Ux * Vy - Uy * Vx < 0) DTheta = -DTheta;
  if (!Sweep && DTheta > 0) DTheta -= 2 * kPi;
  if (Sweep && DTheta < 0) DTheta += 2 * kPi;
  // Radii or coordinates so large that the arithmetic lost its meaning.
  if (!std::isfinite(Cx) || !std::isfinite(Cy) || !std::isfinite(Theta1) || !std::isfinite(DTheta) ||
      !std::isfinite(Rx) || !std::isfinite(Ry)) {
    Path.LineTo(Pt(X2, Y2));
    return;
  }
  // The unit circle mapped onto the rotated ellipse; the last point is set
  // to the end point exactly so that following commands join seamlessly.
  const TArcMap M{Rx * CosP, Rx * SinP, -Ry * SinP, Ry * CosP, Cx, Cy};
  AppendUnitArc(Path, M, Theta1, Theta1 + DTheta);
}

// --- path data ------------------------------------------------------------------------------

namespace {

struct TPathReader {
  TSvgFlattenedPath& Path;
  TFloatPoint Cur{0, 0};
  TFloatPoint Start{0, 0};
  TFloatPoint Ctrl{0, 0};
  // Which command left Ctrl: S reflects only a cubic's, T only a quadratic's.
  enum class TCtrl : uint8_t { None, Cubic, Quad } CtrlKind = TCtrl::None;
  bool Failed = false;  // an error in the data: the path ends before it

  // An arc flag is one character 0 or 1, with or without separators
  // around it ("a1 1 0 00 1 1" and "a1 1 0 0010 10" are valid).
  static bool Flag(TNumScanner& Sc, double& V) {
    size_t P = Sc.Pos;
    while (P < Sc.Len && (Sc.S[P] == ' ' || Sc.S[P] == ',' || Sc.S[P] == '\t' || Sc.S[P] == '\n' || Sc.S[P] == '\r'))
      ++P;
    if (P >= Sc.Len || (Sc.S[P] != '0' && Sc.S[P] != '1')) return false;
    V = Sc.S[P] - '0';
    Sc.Pos = P + 1;
    return true;
  }

  // One arc group rx ry angle flag flag x y; false (scanner where it was)
  // when it is not complete. Sets Failed when numbers were there but a
  // flag is not 0 or 1.
  bool ArcGroup(TNumScanner& Sc, double* V) {
    const size_t Saved = Sc.Pos;
    if (!NumNext(Sc, V[0])) return false;
    bool Ok = NumNext(Sc, V[1]) && NumNext(Sc, V[2]);
    if (Ok && !(Flag(Sc, V[3]) && Flag(Sc, V[4]))) {
      Failed = true;
      Ok = false;
    }
    Ok = Ok && NumNext(Sc, V[5]) && NumNext(Sc, V[6]);
    if (!Ok) {
      Sc.Pos = Saved;
      Failed = true;
    }
    return Ok;
  }

  // Reads Count numbers into V; with Complete, all must be there (else the
  // scanner is left where it was and false returned); otherwise only the
  // first must be there and the rest read 0 when missing.
  static bool Group(TNumScanner& Sc, double* V, int Count, bool Complete) {
    const size_t Saved = Sc.Pos;
    for (int I = 0; I < Count; ++I) {
      if (!NumNext(Sc, V[I])) {
        if (I == 0 || Complete) {
          Sc.Pos = Saved;
          return false;
        }
        for (int J = I; J < Count; ++J) V[J] = 0;
        return true;
      }
    }
    return true;
  }

  void Run(char Cmd, bool Letter, TNumScanner& Sc) {
    const bool Rel = Cmd >= 'a' && Cmd <= 'z';
    double V[7];
    auto RelPt = [&](double X, double Y) { return Rel ? Pt(Cur.X + X, Cur.Y + Y) : Pt(X, Y); };
    switch (ToLower(Cmd)) {
      case 'm': {
        V[0] = V[1] = 0;
        if (NumNext(Sc, V[0])) NumNext(Sc, V[1]);
        Cur = RelPt(V[0], V[1]);
        Start = Cur;
        Path.MoveTo(Cur);
        CtrlKind = TCtrl::None;
        while (Group(Sc, V, 2, true)) {
          Cur = RelPt(V[0], V[1]);
          Path.LineTo(Cur);
        }
        break;
      }
      case 'l':
        while (Group(Sc, V, 2, true)) {
          Cur = RelPt(V[0], V[1]);
          Path.LineTo(Cur);
          CtrlKind = TCtrl::None;
        }
        break;
      case 'h':
        while (Group(Sc, V, 1, true)) {
          Cur = Pt(Rel ? Cur.X + V[0] : V[0], Cur.Y);
          Path.LineTo(Cur);
          CtrlKind = TCtrl::None;
        }
        break;
      case 'v':
        while (Group(Sc, V, 1, true)) {
          Cur = Pt(Cur.X, Rel ? Cur.Y + V[0] : V[0]);
          Path.LineTo(Cur);
          CtrlKind = TCtrl::None;
        }
        break;
      case 'c':
        while (Group(Sc, V, 6, false)) {
          const TFloatPoint C1 = RelPt(V[0], V[1]), C2 = RelPt(V[2], V[3]), P = RelPt(V[4], V[5]);
          Path.CurveTo(C1, C2, P);
          Ctrl = C2;
          CtrlKind = TCtrl::Cubic;
          Cur = P;
        }
        break;
      case 's':
        while (Group(Sc, V, 4, false)) {
          const TFloatPoint C1 = CtrlKind == TCtrl::Cubic ? Pt(2 * Cur.X - Ctrl.X, 2 * Cur.Y - Ctrl.Y) : Cur;
          const TFloatPoint C2 = RelPt(V[0], V[1]), P = RelPt(V[2], V[3]);
          Path.CurveTo(C1, C2, P);
          Ctrl = C2;
          CtrlKind = TCtrl::Cubic;
          Cur = P;
        }
        break;
      case 'q':
        while (Group(Sc, V, 4, false)) {
          const TFloatPoint C1 = RelPt(V[0], V[1]), P = RelPt(V[2], V[3]);
          Path.ConicTo(C1, P);
          Ctrl = C1;
          CtrlKind = TCtrl::Quad;
          Cur = P;
        }
        break;
      case 't':
        while (Group(Sc, V, 2, false)) {
          const TFloatPoint C1 = CtrlKind == TCtrl::Quad ? Pt(2 * Cur.X - Ctrl.X, 2 * Cur.Y - Ctrl.Y) : Cur;
          const TFloatPoint P = RelPt(V[0], V[1]);
          Path.ConicTo(C1, P);
          Ctrl = C1;
          CtrlKind = TCtrl::Quad;
          Cur = P;
        }
        break;
      case 'a':
        while (ArcGroup(Sc, V)) {
          const TFloatPoint P = RelPt(V[5], V[6]);
          BuildSvgArc(Path, Cur.X, Cur.Y, V[0], V[1], V[2], V[3] != 0, V[4] != 0, P.X, P.Y);
          CtrlKind = TCtrl::None;
          Cur = P;
        }
        break;
      case 'z':
        if (Letter) {
          Path.ClosePath();
          Cur = Start;
          CtrlKind = TCtrl::None;
        }
        break;
      default:
        break;
    }
  }
};

}  // namespace

void BuildPathData(TSvgFlattenedPath& Path, std::string_view D) {
  TPathReader R{Path};
  char Cmd = 0;
  const size_t N = D.size();
  size_t Pos = 0;
  for (;;) {
    while (Pos < N && (D[Pos] == ' ' || D[Pos] == ',' || D[Pos] == '\t' || D[Pos] == '\n' || D[Pos] == '\r')) ++Pos;
    if (Pos >= N || R.Failed) break;
    // Path data must begin with a moveto; anything else draws nothing.
    if (Cmd == 0 && D[Pos] != 'M' && D[Pos] != 'm') break;
    const size_t StepStart = Pos;
    bool Letter = false;
    if (IsAlpha(D[Pos])) {
      // A letter that is no command is an error: the path ends before it.
      if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(D[Pos]) == std::string_view::npos) break;
      Cmd = D[Pos++];
      Letter = true;
    }
    TNumScanner Sc;
    NumInit(Sc, D);
    Sc.Pos = Pos;
    if (Cmd != 0) R.Run(Cmd, Letter, Sc);
    Pos = Sc.Pos > StepStart ? Sc.Pos : StepStart + 1;
  }
}

TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view D) {
  if (Trim(D).empty()) return {};
  TSvgFlattenedPath Path;
  BuildPathData(Path, D);
  Path.ClosePath();
  return Path.TakePath();
}

TArrayOfArrayOfFloatPoint FlattenSvgPathData(const rtl::String& D) { return FlattenSvgPathData(rtl::UTF8Encode(D)); }

}  // namespace riduze
