/*
 * Draws, measures and hit-tests a small HTML-like mark-up on a canvas, and builds a label on top
 * of it. HTMLPrepareText turns line-break and rule tags into line breaks and SplitLines cuts the
 * lines. TEngine then walks each line, decoding entities in text runs and applying the A, B, I, U,
 * S, SUP, SUB, FONT, HR and AL tags to the canvas font while it tracks position, line height, link
 * numbers and the link under the mouse. HTMLDrawTextEx wraps one engine run in a TCanvasKeeper so
 * the canvas is put back afterwards. When it draws with a mouse position, it first runs a hit-test
 * pass to learn which link to draw hot. TRiDuzeCustomHtmlLabel lays out its caption through the
 * wrappers, keeps the layout rectangle and reuses it for hover and click hit tests.
 */
#include "src/controls/uRiDuzeHtmlLabel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi/TextOutput.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageLoop.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/vcl/Colors.h"

namespace riduze {

using vcl::TCanvas;
using vcl::TRect;

namespace {

using View = std::u16string_view;

// Only a to z are folded, so matching is case-insensitive for ASCII letters alone.
char16_t Up(char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C; }
// Every control character counts as white space, and so does the space itself.
bool IsSpace(char16_t C) { return C <= u' '; }

// Pat is upper-case ASCII.
bool StartsWithCI(View S, size_t Pos, View Pat) {
  // A Pos past the end, or a tail shorter than Pat, fails instead of reading past the end.
  if (Pos > S.size() || S.size() - Pos < Pat.size()) return false;
  for (size_t i = 0; i < Pat.size(); ++i)
    if (Up(S[Pos + i]) != Pat[i]) return false;
  return true;
}

bool EqualsCI(View A, View UpperB) { return A.size() == UpperB.size() && StartsWithCI(A, 0, UpperB); }

// Every occurrence of the upper-case Pat replaced by With, case-insensitive.
String ReplaceAllCI(View S, View Pat, View With) {
  String out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    // A match is consumed whole and scanning resumes after it, so the inserted With is never
    // scanned again.
    if (StartsWithCI(S, i, Pat)) {
      out.append(With);
      i += Pat.size();
    } else {
      out.push_back(S[i++]);
    }
  }
  return out;
}

double SaneRatio(double R) {
  // NaN, infinity, zero, negative values and values above 4 fall back to the default: 0.6 is kept,
  // 5 is not.
  return std::isfinite(R) && R > 0 && R <= 4 ? R : DefaultSuperSubScriptRatio;
}

// The value of the attribute Name (upper case) of a tag's inner text (the
// part between '<' and '>'), entities decoded; Found tells whether the tag
// has it. A value is quoted with " or ' (up to the same quote) or runs to
// the next space.
String AttributeValue(View Tag, View Name, bool& Found) {
  Found = false;
  size_t i = 0;
  const size_t n = Tag.size();
  // A closing tag's slash is skipped before the tag name.
  if (i < n && Tag[i] == u'/') ++i;
  while (i < n && !IsSpace(Tag[i])) ++i;  // the tag's name
  while (i < n) {
    const size_t start = i;
    while (i < n && IsSpace(Tag[i])) ++i;
    const size_t nameStart = i;
    while (i < n && !IsSpace(Tag[i]) && Tag[i] != u'=') ++i;
    const View name = Tag.substr(nameStart, i - nameStart);
    while (i < n && IsSpace(Tag[i])) ++i;
    View value;
    if (i < n && Tag[i] == u'=') {
      ++i;
      while (i < n && IsSpace(Tag[i])) ++i;
      // A quoted value runs to the matching quote, or to the tag's end when the quote is never
      // closed. For FONT size="4" color=red, SIZE gives 4 and COLOR gives red.
      if (i < n && (Tag[i] == u'"' || Tag[i] == u'\'')) {
        const char16_t q = Tag[i++];
        const size_t vs = i;
        while (i < n && Tag[i] != q) ++i;
        value = Tag.substr(vs, i - vs);
        if (i < n) ++i;
      } else {
        const size_t vs = i;
        while (i < n && !IsSpace(Tag[i])) ++i;
        value = Tag.substr(vs, i - vs);
      }
    }
    // The first attribute whose name matches wins.
    if (!name.empty() && EqualsCI(name, Name)) {
      Found = true;
      return HTMLDecodeEntities(value);
    }
    if (i == start) ++i;  // always move on
  }
  return {};
}

// A colour name or number ('#' standing for '$'); False for anything else.
bool ParseColor(String V, vcl::TColor& Color) {
  V = rtl::Trim(V);
  if (V.empty()) return false;
  if (V[0] == u'#') V[0] = u'$';
  int32_t c = 0;
  // Names are tried before numbers; anything else leaves Color untouched and returns false.
  if (vcl::IdentToColor(V, c) || rtl::TryStrToInt(V, c)) {
    Color = vcl::TColor(c);
    return true;
  }
  return false;
}

// The canvas's font, brush and pen as the engine found them, put back when
// it returns, also by an exception.
class TCanvasKeeper {
 public:
  explicit TCanvasKeeper(TCanvas* C) : FCanvas(C) {
    FFont.Assign(&C->Font());
    FBrushColor = C->Brush().Color();
    FBrushStyle = C->Brush().Style();
    FPenColor = C->Pen().Color();
    FPenWidth = C->Pen().Width();
  }
  ~TCanvasKeeper() {
    FCanvas->Font().Assign(&FFont);
    FCanvas->Brush().SetColor(FBrushColor);
    FCanvas->Brush().SetStyle(FBrushStyle);
    FCanvas->Pen().SetColor(FPenColor);
    FCanvas->Pen().SetWidth(FPenWidth);
  }
  // Copying is deleted, so the restore runs exactly once.
  TCanvasKeeper(const TCanvasKeeper&) = delete;
  TCanvasKeeper& operator=(const TCanvasKeeper&) = delete;

