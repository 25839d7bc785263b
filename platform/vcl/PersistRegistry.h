#pragma once
// The published properties of streamable classes: each class registers, in
// declaration order, the properties the component stream writes and reads
// (name, value kind, getter, setter, default, whether stored), plus its
// "defined" properties (custom or binary data such as a bitmap's pixels),
// which are streamed after the published ones, as DefineProperties does.
//
//   RegisterProps<TMyItem>(u"TMyItem", u"TCollectionItem")
//       .String(u"Caption", &TMyItem::Caption, &TMyItem::SetCaption)
//       .Integer(u"Width", &TMyItem::Width, &TMyItem::SetWidth, 10)
//       .Enum(u"Kind", {u"kA", u"kB"}, &TMyItem::Kind, &TMyItem::SetKind, 0)
//       .Class(u"Bitmap", [](TMyItem& i) { return i.Bitmap(); })
//       .Stored([](TMyItem& i) { return i.HasCaption(); });  // applies to the last one
//
// A class's properties come after its parent's (the parent is named at
// registration and must be registered itself, or be empty). An object whose
// class name is not registered uses the most derived registered class it is
// an instance of (so a subclass that adds no properties needs no entry).
//
// Default rules (those of the platform): Integer, Enum, Boolean and Set
// properties with a default are written only when different from it, and
// always when registered without one; Int64, Float and String properties
// are written when not 0 / empty (or the given default); sub-objects
// (Class) write their own properties under "<Name>."; collections are
// written when they have items; component references when not nil;
// defined properties when their HasData says so.
//
// Registration is meant for start-up (re-registering a name frees the old
// entry). The platform's classes are registered on first use of the
// registry: TComponent (Tag), TCustomBitmap32 (DrawMode, CombineMode,
// MasterAlpha, OuterColor, ResamplerClassName, defined Data), TFont
// (Charset, Color, Height, Name, Orientation, Pitch, Size not stored, Style,
// Quality) and TStrings (defined Strings, a list of strings). Setters must
// take a typed parameter (not auto) so out-of-range integers can be refused.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"
#include "platform/vcl/StreamingFiler.h"

namespace gr32 {
class TCustomBitmap32;
}

namespace vcl {

using rtl::String;
using rtl::TPersistent;

enum class TPropKind : uint8_t {
  Integer,     // 32-bit; optional identifier names for some values (colours)
  Int64,       // 64-bit
  Float,       // double, stored as TFloatType says
  String,      // text
  Enum,        // an identifier from Names, the value its index
  Boolean,     // True / False
  Set,         // [names], the value a bit mask over Names
  Class,       // an owned persistent sub-object: its properties under "Name."
  Collection,  // an owned TCollection: items created with Add
  Component,   // a reference to another component, written by name
  Defined,     // custom data read and written through ReadProc / WriteProc
  Binary,      // a binary block read and written through ReadData / WriteData
};

enum class TFloatType : uint8_t { Extended, Double, Single, Currency, Date };

using TObjectGetter = std::function<TPersistent*(TPersistent&)>;

struct TPropInfo {
  String Name;
  TPropKind Kind = TPropKind::Integer;
  TFloatType FloatType = TFloatType::Extended;
  std::vector<String> Names;  // Enum values / Set elements by ordinal
  // Integer only: identifiers standing for values (as colour names do).
  std::vector<std::pair<String, int64_t>> IntIdents;

