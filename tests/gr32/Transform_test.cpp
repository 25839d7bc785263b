// Affine transformations: the matrix conventions, point mapping, bounds, and
// transforming bitmaps with each resampler.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Transforms.h"

namespace gr32 {
namespace {

using Pixels = std::vector<TColor32>;

// Copies every pixel in row order, so EXPECT_EQ can compare two whole images and print both on
// failure; width times height is multiplied in size_t.
Pixels PixelsOf(const TBitmap32& B) { return Pixels(B.Bits(), B.Bits() + size_t(B.Width()) * B.Height()); }

// Sets the size first and then copies the list in row order. ASSERT_EQ inside a void helper only
// leaves the helper, so a wrong count leaves the bitmap sized but unfilled while the test goes on.
void Load(TBitmap32& B, int W, int H, std::initializer_list<TColor32> P) {
  B.SetSize(W, H);
  ASSERT_EQ(P.size(), size_t(W) * H);
  std::copy(P.begin(), P.end(), B.Bits());
}

void ExpectNear(TFloatPoint A, TFloatPoint B, const char* What) {
  EXPECT_NEAR(A.X, B.X, 1e-9) << What;
  EXPECT_NEAR(A.Y, B.Y, 1e-9) << What;
}

// Colours as ARGB with alpha in the top byte. T_ is zero, fully transparent, and marks target
// pixels that nothing was written to.
constexpr TColor32 R_ = 0xFFFF0000, G_ = 0xFF00FF00, B_ = 0xFF0000FF, W_ = 0xFFFFFFFF, K_ = 0xFF000000, T_ = 0;

// --- the matrix ------------------------------------------------------------------

TEST(AffineTransformation, OperationsApplyInOrder) {
  TAffineTransformation T;
  ExpectNear(T.Transform(FloatPoint(3, 4)), FloatPoint(3, 4), "identity");
  T.Translate(1, 2);
  T.Scale(10, 100);
  // Each call applies after the ones before it: (3, 4) is moved to (4, 6), then scaled to (40,
  // 600).
  ExpectNear(T.Transform(FloatPoint(3, 4)), FloatPoint(40, 600), "translate then scale");
  T.Clear();
  T.Scale(10, 100);
  T.Translate(1, 2);
  // With the order reversed, (3, 4) is scaled to (30, 400), then moved to (31, 402).
  ExpectNear(T.Transform(FloatPoint(3, 4)), FloatPoint(31, 402), "scale then translate");
  T.Clear();
  // Skew(0.5, 0) adds half of y to x: 2 + 0.5 * 4 = 4, and y stays 4.
  T.Skew(0.5, 0);
  ExpectNear(T.Transform(FloatPoint(2, 4)), FloatPoint(4, 4), "skew");
  EXPECT_EQ(T.Transform(TPoint{3, 3}), (TPoint{4, 3}));  // 4.5 rounds to even
}

// Positive angles turn counter-clockwise on screen (y down): (1, 0) goes to (0, -1).
TEST(AffineTransformation, RotateConventions) {
  struct {
    TFloat Angle;
    TFloatPoint Expected;
  } const Cases[] = {{90, {0, -1}}, {-90, {0, 1}}, {180, {-1, 0}}, {270, {0, 1}}, {450, {0, -1}},
                     {30, {std::cos(M_PI / 6), -std::sin(M_PI / 6)}}};
  // Each case uses a fresh transformation, so no rotation adds to the one before. 450 checks that
  // a full turn plus 90 acts as 90.
  for (const auto& C : Cases) {
    TAffineTransformation T;
    T.Rotate(C.Angle);
    ExpectNear(T.Transform(FloatPoint(1, 0)), C.Expected, "rotate about origin");
  }
  TAffineTransformation T;
  // Rotates about (10, 20). The point one unit to the right of the centre ends one unit above it,
  // (10, 19), following the counter-clockwise-on-screen convention.
  T.Rotate(10, 20, 90);
  ExpectNear(T.Transform(FloatPoint(10, 20)), FloatPoint(10, 20), "centre fixed");
  ExpectNear(T.Transform(FloatPoint(11, 20)), FloatPoint(10, 19), "about centre");
  // Exact quarter turns: no rounding residue at all.
  EXPECT_EQ(T.Transform(FloatPoint(13, 20)), FloatPoint(10, 17));
}

TEST(AffineTransformation, ReverseTransformInvertsAndSingularIsQuiet) {
  std::mt19937 Rng(9);
  std::uniform_real_distribution<TFloat> D(-50, 50);
  TAffineTransformation T;
  T.Translate(3, -7);
  T.Rotate(5, 6, 33);
  T.Scale(1.5, 0.25);
  T.Skew(0.1, 0.2);
  // The chain of translate, rotate, scale and skew keeps a non-zero determinant, so the reverse
  // mapping exists.
  EXPECT_TRUE(T.IsInvertible());
  for (int i = 0; i < 100; ++i) {
    const TFloatPoint P{D(Rng), D(Rng)};
    // A round trip must return each of 100 random points in [-50, 50) to within 1e-9.
    const TFloatPoint Q = T.ReverseTransform(T.Transform(P));
    EXPECT_NEAR(Q.X, P.X, 1e-9);
    EXPECT_NEAR(Q.Y, P.Y, 1e-9);
  }
  TAffineTransformation Move;
  Move.Translate(2.5, -1);
  EXPECT_EQ(Move.ReverseTransform(TPoint{12, -4}), (TPoint{10, -3}));  // 9.5 rounds to even

  // A zero x scale collapses every point onto one vertical line, so the matrix has no inverse.
  T.Scale(0, 1);
  EXPECT_FALSE(T.IsInvertible());
  // Without an inverse, ReverseTransform returns the point unchanged instead of failing.
  EXPECT_EQ(T.ReverseTransform(FloatPoint(2, 3)), FloatPoint(2, 3));
  TBitmap32 Src, Dst;
  Src.SetSize(2, 2);
  Src.Clear(R_);
  Dst.SetSize(4, 4);
  Dst.Clear(K_);
  // A singular transformation draws nothing: all 16 target pixels keep the black they were cleared
  // to.
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), Pixels(16, K_));
}

