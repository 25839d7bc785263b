// The "Buttons" page: the skin's button family on cards. Push buttons
// (normal, default, disabled, a word-wrapped caption), toggles and a group
// that latches, drop-down buttons with a menu, image buttons cut from the
// skin's strips, tool buttons with icons and a glowing caption, an animated
// button, a repeat button that counts while it is held, and link buttons
// (one disabled). Every click
// reports itself beside the page's title.

#include <algorithm>
#include <cmath>
#include <memory>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzeButton.h"
#include "src/resources/uRiDuzeResManager.h"

namespace gallery {

using namespace vcl;
using riduze::TRiDuzeAnimateButton;
using riduze::TRiDuzeButton;
using riduze::TRiDuzeCustomButton;
using riduze::TRiDuzeImageButton;
using riduze::TRiDuzeToolButton;

namespace {

// The store's name of the page's animation strip, drawn once.
constexpr const char16_t* kPulseStrip = u"GalleryButtonsPulse";
// Eight frames, each a 48-pixel square, side by side: the strip is 384 by 48 pixels.
constexpr int32_t kPulseFrames = 8;
constexpr int32_t kPulseSide = 48;

// Eight frames: a ring whose inside fills with the accent colour.
void RegisterPulseStrip() {
  // When the store already holds the strip, it is not drawn again, so building the page more than
  // once adds it only once.
  if (riduze::TRiDuzeResManagerObj()->GetImageByName(kPulseStrip, false)) return;
  gr32::TBitmap32 strip;
  strip.SetSize(kPulseSide * kPulseFrames, kPulseSide);
  // A zero fill leaves every pixel outside the circle transparent.
  strip.Clear(0);
  const double c = kPulseSide / 2.0;
  for (int f = 0; f < kPulseFrames; ++f) {
    // Runs from 0 in frame 0 to 1 in frame 7; frame 3 fills 3/7, about 0.43.
    const double fill = double(f) / (kPulseFrames - 1);
    for (int y = 0; y < kPulseSide; ++y)
      for (int x = 0; x < kPulseSide; ++x) {
        // The distance from the pixel's centre to the middle of its 48-pixel cell, whose centre c
        // is 24.
        const double dx = x + 0.5 - c, dy = y + 0.5 - c, r = std::sqrt(dx * dx + dy * dy);
        const double edge = std::clamp(21.0 - r, 0.0, 1.0);  // anti-aliased rim at 21 px
        if (edge <= 0) continue;
        // Past 17.5 pixels the ring is full accent; inside, the colour is the frame's fill, plus a
        // steep ramp between 17 and 17.5. In frame 0 at r = 17.25, ink is 0 + 0.25 × 2 = 0.5.
        const double ink = r > 17.5 ? 1.0 : fill * std::clamp(17.5 - r, 0.0, 1.0) + (r > 17.0 ? (r - 17.0) * 2 : 0);
        const double k = std::clamp(ink, 0.0, 1.0);
        // Blends each channel from white toward the accent by k: k = 0 gives 255, and k = 0.5 on
        // 0x2F gives 255 - 208 × 0.5 = 151.
        const auto mix = [k](int Accent) { return uint8_t(std::lround(255 + (Accent - 255) * k)); };
        // The rim's coverage becomes the alpha, so the edge fades over its last pixel.
        strip.SetPixel(f * kPulseSide + x, y, gr32::Color32(mix(0x2F), mix(0x7F), mix(0xD1), uint8_t(edge * 255)));
      }
  }
  riduze::TRiDuzeResManagerObj()->AddRes(&strip, kPulseStrip, u"The buttons page's animation");
}

// A small label in the page's faint type unless told otherwise; Owner frees it, while Parent shows
// it.
TTextLabel* Label(TComponent* Owner, TWinControl* Parent, const String& Text, TRect R, int32_t Size = theme::SmallSize,
                  TColor Color = theme::TextFaint, TTextAlign Align = TTextAlign::Left) {
  auto* l = new TTextLabel(Owner);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), Size, Color);
  l->SetCaption(Text);
  l->SetAlignment(Align);
  l->SetBoundsRect(R);
  return l;
}

