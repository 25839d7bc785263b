#include "platform/vcl/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Records what it is told in a shared log: "<receiver>:<ins|rem>:<subject>"
// and "<name>:dtor(<state flags>)".
class TLogged : public TComponent {
 public:
  TLogged(TComponent* AOwner, std::string Tag, std::vector<std::string>& Log)
      : TComponent(AOwner), FLabel(std::move(Tag)), FLog(Log) {}
  ~TLogged() override {
    FLog.push_back(FLabel + ":dtor" + (ComponentState().Contains(csDestroying) ? "(destroying)" : ""));
  }
  String ClassName() const override { return u"TLogged"; }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (AComponent == Partner && Operation == opRemove) {
      FLog.push_back(FLabel + ":partner-gone(" +
                     (AComponent->ComponentState().Contains(csDestroying) ? "destroying" : "alive") + ")");
      Partner = nullptr;
    } else if (Operation == opInsert) {
      // Sent from TComponent's constructor: the new component is not complete
      // yet, so only its position is looked at.
      FLog.push_back(FLabel + ":ins:#" + std::to_string(AComponent->ComponentIndex()));
    } else if (auto* l = dynamic_cast<TLogged*>(AComponent)) {
      FLog.push_back(FLabel + ":rem:" + l->FLabel);
    }
  }

  TComponent* Partner = nullptr;  // a borrowed reference kept valid through FreeNotification
  std::string FLabel;

 private:
  std::vector<std::string>& FLog;
};

String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no error)";
}

}  // namespace

TEST(Component, OwnerDeletesInReverseCreationOrder) {
  std::vector<std::string> log;
  auto* root = new TLogged(nullptr, "root", log);
  new TLogged(root, "a", log);
  auto* b = new TLogged(root, "b", log);
  new TLogged(b, "b1", log);
  new TLogged(root, "c", log);
  EXPECT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(b->Components(0)->Owner(), b);
  log.clear();
  delete root;
  // Everything is csDestroying before any destructor runs. The root's own
  // destructor first, then its components c, b (whose destructor runs before
  // it deletes b1) and a; each removal is announced to the components that
  // remain and, through them, to what they own (the root is past its own
  // override by then).
  const std::vector<std::string> expected = {
      "root:dtor(destroying)",
      "c:rem:c", "b1:rem:c", "b:rem:c", "a:rem:c", "c:dtor(destroying)",
      "b1:rem:b", "b:rem:b", "a:rem:b", "b:dtor(destroying)", "b1:rem:b1", "b1:dtor(destroying)",
      "a:rem:a", "a:dtor(destroying)"};
  EXPECT_EQ(log, expected);
}

TEST(Component, InsertAndRemoveAreAnnouncedToTheOwnersComponents) {
  std::vector<std::string> log;
  TLogged root(nullptr, "root", log);
  auto* a = new TLogged(&root, "a", log);
  new TLogged(&root, "b", log);
  // The new component's own override is not active yet while it is inserted.
  EXPECT_EQ(log, (std::vector<std::string>{"root:ins:#0", "a:ins:#1", "root:ins:#1"}));
  log.clear();
  delete a;  // deleting directly leaves the owner's list and tells the siblings
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.FindComponent(u""), nullptr);
  // The removal is announced before any destructor runs, so everyone still
  // sees a whole TLogged.
  EXPECT_EQ(log, (std::vector<std::string>{"b:rem:a", "a:rem:a", "root:rem:a", "a:dtor(destroying)"}));
}

TEST(Component, FreeNotificationAcrossOwners) {
  std::vector<std::string> log;
  auto* formA = new TLogged(nullptr, "formA", log);
  auto* formB = new TLogged(nullptr, "formB", log);
  auto* imageList = new TLogged(formA, "images", log);
  auto* button = new TLogged(formB, "button", log);
  button->Partner = imageList;
  imageList->FreeNotification(button);
  EXPECT_TRUE(imageList->ComponentState().Contains(csFreeNotification));
  log.clear();
  delete formA;  // the image list dies with its owner; the button hears of it
  EXPECT_EQ(button->Partner, nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "button:partner-gone(destroying)"), log.end());
  EXPECT_TRUE(button->FreeNotifies().empty());  // the link is gone on both sides
  delete formB;
}