TEST(AffineTransformation, TransformedBounds) {
  TAffineTransformation T;
  // SetSrcRect gives the rectangle that the no-argument GetTransformedBounds maps.
  T.SetSrcRect(FloatRect(0, 0, 4, 2));
  T.Rotate(0, 0, 90);
  // A quarter turn about the origin maps (x, y) to (y, -x). The corners (4, 0) and (0, 2) go to
  // (0, -4) and (2, 0), giving bounds [0, 2] by [-4, 0].
  const TFloatRect B = T.GetTransformedBounds();
  EXPECT_NEAR(B.Left, 0, 1e-12);
  EXPECT_NEAR(B.Top, -4, 1e-12);
  EXPECT_NEAR(B.Right, 2, 1e-12);
  EXPECT_NEAR(B.Bottom, 0, 1e-12);
  T.Clear();
  T.Rotate(1, 1, 45);  // a 2x2 square about its centre
  // The corners sit sqrt(2) from the centre. At 45 degrees they line up with the axes, so the
  // bounds reach sqrt(2) past the centre on every side.
  const TFloatRect R = T.GetTransformedBounds(FloatRect(0, 0, 2, 2));
  const TFloat H = std::sqrt(2.0);
  EXPECT_NEAR(R.Left, 1 - H, 1e-12);
  EXPECT_NEAR(R.Top, 1 - H, 1e-12);
  EXPECT_NEAR(R.Right, 1 + H, 1e-12);
  EXPECT_NEAR(R.Bottom, 1 + H, 1e-12);
  TAffineTransformation Copy;
  // Assign takes its source by pointer and copies the matrix.
  Copy.Assign(&T);
  EXPECT_EQ(Copy.Matrix(), T.Matrix());
}

// --- bitmaps ---------------------------------------------------------------------------

class TransformBitmap : public ::testing::TestWithParam<const char16_t*> {};

