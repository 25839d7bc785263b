#pragma once
// The records behind menu handles and the menu loop's popups, shared by
// Menu.cpp (handles), MenuLoop.cpp (the loop) and MenuPaint.cpp (layout and
// the plain look). Private to platform/win.
//
// Coordinates: TPopup::Rects are the items as laid out one under the other
// from (0, 0); they show at those client coordinates unless the popup
// scrolls (ShownRect). TPopup::Frame is the window's non-client border on
// each side.

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Menu.h"
#include "platform/win/detail/Kernel.h"

namespace win::detail {

struct TMenuItemRec {
  UINT Type = MFT_STRING;    // MFT_*
  UINT State = 0;            // MFS_*
  UINT Id = 0;
  HMENU Sub = nullptr;       // owned by the menu holding the item
  ULONG_PTR Data = 0;
  std::u16string Text;       // caption, "&" mnemonic, "\t" before the shortcut
  HBITMAP BmpChecked = nullptr;    // not owned
  HBITMAP BmpUnchecked = nullptr;  // not owned
  HBITMAP BmpItem = nullptr;       // not owned

  bool Separator() const { return (Type & MFT_SEPARATOR) != 0; }
  bool OwnerDraw() const { return (Type & MFT_OWNERDRAW) != 0; }
  bool Disabled() const { return (State & MFS_GRAYED) != 0; }
};

struct TMenuObj final : TForeign {
  TMenuObj() : TForeign(TForeignKind::Menu) {}
  HMENU Self() const { return reinterpret_cast<HMENU>(Handle); }
  std::vector<TMenuItemRec> Items;
  bool Popup = false;  // CreatePopupMenu (else CreateMenu)
};

TMenuObj* FindMenu(HMENU Menu);

struct TMenuLoop;

// One open popup of the loop: its menu, its window and what the loop keeps
// of its layout. The window's extra slot 0 points here while it lives.
struct TPopup {
  TMenuLoop* Loop = nullptr;
  HMENU Menu = nullptr;
  HWND Wnd = nullptr;
  int Level = 0;               // 0: the menu TrackPopupMenu shows
  int Sel = -1;                // the selected item, -1: none
  int ParentItem = -1;         // the item of the level above that opened it
  std::vector<RECT> Rects;     // per item, client coordinates (valid after Layout)
  std::vector<int> Widths;     // per item: text width (plain) or measured width (owner-drawn)
  std::vector<int> ShortcutWidths;
  int Frame = 0;               // non-client border per side
  SIZE Client;                 // client size (valid after Layout and FitPopupHeight)
  // A popup taller than its work area shows a window of its items between
  // two scroll bands (kScrollBand high, arrows in them).
  int View = 0;                // height of that window; 0: every item shows
  int Scroll = 0;              // pixels of the items scrolled off its top
  int Band = 0;                // the band the pointer rests on: -1 top, 1 bottom, 0 none
};

constexpr int kScrollBand = 16;

// MenuPaint.cpp: measuring and drawing.
// Measures every item (WM_MEASUREITEM to Owner for owner-drawn ones) and
// lays them out; fills P.Rects and P.Client.
void LayoutPopup(TPopup& P, HWND Owner);
// After LayoutPopup: when the items are taller than the window may be
// (MaxWindowHeight, the work area's), the popup scrolls: P.View and the
// client height are set, P.Scroll starts at 0.
void FitPopupHeight(TPopup& P, int MaxWindowHeight);
// Item I where it shows now, client coordinates (it may lie outside
// ItemsArea when scrolled away).
RECT ShownRect(const TPopup& P, size_t I);
// The part of the client area the items show in (between the bands).
RECT ItemsArea(const TPopup& P);
// The largest scroll (0 without scrolling).
int MaxScroll(const TPopup& P);
// Draws item I: plain items here, owner-drawn ones through WM_DRAWITEM to
// Owner with Dc. Action: ODA_DRAWENTIRE or ODA_SELECT.
void DrawMenuItem(TPopup& P, HWND Owner, HDC Dc, int I, UINT Action);
// WM_PAINT of a menu window.
void PaintPopup(TPopup& P, HWND Owner);

// Caption helpers: the caption and shortcut parts, the mnemonic (upper
// case; 0 for none).
std::u16string_view CaptionPart(const std::u16string& Text);
std::u16string_view ShortcutPart(const std::u16string& Text);
char16_t MnemonicOf(const std::u16string& Text);

}  // namespace win::detail
