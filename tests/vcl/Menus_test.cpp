// vcl menus: popup menus opened by a right click on a control and chosen
// by click and by key (the command after Popup returns), radio groups, the
// menu handles kept in step with the items, shortcuts through a form's key
// handling, owner-drawn items, the popup list and its replacement, and a
// golden of a popup menu with images, checks, radio items, disabled items,
// separators and shortcuts in the plain look.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/Golden.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;
using namespace vcl;

namespace {

// Logs when Popup returns, so tests can tell what ran inside the loop and after.
class TLoggingPopup : public TPopupMenu {
 public:
  TLoggingPopup(TComponent* AOwner, std::vector<std::string>& Log) : TPopupMenu(AOwner), FLog(Log) {}
  void Popup(int X, int Y) override {
    FLog.push_back("popup");
    TPopupMenu::Popup(X, Y);
    FLog.push_back("returned");
  }

 private:
  std::vector<std::string>& FLog;
};

class VclMenus : public VclTest {
 protected:
  std::vector<std::string> Log;  // outlives the menus
  void Cleanup() override {
    DoneApplication();
    VclTest::Cleanup();
  }
  TForm* MakeForm() {
    auto* f = new TForm(Application());
    f->SetBounds(100, 100, 400, 300);
    return f;
  }
  void Process() { Application()->ProcessMessages(); }
  // The menu loop takes the keys of the active window's thread: a shown,
  // active form for the tests that call Popup themselves.
  void ActiveForm() {
    MakeForm()->Show();
    Process();
  }

  TMenuItem* Item(TComponent* Owner, const char16_t* Caption, std::string Name = {}) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(Caption);
    if (!Name.empty()) i->SetOnClick([this, Name](TObject*) { Log.push_back("click " + Name); });
    return i;
  }