// Identity, integer translations and quarter turns move whole pixels, so
// every resampler reproduces them exactly.
TEST_P(TransformBitmap, ExactMovesForEveryResampler) {
  TBitmap32 Src, Dst;
  Load(Src, 3, 2, {R_, G_, B_,  //
                   W_, K_, 0x80123456});
  Src.SetResamplerClassName(GetParam());
  TAffineTransformation T;
  Dst.SetSize(3, 2);
  // The half-transparent pixel comes through unchanged, so this path does no blending.
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), PixelsOf(Src)) << "identity";

  // An integer shift of (1, 1) needs a 4 x 3 target. The top row and left column are cleared to T_
  // and stay untouched.
  T.Translate(1, 1);
  Dst.SetSize(4, 3);
  Dst.Clear(T_);
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{T_, T_, T_, T_,  //
                                   T_, R_, G_, B_,  //
                                   T_, W_, K_, 0x80123456}))
      << "translate";

  // A quarter turn counter-clockwise about the centre of the 3x2 image,
  // then moved so the result sits at the origin of a 2x3 target.
  T.Clear();
  // About the centre (1.5, 1), the box [0, 3] x [0, 2] turns into [0.5, 2.5] x [-0.5, 2.5].
  // Shifting by (-0.5, 0.5) puts it at [0, 2] x [0, 3]. For example, the centre (2.5, 0.5) of B_
  // lands on (0.5, 0.5), target pixel (0, 0).
  T.Rotate(1.5, 1, 90);
  T.Translate(-0.5, 0.5);
  Dst.SetSize(2, 3);
  Dst.Clear(T_);
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{B_, 0x80123456,  //
                                   G_, K_,          //
                                   R_, W_}))
      << "rotate 90";
}

// Every TransformBitmap test runs once for each of these three resampler class names.
INSTANTIATE_TEST_SUITE_P(Resamplers, TransformBitmap,
                         ::testing::Values(u"TNearestResampler", u"TLinearResampler", u"TDraftResampler"));

// Scaling by 2 through Transform must give the same pixels as Draw stretching the 2 x 2 source
// into a 4 x 4 rectangle.
TEST(TransformBitmapScale, NearestDoublesLikeStretch) {
  TBitmap32 Src, A, B;
  Load(Src, 2, 2, {R_, G_, B_, W_});
  TAffineTransformation T;
  T.Scale(2);
  A.SetSize(4, 4);
  Transform(A, Src, T);
  B.SetSize(4, 4);
  B.Draw(B.BoundsRect(), Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(A), PixelsOf(B));
}

// Outside the source reads as transparent: with dmBlend the target keeps its
// pixels there, and the linear fringe fades out in alpha only.
TEST(TransformBitmapEdges, OutsideReadsTransparent) {
  TBitmap32 Src, Dst;
  Src.SetSize(2, 2);
  Src.Clear(R_);
  Src.SetDrawMode(dmBlend);
  TAffineTransformation T;
  T.Translate(1.5, 1);  // half a pixel to the right
  Dst.SetSize(5, 4);
  Dst.Clear(B_);
  Transform(Dst, Src, T);  // nearest: centre x + 0.5 - 1.5 in [0, 2) -> x = 1, 2
  EXPECT_EQ(PixelsOf(Dst), (Pixels{B_, B_, B_, B_, B_,  //
                                   B_, R_, R_, B_, B_,  //
                                   B_, R_, R_, B_, B_,  //
                                   B_, B_, B_, B_, B_}));
  Src.SetResamplerClassName(u"TLinearResampler");
  Dst.SetSize(5, 1);
  Dst.Clear(T_);
  T.Clear();
  T.Translate(1.5, -0.5);
  // With the linear resampler, column 1's centre maps back to source x 0. That lies halfway
  // between the transparent outside and red pixel 0, so alpha halves while the colour stays red:
  // colour is weighted by alpha, as in the reference test below.
  Transform(Dst, Src, T);
  // Columns 1 and 3 are half covered: red at alpha 128; column 2 full.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{T_, 0x80FF0000, R_, 0x80FF0000, T_}));
}

