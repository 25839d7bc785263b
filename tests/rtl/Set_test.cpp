/*
 * Checks TSet over a scoped enum and a plain enum: set algebra at compile time through
 * static_assert, changes at run time, ascending iteration, and conversion to and from the raw bit
 * mask.
 */
#include "platform/rtl/Set.h"

#include <gtest/gtest.h>

#include <vector>

using rtl::TSet;

namespace {
// Last = 63 is the highest value a set accepts; the test of 64 below shows that one past it is
// dropped.
enum class TColorKind : uint8_t { Red, Green, Blue, Last = 63 };
enum TPlain { pA, pB, pC };
using TKinds = TSet<TColorKind>;
}  // namespace

TEST(Set, AlgebraAndMembership) {
  constexpr TKinds rg{TColorKind::Red, TColorKind::Green};
  static_assert(rg.Contains(TColorKind::Red) && !rg.Contains(TColorKind::Blue));
  static_assert((rg | TColorKind::Blue).Count() == 3);
  static_assert((rg - TColorKind::Red) == TKinds{TColorKind::Green});
  static_assert((rg * TKinds{TColorKind::Green, TColorKind::Blue}) == TKinds{TColorKind::Green});
  static_assert(TKinds{}.Empty() && TKinds{TColorKind::Red}.IsSubsetOf(rg) && rg.IsSupersetOf(TColorKind::Green));
  TKinds s;
  // Include returns the set, so calls chain; including Red twice still counts it once.
  s.Include(TColorKind::Last).Include(TColorKind::Red).Include(TColorKind::Red);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_TRUE(s.Contains(TColorKind::Last));  // value 63 is the top bit
  s.Exclude(TColorKind::Red);
  EXPECT_EQ(s, TKinds{TColorKind::Last});
  EXPECT_EQ((s ^ TKinds{TColorKind::Last, TColorKind::Blue}), TKinds{TColorKind::Blue});
}

TEST(Set, IteratesInValueOrderAndWorksWithPlainEnums) {
  TSet<TPlain> s{pC, pA};
  std::vector<TPlain> seen(s.begin(), s.end());
  EXPECT_EQ(seen, (std::vector<TPlain>{pA, pC}));
  // pA is bit 0 and pC is bit 2, giving 0b101.
  EXPECT_EQ(s.Bits(), 0b101u);
  EXPECT_EQ(TSet<TPlain>::FromBits(0b010), TSet<TPlain>{pB});
  // Values outside 0..63 contribute nothing instead of shifting out of range.
  EXPECT_TRUE(TKinds{static_cast<TColorKind>(64)}.Empty());
}
