// Messages: sending (re-entrant), posting, priorities, subclassing, hooks.

#include <thread>

#include "WinFixture.h"

using namespace win;

TEST_F(WinTest, SendInsideSendNestsAndReturnsResults) {
  HWND b = Popup({0, 0, 10, 10}, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return LRESULT(wp * 2);
    return DefWindowProc(h, m, wp, lp);
  });
  HWND a = Popup({0, 0, 10, 10}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 1) return SendMessage(b, WM_USER, wp + 1, 0) + 1;
    return DefWindowProc(h, m, wp, lp);
  });
  TMessageTrace trace;
  EXPECT_EQ(SendMessage(a, WM_USER + 1, 4, 0), 11);
  ASSERT_EQ(trace.Entries().size(), 2u);
  EXPECT_EQ(trace.Entries()[0].Depth, 0);
  EXPECT_EQ(trace.Entries()[1].Depth, 1);
  EXPECT_EQ(trace.Entries()[1].Wnd, b);
  EXPECT_FALSE(InSendMessage());
  DestroyWindow(a);
  DestroyWindow(b);
}

// Three procedures put in front of the class procedure, each passing on.
TEST_F(WinTest, SubclassChainThreeDeep) {
  HWND w = Popup({0, 0, 10, 10}, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return LRESULT(wp) * 10 + 1;
    return DefWindowProc(h, m, wp, lp);
  });
  std::vector<WNDPROC> saved;
  std::vector<WNDPROC> made;
  for (int i = 0; i < 3; ++i) {
    const size_t mine = saved.size();
    WNDPROC p = MakeWndProc([&saved, mine, i](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_USER) wp = wp * 10 + WPARAM(i + 2);
      return CallWindowProc(saved[mine], h, m, wp, lp);
    });
    made.push_back(p);
    saved.push_back(reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(p))));
  }
  // Newest first: 4, then 3, then 2, then the class procedure adds 1.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 4321);
  // Unhook the middle one by handing its predecessor to the newest.
  // (Restoring in reverse order is the usual way; here the top one is removed.)
  SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(saved[2]));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 321);
  DestroyWindow(w);
  for (WNDPROC p : made) FreeWndProc(p);
  // A freed token calls nothing.
  EXPECT_EQ(CallWindowProc(made[0], nullptr, WM_USER, 0, 0), 0);
}

TEST_F(WinTest, CallWndProcHookSeesSentMessagesAndMayUnhookItself) {
  std::vector<UINT> seen;
  HHOOK self = nullptr;
  self = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    seen.push_back(cwp->message);
    if (cwp->message == WM_USER + 9) UnhookWindowsHookEx(self);
    return CallNextHookEx(self, code, wp, lp);
  });
  int inner = 0;
  HHOOK other = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    ++inner;
    return CallNextHookEx(nullptr, code, wp, lp);
  });
  HWND w = Popup({0, 0, 10, 10});
  EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(WM_CREATE)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(WM_NCCREATE)), seen.end());
  SendMessage(w, WM_USER + 9, 0, 0);
  const size_t count = seen.size();
  SendMessage(w, WM_USER + 10, 0, 0);
  EXPECT_EQ(seen.size(), count);  // gone
  // Posted messages do not pass WH_CALLWNDPROC.
  D->Pump();
  const int before = inner;
  PostMessage(w, WM_USER + 11, 0, 0);
  D->Pump();
  EXPECT_EQ(inner, before);
  EXPECT_TRUE(UnhookWindowsHookEx(other));
  EXPECT_FALSE(UnhookWindowsHookEx(other));
  DestroyWindow(w);
}

TEST_F(WinTest, RetrievalPriorities) {
  HWND w = Popup({0, 0, 100, 100}, Painter(RGB(1, 2, 3)));
  D->Pump();
  SetTimer(w, 1, 10, nullptr);
  InvalidateRect(w, nullptr, TRUE);
  TMessageTrace trace(w);
  PostMessage(w, WM_USER, 0, 0);
  D->MouseMove(50, 50);
  PostMessage(w, WM_USER + 1, 0, 0);
  // Everything pending at once: move the clock without pumping.
  D->Backend().SetNow(D->Now() + 10);
  D->Pump();
  // Posted (in order), input, paint, timer.
  EXPECT_EQ(trace.Sequence({WM_USER, WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}),
            "0x0400 0x0401 WM_MOUSEMOVE WM_PAINT WM_TIMER");
  KillTimer(w, 1);
  DestroyWindow(w);
}

TEST_F(WinTest, PeekFiltersAndNoRemove) {
  HWND a = Popup({0, 0, 10, 10});
  HWND b = Popup({0, 0, 10, 10});
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_USER + 1, 2, 0);
  PostMessage(nullptr, WM_USER + 2, 3, 0);
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  EXPECT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 2));
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 5, PM_REMOVE));
  // Posting to a dead window fails; a message posted before it died is dropped.
  PostMessage(a, WM_USER, 0, 0);
  DestroyWindow(a);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  D->Pump();
  DestroyWindow(b);
}

TEST_F(WinTest, QuitEndsGetMessageAfterPostedMessages) {
  HWND w = Popup({0, 0, 10, 10});
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER));
  // (the window's own creation paint may come first)
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  DestroyWindow(w);
}

TEST_F(WinTest, PostMessageFromAnotherThread) {
  std::vector<WPARAM> got;
  HWND w = Popup({0, 0, 10, 10}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      got.push_back(wp);
      if (wp == 99) PostQuitMessage(0);
    }
    return DefWindowProc(h, m, wp, lp);
  });
  std::thread t([w] {
    for (WPARAM i = 0; i < 100; ++i) PostMessage(w, WM_USER, i, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  t.join();
  ASSERT_EQ(got.size(), 100u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
  DestroyWindow(w);
}

TEST_F(WinTest, RegisteredMessagesAreStablePerName) {
  const UINT a = RegisterWindowMessage(u"RiDuze.Test");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"riduze.test"), a);
  EXPECT_NE(RegisterWindowMessage(u"Other"), a);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
  EXPECT_EQ(MessageToString(a), "registered 0x" + std::string("C000"));
}

TEST_F(WinTest, AWaitingLoopWithNothingScriptedGivesUp) {
  // A forgotten step must fail, not hang: the loop gets WM_QUIT.
  MSG m;
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
}
