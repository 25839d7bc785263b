/*
 * Builds window-system menus from a tree of TMenuItem objects and routes the system's menu
 * messages back to those items. Each item keeps its children in FItems. Once its Handle is asked
 * for, it also owns a menu handle whose entries are rebuilt from the visible children (FShown)
 * after each structural change. Each entry's ID is a process-wide command number taken from a
 * 16-bit pool. TMenu owns the root item and an image-list link that rebuilds every handle when the
 * images change. Popup menus register with a TPopupList, whose hidden window receives command,
 * popup-init, menu-char and owner-draw messages and hands them to the listed menus.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <array>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"

namespace vcl {

using win::HMENU;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WORD;
using win::WPARAM;

namespace {

// --- command IDs -------------------------------------------------------------------------
// Process-wide, like the menu handles: 1..65535, lowest free first.
std::vector<bool> GCommands(65536, false);
// Every ID below GLowestFree is taken, so UniqueCommand starts its scan there; the invariant holds
// because allocation moves the scan start past the ID it takes and release moves it down.
size_t GLowestFree = 1;

// With IDs 1..3 taken and the scan start at 4, this returns 4 and moves the scan start to 5. IDs
// stay within 16 bits because WM_COMMAND delivers only LOWORD.
UINT UniqueCommand() {
  for (size_t i = GLowestFree; i < GCommands.size(); ++i)
    if (!GCommands[i]) {
      GCommands[i] = true;
      GLowestFree = i + 1;
      return UINT(i);
    }
  return 0;  // all taken: the item has no command (it still shows)
}

// Zero and out-of-range values are ignored, so an item that got no command releases nothing.
// Releasing 2 while the scan start is 5 moves it back to 2, and the next item reuses 2.
void ReleaseCommand(UINT Command) {
  if (Command == 0 || Command >= GCommands.size()) return;
  GCommands[Command] = false;
  GLowestFree = std::min<size_t>(GLowestFree, Command);
}

// --- the plain look's geometry (the window system's plain menus) ------------------------------
constexpr int kCheckColumn = 28;
constexpr int kTextGap = 4;  // between the check column and the caption
constexpr int kShortcutGap = 32;
constexpr int kArrowColumn = 24;
constexpr int kMinItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kMinWidth = 120;
constexpr win::COLORREF kSeparatorLine = win::RGB(215, 215, 215);
constexpr win::COLORREF kCheckedImageFace = win::RGB(204, 228, 247);

// --- popup lists --------------------------------------------------------------------------------
std::vector<TPopupList*> GLists;              // every live list (a deleted menu leaves them all)
std::unique_ptr<TPopupList> GDefaultList;     // the default list, made on first use
TPopupList* GCurrentList = nullptr;           // the current list (the default or a replacement)

// Key names of ShortCutToText; "" for keys without one.
String KeyName(WORD Key) {
  switch (Key) {
    case 0x08: return u"BkSp";
    case 0x09: return u"Tab";
    case 0x0D: return u"Enter";
    case 0x1B: return u"Esc";
    case 0x20: return u"Space";
    case 0x21: return u"PgUp";
    case 0x22: return u"PgDn";
    case 0x23: return u"End";
    case 0x24: return u"Home";
    case 0x25: return u"Left";
    case 0x26: return u"Up";
    case 0x27: return u"Right";
    case 0x28: return u"Down";
    case 0x2D: return u"Ins";
    case 0x2E: return u"Del";
    case 0x6A: return u"Num *";
    case 0x6B: return u"Num +";
    case 0x6D: return u"Num -";
    case 0x6E: return u"Num Del";
    case 0x6F: return u"Num /";
    case 0xBA: return u";";
    case 0xBB: return u"=";
    case 0xBC: return u",";
    case 0xBD: return u"-";
    case 0xBE: return u".";
    case 0xBF: return u"/";
    case 0xC0: return u"`";
    case 0xDB: return u"[";
    case 0xDC: return u"\\";
    case 0xDD: return u"]";
    case 0xDE: return u"'";
    default: break;
  }
  // Digit and letter keys share their codes with their upper-case characters, so the code itself
  // is the name.
  if (Key >= 0x30 && Key <= 0x39) return String(1, Char(Key));
  if (Key >= 0x41 && Key <= 0x5A) return String(1, Char(Key));
  // The number pad's digits read as the digits (as the toolkit writes them).
  if (Key >= 0x60 && Key <= 0x69) return String(1, Char(u'0' + (Key - 0x60)));
  // F1 is 0x70, giving 0x70 - 0x6F = 1; the range runs up to F24 at 0x87.
  if (Key >= 0x70 && Key <= 0x87) return u"F" + IntToStr(int(Key) - 0x6F);
  return {};
}

// Case-insensitive prefix test that also cuts the prefix from Text on success, so TextToShortCut
// can peel off modifiers one at a time.
bool CompareFront(String& Text, std::u16string_view Front) {
  if (Text.size() < Front.size() || !SameText(std::u16string_view(Text).substr(0, Front.size()), Front))
    return false;
  Text.erase(0, Front.size());
  return true;
}

// Only ASCII letters are folded; every other character is returned unchanged.
Char UpCase(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

}  // namespace

// --- shortcuts -------------------------------------------------------------------------------

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // The key must fit in the low byte because the modifier flags use the bits above it; a key with
  // a high byte gives 0, meaning no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

void ShortCutToKey(TShortCut Value, WORD& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = {};
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut Value) {
  // A key without a name gives an empty text even when modifiers are set, so modifiers are never
  // shown alone.
  const String name = KeyName(Value & 0xFF);
  if (name.empty()) return {};
  String r;
  if (Value & scShift) r += u"Shift+";
  if (Value & scCtrl) r += u"Ctrl+";
  if (Value & scAlt) r += u"Alt+";
  return r + name;
}

TShortCut TextToShortCut(const String& Text) {
  // Modifiers may come in any order, and "^" means Ctrl. "Ctrl+Shift+F5" peels Ctrl+ and Shift+,
  // then "F5" matches 0x74, giving 0x74 | scCtrl | scShift.
  String t = Text;
  TShortCut shift = 0;
  for (;;) {
    if (CompareFront(t, u"Shift+")) shift |= scShift;
    else if (CompareFront(t, u"^")) shift |= scCtrl;
    else if (CompareFront(t, u"Ctrl+")) shift |= scCtrl;
    else if (CompareFront(t, u"Alt+")) shift |= scAlt;
    else break;
  }
  if (t.empty()) return 0;
  // Codes are scanned upward and the first matching name wins, so "5" gives 0x35 and never the
  // number pad's 0x65, which KeyName also calls "5".
  for (WORD key = 0x08; key <= 0xFF; ++key)
    if (SameText(t, KeyName(key))) return TShortCut(key | shift);
  return 0;
}

Char GetHotkey(const String& Text) {
  // "&&" is a literal ampersand and is skipped. "Save &&As &Now" gives 'N', and a lone trailing
  // '&' gives 0.
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return UpCase(Text[i + 1]);
  }
  return 0;
}

bool IsAccel(WORD VK, const String& Text) {
  const Char h = GetHotkey(Text);
  // Both sides are upper-cased, so a lower-case hotkey in the caption matches the upper-case
  // letter code.
  return h != 0 && h == UpCase(Char(VK));
}

String StripHotkey(const String& Text) {
  String r;
  r.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&') {
      // "&&" keeps one '&', "&x" keeps x, and a lone trailing '&' is dropped: "A&&B &Save" becomes
      // "A&B Save".
      if (i + 1 < Text.size()) r += Text[++i];
      continue;
    }
    r += Text[i];
  }
  return r;
}

TOwnerDrawState OwnerDrawStateFromFlags(UINT S) {
  TOwnerDrawState r;
  if (S & win::ODS_SELECTED) r.Include(odSelected);
  if (S & win::ODS_GRAYED) r.Include(odGrayed);
  if (S & win::ODS_DISABLED) r.Include(odDisabled);
  if (S & win::ODS_CHECKED) r.Include(odChecked);
  if (S & win::ODS_FOCUS) r.Include(odFocused);
  if (S & win::ODS_DEFAULT) r.Include(odDefault);
  if (S & win::ODS_HOTLIGHT) r.Include(odHotLight);
  if (S & win::ODS_INACTIVE) r.Include(odInactive);
  if (S & win::ODS_NOACCEL) r.Include(odNoAccel);
  if (S & win::ODS_NOFOCUSRECT) r.Include(odNoFocusRect);
  if (S & win::ODS_COMBOBOXEDIT) r.Include(odComboBoxEdit);
  return r;
}

// --- TMenuItem ---------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()) {}

// Detaching goes through the parent's Delete, which rebuilds the parent's handle without this
// entry while this item is still intact.
TMenuItem::~TMenuItem() {
  if (FParent)
    if (const int i = FParent->IndexOf(this); i >= 0) FParent->Delete(i);
  // From here on MenuChanged and RebuildHandle return at once, so each child's Delete on this item
  // below rebuilds nothing.
  FDestroying = true;
  // Entries first, so the sub-items' handles are no longer attached here.
  if (FHandle)
    while (win::GetMenuItemCount(FHandle) > 0) win::RemoveMenu(FHandle, 0, win::MF_BYPOSITION);
  FShown.clear();
  while (!FItems.empty()) delete FItems.back();  // each takes itself out
  // The handle has no entries by now, so DestroyMenu, which also destroys attached submenus,
  // cannot reach the children's handles that were freed above.
  if (FHandle) win::DestroyMenu(FHandle);
  FHandle = nullptr;
  // The command ID goes back to the pool for later items.
  ReleaseCommand(FCommand);
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
}

void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Checking a radio item unchecks the checked siblings with the same GroupIndex; unchecking
  // affects no sibling.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

// Only items under the same parent form a group; radio items elsewhere with an equal GroupIndex
// are untouched.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
      s->FChecked = false;
      s->MenuChanged(false);
    }
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  // Becoming a radio item while checked clears the group's other checked items at once.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetGroupIndex(uint8_t Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Moving a checked radio item into another group clears the checked radio items of that group.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // One default item per menu, as the window system keeps it.
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  // Sibling flags are cleared directly without their own MenuChanged; this item's MenuChanged
  // rebuilds the parent's handle, which rewrites every sibling's entry and therefore its default
  // state.
  FDefault = Value;
  MenuChanged(false);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(false);
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(false);
}

// Created on first access, so this never yields null; elsewhere an empty bitmap counts as no
// bitmap.
TBitmap& TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return *FBitmap;
}

void TMenuItem::SetBitmap(const TBitmap* Value) {
  Bitmap().Assign(const_cast<TBitmap*>(Value));
  MenuChanged(false);
}

void TMenuItem::SetAutoLineReduction(TMenuAutoFlag Value) {
  if (FAutoLineReduction == Value) return;
  FAutoLineReduction = Value;
  MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (FSubMenuImages == Value) return;
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  // FreeNotification makes Notification clear this pointer when the list is destroyed.
  if (Value) Value->FreeNotification(this);
  MenuChanged(true);
}

void TMenuItem::SetOnDrawItem(TMenuDrawItemEvent Value) {
  FOnDrawItem = std::move(Value);
  MenuChanged(false);
}

void TMenuItem::SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value) {
  FOnAdvancedDrawItem = std::move(Value);
  MenuChanged(false);
}

void TMenuItem::SetOnMeasureItem(TMenuMeasureItemEvent Value) {
  FOnMeasureItem = std::move(Value);
  MenuChanged(false);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The list is going away: forget it and rebuild, so the children fall back to an ancestor's list
  // or the menu's Images.
  if (Operation == opRemove && AComponent == FSubMenuImages) {
    FSubMenuImages = nullptr;
    MenuChanged(true);
  }
}

// --- the tree --------------------------------------------------------------------------------

TMenuItem* TMenuItem::Items(int Index) const {
  // Any Index outside 0..Count-1 raises EMenuError.
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(std::initializer_list<TMenuItem*> AItems) {
  for (TMenuItem* i : AItems) Add(i);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // The walk runs from this item up to the root; inserting this item or any ancestor would make a
  // cycle.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(u"Menu inserted twice");
  // A menu's root item can never become a child.
  if (Item->FMenu) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  // An item that already has a parent is moved: it leaves its old parent first.
  if (Item->FParent) Item->FParent->Remove(Item);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // A checked radio item joining a group unchecks its new siblings in that group.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
  MenuChanged(true);
}

// The item is detached but not freed, and the caller then owns it. Dropping it from FShown stops
// MenuIndex from reporting it before the rebuild.
void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
  std::erase(FShown, item);
  MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int i = IndexOf(Item);
  if (i < 0) throw EMenuError(u"Sub-menu is not in menu");
  Delete(i);
}

// Each delete takes the child out through its destructor's Delete on this item, so the loop
// shrinks until it ends.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Captions are compared without hotkey markers and without case, so Find("file") finds "&File".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String want = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (SameText(want, StripHotkey(i->FCaption))) return i;
  return nullptr;
}

// The position among the shown entries is the entry's position in the parent's handle; it is -1
// for hidden items and for separators dropped by line reduction.
int TMenuItem::MenuIndex() const {
  if (!FParent) return -1;
  const auto& shown = FParent->FShown;
  auto it = std::find(shown.begin(), shown.end(), this);
  return it == shown.end() ? -1 : int(it - shown.begin());
}

// Only a menu's root item carries FMenu, so the walk has to reach the root.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* r = this;
  while (r->FParent) r = r->FParent;
  return r->FMenu;
}

// The search starts at the parent, so an item's own SubMenuImages serves its children, never
// itself; the menu's Images are the last resort.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

TComponent* TMenuItem::GetParentComponent() const {
  // Top-level items report their menu as parent component; deeper items report their parent item.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// Value may be a TMenu (the item goes under its root) or an item; any other value leaves the item
// detached.
void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value))
    m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value))
    i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* /*Root*/) {
  for (TMenuItem* i : FItems) Proc(i);
}

