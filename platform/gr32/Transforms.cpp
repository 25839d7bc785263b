#include "platform/gr32/Transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gr32/Resample.h"
#include "platform/gr32/detail/BlendCore.h"

namespace gr32 {

using namespace detail;

const TFloatMatrix IdentityMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2) {
  TFloatMatrix R{};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J)
      R[I][J] = M1[0][J] * M2[I][0] + M1[1][J] * M2[I][1] + M1[2][J] * M2[I][2];
  return R;
}

namespace {

struct TAffine2D {
  TFloat A, B, C;  // X' = A*X + B*Y + C
  TFloat D, E, F;  // Y' = D*X + E*Y + F
};

TAffine2D Forward(const TFloatMatrix& M) { return {M[0][0], M[1][0], M[2][0], M[0][1], M[1][1], M[2][1]}; }

// The inverse of the affine part; false when it is (nearly) singular.
bool Inverse(const TFloatMatrix& M, TAffine2D& R) {
  const TAffine2D F = Forward(M);
  const TFloat Det = F.A * F.E - F.B * F.D;
  if (!std::isfinite(Det) || std::abs(Det) < 1e-12) return false;
  const TFloat I = 1 / Det;
  R.A = F.E * I;
  R.B = -F.B * I;
  R.D = -F.D * I;
  R.E = F.A * I;
  R.C = -(R.A * F.C + R.B * F.F);
  R.F = -(R.D * F.C + R.E * F.F);
  return std::isfinite(R.A) && std::isfinite(R.B) && std::isfinite(R.C) && std::isfinite(R.D) &&
         std::isfinite(R.E) && std::isfinite(R.F);
}

inline TFloatPoint Apply(const TAffine2D& T, TFloatPoint P) {
  return {T.A * P.X + T.B * P.Y + T.C, T.D * P.X + T.E * P.Y + T.F};
}

int32_t RoundToInt(TFloat V) {
  V = std::nearbyint(V);
  return int32_t(std::clamp<TFloat>(V, INT32_MIN, INT32_MAX));
}

bool IsEmptyRect(const TFloatRect& R) { return !(R.Right > R.Left) || !(R.Bottom > R.Top); }

}  // namespace

void TAffineTransformation::Assign(const rtl::TPersistent* Source) {
  if (auto* S = dynamic_cast<const TAffineTransformation*>(Source)) {
    FMatrix = S->FMatrix;
    FSrcRect = S->FSrcRect;
    return;
  }
  rtl::TPersistent::Assign(Source);
}

void TAffineTransformation::Translate(TFloat Dx, TFloat Dy) {
  TFloatMatrix M = IdentityMatrix;
  M[2][0] = Dx;
  M[2][1] = Dy;
  FMatrix = Mult(M, FMatrix);
}

void TAffineTransformation::Scale(TFloat Sx, TFloat Sy) {
  TFloatMatrix M = IdentityMatrix;
  M[0][0] = Sx;
  M[1][1] = Sy;
  FMatrix = Mult(M, FMatrix);
}

void TAffineTransformation::Rotate(TFloat Cx, TFloat Cy, TFloat Alpha) {
  if (Cx != 0 || Cy != 0) Translate(-Cx, -Cy);
  // Exact values for the quarter turns, so a 90-degree rotation of a bitmap
  // moves every pixel exactly.
  const TFloat Turns = Alpha / 90;
  TFloat S, C;
  if (Turns == std::floor(Turns) && std::abs(Turns) < 1e9) {
    static constexpr TFloat kSin[4] = {0, 1, 0, -1};
    const int Q = int(std::fmod(Turns, 4.0) + 4) % 4;
    S = kSin[Q];
    C = kSin[(Q + 1) % 4];
  } else {
    const TFloat Rad = Alpha * std::numbers::pi / 180;
    S = std::sin(Rad);
    C = std::cos(Rad);
  }
  TFloatMatrix M = IdentityMatrix;
  M[0][0] = C;
  M[1][0] = S;
  M[0][1] = -S;
  M[1][1] = C;
  FMatrix = Mult(M, FMatrix);
  if (Cx != 0 || Cy != 0) Translate(Cx, Cy);
}