 private:
  TCanvas* FCanvas;
  vcl::TFont FFont;
  vcl::TColor FBrushColor, FPenColor;
  vcl::TBrushStyle FBrushStyle;
  int32_t FPenWidth;
};

// The prepared text's lines: a break at CR LF, CR or LF; a break at the
// very end makes no empty line after it.
std::vector<View> SplitLines(View S) {
  std::vector<View> lines;
  size_t start = 0, i = 0;
  while (i < S.size()) {
    if (S[i] == u'\r' || S[i] == u'\n') {
      lines.push_back(S.substr(start, i - start));
      // CR LF counts as one break. "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", an
      // empty line and "b".
      i += (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // A last line with no break after it is still kept.
  if (start < S.size()) lines.push_back(S.substr(start));
  return lines;
}

// One pass over the mark-up: all state lives here, for one call.
class TEngine {
 public:
  TEngine(TCanvas* C, const TRect& Rect, const vcl::TOwnerDrawState& State, TRiDuzeHTMLCalcType CalcType,
          int32_t MouseX, int32_t MouseY, double Ratio, vcl::TColor LinkColor, int32_t Scale, int32_t HotLink)
      : C(C), FRect(Rect), FState(State), FCalc(CalcType), FMouseX(MouseX), FMouseY(MouseY),
        FRatio(SaneRatio(Ratio)), FLinkColor(LinkColor), FScale(Scale), FHotLink(HotLink) {
    // Selected or disabled drawing keeps the caller's colours: link and FONT tags then leave
    // colours alone.
    FSelected = State.Contains(vcl::odSelected) || State.Contains(vcl::odDisabled);
    // Text is drawn with a clear brush only when the canvas arrived with one and the item is not
    // selected.
    FTrans = C->Brush().Style() == vcl::bsClear && !FSelected;
    // The starting font colour, brush colour and size are what a closing FONT tag restores until a
    // FONT tag saves others.
    FRemFontColor = C->Font().Color();
    FRemBrushColor = C->Brush().Color();
    FRemFontSize = C->Font().Size();
    FTop = Rect.Top;
  }

  void Run(const String& Text) {
    // Text longer than kHtmlMaxTextLength is cut before it is prepared, which bounds the work done
    // in one call.
    const String prepared = HTMLPrepareText(Text.size() > kHtmlMaxTextLength ? Text.substr(0, kHtmlMaxTextLength)
                                                                              : Text);
    const std::vector<View> lines = SplitLines(prepared);
    for (size_t i = 0; i < lines.size(); ++i) {
      // FLast makes NewLine skip the advance after the final line; Run adds that line's height
      // itself below.
      FLast = i + 1 == lines.size();
      FCurLeft = 0;
      Line(lines[i]);
      NewLine(false);
    }
    // The last line's width is counted here, since NewLine skipped it.
    FWidth = std::max<int64_t>(FWidth, FCurLeft);
    // Starting from Rect.Top 0, two lines of 16 pixels give 16 + 16 = 32.
    FHeight = FTop + std::max(FLineMax, MaxH());
  }

  // The width is clamped to the int32 range and is never negative.
  int32_t Width() const { return int32_t(std::clamp<int64_t>(FWidth, 0, INT32_MAX)); }
  int32_t Height() const { return int32_t(std::clamp<int64_t>(FHeight, INT32_MIN, INT32_MAX)); }
  bool MouseOnLink() const { return FMouseOnLink; }
  const String& LinkName() const { return FLinkName; }
  int32_t HitLink() const { return FHitLink; }

 private:
  int32_t MaxH() { return CanvasMaxTextHeight(C); }
  // Both coordinates at most zero mean no mouse, which is how callers pass "none".
  bool HasMouse() const { return FMouseX > 0 || FMouseY > 0; }

  void Line(View L) {
    size_t pos = 0;
    while (pos < L.size()) {
      // The text before each '<' is decoded and drawn, then the tag is applied; text after the
      // last tag is drawn when the loop finds no more tags.
      const size_t lt = L.find(cTagBegin, pos);
      if (lt == View::npos) {
        Draw(HTMLDecodeEntities(L.substr(pos)));
        return;
      }
      if (lt > pos) Draw(HTMLDecodeEntities(L.substr(pos, lt - pos)));
      const size_t gt = L.find(cTagEnd, lt + 1);
      if (gt == View::npos) {  // a lone '<' disappears
        pos = lt + 1;
        continue;
      }
      // TextFollows tells Rule whether anything comes after the tag on this line.
      Tag(L.substr(lt + 1, gt - lt - 1), gt + 1 < L.size());
      pos = gt + 1;
    }
  }

  // Inner: the text between '<' and '>'.
  void Tag(View Inner, bool TextFollows) {
    // Reads past the end return a space, so a one-letter tag such as B compares its second
    // character as a space.
    auto ch = [&](size_t I) { return I < Inner.size() ? Up(Inner[I]) : u' '; };
    vcl::TFont& f = C->Font();
    if (ch(0) == u'/') {
      // Only the second character is checked, so </B> and </BOLD> both clear bold; unknown closers
      // return without touching the depth.
      switch (ch(1)) {
        case u'A':
          // A stray </A> with no open link is ignored and leaves the font as it is.
          if (!FIsLink) return;
          FIsLink = false;
          f.Assign(&FOldFont);
          break;
        case u'B': f.SetStyle(f.Style() - vcl::fsBold); break;
        case u'I': f.SetStyle(f.Style() - vcl::fsItalic); break;
        case u'U': f.SetStyle(f.Style() - vcl::fsUnderline); break;
        case u'S':
          FScript = spNormal;
          f.SetStyle(f.Style() - vcl::fsStrikeOut);
          break;
        case u'F':
          // When not selected, the colours and size saved at the start or by the last FONT tag
          // come back, and the brush goes clear.
          if (!FSelected) {
            f.SetColor(FRemFontColor);
            C->Brush().SetColor(FRemBrushColor);
            f.SetSize(FRemFontSize);
            FTrans = true;
          }
          // A subscript the font tag began ends with it.
          if (FFontScript) FScript = spNormal;
          FFontScript = false;
          break;
        default: return;
      }
      // The depth never drops below zero, so extra closing tags cannot make room for more than
      // kHtmlMaxNesting open tags.
      FDepth = std::max(0, FDepth - 1);
      return;
    }
    const char16_t c = ch(0);
    // HR draws a rule and does not count toward the nesting.
    if (c == u'H' && ch(1) == u'R') {
      Rule(Inner, TextFollows);
      return;
    }
    // Any tag starting with AL only moves the pen back to the line's left edge.
    if (c == u'A' && ch(1) == u'L') {
      FCurLeft = 0;
      return;
    }
    // Other tags are ignored. The rest count against the nesting limit, and past that limit a tag
    // has no effect at all.
    if (c != u'A' && c != u'B' && c != u'I' && c != u'U' && c != u'S' && c != u'F') return;
    if (FDepth >= kHtmlMaxNesting) return;
    switch (c) {
      case u'A': {
        bool found = false;
        String target = AttributeValue(Inner, cHREF, found);
        // An A tag without HREF is ignored completely: it neither colours text nor counts as a
        // link.
        if (!found) return;
        FIsLink = true;
        FOldFont.Assign(&f);
        if (!FSelected) f.SetColor(vcl::clBlue);
        FTempLink = std::move(target);
        // Links are numbered from 1 in text order. The number picks out the link drawn hot even
        // when targets repeat.
        FLinkIndex = ++FLinkCount;
        break;
      }
      case u'B': f.SetStyle(f.Style() + vcl::fsBold); break;
      case u'I': f.SetStyle(f.Style() + vcl::fsItalic); break;
      case u'U': f.SetStyle(f.Style() + vcl::fsUnderline); break;
      case u'S':
        // SUP and SUB set the script position; any other S tag, such as S or STRIKE, strikes the
        // text through.
        if (ch(2) == u'P') {
          FScript = spSuperscript;
        } else if (ch(2) == u'B') {
          FScript = spSubscript;
        } else {
          FScript = spNormal;
          f.SetStyle(f.Style() + vcl::fsStrikeOut);
        }
        break;
      case u'F':
        // Selected or disabled items skip FONT's attributes, though the tag still counts toward
        // the depth.
        if (!FSelected) FontTag(Inner);
        break;
      default: break;
    }
    ++FDepth;
  }

  void FontTag(View Inner) {
    vcl::TFont& f = C->Font();
    // The current colours are saved so that the matching closing tag can restore them.
    FRemFontColor = f.Color();
    FRemBrushColor = C->Brush().Color();
    bool found = false;
    const String color = AttributeValue(Inner, cCOLOR, found);
    vcl::TColor c;
    if (found && ParseColor(color, c)) f.SetColor(c);
    const String size = AttributeValue(Inner, u"SIZE", found);
    if (found) {
      // SIZE is a factor in halves of the current size: SIZE=3 on a 10-point font gives 15 and
      // SIZE=1 gives 5. A value that does not parse counts as 2, no change, and the result stays
      // between 1 and kHtmlMaxFontSize.
      int32_t n = 2;
      if (!rtl::TryStrToInt(rtl::Trim(size), n)) n = 2;
      const int64_t s = int64_t(n) * std::abs(f.Size()) / 2;
      f.SetSize(int32_t(std::clamp<int64_t>(s, 1, kHtmlMaxFontSize)));
    }
    const String align = AttributeValue(Inner, u"ALIGN", found);
    if (found) {
      // ALIGN=BOTTOM makes a subscript and any other value normal text; either way the closing
      // FONT tag ends it.
      FScript = EqualsCI(align, u"BOTTOM") ? spSubscript : spNormal;
      FFontScript = true;
    }
  }

  void Rule(View Inner, bool TextFollows) {
    vcl::TPen& pen = C->Pen();
    // In disabled drawing the rule takes the font colour.
    if (FState.Contains(vcl::odDisabled)) pen.SetColor(C->Font().Color());
    const int32_t oldWidth = pen.Width();
    bool found = false;
    int32_t w = 1;
    const String size = AttributeValue(Inner, u"SIZE", found);
    if (!found || !rtl::TryStrToInt(rtl::Trim(size), w)) w = 1;
    // With odReserved1 the width is also scaled by Scale percent: SIZE=2 at Scale 150 gives 3.
    w = std::clamp(w, 1, kHtmlMaxRuleWidth);
    if (FState.Contains(vcl::odReserved1))
      w = int32_t(std::clamp<int64_t>(std::llround(double(w) * FScale / 100.0), 1, kHtmlMaxRuleWidth));
    pen.SetWidth(w);
    if (FCalc == htmlShow) {
      // Under the tallest piece of the line so far, not through it.
      const int64_t y = FTop + std::max(FLineMax, MaxH());
      // A position far outside the int32 range skips the line but still advances the layout.
      if (y > INT32_MIN / 2 && y < INT32_MAX / 2) {
        C->MoveTo(FRect.Left, int32_t(y));
        C->LineTo(FRect.Right, int32_t(y));
      }
    }
    // The rule takes its width plus one pixel of height; NewLine then moves below the line when
    // text follows the tag.
    FTop += w + 1;
    pen.SetWidth(oldWidth);
    NewLine(TextFollows);
  }

  void Draw(const String& Seg) {
    if (Seg.empty()) return;
    vcl::TFont& f = C->Font();
    // The size is saved so it can be restored after a script piece; normalH is the line height at
    // the unscaled size.
    const int32_t size = f.Size();
    const int32_t normalH = MaxH();
    if (FScript != spNormal)
      f.SetSize(std::clamp(int32_t(std::lrint(size * FRatio)), 1, kHtmlMaxFontSize));
    const int64_t w = C->TextWidth(Seg);
    const int32_t h = MaxH();
    const int64_t x = int64_t(FRect.Left) + FCurLeft;
    int64_t y = FTop;
    // A subscript sits on the bottom of its line, a superscript on its top.
    if (FScript == spSubscript) y = FTop + normalH - h;
    // The unscaled height counts as well, so script text never makes a line shorter.
    FLineMax = std::max({FLineMax, normalH, h});
    // Only the first link piece that contains the mouse is recorded. The box is half-open at its
    // right and bottom.
    if (FIsLink && !FMouseOnLink && HasMouse() && FMouseY >= y && FMouseY < y + h && FMouseX >= x &&
        FMouseX < x + w) {
      FMouseOnLink = true;
      FLinkName = FTempLink;
      FHitLink = FLinkIndex;
    }
    if (FCalc == htmlShow && x < INT32_MAX / 2 && y > INT32_MIN / 2 && y < INT32_MAX / 2) {
      if (FTrans) C->Brush().SetStyle(vcl::bsClear);
      // A piece is hot when its link number matches the one the probe found, so every piece of
      // that link changes colour, not only the piece under the mouse.
      const bool hot = FIsLink && FHotLink > 0 && FLinkIndex == FHotLink;
      const vcl::TColor color = f.Color();
      if (hot) f.SetColor(FLinkColor);
      C->TextOut(int32_t(x), int32_t(y), Seg);
      // The colour is put back at once, so the text that follows keeps its own colour.
      if (hot) f.SetColor(color);
    }
    // The pen advances even when nothing is drawn, so measuring and drawing produce the same
    // layout.
    FCurLeft += w;
    if (FScript != spNormal) f.SetSize(size);
  }

  void NewLine(bool Always) {
    // Rule passes true when text follows the HR, so that text starts below the rule even on the
    // final line.
    if (!Always && FLast) return;
    FWidth = std::max(FWidth, FCurLeft);
    FCurLeft = 0;
    FTop += std::max(FLineMax, MaxH());
    FLineMax = 0;
  }

  TCanvas* C;
  TRect FRect;
  vcl::TOwnerDrawState FState;
  TRiDuzeHTMLCalcType FCalc;
  int32_t FMouseX, FMouseY;
  double FRatio;
  vcl::TColor FLinkColor;
  int32_t FScale;
  int32_t FHotLink;  // the link drawn in LinkColor (its index, from 1), 0 for none

  bool FSelected = false, FTrans = false, FLast = false;
  bool FIsLink = false, FMouseOnLink = false;
  bool FFontScript = false;  // the open font tag set the script position
  TScriptPosition FScript = spNormal;
  String FTempLink, FLinkName;
  int32_t FLinkIndex = 0, FLinkCount = 0, FHitLink = 0;
  int32_t FDepth = 0;
  vcl::TFont FOldFont;
  vcl::TColor FRemFontColor, FRemBrushColor;
  int32_t FRemFontSize;
  int64_t FTop = 0, FCurLeft = 0, FWidth = 0, FHeight = 0;
  int32_t FLineMax = 0;  // the tallest piece of the current line
};

}  // namespace

// --- string utilities ----------------------------------------------------------------------

String HTMLPrepareText(const String& Text) {
  String s;
  s.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    // Each CR LF pair loses its CR; then every cBR match becomes CR LF and every cHR match becomes
    // an HR tag with CR LF after it, which ends its line.
    if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') {
      ++i;
      continue;
    }
    s.push_back(Text[i]);
  }
  s = ReplaceAllCI(s, cBR, u"\r\n");
  return ReplaceAllCI(s, cHR, u"<HR>\r\n");
}

String HTMLDecodeEntities(View S) {
  String out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == u'&') {
      bool done = false;
      // Table entries are tried first, each pattern upper-cased for the comparison, then the lt
      // and gt forms; an unmatched '&' is kept as it is.
      for (const THtmlCode& code : Conversions) {
        const String pat = rtl::UpperCase(code.Html);
        if (StartsWithCI(S, i, pat)) {
          out.append(code.Text);
          i += pat.size();
          done = true;
          break;
        }
      }
      if (!done && StartsWithCI(S, i, u"&LT;")) {
        out.push_back(cLT);
        i += 4;
        done = true;
      }
      if (!done && StartsWithCI(S, i, u"&GT;")) {
        out.push_back(cGT);
        i += 4;
        done = true;
      }
      if (done) continue;
    }
    out.push_back(S[i++]);
  }
  return out;
}