// Depth-first and in order over all descendants, excluding this item; the first match wins. Zero
// commands and zero shortcuts never match.
TMenuItem* TMenuItem::FindItem(uintptr_t Value, TFindItemKind Kind) {
  for (TMenuItem* i : FItems) {
    switch (Kind) {
      case fkCommand:
        if (i->FCommand != 0 && i->FCommand == Value) return i;
        break;
      case fkHandle:
        if (i->FHandle && reinterpret_cast<uintptr_t>(i->FHandle) == Value) return i;
        break;
      case fkShortCut:
        if (i->FShortCut != 0 && i->FShortCut == Value) return i;
        break;
    }
    if (TMenuItem* r = i->FindItem(Value, Kind)) return r;
  }
  return nullptr;
}

// --- handles -------------------------------------------------------------------------------------

HMENU TMenuItem::Handle() {
  if (!FHandle) {
    // Only a menu's root carries FMenu, so only the root of a menu-bar menu gets a bar handle;
    // every other handle is a popup.
    FHandle = FMenu && FMenu->IsMenuBar() ? win::CreateMenu() : win::CreatePopupMenu();
    RebuildHandle();
  }
  return FHandle;
}

// The nearest explicit maAutomatic or maManual up the chain decides; other values defer to the
// parent, a menu's root defers to the menu, and a detached root with neither gives false.
bool TMenuItem::UseLineReduction() const {
  for (const TMenuItem* p = this; p; p = p->FParent) {
    if (p->FAutoLineReduction == maAutomatic) return true;
    if (p->FAutoLineReduction == maManual) return false;
    if (!p->FParent && p->FMenu) return p->FMenu->AutoLineReduction() == maAutomatic;
  }
  return false;
}

