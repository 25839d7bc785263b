// uKwSvgRender, geometry: matrices and transform lists, the path collector
// with its curve flattening, the shape builders and the path-data reader.
//
// Curves are flattened once, in user space, by uniform subdivision with the
// segment count of Wang's formula: for a Bezier of degree d with control
// polygon second differences of length at most L, n = ceil(sqrt(d(d-1)/8 *
// L / tol)) segments keep every point within tol of the curve. It needs no
// recursion, and n is capped per curve and, through a point budget, per
// path: a path that has produced kMaxPathPoints points draws further curves
// as straight segments, so hostile path data cannot exhaust memory.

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
    TNumScanner Sc;
    NumInit(Sc, S.substr(Open + 1, Close - Open - 1));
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

void TSvgFlattenedPath::StartIfNeeded() {
  // After ClosePath the next segment starts at the closed sub-path's first
  // point, which is current.
  if (FPending.empty() && FHasSubPath) FPending.push_back(FCurrent);
}

void TSvgFlattenedPath::MoveTo(TFloatPoint P) {
  EndPath();
  FPending.push_back(P);
  FCurrent = P;
  FSubPathStart = P;
  FHasSubPath = false;  // a sub-path is pending: nothing to restart
}

void TSvgFlattenedPath::LineTo(TFloatPoint P) {
  StartIfNeeded();
  FPending.push_back(P);
  FCurrent = P;
}

void TSvgFlattenedPath::CurveTo(TFloatPoint C1, TFloatPoint C2, TFloatPoint P) {
  StartIfNeeded();
  const TFloatPoint P0 = FCurrent;
  // Coordinates are at most 1e30 in size, so the squares cannot overflow.
  const double L1 = Length(P0.X - 2 * C1.X + C2.X, P0.Y - 2 * C1.Y + C2.Y);
  const double L2 = Length(C1.X - 2 * C2.X + P.X, C1.Y - 2 * C2.Y + P.Y);
  double Nf = std::ceil(std::sqrt(0.75 * std::max(L1, L2) / kSvgCurveTolerance));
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
  StartIfNeeded();
  const TFloatPoint P0 = FCurrent;
  const double L = Length(P0.X - 2 * C1.X + P.X, P0.Y - 2 * C1.Y + P.Y);
  double Nf = std::ceil(std::sqrt(0.25 * L / kSvgCurveTolerance));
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
  if (!FPending.empty()) {
    FCurrent = FPending.front();
    FPath.push_back(std::move(FPending));
    FPending.clear();
  } else {
    FCurrent = FSubPathStart;
  }
  FSubPathStart = FCurrent;
  FHasSubPath = true;
}

void TSvgFlattenedPath::EndPath() {
  if (FPending.empty()) return;
  FPath.push_back(std::move(FPending));
  FPending.clear();
}

TArrayOfArrayOfFloatPoint TSvgFlattenedPath::TakePath() {
  EndPath();
  TArrayOfArrayOfFloatPoint R = std::move(FPath);
  FPath.clear();
  return R;
}

// --- shapes ---------------------------------------------------------------------------

void AddArc(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry, double StartAngle,
            double EndAngle) {
  for (int I = 0; I <= 36; ++I) {
    const double A = StartAngle + (EndAngle - StartAngle) * I / 36;
    Path.LineTo(Pt(Cx + Rx * std::cos(A), Cy + Ry * std::sin(A)));
  }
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
  AddArc(Path, X + W - Rx, Y + Ry, Rx, Ry, -kPi / 2, 0);
  Path.LineTo(Pt(X + W, Y + H - Ry));
  AddArc(Path, X + W - Rx, Y + H - Ry, Rx, Ry, 0, kPi / 2);
  Path.LineTo(Pt(X + Rx, Y + H));
  AddArc(Path, X + Rx, Y + H - Ry, Rx, Ry, kPi / 2, kPi);
  Path.LineTo(Pt(X, Y + Ry));
  AddArc(Path, X + Rx, Y + Ry, Rx, Ry, kPi, 3 * kPi / 2);
  Path.ClosePath();
}

