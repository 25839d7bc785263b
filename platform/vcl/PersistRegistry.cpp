/*
 * Keeps the process-wide table of streamable class descriptions and answers lookups against it.
 * Entries live in a map keyed by upper-cased class name, guarded by a recursive mutex. An instance
 * resolves to its own class entry, or else to the deepest registered class whose IsInstance test
 * accepts it. Its parent-first chain is then built, cached per dynamic type, and discarded on any
 * registration change. Every lookup path runs the built-in registrations once first; registering
 * itself does not, so an application's earlier entries for the same names win.
 */
#include "platform/vcl/PersistRegistry.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/StreamingFiler.h"

namespace vcl {

void RegisterBitmap32Props();       // PersistBitmap32.cpp
void RegisterStandardClassProps();  // PersistStandard.cpp

namespace {

struct TRegistry {
  // Recursive because lookups nest: ChainOf holds the lock while Chain calls FindClassProps, which
  // locks again.
  std::recursive_mutex Lock;
  // Keyed by upper-case class name; entries are heap objects so references
  // handed out stay valid while others are added.
  std::map<String, std::unique_ptr<TClassProps>> Classes;
  // The class chain (parents first) that describes each dynamic type met so
  // far; emptied whenever an entry is added or removed.
  std::unordered_map<std::type_index, std::vector<const TClassProps*>> Chains;
};

TRegistry& RawRegistry() {
  static TRegistry r;
  return r;
}

bool IsRegistered(const String& ClassName) {
  TRegistry& r = RawRegistry();
  std::lock_guard lock(r.Lock);
  return r.Classes.count(rtl::UpperCase(ClassName)) != 0;
}

// The platform's own classes. An application that registered one of these
// names before the first lookup keeps its own entry.
void RegisterStandardProps() {
  // Each built-in group is skipped when its name is already in the table.
  if (!IsRegistered(u"TComponent")) {
    RegisterProps<TComponent>(u"TComponent")
        .Int64(u"Tag", [](TComponent& c) { return int64_t(c.Tag()); },
               [](TComponent& c, int64_t v) { c.SetTag(intptr_t(v)); })
        .Defined(
            u"Left",
            [](TComponent& c, TReader& r) { c.SetDesignInfo({r.ReadInteger(), c.DesignInfo().Y}); },
            [](TComponent& c, TWriter& w) { w.WriteInteger(c.DesignInfo().X); },
            [](TComponent& c) { return c.DesignInfo().X != 0; })
        .Defined(
            u"Top",
            [](TComponent& c, TReader& r) { c.SetDesignInfo({c.DesignInfo().X, r.ReadInteger()}); },
            [](TComponent& c, TWriter& w) { w.WriteInteger(c.DesignInfo().Y); },
            [](TComponent& c) { return c.DesignInfo().Y != 0; });
  }
  if (!IsRegistered(u"TCustomBitmap32")) RegisterBitmap32Props();
  // The standard group is registered only when neither of its names is taken.
  if (!IsRegistered(u"TFont") && !IsRegistered(u"TStrings")) RegisterStandardClassProps();
}

TRegistry& Registry() {
  static std::once_flag once;
  // The built-in registrations reach the table through RawRegistry, so running them here does not
  // re-enter Registry.
  std::call_once(once, RegisterStandardProps);
  return RawRegistry();
}

// Parents first; bounded against a registration naming a cycle.
std::vector<const TClassProps*> Chain(const TClassProps* Entry) {
  std::vector<const TClassProps*> chain;
  // Inserts each entry at the front while following parent names. It stops at a root, at an
  // unregistered parent or at 32 entries; for example, TMyItem with parent TCollectionItem (a
  // root) gives [TCollectionItem, TMyItem].
  while (Entry != nullptr && chain.size() < 32) {
    chain.insert(chain.begin(), Entry);
    if (Entry->ParentClassName.empty()) break;
    Entry = FindClassProps(Entry->ParentClassName);
  }
  return chain;
}

}  // namespace

TClassProps& RegisterClassProps(const String& ClassName, const String& ParentClassName,
                                std::function<bool(const TPersistent&)> IsInstance) {
  TRegistry& r = RawRegistry();  // registering needs no built-in entries
  std::lock_guard lock(r.Lock);
  auto entry = std::make_unique<TClassProps>();
  entry->ClassName = ClassName;
  entry->ParentClassName = ParentClassName;
  entry->IsInstance = std::move(IsInstance);
  // Replacing a name destroys the old entry, so pointers to it become invalid; cached chains may
  // hold such pointers, hence the clear below.
  auto& slot = r.Classes[rtl::UpperCase(ClassName)];
  slot = std::move(entry);
  r.Chains.clear();
  return *slot;
}

void UnregisterClassProps(const String& ClassName) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  r.Classes.erase(rtl::UpperCase(ClassName));
  r.Chains.clear();
}

