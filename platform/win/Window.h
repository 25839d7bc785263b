#pragma once
// Window classes and windows: registering classes, creating and destroying
// windows, their data (styles, procedures, properties, text), the window
// tree, geometry and coordinate mapping.
//
// Creation follows the platform: WM_GETMINMAXINFO (top-level, sized
// windows), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then for WS_VISIBLE
// windows WM_SHOWWINDOW and the position change that shows it. Returning
// FALSE from WM_NCCREATE or -1 from WM_CREATE fails the creation (the
// window is destroyed and CreateWindowEx returns nil). Destruction sends
// WM_DESTROY to the window and then to its children (parents first), and
// WM_NCDESTROY children first; owned windows are destroyed before their
// owner. A procedure may destroy any window from inside any message,
// including its own; the record lives until the outermost message to it
// returns.
//
// Window procedures: a class's plain function, or a C++ callable turned into
// a procedure token by MakeWndProc. Call a procedure you saved (subclassing
// through GWL_WNDPROC) with CallWindowProc, which knows both kinds.
//
// Everything here is GUI-thread only and costs a handle lookup (a hash) per
// call, plus what the messages it sends cost.

#include <functional>
#include <string>

#include "platform/gdi/Region.h"
#include "platform/win/Messages.h"
#include "platform/win/UserTypes.h"

namespace win {

// --- classes ---------------------------------------------------------------
// Names compare without case. Registering a name twice fails (0).
ATOM RegisterClassEx(const WNDCLASSEXW* Class);
ATOM RegisterClass(const WNDCLASSW* Class);
BOOL UnregisterClass(LPCWSTR ClassName, HINSTANCE Instance);  // FALSE while windows of it exist
BOOL GetClassInfoEx(HINSTANCE Instance, LPCWSTR ClassName, WNDCLASSEXW* Out);
int GetClassName(HWND Wnd, char16_t* Buffer, int MaxCount);
std::u16string GetClassNameStr(HWND Wnd);
// GCL_STYLE, GCL_HBRBACKGROUND, GCL_HCURSOR, GCL_HICON, GCL_WNDPROC, GCL_CBWNDEXTRA and
// the class's extra bytes (offsets in LONG_PTR units). Shared by every window of the class.
LONG_PTR GetClassLongPtr(HWND Wnd, int Index);
LONG_PTR SetClassLongPtr(HWND Wnd, int Index, LONG_PTR Value);
inline DWORD GetClassLong(HWND Wnd, int Index) { return DWORD(GetClassLongPtr(Wnd, Index)); }
inline DWORD SetClassLong(HWND Wnd, int Index, LONG Value) { return DWORD(SetClassLongPtr(Wnd, Index, Value)); }

// A window procedure token for a C++ callable. Free it with FreeWndProc when
// no window uses it any more (windows do not own it).
WNDPROC MakeWndProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn);
void FreeWndProc(WNDPROC Proc);
// Calls Proc (a function or a token) with the message. A nil or freed token
// gives 0.
LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// --- creating and destroying --------------------------------------------------
// Parent: the parent for WS_CHILD, otherwise the owner (its top-level
// window). Menu: the control ID for child windows. X/Y/W/H may be CW_USEDEFAULT.
HWND CreateWindowEx(DWORD ExStyle, LPCWSTR ClassName, LPCWSTR WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND Parent, HMENU Menu, HINSTANCE Instance, void* Param);
inline HWND CreateWindow(LPCWSTR ClassName, LPCWSTR WindowName, DWORD Style, int X, int Y, int Width, int Height,
                         HWND Parent, HMENU Menu, HINSTANCE Instance, void* Param) {
  return CreateWindowEx(0, ClassName, WindowName, Style, X, Y, Width, Height, Parent, Menu, Instance, Param);
}
BOOL DestroyWindow(HWND Wnd);
BOOL IsWindow(HWND Wnd);

// A hidden top-level window whose procedure is Fn (messages it does not
// handle should go to DefWindowProc). DeallocateHWnd destroys it and frees
// the procedure.
HWND AllocateHWnd(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn);
void DeallocateHWnd(HWND Wnd);

