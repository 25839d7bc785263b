// Shaping one line: bidirectional levels, per-character face choice
// (fallback), script runs, HarfBuzz shaping of each run, runs reordered for
// display. Glyph advances are rounded to whole pixels one by one, so widths
// add up the way the platform's integer character widths do; kerning and
// ligatures come from the fonts' OpenType tables.
//
// Results of recent strings are kept in a small LRU cache: captions are
// drawn again and again, and a cache hit costs one hash of the string.

#include <hb.h>

#include <list>

#include "platform/text/Bidi.h"
#include "platform/text/detail/Engine.h"

namespace text::detail {

// Widths are stored on the first code unit of each cluster, so summing units gives the pen
// position after them; N is clamped to the text length.
int32_t TShapedRun::PrefixWidth(size_t N) const {
  N = std::min(N, UnitAdvance.size());
  int32_t w = 0;
  for (size_t i = 0; i < N; ++i) w += UnitAdvance[i];
  return w;
}

// Steps back to the start of the cluster holding Index, then returns the union of that cluster's
// glyph spans; false when Index is past the text or the cluster has no glyph.
bool TShapedRun::ClusterExtent(size_t Index, int32_t& Left, int32_t& Right) const {
  if (Index >= ClusterStart.size()) return false;
  size_t c = Index;
  while (c > 0 && !ClusterStart[c]) --c;
  bool found = false;
  for (const TShapedGlyph& g : Glyphs) {
    if (g.Cluster != c) continue;
    if (!found) {
      Left = g.X;
      Right = g.X + g.Advance;
      found = true;
    } else {
      Left = std::min(Left, g.X);
      Right = std::max(Right, g.X + g.Advance);
    }
  }
  return found;
}

namespace {

// Longer strings are shaped but never stored.
constexpr size_t kShapeCacheEntries = 4096;
constexpr size_t kShapeCacheMaxLength = 1024;

// A lookup key views the caller's text; stored keys view the Text of their own list entry.
struct TKeyView {
  uint64_t Font;
  bool RTL;
  std::u16string_view Text;
  friend bool operator==(const TKeyView& a, const TKeyView& b) {
    return a.Font == b.Font && a.RTL == b.RTL && a.Text == b.Text;
  }
};

struct TKeyHash {
  size_t operator()(const TKeyView& k) const {
    // Mixes the text hash with the font id and direction, so the same string in two fonts or
    // directions gets separate entries.
    return std::hash<std::u16string_view>()(k.Text) ^ (k.Font * 0x9E3779B97F4A7C15ull) ^ (k.RTL ? 0x5555 : 0);
  }
};

struct TEntry {
  uint64_t Font;
  bool RTL;
  std::u16string Text;  // the map's key views point here
  std::shared_ptr<const TShapedRun> Run;
};

struct TShapeCache {
  // List nodes do not move when spliced, so the map's iterators and the key views into Text stay
  // valid.
  std::list<TEntry> Lru;  // most recent first
  std::unordered_map<TKeyView, std::list<TEntry>::iterator, TKeyHash> Map;
  uint64_t Misses = 0;
  hb_buffer_t* Buffer = nullptr;
  // Scratch, reused between calls.
  std::u16string Clean;
  std::vector<uint8_t> Levels;
  std::vector<uint16_t> Faces;
  std::vector<hb_script_t> Scripts;
  std::vector<uint8_t> RunLevels;
  std::vector<int> Order;
  struct TRun {
    uint32_t Start, Length;
    uint16_t Face;
    hb_script_t Script;
  };
  std::vector<TRun> Runs;
};

TShapeCache& Cache() {
  static TShapeCache c;
  return c;
}

// Zero-width space and joiners, variation selectors and Unicode marks: these keep the face of the
// character before them, so a base and its marks are shaped together.
bool IsMarkLike(hb_unicode_funcs_t* uf, char32_t cp) {
  if (cp == 0x200B || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
      (cp >= 0xE0100 && cp <= 0xE01EF))
    return true;
  const hb_unicode_general_category_t cat = hb_unicode_general_category(uf, cp);
  return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

std::shared_ptr<const TShapedRun> ShapeUncached(TShapeCache& c, TFontInstance& Font, std::u16string_view Text,
                                                 bool RTLBase) {
  auto run = std::make_shared<TShapedRun>();
  const size_t n = Text.size();
  run->UnitAdvance.assign(n, 0);
  run->ClusterStart.assign(n, 0);
  // Empty text or a font with no primary face gives a zero-width run whose per-unit arrays still
  // have one slot per code unit.
  if (n == 0 || Font.Face(0) == nullptr) return run;

  // Control characters draw nothing: they become zero-width spaces.
  std::u16string& s = c.Clean;
  s.assign(Text);
  // C0 controls and 0x7F..0x9F are replaced, which keeps the text length and every cluster index
  // unchanged.
  for (auto& ch : s)
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = 0x200B;

  if (NeedsBidi(s, RTLBase)) {
    ResolveBidiLevels(s, RTLBase, c.Levels);
  } else {
    c.Levels.assign(n, 0);
  }

  // Face and script of every code unit.
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  c.Faces.assign(n, 0);
  c.Scripts.assign(n, HB_SCRIPT_INVALID);
  int prevFace = -1;
  hb_script_t firstScript = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < n;) {
    char32_t cp = s[i];
    size_t len = 1;
    // Decodes a surrogate pair, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a
    // lone surrogate is handled as a single unit.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      len = 2;
    }
    int face;
    if (prevFace >= 0 && IsMarkLike(uf, cp)) face = prevFace;
    else face = Font.FaceIndexFor(cp);
    prevFace = face;
    hb_script_t sc = hb_unicode_script(uf, cp);
    // Neutral scripts are marked INVALID here and filled in by the next pass.
    if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) sc = HB_SCRIPT_INVALID;
    if (firstScript == HB_SCRIPT_INVALID) firstScript = sc;
    for (size_t k = 0; k < len; ++k) {
      c.Faces[i + k] = uint16_t(face);
      c.Scripts[i + k] = sc;
    }
    i += len;
  }
  // Neutral characters take the script of what precedes them (the first
  // real script for those at the start).
  hb_script_t cur = firstScript == HB_SCRIPT_INVALID ? HB_SCRIPT_COMMON : firstScript;
  for (auto& sc : c.Scripts) {
    if (sc == HB_SCRIPT_INVALID) sc = cur;
    else cur = sc;
  }

