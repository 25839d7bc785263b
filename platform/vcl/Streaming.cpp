/*
 * Streams a component tree and its properties to a TWriter and back from a TReader. Writing walks
 * each object's streamed properties, skipping those not stored or equal to their default, and
 * flattens sub-objects into dotted names. Collections become lists of items, component references
 * become names, and children follow each component's own properties. Reading mirrors this:
 * ReadRoot creates or fills the root, reads properties and children recursively, queues component
 * references as fixups resolved against the root once everything is read, then calls Loaded. A
 * failed read deletes the components it created and clears the loading states it set; nesting
 * depth is bounded on both sides.
 */
#include "platform/vcl/Streaming.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ResourceStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Collection.h"

namespace vcl {

using namespace rtl;

namespace {

// Name used in read error messages: a component's non-empty Name, otherwise the class name.
String ObjectNameOf(TPersistent& Instance) {
  if (auto* c = dynamic_cast<TComponent*>(&Instance); c != nullptr && !c->Name().empty()) return c->Name();
  return Instance.ClassName();
}

// --- writing --------------------------------------------------------------------

class TObjectWriter {
 public:
  TObjectWriter(TWriter& Writer, TComponent* Root) : FWriter(Writer), FRoot(Root) {}

  // A property is written when it has no Stored predicate or the predicate returns true; the TNest
  // makes each nested sub-object count toward the depth limit.
  void WriteProperties(TPersistent& Instance, const String& Prefix) {
    TNest nest(*this);
    for (const TPropInfo* p : StreamedProps(Instance)) {
      if (p->Stored && !p->Stored(Instance)) continue;
      WriteProperty(Instance, *p, Prefix);
    }
  }

  // Layout: prefix, class name, Name, properties, list end, then the children, list end. TWriting
  // keeps csWriting set only for the duration, clearing it even when a write throws.
  void WriteComponent(TComponent& Component) {
    TNest nest(*this);
    struct TWriting {
      TComponent& C;
      explicit TWriting(TComponent& c) : C(c) { C.IncludeState(csWriting); }
      ~TWriting() { C.ExcludeState(csWriting); }
    } writing(Component);
    FWriter.WritePrefix(0, 0);
    FWriter.WriteStr(Component.ClassName());
    FWriter.WriteStr(Component.Name());
    WriteProperties(Component, String());
    FWriter.WriteListEnd();
    // Children are whatever GetChildren reports relative to FRoot; each is written recursively
    // inside this component's child list, and null entries are skipped.
    Component.GetChildren([this](TComponent* Child) { if (Child != nullptr) WriteComponent(*Child); }, FRoot);
    FWriter.WriteListEnd();
  }

 private:
  // Bounds recursion through sub-objects (a getter returning its own object
  // would otherwise never end) and keeps written streams readable.
  struct TNest {
    // The limit is checked before incrementing, so kMaxStreamNesting levels succeed and the next
    // throws; the destructor undoes the increment on every exit, exceptions included.
    explicit TNest(TObjectWriter& W) : FW(W) {
      if (FW.FDepth >= kMaxStreamNesting) throw EWriteError(u"Objects nested too deeply to stream");
      ++FW.FDepth;
    }
    ~TNest() { --FW.FDepth; }
    TObjectWriter& FW;
  };

  // Chooses how a reference is named. With a root, a component the root owns is its bare Name and
  // the root itself is "Owner". Otherwise it is "OwnerName.Name" when both names are non-empty,
  // else Name alone. For example, a root Form1 owning Button1 gives "Button1", and a component
  // Table1 owned by Data2 gives "Data2.Table1".
  String ComponentValue(TComponent* C) const {
    if (FRoot != nullptr) {
      if (C->Owner() == FRoot) return C->Name();
      if (C == FRoot) return u"Owner";
    }
    if (C->Owner() != nullptr && !C->Owner()->Name().empty() && !C->Name().empty())
      return C->Owner()->Name() + u"." + C->Name();
    return C->Name();
  }