TEST(TransformBitmapEdges, DrawModesAndClip) {
  TBitmap32 Src, Dst;
  Load(Src, 2, 1, {0xFFFF00FF, 0x800000FF});
  // The outer colour equals the first pixel. Under dmTransparent that pixel is skipped and the
  // other one is copied raw, as the expected row shows.
  Src.SetOuterColor(0xFFFF00FF);
  TAffineTransformation T;
  T.Translate(1, 0);

  Src.SetDrawMode(dmTransparent);
  Dst.SetSize(4, 1);
  Dst.Clear(G_);
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{G_, G_, 0x800000FF, G_}));

  Src.SetDrawMode(dmBlend);
  // The master alpha of 128 scales both source pixels while blending; BlendOverM gives the
  // expected result.
  Src.SetMasterAlpha(128);
  Dst.Clear(G_);
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{G_, BlendOverM(0xFFFF00FF, G_, 128), BlendOverM(0x800000FF, G_, 128), G_}));

  Src.SetDrawMode(dmOpaque);
  Dst.Clear(G_);
  // The clip rectangle allows only columns 2 and 3. Target column 1, which the opaque magenta
  // pixel would reach, stays green, and dmOpaque copies the half-transparent pixel raw.
  Transform(Dst, Src, T, TRect{2, 0, 4, 1});
  EXPECT_EQ(PixelsOf(Dst), (Pixels{G_, G_, 0x800000FF, G_}));
  // dmOpaque copies what touches the source and leaves the rest alone, also
  // around a rotated image.
  Src.SetSize(2, 2);
  Src.Clear(R_);
  Dst.SetSize(4, 4);
  Dst.Clear(G_);
  T.Clear();
  // The image becomes a diamond centred on (2, 2) with half-diagonal sqrt(2), about 1.41. The
  // pixel centres at 1.5 and 2.5 lie 1 away in |dx| + |dy|, so they are inside; the others lie 2
  // or more away, so they are outside.
  T.Rotate(1, 1, 45);
  T.Translate(1, 1);
  Transform(Dst, Src, T);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{G_, G_, G_, G_,  //
                                   G_, R_, R_, G_,  //
                                   G_, R_, R_, G_,  //
                                   G_, G_, G_, G_}));
}

