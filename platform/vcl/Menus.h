#pragma once
// Menu components: items in a tree, main and popup menus over the window
// system's menu handles, the popup list that receives what the menu loop
// tells, and the shortcut helpers.
//
// Contents:
//   TShortCut, ShortCut, ShortCutToText, TextToShortCut, IsAccel...
//   TOwnerDrawState     the item state of an owner-drawn item
//   TWMKey              a key message as shortcut handling reads it
//   TMenuItem           an item: caption, state, shortcut, image, events, sub-items
//   TMenu               the root of a tree: Items, Images, OwnerDraw, commands
//   TMainMenu           a form's menu (shortcuts; the library draws its bar)
//   TPopupMenu          a menu shown by Popup(X, Y) in the window system's loop
//   TPopupList          the hidden window that owns popup menus; PopupList()
//
// Handles. Every item gets a unique command ID (1..65535, lowest free
// first) when it is made. An item's Handle is the menu handle of its
// sub-items (a menu bar's menu for the root of a TMainMenu, a popup menu
// otherwise), made when first asked and kept in step with the items from
// then on: any change of an item rebuilds its parent's handle (its entries
// are taken out and appended again; sub-menu handles stay and are attached
// again), so the menu the loop shows is the tree as it stands. Invisible
// items have no entry; with AutoLineReduction a separator that would stand
// first, last or next to another one has none either. An item's entry
// carries its caption followed by "\t" and its shortcut text, its command,
// its state (checked, radio, default, grayed) and the item as item data.
// AutoHotkeys is kept for the skins that copy it; hot keys are not
// assigned automatically (FIXME), captions show the "&" they were given.
// An item is owner-drawn when its menu is OwnerDraw or has Images, or when
// it has a Bitmap; its WM_MEASUREITEM and WM_DRAWITEM reach MeasureItem and
// AdvancedDrawItem (the events, or the plain look drawn here with the
// item's image).
//
// Ownership. An item deletes its sub-items (Clear, destructor); Delete and
// Remove only take an item out. A TMenu owns its root item (Items). Items
// may also have a component owner (a form, the menu): whichever deletes an
// item first takes it out of the other's lists.
//
// Popup menus. Popup(X, Y) calls OnPopup, then TrackPopupMenu with the
// popup list's window as owner; it returns when the menu closes. A chosen
// command arrives after that as a posted WM_COMMAND, which the popup list
// dispatches to the item's Click (OnClick). WM_INITMENUPOPUP for a sub-menu
// clicks the item that holds it first (its OnClick may fill it).
//
// The popup list. PopupList() is the process's TPopupList: a hidden window
// (made when first needed, destroyed when the last popup menu goes) that
// owns the popup menus' loops and hands WM_COMMAND, WM_INITMENUPOPUP,
// WM_MENUSELECT, WM_MENUCHAR, WM_MEASUREITEM and WM_DRAWITEM to the menus
// it lists through its virtual WndProc; what it does not handle goes to
// DefWindowProc. SetPopupList puts another list (a subclass with its own
// WndProc) in its place: popup menus shown from then on are owned by that
// list's window. A popup menu that is deleted leaves every list.
//
// Shortcuts. TMenu::IsShortCut reads the key with the Shift and Ctrl
// states and Alt from the key data, finds the item with that ShortCut and
// clicks it when it is enabled (the item's parents are clicked first, as
// for WM_INITMENUPOPUP, so they may update it); the key counts as handled
// whenever an item has the shortcut. Windowed controls ask the popup menus
// of themselves and their parents, then their form (TCustomForm::IsShortCut,
// which asks its Menu), before a key goes anywhere else.
//
// GUI-thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Menu.h"

namespace vcl {

class TMenu;
class TMenuItem;
class TPopupMenu;

class EMenuError : public Exception {
 public:
  using Exception::Exception;
};

// --- shortcuts --------------------------------------------------------------------
using TShortCut = uint16_t;  // a virtual key in the low byte, scShift/scCtrl/scAlt above
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(win::WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, win::WORD& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+Ctrl+F1", "Alt+Enter", "Del", "Num +"; "" for a key
// without a name.
String ShortCutToText(TShortCut ShortCut);
// The reverse (modifiers also as "^" for Ctrl; case-insensitive); 0 when
// the text names no key.
TShortCut TextToShortCut(const String& Text);
// The character after the first single "&" of Text (upper case), 0 for none.
Char GetHotkey(const String& Text);
// True when Text's hot key is the key VK.
bool IsAccel(win::WORD VK, const String& Text);
// Text without its "&" markers ("&&" gives "&").
String StripHotkey(const String& Text);

constexpr const char16_t* cLineCaption = u"-";
constexpr const char16_t* cHotkeyPrefix = u"&";

// --- owner drawing ------------------------------------------------------------------
enum class TOwnerDrawStateItem : uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit,
};
using enum TOwnerDrawStateItem;
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// The ODS_ flags of a DRAWITEMSTRUCT as a set (and back).
TOwnerDrawState OwnerDrawStateFromFlags(win::UINT ItemState);

// A key message as the shortcut handling reads it.
struct TWMKey {
  win::UINT Msg = 0;
  win::WORD CharCode = 0;
  win::LPARAM KeyData = 0;
  win::LRESULT Result = 0;
};

using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas& ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, int& Width, int& Height)>;
using TMenuChangeEvent = std::function<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;