  void WriteProperty(TPersistent& Instance, const TPropInfo& P, const String& Prefix) {
    const String name = Prefix + P.Name;
    switch (P.Kind) {
      case TPropKind::Integer:
      case TPropKind::Enum:
      case TPropKind::Boolean:
      case TPropKind::Set:
      case TPropKind::Int64: {
        const int64_t v = P.GetOrd(Instance);
        // An ordinal equal to OrdDefault is not written; a property without OrdDefault is always
        // written.
        if (P.OrdDefault && v == *P.OrdDefault) return;
        FWriter.WritePropName(name);
        if (P.Kind == TPropKind::Enum) {
          // Enum values inside Names go out as identifiers; out-of-range values fall back to a
          // plain integer.
          if (v >= 0 && v < int64_t(P.Names.size())) FWriter.WriteIdent(P.Names[size_t(v)]);
          else FWriter.WriteInteger(v);
        } else if (P.Kind == TPropKind::Boolean) {
          FWriter.WriteBoolean(v != 0);
        } else if (P.Kind == TPropKind::Set) {
          std::vector<String> names;
          // Bit i selects Names[i], and only the first 64 names can be tested: with Names {A,B,C},
          // v = 5 writes [A, C].
          for (size_t i = 0; i < P.Names.size() && i < 64; ++i) {
            if (uint64_t(v) & (uint64_t(1) << i)) names.push_back(P.Names[i]);
          }
          FWriter.WriteSet(names);
        } else {
          // Integer and Int64 values with an IntIdents entry are written as that identifier, the
          // first match winning.
          const auto ident = std::find_if(P.IntIdents.begin(), P.IntIdents.end(),
                                          [&](const auto& e) { return e.second == v; });
          if (ident != P.IntIdents.end()) FWriter.WriteIdent(ident->first);
          else FWriter.WriteInteger(v);
        }
        return;
      }
      case TPropKind::Float: {
        const double v = P.GetFloat(Instance);
        // Exact comparison: only a value bit-for-bit equal to FloatDefault is skipped.
        if (v == P.FloatDefault) return;
        FWriter.WritePropName(name);
        switch (P.FloatType) {
          case TFloatType::Extended: FWriter.WriteFloat(v); break;
          case TFloatType::Double: FWriter.WriteDouble(v); break;
          case TFloatType::Single: FWriter.WriteSingle(float(v)); break;
          case TFloatType::Date: FWriter.WriteDate(v); break;
          case TFloatType::Currency: {
            // Currency is stored as whole ten-thousandths (1.25 becomes 12500). The bound keeps
            // llround inside int64, and the negated test also rejects NaN.
            const double scaled = v * 10000;
            if (!(std::fabs(scaled) < 9.2e18)) throw EWriteError(u"Currency value out of range");
            FWriter.WriteCurrency(std::llround(scaled));
            break;
          }
        }
        return;
      }
      case TPropKind::String: {
        const String v = P.GetString(Instance);
        if (v == P.StringDefault) return;
        FWriter.WritePropName(name);
        FWriter.WriteString(v);
        return;
      }
      case TPropKind::Class: {
        // A sub-object has no value of its own; its properties are written with this name as a
        // prefix, e.g. "Font.Size". A null sub-object writes nothing.
        if (TPersistent* sub = P.GetObject(Instance)) WriteProperties(*sub, name + u".");
        return;
      }
      case TPropKind::Collection: {
        auto* coll = dynamic_cast<TCollection*>(P.GetObject(Instance));
        // A null or empty collection is omitted, so a later read leaves the target's existing
        // items untouched.
        if (coll == nullptr || coll->Count() == 0) return;
        FWriter.WritePropName(name);
        TNest nest(*this);
        // The extra TNest counts the collection level itself; each item is bracketed by list begin
        // and end, and a final list end closes the collection.
        FWriter.WriteCollectionBegin();
        for (int i = 0; i < coll->Count(); ++i) {
          FWriter.WriteListBegin();
          WriteProperties(*coll->Items(i), String());
          FWriter.WriteListEnd();
        }
        FWriter.WriteListEnd();
        return;
      }
      case TPropKind::Component: {
        auto* ref = dynamic_cast<TComponent*>(P.GetObject(Instance));
        if (ref == nullptr) return;
        const String v = ComponentValue(ref);
        // A reference whose computed name is empty is dropped rather than written as an empty
        // identifier.
        if (v.empty()) return;
        FWriter.WritePropName(name);
        FWriter.WriteIdent(v);
        return;
      }
      case TPropKind::Defined: {
        if (!P.HasData(Instance)) return;
        FWriter.WritePropName(name);
        // The property's own handler writes its value; HasData alone decides whether it appears.
        P.WriteProc(Instance, FWriter);
        return;
      }
      case TPropKind::Binary: {
        if (!P.HasData(Instance)) return;
        // The bytes are gathered in memory first so the whole block can be handed to WriteBinary
        // as one span.
        TMemoryStream data;
        P.WriteData(Instance, data);
        FWriter.WritePropName(name);
        FWriter.WriteBinary(std::span<const uint8_t>(data.Memory(), size_t(data.Size())));
        return;
      }
    }
  }

