// The "Forms and controls" page: the platform's plain controls at work. A
// profile card with fields (focus, typing, Tab order) and a default button;
// a small window made of aligned panels with an anchored button; a row of
// buttons in their states, counting their clicks.

#include <memory>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Win.h"

namespace gallery {

using namespace vcl;

namespace {

// Same as the checks page's helper but without layout centring. Callers that want centring set it
// on the result.
TTextLabel* Label(TComponent* Owner, TWinControl* Parent, const String& Text, TRect R, int32_t Size = theme::BodySize,
                  TColor Color = theme::Text, TFontStyles Style = {}) {
  auto* l = new TTextLabel(Owner);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), Size, Color, Style);
  l->SetCaption(Text);
  l->SetBoundsRect(R);
  return l;
}

TPushButton* Button(TComponent* Owner, TWinControl* Parent, const char16_t* Name, const String& Caption, TRect R,
                    TButtonKind Kind = TButtonKind::Plain) {
  auto* b = new TPushButton(Owner);
  b->SetName(Name);
  b->SetParent(Parent);
  b->SetCaption(Caption);
  b->SetKind(Kind);
  b->SetBoundsRect(R);
  return b;
}

// Size becomes the height for top and bottom panels and the width for left and right panels. It is
// ignored for alClient. The size is set before the alignment.
TSurface* Panel(TComponent* Owner, TWinControl* Parent, TColor Color, TAlign Align, int32_t Size) {
  auto* p = new TSurface(Owner);
  p->SetParent(Parent);
  p->SetColor(Color);
  if (Align == alTop || Align == alBottom)
    p->SetHeight(Size);
  else if (Align == alLeft || Align == alRight)
    p->SetWidth(Size);
  p->SetAlign(Align);
  return p;
}

// The profile card: two fields in tab order, Cancel and a default Save.
void BuildProfile(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  auto* card = MakeCard(O, Content, u"Profile", R);
  const int32_t l = 18, w = R.Width() - 36;
  Label(O, card, u"Full name", Bounds(l, 44, w, 18), theme::SmallSize, theme::TextMuted, {fsBold});
  // The field names let the page script Find them.
  auto* name = new TTextEdit(O);
  name->SetName(u"FormsName");
  name->SetParent(card);
  name->SetPlaceholder(u"Your name");
  name->SetBounds(l, 64, w, 32);
  Label(O, card, u"E-mail", Bounds(l, 108, w, 18), theme::SmallSize, theme::TextMuted, {fsBold});
  auto* mail = new TTextEdit(O);
  mail->SetName(u"FormsMail");
  mail->SetParent(card);
  mail->SetPlaceholder(u"name@example.com");
  mail->SetBounds(l, 128, w, 32);
  Label(O, card, u"Tab moves between the fields and buttons; Enter or Space clicks the focused button.",
        Bounds(l, 168, w, 36), theme::SmallSize, theme::TextFaint)
      ->SetWordWrap(true);

  // The buttons sit 50 pixels above the card's bottom, so a 32-tall button leaves 18 pixels below
  // it.
  const int32_t by = R.Height() - 50;
  auto* remove = Button(O, card, u"FormsRemove", u"Remove", Bounds(l, by, 84, 32), TButtonKind::Subtle);
  remove->SetEnabled(false);
  // Right-aligned pair: 18-pixel inset, Save's 88, a 10-pixel gap, then Cancel's 88. For example,
  // a 300-wide card puts Cancel at 96 and Save at 194.
  auto* cancel = Button(O, card, u"FormsCancel", u"Cancel", Bounds(R.Width() - 18 - 88 - 10 - 88, by, 88, 32));
  auto* save = Button(O, card, u"FormsSave", u"Save", Bounds(R.Width() - 18 - 88, by, 88, 32), TButtonKind::Default);
  cancel->SetOnClick([Feedback, name, mail](TObject*) {
    name->SetText(u"");
    mail->SetText(u"");
    Feedback->SetCaption(u"Cancel cleared the profile.");
  });
  // Only the name is read, and the e-mail field plays no part. An empty name gives the "no name
  // yet" message.
  save->SetOnClick([Feedback, name](TObject*) {
    // The explicit String gives both branches of ?: one type, since the other branch is a String
    // built by concatenation.
    Feedback->SetCaption(name->Text().empty() ? String(u"Save: the profile has no name yet.")
                                              : u"Saved the profile of " + name->Text() + u".");
  });
}