enum class TMenuBreak : uint8_t { mbNone, mbBreak, mbBarBreak };
using enum TMenuBreak;
enum class TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };
using enum TMenuAutoFlag;
enum class TFindItemKind : uint8_t { fkCommand, fkHandle, fkShortCut };
using enum TFindItemKind;
enum class TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
using enum TPopupAlignment;
enum class TTrackButton : uint8_t { tbRightButton, tbLeftButton };
using enum TTrackButton;

// --- TMenuItem ------------------------------------------------------------------------
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  String ClassName() const override { return u"TMenuItem"; }

  // --- properties --------------------------------------------------------------------
  const String& Caption() const { return FCaption; }
  // "-" makes a separator; "&" marks the hot key.
  void SetCaption(const String& Value);
  bool IsLine() const { return FCaption == cLineCaption; }
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The item's own picture (made on first use), used when no image list
  // image is set; a non-empty bitmap makes the item owner-drawn.
  TBitmap& Bitmap();
  void SetBitmap(const TBitmap* Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value);
  // The item's command ID (WM_COMMAND's low word).
  win::UINT Command() const { return FCommand; }
  // The menu handle of the sub-items (made on first use).
  win::HMENU Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }

  // --- the tree ---------------------------------------------------------------------------
  int Count() const { return int(FItems.size()); }
  // Raises EMenuError "Menu index out of range" outside 0..Count-1.
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  TMenuItem* Parent() const { return FParent; }
  // Adds Item (taken out of a previous parent) at the end or at Index.
  // Raises EMenuError for an item that is already in a tree above it.
  void Add(TMenuItem* Item);
  void Add(std::initializer_list<TMenuItem*> AItems);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out (it is not deleted).
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Deletes every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item whose caption, without "&" markers, is ACaption (case-insensitive).
  TMenuItem* Find(const String& ACaption) const;
  // The position among the visible siblings (the entry's position), -1 when hidden.
  int MenuIndex() const;
  // The TMenu at the root of the tree (nil for a loose item).
  TMenu* GetParentMenu() const;
  TCustomImageList* GetImageList() const;
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  // Images for the sub-items instead of the menu's.
  void SetSubMenuImages(TCustomImageList* Value);

  // --- actions ------------------------------------------------------------------------
  // When enabled: toggles Checked with AutoCheck, then OnClick.
  virtual void Click();
  // Draws the item (OnDrawItem and OnAdvancedDrawItem, or the plain look).
  virtual void AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  virtual void DrawItem(TCanvas& ACanvas, TRect ARect, bool Selected);
  // Width and Height come in with the plain look's measure; OnMeasureItem may change them.
  virtual void MeasureItem(TCanvas& ACanvas, int& Width, int& Height);
  // Whether the entry is owner-drawn.
  bool IsOwnerDraw() const;

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  const TMenuDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TMenuDrawItemEvent Value);
  const TAdvancedMenuDrawItemEvent& OnAdvancedDrawItem() const { return FOnAdvancedDrawItem; }
  void SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value);
  const TMenuMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMenuMeasureItemEvent Value);

  // Component streaming: items are children of their parent item.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // The entry of this item appended to Menu (the item's parent's handle).
  void AppendTo(win::HMENU Menu);
  // Takes the entries out of the handle and appends the visible items again.
  void RebuildHandle();
  // The items shown, in entry order (valid while the handle is allocated).
  const std::vector<TMenuItem*>& ShownItems() const { return FShown; }
  // Depth first through the sub-items (not this item): the first match.
  TMenuItem* FindItem(uintptr_t Value, TFindItemKind Kind);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TMenu;
  // A property changed: the parent's handle is rebuilt (structure too: this one's).
  void MenuChanged(bool Rebuild);
  void TurnSiblingsOff();
  void DrawPlain(TCanvas& ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);
  void MeasurePlain(TCanvas& ACanvas, int& Width, int& Height);
  bool UseLineReduction() const;

  String FCaption;
  win::HMENU FHandle = nullptr;         // owned: the sub-items' menu handle, nil until asked
  win::UINT FCommand = 0;               // owned: released to the pool when deleted
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  uint8_t FGroupIndex = 0;
  TMenuBreak FBreak = mbNone;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  int FHelpContext = 0;
  String FHint;
  TMenuAutoFlag FAutoHotkeys = maParent;
  TMenuAutoFlag FAutoLineReduction = maParent;
  std::unique_ptr<TBitmap> FBitmap;        // owned, made on first use
  std::vector<TMenuItem*> FItems;          // sub-items (deleted by Clear and the destructor)
  std::vector<TMenuItem*> FShown;          // borrowed: the items with an entry, in order
  TMenuItem* FParent = nullptr;            // borrowed: lists this item
  TMenu* FMenu = nullptr;                  // borrowed: set on a menu's root item
  TCustomImageList* FSubMenuImages = nullptr;  // borrowed, free-notified
  bool FDestroying = false;
  TNotifyEvent FOnClick;
  TMenuDrawItemEvent FOnDrawItem;
  TAdvancedMenuDrawItemEvent FOnAdvancedDrawItem;
  TMenuMeasureItemEvent FOnMeasureItem;
};