  TWriter& FWriter;
  TComponent* FRoot;
  int FDepth = 0;
};

// --- reading --------------------------------------------------------------------

class TObjectReader {
 public:
  // FRoot starts as the given lookup root; ReadRoot replaces it with the root it reads.
  TObjectReader(TReader& Reader, TComponent* LookupRoot) : FReader(Reader), FRoot(LookupRoot) {}

  // Properties up to and including the closing vaNull.
  void ReadProperties(TPersistent& Instance) {
    TReader::TNestGuard guard(FReader);
    while (!FReader.EndOfList()) ReadProperty(Instance);
    FReader.ReadListEnd();
  }

  // With a null Instance the class named in the stream is created without an owner and held in
  // Created, so a failure frees it; the caller releases it on success.
  TComponent* ReadRoot(TComponent* Instance, std::unique_ptr<TComponent>& Created) {
    FReader.ReadSignature();
    TFilerFlags flags;
    int32_t pos;
    FReader.ReadPrefix(flags, pos);
    const String className = FReader.ReadStr();
    const String name = FReader.ReadStr();
    if (Instance == nullptr) {
      TComponent* made = FindClass(className).CreateComponent(nullptr);
      if (made == nullptr) throw EClassNotFound(u"Class " + className + u" not found");
      Created.reset(made);
      Instance = made;
    }
    // Set before reading so references and children without a child owner resolve against this
    // root.
    FRoot = Instance;
    try {
      FTouched.push_back(FRoot);
      FRoot->IncludeState(csLoading);
      FRoot->IncludeState(csReading);
      FRoot->SetName(name);
      FLoaded.push_back(FRoot);
      // Order: read everything, clear csReading, resolve references, then call Loaded in FLoaded
      // order, so Loaded already sees resolved references. The root comes first; each child
      // follows its own subtree.
      ReadData(*FRoot);
      FRoot->ExcludeState(csReading);
      ResolveFixups();
      for (TComponent* c : FLoaded) c->Loaded();
    } catch (...) {
      FFixups.clear();
      if (Created) {
        Created.reset();  // owns everything read into it
      } else {
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
        for (TComponent* c : FTouched) {
          if (std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end()) continue;
          c->ExcludeState(csReading);
          c->ExcludeState(csLoading);
        }
      }
      throw;
    }
    return Instance;
  }

  // Names Lookup cannot find leave the property unchanged; clearing the list keeps a second call
  // from applying them again.
  void ResolveFixups() {
    for (const TFixup& f : FFixups) {
      if (TComponent* target = Lookup(f.Name)) f.Prop->SetObject(*f.Instance, target);
    }
    FFixups.clear();
  }

 private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    String Name;
    // Lets ReadCollection discard fixups whose instance lives in items it is about to clear.
    std::vector<TCollection*> Within;  // collections the instance belongs to
  };

  // All comparisons ignore case. "Owner" or the root's name gives the root; a bare name is
  // searched among the root's components; "RootName.X" searches for X ("RootName.Owner" gives the
  // root); any other prefix gives nullptr. With root Form1, "Form1.Button1" finds Button1, while
  // "Other.Button1" finds nothing.
  TComponent* Lookup(const String& Name) const {
    if (FRoot == nullptr || Name.empty()) return nullptr;
    if (SameText(Name, u"Owner") || SameText(Name, FRoot->Name())) return FRoot;
    const size_t dot = Name.find(u'.');
    if (dot == String::npos) return FRoot->FindComponent(Name);
    if (!SameText(Name.substr(0, dot), FRoot->Name())) return nullptr;  // another root: not loaded here
    const String rest = Name.substr(dot + 1);
    if (SameText(rest, u"Owner")) return FRoot;
    return FRoot->FindComponent(rest);
  }

