#pragma once
// Skin images drawn into rectangles of any size, and the pixel operations on
// 32-bit bitmaps that recolour them.
//
// Contents:
//   rectangles and bitmap arrays   RectToFloatRect, FloatRectToRect, RectToFixedPoint,
//                                  FreeArrayBmps, FreeArray9BlockBmp
//   nine-block drawing             DrawBitmapCapInsets, StretchBitmap
//   tiles, cover and fill types    TileBitmap, AutoStretchBitmap(Ex), DrawImage
//   PNG images and pictures        Png2Bitmap, TileBitmap, DrawPng, DrawPicture
//   scaled copies                  ResizeBitmap32, TransformImage
//   colour and alpha               ApplyHSL, ApplyColorMask32, GetAverageColor,
//                                  PremultiplyBitmap, ApplyAlpha
//   shaking                        ShakeBitmapGR32, ShakeBitmap
//   byte HSL                       RGBtoHSL, HSLtoRGB
//
// Conventions. A nil or empty bitmap draws or changes nothing. To *draw* a
// source is the bitmap's Draw: stretched with the source's resampler,
// combined by the source's draw mode and master alpha. To *copy* it is the
// same with the source switched to dmOpaque for the call, so its pixels,
// alpha included, replace the target's. Sources switched for a call (draw
// mode, resampler) get their own state back when it returns, also when
// drawing raises, and fire no change notifications for the switch.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Transforms.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/PngImage.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace riduze {

// --- Rectangles and bitmap arrays -----------------------------------------------

struct TFixedPoint {
  gr32::TFixed X = 0;  // 16.16
  gr32::TFixed Y = 0;
  friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

// TArrayOfBitmap32 and TArray9BlockBitmap32 are declared with the skin image
// arrays in src/foundation/uRiDuzeIntf.h.

gr32::TFloatRect RectToFloatRect(const TRect& R);
// Each coordinate rounded to nearest, halves to even.
TRect FloatRectToRect(const gr32::TFloatRect& R);
// The corners (L,T), (R,T), (R,B), (L,B): the rectangle as a closed polygon.
TArrayOfFixedPoint RectToFixedPoint(const TRect& R);
// Frees every element; the array keeps its length, the elements become nil.
void FreeArrayBmps(TArrayOfBitmap32& Bmps);
void FreeArray9BlockBmp(TArray9BlockBitmap32& Bmps);

// --- Nine-block drawing ---------------------------------------------------------

// Draws SrcBitmap over the whole of DestBitmap as nine blocks. CapInsetsRect
// is in source coordinates: Left and Top are the width of the left column
// and the height of the top row; Right and Bottom are where the right column
// and the bottom row begin. Insets outside the source are clipped to it
// (Left, Top into the source; Right, Bottom between those and the source's
// right and bottom). The right column and bottom row keep their size in the
// destination. Order: centre, left, top, right, bottom (stretched), then the
// four corners unscaled, bottom-right last, so corners overlap when the
// destination is smaller than the fixed parts.
// Blend True copies every block (top and bottom edges stretched); Blend False
// draws them, with the top and bottom edges tiled horizontally instead.
void DrawBitmapCapInsets(gr32::TBitmap32* SrcBitmap, gr32::TBitmap32* DestBitmap, const TRect& CapInsetsRect,
                         bool Blend);
// Nine blocks at the thirds of the source (each third at least 1 pixel).
// A source as wide as the destination is three horizontal bands (middle one
// stretched vertically); one as high, three vertical bands; both, the latter.
// Cost: nine Draw calls (stretches through the nearest or linear span,
// corners through the blend span). Measured (bench/lib/drawing_bench.cpp,
// 68x27 button frame into 1000x600): 0.45-1.0x (Blend false: edges tiled)
// and 1.4-1.9x (Blend true) memcpy of the target's bytes in the same run.
void StretchBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, bool Blend);

// --- Tiles, cover and fill types ---------------------------------------------------

// The whole source repeated unscaled from (0, 0).
void TileBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst);
// The pattern anchored at (OffsetX, OffsetY): tiles start there and repeat
// right and down until the destination ends; with a negative offset the
// first tiles are the ones that reach into the destination, so it is still
// covered. Change notifications of Dst are batched into one.
void TileBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, int32_t OffsetX, int32_t OffsetY);
// The whole source stretched into DestRect (no tiling).
void TileBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, const TRect& DestRect);
// SrcRect repeated along one axis of DestRect: down it when the widths
// match, else across it when the heights match, else nothing. The last tile
// is cropped to the room left, never squeezed.
void TileBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, const TRect& SrcRect, const TRect& DestRect);

// Cover and centre: the source scaled by max(DW/SW, DH/SH) + Factor about its
// origin (nearest if Draft, else linear; outside reads as transparent) and
// copied into Dst centred, the overflow cut off. Zoom has no effect. The
// source keeps its own resampler. Nothing for an empty source or target or
// a scale that is not a positive finite number.
void AutoStretchBitmap(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, bool Zoom, float Factor, bool Draft);
void AutoStretchBitmapEx(gr32::TBitmap32* Src, gr32::TBitmap32* Dst);

// ftNormal: drawn at (0, 0); ftTile: TileBitmap; ftAutoStretch: StretchBitmap
// in draw mode; ftCenter: drawn centred (halves truncated toward zero);
// ftStretch: the whole source stretched to the whole target; ftGradient:
// nothing (the caller paints the gradient).
void DrawImage(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, TKwPngFillType FillType);

