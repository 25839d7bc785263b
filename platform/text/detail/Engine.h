#pragma once
// The text engine behind the public functions: opened faces, sized font
// instances with their fallback faces, the glyph cache and the shaper.
// Internal to the text layer; FreeType and HarfBuzz types appear only as
// forward declarations so that this header needs neither library's headers.
//
// Locking: every public entry point of the layer takes TextLock() (a
// recursive mutex) for its whole run; nothing here locks by itself.
//
//   TFaceData       one face of one font file, shared by all sizes
//   TSizedFace      a face at one pixel size, with synthetic bold/italic
//   TFontInstance   a resolved TFontDesc: metrics, primary and fallback faces
//   TGlyphImage     a rasterised glyph (coverage bytes) in the glyph cache
//   TShapedRun      a shaped line: glyphs in visual order, per-unit advances

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"

struct FT_FaceRec_;
struct FT_SizeRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace text::detail {

std::recursive_mutex& TextLock();

// The largest em height the engine renders, in pixels; larger requests are
// clamped (a glyph of this size is about a megabyte of coverage).
constexpr int32_t kMaxPixelsPerEm = 1024;

struct TFaceData {
  TFaceFile File;
  FT_FaceRec_* FT = nullptr;
  hb_blob_t* Blob = nullptr;   // the file's bytes; FreeType reads from them too
  hb_face_t* HbFace = nullptr;

  // Design metrics in font units (OS/2 where present, hhea otherwise).
  int32_t UnitsPerEm = 2048;
  int32_t WinAscent = 0, WinDescent = 0;
  int32_t HheaAscent = 0, HheaDescent = 0, HheaLineGap = 0;  // HheaDescent is positive
  int32_t AvgCharWidth = 0;
  int32_t BBoxWidth = 0;
  int32_t Weight = 400;
  bool ItalicFace = false;
  bool FixedPitch = false;
  int32_t UnderlinePosition = 0;   // below the baseline when negative
  int32_t UnderlineThickness = 0;
  int32_t StrikeoutPosition = 0;   // above the baseline
  int32_t StrikeoutSize = 0;

  TFaceData() = default;
  TFaceData(const TFaceData&) = delete;
  TFaceData& operator=(const TFaceData&) = delete;
  ~TFaceData();

  bool HasChar(char32_t C) const;
};

// Opens (once) the face of a file; nil when it cannot be opened.
TFaceData* OpenFace(const TFaceFile& File);

struct TSizedFace {
  uint32_t Id = 0;  // unique for the life of the process: the glyph cache's key
  TFaceData* Face = nullptr;
  FT_SizeRec_* Size = nullptr;
  hb_font_t* HbFont = nullptr;
  int32_t Ppem = 0;
  bool SynthBold = false;
  bool SynthItalic = false;
  bool Mono = false;          // black-and-white glyphs
  int32_t BoldStrength = 0;   // outline growth of synthetic bold, 26.6 pixels
  int32_t BoldAdvance = 0;    // extra advance per glyph of synthetic bold, pixels
  std::unordered_map<uint32_t, int32_t> Advances;  // hinted advance per glyph, 26.6 pixels

  // FreeType load flags for this face's glyphs (hinting and target).
  int32_t LoadFlags() const;
  // The glyph's advance after hinting (what the shaper places glyphs by).
  int32_t HintedAdvance(uint32_t GlyphId);

  TSizedFace() = default;
  TSizedFace(const TSizedFace&) = delete;
  TSizedFace& operator=(const TSizedFace&) = delete;
  ~TSizedFace();
};

class TFontInstance {
 public:
  TFontInstance(const TFontDesc& Desc, uint64_t Id);
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  uint64_t Id() const { return FId; }
  const TTextMetric& Metrics() const { return FMetrics; }
  int32_t Ppem() const { return FPpem; }
  bool Underline() const { return FUnderline; }
  bool StrikeOut() const { return FStrikeOut; }

