#pragma once
// Device contexts over 32-bit bitmaps: the platform's drawing interface
// (GDI) as the library and the component model use it. Include this header
// for all of it.
//
// THE ALPHA RULE. Bitmaps here are 32-bit with an alpha channel (TBitmap32:
// $AARRGGBB, straight alpha). GDI-style drawing works on R, G and B and
// treats every pixel as opaque: every pixel it touches becomes opaque
// (alpha 255), whatever its alpha was. That covers pens, brushes, fills,
// shapes, regions, SetPixel, text (anti-aliased edges mix the text colour
// with the pixel's R, G, B) and every raster operation except a plain copy.
// Only three things carry alpha other than 255:
//   - SRCCOPY (BitBlt, StretchBlt) copies whole pixels, alpha included;
//   - AlphaBlend computes alpha as the platform's function does (Blit.h);
//   - GDI+ drawing (GdiPlus.h) composites with the straight-alpha "over" of
//     platform/gr32 (Blend.h).
// Pixels that nothing touches keep their alpha.
//
// Contents:
//   WinTypes.h      BOOL, COLORREF and RGB(), POINT/RECT/SIZE, handle types
//   GdiObjects.h    pens, brushes, fonts, bitmaps, stock objects, DeleteObject
//   DeviceContext.h DCs: creation, selection, colours and modes, origins,
//                   clipping, SaveDC/RestoreDC
//   Drawing.h       FillRect, Rectangle, Ellipse, RoundRect, Polygon, lines, pixels
//   Blit.h          PatBlt, BitBlt, StretchBlt, AlphaBlend, TransparentBlt
//   TextOutput.h    TextOut, ExtTextOut, DrawText, extents and metrics
//   Region.h        TRegion, the banded region engine
//   Regions.h       HRGN: creation, CombineRgn, queries, FillRgn
//   GdiPlus.h       anti-aliased paths, pens, solid and texture brushes, images
//
// Handles are never reused: a stale handle is a harmless miss (WinTypes.h).

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/TextOutput.h"
#include "platform/gdi/WinTypes.h"