bool TMenuItem::IsOwnerDraw() const {
  // An entry is owner-drawn when it has a non-empty bitmap, when the menu draws its own items, or
  // when an image list is reachable.
  if (FBitmap && !FBitmap->Empty()) return true;
  TMenu* m = GetParentMenu();
  return m && (m->OwnerDraw() || GetImageList() != nullptr);
}

void TMenuItem::AppendTo(HMENU Menu) {
  String text = FCaption;
  const bool line = IsLine();
  // The tab separates the shortcut text; the window system shows the part after a tab as a second,
  // aligned column.
  if (FShortCut != 0 && !line) text += u"\t" + ShortCutToText(FShortCut);
  win::MENUITEMINFOW mii;
  mii.fMask = win::MIIM_FTYPE | win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU | win::MIIM_DATA | win::MIIM_STRING;
  mii.fType = (line ? win::MFT_SEPARATOR : win::MFT_STRING) | (FRadioItem ? win::MFT_RADIOCHECK : 0) |
              (IsOwnerDraw() ? win::MFT_OWNERDRAW : 0) |
              (FBreak == mbBreak ? win::MFT_MENUBREAK : FBreak == mbBarBreak ? win::MFT_MENUBARBREAK : 0);
  mii.fState = (FChecked ? win::MFS_CHECKED : 0) | (FDefault ? win::MFS_DEFAULT : 0) | (FEnabled ? 0 : win::MFS_GRAYED);
  mii.wID = FCommand;
  // Handle() creates and fills a child's own handle on demand; an item without children gets no
  // submenu and acts as a command.
  mii.hSubMenu = FItems.empty() ? nullptr : Handle();
  mii.dwItemData = reinterpret_cast<win::ULONG_PTR>(this);
  mii.dwTypeData = text.data();
  // Each entry is appended at the current end, so the order of the calls sets the order of the
  // entries.
  win::InsertMenuItem(Menu, UINT(win::GetMenuItemCount(Menu)), win::TRUE, &mii);
}

