// Plain text output and measurement (see TextOut.h).

#include "platform/text/TextOut.h"

#include "platform/text/detail/Engine.h"
#include "platform/text/detail/Render.h"

namespace text {

using namespace detail;

namespace {

// The run repositioned by caller-given character distances: each cluster
// starts at the sum of the distances of the code units before it.
TShapedRun WithDx(const TShapedRun& Run, std::span<const int32_t> Dx) {
  // E.g. three units with advances 6, 6, 6 and Dx {5, 7}: start becomes {0, 5, 12, 18}, and
  // missing Dx entries fall back to the shaped advances.
  TShapedRun r = Run;
  const size_t n = r.UnitAdvance.size();
  std::vector<int64_t> start(n + 1, 0);
  for (size_t i = 0; i < n; ++i) start[i + 1] = start[i] + (i < Dx.size() ? Dx[i] : Run.UnitAdvance[i]);
  // Offsets of glyphs within their cluster are kept (marks, ligature parts).
  std::vector<int32_t> clusterPen(n, INT32_MIN);
  for (const TShapedGlyph& g : Run.Glyphs)
    if (clusterPen[g.Cluster] == INT32_MIN) clusterPen[g.Cluster] = g.X;
  // Each glyph keeps its distance from the first glyph met in its cluster; INT32_MIN marks
  // clusters that have no glyph yet.
  for (TShapedGlyph& g : r.Glyphs) g.X = Clamp32(start[g.Cluster] + (g.X - clusterPen[g.Cluster]));
  r.Width = Clamp32(start[n]);
  return r;
}

}  // namespace

// Holds the text lock for the whole call; RTL base direction comes from TA_RTLREADING, and Dx
// replaces the shaped spacing.
TSize TextOut(const TTextTarget& Target, int32_t X, int32_t Y, std::u16string_view Text, const TFontDesc& Font,
              TColor32 Color, const TTextOutOptions& Options) {
  std::lock_guard lock(TextLock());
  auto inst = GetFontInstance(Font);
  const TTextMetric& tm = inst->Metrics();
  auto shaped = Shape(*inst, Text, (Options.Align & TA_RTLREADING) != 0);
  const TShapedRun* run = shaped.get();
  TShapedRun moved;
  if (!Options.Dx.empty()) {
    moved = WithDx(*shaped, Options.Dx);
    run = &moved;
  }
  const int64_t width = run->Width;
  int64_t left = X;
  // Centre is tested as a whole mask before the right bit.
  if ((Options.Align & TA_CENTER) == TA_CENTER) left = X - width / 2;
  else if (Options.Align & TA_RIGHT) left = X - width;
  int64_t top = Y;
  // Top, baseline or bottom alignment each turn Y into the cell top, from which the baseline is
  // placed at the ascent.
  if ((Options.Align & TA_BASELINE) == TA_BASELINE) top = int64_t(Y) - tm.tmAscent;
  else if (Options.Align & TA_BOTTOM) top = int64_t(Y) - tm.tmHeight;
  const int64_t baseline = top + tm.tmAscent;
  TPaintClip clip(Target, Options.ClipRect);
  if (!clip.Empty()) {
    PaintRun(clip, *inst, *run, left, baseline, Color);
    PaintDecorations(clip, *inst, left, width, baseline, Color);
  }
  // The size is returned even when clipping painted nothing.
  return {Clamp32(width), tm.tmHeight};
}

TSize GetTextExtentPoint32(const TFontDesc& Font, std::u16string_view Text) {
  std::lock_guard lock(TextLock());
  auto inst = GetFontInstance(Font);
  return {Shape(*inst, Text, false)->Width, inst->Metrics().tmHeight};
}

// Extents hold running widths per code unit. Fit counts the leading units up to the first one that
// passes MaxExtent, e.g. extents 6, 12, 18 with MaxExtent 13 give 2; a negative MaxExtent lets
// every unit fit.
TSize GetTextExtentExPoint(const TFontDesc& Font, std::u16string_view Text, int32_t MaxExtent, int32_t* Fit,
                           std::vector<int32_t>* Extents) {
  std::lock_guard lock(TextLock());
  auto inst = GetFontInstance(Font);
  auto run = Shape(*inst, Text, false);
  if (Extents != nullptr) Extents->resize(Text.size());
  int64_t x = 0;
  int32_t fit = 0;
  bool fitting = true;
  for (size_t i = 0; i < Text.size(); ++i) {
    x += run->UnitAdvance[i];
    const int32_t e = Clamp32(x);
    if (Extents != nullptr) (*Extents)[i] = e;
    if (fitting && (MaxExtent < 0 || e <= MaxExtent)) fit = int32_t(i + 1);
    else fitting = false;
  }
  if (Fit != nullptr) *Fit = fit;
  return {run->Width, inst->Metrics().tmHeight};
}

}  // namespace text
