#pragma once
// Menus: menu handles with their items, and the modal popup-menu loop.
//
// A menu is a list of items: strings (a caption, "&" marking the mnemonic,
// "\t" before a right-aligned shortcut text), separators or owner-drawn
// items, each with a command ID, a state (checked, grayed, default), item
// data and optionally a submenu. Menus live in the handle table with the
// windows: a handle is never reused, so a stale HMENU is a harmless miss.
// Ownership: a menu owns the submenus of its items. DestroyMenu destroys the
// menu and its submenus, DeleteMenu destroys the submenu of the item it
// deletes, RemoveMenu takes the item out and leaves its submenu alone.
// Menus belong to the process, not to a desktop: whoever creates one
// destroys it.
//
// TrackPopupMenu runs the platform's menu loop and returns when the menu
// has closed; see TrackPopupMenuEx for the order of its messages. Menu
// windows are of class "#32768", made with CreateWindowEx (hooks see their
// WM_CREATE), painted through their (possibly subclassed) procedure; plain
// items are drawn by that procedure, owner-drawn ones by the owner
// (WM_MEASUREITEM, WM_DRAWITEM). Coordinates: TrackPopupMenu's point and
// TPMPARAMS are screen coordinates; DRAWITEMSTRUCT::rcItem is in the menu
// window's client coordinates.
//
// Re-entrancy: every message the loop sends may change or destroy the
// menu, the owner or the menu windows; the loop looks its records up again
// after each one and closes the menu when they are gone. One menu loop at a
// time (a second TrackPopupMenu during a loop fails unless TPM_RECURSE).
//
// Cost: the item calls are O(items) in the menu they work on. Opening a
// popup measures every item once (text extents) and paints it once; a
// selection change repaints two items. GUI-thread only.

#include <string>

#include "platform/gdi/WinTypes.h"
#include "platform/win/UserTypes.h"

namespace win {

// --- flags of AppendMenu and friends (MF_*) ------------------------------------------
constexpr UINT MF_INSERT = 0x00000000;
constexpr UINT MF_CHANGE = 0x00000080;
constexpr UINT MF_APPEND = 0x00000100;
constexpr UINT MF_DELETE = 0x00000200;
constexpr UINT MF_REMOVE = 0x00001000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_USECHECKBITMAPS = 0x00000200;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_BITMAP = 0x00000004;
constexpr UINT MF_OWNERDRAW = 0x00000100;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_UNHILITE = 0x00000000;
constexpr UINT MF_HILITE = 0x00000080;
constexpr UINT MF_DEFAULT = 0x00001000;
constexpr UINT MF_SYSMENU = 0x00002000;
constexpr UINT MF_HELP = 0x00004000;
constexpr UINT MF_RIGHTJUSTIFY = 0x00004000;
constexpr UINT MF_MOUSESELECT = 0x00008000;

// --- MENUITEMINFO ---------------------------------------------------------------------
constexpr UINT MIIM_STATE = 0x00000001;
constexpr UINT MIIM_ID = 0x00000002;
constexpr UINT MIIM_SUBMENU = 0x00000004;
constexpr UINT MIIM_CHECKMARKS = 0x00000008;
constexpr UINT MIIM_TYPE = 0x00000010;  // fType and the string together (the old form)
constexpr UINT MIIM_DATA = 0x00000020;
constexpr UINT MIIM_STRING = 0x00000040;
constexpr UINT MIIM_BITMAP = 0x00000080;
constexpr UINT MIIM_FTYPE = 0x00000100;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x00000200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTORDER = 0x00002000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

constexpr UINT MFS_GRAYED = 0x00000003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

struct MENUITEMINFOW {
  UINT cbSize = sizeof(MENUITEMINFOW);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  ULONG_PTR dwItemData = 0;
  // Setting: the caption (nil: empty). Getting: a buffer of cch code units;
  // the text is cut to fit with its terminator and cch comes back as the
  // units copied. A nil buffer or cch 0 only asks: cch becomes the length.
  char16_t* dwTypeData = nullptr;
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFO = MENUITEMINFOW;

// --- owner drawing (menus, and the controls that draw through their owner) ------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_INACTIVE = 0x0080;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// WM_MEASUREITEM's LParam (WParam 0 for menus). The owner sets the item's
// content width and its height; the menu window's client width is the
// widest item's.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};

// WM_DRAWITEM's LParam (WParam 0 for menus). For menus hwndItem is the
// HMENU holding the item, hDC a DC of the menu window (WindowFromDC gives
// the window) and rcItem the item in that window's client coordinates.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  ULONG_PTR itemData = 0;
};

// WM_MENUCHAR results (high word; the low word is the item's position).
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;

// --- TrackPopupMenu flags ---------------------------------------------------------------
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_RECURSE = 0x0001;
constexpr UINT TPM_NOANIMATION = 0x4000;
constexpr UINT TPM_LAYOUTRTL = 0x8000;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude;  // screen coordinates: the menu is placed so as not to cover it
};