// The handle is emptied and refilled from scratch; nothing happens while there is no handle yet or
// during destruction.
void TMenuItem::RebuildHandle() {
  if (!FHandle || FDestroying) return;
  while (win::GetMenuItemCount(FHandle) > 0) win::RemoveMenu(FHandle, 0, win::MF_BYPOSITION);
  FShown.clear();
  for (TMenuItem* i : FItems)
    if (i->FVisible) FShown.push_back(i);
  // With line reduction, [sep, A, sep, sep, B, sep] becomes [A, sep, B]: the leading separator and
  // the doubled one are skipped, and the trailing one is popped.
  if (UseLineReduction()) {
    // No separator first, last or after another one.
    std::vector<TMenuItem*> kept;
    for (TMenuItem* i : FShown) {
      if (i->IsLine() && (kept.empty() || kept.back()->IsLine())) continue;
      kept.push_back(i);
    }
    while (!kept.empty() && kept.back()->IsLine()) kept.pop_back();
    FShown = std::move(kept);
  }
  for (TMenuItem* i : FShown) i->AppendTo(FHandle);
}

// Rebuild refreshes this item's own handle (its children changed). The parent's handle is always
// rebuilt because this item's entry there holds its text, state and flags; then the menu's
// OnChange runs.
void TMenuItem::MenuChanged(bool Rebuild) {
  if (FDestroying) return;
  if (Rebuild && FHandle) RebuildHandle();
  if (FParent && FParent->FHandle) FParent->RebuildHandle();
  if (TMenu* m = GetParentMenu()) m->MenuChanged(this, Rebuild);
}

// --- actions -------------------------------------------------------------------------------------

void TMenuItem::Click() {
  if (!FEnabled) return;
  // The check is toggled before OnClick, so the handler sees the new state.
  if (FAutoCheck) SetChecked(!FChecked);
  if (FOnClick) FOnClick(this);
}