// --- window data ------------------------------------------------------------------
// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING/WM_STYLECHANGED (the frame
// is recalculated only by SetWindowPos with SWP_FRAMECHANGED, as on the
// platform). GWL_HWNDPARENT sets the owner of a top-level window.
// GWL_WNDPROC returns the previous procedure (subclassing). Non-negative
// indexes address the class's cbWndExtra bytes in LONG_PTR units.
LONG_PTR GetWindowLongPtr(HWND Wnd, int Index);
LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value);
inline LONG GetWindowLong(HWND Wnd, int Index) { return LONG(GetWindowLongPtr(Wnd, Index)); }
inline LONG SetWindowLong(HWND Wnd, int Index, LONG Value) { return LONG(SetWindowLongPtr(Wnd, Index, Value)); }
BOOL SetProp(HWND Wnd, LPCWSTR Name, HANDLE Data);
HANDLE GetProp(HWND Wnd, LPCWSTR Name);
HANDLE RemoveProp(HWND Wnd, LPCWSTR Name);

// Through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH.
BOOL SetWindowText(HWND Wnd, LPCWSTR Text);
int GetWindowText(HWND Wnd, char16_t* Buffer, int MaxCount);
int GetWindowTextLength(HWND Wnd);
std::u16string GetWindowTextStr(HWND Wnd);

// --- the tree -----------------------------------------------------------------------
HWND GetParent(HWND Wnd);  // the parent of a child window, the owner of a top-level one
HWND GetAncestor(HWND Wnd, UINT Flags);
HWND SetParent(HWND Wnd, HWND NewParent);  // nil: the desktop; returns the old parent
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetTopWindow(HWND Wnd);  // the topmost child (nil Wnd: the topmost top-level window)
HWND GetNextWindow(HWND Wnd, UINT Cmd);
BOOL IsChild(HWND Parent, HWND Wnd);
BOOL IsWindowVisible(HWND Wnd);  // visible with every ancestor
BOOL IsWindowEnabled(HWND Wnd);
BOOL EnableWindow(HWND Wnd, BOOL Enable);  // returns whether it was disabled before; sends WM_ENABLE
BOOL EnumWindows(WNDENUMPROC Fn, LPARAM Param);  // top-level windows, top to bottom
BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Fn, LPARAM Param);  // all descendants, depth first
BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Fn, LPARAM Param);
// C++ forms of the enumerations (the callable returns False to stop).
void ForEachWindow(const std::function<bool(HWND)>& Fn);
void ForEachChildWindow(HWND Parent, const std::function<bool(HWND)>& Fn);
HWND FindWindow(LPCWSTR ClassName, LPCWSTR WindowName);  // top-level windows; nil name: any
HWND FindWindowEx(HWND Parent, HWND ChildAfter, LPCWSTR ClassName, LPCWSTR WindowName);
DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId);
DWORD GetCurrentThreadId();

// --- geometry --------------------------------------------------------------------------
BOOL GetWindowRect(HWND Wnd, RECT* Rect);  // screen coordinates
BOOL GetClientRect(HWND Wnd, RECT* Rect);  // (0, 0, width, height) of the client area
BOOL ClientToScreen(HWND Wnd, POINT* Point);
BOOL ScreenToClient(HWND Wnd, POINT* Point);
// Maps from From's client coordinates to To's (nil: the screen). Returns the
// offset as MAKELONG(dx, dy), as on the platform.
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count);
int MapWindowRect(HWND From, HWND To, RECT* Rect);
BOOL AdjustWindowRectEx(RECT* Rect, DWORD Style, BOOL Menu, DWORD ExStyle);
// Window regions, in window coordinates. The window owns the region given
// (it deletes the handle); nil removes it. GetWindowRgn copies it into Rgn
// and returns its kind, or ERROR when the window has none.
int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw);
int GetWindowRgn(HWND Wnd, HRGN Rgn);
int GetWindowRgnBox(HWND Wnd, RECT* Rect);

// The window under a screen point: the deepest visible, enabled child,
// through window regions; WS_EX_TRANSPARENT windows are passed over.
// Sends no message.
HWND WindowFromPoint(POINT Point);
// Among the direct children of Parent (client coordinates of Parent); Parent
// itself when no child contains the point but Parent does.
HWND ChildWindowFromPoint(HWND Parent, POINT Point);
HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags);
HWND RealChildWindowFromPoint(HWND Parent, POINT Point);

// The default window procedure: what a window does with a message it does
// not handle itself.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

}  // namespace win
