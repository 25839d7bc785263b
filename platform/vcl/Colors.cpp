/*
 * Maps colour values to their toolkit names and back, and resolves system colours to RGB. The name
 * functions scan one fixed table in order. ColorToString and StringToColor try a name first and
 * fall back to hex output or StrToInt. GetColorValues walks the same table to list every name.
 */
#include "platform/vcl/Colors.h"

#include <array>

#include "platform/win/SysColors.h"

namespace vcl {

namespace {

// Pairs one colour value with the identifier text written for it.
struct TColorName {
  TColor Value;
  const char16_t* Name;
};

// The toolkit's table: the sixteen plain colours and four extras, then the
// system colours and the markers in alphabetical order. clLtGray and
// clDkGray are aliases of clSilver and clGray and have no entry.
constexpr std::array<TColorName, 52> kColors = {{
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
}};

}  // namespace

TColor ColorToRGB(TColor Color) {
  // System colours are negative as TColor. For clBtnFace, Color & 0xFF gives 15, and the system
  // colour returned for 15 is masked to its low three bytes. clNone and clDefault are positive and
  // pass through unchanged.
  if (Color < 0) return TColor(win::GetSysColor(int(Color & 0xFF)) & 0xFFFFFFu);
  return Color;
}

bool ColorToIdent(int32_t Color, String& Ident) {
  // The first match wins, so 0xC0C0C0 always yields "clSilver", never clLtGray.
  for (const TColorName& c : kColors)
    if (c.Value == Color) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, int32_t& Color) {
  for (const TColorName& c : kColors)
    if (SameText(Ident, c.Name)) {
      Color = c.Value;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  // An unnamed colour such as 0x123456 becomes "$00123456".
  return u"$" + IntToHex(uint32_t(Color), 8);
}

TColor StringToColor(const String& S) {
  int32_t c = 0;
  if (IdentToColor(S, c)) return c;
  // Any string that is not a table name is parsed by StrToInt.
  return StrToInt(S);
}

void GetColorValues(const TGetStrProc& Proc) {
  // An empty function is ignored rather than called.
  if (!Proc) return;
  for (const TColorName& c : kColors) Proc(c.Name);
}

}  // namespace vcl