void TMenuItem::DrawItem(TCanvas& ACanvas, TRect ARect, bool Selected) {
  if (FOnDrawItem) FOnDrawItem(this, ACanvas, ARect, Selected);
}

void TMenuItem::AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  // Either custom draw event replaces plain drawing completely; OnDrawItem runs first, then
  // OnAdvancedDrawItem.
  if (FOnDrawItem || FOnAdvancedDrawItem) {
    DrawItem(ACanvas, ARect, State.Contains(odSelected));
    if (FOnAdvancedDrawItem) FOnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  DrawPlain(ACanvas, ARect, State, TopLevel);
}

// The plain size is computed first, so OnMeasureItem receives it and may adjust it.
void TMenuItem::MeasureItem(TCanvas& ACanvas, int& Width, int& Height) {
  MeasurePlain(ACanvas, Width, Height);
  if (FOnMeasureItem) FOnMeasureItem(this, ACanvas, Width, Height);
}

namespace {

// The check column: wide enough for the images with 4 pixels each side.
int CheckColumn(const TCustomImageList* Images) {
  // 16-pixel images keep the 28-pixel column, while 32-pixel images widen it to 40.
  return Images ? std::max(kCheckColumn, Images->Width() + 8) : kCheckColumn;
}

void SetMenuFont(TCanvas& C, bool Bold, TColor Color) {
  TFont f;  // the menu font: the toolkit's default face and size
  f.SetColor(Color);
  if (Bold) f.SetStyle({fsBold});
  C.SetFont(f);
}

}  // namespace

void TMenuItem::MeasurePlain(TCanvas& C, int& Width, int& Height) {
  // A separator reports width 0, so the widest other item sets the menu's width.
  if (IsLine()) {
    Width = 0;
    Height = kSeparatorHeight;
    return;
  }
  const TCustomImageList* images = GetImageList();
  SetMenuFont(C, FDefault, clMenuText);
  TRect r;
  String cap = FCaption;
  C.TextRect(r, cap, {tfCalcRect, tfSingleLine});
  const int sc = FShortCut ? C.TextWidth(ShortCutToText(FShortCut)) : 0;
  // A 60-pixel caption with no shortcut and 16-pixel images gives 28 + 4 + 60 + 24 = 116, raised
  // to the minimum of 120.
  Width = std::max(kMinWidth, CheckColumn(images) + kTextGap + r.Width() + (sc ? kShortcutGap + sc : 0) + kArrowColumn);
  // "Wg" measures both ascent and descent; 4 pixels of padding go above and below.
  Height = std::max(kMinItemHeight, C.TextHeight(u"Wg") + 8);
  if (images) Height = std::max(Height, images->Height() + 6);
  if (FBitmap && !FBitmap->Empty()) Height = std::max(Height, FBitmap->Height() + 6);
}

