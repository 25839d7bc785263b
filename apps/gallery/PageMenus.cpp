// The "Menus" page: a popup menu of the window system opened from a button
// or by a right click, with shortcut texts, a default item, check marks, a
// radio group, a disabled item, separators and a submenu. The choices stay
// (checks and radio items) and the last command shows on the page.

#include <memory>
#include <stdexcept>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/win/Win.h"

namespace gallery {

using namespace vcl;

namespace {

enum TCommand : win::UINT {
  cmNew = 1,
  cmOpen,
  cmSave,
  cmSaveAs,
  cmToolbar,
  cmStatusLine,
  cmSmallIcons,
  cmLargeIcons,
  cmPrint,
  cmRecent1,
  cmRecent2,
  cmRecent3,
};

// What the menu's checks and radio items remember between openings.
struct TMenuState {
  bool Toolbar = true;
  bool StatusLine = false;
  bool LargeIcons = true;
  TTextLabel* Result = nullptr;  // borrowed: the page's "last command" line
};

const char16_t* CommandText(win::UINT Command) {
  switch (Command) {
    case cmNew: return u"New";
    case cmOpen: return u"Open\u2026";
    case cmSave: return u"Save";
    case cmSaveAs: return u"Save as\u2026";
    case cmToolbar: return u"Show toolbar";
    case cmStatusLine: return u"Show status line";
    case cmSmallIcons: return u"Small icons";
    case cmLargeIcons: return u"Large icons";
    case cmPrint: return u"Print";
    case cmRecent1: return u"quarterly-report.txt";
    case cmRecent2: return u"skin-notes.md";
    case cmRecent3: return u"gallery.png";
    default: return u"";
  }
}

// Builds the menu, runs it at a screen point, applies the choice.
void ShowMenu(TMenuState& State, win::HWND Owner, int32_t X, int32_t Y) {
  using namespace win;
  HMENU recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING, cmRecent1, CommandText(cmRecent1));
  AppendMenu(recent, MF_STRING, cmRecent2, CommandText(cmRecent2));
  AppendMenu(recent, MF_STRING, cmRecent3, CommandText(cmRecent3));

  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, cmNew, u"&New\tCtrl+N");
  AppendMenu(m, MF_STRING, cmOpen, u"&Open\u2026\tCtrl+O");
  AppendMenu(m, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Open &recent");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, cmSave, u"&Save\tCtrl+S");
  AppendMenu(m, MF_STRING, cmSaveAs, u"Save &as\u2026\tCtrl+Shift+S");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING | (State.Toolbar ? MF_CHECKED : 0), cmToolbar, u"Show &toolbar");
  AppendMenu(m, MF_STRING | (State.StatusLine ? MF_CHECKED : 0), cmStatusLine, u"Show status &line");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, cmSmallIcons, u"S&mall icons");
  AppendMenu(m, MF_STRING, cmLargeIcons, u"Lar&ge icons");
  CheckMenuRadioItem(m, cmSmallIcons, cmLargeIcons, State.LargeIcons ? cmLargeIcons : cmSmallIcons, MF_BYCOMMAND);
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING | MF_GRAYED, cmPrint, u"&Print\tCtrl+P");
  SetMenuDefaultItem(m, cmSave, FALSE);

  const UINT command = UINT(TrackPopupMenuEx(m, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, X,
                                             Y, Owner, nullptr));
  DestroyMenu(m);
  switch (command) {
    case cmToolbar: State.Toolbar = !State.Toolbar; break;
    case cmStatusLine: State.StatusLine = !State.StatusLine; break;
    case cmSmallIcons: State.LargeIcons = false; break;
    case cmLargeIcons: State.LargeIcons = true; break;
    default: break;
  }
  if (State.Result)
    State.Result->SetCaption(command == 0 ? String(u"The menu closed without a choice.")
                                          : u"You chose \u201C" + String(CommandText(command)) + u"\u201D.");
}

