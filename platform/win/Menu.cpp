// Menu handles and their items.

#include <algorithm>
#include <unordered_set>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Menu.h"
#include "platform/win/detail/MenuRecords.h"

namespace win {

using namespace detail;

namespace detail {

TMenuObj* FindMenu(HMENU Menu) { return FindForeign<TMenuObj>(Menu, TForeignKind::Menu); }

std::u16string_view CaptionPart(const std::u16string& Text) {
  const size_t tab = Text.find(u'\t');
  return std::u16string_view(Text).substr(0, tab);
}

std::u16string_view ShortcutPart(const std::u16string& Text) {
  const size_t tab = Text.find(u'\t');
  if (tab == std::u16string::npos) return {};
  return std::u16string_view(Text).substr(tab + 1);
}

char16_t MnemonicOf(const std::u16string& Text) {
  const std::u16string_view c = CaptionPart(Text);
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i] != u'&') continue;
    if (c[i + 1] == u'&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    return rtl::UpperCase(std::u16string(1, c[i + 1]))[0];
  }
  return 0;
}

}  // namespace detail

namespace {

// Submenus nest; a menu made its own descendant must not send a search
// round for ever.
constexpr int kMaxDepth = 64;

struct TFound {
  TMenuObj* Menu = nullptr;
  size_t Index = 0;
  explicit operator bool() const { return Menu != nullptr; }
  TMenuItemRec& Item() const { return Menu->Items[Index]; }
};

TFound FindByCommand(TMenuObj* M, UINT Id, int Depth) {
  if (!M || Depth > kMaxDepth) return {};
  for (size_t i = 0; i < M->Items.size(); ++i) {
    TMenuItemRec& it = M->Items[i];
    if (it.Sub) {
      if (TFound f = FindByCommand(FindMenu(it.Sub), Id, Depth + 1)) return f;
      if (it.Id == Id) return {M, i};
    } else if (it.Id == Id) {
      return {M, i};
    }
  }
  return {};
}

TFound FindItem(HMENU Menu, UINT Item, bool ByPosition) {
  TMenuObj* m = FindMenu(Menu);
  if (!m) return {};
  if (ByPosition) {
    if (Item >= m->Items.size()) return {};
    return {m, Item};
  }
  return FindByCommand(m, Item, 0);
}

void DestroyTree(TMenuObj* M, std::unordered_set<TMenuObj*>& Seen) {
  if (!M || !Seen.insert(M).second) return;
  std::vector<TMenuItemRec> items = std::move(M->Items);
  M->Items.clear();
  for (const TMenuItemRec& it : items)
    if (it.Sub) DestroyTree(FindMenu(it.Sub), Seen);
  RemoveObject(M);
}

void DestroySub(HMENU Sub) {
  std::unordered_set<TMenuObj*> seen;
  DestroyTree(FindMenu(Sub), seen);
}

HMENU NewMenu(bool Popup) {
  auto m = std::make_unique<TMenuObj>();
  m->Popup = Popup;
  TMenuObj* p = m.get();
  AddObject(std::move(m));
  return p->Self();
}

// An item as AppendMenu / InsertMenu / ModifyMenu describe it. False when
// the description is bad (a submenu handle that is not a menu).
bool ItemFromFlags(UINT Flags, UINT_PTR Id, const char16_t* Item, TMenuItemRec& Out) {
  Out = TMenuItemRec{};
  Out.State = Flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  Out.Type = Flags & (MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
  if (Flags & MF_SEPARATOR) {
    Out.Type |= MFT_SEPARATOR;
  } else if (Flags & MF_OWNERDRAW) {
    Out.Type |= MFT_OWNERDRAW;
    Out.Data = reinterpret_cast<ULONG_PTR>(Item);
  } else if (Flags & MF_BITMAP) {
    Out.Type |= MFT_BITMAP;
    Out.BmpItem = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(Item));
  } else {
    Out.Text = Item ? Item : u"";
  }
  if (Flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(Id);
    if (!FindMenu(sub)) return false;
    Out.Sub = sub;
  }
  Out.Id = UINT(Id);
  return true;
}

void ApplyInfo(TMenuItemRec& R, const MENUITEMINFOW& I) {
  if (I.fMask & MIIM_TYPE) {
    R.Type = I.fType;
    if (I.fType & MFT_BITMAP) R.BmpItem = reinterpret_cast<HBITMAP>(I.dwTypeData);
    else if (!(I.fType & (MFT_SEPARATOR | MFT_OWNERDRAW))) R.Text = I.dwTypeData ? I.dwTypeData : u"";
  }
  if (I.fMask & MIIM_FTYPE) R.Type = I.fType;
  if (I.fMask & MIIM_STRING) R.Text = I.dwTypeData ? I.dwTypeData : u"";
  if (I.fMask & MIIM_STATE) R.State = I.fState;
  if (I.fMask & MIIM_ID) R.Id = I.wID;
  if (I.fMask & MIIM_SUBMENU) R.Sub = I.hSubMenu;
  if (I.fMask & MIIM_CHECKMARKS) {
    R.BmpChecked = I.hbmpChecked;
    R.BmpUnchecked = I.hbmpUnchecked;
  }
  if (I.fMask & MIIM_DATA) R.Data = I.dwItemData;
  if (I.fMask & MIIM_BITMAP) R.BmpItem = I.hbmpItem;
}

bool InfoValid(const MENUITEMINFOW* I) {
  if (!I) return false;
  // A submenu must be a menu (nil takes the submenu away).
  if ((I->fMask & MIIM_SUBMENU) && I->hSubMenu && !FindMenu(I->hSubMenu)) return false;
  return true;
}

// The place to insert at: before the item found, or at the end.
bool InsertAt(HMENU Menu, UINT Item, bool ByPosition, TMenuItemRec Rec) {
  TMenuObj* m = FindMenu(Menu);
  if (!m) return false;
  if (ByPosition) {
    const size_t at = std::min<size_t>(Item, m->Items.size());
    m->Items.insert(m->Items.begin() + std::ptrdiff_t(at), std::move(Rec));
    return true;
  }
  TFound f = FindByCommand(m, Item, 0);
  if (!f) {
    m->Items.push_back(std::move(Rec));  // the platform appends when the command is not there
    return true;
  }
  f.Menu->Items.insert(f.Menu->Items.begin() + std::ptrdiff_t(f.Index), std::move(Rec));
  return true;
}

UINT StateBits(const TMenuItemRec& R) {
  UINT v = (R.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) |
           (R.Type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY));
  if (R.Sub) {
    TMenuObj* s = FindMenu(R.Sub);
    const UINT n = s ? UINT(std::min<size_t>(s->Items.size(), 255)) : 0;
    v = (n << 8) | (v & 0xFF) | MF_POPUP;
  }
  return v;
}

}  // namespace