String HTMLBeforeTag(String& Str, bool DeleteToTag) {
  // With DeleteToTag, the returned part is removed from Str, which is left starting at the tag, or
  // empty when there is none.
  const size_t p = Str.find(cTagBegin);
  if (p == String::npos) {
    String all = Str;
    if (DeleteToTag) Str.clear();
    return all;
  }
  String before = Str.substr(0, p);
  if (DeleteToTag) Str.erase(0, p);
  return before;
}

String HTMLDeleteTag(const String& S) {
  if (S.empty() || S[0] != cTagBegin) return S;
  // Only a string that starts with the tag opener loses its first tag; without a closing one it
  // comes back unchanged.
  const size_t p = S.find(cTagEnd);
  if (p == String::npos || p < 1) return S;
  return S.substr(p + 1);
}

char16_t GetChar(const String& S, uint16_t Pos, bool Up_) {
  // Pos counts from 1; 0, or a Pos past the end, gives a space.
  if (Pos == 0 || Pos > S.size()) return u' ';
  return Up_ ? Up(S[Pos - 1]) : S[Pos - 1];
}

int32_t CanvasMaxTextHeight(TCanvas* Canvas) {
  if (!Canvas) return 0;
  const win::HDC dc = Canvas->Handle();
  if (!dc) return 0;
  // Makes the canvas select its current font into the DC before the metrics are read.
  Canvas->RequiredState({vcl::csHandleValid, vcl::csFontValid});
  win::TEXTMETRIC tm{};
  // A failure at any step yields 0.
  if (!win::GetTextMetrics(dc, &tm)) return 0;
  return tm.tmHeight;
}