  // Runs of equal level, face and script.
  c.Runs.clear();
  c.RunLevels.clear();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && c.Levels[j] == c.Levels[i] && c.Faces[j] == c.Faces[i] && c.Scripts[j] == c.Scripts[i]) ++j;
    // Never split a surrogate pair.
    if (j < n && s[j] >= 0xDC00 && s[j] <= 0xDFFF) ++j;
    c.Runs.push_back({uint32_t(i), uint32_t(j - i), c.Faces[i], c.Scripts[i]});
    c.RunLevels.push_back(c.Levels[i]);
    i = j;
  }
  // Order lists run indices in display order, so the pen advances left to right across the whole
  // line.
  ReorderRuns(c.RunLevels, c.Order);

  if (c.Buffer == nullptr) c.Buffer = hb_buffer_create();
  hb_buffer_t* buf = c.Buffer;
  int32_t pen = 0;
  for (int ri : c.Order) {
    const auto& r = c.Runs[size_t(ri)];
    TSizedFace* face = Font.Face(r.Face);
    if (face == nullptr) continue;
    hb_buffer_clear_contents(buf);
    // The whole line is passed as context while only this run's units are shaped, so shaping can
    // see the neighbouring characters.
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(s.data()), int(n), r.Start, int(r.Length));
    hb_buffer_set_direction(buf, (c.RunLevels[size_t(ri)] & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, r.Script);
    hb_buffer_set_language(buf, hb_language_get_default());
    hb_shape(face->HbFont, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    for (unsigned g = 0; g < count; ++g) {
      // Rounds 26.6 fixed point to whole pixels, e.g. 600 gives (600 + 32) >> 6 = 9; synthetic
      // bold widens only glyphs that advance.
      int32_t adv = (pos[g].x_advance + 32) >> 6;
      if (face->SynthBold && adv > 0) adv += face->BoldAdvance;
      TShapedGlyph sg;
      sg.GlyphId = info[g].codepoint;
      sg.FaceIndex = r.Face;
      sg.X = pen + ((pos[g].x_offset + 32) >> 6);
      // HarfBuzz offsets point upward, but bitmap y grows downward.
      sg.Y = -((pos[g].y_offset + 32) >> 6);
      sg.Advance = adv;
      // Clusters are code-unit indices into the whole line; the clamp keeps them inside
      // UnitAdvance and ClusterStart.
      sg.Cluster = std::min<uint32_t>(info[g].cluster, uint32_t(n - 1));
      run->Glyphs.push_back(sg);
      run->UnitAdvance[sg.Cluster] += adv;
      run->ClusterStart[sg.Cluster] = 1;
      pen += adv;
    }
  }
  run->Width = pen;
  return run;
}

}  // namespace

// A hit moves the entry to the front of the list; a miss shapes, counts, and stores the result
// when the text is short enough, first evicting the least recent entry once 4096 are held.
std::shared_ptr<const TShapedRun> Shape(TFontInstance& Font, std::u16string_view Text, bool RTLBase) {
  TShapeCache& c = Cache();
  const TKeyView key{Font.Id(), RTLBase, Text};
  if (auto it = c.Map.find(key); it != c.Map.end()) {
    if (it->second != c.Lru.begin()) c.Lru.splice(c.Lru.begin(), c.Lru, it->second);
    return it->second->Run;
  }
  ++c.Misses;
  auto run = ShapeUncached(c, Font, Text, RTLBase);
  if (Text.size() <= kShapeCacheMaxLength) {
    if (c.Lru.size() >= kShapeCacheEntries) {
      const TEntry& old = c.Lru.back();
      // The map key must be erased before pop_back, because that key views the entry's own Text.
      c.Map.erase(TKeyView{old.Font, old.RTL, old.Text});
      c.Lru.pop_back();
    }
    c.Lru.push_front(TEntry{Font.Id(), RTLBase, std::u16string(Text), run});
    const TEntry& e = c.Lru.front();
    // The key is made from the stored copy, since the caller's Text may not outlive this call.
    c.Map.emplace(TKeyView{e.Font, e.RTL, e.Text}, c.Lru.begin());
  }
  return run;
}

uint64_t ShapeCacheMisses() { return Cache().Misses; }

// Shared results already handed out stay alive through their shared_ptr.
void ClearShapeCache() {
  Cache().Map.clear();
  Cache().Lru.clear();
}

}  // namespace text::detail