// --- menus -------------------------------------------------------------------------------

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU Menu) {
  TMenuObj* m = FindMenu(Menu);
  if (!m) return FALSE;
  std::unordered_set<TMenuObj*> seen;
  DestroyTree(m, seen);
  return TRUE;
}

BOOL IsMenu(HMENU Menu) { return FindMenu(Menu) ? TRUE : FALSE; }

// --- items -------------------------------------------------------------------------------

BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item) {
  TMenuObj* m = FindMenu(Menu);
  if (!m) return FALSE;
  TMenuItemRec r;
  if (!ItemFromFlags(Flags, IdNewItem, Item, r)) return FALSE;
  m->Items.push_back(std::move(r));
  return TRUE;
}

BOOL InsertMenu(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item) {
  TMenuItemRec r;
  if (!FindMenu(Menu) || !ItemFromFlags(Flags, IdNewItem, Item, r)) return FALSE;
  return InsertAt(Menu, Position, (Flags & MF_BYPOSITION) != 0, std::move(r)) ? TRUE : FALSE;
}

BOOL InsertMenuItem(HMENU Menu, UINT Item, BOOL ByPosition, const MENUITEMINFOW* Info) {
  if (!FindMenu(Menu) || !InfoValid(Info)) return FALSE;
  TMenuItemRec r;
  ApplyInfo(r, *Info);
  return InsertAt(Menu, Item, ByPosition != FALSE, std::move(r)) ? TRUE : FALSE;
}

BOOL SetMenuItemInfo(HMENU Menu, UINT Item, BOOL ByPosition, const MENUITEMINFOW* Info) {
  if (!InfoValid(Info)) return FALSE;
  TFound f = FindItem(Menu, Item, ByPosition != FALSE);
  if (!f) return FALSE;
  ApplyInfo(f.Item(), *Info);
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU Menu, UINT Item, BOOL ByPosition, MENUITEMINFOW* Info) {
  if (!Info) return FALSE;
  TFound f = FindItem(Menu, Item, ByPosition != FALSE);
  if (!f) return FALSE;
  const TMenuItemRec& r = f.Item();
  const UINT mask = Info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) Info->fType = r.Type;
  if (mask & MIIM_STATE) Info->fState = r.State;
  if (mask & MIIM_ID) Info->wID = r.Id;
  if (mask & MIIM_SUBMENU) Info->hSubMenu = FindMenu(r.Sub) ? r.Sub : nullptr;
  if (mask & MIIM_CHECKMARKS) {
    Info->hbmpChecked = r.BmpChecked;
    Info->hbmpUnchecked = r.BmpUnchecked;
  }
  if (mask & MIIM_DATA) Info->dwItemData = r.Data;
  if (mask & MIIM_BITMAP) Info->hbmpItem = r.BmpItem;
  const bool wantsText = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(r.Type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
  if (wantsText) {
    if (!Info->dwTypeData || Info->cch == 0) {
      Info->cch = UINT(r.Text.size());
    } else {
      const size_t n = std::min<size_t>(r.Text.size(), Info->cch - 1);
      std::copy_n(r.Text.data(), n, Info->dwTypeData);
      Info->dwTypeData[n] = 0;
      Info->cch = UINT(n);
    }
  }
  return TRUE;
}