// --- menu handles -------------------------------------------------------------------------
HMENU CreateMenu();       // a menu bar's menu
HMENU CreatePopupMenu();  // a popup (what TrackPopupMenu shows)
BOOL DestroyMenu(HMENU Menu);  // with its submenus
BOOL IsMenu(HMENU Menu);

// Flags: MF_STRING (Item is a char16_t* caption), MF_SEPARATOR, MF_OWNERDRAW
// (Item is the item data), with MF_POPUP the ID is the submenu's handle,
// which the menu then owns; MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_DEFAULT,
// MF_RIGHTJUSTIFY, MF_MENUBREAK.
BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item);
BOOL InsertMenu(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item);
// Item: a position (ByPosition; past the end appends) or a command ID
// (searched depth first through the submenus).
BOOL InsertMenuItem(HMENU Menu, UINT Item, BOOL ByPosition, const MENUITEMINFOW* Info);
BOOL SetMenuItemInfo(HMENU Menu, UINT Item, BOOL ByPosition, const MENUITEMINFOW* Info);
BOOL GetMenuItemInfo(HMENU Menu, UINT Item, BOOL ByPosition, MENUITEMINFOW* Info);
BOOL ModifyMenu(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item);

int GetMenuItemCount(HMENU Menu);  // -1 for a bad handle
HMENU GetSubMenu(HMENU Menu, int Position);
UINT GetMenuItemID(HMENU Menu, int Position);  // UINT(-1) for a submenu item or a bad position
// The item's MF_* state and type bits; for a submenu item the high byte is
// its item count. UINT(-1) when the item does not exist.
UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags);
int GetMenuString(HMENU Menu, UINT Item, char16_t* Buffer, int MaxCount, UINT Flags);
// Return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED) or
// UINT(-1) when the item does not exist.
UINT EnableMenuItem(HMENU Menu, UINT Item, UINT Enable);
UINT CheckMenuItem(HMENU Menu, UINT Item, UINT Check);
// Checks Item with a radio dot and unchecks the others of First..Last (by
// command or by position, as Flags say).
BOOL CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Item, UINT Flags);
BOOL SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPos);
BOOL RemoveMenu(HMENU Menu, UINT Position, UINT Flags);  // the submenu is kept
BOOL DeleteMenu(HMENU Menu, UINT Position, UINT Flags);  // the submenu is destroyed

// --- the menu loop ----------------------------------------------------------------------
// Shows Menu at (X, Y) (screen) aligned by the TPM_*ALIGN flags, flipped to
// stay inside the work area of the point's monitor (and clear of
// Params->rcExclude), and runs the menu loop until the menu closes. Owner
// receives, in order: WM_ENTERMENULOOP; WM_INITMENUPOPUP; (the menu window
// is created) WM_MEASUREITEM for each owner-drawn item; (the window shows:
// WM_NCPAINT and WM_ERASEBKGND to it, then WM_PAINT) WM_DRAWITEM for each
// owner-drawn item; on each selection change WM_DRAWITEM for the old and the
// new item and WM_MENUSELECT; at the end WM_MENUSELECT(MAKEWPARAM(0,
// $FFFF), 0), WM_UNINITMENUPOPUP per open popup (innermost first),
// WM_EXITMENULOOP; the windows are destroyed and a chosen command is posted
// as WM_COMMAND. Submenus open the same way beside their item, after the
// hover delay (SPI_GETMENUSHOWDELAY) or at once with Right, Enter or a
// click. TPM_NONOTIFY sends only the owner-draw messages; TPM_RETURNCMD
// returns the command (0 for none) instead of posting it; otherwise the
// result is TRUE when the menu was shown. Without TPM_RIGHTBUTTON only the
// left button chooses.
//
// While the loop runs, the menu holds the mouse capture (the owner gets no
// mouse messages, client or non-client), keys drive the menu, and every
// other message (timers, posts, paints) is dispatched as usual. The menu
// closes on: a command, Esc at the top popup, Alt or F10, a button press
// outside every menu window (eaten; its release goes where the mouse is),
// WM_CANCELMODE handled by DefWindowProc, EndMenu, the owner's destruction,
// another window taking the capture, WM_QUIT (posted again).
BOOL TrackPopupMenuEx(HMENU Menu, UINT Flags, int X, int Y, HWND Owner, const TPMPARAMS* Params);
BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner, const RECT* Reserved2);
// Closes the menu being tracked (the loop returns at its next turn).
BOOL EndMenu();
// The screen rectangle of item Item (a position) of Menu while a popup of
// the menu loop shows it; FALSE when no open popup shows Menu. Wnd is not
// needed for popups (nil is fine).
BOOL GetMenuItemRect(HWND Wnd, HMENU Menu, UINT Item, RECT* Rect);

}  // namespace win
