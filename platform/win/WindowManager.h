#pragma once
// Positions, z-order, showing and hiding, window states and activation.
//
// SetWindowPos follows the platform: WM_WINDOWPOSCHANGING (unless
// SWP_NOSENDCHANGING) may change the request; WM_NCCALCSIZE on a size change
// or SWP_FRAMECHANGED; the change itself; WM_WINDOWPOSCHANGED, whose default
// handling sends WM_MOVE and WM_SIZE. Z-order: HWND_TOP, HWND_BOTTOM,
// HWND_TOPMOST, HWND_NOTOPMOST or a window to go below. Topmost windows stay
// in a band above the others; owned windows stay above their owner and move
// with it unless SWP_NOOWNERZORDER.
//
// Activation: one active top-level window (WM_NCACTIVATE, WM_ACTIVATE,
// WM_ACTIVATEAPP when the application gains or loses the first or last
// active window), keyboard focus following it. When the active window is
// hidden, minimised or destroyed, the next visible, enabled top-level window
// (its owner first) becomes active.
//
// GUI-thread only.

#include "platform/gdi/Blit.h"
#include "platform/win/UserTypes.h"

namespace win {

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint);
BOOL BringWindowToTop(HWND Wnd);
// Deferred positioning: the changes are made as one batch by EndDeferWindowPos.
HDWP BeginDeferWindowPos(int NumWindows);
HDWP DeferWindowPos(HDWP Info, HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL EndDeferWindowPos(HDWP Info);

BOOL ShowWindow(HWND Wnd, int Cmd);  // returns whether it was visible before
BOOL IsIconic(HWND Wnd);
BOOL IsZoomed(HWND Wnd);

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement);
BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement);

// --- layered windows ---------------------------------------------------------------
// A WS_EX_LAYERED window shows either its surface times a constant alpha
// (SetLayeredWindowAttributes with LWA_ALPHA; LWA_COLORKEY drops one colour)
// or, once UpdateLayeredWindow has given it one, a premultiplied 32-bit
// image with per-pixel alpha; a fully transparent pixel of that image lets
// the mouse through to the window below. Clearing WS_EX_LAYERED goes back to
// the surface, whose contents were kept.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags);
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags);
// Source: the DC's bitmap at SrcPos, Size pixels (premultiplied with
// ULW_ALPHA); the window takes DstPos (screen) and Size. Nil DstPos / Size
// keep the window's; nil Src only moves.
BOOL UpdateLayeredWindow(HWND Wnd, HDC Dst, const POINT* DstPos, const SIZE* Size, HDC Src, const POINT* SrcPos,
                         COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags);

// Shows or hides a window over Time ms of the window system's clock, with a
// blend (AW_BLEND) or a slide / roll from the given side; blocks meanwhile,
// as on the platform (a headless clock is moved on by Time).
constexpr DWORD AW_HOR_POSITIVE = 0x00000001;
constexpr DWORD AW_HOR_NEGATIVE = 0x00000002;
constexpr DWORD AW_VER_POSITIVE = 0x00000004;
constexpr DWORD AW_VER_NEGATIVE = 0x00000008;
constexpr DWORD AW_CENTER = 0x00000010;
constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_SLIDE = 0x00040000;
constexpr DWORD AW_BLEND = 0x00080000;
BOOL AnimateWindow(HWND Wnd, DWORD Time, DWORD Flags);

HWND SetActiveWindow(HWND Wnd);  // returns the previously active window
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();

}  // namespace win
