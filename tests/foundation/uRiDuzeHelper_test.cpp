// The registries of skinned forms and controls, the private message
// catalogue and the method-to-callback stubs.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "src/foundation/uKwCBTM.h"
#include "src/foundation/uKwMessages.h"
#include "src/foundation/uRiDuzeHelper.h"

using namespace riduze;

namespace {

class TFakeSkin : public IKwFormSkin {
 public:
  gr32::TBitmap32* GetBackgroundPicture() override { return nullptr; }
  int32_t FrameWidthInForce() const override { return 0; }
  int32_t TitleHeight() const override { return 0; }
  TRiDuzeStyle Style() const override { return ssColor; }
};

// Forms are only compared by address here; none is created.
vcl::TForm* FakeForm(int I) { return reinterpret_cast<vcl::TForm*>(uintptr_t(0x1000 * (I + 1))); }

class Registry : public ::testing::Test {
 protected:
  void TearDown() override { FreeRiDuzeHelpers(); }
  TKwFormSkinHelper& R = *TKwFormSkinHelperObj();
  TFakeSkin S1, S2, S3;
};

TEST_F(Registry, LookupFindsTheFirstRecordAndRemovalTakesTheGivenPair) {
  EXPECT_EQ(TKwFormSkinHelperObj(), &R);  // one registry, made once
  R.Add(FakeForm(0), &S1);
  R.Add(FakeForm(1), &S2);
  R.Add(FakeForm(0), &S3);  // a second skin on the first form
  EXPECT_EQ(R.Count(), 3);
  EXPECT_EQ(R.IndexOf(FakeForm(0)), 0);
  EXPECT_EQ(R.Get(FakeForm(0))->RiDuzeObj, &S1);
  EXPECT_EQ(R.Get(FakeForm(5)), nullptr);
  R.Remove(FakeForm(5), &S1);  // not registered: nothing
  R.Remove(FakeForm(1), &S1);  // a pair that does not exist: nothing
  EXPECT_EQ(R.Count(), 3);
  // The second skin on the form goes away: its own record must go, not the
  // first skin's (removal by form alone left a freed skin registered).
  R.Remove(FakeForm(0), &S3);
  ASSERT_EQ(R.Count(), 2);
  EXPECT_EQ(R.Items(0)->RiDuzeObj, &S1);
  EXPECT_EQ(R.Items(1)->RiDuzeObj, &S2);
  // A skin made on an owner that is not a form registers a nil form.
  R.Add(nullptr, &S3);
  EXPECT_EQ(R.Get(nullptr)->RiDuzeObj, &S3);
}

// Walking from the last record to the first while each visit may close
// forms (remove records) or open new ones: every record present at the
// start and still present at its turn is visited exactly once.
TEST_F(Registry, AWalkSurvivesRecordsRemovedAndAddedByItsVisits) {
  struct TCase {
    const char* Name;
    int RemoveAtVisit;         // the visit (0 = first) that removes...
    std::vector<int> Removed;  // ...these forms' records
    bool AddNew;               // ...and registers a new form
    std::vector<int> Expected; // forms visited, in order
  };
  const TCase cases[] = {
      {"nothing changes", -1, {}, false, {3, 2, 1, 0}},
      {"the visited form closes", 0, {3}, false, {3, 2, 1, 0}},
      {"a form not yet visited closes", 0, {1}, false, {3, 2, 0}},
      {"the last ones left close", 1, {2, 1, 0}, false, {3, 2}},
      {"all close at the first visit", 0, {0, 1, 2, 3}, false, {3}},
      {"a form opens", 1, {}, true, {3, 2, 1, 0}},
      {"one closes, one opens", 2, {0}, true, {3, 2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FreeRiDuzeHelpers();
    TKwFormSkinHelper& r = *TKwFormSkinHelperObj();
    for (int i = 0; i < 4; ++i) r.Add(FakeForm(i), &S1);
    std::vector<int> visited;
    int visit = 0;
    r.ForEachBackward([&](const TFormSkinHelperDataRec& Rec) {
      visited.push_back(int(reinterpret_cast<uintptr_t>(Rec.Form) / 0x1000) - 1);
      if (visit++ != c.RemoveAtVisit) return;
      for (int f : c.Removed) r.Remove(FakeForm(f), &S1);
      if (c.AddNew) r.Add(FakeForm(9), &S2);
    });
    EXPECT_EQ(visited, c.Expected);
  }
}

TEST_F(Registry, FinalisationFreesLeftoverRecordsAndStartsAfresh) {
  R.Add(FakeForm(0), &S1);
  R.Add(FakeForm(1), &S2);
  TKwWinControlHelperObj()->Add(nullptr);
  FreeRiDuzeHelpers();
  EXPECT_EQ(TKwFormSkinHelperObj()->Count(), 0);
  EXPECT_EQ(TKwWinControlHelperObj()->Count(), 0);
}

TEST(ControlRegistry, AWalkSkipsControlsDestroyedByAnEarlierVisit) {
  TKwWinControlHelper r;
  std::vector<vcl::TControl*> c;
  for (int i = 0; i < 4; ++i) c.push_back(reinterpret_cast<vcl::TControl*>(uintptr_t(0x100 * (i + 1))));
  for (auto* x : c) r.Add(x);
  r.Remove(c[1]);
  EXPECT_EQ(r.IndexOf(c[2]), 1);
  std::vector<vcl::TControl*> seen;
  r.ForEach([&](vcl::TControl* x) {
    seen.push_back(x);
    if (x == c[0]) {
      r.Remove(c[2]);
      r.Add(c[1]);
    }
  });
  EXPECT_EQ(seen, (std::vector<vcl::TControl*>{c[0], c[3]}));
}

// --- the message catalogue ---------------------------------------------------------

TEST(Messages, TheCatalogueHasItsValuesAndCollidesWithNoSystemMessage) {
  const std::pair<uint32_t, uint32_t> values[] = {
      {CWM_CheckParentBg, 3025}, {MM_NCINVALIDATE, 3027},   {MM_HSBCHANGED, 3028},      {MM_SKINRESCHANGED, 3029},
      {MM_INSERTNCCTRL, 3030},   {MM_DESTORYNCCTRL, 3031},  {MM_INSERTMenuDlg, 3032},   {MM_DESTORYMenuDlg, 3033},
      {MM_SHOWINITBORDER, 3034}, {MM_NCEDIT_RECAPTURE, 3035}, {CM_MENU_CLOSED, 52057}, {CM_ENTER_MENU_LOOP, 52058},
      {CM_EXIT_MENU_LOOP, 52059}, {WM_F012, 61458}};
  for (auto [constant, value] : values) EXPECT_EQ(constant, value);
  std::set<uint32_t> seen;
  for (const TKwMessageName& m : KwMessageCatalogue) {
    EXPECT_TRUE(seen.insert(m.Value).second) << m.Name << " is listed twice";
    EXPECT_EQ(win::MessageName(m.Value), nullptr) << m.Name << " is also " << win::MessageName(m.Value);
    EXPECT_STREQ(KwMessageName(m.Value), m.Name);
  }
  EXPECT_EQ(KwMessageName(3026), nullptr);  // not used
}

// --- method-to-callback stubs ------------------------------------------------------------

struct TAdder {
  int Base;
  int Calls = 0;
  int Add(int A, int B) {
    ++Calls;
    return Base + A * 10 + B;
  }
};

TEST(MethodStub, CallsTheMethodOnItsObjectWithTheArguments) {
  TAdder o1{100}, o2{200};
  int (*f1)(int, int) = MakeInstruction(KwMethod<&TAdder::Add>(&o1));
  int (*f2)(int, int) = MakeInstruction(KwMethod<&TAdder::Add>(&o2));
  ASSERT_NE(f1, nullptr);
  ASSERT_NE(f2, nullptr);
  EXPECT_NE(f1, f2);
  EXPECT_EQ(f1(1, 2), 112);
  EXPECT_EQ(f2(3, 4), 234);
  EXPECT_EQ(o1.Calls, 1);
  EXPECT_EQ(o2.Calls, 1);
  EXPECT_EQ((InstructionsInUse<int, int, int>()), 2u);
  FreeInstruction(f1);
  FreeInstruction(f2);
  FreeInstruction(static_cast<int (*)(int, int)>(nullptr));
  EXPECT_EQ((InstructionsInUse<int, int, int>()), 0u);
}

TEST(MethodStub, AFullTableRefusesAndAFreedSlotIsReused) {
  TAdder o{0};
  std::vector<int (*)(int, int)> made;
  for (size_t i = 0; i < kKwInstructionSlots; ++i) made.push_back(MakeInstruction(KwMethod<&TAdder::Add>(&o)));
  EXPECT_EQ(std::set<int (*)(int, int)>(made.begin(), made.end()).size(), kKwInstructionSlots);
  EXPECT_EQ(MakeInstruction(KwMethod<&TAdder::Add>(&o)), nullptr);
  EXPECT_EQ(MakeInstruction(TKwMethod<int(int, int)>{}), nullptr);  // no code
  FreeInstruction(made[5]);
  TAdder other{7};
  auto* again = MakeInstruction(KwMethod<&TAdder::Add>(&other));
  EXPECT_EQ(again, made[5]);
  EXPECT_EQ(again(0, 1), 8);
  made[5] = again;
  for (auto* f : made) FreeInstruction(f);
  EXPECT_EQ((InstructionsInUse<int, int, int>()), 0u);
}

}  // namespace