void TAffineTransformation::Skew(TFloat Fx, TFloat Fy) {
  TFloatMatrix M = IdentityMatrix;
  M[1][0] = Fx;
  M[0][1] = Fy;
  FMatrix = Mult(M, FMatrix);
}

TFloatPoint TAffineTransformation::Transform(TFloatPoint P) const { return Apply(Forward(FMatrix), P); }

TPoint TAffineTransformation::Transform(TPoint P) const {
  const TFloatPoint R = Transform(TFloatPoint{TFloat(P.X), TFloat(P.Y)});
  return {RoundToInt(R.X), RoundToInt(R.Y)};
}

bool TAffineTransformation::IsInvertible() const {
  TAffine2D R;
  return Inverse(FMatrix, R);
}

TFloatPoint TAffineTransformation::ReverseTransform(TFloatPoint P) const {
  TAffine2D R;
  if (!Inverse(FMatrix, R)) return P;
  return Apply(R, P);
}

TPoint TAffineTransformation::ReverseTransform(TPoint P) const {
  const TFloatPoint R = ReverseTransform(TFloatPoint{TFloat(P.X), TFloat(P.Y)});
  return {RoundToInt(R.X), RoundToInt(R.Y)};
}

TFloatRect TAffineTransformation::GetTransformedBounds(const TFloatRect& R) const {
  const TAffine2D F = Forward(FMatrix);
  const TFloatPoint P[4] = {Apply(F, {R.Left, R.Top}), Apply(F, {R.Right, R.Top}), Apply(F, {R.Right, R.Bottom}),
                            Apply(F, {R.Left, R.Bottom})};
  TFloatRect B{P[0].X, P[0].Y, P[0].X, P[0].Y};
  for (const auto& Q : P) {
    B.Left = std::min(B.Left, Q.X);
    B.Top = std::min(B.Top, Q.Y);
    B.Right = std::max(B.Right, Q.X);
    B.Bottom = std::max(B.Bottom, Q.Y);
  }
  return B;
}

void Transform(TCustomBitmap32& Dst, const TCustomBitmap32& Src, const TAffineTransformation& T) {
  Transform(Dst, Src, T, Dst.BoundsRect());
}

