// Runtime helpers of the foundation unit.

#include <gtest/gtest.h>

#include "platform/vcl/StringList.h"
#include "src/foundation/uKwComm.h"

using namespace riduze;

// A sorted list that refuses duplicates raises in the middle of the copy;
// the list must still report its later changes (its update bracket closed).
TEST(ExtractBetweenStrings, ARefusedLineLeavesTheTargetReportingChanges) {
  vcl::TStringList source;
  for (const char16_t* l : {u"<begin", u"a", u"a", u"end>"}) source.Add(l);
  vcl::TStringList target;
  target.SetSorted(true);
  target.SetDuplicates(vcl::dupError);
  int changes = 0;
  target.SetOnChange([&](rtl::TObject*) { ++changes; });
  EXPECT_ANY_THROW(ExtractBetweenStrings(&source, &target, u"<begin", u"end>", true));
  changes = 0;
  target.Add(u"z");
  EXPECT_EQ(changes, 1);
  // The ordinary case copies the block with its bounds.
  vcl::TStringList plain;
  EXPECT_TRUE(ExtractBetweenStrings(&source, &plain, u"<BEGIN", u"END>", false));
  EXPECT_EQ(plain.Count(), 4);
  EXPECT_FALSE(ExtractBetweenStrings(&source, &plain, u"<none", u"end>", true));
}