// --- TMenu ------------------------------------------------------------------------------
class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  String ClassName() const override { return u"TMenu"; }

  // The root item; its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems.get(); }
  win::HMENU Handle() { return FItems->Handle(); }
  TCustomImageList* Images() const { return FImages; }
  // Registers for the list's changes and its destruction; items are rebuilt.
  void SetImages(TCustomImageList* Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value);
  // Right-to-left reading (no bidirectional modes here).
  bool IsRightToLeft() const { return false; }
  // The window whose messages the menu's loop goes to (a form for a main menu).
  win::HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(win::HWND Value) { FWindowHandle = Value; }

  // Clicks the item with the command; False when none has it.
  bool DispatchCommand(win::WORD ACommand);
  // Clicks the item whose sub-menu handle it is; False when none.
  bool DispatchPopup(win::HMENU AHandle);
  TMenuItem* FindItem(uintptr_t Value, TFindItemKind Kind) { return FItems->FindItem(Value, Kind); }
  bool IsShortCut(TWMKey& Message);
  // WM_MENUCHAR for one of this menu's handles: MAKELRESULT(position, MNC_*) or 0.
  win::LRESULT ProcessMenuChar(win::WORD Char, win::HMENU Menu);

  const TMenuChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TMenuChangeEvent Value) { FOnChange = std::move(Value); }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // A main menu's root is a menu bar's menu; popups' are popup menus.
  virtual bool IsMenuBar() const { return false; }
  // Rebuilds every allocated handle of the tree.
  void UpdateItems();
  // Called by the items after a change.
  virtual void MenuChanged(TMenuItem* Source, bool Rebuild);

 private:
  std::unique_ptr<TMenuItem> FItems;     // owned root
  TCustomImageList* FImages = nullptr;   // borrowed, free-notified
  std::unique_ptr<TChangeLink> FImageChangeLink;
  bool FOwnerDraw = false;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  TMenuAutoFlag FAutoLineReduction = maAutomatic;
  win::HWND FWindowHandle = nullptr;
  TMenuChangeEvent FOnChange;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  String ClassName() const override { return u"TMainMenu"; }
  bool IsMenuBar() const override { return true; }
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  String ClassName() const override { return u"TPopupMenu"; }

  // OnPopup, then the window system's loop at the screen point; returns
  // when the menu has closed (a chosen item's OnClick comes after).
  virtual void Popup(int X, int Y);
  TPoint PopupPoint() const { return FPopupPoint; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  // The control the menu was last opened for (set by the context-menu handling).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = std::move(Value); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void DoPopup(TObject* Sender);

 private:
  TPoint FPopupPoint{-1, -1};
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TTrackButton FTrackButton = tbRightButton;
  TComponent* FPopupComponent = nullptr;  // borrowed, free-notified
  TNotifyEvent FOnPopup;
};

// --- the popup list ---------------------------------------------------------------------
class TPopupList : public TObject {
 public:
  TPopupList();
  ~TPopupList() override;
  TPopupList(const TPopupList&) = delete;
  TPopupList& operator=(const TPopupList&) = delete;
  String ClassName() const override { return u"TPopupList"; }

  // The hidden window (made when first asked).
  win::HWND Window();
  bool WindowAllocated() const { return FWindow != nullptr; }
  int Count() const { return int(FList.size()); }
  TPopupMenu* Items(int Index) const { return FList.at(size_t(Index)); }
  void Add(TPopupMenu* Popup);
  // Destroys the window when the last menu leaves.
  void Remove(TPopupMenu* Popup);
  int IndexOf(const TPopupMenu* Popup) const;

 protected:
  // The window's messages; what it does not handle goes to DefWindowProc.
  virtual void WndProc(TMessage& Message);
  void ReleaseWindow();

 private:
  win::LRESULT MainWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  TMenuItem* FindCommand(win::UINT Command) const;

  win::HWND FWindow = nullptr;        // owned: AllocateHWnd
  std::vector<TPopupMenu*> FList;     // borrowed: the popup menus, in creation order
};

// The current popup list (the default one made on first use).
TPopupList* PopupList();
// Makes Value the current list (nil: the default one again); returns the previous.
TPopupList* SetPopupList(TPopupList* Value);

}  // namespace vcl
