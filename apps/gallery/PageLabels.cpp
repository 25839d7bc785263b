// The "Labels" page: the skinned plain label in its layouts (nine
// alignments, word wrap, ellipsis, glow, a rounded coloured background,
// disabled) and the mark-up label (styles, colours, sizes, scripts, rules
// and links). Clicking a link names its target in the page's status line;
// pointing at one turns it red and shows the hand.

#include <memory>
#include <stdexcept>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "src/controls/uRiDuzeHtmlLabel.h"
#include "src/controls/uRiDuzeLabel.h"

namespace gallery {

using namespace vcl;
using riduze::TRiDuzeHtmlLabel;
using riduze::TRiDuzeLabel;

namespace {

// AutoSize is switched off before the bounds so R holds. Callers that want the label to grow turn
// it back on afterwards. The caption is set last.
TRiDuzeLabel* Plain(TComponent* O, TWinControl* Parent, const String& Caption, TRect R,
                    int32_t Size = theme::BodySize, TColor Color = theme::Text) {
  auto* l = new TRiDuzeLabel(O);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), Size, Color);
  l->SetAutoSize(false);
  l->SetBoundsRect(R);
  l->SetCaption(Caption);
  return l;
}

TTextLabel* Note(TComponent* O, TWinControl* Parent, const String& Text, TRect R) {
  auto* l = new TTextLabel(O);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), theme::SmallSize, theme::TextFaint, {fsBold});
  l->SetCaption(Text);
  l->SetBoundsRect(R);
  return l;
}

// Nine boxes, one per pair of alignments, each a label inside a well.
void BuildAlignments(TComponent* O, TWinControl* Card, int32_t X, int32_t Y, int32_t BoxW, int32_t BoxH) {
  // Columns index the horizontal arrays and rows the vertical ones. For example, r = 1, c = 2
  // gives "Middle right".
  const riduze::TAlignment hs[] = {riduze::taLeftJustify, riduze::taCenter, riduze::taRightJustify};
  const riduze::TVerticalAlignment vs[] = {riduze::taAlignTop, riduze::taVerticalCenter, riduze::taAlignBottom};
  const char16_t* hn[] = {u"left", u"centre", u"right"};
  const char16_t* vn[] = {u"Top", u"Middle", u"Bottom"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      auto* well = new TCard(O);
      well->SetParent(Card);
      well->SetFillColor(theme::Well);
      well->SetBorderColor(theme::Line);
      // Boxes at 6-pixel gaps. With a box width of 100, columns start at X, X + 106 and X + 212.
      well->SetBounds(X + c * (BoxW + 6), Y + r * (BoxH + 6), BoxW, BoxH);
      // The label is inset 6 pixels horizontally and 3 vertically inside its well.
      TRiDuzeLabel* l = Plain(O, well, String(vn[r]) + u" " + hn[c], Bounds(6, 3, BoxW - 12, BoxH - 6),
                              theme::SmallSize, theme::TextMuted);
      l->SetAlignmentHorizontal(hs[c]);
      l->SetAlignmentVertical(vs[r]);
    }
}

}  // namespace

void BuildLabelsPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;

  // --- plain labels ---
  auto* plain = MakeCard(O, content, u"Label", Bounds(left, 16, width, 218));
  const int32_t boxW = 100, boxH = 40;
  Note(O, plain, u"ALIGNMENT", Bounds(18, 42, 200, 16));
  BuildAlignments(O, plain, 18, 62, boxW, boxH);

  // The right column starts after the three boxes plus 18 pixels: 18 + 3 * 106 + 18 = 354. cw runs
  // to an 18-pixel inset on the right.
  const int32_t cx = 18 + 3 * (boxW + 6) + 18, cw = width - cx - 18;
  Note(O, plain, u"WORD WRAP", Bounds(cx, 42, 200, 16));
  TRiDuzeLabel* wrap = Plain(O, plain,
                             u"A long caption wraps at words to the label's width, and the label grows to hold "
                             u"every line.",
                             Bounds(cx, 60, cw, 20));
  wrap->SetWordWap(true);
  // AutoSize comes back on after word wrap, so the 20-pixel height passed to Plain is only a
  // starting size.
  wrap->SetAutoSize(true);

  Note(O, plain, u"ELLIPSIS", Bounds(cx, 100, 200, 16));
  TRiDuzeLabel* dots = Plain(O, plain, u"C:\\Users\\Shared\\Documents\\Reports\\2026\\Summary.pdf",
                             Bounds(cx, 118, cw, 18));
  dots->SetEllipsisPosition(riduze::epPathEllipsis);
  TRiDuzeLabel* endDots = Plain(
      O, plain, u"An end ellipsis shortens a caption that does not fit into its label, however long it grows",
      Bounds(cx, 138, cw, 18));
  endDots->SetEllipsisPosition(riduze::epEndEllipsis);

  Note(O, plain, u"GLOW, BACKGROUND, DISABLED", Bounds(cx, 162, 300, 16));
  TRiDuzeLabel* glow = Plain(O, plain, u"Glowing", Bounds(cx - 2, 181, 74, 24), theme::HeadingSize);
  glow->Light()->SetActive(true);
  glow->Light()->SetColor(Rgb(0xFF, 0xD8, 0x4A));
  glow->Light()->SetBlurRadius(3);
  glow->SetAlignmentHorizontal(riduze::taCenter);
  glow->SetAlignmentVertical(riduze::taVerticalCenter);
  // A 22-pixel-tall badge with a round size of 11, half its height.
  TRiDuzeLabel* badge = Plain(O, plain, u"New", Bounds(cx + 84, 182, 52, 22), theme::SmallSize, theme::AccentText);
  badge->Font().SetStyle({fsBold});
  badge->SetRoundBackground(true);
  badge->SetRoundSize(11);
  badge->SetColor(theme::Accent);
  badge->SetAlignmentHorizontal(riduze::taCenter);
  badge->SetAlignmentVertical(riduze::taVerticalCenter);
  TRiDuzeLabel* soft = Plain(O, plain, u"Beta", Bounds(cx + 144, 182, 52, 22), theme::SmallSize, theme::Accent);
  soft->SetRoundBackground(true);
  soft->SetRoundSize(11);
  soft->SetColor(theme::AccentSoft);
  soft->SetAlignmentHorizontal(riduze::taCenter);
  soft->SetAlignmentVertical(riduze::taVerticalCenter);
  // Takes the rest of the row after the badges, starting at cx + 212.
  TRiDuzeLabel* off = Plain(O, plain, u"Disabled label", Bounds(cx + 212, 181, cw - 212, 24));
  off->SetAlignmentVertical(riduze::taVerticalCenter);
  off->SetEnabled(false);

  // --- mark-up labels ---
  auto* markup = MakeCard(O, content, u"Mark-up label", Bounds(left, 248, width, 206));
  // Two columns inside the 18-pixel insets with a 24-pixel gutter.
  const int32_t half = (width - 36 - 24) / 2;

  Note(O, markup, u"STYLES, COLOURS, SIZES, SCRIPTS", Bounds(18, 42, half, 16));
  auto* styles = new TRiDuzeHtmlLabel(O);
  styles->SetParent(markup);
  theme::SetFont(styles->Font(), theme::BodySize, theme::Text);
  styles->SetBounds(18, 60, half, 20);
  styles->SetCaption(
      u"<b>Bold</b>, <i>italic</i>, <u>underlined</u> and <s>struck</s> text<br>"
      u"<font color=#D17F2F>Blue</font>, <font color=#2E9A3C>green</font>, <font color=clRed>red</font> "
      u"and <font size=3>larger</font><br>"
      u"H<sub>2</sub>O, r<sup>2</sup> \u00D7 \u03C0, AT&amp;T&reg; &copy; 2026, &lt;tags&gt; as text");

  Note(O, markup, u"RULES AND LINKS", Bounds(18, 128, half, 16));
  auto* links = new TRiDuzeHtmlLabel(O);
  // Named so the page script can Find it.
  links->SetName(u"LabelsLinks");
  links->SetParent(markup);
  theme::SetFont(links->Font(), theme::BodySize, theme::Text);
  links->SetBounds(18, 146, half, 20);
  links->SetCaption(
      u"Open the <a href=\"home\">home page</a> or the <a href=\"docs/labels\">label guide</a><hr>"
      u"or <b><a href=\"mailto:support@example.com\">write to support</a></b>");

  // The second column starts after the first column plus the gutter and runs to the 18-pixel right
  // inset.
  const int32_t sx = 18 + half + 24, sw = width - sx - 18;
  Note(O, markup, u"LAST LINK CLICKED", Bounds(sx, 42, sw, 16));
  TRiDuzeLabel* status = Plain(O, markup, u"None yet: click a link.", Bounds(sx, 60, sw, 20));
  status->SetName(u"LabelsStatus");
  TRiDuzeLabel* pointer = Plain(O, markup, u"Point at a link: it turns red and the pointer becomes a hand.",
                                Bounds(sx, 82, sw, 20), theme::SmallSize, theme::TextMuted);
  pointer->SetWordWap(true);
  pointer->SetAutoSize(true);

  // Shows the link's target, not its text. For example, clicking "label guide" shows
  // "docs/labels".
  links->SetOnHyperLinkClick([status](TObject*, const String& Link) { status->SetCaption(Link); });
  // Rewrites the hint on every mouse move, using the hover state the label itself keeps.
  links->SetOnMouseMove([links, pointer](TObject*, TShiftState, int, int) {
    pointer->SetCaption(links->HyperlinkHovered()
                            ? u"The pointer is a hand over \u201C" + links->HoveredLink() + u"\u201D, drawn in red."
                            : String(u"Point at a link: it turns red and the pointer becomes a hand."));
  });

  Note(O, markup, u"DISABLED", Bounds(sx, 128, sw, 16));
  auto* off2 = new TRiDuzeHtmlLabel(O);
  off2->SetParent(markup);
  theme::SetFont(off2->Font(), theme::BodySize, theme::Text);
  off2->SetBounds(sx, 146, sw, 20);
  off2->SetCaption(u"A <b>disabled</b> mark-up label with a <a href=x>link</a>");
  off2->SetEnabled(false);

  // The mark-up card ends at 454, plus 16 pixels.
  P.SetContentHeight(470);
}

