// Font resolution: the registry (explicit files, aliases, fallbacks), the
// fontconfig lookups, opened faces and sized font instances with their
// metrics.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/rtl/Exceptions.h"
#include "platform/text/detail/Engine.h"

namespace text {

namespace detail {

// A single recursive mutex for the text layer. Each public registry function below takes it.
// Because it is recursive, a function that holds it can call another function that locks it again
// on the same thread.
std::recursive_mutex& TextLock() {
  static std::recursive_mutex m;
  return m;
}

namespace {

// Hinting: full hinting with the fonts' own instructions, as the platform
// the library was written for renders its fonts: the classic TrueType
// interpreter (version 35) snaps stems to whole pixels in both directions,
// so 9 to 12 point captions get one-pixel black stems with grey-scale
// anti-aliasing only on curves and diagonals. Faces without instructions
// get FreeType's auto-hinter. Glyphs advance by their hinted widths.
// (Light hinting -- vertical snapping only -- was tried: rounder shapes,
// but two-pixel grey stems at these sizes; it looked blurred beside the
// platform's text.)
FT_Library FreeType() {
  // The library is created on first use. If FT_Init_FreeType fails, lib stays null for the whole
  // process and OpenFace refuses every file. The interpreter version is set before any face is
  // created from this library.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return FT_Library(nullptr);
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(l, "truetype", "interpreter-version", &version);
    return l;
  }();
  return lib;
}

// FontData is the TSizedFace handed to hb_font_set_funcs in AddFace, so shaping asks that instance
// for its hinted advance. The advance is FreeType's 26.6 value, which matches the font's scale of
// ppem * 64.
hb_position_t HintedAdvanceFunc(hb_font_t*, void* FontData, hb_codepoint_t Glyph, void*) {
  return static_cast<TSizedFace*>(FontData)->HintedAdvance(Glyph);
}

// The batch form of the same callback. The strides are in bytes, so each pointer is stepped
// through char* and not by element count.
void HintedAdvancesFunc(hb_font_t*, void* FontData, unsigned Count, const hb_codepoint_t* Glyphs,
                        unsigned GlyphStride, hb_position_t* Advances, unsigned AdvanceStride, void*) {
  auto* f = static_cast<TSizedFace*>(FontData);
  for (unsigned i = 0; i < Count; ++i) {
    *Advances = f->HintedAdvance(*Glyphs);
    Glyphs = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(Glyphs) + GlyphStride);
    Advances = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(Advances) + AdvanceStride);
  }
}

