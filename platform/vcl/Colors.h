#pragma once
// Colours of the component model: the named and system colour constants,
// ColorToRGB, and the colour names as the property editors and streams
// write them.
//
// A TColor is $00BBGGRR; values with the top bit set are system colours
// ($80000000 | the window system's colour index) and are resolved to RGB
// with ColorToRGB (through the window system's GetSysColor) before drawing.
// clNone and clDefault are markers, not colours: ColorToRGB leaves them as
// they are.
//
// Names: ColorToIdent / IdentToColor map the named colours ("clRed",
// "clBtnFace", "clNone"...; case-insensitive when reading) to values;
// ColorToString falls back to "$" and eight upper-case hex digits;
// StringToColor also reads any integer the platform's StrToInt reads
// ("$00FF0000", "255") and raises EConvertError for anything else.

#include <functional>

#include "platform/gr32/Color32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Rtl.h"

namespace vcl {

using rtl::TColor;

// Plain colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// Markers.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: $80000000 or'ed with the colour index.
constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor SysColor(int Index) { return TColor(0x80000000u | uint32_t(Index)); }
constexpr TColor clScrollBar = SysColor(0);
constexpr TColor clBackground = SysColor(1);
constexpr TColor clActiveCaption = SysColor(2);
constexpr TColor clInactiveCaption = SysColor(3);
constexpr TColor clMenu = SysColor(4);
constexpr TColor clWindow = SysColor(5);
constexpr TColor clWindowFrame = SysColor(6);
constexpr TColor clMenuText = SysColor(7);
constexpr TColor clWindowText = SysColor(8);
constexpr TColor clCaptionText = SysColor(9);
constexpr TColor clActiveBorder = SysColor(10);
constexpr TColor clInactiveBorder = SysColor(11);
constexpr TColor clAppWorkSpace = SysColor(12);
constexpr TColor clHighlight = SysColor(13);
constexpr TColor clHighlightText = SysColor(14);
constexpr TColor clBtnFace = SysColor(15);
constexpr TColor clBtnShadow = SysColor(16);
constexpr TColor clGrayText = SysColor(17);
constexpr TColor clBtnText = SysColor(18);
constexpr TColor clInactiveCaptionText = SysColor(19);
constexpr TColor clBtnHighlight = SysColor(20);
constexpr TColor cl3DDkShadow = SysColor(21);
constexpr TColor cl3DLight = SysColor(22);
constexpr TColor clInfoText = SysColor(23);
constexpr TColor clInfoBk = SysColor(24);
constexpr TColor clHotLight = SysColor(26);
constexpr TColor clGradientActiveCaption = SysColor(27);
constexpr TColor clGradientInactiveCaption = SysColor(28);
constexpr TColor clMenuHighlight = SysColor(29);
constexpr TColor clMenuBar = SysColor(30);


// --- conversions -------------------------------------------------------------------
// System colours through the window system's colour table; others unchanged.
TColor ColorToRGB(TColor Color);
bool ColorToIdent(int32_t Color, String& Ident);
bool IdentToColor(const String& Ident, int32_t& Color);
String ColorToString(TColor Color);
TColor StringToColor(const String& S);
// Calls Proc with each colour name, in the toolkit's order (the plain
// colours, then the system colours and markers alphabetically).
using TGetStrProc = std::function<void(const String& S)>;
void GetColorValues(const TGetStrProc& Proc);

}  // namespace vcl
