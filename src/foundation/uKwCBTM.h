#pragma once
// Method-to-callback stubs: MakeInstruction turns a method bound to an
// object into a plain function pointer that a C-style interface can call
// (a window procedure, an enumeration or hook callback); calling the pointer
// with (a, b) runs the method on its object with (a, b) and returns its
// result. FreeInstruction gives the pointer back.
//
// No code is generated and no executable memory is used. Each callback
// signature has a fixed table of kKwInstructionSlots trampolines, ordinary
// functions compiled into the program; trampoline i reads slot i (the
// target and its object) and calls it. MakeInstruction claims a free slot
// and returns its trampoline; FreeInstruction releases the slot. A pointer
// stays valid until it is freed; calling it afterwards is a programmer
// error. When all slots of a signature are taken MakeInstruction returns
// nullptr.
//
//   struct TEnumerator { int Count = 0; int OnItem(int Item) { return Count += Item; } };
//   TEnumerator e;
//   int (*cb)(int) = MakeInstruction(KwMethod<&TEnumerator::OnItem>(&e));
//   cb(5);                  // e.OnItem(5)
//   FreeInstruction(cb);
//
// GUI-thread only (like the interfaces that take such callbacks).

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

namespace riduze {

constexpr size_t kKwInstructionSlots = 64;

template <class Sig>
struct TKwMethod;

// A method as code and object: Code receives Data as its first argument.
template <class R, class... Args>
struct TKwMethod<R(Args...)> {
  R (*Code)(void* Data, Args... A) = nullptr;
  void* Data = nullptr;
};

namespace detail {

template <class Sig>
struct KwMethodTraits;
template <class C, class R, class... Args>
struct KwMethodTraits<R (C::*)(Args...)> {
  using Class = C;
  using Sig = R(Args...);
};

template <class R, class... Args>
class TKwTrampolines {
 public:
  using TCallback = R (*)(Args...);

  static TCallback Claim(const TKwMethod<R(Args...)>& Method) {
    if (!Method.Code) return nullptr;
    for (size_t i = 0; i < kKwInstructionSlots; ++i)
      if (!FSlots[i].Code) {
        FSlots[i] = Method;
        return kEntries[i];
      }
    return nullptr;
  }
  static void Release(TCallback P) {
    for (size_t i = 0; i < kKwInstructionSlots; ++i)
      if (kEntries[i] == P) {
        FSlots[i] = {};
        return;
      }
  }
  static size_t InUse() {
    size_t n = 0;
    for (const auto& s : FSlots) n += s.Code != nullptr;
    return n;
  }

 private:
  template <size_t I>
  static R Entry(Args... A) {
    const TKwMethod<R(Args...)>& m = FSlots[I];
    assert(m.Code && "a freed callback was called");
    return m.Code(m.Data, std::forward<Args>(A)...);
  }
  template <size_t... I>
  static constexpr std::array<TCallback, sizeof...(I)> MakeEntries(std::index_sequence<I...>) {
    return {&Entry<I>...};
  }

  static inline std::array<TKwMethod<R(Args...)>, kKwInstructionSlots> FSlots{};
  static constexpr std::array<TCallback, kKwInstructionSlots> kEntries =
      MakeEntries(std::make_index_sequence<kKwInstructionSlots>());
};

}  // namespace detail

// The method M of Object as a TKwMethod.
template <auto M>
auto KwMethod(typename detail::KwMethodTraits<decltype(M)>::Class* Object) {
  using Traits = detail::KwMethodTraits<decltype(M)>;
  return [&]<class R, class... Args>(R (*)(Args...)) {
    TKwMethod<R(Args...)> m;
    m.Code = [](void* Data, Args... A) -> R {
      return (static_cast<typename Traits::Class*>(Data)->*M)(std::forward<Args>(A)...);
    };
    m.Data = Object;
    return m;
  }(static_cast<typename Traits::Sig*>(nullptr));
}

// A plain function pointer that calls Method; nullptr when Method has no
// code or every slot of this signature is taken.
template <class R, class... Args>
R (*MakeInstruction(const TKwMethod<R(Args...)>& Method))(Args...) {
  return detail::TKwTrampolines<R, Args...>::Claim(Method);
}

// Releases a pointer made by MakeInstruction; nullptr and unknown pointers
// are ignored.
template <class R, class... Args>
void FreeInstruction(R (*P)(Args...)) {
  if (P) detail::TKwTrampolines<R, Args...>::Release(P);
}

// How many pointers of this signature are live (for tests and leak checks).
template <class R, class... Args>
size_t InstructionsInUse() {
  return detail::TKwTrampolines<R, Args...>::InUse();
}

}  // namespace riduze
