#pragma once
// Text on device contexts, through the text layer (platform/text): the
// selected font, the text colour, the background mode and colour, the text
// alignment. Glyph edges are anti-aliased against the pixels' colour and
// every pixel a glyph touches becomes opaque (Gdi.h). In OPAQUE background
// mode the text's cells are first filled with the background colour.
//
// Strings are UTF-16; a count of -1 means "up to the terminating NUL"
// (DrawText) and counts are in code units.

#include <cstdint>
#include <string_view>

#include "platform/gdi/WinTypes.h"
#include "platform/text/DrawText.h"
#include "platform/text/Font.h"
#include "platform/text/TextOut.h"

namespace win {

// The text layer's DT_* and TA_* values are the platform's.
using text::DT_BOTTOM;
using text::DT_CALCRECT;
using text::DT_CENTER;
using text::DT_EDITCONTROL;
using text::DT_END_ELLIPSIS;
using text::DT_EXPANDTABS;
using text::DT_EXTERNALLEADING;
using text::DT_HIDEPREFIX;
using text::DT_INTERNAL;
using text::DT_LEFT;
using text::DT_MODIFYSTRING;
using text::DT_NOCLIP;
using text::DT_NOFULLWIDTHCHARBREAK;
using text::DT_NOPREFIX;
using text::DT_PATH_ELLIPSIS;
using text::DT_PREFIXONLY;
using text::DT_RIGHT;
using text::DT_RTLREADING;
using text::DT_SINGLELINE;
using text::DT_TABSTOP;
using text::DT_TOP;
using text::DT_VCENTER;
using text::DT_WORD_ELLIPSIS;
using text::DT_WORDBREAK;

using text::TA_BASELINE;
using text::TA_BOTTOM;
using text::TA_CENTER;
using text::TA_LEFT;
using text::TA_NOUPDATECP;
using text::TA_RIGHT;
using text::TA_RTLREADING;
using text::TA_TOP;
using text::TA_UPDATECP;

constexpr UINT ETO_OPAQUE = 0x0002;   // fill the rectangle with the background colour
constexpr UINT ETO_CLIPPED = 0x0004;  // clip the text to the rectangle
constexpr UINT ETO_RTLREADING = 0x0080;

using TEXTMETRIC = text::TTextMetric;
using TEXTMETRICW = text::TTextMetric;

// One line at (X, Y) placed by the text alignment; with TA_UPDATECP the
// current position is used instead and moves past the text.
BOOL TextOut(HDC Dc, int X, int Y, LPCWSTR String, int Count);
BOOL TextOut(HDC Dc, int X, int Y, std::u16string_view String);
// Rect may be nil when neither ETO_OPAQUE nor ETO_CLIPPED is given. Dx: the
// advance of each code unit (nil: the font's). With Count 0 and
// ETO_OPAQUE only the rectangle is filled.
BOOL ExtTextOut(HDC Dc, int X, int Y, UINT Options, const RECT* Rect, LPCWSTR String, UINT Count, const INT* Dx);
// The text layer's DrawText with the DC's font and colours (DrawText.h has
// the rules). Returns the text height; 0 on failure. DT_CALCRECT changes
// Rect and draws nothing.
int DrawText(HDC Dc, LPCWSTR String, int Count, RECT* Rect, UINT Format);
int DrawText(HDC Dc, std::u16string_view String, RECT* Rect, UINT Format);

BOOL GetTextExtentPoint32(HDC Dc, LPCWSTR String, int Count, SIZE* Size);
BOOL GetTextExtentPoint32(HDC Dc, std::u16string_view String, SIZE* Size);
// Fit and Extents (one per code unit) may be nil; MaxExtent < 0: no limit.
BOOL GetTextExtentExPoint(HDC Dc, LPCWSTR String, int Count, int MaxExtent, INT* Fit, INT* Extents, SIZE* Size);
BOOL GetTextMetrics(HDC Dc, TEXTMETRIC* Metrics);
// The font description the DC draws with.
text::TFontDesc GetDCFontDesc(HDC Dc);

}  // namespace win