BOOL ModifyMenu(HMENU Menu, UINT Position, UINT Flags, UINT_PTR IdNewItem, const char16_t* Item) {
  TFound f = FindItem(Menu, Position, (Flags & MF_BYPOSITION) != 0);
  if (!f) return FALSE;
  TMenuItemRec r;
  if (!ItemFromFlags(Flags, IdNewItem, Item, r)) return FALSE;
  const HMENU oldSub = f.Item().Sub;
  f.Item() = std::move(r);
  // The platform destroys a submenu the change replaces.
  if (oldSub && oldSub != f.Item().Sub) DestroySub(oldSub);
  return TRUE;
}

int GetMenuItemCount(HMENU Menu) {
  TMenuObj* m = FindMenu(Menu);
  return m ? int(m->Items.size()) : -1;
}

HMENU GetSubMenu(HMENU Menu, int Position) {
  TMenuObj* m = FindMenu(Menu);
  if (!m || Position < 0 || size_t(Position) >= m->Items.size()) return nullptr;
  const HMENU s = m->Items[size_t(Position)].Sub;
  return FindMenu(s) ? s : nullptr;
}

UINT GetMenuItemID(HMENU Menu, int Position) {
  TMenuObj* m = FindMenu(Menu);
  if (!m || Position < 0 || size_t(Position) >= m->Items.size()) return UINT(-1);
  const TMenuItemRec& r = m->Items[size_t(Position)];
  return r.Sub ? UINT(-1) : r.Id;
}

UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags) {
  TFound f = FindItem(Menu, Item, (Flags & MF_BYPOSITION) != 0);
  return f ? StateBits(f.Item()) : UINT(-1);
}

int GetMenuString(HMENU Menu, UINT Item, char16_t* Buffer, int MaxCount, UINT Flags) {
  TFound f = FindItem(Menu, Item, (Flags & MF_BYPOSITION) != 0);
  if (!f) return 0;
  const std::u16string& t = f.Item().Text;
  if (!Buffer || MaxCount <= 0) return int(t.size());
  const size_t n = std::min<size_t>(t.size(), size_t(MaxCount) - 1);
  std::copy_n(t.data(), n, Buffer);
  Buffer[n] = 0;
  return int(n);
}

UINT EnableMenuItem(HMENU Menu, UINT Item, UINT Enable) {
  TFound f = FindItem(Menu, Item, (Enable & MF_BYPOSITION) != 0);
  if (!f) return UINT(-1);
  TMenuItemRec& r = f.Item();
  const UINT old = r.State & (MF_GRAYED | MF_DISABLED);
  r.State = (r.State & ~UINT(MF_GRAYED | MF_DISABLED)) | (Enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CheckMenuItem(HMENU Menu, UINT Item, UINT Check) {
  TFound f = FindItem(Menu, Item, (Check & MF_BYPOSITION) != 0);
  if (!f) return UINT(-1);
  TMenuItemRec& r = f.Item();
  const UINT old = r.State & MF_CHECKED;
  r.State = (r.State & ~MF_CHECKED) | (Check & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Item, UINT Flags) {
  const bool byPos = (Flags & MF_BYPOSITION) != 0;
  TFound first = FindItem(Menu, First, byPos), last = FindItem(Menu, Last, byPos), item = FindItem(Menu, Item, byPos);
  if (!first || !last || !item || first.Menu != last.Menu || item.Menu != first.Menu) return FALSE;
  if (first.Index > last.Index || item.Index < first.Index || item.Index > last.Index) return FALSE;
  for (size_t i = first.Index; i <= last.Index; ++i) {
    TMenuItemRec& r = first.Menu->Items[i];
    if (i == item.Index) {
      r.State |= MFS_CHECKED;
      r.Type |= MFT_RADIOCHECK;
    } else {
      r.State &= ~MFS_CHECKED;
    }
  }
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPos) {
  TMenuObj* m = FindMenu(Menu);
  if (!m) return FALSE;
  TFound f;
  if (Item != UINT(-1)) {
    if (ByPos) {
      if (Item >= m->Items.size()) return FALSE;
      f = {m, Item};
    } else {
      for (size_t i = 0; i < m->Items.size(); ++i)
        if (m->Items[i].Id == Item) f = {m, i};
      if (!f) return FALSE;
    }
  }
  for (TMenuItemRec& r : m->Items) r.State &= ~MFS_DEFAULT;
  if (f) f.Item().State |= MFS_DEFAULT;
  return TRUE;
}

BOOL RemoveMenu(HMENU Menu, UINT Position, UINT Flags) {
  TFound f = FindItem(Menu, Position, (Flags & MF_BYPOSITION) != 0);
  if (!f) return FALSE;
  f.Menu->Items.erase(f.Menu->Items.begin() + std::ptrdiff_t(f.Index));
  return TRUE;
}

BOOL DeleteMenu(HMENU Menu, UINT Position, UINT Flags) {
  TFound f = FindItem(Menu, Position, (Flags & MF_BYPOSITION) != 0);
  if (!f) return FALSE;
  const HMENU sub = f.Item().Sub;
  f.Menu->Items.erase(f.Menu->Items.begin() + std::ptrdiff_t(f.Index));
  if (sub) DestroySub(sub);
  return TRUE;
}

}  // namespace win