  // Integer, Int64, Enum, Boolean (0/1), Set (bit mask).
  std::function<int64_t(TPersistent&)> GetOrd;
  std::function<void(TPersistent&, int64_t)> SetOrd;
  std::optional<int64_t> OrdDefault;
  // Float.
  std::function<double(TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  double FloatDefault = 0;
  // String.
  std::function<String(TPersistent&)> GetString;
  std::function<void(TPersistent&, const String&)> SetString;
  String StringDefault;
  // Class, Collection (a TCollection), Component (a TComponent or nil).
  TObjectGetter GetObject;
  std::function<void(TPersistent&, TPersistent*)> SetObject;  // Component only
  // Defined: ReadProc consumes exactly one value, WriteProc writes one.
  std::function<void(TPersistent&, TReader&)> ReadProc;
  std::function<void(TPersistent&, TWriter&)> WriteProc;
  // Binary: ReadData gets the block (length already checked against the
  // stream); WriteData writes the block's bytes to the stream it is given.
  std::function<void(TPersistent&, std::span<const uint8_t>)> ReadData;
  std::function<void(TPersistent&, rtl::TStream&)> WriteData;
  // Defined and Binary: whether there is anything to write.
  std::function<bool(TPersistent&)> HasData;
  // All kinds: not stored when this says False (empty: stored).
  std::function<bool(TPersistent&)> Stored;

  bool IsDefined() const { return Kind == TPropKind::Defined || Kind == TPropKind::Binary; }
};

struct TClassProps {
  String ClassName;
  String ParentClassName;                                  // empty for a root class
  std::function<bool(const TPersistent&)> IsInstance;      // dynamic type test
  std::vector<TPropInfo> Props;                            // published, then defined, each in order
};

// --- Lookup -------------------------------------------------------------------

// The registered entry for a class name (case-insensitive), nil if none.
const TClassProps* FindClassProps(const String& ClassName);
// The entry that describes Instance: its own class's, else the most derived
// registered class it is an instance of; nil if none.
const TClassProps* ClassPropsOf(const TPersistent& Instance);
// Instance's properties in stream order: the ancestors' published ones
// first, then the class's own; then the defined ones the same way.
std::vector<const TPropInfo*> StreamedProps(const TPersistent& Instance);
// A property of Instance by name (case-insensitive), published or defined.
const TPropInfo* FindProp(const TPersistent& Instance, const String& Name);

// --- Registration -------------------------------------------------------------

// Adds (or replaces) a class entry; returns it for adding properties.
TClassProps& RegisterClassProps(const String& ClassName, const String& ParentClassName,
                                std::function<bool(const TPersistent&)> IsInstance);
void UnregisterClassProps(const String& ClassName);

template <class T>
class TPropsBuilder {
 public:
  explicit TPropsBuilder(TClassProps& Entry) : FEntry(Entry) {}

