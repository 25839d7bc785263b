// The "Menus" page: the toolkit's popup menu opened from a button or by a
// right click, with images, shortcut texts, a default item, check marks, a
// radio group, a disabled item, separators and a submenu. The choices stay
// (checks and radio items) and the last command shows on the page.

#include <functional>
#include <memory>
#include <stdexcept>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Win.h"

namespace gallery {

using namespace vcl;

namespace {

// What the page shows of the menu's last use.
struct TMenuState {
  TTextLabel* Result = nullptr;  // borrowed: the page's "last command" line
  TPopupMenu* Menu = nullptr;    // owned by the page
};

// 16 x 16 pictures for the menu's image list, drawn with a few strokes.
void DrawIcon(int Kind, gr32::TBitmap32& b) {
  using gr32::Color32;
  b.SetSize(16, 16);
  b.Clear(0);
  const gr32::TColor32 ink = Color32(70, 84, 102), paper = Color32(255, 255, 255);
  switch (Kind) {
    case 0:  // a new page with a folded corner
      b.FillRectS(3, 1, 13, 15, paper);
      b.FrameRectS(3, 1, 13, 15, ink);
      b.FillRectS(9, 1, 13, 5, Color32(0, 0, 0, 0));
      b.FillRectS(9, 4, 13, 5, ink);
      b.FillRectS(9, 1, 10, 5, ink);
      b.FillRectS(5, 8, 11, 9, Color32(150, 160, 172));
      b.FillRectS(5, 11, 11, 12, Color32(150, 160, 172));
      break;
    case 1:  // a folder
      b.FillRectS(1, 3, 7, 5, Color32(222, 170, 60));
      b.FillRectS(1, 5, 15, 14, Color32(244, 196, 84));
      b.FrameRectS(1, 5, 15, 14, Color32(190, 140, 40));
      break;
    case 2:  // a disk
      b.FillRectS(2, 2, 14, 14, Color32(46, 117, 214));
      b.FillRectS(5, 2, 11, 6, paper);
      b.FillRectS(4, 9, 12, 14, Color32(220, 232, 248));
      break;
    default:  // a printer
      b.FillRectS(4, 1, 12, 6, paper);
      b.FrameRectS(4, 1, 12, 6, ink);
      b.FillRectS(1, 6, 15, 12, Color32(120, 132, 148));
      b.FillRectS(4, 10, 12, 15, paper);
      b.FrameRectS(4, 10, 12, 15, ink);
      break;
  }
}

TMenuItem* Item(TComponent* Owner, const String& Caption, const String& Keys = {}, int Image = -1) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(Caption);
  if (!Keys.empty()) i->SetShortCut(TextToShortCut(Keys));
  i->SetImageIndex(Image);
  return i;
}

// The page's popup menu: images, shortcut texts, a default item, checks, a
// radio group, a disabled item, separators and a submenu. Checks and radio
// items keep their state; a chosen item names itself on the page.
TPopupMenu* BuildMenu(TComponent* Owner, const std::shared_ptr<TMenuState>& State) {
  auto* images = new TImageList(Owner);
  images->SetSize(16, 16);
  for (int k = 0; k < 4; ++k) {
    gr32::TBitmap32 icon;
    DrawIcon(k, icon);
    images->AddBitmap32(icon);
  }

  auto* menu = new TPopupMenu(Owner);
  menu->SetImages(images);
  TMenuItem* recent = Item(Owner, u"Open &recent");
  recent->Add({Item(Owner, u"quarterly-report.txt"), Item(Owner, u"skin-notes.md"), Item(Owner, u"gallery.png")});
  TMenuItem* save = Item(Owner, u"&Save", u"Ctrl+S", 2);
  save->SetDefault(true);
  TMenuItem* toolbar = Item(Owner, u"Show &toolbar");
  toolbar->SetChecked(true);
  TMenuItem* status = Item(Owner, u"Show status &line");
  TMenuItem* small = Item(Owner, u"S&mall icons");
  TMenuItem* large = Item(Owner, u"Lar&ge icons");
  for (TMenuItem* i : {toolbar, status, small, large}) i->SetAutoCheck(true);
  for (TMenuItem* i : {small, large}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(1);
  }
  large->SetChecked(true);
  TMenuItem* print = Item(Owner, u"&Print", u"Ctrl+P", 3);
  print->SetEnabled(false);
  menu->Items()->Add({Item(Owner, u"&New", u"Ctrl+N", 0), Item(Owner, u"&Open\u2026", u"Ctrl+O", 1), recent,
                      Item(Owner, u"-"), save, Item(Owner, u"Save &as\u2026", u"Ctrl+Shift+S"), Item(Owner, u"-"),
                      toolbar, status, Item(Owner, u"-"), small, large, Item(Owner, u"-"), print});

  // Every command names itself on the page once the menu has closed.
  std::function<void(TMenuItem*)> wire = [&](TMenuItem* Parent) {
    for (int k = 0; k < Parent->Count(); ++k) {
      TMenuItem* i = Parent->Items(k);
      if (i->Count() > 0) {
        wire(i);
        continue;
      }
      std::weak_ptr<TMenuState> weak = State;
      i->SetOnClick([weak, i](TObject*) {
        if (auto st = weak.lock(); st && st->Result)
          st->Result->SetCaption(u"You chose \u201C" + StripHotkey(i->Caption()) + u"\u201D.");
      });
    }
  };
  wire(menu->Items());
  return menu;
}

// Opens the menu at a screen point. The chosen item's OnClick comes after
// Popup returns, so the page first says nothing was chosen.
void ShowMenu(TMenuState& State, int32_t X, int32_t Y) {
  State.Menu->Popup(X, Y);
  if (State.Result) State.Result->SetCaption(u"The menu closed without a choice.");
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
      ShowMenu(*FState, p.X, p.Y);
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

  auto* card = MakeCard(O, content, u"Popup menu", Bounds(left, 20, half, 200));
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
  state->Menu = BuildMenu(O, state);
  open->SetOnClick([state, open](TObject*) {
    const TPoint p = open->ClientToScreen({0, open->Height() + 4});
    ShowMenu(*state, p.X, p.Y);
  });

  auto* area = new TMenuArea(O, state);
  area->SetName(u"MenusArea");
  area->SetParent(content);
  area->SetBounds(left + half + 20, 20, width - half - 20, 200);

  auto* notes = MakeCard(O, content, u"In the menu", Bounds(left, 240, width, 170));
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
