#pragma once
// DrawText: formatted text in a rectangle, with the platform's flags and
// rules, onto a 32-bit bitmap. Device contexts, the bitmap's Textout with a
// rectangle and every caption of the library go through it.
//
// The rules, as the platform has them:
// - Lines break at CR, LF and CR LF (a break at the very end adds no line).
//   DT_SINGLELINE draws everything on one line; the breaks draw nothing.
// - DT_WORDBREAK breaks a line that is too wide after the last space that
//   fits (and between CJK ideographs, unless DT_NOFULLWIDTHCHARBREAK). The
//   one space at the break is dropped; further spaces stay at the start of
//   the next line. A left-aligned line keeps that space in its width (as on
//   the platform). A single word wider than the rectangle stays whole and
//   overflows (clipped), unless DT_EDITCONTROL (broken at the last character
//   that fits) or DT_WORD_ELLIPSIS (truncated with an ellipsis).
// - DT_CENTER / DT_RIGHT align every line within Left..Right. DT_VCENTER and
//   DT_BOTTOM only act with DT_SINGLELINE.
// - DT_EXPANDTABS: tab stops every 8 average character widths (DT_TABSTOP:
//   bits 8-15 give the number of characters, and those bits are no flags
//   then). Without it tabs draw nothing.
// - Prefixes (unless DT_NOPREFIX): "&x" draws x underlined, "&&" draws "&",
//   a lone "&" at the end of a line is drawn. Only the last marked
//   character of a line is underlined. DT_HIDEPREFIX removes the ampersands
//   but draws no underline; DT_PREFIXONLY draws only the underline.
// - Ellipses ("..."): DT_END_ELLIPSIS truncates a line that ends the text or
//   a paragraph and does not fit, so that it and "..." fit; a word that
//   overflows in the middle of word-wrapped text is clipped without one.
//   DT_WORD_ELLIPSIS does the same and also truncates every overflowing
//   word. DT_PATH_ELLIPSIS removes characters before the last '\' or '/'
//   ("C:\Program Files\...\file.txt") and, together with DT_END_ELLIPSIS,
//   truncates the end when that is not enough. When text continues beyond
//   the last line the rectangle shows, that line takes the rest of its
//   paragraph and ends with "..." under DT_END_ELLIPSIS / DT_WORD_ELLIPSIS.
// - The rectangle's bottom ends the text unless DT_NOCLIP or DT_CALCRECT:
//   the line that reaches past it is the last one drawn; with
//   DT_EDITCONTROL a partly visible line is not drawn (the first line
//   always is).
// - DT_CALCRECT draws nothing and sets Right := Left + the widest line and
//   Bottom := Top + the text height; the rectangle's height is no limit.
// - Drawing is clipped to the rectangle unless DT_NOCLIP.
// - DT_RTLREADING makes the paragraph direction right-to-left (runs are
//   ordered from the right; alignment flags keep their meaning).
// - DT_EXTERNALLEADING adds the font's external leading to each line.
// - The return value is the text height (lines times line height); with
//   DT_VCENTER or DT_BOTTOM (single line) it is the distance from the
//   rectangle's top to the bottom of the drawn text. Empty text is one
//   empty line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/TextOut.h"

namespace text {

constexpr uint32_t DT_TOP = 0x00000000;
constexpr uint32_t DT_LEFT = 0x00000000;
constexpr uint32_t DT_CENTER = 0x00000001;
constexpr uint32_t DT_RIGHT = 0x00000002;
constexpr uint32_t DT_VCENTER = 0x00000004;
constexpr uint32_t DT_BOTTOM = 0x00000008;
constexpr uint32_t DT_WORDBREAK = 0x00000010;
constexpr uint32_t DT_SINGLELINE = 0x00000020;
constexpr uint32_t DT_EXPANDTABS = 0x00000040;
constexpr uint32_t DT_TABSTOP = 0x00000080;
constexpr uint32_t DT_NOCLIP = 0x00000100;
constexpr uint32_t DT_EXTERNALLEADING = 0x00000200;
constexpr uint32_t DT_CALCRECT = 0x00000400;
constexpr uint32_t DT_NOPREFIX = 0x00000800;
constexpr uint32_t DT_INTERNAL = 0x00001000;
constexpr uint32_t DT_EDITCONTROL = 0x00002000;
constexpr uint32_t DT_PATH_ELLIPSIS = 0x00004000;
constexpr uint32_t DT_END_ELLIPSIS = 0x00008000;
constexpr uint32_t DT_MODIFYSTRING = 0x00010000;  // accepted; the text is never modified
constexpr uint32_t DT_RTLREADING = 0x00020000;
constexpr uint32_t DT_WORD_ELLIPSIS = 0x00040000;
constexpr uint32_t DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr uint32_t DT_HIDEPREFIX = 0x00100000;
constexpr uint32_t DT_PREFIXONLY = 0x00200000;

// One line as laid out.
struct TLayoutLine {
  String Text;               // the characters shown: prefixes removed, ellipsis applied, tabs kept
  int32_t X = 0;             // left edge of the line
  int32_t Y = 0;             // top of the line's cell
  int32_t Width = 0;         // with tabs expanded
  int32_t PrefixIndex = -1;  // code unit in Text drawn underlined as the accelerator, -1: none
};

struct TTextLayout {
  std::vector<TLayoutLine> Lines;
  TRect Rect;          // the rectangle as DT_CALCRECT leaves it (equal to the input otherwise)
  int32_t Result = 0;  // DrawText's return value
};

// The layout DrawText makes (nothing is drawn). Out's storage is reused.
void LayoutText(std::u16string_view Text, const TRect& Rect, uint32_t Format, const TFontDesc& Font,
                TTextLayout& Out);

// Draws Text into Rect with Format in Color (straight alpha) and returns the
// height as described above; DT_CALCRECT changes Rect and draws nothing.
int32_t DrawText(const TTextTarget& Target, std::u16string_view Text, TRect& Rect, uint32_t Format,
                 const TFontDesc& Font, TColor32 Color);
int32_t DrawText(gr32::TCustomBitmap32& Target, std::u16string_view Text, TRect& Rect, uint32_t Format,
                 const TFontDesc& Font, TColor32 Color);

// DrawText with DT_CALCRECT on a rectangle at (0, 0) of the given width (0:
// no wrapping width): the size of the text.
TSize MeasureText(std::u16string_view Text, uint32_t Format, const TFontDesc& Font, int32_t Width = 0);

}  // namespace text