// --- the engine ------------------------------------------------------------------------------

void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                    int32_t& Width, int32_t& Height, TRiDuzeHTMLCalcType CalcType, int32_t MouseX, int32_t MouseY,
                    bool& MouseOnLink, String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor,
                    int32_t Scale) {
  // The outputs are reset first, so a null canvas returns zeros and an empty link.
  Width = 0;
  Height = 0;
  MouseOnLink = false;
  LinkName.clear();
  if (!Canvas) return;
  TCanvasKeeper keep(Canvas);
  int32_t hot = 0;
  if (CalcType == htmlShow && (MouseX > 0 || MouseY > 0)) {
    // Which link the mouse is over, so that all of it is drawn hot.
    TCanvasKeeper again(Canvas);
    TEngine probe(Canvas, Rect, State, htmlHyperLink, MouseX, MouseY, SuperSubScriptRatio, LinkColor, Scale, 0);
    probe.Run(Text);
    hot = probe.HitLink();
  }
  TEngine e(Canvas, Rect, State, CalcType, MouseX, MouseY, SuperSubScriptRatio, LinkColor, Scale, hot);
  e.Run(Text);
  Width = e.Width();
  Height = e.Height();
  MouseOnLink = e.MouseOnLink();
  LinkName = e.LinkName();
}

