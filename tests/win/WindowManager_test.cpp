// The window manager: move and size loops, states, z-order, activation,
// layered windows and animation, deferred positioning, monitors, settings,
// the taskbar, the plain frame and the compositor.

#include <random>

#include "WinFixture.h"
#include "tests/support/Golden.h"

using namespace win;

namespace {

// Messages of the move/size loop, to compare sequences.
const std::vector<UINT> kLoop = {WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING,  WM_SIZING,
                                 WM_WINDOWPOSCHANGED, WM_EXITSIZEMOVE, WM_CAPTURECHANGED};

RECT WindowRect(HWND W) {
  RECT r;
  GetWindowRect(W, &r);
  return r;
}

// Collects the WINDOWPOS flags of every WM_WINDOWPOSCHANGING a window gets.
struct TPosFlags {
  std::vector<UINT> Flags;
  THandler Handler() {
    return [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_WINDOWPOSCHANGING) Flags.push_back(reinterpret_cast<WINDOWPOS*>(lp)->flags);
      return DefWindowProc(h, m, wp, lp);
    };
  }
  bool Any(UINT Mask) const {
    for (UINT f : Flags)
      if ((f & Mask) == Mask) return true;
    return false;
  }
};

}  // namespace

TEST_F(WinTest, MoveLoopFromTheCaptionFollowsTheMouseAndEatsTheRelease) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
  D->Pump();
  TMessageTrace trace(w);
  D->MouseMove(300, 110);  // the caption
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(350, 160); });
  D->QueueStep([&] { D->MouseMove(400, 210); });
  D->QueueStep([&] { D->MouseUp(); });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{200, 200, 600, 500}));
  EXPECT_EQ(trace.Sequence(kLoop),
            "WM_SYSCOMMAND WM_ENTERSIZEMOVE WM_MOVING WM_WINDOWPOSCHANGED WM_MOVING WM_WINDOWPOSCHANGED "
            "WM_CAPTURECHANGED WM_EXITSIZEMOVE");
  EXPECT_FALSE(trace.Contains(WM_LBUTTONUP));
  EXPECT_FALSE(trace.Contains(WM_NCLBUTTONUP));
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(w);
}

TEST_F(WinTest, EscapeCancelsAMoveBackToTheStart) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
  D->MouseMove(300, 110);
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(500, 300); });
  D->QueueStep([&] {
    EXPECT_EQ(WindowRect(w), (RECT{300, 290, 700, 590}));
    D->KeyPress(VK_ESCAPE);
  });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 500, 400}));
  D->MouseUp();
  D->Pump();
  DestroyWindow(w);
}

TEST_F(WinTest, SizeLoopFromEachEdge) {
  struct TCase {
    POINT Grab;
    RECT Want;  // after moving the mouse by (+20, +30)
  };
  const TCase cases[] = {
      {{101, 250}, {120, 100, 500, 400}},  // left
      {{498, 250}, {100, 100, 520, 400}},  // right
      {{300, 101}, {100, 130, 500, 400}},  // top
      {{300, 398}, {100, 100, 500, 430}},  // bottom
      {{101, 101}, {120, 130, 500, 400}},  // top left
      {{498, 101}, {100, 130, 520, 400}},  // top right
      {{101, 398}, {120, 100, 500, 430}},  // bottom left
      {{498, 398}, {100, 100, 520, 430}},  // bottom right
  };
  for (const TCase& c : cases) {
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
    D->Pump();
    TMessageTrace trace(w);
    D->MouseMove(c.Grab.X, c.Grab.Y);
    D->MouseDown();
    D->QueueStep([&] { D->MouseMove(c.Grab.X + 20, c.Grab.Y + 30); });
    D->QueueStep([&] { D->MouseUp(); });
    D->Pump();
    EXPECT_EQ(WindowRect(w), c.Want) << c.Grab.X << "," << c.Grab.Y;
    EXPECT_TRUE(trace.Contains(WM_SIZING));
    EXPECT_TRUE(trace.Contains(WM_SIZE));
    DestroyWindow(w);
  }
}

TEST_F(WinTest, SizingIsClampedByTheTrackSizes) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400}, nullptr,
                [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {300, 250};
                  return DefWindowProc(h, m, wp, lp);
                });
  D->MouseMove(498, 398);
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(200, 200); });
  D->QueueStep([&] { D->MouseUp(); });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 400, 350}));
  DestroyWindow(w);
}

