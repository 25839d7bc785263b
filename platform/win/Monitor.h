#pragma once
// Monitors, system settings and the taskbar's list of windows.
//
// The monitor layout is the desktop's (TDesktopOptions::Monitors, or what
// the X11 backend reads from the server, following the server's changes);
// TDesktop::SetMonitors and SPI_SETWORKAREA change it. Settings are process-wide state
// of the window system, read and written with SystemParametersInfo; with
// SPIF_SENDCHANGE a change is broadcast as WM_SETTINGCHANGE.
//
// GUI-thread only.

#include <vector>

#include "platform/win/UserTypes.h"

namespace win {

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

HMONITOR MonitorFromPoint(POINT Point, DWORD Flags);
HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags);
HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);
BOOL EnumDisplayMonitors(HDC Dc, const RECT* Clip, MONITORENUMPROC Fn, LPARAM Param);

// --- settings ---------------------------------------------------------------------
constexpr UINT SPI_SETWORKAREA = 0x002F;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETANIMATION = 0x0048;
constexpr UINT SPI_SETANIMATION = 0x0049;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_SETDRAGFULLWINDOWS = 0x0025;
constexpr UINT SPI_GETMENUANIMATION = 0x1002;
constexpr UINT SPI_SETMENUANIMATION = 0x1003;
constexpr UINT SPI_GETMENUFADE = 0x1012;
constexpr UINT SPI_SETMENUFADE = 0x1013;
constexpr UINT SPI_GETSELECTIONFADE = 0x1014;
constexpr UINT SPI_SETSELECTIONFADE = 0x1015;
constexpr UINT SPI_GETDROPSHADOW = 0x1024;
constexpr UINT SPI_SETDROPSHADOW = 0x1025;
constexpr UINT SPI_GETCOMBOBOXANIMATION = 0x1004;
constexpr UINT SPI_GETTOOLTIPANIMATION = 0x1016;
constexpr UINT SPI_GETMENUSHOWDELAY = 0x006A;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;

struct ANIMATIONINFO {
  UINT cbSize = sizeof(ANIMATIONINFO);
  int iMinAnimate = 0;
};

// The SET calls take their value in Param (a BOOL cast to a pointer, as on
// the platform) or, for SPI_SETANIMATION, an ANIMATIONINFO in PvParam.
BOOL SystemParametersInfo(UINT Action, UINT Param, void* PvParam, UINT WinIni);

// --- the taskbar ---------------------------------------------------------------------
// The windows that have a taskbar button, by the platform's rules: visible
// top-level windows that are unowned or have WS_EX_APPWINDOW, and are not
// WS_EX_TOOLWINDOW (unless WS_EX_APPWINDOW). In z-order.
std::vector<HWND> TaskbarWindows();

}  // namespace win