void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                    int32_t& Width, TRiDuzeHTMLCalcType CalcType, int32_t MouseX, int32_t MouseY, bool& MouseOnLink,
                    String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale) {
  int32_t height = 0;
  HTMLDrawTextEx(Canvas, Rect, State, Text, Width, height, CalcType, MouseX, MouseY, MouseOnLink, LinkName,
                 SuperSubScriptRatio, LinkColor, Scale);
  // For htmlCalcHeight, the one out-value carries the height instead of the width.
  if (CalcType == htmlCalcHeight) Width = height;
}

void HTMLDrawText(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale) {
  // Plain drawing passes no mouse position, so no link is drawn hot.
  HTMLDrawTextHL(Canvas, Rect, State, Text, 0, 0, SuperSubScriptRatio, LinkColor, Scale);
}

void HTMLDrawTextHL(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                    int32_t MouseX, int32_t MouseY, double SuperSubScriptRatio, vcl::TColor LinkColor,
                    int32_t Scale) {
  int32_t w = 0;
  bool on = false;
  String link;
  HTMLDrawTextEx(Canvas, Rect, State, Text, w, htmlShow, MouseX, MouseY, on, link, SuperSubScriptRatio, LinkColor,
                 Scale);
}

int32_t HTMLTextWidth(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                      double SuperSubScriptRatio, int32_t Scale) {
  int32_t w = 0;
  bool on = false;
  String link;
  HTMLDrawTextEx(Canvas, Rect, State, Text, w, htmlCalcWidth, 0, 0, on, link, SuperSubScriptRatio, vcl::clNone,
                 Scale);
  return w;
}

