#pragma once
// Shapes, lines, fills and pixels on a device context, aliased, with the
// platform's pixel rules (all coordinates logical):
//
// - Rectangle, Ellipse and RoundRect draw inside l..r-1 by t..b-1: the
//   right and bottom edges are outside. A one-pixel pen draws the outermost
//   pixels of the shape and the brush fills the rest. A wider pen is
//   centred on that outline (PS_INSIDEFRAME: lies inside it). With a null
//   pen the brush fills one pixel less to the right and bottom (the same
//   pixels as the shape's region from CreateRoundRectRgn/CreateEllipticRgn).
//   Reversed corners are swapped first. Corner ellipses taller than
//   kMaxShapeRows (Region.h) are not drawn.
// - Lines (LineTo, Polyline, Polygon's outline) leave out their last pixel;
//   one-pixel lines are Bresenham lines; wider pens draw the stroke outline
//   with round ends and joins (PS_ENDCAP_* / PS_JOIN_* of ExtCreatePen are
//   honoured), filled at integer sample points.
// - Pens and brushes combine with the pixels by the mix mode (SetROP2).
//   FillRect, FrameRect, PatBlt and FillRgn use the brush as it is (the mix
//   mode does not apply to them, as on the platform).
// - Every pixel drawn becomes opaque (see Gdi.h).

#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace win {

// --- rectangles with a brush -------------------------------------------------
int FillRect(HDC Dc, const RECT* Rect, HBRUSH Brush);   // nonzero on success
int FrameRect(HDC Dc, const RECT* Rect, HBRUSH Brush);  // a one-pixel border inside Rect
BOOL InvertRect(HDC Dc, const RECT* Rect);               // RGB inverted, alpha made opaque
// The dotted XOR rectangle of keyboard focus (drawing it twice removes it).
BOOL DrawFocusRect(HDC Dc, const RECT* Rect);

// --- shapes (pen and brush) ---------------------------------------------------
BOOL Rectangle(HDC Dc, int Left, int Top, int Right, int Bottom);
BOOL Ellipse(HDC Dc, int Left, int Top, int Right, int Bottom);
BOOL RoundRect(HDC Dc, int Left, int Top, int Right, int Bottom, int EllipseWidth, int EllipseHeight);
// Filled by the poly fill mode (SetPolyFillMode), outlined closed.
BOOL Polygon(HDC Dc, const POINT* Points, int Count);
BOOL PolyPolygon(HDC Dc, const POINT* Points, const INT* Counts, int PolyCount);

// --- lines (pen) ---------------------------------------------------------------
BOOL MoveToEx(HDC Dc, int X, int Y, POINT* Old);
BOOL LineTo(HDC Dc, int X, int Y);  // from the current position; it becomes (X, Y)
BOOL GetCurrentPositionEx(HDC Dc, POINT* Pos);
BOOL Polyline(HDC Dc, const POINT* Points, int Count);  // the current position is not used or changed
BOOL PolylineTo(HDC Dc, const POINT* Points, int Count);

// --- pixels ------------------------------------------------------------------
// Sets an opaque pixel and returns the colour set; (COLORREF)-1 when the
// pixel is clipped away or the DC invalid.
COLORREF SetPixel(HDC Dc, int X, int Y, COLORREF Color);
BOOL SetPixelV(HDC Dc, int X, int Y, COLORREF Color);
// The pixel's RGB (alpha dropped); CLR_INVALID outside the clip or bitmap.
COLORREF GetPixel(HDC Dc, int X, int Y);

}  // namespace win
