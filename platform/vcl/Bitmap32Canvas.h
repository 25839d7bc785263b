#pragma once
// TBitmap32Canvas: what the graphics library's bitmap offers beside its
// pixels -- a canvas (a device context over the pixels), a font, Textout,
// RenderText and text measurement -- for a gr32 bitmap, which cannot carry
// them itself (the graphics layer sits below the text layer and the
// component model).
//
//   gr32::TBitmap32 tab;  tab.SetSize(80, 24);
//   vcl::TBitmap32Canvas tb(tab);
//   tb.Font().Assign(&captionFont);
//   tb.Textout((80 - tb.TextWidth(caption)) / 2, 4, caption);
//   tb.Canvas().FillRect(...);             // GDI-style drawing on the pixels
//   vcl::DrawTo(tab, windowDC, 10, 4);     // the pixels onto a device context
//
// Text goes through the text layer and composites "over" the pixels
// (platform/text/Bitmap32Text.h); canvas drawing follows the device
// contexts' rules (touched pixels become opaque). Both fire the bitmap's
// Changed. The canvas and the text share one TFont.
//
// The bitmap must outlive this object. After resizing the bitmap call
// FreeHandle so that the device context is made again for the new size.

#include <cstdint>
#include <memory>

#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Font.h"

namespace vcl {

class TBitmap32Canvas {
 public:
  explicit TBitmap32Canvas(gr32::TCustomBitmap32& Bitmap);
  ~TBitmap32Canvas();
  TBitmap32Canvas(const TBitmap32Canvas&) = delete;
  TBitmap32Canvas& operator=(const TBitmap32Canvas&) = delete;

  gr32::TCustomBitmap32& Bitmap() const { return *FBitmap; }
  // The canvas over the bitmap; its DC is made when first needed.
  TCanvas& Canvas();
  bool HandleAllocated() const;
  void FreeHandle();

  TFont& Font();
  void SetFont(const TFont& Value);

  // --- text in the font's colour (opaque) ------------------------------------------
  // The text's top-left at (X, Y); one line, no prefixes.
  void Textout(int32_t X, int32_t Y, const String& Text);
  // The same clipped to ClipRect.
  void Textout(int32_t X, int32_t Y, const TRect& ClipRect, const String& Text);
  // DrawText into DstRect with the DT_ flags.
  void Textout(TRect DstRect, uint32_t Flags, const String& Text);

  // --- text in a given colour --------------------------------------------------------
  // Color is $AARRGGBB; its alpha scales the coverage. AALevel is accepted
  // for compatibility (coverage is exact at every level).
  void RenderText(int32_t X, int32_t Y, const String& Text, int32_t AALevel, gr32::TColor32 Color);
  // Laid out by DrawText in Rect with the DT_ flags; returns DrawText's result.
  int32_t RenderText(TRect& Rect, uint32_t Flags, const String& Text, int32_t AALevel, gr32::TColor32 Color);

  // --- measurement -------------------------------------------------------------------
  TSize TextExtent(const String& Text);
  int32_t TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int32_t TextHeight(const String& Text) { return TextExtent(Text).cy; }

 private:
  class TCanvas32;

  gr32::TCustomBitmap32* FBitmap;      // borrowed
  std::unique_ptr<TCanvas32> FCanvas;  // owns the DC once made
};

// The graphics library's DrawTo onto a device context: a plain copy of
// Src's pixels, alpha included (SRCCOPY), with its top-left at (X, Y) of Dc
// (logical coordinates; the DC's clip applies).
void DrawTo(const gr32::TCustomBitmap32& Src, win::HDC Dc, int32_t X, int32_t Y);
// Src's SrcRect onto DstRect of Dc, stretched by nearest pixel.
void DrawTo(const gr32::TCustomBitmap32& Src, win::HDC Dc, const TRect& DstRect, const TRect& SrcRect);

}  // namespace vcl