  // Two lists: the component's properties, then its children. Children are owned by GetChildOwner,
  // or the root when that is null, and parented to GetChildParent.
  void ReadData(TComponent& C) {
    TReader::TNestGuard guard(FReader);
    while (!FReader.EndOfList()) ReadProperty(C);
    FReader.ReadListEnd();
    TComponent* owner = C.GetChildOwner();
    if (owner == nullptr) owner = FRoot;
    TComponent* parent = C.GetChildParent();
    while (!FReader.EndOfList()) ReadChild(owner, parent);
    FReader.ReadListEnd();
  }

  // With ffInherited the child must already exist under Owner, and a missing one raises
  // EReadError; otherwise it is created with Owner, recorded in FCreated for cleanup, and named.
  // Parent is set only when the component HasParent; ffChildPos reorders it after its data is
  // read. FLoaded receives each component once.
  void ReadChild(TComponent* Owner, TComponent* Parent) {
    TFilerFlags flags;
    int32_t pos;
    FReader.ReadPrefix(flags, pos);
    const String className = FReader.ReadStr();
    const String name = FReader.ReadStr();
    TComponent* comp;
    if (flags & ffInherited) {
      comp = Owner->FindComponent(name);
      if (comp == nullptr) throw EReadError(u"Ancestor for '" + name + u"' not found");
    } else {
      comp = FindClass(className).CreateComponent(Owner);
      if (comp == nullptr) throw EClassNotFound(u"Class " + className + u" not found");
      FCreated.push_back(comp);
      comp->IncludeState(csLoading);
      comp->SetName(name);
    }
    FTouched.push_back(comp);
    comp->IncludeState(csLoading);
    if (Parent != nullptr && comp->HasParent()) comp->SetParentComponent(Parent);
    comp->IncludeState(csReading);
    ReadData(*comp);
    comp->ExcludeState(csReading);
    if ((flags & ffChildPos) && Parent != nullptr) Parent->SetChildOrder(comp, pos);
    if (std::find(FLoaded.begin(), FLoaded.end(), comp) == FLoaded.end()) FLoaded.push_back(comp);
  }

  [[noreturn]] static void PropertyError(const String& Name) {
    throw EReadError(u"Property " + Name + u" does not exist");
  }

  // Walks a dotted path such as "Font.Style": each part but the last must be a Class or Collection
  // property with a non-null object, and the last part's value is read. Exceptions raised while
  // walking or reading are rethrown as EReadError with the object name and full path.
  void ReadProperty(TPersistent& Instance) {
    const String path = FReader.ReadStr();
    try {
      TPersistent* target = &Instance;
      size_t start = 0;
      for (;;) {
        const size_t dot = path.find(u'.', start);
        const String part = path.substr(start, dot == String::npos ? String::npos : dot - start);
        const TPropInfo* prop = FindProp(*target, part);
        if (dot == String::npos) {
          if (prop == nullptr) PropertyError(part);
          ReadPropValue(*target, *prop);
          return;
        }
        if (prop == nullptr || (prop->Kind != TPropKind::Class && prop->Kind != TPropKind::Collection))
          PropertyError(part);
        target = prop->GetObject(*target);
        if (target == nullptr) PropertyError(part);
        start = dot + 1;
      }
    } catch (const Exception& e) {
      throw EReadError(u"Error reading " + ObjectNameOf(Instance) + u"." + path + u": " + e.Message());
    }
  }

  // Accepts any float tag; currency is scaled back, so 12500 becomes 1.25.
  double ReadAnyFloat() {
    switch (FReader.NextValue()) {
      case vaSingle: return FReader.ReadSingle();
      case vaCurrency: return double(FReader.ReadCurrency()) / 10000;
      case vaDate: return FReader.ReadDate();
      default: return FReader.ReadFloat();
    }
  }