// Random affine maps of random small images against a per-pixel reference in
// doubles following the rules of Transforms.h. Pixels within a hair of a
// decision boundary (inside/outside, a 1/256 weight step) are skipped: there
// the reference's rounding may legitimately differ.
TEST(TransformBitmapEdges, RandomAgainstReference) {
  // Fixed seeds make every failing round reproducible.
  std::mt19937 Rng(77);
  std::uniform_real_distribution<TFloat> Angle(-180, 180), Scale(0.3, 3), Shift(-4, 12);
  // True when X lies within 1e-6 of a step of a multiple of Step; such pixels are skipped.
  auto NearStep = [](TFloat X, TFloat Step) {
    const TFloat F = X / Step - std::floor(X / Step);
    return F < 1e-6 || F > 1 - 1e-6;
  };
  int Checked = 0;
  for (int Round = 0; Round < 120; ++Round) {
    TBitmap32 Src, Dst;
    const int W = 1 + Rng() % 12, H = 1 + Rng() % 12;
    Src.SetSize(W, H);
    for (int i = 0; i < W * H; ++i) {
      // A third of the pixels are opaque, a third fully transparent and a third random alpha, so
      // both extremes and partial alpha are covered.
      const uint32_t Kind = Rng() % 3;
      Src.Bits()[i] = (Rng() & 0x00FFFFFF) | ((Kind == 0 ? 255u : Kind == 1 ? 0u : Rng() & 0xFF) << 24);
    }
    const bool Nearest = Round % 2 == 0;
    Src.SetResamplerClassName(Nearest ? u"TNearestResampler" : u"TLinearResampler");
    TAffineTransformation T;
    // Each round rotates about the image centre, then scales each axis separately, then shifts.
    T.Rotate(W / 2.0, H / 2.0, Angle(Rng));
    T.Scale(Scale(Rng), Scale(Rng));
    T.Translate(Shift(Rng), Shift(Rng));
    // The target is filled with Marker, so pixels the transform leaves alone still hold it, and
    // the reference expects Marker there.
    const TColor32 Marker = 0x12345678;
    Dst.SetSize(24, 24);
    Dst.Clear(Marker);
    Transform(Dst, Src, T);  // dmOpaque: the raw samples
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const TFloatPoint P = T.ReverseTransform(FloatPoint(x + 0.5, y + 0.5));
        TColor32 Expected = Marker;
        if (Nearest) {
          // For nearest, the decision boundaries are integer source coordinates; a point that is
          // not near one picks the source pixel containing it.
          if (NearStep(P.X, 1) || NearStep(P.Y, 1)) continue;
          if (P.X >= 0 && P.X < W && P.Y >= 0 && P.Y < H) Expected = Src.Pixel(int(P.X), int(P.Y));
        } else {
          // For linear, the footprint reaches half a pixel beyond the source, and the weights are
          // rounded to 1/256 after a half-pixel shift. Points close to either kind of boundary are
          // skipped.
          if (NearStep(P.X + 0.5, 1) || NearStep(P.Y + 0.5, 1) || NearStep(P.X - 0.5 + 1 / 512.0, 1 / 256.0) ||
              NearStep(P.Y - 0.5 + 1 / 512.0, 1 / 256.0))
            continue;
          if (P.X > -0.5 && P.X < W + 0.5 && P.Y > -0.5 && P.Y < H + 0.5) {
            // The half-pixel shift puts pixel centres on integers, then the value is rounded to
            // the nearest 1/256. For example, P.X = 1.3 gives 0.8 * 256 = 204.8, rounded to 205,
            // so U = 205/256.
            const TFloat U = std::floor((P.X - 0.5) * 256 + 0.5) / 256, V = std::floor((P.Y - 0.5) * 256 + 0.5) / 256;
            const int X0 = int(std::floor(U)), Y0 = int(std::floor(V));
            const TFloat FX = U - X0, FY = V - Y0;
            // Taps outside the source read as 0, fully transparent.
            auto Tap = [&](int X, int Y) { return (X >= 0 && X < W && Y >= 0 && Y < H) ? Src.Pixel(X, Y) : 0u; };
            double A = 0, C[3] = {0, 0, 0};
            const std::pair<TColor32, double> Taps[] = {{Tap(X0, Y0), (1 - FX) * (1 - FY)},
                                                        {Tap(X0 + 1, Y0), FX * (1 - FY)},
                                                        {Tap(X0, Y0 + 1), (1 - FX) * FY},
                                                        {Tap(X0 + 1, Y0 + 1), FX * FY}};
            // Colour sums are weighted by each tap's alpha and later divided by the total alpha,
            // so transparent taps lower alpha without darkening the colour.
            for (auto [Px, Wt] : Taps) {
              const double Pa = AlphaComponent(Px) * Wt;
              A += Pa;
              C[0] += RedComponent(Px) * Pa;
              C[1] += GreenComponent(Px) * Pa;
              C[2] += BlueComponent(Px) * Pa;
            }
            // When every tap is transparent the total alpha is 0, and the expected pixel is 0
            // instead of a division by zero.
            Expected = A == 0 ? 0
                              : Color32(uint8_t(std::lround(C[0] / A)), uint8_t(std::lround(C[1] / A)),
                                        uint8_t(std::lround(C[2] / A)), uint8_t(std::lround(A)));
          }
        }
        const TColor32 Got = Dst.Pixel(x, y);
        int E = 0;
        // E is the largest difference over the four 8-bit channels.
        for (int Sh = 0; Sh < 32; Sh += 8) E = std::max(E, std::abs(int((Got >> Sh) & 0xFF) - int((Expected >> Sh) & 0xFF)));
        // Nearest must match exactly; linear may differ by 1 in any channel.
        ASSERT_LE(E, Nearest ? 0 : 1) << "round " << Round << " pixel " << x << "," << y << std::hex << ": " << Got
                                      << " vs " << Expected;
        ++Checked;
      }
  }
  // This guards against the skip rules discarding most pixels. At most 120 * 576 = 69120 pixels
  // are checked.
  EXPECT_GT(Checked, 60000);
}

TEST(TransformBitmapEdges, OntoItself) {
  TBitmap32 B;
  Load(B, 3, 1, {R_, G_, B_});
  TAffineTransformation T;
  T.Translate(1, 0);
  // Target x 2 gets G, not the R just written to x 1, so the source is read as it was before the
  // call.
  Transform(B, B, T);  // the first pixel maps outside the source: untouched
  EXPECT_EQ(PixelsOf(B), (Pixels{R_, R_, G_}));
}

}  // namespace
}  // namespace gr32
