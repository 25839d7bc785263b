// Matrices, transform lists, the path collector, shapes and path data.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "src/svg/uKwSvgRender.h"

namespace {

using namespace riduze;
using gr32::TFloatPoint;

constexpr double kEps = 1e-9;

void ExpectMatrix(const TSvgMatrix& M, std::initializer_list<double> V, const std::string& What) {
  const double* P = V.begin();
  EXPECT_NEAR(M.a, P[0], kEps) << What;
  EXPECT_NEAR(M.b, P[1], kEps) << What;
  EXPECT_NEAR(M.c, P[2], kEps) << What;
  EXPECT_NEAR(M.d, P[3], kEps) << What;
  EXPECT_NEAR(M.e, P[4], kEps) << What;
  EXPECT_NEAR(M.f, P[5], kEps) << What;
}

void ExpectPoint(TFloatPoint P, double X, double Y, const std::string& What = {}) {
  EXPECT_NEAR(P.X, X, 1e-6) << What;
  EXPECT_NEAR(P.Y, Y, 1e-6) << What;
}

TEST(SvgMatrix, ElementaryAndProduct) {
  ExpectMatrix(MatRotate(90), {0, 1, -1, 0, 0, 0}, "rotate");
  // M2 applies first: scale, then translate.
  const TSvgMatrix M = MatMul(MatTranslate(10, 20), MatScale(2, 3));
  ExpectPoint(MatApply(M, {1, 1}), 12, 23);
  EXPECT_DOUBLE_EQ(MatrixScale(MatScale(2, 8)), 4);
  EXPECT_DOUBLE_EQ(MatrixScale(TSvgMatrix{0, 0, 0, 0, 0, 0}), 1);
}

TEST(SvgMatrix, ParseTransformTable) {
  const struct {
    const char* S;
    std::initializer_list<double> M;
  } Cases[] = {
      {"", {1, 0, 0, 1, 0, 0}},
      {"translate(10)", {1, 0, 0, 1, 10, 0}},
      {"translate(10, -5)", {1, 0, 0, 1, 10, -5}},
      {"scale(2)", {2, 0, 0, 2, 0, 0}},
      {"scale(2 3)", {2, 0, 0, 3, 0, 0}},
      {"rotate(90)", {0, 1, -1, 0, 0, 0}},
      {"rotate(90 10 10)", {0, 1, -1, 0, 20, 0}},
      {"skewX(45)", {1, 0, 1, 1, 0, 0}},
      {"skewY(45)", {1, 1, 0, 1, 0, 0}},
      {"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
      {"matrix(1 2 3)", {1, 0, 0, 1, 0, 0}},
      {"translate()", {1, 0, 0, 1, 0, 0}},
      {"unknown(5) translate(1,2)", {1, 0, 0, 1, 1, 2}},
      {"translate(10,0) scale(2)", {2, 0, 0, 2, 10, 0}},  // leftmost is outermost
      {"scale(2),translate(10)", {2, 0, 0, 2, 20, 0}},
      {"translate(5", {1, 0, 0, 1, 5, 0}},
      {"translate 5", {1, 0, 0, 1, 0, 0}},
  };
  for (const auto& C : Cases) ExpectMatrix(ParseTransform(C.S), C.M, C.S);
  // rotate(90 10 10) turns about (10, 10); skewX(45) shifts x by y.
  ExpectPoint(MatApply(ParseTransform("rotate(90 10 10)"), {20, 10}), 10, 20);
  ExpectPoint(MatApply(ParseTransform("skewX(45)"), {0, 7}), 7, 7);
}

// --- path collector and shapes ------------------------------------------------

TEST(SvgPath, CollectorSubPaths) {
  TSvgFlattenedPath P;
  P.MoveTo({0, 0});
  P.LineTo({10, 0});
  P.LineTo({10, 10});
  P.ClosePath();
  // After a close the next segment starts at the closed sub-path's start.
  P.LineTo({0, 20});
  P.MoveTo({5, 5});
  P.LineTo({6, 6});
  const auto Polys = P.TakePath();
  ASSERT_EQ(Polys.size(), 3u);
  EXPECT_EQ(Polys[0].size(), 3u);  // the first point is not repeated
  ASSERT_EQ(Polys[1].size(), 2u);
  ExpectPoint(Polys[1][0], 0, 0);
  ExpectPoint(Polys[1][1], 0, 20);
  EXPECT_EQ(Polys[2].size(), 2u);
}

TEST(SvgPath, CurvesStayWithinTolerance) {
  TSvgFlattenedPath P;
  P.MoveTo({0, 0});
  P.CurveTo({0, 100}, {100, 100}, {100, 0});
  const auto Polys = P.TakePath();
  ASSERT_EQ(Polys.size(), 1u);
  const auto& Pts = Polys[0];
  ASSERT_GT(Pts.size(), 10u);
  ExpectPoint(Pts.back(), 100, 0);
  // Every chord midpoint lies within the tolerance of the curve (dense check).
  auto Bez = [](double T) {
    const double U = 1 - T;
    return TFloatPoint{3 * U * T * T * 100 + T * T * T * 100, 3 * U * U * T * 100 + 3 * U * T * T * 100};
  };
  for (size_t I = 1; I < Pts.size(); ++I) {
    const TFloatPoint M{(Pts[I - 1].X + Pts[I].X) / 2, (Pts[I - 1].Y + Pts[I].Y) / 2};
    double Best = 1e9;
    for (int K = 0; K <= 2000; ++K) {
      const TFloatPoint B = Bez(K / 2000.0);
      Best = std::min(Best, std::hypot(B.X - M.X, B.Y - M.Y));
    }
    EXPECT_LE(Best, kSvgCurveTolerance + 0.01) << I;
  }
}

TEST(SvgPath, CurvePointsAreBounded) {
  TSvgFlattenedPath P;
  P.MoveTo({0, 0});
  P.CurveTo({0, 1e30}, {1e30, -1e30}, {1, 0});
  P.ConicTo({1e30, 1e30}, {2, 0});
  const auto Polys = P.TakePath();
  EXPECT_LE(Polys[0].size(), size_t(2 * kSvgMaxCurvePoints + 1));
  // Many huge curves: the path's point budget turns the rest into lines.
  std::string D = "M0 0";
  for (int I = 0; I < 2500; ++I) D += " C0 1e20 1e20 -1e20 1 0";
  size_t Total = 0;
  for (const auto& Poly : FlattenSvgPathData(D)) Total += Poly.size();
  EXPECT_LT(Total, (size_t(1) << 21) + 2 * 2500 + 2048);
}

TEST(SvgShapes, RectAndRoundedRect) {
  TSvgFlattenedPath P;
  BuildRect(P, 1, 2, 10, 20, 0, 0);
  auto Polys = P.TakePath();
  ASSERT_EQ(Polys.size(), 1u);
  ASSERT_EQ(Polys[0].size(), 4u);
  ExpectPoint(Polys[0][2], 11, 22);

  // Only rx given: ry takes it; rx larger than half the width is limited.
  TSvgFlattenedPath Q;
  BuildRect(Q, 0, 0, 10, 40, 8, 0);
  Polys = Q.TakePath();
  ASSERT_EQ(Polys.size(), 1u);
  ExpectPoint(Polys[0][0], 5, 0);  // rx limited to 5
  // Every point lies on the outline: a straight side or a corner ellipse
  // of radii 5 and 8 (within the flattening tolerance).
  for (const auto& Pt : Polys[0]) {
    const double Cx = Pt.X < 5 ? 5 : 5, Cy = Pt.Y < 20 ? 8 : 32;
    const bool Side = Pt.X == 0 || Pt.X == 10 || (Pt.Y == 0 || Pt.Y == 40) || (Pt.Y >= 8 && Pt.Y <= 32);
    if (!Side) EXPECT_NEAR(std::hypot((Pt.X - Cx) / 5, (Pt.Y - Cy) / 8), 1, 0.01) << Pt.X << "," << Pt.Y;
  }
  double MinY = 1e9;
  for (const auto& Pt : Polys[0])
    if (Pt.X == 0) MinY = std::min(MinY, Pt.Y);
  EXPECT_NEAR(MinY, 8, 1e-9);  // ry = 8 (from rx, before limiting)
}

TEST(SvgShapes, EllipseAndPoints) {
  TSvgFlattenedPath P;
  BuildEllipse(P, 10, 10, 5, 3);
  auto Polys = P.TakePath();
  ASSERT_EQ(Polys.size(), 1u);
  ASSERT_GE(Polys[0].size(), 8u);
  ExpectPoint(Polys[0][0], 15, 10);
  // Every point and chord midpoint within the tolerance of the ellipse.
  for (size_t I = 0; I < Polys[0].size(); ++I) {
    const auto& A = Polys[0][I];
    const auto& B = Polys[0][(I + 1) % Polys[0].size()];
    EXPECT_NEAR(std::hypot((A.X - 10) / 5, (A.Y - 10) / 3), 1, 1e-3);
    const double Mx = (A.X + B.X) / 2 - 10, My = (A.Y + B.Y) / 2 - 10;
    EXPECT_LE(3 - 3 * std::hypot(Mx / 5, My / 3), kSvgCurveTolerance + 1e-6);
  }

  TSvgFlattenedPath Q;
  BuildPoints(Q, "10,20 30 40 50 60 70", true);  // the unpaired 70 is dropped
  Polys = Q.TakePath();
  ASSERT_EQ(Polys.size(), 1u);
  EXPECT_EQ(Polys[0].size(), 3u);
  TSvgFlattenedPath E;
  BuildPoints(E, "", true);
  EXPECT_TRUE(E.TakePath().empty());
  TSvgFlattenedPath S;
  BuildPoints(S, "0 0 10 10 x 20 20", false);  // stops at invalid data
  EXPECT_EQ(S.TakePath()[0].size(), 2u);
}

// --- arcs -------------------------------------------------------------------------

TEST(SvgArcs, EndpointConversion) {
  // A half circle from (0, 0) to (20, 0) with radius 10, sweep on: through (10, -10)?
  // With y down and sweep 1 (positive angle direction) the arc passes (10, -10).
  TSvgFlattenedPath P;
  P.MoveTo({0, 0});
  BuildSvgArc(P, 0, 0, 10, 10, 0, false, true, 20, 0);
  auto Pts = P.TakePath()[0];
  ExpectPoint(Pts.back(), 20, 0);
  // Every point on the circle about (10, 0), and the top reached.
  double MinY = 0;
  for (const auto& Q : Pts) {
    EXPECT_NEAR(std::hypot(Q.X - 10, Q.Y), 10, 1e-3);
    MinY = std::min(MinY, double(Q.Y));
  }
  EXPECT_NEAR(MinY, -10, kSvgCurveTolerance);

  // Radii too small are scaled up until the arc reaches its end.
  TSvgFlattenedPath Q;
  Q.MoveTo({0, 0});
  BuildSvgArc(Q, 0, 0, 1, 1, 0, false, false, 20, 0);
  Pts = Q.TakePath()[0];
  ExpectPoint(Pts.back(), 20, 0);
  double MaxY = 0;
  for (const auto& Q2 : Pts) MaxY = std::max(MaxY, double(Q2.Y));
  EXPECT_NEAR(MaxY, 10, kSvgCurveTolerance);

  // rx = 0: a straight line; equal end points: nothing.
  TSvgFlattenedPath L;
  L.MoveTo({0, 0});
  BuildSvgArc(L, 0, 0, 0, 5, 0, false, false, 7, 7);
  BuildSvgArc(L, 7, 7, 5, 5, 0, true, true, 7, 7);
  Pts = L.TakePath()[0];
  ASSERT_EQ(Pts.size(), 2u);
  ExpectPoint(Pts[1], 7, 7);

  // Huge radii never produce non-finite points.
  TSvgFlattenedPath H;
  H.MoveTo({0, 0});
  BuildSvgArc(H, 0, 0, 1e30, 1e30, 45, true, false, 1e30, -1e30);
  const auto HP = H.TakePath();
  for (const auto& Pt : HP[0]) EXPECT_TRUE(std::isfinite(Pt.X) && std::isfinite(Pt.Y));
}

// --- path data ------------------------------------------------------------------------

struct TPathCase {
  const char* D;
  std::vector<std::vector<std::pair<double, double>>> Polys;
};

TEST(SvgPathData, CommandTable) {
  const TPathCase Cases[] = {
      {"M10 10 20 20 30 10", {{{10, 10}, {20, 20}, {30, 10}}}},
      {"m10 10 5 0", {{{10, 10}, {15, 10}}}},
      {"M0,0L10,0l0,10H0h5V20v-5", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}, {5, 20}, {5, 15}}}},
      {"M 0 0 L 10 0 10 10 Z M 20 20 l 1 1 z", {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {21, 21}}}},
      {"M0 0 L10 0 L10 10 Z L 0 20", {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {0, 20}}}},
      {"M1 2 m3 4 l1 1", {{{1, 2}}, {{4, 6}, {5, 7}}}},
      {"10 10 M 1 1 L 2 2", {}},                  // path data must start with a moveto
      {"L 1 1 M 2 2 L 3 3", {}},
      {"M0 0 L 5", {{{0, 0}}}},                   // an incomplete pair is not read
      {"M0 0 L 1 1 X 1 2 L 3 4", {{{0, 0}, {1, 1}}}},  // an unknown letter ends the path
      // Arc flags are single characters 0 or 1, separators optional; an
      // invalid flag ends the path before the arc.
      {"M0 0 L 1 1 A 0 5 0 1 2 8 8", {{{0, 0}, {1, 1}}}},
      {"M0 0 L 1 1 A 0 5 0 -1 0 8 8", {{{0, 0}, {1, 1}}}},
      {"M0 0 a0 5 0 0010 10", {{{0, 0}, {10, 10}}}},
      {"M0 0 a0 5 0 00 10 10", {{{0, 0}, {10, 10}}}},
      {"M0 0 a0 5 0 1,1,10,10", {{{0, 0}, {10, 10}}}},
      {"M0 0 A 0 5 0 0 0 8 8", {{{0, 0}, {8, 8}}}},
      {"M 5", {{{5, 0}}}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& C : Cases) {
    const auto Polys = FlattenSvgPathData(std::string_view(C.D));
    ASSERT_EQ(Polys.size(), C.Polys.size()) << C.D;
    for (size_t I = 0; I < Polys.size(); ++I) {
      ASSERT_EQ(Polys[I].size(), C.Polys[I].size()) << C.D << " #" << I;
      for (size_t J = 0; J < Polys[I].size(); ++J)
        ExpectPoint(Polys[I][J], C.Polys[I][J].first, C.Polys[I][J].second, std::string(C.D));
    }
  }
}