// --- PNG images and pictures --------------------------------------------------------
// A PNG is converted as the image store loads PNG files (uGR32_PNG: alpha
// from an alpha channel or a single transparent colour); the converted
// bitmap blends when the PNG has transparency. Drawing "through the device
// context" is the canvas's Draw on a device context over Dst, with the
// PNG's own transparency. A nil or empty PNG draws nothing.

// A PNG of Dst's exact size is converted and drawn at (0, 0). Otherwise it
// is converted (blending if Blend, else opaque) and drawn as nine blocks at
// its thirds, in draw mode.
void Png2Bitmap(const vcl::TPngImage* Png, gr32::TBitmap32* Dst, bool Blend);
// The PNG converted and tiled from (0, 0).
void TileBitmap(const vcl::TPngImage* Png, gr32::TBitmap32* Dst);
// ftNormal: through the device context at (0, 0); ftTile: TileBitmap;
// ftAutoStretch: Png2Bitmap(Png, Dst, True); ftCenter: through the device
// context, centred; ftStretch: ResizeBitmap32 with factor DW / PW, which
// resizes Dst to keep the PNG's aspect ratio; ftGradient: nothing.
void DrawPng(const vcl::TPngImage* Png, gr32::TBitmap32* Dst, TKwPngFillType FillType);
// The PNG through the device context at (X, Y).
void DrawPng(const vcl::TPngImage* Png, int32_t X, int32_t Y, gr32::TBitmap32* Dst);
// Nothing without a graphic; a PNG as DrawPng; any other graphic converted
// to a bitmap and copied (opaque) at (X, Y).
void DrawPicture(const vcl::TPicture* Picture, int32_t X, int32_t Y, gr32::TBitmap32* Dst);
// The PNG as the image store converts it: Dst gets its pixels and the draw
// mode (dmBlend with transparency, else dmOpaque); True if it had
// transparency. An empty PNG empties Dst.
bool PngToBitmap32(const vcl::TPngImage& Png, gr32::TBitmap32& Dst);

// --- Scaled copies --------------------------------------------------------------------

// Dst becomes Round(SW*Factor) x Round(SH*Factor) and receives an exact
// linear-filtered scaled copy (alpha reproduced, not blended). The source
// keeps its resampler. Nothing when that size is not a valid bitmap size.
void ResizeBitmap32(gr32::TBitmap32* Src, gr32::TBitmap32* Dst, float Factor);
// Src rendered through Transformation into Dst as a copy (Src switched to
// dmOpaque for the call): the result reproduces the source's alpha.
void TransformImage(gr32::TBitmap32* Dst, gr32::TBitmap32* Src, const gr32::TAffineTransformation& Transformation);

// --- Colour and alpha ---------------------------------------------------------------

// Every pixel that is not fully transparent is moved in byte HSL: hue + dH
// wrapping around 256, saturation + dS (dS <= 0: scaled by (100 + dS)%),
// lightness + dL, both clamped to 0..255; alpha kept.
// Cost: gr32::ShiftByteHSL (see platform/gr32/ByteHSL.h), 0.04-0.08x
// memcpy of the same bytes on a full-HD picture.
void ApplyHSL(gr32::TBitmap32* Bmp, int32_t dH, int32_t dS, int32_t dL);
// Every pixel that is neither fully transparent nor near-white (R, G and B
// all above 240) becomes its luminance times the mask colour; alpha kept.
void ApplyColorMask32(gr32::TBitmap32* Bmp, gr32::TColor32 AColor32);
// The same with a window-system colour (system colours resolved), opaque.
void ApplyColorMask32(gr32::TBitmap32* Bmp, TColor AColor);
// The integer means of R, G and B over all pixels (alpha ignored) as a
// TColor; black for a nil or empty bitmap.
TColor GetAverageColor(const gr32::TBitmap32* Bmp);
// Colour channels multiplied by alpha/255, rounded to nearest: an opaque
// pixel stays as it is, a transparent one becomes 0.
void PremultiplyBitmap(gr32::TBitmap32* Bmp);
// For Alpha in 0..255 the bitmap blends with master alpha Alpha; other
// values change nothing.
void ApplyAlpha(gr32::TBitmap32* Bmp, int32_t Alpha);

// --- Shaking --------------------------------------------------------------------------

// One frame of a shake: the bitmap turned by Degs degrees about a random
// point between 30% and 90% of its size, on BkColor. AdjustSize grows the
// bitmap to the turned bounds. Afterwards its outer colour is BkColor and,
// with Transparent, its draw mode dmTransparent.
void ShakeBitmapGR32(gr32::TBitmap32* Bmp, float Degs, bool AdjustSize, TColor BkColor, bool Transparent);
// ShakeBitmapGR32 without resizing on white, not transparent.
void ShakeBitmap(gr32::TBitmap32* Bmp, float Angle);

// --- Byte HSL (the graphics library's integer model) ----------------------------------

// Hue, saturation and lightness on 0..255; greys have hue and saturation 0.
void RGBtoHSL(gr32::TColor32 RGB, uint8_t& H, uint8_t& S, uint8_t& L);
gr32::TColor32 HSLtoRGB(int32_t H, int32_t S, int32_t L, int32_t A = 255);

}  // namespace riduze