// Only thick-framed and overlapped windows are held to the minimum track size;
// a bordered or captioned popup (a hint, a tool tip) may be as small as it likes.
TEST_F(WinTest, OnlyThickFramedAndOverlappedWindowsKeepTheMinimumTrackSize) {
  struct TCase {
    DWORD Style;
    bool Clamped;
  };
  for (const TCase& c : {TCase{WS_POPUP | WS_BORDER, false}, TCase{WS_POPUP | WS_CAPTION, false},
                         TCase{WS_POPUP | WS_THICKFRAME, true}, TCase{WS_OVERLAPPED | WS_CAPTION, true}}) {
    SCOPED_TRACE(c.Style);
    HWND w = Make(c.Style, {0, 0, 200, 200});
    SetWindowPos(w, nullptr, 0, 0, 12, 9, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.Width() > 12 || r.Height() > 9, c.Clamped);
    DestroyWindow(w);
  }
}

TEST_F(WinTest, APopupMayStartAMoveWithoutCaptureAndTimersRunMeanwhile) {
  int ticks = 0;
  HWND w = Popup({100, 100, 200, 200}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) {
      SendMessage(h, WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE | HTCAPTION, as skinned forms do
      return 0;
    }
    if (m == WM_TIMER) ++ticks;
    return DefWindowProc(h, m, wp, lp);
  });
  SetTimer(w, 1, 10, nullptr);
  D->MouseMove(150, 150);
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(160, 170); });
  D->QueueStep([&] { D->AdvanceTime(50); });
  D->QueueStep([&] { D->MouseUp(); });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{110, 120, 210, 220}));
  EXPECT_EQ(ticks, 5);
  // With the button already up the loop ends at once.
  TMessageTrace trace(w);
  SendMessage(w, WM_SYSCOMMAND, 0xF012, 0);
  EXPECT_FALSE(trace.Contains(WM_ENTERSIZEMOVE));
  KillTimer(w, 1);
  DestroyWindow(w);
}

TEST_F(WinTest, WithoutFullWindowDraggingAnOutlineMovesUntilRelease) {
  SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
  HWND w = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, {100, 100, 300, 300}, nullptr, Painter(RGB(255, 255, 255)));
  D->Pump();
  D->MouseMove(200, 110);
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(400, 410); });
  D->QueueStep([&] {
    EXPECT_EQ(WindowRect(w), (RECT{100, 100, 300, 300}));
    // The outline's edge is drawn inverted over the desktop.
    EXPECT_NE(ScreenRGB(*D, 301, 450), ScreenRGB(*D, 150, 700));
    D->MouseUp();
  });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{300, 400, 500, 600}));
  EXPECT_EQ(ScreenRGB(*D, 350, 450), 0xFFFFFFu);
  EXPECT_EQ(ScreenRGB(*D, 150, 150), ScreenRGB(*D, 150, 700));  // nothing left behind
  DestroyWindow(w);
}

TEST_F(WinTest, MinimiseHidesOwnedWindowsWithThePlatformsFlagsAndRestoreShowsThem) {
  TPosFlags owner, owned;
  HWND o = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400}, nullptr, owner.Handler());
  HWND p = Make(WS_POPUP | WS_VISIBLE, {150, 150, 200, 200}, o, owned.Handler());
  D->Pump();
  owner.Flags.clear();
  SendMessage(o, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(o));
  EXPECT_TRUE(owner.Any(SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOCOPYBITS));
  EXPECT_TRUE(owned.Any(SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW));
  EXPECT_FALSE(IsWindowVisible(p));
  EXPECT_NE(GetActiveWindow(), o);
  SendMessage(o, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(o));
  EXPECT_TRUE(IsWindowVisible(p));
  EXPECT_EQ(WindowRect(o), (RECT{100, 100, 500, 400}));
  EXPECT_EQ(GetActiveWindow(), o);
  WINDOWPLACEMENT wp;
  GetWindowPlacement(o, &wp);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition, (RECT{100, 100, 500, 400}));
  DestroyWindow(o);
}

