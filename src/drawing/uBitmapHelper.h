#pragma once
// The hue/saturation/brightness shift the skin configuration applies to
// colours and pictures (integer only), and the edge fading that lets a
// background picture run out into its average colour.
//
// Contents:
//   channel helpers      CheckRGB, SwapRGB, AssignRGB
//   HSB shift            SetBright, SetHueAndSaturation, MakeHSBColor, GdipHSBAdjustment
//   edge fading          DrawBKImageCross, DrawVerticalTransition, MakeBmp
//   device contexts      FillSolidRect, and the forms of the above on device
//                        contexts and platform bitmaps
//
// Blending in the fading functions is a constant-alpha blend without
// per-pixel alpha: target := source*a/255 + target*(255-a)/255 for R, G and
// B, rounded to nearest; the target keeps its alpha.

#include <cstdint>

#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"

namespace vcl {
class TBitmap;
}

namespace riduze {

using rtl::TColor;
using rtl::TRect;

// The width of the faded band along the right and bottom edges of a
// background picture.
constexpr int32_t m_nOverRegio = 100;

enum class TSmoothSide : uint8_t { ssLeft, ssTop, ssRight, ssBottom };
using enum TSmoothSide;
using TSmoothSides = rtl::TSet<TSmoothSide>;

// --- Channel helpers ----------------------------------------------------------------

// Clamps to 0..255.
void CheckRGB(int32_t& Value);
void SwapRGB(int32_t& A, int32_t& B);
// R := intR, G := intG, B := intB (each taken as a byte).
void AssignRGB(uint8_t& R, uint8_t& G, uint8_t& B, int32_t intB, int32_t intG, int32_t intR);

// --- HSB shift --------------------------------------------------------------------------

// bValue on -255..255: towards white when positive (255 gives white),
// towards black when negative (-255 gives black).
void SetBright(uint8_t& R, uint8_t& G, uint8_t& B, int32_t bValue);
// sValue on -255..255 (-255 gives the grey of the colour's lightness),
// hValue in degrees, any size (taken modulo 360). Greys are left alone.
void SetHueAndSaturation(uint8_t& R, uint8_t& G, uint8_t& B, int32_t sValue, int32_t hValue);
// One colour shifted: hValue in degrees, sValue and bValue in percent
// (-100..100). R, G, B are the low, middle and high byte of Source; system
// colours are not resolved.
void MakeHSBColor(TColor Source, int32_t hValue, int32_t sValue, int32_t bValue, TColor& DestColor);
// Every pixel shifted as MakeHSBColor does; alpha untouched; nothing when all
// three values are 0.
void GdipHSBAdjustment(gr32::TBitmap32* Bmp, int32_t hValue, int32_t sValue, int32_t bValue);

// --- Edge fading ------------------------------------------------------------------------

// The square rc of Dst is filled with AverageColor (opaque), then Src's pixels of the
// same square are blended over it, fading out with the distance from the
// square's top-left corner: alpha 255 - Round(min(d, n-1) * 255/n) with n the
// shorter side of rc (100 in the library's use, where the step is 2.55).
void DrawBKImageCross(gr32::TBitmap32* Dst, const gr32::TBitmap32* Src, const TRect& rc, TColor AverageColor);
// Src's rows of rc blended over Dst's, the alpha running from the begin
// transparency (percent, top row) to the end transparency (bottom row).
// Returns the last alpha used; with no rows nothing is drawn and the alpha
// the first row would have had is returned.
int32_t DrawVerticalTransition(gr32::TBitmap32* Dst, const gr32::TBitmap32* Src, const TRect& rc,
                               int32_t nEndTransparent, int32_t nBeginTransparent);
// The picture made opaque and faded into its average colour over its last
// m_nOverRegio columns and rows, so that it can be extended with that colour.
// AverageColor receives the integer mean of R, G and B (black for an empty
// picture). A picture narrower or lower than m_nOverRegio fades over its
// shorter side instead. Sides is accepted and ignored: the right and bottom
// edges always fade.
void MakeBmp(gr32::TBitmap32* BmpIn, TColor& AverageColor, TSmoothSides Sides);

// --- Device contexts and platform bitmaps ------------------------------------------------
// The same operations where the pictures live in device contexts (both in
// logical coordinates, rc the same rectangle in each) and platform bitmaps.
// Blending goes through the platform's AlphaBlend with a constant alpha.

// Fills (x, y, x + cx, y + cy) with clr: the background colour is set and an
// opaque empty text output covers the rectangle.
void FillSolidRect(win::HDC DC, int32_t x, int32_t y, int32_t cx, int32_t cy, win::COLORREF clr);
void DrawBKImageCross(win::HDC dcDes, win::HDC dcSrc, const TRect& rc, TColor AverageColor);
int32_t DrawVerticalTransition(win::HDC dcDes, win::HDC dcSrc, const TRect& rc, int32_t nEndTransparent,
                               int32_t nBeginTransparent);
// The bitmap becomes 24 bits per pixel and is faded as the bitmap form does.
void MakeBmp(vcl::TBitmap* BmpIn, TColor& AverageColor, TSmoothSides Sides);
// The bitmap becomes 32 bits per pixel first; alpha untouched.
void GdipHSBAdjustment(vcl::TBitmap* Bmp, int32_t hValue, int32_t sValue, int32_t bValue);

// A platform bitmap's pixels into a gr32 bitmap of its size (24-bit pixels
// opaque, 32-bit ones as they are), and back into a bitmap of the same size
// (24-bit rows take R, G and B only).
void BitmapToBitmap32(vcl::TBitmap& Src, gr32::TBitmap32& Dst);
void Bitmap32ToBitmap(const gr32::TBitmap32& Src, vcl::TBitmap& Dst);

}  // namespace riduze
