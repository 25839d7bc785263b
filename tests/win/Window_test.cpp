// Windows: creation and destruction order, window data, the tree, geometry.

#include "WinFixture.h"

using namespace win;

TEST_F(WinTest, CreationSendsThePlatformSequence) {
  TMessageTrace trace;
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
  ASSERT_TRUE(w);
  const std::string seq = trace.Sequence();
  // Creation messages in order, then the showing.
  EXPECT_EQ(seq.rfind("WM_GETMINMAXINFO WM_NCCREATE WM_NCCALCSIZE WM_CREATE WM_SIZE WM_MOVE WM_SHOWWINDOW "
                      "WM_WINDOWPOSCHANGING",
                      0),
            0u)
      << trace.Dump();
  EXPECT_TRUE(trace.Contains(WM_ACTIVATE));
  EXPECT_TRUE(trace.Contains(WM_SETFOCUS));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  RECT c;
  GetClientRect(w, &c);
  // The plain frame: 8-pixel border, 23-pixel caption.
  EXPECT_EQ(c, (RECT{0, 0, 400 - 16, 300 - 16 - 23}));
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinTest, FailedCreationLeavesNothing) {
  for (UINT refuse : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
    int destroyed = 0;
    HWND w = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == refuse) return m == WM_NCCREATE ? FALSE : -1;
      if (m == WM_NCDESTROY) ++destroyed;
      return DefWindowProc(h, m, wp, lp);
    });
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(D->WindowCount(), 0u);
  }
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // A child needs a live parent.
  EXPECT_EQ(Make(WS_CHILD, {0, 0, 1, 1}, reinterpret_cast<HWND>(0x123456)), nullptr);
}

TEST_F(WinTest, DestructionOrderParentsFirstThenChildrenFirstAndOwnedBeforeOwner) {
  std::vector<std::string> log;
  auto logger = [&](const char* Name) {
    return [&log, Name](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_DESTROY) log.push_back(std::string("D:") + Name);
      if (m == WM_NCDESTROY) log.push_back(std::string("N:") + Name);
      return DefWindowProc(h, m, wp, lp);
    };
  };
  HWND top = Popup({0, 0, 200, 200}, logger("top"));
  HWND a = Child(top, {0, 0, 50, 50}, logger("a"));
  Child(a, {0, 0, 10, 10}, logger("a1"));
  Child(top, {60, 0, 110, 50}, logger("b"));
  HWND owned = Make(WS_POPUP | WS_VISIBLE, {10, 10, 20, 20}, top, logger("owned"));
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(D->WindowCount(), 5u);
  DestroyWindow(top);
  const std::vector<std::string> want = {"D:owned", "N:owned", "D:top", "D:a", "D:a1", "D:b",
                                         "N:a1",    "N:a",     "N:b",   "N:top"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(D->WindowCount(), 0u);
}