TEST_F(WinTest, MaximiseFillsTheWorkAreaOfTheWindowsMonitor) {
  D.reset();
  TDesktopOptions opt;
  opt.IdleGiveUpMs = 200;
  opt.Monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}, {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false}};
  D = std::make_unique<TDesktop>(opt);
  WNDCLASSEXW wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"Plain";
  RegisterClassEx(&wc);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  HWND w = CreateWindowEx(0, u"Plain", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 2000, 100, 600, 400, nullptr, nullptr,
                          nullptr, nullptr);
  HMONITOR m = MonitorFromWindow(w, MONITOR_DEFAULTTONULL);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(m, &mi));
  EXPECT_EQ(mi.rcWork, (RECT{1920, 30, 3200, 1024}));
  EXPECT_EQ(mi.dwFlags, 0u);
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  // The frame hangs over the work area's edges, as on the platform.
  EXPECT_EQ(WindowRect(w), (RECT{1920 - 8, 30 - 8, 3200 + 8, 1024 + 8}));
  ShowWindow(w, SW_RESTORE);
  EXPECT_EQ(WindowRect(w), (RECT{2000, 100, 2600, 500}));
  EXPECT_EQ(MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint({5000, 500}, MONITOR_DEFAULTTONEAREST), m);
  int count = 0;
  EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR, HDC, RECT*, LPARAM p) -> BOOL {
    ++*reinterpret_cast<int*>(p);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 2);
  DestroyWindow(w);
}

// The layout changes under running windows: the panel moves (a new work
// area), the second monitor goes away, then comes back. Maximised windows
// follow their monitor's work area, a window left on no monitor comes back
// to the primary one, and top-level windows hear what changed.
TEST_F(WinTest, MonitorLayoutChangesMoveMaximisedAndStrandedWindows) {
  const TMonitorInfo left{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true};
  const TMonitorInfo right{{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false};
  NewDesktop({left, right});
  std::vector<std::pair<UINT, WPARAM>> heard;
  auto listen = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DISPLAYCHANGE || m == WM_SETTINGCHANGE) heard.push_back({m, wp});
    return DefWindowProc(h, m, wp, lp);
  };
  HWND big = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 700, 500}, nullptr, listen);
  HWND far = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {2400, 200, 2800, 500});
  // Maximised and minimised on the second monitor: where they go back to
  // lies there too.
  HWND farMax = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {2000, 100, 2300, 300});
  HWND farMin = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {2100, 400, 2400, 600});
  ShowWindow(farMax, SW_MAXIMIZE);
  ShowWindow(farMin, SW_MINIMIZE);
  ShowWindow(big, SW_MAXIMIZE);
  EXPECT_EQ(WindowRect(big), (RECT{-8, -8, 1928, 1048}));
  const HMONITOR second = MonitorFromPoint({2000, 500}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(second, nullptr);

  // The panel moves to the top of the primary monitor.
  SystemParametersInfo(SPI_SETWORKAREA, 0, const_cast<RECT*>(&static_cast<const RECT&>(RECT{0, 60, 1920, 1080})),
                       SPIF_SENDCHANGE);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (RECT{0, 60, 1920, 1080}));
  EXPECT_EQ(WindowRect(big), (RECT{-8, 60 - 8, 1928, 1088}));
  EXPECT_EQ(heard, (std::vector<std::pair<UINT, WPARAM>>{{WM_SETTINGCHANGE, SPI_SETWORKAREA}}));

  // The second monitor is unplugged: the window that was on it comes to the
  // primary one; the desktop shrinks to one monitor.
  heard.clear();
  TMonitorInfo only = left;
  only.Work = {0, 60, 1920, 1080};
  D->SetMonitors({only});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1920);
  EXPECT_EQ(WindowRect(far), (RECT{0, 60, 400, 360}));
  EXPECT_EQ(WindowRect(big), (RECT{-8, 52, 1928, 1088}));
  EXPECT_EQ(WindowRect(farMax), (RECT{-8, 52, 1928, 1088}));
  // The gone monitor's handle finds nothing (never the one left).
  MONITORINFO gone;
  EXPECT_FALSE(GetMonitorInfo(second, &gone));
  ShowWindow(farMax, SW_RESTORE);
  ShowWindow(farMin, SW_RESTORE);
  EXPECT_EQ(WindowRect(farMax), (RECT{0, 60, 300, 260}));
  EXPECT_EQ(WindowRect(farMin), (RECT{0, 60, 300, 260}));
  DestroyWindow(farMax);
  DestroyWindow(farMin);
  EXPECT_EQ(heard, (std::vector<std::pair<UINT, WPARAM>>{{WM_DISPLAYCHANGE, 32}, {WM_SETTINGCHANGE, SPI_SETWORKAREA}}));
  EXPECT_EQ(D->Screenshot().Width(), 1920);

  // It comes back on the left, primary now, with the panel at its bottom:
  // the maximised window stays on its monitor, which is now the second.
  heard.clear();
  const TMonitorInfo newLeft{{-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, true};
  only.Primary = false;
  D->SetMonitors({only, newLeft});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(MonitorFromWindow(big, MONITOR_DEFAULTTONULL), MonitorFromPoint({100, 100}, MONITOR_DEFAULTTONULL));
  EXPECT_EQ(WindowRect(big), (RECT{-8, 52, 1928, 1088}));
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({-5, 5}, MONITOR_DEFAULTTONULL), &mi));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(heard.size(), 2u);
  // Restoring brings the window back to where it was before it was maximised.
  ShowWindow(big, SW_RESTORE);
  EXPECT_EQ(WindowRect(big), (RECT{100, 100, 700, 500}));

  // Nothing changes: nothing is heard; an empty layout or empty monitors
  // are ignored, a work area outside its monitor becomes the monitor.
  heard.clear();
  D->SetMonitors({only, newLeft});
  D->SetMonitors({});
  D->SetMonitors({{{0, 0, 0, 0}, {0, 0, 0, 0}, true}});
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  D->SetMonitors({{{0, 0, 800, 600}, {900, 0, 1000, 100}, false}});
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({5, 5}, MONITOR_DEFAULTTONULL), &mi));
  EXPECT_EQ(mi.rcWork, (RECT{0, 0, 800, 600}));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  DestroyWindow(big);
  DestroyWindow(far);
}

