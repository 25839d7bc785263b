// A randomised run: input, time, creation and destruction over a tree of
// windows whose procedures re-enter the system (send, destroy, re-parent,
// set timers, capture) from inside their messages. Nothing may crash or
// leak, and the tree must stay consistent.

#include <random>

#include "WinFixture.h"

using namespace win;

namespace {

struct TChaos {
  std::mt19937 Rng{20261213};
  std::vector<HWND> Live;
  int Depth = 0;

  int Pick(int N) { return N <= 0 ? 0 : int(Rng() % uint32_t(N)); }
  HWND Any() {
    std::vector<HWND> alive;
    for (HWND h : Live)
      if (IsWindow(h)) alive.push_back(h);
    Live = alive;
    return alive.empty() ? nullptr : alive[size_t(Pick(int(alive.size())))];
  }
};

}  // namespace

TEST_F(WinTest, RandomInputTimersAndReentrantProceduresNeitherCrashNorLeak) {
  TChaos c;
  THandler proc;
  std::function<HWND(HWND)> spawn = [&](HWND Parent) -> HWND {
    const int x = c.Pick(400), y = c.Pick(300), w = 20 + c.Pick(200), h = 20 + c.Pick(150);
    DWORD style = WS_VISIBLE | (c.Pick(2) ? WS_CLIPCHILDREN : 0) | (c.Pick(2) ? WS_CLIPSIBLINGS : 0);
    style |= Parent ? WS_CHILD : (c.Pick(3) ? WS_POPUP : WS_OVERLAPPEDWINDOW);
    HWND hw = Make(style, {x, y, x + w, y + h}, Parent, proc, c.Pick(8) == 0 ? WS_EX_TRANSPARENT : 0,
                   c.Pick(2) ? u"TestWnd" : u"TestDbl");
    if (hw) c.Live.push_back(hw);
    return hw;
  };
  proc = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (c.Depth < 6 && (m == WM_LBUTTONDOWN || m == WM_TIMER || m == WM_USER || m == WM_MOUSEMOVE || m == WM_KEYDOWN)) {
      ++c.Depth;
      switch (c.Pick(12)) {
        case 0: DestroyWindow(h); break;
        case 1:
          if (HWND o = c.Any()) DestroyWindow(o);
          break;
        case 2:
          if (HWND o = c.Any(); o && o != h) SetParent(o, c.Pick(2) ? h : nullptr);
          break;
        case 3: SendMessage(c.Any(), WM_USER, 0, 0); break;
        case 4: SetTimer(h, UINT_PTR(1 + c.Pick(3)), UINT(10 + c.Pick(50)), nullptr); break;
        case 5: KillTimer(h, UINT_PTR(1 + c.Pick(3))); break;
        case 6: SetCapture(h); break;
        case 7: ReleaseCapture(); break;
        case 8: spawn(c.Pick(2) ? h : nullptr); break;
        case 9: SetWindowPos(h, c.Pick(2) ? HWND_TOP : HWND_BOTTOM, c.Pick(300), c.Pick(300), 10 + c.Pick(200), 10 + c.Pick(200), 0); break;
        case 10: ShowWindow(h, c.Pick(2) ? SW_HIDE : SW_SHOW); break;
        default: SetFocus(c.Any()); break;
      }
      --c.Depth;
      if (!IsWindow(h)) return 0;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  for (int i = 0; i < 6; ++i) {
    HWND t = spawn(nullptr);
    for (int k = 0; k < 3 && t; ++k) spawn(t);
  }
  for (int step = 0; step < 3000; ++step) {
    switch (c.Pick(10)) {
      case 0: D->MouseMove(c.Pick(700), c.Pick(600)); break;
      case 1: D->MouseDown(); break;
      case 2: D->MouseUp(); break;
      case 3: D->KeyPress(WORD('A' + c.Pick(26))); break;
      case 4: D->AdvanceTime(UINT(c.Pick(40))); break;
      case 5: PostMessage(c.Any(), WM_USER, 0, 0); break;
      case 6:
        if (c.Live.size() < 60) spawn(c.Pick(2) ? c.Any() : nullptr);
        break;
      case 7:
        if (HWND o = c.Any()) DestroyWindow(o);
        break;
      case 8: D->Wheel(c.Pick(2) ? 120 : -120); break;
      default: D->Pump(); break;
    }
    if (step % 50 == 0) D->Pump();
  }
  D->MouseUp();
  D->Pump();
  // Every window is still in a consistent tree: children know their parent.
  std::vector<HWND> tops;
  ForEachWindow([&](HWND h) {
    tops.push_back(h);
    return true;
  });
  for (HWND t : tops)
    ForEachChildWindow(t, [&](HWND k) {
      EXPECT_TRUE(IsChild(t, k));
      return true;
    });
  for (HWND t : tops) DestroyWindow(t);
  D->Pump();
  EXPECT_EQ(LiveTimerCount(), 0u);
}