template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char16_t* Name, const String& Caption, TRect R) {
  auto* b = new T(Owner);
  // The name is what FindComponent and the page script's Find look the button up by, so each must
  // be unique within the owner.
  b->SetName(Name);
  b->SetParent(Parent);
  b->SetCaption(Caption);
  b->SetBoundsRect(R);
  // The gallery's type, also while the button is hot.
  theme::SetFont(b->Font(), theme::BodySize, theme::Text);
  theme::SetFont(*b->HotFont(), theme::BodySize, theme::Text);
  return b;
}

TPopupMenu* Menu(TComponent* Owner, std::initializer_list<const char16_t*> Captions, TTextLabel* Feedback) {
  auto* m = new TPopupMenu(Owner);
  // Each item is owned by Owner, not by the menu, and its handler names its own caption, the '&'
  // hotkey mark stripped.
  for (const char16_t* c : Captions) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(c);
    i->SetOnClick([Feedback, i](TObject*) {
      Feedback->SetCaption(u"You chose \u201C" + StripHotkey(i->Caption()) + u"\u201D.");
    });
    m->Items()->Add(i);
  }
  return m;
}

// Every click names its button on the feedback line.
void Reports(TRiDuzeCustomButton* B, TTextLabel* Feedback, const String& What = {}) {
  // What replaces the caption for buttons that have none, such as the image and tool buttons.
  B->SetOnClick([B, Feedback, What](TObject*) {
    Feedback->SetCaption(u"You clicked \u201C" + (What.empty() ? StripHotkey(B->Caption()) : What) + u"\u201D.");
  });
}