TEST_F(WinTest, ZOrderTopmostBandOwnedWindowsAndInsertAfter) {
  auto order = [] {
    std::vector<HWND> v;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  HWND a = Popup({0, 0, 10, 10});
  HWND b = Popup({0, 0, 10, 10});
  HWND t = Popup({0, 0, 10, 10}, nullptr, WS_EX_TOPMOST);
  HWND owned = Make(WS_POPUP | WS_VISIBLE, {0, 0, 5, 5}, a);
  EXPECT_EQ(order(), (std::vector<HWND>{t, owned, b, a}));
  // Raising the owner raises its owned window above it.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{t, owned, a, b}));
  // A normal window cannot go above the topmost band with HWND_TOP...
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order().front(), t);
  // ...but joins it with HWND_TOPMOST, and leaves it with HWND_NOTOPMOST.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order().front(), b);
  EXPECT_TRUE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{t, b, owned, a}));
  // Insert after a window; an owned window placed just below its owner stays there.
  SetWindowPos(owned, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{t, b, a, owned}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order().back(), b);
  for (HWND h : {a, b, t}) DestroyWindow(h);
}

TEST_F(WinTest, ActivationMessagesAndTheNextWindowWhenTheActiveOneGoes) {
  HWND a = Popup({0, 0, 10, 10});
  HWND b = Popup({20, 0, 30, 10});
  EXPECT_EQ(GetActiveWindow(), b);
  TMessageTrace trace;
  SetActiveWindow(a);
  EXPECT_EQ(trace.Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
            "WM_NCACTIVATE WM_ACTIVATE WM_NCACTIVATE WM_ACTIVATE WM_KILLFOCUS WM_SETFOCUS");
  EXPECT_EQ(trace.Entries().front().Wnd, b);
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  trace.Clear();
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(trace.Count(WM_ACTIVATEAPP), 1u);
  DestroyWindow(a);
}

