// The "Check boxes, radio boxes, switches" page: the skinned two-state
// controls. Check boxes in their states (a disabled pair, a glowing
// caption), two radio groups side by side on one card (each its own
// GroupIndex, so checking one leaves the other alone), and switches with
// and without captions. Every change is reported on the page.

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzeCheckBox.h"
#include "src/controls/uRiDuzeRadioBox.h"
#include "src/controls/uRiDuzeSwitchButton.h"

namespace gallery {

using namespace vcl;
using riduze::TRiDuzeCheckBox;
using riduze::TRiDuzeRadioBox;
using riduze::TRiDuzeSwitchButton;

namespace {

// Row pitch for the stacked controls. Each control is 20 pixels tall, so 8 pixels separate
// neighbours. For example, the five table rows start at HeadingHeight + 8, which puts the glow box
// at HeadingHeight + 8 + 5 * 28.
constexpr int32_t kRow = 28;  // pixels from one control's top to the next

// Creates a themed text label owned by Owner inside Parent, with layout centring switched on.
// Callers that need wrapped text, such as the radio hint, switch the centring off again on the
// returned label.
TTextLabel* Label(TComponent* Owner, TWinControl* Parent, const String& Text, TRect R, int32_t Size = theme::BodySize,
                  TColor Color = theme::Text, TFontStyles Style = {}) {
  auto* l = new TTextLabel(Owner);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), Size, Color, Style);
  l->SetCaption(Text);
  l->SetBoundsRect(R);
  l->SetLayoutCenter(true);
  return l;
}

// Places any captioned control type that has these setters. The name lets the page script find the
// control again with Find, and the body font keeps all controls on the page alike.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, const char16_t* Name, const String& Caption, TRect R) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetCaption(Caption);
  theme::SetFont(c->Font(), theme::BodySize, theme::Text);
  c->SetBoundsRect(R);
  return c;
}

// Reports a control's new state on the page's status line.
TNotifyEvent Reporter(TTextLabel* Status, const String& What, const std::function<bool()>& On) {
  // The lambda copies the label pointer, the caption and the state getter, so it outlives the
  // caller's temporaries. For example, unchecking "Remember this device" shows "Remember this
  // device: off".
  return [Status, What, On](TObject*) { Status->SetCaption(What + (On() ? u": on" : u": off")); };
}

void BuildCheckBoxes(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Status) {
  TCard* card = MakeCard(O, Content, u"Check boxes", R);
  // l and w leave an 18-pixel inset on both sides of the card.
  const int32_t l = 18, w = R.Width() - 36;
  int32_t y = TCard::HeadingHeight + 8;
  struct {
    const char16_t* Name;
    const char16_t* Caption;
    bool Checked, Enabled;
  } rows[] = {
      {u"ChecksNewsletter", u"Send me the newsletter", true, true},
      {u"ChecksRemember", u"Remember this device", false, true},
      {u"ChecksStartup", u"Start with the system", false, true},
      {u"ChecksMobile", u"Sync over mobile data (disabled)", false, false},
      {u"ChecksBackup", u"Back up every night (disabled)", true, false},
  };
  // Each row gets its state and enabled flag before its handler is attached, so setting the
  // initial state cannot reach the status line through this handler.
  for (const auto& k : rows) {
    auto* c = Place<TRiDuzeCheckBox>(O, card, k.Name, k.Caption, Bounds(l, y, w, 20));
    c->SetChecked(k.Checked);
    c->SetEnabled(k.Enabled);
    // The getter captures c and reads the live state when the event fires, not the table's initial
    // Checked value.
    c->SetOnChanged(Reporter(Status, k.Caption, [c] { return c->Checked(); }));
    y += kRow;
  }
  auto* glow = Place<TRiDuzeCheckBox>(O, card, u"ChecksGlow", u"A caption with a glow", Bounds(l, y, w, 20));
  glow->Light()->SetActive(true);
  glow->Light()->SetColor(Rgb(0xFF, 0xE0, 0x66));
  glow->Light()->SetBlurRadius(2);
  glow->SetChecked(true);
  glow->SetOnChanged(Reporter(Status, u"A caption with a glow", [glow] { return glow->Checked(); }));
  y += kRow;
  // Sits 4 pixels below the row after the glow box, in the small faint hint style.
  Label(O, card, u"Click or Space toggles; a held Space toggles once.", Bounds(l, y + 4, w, 20),
        theme::SmallSize, theme::TextFaint);
}