void BuildEllipse(TSvgFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry) {
  Path.MoveTo(Pt(Cx + Rx, Cy));
  AddArc(Path, Cx, Cy, Rx, Ry, 0, 2 * kPi);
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
  const int N = std::max(2, int(std::ceil(std::fabs(DTheta) / 0.17453292519943295)));
  for (int I = 1; I <= N; ++I) {
    const double T = Theta1 + DTheta * I / N;
    const double Ct = std::cos(T), St = std::sin(T);
    Path.LineTo(Pt(Rx * Ct * CosP - Ry * St * SinP + Cx, Rx * Ct * SinP + Ry * St * CosP + Cy));
  }
}

// --- path data ------------------------------------------------------------------------------

namespace {

struct TPathReader {
  TSvgFlattenedPath& Path;
  TFloatPoint Cur{0, 0};
  TFloatPoint Start{0, 0};
  TFloatPoint Ctrl{0, 0};
  bool CtrlValid = false;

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
        CtrlValid = false;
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
          CtrlValid = false;
        }
        break;
      case 'h':
        while (Group(Sc, V, 1, true)) {
          Cur = Pt(Rel ? Cur.X + V[0] : V[0], Cur.Y);
          Path.LineTo(Cur);
          CtrlValid = false;
        }
        break;
      case 'v':
        while (Group(Sc, V, 1, true)) {
          Cur = Pt(Cur.X, Rel ? Cur.Y + V[0] : V[0]);
          Path.LineTo(Cur);
          CtrlValid = false;
        }
        break;
      case 'c':
        while (Group(Sc, V, 6, false)) {
          const TFloatPoint C1 = RelPt(V[0], V[1]), C2 = RelPt(V[2], V[3]), P = RelPt(V[4], V[5]);
          Path.CurveTo(C1, C2, P);
          Ctrl = C2;
          CtrlValid = true;
          Cur = P;
        }
        break;
      case 's':
        while (Group(Sc, V, 4, false)) {
          const TFloatPoint C1 = CtrlValid ? Pt(2 * Cur.X - Ctrl.X, 2 * Cur.Y - Ctrl.Y) : Cur;
          const TFloatPoint C2 = RelPt(V[0], V[1]), P = RelPt(V[2], V[3]);
          Path.CurveTo(C1, C2, P);
          Ctrl = C2;
          CtrlValid = true;
          Cur = P;
        }
        break;
      case 'q':
        while (Group(Sc, V, 4, false)) {
          const TFloatPoint C1 = RelPt(V[0], V[1]), P = RelPt(V[2], V[3]);
          Path.ConicTo(C1, P);
          Ctrl = C1;
          CtrlValid = true;
          Cur = P;
        }
        break;
      case 't':
        while (Group(Sc, V, 2, false)) {
          const TFloatPoint C1 = CtrlValid ? Pt(2 * Cur.X - Ctrl.X, 2 * Cur.Y - Ctrl.Y) : Cur;
          const TFloatPoint P = RelPt(V[0], V[1]);
          Path.ConicTo(C1, P);
          Ctrl = C1;
          CtrlValid = true;
          Cur = P;
        }
        break;
      case 'a':
        while (Group(Sc, V, 7, false)) {
          const TFloatPoint P = RelPt(V[5], V[6]);
          BuildSvgArc(Path, Cur.X, Cur.Y, V[0], V[1], V[2], V[3] != 0, V[4] != 0, P.X, P.Y);
          CtrlValid = false;
          Cur = P;
        }
        break;
      case 'z':
        if (Letter) {
          Path.ClosePath();
          Cur = Start;
          CtrlValid = false;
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
    if (Pos >= N) break;
    const size_t StepStart = Pos;
    bool Letter = false;
    if (IsAlpha(D[Pos])) {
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