  static std::vector<win::HWND> MenuWindows() {
    std::vector<win::HWND> v;
    win::ForEachWindow([&](win::HWND h) {
      if (win::GetClassNameStr(h) == u"#32768" && win::IsWindowVisible(h)) v.push_back(h);
      return true;
    });
    return v;
  }
  static win::POINT ItemCenter(win::HMENU Menu, int Pos) {
    win::RECT r{};
    EXPECT_TRUE(win::GetMenuItemRect(nullptr, Menu, win::UINT(Pos), &r)) << "item " << Pos << " not shown";
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

}  // namespace

TEST(VclMenuShortCuts, ShortCutToTextAndBack) {
  struct TCase {
    TShortCut Value;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {ShortCut('S', {ssCtrl}), u"Ctrl+S"},
      {ShortCut(win::VK_F1, {ssShift, ssCtrl}), u"Shift+Ctrl+F1"},
      {ShortCut(win::VK_RETURN, {ssAlt}), u"Alt+Enter"},
      {ShortCut(win::VK_DELETE, {}), u"Del"},
      {ShortCut(win::VK_INSERT, {ssShift}), u"Shift+Ins"},
      {ShortCut(win::VK_BACK, {ssAlt}), u"Alt+BkSp"},
      {ShortCut(win::VK_ESCAPE, {}), u"Esc"},
      {ShortCut(win::VK_SPACE, {ssCtrl}), u"Ctrl+Space"},
      {ShortCut(win::VK_PRIOR, {}), u"PgUp"},
      {ShortCut(win::VK_NEXT, {}), u"PgDn"},
      {ShortCut(win::VK_HOME, {}), u"Home"},
      {ShortCut(win::VK_LEFT, {ssCtrl}), u"Ctrl+Left"},
      {ShortCut(win::VK_DOWN, {}), u"Down"},
      {ShortCut('0', {ssCtrl}), u"Ctrl+0"},
      {ShortCut(win::VK_F12, {}), u"F12"},
      {ShortCut(0x87, {}), u"F24"},
      {ShortCut(win::VK_TAB, {ssCtrl, ssShift, ssAlt}), u"Shift+Ctrl+Alt+Tab"},
      {ShortCut(0x6B, {ssCtrl}), u"Ctrl+Num +"},
      {ShortCut(0xBC, {ssCtrl}), u"Ctrl+,"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(UTF8Encode(ShortCutToText(c.Value)), UTF8Encode(c.Text));
    EXPECT_EQ(TextToShortCut(c.Text), c.Value) << UTF8Encode(c.Text);
  }
  EXPECT_EQ(ShortCut('S', {ssCtrl}), TShortCut(scCtrl | 'S'));
  // Reading: any case, "^" for Ctrl; the number pad's digits read as digits.
  EXPECT_EQ(TextToShortCut(u"ctrl+s"), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(TextToShortCut(u"^S"), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(ShortCutToText(ShortCut(win::VK_NUMPAD0 + 5, {})), u"5");
  EXPECT_EQ(TextToShortCut(u"5"), TShortCut('5'));
  // Nothing known: no shortcut, no text.
  for (const char16_t* bad : {u"", u"Ctrl+", u"Ctrl+Banana", u"Hyper+S"}) EXPECT_EQ(TextToShortCut(bad), 0) << UTF8Encode(bad);
  EXPECT_EQ(ShortCutToText(ShortCut(0xFF, {ssCtrl})), u"");
  EXPECT_EQ(ShortCutToText(0), u"");
  // Hot keys.
  EXPECT_EQ(GetHotkey(u"Save &As"), u'A');
  EXPECT_EQ(GetHotkey(u"Tom && &jerry"), u'J');
  EXPECT_EQ(GetHotkey(u"None&&"), 0);
  EXPECT_TRUE(IsAccel('J', u"Tom && &jerry"));
  EXPECT_FALSE(IsAccel('T', u"Tom && &jerry"));
  EXPECT_EQ(StripHotkey(u"Tom && &jerry"), u"Tom & jerry");
}

TEST_F(VclMenus, ItemsKeepTheirHandleInStep) {
  auto* pm = new TPopupMenu(nullptr);
  TMenuItem* a = Item(pm, u"&Alpha");
  TMenuItem* sep1 = Item(pm, u"-");
  TMenuItem* b = Item(pm, u"&Beta");
  TMenuItem* sep2 = Item(pm, u"-");
  TMenuItem* sub = Item(pm, u"&More");
  TMenuItem* sub1 = Item(pm, u"One");
  pm->Items()->Add({sep1, a, sep2, b});  // a leading separator
  pm->Items()->Add(sub);
  sub->Add(sub1);
  a->SetShortCut(ShortCut('A', {ssCtrl}));
  b->SetEnabled(false);
  b->SetDefault(true);

  const win::HMENU h = pm->Handle();
  // The leading separator is left out (line reduction).
  ASSERT_EQ(win::GetMenuItemCount(h), 4);
  char16_t buf[64];
  win::GetMenuString(h, 0, buf, 64, win::MF_BYPOSITION);
  EXPECT_EQ(std::u16string(buf), u"&Alpha\tCtrl+A");
  EXPECT_EQ(win::GetMenuItemID(h, 0), a->Command());
  EXPECT_NE(win::GetMenuState(h, 2, win::MF_BYPOSITION) & win::MF_GRAYED, 0u);
  EXPECT_NE(win::GetMenuState(h, 2, win::MF_BYPOSITION) & win::MF_DEFAULT, 0u);
  EXPECT_EQ(win::GetSubMenu(h, 3), sub->Handle());
  EXPECT_EQ(pm->FindItem(reinterpret_cast<uintptr_t>(sub->Handle()), fkHandle), sub);
  EXPECT_EQ(pm->FindItem(a->Command(), fkCommand), a);
  EXPECT_EQ(pm->FindItem(ShortCut('A', {ssCtrl}), fkShortCut), a);
  EXPECT_EQ(pm->Items()->Find(u"beta"), b);
  // Commands are unique.
  EXPECT_NE(a->Command(), b->Command());
  EXPECT_NE(a->Command(), 0u);

  // Changes reach the handle: hidden items leave, captions change, a
  // separator left next to another one goes too.
  b->SetVisible(false);
  EXPECT_EQ(win::GetMenuItemCount(h), 3);  // Alpha, -, More
  a->SetCaption(u"A&lpha");
  win::GetMenuString(h, 0, buf, 64, win::MF_BYPOSITION);
  EXPECT_EQ(std::u16string(buf), u"A&lpha\tCtrl+A");
  EXPECT_EQ(a->MenuIndex(), 0);
  EXPECT_EQ(b->MenuIndex(), -1);
  // Delete takes out without freeing; Clear frees.
  pm->Items()->Remove(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(win::GetMenuItemCount(h), 1);  // the separators have nothing to separate
  delete a;
  sub->Clear();
  EXPECT_EQ(sub->Count(), 0);
  EXPECT_THROW(pm->Items()->Items(10), EMenuError);
  EXPECT_THROW(sub->Add(pm->Items()), EMenuError);  // a root under its own item
  // Images make the entries owner-drawn; the list going away undoes it.
  auto ownerDrawn = [&] {
    win::MENUITEMINFOW mi;
    mi.fMask = win::MIIM_FTYPE;
    win::GetMenuItemInfo(h, sub->Command(), win::FALSE, &mi);
    return (mi.fType & win::MFT_OWNERDRAW) != 0;
  };
  EXPECT_FALSE(ownerDrawn());
  auto* images = new TImageList(nullptr);
  pm->SetImages(images);
  EXPECT_TRUE(ownerDrawn());
  delete images;
  EXPECT_EQ(pm->Images(), nullptr);
  EXPECT_FALSE(ownerDrawn());
  delete pm;
  EXPECT_FALSE(win::IsMenu(h));
}

TEST_F(VclMenus, RadioItemsUncheckTheirGroup) {
  auto* pm = new TPopupMenu(nullptr);
  std::vector<TMenuItem*> g1, g2;
  for (int i = 0; i < 3; ++i) {
    g1.push_back(Item(pm, u"g1"));
    g2.push_back(Item(pm, u"g2"));
  }
  for (TMenuItem* i : g1) i->SetRadioItem(true), i->SetGroupIndex(1), pm->Items()->Add(i);
  for (TMenuItem* i : g2) i->SetRadioItem(true), i->SetGroupIndex(2), pm->Items()->Add(i);
  TMenuItem* plain = Item(pm, u"plain");
  pm->Items()->Add(plain);
  plain->SetChecked(true);
  const win::HMENU h = pm->Handle();
  g1[0]->SetChecked(true);
  g2[2]->SetChecked(true);
  g1[1]->SetChecked(true);  // takes the check from g1[0] only
  EXPECT_FALSE(g1[0]->Checked());
  EXPECT_TRUE(g1[1]->Checked());
  EXPECT_TRUE(g2[2]->Checked());
  EXPECT_TRUE(plain->Checked());
  // The handle shows it: radio type, checked state.
  win::MENUITEMINFOW mi;
  mi.fMask = win::MIIM_FTYPE | win::MIIM_STATE;
  ASSERT_TRUE(win::GetMenuItemInfo(h, g1[1]->Command(), win::FALSE, &mi));
  EXPECT_NE(mi.fType & win::MFT_RADIOCHECK, 0u);
  EXPECT_NE(mi.fState & win::MFS_CHECKED, 0u);
  ASSERT_TRUE(win::GetMenuItemInfo(h, g1[0]->Command(), win::FALSE, &mi));
  EXPECT_EQ(mi.fState & win::MFS_CHECKED, 0u);
  // AutoCheck on a radio item: a click checks it and unchecks the group.
  g2[0]->SetAutoCheck(true);
  g2[0]->Click();
  EXPECT_TRUE(g2[0]->Checked());
  EXPECT_FALSE(g2[2]->Checked());
  // A disabled item does not click.
  int clicks = 0;
  g2[1]->SetOnClick([&](TObject*) { ++clicks; });
  g2[1]->SetEnabled(false);
  g2[1]->Click();
  EXPECT_EQ(clicks, 0);
  delete pm;
}

TEST_F(VclMenus, RightClickOpensThePopupAndTheChoiceRunsAfterPopupReturns) {
  TForm* f = MakeForm();
  auto* panel = new TColorPanel(f);
  panel->SetBounds(20, 20, 200, 150);
  panel->SetParent(f);
  auto* box = new TColorBox(f);  // a graphic control on the panel, with no menu of its own
  box->SetBounds(10, 10, 40, 40);
  box->SetParent(panel);
  auto* pm = new TLoggingPopup(f, Log);
  TMenuItem* open = Item(pm, u"&Open", "open");
  TMenuItem* save = Item(pm, u"&Save", "save");
  pm->Items()->Add({open, save});
  pm->SetOnPopup([this](TObject*) { Log.push_back("onpopup"); });
  panel->SetPopupMenu(pm);
  f->Show();
  Process();
  const win::POINT at = panel->ClientToScreen({100, 100});

  // By click: the item's OnClick runs after Popup has returned.
  D->QueueStep([&] {
    Log.push_back("open " + std::to_string(MenuWindows().size()));
    const win::POINT c = ItemCenter(pm->Handle(), 1);
    D->Click(c.X, c.Y);
  });
  D->Click(at.X, at.Y, win::TMouseButton::Right);
  Process();
  EXPECT_EQ(Log, (std::vector<std::string>{"popup", "onpopup", "open 1", "returned", "click save"}));
  EXPECT_EQ(pm->PopupComponent(), panel);
  EXPECT_EQ(pm->PopupPoint(), TPoint(at.X, at.Y));

  // By key, from the graphic child (its parent's menu opens).
  Log.clear();
  D->QueueStep([&] { D->KeyPress(win::VK_DOWN), D->KeyPress(win::VK_RETURN); });
  const win::POINT inBox = panel->ClientToScreen({20, 20});
  D->Click(inBox.X, inBox.Y, win::TMouseButton::Right);
  Process();
  EXPECT_EQ(Log, (std::vector<std::string>{"popup", "onpopup", "returned", "click open"}));

  // The keyboard's request (-1, -1) opens the menu at the control's corner.
  Log.clear();
  D->QueueStep([&] { D->KeyPress(win::VK_ESCAPE); });
  win::SendMessage(panel->Handle(), win::WM_CONTEXTMENU, 0, win::MAKELPARAM(-1, -1));
  Process();
  EXPECT_EQ(Log, (std::vector<std::string>{"popup", "onpopup", "returned"}));
  const TPoint corner = panel->ClientToScreen({0, 0});
  EXPECT_EQ(pm->PopupPoint(), corner);

  // OnContextPopup may take the request: no menu.
  Log.clear();
  panel->SetOnContextPopup([this](TObject*, TPoint P, bool& Handled) {
    Log.push_back("context " + std::to_string(P.X) + "," + std::to_string(P.Y));
    Handled = true;
  });
  D->Click(at.X, at.Y, win::TMouseButton::Right);
  Process();
  EXPECT_EQ(Log, (std::vector<std::string>{"context 100,100"}));
  // Without AutoPopup the menu stays closed too.
  panel->SetOnContextPopup(nullptr);
  pm->SetAutoPopup(false);
  Log.clear();
  D->Click(at.X, at.Y, win::TMouseButton::Right);
  Process();
  EXPECT_TRUE(Log.empty());
  // The menu going away leaves the control without one.
  delete pm;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(VclMenus, FormShortCutsReachTheMainMenuAndPopupMenus) {
  TForm* f = MakeForm();
  auto* button = new TTestButton(f);
  button->SetBounds(10, 10, 80, 24);
  button->SetParent(f);
  auto* mm = new TMainMenu(f);
  TMenuItem* file = Item(mm, u"&File");
  TMenuItem* save = Item(mm, u"&Save", "save");
  TMenuItem* print = Item(mm, u"&Print", "print");
  save->SetShortCut(TextToShortCut(u"Ctrl+S"));
  print->SetShortCut(TextToShortCut(u"Ctrl+P"));
  print->SetEnabled(false);
  mm->Items()->Add(file);
  file->Add({save, print});
  file->SetOnClick([this](TObject*) { Log.push_back("file"); });  // parents are clicked first
  f->SetMenu(mm);
  auto* pm = new TPopupMenu(f);
  TMenuItem* props = Item(pm, u"P&roperties", "props");
  props->SetShortCut(ShortCut(win::VK_RETURN, {ssAlt}));
  pm->Items()->Add(props);
  button->SetPopupMenu(pm);
  f->Show();
  Process();
  ASSERT_TRUE(button->Focused());
  auto keysOf = [&](win::WORD K) { return std::count(button->Keys.begin(), button->Keys.end(), K); };

  auto ctrl = [&](win::WORD Key) {
    D->KeyDown(win::VK_CONTROL);
    D->KeyPress(Key);
    D->KeyUp(win::VK_CONTROL);
    Process();
  };
  ctrl('S');
  EXPECT_EQ(Log, (std::vector<std::string>{"file", "click save"}));
  // The shortcut is taken even when its item is disabled: nothing runs.
  Log.clear();
  ctrl('P');
  EXPECT_EQ(Log, (std::vector<std::string>{"file"}));
  // The keys never reached the control.
  EXPECT_EQ(keysOf('S'), 0);
  EXPECT_EQ(keysOf('P'), 0);
  // Alt+Enter: the focused control's popup menu.
  Log.clear();
  D->KeyDown(win::VK_MENU);
  D->KeyPress(win::VK_RETURN);
  D->KeyUp(win::VK_MENU);
  Process();
  EXPECT_EQ(Log, (std::vector<std::string>{"click props"}));
  // Plain S is no shortcut: it goes to the control.
  Log.clear();
  D->KeyPress('S');
  Process();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(keysOf('S'), 1);
  // OnShortCut sees the key first.
  f->SetOnShortCut([this](TWMKey& K, bool& Handled) {
    Log.push_back("onshortcut " + std::to_string(K.CharCode));
    Handled = K.CharCode == 'S';
  });
  ctrl('S');
  EXPECT_EQ(Log, (std::vector<std::string>{"onshortcut 17", "onshortcut 83"}));  // Ctrl itself too
  // A main menu command arriving as WM_COMMAND clicks its item.
  Log.clear();
  win::SendMessage(f->Handle(), win::WM_COMMAND, save->Command(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"click save"}));
  delete mm;
  EXPECT_EQ(f->Menu(), nullptr);
}

TEST_F(VclMenus, OwnerDrawnItemsReachTheirHandlers) {
  ActiveForm();
  auto* pm = new TPopupMenu(nullptr);
  pm->SetOwnerDraw(true);
  TMenuItem* a = Item(pm, u"&Alpha", "alpha");
  TMenuItem* b = Item(pm, u"&Beta");
  TMenuItem* sep = Item(pm, u"-");
  TMenuItem* c = Item(pm, u"&Gamma");
  pm->Items()->Add({a, b, sep, c});
  c->SetChecked(true);
  c->SetEnabled(false);
  std::vector<int> measuredWidths;
  a->SetOnMeasureItem([&](TObject* S, TCanvas&, int& W, int& H) {
    EXPECT_EQ(S, a);
    measuredWidths.push_back(W);
    H = 30;
  });
  std::vector<std::pair<TMenuItem*, TOwnerDrawState>> draws;
  auto drawer = [&](TObject* S, TCanvas& Cv, TRect R, TOwnerDrawState State) {
    draws.push_back({static_cast<TMenuItem*>(S), State});
    Cv.Brush().SetColor(State.Contains(odSelected) ? clRed : clLime);
    Cv.FillRect(R);
  };
  a->SetOnAdvancedDrawItem(drawer);
  c->SetOnAdvancedDrawItem(drawer);
  int oldDraws = 0;
  b->SetOnDrawItem([&](TObject*, TCanvas&, TRect, bool) { ++oldDraws; });
  const win::HMENU h = pm->Handle();
  win::MENUITEMINFOW mi;
  mi.fMask = win::MIIM_FTYPE;
  ASSERT_TRUE(win::GetMenuItemInfo(h, 0, win::TRUE, &mi));
  EXPECT_NE(mi.fType & win::MFT_OWNERDRAW, 0u);

  int itemHeight = 0;
  uint32_t selectedPixel = 0;
  D->QueueStep([&] {
    win::RECT r{};
    win::GetMenuItemRect(nullptr, h, 0, &r);
    itemHeight = r.Height();
    D->KeyPress(win::VK_DOWN);  // Alpha selected: drawn again
  });
  D->QueueStep([&] {
    win::RECT r{};
    win::GetMenuItemRect(nullptr, h, 0, &r);
    selectedPixel = ScreenRGB(r.Left + 5, r.Top + 5);
    D->KeyPress(win::VK_RETURN);
  });
  pm->Popup(300, 200);
  D->Pump();
  EXPECT_EQ(itemHeight, 30);
  ASSERT_EQ(measuredWidths.size(), 1u);
  EXPECT_GE(measuredWidths[0], 120);  // the plain look's measure came first
  EXPECT_EQ(selectedPixel, 0xFF0000u);
  ASSERT_GE(draws.size(), 3u);
  EXPECT_EQ(draws[0].first, a);
  EXPECT_FALSE(draws[0].second.Contains(odSelected));
  EXPECT_EQ(draws[1].first, c);
  EXPECT_TRUE(draws[1].second.Contains(odChecked));
  EXPECT_TRUE(draws[1].second.Contains(odGrayed));
  EXPECT_EQ(draws.back().first, a);
  EXPECT_TRUE(draws.back().second.Contains(odSelected));
  EXPECT_GE(oldDraws, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"click alpha"}));
  delete pm;
}

TEST_F(VclMenus, MnemonicsOfOwnerDrawnItemsThroughMenuChar) {
  ActiveForm();
  auto* pm = new TPopupMenu(nullptr);
  pm->SetOwnerDraw(true);
  TMenuItem* hidden = Item(pm, u"&Hidden", "hidden");
  hidden->SetVisible(false);
  pm->Items()->Add({Item(pm, u"&Alpha", "alpha"), hidden, Item(pm, u"&Beta", "beta"), Item(pm, u"&Bravo", "bravo"),
                    Item(pm, u"&Charlie", "charlie")});
  // A single match chooses; two select the first (the next press moves on); none is ignored.
  D->QueueStep([&] { D->KeyPress('Z'), D->KeyPress('H'); });
  D->QueueStep([&] { D->KeyPress('C'); });
  pm->Popup(200, 200);
  D->Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"click charlie"}));
  EXPECT_EQ(pm->ProcessMenuChar('b', pm->Handle()), win::MAKELRESULT(1, int(win::MNC_SELECT)));
  EXPECT_EQ(pm->ProcessMenuChar('A', pm->Handle()), win::MAKELRESULT(0, int(win::MNC_EXECUTE)));
  EXPECT_EQ(pm->ProcessMenuChar('H', pm->Handle()), 0);
  delete pm;
}