void BuildRadioGroups(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Status) {
  TCard* card = MakeCard(O, Content, u"Radio groups", R);
  // Two columns with a 16-pixel gutter inside the 18-pixel insets. For example, a 400-wide card
  // gives (400 - 36 - 16) / 2 = 174.
  const int32_t l = 18, half = (R.Width() - 36 - 16) / 2;
  struct TGroup {
    const char16_t* Title;
    int32_t Index;
    const char16_t* Names[3];
    const char16_t* Captions[3];
    int Checked;
  } groups[] = {
      {u"THEME", 1, {u"ChecksLight", u"ChecksDark", u"ChecksSystem"}, {u"Light", u"Dark", u"Follow the system"}, 0},
      {u"UPDATES", 2, {u"ChecksStable", u"ChecksBeta", u"ChecksNightly"}, {u"Stable", u"Beta", u"Nightly"}, 1},
  };
  for (int g = 0; g < 2; ++g) {
    const TGroup& k = groups[g];
    // Group 0 starts at x = 18 and group 1 at 18 + half + 16.
    const int32_t x = l + g * (half + 16);
    Label(O, card, k.Title, Bounds(x, TCard::HeadingHeight + 2, half, 20), theme::SmallSize, theme::TextMuted,
          {fsBold});
    for (int i = 0; i < 3; ++i) {
      auto* r = Place<TRiDuzeRadioBox>(O, card, k.Names[i], k.Captions[i],
                                       Bounds(x, TCard::HeadingHeight + 26 + i * kRow, half, 20));
      // The distinct indexes 1 and 2 keep the two columns independent, although both share one
      // parent card.
      r->SetGroupIndex(k.Index);
      r->SetChecked(i == k.Checked);
      // Compares title pointers, not text. This works because k refers into groups itself, so only
      // group 0 matches groups[0].Title.
      const String what = String(k.Title == groups[0].Title ? u"Theme " : u"Updates ") + k.Captions[i];
      // Reports only when r is checked afterwards, so a change event on a box that ends up
      // unchecked leaves the status line alone.
      r->SetOnChanged([Status, r, what](TObject*) {
        if (r->Checked()) Status->SetCaption(what);
      });
    }
  }
  // The top sits below the three radio rows plus 4 pixels, and the label is 34 pixels tall so
  // wrapped text has room.
  TTextLabel* hint = Label(O, card, u"Arrow keys move within a group and check; Tab enters a group at its checked box.",
                           Bounds(l, TCard::HeadingHeight + 26 + 3 * kRow + 4, R.Width() - 36, 34), theme::SmallSize,
                           theme::TextFaint);
  // Label switches layout centring on, so it is turned off here before word wrap.
  hint->SetLayoutCenter(false);
  hint->SetWordWrap(true);
}

