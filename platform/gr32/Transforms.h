#pragma once
// Affine transformations of points and bitmaps.
//
// Coordinates are continuous: pixel (i, j) covers [i, i+1) x [j, j+1), so its
// centre is (i + 0.5, j + 0.5) and a bitmap's bounds are (0, 0, W, H).
// Transform(Dst, Src, T) walks the destination pixels inside the transformed
// bounds, maps each centre back into the source and samples there with the
// source's resampler (nearest: the pixel the point falls in; linear and
// draft: bilinear around it); pixels outside the source read as transparent.
// The samples combine with Dst by the source's draw mode, as Draw does. Only
// destination pixels whose sample touches the source are combined (nearest:
// the centre maps inside it; bilinear: within half a pixel, where the outside
// taps weigh in as transparent), so even in dmOpaque the target keeps its
// pixels around a rotated image instead of getting a transparent box.
//
// The matrix follows Graphics32: M[col][row], so
//   X' = M[0][0]*X + M[1][0]*Y + M[2][0],  Y' = M[0][1]*X + M[1][1]*Y + M[2][1],
// and every operation applies after the ones before it. Rotate(Alpha) turns
// by Alpha degrees, positive counter-clockwise on screen (y grows downward).

#include <array>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/rtl/Classes.h"

namespace gr32 {

using TFloatMatrix = std::array<std::array<TFloat, 3>, 3>;  // [col][row]
extern const TFloatMatrix IdentityMatrix;
// M1 applied after M2.
TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2);

class TAffineTransformation : public rtl::TPersistent {
 public:
  TAffineTransformation() = default;
  String ClassName() const override { return u"TAffineTransformation"; }
  void Assign(const rtl::TPersistent* Source) override;

  // --- building the matrix (each step applies after the previous ones) ---
  void Clear() { FMatrix = IdentityMatrix; }
  void Translate(TFloat Dx, TFloat Dy);
  void Scale(TFloat Sx, TFloat Sy);
  void Scale(TFloat Value) { Scale(Value, Value); }
  void Rotate(TFloat Alpha) { Rotate(0, 0, Alpha); }  // degrees, about the origin
  void Rotate(TFloat Cx, TFloat Cy, TFloat Alpha);    // degrees, about (Cx, Cy)
  void Skew(TFloat Fx, TFloat Fy);                    // X += Fx*Y, Y += Fy*X
  const TFloatMatrix& Matrix() const { return FMatrix; }
  void SetMatrix(const TFloatMatrix& Value) { FMatrix = Value; }

  // --- mapping points ------------------------------------------------------
  TFloatPoint Transform(TFloatPoint P) const;
  TPoint Transform(TPoint P) const;  // rounded to nearest
  // False when the matrix cannot be inverted (a scale of 0); the reverse
  // mapping then gives the point unchanged.
  bool IsInvertible() const;
  TFloatPoint ReverseTransform(TFloatPoint P) const;
  TPoint ReverseTransform(TPoint P) const;  // rounded to nearest

  // --- bounds --------------------------------------------------------------
  // The part of the source that is transformed; an empty rectangle (the
  // default) means the whole source bitmap.
  const TFloatRect& SrcRect() const { return FSrcRect; }
  void SetSrcRect(const TFloatRect& Value) { FSrcRect = Value; }
  // The axis-aligned box around the transformed corners of R.
  TFloatRect GetTransformedBounds(const TFloatRect& R) const;
  TFloatRect GetTransformedBounds() const { return GetTransformedBounds(FSrcRect); }

 private:
  TFloatMatrix FMatrix = IdentityMatrix;  // current transformation
  TFloatRect FSrcRect;                    // source part; empty = whole source
};

// Draws Src transformed by T onto Dst (see the top of this file). Quietly
// draws nothing when T cannot be inverted or either bitmap is empty.
void Transform(TCustomBitmap32& Dst, const TCustomBitmap32& Src, const TAffineTransformation& T);
// The same, writing only inside DstClip.
void Transform(TCustomBitmap32& Dst, const TCustomBitmap32& Src, const TAffineTransformation& T,
               const TRect& DstClip);

}  // namespace gr32
