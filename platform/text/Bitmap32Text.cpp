// Text output on a TBitmap32 (see Bitmap32Text.h).

#include "platform/text/Bitmap32Text.h"

namespace text {

// Textout draws in the font's colour converted by this helper, while RenderText takes its colour
// from the caller.
TColor32 TBitmap32Text::FontColor32() const { return gr32::Color32(FFont.Color); }

void TBitmap32Text::Textout(int32_t X, int32_t Y, const String& Text) {
  TextOut(TTextTarget{FBitmap, {}}, X, Y, Text, FFont, FontColor32());
  FBitmap->Changed();
}

void TBitmap32Text::Textout(int32_t X, int32_t Y, const TRect& ClipRect, const String& Text) {
  TTextOutOptions o;
  // o keeps only the address of the caller's rectangle, which stays valid for the duration of
  // TextOut.
  o.ClipRect = &ClipRect;
  TextOut(TTextTarget{FBitmap, {}}, X, Y, Text, FFont, FontColor32(), o);
  FBitmap->Changed();
}

void TBitmap32Text::Textout(TRect DstRect, uint32_t Flags, const String& Text) {
  DrawText(*FBitmap, Text, DstRect, Flags, FFont, FontColor32());
  FBitmap->Changed();
}

void TBitmap32Text::RenderText(int32_t X, int32_t Y, const String& Text, int32_t AALevel, TColor32 Color) {
  (void)AALevel;
  TextOut(TTextTarget{FBitmap, {}}, X, Y, Text, FFont, Color);
  FBitmap->Changed();
}

int32_t TBitmap32Text::RenderText(TRect& Rect, uint32_t Flags, const String& Text, int32_t AALevel, TColor32 Color) {
  (void)AALevel;
  const int32_t h = DrawText(*FBitmap, Text, Rect, Flags, FFont, Color);
  // With DT_CALCRECT, DrawText only measures and writes the bounds back into Rect without
  // painting, so Changed is skipped.
  if (!(Flags & DT_CALCRECT)) FBitmap->Changed();
  return h;
}

}  // namespace text
