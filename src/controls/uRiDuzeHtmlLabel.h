#pragma once
// The mark-up label and its mark-up engine.
//
// Contents:
//   the engine      free functions that draw, measure or hit-test a small
//                   subset of HTML on any canvas (HTMLDrawTextEx and the
//                   forms around it), and their string utilities
//   TRiDuzeCustomHtmlLabel / TRiDuzeHtmlLabel
//                   a label whose caption is such mark-up, with links that
//                   highlight under the mouse, show the hand cursor and
//                   report a click with their target
//
// The mark-up. Lines break only at <BR>, after a rule and at CR or LF that
// are not a CR LF pair (a source text's CR LF does not count); each line
// starts at the left edge; there is no automatic wrapping. Tags are known by
// their first letters, case-insensitive:
//   <B> <I> <U> <S>/<STRIKE>/<SPAN>   bold, italic, underline, strike-out
//   <SUP> <SUB>                        superscript (at the line's top) and
//                                      subscript (at the line's bottom), in
//                                      the font size times the ratio
//   <FONT COLOR=c SIZE=n ALIGN=BOTTOM> colour: a colour name (clRed) or a
//                                      number ($BBGGRR, #BBGGRR, decimal);
//                                      size: n/2 times the current size;
//                                      ALIGN=BOTTOM: subscript
//   </FONT>                            the colour before the tag and the
//                                      size the text started with
//   <A HREF=target>                    a link, blue; the target keeps its case
//   <AL...>                            back to the left edge
//   <HR SIZE=n>                        a rule n pixels wide across the
//                                      rectangle, one line below
//   <BR>                               a line break
// Closing tags take the style (or the link) away. Unknown tags, a tag
// without letters and a '<' without a later '>' on its line disappear.
// Attribute values are written name=value, name="value" or name='value'.
//
// Entities (&amp; &quot; &lt; &gt; &reg; &copy; &trade; &euro; &nbsp;, any
// case) are decoded once, in the text between tags and in attribute values,
// so "&amp;lt;" shows "&lt;" and an escaped bracket never forms a tag.
// Every measurement, hit test and drawing pass lays the text out the same
// way, so the link the mouse is over is the one drawn there; the engine
// leaves the canvas's font, brush and pen as it found them, also when it
// fails.
//
// Bounds (the text is outside input): only the first kHtmlMaxTextLength
// characters are read; at most kHtmlMaxNesting style, script, font and link
// tags are open at a time (deeper opening tags are ignored); font sizes stay
// within 1..kHtmlMaxFontSize points and rules within 1..kHtmlMaxRuleWidth
// pixels; a colour that is neither a name nor a number is ignored (the text
// keeps its colour).
//
// GUI-thread only.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Menus.h"
#include "src/controls/uRiDuzeLabel.h"