// A small window of aligned panels: toolbar on top, navigation on the
// left, a status line at the bottom, the client panel filling the rest.
void BuildLayout(TComponent* O, TWinControl* Content, TRect R) {
  auto* card = MakeCard(O, Content, u"Aligned panels", R);

  auto* window = new TSurface(O);
  window->SetParent(card);
  window->SetColor(theme::Line);  // the one-pixel frame shows between the padding
  window->SetPadding(1);
  // An 18-pixel inset at the sides and 44 pixels from the top below the heading. Height minus 62
  // leaves 18 pixels at the bottom.
  window->SetBounds(18, 44, R.Width() - 36, R.Height() - 62);

  TSurface* toolbar = Panel(O, window, theme::Sidebar, alTop, 40);
  toolbar->SetEdges({TEdge::Bottom}, theme::Line);
  const char16_t* tools[] = {u"New", u"Open", u"Share"};
  const char16_t* toolNames[] = {u"FormsToolNew", u"FormsToolOpen", u"FormsToolShare"};
  for (int i = 0; i < 3; ++i) {
    // Buttons 64 wide with 4-pixel gaps, at x = 6, 74 and 142.
    TPushButton* b = Button(O, toolbar, toolNames[i], tools[i], Bounds(6 + i * 68, 5, 64, 29), TButtonKind::Subtle);
    // The toolbar buttons leave the tab order, so Tab skips them.
    b->SetTabStop(false);
  }

  TSurface* status = Panel(O, window, theme::Sidebar, alBottom, 26);
  status->SetEdges({TEdge::Top}, theme::Line);
  Label(O, status, u"3 conversations  \u00B7  synced", Bounds(10, 1, 220, 25), theme::SmallSize, theme::TextMuted)
      ->SetLayoutCenter(true);

  TSurface* nav = Panel(O, window, theme::Well, alLeft, 96);
  nav->SetEdges({TEdge::Right}, theme::Line);
  const char16_t* folders[] = {u"Inbox", u"Drafts", u"Sent", u"Archive"};
  for (int i = 0; i < 4; ++i)
    Label(O, nav, folders[i], Bounds(12, 10 + i * 26, 80, 22), theme::BodySize, i == 0 ? theme::Accent : theme::TextMuted,
          i == 0 ? TFontStyles{fsBold} : TFontStyles{})
        ->SetLayoutCenter(true);

  // alClient, so Panel ignores the 0 size.
  TSurface* client = Panel(O, window, theme::Page, alClient, 0);
  auto* text = Label(O, client,
                     u"Top, left and bottom panels take their room first; this client panel fills the rest. "
                     u"Reply is anchored to its corner.",
                     Bounds(12, 10, client->Width() - 24, 90), theme::SmallSize, theme::TextMuted);
  text->SetWordWrap(true);
  text->SetAnchors({akLeft, akTop, akRight});
  TPushButton* reply =
      Button(O, client, u"FormsReply", u"Reply", Bounds(client->Width() - 80, client->Height() - 40, 70, 30));
  reply->SetAnchors({akRight, akBottom});
}

}  // namespace

void BuildFormsPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  const int32_t half = (width - 20) / 2;

  // The line every button reports to.
  auto* feedback = new TTextLabel(O);
  // Created and named first so the profile handlers and button handlers can capture it. It is
  // parented and styled only after the Buttons card exists.
  feedback->SetName(u"FormsFeedback");

  // Both top cards are 270 tall at y = 20. The second starts 20 pixels to the right of the first.
  BuildProfile(O, content, Bounds(left, 20, half, 270), feedback);
  BuildLayout(O, content, Bounds(left + half + 20, 20, width - half - 20, 270));

  // At y = 310: the top cards end at 290, plus a 20-pixel gap.
  auto* buttons = MakeCard(O, content, u"Buttons", Bounds(left, 310, width, 140));
  struct TSpec {
    const char16_t* Name;
    const char16_t* Caption;
    TButtonKind Kind;
    bool Enabled;
    const char16_t* Note;  // what the button shows, under it
  };
  const TSpec specs[] = {
      {u"FormsOpen", u"Open\u2026", TButtonKind::Plain, true, u"plain"},
      {u"FormsPrint", u"Print", TButtonKind::Plain, true, u"plain"},
      {u"FormsExport", u"Export", TButtonKind::Default, true, u"default"},
      {u"FormsHelp", u"Help", TButtonKind::Subtle, true, u"subtle"},
      {u"FormsArchive", u"Archive", TButtonKind::Plain, false, u"disabled"},
  };
  // Each button is 100 wide and the step is 112, leaving a 12-pixel gap. The fifth button starts
  // at 18 + 4 * 112 = 466.
  int32_t x = 18;
  for (const TSpec& s : specs) {
    TPushButton* b = Button(O, buttons, s.Name, s.Caption, Bounds(x, 44, 100, 32), s.Kind);
    b->SetEnabled(s.Enabled);
    Label(O, buttons, s.Note, Bounds(x, 80, 100, 18), theme::SmallSize, theme::TextFaint)
        ->SetAlignment(TTextAlign::Center);
    // Caption and Clicks are read from b when the click arrives. With Clicks() equal to 3 on
    // Print, the text is "You clicked Print (3 times).", and with 1 it says "time".
    b->SetOnClick([feedback, b](TObject*) {
      feedback->SetCaption(u"You clicked " + b->Caption() + u" (" + rtl::IntToStr(b->Clicks()) +
                           (b->Clicks() == 1 ? u" time)." : u" times)."));
    });
    x += 112;
  }
  feedback->SetParent(buttons);
  theme::SetFont(feedback->Font(), theme::SmallSize, theme::TextMuted);
  feedback->SetCaption(u"Point at a button, press it, or Tab to it and press Space: the last click shows here.");
  // Placed below the notes, which occupy 80 to 98.
  feedback->SetBounds(18, 104, width - 36, 22);
  feedback->SetLayoutCenter(true);

  // The Buttons card ends at 450, plus 20 pixels.
  P.SetContentHeight(310 + 140 + 20);
}

void ScriptFormsPage(TPageScript& S) {
  // Typing into both fields (Tab between them), a click on Export, which
  // keeps the focus and is held down by Space, and Print under the mouse.
  S.Click(S.Find<TControl>(u"FormsName"));
  S.Type(u"Ada Lovelace");
  // Relies on the e-mail field coming after the name field in tab order, so the second Type lands
  // in FormsMail.
  S.Key(win::VK_TAB);
  S.Type(u"ada@example.org");
  S.Click(S.Find<TControl>(u"FormsExport"));
  // KeyDown has no matching key release, so the script ends with Space still held on Export.
  S.KeyDown(win::VK_SPACE);
  S.Hover(S.Find<TControl>(u"FormsPrint"));
}

}  // namespace gallery
