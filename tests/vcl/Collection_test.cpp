/*
 * Exercises TCollection and its items: adding, inserting, deleting and moving, creation IDs, index
 * errors, Update calls batched by BeginUpdate/EndUpdate against Notify calls made at once, Assign,
 * owner name paths, and items moving between collections. TNamedItem carries a text field.
 * AddNamed sets it and Texts reads the order back as one string, while TLoggedCollection records
 * every Update and Notify so a test can compare the exact sequence.
 */
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

class TNamedItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return u"TNamedItem"; }
  // An empty text falls back to the base class's display name.
  String DisplayName() const override { return FText.empty() ? TCollectionItem::DisplayName() : FText; }
  void SetDisplayName(const String& Value) override {
    FText = Value;
    TCollectionItem::SetDisplayName(Value);
  }
  // Copying from another TNamedItem takes its text and calls Changed(false), so the collection
  // receives Update for this item. Any other source goes to the base Assign.
  void Assign(const TPersistent* Source) override {
    if (auto* s = dynamic_cast<const TNamedItem*>(Source)) {
      FText = s->FText;
      Changed(false);
      return;
    }
    TCollectionItem::Assign(Source);
  }
  String FText;
};

// Logs Update and Notify calls: "update:<text or *>", "added:<class>", ...
class TLoggedCollection : public TCollection {
 public:
  TLoggedCollection() : TCollection(ItemClass<TNamedItem>()) {}
  void Update(TCollectionItem* Item) override {
    // A null item means the whole collection changed, logged as "*".
    Log.push_back(Item == nullptr ? "update:*" : "update:" + UTF8Encode(static_cast<TNamedItem*>(Item)->FText));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexing by int(Action) relies on the enum order being added, extracting, deleting.
    static const char* names[] = {"added", "extracting", "deleting"};
    Log.push_back(std::string(names[int(Action)]) + ":" + UTF8Encode(Item->ClassName()));
  }
  std::vector<std::string> Log;
};

TNamedItem* AddNamed(TCollection& c, const char16_t* text) {
  auto* item = static_cast<TNamedItem*>(c.Add());
  item->FText = text;
  return item;
}

std::string Texts(const TCollection& c) {
  std::string r;
  for (int i = 0; i < c.Count(); ++i) r += UTF8Encode(static_cast<TNamedItem*>(c.Items(i))->FText);
  return r;
}

// Returns the message of an Exception thrown by f, or "(no error)". Throws of any other type
// propagate.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no error)";
}

}  // namespace