// HarfBuzz font functions that take horizontal advances from the hinted
// glyphs; everything else comes from the parent OpenType font.
hb_font_funcs_t* HintedFontFuncs() {
  // Built once and made immutable, so every sized face shares one function table. Only the user
  // data passed with it differs from font to font.
  static hb_font_funcs_t* funcs = [] {
    hb_font_funcs_t* f = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advance_func(f, HintedAdvanceFunc, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(f, HintedAdvancesFunc, nullptr, nullptr);
    hb_font_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

// ASCII case folding is enough: the names with non-ASCII letters in use are
// Chinese, which have no case.
std::u16string Fold(std::u16string_view s) {
  // Folds only A–Z and trims only spaces; tabs stay. Example: u"  Segoe UI " becomes u"segoe ui",
  // so lookups ignore ASCII case and surrounding spaces.
  std::u16string r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  // Trailing and leading blanks are not part of a name.
  while (!r.empty() && r.back() == u' ') r.pop_back();
  size_t i = 0;
  while (i < r.size() && r[i] == u' ') ++i;
  return r.substr(i);
}

// A face file together with the styles that must be synthesised because the chosen file lacks
// them.
struct TResolvedFace {
  TFaceFile File;
  bool SynthBold = false;
  bool SynthItalic = false;
};

// Families holds explicitly registered files and Aliases maps folded names to targets, which are
// folded again when followed. Resolved memoises Resolve per (folded name, bold, italic). Faces
// owns every opened file keyed by path then index, and a null entry records a file that failed to
// open. SystemFallback memoises fontconfig's per-character answer, where an empty file means none.
struct TRegistry {
  std::map<std::u16string, TFamilyFiles> Families;     // folded name
  std::map<std::u16string, std::u16string> Aliases;     // folded name -> target
  std::vector<std::u16string> Fallbacks;
  bool SystemLookup = true;
  std::map<std::tuple<std::u16string, bool, bool>, TResolvedFace> Resolved;
  std::map<TFaceFile, std::unique_ptr<TFaceData>, bool (*)(const TFaceFile&, const TFaceFile&)> Faces{
      [](const TFaceFile& a, const TFaceFile& b) { return std::tie(a.Path, a.Index) < std::tie(b.Path, b.Index); }};
  std::unordered_map<char32_t, TFaceFile> SystemFallback;  // fontconfig's answer per character
};

// The registry owns the FreeType faces. It is never destroyed: font
// instances (whose sizes belong to those faces) live in caches that may be
// destroyed at exit after it, in whatever order the program built them.
TRegistry& Registry() {
  static TRegistry* r = new TRegistry;
  return *r;
}

// Alias keys are folded before insertion. Targets are stored as written and folded when
// ResolveUncached follows them.
void SetDefaultAliases(TRegistry& r) {
  r.Aliases.clear();
  static const char16_t* const kSans[] = {u"Tahoma", u"Segoe UI", u"Arial", u"MS Sans Serif", u"Microsoft Sans Serif",
                                          u"MS Shell Dlg", u"MS Shell Dlg 2", u"Verdana", u"Calibri", u"Helvetica",
                                          u"System", u"Default"};
  static const char16_t* const kCJK[] = {u"Microsoft YaHei", u"微软雅黑", u"Microsoft YaHei UI", u"SimSun", u"宋体",
                                         u"NSimSun", u"新宋体", u"SimHei", u"黑体", u"PMingLiU", u"MingLiU"};
  static const char16_t* const kMono[] = {u"Courier New", u"Courier", u"Consolas", u"Lucida Console", u"Fixedsys"};
  static const char16_t* const kSerif[] = {u"Times New Roman", u"Times", u"Georgia"};
  for (auto n : kSans) r.Aliases[Fold(n)] = u"DejaVu Sans";
  for (auto n : kCJK) r.Aliases[Fold(n)] = u"WenQuanYi Micro Hei";
  for (auto n : kMono) r.Aliases[Fold(n)] = u"DejaVu Sans Mono";
  for (auto n : kSerif) r.Aliases[Fold(n)] = u"DejaVu Serif";
}

// Restores the built-in names and drops both memo tables. Opened faces in Faces are kept.
void ResetRegistry(TRegistry& r) {
  r.Families.clear();
  SetDefaultAliases(r);
  r.Fallbacks = {u"DejaVu Sans", u"WenQuanYi Micro Hei"};
  r.SystemLookup = true;
  r.Resolved.clear();
  r.SystemFallback.clear();
}

// The static initialiser runs ResetRegistry once, on the first call, so aliases and fallbacks
// exist before any lookup. Registry() is only reached through here.
TRegistry& InitializedRegistry() {
  static bool done = [] {
    ResetRegistry(Registry());
    return true;
  }();
  (void)done;
  return Registry();
}

// Chooses the closest styled file and marks what it lacks as synthetic; an empty Path means that
// style is not registered. Example: bold italic is requested from a family with Regular and Bold;
// the Bold file is used with SynthItalic set.
TResolvedFace PickStyle(const TFamilyFiles& f, bool Bold, bool Italic) {
  TResolvedFace r;
  auto use = [&](const TFaceFile& file, bool sb, bool si) {
    r.File = file;
    r.SynthBold = sb;
    r.SynthItalic = si;
  };
  if (Bold && Italic) {
    if (!f.BoldItalic.Path.empty()) use(f.BoldItalic, false, false);
    else if (!f.Bold.Path.empty()) use(f.Bold, false, true);
    else if (!f.Italic.Path.empty()) use(f.Italic, true, false);
    else use(f.Regular, true, true);
  } else if (Bold) {
    if (!f.Bold.Path.empty()) use(f.Bold, false, false);
    else use(f.Regular, true, false);
  } else if (Italic) {
    if (!f.Italic.Path.empty()) use(f.Italic, false, false);
    else use(f.Regular, false, true);
  } else {
    use(f.Regular, false, false);
  }
  if (r.File.Path.empty()) {
    // A family registered without a regular face: any face it has.
    for (const TFaceFile* g : {&f.Regular, &f.Bold, &f.Italic, &f.BoldItalic})
      if (!g->Path.empty()) {
        use(*g, false, false);
        break;
      }
  }
  return r;
}

FcConfig* Fontconfig() {
  // If FcInit fails, cfg stays null for the process and both fontconfig lookups return false.
  static FcConfig* cfg = [] {
    if (!FcInit()) return static_cast<FcConfig*>(nullptr);
    // fontconfig's caches are only freed by FcFini; without it every process
    // that looked a font up would end with a reported leak.
    std::atexit([] { FcFini(); });
    return FcConfigGetCurrent();
  }();
  return cfg;
}

// fontconfig's best face for a family, weight and slant.
bool FontconfigMatch(const std::u16string& Family, bool Bold, bool Italic, TResolvedFace& Out) {
  // Matches family, weight, slant and scalability after the configuration's and the default
  // substitutions. The best match can be another family, so success does not prove the name
  // exists. Bold is synthesised when the matched weight is below demibold, and italic when the
  // matched slant is roman.
  FcConfig* cfg = Fontconfig();
  if (cfg == nullptr) return false;
  FcPattern* pat = FcPatternCreate();
  const std::string fam = rtl::UTF8Encode(Family);
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  // pat is no longer needed once matched. m is destroyed at the end on both paths, so the file
  // string taken from it is used before then.
  FcPattern* m = FcFontMatch(cfg, pat, &res);
  FcPatternDestroy(pat);
  if (m == nullptr) return false;
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (ok) {
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    Out.File = {reinterpret_cast<const char*>(file), index};
    Out.SynthBold = Bold && weight < FC_WEIGHT_DEMIBOLD;
    Out.SynthItalic = Italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(m);
  return ok;
}

// fontconfig's face for one character, whatever its family.
bool FontconfigMatchChar(char32_t C, TFaceFile& Out) {
  // Requests any scalable face that covers C. The best match can still lack the character, so its
  // charset is checked with FcCharSetHasChar before the file is accepted.
  FcConfig* cfg = Fontconfig();
  if (cfg == nullptr) return false;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, C);
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(cfg, pat, &res);
  FcPatternDestroy(pat);
  FcCharSetDestroy(cs);
  if (m == nullptr) return false;
  bool ok = false;
  FcCharSet* have = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetCharSet(m, FC_CHARSET, 0, &have) == FcResultMatch && FcCharSetHasChar(have, C) &&
      FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    Out = {reinterpret_cast<const char*>(file), index};
    ok = true;
  }
  FcPatternDestroy(m);
  return ok;
}

// Follows at most four alias hops, which also stops alias cycles. Example: "ms shell dlg" leads to
// "dejavu sans"; if that is a registered family, PickStyle answers, otherwise fontconfig is asked
// for "dejavu sans". Next comes the first fallback family, unless it is the requested name itself.
// An empty result means no file.
TResolvedFace ResolveUncached(TRegistry& r, const std::u16string& Folded, bool Bold, bool Italic) {
  std::u16string name = Folded;
  for (int depth = 0; depth < 4; ++depth) {
    if (auto it = r.Families.find(name); it != r.Families.end()) return PickStyle(it->second, Bold, Italic);
    auto al = r.Aliases.find(name);
    if (al == r.Aliases.end()) break;
    name = Fold(al->second);
  }
  TResolvedFace res;
  if (r.SystemLookup && !name.empty() && FontconfigMatch(name, Bold, Italic, res)) return res;
  // Nothing by that name: the first fallback family.
  if (!r.Fallbacks.empty()) {
    const std::u16string fb = Fold(r.Fallbacks.front());
    if (fb != Folded) {
      if (auto it = r.Families.find(fb); it != r.Families.end()) return PickStyle(it->second, Bold, Italic);
      if (r.SystemLookup && FontconfigMatch(fb, Bold, Italic, res)) return res;
    }
  }
  return {};
}

// Results are memoised per folded name and style, including empty ones, until Changed clears
// Resolved.
TResolvedFace Resolve(const std::u16string& Name, bool Bold, bool Italic) {
  TRegistry& r = InitializedRegistry();
  const std::u16string folded = Fold(Name);
  const auto key = std::make_tuple(folded, Bold, Italic);
  if (auto it = r.Resolved.find(key); it != r.Resolved.end()) return it->second;
  TResolvedFace res = ResolveUncached(r, folded, Bold, Italic);
  r.Resolved.emplace(key, res);
  return res;
}

// Example: Scale(1638, 11, 2048) = 18018 / 2048 = 8.797, rounded to 9.
int32_t Scale(int32_t Units, int32_t Ppem, int32_t Upem) { return MulDiv(Units, Ppem, Upem); }

// Ids start at 1 and increase by one with each sized face created.
uint32_t NextSizedFaceId() {
  static uint32_t id = 0;
  return ++id;
}

}  // namespace

// --- faces -------------------------------------------------------------------

TFaceData::~TFaceData() {
  // The FreeType face is released before the blob, because FT_New_Memory_Face reads from the
  // blob's memory for as long as the face lives.
  if (FT != nullptr) FT_Done_Face(FT);
  if (HbFace != nullptr) hb_face_destroy(HbFace);
  if (Blob != nullptr) hb_blob_destroy(Blob);
}

// Glyph index 0 is the missing glyph, so a zero index means the face lacks C. The lookup uses the
// Unicode charmap selected in OpenFace.
bool TFaceData::HasChar(char32_t C) const { return FT_Get_Char_Index(FT, C) != 0; }

// Each file is opened once; later calls return the stored face. A failed file is stored as null
// and returns null from then on, since nothing here clears Faces.
TFaceData* OpenFace(const TFaceFile& File) {
  if (File.Path.empty() || FreeType() == nullptr) return nullptr;
  TRegistry& r = InitializedRegistry();
  if (auto it = r.Faces.find(File); it != r.Faces.end()) return it->second.get();
  auto face = std::make_unique<TFaceData>();
  face->File = File;
  // The file is read into a HarfBuzz blob, and the FreeType face is built on that same memory, so
  // one copy of the data serves both libraries.
  face->Blob = hb_blob_create_from_file_or_fail(File.Path.c_str());
  bool ok = face->Blob != nullptr;
  if (ok) {
    unsigned len = 0;
    const char* data = hb_blob_get_data(face->Blob, &len);
    ok = data != nullptr && len > 0 &&
         FT_New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(data), FT_Long(len), File.Index, &face->FT) == 0;
  }
  // Rejects bitmap-only faces and faces without an em size, because every metric below divides by
  // units_per_EM. If FT_New_Memory_Face failed, the short-circuit avoids touching FT.
  ok = ok && FT_IS_SCALABLE(face->FT) && face->FT->units_per_EM > 0;
  if (!ok) {
    r.Faces.emplace(File, nullptr);
    return nullptr;
  }
  FT_Select_Charmap(face->FT, FT_ENCODING_UNICODE);
  face->HbFace = hb_face_create(face->Blob, unsigned(File.Index));
  FT_Face ft = face->FT;
  face->UnitsPerEm = ft->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  face->HheaAscent = hhea != nullptr ? hhea->Ascender : ft->ascender;
  face->HheaDescent = -(hhea != nullptr ? hhea->Descender : ft->descender);
  face->HheaLineGap = hhea != nullptr ? hhea->Line_Gap : 0;
  // The OS/2 win metrics give the cell when present. An OS/2 table with version 0xFFFF is treated
  // as absent, and the hhea values are used instead.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    face->WinAscent = os2->usWinAscent;
    face->WinDescent = os2->usWinDescent;
  } else {
    face->WinAscent = face->HheaAscent;
    face->WinDescent = face->HheaDescent;
  }
  // Example: a 1000-unit em with no vertical metrics gets WinAscent 800 and WinDescent 200.
  if (face->WinAscent + face->WinDescent <= 0) {
    face->WinAscent = face->UnitsPerEm * 8 / 10;
    face->WinDescent = face->UnitsPerEm / 5;
  }
  face->AvgCharWidth = os2 != nullptr && os2->version != 0xFFFF ? os2->xAvgCharWidth : 0;
  face->Weight = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass : 400;
  face->StrikeoutPosition = os2 != nullptr && os2->version != 0xFFFF ? os2->yStrikeoutPosition : 0;
  face->StrikeoutSize = os2 != nullptr && os2->version != 0xFFFF ? os2->yStrikeoutSize : 0;
  face->BBoxWidth = int32_t(ft->bbox.xMax - ft->bbox.xMin);
  face->ItalicFace = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  face->FixedPitch = FT_IS_FIXED_WIDTH(ft);
  face->UnderlinePosition = ft->underline_position;
  face->UnderlineThickness = ft->underline_thickness;
  TFaceData* p = face.get();
  r.Faces[File] = std::move(face);
  return p;
}

