// The glyph cache: coverage images of rasterised glyphs, keyed by sized face
// and glyph id. Pen positions are whole pixels, so one image per glyph is
// enough (no sub-pixel variants).
//
// Hinting: full, grey-scale coverage (see FreeType() in FontEngine.cpp for
// why); quality NonAntialiased renders black-and-white glyphs hinted for
// that target.
//
// Memory: images live in one byte pool; when it passes kPoolBudget the
// whole cache is emptied (cheaper to keep than an LRU list, and a UI's
// working set of glyphs is far below the budget).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <cstring>

#include "platform/text/detail/Engine.h"

namespace text::detail {

namespace {

constexpr size_t kPoolBudget = size_t(8) << 20;

struct TEntry {
  int32_t Left, Top, Width, Height;
  size_t Offset;
};

struct TGlyphCache {
  std::unordered_map<uint64_t, TEntry> Map;
  std::vector<uint8_t> Pool;
  uint64_t Rasterised = 0;
  TGlyphImage Last;  // what GetGlyphImage hands out
};

TGlyphCache& Cache() {
  static TGlyphCache c;
  return c;
}

TEntry Rasterise(TGlyphCache& c, TSizedFace& Face, uint32_t GlyphId) {
  TEntry e{0, 0, 0, 0, c.Pool.size()};
  ++c.Rasterised;
  FT_Face ft = Face.Face->FT;
  if (Face.Size != nullptr) FT_Activate_Size(Face.Size);
  if (FT_Load_Glyph(ft, GlyphId, Face.LoadFlags()) != 0) return e;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return e;
  if (Face.SynthBold) {
    FT_Outline_EmboldenXY(&slot->outline, Face.BoldStrength, Face.BoldStrength / 3);
    // Grow to the right only, so that the left side bearing stays.
    FT_Outline_Translate(&slot->outline, Face.BoldStrength / 2, 0);
  }
  if (Face.SynthItalic) {
    // The usual oblique slant (about 12 degrees), leaning around the baseline.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (FT_Render_Glyph(slot, Face.Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return e;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr) return e;
  e.Left = slot->bitmap_left;
  e.Top = slot->bitmap_top;
  e.Width = int32_t(bm.width);
  e.Height = int32_t(bm.rows);
  c.Pool.resize(e.Offset + size_t(e.Width) * size_t(e.Height));
  uint8_t* dst = c.Pool.data() + e.Offset;
  const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int32_t y = 0; y < e.Height; ++y) {
    const int32_t sy = bm.pitch < 0 ? e.Height - 1 - y : y;
    const uint8_t* src = bm.buffer + size_t(sy) * size_t(pitch);
    uint8_t* row = dst + size_t(y) * size_t(e.Width);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int32_t x = 0; x < e.Width; ++x) row[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays == 256) {
      std::memcpy(row, src, size_t(e.Width));
    } else {
      std::memset(row, 0, size_t(e.Width));
    }
  }
  return e;
}

}  // namespace

const TGlyphImage& GetGlyphImage(TSizedFace& Face, uint32_t GlyphId) {
  TGlyphCache& c = Cache();
  const uint64_t key = (uint64_t(Face.Id) << 32) | GlyphId;
  auto it = c.Map.find(key);
  if (it == c.Map.end()) {
    if (c.Pool.size() > kPoolBudget) {
      c.Map.clear();
      c.Pool.clear();
    }
    it = c.Map.emplace(key, Rasterise(c, Face, GlyphId)).first;
  }
  const TEntry& e = it->second;
  c.Last = {e.Left, e.Top, e.Width, e.Height, c.Pool.data() + e.Offset};
  return c.Last;
}

uint64_t GlyphRasterisations() { return Cache().Rasterised; }

void ClearGlyphCache() {
  Cache().Map.clear();
  Cache().Pool.clear();
}

}  // namespace text::detail
