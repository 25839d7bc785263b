/*
 * Builds the component tree. An owner holds its components in creation order, and a component
 * joins through InsertComponent from its constructor and leaves through RemoveComponent or Remove.
 * Destruction starts in the destroying delete, which marks csDestroying, breaks free-notification
 * links and announces the removal. It then goes through ~TComponent, which deletes owned
 * components and leaves the owner. Notification spreads every insert and removal down the owner's
 * list, while FFreeNotifies holds two-way links that get opRemove when a partner goes. A
 * mutex-guarded map, keyed by upper-cased name, maps class names to component or persistent
 * factories.
 */
#include "platform/vcl/Component.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace vcl {

TComponent::TComponent(TComponent* AOwner) {
  // Runs during the base constructor, so opInsert observers see an unfinished object.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* Instance, std::destroying_delete_t) {
  Instance->Destroying();
  Instance->RemoveFreeNotifications();
  // Announce the removal to the owner's components now, while they can still
  // see what the component is; it stays in the owner's list (and Owner() stays
  // valid) until ~TComponent.
  if (Instance->FOwner != nullptr) {
    Instance->FRemovalAnnounced = true;
    // The owner's Notification forwards to all its components, this one included, because it is
    // still in the list.
    Instance->FOwner->Notification(Instance, opRemove);
  }
  // The allocation starts at the most derived object, which need not be
  // where the TComponent part is.
  void* block = dynamic_cast<void*>(Instance);
  // The second Destroying and RemoveFreeNotifications in ~TComponent then find nothing left to do.
  Instance->~TComponent();  // virtual: runs the most derived destructor
  ::operator delete(block);
}

TComponent::~TComponent() {
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner != nullptr) {
    // When delete has already announced the removal, only the list entry is dropped.
    if (FRemovalAnnounced)
      FOwner->Remove(this);
    else
      FOwner->RemoveComponent(this);
  }
}

void TComponent::RemoveFreeNotifications() {
  // Each link is dropped on both sides before the partner hears of it, so an
  // override that forgets the inherited call cannot loop.
  while (!FFreeNotifies.empty()) {
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The link is cut on both sides before the partner is told, so a partner that calls
    // RemoveFreeNotification finds nothing left to undo.
    partner->DropFreeNotify(this);
    partner->Notification(this, opRemove);
  }
  FComponentState.Exclude(csFreeNotification);
}

void TComponent::Destroying() {
  // The flag check makes repeated calls and the later call from ~TComponent no-ops.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Announce the removal to the remaining components before the instance
    // goes, so none keeps a pointer to it while they are destroyed in turn.
    RemoveComponent(instance);
    // RemoveComponent has already cleared the instance's owner, so its own delete announces
    // nothing to this owner again.
    delete instance;
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) TList::Error(Index);
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  const int cur = ComponentIndex();
  if (cur < 0) return;
  // Out-of-range values are clamped. With 5 components, 9 becomes 4 and -2 becomes 0.
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Reinserting into the current owner is a no-op, which keeps a component from appearing twice in
  // the list.
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  ValidateInsert(AComponent);
  // The name must be free here too when the component comes from another
  // owner (ValidateRename only checks components that are already ours).
  if (TComponent* same = FindComponent(AComponent->FName); same != nullptr && same != AComponent)
    DuplicateName(AComponent->FName);
  // Every check runs before the component leaves its old owner, so a thrown error leaves it where
  // it was.
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  // csDesigning is set before opInsert, so observers already see the designing state.
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  // std::exchange consumes the mark left by delete, so opRemove is sent once.
  if (!std::exchange(AComponent->FRemovalAnnounced, false)) Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  const auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  // The owner is cleared even if the component was not found in the list.
  AComponent->FOwner = nullptr;
}

void TComponent::DuplicateName(const String& Name) {
  throw EComponentError(u"A component named " + Name + u" already exists");
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(u"'" + NewName + u"' is not a valid component name");
  // With no owner, the base ValidateRename gets a nullptr component and only forwards when
  // designing with an owner, so only the identifier check above applies.
  if (FOwner != nullptr)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // A rename that changes only letter case skips the duplicate search.
  if (AComponent != nullptr && !SameText(CurName, NewName) && AComponent->FOwner == this) {
    TComponent* other = FindComponent(NewName);
    if (other != nullptr && other != AComponent) DuplicateName(NewName);
  }
  // In a designer, the check also goes up the owner chain.
  if (FComponentState.Contains(csDesigning) && FOwner != nullptr)
    FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the free-notification link with the removed component in both directions before
  // forwarding.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // Walk from the end with the index re-checked each step: a notified
  // component may delete others (or itself) in response.
  for (size_t i = FComponents.size(); i > 0;) {
    --i;
    // If responders shrank the list below i, the walk resumes from the new end.
    if (i >= FComponents.size()) {
      i = FComponents.size();
      continue;
    }
    FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::AddFreeNotify(TComponent* AComponent) {
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  // The dedupe above makes a repeat FreeNotification harmless.
  FComponentState.Include(csFreeNotification);
}

void TComponent::DropFreeNotify(TComponent* AComponent) {
  std::erase(FFreeNotifies, AComponent);
  // csFreeNotification is cleared once no partner is left.
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // A null or self link is ignored.
  if (AComponent == nullptr || AComponent == this) return;
  AddFreeNotify(AComponent);
  AComponent->AddFreeNotify(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  DropFreeNotify(AComponent);
  AComponent->DropFreeNotify(this);
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

String TComponent::GetNamePath() { return FName.empty() ? ClassName() : FName; }

// --- Class registry -----------------------------------------------------------

namespace {

struct TClassRegistry {
  std::mutex Lock;
  // map nodes do not move, so GetClass pointers stay valid until that name is unregistered.
  std::map<String, TPersistentClass> Classes;  // keyed by the upper-cased name; nodes are stable
};

TClassRegistry& ClassRegistry() {
  static TClassRegistry r;
  return r;
}

void Register(TPersistentClass Entry) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard lock(r.Lock);
  // operator[] replaces an existing entry. Upper-casing the key makes lookups case-insensitive.
  r.Classes[UpperCase(Entry.Name)] = std::move(Entry);
}

}  // namespace

TComponent* TPersistentClass::CreateComponent(TComponent* AOwner) const {
  if (!ComponentFactory) throw EClassNotFound(u"Class " + Name + u" is not a component class");
  return ComponentFactory(AOwner);
}

TPersistent* TPersistentClass::Create() const {
  // A component class is given a nullptr owner, and the component factory takes precedence.
  if (ComponentFactory) return ComponentFactory(nullptr);
  if (PersistentFactory) return PersistentFactory();
  throw EClassNotFound(u"Class " + Name + u" not found");
}

void RegisterClass(const String& ClassName, TComponentFactory Factory) {
  Register(TPersistentClass{ClassName, std::move(Factory), nullptr});
}

void RegisterPersistentClass(const String& ClassName, TPersistentFactory Factory) {
  Register(TPersistentClass{ClassName, nullptr, std::move(Factory)});
}

void UnRegisterClass(const String& ClassName) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard lock(r.Lock);
  r.Classes.erase(UpperCase(ClassName));
}

const TPersistentClass* GetClass(const String& ClassName) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Classes.find(UpperCase(ClassName));
  // The pointer is returned after the lock is released.
  return it == r.Classes.end() ? nullptr : &it->second;
}

const TPersistentClass& FindClass(const String& ClassName) {
  const TPersistentClass* c = GetClass(ClassName);
  if (c == nullptr) throw EClassNotFound(u"Class " + ClassName + u" not found");
  return *c;
}

}  // namespace vcl