TSizedFace::~TSizedFace() {
  if (HbFont != nullptr) hb_font_destroy(HbFont);
  if (Size != nullptr) FT_Done_Size(Size);
}

// Embedded bitmaps are never loaded, so glyphs always come from outlines. Mono instances hint for
// black-and-white output.
int32_t TSizedFace::LoadFlags() const {
  return FT_LOAD_NO_BITMAP | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
}

// Memoised per glyph up to 65536 entries; beyond that, advances are computed each time. The size
// is activated first because sized faces share one FT_Face and FT_Load_Glyph uses its active size.
// A glyph that fails to load advances 0.
int32_t TSizedFace::HintedAdvance(uint32_t GlyphId) {
  if (auto it = Advances.find(GlyphId); it != Advances.end()) return it->second;
  int32_t adv = 0;
  if (Size != nullptr) FT_Activate_Size(Size);
  if (FT_Load_Glyph(Face->FT, GlyphId, LoadFlags()) == 0) adv = int32_t(Face->FT->glyph->advance.x);
  if (Advances.size() < 65536) Advances.emplace(GlyphId, adv);
  return adv;
}

// --- instances -----------------------------------------------------------------

TFontInstance::TFontInstance(const TFontDesc& Desc, uint64_t Id) : FId(Id), FDesc(Desc) {
  FBold = Desc.Bold();
  FItalic = Desc.Italic();
  FUnderline = Desc.Underline();
  FStrikeOut = Desc.StrikeOut();
  FMono = Desc.Quality == TFontQuality::NonAntialiased;
  // Height 0 becomes -11. The value is widened to 64 bits so that negating it cannot overflow.
  const int64_t height = Desc.Height == 0 ? -11 : Desc.Height;

  // If the resolved file does not open, the first fallback family is tried once. If that also
  // fails, face stays null and the defaults below apply.
  TResolvedFace res = Resolve(Desc.Name, FBold, FItalic);
  TFaceData* face = OpenFace(res.File);
  if (face == nullptr) {
    // The named family's file is gone: the first fallback family.
    TRegistry& r = InitializedRegistry();
    if (!r.Fallbacks.empty()) {
      res = Resolve(r.Fallbacks.front(), FBold, FItalic);
      face = OpenFace(res.File);
    }
  }

  // Defaults for a 2048-unit em when no face opened. lineGapExtra is the hhea line gap minus how
  // far the win cell exceeds the hhea cell. Example: hhea 1800 + 400 with gap 200 and win 1900 +
  // 450 give 200 - 150 = 50 units.
  int32_t upem = 2048, winA = 1638, winD = 410, lineGapExtra = 0, avg = 0, bboxW = 2048;
  if (face != nullptr) {
    upem = face->UnitsPerEm;
    winA = face->WinAscent;
    winD = face->WinDescent;
    lineGapExtra = face->HheaLineGap - ((winA + winD) - (face->HheaAscent + face->HheaDescent));
    avg = face->AvgCharWidth;
    bboxW = face->BBoxWidth;
  }
  // The platform's sign rule: a negative height is the em height, a positive
  // one the cell height (ascent + descent).
  int32_t ppem, ascent, descent;
  // Example for -11 with win 1638 / 410 on 2048 units: ppem 11, ascent 9, descent 2. Example for
  // +16 with the same face: ppem 16, ascent MulDiv(16, 1638, 2048) = 13, descent 3.
  if (height < 0) {
    ppem = int32_t(std::min<int64_t>(-height, kMaxPixelsPerEm));
    ascent = Scale(winA, ppem, upem);
    descent = Scale(winD, ppem, upem);
  } else {
    // The cell is capped at twice kMaxPixelsPerEm, and ppem is clamped to 1..kMaxPixelsPerEm. The
    // descent is whatever remains of the cell, so ascent + descent always equals the cell.
    const int32_t cell = int32_t(std::min<int64_t>(height, int64_t(kMaxPixelsPerEm) * 2));
    ppem = std::clamp(MulDiv(cell, upem, winA + winD), 1, kMaxPixelsPerEm);
    ascent = MulDiv(cell, winA, winA + winD);
    descent = cell - ascent;
  }
  ppem = std::max(ppem, 1);
  FPpem = ppem;

  TTextMetric& tm = FMetrics;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  // Internal leading is the cell minus the em and external leading is the scaled lineGapExtra;
  // neither is allowed to go negative.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
  tm.tmExternalLeading = std::max(0, Scale(lineGapExtra, ppem, upem));
  tm.tmAveCharWidth = Scale(avg, ppem, upem);
  tm.tmMaxCharWidth = Scale(bboxW, ppem, upem);
  tm.tmWeight = FBold ? 700 : 400;
  tm.tmItalic = FItalic;
  tm.tmUnderlined = FUnderline;
  tm.tmStruckOut = FStrikeOut;
  tm.tmCharSet = Desc.Charset;
  // Fixed-pitch faces get the low bit clear and 0x30. All others get the low bit set and 0x20.
  tm.tmPitchAndFamily = uint8_t((face != nullptr && face->FixedPitch ? 0x00 : 0x01) | 0x02 | 0x04 |
                                (face != nullptr && face->FixedPitch ? 0x30 : 0x20));

  if (face != nullptr) {
    AddFace(face, res.SynthBold, res.SynthItalic);
    // The 'x' advance comes through the hinted HarfBuzz functions in 26.6. Adding 32 and shifting
    // by 6 rounds to whole pixels; example: 448 gives 7.
    if (tm.tmAveCharWidth <= 0) {
      // No OS/2 average: the advance of 'x', as the platform does.
      hb_codepoint_t g;
      if (hb_font_get_nominal_glyph(FFaces[0]->HbFont, 'x', &g))
        tm.tmAveCharWidth = (hb_font_get_glyph_h_advance(FFaces[0]->HbFont, g) + 32) >> 6;
    }
    // Synthetic bold widens each glyph of the primary face by BoldAdvance, so the average and
    // maximum widths grow by the same amount.
    const int32_t extra = FFaces[0]->BoldAdvance;
    tm.tmAveCharWidth += extra;
    tm.tmMaxCharWidth += extra;

    // Decorations.
    const double scale = double(ppem) / upem;
    // Uses the font's underline thickness, or ppem/14 when it gives none, times 1.5 for bold, and
    // at least one pixel. Example: 90 units at 11/2048 gives 0.48, which becomes 1.
    double thick = face->UnderlineThickness > 0 ? face->UnderlineThickness * scale : ppem / 14.0;
    if (FBold) thick *= 1.5;
    FUnderlineThickness = std::max(1, int32_t(std::lround(thick)));
    // The underline top is an offset below the baseline, from the line's centre minus half its
    // thickness, and at least 1. It is then raised so the line ends within the descent. Example:
    // position -130, ppem 11, thickness 1: centre 0.70 rounds to 1.
    const double centre = face->UnderlinePosition < 0 ? -face->UnderlinePosition * scale : ppem / 10.0;
    FUnderlineTop = std::max(1, int32_t(std::lround(centre - FUnderlineThickness / 2.0 + 0.5)));
    if (FUnderlineTop + FUnderlineThickness > descent) FUnderlineTop = std::max(0, descent - FUnderlineThickness);
    FStrikeOutThickness = face->StrikeoutSize > 0 ? std::max(1, int32_t(std::lround(face->StrikeoutSize * scale)))
                                                  : FUnderlineThickness;
    const double strikeTop = face->StrikeoutPosition > 0 ? face->StrikeoutPosition * scale : ppem * 0.3;
    // The strikeout top is negative, which puts it above the baseline. It is the scaled
    // yStrikeoutPosition, or 0.3 em when the font gives none; example: ppem 11 without a position
    // gives -3.
    FStrikeOutTop = -std::max(1, int32_t(std::lround(strikeTop)));
  } else {
    // Without any face, the average width is half the em, and at least 1.
    tm.tmAveCharWidth = std::max(1, ppem / 2);
  }
  if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = 1;
}

