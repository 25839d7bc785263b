// The popup-menu loop: TrackPopupMenu, its menu windows, mouse and keys.
//
// The loop runs inside TrackPopupMenuEx. It takes every message itself:
// keys drive the menu and are eaten; mouse messages come to the first menu
// window (it holds the capture) and its procedure hands them to the loop;
// everything else (timers, posts, paints of any window, the menu windows'
// hover timers) is dispatched as usual. Because mouse and timer messages
// reach the loop through the menu window's procedure, a test or a program
// that pumps messages inside the loop (a step that advances the clock)
// still drives the menu.
//
// Popups closed while the loop runs are kept until it ends, so a record a
// caller holds across a message send never dangles.
//
// A popup taller than its work area shows as much as fits between two
// scroll bands: resting the pointer on a band scrolls it every 60 ms, the
// wheel scrolls the popup under the pointer, and a selection made by keys
// is scrolled into view.
//
// Measured (bench/win/menu_bench, release build): opening a 30-item popup,
// opening its 10-item submenu by keys and closing both takes about 220 us,
// against about 26 us for a plain popup window of the same size made,
// shown, painted and destroyed in the same run.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Monitor.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/win/detail/MenuRecords.h"

namespace win {

using namespace detail;

namespace detail {

struct TMenuLoop {
  HWND Owner = nullptr;
  UINT Flags = 0;
  bool Notify = true;              // not TPM_NONOTIFY
  UINT Delay = 400;                // ms before a hovered submenu opens
  std::vector<std::unique_ptr<TPopup>> Levels;  // open popups, the first TrackPopupMenu's
  std::vector<std::unique_ptr<TPopup>> Closed;  // closed during the loop, freed at its end
  bool End = false;
  bool HasCommand = false;
  UINT Command = 0;
  POINT StartPos;                  // the pointer when the menu opened
  bool Moved = false;              // the pointer moved since
  bool Pressed = false;            // a button went down over a menu window

