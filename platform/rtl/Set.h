#pragma once
// TSet<E>: the "set of enumeration" type, a bit set over an enumeration whose
// values are 0..63 (an enum class or a plain enum). Used for component state,
// font styles, anchors and every other small option set:
//
//   TFontStyles s{fsBold, fsItalic};
//   s.Include(fsUnderline);
//   if (s.Contains(fsBold)) ...
//   for (TFontStyle f : s) ...            // ascending order of value
//
// Everything is constexpr; the set is one uint64_t and is passed by value.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace rtl {

template <typename E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet is a set of enumeration values");

 public:
  using value_type = E;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Values) {
    for (E v : Values) FBits |= Bit(v);
  }
  // A single value converts to the one-element set, so SetStyle(fsBold) reads
  // like SetStyle([fsBold]).
  constexpr TSet(E Value) : FBits(Bit(Value)) {}  // NOLINT(google-explicit-constructor)

  static constexpr TSet FromBits(uint64_t Bits) {
    TSet s;
    s.FBits = Bits;
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E Value) const { return (FBits & Bit(Value)) != 0; }
  constexpr TSet& Include(E Value) {
    FBits |= Bit(Value);
    return *this;
  }
  constexpr TSet& Exclude(E Value) {
    FBits &= ~Bit(Value);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr int Count() const { return __builtin_popcountll(FBits); }
  constexpr void Clear() { FBits = 0; }

  // Set algebra with Delphi's meaning: + union, * intersection, - difference;
  // | & ^ are the same operations spelled the C++ way.
  friend constexpr TSet operator|(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator&(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator^(TSet a, TSet b) { return FromBits(a.FBits ^ b.FBits); }
  constexpr TSet& operator|=(TSet b) { FBits |= b.FBits; return *this; }
  constexpr TSet& operator+=(TSet b) { FBits |= b.FBits; return *this; }
  constexpr TSet& operator&=(TSet b) { FBits &= b.FBits; return *this; }
  constexpr TSet& operator*=(TSet b) { FBits &= b.FBits; return *this; }
  constexpr TSet& operator-=(TSet b) { FBits &= ~b.FBits; return *this; }
  constexpr TSet& operator^=(TSet b) { FBits ^= b.FBits; return *this; }
  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  // Subset and superset, as Delphi's <= and >= on sets.
  constexpr bool IsSubsetOf(TSet b) const { return (FBits & ~b.FBits) == 0; }
  constexpr bool IsSupersetOf(TSet b) const { return b.IsSubsetOf(*this); }
  constexpr bool Intersects(TSet b) const { return (FBits & b.FBits) != 0; }

  // Iteration over the members in ascending order of value.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using pointer = const E*;
    using reference = E;

    constexpr iterator() = default;
    constexpr explicit iterator(uint64_t Rest) : FRest(Rest) {}
    constexpr E operator*() const { return static_cast<E>(__builtin_ctzll(FRest)); }
    constexpr iterator& operator++() {
      FRest &= FRest - 1;
      return *this;
    }
    constexpr iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend constexpr bool operator==(iterator a, iterator b) { return a.FRest == b.FRest; }

   private:
    uint64_t FRest = 0;
  };
  constexpr iterator begin() const { return iterator(FBits); }
  constexpr iterator end() const { return iterator(0); }

 private:
  static constexpr uint64_t Bit(E Value) {
    const auto v = static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(Value));
    // Values outside 0..63 are a programming error; they contribute nothing
    // rather than shifting out of range.
    return (v >= 0 && v < 64) ? (uint64_t(1) << v) : 0;
  }

  uint64_t FBits = 0;
};

}  // namespace rtl