// Sizes Face at this instance's ppem and returns its index in FFaces. Index 0 is the primary face,
// and FindFallback appends the others. Each sized face owns an FT_Size, so one FT_Face can serve
// several pixel sizes. The size is activated before FT_Set_Pixel_Sizes so that the pixel size
// lands on it. If FT_New_Size fails, Size is null and glyphs load with whatever size is active.
int TFontInstance::AddFace(TFaceData* Face, bool SynthBold, bool SynthItalic) {
  auto sf = std::make_unique<TSizedFace>();
  sf->Id = NextSizedFaceId();
  sf->Face = Face;
  sf->Ppem = FPpem;
  sf->SynthBold = SynthBold;
  sf->SynthItalic = SynthItalic;
  sf->Mono = FMono;
  if (FT_New_Size(Face->FT, &sf->Size) == 0) {
    FT_Activate_Size(sf->Size);
    FT_Set_Pixel_Sizes(Face->FT, 0, FT_UInt(FPpem));
  } else {
    sf->Size = nullptr;
  }
  // The parent is scaled to ppem * 64, so HarfBuzz positions come out in 26.6 pixels. The sub font
  // replaces only the advance functions and keeps its own reference to the parent, so the parent
  // can be released here.
  hb_font_t* parent = hb_font_create(Face->HbFace);
  hb_font_set_scale(parent, FPpem * 64, FPpem * 64);
  hb_font_set_ppem(parent, unsigned(FPpem), unsigned(FPpem));
  sf->HbFont = hb_font_create_sub_font(parent);
  hb_font_destroy(parent);
  hb_font_set_funcs(sf->HbFont, HintedFontFuncs(), sf.get(), nullptr);
  if (SynthBold) {
    // Synthetic bold widens stems by about a 20th of the em, and at least
    // by two thirds of a pixel so that small sizes look bold at all; each
    // glyph advances by the growth rounded, at least one pixel, as the
    // platform's emboldening does.
    sf->BoldStrength = std::max(FPpem * 64 / 20, 42);
    sf->BoldAdvance = std::max(1, (sf->BoldStrength + 32) >> 6);
  }
  FFaces.push_back(std::move(sf));
  return int(FFaces.size()) - 1;
}