void BuildPushButtons(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Push buttons", R);
  struct TSpec {
    const char16_t* Name;
    const char16_t* Caption;
    const char16_t* Note;
  } specs[] = {{u"ButtonsNormal", u"&Open", u"normal"},
               {u"ButtonsDefault", u"&Save", u"default (Enter)"},
               {u"ButtonsDisabled", u"Print", u"disabled"}};
  // Steps of 104, the 92-pixel button plus a 12-pixel gap: the buttons start at 18, 122 and 226.
  int32_t x = 18;
  for (const TSpec& s : specs) {
    auto* b = Make<TRiDuzeButton>(O, card, s.Name, s.Caption, Bounds(x, 48, 92, 28));
    Reports(b, Feedback);
    Label(O, card, s.Note, Bounds(x, 80, 92, 18), theme::SmallSize, theme::TextFaint, TTextAlign::Center);
    x += 104;
  }
  // Found by name after the loop; the casts rely on Make having created these two as TRiDuzeButton
  // under those names.
  static_cast<TRiDuzeButton*>(O->FindComponent(u"ButtonsDefault"))->SetDefault(true);
  static_cast<TRiDuzeButton*>(O->FindComponent(u"ButtonsDisabled"))->SetEnabled(false);

  // Forty pixels tall, room for the caption's two wrapped lines.
  auto* wrap = Make<TRiDuzeButton>(O, card, u"ButtonsWrapped", u"Save all open documents", Bounds(18, 106, 112, 40));
  wrap->SetWordWrap(true);
  Reports(wrap, Feedback, u"Save all open documents");
  Label(O, card, u"A long caption breaks at the button's width and stays centred.", Bounds(144, 106, R.Width() - 162, 40),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
}

void BuildToggles(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Toggles and groups", R);
  const char16_t* align[] = {u"Left", u"Centre", u"Right"};
  const char16_t* alignNames[] = {u"ButtonsLeft", u"ButtonsCentre", u"ButtonsRight"};
  for (int i = 0; i < 3; ++i) {
    auto* b = Make<TRiDuzeButton>(O, card, alignNames[i], align[i], Bounds(18 + i * 74, 48, 72, 28));
    // The three share group 1, so pressing one releases the others; Centre starts down.
    b->SetGroupIndex(1);
    b->SetDown(i == 1);
    Reports(b, Feedback);
  }
  Label(O, card, u"A group: one stays down.", Bounds(18, 80, 220, 18));
  const char16_t* styles[] = {u"Bold", u"Italic", u"Underline"};
  const char16_t* styleNames[] = {u"ButtonsBold", u"ButtonsItalic", u"ButtonsUnderline"};
  for (int i = 0; i < 3; ++i) {
    auto* b = Make<TRiDuzeButton>(O, card, styleNames[i], styles[i], Bounds(18 + i * 90, 106, 84, 28));
    // Groups 2, 3 and 4 give each style a group of its own, and AllowAllUp lets its one member go
    // up again; Bold starts down.
    b->SetGroupIndex(2 + i);
    b->SetAllowAllUp(true);
    b->SetDown(i == 0);
    Reports(b, Feedback);
  }
  Label(O, card, u"Toggles: each click turns one on or off.", Bounds(18, 138, 280, 18));
}

void BuildDropDowns(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Drop-down buttons", R);
  // Export has both a click handler and a menu; New below gets only a menu, the contrast the two
  // notes describe.
  auto* exportButton = Make<TRiDuzeButton>(O, card, u"ButtonsExport", u"Export", Bounds(18, 48, 112, 28));
  Reports(exportButton, Feedback);
  exportButton->SetDropdownMenu(Menu(O, {u"PDF document", u"PNG picture", u"Plain text"}, Feedback));
  Label(O, card, u"The arrow opens the menu; a press on the face clicks.", Bounds(144, 46, R.Width() - 162, 34),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
  auto* create = Make<TRiDuzeButton>(O, card, u"ButtonsNew", u"New", Bounds(18, 88, 112, 28));
  create->SetDropdownMenu(Menu(O, {u"Document", u"Folder", u"Shortcut"}, Feedback));
  Label(O, card, u"Without a click handler any press opens the menu.", Bounds(144, 86, R.Width() - 162, 34),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
}

void BuildImageAndTool(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Image and tool buttons", R);
  // Title-bar strips on a dark band: their glyphs are white.
  auto* band = new TSurface(O);
  band->SetParent(card);
  band->SetColor(theme::Header);
  // A 150 by 28 dark band that carries the white title-bar glyphs.
  band->SetBounds(18, 48, 150, 28);
  struct TStrip {
    const char16_t* Name;
    const char16_t* Image;
    int32_t Width;
    const char16_t* What;
  } strips[] = {{u"ButtonsMini", u"RiDuzeBtn_mini", 28, u"Minimise"},
                {u"ButtonsMax", u"RiDuzeBtn_max", 28, u"Maximise"},
                {u"ButtonsClose", u"RiDuzeBtn_close", 39, u"Close"}};
  // Right-aligned with an 8-pixel margin: 150 - 8 - 95 = 47, so the buttons start at 47, 75 and
  // 103 and end at 142.
  int32_t x = 150 - 8 - 28 - 28 - 39;
  for (const TStrip& s : strips) {
    auto* b = Make<TRiDuzeImageButton>(O, band, s.Name, u"", Bounds(x, 4, s.Width, 19));
    riduze::TPngPictures& p = *b->Pictures();
    p.SetImage(s.Image);
    // Each strip holds three frames, one per button state.
    p.SetCount(3);
    p.SetActive(true);
    // Kept out of the focus order, as title-bar buttons are.
    b->SetCanFocused(false);
    Reports(b, Feedback, s.What);
    x += s.Width;
  }
  Label(O, card, u"Image buttons: a strip's frames, unscaled.", Bounds(180, 46, R.Width() - 198, 34), theme::SmallSize,
        theme::TextMuted)
      ->SetWordWrap(true);

  struct TTool {
    const char16_t* Name;
    const char16_t* Image;
    int32_t X, Y, Width;  // the icon's place, the button's width
    const char16_t* What;
  } tools[] = {{u"ButtonsToolSearch", u"RiDuzeSearch_icon", 3, 4, 22, u"Search"},
               {u"ButtonsToolKeys", u"RiDuzeKeyboard", 1, 1, 22, u"Keyboard"},
               {u"ButtonsToolCalendar", u"RiDuzeCalendar_18_N", 1, 3, 27, u"Calendar"},
               {u"ButtonsToolCancel", u"RiDuzeCancel_18_Normal", 2, 2, 22, u"Cancel"}};
  // After these four buttons, of widths 22, 22, 27 and 22 with 4-pixel gaps, x is 127; Find then
  // starts at 131.
  x = 18;
  for (const TTool& t : tools) {
    auto* b = Make<TRiDuzeToolButton>(O, card, t.Name, u"", Bounds(x, 92, t.Width, 22));
    b->SetImage(t.Image);
    b->ImageOffset()->SetX(t.X);
    b->ImageOffset()->SetY(t.Y);
    Reports(b, Feedback, t.What);
    x += t.Width + 4;
  }
  auto* find = Make<TRiDuzeToolButton>(O, card, u"ButtonsToolFind", u"Find", Bounds(x + 4, 92, 62, 22));
  find->SetImage(u"RiDuzeSearch_icon");
  find->ImageOffset()->SetX(6);
  find->ImageOffset()->SetY(4);
  find->SetCaptionVisible(true);
  // The caption starts 28 pixels in, just past the icon placed at x = 6.
  find->CaptionOffset()->SetX(28);
  find->CaptionOffset()->SetY(3);
  // A pale yellow glow behind the caption.
  find->Light()->SetActive(true);
  find->Light()->SetColor(Rgb(0xFF, 0xEA, 0xA8));
  Reports(find, Feedback);
  Label(O, card, u"Tool buttons, flat until hot.", Bounds(x + 76, 86, R.Width() - x - 94, 34),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
}

void BuildAnimated(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Animated button", R);
  RegisterPulseStrip();
  // As large as one frame of the strip, so frames show unscaled.
  auto* a = Make<TRiDuzeAnimateButton>(O, card, u"ButtonsPulse", u"", Bounds(18, 42, kPulseSide, kPulseSide));
  a->SetAnimateSpeed(240);
  a->Animate()->SetPicture(kPulseStrip);
  a->Animate()->SetCount(kPulseFrames);
  Reports(a, Feedback, u"the animated button");
  Label(O, card, u"Plays forwards under the mouse, back when it leaves.", Bounds(78, 44, R.Width() - 92, 48),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
}

void BuildRepeat(TComponent* O, TWinControl* Content, TRect R) {
  TCard* card = MakeCard(O, Content, u"Repeat buttons", R);
  auto* value = Label(O, card, u"Volume 40", Bounds(58, 48, R.Width() - 116, 28), theme::BodySize, theme::Text,
                      TTextAlign::Center);
  value->SetName(u"ButtonsVolume");
  value->SetLayoutCenter(true);
  // Shared between the two buttons' copied lambdas, so the value outlives this function and both
  // change the same number.
  auto volume = std::make_shared<int32_t>(40);
  const auto step = [value, volume](int32_t By) {
    *volume = std::clamp(*volume + By, 0, 100);
    value->SetCaption(u"Volume " + rtl::IntToStr(*volume));
  };
  auto* down = Make<TRiDuzeButton>(O, card, u"ButtonsQuieter", u"\u2212", Bounds(18, 48, 40, 28));
  auto* up = Make<TRiDuzeButton>(O, card, u"ButtonsLouder", u"+", Bounds(R.Width() - 58, 48, 40, 28));
  for (auto [b, by] : {std::pair{down, -1}, std::pair{up, 1}}) {
    b->SetCycleDownClick(true);
    // by = by copies the structured binding, which a C++17 lambda cannot capture directly.
    b->SetOnClick([step, by = by](TObject*) { step(by); });
    // A plain click steps once through OnClick; while held, each repeat steps once more through
    // OnCycleDownClick.
    b->SetOnCycleDownClick([step, by = by](TObject*) { step(by); });
  }
  Label(O, card, u"Held down, it repeats after 300 ms, every 10 ms.", Bounds(18, 80, R.Width() - 36, 30),
        theme::SmallSize, theme::TextMuted)
      ->SetWordWrap(true);
}

void BuildLinks(TComponent* O, TWinControl* Content, TRect R, TTextLabel* Feedback) {
  TCard* card = MakeCard(O, Content, u"Link buttons", R);
  struct TLink {
    const char16_t* Name;
    const char16_t* Caption;
    bool Enabled;
  } links[] = {{u"ButtonsLinkGuide", u"Read the skin guide", true},
               {u"ButtonsLinkIssue", u"Report a problem", true},
               {u"ButtonsLinkOffline", u"Downloads (offline)", false}};
  // The three links sit 20 pixels apart, starting at 42.
  int32_t y = 42;
  for (const TLink& l : links) {
    auto* u = new riduze::TKwURLButton(O);
    u->SetName(l.Name);
    u->SetParent(card);
    theme::SetFont(u->Font(), theme::BodySize, theme::Accent);
    theme::SetFont(*u->FontHot(), theme::BodySize, theme::AccentPressed, {fsUnderline});
    u->SetBounds(18, y, 10, 10);
    u->SetCaption(l.Caption);
    u->SetEnabled(l.Enabled);
    u->SetOnClick(
        [Feedback, u](TObject*) { Feedback->SetCaption(u"You opened \u201C" + u->Caption() + u"\u201D."); });
    y += 20;
  }
}

}  // namespace

void BuildButtonsPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  // Two columns with a 20-pixel gap; for a width of 800, half is 390 and the right column starts
  // 410 pixels after the left.
  const int32_t half = (width - 20) / 2, right = left + half + 20, rightWidth = width - half - 20;

  // The last click, at the right of the page's title.
  auto* feedback = new TTextLabel(O);
  feedback->SetName(u"ButtonsFeedback");
  feedback->SetParent(P.Header());
  theme::SetFont(feedback->Font(), theme::BodySize, theme::Accent);
  feedback->SetCaption(u"Clicks show here.");
  feedback->SetAlignment(TTextAlign::Right);
  feedback->SetLayoutCenter(true);
  // Anchored to the header's right edge, 320 pixels wide, so it sits opposite the page title at
  // any width.
  feedback->SetBounds(P.Header()->Width() - theme::Margin - 320, 16, 320, 30);
  feedback->SetAnchors({akTop, akRight});

  BuildPushButtons(O, content, Bounds(left, 16, half, 158), feedback);
  BuildToggles(O, content, Bounds(right, 16, rightWidth, 158), feedback);
  BuildDropDowns(O, content, Bounds(left, 190, half, 128), feedback);
  BuildImageAndTool(O, content, Bounds(right, 190, rightWidth, 128), feedback);
  // Three columns with 20-pixel gaps; for 800, third is 253 and the last column takes 254,
  // absorbing the remainder.
  const int32_t third = (width - 40) / 3;
  BuildAnimated(O, content, Bounds(left, 334, third, 116), feedback);
  BuildRepeat(O, content, Bounds(left + third + 20, 334, third, 116));
  BuildLinks(O, content, Bounds(left + 2 * third + 40, 334, width - 2 * third - 40, 116), feedback);
  // The bottom row ends at 334 + 116 = 450; 16 more pixels of margin give 466.
  P.SetContentHeight(334 + 116 + 16);
}

void ScriptButtonsPage(TPageScript& S) {
  // A toggle and a group member clicked, the repeat button held for 600 ms,
  // the animated button hovered to its last frame, the Open button focused
  // and held down with Space, and last the Export button's arrow pressed:
  // its menu is open in the picture.
  S.Click(S.Find<TControl>(u"ButtonsRight"));
  S.Click(S.Find<TControl>(u"ButtonsItalic"));
  // Held for 600 ms: by the card's note it starts repeating after 300 ms, then steps every 10 ms.
  S.Press(S.Find<TControl>(u"ButtonsLouder"));
  S.Wait(600);
  S.Release();
  S.Hover(S.Find<TControl>(u"ButtonsPulse"));
  S.Wait(300);
  // The click focuses Open so the Space that follows holds it down.
  S.Click(S.Find<TControl>(u"ButtonsNormal"));
  S.KeyDown(win::VK_SPACE);
  auto* exportButton = S.Find<TRiDuzeButton>(u"ButtonsExport");
  win::TDesktop& d = S.Desktop();
  // The capture and the Escape that closes the menu are passed to Step before the arrow is
  // pressed.
  S.Step([&S] { S.Capture(); });
  S.Step([&d] { d.KeyPress(win::VK_ESCAPE); });
  // Eight pixels inside the right edge, where the drop-down arrow is.
  S.Hover(exportButton, exportButton->Width() - 8, exportButton->Height() / 2);
  d.MouseDown();
  d.Pump();
  d.MouseUp();
  S.Release();
  // Without a capture, the menu never opened and the page fails rather than saving a picture
  // without it.
  if (!S.Captured()) throw std::runtime_error("gallery: the drop-down menu did not open");
}

}  // namespace gallery