void Transform(TCustomBitmap32& Dst, const TCustomBitmap32& Src, const TAffineTransformation& T,
               const TRect& DstClip) {
  if (Dst.Empty() || Src.Empty()) return;
  TAffine2D Inv;
  if (!Inverse(T.Matrix(), Inv)) return;
  const TRowCombine C = RowCombineFor(Src);
  if (C.Op == TRowCombine::None) return;

  // The source part sampled: SrcRect (rounded outward) inside the bitmap.
  TFloatRect SrcF = T.SrcRect();
  if (IsEmptyRect(SrcF)) SrcF = FloatRect(Src.BoundsRect());
  auto ToInt = [](TFloat V) { return int32_t(std::clamp<TFloat>(V, -1e9, 1e9)); };
  TRect SI{ToInt(std::floor(SrcF.Left)), ToInt(std::floor(SrcF.Top)), ToInt(std::ceil(SrcF.Right)),
           ToInt(std::ceil(SrcF.Bottom))};
  if (!rtl::IntersectRect(SI, SI, Src.BoundsRect())) return;

  // Destination pixels touched: the transformed bounds of the sampled part
  // (widened by half a pixel for the bilinear fringe), rounded outward,
  // inside the clip and Dst.
  const bool Nearest = Src.Resampler()->Kind() == TResamplerKind::Nearest;
  const TFloat Margin = Nearest ? 0 : 0.5;
  const TFloatRect DB = T.GetTransformedBounds(
      TFloatRect{SI.Left - Margin, SI.Top - Margin, SI.Right + Margin, SI.Bottom + Margin});
  if (!std::isfinite(DB.Left) || !std::isfinite(DB.Top) || !std::isfinite(DB.Right) || !std::isfinite(DB.Bottom))
    return;
  TRect DR{ToInt(std::floor(DB.Left)), ToInt(std::floor(DB.Top)), ToInt(std::ceil(DB.Right)),
           ToInt(std::ceil(DB.Bottom))};
  if (!rtl::IntersectRect(DR, DR, DstClip) || !rtl::IntersectRect(DR, DR, Dst.BoundsRect())) return;

  // Reading and writing one bitmap: sample from a copy.
  TCustomBitmap32 Copy;
  const TCustomBitmap32* S = &Src;
  if (&Src == &Dst) {
    Copy.SetSize(Src.Width(), Src.Height());
    std::copy_n(Src.Bits(), size_t(Src.Width()) * size_t(Src.Height()), Copy.Bits());
    S = &Copy;
  }

  const int N = DR.Width();
  TColor32* Row = ScratchRow(2, size_t(N));
  const TColor32* Bits = S->Bits();
  const int64_t Pitch = S->Width();
  // A sample touches the source when its point lies inside the sampled part
  // (nearest) or within half a pixel of it (bilinear).
  const TFloat SL = SI.Left - Margin, ST = SI.Top - Margin, SR = SI.Right + Margin, SB = SI.Bottom + Margin;
  // Bilinear taps whose 2x2 block lies inside SI are read without checks.
  const uint32_t InnerW = uint32_t(SI.Width() - 1), InnerH = uint32_t(SI.Height() - 1);
  auto Tap = [&](int32_t X, int32_t Y) -> TColor32 {
    return (X >= SI.Left && X < SI.Right && Y >= SI.Top && Y < SI.Bottom) ? Bits[Y * Pitch + X] : 0;
  };
  for (int32_t Y = DR.Top; Y < DR.Bottom; ++Y) {
    const TFloatPoint P0 = Apply(Inv, {DR.Left + 0.5, Y + 0.5});
    // The pixels of a row that touch the source form one run (the source is
    // convex); only that run is sampled and combined.
    int First = -1, Last = -1;
    for (int i = 0; i < N; ++i) {
      const TFloat U = P0.X + Inv.A * i;
      const TFloat V = P0.Y + Inv.D * i;
      if (Nearest ? !(U >= SL && U < SR && V >= ST && V < SB) : !(U > SL && U < SR && V > ST && V < SB)) {
        if (First >= 0) break;
        continue;
      }
      if (First < 0) First = i;
      Last = i;
      if (Nearest) {
        Row[i] = Bits[int64_t(V) * Pitch + int64_t(U)];
        continue;
      }
      // Bilinear around (U - 0.5, V - 0.5) with 8-bit weights; taps outside
      // the sampled part count as transparent. U, V are inside SI widened
      // by half a pixel here, so the truncations below cannot overflow.
      const TFloat FU = (U - 0.5) * 256 + 0.5, FV = (V - 0.5) * 256 + 0.5;
      int64_t IU = int64_t(FU), IV = int64_t(FV);
      IU -= FU < TFloat(IU);  // floor
      IV -= FV < TFloat(IV);
      const int32_t X0 = int32_t(IU >> 8), Y0 = int32_t(IV >> 8);
      const uint32_t WX = uint32_t(IU & 255), WY = uint32_t(IV & 255);
      if (uint32_t(X0 - SI.Left) < InnerW && uint32_t(Y0 - SI.Top) < InnerH) {
        const TColor32* P = Bits + Y0 * Pitch + X0;
        Row[i] = Bilinear(P[0], P[1], P[Pitch], P[Pitch + 1], WX, WY);
      } else {
        Row[i] = Bilinear(Tap(X0, Y0), Tap(X0 + 1, Y0), Tap(X0, Y0 + 1), Tap(X0 + 1, Y0 + 1), WX, WY);
      }
    }
    if (First >= 0) CombineRow(C, Row + First, Dst.PixelPtr(DR.Left + First, Y), Last - First + 1);
  }
  Dst.Changed();
}

}  // namespace gr32