// False when Face returns null for Index.
bool TFontInstance::FaceHas(int Index, char32_t C) {
  TSizedFace* f = Face(Index);
  return f != nullptr && f->Face->HasChar(C);
}

// The first call resolves each configured fallback family once for this instance's style and keeps
// the ones that open. Families are checked in their configured order, then fontconfig's answer for
// C. A face already in FFaces is reused rather than sized again. The result is 0, the primary
// face, when nothing covers C.
int TFontInstance::FindFallback(char32_t C) {
  TRegistry& r = InitializedRegistry();
  if (!FFallbacksListed) {
    FFallbacksListed = true;
    for (const auto& name : r.Fallbacks) {
      const TResolvedFace res = Resolve(name, FBold, FItalic);
      if (TFaceData* f = OpenFace(res.File))
        FFallbackFaces.push_back({f, {res.SynthBold, res.SynthItalic}});
    }
  }
  auto indexOf = [&](TFaceData* f, bool sb, bool si) {
    for (size_t i = 0; i < FFaces.size(); ++i)
      if (FFaces[i]->Face == f) return int(i);
    return AddFace(f, sb, si);
  };
  for (const auto& [f, synth] : FFallbackFaces)
    if (f->HasChar(C)) return indexOf(f, synth.first, synth.second);
  if (r.SystemLookup) {
    TFaceFile file;
    if (auto it = r.SystemFallback.find(C); it != r.SystemFallback.end()) {
      file = it->second;
    } else if (r.SystemFallback.size() < 4096) {
      if (!FontconfigMatchChar(C, file)) file = {};
      r.SystemFallback[C] = file;
    }
    if (TFaceData* f = OpenFace(file)) {
      if (f->HasChar(C)) {
        // A system face's synthesis comes from its own data: bold when its weight is below 600,
        // italic when it is not an italic face.
        const bool sb = FBold && f->Weight < 600, si = FItalic && !f->ItalicFace;
        return indexOf(f, sb, si);
      }
    }
  }
  return 0;
}