  template <class G, class S>
  TPropsBuilder& Integer(const rtl::String& Name, G Get, S Set, std::optional<int64_t> Default = std::nullopt,
                         std::vector<std::pair<String, int64_t>> Idents = {}) {
    TPropInfo& p = Add(Name, TPropKind::Integer);
    p.GetOrd = [Get](TPersistent& o) { return int64_t(std::invoke(Get, Self(o))); };
    p.SetOrd = [Set](TPersistent& o, int64_t v) { SetValue(Set, o, v); };
    p.OrdDefault = Default;
    p.IntIdents = std::move(Idents);
    return *this;
  }
  template <class G, class S>
  TPropsBuilder& Int64(const rtl::String& Name, G Get, S Set, int64_t Default = 0) {
    TPropInfo& p = Add(Name, TPropKind::Int64);
    p.GetOrd = [Get](TPersistent& o) { return int64_t(std::invoke(Get, Self(o))); };
    p.SetOrd = [Set](TPersistent& o, int64_t v) { SetValue(Set, o, v); };
    p.OrdDefault = Default;
    return *this;
  }
  template <class G, class S>
  TPropsBuilder& Float(const rtl::String& Name, G Get, S Set, double Default = 0,
                       TFloatType Type = TFloatType::Extended) {
    TPropInfo& p = Add(Name, TPropKind::Float);
    p.GetFloat = [Get](TPersistent& o) { return double(std::invoke(Get, Self(o))); };
    p.SetFloat = [Set](TPersistent& o, double v) { SetValue(Set, o, v); };
    p.FloatDefault = Default;
    p.FloatType = Type;
    return *this;
  }
  template <class G, class S>
  TPropsBuilder& String(const rtl::String& Name, G Get, S Set, rtl::String Default = {}) {
    TPropInfo& p = Add(Name, TPropKind::String);
    p.GetString = [Get](TPersistent& o) { return rtl::String(std::invoke(Get, Self(o))); };
    p.SetString = [Set](TPersistent& o, const rtl::String& v) { std::invoke(Set, Self(o), v); };
    p.StringDefault = std::move(Default);
    return *this;
  }
  // Get returns the enumeration (or an integer); Set takes it.
  template <class G, class S>
  TPropsBuilder& Enum(const rtl::String& Name, std::initializer_list<rtl::String> Names, G Get, S Set,
                      std::optional<int64_t> Default = std::nullopt) {
    TPropInfo& p = Add(Name, TPropKind::Enum);
    p.Names.assign(Names.begin(), Names.end());
    p.GetOrd = [Get](TPersistent& o) { return int64_t(std::invoke(Get, Self(o))); };
    p.SetOrd = [Set](TPersistent& o, int64_t v) { SetValue(Set, o, v); };
    p.OrdDefault = Default;
    return *this;
  }
  template <class G, class S>
  TPropsBuilder& Boolean(const rtl::String& Name, G Get, S Set, std::optional<bool> Default = std::nullopt) {
    TPropInfo& p = Add(Name, TPropKind::Boolean);
    p.GetOrd = [Get](TPersistent& o) { return int64_t(bool(std::invoke(Get, Self(o)))); };
    p.SetOrd = [Set](TPersistent& o, int64_t v) { std::invoke(Set, Self(o), v != 0); };
    if (Default) p.OrdDefault = int64_t(*Default);
    return *this;
  }
  // Get and Set work on the bit mask (bit i = Names[i]), e.g. TSet::Bits.
  template <class G, class S>
  TPropsBuilder& Set(const rtl::String& Name, std::initializer_list<rtl::String> Names, G Get, S Set,
                     std::optional<uint64_t> Default = std::nullopt) {
    TPropInfo& p = Add(Name, TPropKind::Set);
    p.Names.assign(Names.begin(), Names.end());
    p.GetOrd = [Get](TPersistent& o) { return int64_t(uint64_t(std::invoke(Get, Self(o)))); };
    p.SetOrd = [Set](TPersistent& o, int64_t v) { std::invoke(Set, Self(o), uint64_t(v)); };
    if (Default) p.OrdDefault = int64_t(*Default);
    return *this;
  }
  // Get returns the owned sub-object (any TPersistent pointer, may be nil).
  template <class G>
  TPropsBuilder& Class(const rtl::String& Name, G Get) {
    TPropInfo& p = Add(Name, TPropKind::Class);
    p.GetObject = [Get](TPersistent& o) -> TPersistent* { return std::invoke(Get, Self(o)); };
    return *this;
  }
  // Get returns the owned TCollection.
  template <class G>
  TPropsBuilder& Collection(const rtl::String& Name, G Get) {
    TPropInfo& p = Add(Name, TPropKind::Collection);
    p.GetObject = [Get](TPersistent& o) -> TPersistent* { return std::invoke(Get, Self(o)); };
    return *this;
  }
  // Get returns the referenced component (or nil); Set takes a TComponent*
  // (the reader passes only components, or nil).
  template <class C, class G, class S>
  TPropsBuilder& Component(const rtl::String& Name, G Get, S Set) {
    TPropInfo& p = Add(Name, TPropKind::Component);
    p.GetObject = [Get](TPersistent& o) -> TPersistent* { return std::invoke(Get, Self(o)); };
    p.SetObject = [Set](TPersistent& o, TPersistent* v) { std::invoke(Set, Self(o), dynamic_cast<C*>(v)); };
    return *this;
  }
  TPropsBuilder& Defined(const rtl::String& Name, std::function<void(T&, TReader&)> Read,
                         std::function<void(T&, TWriter&)> Write, std::function<bool(T&)> HasData) {
    TPropInfo& p = Add(Name, TPropKind::Defined);
    p.ReadProc = [Read](TPersistent& o, TReader& r) { Read(Self(o), r); };
    p.WriteProc = [Write](TPersistent& o, TWriter& w) { Write(Self(o), w); };
    p.HasData = [HasData](TPersistent& o) { return !HasData || HasData(Self(o)); };
    return *this;
  }
  TPropsBuilder& Binary(const rtl::String& Name, std::function<void(T&, std::span<const uint8_t>)> Read,
                        std::function<void(T&, rtl::TStream&)> Write, std::function<bool(T&)> HasData = {}) {
    TPropInfo& p = Add(Name, TPropKind::Binary);
    p.ReadData = [Read](TPersistent& o, std::span<const uint8_t> d) { Read(Self(o), d); };
    p.WriteData = [Write](TPersistent& o, rtl::TStream& s) { Write(Self(o), s); };
    p.HasData = [HasData](TPersistent& o) { return !HasData || HasData(Self(o)); };
    return *this;
  }
  // Whether the property added last is stored.
  TPropsBuilder& Stored(std::function<bool(T&)> Pred) {
    FEntry.Props.back().Stored = [Pred](TPersistent& o) { return Pred(Self(o)); };
    return *this;
  }