TEST(Component, FreeNotificationLinksAreDroppedBothWays) {
  TComponent a(nullptr), b(nullptr);
  a.FreeNotification(&b);
  a.FreeNotification(&b);  // twice is harmless
  EXPECT_EQ(a.FreeNotifies().size(), 1u);
  EXPECT_EQ(b.FreeNotifies().size(), 1u);
  b.RemoveFreeNotification(&a);
  EXPECT_TRUE(a.FreeNotifies().empty());
  EXPECT_TRUE(b.FreeNotifies().empty());
  {
    TComponent c(nullptr);
    c.FreeNotification(&a);
  }
  EXPECT_TRUE(a.FreeNotifies().empty());  // c's destruction removed the back link
}

TEST(Component, NamesAreValidatedAndUniqueAmongSiblings) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(u"Button1");
  EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
  EXPECT_EQ(Message([&] { b->SetName(u"button1"); }), u"A component named button1 already exists");
  EXPECT_EQ(Message([&] { b->SetName(u"1abc"); }), u"'1abc' is not a valid component name");
  EXPECT_EQ(Message([&] { b->SetName(u"a b"); }), u"'a b' is not a valid component name");
  EXPECT_EQ(b->Name(), u"");
  a->SetName(u"BUTTON1");  // a case change of its own name is allowed
  EXPECT_EQ(a->Name(), u"BUTTON1");
  b->SetName(u"Button2");
  b->SetName(u"");  // unnamed is always allowed
  new TComponent(&owner);  // several unnamed siblings are fine
  // Same name under another owner is fine; moving it in is not.
  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  c->SetName(u"Button1");
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other);
  a->SetName(u"Renamed");
  owner.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(other.ComponentCount(), 0);
  EXPECT_EQ(owner.FindComponent(u"button1"), c);
}

TEST(Component, OwnershipTransfersAndIndexErrors) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  EXPECT_EQ(Message([&] { owner.Components(2); }), u"List index out of bounds (2)");
  b->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), b);
  owner.RemoveComponent(a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(a->ComponentIndex(), -1);
  delete a;  // now ours to delete
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(Component, StateFlags) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* late = new TComponent(&owner);  // inserted into a designing owner
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  child->IncludeState(csLoading);
  child->IncludeState(csReading);
  child->Loaded();
  EXPECT_EQ((child->ComponentState() * TComponentState{csLoading, csReading}), TComponentState{csReading});
  child->SetTag(-5);
  EXPECT_EQ(child->Tag(), -5);
  child->SetName(u"Child");
  EXPECT_EQ(child->GetNamePath(), u"Child");
  EXPECT_EQ(child->GetOwner(), &owner);
}

TEST(Component, ANotifiedComponentMayDeleteAnother) {
  // A sibling that deletes another one while handling a notification must
  // not make the owner's notification walk read freed memory.
  struct TKiller : TComponent {
    using TComponent::TComponent;
    TComponent* Victim = nullptr;
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opInsert && Victim != nullptr && AComponent != Victim && AComponent != this) {
        TComponent* v = std::exchange(Victim, nullptr);
        delete v;
      }
    }
  };
  TComponent owner(nullptr);
  auto* victim = new TComponent(&owner);
  auto* killer = new TKiller(&owner);
  killer->Victim = victim;
  new TComponent(&owner);
  EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST(ClassRegistry, CreatesByCaseInsensitiveName) {
  struct TWidget : TComponent {
    using TComponent::TComponent;
    String ClassName() const override { return u"TWidget"; }
  };
  struct TOption : TPersistent {
    String ClassName() const override { return u"TOption"; }
  };
  RegisterClass<TWidget>(u"TWidget");
  RegisterPersistentClass<TOption>(u"TOption");
  TComponent owner(nullptr);
  const TPersistentClass& w = FindClass(u"twidget");
  ASSERT_TRUE(w.IsComponent());
  TComponent* made = w.CreateComponent(&owner);
  EXPECT_EQ(made->ClassName(), u"TWidget");
  EXPECT_EQ(made->Owner(), &owner);
  const TPersistentClass* o = GetClass(u"TOPTION");
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->IsComponent());
  std::unique_ptr<TPersistent> opt(o->Create());
  EXPECT_EQ(opt->ClassName(), u"TOption");
  EXPECT_THROW(o->CreateComponent(&owner), EClassNotFound);
  EXPECT_EQ(GetClass(u"TNothing"), nullptr);
  EXPECT_EQ(Message([] { FindClass(u"TNothing"); }), u"Class TNothing not found");
  UnRegisterClass(u"TWidget");
  EXPECT_EQ(GetClass(u"TWidget"), nullptr);
  UnRegisterClass(u"TOption");
}
