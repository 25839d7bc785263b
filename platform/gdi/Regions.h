#pragma once
// Region handles (HRGN) over TRegion (Region.h), and the drawing of regions.
//
// Pixel rules, as the platform has them:
// - CreateRectRgn(l, t, r, b): the pixels l..r-1 by t..b-1.
// - CreateRoundRectRgn(l, t, r, b, w, h) and CreateEllipticRgn(l, t, r, b)
//   leave out the right column and the bottom row: the shape fills
//   l..r-2 by t..b-2 (so CreateRoundRectRgn(0, 0, W+1, H+1, ...) rounds a
//   W x H window). The corner ellipses are w x h pixels, at most the shape's
//   size; under 2 pixels the region is a plain rectangle.
// - CreatePolygonRgn: the pixels whose top-left corner lies inside the
//   polygon, left edges in, right edges out (a rectangle's corners give the
//   same region as CreateRectRgn).
// Coordinates are clamped into +-kRegionCoordLimit. Creation returns 0 when
// the region would be too large (Region.h).

#include <cstdint>

#include "platform/gdi/Region.h"
#include "platform/gdi/WinTypes.h"

namespace win {

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* Rect);
HRGN CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int EllipseWidth, int EllipseHeight);
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateEllipticRgnIndirect(const RECT* Rect);
HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode);
HRGN CreatePolyPolygonRgn(const POINT* Points, const INT* Counts, int PolyCount, int FillMode);
// A region handle holding a copy of R (for the layers above).
HRGN CreateRgnFromRegion(const TRegion& R);

// Dst := Src1 op Src2 (Src2 unused for RGN_COPY); Dst may be a source.
// Returns the kind of the result or ERROR (Dst unchanged).
int CombineRgn(HRGN Dst, HRGN Src1, HRGN Src2, int Mode);
BOOL EqualRgn(HRGN A, HRGN B);
int OffsetRgn(HRGN Rgn, int Dx, int Dy);
// The bounding box and the kind; ERROR for an invalid handle.
int GetRgnBox(HRGN Rgn, RECT* Rect);
BOOL SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom);
BOOL PtInRegion(HRGN Rgn, int X, int Y);
BOOL RectInRegion(HRGN Rgn, const RECT* Rect);
// The region behind a handle (nil for an invalid one); for the layers above.
const TRegion* GetRegion(HRGN Rgn);
TRegion* GetRegionForUpdate(HRGN Rgn);

// The platform's RGNDATA: a header followed by the rectangles.
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize = sizeof(RGNDATAHEADER);
  DWORD iType = RDH_RECTANGLES;
  DWORD nCount = 0;
  DWORD nRgnSize = 0;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  RECT Buffer[1];
};
// Writes the header and the rectangles when Size is enough and returns the
// bytes written; with Data nil (or Size too small) returns the size needed.
// 0 for an invalid handle.
DWORD GetRegionData(HRGN Rgn, DWORD Size, RGNDATA* Data);

// --- drawing regions (logical coordinates) ---------------------------------
BOOL FillRgn(HDC Dc, HRGN Rgn, HBRUSH Brush);
BOOL PaintRgn(HDC Dc, HRGN Rgn);  // with the selected brush
BOOL InvertRgn(HDC Dc, HRGN Rgn);
// A border Width pixels wide (left and right) and Height pixels high (top
// and bottom) inside the region's edges.
BOOL FrameRgn(HDC Dc, HRGN Rgn, HBRUSH Brush, int Width, int Height);

}  // namespace win
