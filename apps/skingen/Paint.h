#pragma once
// Shape and paint helpers of the skin generator: vector shapes built as
// polygon lists with the graphics core's outlines (Paths.h) and stroker
// (Stroke.h), filled onto TBitmap32 by its exact-area rasteriser with solid
// colours or linear gradients (Polygons.h, Gradients.h).
//
// Curves are flattened much finer than the core's default (a hundredth of
// a pixel instead of an eighth): the skin's shapes are a few pixels across,
// so every bit of edge coverage shows.
//
// Contents:
//   TShape and builders      rectangles, rounded rectangles, ellipses, polygons
//   Stroke, Plus, Cross      outlines of open polylines and of +/x marks
//   transforms               translate, mirror, rotate a shape
//   TPaint                   a solid colour or a linear gradient
//   Fill, Erase, Shadow      putting shapes onto a bitmap
//   FinishTransparent        the stored form of fully transparent pixels
//
// Coordinates are pixels with (0, 0) at the top-left corner of the top-left
// pixel, so a pixel's centre is at (x + 0.5, y + 0.5). A 1-pixel line that
// should stay crisp runs between integer coordinates (a filled rectangle
// from y to y + 1), or is stroked along pixel centres.
//
// Everything is plain double arithmetic in a fixed order, so the same input
// gives the same bytes on every run.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/gr32/Polygons.h"

namespace skin {

using gr32::TBitmap32;
using gr32::TColor32;
using gr32::TFloatPoint;
using TPolygon = gr32::TArrayOfFloatPoint;
using TShape = gr32::TArrayOfArrayOfFloatPoint;

constexpr double kPi = 3.14159265358979323846;

// --- shapes ----------------------------------------------------------------
// Every builder emits its polygons clockwise on screen (y down), so shapes
// joined with Join() fill as a union under the non-zero rule.

TShape RectShape(double X0, double Y0, double X1, double Y1);
TShape RoundRect(double X0, double Y0, double X1, double Y1, double Radius);
TShape Ellipse(double CX, double CY, double RX, double RY);
TShape Circle(double CX, double CY, double R);
TShape PolygonShape(std::initializer_list<TFloatPoint> Points);
TShape PolygonShape(const TPolygon& Points);

enum class TCap : uint8_t { Butt, Round, Square };
enum class TJoin : uint8_t { Miter, Round };

// The outline of an open polyline stroked Width wide (one polygon; the inner
// sides of its corners meet at the offset lines' intersection).
TShape Stroke(const TPolygon& Line, double Width, TCap Cap = TCap::Round, TJoin Join = TJoin::Round);
// A "+" centred on (CX, CY): arms reach Arm from the centre, Width thick, as
// one polygon (no overlap where the bars cross). Cross is the same turned
// by 45 degrees ("x").
TShape Plus(double CX, double CY, double Arm, double Width, TCap Cap = TCap::Butt);
TShape Cross(double CX, double CY, double Arm, double Width, TCap Cap = TCap::Round);
// Points of a circular arc from angle A0 to A1 (radians, y down, so positive
// angles turn clockwise on screen), flattened finely.
TPolygon ArcPoints(double CX, double CY, double R, double A0, double A1);

// Several shapes as one (non-zero union; Ring() pairs wants even-odd).
TShape Join(std::initializer_list<TShape> Parts);
// Outer minus inner: fill with pfAlternate.
TShape Ring(const TShape& Outer, const TShape& Inner);

TShape Translate(TShape S, double DX, double DY);
// Mirror about the vertical line x = AxisX (left-right) or y = AxisY.
TShape MirrorX(TShape S, double AxisX);
TShape MirrorY(TShape S, double AxisY);
// Quarter turns clockwise about (CX, CY).
TShape Rotate90(TShape S, double CX, double CY, int Quarters);

// --- paint -------------------------------------------------------------------

// A solid colour or a linear gradient along the line P0 -> P1 with colour
// stops (positions 0..1 along that line), as the core's TLinearGradient.
struct TStop {
  double Pos;
  TColor32 Color;
};

struct TPaint {
  std::vector<TStop> Stops;  // sorted by Pos; one stop: a solid colour
  TFloatPoint P0, P1;

  static TPaint Solid(TColor32 C) { return {{{0, C}}, {}, {}}; }
  static TPaint Linear(TFloatPoint P0, TColor32 C0, TFloatPoint P1, TColor32 C1) {
    return {{{0, C0}, {1, C1}}, P0, P1};
  }
  static TPaint Vertical(double Y0, TColor32 C0, double Y1, TColor32 C1) { return Linear({0, Y0}, C0, {0, Y1}, C1); }
  static TPaint Horizontal(double X0, TColor32 C0, double X1, TColor32 C1) {
    return Linear({X0, 0}, C0, {X1, 0}, C1);
  }
  // Stops at absolute y positions (at least two, increasing).
  static TPaint VerticalStops(std::initializer_list<TStop> YStops);
};

// Blends the paint over the bitmap through the shape's exact coverage.
void Fill(TBitmap32& Bmp, const TShape& S, const TPaint& P, gr32::TPolyFillMode Mode = gr32::pfWinding);
inline void Fill(TBitmap32& Bmp, const TShape& S, TColor32 C, gr32::TPolyFillMode Mode = gr32::pfWinding) {
  Fill(Bmp, S, TPaint::Solid(C), Mode);
}
// Outer minus inner, even-odd (a border of exact width).
inline void FillRing(TBitmap32& Bmp, const TShape& Outer, const TShape& Inner, const TPaint& P) {
  Fill(Bmp, Ring(Outer, Inner), P, gr32::pfAlternate);
}
// Cuts the shape out: alpha is multiplied by (1 - coverage * Strength).
void Erase(TBitmap32& Bmp, const TShape& S, double Strength = 1.0);
// A soft shadow of the shape: filled in Color on a layer, blurred with a
// box blur of Radius pixels (three passes, close to a Gaussian), offset by
// (DX, DY) and blended over the bitmap. Draw it before the shape itself.
void Shadow(TBitmap32& Bmp, const TShape& S, TColor32 Color, int Radius, double DX = 0, double DY = 0);

// Blends Src over Dst at (X, Y) (straight alpha "over").
void DrawOver(TBitmap32& Dst, const TBitmap32& Src, int32_t X = 0, int32_t Y = 0);
// Copies Src into Dst at (X, Y), pixels replaced, alpha included.
void CopyInto(TBitmap32& Dst, const TBitmap32& Src, int32_t X, int32_t Y);

// Fully transparent pixels are stored as white with alpha 0 ($00FFFFFF).
void FinishTransparent(TBitmap32& Bmp);

// Colour helpers.
constexpr TColor32 RGB(uint32_t Hex, uint8_t Alpha = 255) { return (TColor32(Alpha) << 24) | (Hex & 0xFFFFFFu); }
// Premultiplied mix (a fade to transparent keeps its hue): T = 0 gives A, 1 gives B.
TColor32 Mix(TColor32 A, TColor32 B, double T);
TColor32 WithAlpha(TColor32 C, uint8_t A);

}  // namespace skin
