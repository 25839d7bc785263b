// Painting shaped text (see detail/Render.h).

#include "platform/text/detail/Render.h"

#include <algorithm>

#include "platform/gr32/Blend.h"

namespace text::detail {

// Builds the clip as the bitmap bounds, cut down to Limit when one is given, then intersected with
// each rectangle of Target.Clip; an empty Target.Clip means the whole cut-down bounds. With no
// bitmap, an empty bitmap or a Limit outside the bitmap, nothing is added.
TPaintClip::TPaintClip(const TTextTarget& Target, const TRect* Limit) : FBitmap(Target.Bitmap) {
  if (FBitmap == nullptr || FBitmap->Empty()) return;
  TRect bounds = FBitmap->BoundsRect();
  if (Limit != nullptr && !IntersectRect(bounds, bounds, *Limit)) return;
  if (Target.Clip.empty()) {
    Add(bounds);
    return;
  }
  for (const TRect& r : Target.Clip) {
    TRect x;
    if (IntersectRect(x, r, bounds)) Add(x);
  }
}

// The first four rectangles go into FInline; the fifth copies those four into FMore, and from then
// on every rectangle is appended there. FBounds is kept as the union of all of them.
void TPaintClip::Add(const TRect& R) {
  if (FCount == 0) FBounds = R;
  else UnionRect(FBounds, FBounds, R);
  if (FCount < 4 && FMore.empty()) {
    FInline[FCount] = R;
  } else {
    if (FMore.empty()) FMore.assign(FInline, FInline + FCount);
    FMore.push_back(R);
  }
  ++FCount;
}

// Each glyph is clipped against every clip rectangle in turn and its coverage is blended row by
// row; a colour with zero alpha paints nothing.
void PaintRun(const TPaintClip& Clip, TFontInstance& Font, const TShapedRun& Run, int64_t X, int64_t Baseline,
              TColor32 Color) {
  if (Clip.Empty() || (Color >> 24) == 0) return;
  const TRect& cb = Clip.Bounds();
  gr32::TCustomBitmap32& bmp = Clip.Bitmap();
  for (const TShapedGlyph& g : Run.Glyphs) {
    // Cheap rejection before touching the glyph cache: a glyph's image lies
    // within an em or so of its pen position.
    const int64_t penX = X + g.X;
    // Margin around the clip bounds, e.g. 16 ppem gives 40 pixels; glyphs whose pen lies beyond it
    // are skipped without rasterising.
    const int64_t reach = int64_t(Font.Ppem()) * 2 + 8;
    if (penX > cb.Right + reach || penX + g.Advance < cb.Left - reach) continue;
    TSizedFace* face = Font.Face(g.FaceIndex);
    if (face == nullptr) continue;
    const TGlyphImage& img = GetGlyphImage(*face, g.GlyphId);
    if (img.Width == 0) continue;
    const int64_t gx = penX + img.Left;
    // The image's Top counts upward from the baseline while bitmap rows grow downward; g.Y is
    // already in downward pixels.
    const int64_t gy = Baseline + g.Y - img.Top;
    for (const TRect& r : Clip.Rects()) {
      const int64_t x1 = std::max<int64_t>(gx, r.Left), x2 = std::min<int64_t>(gx + img.Width, r.Right);
      const int64_t y1 = std::max<int64_t>(gy, r.Top), y2 = std::min<int64_t>(gy + img.Height, r.Bottom);
      if (x1 >= x2 || y1 >= y2) continue;
      for (int64_t y = y1; y < y2; ++y) {
        // Starts at row y - gy of the image, skipping the x1 - gx columns that lie left of the
        // clip rectangle.
        const uint8_t* cov = img.Coverage + size_t(y - gy) * size_t(img.Width) + size_t(x1 - gx);
        gr32::BlendColorCoverage(Color, cov, bmp.PixelPtr(int32_t(x1), int32_t(y)), int(x2 - x1));
      }
    }
  }
}

// Fills the rectangle X1..X2, Y..Y+Height in each clip rectangle; empty or inverted extents and
// zero alpha return at once.
void PaintBar(const TPaintClip& Clip, int64_t X1, int64_t X2, int64_t Y, int64_t Height, TColor32 Color) {
  if (Clip.Empty() || (Color >> 24) == 0 || X1 >= X2 || Height <= 0) return;
  gr32::TCustomBitmap32& bmp = Clip.Bitmap();
  for (const TRect& r : Clip.Rects()) {
    const int64_t x1 = std::max<int64_t>(X1, r.Left), x2 = std::min<int64_t>(X2, r.Right);
    const int64_t y1 = std::max<int64_t>(Y, r.Top), y2 = std::min<int64_t>(Y + Height, r.Bottom);
    if (x1 >= x2 || y1 >= y2) continue;
    for (int64_t y = y1; y < y2; ++y)
      gr32::BlendColorLine(Color, bmp.PixelPtr(int32_t(x1), int32_t(y)), int(x2 - x1));
  }
}

// Underline and strike-out span the given width and are placed by the font's offsets from the
// baseline.
void PaintDecorations(const TPaintClip& Clip, TFontInstance& Font, int64_t X, int64_t Width, int64_t Baseline,
                      TColor32 Color) {
  if (Font.Underline())
    PaintBar(Clip, X, X + Width, Baseline + Font.UnderlineTop(), Font.UnderlineThickness(), Color);
  if (Font.StrikeOut())
    PaintBar(Clip, X, X + Width, Baseline + Font.StrikeOutTop(), Font.StrikeOutThickness(), Color);
}

}  // namespace text::detail