  // Decoration geometry relative to the baseline row (the first row below
  // the glyph bodies): the underline's first row, the strike-out's first row
  // (negative: above the baseline) and their thickness.
  int32_t UnderlineTop() const { return FUnderlineTop; }
  int32_t UnderlineThickness() const { return FUnderlineThickness; }
  int32_t StrikeOutTop() const { return FStrikeOutTop; }
  int32_t StrikeOutThickness() const { return FStrikeOutThickness; }

  // Face 0 is the primary face; the others are fallbacks, added as
  // characters need them. Face(0) is nil when no face could be opened at all.
  TSizedFace* Face(int Index) { return Index < int(FFaces.size()) ? FFaces[size_t(Index)].get() : nullptr; }
  // The face that draws C: the primary face when it has the character (or
  // when no face has it), else the first fallback that has it.
  int FaceIndexFor(char32_t C);
  // Whether face Index has C (the primary face answers for nil faces).
  bool FaceHas(int Index, char32_t C);

 private:
  int AddFace(TFaceData* Face, bool SynthBold, bool SynthItalic);
  int FindFallback(char32_t C);

  uint64_t FId;
  TFontDesc FDesc;
  TTextMetric FMetrics;
  int32_t FPpem = 0;
  bool FBold = false, FItalic = false, FMono = false, FUnderline = false, FStrikeOut = false;
  int32_t FUnderlineTop = 1, FUnderlineThickness = 1, FStrikeOutTop = -4, FStrikeOutThickness = 1;
  std::vector<std::unique_ptr<TSizedFace>> FFaces;
  std::unordered_map<char32_t, uint16_t> FFallbackOf;  // characters the primary face lacks
  bool FFallbacksListed = false;
  std::vector<std::pair<TFaceData*, std::pair<bool, bool>>> FFallbackFaces;  // registered fallbacks, in order
};

// The instance for a description (cached; the registry's changes drop it).
std::shared_ptr<TFontInstance> GetFontInstance(const TFontDesc& Desc);

// --- glyph cache -----------------------------------------------------------

struct TGlyphImage {
  int32_t Left = 0;      // from the pen position to the first column
  int32_t Top = 0;       // from the baseline up to the first row
  int32_t Width = 0;
  int32_t Height = 0;
  const uint8_t* Coverage = nullptr;  // Width*Height bytes, rows packed
};

// The glyph's image, rasterised on first use. The pointer stays valid until
// the next call (the cache may be emptied when it grows past its budget).
const TGlyphImage& GetGlyphImage(TSizedFace& Face, uint32_t GlyphId);
// Counters for tests and benchmarks: glyphs rasterised so far, and cache resets.
uint64_t GlyphRasterisations();
void ClearGlyphCache();

// --- shaping ---------------------------------------------------------------

struct TShapedGlyph {
  uint32_t GlyphId = 0;
  uint16_t FaceIndex = 0;   // in the font instance
  int32_t X = 0;            // pen position of the glyph's origin, from the run's left
  int32_t Y = 0;            // offset down from the baseline (marks)
  int32_t Advance = 0;
  uint32_t Cluster = 0;     // first code unit of the glyph's cluster
};

struct TShapedRun {
  std::vector<TShapedGlyph> Glyphs;  // visual order, left to right
  std::vector<int32_t> UnitAdvance;  // per code unit, logical order: the cluster's advance on its first unit
  std::vector<uint8_t> ClusterStart; // per code unit: 1 where a cluster begins (a place a line may be cut)
  int32_t Width = 0;

  // Width of the first N code units (logical).
  int32_t PrefixWidth(size_t N) const;
  // The horizontal extent [Left, Right) of the cluster holding unit Index.
  bool ClusterExtent(size_t Index, int32_t& Left, int32_t& Right) const;
};

// Shapes one line (no line breaks; control characters draw nothing).
// Results of recent strings are cached.
std::shared_ptr<const TShapedRun> Shape(TFontInstance& Font, std::u16string_view Text, bool RTLBase);
uint64_t ShapeCacheMisses();
void ClearShapeCache();

// Drops every cache (fonts, shaping results, glyphs): after registry changes.
void InvalidateCaches();

}  // namespace text::detail
