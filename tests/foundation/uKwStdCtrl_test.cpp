// Window-procedure hooks on forms: the chain order, removal in any order,
// removal when the form goes, and the owners that get no hook.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "src/foundation/uKwStdCtrl.h"
#include "tests/vcl/VclFixture.h"

using namespace riduze;

namespace {

constexpr win::UINT kProbe = win::WM_USER + 77;
constexpr win::UINT kAct = win::WM_USER + 78;

// A form that logs the probe message and whether WM_DESTROY reached it.
class TLogForm : public vcl::TForm {
 public:
  TLogForm(std::vector<std::string>* Log) : TForm(nullptr), FLog(Log) {}
  void WndProc(vcl::TMessage& M) override {
    if (M.Msg == kProbe) FLog->push_back("form");
    if (M.Msg == win::WM_DESTROY) FLog->push_back("form:destroy");
    if (M.Msg == kAct && FAct) FAct();
    TForm::WndProc(M);
  }
  std::vector<std::string>* FLog;
  std::function<void()> FAct;  // run on kAct
};

class TLogHook : public TKwHookWindowProc {
 public:
  TLogHook(vcl::TComponent* AOwner, std::string Name, std::vector<std::string>* Log)
      : TKwHookWindowProc(AOwner), FName(std::move(Name)), FLog(Log) {}
  void NewWndProc(vcl::TMessage& M) override {
    if (M.Msg == kProbe) FLog->push_back(FName);
    if (M.Msg == win::WM_DESTROY) FLog->push_back(FName + ":destroy");
    if (M.Msg == kProbe && FSwallow) return;
    TKwHookWindowProc::NewWndProc(M);
  }
  bool FSwallow = false;

 private:
  std::string FName;
  std::vector<std::string>* FLog;
};

class HookTest : public vcltest::VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();  // the forms' windows are owned by its window
    VclTest::Cleanup();
  }
  std::vector<std::string> Log;
  std::vector<std::string> Probe(vcl::TControl* C) {
    Log.clear();
    C->Perform(kProbe, 0, 0);
    return Log;
  }
};

using TNames = std::vector<std::string>;

TEST_F(HookTest, TheNewestHookSeesAMessageFirstAndASwallowedOneStops) {
  auto* f = new TLogForm(&Log);
  auto* a = new TLogHook(f, "a", &Log);
  auto* b = new TLogHook(f, "b", &Log);
  EXPECT_EQ(a->DestForm(), f);
  EXPECT_EQ(Probe(f), (TNames{"b", "a", "form"}));
  a->FSwallow = true;
  EXPECT_EQ(Probe(f), (TNames{"b", "a"}));
  delete b;
  a->FSwallow = false;
  EXPECT_EQ(Probe(f), (TNames{"a", "form"}));
  delete f;
}

// Three hooks destroyed in every order: after each step the remaining hooks
// still see messages, newest first, then the form; at the end the form's own
// handler is back. Out-of-order removal used to cut live hooks off the chain
// and leave a dangling one in it.
TEST_F(HookTest, RemovalInAnyOrderSplicesTheHookOut) {
  std::vector<int> order{0, 1, 2};
  do {
    SCOPED_TRACE(testing::Message() << "destroyed in order " << order[0] << order[1] << order[2]);
    auto* f = new TLogForm(&Log);
    std::vector<TLogHook*> hooks;
    for (const char* n : {"h0", "h1", "h2"}) hooks.push_back(new TLogHook(f, n, &Log));
    std::vector<bool> alive(3, true);
    for (int victim : order) {
      delete hooks[size_t(victim)];
      alive[size_t(victim)] = false;
      TNames expected;
      for (int i = 2; i >= 0; --i)
        if (alive[size_t(i)]) expected.push_back("h" + std::to_string(i));
      expected.push_back("form");
      EXPECT_EQ(Probe(f), expected);
    }
    delete f;
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(HookTest, AHookRemovedWhileItsMessageRunsStaysSafe) {
  auto* f = new TLogForm(&Log);
  auto* a = new TLogHook(f, "a", &Log);
  auto* b = new TLogHook(f, "b", &Log);
  // The form's handler deletes the older hook in the middle of the chain
  // while the message is still inside both hooks.
  f->FAct = [&] { delete a; };
  f->Perform(kAct, 0, 0);
  EXPECT_EQ(Probe(f), (TNames{"b", "form"}));
  delete b;
  EXPECT_EQ(Probe(f), (TNames{"form"}));
  delete f;
}

TEST_F(HookTest, AForeignHandlerAboveAHookKeepsWorkingAfterTheHookGoes) {
  auto* f = new TLogForm(&Log);
  auto* a = new TLogHook(f, "a", &Log);
  vcl::TWndMethod saved = f->WindowProc();
  f->SetWindowProc([&, saved](vcl::TMessage& M) {
    if (M.Msg == kProbe) Log.push_back("foreign");
    saved(M);
  });
  delete a;
  EXPECT_EQ(Probe(f), (TNames{"foreign", "form"}));
  f->SetWindowProc(nullptr);
  delete f;
}

// Deleting the form takes the hooks out before its window is destroyed:
// WM_DESTROY reaches no hook then (while a window destroyed earlier went
// through both).
TEST_F(HookTest, DeletingTheFormRestoresItsHandlerBeforeTheWindowGoes) {
  auto* f = new TLogForm(&Log);
  f->SetBounds(10, 10, 200, 100);
  auto* a = new TLogHook(f, "a", &Log);
  new TLogHook(f, "b", &Log);
  f->HandleNeeded();
  Log.clear();
  f->DestroyHandle();
  EXPECT_EQ(Log, (TNames{"b:destroy", "a:destroy", "form:destroy"}));
  f->HandleNeeded();
  EXPECT_TRUE(a->Hooked());
  Log.clear();
  delete f;
  EXPECT_EQ(Log, TNames{});
}

TEST_F(HookTest, NoHookWithoutAFormOrInTheDesigner) {
  vcl::TComponent owner(nullptr);  // a data module or frame stands here
  auto* h = new TLogHook(&owner, "h", &Log);
  EXPECT_EQ(h->DestForm(), nullptr);
  EXPECT_FALSE(h->Hooked());
  delete h;

  auto* f = new TLogForm(&Log);
  f->SetDesigning(true);
  auto* d = new TLogHook(f, "d", &Log);
  EXPECT_EQ(d->DestForm(), nullptr);
  EXPECT_EQ(Probe(f), (TNames{"form"}));
  delete f;

  auto* orphan = new TLogHook(nullptr, "o", &Log);
  EXPECT_FALSE(orphan->Hooked());
  delete orphan;
}

}  // namespace