// A card that opens the menu where it is right-clicked.
class TMenuArea : public TCard {
 public:
  TMenuArea(TComponent* AOwner, std::shared_ptr<TMenuState> State) : TCard(AOwner), FState(std::move(State)) {
    SetFillColor(theme::Well);
    SetBorderColor(theme::LineStrong);
  }
  String ClassName() const override { return u"TMenuArea"; }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCard::MouseUp(Button, Shift, X, Y);
    if (Button == mbRight) {
      const TPoint p = ClientToScreen({X, Y});
      ShowMenu(*FState, Handle(), p.X, p.Y);
    }
  }

 protected:
  void Paint() override {
    TCard::Paint();
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsClear);
    theme::SetFont(c.Font(), theme::HeadingSize, theme::TextMuted, {fsBold});
    String s = u"Right-click anywhere here";
    TRect r(16, 0, ClientWidth() - 16, ClientHeight() / 2 + 4);
    c.TextRect(r, s, {tfSingleLine, tfCenter, tfBottom, tfNoPrefix});
    theme::SetFont(c.Font(), theme::SmallSize, theme::TextFaint);
    c.Brush().SetStyle(bsClear);
    s = u"The menu opens at the mouse, and flips where the screen ends.";
    r = TRect(24, ClientHeight() / 2 + 10, ClientWidth() - 24, ClientHeight() - 10);
    c.TextRect(r, s, {tfWordBreak, tfCenter, tfTop, tfNoPrefix});
  }

 private:
  std::shared_ptr<TMenuState> FState;
};

}  // namespace

void BuildMenusPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  const int32_t half = (width - 20) / 2;
  auto state = std::make_shared<TMenuState>();

  auto* card = new TCard(O);
  card->SetParent(content);
  card->SetHeading(u"Popup menu");
  card->SetBounds(left, 20, half, 200);
  auto* about = new TTextLabel(O);
  about->SetParent(card);
  theme::SetFont(about->Font(), theme::BodySize, theme::TextMuted);
  about->SetWordWrap(true);
  about->SetCaption(
      u"Opens under the button. The arrows move, Right opens a submenu, Enter or a click chooses, Esc "
      u"closes.");
  about->SetBounds(18, 44, half - 36, 60);
  auto* open = new TPushButton(O);
  open->SetName(u"MenusOpen");
  open->SetParent(card);
  open->SetKind(TButtonKind::Default);
  open->SetCaption(u"Show menu");
  open->SetBounds(18, 112, 120, 32);
  auto* result = new TTextLabel(O);
  result->SetName(u"MenusResult");
  result->SetParent(card);
  theme::SetFont(result->Font(), theme::SmallSize, theme::TextMuted);
  result->SetCaption(u"No command chosen yet.");
  result->SetBounds(18, 156, half - 36, 22);
  result->SetLayoutCenter(true);
  state->Result = result;
  open->SetOnClick([state, open](TObject*) {
    const TPoint p = open->ClientToScreen({0, open->Height() + 4});
    ShowMenu(*state, open->Handle(), p.X, p.Y);
  });

  auto* area = new TMenuArea(O, state);
  area->SetName(u"MenusArea");
  area->SetParent(content);
  area->SetBounds(left + half + 20, 20, width - half - 20, 200);

  auto* notes = new TCard(O);
  notes->SetParent(content);
  notes->SetHeading(u"In the menu");
  notes->SetBounds(left, 240, width, 170);
  const char16_t* lines[] = {
      u"\u2022  Shortcut texts aligned at the right, and access keys underlined.",
      u"\u2022  A default item in bold (Save), a disabled one in grey (Print).",
      u"\u2022  Check marks that remember their state, and a radio group: Small icons or Large icons.",
      u"\u2022  A submenu that opens after a short pause under the mouse, or at once with Right.",
      u"\u2022  The skin's own menus, when they arrive, draw these same items from the image store.",
  };
  int32_t y = 44;
  for (const char16_t* line : lines) {
    auto* l = new TTextLabel(O);
    l->SetParent(notes);
    theme::SetFont(l->Font(), theme::BodySize, theme::TextMuted);
    l->SetCaption(line);
    l->SetBounds(18, y, width - 36, 22);
    y += 24;
  }
  P.SetContentHeight(240 + 170 + theme::Margin);
}

void ScriptMenusPage(TPageScript& S) {
  // Opened from the button; inside the menu's loop: down to "Open recent",
  // its submenu opened with Right, the picture, then Esc twice.
  win::TDesktop& d = S.Desktop();
  S.Step([&d] {
    d.KeyPress(win::VK_DOWN);
    d.KeyPress(win::VK_DOWN);
    d.KeyPress(win::VK_DOWN);
  });
  S.Step([&d] { d.KeyPress(win::VK_RIGHT); });
  S.Step([&S] { S.Capture(); });
  S.Step([&d] {
    d.KeyPress(win::VK_ESCAPE);
    d.KeyPress(win::VK_ESCAPE);
  });
  S.Click(S.Find<TControl>(u"MenusOpen"));
  if (!S.Captured()) throw std::runtime_error("gallery: the menu did not open");
}

}  // namespace gallery