void BuildSwitches(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Status) {
  TCard* card = MakeCard(O, Content, u"Switches", R);
  const int32_t l = 18, w = R.Width() - 36;
  // Starts 2 pixels higher than the check box card's first row.
  int32_t y = TCard::HeadingHeight + 6;
  // Plain switches with a label beside them.
  struct {
    const char16_t* Name;
    const char16_t* Text;
    bool On;
  } plain[] = {{u"ChecksWifi", u"Wi-Fi", true}, {u"ChecksBluetooth", u"Bluetooth", false},
               {u"ChecksAirplane", u"Airplane mode", false}};
  for (const auto& k : plain) {
    // The label ends at l + w - 50 and the 34-wide switch starts at l + w - 40, leaving a 10-pixel
    // gap. The switch is lowered by 2 pixels to sit within the 22-pixel row.
    Label(O, card, k.Text, Bounds(l, y, w - 50, 22));
    auto* s = Place<TRiDuzeSwitchButton>(O, card, k.Name, u"", Bounds(l + w - 40, y + 2, 34, 18));
    s->SetChecked(k.On);
    s->SetOnChanged(Reporter(Status, k.Text, [s] { return s->Checked(); }));
    y += kRow;
  }
  // Captions that follow the state, left and right of the picture.
  auto* left = Place<TRiDuzeSwitchButton>(O, card, u"ChecksCaptionLeft", u"", Bounds(l, y + 4, w / 2, 20));
  // This switch and the next split the width in halves. Their captions come from CaptionON and
  // CaptionOFF rather than from the empty Caption passed to Place.
  left->SetCaptionVisible(true);
  left->SetCaptionON(u"Sound on");
  left->SetCaptionOFF(u"Sound off");
  left->SetChecked(true);
  left->SetOnChanged(Reporter(Status, u"Sound", [left] { return left->Checked(); }));
  // Differs from the left switch in caption alignment. It has no SetChecked call, so it keeps the
  // control's default state.
  auto* right = Place<TRiDuzeSwitchButton>(O, card, u"ChecksCaptionRight", u"", Bounds(l + w / 2, y + 4, w / 2, 20));
  right->SetCaptionVisible(true);
  right->SetCaptionAlign(riduze::sbcaRigth);
  right->SetCaptionON(u"Dark map");
  right->SetCaptionOFF(u"Light map");
  right->SetOnChanged(Reporter(Status, u"Dark map", [right] { return right->Checked(); }));
}

}  // namespace

void BuildChecksPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  // Two columns separated by 20 pixels.
  const int32_t half = (width - 20) / 2;

  const int32_t top = theme::Margin;
  // Created before the builders because each of them wires its handlers to this label.
  auto* status = new TTextLabel(O);
  status->SetName(u"ChecksStatus");
  status->SetParent(content);
  theme::SetFont(status->Font(), theme::BodySize, theme::TextMuted);
  status->SetLayoutCenter(true);
  // Placed under the 260-tall check box card with a 12-pixel gap.
  status->SetBounds(left, top + 260 + 12, half, 24);
  status->SetCaption(u"Each change is reported here.");
  BuildCheckBoxes(O, content, Bounds(left, top, half, 260), status);
  BuildRadioGroups(O, content, Bounds(left + half + 20, top, width - half - 20, 196), status);
  BuildSwitches(O, content, Bounds(left + half + 20, top + 196 + 20, width - half - 20, 170), status);
  // The right column decides the height: top + 386 plus the margin. The left column ends earlier,
  // at top + 296.
  P.SetContentHeight(top + 196 + 20 + 170 + theme::Margin);
}

void ScriptChecksPage(TPageScript& S) {
  // Toggle a check box, pick another theme, move in the update channel with
  // the keyboard, flip a switch; end hovering a check box.
  S.Click(S.Find<TRiDuzeCheckBox>(u"ChecksRemember"));
  S.Click(S.Find<TRiDuzeRadioBox>(u"ChecksDark"));
  S.Click(S.Find<TRiDuzeRadioBox>(u"ChecksBeta"));
  // Down is sent right after the click on Beta, inside the UPDATES group. The Wait follows before
  // the switch is clicked.
  S.Key(win::VK_DOWN);
  S.Wait(600);
  S.Click(S.Find<TRiDuzeSwitchButton>(u"ChecksBluetooth"));
  S.Hover(S.Find<TRiDuzeCheckBox>(u"ChecksStartup"));
}

}  // namespace gallery
