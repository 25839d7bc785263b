/*
 * Keeps an ordered, owned list of items and tells the collection about every item that joins or
 * leaves. An item joins through InsertItem from its own constructor or SetCollection, and leaves
 * through RemoveItem from its destructor. Each joining item takes a new ID. Notify reports each
 * join and departure, and Update reports the change unless BeginUpdate batching is active. Add
 * delays the cnAdded notice for the item it is building until that item's constructor has
 * finished. The destroying delete sends cnExtracting while the item is still whole, and
 * FExtractAnnounced keeps RemoveItem from sending it a second time.
 */
#include "platform/vcl/Collection.h"

#include <algorithm>
#include <utility>

namespace vcl {

// --- TCollectionItem ------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // This runs inside the base constructor, so during Add the derived part is not built yet, which
  // is why InsertItem may hold the notification back.
  if (Collection != nullptr) Collection->InsertItem(this);
}

void TCollectionItem::operator delete(TCollectionItem* Item, std::destroying_delete_t) {
  // While the collection itself is being destroyed, no cnExtracting is sent.
  if (Item->FCollection != nullptr && !Item->FCollection->FDestroying) {
    Item->FExtractAnnounced = true;
    Item->FCollection->Notify(Item, cnExtracting);
  }
  // Taken before the destructor runs, because dynamic_cast needs the object intact.
  void* block = dynamic_cast<void*>(Item);  // the allocation starts at the most derived object
  Item->~TCollectionItem();
  ::operator delete(block);
}

TCollectionItem::~TCollectionItem() {
  // RemoveItem erases the pointer, clears FCollection and calls Changed on the collection.
  if (FCollection != nullptr) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  // Moving to the same collection does nothing. Any other move appends the item at the end and
  // gives it a new ID from the target's counter.
  if (FCollection == Value) return;
  if (FCollection != nullptr) FCollection->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  const auto& items = FCollection->FItems;
  // A linear search, so each call costs O(Count).
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  const int cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  // The range is checked against the size before the erase, which matches the size after erase and
  // insert. With [A,B,C], B.SetIndex(2) erases to [A,C] and then inserts to give [A,C,B].
  if (Value < 0 || Value >= int(items.size())) TCollection::IndexError(Value);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

String TCollectionItem::GetNamePath() {
  if (FCollection == nullptr) return ClassName();
  // For example "Form1.Columns[2]" when the collection's path is "Form1.Columns".
  return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

void TCollectionItem::Changed(bool AllItems) {
  // Looks at the counter directly, so the change is dropped (not queued) during batching; the
  // closing EndUpdate then sends Update(nullptr).
  if (FCollection != nullptr && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection ------------------------------------------------------------------

TCollection::TCollection(TCollectionItemFactory ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // No Update calls from a collection that is going away.
  FDestroying = true;
  // FDestroying stops cnExtracting, and the nonzero count makes every Changed from RemoveItem a
  // no-op. Each delete pops the back item through RemoveItem, so the loop ends.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

void TCollection::IndexError(int Index) { TList::Error(Index); }

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // Index has already been range-checked, so the size_t conversion is safe.
  return FItems[size_t(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::CreateItem() {
  if (FItemClass) return FItemClass(this);
  return new TCollectionItem(this);
}

TCollectionItem* TCollection::Add() {
  // The item joins while its constructor runs; the notifications wait until
  // it is fully built so overrides of Notify and Update see the real item.
  const bool wasAdding = FAdding;
  // Both values are saved so that an Add nested inside an item constructor restores the outer
  // Add's state.
  TCollectionItem* const wasPending = FPendingItem;
  FAdding = true;
  FPendingItem = nullptr;
  TCollectionItem* item;
  try {
    item = CreateItem();
  } catch (...) {
    FAdding = wasAdding;
    // The state is restored on a throw so that later Adds do not treat themselves as nested.
    FPendingItem = wasPending;
    throw;
  }
  // This is the first item that joined during CreateItem. If that item was removed again,
  // RemoveItem has already cleared it and nothing is announced.
  TCollectionItem* const pending = FPendingItem;
  FAdding = wasAdding;
  FPendingItem = wasPending;
  if (pending != nullptr) {
    Notify(pending, cnAdded);
    Changed();
  }
  // An item the factory put elsewhere, or nowhere, is moved here. It is announced at once, because
  // FAdding has already been restored.
  if (item->FCollection != this) item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  // Index may equal Count. For Count 3, Insert(3) leaves the new item last, and Insert(0) moves it
  // to the front.
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Delete sends cnDeleting first; the delete that follows also sends cnExtracting.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  // An empty collection returns here, before the guard, so nothing is reported.
  if (FItems.empty()) return;
  {
    rtl::TUpdateGuard update(*this);
    while (!FItems.empty()) delete FItems.back();
  }
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // The count never goes below zero. Update fires only when this call leaves it at zero.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TCollection*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this check, Clear would delete the source items before they were copied.
  if (src == this) return;
  {
    rtl::TUpdateGuard update(*this);
    Clear();
    // Each copy is made by this collection's factory and gets a new ID, not the source item's ID.
    for (TCollectionItem* item : src->FItems) Add()->Assign(item);
  }
}

String TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (owner == nullptr) return ClassName();
  String s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  if (FPropName.empty()) return s;
  // With owner path "Form1" and FPropName "Columns", the result is "Form1.Columns".
  return s + u"." + FPropName;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // FNextID only grows, so IDs stay unique for the life of the collection.
  Item->FID = FNextID++;
  if (FAdding && FPendingItem == nullptr) {
    FPendingItem = Item;  // Add notifies once the item is complete
    return;
  }
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  if (Item == FPendingItem) FPendingItem = nullptr;
  // std::exchange also resets the flag, so an item that later joins another collection starts
  // clean.
  if (!FDestroying && !std::exchange(Item->FExtractAnnounced, false)) Notify(Item, cnExtracting);
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

}  // namespace vcl
