#pragma once
// TList: a list of untyped pointers with the platform's index checks, and
// TObjectList, which can own the objects it holds.

#include <functional>
#include <vector>

#include "platform/rtl/Classes.h"

namespace rtl {

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };
using enum TListNotification;

// <0 when Item1 sorts before Item2, 0 when equal, >0 after.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
 public:
  TList() = default;
  ~TList() override;
  String ClassName() const override { return u"TList"; }

  int Count() const { return static_cast<int>(FItems.size()); }
  // Grows with nil entries or shrinks (notifying lnDeleted for dropped items).
  void SetCount(int NewCount);
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int NewCapacity);

  // A bad index raises EListError "List index out of bounds (<index>)".
  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }

  int Add(void* Item);
  void Insert(int Index, void* Item);  // 0..Count
  void Delete(int Index);
  // Removes the first occurrence; returns its former index or -1.
  int Remove(void* Item);
  // Removes the first occurrence without the lnDeleted notification.
  void* Extract(void* Item);
  int IndexOf(void* Item) const;
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // Drops every nil entry.
  void Pack();
  // A stable sort: equal items keep their order.
  void Sort(const TListSortCompare& Compare);

  const std::vector<void*>& List() const { return FItems; }

  // Raises EListError "List index out of bounds (<Index>)".
  [[noreturn]] static void Error(int Index);

 protected:
  // Called after an item was added, and after it was extracted or deleted
  // (the item is no longer in the list).
  virtual void Notify(void* Ptr, TListNotification Action);

 private:
  void CheckIndex(int Index) const;

  std::vector<void*> FItems;
};

// A list of objects. With OwnsObjects (the default) deleting, removing,
// clearing or destroying the list deletes the objects; Extract hands one back.
class TObjectList : public TList {
 public:
  TObjectList() = default;
  explicit TObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;
  String ClassName() const override { return u"TObjectList"; }

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  int Add(TObject* Item) { return TList::Add(Item); }
  void Insert(int Index, TObject* Item) { TList::Insert(Index, Item); }
  int Remove(TObject* Item) { return TList::Remove(Item); }
  int IndexOf(TObject* Item) const { return TList::IndexOf(Item); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }

 protected:
  void Notify(void* Ptr, TListNotification Action) override;

 private:
  bool FOwnsObjects = true;
};

}  // namespace rtl
