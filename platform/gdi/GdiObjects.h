#pragma once
// Drawing objects: pens, brushes, fonts and bitmaps, the stock objects, and
// the calls every object shares (SelectObject, DeleteObject, GetObject).
//
// Lifetime, as on the platform:
// - Create* returns a new handle (never a reused one) or 0 on bad input.
// - SelectObject puts an object into a device context and returns the one
//   it replaces. An object stays alive while a device context (or one of
//   its saved states) holds it.
// - DeleteObject of a pen, brush or font still held by a device context
//   succeeds but is deferred: the handle keeps working until the last
//   holder lets go, then it is freed. DeleteObject of a bitmap selected into
//   a device context fails (returns FALSE) and changes nothing.
// - Stock objects are never freed; DeleteObject of one returns TRUE and does
//   nothing.
// - Everything runs on the GUI thread; nothing here is thread-safe.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/text/Font.h"

namespace win {

// --- stock objects (GetStockObject) ----------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
// Not a GetStockObject index: the 1 x 1 bitmap a new memory DC holds.
HBITMAP DefaultBitmap();

// --- object types (GetObjectType, GetCurrentObject) ------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// --- pens ------------------------------------------------------------------
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;        // cosmetic 1-pixel pens only; wider pens draw solid
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;  // shapes: the pen lies inside the bounding box
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;  // X is the width; 0 means 1 pixel
  COLORREF lopnColor = 0;
};

// Width 0 or 1 is the one-pixel pen. Wider pens have round ends and joins
// unless ExtCreatePen says otherwise. Returns 0 for an unknown style.
HPEN CreatePen(int Style, int Width, COLORREF Color);
HPEN CreatePenIndirect(const LOGPEN* LogPen);

// --- brushes ---------------------------------------------------------------
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0;  // -----
constexpr int HS_VERTICAL = 1;    // |||||
constexpr int HS_FDIAGONAL = 2;   // \\\\\ (top-left to bottom-right)
constexpr int HS_BDIAGONAL = 3;   // ///// (bottom-left to top-right)
constexpr int HS_CROSS = 4;       // +++++
constexpr int HS_DIAGCROSS = 5;   // xxxxx

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  uintptr_t lbHatch = 0;  // BS_HATCHED: the HS_ style; BS_PATTERN: the HBITMAP
};

HBRUSH CreateSolidBrush(COLORREF Color);
// Hatch lines in Color on an 8 x 8 grid aligned to the brush origin; the
// gaps take the background colour in OPAQUE mode and are left alone in
// TRANSPARENT mode.
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
// A brush tiling a copy of the bitmap (taken now; the bitmap may be deleted).
HBRUSH CreatePatternBrush(HBITMAP Bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush);

// A pen with end caps and joins: PS_GEOMETRIC with a solid brush (its colour
// is the pen's), or PS_COSMETIC of width 1. User styles are not supported
// (0 is returned).
HPEN ExtCreatePen(DWORD PenStyle, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* Style);

// --- fonts -----------------------------------------------------------------
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE CLEARTYPE_NATURAL_QUALITY = 6;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
using text::ANSI_CHARSET;
using text::DEFAULT_CHARSET;
using text::GB2312_CHARSET;
using text::SYMBOL_CHARSET;

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight = 0;  // pixels: negative the em height, positive the cell height, 0 the default
  LONG lfWidth = 0;   // ignored (fonts keep their aspect)
  LONG lfEscapement = 0;   // ignored
  LONG lfOrientation = 0;  // ignored
  LONG lfWeight = FW_NORMAL;  // 600 and above draw bold
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
  BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = DEFAULT_PITCH;
  WCHAR lfFaceName[LF_FACESIZE] = {};  // NUL-terminated family name
};
using LOGFONT = LOGFONTW;

HFONT CreateFontIndirect(const LOGFONTW* LogFont);
HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision,
                 DWORD Quality, DWORD PitchAndFamily, LPCWSTR FaceName);
// The text layer's description of a font handle (the default GUI font for
// an invalid handle), and the LOGFONT of a description.
text::TFontDesc FontDescOf(HFONT Font);
LOGFONTW LogFontFromDesc(const text::TFontDesc& Desc);

// --- bitmaps ---------------------------------------------------------------
// Bitmaps are 32 bits per pixel, B G R A in memory, as TBitmap32.
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 32;
  void* bmBits = nullptr;  // DIB sections only
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 32;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {};
  void* dshSection = nullptr;
  DWORD dsOffset = 0;
};

// A bitmap of the given size, cleared to 0 (transparent black). 0 x 0 gives
// a 1 x 1 bitmap, as the platform; sizes over the bitmap limits, or
// negative, give 0. The device context is not used (every bitmap here is
// 32-bit).
HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height);
// Planes 1 and BitsPerPixel 32 only (others give 0); Bits (Width * Height
// pixels, top row first) are copied when given.
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits);
// A 32-bit BI_RGB section (other formats give 0). *Bits receives the pixel
// memory, rows packed, bottom row first when biHeight is positive, top row
// first when it is negative; it stays valid until the bitmap is freed and
// writes through it show up in every later drawing (no flush needed).
// Section and Offset must be nil / 0.
HBITMAP CreateDIBSection(HDC Dc, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section, DWORD Offset);
// The TBitmap32 behind a bitmap handle, for the layers above (nil for an
// invalid handle). A bottom-up DIB section keeps its rows bottom-up in this
// bitmap, so its pixels appear upside down here; BitmapIsBottomUp tells.
gr32::TBitmap32* GetBitmap32(HBITMAP Bitmap);
bool BitmapIsBottomUp(HBITMAP Bitmap);

// --- every object ----------------------------------------------------------
HGDIOBJ GetStockObject(int Index);
// TRUE when freed or deferred (see above); FALSE for an invalid handle or a
// selected bitmap.
BOOL DeleteObject(HGDIOBJ Object);
// Copies the object's description (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP or
// DIBSECTION) into Buffer when Size allows and returns the bytes written;
// with Buffer nil returns the size needed; 0 for an invalid handle.
int GetObject(HGDIOBJ Object, int Size, void* Buffer);
DWORD GetObjectType(HGDIOBJ Object);  // OBJ_*; 0 for an invalid handle

// Live objects and device contexts, stock objects not counted (for leak checks).
size_t GdiObjectCount();

}  // namespace win