int32_t HTMLTextHeight(TCanvas* Canvas, const String& Text, double SuperSubScriptRatio, int32_t Scale) {
  int32_t h = 0;
  bool on = false;
  String link;
  HTMLDrawTextEx(Canvas, TRect{0, 0, 0, 0}, {}, Text, h, htmlCalcHeight, 0, 0, on, link, SuperSubScriptRatio,
                 vcl::clNone, Scale);
  // Empty text measures 0, so the font's height is used; one pixel is added to every result, so 16
  // becomes 17.
  if (h == 0) h = CanvasMaxTextHeight(Canvas);
  return h + 1;
}

namespace {

// The link at (MouseX, MouseY): its number in the text (from 1; 0 for
// none) and its target.
int32_t LinkIndexAt(TCanvas* Canvas, const TRect& Rect, const String& Text, int32_t MouseX, int32_t MouseY,
                    double Ratio, String& LinkName) {
  LinkName.clear();
  if (!Canvas) return 0;
  TCanvasKeeper keep(Canvas);
  // Runs a hit test with no state and scale 100; HitLink stays 0 when the point misses every link.
  TEngine e(Canvas, Rect, {}, htmlHyperLink, MouseX, MouseY, Ratio, vcl::clNone, 100, 0);
  e.Run(Text);
  LinkName = e.LinkName();
  return e.HitLink();
}

}  // namespace