// The primary face is checked first. Answers are memoised per character up to 65536 entries. Once
// FFaces holds 64 faces, no further fallback is searched and characters map to face 0.
int TFontInstance::FaceIndexFor(char32_t C) {
  if (FFaces.empty()) return 0;
  if (FFaces[0]->Face->HasChar(C)) return 0;
  if (auto it = FFallbackOf.find(C); it != FFallbackOf.end()) return it->second;
  const int idx = FFaces.size() < 64 ? FindFallback(C) : 0;
  if (FFallbackOf.size() < 65536) FFallbackOf[C] = uint16_t(idx);
  return idx;
}

// --- the instance cache ------------------------------------------------------

namespace {

struct TInstanceCache {
  std::unordered_map<std::u16string, std::shared_ptr<TFontInstance>> Map;
  uint64_t NextId = 1;
};

TInstanceCache& Instances() {
  static TInstanceCache c;
  return c;
}

}  // namespace

// Example key for "Tahoma", -11, bold: "tahoma", 0, 0xFFFF, 0xFFF5, the style bits, then the
// charset. Quality only distinguishes NonAntialiased, and Color is not part of the key. At 256
// entries the whole map is cleared; callers keep the instances they already hold through their
// shared_ptr.
std::shared_ptr<TFontInstance> GetFontInstance(const TFontDesc& Desc) {
  TInstanceCache& c = Instances();
  // The key: folded name, then height, style and the anti-aliasing choice.
  std::u16string key = Fold(Desc.Name);
  key.push_back(0);
  const uint32_t h = uint32_t(Desc.Height);
  key.push_back(char16_t(h >> 16));
  key.push_back(char16_t(h & 0xFFFF));
  key.push_back(char16_t(Desc.Style.Bits() | (Desc.Quality == TFontQuality::NonAntialiased ? 0x100 : 0)));
  key.push_back(char16_t(Desc.Charset));
  if (auto it = c.Map.find(key); it != c.Map.end()) return it->second;
  if (c.Map.size() >= 256) c.Map.clear();  // instances in use stay alive through their holders
  auto inst = std::make_shared<TFontInstance>(Desc, c.NextId++);
  c.Map.emplace(std::move(key), inst);
  return inst;
}