  // Case-insensitive lookup; a name not found goes to RaisePropValueError.
  int64_t IndexOfName(const std::vector<String>& Names, const String& Name) {
    for (size_t i = 0; i < Names.size(); ++i) {
      if (SameText(Names[i], Name)) return int64_t(i);
    }
    RaisePropValueError();
  }

  void ReadPropValue(TPersistent& Instance, const TPropInfo& P) {
    switch (P.Kind) {
      case TPropKind::Integer: {
        int64_t v;
        // An Integer takes either an identifier from IntIdents (case-insensitive) or any integer
        // through ReadInt64.
        if (FReader.NextValue() == vaIdent) {
          const String id = FReader.ReadIdent();
          const auto it = std::find_if(P.IntIdents.begin(), P.IntIdents.end(),
                                       [&](const auto& e) { return SameText(e.first, id); });
          if (it == P.IntIdents.end()) RaisePropValueError();
          v = it->second;
        } else {
          v = FReader.ReadInt64();
        }
        P.SetOrd(Instance, v);
        return;
      }
      case TPropKind::Int64:
        P.SetOrd(Instance, FReader.ReadInt64());
        return;
      case TPropKind::Float:
        P.SetFloat(Instance, ReadAnyFloat());
        return;
      case TPropKind::String:
        P.SetString(Instance, FReader.ReadString());
        return;
      case TPropKind::Enum: {
        const TValueType t = FReader.NextValue();
        if (t == vaInt8 || t == vaInt16 || t == vaInt32) {
          const int32_t v = FReader.ReadInteger();
          // An integer enum value must index Names: 0..Names.size()-1.
          if (v < 0 || size_t(v) >= P.Names.size()) RaisePropValueError();
          P.SetOrd(Instance, v);
        } else {
          P.SetOrd(Instance, IndexOfName(P.Names, FReader.ReadIdent()));
        }
        return;
      }
      case TPropKind::Boolean: {
        // Only the identifiers True and False are accepted, in any case.
        const String id = FReader.ReadIdent();
        if (SameText(id, u"True")) P.SetOrd(Instance, 1);
        else if (SameText(id, u"False")) P.SetOrd(Instance, 0);
        else RaisePropValueError();
        return;
      }
      case TPropKind::Set: {
        // Names map to bit indices and duplicates set the same bit: with Names {A,B,C}, [A, C]
        // gives 5. An index of 64 or more cannot fit and is rejected.
        uint64_t bits = 0;
        for (const String& n : FReader.ReadSet()) {
          const int64_t i = IndexOfName(P.Names, n);
          if (i >= 64) RaisePropValueError();
          bits |= uint64_t(1) << i;
        }
        P.SetOrd(Instance, int64_t(bits));
        return;
      }
      case TPropKind::Class:
        // A sub-object's own value is only ever its properties ("Name.Sub").
        RaisePropValueError();
      case TPropKind::Collection: {
        auto* coll = dynamic_cast<TCollection*>(P.GetObject(Instance));
        if (coll == nullptr) RaisePropValueError();
        ReadCollection(*coll);
        return;
      }
      case TPropKind::Component: {
        const TValueType t = FReader.NextValue();
        // vaNil clears the reference at once. An identifier is queued as a fixup with a copy of
        // FWithin, so a later clear of an enclosing collection can drop it.
        if (t == vaNil) {
          FReader.ReadValue();
          P.SetObject(Instance, nullptr);
        } else if (t == vaIdent) {
          FFixups.push_back({&Instance, &P, FReader.ReadIdent(), FWithin});
        } else {
          RaisePropValueError();
        }
        return;
      }
      case TPropKind::Defined: {
        // The handler reads one value; check it stayed inside the stream's
        // structure by requiring it to consume at least the value's tag.
        const int64_t before = FReader.Stream().Position();
        P.ReadProc(Instance, FReader);
        if (FReader.Stream().Position() == before) RaisePropValueError();
        return;
      }
      case TPropKind::Binary: {
        // The block is read whole before the property's handler sees it.
        const std::vector<uint8_t> data = FReader.ReadBinary();
        P.ReadData(Instance, data);
        return;
      }
    }
  }

