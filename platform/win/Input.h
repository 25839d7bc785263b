#pragma once
// Keyboard focus, mouse capture and tracking, key state, cursors, the input
// method's calls, the clipboard, system metrics and beeps.
//
// Input is injected through the desktop (Desktop.h) at screen coordinates
// and routed as the platform routes it when a message loop takes it: the
// capture window gets every mouse message as a client message; otherwise the
// window under the point (from the top of the z-order, through window
// regions, passing over hidden and WS_EX_TRANSPARENT windows; a disabled
// child passes the mouse to its parent) answers WM_NCHITTEST; HTTRANSPARENT
// passes the point to the window below, HTERROR drops the message (a button
// press beeps). Then WM_SETCURSOR, WM_MOUSEACTIVATE for a press in an
// inactive window (MA_NOACTIVATE and WS_EX_NOACTIVATE keep it inactive, the
// *ANDEAT results drop the press), and the client or non-client mouse
// message. Double clicks need a CS_DBLCLKS class (non-client ones do not),
// the same button and window, GetDoubleClickTime and SM_CXDOUBLECLK.
//
// Keys go to the focus window; with no focus, to the active window as
// WM_SYSKEYDOWN/WM_SYSKEYUP. Alt (without Ctrl) and F10 make system keys.
// GetKeyState is the state as of the message being handled,
// GetAsyncKeyState the state as injected.
//
// GUI-thread only.

#include <string>

#include "platform/gdi/GdiObjects.h"
#include "platform/win/UserTypes.h"

namespace win {

// --- focus and capture ----------------------------------------------------------
HWND SetFocus(HWND Wnd);  // activates Wnd's top-level window; returns the old focus
HWND GetFocus();
HWND SetCapture(HWND Wnd);  // returns the old capture; WM_CAPTURECHANGED to it
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* Track);

// --- pointer and keys ------------------------------------------------------------
BOOL GetCursorPos(POINT* Point);
BOOL SetCursorPos(int X, int Y);  // moves the pointer (a mouse move is injected)
SHORT GetKeyState(int VirtualKey);
SHORT GetAsyncKeyState(int VirtualKey);
BOOL GetKeyboardState(BYTE* State);  // 256 bytes
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Ms);

// --- cursors ---------------------------------------------------------------------
// Instance nil and an IDC_* ID give the standard cursor (the same handle each
// time); anything else nil.
HCURSOR LoadCursor(HINSTANCE Instance, LPCWSTR Name);
HCURSOR SetCursor(HCURSOR Cursor);  // returns the previous cursor
HCURSOR GetCursor();
int ShowCursor(BOOL Show);
int CursorId(HCURSOR Cursor);  // the IDC_* of a standard cursor, 0 otherwise

// --- input method ------------------------------------------------------------------
constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_RESULTSTR = 0x0800;
constexpr DWORD CFS_DEFAULT = 0x0000;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;
constexpr DWORD CFS_FORCE_POSITION = 0x0020;
struct COMPOSITIONFORM {
  DWORD dwStyle = 0;
  POINT ptCurrentPos;
  RECT rcArea;
};
HIMC ImmGetContext(HWND Wnd);
BOOL ImmReleaseContext(HWND Wnd, HIMC Imc);
// Bytes copied (UTF-16: 2 per character); with Buffer nil or Size 0 the
// bytes needed. Only GCS_RESULTSTR holds text here.
LONG ImmGetCompositionString(HIMC Imc, DWORD Index, void* Buffer, DWORD Size);
BOOL ImmSetCompositionWindow(HIMC Imc, const COMPOSITIONFORM* Form);
BOOL ImmGetCompositionWindow(HIMC Imc, COMPOSITIONFORM* Form);
BOOL ImmSetCompositionFont(HIMC Imc, const LOGFONTW* Font);
HIMC ImmAssociateContext(HWND Wnd, HIMC Imc);  // nil Imc: the window takes no IME input

// --- clipboard ------------------------------------------------------------------------
// Text only: CF_UNICODETEXT (and CF_TEXT, the same text). Data handles are
// the window system's: SetClipboardData takes text made by
// ClipboardTextHandle, GetClipboardData returns a handle whose text
// ClipboardText reads.
BOOL OpenClipboard(HWND Owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT Format, HANDLE Data);
HANDLE GetClipboardData(UINT Format);
BOOL IsClipboardFormatAvailable(UINT Format);
HANDLE ClipboardTextHandle(const std::u16string& Text);  // owned by the clipboard once set
std::u16string ClipboardText(HANDLE Data);

// --- system --------------------------------------------------------------------------------
// The values of a usual desktop at 96 DPI; screen sizes from the monitors.
int GetSystemMetrics(int Index);
BOOL MessageBeep(UINT Type);  // silent; recorded in TDesktop::Beeps()

}  // namespace win
