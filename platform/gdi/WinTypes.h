#pragma once
// The plain types of the window-system interface, shared by the device
// contexts and the window system above them: integer widths, colours as
// COLORREF, points and rectangles (the runtime's, half-open), and handles.
//
// Handles are opaque values. Each one is a number from a counter that only
// grows, so a handle is never reused: a stale handle names nothing and every
// call given one fails harmlessly (returns 0 / FALSE), it never reaches
// another object. Each kind of handle is its own pointer type, as on the
// platform, and converts to the generic HGDIOBJ (void*).

#include <cstdint>

#include "platform/rtl/Types.h"

namespace win {

using BOOL = int32_t;  // nonzero: true; the platform's BOOL is an int
using BYTE = uint8_t;
using WORD = uint16_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using INT = int32_t;
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;

// Some C libraries define these as macros; their values agree.
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif

using POINT = rtl::TPoint;
using RECT = rtl::TRect;
using SIZE = rtl::TSize;

// $00BBGGRR. The top byte is the platform's palette selector; it is ignored
// (only the low 24 bits are used).
using COLORREF = uint32_t;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

// Declares a distinct handle type, as the platform's DECLARE_HANDLE.
#define RD_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  using name = name##__*

RD_DECLARE_HANDLE(HDC);
RD_DECLARE_HANDLE(HPEN);
RD_DECLARE_HANDLE(HBRUSH);
RD_DECLARE_HANDLE(HFONT);
RD_DECLARE_HANDLE(HBITMAP);
RD_DECLARE_HANDLE(HRGN);
using HGDIOBJ = void*;

}  // namespace win