void ScriptLabelsPage(TPageScript& S) {
  auto* links = S.Find<TRiDuzeHtmlLabel>(u"LabelsLinks");
  // A link clicked (the status names it), then the pointer resting on
  // another: red, with the hand.
  auto linkPoint = [links](const char16_t* Target) -> vcl::TPoint {
    const int32_t h = links->Height();
    for (int32_t y = 1; y < h; y += 2)
      for (int32_t x = 1; x < links->Width(); x += 2) {
        String link;
        if (links->LinkAt(x, y, link) && link == Target) return {x + 6, y + 4};
      }
    // Throwing stops the script if the caption no longer holds the target.
    throw std::runtime_error("gallery: a link of the labels page is missing");
  };
  const vcl::TPoint docs = linkPoint(u"docs/labels");
  S.Hover(links, docs.X, docs.Y);
  // The press and release at the hovered point make the click, and Pump delivers it before the
  // second hover moves the mouse on.
  S.Desktop().MouseDown();
  S.Desktop().MouseUp();
  S.Desktop().Pump();
  const vcl::TPoint mail = linkPoint(u"mailto:support@example.com");
  S.Hover(links, mail.X, mail.Y);
  // Ends with the pointer resting on the mail link.
  S.Wait(50);
}

}  // namespace gallery