TEST_F(WinTest, AWindowMayDestroyItselfAndOthersFromInsideAnyMessage) {
  HWND victim = Popup({0, 0, 10, 10});
  HWND self = nullptr;
  self = Popup({20, 20, 40, 40}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      DestroyWindow(victim);
      DestroyWindow(h);
      // Still inside the message: the handle is dead, calls on it are harmless.
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 0);
      EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
      return 7;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  EXPECT_EQ(SendMessage(self, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(self));
  EXPECT_FALSE(IsWindow(victim));
  D->Pump();
}

TEST_F(WinTest, WindowDataAndProperties) {
  HWND w = Popup({0, 0, 10, 10});
  EXPECT_EQ(DWORD(GetWindowLongPtr(w, GWL_STYLE)) & WS_POPUP, WS_POPUP);
  SetWindowLongPtr(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowLongPtr(w, GWL_EXSTYLE), LONG_PTR(WS_EX_TOOLWINDOW));
  EXPECT_TRUE(SetProp(w, u"Skin", reinterpret_cast<HANDLE>(42)));
  EXPECT_EQ(GetProp(w, u"SKIN"), reinterpret_cast<HANDLE>(42));  // names compare without case
  EXPECT_EQ(RemoveProp(w, u"skin"), reinterpret_cast<HANDLE>(42));
  EXPECT_EQ(GetProp(w, u"Skin"), nullptr);
  EXPECT_TRUE(SetWindowText(w, u"Hello"));
  EXPECT_EQ(GetWindowTextStr(w), u"Hello");
  char16_t small[3];
  EXPECT_EQ(GetWindowText(w, small, 3), 2);
  EXPECT_EQ(std::u16string(small), u"He");
  EXPECT_EQ(GetClassNameStr(w), u"TestWnd");
  // Class data is shared by every window of the class.
  HWND other = Popup({0, 0, 5, 5});
  SetClassLongPtr(w, GCL_STYLE, CS_DBLCLKS);
  EXPECT_EQ(GetClassLong(other, GCL_STYLE), DWORD(CS_DBLCLKS));
  EXPECT_FALSE(UnregisterClass(u"TestWnd", nullptr));  // windows of it live
  DestroyWindow(w);
  DestroyWindow(other);
  // Stale handles are harmless misses.
  EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE), 0);
  EXPECT_EQ(GetProp(w, u"Skin"), nullptr);
  EXPECT_TRUE(UnregisterClass(u"TestWnd", nullptr));
}

TEST_F(WinTest, TreeNavigationAndCoordinates) {
  HWND top = Popup({100, 50, 300, 250});
  HWND a = Child(top, {10, 10, 60, 60});
  HWND b = Child(top, {70, 10, 120, 60});
  HWND a1 = Child(a, {5, 5, 15, 15});
  // The first child made is first (top of the z-order).
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_FALSE(IsChild(a, b));
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
  POINT p{0, 0};
  ClientToScreen(a1, &p);
  EXPECT_EQ(p, (POINT{100 + 10 + 5, 50 + 10 + 5}));
  ScreenToClient(b, &p);
  EXPECT_EQ(p, (POINT{115 - 170, 65 - 60}));
  POINT q{1, 2};
  MapWindowPoints(a1, b, &q, 1);
  EXPECT_EQ(q, (POINT{1 + 15 - 70, 2 + 15 - 10}));
  RECT wr;
  GetWindowRect(a1, &wr);
  EXPECT_EQ(wr, (RECT{115, 65, 125, 75}));
  std::vector<HWND> all;
  ForEachChildWindow(top, [&](HWND h) {
    all.push_back(h);
    return true;
  });
  EXPECT_EQ(all, (std::vector<HWND>{a, a1, b}));
  EXPECT_EQ(FindWindowEx(top, nullptr, u"TestWnd", nullptr), a);
  // Re-parenting keeps the window alive and moves it in the tree.
  SetParent(a1, b);
  EXPECT_TRUE(IsChild(b, a1));
  EXPECT_FALSE(IsChild(a, a1));
  EXPECT_EQ(SetParent(b, a1), nullptr);  // no loops
  // Enable state and WM_ENABLE.
  int enables = 0;
  HWND e = Child(top, {0, 0, 5, 5}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ENABLE) ++enables;
    return DefWindowProc(h, m, wp, lp);
  });
  EXPECT_FALSE(EnableWindow(e, FALSE));
  EXPECT_FALSE(IsWindowEnabled(e));
  EXPECT_TRUE(EnableWindow(e, TRUE));
  EXPECT_EQ(enables, 2);
  DestroyWindow(top);
}

TEST_F(WinTest, AllocatedWindowsRunAClosure) {
  int got = 0;
  HWND h = AllocateHWnd([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 5) got += int(wp);
    return DefWindowProc(w, m, wp, lp);
  });
  ASSERT_TRUE(h);
  EXPECT_FALSE(IsWindowVisible(h));
  SendMessage(h, WM_USER + 5, 3, 0);
  PostMessage(h, WM_USER + 5, 4, 0);
  D->Pump();
  EXPECT_EQ(got, 7);
  DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WinTest, SystemMetricsDescribeTheMonitors) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(r, (RECT{-8, -31, 108, 108}));
}