TEST(SvgPathData, CurvesReflectAndRelative) {
  // S after C reflects the second control point; a reflected S equals the
  // explicit C it stands for.
  const auto A = FlattenSvgPathData(std::string_view("M0 0 C0 10 10 10 10 0 S20 -10 20 0"));
  const auto B = FlattenSvgPathData(std::string_view("M0 0 C0 10 10 10 10 0 C10 -10 20 -10 20 0"));
  ASSERT_EQ(A[0].size(), B[0].size());
  for (size_t I = 0; I < A[0].size(); ++I) ExpectPoint(A[0][I], B[0][I].X, B[0][I].Y);
  // Relative quadratic with T: same as the absolute form.
  const auto Q1 = FlattenSvgPathData(std::string_view("m10 10 q10 -10 20 0 t20 0"));
  const auto Q2 = FlattenSvgPathData(std::string_view("M10 10 Q20 0 30 10 Q40 20 50 10"));
  ASSERT_EQ(Q1[0].size(), Q2[0].size());
  for (size_t I = 0; I < Q1[0].size(); ++I) ExpectPoint(Q1[0][I], Q2[0][I].X, Q2[0][I].Y);
  // S without a previous curve uses the current point as first control.
  const auto S1 = FlattenSvgPathData(std::string_view("M0 0 S10 10 20 0"));
  const auto S2 = FlattenSvgPathData(std::string_view("M0 0 C0 0 10 10 20 0"));
  ASSERT_EQ(S1[0].size(), S2[0].size());
  // C with missing numbers: the group is read with zeros.
  const auto C1 = FlattenSvgPathData(std::string_view("M0 0 C 10"));
  ExpectPoint(C1[0].back(), 0, 0);
  // Arc flags written together are two flags: "11" is large and sweep.
  const auto F = FlattenSvgPathData(std::string_view("M0 0 A10 10 0 11 20 20"));
  ExpectPoint(F[0].back(), 20, 20);
  const auto F2 = FlattenSvgPathData(std::string_view("M0 0 A10 10 0 1 1 20 20"));
  ASSERT_EQ(F[0].size(), F2[0].size());
  for (size_t I = 0; I < F[0].size(); ++I) ExpectPoint(F[0][I], F2[0][I].X, F2[0][I].Y);
  // S reflects only a cubic's control point, T only a quadratic's: after
  // the other kind the first control point is the current point.
  const auto SQ = FlattenSvgPathData(std::string_view("M0 0 Q10 10 20 0 S30 10 40 0"));
  const auto SQc = FlattenSvgPathData(std::string_view("M0 0 Q10 10 20 0 C20 0 30 10 40 0"));
  ASSERT_EQ(SQ[0].size(), SQc[0].size());
  for (size_t I = 0; I < SQ[0].size(); ++I) ExpectPoint(SQ[0][I], SQc[0][I].X, SQc[0][I].Y);
  const auto TC = FlattenSvgPathData(std::string_view("M0 0 C0 10 10 10 20 0 T40 0"));
  const auto TCq = FlattenSvgPathData(std::string_view("M0 0 C0 10 10 10 20 0 Q20 0 40 0"));
  ASSERT_EQ(TC[0].size(), TCq[0].size());
  for (size_t I = 0; I < TC[0].size(); ++I) ExpectPoint(TC[0][I], TCq[0][I].X, TCq[0][I].Y);
}

TEST(SvgPathData, RelativeArc) {
  const auto P = FlattenSvgPathData(std::string_view("M10 10 a10 10 0 0 1 20 0"));
  ExpectPoint(P[0].back(), 30, 10);
  for (const auto& Q : P[0]) EXPECT_NEAR(std::hypot(Q.X - 20, Q.Y - 10), 10, 1e-3);
}

TEST(SvgPathData, RtlStringOverload) {
  EXPECT_EQ(FlattenSvgPathData(rtl::String(u"M0 0 L1 1")).size(), 1u);
  EXPECT_TRUE(FlattenSvgPathData(rtl::String()).empty());
}

}  // namespace