// Drops instances, shaped text and rendered glyphs together, so nothing built under the old
// registry settings is reused.
void InvalidateCaches() {
  Instances().Map.clear();
  ClearShapeCache();
  ClearGlyphCache();
}

}  // namespace detail

// --- public registry functions ---------------------------------------------------

using namespace detail;

namespace {

// Called after every registry change while the lock is held. It clears both memo tables and every
// cache built from them.
void Changed() {
  TRegistry& r = InitializedRegistry();
  r.Resolved.clear();
  r.SystemFallback.clear();
  InvalidateCaches();
}

}  // namespace

// Each setter takes the text lock, changes one registry field and calls Changed. Instances already
// held elsewhere keep the faces they resolved.
void RegisterFontFamily(const rtl::String& Name, const TFamilyFiles& Files) {
  std::lock_guard lock(TextLock());
  InitializedRegistry().Families[Fold(Name)] = Files;
  Changed();
}

void SetFamilyAlias(const rtl::String& Name, const rtl::String& Target) {
  std::lock_guard lock(TextLock());
  InitializedRegistry().Aliases[Fold(Name)] = Target;
  Changed();
}

void SetFallbackFamilies(const std::vector<rtl::String>& Names) {
  std::lock_guard lock(TextLock());
  InitializedRegistry().Fallbacks = Names;
  Changed();
}