  int Deepest() const { return int(Levels.size()) - 1; }
  bool Has(int Level, const TPopup* P) const {
    return Level >= 0 && Level < int(Levels.size()) && Levels[size_t(Level)].get() == P;
  }
};

}  // namespace detail

namespace {

constexpr char16_t kMenuClass[] = u"#32768";
constexpr UINT_PTR kShowTimer = 0xE3A0;  // the hover delay, on the popup whose item waits
constexpr UINT_PTR kScrollTimer = 0xE3A1;  // repeats while the pointer rests on a scroll band
constexpr UINT kScrollEvery = 60;          // ms between steps
constexpr int kScrollStep = 20;            // pixels per step (and per wheel line)
constexpr DWORD kMenuStyle = WS_POPUP | WS_CLIPSIBLINGS;
// The dialog frame gives the platform's three-pixel menu border.
constexpr DWORD kMenuExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_DLGMODALFRAME;

LRESULT MenuWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

TPopup* PopupOf(HWND Wnd) { return reinterpret_cast<TPopup*>(GetWindowLongPtr(Wnd, 0)); }

void EnsureMenuClass() {
  WNDCLASSEXW wc;
  if (GetClassInfoEx(nullptr, kMenuClass, &wc)) return;
  wc = WNDCLASSEXW{};
  wc.style = CS_DROPSHADOW | CS_SAVEBITS;
  wc.lpfnWndProc = MenuWndProc;
  wc.cbWndExtra = int(sizeof(LONG_PTR));
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
  wc.lpszClassName = kMenuClass;
  RegisterClassEx(&wc);
}

// The item behind position I of the popup's menu (looked up afresh: any
// message may have changed the menu), or nil.
TMenuItemRec* ItemOf(const TPopup& P, int I) {
  TMenuObj* m = FindMenu(P.Menu);
  if (!m || I < 0 || size_t(I) >= m->Items.size()) return nullptr;
  return &m->Items[size_t(I)];
}

bool Opens(const TMenuItemRec* It) { return It && It->Sub && FindMenu(It->Sub) && !It->Disabled(); }

RECT WindowRectOf(HWND W) {
  RECT r{};
  GetWindowRect(W, &r);
  return r;
}

RECT WorkAreaAt(POINT P) {
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

// --- selection -------------------------------------------------------------------------

UINT SelectFlags(const TMenuItemRec& It, bool Mouse) {
  UINT f = MF_HILITE | (It.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) |
           (It.Type & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR));
  if (It.Sub) f |= MF_POPUP;
  if (Mouse) f |= MF_MOUSESELECT;
  return f & 0xFFFF;
}

void CloseAbove(TMenuLoop& L, int Level);

// Scrolls a scrolling popup to Scroll (clamped) and repaints it; False when
// it did not move.
bool ScrollTo(TPopup& P, int Scroll) {
  Scroll = std::clamp(Scroll, 0, MaxScroll(P));
  if (Scroll == P.Scroll) return false;
  // An open submenu would stay behind while its item moves: it closes.
  if (P.Loop && P.Loop->Has(P.Level, &P)) CloseAbove(*P.Loop, P.Level);
  P.Scroll = Scroll;
  if (IsWindow(P.Wnd)) {
    InvalidateRect(P.Wnd, nullptr, FALSE);
    UpdateWindow(P.Wnd);
  }
  return true;
}

// A selection made by keys is scrolled into view.
bool ScrollIntoView(TPopup& P, int I) {
  if (P.View <= 0 || I < 0 || size_t(I) >= P.Rects.size()) return false;
  const RECT& r = P.Rects[size_t(I)];
  if (r.Top < P.Scroll) return ScrollTo(P, r.Top);
  if (r.Bottom > P.Scroll + P.View) return ScrollTo(P, r.Bottom - P.View);
  return false;
}

void SetSel(TMenuLoop& L, TPopup& P, int I, bool Mouse) {
  if (P.Sel == I) return;
  const int old = P.Sel;
  P.Sel = I;
  if (TMenuItemRec* o = ItemOf(P, old)) o->State &= ~MFS_HILITE;
  if (TMenuItemRec* n = ItemOf(P, I)) n->State |= MFS_HILITE;
  if (!Mouse && ScrollIntoView(P, I)) {
    // The whole popup was painted again, the selection with it.
  } else if (IsWindow(P.Wnd)) {
    HDC dc = GetDC(P.Wnd);
    if (old >= 0) DrawMenuItem(P, L.Owner, dc, old, ODA_SELECT);
    if (I >= 0 && IsWindow(P.Wnd) && P.Sel == I) DrawMenuItem(P, L.Owner, dc, I, ODA_SELECT);
    ReleaseDC(P.Wnd, dc);
  }
  if (I < 0 || !L.Notify || P.Sel != I) return;
  if (const TMenuItemRec* it = ItemOf(P, I))
    SendMessage(L.Owner, WM_MENUSELECT, MAKEWPARAM(it->Sub ? I : int(it->Id), int(SelectFlags(*it, Mouse))),
                reinterpret_cast<LPARAM>(P.Menu));
}

int NextSelectable(const TPopup& P, int From, int Dir) {
  TMenuObj* m = FindMenu(P.Menu);
  if (!m || m->Items.empty()) return -1;
  const int n = int(m->Items.size());
  int i = From < 0 ? (Dir > 0 ? -1 : n) : From;
  for (int k = 0; k < n; ++k) {
    i = ((i + Dir) % n + n) % n;
    if (!m->Items[size_t(i)].Separator()) return i;
  }
  return -1;
}

// --- opening and closing popups ------------------------------------------------------------

void ClosePopup(TMenuLoop& L, int Level) {
  if (Level <= 0 || Level > L.Deepest()) return;
  while (L.Deepest() > Level) ClosePopup(L, L.Deepest());
  TPopup& p = *L.Levels[size_t(Level)];
  KillTimer(p.Wnd, kShowTimer);
  if (TMenuItemRec* it = ItemOf(p, p.Sel)) it->State &= ~MFS_HILITE;
  std::unique_ptr<TPopup> keep = std::move(L.Levels[size_t(Level)]);
  L.Levels.erase(L.Levels.begin() + Level);
  L.Closed.push_back(std::move(keep));
  if (L.Notify && IsWindow(L.Owner)) SendMessage(L.Owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(p.Menu), 0);
  if (IsWindow(p.Wnd)) DestroyWindow(p.Wnd);
}

void CloseAbove(TMenuLoop& L, int Level) {
  while (L.Deepest() > Level) ClosePopup(L, L.Deepest());
}

// Makes the popup's window and lays out its items (the owner is asked for
// the owner-drawn ones); the window is not shown yet.
TPopup* NewPopup(TMenuLoop& L, HMENU Menu, int ParentItem) {
  if (L.Notify)
    SendMessage(L.Owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Menu), MAKELPARAM(std::max(ParentItem, 0), 0));
  if (L.End || !FindMenu(Menu) || !IsWindow(L.Owner)) return nullptr;
  auto p = std::make_unique<TPopup>();
  TPopup* raw = p.get();
  raw->Loop = &L;
  raw->Menu = Menu;
  raw->Level = int(L.Levels.size());
  raw->ParentItem = ParentItem;
  L.Levels.push_back(std::move(p));
  EnsureMenuClass();
  raw->Wnd = CreateWindowEx(kMenuExStyle, kMenuClass, u"", kMenuStyle, 0, 0, 0, 0, nullptr, nullptr, nullptr, raw);
  if (!raw->Wnd || !L.Has(raw->Level, raw)) {
    if (L.Has(raw->Level, raw)) {
      L.Closed.push_back(std::move(L.Levels.back()));
      L.Levels.pop_back();
    }
    return nullptr;
  }
  RECT fr{0, 0, 0, 0};
  AdjustWindowRectEx(&fr, kMenuStyle, FALSE, kMenuExStyle);
  raw->Frame = -fr.Left;
  LayoutPopup(*raw, L.Owner);
  return raw;
}

SIZE WindowSizeOf(const TPopup& P) { return {P.Client.cx + 2 * P.Frame, P.Client.cy + 2 * P.Frame}; }

// Shows the popup at (X, Y) (screen): WM_NCPAINT and WM_ERASEBKGND at once,
// then WM_PAINT (which draws the items).
void ShowPopup(TPopup& P, int X, int Y) {
  const SIZE s = WindowSizeOf(P);
  SetWindowPos(P.Wnd, HWND_TOPMOST, X, Y, s.cx, s.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (!IsWindow(P.Wnd)) return;
  RedrawWindow(P.Wnd, nullptr, nullptr, RDW_ERASENOW);
  if (IsWindow(P.Wnd)) UpdateWindow(P.Wnd);
}

// One axis of the placement: Start is where the alignment put the menu;
// when it crosses the work area it flips to the other side of Anchor (the
// point, or the parent popup's edges Before/After), then is pushed inside.
int FitAxis(int Start, int Size, int FlipTo, int Lo, int Hi) {
  int v = Start;
  if (v + Size > Hi || v < Lo) {
    if (FlipTo >= Lo && FlipTo + Size <= Hi) v = FlipTo;
  }
  if (v + Size > Hi) v = Hi - Size;
  if (v < Lo) v = Lo;
  return v;
}

POINT PlaceRoot(TPopup& P, UINT Flags, int X, int Y, const TPMPARAMS* Params) {
  const RECT work = WorkAreaAt({X, Y});
  FitPopupHeight(P, work.Height());
  const SIZE s = WindowSizeOf(P);
  int x = X, y = Y;
  int flipX = X - s.cx, flipY = Y - s.cy;
  if (Flags & TPM_CENTERALIGN) x = X - s.cx / 2, flipX = x;
  else if (Flags & TPM_RIGHTALIGN) x = X - s.cx, flipX = X;
  if (Flags & TPM_VCENTERALIGN) y = Y - s.cy / 2, flipY = y;
  else if (Flags & TPM_BOTTOMALIGN) y = Y - s.cy, flipY = Y;
  x = FitAxis(x, s.cx, flipX, work.Left, work.Right);
  y = FitAxis(y, s.cy, flipY, work.Top, work.Bottom);
  if (Params) {
    // Keep clear of the excluded rectangle: beside it (below or above it
    // with TPM_VERTICAL), where there is room.
    const RECT& ex = Params->rcExclude;
    RECT me{x, y, x + s.cx, y + s.cy}, cut;
    if (rtl::IntersectRect(cut, me, ex)) {
      if (Flags & TPM_VERTICAL) {
        if (ex.Bottom + s.cy <= work.Bottom) y = ex.Bottom;
        else if (ex.Top - s.cy >= work.Top) y = ex.Top - s.cy;
      } else {
        if (ex.Right + s.cx <= work.Right) x = ex.Right;
        else if (ex.Left - s.cx >= work.Left) x = ex.Left - s.cx;
      }
    }
  }
  return {x, y};
}

// A submenu opens to the right of its parent popup, its first item level
// with the parent item; at the work area's right edge it opens to the left.
POINT PlaceSub(const TPopup& Parent, int Item, TPopup& P) {
  const RECT pw = WindowRectOf(Parent.Wnd);
  RECT ir = ShownRect(Parent, size_t(Item));
  POINT tl{ir.Left, ir.Top};
  ClientToScreen(Parent.Wnd, &tl);
  const RECT work = WorkAreaAt({pw.Right - 1, tl.Y});
  FitPopupHeight(P, work.Height());
  const SIZE s = WindowSizeOf(P);
  const int x = FitAxis(pw.Right - 2, s.cx, pw.Left - s.cx + 2, work.Left, work.Right);
  int y = tl.Y - P.Frame;
  if (y + s.cy > work.Bottom) y = work.Bottom - s.cy;
  if (y < work.Top) y = work.Top;
  return {x, y};
}

// Opens the submenu of item I of popup Level (closing any other).
void OpenSub(TMenuLoop& L, int Level, int I, bool SelectFirst) {
  if (Level < 0 || Level > L.Deepest()) return;
  TPopup& parent = *L.Levels[size_t(Level)];
  const TMenuItemRec* it = ItemOf(parent, I);
  if (!Opens(it) || size_t(I) >= parent.Rects.size()) return;
  KillTimer(parent.Wnd, kShowTimer);
  if (L.Deepest() > Level && L.Levels[size_t(Level) + 1]->ParentItem == I) {
    CloseAbove(L, Level + 1);
    TPopup& open = *L.Levels[size_t(Level) + 1];
    if (SelectFirst && open.Sel < 0) SetSel(L, open, NextSelectable(open, -1, 1), false);
    return;
  }
  CloseAbove(L, Level);
  TPopup* sub = NewPopup(L, it->Sub, I);
  if (!sub || !L.Has(Level, &parent) || !IsWindow(parent.Wnd)) return;
  const POINT at = PlaceSub(parent, I, *sub);
  ShowPopup(*sub, at.X, at.Y);
  if (SelectFirst && L.Has(sub->Level, sub)) SetSel(L, *sub, NextSelectable(*sub, -1, 1), false);
}

void Choose(TMenuLoop& L, UINT Id) {
  L.HasCommand = true;
  L.Command = Id;
  L.End = true;
}

// --- mouse ---------------------------------------------------------------------------------

int LevelAt(const TMenuLoop& L, POINT Pt) {
  for (int i = L.Deepest(); i >= 0; --i)
    if (WindowRectOf(L.Levels[size_t(i)]->Wnd).Contains(Pt)) return i;
  return -1;
}

int ItemAt(const TPopup& P, POINT Screen) {
  POINT c = Screen;
  ScreenToClient(P.Wnd, &c);
  if (!ItemsArea(P).Contains(c)) return -1;  // a scroll band or the frame
  for (size_t i = 0; i < P.Rects.size(); ++i)
    if (ShownRect(P, i).Contains(c)) {
      const TMenuItemRec* it = ItemOf(P, int(i));
      return it && !it->Separator() ? int(i) : -1;
    }
  return -1;
}

// -1 or 1 when Screen is on the popup's top or bottom scroll band, else 0.
int BandAt(const TPopup& P, POINT Screen) {
  if (P.View <= 0) return 0;
  POINT c = Screen;
  ScreenToClient(P.Wnd, &c);
  if (c.X < 0 || c.X >= P.Client.cx) return 0;
  if (c.Y >= 0 && c.Y < kScrollBand) return -1;
  if (c.Y >= P.Client.cy - kScrollBand && c.Y < P.Client.cy) return 1;
  return 0;
}

void ScrollTimerFired(TPopup& P) {
  if (P.Band == 0 || !ScrollTo(P, P.Scroll + P.Band * kScrollStep)) KillTimer(P.Wnd, kScrollTimer);
}

void MouseMoved(TMenuLoop& L, POINT Pt) {
  if (!(Pt == L.StartPos)) L.Moved = true;
  const int lv = LevelAt(L, Pt);
  for (int i = 0; i <= L.Deepest(); ++i) {
    // Resting on a band of the popup under the pointer scrolls it, step by
    // step, until the end; moving within the band keeps the pace.
    TPopup& p = *L.Levels[size_t(i)];
    const int band = i == lv ? BandAt(p, Pt) : 0;
    if (band == p.Band) continue;
    p.Band = band;
    if (band != 0) SetTimer(p.Wnd, kScrollTimer, kScrollEvery, nullptr);
    else KillTimer(p.Wnd, kScrollTimer);
  }
  if (lv < 0) {
    // Off every popup: the innermost one loses its selection.
    if (L.Deepest() >= 0) SetSel(L, *L.Levels.back(), -1, true);
    return;
  }
  TPopup& p = *L.Levels[size_t(lv)];
  const int i = ItemAt(p, Pt);
  const bool childOfI = L.Deepest() > lv && i >= 0 && L.Levels[size_t(lv) + 1]->ParentItem == i;
  CloseAbove(L, childOfI ? lv + 1 : lv);
  if (!L.Has(lv, &p)) return;
  if (i == p.Sel) return;
  SetSel(L, p, i, true);
  if (!L.Has(lv, &p) || !IsWindow(p.Wnd)) return;
  if (Opens(ItemOf(p, i))) SetTimer(p.Wnd, kShowTimer, L.Delay, nullptr);
  else KillTimer(p.Wnd, kShowTimer);
}

void ButtonDown(TMenuLoop& L, POINT Pt) {
  const int lv = LevelAt(L, Pt);
  if (lv < 0) {
    L.End = true;  // a press outside every popup closes the menu and is eaten
    return;
  }
  L.Pressed = true;
  TPopup& p = *L.Levels[size_t(lv)];
  const int i = ItemAt(p, Pt);
  if (i < 0) return;
  if (L.Deepest() > lv && L.Levels[size_t(lv) + 1]->ParentItem == i) {
    CloseAbove(L, lv + 1);
    return;
  }
  CloseAbove(L, lv);
  if (!L.Has(lv, &p)) return;
  SetSel(L, p, i, true);
  if (L.Has(lv, &p) && Opens(ItemOf(p, i))) OpenSub(L, lv, i, false);
}

void ButtonUp(TMenuLoop& L, POINT Pt, UINT Msg) {
  if (Msg == WM_MBUTTONUP || (Msg == WM_RBUTTONUP && !(L.Flags & TPM_RIGHTBUTTON))) return;
  // The release of the click that opened the menu chooses nothing.
  if (!L.Moved && !L.Pressed) return;
  const int lv = LevelAt(L, Pt);
  if (lv < 0) return;
  const TPopup& p = *L.Levels[size_t(lv)];
  const TMenuItemRec* it = ItemOf(p, ItemAt(p, Pt));
  if (!it || it->Sub || it->Disabled()) return;
  Choose(L, it->Id);
}

void Mouse(TMenuLoop& L, UINT Msg, POINT Pt) {
  if (L.End || L.Levels.empty()) return;
  switch (Msg) {
    case WM_MOUSEMOVE: MouseMoved(L, Pt); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: ButtonDown(L, Pt); break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: ButtonUp(L, Pt, Msg); break;
    default: break;
  }
}

// The wheel scrolls the popup under the pointer (else the innermost) by
// three steps a notch.
void Wheel(TMenuLoop& L, short Delta) {
  if (L.Levels.empty()) return;
  POINT pt;
  GetCursorPos(&pt);
  const int lv = LevelAt(L, pt);
  TPopup& p = lv >= 0 ? *L.Levels[size_t(lv)] : *L.Levels.back();
  ScrollTo(p, p.Scroll - Delta * 3 * kScrollStep / WHEEL_DELTA);
}

void ShowTimerFired(TPopup& P) {
  TMenuLoop& L = *P.Loop;
  if (L.End || !L.Has(P.Level, &P)) return;
  if (Opens(ItemOf(P, P.Sel))) OpenSub(L, P.Level, P.Sel, false);
}

// --- keys ----------------------------------------------------------------------------------

// Navigation keys; False for keys that may make a mnemonic character.
bool Key(TMenuLoop& L, WORD Vk) {
  if (L.Levels.empty()) return true;
  const int d = L.Deepest();
  TPopup& p = *L.Levels.back();
  switch (Vk) {
    case VK_DOWN:
    case VK_UP: {
      const int n = NextSelectable(p, p.Sel, Vk == VK_DOWN ? 1 : -1);
      if (n >= 0) SetSel(L, p, n, false);
      return true;
    }
    case VK_HOME:
    case VK_END: {
      const int n = NextSelectable(p, -1, Vk == VK_HOME ? 1 : -1);
      if (n >= 0) SetSel(L, p, n, false);
      return true;
    }
    case VK_RIGHT:
      if (Opens(ItemOf(p, p.Sel))) OpenSub(L, d, p.Sel, true);
      return true;
    case VK_LEFT:
      if (d > 0) ClosePopup(L, d);
      return true;
    case VK_RETURN: {
      const TMenuItemRec* it = ItemOf(p, p.Sel);
      if (Opens(it)) OpenSub(L, d, p.Sel, true);
      else if (it && !it->Sub && !it->Disabled() && !it->Separator()) Choose(L, it->Id);
      return true;
    }
    case VK_ESCAPE:
      if (d > 0) ClosePopup(L, d);
      else L.End = true;
      return true;
    case VK_MENU:
    case VK_F10: L.End = true; return true;
    default: return false;
  }
}

// Acts on item I as a chosen mnemonic: a submenu opens, a command runs.
void ActivateItem(TMenuLoop& L, TPopup& P, int I) {
  const TMenuItemRec* it = ItemOf(P, I);
  if (!it || it->Separator()) return;
  SetSel(L, P, I, false);
  if (!L.Has(P.Level, &P)) return;
  it = ItemOf(P, I);
  if (Opens(it)) OpenSub(L, P.Level, I, true);
  else if (it && !it->Sub && !it->Disabled()) Choose(L, it->Id);
}

void Char(TMenuLoop& L, char16_t Ch) {
  if (Ch < 32 || L.Levels.empty()) return;
  TPopup& p = *L.Levels.back();
  TMenuObj* m = FindMenu(p.Menu);
  if (!m) return;
  const char16_t up = rtl::UpperCase(std::u16string(1, Ch))[0];
  std::vector<int> hits;
  for (size_t i = 0; i < m->Items.size(); ++i) {
    const TMenuItemRec& it = m->Items[i];
    if (!it.Separator() && !it.OwnerDraw() && MnemonicOf(it.Text) == up) hits.push_back(int(i));
  }
  if (hits.size() == 1) {
    ActivateItem(L, p, hits.front());
    return;
  }
  if (hits.size() > 1) {
    // Several items share the key: it steps through them.
    auto next = std::upper_bound(hits.begin(), hits.end(), p.Sel);
    SetSel(L, p, next == hits.end() ? hits.front() : *next, false);
    return;
  }
  if (!L.Notify) {
    MessageBeep(0);
    return;
  }
  const LRESULT r =
      SendMessage(L.Owner, WM_MENUCHAR, MAKEWPARAM(int(Ch), int(MF_POPUP)), reinterpret_cast<LPARAM>(p.Menu));
  if (!L.Has(p.Level, &p)) return;
  const int index = int(LOWORD(uintptr_t(r)));
  switch (LRESULT(HIWORD(uintptr_t(r)))) {
    case MNC_EXECUTE: ActivateItem(L, p, index); break;
    case MNC_SELECT:
      if (ItemOf(p, index) && !ItemOf(p, index)->Separator()) SetSel(L, p, index, false);
      break;
    case MNC_CLOSE: L.End = true; break;
    default: MessageBeep(0); break;
  }
}

// --- the menu window ---------------------------------------------------------------------------

LRESULT MenuWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(LParam);
      SetWindowLongPtr(Wnd, 0, reinterpret_cast<LONG_PTR>(cs ? cs->lpCreateParams : nullptr));
      break;
    }
    case WM_NCDESTROY: SetWindowLongPtr(Wnd, 0, 0); break;
    case WM_PAINT:
      if (TPopup* p = PopupOf(Wnd)) {
        PaintPopup(*p, p->Loop->Owner);
        return 0;
      }
      break;
    case WM_TIMER:
      if (WParam == kShowTimer) {
        KillTimer(Wnd, kShowTimer);
        if (TPopup* p = PopupOf(Wnd)) ShowTimerFired(*p);
        return 0;
      }
      if (WParam == kScrollTimer) {
        if (TPopup* p = PopupOf(Wnd)) ScrollTimerFired(*p);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (TPopup* p = PopupOf(Wnd)) {
        POINT pt = PointFromLParam(LParam);
        ClientToScreen(Wnd, &pt);
        Mouse(*p->Loop, Msg, pt);
      }
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: break;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

bool LoopGoesOn(TMenuLoop& L) {
  TDesktopState& s = State();
  if (L.End || s.CancelModal || !IsWindow(L.Owner) || L.Levels.empty()) return false;
  if (s.Capture != L.Levels.front()->Wnd) return false;
  for (const auto& p : L.Levels)
    if (!IsWindow(p->Wnd) || !FindMenu(p->Menu)) return false;
  return true;
}

void CloseAll(TMenuLoop& L) {
  TDesktopState& s = State();
  for (const auto& p : L.Levels) KillTimer(p->Wnd, kShowTimer);
  if (L.Notify && IsWindow(L.Owner)) SendMessage(L.Owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  std::vector<std::unique_ptr<TPopup>> levels = std::move(L.Levels);
  L.Levels.clear();
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    TPopup& p = **it;
    if (TMenuItemRec* i = ItemOf(p, p.Sel)) i->State &= ~MFS_HILITE;
    if (L.Notify && IsWindow(L.Owner))
      SendMessage(L.Owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(p.Menu), 0);
  }
  if (!levels.empty() && s.Capture && s.Capture == levels.front()->Wnd) ReleaseCapture();
  if (L.Notify && IsWindow(L.Owner)) SendMessage(L.Owner, WM_EXITMENULOOP, TRUE, 0);
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    if (IsWindow((*it)->Wnd)) DestroyWindow((*it)->Wnd);
  for (auto& p : levels) L.Closed.push_back(std::move(p));
}

}  // namespace

// --- the loop ----------------------------------------------------------------------------------

BOOL TrackPopupMenuEx(HMENU Menu, UINT Flags, int X, int Y, HWND Owner, const TPMPARAMS* Params) {
  TDesktopState& s = State();
  if (!FindMenu(Menu) || !IsWindow(Owner)) return FALSE;
  if (!(Flags & TPM_RECURSE) && FindWindow(kMenuClass, nullptr)) return FALSE;  // a menu is open
  TMenuLoop L;
  L.Owner = Owner;
  L.Flags = Flags;
  L.Notify = !(Flags & TPM_NONOTIFY);
  L.Delay = s.Settings.MenuShowDelay;
  L.StartPos = s.CursorPos;
  s.CancelModal = false;
  if (L.Notify) SendMessage(Owner, WM_ENTERMENULOOP, TRUE, 0);
  bool shown = false;
  // While the menu is open a click anywhere, also over another program's
  // window, comes to it (and closes it). A menu opened from inside another
  // (TPM_RECURSE) leaves the grab to the outer one.
  struct TGrab {
    TDesktopState& S;
    explicit TGrab(TDesktopState& State) : S(State) {
      if (S.PointerGrabs++ == 0) S.Backend->GrabPointer(true);
    }
    ~TGrab() {
      if (--S.PointerGrabs == 0) S.Backend->GrabPointer(false);
    }
  } grab(s);
  if (IsWindow(Owner)) {
    if (TPopup* root = NewPopup(L, Menu, -1)) {
      const POINT at = PlaceRoot(*root, Flags, X, Y, Params);
      ShowPopup(*root, at.X, at.Y);
      if (L.Has(0, root) && IsWindow(root->Wnd)) {
        SetCapture(root->Wnd);
        shown = true;
      }
    }
  }
  while (LoopGoesOn(L)) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));  // for the loop that owns it
      break;
    }
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (!Key(L, WORD(m.wParam))) TranslateMessage(&m);
        break;
      case WM_CHAR:
      case WM_SYSCHAR: Char(L, char16_t(m.wParam)); break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_DEADCHAR:
      case WM_SYSDEADCHAR: break;  // the menu owns the keyboard meanwhile
      case WM_MOUSEWHEEL: Wheel(L, GET_WHEEL_DELTA_WPARAM(m.wParam)); break;
      default: DispatchMessage(&m); break;
    }
  }
  CloseAll(L);
  s.CancelModal = false;
  const bool chose = L.HasCommand;
  const UINT cmd = L.Command;
  if (Flags & TPM_RETURNCMD) return chose ? BOOL(cmd) : 0;
  if (chose && L.Notify && IsWindow(Owner)) PostMessage(Owner, WM_COMMAND, MAKEWPARAM(int(cmd), 0), 0);
  return shown ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const RECT*) {
  return TrackPopupMenuEx(Menu, Flags, X, Y, Owner, nullptr);
}

BOOL EndMenu() {
  HWND w = FindWindow(kMenuClass, nullptr);
  TPopup* p = w ? PopupOf(w) : nullptr;
  if (!p || !p->Loop) return FALSE;
  p->Loop->End = true;
  return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU Menu, UINT Item, RECT* Rect) {
  if (!Rect) return FALSE;
  BOOL found = FALSE;
  ForEachWindow([&](HWND h) {
    if (GetClassNameStr(h) != kMenuClass) return true;
    const TPopup* p = PopupOf(h);
    if (!p || p->Menu != Menu || Item >= p->Rects.size()) return true;
    RECT r = ShownRect(*p, Item);
    POINT tl{r.Left, r.Top};
    ClientToScreen(h, &tl);
    r.Offset(tl.X - r.Left, tl.Y - r.Top);
    *Rect = r;
    found = TRUE;
    return false;
  });
  return found;
}

}  // namespace win
