#pragma once
// How family names become font files.
//
// A family name is looked up, case-insensitively, in this order:
//   1. families registered with explicit files (RegisterFontFamily);
//   2. the alias table (SetFamilyAlias): the names applications use on the
//      platform the library was written for, mapped to installed families
//      ("Tahoma", "Segoe UI", "Arial", "MS Sans Serif" -> "DejaVu Sans";
//      "Microsoft YaHei", "微软雅黑", "SimSun", "宋体" -> "WenQuanYi Micro Hei");
//   3. fontconfig, asked for the (aliased) family with the wanted weight and
//      slant -- unless system lookup is off, in which case unknown names use
//      the first registered fallback family.
// Characters the resolved face lacks are drawn with the first fallback
// family that has them (SetFallbackFamilies), then with whatever face
// fontconfig proposes for that character (system lookup only).
//
// Bold and italic come from real faces where the family has them and are
// synthesised (emboldened outline, slanted outline) otherwise.
//
// Changing the registry drops every cached font, shaping result and glyph.
// Tests call PinStandardFonts() so that their pixels do not depend on the
// fonts a machine happens to have.

#include <string>
#include <vector>

#include "platform/rtl/String.h"

namespace text {

// One face inside a font file (Index selects the face of a collection).
struct TFaceFile {
  std::string Path;  // UTF-8 file name; empty: none
  int Index = 0;
  friend bool operator==(const TFaceFile&, const TFaceFile&) = default;
};

// The files of a family. Missing styles are synthesised from the nearest
// given one (bold italic from bold, then italic, then regular).
struct TFamilyFiles {
  TFaceFile Regular;
  TFaceFile Bold;
  TFaceFile Italic;
  TFaceFile BoldItalic;
};

// Registers (or replaces) a family with explicit files; they are opened when
// first used. A file that cannot be opened then behaves as a missing family.
void RegisterFontFamily(const rtl::String& Name, const TFamilyFiles& Files);
// Maps a family name to another one (resolved by steps 1 and 3 above).
void SetFamilyAlias(const rtl::String& Name, const rtl::String& Target);
// The families tried, in order, for characters the resolved face lacks. The
// first one is also the family of names that resolve to nothing.
void SetFallbackFamilies(const std::vector<rtl::String>& Names);
// Whether fontconfig is asked about names and characters (default: on).
void SetSystemFontLookup(bool Enabled);

// Back to the defaults: no registered files, the standard alias table,
// fallbacks "DejaVu Sans" and "WenQuanYi Micro Hei", system lookup on.
void ResetFontRegistry();

// Registers DejaVu Sans (regular, bold, oblique, bold oblique; with DejaVu
// Sans Mono and DejaVu Serif) and WenQuanYi Micro Hei by their file paths
// under /usr/share/fonts/truetype, maps the standard names onto them and
// turns system lookup off. Raises rtl::EFileNotFound naming the file when
// one is missing (scripts/setup installs them).
void PinStandardFonts();

// The file a description's primary face comes from (for tests and
// diagnostics); an empty path when nothing could be opened.
TFaceFile ResolvedFaceFile(const rtl::String& Name, bool Bold, bool Italic);

}  // namespace text