void SetSystemFontLookup(bool Enabled) {
  std::lock_guard lock(TextLock());
  InitializedRegistry().SystemLookup = Enabled;
  Changed();
}

void ResetFontRegistry() {
  std::lock_guard lock(TextLock());
  ResetRegistry(InitializedRegistry());
  Changed();
}

// Replaces the registry with fixed DejaVu and WenQuanYi files and turns fontconfig lookups off, so
// resolution depends only on these paths. need throws EFileNotFound with the path. The reset at
// the start has already happened by the time it throws.
void PinStandardFonts() {
  std::lock_guard lock(TextLock());
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const std::string wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  auto need = [](const std::string& path) {
    if (!std::filesystem::exists(path)) throw rtl::EFileNotFound(rtl::UTF8ToString("Font file not found: " + path));
    return TFaceFile{path, 0};
  };
  TRegistry& r = InitializedRegistry();
  ResetRegistry(r);
  TFamilyFiles sans, mono, serif, cjk;
  sans.Regular = need(dejavu + "DejaVuSans.ttf");
  sans.Bold = need(dejavu + "DejaVuSans-Bold.ttf");
  mono.Regular = need(dejavu + "DejaVuSansMono.ttf");
  mono.Bold = need(dejavu + "DejaVuSansMono-Bold.ttf");
  serif.Regular = need(dejavu + "DejaVuSerif.ttf");
  serif.Bold = need(dejavu + "DejaVuSerif-Bold.ttf");
  cjk.Regular = need(wqy);
  r.Families[Fold(u"DejaVu Sans")] = sans;
  r.Families[Fold(u"DejaVu Sans Mono")] = mono;
  r.Families[Fold(u"DejaVu Serif")] = serif;
  r.Families[Fold(u"WenQuanYi Micro Hei")] = cjk;
  r.Fallbacks = {u"DejaVu Sans", u"WenQuanYi Micro Hei"};
  r.SystemLookup = false;
  Changed();
}

// Resolution goes through a full font instance at the default height, so the answer includes the
// fallback used when the named file does not open. The result is an empty file when no face
// opened.
TFaceFile ResolvedFaceFile(const rtl::String& Name, bool Bold, bool Italic) {
  std::lock_guard lock(TextLock());
  TFontDesc d;
  d.Name = Name;
  d.Style = {};
  if (Bold) d.Style.Include(TFontStyle::Bold);
  if (Italic) d.Style.Include(TFontStyle::Italic);
  auto inst = GetFontInstance(d);
  TSizedFace* f = inst->Face(0);
  return f != nullptr ? f->Face->File : TFaceFile{};
}

// Metrics are computed once in the instance's constructor; later calls with an equal key read the
// cached instance.
TTextMetric GetTextMetrics(const TFontDesc& Font) {
  std::lock_guard lock(TextLock());
  return GetFontInstance(Font)->Metrics();
}

}  // namespace text
