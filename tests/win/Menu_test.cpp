// Menus: handles and items, the popup-menu loop driven by injected clicks
// and keys (message order, submenus, mnemonics, closing), placement on two
// monitors, and the plain look.

#include <string>

#include "WinFixture.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Golden.h"

using namespace win;

namespace {

RECT WindowRect(HWND W) {
  RECT r;
  GetWindowRect(W, &r);
  return r;
}

// Visible menu windows, the innermost (newest) first.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> v;
  ForEachWindow([&](HWND h) {
    if (GetClassNameStr(h) == u"#32768" && IsWindowVisible(h)) v.push_back(h);
    return true;
  });
  return v;
}

POINT ItemCenter(HMENU Menu, int Item) {
  RECT r{};
  EXPECT_TRUE(GetMenuItemRect(nullptr, Menu, UINT(Item), &r)) << "item " << Item << " is not on screen";
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The owner of the menus under test: opens Menu on a right-button release
// or the context-menu key, and records what the menu loop tells it.
struct TOwner {
  HMENU Menu = nullptr;
  UINT Flags = TPM_RIGHTBUTTON;
  POINT At{300, 300};
  BOOL Result = -1;
  std::vector<std::string> Events;  // "returned", "command N", in order
  std::vector<DRAWITEMSTRUCT> Draws;
  std::vector<HWND> DrawWnds;       // WindowFromDC of each WM_DRAWITEM
  std::vector<MEASUREITEMSTRUCT> Measures;
  LRESULT MenuChar = 0;
  std::vector<WPARAM> MenuChars;
  int Timers = 0;

  THandler Handler() {
    return [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (m) {
        case WM_RBUTTONUP:
        case WM_KEYDOWN:
          if (m == WM_KEYDOWN && wp != VK_APPS) break;
          Result = TrackPopupMenu(Menu, Flags, At.X, At.Y, 0, h, nullptr);
          Events.push_back("returned");
          return 0;
        case WM_COMMAND: Events.push_back("command " + std::to_string(LOWORD(wp))); return 0;
        case WM_MEASUREITEM: {
          auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
          Measures.push_back(*mi);
          mi->itemWidth = 150;
          mi->itemHeight = 26;
          return TRUE;
        }
        case WM_DRAWITEM: {
          auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
          Draws.push_back(*d);
          DrawWnds.push_back(WindowFromDC(d->hDC));
          HBRUSH b = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 160, 0));
          FillRect(d->hDC, &d->rcItem, b);
          DeleteObject(b);
          return TRUE;
        }
        case WM_MENUCHAR: MenuChars.push_back(wp); return MenuChar;
        case WM_TIMER: ++Timers; return 0;
        default: break;
      }
      return DefWindowProc(h, m, wp, lp);
    };
  }
};

// Every message of the menu loop, to the owner and to the menu windows.
const std::vector<UINT> kMenuMessages = {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM,
                                         WM_MENUSELECT,    WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND};
const std::vector<UINT> kMenuWindowMessages = {WM_CREATE, WM_NCPAINT, WM_ERASEBKGND, WM_DESTROY};

// The names of the loop's messages in Trace (a trace of every window): the
// owner's plainly, the menu windows' (those whose WM_CREATE Hooked saw) as
// "menu:NAME".
std::string LoopSequence(const TMessageTrace& Trace, HWND Owner, const std::vector<HWND>& Menus) {
  std::string out;
  for (const TTraceEntry& e : Trace.Entries()) {
    const bool menu = std::find(Menus.begin(), Menus.end(), e.Wnd) != Menus.end();
    const std::vector<UINT>& only = menu ? kMenuWindowMessages : kMenuMessages;
    if ((!menu && e.Wnd != Owner) || std::find(only.begin(), only.end(), e.Msg) == only.end()) continue;
    if (!out.empty()) out += ' ';
    out += std::string(menu ? "menu:" : "") + MessageName(e.Msg);
  }
  return out;
}

// A WH_CALLWNDPROC hook that keeps the menu windows it sees created.
struct TMenuCreateHook {
  std::vector<HWND> Windows;
  HHOOK Hook = nullptr;
  TMenuCreateHook() {
    Hook = SetWindowsHookEx(WH_CALLWNDPROC, [this](int Code, WPARAM Wp, LPARAM Lp) -> LRESULT {
      const LRESULT r = CallNextHookEx(nullptr, Code, Wp, Lp);
      auto* c = reinterpret_cast<CWPSTRUCT*>(Lp);
      if (Code == HC_ACTION && c->message == WM_CREATE && GetClassNameStr(c->hwnd) == u"#32768")
        Windows.push_back(c->hwnd);
      return r;
    });
  }
  ~TMenuCreateHook() { UnhookWindowsHookEx(Hook); }
};

}  // namespace

