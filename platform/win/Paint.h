#pragma once
// Update regions, painting and window device contexts.
//
// Every top-level window has a surface, a 32-bit bitmap the size of the
// window that it and its children paint into, kept between paints. A
// window DC is a device context over that surface with the window's origin
// and a visible region: the window's area (client or whole window), inside
// its ancestors' client areas and window regions, less visible siblings above
// it (WS_CLIPSIBLINGS), less visible children (WS_CLIPCHILDREN), inside its
// own window region. BeginPaint's DC is further bounded by the update region
// (a clip region the painter selects cannot reach past it).
//
// The screen: ReleaseDC (and so EndPaint) marks for the next composition
// what the DC could reach, its visible region (a few rectangles, or their
// bounds), own DCs included; ScrollWindowEx marks the pixels it moved.
// Drawing straight into a surface (GetWindowSurface) marks nothing.
//
// Update regions are per window. Invalidating a window with WS_CLIPCHILDREN
// leaves its children alone unless RDW_ALLCHILDREN; without it the children
// under the area are invalidated too. BeginPaint sends WM_NCPAINT when the
// frame is due, then WM_ERASEBKGND when erasing is due, then validates the
// whole update region. A window procedure that does not validate its update
// region in WM_PAINT gets it validated after its WM_PAINT returns, so a
// forgotten BeginPaint costs a repaint, never an endless loop of WM_PAINT.
//
// Costs: building a DC's visible region walks the window's ancestors and
// their siblings (a few region operations per window on the way); painting
// allocates nothing once the surface exists.
//
// GUI-thread only.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/UserTypes.h"

namespace win {

BOOL InvalidateRect(HWND Wnd, const RECT* Rect, BOOL Erase);  // Rect in client coordinates; nil: all
BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
BOOL ValidateRect(HWND Wnd, const RECT* Rect);
BOOL ValidateRgn(HWND Wnd, HRGN Rgn);
BOOL GetUpdateRect(HWND Wnd, RECT* Rect, BOOL Erase);  // client coordinates
int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
// Rect / Rgn in client coordinates (window coordinates with RDW_FRAME).
BOOL RedrawWindow(HWND Wnd, const RECT* Rect, HRGN Rgn, UINT Flags);
BOOL UpdateWindow(HWND Wnd);

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Paint);
BOOL EndPaint(HWND Wnd, const PAINTSTRUCT* Paint);

HDC GetDC(HWND Wnd);         // the client area; nil Wnd: the screen
HDC GetWindowDC(HWND Wnd);   // the whole window; nil Wnd: the screen
HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags);
int ReleaseDC(HWND Wnd, HDC Dc);
HWND WindowFromDC(HDC Dc);

int ScrollWindowEx(HWND Wnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip, HRGN Update, RECT* UpdateRect,
                   UINT Flags);
BOOL ScrollWindow(HWND Wnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip);

// The surface of the window's top-level window (nil for a hidden or unsized
// window), and where the window's (0, 0) lies in it.
gr32::TBitmap32* GetWindowSurface(HWND Wnd, POINT* WindowOrigin);
// Paints every window with a pending update now (UpdateWindow of every
// top-level window).
void UpdateAllWindows();

}  // namespace win
