// Menu windows: measuring the items and the plain look.
//
// The plain look: a white face inside the window's frame (a one-pixel grey
// line and two pixels of face, drawn by the default non-client painting), a
// column for the check mark or radio dot, the caption left and its shortcut
// (the text after "\t") right-aligned, an arrow for submenus, separators as
// thin lines, grey text for disabled items and an accent-coloured bar under
// the selected item. Items start at the client area's top-left corner, so an
// owner drawing the whole window finds them at (frame, frame) in window
// coordinates.
//
// Cost: measuring makes one memory DC and one text extent per item;
// drawing an item is a fill, at most two DrawText calls and a glyph. The
// bold font of default items is made and freed per drawn default item.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"
#include "platform/win/detail/MenuRecords.h"

namespace win {

using namespace detail;

namespace {

constexpr int kCheckColumn = 28;   // the check mark's column, from the left edge
constexpr int kTextLeft = 32;      // the caption's left edge
constexpr int kShortcutGap = 32;   // at least this between caption and shortcut
constexpr int kArrowColumn = 24;   // room at the right for the submenu arrow
constexpr int kMinItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kMinWidth = 120;

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HFONT MakeBoldFont() {
  LOGFONTW lf;
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  return CreateFontIndirect(&lf);
}

int PlainItemHeight(HDC Dc) {
  TEXTMETRIC tm;
  GetTextMetrics(Dc, &tm);
  return std::max(kMinItemHeight, tm.tmHeight + 8);
}

void Fill(HDC Dc, const RECT& R, COLORREF C) {
  HBRUSH b = CreateSolidBrush(C);
  FillRect(Dc, &R, b);
  DeleteObject(b);
}

void CheckMark(HDC Dc, const RECT& Item, bool Radio, COLORREF C) {
  const int cx = Item.Left + kCheckColumn / 2, cy = (Item.Top + Item.Bottom) / 2;
  if (Radio) {
    HBRUSH b = CreateSolidBrush(C);
    HPEN p = CreatePen(PS_SOLID, 1, C);
    HGDIOBJ ob = SelectObject(Dc, b), op = SelectObject(Dc, p);
    Ellipse(Dc, cx - 3, cy - 3, cx + 4, cy + 4);
    SelectObject(Dc, ob);
    SelectObject(Dc, op);
    DeleteObject(b);
    DeleteObject(p);
    return;
  }
  // A tick two pixels thick: down from the left, then up to the right.
  HPEN p = CreatePen(PS_SOLID, 1, C);
  HGDIOBJ op = SelectObject(Dc, p);
  for (int t = 0; t < 2; ++t) {
    MoveToEx(Dc, cx - 5, cy - 1 + t, nullptr);
    LineTo(Dc, cx - 2, cy + 2 + t);
    LineTo(Dc, cx + 5, cy - 5 + t);
  }
  SelectObject(Dc, op);
  DeleteObject(p);
}

void SubmenuArrow(HDC Dc, const RECT& Item, COLORREF C) {
  const int x = Item.Right - kArrowColumn / 2 - 2, cy = (Item.Top + Item.Bottom) / 2;
  const POINT pts[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
  HBRUSH b = CreateSolidBrush(C);
  HPEN p = CreatePen(PS_SOLID, 1, C);
  HGDIOBJ ob = SelectObject(Dc, b), op = SelectObject(Dc, p);
  Polygon(Dc, pts, 3);
  SelectObject(Dc, ob);
  SelectObject(Dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

void DrawPlainItem(HDC Dc, const TMenuItemRec& It, const RECT& R, bool Selected) {
  TDCSaver keep(Dc);
  const bool disabled = It.Disabled();
  if (It.Separator()) {
    Fill(Dc, R, GetSysColor(COLOR_WINDOW));
    const int y = (R.Top + R.Bottom) / 2;
    Fill(Dc, RECT{R.Left + kTextLeft - 4, y, R.Right - 4, y + 1}, RGB(215, 215, 215));
    return;
  }
  COLORREF face = GetSysColor(COLOR_WINDOW);
  COLORREF text = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_MENUTEXT);
  if (Selected) {
    // A disabled item can be selected (keyboard) but not chosen: a quiet bar.
    face = disabled ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_MENUHILIGHT);
    if (!disabled) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  Fill(Dc, R, face);
  if (It.State & MFS_CHECKED) CheckMark(Dc, R, (It.Type & MFT_RADIOCHECK) != 0, text);
  SetBkMode(Dc, TRANSPARENT);
  SetTextColor(Dc, text);
  HFONT bold = (It.State & MFS_DEFAULT) ? MakeBoldFont() : nullptr;
  HGDIOBJ of = SelectObject(Dc, bold ? bold : MenuFont());
  RECT tr{R.Left + kTextLeft, R.Top, R.Right - kArrowColumn, R.Bottom};
  const std::u16string_view caption = CaptionPart(It.Text), shortcut = ShortcutPart(It.Text);
  DrawText(Dc, caption, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!shortcut.empty()) DrawText(Dc, shortcut, &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  SelectObject(Dc, of);
  if (bold) DeleteObject(bold);
  if (It.Sub) SubmenuArrow(Dc, R, text);
}

// A scroll band with its arrow, grey when the items cannot go further
// that way.
void ScrollBand(HDC Dc, const TPopup& P, bool Top) {
  const RECT band = Top ? RECT{0, 0, P.Client.cx, kScrollBand}
                        : RECT{0, P.Client.cy - kScrollBand, P.Client.cx, P.Client.cy};
  Fill(Dc, band, GetSysColor(COLOR_WINDOW));
  const bool more = Top ? P.Scroll > 0 : P.Scroll < MaxScroll(P);
  const COLORREF c = more ? GetSysColor(COLOR_MENUTEXT) : GetSysColor(COLOR_GRAYTEXT);
  const int cx = (band.Left + band.Right) / 2, cy = (band.Top + band.Bottom) / 2;
  const POINT up[3] = {{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}};
  const POINT down[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HBRUSH b = CreateSolidBrush(c);
  HPEN p = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ ob = SelectObject(Dc, b), op = SelectObject(Dc, p);
  Polygon(Dc, Top ? up : down, 3);
  SelectObject(Dc, ob);
  SelectObject(Dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

}  // namespace

namespace detail {

void LayoutPopup(TPopup& P, HWND Owner) {
  P.Rects.clear();
  P.Widths.clear();
  P.ShortcutWidths.clear();
  P.Client = {0, 0};
  TMenuObj* m = FindMenu(P.Menu);
  if (!m) return;
  const size_t n = m->Items.size();
  std::vector<int> heights(n, 0);
  P.Widths.assign(n, 0);
  P.ShortcutWidths.assign(n, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ of = SelectObject(dc, MenuFont());
  const int plainHeight = PlainItemHeight(dc);
  HFONT bold = nullptr;
  for (size_t i = 0; i < n; ++i) {
    const TMenuItemRec& it = m->Items[i];
    if (it.Separator()) {
      heights[i] = kSeparatorHeight;
    } else if (!it.OwnerDraw()) {
      if ((it.State & MFS_DEFAULT) && !bold) bold = MakeBoldFont();
      SelectObject(dc, (it.State & MFS_DEFAULT) ? bold : MenuFont());
      RECT r{0, 0, 0, 0};
      // DrawText measures as it draws: "&" prefixes take no room.
      DrawText(dc, CaptionPart(it.Text), &r, DT_SINGLELINE | DT_CALCRECT);
      P.Widths[i] = r.Width();
      const std::u16string_view sc = ShortcutPart(it.Text);
      if (!sc.empty()) {
        SIZE s;
        GetTextExtentPoint32(dc, sc, &s);
        P.ShortcutWidths[i] = s.cx;
      }
      heights[i] = plainHeight;
    }
  }
  SelectObject(dc, of);
  if (bold) DeleteObject(bold);
  DeleteDC(dc);
  // Owner-drawn items: the owner measures (it may change the menu meanwhile).
  for (size_t i = 0; i < n; ++i) {
    m = FindMenu(P.Menu);
    if (!m || i >= m->Items.size() || i >= heights.size()) break;
    const TMenuItemRec& it = m->Items[i];
    if (!it.OwnerDraw()) continue;
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_MENU;
    mi.itemID = it.Id;
    mi.itemHeight = UINT(plainHeight);
    mi.itemData = it.Data;
    SendMessage(Owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    P.Widths[i] = int(std::min<UINT>(mi.itemWidth, 16384));
    heights[i] = int(std::min<UINT>(mi.itemHeight, 4096));
  }
  m = FindMenu(P.Menu);
  if (!m) return;
  const size_t count = std::min(m->Items.size(), n);
  int text = 0, shortcut = 0, owner = 0;
  for (size_t i = 0; i < count; ++i) {
    if (m->Items[i].OwnerDraw()) owner = std::max(owner, P.Widths[i]);
    else text = std::max(text, P.Widths[i]);
    shortcut = std::max(shortcut, P.ShortcutWidths[i]);
  }
  int width = kTextLeft + text + (shortcut ? kShortcutGap + shortcut : 0) + kArrowColumn;
  bool anyPlain = false;
  for (size_t i = 0; i < count; ++i) anyPlain = anyPlain || !m->Items[i].OwnerDraw();
  if (!anyPlain) width = 0;
  else width = std::max(width, kMinWidth);
  width = std::max(width, owner);
  int y = 0;
  P.Rects.resize(count);
  for (size_t i = 0; i < count; ++i) {
    P.Rects[i] = {0, y, width, y + heights[i]};
    y += heights[i];
  }
  P.Client = {width, y};
}

void FitPopupHeight(TPopup& P, int MaxWindowHeight) {
  P.View = 0;
  P.Scroll = 0;
  const int items = P.Rects.empty() ? 0 : P.Rects.back().Bottom;
  P.Client.cy = items;
  const int most = MaxWindowHeight - 2 * P.Frame;
  if (items <= most || most < 2 * kScrollBand + 1) return;
  P.View = most - 2 * kScrollBand;
  P.Client.cy = most;
}

RECT ShownRect(const TPopup& P, size_t I) {
  RECT r = P.Rects[I];
  if (P.View > 0) r.Offset(0, kScrollBand - P.Scroll);
  return r;
}

RECT ItemsArea(const TPopup& P) {
  if (P.View <= 0) return {0, 0, P.Client.cx, P.Client.cy};
  return {0, kScrollBand, P.Client.cx, kScrollBand + P.View};
}

int MaxScroll(const TPopup& P) {
  if (P.View <= 0 || P.Rects.empty()) return 0;
  return std::max(0, P.Rects.back().Bottom - P.View);
}

void DrawMenuItem(TPopup& P, HWND Owner, HDC Dc, int I, UINT Action) {
  TMenuObj* m = FindMenu(P.Menu);
  if (!m || I < 0 || size_t(I) >= m->Items.size() || size_t(I) >= P.Rects.size()) return;
  const TMenuItemRec& it = m->Items[size_t(I)];
  const bool selected = I == P.Sel;
  const RECT shown = ShownRect(P, size_t(I));
  const RECT area = ItemsArea(P);
  RECT x;
  if (!rtl::IntersectRect(x, shown, area)) return;
  // A scrolled item cut by a band is drawn only up to it.
  TDCSaver clip(Dc);
  if (P.View > 0) IntersectClipRect(Dc, area.Left, area.Top, area.Right, area.Bottom);
  if (!it.OwnerDraw()) {
    DrawPlainItem(Dc, it, shown, selected);
    return;
  }
  DRAWITEMSTRUCT d;
  d.CtlType = ODT_MENU;
  d.itemID = it.Id;
  d.itemAction = Action;
  if (selected) d.itemState |= ODS_SELECTED;
  if (it.State & MFS_CHECKED) d.itemState |= ODS_CHECKED;
  if (it.State & MF_GRAYED) d.itemState |= ODS_GRAYED;
  if (it.State & MF_DISABLED) d.itemState |= ODS_DISABLED;
  if (it.State & MFS_DEFAULT) d.itemState |= ODS_DEFAULT;
  d.hwndItem = reinterpret_cast<HWND>(P.Menu);
  d.hDC = Dc;
  d.rcItem = shown;
  d.itemData = it.Data;
  TDCSaver keep(Dc);
  SendMessage(Owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
}

void PaintPopup(TPopup& P, HWND Owner) {
  const HWND h = P.Wnd;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  if (P.View > 0) {
    ScrollBand(dc, P, true);
    ScrollBand(dc, P, false);
  }
  for (size_t i = 0; i < P.Rects.size(); ++i) {
    if (!IsWindow(h)) break;
    RECT x;
    if (!rtl::IntersectRect(x, ShownRect(P, i), ps.rcPaint)) continue;
    DrawMenuItem(P, Owner, dc, int(i), ODA_DRAWENTIRE);
  }
  EndPaint(h, &ps);
}

}  // namespace detail

}  // namespace win
