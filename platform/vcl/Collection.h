#pragma once
// TCollection and TCollectionItem: an ordered, owned list of items of one
// class, with stable item IDs, update batching and change notification.
// TOwnedCollection adds an owner (the component or object whose property the
// collection is), which the stream writer and designers use for name paths.
//
// Items are made by the collection's item factory (the "item class"):
//   TCollection Items(TCollection::ItemClass<TMyItem>());
//   auto* item = static_cast<TMyItem*>(Items.Add());
// Deleting an item (delete item, Delete(i), Clear) removes it from its
// collection; the collection deletes its items when destroyed.

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "platform/vcl/Rtl.h"

namespace vcl {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins Collection (when not nil) at the end, taking the next ID.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  // `delete item` tells the collection (cnExtracting) while the item is still
  // whole; it leaves the collection in ~TCollectionItem, so Collection() is
  // valid in derived destructors.
  void operator delete(TCollectionItem* Item, std::destroying_delete_t);
  String ClassName() const override { return u"TCollectionItem"; }

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or none) at the end.
  virtual void SetCollection(TCollection* Value);
  // Unique within the collection for its lifetime; never reused.
  int ID() const { return FID; }
  // Position in the collection, -1 without one.
  int Index() const;
  // Moves the item to Value; a bad index raises EListError.
  virtual void SetIndex(int Value);
  // Default: the class name.
  virtual String DisplayName() const { return ClassName(); }
  virtual void SetDisplayName(const String& /*Value*/) { Changed(false); }

  TPersistent* GetOwner() override;
  // "<collection path>[<index>]".
  String GetNamePath() override;

 protected:
  // Reports a change to the collection (Update(this), or Update(nullptr) for
  // AllItems) unless it is inside BeginUpdate/EndUpdate.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;  // borrowed; owns this item
  int FID = 0;
  bool FExtractAnnounced = false;      // delete has sent cnExtracting already
};

using TCollectionItemFactory = std::function<TCollectionItem*(TCollection* Collection)>;

enum class TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };
using enum TCollectionNotification;

class TCollection : public TPersistent {
 public:
  // ItemClass makes one item joined to the collection it is given; an empty
  // factory makes plain TCollectionItems.
  explicit TCollection(TCollectionItemFactory ItemClass);
  ~TCollection() override;
  String ClassName() const override { return u"TCollection"; }

  template <class T>
  static TCollectionItemFactory ItemClass() {
    return [](TCollection* C) -> TCollectionItem* { return new T(C); };
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  // A bad index raises EListError "List index out of bounds (<index>)".
  TCollectionItem* Items(int Index) const;
  // Replaces item Index's state by Value's (Assign).
  void SetItems(int Index, TCollectionItem* Value);

  // A new item at the end.
  TCollectionItem* Add();
  // A new item at Index (0..Count).
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;
  // Makes a new item through the item factory (used by Add).
  virtual TCollectionItem* CreateItem();

  // Batching: Update runs once when the outermost EndUpdate is reached.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Clears and adds one item per source item, each copied by Assign.
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() override { return nullptr; }
  // "<owner path>.<property name>", or the class name without an owner.
  String GetNamePath() override;
  // The name of the property this collection is (for GetNamePath).
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value) { FPropName = Value; }

  // Called after a change: Item is the changed item, or nullptr when the
  // whole collection changed. The default does nothing.
  virtual void Update(TCollectionItem* Item);
  // Called after an item joins (cnAdded), before one leaves (cnExtracting),
  // and before Delete deletes one (cnDeleting).
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);

 protected:
  // Update(nullptr) unless inside BeginUpdate/EndUpdate.
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  [[noreturn]] static void IndexError(int Index);

  TCollectionItemFactory FItemClass;
  std::vector<TCollectionItem*> FItems;  // owned; items remove themselves when deleted
  int FNextID = 0;
  int FUpdateCount = 0;
  bool FDestroying = false;
  bool FAdding = false;                    // inside Add: the joining item's notifications wait
  TCollectionItem* FPendingItem = nullptr; // the item joined during Add, not yet announced
  String FPropName;
};

// A collection that is a property of AOwner.
class TOwnedCollection : public TCollection {
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemFactory ItemClass)
      : TCollection(std::move(ItemClass)), FOwner(AOwner) {}
  String ClassName() const override { return u"TOwnedCollection"; }
  TPersistent* GetOwner() override { return FOwner; }
  TPersistent* Owner() const { return FOwner; }

 private:
  TPersistent* FOwner;  // borrowed
};

}  // namespace vcl
