#pragma once
// Device contexts: creation, the state they carry (selected objects,
// colours, modes, origins, clipping) and SaveDC/RestoreDC.
//
// Coordinates. Calls take logical coordinates; the mapping is the
// platform's MM_TEXT: device = logical - window origin + viewport origin.
// A DC draws onto a 32-bit bitmap; bitmap pixel = device + the DC origin
// (GetDCOrgEx: 0 for memory DCs, the window's place for window DCs).
//
// Clipping. Drawing reaches only the pixels that lie in all of:
//   - the bitmap;
//   - the visible region the window system gives the DC (bitmap pixels);
//   - the clip region, if one is set (device pixels): SelectClipRgn,
//     IntersectClipRect, ExcludeClipRect... A new DC has none.
// Clip rectangles given in logical coordinates are converted when the call
// is made; moving an origin later does not move the clip region.
//
// State. SaveDC pushes a copy of the whole state (objects, colours, modes,
// origins, current position, clip region) and returns its level (1, 2,
// ...). RestoreDC(Dc, n) returns to level n and drops the levels above it;
// a negative n counts back from the top (-1: the most recent). Objects a
// saved state holds stay alive until that state is dropped.

#include <cstdint>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"

namespace win {

// --- creating and deleting ---------------------------------------------------
// A memory DC holding DefaultBitmap(); select a bitmap into it to draw. The
// given DC is not used (every DC here is 32-bit).
HDC CreateCompatibleDC(HDC Dc);
// A DC drawing onto a bitmap the caller owns (the window system's back
// buffers and screen). The bitmap must outlive the DC. DeviceOrigin is where
// device (0, 0) lies in the bitmap; Visible (bitmap pixels, copied; nil:
// the whole bitmap) bounds every drawing. Returns 0 for a nil bitmap.
HDC CreateDCForBitmap(gr32::TCustomBitmap32* Bitmap, POINT DeviceOrigin = {}, const TRegion* Visible = nullptr);
// Changes the origin and visible region of such a DC (or of any DC).
BOOL SetDCVisibleRegion(HDC Dc, POINT DeviceOrigin, const TRegion* Visible);
// Copies the DC's visible region (bitmap pixels) to Visible. False when the
// DC has none (it reaches its whole bitmap) or is not a DC.
BOOL GetDCVisibleRegion(HDC Dc, TRegion* Visible);
// Frees the DC and lets go of its objects (and of its saved states' objects).
BOOL DeleteDC(HDC Dc);

// The bitmap the DC draws on: the bitmap given to CreateDCForBitmap, or the
// bitmap selected into a memory DC. Nil for an invalid DC and for a
// bottom-up DIB section (whose rows run the other way).
gr32::TCustomBitmap32* GetDCBitmap(HDC Dc);
BOOL GetDCOrgEx(HDC Dc, POINT* Origin);
// A tag the window system puts on the DCs it hands out, so that it can tell
// which window a DC belongs to; nil for every other DC.
BOOL SetDCOwner(HDC Dc, void* Owner);
void* GetDCOwner(HDC Dc);

// --- selected objects ----------------------------------------------------------
// Returns the object replaced, or 0 when either handle is invalid. A region
// is not held: it is copied as the clip region and the result is the kind
// of the new clip (cast to HGDIOBJ), as on the platform.
HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Object);
HGDIOBJ GetCurrentObject(HDC Dc, UINT Type);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP

// --- colours and modes -----------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mix modes of pens and brushes (SetROP2): the result of pen P and pixel D.
constexpr int R2_BLACK = 1;        // 0
constexpr int R2_NOTMERGEPEN = 2;  // ~(P | D)
constexpr int R2_MASKNOTPEN = 3;   // ~P & D
constexpr int R2_NOTCOPYPEN = 4;   // ~P
constexpr int R2_MASKPENNOT = 5;   // P & ~D
constexpr int R2_NOT = 6;          // ~D
constexpr int R2_XORPEN = 7;       // P ^ D
constexpr int R2_NOTMASKPEN = 8;   // ~(P & D)
constexpr int R2_MASKPEN = 9;      // P & D
constexpr int R2_NOTXORPEN = 10;   // ~(P ^ D)
constexpr int R2_NOP = 11;         // D
constexpr int R2_MERGENOTPEN = 12; // ~P | D
constexpr int R2_COPYPEN = 13;     // P (the default)
constexpr int R2_MERGEPENNOT = 14; // P | ~D
constexpr int R2_MERGEPEN = 15;    // P | D
constexpr int R2_WHITE = 16;       // 1

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// The setters return the previous value (CLR_INVALID / 0 for an invalid DC).
COLORREF SetTextColor(HDC Dc, COLORREF Color);  // default black
COLORREF GetTextColor(HDC Dc);
COLORREF SetBkColor(HDC Dc, COLORREF Color);  // default white
COLORREF GetBkColor(HDC Dc);
int SetBkMode(HDC Dc, int Mode);  // OPAQUE (default) or TRANSPARENT; others: 0, unchanged
int GetBkMode(HDC Dc);
UINT SetTextAlign(HDC Dc, UINT Align);  // TA_* (TextOutput.h); GDI_ERROR for an invalid DC
UINT GetTextAlign(HDC Dc);
int SetROP2(HDC Dc, int Mode);  // R2_*; default R2_COPYPEN
int GetROP2(HDC Dc);
int SetPolyFillMode(HDC Dc, int Mode);  // ALTERNATE (default) or WINDING
int GetPolyFillMode(HDC Dc);
// Accepted and remembered; StretchBlt always samples the nearest pixel.
int SetStretchBltMode(HDC Dc, int Mode);
int GetStretchBltMode(HDC Dc);
// Where hatch and pattern brushes start (device pixels; default 0, 0).
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, POINT* Old);
BOOL GetBrushOrgEx(HDC Dc, POINT* Org);

constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

// --- origins ---------------------------------------------------------------
BOOL SetViewportOrgEx(HDC Dc, int X, int Y, POINT* Old);
BOOL OffsetViewportOrgEx(HDC Dc, int Dx, int Dy, POINT* Old);
BOOL GetViewportOrgEx(HDC Dc, POINT* Org);
BOOL SetWindowOrgEx(HDC Dc, int X, int Y, POINT* Old);
BOOL OffsetWindowOrgEx(HDC Dc, int Dx, int Dy, POINT* Old);
BOOL GetWindowOrgEx(HDC Dc, POINT* Org);
BOOL LPtoDP(HDC Dc, POINT* Points, int Count);
BOOL DPtoLP(HDC Dc, POINT* Points, int Count);

// --- clipping --------------------------------------------------------------
// These return the kind of the new clip region (NULLREGION, SIMPLEREGION,
// COMPLEXREGION) or ERROR.
int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);
int OffsetClipRgn(HDC Dc, int Dx, int Dy);
// Copies Rgn (device coordinates) as the clip region; nil removes it.
int SelectClipRgn(HDC Dc, HRGN Rgn);
// Combines the clip region with Rgn by Mode (RGN_AND/OR/XOR/DIFF/COPY).
// With no clip region the region counts as the whole device surface. Rgn
// nil is allowed only with RGN_COPY (removes the clip region).
int ExtSelectClipRgn(HDC Dc, HRGN Rgn, int Mode);
// The smallest rectangle around what can be drawn, in logical coordinates,
// and its kind (NULLREGION with an empty rectangle when nothing can be).
int GetClipBox(HDC Dc, RECT* Rect);
// Copies the clip region (device coordinates) into Rgn: 1 when there is
// one, 0 when there is none (Rgn unchanged), -1 on error.
int GetClipRgn(HDC Dc, HRGN Rgn);
// Whether any pixel of the logical rectangle / the point can be drawn.
BOOL RectVisible(HDC Dc, const RECT* Rect);
BOOL PtVisible(HDC Dc, int X, int Y);

// --- state -----------------------------------------------------------------
int SaveDC(HDC Dc);  // the new level, 0 on failure
BOOL RestoreDC(HDC Dc, int SavedDC);

// --- device capabilities ------------------------------------------------------
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// 96 pixels per inch, 32 bits, 1 plane; HORZRES/VERTRES: the bitmap's size.
int GetDeviceCaps(HDC Dc, int Index);

// A scope guard for SaveDC/RestoreDC.
class TDCSaver {
 public:
  explicit TDCSaver(HDC Dc) : FDc(Dc), FLevel(SaveDC(Dc)) {}
  ~TDCSaver() {
    if (FLevel > 0) RestoreDC(FDc, FLevel);
  }
  TDCSaver(const TDCSaver&) = delete;
  TDCSaver& operator=(const TDCSaver&) = delete;

 private:
  HDC FDc;
  int FLevel;
};

// A DC over a bitmap for the span of a scope (CreateDCForBitmap, then
// DeleteDC). Handle() is 0 for a nil bitmap. Over a const bitmap the DC
// must only be read from: it serves as the source of a transfer.
class TBitmapDC {
 public:
  explicit TBitmapDC(gr32::TCustomBitmap32* Bitmap) : FDc(CreateDCForBitmap(Bitmap)) {}
  explicit TBitmapDC(const gr32::TCustomBitmap32& Source)
      : FDc(CreateDCForBitmap(const_cast<gr32::TCustomBitmap32*>(&Source))) {}
  ~TBitmapDC() {
    if (FDc) DeleteDC(FDc);
  }
  TBitmapDC(const TBitmapDC&) = delete;
  TBitmapDC& operator=(const TBitmapDC&) = delete;
  HDC Handle() const { return FDc; }

 private:
  HDC FDc;
};

}  // namespace win