void TMenuItem::DrawPlain(TCanvas& C, const TRect& R, TOwnerDrawState State, bool TopLevel) {
  // Hot-lit counts as selected. Disabled comes from either state flag or from the item's own
  // Enabled.
  const bool selected = State.Contains(odSelected) || State.Contains(odHotLight);
  const bool disabled = State.Contains(odDisabled) || State.Contains(odGrayed) || !FEnabled;
  C.Brush().SetStyle(bsSolid);
  if (IsLine()) {
    C.Brush().SetColor(SysColor(win::COLOR_WINDOW));
    C.FillRect(R);
    const int y = (R.Top + R.Bottom) / 2;
    // The separator line starts just left of the caption column and stops 4 pixels short of the
    // right edge.
    const int left = R.Left + CheckColumn(GetImageList()) + kTextGap - 4;
    C.Brush().SetColor(TColor(kSeparatorLine));
    C.FillRect(TRect{left, y, R.Right - 4, y + 1});
    return;
  }
  TColor face = SysColor(win::COLOR_WINDOW);
  TColor text = disabled ? SysColor(win::COLOR_GRAYTEXT) : SysColor(win::COLOR_MENUTEXT);
  // A selected but disabled item gets a light face and keeps its grey text.
  if (selected) {
    face = disabled ? SysColor(win::COLOR_3DLIGHT) : SysColor(win::COLOR_MENUHILIGHT);
    if (!disabled) text = SysColor(win::COLOR_HIGHLIGHTTEXT);
  }
  C.Brush().SetColor(face);
  C.FillRect(R);
  // Top-level bar items show only their centred caption: no check column, picture, shortcut or
  // arrow.
  if (TopLevel) {
    SetMenuFont(C, FDefault, text);
    C.Brush().SetStyle(bsClear);
    TRect tr = R;
    String cap = FCaption;
    C.TextRect(tr, cap, {tfSingleLine, tfVerticalCenter, tfCenter});
    return;
  }
  TCustomImageList* images = GetImageList();
  const int column = CheckColumn(images);
  const int cx = R.Left + column / 2, cy = (R.Top + R.Bottom) / 2;
  const bool hasImage = images && FImageIndex >= 0 && FImageIndex < images->Count();
  // An image-list picture takes precedence; the item's bitmap is used only when there is no valid
  // image index.
  const bool hasBitmap = !hasImage && FBitmap && !FBitmap->Empty();
  const bool checked = State.Contains(odChecked) || FChecked;
  if (checked && (hasImage || hasBitmap)) {
    // A checked item with a picture: the picture on a framed light square.
    const int w = hasImage ? images->Width() : FBitmap->Width(), h = hasImage ? images->Height() : FBitmap->Height();
    // For a 16x16 picture, w / 2 = 8, so the box runs from cx - 11 to cx + 11, a 3-pixel margin on
    // each side.
    const TRect box{cx - w / 2 - 3, cy - h / 2 - 3, cx - w / 2 + w + 3, cy - h / 2 + h + 3};
    C.Brush().SetColor(selected ? face : TColor(kCheckedImageFace));
    C.FillRect(box);
    C.Brush().SetColor(SysColor(win::COLOR_MENUHILIGHT));
    C.FrameRect(box);
  } else if (checked) {
    C.Pen().SetColor(text);
    C.Pen().SetWidth(1);
    if (FRadioItem) {
      C.Brush().SetColor(text);
      // A filled 7-pixel dot is centred in the check column.
      C.Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
    } else {
      // A tick two pixels thick: down from the left, then up to the right.
      for (int t = 0; t < 2; ++t) {
        C.MoveTo(cx - 5, cy - 1 + t);
        C.LineTo(cx - 2, cy + 2 + t);
        C.LineTo(cx + 5, cy - 5 + t);
      }
    }
  }
  if (hasImage) {
    // Passing !disabled makes the list draw its grey, half-alpha look for disabled items.
    images->Draw(C, cx - images->Width() / 2, cy - images->Height() / 2, FImageIndex, !disabled);
  } else if (hasBitmap) {
    C.Draw(cx - FBitmap->Width() / 2, cy - FBitmap->Height() / 2, FBitmap.get());
  }
  SetMenuFont(C, FDefault, text);
  C.Brush().SetStyle(bsClear);
  // Caption space runs from past the check column and gap up to the arrow column.
  TRect tr{R.Left + column + kTextGap, R.Top, R.Right - kArrowColumn, R.Bottom};
  String cap = FCaption;
  C.TextRect(tr, cap, {tfSingleLine, tfVerticalCenter, tfLeft});
  if (FShortCut) {
    TRect sr = tr;
    String sc = ShortCutToText(FShortCut);
    // The shortcut is right-aligned in the same rectangle, without hotkey prefix processing.
    C.TextRect(sr, sc, {tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  }
  if (!FItems.empty()) {
    // A right-pointing triangle 8 pixels high, placed in the arrow column, marks items with
    // children.
    const int x = R.Right - kArrowColumn / 2 - 2;
    const TPoint pts[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
    C.Pen().SetColor(text);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(text);
    C.Polygon(pts);
  }
}

// --- TMenu --------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)), FImageChangeLink(std::make_unique<TChangeLink>()) {
  // The root item knows its menu, so GetParentMenu and Handle can find the menu from any item in
  // the tree.
  FItems->FMenu = this;
  // Any change of the image list rebuilds every existing handle.
  FImageChangeLink->SetOnChange([this](TObject*) { UpdateItems(); });
}

TMenu::~TMenu() {
  // Unregistering first means the list no longer holds the link or this menu when they are
  // destroyed.
  SetImages(nullptr);
  FImageChangeLink.reset();
  // Destroying the root destroys the whole item tree.
  FItems.reset();
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    // The link reports image changes; the free notification reports the list's destruction.
    Value->RegisterChanges(FImageChangeLink.get());
    Value->FreeNotification(this);
  }
  // Owner-draw flags and sizes depend on the images, so every existing handle is rebuilt.
  UpdateItems();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  UpdateItems();
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
  if (FAutoLineReduction == Value) return;
  FAutoLineReduction = Value;
  UpdateItems();
}

// Every item is visited; RebuildHandle itself skips items whose handle was never created.
void TMenu::UpdateItems() {
  if (!FItems) return;
  // Children first is not needed: rebuilding appends the sub-handles as they are.
  std::vector<TMenuItem*> stack{FItems.get()};
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    i->RebuildHandle();
    for (TMenuItem* c : i->FItems) stack.push_back(c);
  }
}

void TMenu::MenuChanged(TMenuItem* Source, bool Rebuild) {
  if (FOnChange) FOnChange(this, Source, Rebuild);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;  // the list unregistered the link while going
    UpdateItems();
  }
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* /*Root*/) {
  for (TMenuItem* i : FItems->FItems) Proc(i);
}