// A replacement popup list sees the loop's messages before the default handling.
TEST_F(VclMenus, ThePopupListCanBeReplaced) {
  class TSpyList : public TPopupList {
   public:
    std::vector<win::UINT> Seen;
    void WndProc(TMessage& M) override {
      if (M.Msg == win::WM_ENTERMENULOOP || M.Msg == win::WM_EXITMENULOOP || M.Msg == win::WM_INITMENUPOPUP ||
          (M.Msg == win::WM_MENUSELECT && M.LParam == 0 && win::HIWORD(M.WParam) == 0xFFFF) ||
          M.Msg == win::WM_COMMAND)
        Seen.push_back(M.Msg);
      TPopupList::WndProc(M);
    }
  };
  ActiveForm();
  auto* pm = new TPopupMenu(nullptr);
  pm->Items()->Add(Item(pm, u"&Go", "go"));
  TSpyList spy;
  TPopupList* old = SetPopupList(&spy);
  D->QueueStep([&] { D->KeyPress(win::VK_DOWN), D->KeyPress(win::VK_RETURN); });
  pm->Popup(200, 200);
  D->Pump();
  EXPECT_EQ(spy.Seen, (std::vector<win::UINT>{win::WM_ENTERMENULOOP, win::WM_INITMENUPOPUP, win::WM_MENUSELECT,
                                              win::WM_EXITMENULOOP, win::WM_COMMAND}));
  EXPECT_EQ(Log, (std::vector<std::string>{"click go"}));
  EXPECT_EQ(SetPopupList(old), &spy);
  delete pm;  // leaves both lists
  EXPECT_EQ(spy.Count(), 0);
  EXPECT_EQ(PopupList()->Count(), 0);
  EXPECT_FALSE(PopupList()->WindowAllocated());
}