const TClassProps* FindClassProps(const String& ClassName) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Classes.find(rtl::UpperCase(ClassName));
  return it == r.Classes.end() ? nullptr : it->second.get();
}

namespace {

const TClassProps* ResolveClassProps(const TPersistent& Instance) {
  // An exact name match is used only if its type test, when set, accepts the instance.
  if (const TClassProps* exact = FindClassProps(Instance.ClassName())) {
    if (!exact->IsInstance || exact->IsInstance(Instance)) return exact;
  }
  TRegistry& r = Registry();
  const TClassProps* best = nullptr;
  size_t bestDepth = 0;
  // Otherwise the accepting entry with the longest chain wins. On equal depth the first in
  // upper-case name order is kept, because the comparison is strict.
  for (const auto& [key, entry] : r.Classes) {
    if (!entry->IsInstance || !entry->IsInstance(Instance)) continue;
    const size_t depth = Chain(entry.get()).size();
    if (best == nullptr || depth > bestDepth) {
      best = entry.get();
      bestDepth = depth;
    }
  }
  return best;
}

// Instance's class chain, parents first (empty when nothing describes it).
std::vector<const TClassProps*> ChainOf(const TPersistent& Instance) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  // Keyed by the C++ dynamic type, so every object of one type shares the cached chain.
  const std::type_index type(typeid(Instance));
  if (auto it = r.Chains.find(type); it != r.Chains.end()) return it->second;
  std::vector<const TClassProps*> chain = Chain(ResolveClassProps(Instance));
  // An unresolved instance caches an empty chain as well.
  r.Chains.emplace(type, chain);
  return chain;
}

}  // namespace

const TClassProps* ClassPropsOf(const TPersistent& Instance) {
  const std::vector<const TClassProps*> chain = ChainOf(Instance);
  // The chain is parent-first, so its last element is the most derived class.
  return chain.empty() ? nullptr : chain.back();
}

std::vector<const TPropInfo*> StreamedProps(const TPersistent& Instance) {
  std::vector<const TPropInfo*> props;
  const std::vector<const TClassProps*> chain = ChainOf(Instance);
  // Two passes: first the published properties of every class, parent first, then the Defined and
  // Binary ones in the same class order.
  for (bool defined : {false, true}) {
    for (const TClassProps* c : chain) {
      for (const TPropInfo& p : c->Props) {
        if (p.IsDefined() == defined) props.push_back(&p);
      }
    }
  }
  return props;
}

const TPropInfo* FindProp(const TPersistent& Instance, const String& Name) {
  const std::vector<const TClassProps*> chain = ChainOf(Instance);
  // Most derived first, so a class may redeclare an inherited property.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo& p : (*it)->Props) {
      // Matched case-insensitively, and the first hit from the most derived class wins.
      if (rtl::SameText(p.Name, Name)) return &p;
    }
  }
  return nullptr;
}

}  // namespace vcl