TEST_F(WinTest, MenuHandlesItemsAndStaleHandles) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(IsMenu(m));
  EXPECT_TRUE(AppendMenu(m, MF_STRING, 10, u"&Open\tCtrl+O"));
  EXPECT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&Recent"));
  EXPECT_TRUE(AppendMenu(sub, MF_STRING | MF_GRAYED, 20, u"one"));
  EXPECT_TRUE(AppendMenu(sub, MF_STRING, 21, u"two"));
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, 12345, u"not a menu"));
  MENUITEMINFOW ins;
  ins.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
  ins.fType = MFT_STRING | MFT_RADIOCHECK;
  ins.fState = MFS_CHECKED | MFS_DEFAULT;
  ins.wID = 11;
  ins.dwItemData = 0xABCD;
  char16_t text[] = u"&Save";
  ins.dwTypeData = text;
  EXPECT_TRUE(InsertMenuItem(m, 1, TRUE, &ins));  // before the separator
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 1), 11u);
  EXPECT_EQ(GetMenuItemID(m, 3), UINT(-1));  // a submenu item
  EXPECT_EQ(GetSubMenu(m, 3), sub);
  EXPECT_EQ(GetSubMenu(m, 0), nullptr);

  MENUITEMINFOW got;
  char16_t buf[4];
  got.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
  got.dwTypeData = buf;
  got.cch = 4;
  ASSERT_TRUE(GetMenuItemInfo(m, 11, FALSE, &got));
  EXPECT_EQ(got.wID, 11u);
  EXPECT_EQ(got.dwItemData, 0xABCDu);
  EXPECT_EQ(got.fType, MFT_RADIOCHECK);
  EXPECT_EQ(got.fState, MFS_CHECKED | MFS_DEFAULT);
  EXPECT_EQ(std::u16string(buf), u"&Sa");  // cut to fit
  EXPECT_EQ(got.cch, 3u);
  got.dwTypeData = nullptr;
  got.cch = 0;
  ASSERT_TRUE(GetMenuItemInfo(m, 0, TRUE, &got));
  EXPECT_EQ(got.cch, 12u);  // the length asked for: "&Open\tCtrl+O"
  // By command, the search goes into submenus.
  ASSERT_TRUE(GetMenuItemInfo(m, 21, FALSE, &got));
  EXPECT_EQ(got.wID, 21u);

  EXPECT_EQ(EnableMenuItem(m, 21, MF_GRAYED), UINT(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(m, 21, MF_ENABLED), UINT(MF_GRAYED));
  EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED), UINT(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(m, 10, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(m, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);  // two items in the submenu
  EXPECT_EQ(GetMenuState(m, 99, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(EnableMenuItem(m, 99, MF_GRAYED), UINT(-1));

  // Radio items: one of the group checked.
  EXPECT_TRUE(CheckMenuRadioItem(m, 0, 1, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_FALSE(CheckMenuRadioItem(m, 0, 1, 3, MF_BYPOSITION));  // outside the range

  MENUITEMINFOW set;
  set.fMask = MIIM_STRING;
  char16_t renamed[] = u"Save &as";
  set.dwTypeData = renamed;
  EXPECT_TRUE(SetMenuItemInfo(m, 11, FALSE, &set));
  char16_t s2[32];
  EXPECT_EQ(GetMenuString(m, 1, s2, 32, MF_BYPOSITION), 8);
  EXPECT_EQ(std::u16string(s2), u"Save &as");

  // RemoveMenu keeps the submenu, DeleteMenu destroys it.
  EXPECT_TRUE(RemoveMenu(m, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&Recent"));
  EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemCount(sub), -1);  // a stale handle is a miss
  EXPECT_FALSE(AppendMenu(sub, MF_STRING, 1, u"x"));

  // DestroyMenu takes the submenus with it.
  HMENU sub2 = CreatePopupMenu();
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub2), u"More");
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(IsMenu(sub2));
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_EQ(GetSubMenu(m, 0), nullptr);
}

TEST_F(WinTest, PopupMenuMessagesInThePlatformsOrderAndTheCommandAfterReturn) {
  TOwner o;
  o.Menu = CreatePopupMenu();
  AppendMenu(o.Menu, MF_STRING, 101, u"&Open");
  AppendMenu(o.Menu, MF_OWNERDRAW, 103, reinterpret_cast<const char16_t*>(uintptr_t(0x55)));
  AppendMenu(o.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(o.Menu, MF_STRING | MF_CHECKED, 102, u"&Save");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  D->Pump();
  TMenuCreateHook hook;
  TMessageTrace trace;
  std::vector<HWND> seenWindows;
  POINT ownerItem{}, saveItem{};
  D->QueueStep([&] {
    seenWindows = MenuWindows();
    ownerItem = ItemCenter(o.Menu, 1);
    saveItem = ItemCenter(o.Menu, 3);
    D->MouseMove(ownerItem.X, ownerItem.Y);
  });
  D->QueueStep([&] { D->MouseMove(saveItem.X, saveItem.Y); });
  D->QueueStep([&] {
    EXPECT_EQ(GetMenuState(o.Menu, 102, MF_BYCOMMAND) & MF_HILITE, UINT(MF_HILITE));
    D->MouseDown();
    D->MouseUp();
  });
  D->Click(300, 300, TMouseButton::Right);
  D->Pump();

  ASSERT_EQ(hook.Windows.size(), 1u);
  ASSERT_EQ(seenWindows, hook.Windows);
  const HWND mw = hook.Windows.front();
  EXPECT_FALSE(IsWindow(mw));
  EXPECT_EQ(LoopSequence(trace, w, hook.Windows),
            "WM_ENTERMENULOOP WM_INITMENUPOPUP menu:WM_CREATE WM_MEASUREITEM menu:WM_NCPAINT menu:WM_ERASEBKGND "
            "WM_DRAWITEM WM_DRAWITEM WM_MENUSELECT WM_DRAWITEM WM_MENUSELECT "
            "WM_MENUSELECT WM_UNINITMENUPOPUP WM_EXITMENULOOP menu:WM_DESTROY WM_COMMAND");
  EXPECT_EQ(o.Events, (std::vector<std::string>{"returned", "command 102"}));
  EXPECT_EQ(o.Result, TRUE);
  EXPECT_EQ(GetMenuState(o.Menu, 102, MF_BYCOMMAND) & MF_HILITE, 0u);

  // The owner-drawn item: measured with its data, drawn whole, then selected
  // and deselected, always on a DC of the menu window.
  ASSERT_EQ(o.Measures.size(), 1u);
  EXPECT_EQ(o.Measures[0].CtlType, ODT_MENU);
  EXPECT_EQ(o.Measures[0].itemID, 103u);
  EXPECT_EQ(o.Measures[0].itemData, 0x55u);
  ASSERT_EQ(o.Draws.size(), 3u);
  EXPECT_EQ(o.Draws[0].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(o.Draws[0].itemState, 0u);
  EXPECT_EQ(o.Draws[1].itemAction, ODA_SELECT);
  EXPECT_EQ(o.Draws[1].itemState, ODS_SELECTED);
  EXPECT_EQ(o.Draws[2].itemAction, ODA_SELECT);
  EXPECT_EQ(o.Draws[2].itemState, 0u);
  for (size_t i = 0; i < o.Draws.size(); ++i) {
    EXPECT_EQ(o.Draws[i].CtlType, ODT_MENU);
    EXPECT_EQ(o.Draws[i].itemData, 0x55u);
    EXPECT_EQ(o.Draws[i].hwndItem, reinterpret_cast<HWND>(o.Menu));
    EXPECT_EQ(o.Draws[i].rcItem.Width(), 150);
    EXPECT_EQ(o.Draws[i].rcItem.Height(), 26);
    EXPECT_EQ(o.DrawWnds[i], mw);
  }
  // WM_MENUSELECT: the item's command and flags, the menu; at the end the close.
  std::vector<TTraceEntry> selects;
  for (const TTraceEntry& e : trace.Entries())
    if (e.Msg == WM_MENUSELECT) selects.push_back(e);
  ASSERT_EQ(selects.size(), 3u);
  EXPECT_EQ(LOWORD(selects[0].WParam), 103);
  EXPECT_EQ(HIWORD(selects[0].WParam), MF_HILITE | MF_OWNERDRAW | MF_MOUSESELECT);
  EXPECT_EQ(selects[0].LParam, reinterpret_cast<LPARAM>(o.Menu));
  EXPECT_EQ(LOWORD(selects[1].WParam), 102);
  EXPECT_EQ(HIWORD(selects[1].WParam), MF_HILITE | MF_CHECKED | MF_MOUSESELECT);
  EXPECT_EQ(selects[2].WParam, MAKEWPARAM(0, 0xFFFF));
  EXPECT_EQ(selects[2].LParam, 0);
  // WM_INITMENUPOPUP names the menu; WM_ENTERMENULOOP says "a popup".
  for (const TTraceEntry& e : trace.Entries()) {
    if (e.Wnd == w && e.Msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(e.WParam, reinterpret_cast<WPARAM>(o.Menu));
    }
    if (e.Wnd == w && (e.Msg == WM_ENTERMENULOOP || e.Msg == WM_EXITMENULOOP)) {
      EXPECT_EQ(e.WParam, WPARAM(TRUE));
    }
  }
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, PopupMenuPlacementFlipsAtTheWorkAreasEdgesOfTwoMonitors) {
  NewDesktop({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}, {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false}});
  TOwner o;
  o.Flags = TPM_RETURNCMD;
  o.Menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
  for (int i = 0; i < 5; ++i) AppendMenu(o.Menu, MF_STRING, UINT_PTR(10 + i), u"A menu item");
  AppendMenu(sub, MF_STRING, 20, u"Sub item");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  D->Pump();

  struct TCase {
    POINT At;
    UINT Flags;
    const char* What;
  };
  const TCase cases[] = {
      {{1000, 500}, TPM_LEFTALIGN | TPM_TOPALIGN, "plain: at the point"},
      {{1000, 500}, TPM_CENTERALIGN | TPM_VCENTERALIGN, "centred on the point"},
      {{1000, 500}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, "right and bottom aligned"},
      {{1900, 1030}, TPM_LEFTALIGN | TPM_TOPALIGN, "first monitor's corner: flips left and up"},
      {{1925, 40}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, "second monitor's top left: flips right and down"},
      {{1930, 10}, TPM_LEFTALIGN, "above the second work area: pushed into it"},
      {{3190, 1020}, TPM_LEFTALIGN, "second monitor's corner: flips left and up"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    RECT r{};
    o.At = c.At;
    o.Flags = TPM_RETURNCMD | c.Flags;
    D->QueueStep([&] {
      const auto v = MenuWindows();
      ASSERT_EQ(v.size(), 1u);
      r = WindowRect(v[0]);
      D->KeyPress(VK_ESCAPE);
    });
    D->KeyPress(VK_APPS);
    D->Pump();
    const int width = r.Width(), height = r.Height();
    ASSERT_GT(width, 60);
    ASSERT_GT(height, 60);
    const RECT work = c.At.X < 1920 ? RECT{0, 0, 1920, 1040} : RECT{1920, 30, 3200, 1024};
    EXPECT_GE(r.Left, work.Left);
    EXPECT_LE(r.Right, work.Right);
    EXPECT_GE(r.Top, work.Top);
    EXPECT_LE(r.Bottom, work.Bottom);
    if (c.At.X == 1000) {
      if (c.Flags & TPM_CENTERALIGN) EXPECT_EQ(r.Left, 1000 - width / 2);
      else if (c.Flags & TPM_RIGHTALIGN) EXPECT_EQ(r.Right, 1000);
      else EXPECT_EQ(r.Left, 1000);
      if (c.Flags & TPM_VCENTERALIGN) EXPECT_EQ(r.Top, 500 - height / 2);
      else if (c.Flags & TPM_BOTTOMALIGN) EXPECT_EQ(r.Bottom, 500);
      else EXPECT_EQ(r.Top, 500);
    }
    if (c.At.X == 1900 || c.At.X == 3190) {
      EXPECT_EQ(r.Right, c.At.X);
      EXPECT_EQ(r.Bottom, c.At.Y);
    }
    if (c.At.X == 1925) {
      EXPECT_EQ(r.Left, 1925);
      EXPECT_EQ(r.Top, 40);
    }
    if (c.At.X == 1930) {
      EXPECT_EQ(r.Left, 1930);
      EXPECT_EQ(r.Top, 30);
    }
  }

  // Submenus open beside their item: to the right, or to the left at the
  // work area's right edge.
  for (const int x : {2000, 3000}) {
    SCOPED_TRACE(x);
    RECT root{}, child{}, item{};
    o.At = {x, 300};
    o.Flags = TPM_RETURNCMD;
    D->QueueStep([&] { D->KeyPress(VK_DOWN), D->KeyPress(VK_RIGHT); });
    D->QueueStep([&] {
      const auto v = MenuWindows();
      ASSERT_EQ(v.size(), 2u);
      child = WindowRect(v[0]);
      root = WindowRect(v[1]);
      GetMenuItemRect(nullptr, o.Menu, 0, &item);
      D->KeyPress(VK_MENU);
    });
    D->KeyPress(VK_APPS);
    D->Pump();
    EXPECT_EQ(root.Left, x);
    if (x == 2000) EXPECT_EQ(child.Left, root.Right - 2);
    else EXPECT_EQ(child.Right, root.Left + 2);
    EXPECT_EQ(child.Top + 3, item.Top);  // the first item level with its parent item
  }
  EXPECT_EQ(o.Result, 0);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenuKeyboardWalksNestedSubmenusSkippingSeparatorsAndWrapping) {
  TOwner o;
  o.Flags = TPM_RETURNCMD;
  o.Menu = CreatePopupMenu();
  HMENU file = CreatePopupMenu(), recent = CreatePopupMenu();
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  AppendMenu(o.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(o.Menu, MF_STRING | MF_GRAYED, 2, u"&Disabled");
  AppendMenu(o.Menu, MF_STRING, 3, u"E&xit");
  AppendMenu(file, MF_STRING, 10, u"&New");
  AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"&Recent");
  AppendMenu(recent, MF_STRING, 20, u"one.txt");
  AppendMenu(recent, MF_STRING, 21, u"two.txt");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  D->Pump();
  TMessageTrace trace(w);
  std::vector<size_t> open;  // popups on screen after each key
  std::vector<int> hilite;   // the hilited item of the innermost popup, by command (-1: none)
  auto look = [&](HMENU Innermost) {
    open.push_back(MenuWindows().size());
    int h = -1;
    for (int i = 0; i < GetMenuItemCount(Innermost); ++i)
      if (GetMenuState(Innermost, UINT(i), MF_BYPOSITION) & MF_HILITE) h = i;
    hilite.push_back(h);
  };
  const std::vector<std::pair<WORD, HMENU>> keys = {
      {VK_DOWN, o.Menu},   // File
      {VK_UP, o.Menu},     // wraps to Exit
      {VK_UP, o.Menu},     // Disabled: selectable
      {VK_RETURN, o.Menu}, // not chosen: nothing happens
      {VK_UP, o.Menu},     // over the separator to File
      {VK_RIGHT, file},    // opens File, New selected
      {VK_DOWN, file},     // Recent
      {VK_RIGHT, recent},  // opens Recent, one.txt selected
      {VK_LEFT, file},     // closes Recent
      {VK_RETURN, recent}, // opens it again
      {VK_UP, recent},     // wraps to two.txt
  };
  for (const auto& [vk, menu] : keys) {
    D->QueueStep([&, vk = vk] { D->KeyPress(vk); });
    D->QueueStep([&, menu = menu] { look(menu); });
  }
  D->QueueStep([&] { D->KeyPress(VK_RETURN); });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(open, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 2, 3, 2, 3, 3}));
  EXPECT_EQ(hilite, (std::vector<int>{0, 3, 2, 2, 0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(o.Result, 21);
  EXPECT_EQ(o.Events, (std::vector<std::string>{"returned"}));  // TPM_RETURNCMD: nothing posted
  EXPECT_EQ(trace.Count(WM_INITMENUPOPUP), 4u);
  EXPECT_EQ(trace.Count(WM_UNINITMENUPOPUP), 4u);
  EXPECT_EQ(trace.Count(WM_KEYDOWN), 1u);  // only the key that opened it: the menu ate the others
  EXPECT_TRUE(MenuWindows().empty());
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MnemonicsAndMenuCharForOwnerDrawnItems) {
  TOwner o;
  o.Flags = TPM_RETURNCMD;
  o.Menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(o.Menu, MF_STRING, 1, u"&Copy");
  AppendMenu(o.Menu, MF_STRING, 2, u"&Cut");
  AppendMenu(o.Menu, MF_STRING, 3, u"&Paste");
  AppendMenu(o.Menu, MF_STRING, 4, u"Fish && &Chips");  // "&&" is no mnemonic
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
  AppendMenu(o.Menu, MF_OWNERDRAW, 6, nullptr);
  AppendMenu(sub, MF_STRING, 10, u"&Gamma");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  D->Pump();
  auto hilited = [&](HMENU M) {
    for (int i = 0; i < GetMenuItemCount(M); ++i)
      if (GetMenuState(M, UINT(i), MF_BYPOSITION) & MF_HILITE) return i;
    return -1;
  };
  // A key shared by several items steps through them; a unique one runs.
  std::vector<int> steps;
  D->QueueStep([&] { D->KeyPress('C'); });
  D->QueueStep([&] { steps.push_back(hilited(o.Menu)), D->KeyPress('C'); });
  D->QueueStep([&] { steps.push_back(hilited(o.Menu)), D->KeyPress('C'); });
  D->QueueStep([&] { steps.push_back(hilited(o.Menu)), D->KeyPress('C'); });
  D->QueueStep([&] { steps.push_back(hilited(o.Menu)), D->KeyPress('P'); });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 3, 0}));
  EXPECT_EQ(o.Result, 3);

  // A submenu's mnemonic opens it with its first item selected; the next
  // key works in the submenu.
  size_t popups = 0;
  D->QueueStep([&] { D->KeyPress('M'); });
  D->QueueStep([&] { popups = MenuWindows().size(), D->Char(u'g'); });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(popups, 2u);
  EXPECT_EQ(o.Result, 10);

  // No mnemonic matches: the owner answers WM_MENUCHAR (owner-drawn items
  // have none of their own).
  struct TCase {
    LRESULT Answer;
    int Result;
    size_t Beeps;
  };
  for (const TCase& c : {TCase{MAKELRESULT(5, MNC_EXECUTE), 6, 0}, TCase{MAKELRESULT(0, MNC_CLOSE), 0, 0},
                         TCase{MAKELRESULT(2, MNC_SELECT), 3, 0}, TCase{MAKELRESULT(0, MNC_IGNORE), 0, 1}}) {
    SCOPED_TRACE(HIWORD(uintptr_t(c.Answer)));
    o.MenuChar = c.Answer;
    o.MenuChars.clear();
    const size_t beeps = D->Beeps().size();
    const LRESULT code = HIWORD(uintptr_t(c.Answer));
    D->QueueStep([&] { D->KeyPress('Z'); });
    // Still open after MNC_SELECT / MNC_IGNORE: Enter runs the selection, Esc closes.
    if (code == MNC_SELECT || code == MNC_IGNORE)
      D->QueueStep([&] { D->KeyPress(code == MNC_SELECT ? VK_RETURN : VK_ESCAPE); });
    D->KeyPress(VK_APPS);
    D->Pump();
    EXPECT_EQ(D->PendingSteps(), 0u);
    EXPECT_EQ(o.Result, c.Result);
    ASSERT_EQ(o.MenuChars.size(), 1u);
    EXPECT_EQ(o.MenuChars[0], MAKEWPARAM('z', MF_POPUP));
    EXPECT_EQ(D->Beeps().size() - beeps, c.Beeps);
  }
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenusCloseByOutsidePressCancelModeEscAltF10AndEndMenu) {
  TOwner o;
  o.Menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
  AppendMenu(o.Menu, MF_STRING, 1, u"&One");
  AppendMenu(sub, MF_STRING, 10, u"&Ten");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  std::vector<UINT> targetGot;
  HWND target = Make(WS_POPUP | WS_VISIBLE, {800, 100, 1000, 300}, nullptr, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) targetGot.push_back(m);
    return DefWindowProc(h, m, wp, lp);
  });
  SetActiveWindow(w);
  D->Pump();

  enum class TWay { OutsidePress, CancelMode, Esc, Alt, F10, EndMenu };
  for (TWay way : {TWay::OutsidePress, TWay::CancelMode, TWay::Esc, TWay::Alt, TWay::F10, TWay::EndMenu}) {
    SCOPED_TRACE(int(way));
    o.Events.clear();
    targetGot.clear();
    TMessageTrace trace(w);
    std::vector<size_t> open;
    POINT cursor{};
    HWND atMenu = nullptr, atTarget = nullptr;
    std::u16string menuClass;
    D->QueueStep([&] { D->KeyPress(VK_DOWN), D->KeyPress(VK_RIGHT); });  // the submenu opens
    D->QueueStep([&] {
      open.push_back(MenuWindows().size());
      // The mouse wanders over the owner's caption and client area.
      D->MouseMove(400, 110);
      D->MouseMove(400, 400);
    });
    D->QueueStep([&] {
      const POINT one = ItemCenter(o.Menu, 1);
      D->MouseMove(900, 200);
      GetCursorPos(&cursor);
      atTarget = WindowFromPoint(cursor);
      atMenu = WindowFromPoint(one);
      menuClass = GetClassNameStr(atMenu);
      switch (way) {
        case TWay::OutsidePress: D->MouseDown(); break;
        case TWay::CancelMode: SendMessage(w, WM_CANCELMODE, 0, 0); break;
        case TWay::Esc: D->KeyPress(VK_ESCAPE); break;
        case TWay::Alt: D->KeyPress(VK_MENU); break;
        case TWay::F10: D->KeyPress(VK_F10); break;
        case TWay::EndMenu: EXPECT_TRUE(EndMenu()); break;
      }
    });
    if (way == TWay::Esc)
      D->QueueStep([&] {
        open.push_back(MenuWindows().size());  // one level closed
        D->KeyPress(VK_ESCAPE);
      });
    D->MouseMove(300, 300);
    D->MouseDown(TMouseButton::Right);
    D->MouseUp(TMouseButton::Right);
    D->Pump();
    EXPECT_EQ(o.Events, (std::vector<std::string>{"returned"}));
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(cursor, (POINT{900, 200}));
    EXPECT_EQ(atTarget, target);
    ASSERT_FALSE(MenuWindows().size());
    EXPECT_NE(atMenu, nullptr);
    EXPECT_EQ(menuClass, u"#32768");
    EXPECT_EQ(open.front(), 2u);
    if (way == TWay::Esc) {
      EXPECT_EQ(open.back(), 1u);
    }
    // Nothing of the mouse reached the owner while the menu was up.
    const auto& e = trace.Entries();
    bool inLoop = false;
    for (const TTraceEntry& t : e) {
      if (t.Msg == WM_ENTERMENULOOP) inLoop = true;
      if (t.Msg == WM_EXITMENULOOP) inLoop = false;
      if (!inLoop) continue;
      for (UINT m : {WM_NCMOUSEMOVE, WM_MOUSEMOVE, WM_NCLBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST})
        EXPECT_NE(t.Msg, m) << MessageName(m);
    }
    std::vector<std::string> tail;
    for (const TTraceEntry& t : e)
      if (t.Msg == WM_UNINITMENUPOPUP || t.Msg == WM_EXITMENULOOP ||
          (t.Msg == WM_MENUSELECT && t.WParam == MAKEWPARAM(0, 0xFFFF) && t.LParam == 0))
        tail.push_back(MessageName(t.Msg));
    // Esc closed the submenu on its own first.
    if (way == TWay::Esc)
      EXPECT_EQ(tail, (std::vector<std::string>{"WM_UNINITMENUPOPUP", "WM_MENUSELECT", "WM_UNINITMENUPOPUP",
                                                "WM_EXITMENULOOP"}));
    else
      EXPECT_EQ(tail, (std::vector<std::string>{"WM_MENUSELECT", "WM_UNINITMENUPOPUP", "WM_UNINITMENUPOPUP",
                                                "WM_EXITMENULOOP"}));
    // The press outside was eaten; its release goes to the window under the mouse.
    if (way == TWay::OutsidePress) {
      EXPECT_TRUE(targetGot.empty());
      D->MouseUp();
      D->Pump();
      EXPECT_EQ(targetGot, (std::vector<UINT>{WM_LBUTTONUP}));
    }
  }
  EXPECT_FALSE(EndMenu());  // no menu
  DestroyWindow(target);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenuLoopRunsTimersAndPostsAndHoverOpensSubmenusOnTheClock) {
  TOwner o;
  o.Menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(o.Menu, MF_STRING, 1, u"&One");
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
  AppendMenu(sub, MF_STRING, 10, u"&Ten");
  AppendMenu(sub, MF_STRING, 11, u"&Eleven");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  int posts = 0;
  HWND other = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) ++posts;
    return DefWindowProc(h, m, wp, lp);
  });
  D->Pump();
  SetTimer(w, 7, 100, nullptr);
  std::vector<size_t> open;
  int timersAt = 0;
  D->QueueStep([&] {
    const POINT more = ItemCenter(o.Menu, 1);
    D->MouseMove(more.X, more.Y);
    PostMessage(other, WM_USER, 0, 0);
  });
  D->QueueStep([&] { D->AdvanceTime(399); });  // the hover delay is 400 ms on the desktop's clock
  D->QueueStep([&] {
    open.push_back(MenuWindows().size());
    D->AdvanceTime(1);
  });
  D->QueueStep([&] {
    open.push_back(MenuWindows().size());
    timersAt = o.Timers;
    const POINT eleven = ItemCenter(sub, 1);
    D->MouseMove(eleven.X, eleven.Y);
  });
  D->QueueStep([&] {
    D->MouseDown();
    D->MouseUp();
  });
  D->Click(300, 300, TMouseButton::Right);
  D->Pump();
  EXPECT_EQ(open, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(timersAt, 4);  // 100, 200, 300, 400 ms
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(o.Events, (std::vector<std::string>{"returned", "command 11"}));
  KillTimer(w, 7);
  DestroyWindow(other);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenuWindowsAreHookedAtCreationAndPaintThroughTheirSubclass) {
  // As a skinning library does: a thread hook subclasses every menu window at
  // WM_CREATE and answers its frame and background itself.
  TOwner o;
  o.Flags = TPM_RETURNCMD | TPM_NONOTIFY;
  o.Menu = CreatePopupMenu();
  AppendMenu(o.Menu, MF_OWNERDRAW, 1, nullptr);
  AppendMenu(o.Menu, MF_OWNERDRAW, 2, nullptr);
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
  D->Pump();
  WNDPROC old = nullptr;
  int ncpaints = 0, erases = 0;
  std::vector<UINT> order;
  WNDPROC mine = MakeWndProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NCPAINT || m == WM_ERASEBKGND) order.push_back(m);
    if (m == WM_NCPAINT) return ++ncpaints, 0;
    if (m == WM_ERASEBKGND) return ++erases, 1;
    return CallWindowProc(old, h, m, wp, lp);
  });
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, [&](int Code, WPARAM Wp, LPARAM Lp) -> LRESULT {
    const LRESULT r = CallNextHookEx(nullptr, Code, Wp, Lp);
    auto* c = reinterpret_cast<CWPSTRUCT*>(Lp);
    if (Code == HC_ACTION && c->message == WM_CREATE && GetClassNameStr(c->hwnd) == u"#32768") {
      SetClassLongPtr(c->hwnd, GCL_STYLE, GetClassLongPtr(c->hwnd, GCL_STYLE) & ~LONG_PTR(CS_DROPSHADOW));
      old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(c->hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(mine)));
    }
    return r;
  });
  TMessageTrace trace(w);
  D->QueueStep([&] {
    order.push_back(0);  // the window is on screen now
    D->KeyPress(VK_DOWN);
  });
  D->QueueStep([&] { D->KeyPress(VK_RETURN); });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(o.Result, 1);
  EXPECT_EQ(ncpaints, 1);
  EXPECT_EQ(erases, 1);
  EXPECT_EQ(order, (std::vector<UINT>{WM_NCPAINT, WM_ERASEBKGND, 0}));
  // TPM_NONOTIFY: only the owner-draw messages reach the owner.
  EXPECT_EQ(trace.Sequence(kMenuMessages), "WM_MEASUREITEM WM_MEASUREITEM WM_DRAWITEM WM_DRAWITEM WM_DRAWITEM");
  ASSERT_FALSE(o.DrawWnds.empty());
  EXPECT_NE(o.DrawWnds[0], nullptr);
  // A second menu cannot start while one is open.
  D->QueueStep([&] {
    EXPECT_FALSE(TrackPopupMenu(o.Menu, 0, 10, 10, 0, w, nullptr));
    D->KeyPress(VK_ESCAPE);
  });
  D->KeyPress(VK_APPS);
  D->Pump();
  UnhookWindowsHookEx(hook);
  FreeWndProc(mine);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenuPlainLookGolden) {
  NewDesktop({{{0, 0, 440, 340}, {0, 0, 440, 340}, true}}, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
  TOwner o;
  o.Flags = TPM_RETURNCMD;
  o.At = {24, 30};
  o.Menu = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenu(o.Menu, MF_STRING, 1, u"&New\tCtrl+N");
  AppendMenu(o.Menu, MF_STRING, 2, u"&Open...\tCtrl+O");
  AppendMenu(o.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(o.Menu, MF_STRING | MF_CHECKED, 3, u"Word &wrap");
  AppendMenu(o.Menu, MF_STRING | MF_CHECKED, 4, u"&Status bar");
  AppendMenu(o.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(o.Menu, MF_STRING, 5, u"&Small");
  AppendMenu(o.Menu, MF_STRING, 6, u"&Medium");
  AppendMenu(o.Menu, MF_STRING, 7, u"&Large");
  CheckMenuRadioItem(o.Menu, 5, 7, 6, MF_BYCOMMAND);
  AppendMenu(o.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"&Recent files");
  AppendMenu(o.Menu, MF_STRING | MF_GRAYED, 8, u"&Print\tCtrl+P");
  AppendMenu(o.Menu, MF_STRING | MF_DEFAULT, 9, u"E&xit");
  AppendMenu(recent, MF_STRING, 20, u"notes.txt");
  AppendMenu(recent, MF_STRING, 21, u"letter.txt");
  AppendMenu(recent, MF_STRING | MF_GRAYED, 22, u"(missing).txt");
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {8, 8, 432, 332}, nullptr, o.Handler());
  SetWindowText(w, u"Menus");
  D->Pump();
  D->QueueStep([&] { D->KeyPress(VK_DOWN), D->KeyPress(VK_DOWN); });  // "Open..." selected
  D->QueueStep([&] {
    ExpectMatchesGolden(D->Screenshot(), "win/menu_plain", 24, 0.01);
    for (WORD k : {VK_UP, VK_UP, VK_UP, VK_UP, VK_RIGHT, VK_DOWN}) D->KeyPress(k);  // Recent files > letter.txt
  });
  D->QueueStep([&] {
    EXPECT_EQ(MenuWindows().size(), 2u);
    ExpectMatchesGolden(D->Screenshot(), "win/menu_submenu", 24, 0.01);
    D->KeyPress(VK_MENU);
  });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(o.Result, 0);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

// A popup taller than the work area scrolls: it fits the screen with a band
// at each end; keys bring the selection into view, resting on a band
// scrolls step by step on the clock, the wheel scrolls, and a click picks
// the item shown under the pointer. A submenu opens level with its item
// where that item shows.
TEST_F(WinTest, MenusTallerThanTheWorkAreaScroll) {
  NewDesktop({{{0, 0, 440, 340}, {0, 0, 440, 340}, true}}, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
  TOwner o;
  o.Flags = TPM_RETURNCMD;
  o.At = {60, 20};
  o.Menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 200, u"Inner");
  for (int i = 1; i <= 40; ++i) {
    const std::u16string text = u"Item " + rtl::IntToStr(i);
    if (i == 12)
      AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    else
      AppendMenu(o.Menu, MF_STRING, UINT_PTR(100 + i), text.c_str());
  }
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {8, 8, 432, 332}, nullptr, o.Handler());
  D->Pump();
  HWND menu = nullptr;
  POINT client{};  // the menu window's client area on the screen
  RECT clientRect{};
  auto itemTop = [&](int I) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, o.Menu, UINT(I), &r));
    return r.Top;
  };
  int step = 0;
  D->QueueStep([&] {
    const auto v = MenuWindows();
    ASSERT_EQ(v.size(), 1u);
    menu = v[0];
    EXPECT_LE(WindowRect(menu).Height(), 340);
    GetClientRect(menu, &clientRect);
    ClientToScreen(menu, &client);
    EXPECT_EQ(itemTop(0), client.Y + 16);  // under the top band
    step = itemTop(1) - itemTop(0);
    EXPECT_GT(itemTop(39), WindowRect(menu).Bottom);
    D->KeyPress(VK_END);
  });
  D->QueueStep([&] {
    RECT last{};
    GetMenuItemRect(nullptr, o.Menu, 39, &last);
    EXPECT_EQ(last.Bottom, client.Y + clientRect.Bottom - 16);  // just above the bottom band
    EXPECT_LT(itemTop(0), client.Y);
    D->KeyPress(VK_HOME);
  });
  D->QueueStep([&] {
    EXPECT_EQ(itemTop(0), client.Y + 16);
    // Resting on the bottom band, even moving within it: a step every 60 ms.
    for (int k = 0; k < 10; ++k) {
      D->MouseMove(client.X + 40 + k % 2, client.Y + clientRect.Bottom - 8);
      D->AdvanceTime(30);
    }
    EXPECT_EQ(itemTop(0), client.Y + 16 - 5 * 20);
    ExpectMatchesGolden(D->Screenshot(), "win/menu_scrolling", 24, 0.01);
    // Off the band: it stops.
    D->MouseMove(client.X + 40, client.Y + 100);
    D->AdvanceTime(300);
    EXPECT_EQ(itemTop(0), client.Y + 16 - 5 * 20);
    D->Wheel(-WHEEL_DELTA);  // one notch towards the user: three steps down
  });
  D->QueueStep([&] {
    EXPECT_EQ(itemTop(0), client.Y + 16 - 8 * 20);
    // The submenu opens level with its item as it shows now.
    RECT r{};
    GetMenuItemRect(nullptr, o.Menu, 11, &r);
    D->MouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    D->AdvanceTime(1000);
    const auto v = MenuWindows();
    ASSERT_EQ(v.size(), 2u);
    RECT inner{};
    GetMenuItemRect(nullptr, sub, 0, &inner);
    EXPECT_EQ(inner.Top, r.Top);
    // Scrolling moves the item away: its submenu closes.
    D->Wheel(WHEEL_DELTA);
  });
  D->QueueStep([&] {
    EXPECT_EQ(MenuWindows().size(), 1u);
    EXPECT_EQ(itemTop(0), client.Y + 16 - 5 * 20);
  });
  D->QueueStep([&] {
    const POINT at = ItemCenter(o.Menu, 9);
    D->Click(at.X, at.Y);
  });
  D->KeyPress(VK_APPS);
  D->Pump();
  EXPECT_EQ(o.Result, 110);
  EXPECT_GT(step, 0);
  DestroyWindow(w);
  DestroyMenu(o.Menu);
}

TEST_F(WinTest, MenuLoopEndsWhenItsMenuOrOwnerGoesMidway) {
  for (int what = 0; what < 2; ++what) {
    SCOPED_TRACE(what ? "owner destroyed" : "menu destroyed");
    TOwner o;
    o.Menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(o.Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
    AppendMenu(sub, MF_OWNERDRAW, 10, nullptr);
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 600}, nullptr, o.Handler());
    D->Pump();
    size_t open = 0;
    D->QueueStep([&] { D->KeyPress(VK_DOWN), D->KeyPress(VK_RIGHT); });
    D->QueueStep([&] {
      open = MenuWindows().size();
      if (what) DestroyWindow(w);
      else DestroyMenu(o.Menu);
    });
    D->KeyPress(VK_APPS);
    D->Pump();
    EXPECT_EQ(open, 2u);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(D->PendingSteps(), 0u);
    if (what) {
      EXPECT_FALSE(IsWindow(w));
      DestroyMenu(o.Menu);
    } else {
      EXPECT_EQ(o.Events, (std::vector<std::string>{"returned"}));
      DestroyWindow(w);
    }
  }
}
