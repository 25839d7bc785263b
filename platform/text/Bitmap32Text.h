#pragma once
// Text output on a TBitmap32 with a current font: the bitmap's Textout,
// TextExtent, TextWidth, TextHeight and RenderText. The graphics core
// cannot depend on the text layer, so the canvas classes above hold one of
// these beside their bitmap and forward to it.
//
//   TBitmap32Text t(bmp);
//   t.SetFont(text::FontDesc(u"Tahoma", -11));
//   t.Textout(4, 4, u"Caption");                       // in the font's colour
//   t.RenderText(4, 20, u"Faded", 0, 0x80FF0000);        // colour with alpha
//
// Every output composites "over" the pixels (transparent background) and
// then calls the bitmap's Changed.

#include <cstdint>

#include "platform/text/DrawText.h"

namespace text {

class TBitmap32Text {
 public:
  explicit TBitmap32Text(gr32::TCustomBitmap32& Bitmap) : FBitmap(&Bitmap) {}

  gr32::TCustomBitmap32& Bitmap() const { return *FBitmap; }
  const TFontDesc& Font() const { return FFont; }
  void SetFont(const TFontDesc& Value) { FFont = Value; }

  // --- output in the font's colour (opaque) ---------------------------------
  // The text's top-left cell corner at (X, Y); one line, no prefixes.
  void Textout(int32_t X, int32_t Y, const String& Text);
  // The same, clipped to ClipRect.
  void Textout(int32_t X, int32_t Y, const TRect& ClipRect, const String& Text);
  // DrawText into DstRect with the DT_ flags.
  void Textout(TRect DstRect, uint32_t Flags, const String& Text);

  // --- output in a given colour ---------------------------------------------
  // Anti-aliased text in Color, whose alpha scales the coverage. AALevel
  // (-1..4, the graphics library's supersampling levels) is accepted for
  // compatibility: glyph coverage is computed exactly from the outlines at
  // every level, which is at least as smooth as any supersampling.
  void RenderText(int32_t X, int32_t Y, const String& Text, int32_t AALevel, TColor32 Color);
  // The same laid out by DrawText in Rect with the DT_ flags; returns DrawText's result.
  int32_t RenderText(TRect& Rect, uint32_t Flags, const String& Text, int32_t AALevel, TColor32 Color);

  // --- measurement ----------------------------------------------------------
  TSize TextExtent(const String& Text) const { return GetTextExtentPoint32(FFont, Text); }
  int32_t TextWidth(const String& Text) const { return TextExtent(Text).cx; }
  int32_t TextHeight(const String& Text) const { return TextExtent(Text).cy; }
  TTextMetric TextMetrics() const { return GetTextMetrics(FFont); }

 private:
  TColor32 FontColor32() const;

  gr32::TCustomBitmap32* FBitmap;  // borrowed
  TFontDesc FFont;
};

}  // namespace text
