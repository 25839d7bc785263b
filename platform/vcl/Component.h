#pragma once
// TComponent: the base of everything that is put on a form. A component has
// an Owner that deletes it, a Name unique among the owner's components, a
// state set, and notifications: the owner's components hear of every insert
// and removal, and components that asked with FreeNotification hear when a
// partner is destroyed.
//
// Also here: the class registry that creates components (and other persistent
// objects) from their class names, as the component stream reader needs.
//
// Destruction: `delete component` first marks it and its owned components
// csDestroying and tells its free-notification partners, while the object is
// still whole (so destructors, and setters they call, can test csDestroying,
// and partners may still look at the dying object), and announces its
// removal to its owner's components. Then the destructors run (Owner() is
// still valid in them);
// ~TComponent deletes the owned components last-created first (each removal is
// announced to the remaining ones, so nothing keeps a pointer to a deleted
// sibling) and leaves the owner. A component destroyed without delete (on the
// stack, as a member) does the same steps in ~TComponent. A derived class
// whose owned components use its own state while they die calls
// DestroyComponents() at the start of its own destructor.

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "platform/vcl/Rtl.h"

namespace vcl {

class TComponent;

enum class TComponentStateItem : uint8_t {
  csLoading,           // being read from a stream; cleared by Loaded
  csReading,           // its properties are being read
  csWriting,           // its properties are being written
  csDestroying,        // its destructor has started
  csDesigning,         // in a designer
  csAncestor,          // streamed as part of an inherited form
  csUpdating,          // an ancestor is being updated
  csFixups,            // has unresolved references to other components
  csFreeNotification,  // some component asked for its free notification
  csInline,            // a frame embedded in a form
  csDesignInstance,    // the root in a designer
};
using enum TComponentStateItem;
using TComponentState = rtl::TSet<TComponentStateItem>;

enum class TComponentStyleItem : uint8_t {
  csInheritable,
  csCheckPropAvail,
  csSubComponent,  // an owned sub-object streamed as a property of its owner
  csTransient,
};
using enum TComponentStyleItem;
using TComponentStyle = rtl::TSet<TComponentStyleItem>;

enum class TOperation : uint8_t { opInsert, opRemove };
using enum TOperation;

using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // `delete` of any component: the early destruction steps above, then the
  // destructors, then the memory is freed.
  void operator delete(TComponent* Instance, std::destroying_delete_t);
  String ClassName() const override { return u"TComponent"; }

  // --- Ownership --------------------------------------------------------
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // A bad index raises EListError "List index out of bounds (<index>)".
  TComponent* Components(int Index) const;
  // Position in the owner's list (creation order), -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // Case-insensitive; an empty name finds nothing.
  TComponent* FindComponent(const String& AName) const;
  // Takes AComponent into this owner's list (removing it from its old owner
  // first), checking its name against the siblings.
  void InsertComponent(TComponent* AComponent);
  // Releases AComponent without deleting it; it has no owner afterwards.
  void RemoveComponent(TComponent* AComponent);
  // Deletes every owned component, last-created first.
  void DestroyComponents();
  // Marks this component and its owned components csDestroying.
  void Destroying();

  // --- Name and tag -------------------------------------------------------
  const String& Name() const { return FName; }
  // Raises EComponentError "'<name>' is not a valid component name" or
  // "A component named <name> already exists".
  virtual void SetName(const String& NewName);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  // Where a designer shows a non-visual component (streamed as Left and Top
  // when not zero); nothing at run time reads it.
  rtl::TPoint DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(rtl::TPoint Value) { FDesignInfo = Value; }

  // --- State --------------------------------------------------------------
  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  // For the stream reader and writer and the designer: set or clear one state flag.
  void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
  void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }
  // csDesigning on this component and, with SetChildren, on its owned ones.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetSubComponent(bool IsSubComponent);
  // Called by the stream reader when the whole tree has been read. Clears csLoading.
  virtual void Loaded();
  // csUpdating on and off (an inherited form being updated).
  virtual void Updating() { FComponentState.Include(csUpdating); }
  virtual void Updated() { FComponentState.Exclude(csUpdating); }

  // --- Notifications ------------------------------------------------------
  // Told of every component inserted into or removed from the owner, and of
  // the destruction of free-notification partners. Overrides call the
  // inherited one, which forwards to the owned components. opInsert comes from
  // the new component's TComponent constructor: it is not complete yet, so
  // compare the pointer, do not cast it.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Both-way link: each will be told (Notification(x, opRemove)) when the
  // other is destroyed. Linking twice is harmless.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // The partners that asked, for tests and tools.
  const std::vector<TComponent*>& FreeNotifies() const { return FFreeNotifies; }

  // --- Streaming hooks ----------------------------------------------------
  // The components written as children of this one (default: none; a form
  // passes the components it owns, a control its child controls).
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  // The owner given to children read into this component (nil: the root).
  virtual TComponent* GetChildOwner() { return nullptr; }
  // The parent given to children read into this component.
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* /*Value*/) {}
  virtual void SetChildOrder(TComponent* /*Child*/, int /*Order*/) {}

  TPersistent* GetOwner() override { return FOwner; }
  // The name, or the class name for an unnamed component.
  String GetNamePath() override;

  // Checks a rename of AComponent (one of ours) from CurName to NewName.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  // Checks that AComponent may be inserted (default: anything may).
  virtual void ValidateInsert(TComponent* /*AComponent*/) {}

 protected:
  // Changes the name without validation (the reader uses it through SetName).
  virtual void ChangeName(const String& NewName) { FName = NewName; }

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveFreeNotifications();
  [[noreturn]] static void DuplicateName(const String& Name);
  void AddFreeNotify(TComponent* AComponent);
  void DropFreeNotify(TComponent* AComponent);

  TComponent* FOwner = nullptr;             // borrowed; deletes this component
  std::vector<TComponent*> FComponents;     // owned, creation order
  std::vector<TComponent*> FFreeNotifies;   // borrowed partners, both-way links
  String FName;
  intptr_t FTag = 0;
  rtl::TPoint FDesignInfo;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
  bool FRemovalAnnounced = false;  // delete has told the owner's components already
};

// --- Class registry -----------------------------------------------------------

using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;
using TPersistentFactory = std::function<TPersistent*()>;

// A registered class: its name and how to make one. Exactly one of the two
// factories is set.
struct TPersistentClass {
  String Name;
  TComponentFactory ComponentFactory;    // components: new T(AOwner)
  TPersistentFactory PersistentFactory;  // other persistent classes: new T()

  bool IsComponent() const { return static_cast<bool>(ComponentFactory); }
  // Creates a component; raises EClassNotFound for a non-component class.
  TComponent* CreateComponent(TComponent* AOwner) const;
  // Creates an instance of either kind (components without an owner).
  TPersistent* Create() const;
};

// Class names compare case-insensitively. Registering a name again replaces
// the earlier entry.
void RegisterClass(const String& ClassName, TComponentFactory Factory);
void RegisterPersistentClass(const String& ClassName, TPersistentFactory Factory);
template <class T>
void RegisterClass(const String& ClassName) {
  RegisterClass(ClassName, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); });
}
template <class T>
void RegisterPersistentClass(const String& ClassName) {
  RegisterPersistentClass(ClassName, []() -> TPersistent* { return new T(); });
}
void UnRegisterClass(const String& ClassName);
// nullptr when not registered.
const TPersistentClass* GetClass(const String& ClassName);
// Raises EClassNotFound "Class <name> not found".
const TPersistentClass& FindClass(const String& ClassName);

}  // namespace vcl