 private:
  static T& Self(TPersistent& o) { return static_cast<T&>(o); }
  // Integers that do not fit the setter's parameter are bad stream data.
  template <class S, class V>
  static void SetValue(S& Set, TPersistent& o, V v) {
    using Arg = SetterArg<S>;
    if constexpr (std::is_integral_v<Arg> && !std::is_same_v<Arg, bool> && std::is_integral_v<V>) {
      if (!std::in_range<Arg>(v)) RaisePropValueError();
    } else if constexpr (std::is_enum_v<Arg> && std::is_integral_v<V>) {
      if (!std::in_range<std::underlying_type_t<Arg>>(v)) RaisePropValueError();
    }
    std::invoke(Set, Self(o), static_cast<Arg>(v));
  }
  // The parameter type of a setter (a member function or a callable T&, X).
  template <class S>
  struct SetterArgOf;
  template <class C, class R, class A>
  struct SetterArgOf<R (C::*)(A)> { using type = std::remove_cvref_t<A>; };
  template <class C, class R, class A>
  struct SetterArgOf<R (C::*)(A) const> { using type = std::remove_cvref_t<A>; };
  template <class F>
  struct SetterArgOf : SetterArgOf<decltype(&F::operator())> {};
  template <class C, class R, class O, class A>
  struct SetterArgOf<R (C::*)(O, A) const> { using type = std::remove_cvref_t<A>; };
  template <class C, class R, class O, class A>
  struct SetterArgOf<R (C::*)(O, A)> { using type = std::remove_cvref_t<A>; };
  template <class S>
  using SetterArg = typename SetterArgOf<std::remove_cvref_t<S>>::type;

  TPropInfo& Add(const rtl::String& Name, TPropKind Kind) {
    TPropInfo& p = FEntry.Props.emplace_back();
    p.Name = Name;
    p.Kind = Kind;
    return p;
  }

  TClassProps& FEntry;
};

template <class T>
TPropsBuilder<T> RegisterProps(const String& ClassName, const String& ParentClassName = {}) {
  return TPropsBuilder<T>(RegisterClassProps(ClassName, ParentClassName, [](const TPersistent& o) {
    return dynamic_cast<const T*>(&o) != nullptr;
  }));
}

// Identifier tables of integer properties: colour names (clRed, clBtnFace,
// ...; the first name of a value is the one written) and character sets.
const std::vector<std::pair<String, int64_t>>& ColorIdents();
const std::vector<std::pair<String, int64_t>>& CharsetIdents();

// --- Bitmap data --------------------------------------------------------------
// The "Data" block of a bitmap: 32-bit width, 32-bit height (little-endian),
// then the pixels row by row from the top, each $AARRGGBB little-endian
// (bytes B, G, R, A). ReadBitmap32Data raises rtl::EReadError unless the
// block is exactly 8 + 4 * W * H bytes with a size the bitmap limits allow.
void WriteBitmap32Data(const gr32::TCustomBitmap32& Bitmap, rtl::TStream& Stream);
void ReadBitmap32Data(gr32::TCustomBitmap32& Bitmap, std::span<const uint8_t> Data);

}  // namespace vcl
