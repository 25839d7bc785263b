#pragma once
// Block transfers between device contexts (all coordinates logical).
//
// Raster operations are the platform's ternary codes over the pattern (the
// selected brush), the source and the destination, on the R, G and B bits.
// SRCCOPY is a plain copy of whole pixels, alpha included (a 32-bit
// bitmap's alpha travels with its pixels, as between DIB sections); every
// other operation writes opaque pixels (Gdi.h). The destination's clip
// applies; the source's clip does not, but only pixels inside the source
// bitmap are transferred (the rest of the destination is left alone).
// Source and destination may be the same DC and overlap.

#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace win {

constexpr DWORD SRCCOPY = 0x00CC0020;      // S
constexpr DWORD SRCPAINT = 0x00EE0086;     // S | D
constexpr DWORD SRCAND = 0x008800C6;       // S & D
constexpr DWORD SRCINVERT = 0x00660046;    // S ^ D
constexpr DWORD SRCERASE = 0x00440328;     // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;   // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(S | D)
constexpr DWORD MERGECOPY = 0x00C000CA;    // P & S
constexpr DWORD MERGEPAINT = 0x00BB0226;   // ~S | D
constexpr DWORD PATCOPY = 0x00F00021;      // P
constexpr DWORD PATPAINT = 0x00FB0A09;     // P | ~S | D
constexpr DWORD PATINVERT = 0x005A0049;    // P ^ D
constexpr DWORD DSTINVERT = 0x00550009;    // ~D
constexpr DWORD BLACKNESS = 0x00000042;    // 0
constexpr DWORD WHITENESS = 0x00FF0062;    // 1
constexpr DWORD CAPTUREBLT = 0x40000000;   // accepted, no effect
constexpr DWORD NOMIRRORBITMAP = 0x80000000;  // accepted, no effect

// Any code whose result does not depend on the source (PATCOPY, BLACKNESS,
// DSTINVERT...). Negative sizes extend left/up from (X, Y).
BOOL PatBlt(HDC Dc, int X, int Y, int Width, int Height, DWORD Rop);
// Src may be 0 when the operation does not use a source.
BOOL BitBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop);
// Nearest-pixel stretch: destination pixel i of a row takes source column
// SrcX + floor((i + 0.5) * SrcWidth / Width), rows alike. A negative width
// or height on one side mirrors the picture; a negative extent runs back
// from its start pixel, which it includes ((X, Width) = (9, -10) covers
// columns 0..9).
BOOL StretchBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                int SrcHeight, DWORD Rop);

// --- AlphaBlend -------------------------------------------------------------
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
  BYTE BlendOp = AC_SRC_OVER;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};

// The platform's AlphaBlend, on all four channels, each result rounded to
// nearest (with c = SourceConstantAlpha):
//   AlphaFormat 0:            D := S*c/255 + D*(255-c)/255
//   AC_SRC_ALPHA (S premultiplied by its alpha):
//                             S' := S*c/255;  D := S' + D*(255 - S'.A)/255
// Sizes that differ stretch the source (nearest pixel). Fails (FALSE,
// nothing drawn) for a BlendOp other than AC_SRC_OVER, a negative size, a
// source rectangle outside the source bitmap, or source and destination
// rectangles overlapping on the same bitmap.
BOOL AlphaBlend(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                int SrcHeight, BLENDFUNCTION Blend);

// Copies (stretching, nearest pixel) every source pixel whose RGB differs
// from Transparent; the copied pixels become opaque.
BOOL TransparentBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                    int SrcHeight, UINT Transparent);

}  // namespace win