TEST_F(VclMenus, PopupMenuWithImagesChecksRadioItemsAndShortcutsGolden) {
  ActiveForm();
  auto* images = new TImageList(nullptr);
  const gr32::TColor32 colours[] = {0xFF2E7D32u, 0xFF1565C0u, 0xFFC62828u};
  for (gr32::TColor32 c : colours) {
    gr32::TBitmap32 b;
    b.SetSize(16, 16);
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) {
        const bool edge = x == 2 || y == 2 || x == 13 || y == 13;
        b.SetPixel(x, y, edge ? gr32::SetAlpha(c, 128) : c);
      }
    images->AddBitmap32(b);
  }
  auto* pm = new TPopupMenu(nullptr);
  pm->SetImages(images);
  TMenuItem* open = Item(pm, u"&Open...");
  open->SetImageIndex(0);
  open->SetShortCut(TextToShortCut(u"Ctrl+O"));
  TMenuItem* save = Item(pm, u"&Save");
  save->SetImageIndex(1);
  save->SetShortCut(TextToShortCut(u"Ctrl+S"));
  save->SetDefault(true);
  TMenuItem* wrap = Item(pm, u"&Word wrap");
  wrap->SetChecked(true);
  TMenuItem* pinned = Item(pm, u"&Pinned");
  pinned->SetImageIndex(2);
  pinned->SetChecked(true);
  TMenuItem* small = Item(pm, u"S&mall");
  TMenuItem* medium = Item(pm, u"M&edium");
  TMenuItem* large = Item(pm, u"&Large");
  for (TMenuItem* r : {small, medium, large}) r->SetRadioItem(true), r->SetGroupIndex(1);
  medium->SetChecked(true);
  TMenuItem* disabled = Item(pm, u"&Print");
  disabled->SetImageIndex(2);
  disabled->SetEnabled(false);
  disabled->SetShortCut(TextToShortCut(u"Ctrl+P"));
  TMenuItem* props = Item(pm, u"P&roperties");
  props->SetShortCut(TextToShortCut(u"Alt+Enter"));
  TMenuItem* more = Item(pm, u"&More");
  more->Add(Item(pm, u"&One"));
  pm->Items()->Add({open, save, Item(pm, u"-"), wrap, pinned, Item(pm, u"-"), small, medium, large, Item(pm, u"-"),
                    disabled, props, more});
  D->QueueStep([&] { D->KeyPress(win::VK_DOWN); });  // Open... selected
  D->QueueStep([&] {
    const std::vector<win::HWND> menus = MenuWindows();
    ASSERT_EQ(menus.size(), 1u);
    win::RECT r;
    win::GetWindowRect(menus[0], &r);
    const gr32::TBitmap32& screen = D->Screenshot();
    gr32::TBitmap32 shot;
    shot.SetSize(r.Width() + 8, r.Height() + 8);
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) shot.SetPixel(x, y, screen.Pixel(r.Left - 4 + x, r.Top - 4 + y));
    ExpectMatchesGolden(shot, "vcl/popup_menu_images", 24, 0.01);
    D->KeyPress(win::VK_ESCAPE);
  });
  pm->Popup(100, 60);
  D->Pump();
  delete pm;
  delete images;
}