bool IsHyperLinkEx(TCanvas* Canvas, const TRect& Rect, const String& Text, int32_t MouseX, int32_t MouseY,
                   String& HyperLink, vcl::TColor LinkColor, double SuperSubScriptRatio) {
  int32_t w = 0;
  bool on = false;
  HTMLDrawTextEx(Canvas, Rect, {}, Text, w, htmlHyperLink, MouseX, MouseY, on, HyperLink, SuperSubScriptRatio,
                 LinkColor, 100);
  return on;
}

bool IsHyperLink(TCanvas* Canvas, const TRect& Rect, const String& Text, int32_t MouseX, int32_t MouseY,
                 String& HyperLink, vcl::TColor LinkColor) {
  return IsHyperLinkEx(Canvas, Rect, Text, MouseX, MouseY, HyperLink, LinkColor, DefaultSuperSubScriptRatio);
}

void ItemHTDraw(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale) {
  HTMLDrawText(Canvas, Rect, State, Text, SuperSubScriptRatio, LinkColor, Scale);
}
void ItemHTDrawEx(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  int32_t& Width, TRiDuzeHTMLCalcType CalcType, int32_t MouseX, int32_t MouseY, bool& MouseOnLink,
                  String& LinkName, double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale) {
  HTMLDrawTextEx(Canvas, Rect, State, Text, Width, CalcType, MouseX, MouseY, MouseOnLink, LinkName,
                 SuperSubScriptRatio, LinkColor, Scale);
}
void ItemHTDrawHL(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                  int32_t MouseX, int32_t MouseY, double SuperSubScriptRatio, vcl::TColor LinkColor, int32_t Scale) {
  HTMLDrawTextHL(Canvas, Rect, State, Text, MouseX, MouseY, SuperSubScriptRatio, LinkColor, Scale);
}
int32_t ItemHTWidth(TCanvas* Canvas, const TRect& Rect, const vcl::TOwnerDrawState& State, const String& Text,
                    double SuperSubScriptRatio, int32_t Scale) {
  return HTMLTextWidth(Canvas, Rect, State, Text, SuperSubScriptRatio, Scale);
}
int32_t ItemHTHeight(TCanvas* Canvas, const String& Text, double SuperSubScriptRatio, int32_t Scale) {
  return HTMLTextHeight(Canvas, Text, SuperSubScriptRatio, Scale);
}

// --- TRiDuzeCustomHtmlLabel -------------------------------------------------------------------

namespace {

// A canvas with the label's painting font for measuring and hit tests (a
// device context needs pixels: one).
class TLabelMeasure {
 public:
  explicit TLabelMeasure(const vcl::TFont& Font) {
    // A 1-by-1 bitmap gives a DC for measuring. The style is cleared as in PaintText, so hit tests
    // measure the same font the label draws.
    FBitmap.SetSize(1, 1);
    FCanvas = std::make_unique<vcl::TBitmap32Canvas>(FBitmap);
    FCanvas->Canvas().Font().Assign(&Font);
    FCanvas->Canvas().Font().SetStyle({});
    FCanvas->Canvas().Brush().SetStyle(vcl::bsClear);
  }
  TCanvas* Canvas() { return &FCanvas->Canvas(); }

 private:
  gr32::TBitmap32 FBitmap;
  std::unique_ptr<vcl::TBitmap32Canvas> FCanvas;
};

}  // namespace

TRiDuzeCustomHtmlLabel::TRiDuzeCustomHtmlLabel(vcl::TComponent* AOwner) : TRiDuzeCustomLabel(AOwner) {}

void TRiDuzeCustomHtmlLabel::SetSuperSubScriptRation(double Value) {
  // The ratio is made sane before the comparison, so an invalid value whose fallback equals the
  // current ratio changes nothing.
  Value = SaneRatio(Value);
  if (Value == FSuperSubScriptRatio) return;
  FSuperSubScriptRatio = Value;
  AdjustBounds();
  Invalidate();
}

TRect TRiDuzeCustomHtmlLabel::ComputeLayoutRect(TCanvas* Canvas) {
  TRect R = ClientRect();
  const int32_t cw = R.Width(), ch = R.Height();
  // The width and height come from measuring passes at scale 100. Alignment moves only Left and
  // Top: a client width of 100 and a text width of 40, centred, give Left 30.
  const int32_t tw = HTMLTextWidth(Canvas, R, {}, Caption(), FSuperSubScriptRatio, 100);
  const int32_t th = HTMLTextHeight(Canvas, Caption(), FSuperSubScriptRatio, 100);
  switch (AlignmentHorizontal()) {
    case taRightJustify: R.Left = cw - tw; break;
    case taCenter: R.Left = (cw - tw) / 2; break;
    default: break;
  }
  switch (AlignmentVertical()) {
    case taAlignBottom: R.Top = ch - th; break;
    case taVerticalCenter: R.Top = (ch - th) / 2; break;
    default: break;
  }
  // Kept for MouseMove and MouseUp, which hit-test against the layout of the last paint.
  FLayoutRect = R;
  return R;
}