namespace riduze {

// --- the engine -----------------------------------------------------------------------

enum TRiDuzeHTMLCalcType : uint8_t { htmlShow, htmlCalcWidth, htmlCalcHeight, htmlHyperLink };
enum TScriptPosition : uint8_t { spNormal, spSuperscript, spSubscript };
// (Sender, LinkName): the target of the link clicked.
using TRiDuzeHyperLinkClickEvent = std::function<void(TObject* Sender, const String& LinkName)>;
using TRiDuzeHTLabelMouseButtons = rtl::TSet<vcl::TMouseButton>;

constexpr double DefaultSuperSubScriptRatio = 2.0 / 3.0;

constexpr size_t kHtmlMaxTextLength = 32768;  // characters
constexpr int32_t kHtmlMaxNesting = 32;
constexpr int32_t kHtmlMaxFontSize = 144;     // points
constexpr int32_t kHtmlMaxRuleWidth = 64;     // pixels

struct THtmlCode {
  const char16_t* Html;
  const char16_t* Text;
};
// The entities besides &lt; and &gt;, each with its replacement.
inline constexpr std::array<THtmlCode, 7> Conversions{{{u"&amp;", u"&"},
                                                       {u"&quot;", u"\""},
                                                       {u"&reg;", u"\u00AE"},
                                                       {u"&copy;", u"\u00A9"},
                                                       {u"&trade;", u"\u2122"},
                                                       {u"&euro;", u"\u20AC"},
                                                       {u"&nbsp;", u" "}}};

constexpr char16_t cTagBegin = u'<';
constexpr char16_t cTagEnd = u'>';
constexpr char16_t cLT = u'<';
constexpr char16_t cGT = u'>';
constexpr char16_t cQuote = u'"';
constexpr const char16_t* cBR = u"<BR>";
constexpr const char16_t* cHR = u"<HR>";
constexpr const char16_t* cHREF = u"HREF";
constexpr const char16_t* cCOLOR = u"COLOR";

// The engine. Lays Text out from Rect's top-left and, by CalcType, draws it
// (htmlShow), measures it (htmlCalcWidth, htmlCalcHeight) or only finds the
// link at (MouseX, MouseY) (htmlHyperLink). Width returns the widest line,
// Height the bottom of the last line relative to 0 (Rect.Top plus the
// lines). MouseOnLink and LinkName tell the link under the mouse when
// (MouseX, MouseY) is not (0, 0); with htmlShow every piece of that link is
// drawn in LinkColor. State: odSelected or odDisabled draw without the blue
// of links and without font tags; odDisabled draws rules in the font colour;
// odReserved1 scales rule widths by Scale percent. A nil canvas does
// nothing.
void HTMLDrawTextEx(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State,
                    const String& Text, int32_t& Width, int32_t& Height, TRiDuzeHTMLCalcType CalcType, int32_t MouseX,
                    int32_t MouseY, bool& MouseOnLink, String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor,
                    int32_t Scale);
// The same; for htmlCalcHeight the height is returned in Width.
void HTMLDrawTextEx(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State,
                    const String& Text, int32_t& Width, TRiDuzeHTMLCalcType CalcType, int32_t MouseX, int32_t MouseY,
                    bool& MouseOnLink, String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor,
                    int32_t Scale);
// Draws without a mouse.
void HTMLDrawText(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale);
// Draws with the link under (MouseX, MouseY) in LinkColor.
void HTMLDrawTextHL(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State,
                    const String& Text, int32_t MouseX, int32_t MouseY, double SuperSubScriptRatio,
                    vcl::TColor LinkColor, int32_t Scale);
int32_t HTMLTextWidth(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State,
                      const String& Text, double SuperSubScriptRatio, int32_t Scale);
// The height laid out from (0, 0) plus 1 (one line of the canvas's font
// when the text gives none).
int32_t HTMLTextHeight(vcl::TCanvas* Canvas, const String& Text, double SuperSubScriptRatio, int32_t Scale);
// The link at (MouseX, MouseY) of Text laid out in Rect, with
// DefaultSuperSubScriptRatio; its target in HyperLink.
bool IsHyperLink(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const String& Text, int32_t MouseX, int32_t MouseY,
                 String& HyperLink, vcl::TColor LinkColor);
// The same as IsHyperLink with the ratio given (the label hit-tests with
// the ratio it paints with).
bool IsHyperLinkEx(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const String& Text, int32_t MouseX, int32_t MouseY,
                   String& HyperLink, vcl::TColor LinkColor, double SuperSubScriptRatio);

// Other names of the same functions.
void ItemHTDraw(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale);
void ItemHTDrawEx(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  int32_t& Width, TRiDuzeHTMLCalcType CalcType, int32_t MouseX, int32_t MouseY, bool& MouseOnLink,
                  String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale);
void ItemHTDrawHL(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  int32_t MouseX, int32_t MouseY, double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale);
int32_t ItemHTWidth(vcl::TCanvas* Canvas, const vcl::TRect& Rect, const vcl::TOwnerDrawState& State,
                    const String& Text, double SuperSubScriptRatio, int32_t Scale);
int32_t ItemHTHeight(vcl::TCanvas* Canvas, const String& Text, double SuperSubScriptRatio, int32_t Scale);

// --- string utilities ---------------------------------------------------------------------
// Every CR LF pair removed, then (case-insensitive) <BR> replaced by CR LF
// and <HR> followed by CR LF. Entities are left for HTMLDecodeEntities.
String HTMLPrepareText(const String& Text);
// The entities of the file comment replaced, left to right, each once.
String HTMLDecodeEntities(std::u16string_view S);
// The text before the first '<' (all of Str without one); DeleteToTag
// removes it from Str.
String HTMLBeforeTag(String& Str, bool DeleteToTag);
// S without a leading tag: when S starts with '<' and has a '>' at
// (1-based) position 2 or later, everything up to that '>' goes.
String HTMLDeleteTag(const String& S);
// The character at 1-based Pos, a space beyond the end (or at 0), upper-cased with Up.
char16_t GetChar(const String& S, uint16_t Pos, bool Up);
// tmHeight of the canvas's font (0 without a device context).
int32_t CanvasMaxTextHeight(vcl::TCanvas* Canvas);

// --- the label ---------------------------------------------------------------------------

// The caption is mark-up, laid out in FLayoutRect: the client rectangle with
// its top-left moved by the alignments to place the text's extent. Light,
// WordWap and EllipsisPosition have no effect. Painting clears the font's
// style (styles come from the tags only); sizing and hit tests use the same
// font, layout rectangle and ratio as painting. A disabled label draws its
// text embossed (clBtnHighlight one pixel down and right under clBtnShadow).
class TRiDuzeCustomHtmlLabel : public TRiDuzeCustomLabel {
 public:
  explicit TRiDuzeCustomHtmlLabel(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TRiDuzeCustomHtmlLabel"; }

  // The buttons whose release over a link raises OnHyperLinkClick ([mbLeft]).
  TRiDuzeHTLabelMouseButtons HyperLinkMouseButtons() const { return FHyperLinkMouseButtons; }
  void SetHyperLinkMouseButtons(TRiDuzeHTLabelMouseButtons Value) { FHyperLinkMouseButtons = Value; }
  // The colour of the link under the mouse (clRed); takes effect at the next hover.
  vcl::TColor HyperLinkFontHotColor() const { return FHyperLinkFontHotColor; }
  void SetHyperLinkFontHotColor(vcl::TColor Value) { FHyperLinkFontHotColor = Value; }
  const TRiDuzeHyperLinkClickEvent& OnHyperLinkClick() const { return FOnHyperLinkClick; }
  void SetOnHyperLinkClick(TRiDuzeHyperLinkClickEvent Value) { FOnHyperLinkClick = std::move(Value); }
  // Font-size factor of superscripts and subscripts; a value that is not
  // finite or outside (0, 4] counts as DefaultSuperSubScriptRatio.
  double SuperSubScriptRatio() const { return FSuperSubScriptRatio; }
  void SetSuperSubScriptRation(double Value);
  bool ISuperSuperSubScriptRatioStored() const { return FSuperSubScriptRatio != DefaultSuperSubScriptRatio; }

  // Where the mark-up was last laid out, the hover state.
  const vcl::TRect& LayoutRect() const { return FLayoutRect; }
  bool HyperlinkHovered() const { return FHyperlinkHovered; }
  const String& HoveredLink() const { return FOldLinkName; }
  // The link at (X, Y) in client coordinates, as the last paint laid it out.
  bool LinkAt(int32_t X, int32_t Y, String& LinkName);

  void PaintText(gr32::TBitmap32* Bmp32) override;
  void AdjustBounds() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 protected:
  // The layout rectangle for the caption on Canvas (its font set), stored.
  vcl::TRect ComputeLayoutRect(vcl::TCanvas* Canvas);

 private:
  vcl::TRect FLayoutRect;
  bool FHyperlinkHovered = false;
  TRiDuzeHyperLinkClickEvent FOnHyperLinkClick;
  int32_t FMouseX = 0, FMouseY = 0;  // client pixels; (0, 0) means none
  TRiDuzeHTLabelMouseButtons FHyperLinkMouseButtons{vcl::mbLeft};
  double FSuperSubScriptRatio = DefaultSuperSubScriptRatio;
  vcl::TColor FHyperLinkFontHotColor = vcl::clRed;
  String FOldLinkName;
  int32_t FHoverIndex = 0;  // the number of the hovered link in the caption (from 1), 0 for none
};

class TRiDuzeHtmlLabel : public TRiDuzeCustomHtmlLabel {
 public:
  explicit TRiDuzeHtmlLabel(vcl::TComponent* AOwner) : TRiDuzeCustomHtmlLabel(AOwner) {}
  String ClassName() const override { return u"TRiDuzeHtmlLabel"; }
};

}  // namespace riduze