TEST_F(WinTest, DeferredPositioningIsOneBatch) {
  HWND a = Popup({0, 0, 10, 10});
  HWND b = Popup({20, 0, 30, 10});
  TMessageTrace trace;
  HDWP d = BeginDeferWindowPos(2);
  d = DeferWindowPos(d, a, nullptr, 100, 100, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  d = DeferWindowPos(d, b, nullptr, 200, 100, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(EndDeferWindowPos(d));
  EXPECT_EQ(trace.Sequence({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            "WM_WINDOWPOSCHANGING WM_WINDOWPOSCHANGING WM_WINDOWPOSCHANGED WM_WINDOWPOSCHANGED");
  EXPECT_EQ(WindowRect(a), (RECT{100, 100, 150, 150}));
  EXPECT_EQ(WindowRect(b), (RECT{200, 100, 250, 150}));
  // A dead window fails the batch.
  d = BeginDeferWindowPos(1);
  EXPECT_EQ(DeferWindowPos(d, reinterpret_cast<HWND>(0x7777), nullptr, 0, 0, 1, 1, 0), nullptr);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(WinTest, LayeredWindowsShowTheirAlphaAndLetTransparentPixelsThrough) {
  HWND below = Popup({0, 0, 100, 100}, Painter(RGB(0, 0, 255)), WS_EX_NOACTIVATE);
  HWND l = Popup({0, 0, 100, 100}, Painter(RGB(255, 0, 0)), WS_EX_LAYERED | WS_EX_NOACTIVATE);
  D->Pump();
  EXPECT_EQ(ScreenRGB(*D, 50, 50), 0xFF0000u);
  SetLayeredWindowAttributes(l, 0, 128, LWA_ALPHA);
  EXPECT_EQ(ScreenRGB(*D, 50, 50), 0x80007Fu);
  // Per-pixel alpha: left half opaque green, right half transparent.
  gr32::TBitmap32 img;
  img.SetSize(100, 100);
  img.Clear(0);
  img.FillRect(0, 0, 50, 100, 0xFF00FF00);
  {
    TBitmapDC dc(&img);
    POINT dst{0, 0}, src{0, 0};
    SIZE size{100, 100};
    BLENDFUNCTION bf;
    bf.AlphaFormat = AC_SRC_ALPHA;
    EXPECT_FALSE(UpdateLayeredWindow(l, nullptr, &dst, &size, dc.Handle(), &src, 0, &bf, ULW_ALPHA));  // attributes set
    SetWindowLongPtr(l, GWL_EXSTYLE, GetWindowLongPtr(l, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    SetWindowLongPtr(l, GWL_EXSTYLE, GetWindowLongPtr(l, GWL_EXSTYLE) | WS_EX_LAYERED);
    EXPECT_EQ(ScreenRGB(*D, 50, 50), 0xFF0000u);  // the surface's contents were kept
    EXPECT_TRUE(UpdateLayeredWindow(l, nullptr, &dst, &size, dc.Handle(), &src, 0, &bf, ULW_ALPHA));
  }
  EXPECT_EQ(ScreenRGB(*D, 25, 50), 0x00FF00u);
  EXPECT_EQ(ScreenRGB(*D, 75, 50), 0x0000FFu);
  EXPECT_EQ(WindowFromPoint({25, 50}), l);
  EXPECT_EQ(WindowFromPoint({75, 50}), below);
  DestroyWindow(l);
  DestroyWindow(below);
}

TEST_F(WinTest, AnimateWindowBlendsOverTimeOnTheClock) {
  HWND w = Make(WS_POPUP, {0, 0, 100, 100}, nullptr, Painter(RGB(255, 255, 255)));
  std::vector<uint32_t> reds;
  D->SetFrameHook([&] { reds.push_back(ScreenRGB(*D, 50, 50) >> 16); });
  const uint64_t t0 = D->Now();
  EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND));
  EXPECT_EQ(D->Now() - t0, 200u);
  ASSERT_EQ(reds.size(), 20u);
  for (size_t i = 1; i < reds.size(); ++i) EXPECT_GE(reds[i], reds[i - 1]);
  EXPECT_LT(reds.front(), 0x60u);
  EXPECT_EQ(reds.back(), 0xFFu);
  EXPECT_TRUE(IsWindowVisible(w));
  reds.clear();
  EXPECT_TRUE(AnimateWindow(w, 100, AW_HIDE | AW_SLIDE | AW_HOR_POSITIVE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(AnimateWindow(w, 100, AW_HIDE | AW_BLEND));  // already hidden
  D->SetFrameHook(nullptr);
  DestroyWindow(w);
}

TEST_F(WinTest, SettingsAndTheTaskbar) {
  BOOL on = TRUE;
  SystemParametersInfo(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(uintptr_t(FALSE)), 0);
  SystemParametersInfo(SPI_GETMENUFADE, 0, &on, 0);
  EXPECT_FALSE(on);
  ANIMATIONINFO ai;
  ai.iMinAnimate = 0;
  int changes = 0;
  HWND w = Popup({0, 0, 10, 10}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_SETTINGCHANGE && wp == SPI_SETANIMATION) ++changes;
    return DefWindowProc(h, m, wp, lp);
  });
  SystemParametersInfo(SPI_SETANIMATION, sizeof ai, &ai, SPIF_SENDCHANGE);
  EXPECT_EQ(changes, 1);
  ai.iMinAnimate = 1;
  SystemParametersInfo(SPI_GETANIMATION, sizeof ai, &ai, 0);
  EXPECT_EQ(ai.iMinAnimate, 0);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1040}));
  // Taskbar buttons: unowned or WS_EX_APPWINDOW, never a tool window.
  HWND tool = Popup({0, 0, 10, 10}, nullptr, WS_EX_TOOLWINDOW);
  HWND owned = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, w);
  HWND ownedApp = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, w, nullptr, WS_EX_APPWINDOW);
  const std::vector<HWND> bar = TaskbarWindows();
  EXPECT_EQ(std::count(bar.begin(), bar.end(), w), 1);
  EXPECT_EQ(std::count(bar.begin(), bar.end(), tool), 0);
  EXPECT_EQ(std::count(bar.begin(), bar.end(), owned), 0);
  EXPECT_EQ(std::count(bar.begin(), bar.end(), ownedApp), 1);
  ShowWindow(w, SW_HIDE);
  const std::vector<HWND> after = TaskbarWindows();
  EXPECT_EQ(std::count(after.begin(), after.end(), w), 0);
  DestroyWindow(w);
  DestroyWindow(tool);
}