TEST(Collection, AddInsertDeleteAndIDs) {
  TCollection c(TCollection::ItemClass<TNamedItem>());
  AddNamed(c, u"a");
  TNamedItem* b = AddNamed(c, u"b");
  AddNamed(c, u"c");
  auto* x = static_cast<TNamedItem*>(c.Insert(1));
  x->FText = u"x";
  EXPECT_EQ(Texts(c), "axbc");
  // IDs are handed out at creation: a 0, b 1, c 2, x 3, whatever the position.
  EXPECT_EQ(x->ID(), 3);  // IDs follow creation, not position
  EXPECT_EQ(c.FindItemID(1), b);
  EXPECT_EQ(c.FindItemID(99), nullptr);
  EXPECT_EQ(x->Collection(), &c);
  EXPECT_EQ(x->ClassName(), u"TNamedItem");
  c.Delete(0);
  delete b;  // deleting an item takes it out of its collection
  EXPECT_EQ(Texts(c), "xc");
  EXPECT_EQ(c.Items(1)->Index(), 1);
  AddNamed(c, u"d");
  // After deletes, d still gets 4, one past the highest ID ever given.
  EXPECT_EQ(c.Items(2)->ID(), 4);  // IDs are never reused
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, IndexMovesAndIndexErrors) {
  TCollection c(TCollection::ItemClass<TNamedItem>());
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) AddNamed(c, t);
  // Moving a from 0 to 3 shifts the others down: abcd becomes bcda. Then a moves from 3 to 1,
  // giving bacd.
  c.Items(0)->SetIndex(3);
  EXPECT_EQ(Texts(c), "bcda");
  c.Items(3)->SetIndex(1);
  EXPECT_EQ(Texts(c), "bacd");
  EXPECT_EQ(Message([&] { c.Items(0)->SetIndex(4); }), u"List index out of bounds (4)");
  EXPECT_EQ(Message([&] { c.Items(0)->SetIndex(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(Texts(c), "bacd");  // a refused move changes nothing
  EXPECT_EQ(Message([&] { c.Items(4); }), u"List index out of bounds (4)");
  EXPECT_EQ(Message([&] { c.Delete(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(Message([&] { c.Insert(5); }), u"List index out of bounds (5)");
  EXPECT_EQ(c.Count(), 4);
  EXPECT_THROW(c.Items(-1), EListError);
}

TEST(Collection, UpdatesAndNotificationsAreBatched) {
  TLoggedCollection c;
  TNamedItem* a = AddNamed(c, u"a");
  // Add announces the item once it is complete, so Notify sees the real class.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added:TNamedItem", "update:*"}));
  c.Log.clear();
  a->SetDisplayName(u"A");
  EXPECT_EQ(c.Log, (std::vector<std::string>{"update:A"}));
  c.Log.clear();
  // Nested BeginUpdate calls count up, and Update comes only when the outer EndUpdate brings the
  // count back to zero. It arrives as one whole-collection Update, even though there was an add
  // and a rename.
  c.BeginUpdate();
  c.BeginUpdate();
  AddNamed(c, u"b");
  a->SetDisplayName(u"A2");
  c.EndUpdate();
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added:TNamedItem"}));  // Notify is never batched
  c.EndUpdate();
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added:TNamedItem", "update:*"}));
  c.Log.clear();
  c.Delete(0);
  // Delete notifies deleting before extracting, then reports one whole-collection Update.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"deleting:TNamedItem", "extracting:TNamedItem", "update:*"}));
  c.Log.clear();
  c.Items(0)->SetIndex(0);
  EXPECT_TRUE(c.Log.empty());  // no move, no change
}

TEST(Collection, AssignCopiesItemsAndOwnersGiveNamePaths) {
  TComponent form(nullptr);
  form.SetName(u"Form1");
  TOwnedCollection src(&form, TCollection::ItemClass<TNamedItem>());
  src.SetPropName(u"Items");
  AddNamed(src, u"p");
  AddNamed(src, u"q");
  TCollection dst(TCollection::ItemClass<TNamedItem>());
  AddNamed(dst, u"old");
  // Assign drops the existing "old" item and makes new copies of src's items, not shared ones.
  dst.Assign(&src);
  EXPECT_EQ(Texts(dst), "pq");
  EXPECT_NE(dst.Items(0), src.Items(0));
  EXPECT_EQ(src.GetOwner(), &form);
  EXPECT_EQ(src.GetNamePath(), u"Form1.Items");
  EXPECT_EQ(src.Items(1)->GetNamePath(), u"Form1.Items[1]");
  EXPECT_EQ(src.Items(1)->GetOwner(), &src);
  EXPECT_EQ(dst.GetNamePath(), u"TCollection");
  TPersistent plain;
  // The failed Assign leaves dst's items as they were.
  EXPECT_THROW(dst.Assign(&plain), EConvertError);
  EXPECT_EQ(Texts(dst), "pq");
}

TEST(Collection, ItemsMoveBetweenCollectionsAndDieWithThem) {
  int alive = 0;
  // Each item counts itself in alive, so the test can see which collection destroyed it.
  struct TCounted : TCollectionItem {
    TCounted(TCollection* C, int& Alive) : TCollectionItem(C), FAlive(Alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }
    int& FAlive;
  };
  auto a = std::make_unique<TCollection>([&](TCollection* C) { return new TCounted(C, alive); });
  TCollection b([&](TCollection* C) { return new TCounted(C, alive); });
  a->Add();
  TCollectionItem* moving = a->Add();
  moving->SetCollection(&b);
  EXPECT_EQ(a->Count(), 1);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(moving->Index(), 0);
  // Destroying a frees only the item still in it; the moved item lives on in b, so alive is 1.
  a.reset();
  EXPECT_EQ(alive, 1);
  // Detaching leaves the item in no collection, with index -1, and the test must delete it itself.
  moving->SetCollection(nullptr);
  EXPECT_EQ(moving->Index(), -1);
  delete moving;
  EXPECT_EQ(alive, 0);
}