// The command comes from WM_COMMAND; the item that owns that ID is clicked.
bool TMenu::DispatchCommand(WORD ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

// The handle is the submenu being opened; clicking its owner item lets its OnClick update the
// children before they show.
bool TMenu::DispatchPopup(HMENU AHandle) {
  if (!AHandle) return false;
  TMenuItem* item = FindItem(reinterpret_cast<uintptr_t>(AHandle), fkHandle);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TWMKey& Message) {
  // The key is the low byte. GetKeyState is negative while a key is down, and bit 29 of the key
  // data is set when Alt is held.
  TShortCut sc = Message.CharCode & 0xFF;
  if (sc == 0) return false;
  if (win::GetKeyState(win::VK_SHIFT) < 0) sc |= scShift;
  if (win::GetKeyState(win::VK_CONTROL) < 0) sc |= scCtrl;
  if (Message.KeyData & 0x20000000) sc |= scAlt;
  bool found = false;
  // The parents' OnClick may change the items (even move the shortcut):
  // look the item up again after them, a few times at most.
  for (int attempt = 0; attempt < 4; ++attempt) {
    TMenuItem* item = FindItem(sc, fkShortCut);
    if (!item) return found;
    found = true;
    std::vector<TMenuItem*> chain;
    // The chain lists parents outermost first and excludes the root: for root > File > Recent >
    // item it is [File, Recent].
    for (TMenuItem* p = item->Parent(); p && p->Parent(); p = p->Parent()) chain.insert(chain.begin(), p);
    bool disabled = false;
    for (TMenuItem* p : chain) {
      if (!p->Enabled()) {
        disabled = true;
        break;
      }
      p->Click();
    }
    // A disabled parent stops the chain; the key counts as handled, but the item is not clicked.
    if (disabled) return true;
    if (FindItem(sc, fkShortCut) != item) continue;  // moved or gone
    item->Click();
    return true;
  }
  // After four lookups that keep finding a moved item, the key still counts as handled.
  return found;
}

LRESULT TMenu::ProcessMenuChar(WORD Char, HMENU Menu) {
  TMenuItem* owner = nullptr;
  // The root is matched by its handle directly because FindItem searches only descendants.
  if (FItems->FHandle == Menu)
    owner = FItems.get();
  else
    owner = FindItem(reinterpret_cast<uintptr_t>(Menu), fkHandle);
  // This also catches a null Menu, which would otherwise match a root that has no handle yet.
  if (!owner || !Menu) return 0;
  int first = -1, matches = 0;
  for (size_t i = 0; i < owner->FShown.size(); ++i) {
    const TMenuItem* it = owner->FShown[i];
    if (it->IsLine() || !IsAccel(Char, it->FCaption)) continue;
    if (first < 0) first = int(i);
    ++matches;
  }
  if (first < 0) return 0;
  // The index in FShown is the entry's position in the handle. One match executes the item;
  // several select the first. 0, returned when nothing matches, leaves the key to the window
  // system.
  return LRESULT((matches == 1 ? win::MNC_EXECUTE : win::MNC_SELECT) << 16) | LRESULT(first);
}

// --- TPopupMenu -------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList()->Add(this); }

TPopupMenu::~TPopupMenu() {
  // Drops the free notification on the popup component.
  SetPopupComponent(nullptr);
  // Every list, not only the current one: a replacement may have been put
  // in place (or taken away) since this menu was listed.
  const std::vector<TPopupList*> lists = GLists;
  for (TPopupList* l : lists) l->Remove(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (FOnPopup) FOnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  // The point is stored before OnPopup, so the handler can read it.
  FPopupPoint = {X, Y};
  DoPopup(this);
  UINT flags = FTrackButton == tbRightButton ? win::TPM_RIGHTBUTTON : win::TPM_LEFTBUTTON;
  switch (FAlignment) {
    case paLeft: flags |= win::TPM_LEFTALIGN; break;
    case paRight: flags |= win::TPM_RIGHTALIGN; break;
    case paCenter: flags |= win::TPM_CENTERALIGN; break;
  }
  TPopupList* list = PopupList();
  // The menu is listed again if the current list was replaced since it was built, so the list's
  // window receives its messages.
  if (list->IndexOf(this) < 0) list->Add(this);
  // The list's window owns the popup, so its WndProc receives the menu's messages.
  win::TrackPopupMenu(Handle(), flags, X, Y, 0, list->Window(), nullptr);
}

// --- TPopupList ---------------------------------------------------------------------------------------

TPopupList::TPopupList() { GLists.push_back(this); }

TPopupList::~TPopupList() {
  std::erase(GLists, this);
  // Once this is no longer current, PopupList falls back to the default list.
  if (GCurrentList == this) GCurrentList = nullptr;
  ReleaseWindow();
}

win::HWND TPopupList::Window() {
  // The window is also recreated when it was destroyed elsewhere.
  if (!FWindow || !win::IsWindow(FWindow))
    FWindow = win::AllocateHWnd([this](win::HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
      return MainWndProc(Wnd, Msg, WParam, LParam);
    });
  return FWindow;
}

void TPopupList::ReleaseWindow() {
  if (FWindow) win::DeallocateHWnd(FWindow);
  FWindow = nullptr;
}

void TPopupList::Add(TPopupMenu* Popup) {
  if (Popup && IndexOf(Popup) < 0) FList.push_back(Popup);
}

void TPopupList::Remove(TPopupMenu* Popup) {
  const int i = IndexOf(Popup);
  if (i < 0) return;
  FList.erase(FList.begin() + i);
  // The window is freed with the last menu; Window() makes a new one at the next Popup.
  if (FList.empty()) ReleaseWindow();
}

int TPopupList::IndexOf(const TPopupMenu* Popup) const {
  auto it = std::find(FList.begin(), FList.end(), Popup);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

LRESULT TPopupList::MainWndProc(win::HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Messages sent during creation arrive before AllocateHWnd has returned the handle.
  if (!FWindow) FWindow = Wnd;  // messages of the window's creation
  TMessage m{Msg, WParam, LParam, 0};
  try {
    WndProc(m);
  } catch (const std::exception&) {
    // Nothing may leave a window procedure. FIXME: hand the exception to
    // the application's exception handler.
    return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  return m.Result;
}

// Only listed popups are searched, by command ID, which owner-draw messages carry as itemID.
TMenuItem* TPopupList::FindCommand(UINT Command) const {
  for (TPopupMenu* p : FList)
    if (TMenuItem* i = p->FindItem(Command, fkCommand)) return i;
  return nullptr;
}

void TPopupList::WndProc(TMessage& M) {
  using namespace win;
  // A handler may delete menus: walk a copy and skip the ones gone.
  const std::vector<TPopupMenu*> menus = FList;
  auto listed = [this](TPopupMenu* p) { return IndexOf(p) >= 0; };
  switch (M.Msg) {
    case WM_COMMAND:
      for (TPopupMenu* p : menus)
        if (listed(p) && p->DispatchCommand(LOWORD(M.WParam))) return;
      break;
    case WM_INITMENUPOPUP:
      for (TPopupMenu* p : menus)
        if (listed(p) && p->DispatchPopup(reinterpret_cast<HMENU>(M.WParam))) return;
      break;
    // WM_MENUSELECT: FIXME: show the selected item's Hint as the
    // application's hint once the application has one; replacements of the
    // list watch it (the menu closing comes as LParam 0 and flags $FFFF).
    case WM_MENUCHAR:
      for (TPopupMenu* p : menus) {
        if (!listed(p)) continue;
        if (const LRESULT r = p->ProcessMenuChar(LOWORD(M.WParam), reinterpret_cast<HMENU>(M.LParam))) {
          M.Result = r;
          return;
        }
      }
      break;
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
      // Owner-draw messages for other kinds of controls fall through to DefWindowProc.
      if (!mi || mi->CtlType != ODT_MENU) break;
      TMenuItem* item = FindCommand(mi->itemID);
      if (!item) break;
      // A memory DC compatible with the screen is enough for measuring text.
      HDC dc = CreateCompatibleDC(nullptr);
      {
        TCanvas c;
        c.SetHandle(dc);
        int w = int(mi->itemWidth), h = int(mi->itemHeight);
        item->MeasureItem(c, w, h);
        // Negative sizes are clamped because the message's fields are unsigned.
        mi->itemWidth = UINT(std::max(0, w));
        mi->itemHeight = UINT(std::max(0, h));
        // The canvas is detached before the DC it borrowed is deleted.
        c.SetHandle(nullptr);
      }
      DeleteDC(dc);
      M.Result = win::TRUE;
      return;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
      if (!d || d->CtlType != ODT_MENU) break;
      TMenuItem* item = FindCommand(d->itemID);
      if (!item || !d->hDC) break;
      // SaveDC and RestoreDC undo the font, brush and pen that drawing selects into the system's
      // DC.
      const int saved = SaveDC(d->hDC);
      {
        TCanvas c;
        c.SetHandle(d->hDC);
        // Items reached through the popup list are always drawn as popup entries, never as bar
        // items.
        item->AdvancedDrawItem(c, d->rcItem, OwnerDrawStateFromFlags(d->itemState), false);
        c.SetHandle(nullptr);
      }
      RestoreDC(d->hDC, saved);
      M.Result = win::TRUE;
      return;
    }
    default: break;
  }
  // Every message not handled above goes to the default window procedure.
  M.Result = DefWindowProc(FWindow, M.Msg, M.WParam, M.LParam);
}

// The default list is made on first use. After SetPopupList(nullptr), the next call puts the
// default back.
TPopupList* PopupList() {
  if (!GCurrentList) {
    if (!GDefaultList) GDefaultList = std::make_unique<TPopupList>();
    GCurrentList = GDefaultList.get();
  }
  return GCurrentList;
}

TPopupList* SetPopupList(TPopupList* Value) {
  // Going through PopupList means the returned value is never null; it is the default list when
  // none was current.
  TPopupList* old = PopupList();
  GCurrentList = Value;
  return old;
}

}  // namespace vcl