TEST_F(WinTest, ThePlainFrame) {
  D.reset();
  TDesktopOptions opt;
  opt.IdleGiveUpMs = 200;
  opt.Monitors = {{{0, 0, 420, 330}, {0, 0, 420, 330}, true}};
  D = std::make_unique<TDesktop>(opt);
  WNDCLASSEXW wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"Plain";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  RegisterClassEx(&wc);
  HWND inactive = CreateWindowEx(0, u"Plain", u"Inactive window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 260, 140,
                                 nullptr, nullptr, nullptr, nullptr);
  HWND active = CreateWindowEx(0, u"Plain", u"Active window with a long title that is cut",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 140, 120, 270, 160, nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowEx(WS_EX_TOOLWINDOW, u"Plain", u"Tool", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20,
                               200, 110, 100, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(active);
  D->Pump();
  ExpectMatchesGolden(D->Screenshot(), "win/plain_frame", 24, 0.01);
  for (HWND h : {inactive, active, dialog}) DestroyWindow(h);
}

TEST_F(WinTest, IncrementalCompositionEqualsAFullOne) {
  std::mt19937 rng(1213);
  auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  auto colour = [&] {  // (arguments are evaluated in no fixed order)
    const int r = pick(256), g = pick(256), b = pick(256);
    return RGB(r, g, b);
  };
  std::vector<HWND> wins;
  for (int i = 0; i < 12; ++i) {
    const int x = pick(1600), y = pick(800), w = 50 + pick(500), h = 50 + pick(400);
    const COLORREF c = RGB(pick(256), pick(256), pick(256));
    DWORD ex = WS_EX_NOACTIVATE;
    if (i % 4 == 0) ex |= WS_EX_LAYERED;
    HWND hw = Popup({x, y, x + w, y + h}, Painter(c), ex);
    if (i % 4 == 0) SetLayeredWindowAttributes(hw, 0, BYTE(60 + pick(190)), LWA_ALPHA);
    if (i % 5 == 0) SetWindowRgn(hw, CreateEllipticRgn(0, 0, w, h), FALSE);
    wins.push_back(hw);
  }
  // Children that repaint in part in a colour that changes, some with a DC
  // of their own, some overlapping a sibling.
  std::vector<HWND> kids;
  std::vector<std::unique_ptr<COLORREF>> inks;
  for (int i = 0; i < 16; ++i) {
    inks.push_back(std::make_unique<COLORREF>(colour()));
    const int x = pick(200), y = pick(150), w = 10 + pick(150), h = 10 + pick(120);
    kids.push_back(Make(WS_CHILD | WS_VISIBLE | (i % 2 ? WS_CLIPSIBLINGS : 0), {x, y, x + w, y + h},
                        wins[size_t(i) % wins.size()], PainterOf(inks.back().get()), 0, i % 3 ? u"TestWnd" : u"TestOwn"));
  }
  D->Pump();
  gr32::TBitmap32 full;
  for (int step = 0; step < 120; ++step) {
    HWND w = wins[size_t(pick(int(wins.size())))];
    const size_t k = size_t(pick(int(kids.size())));
    const RECT part{pick(60), pick(60), 60 + pick(100), 60 + pick(80)};  // may reach past the child
    switch (pick(7)) {
      case 0: SetWindowPos(w, nullptr, pick(1700), pick(900), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); break;
      case 1: SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); break;
      case 2: ShowWindow(w, IsWindowVisible(w) ? SW_HIDE : SW_SHOWNA); break;
      case 3: SetWindowPos(w, nullptr, 0, 0, 40 + pick(400), 40 + pick(300), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); break;
      case 4:  // a child repaints a part
        *inks[k] = colour();
        InvalidateRect(kids[k], &part, FALSE);
        break;
      case 5: {  // a child draws outside a paint, with its own DC or a cache DC
        HDC dc = GetDC(kids[k]);
        HBRUSH b = CreateSolidBrush(colour());
        FillRect(dc, &part, b);
        DeleteObject(b);
        ReleaseDC(kids[k], dc);
        break;
      }
      default: {  // a child or a window scrolls a part
        const HWND s = pick(2) ? kids[k] : w;
        const int dx = pick(21) - 10, dy = pick(21) - 10;
        ScrollWindowEx(s, dx, dy, &part, nullptr, nullptr, nullptr, SW_INVALIDATE);
        break;
      }
    }
    D->Pump();
    const gr32::TBitmap32& inc = D->Screenshot();
    D->ScreenshotFromScratch(full);
    ASSERT_EQ(inc.Width(), full.Width());
    int differ = 0;
    for (int y = 0; y < full.Height(); y += 3)
      for (int x = 0; x < full.Width(); x += 3) differ += inc.Pixel(x, y) != full.Pixel(x, y);
    ASSERT_EQ(differ, 0) << "step " << step;
  }
  for (HWND h : wins) DestroyWindow(h);
}

TEST_F(WinTest, CancelModeEndsAMoveAndCaptionDoubleClickMaximises) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
  D->Pump();
  D->MouseMove(300, 110);
  D->MouseDown();
  D->QueueStep([&] { D->MouseMove(350, 150); });
  D->QueueStep([&] { SendMessage(w, WM_CANCELMODE, 0, 0); });
  D->QueueStep([&] { D->MouseMove(360, 160); });
  D->Pump();
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 500, 400}));  // cancelled: back at the start
  D->MouseUp();
  D->Pump();
  // Double click on the caption: maximise, and again: restore.
  D->AdvanceTime(1000);
  D->Click(300, 110);
  D->Click(300, 110);
  D->Pump();
  EXPECT_TRUE(IsZoomed(w));
  D->AdvanceTime(1000);
  D->Click(300, 10);
  D->Click(300, 10);
  D->Pump();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 500, 400}));
  // The close glyph: press and release over it closes the window.
  D->Click(480, 110);
  D->Pump();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinTest, TheScreenDCReadsTheComposedScreen) {
  HWND w = Popup({10, 10, 60, 60}, Painter(RGB(0, 200, 0)));
  D->Pump();
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 30, 30), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(screen, 100, 100) & 0xFFFFFF, COLORREF(0x4A3A2B));  // the desktop's colour ($2B3A4A as BGR)
  ReleaseDC(nullptr, screen);
  // A frame change recalculates the client area; a plain move does not.
  TMessageTrace trace(w);
  SetWindowPos(w, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(trace.Contains(WM_NCCALCSIZE));
  EXPECT_TRUE(trace.Contains(WM_MOVE));
  EXPECT_FALSE(trace.Contains(WM_SIZE));
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_TRUE(trace.Contains(WM_NCCALCSIZE));
  DestroyWindow(w);
}
