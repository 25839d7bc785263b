/*
 * Exercises the rtl list containers and the resource stream through their observable results.
 * Values turns a list's pointers back into integers so whole contents compare as vectors. Message
 * runs a call and returns the text of the rtl Exception it raises, or "(no error)" when nothing is
 * raised. TCounted ties object lifetimes to a shared counter, so ownership by TObjectList shows up
 * as counts rising and falling.
 */
#include "platform/rtl/Lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ResourceStream.h"

using namespace rtl;

namespace {

// Turns a small integer into a pointer value so list entries are distinct without allocating
// anything.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<intptr_t> Values(const TList& l) {
  std::vector<intptr_t> r;
  for (void* p : l.List()) r.push_back(reinterpret_cast<intptr_t>(p));
  return r;
}

// Only rtl Exception types are caught; any other exception reaches gtest and fails the test.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no error)";
}

struct TCounted : TObject {
  explicit TCounted(int& Live) : FLive(Live) { ++FLive; }
  ~TCounted() override { --FLive; }
  int& FLive;
};

}  // namespace

TEST(List, EditingOperations) {
  TList l;
  for (intptr_t v : {1, 2, 3, 4}) l.Add(P(v));
  l.Insert(0, P(9));
  l.Insert(5, P(8));
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{9, 1, 2, 3, 4, 8}));
  // Move takes the item out and reinserts it at the new index, so 9 leaves index 0 and lands last.
  l.Move(0, 5);
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2, 3, 4, 8, 9}));
  l.Move(4, 1);
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 8, 2, 3, 4, 9}));
  l.Exchange(0, 5);
  EXPECT_EQ(l.IndexOf(P(9)), 0);
  // After Exchange the list is {9, 8, 2, 3, 4, 1}, so Remove returns 8's former index 1.
  EXPECT_EQ(l.Remove(P(8)), 1);
  EXPECT_EQ(l.Remove(P(77)), -1);
  l.Delete(0);
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{2, 3, 4, 1}));
  l.Sort([](void* a, void* b) { return int(reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b)); });
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2, 3, 4}));
  // SetCount grows the list with nil entries, and Pack then drops them, bringing the count back to
  // 4.
  l.SetCount(6);
  EXPECT_EQ(l.Items(5), nullptr);
  l.Pack();
  EXPECT_EQ(l.Count(), 4);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(List, BadIndexesRaiseListError) {
  TList l;
  l.Add(P(1));
  EXPECT_EQ(Message([&] { l.Items(1); }), u"List index out of bounds (1)");
  EXPECT_EQ(Message([&] { l.Items(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(Message([&] { l.Delete(3); }), u"List index out of bounds (3)");
  EXPECT_EQ(Message([&] { l.Insert(2, nullptr); }), u"List index out of bounds (2)");
  EXPECT_EQ(Message([&] { l.Move(0, 1); }), u"List index out of bounds (1)");
  EXPECT_THROW(l.Exchange(0, 5), EListError);
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1}));  // a refused operation changes nothing
}

TEST(ObjectList, OwnsAndExtracts) {
  int live = 0;
  {
    TObjectList l;
    l.Add(new TCounted(live));
    auto* keep = new TCounted(live);
    l.Add(keep);
    l.Add(new TCounted(live));
    EXPECT_EQ(live, 3);
    l.Delete(0);
    EXPECT_EQ(live, 2);
    // Extract removes the item without destroying it, so the live count stays at 2 and the test
    // must delete it itself.
    EXPECT_EQ(l.Extract(keep), keep);
    EXPECT_EQ(live, 2);
    delete keep;
  }
  EXPECT_EQ(live, 0);  // the destructor deleted the rest
  // A list built with false does not own its items; c lives on the stack and survives Clear.
  TObjectList borrowed(false);
  TCounted c(live);
  borrowed.Add(&c);
  borrowed.Clear();
  EXPECT_EQ(live, 1);
}

TEST(ResourceStream, NamedBlocksCaseInsensitive) {
  static const uint8_t kData[] = {1, 2, 3, 4, 5};
  RegisterResource(u"Test_Blob", kData, sizeof kData);
  TResourceStream s(u"TEST_BLOB");
  EXPECT_EQ(s.Size(), 5);
  uint8_t buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);
  EXPECT_EQ(buf[4], 5);
  EXPECT_EQ(s.Write(buf, 1), 0);  // read-only
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
  EXPECT_EQ(Message([] { TResourceStream missing(u"NoSuchBlob"); }), u"Resource NoSuchBlob not found");
  EXPECT_THROW(TResourceStream(u"NoSuchBlob"), EResNotFound);
  UnregisterResource(u"test_blob");
  TResourceData d;
  EXPECT_FALSE(FindResource(u"Test_Blob", d));
}