  // Requires the vaCollection tag and brackets the changes with an update guard. Existing items
  // are cleared only when the stream has at least one item, so an empty list keeps them. Each item
  // may carry an integer order, which is read and ignored, then a new item receives its
  // properties.
  void ReadCollection(TCollection& Coll) {
    TReader::TNestGuard guard(FReader);
    FReader.CheckValue(vaCollection);
    rtl::TUpdateGuard update(Coll);
    if (!FReader.EndOfList()) {
      // The old items die here: forget references waiting on them.
      std::erase_if(FFixups, [&](const TFixup& f) {
        return std::find(f.Within.begin(), f.Within.end(), &Coll) != f.Within.end();
      });
      Coll.Clear();
    }
    // TPop pops this entry on every exit, so FWithin always matches the collections still being
    // read.
    FWithin.push_back(&Coll);
    struct TPop {
      std::vector<TCollection*>& V;
      ~TPop() { V.pop_back(); }
    } pop{FWithin};
    while (!FReader.EndOfList()) {
      const TValueType t = FReader.NextValue();
      if (t == vaInt8 || t == vaInt16 || t == vaInt32) FReader.ReadInteger();  // order, unused
      TCollectionItem* item = Coll.Add();
      FReader.ReadListBegin();
      while (!FReader.EndOfList()) ReadProperty(*item);
      FReader.ReadListEnd();
    }
    FReader.ReadListEnd();
  }

  TReader& FReader;
  TComponent* FRoot;                    // lookup root for references
  std::vector<TComponent*> FLoaded;     // Loaded order
  std::vector<TComponent*> FCreated;    // made by this read, creation order
  std::vector<TComponent*> FTouched;    // given csLoading by this read
  std::vector<TFixup> FFixups;
  std::vector<TCollection*> FWithin;    // collections being read, outermost first
};

}  // namespace

// --- public interface -------------------------------------------------------------

void WriteComponentData(TWriter& Writer, TComponent& Component, TComponent* Root) {
  // Writes one component and its children without a signature; Root decides how references are
  // named.
  TObjectWriter(Writer, Root).WriteComponent(Component);
}

void WriteComponent(TStream& Stream, TComponent& Root) {
  // Signature first, then the root, which also serves as its own reference root.
  TWriter writer(Stream);
  writer.WriteSignature();
  WriteComponentData(writer, Root, &Root);
}

void WriteProperties(TWriter& Writer, TPersistent& Instance, const String& Prefix) {
  // Without a root, references are written as owner-qualified or bare names.
  TObjectWriter(Writer, nullptr).WriteProperties(Instance, Prefix);
}

void ReadProperties(TReader& Reader, TPersistent& Instance, TComponent* LookupRoot) {
  // References are resolved against LookupRoot, if one is given, once all properties are read;
  // unresolved ones stay unset.
  TObjectReader r(Reader, LookupRoot);
  r.ReadProperties(Instance);
  r.ResolveFixups();
}

TComponent* ReadComponent(TStream& Stream, TComponent* Instance) {
  TReader reader(Stream);
  std::unique_ptr<TComponent> created;
  // On failure ReadRoot has already freed a created root and rethrown, so nothing leaks here.
  TComponent* root = TObjectReader(reader, nullptr).ReadRoot(Instance, created);
  created.release();  // the caller owns a created root
  return root;
}

std::unique_ptr<TComponent> ReadNewComponent(TStream& Stream) {
  // Wraps the new root so the caller owns it.
  return std::unique_ptr<TComponent>(ReadComponent(Stream, nullptr));
}

void ReadComponentRes(const String& ResName, TComponent& Instance) {
  // Reads into the existing Instance from the named resource.
  TResourceStream stream(ResName);
  ReadComponent(stream, &Instance);
}

bool InitInheritedComponent(TComponent& Instance) {
  TResourceData data;
  // The resource is looked up by the upper-cased class name; without one Instance is left
  // untouched and false is returned.
  if (!FindResource(UpperCase(Instance.ClassName()), data)) return false;
  TBytesStream stream(data.Data, int64_t(data.Size));
  ReadComponent(stream, &Instance);
  return true;
}

void GetOwnedChildren(TComponent& Owner, const TGetChildProc& Proc) {
  // Reports owned components in Components order, skipping every one whose HasParent is true.
  for (int i = 0; i < Owner.ComponentCount(); ++i) {
    TComponent* c = Owner.Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

}  // namespace vcl