void TRiDuzeCustomHtmlLabel::PaintText(gr32::TBitmap32* Bmp32) {
  // An empty bitmap has nothing to draw on.
  if (Bmp32->Empty()) return;
  vcl::TBitmap32Canvas tb(*Bmp32);
  TCanvas& c = tb.Canvas();
  c.Font().Assign(&Font());
  c.Font().SetStyle({});
  c.Brush().SetStyle(vcl::bsClear);
  TRect R = ComputeLayoutRect(&c);
  if (Enabled()) {
    HTMLDrawTextHL(&c, R, {}, Caption(), FMouseX, FMouseY, FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
  } else {
    // A disabled caption is drawn twice: a highlight copy one pixel down and right, then the
    // shadow copy at the layout position.
    R.Offset(1, 1);
    c.Font().SetColor(vcl::clBtnHighlight);
    HTMLDrawText(&c, R, {vcl::odDisabled}, Caption(), FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
    R.Offset(-1, -1);
    c.Font().SetColor(vcl::clBtnShadow);
    HTMLDrawText(&c, R, {vcl::odDisabled}, Caption(), FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
  }
}

void TRiDuzeCustomHtmlLabel::AdjustBounds() {
  // Runs only when auto-size is allowed; both measurements use a scratch canvas with the label's
  // font.
  if (!CanAutoSize()) return;
  TLabelMeasure m(Font());
  const int32_t w = HTMLTextWidth(m.Canvas(), TRect{0, 0, 0, 0}, {}, Caption(), FSuperSubScriptRatio, 100);
  const int32_t h = HTMLTextHeight(m.Canvas(), Caption(), FSuperSubScriptRatio, 100);
  SetBounds(Left(), Top(), w, h);
}

void TRiDuzeCustomHtmlLabel::Loaded() {
  TRiDuzeCustomLabel::Loaded();
  // Sizes the label once after streaming, when its caption and font are known.
  AdjustBounds();
}

bool TRiDuzeCustomHtmlLabel::LinkAt(int32_t X, int32_t Y, String& LinkName) {
  TLabelMeasure m(Font());
  // Any link number above 0 means the point lies on a link.
  return LinkIndexAt(m.Canvas(), FLayoutRect, Caption(), X, Y, FSuperSubScriptRatio, LinkName) > 0;
}

void TRiDuzeCustomHtmlLabel::MouseMove(vcl::TShiftState Shift, int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  // The hover state is brought up to date first, so that OnMouseMove sees
  // the link under the mouse now.
  String link;
  TLabelMeasure m(Font());
  // The hit test uses the layout rectangle of the last paint.
  const int32_t index = LinkIndexAt(m.Canvas(), FLayoutRect, Caption(), X, Y, FSuperSubScriptRatio, link);
  const bool hovered = index > 0;
  const vcl::TCursor cursor = hovered ? vcl::crHandPoint : vcl::crDefault;
  if (cursor != Cursor()) SetCursor(cursor);  // the pointer changes now, not at the next move
  // Two links may share a target: the one drawn hot is told by its number.
  if (hovered != FHyperlinkHovered || link != FOldLinkName || index != FHoverIndex) {
    FHyperlinkHovered = hovered;
    FOldLinkName = link;
    FHoverIndex = index;
    Invalidate();
  }
  TRiDuzeCustomLabel::MouseMove(Shift, X, Y);
}

void TRiDuzeCustomHtmlLabel::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  TRiDuzeCustomLabel::MouseUp(Button, Shift, X, Y);
  // Buttons that are not in FHyperLinkMouseButtons get only the base handling.
  if (!FHyperLinkMouseButtons.Contains(Button)) return;
  String link;
  // Only a release over a link raises FOnHyperLinkClick, with that link's target.
  if (LinkAt(X, Y, link) && FOnHyperLinkClick) FOnHyperLinkClick(this, link);
}

void TRiDuzeCustomHtmlLabel::WndProc(TMessage& Message) {
  if (Message.Msg == win::CM_MOUSELEAVE) {
    // Zeroed coordinates mean "no mouse" to the engine, so the next paint draws no link hot.
    FMouseX = 0;
    FMouseY = 0;
    TRiDuzeCustomLabel::WndProc(Message);
    if (FHyperlinkHovered) {
      FHyperlinkHovered = false;
      FOldLinkName.clear();
      FHoverIndex = 0;
      Invalidate();
    }
    return;
  }
  TRiDuzeCustomLabel::WndProc(Message);
}

}  // namespace riduze
