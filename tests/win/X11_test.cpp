// The X11 backend against a private Xvfb server: windows appear where the
// desktop has them, in its stacking order, with its pixels; input made with
// XTEST on a second connection reaches the window procedures.

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

#ifndef RD_HAVE_X11

TEST(X11Backend, NeedsXlib) {
  GTEST_SKIP() << "built without the X11 development files";
}

#else

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/backend/x11/X11Backend.h"

// The X headers after the window system's: their macros (None, True...)
// would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A private X server for one test. Xvfb picks a free display number itself
// (-displayfd), so tests running in parallel never share one.
class TXvfb {
 public:
  ~TXvfb() { Stop(); }

  bool Start(std::string& Why) {
    int fds[2];
    if (pipe(fds) != 0) {
      Why = "no pipe";
      return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(),  "-screen", "0",
                          "1024x768x24", "-br",        "-nolisten", "tcp",     nullptr};
    const int rc = posix_spawnp(&FPid, "Xvfb", &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      FPid = -1;
      Why = "Xvfb is not installed";
      return false;
    }
    // The display number arrives once the server accepts connections.
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
      Why = "Xvfb did not start";
      Stop();
      return false;
    }
    FName = ":" + number;
    return true;
  }

  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(3);
    int status;
    while (waitpid(FPid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &status, 0);
        break;
      }
      usleep(10000);
    }
    FPid = -1;
  }

  const std::string& Name() const { return FName; }

 private:
  pid_t FPid = -1;
  std::string FName;
};

// XTEST, loaded at run time so that the library links nothing for tests.
struct TXTest {
  void* Lib = nullptr;
  decltype(&XTestFakeMotionEvent) Motion = nullptr;
  decltype(&XTestFakeButtonEvent) Button = nullptr;
  decltype(&XTestFakeKeyEvent) Key = nullptr;

  bool Load() {
    Lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!Lib) return false;
    Motion = reinterpret_cast<decltype(Motion)>(dlsym(Lib, "XTestFakeMotionEvent"));
    Button = reinterpret_cast<decltype(Button)>(dlsym(Lib, "XTestFakeButtonEvent"));
    Key = reinterpret_cast<decltype(Key)>(dlsym(Lib, "XTestFakeKeyEvent"));
    return Motion && Button && Key;
  }
  ~TXTest() {
    if (Lib) dlclose(Lib);
  }
};

// What the probe windows saw.
struct TProbe {
  win::COLORREF Fill = win::RGB(255, 0, 0);
  bool Clicked = false;
  win::POINT ClickAt{-1, -1};
  int Wheel = 0;
  std::vector<win::WPARAM> KeysDown;
  std::vector<win::WPARAM> KeysUp;
  std::u16string Chars;
};

win::LRESULT ProbeProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  auto* p = reinterpret_cast<TProbe*>(win::GetWindowLongPtr(Wnd, win::GWL_USERDATA));
  switch (Msg) {
    case win::WM_NCCREATE: {
      auto* cs = reinterpret_cast<win::CREATESTRUCTW*>(LParam);
      win::SetWindowLongPtr(Wnd, win::GWL_USERDATA, reinterpret_cast<win::LONG_PTR>(cs->lpCreateParams));
      return win::DefWindowProc(Wnd, Msg, WParam, LParam);
    }
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps;
      win::HDC dc = win::BeginPaint(Wnd, &ps);
      win::RECT r;
      win::GetClientRect(Wnd, &r);
      win::HBRUSH b = win::CreateSolidBrush(p->Fill);
      win::FillRect(dc, &r, b);
      win::DeleteObject(b);
      win::EndPaint(Wnd, &ps);
      return 0;
    }
    case win::WM_LBUTTONDOWN:
      p->Clicked = true;
      p->ClickAt = win::PointFromLParam(LParam);
      p->Fill = win::RGB(0, 0, 255);
      win::InvalidateRect(Wnd, nullptr, win::TRUE);
      return 0;
    case win::WM_MOUSEWHEEL:
      p->Wheel += win::GET_WHEEL_DELTA_WPARAM(WParam);
      return 0;
    case win::WM_KEYDOWN:
      p->KeysDown.push_back(WParam);
      return 0;
    case win::WM_KEYUP:
      p->KeysUp.push_back(WParam);
      return 0;
    case win::WM_CHAR:
      p->Chars.push_back(char16_t(WParam));
      return 0;
    default:
      return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

class X11Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) FOldDisplay = d;
    FHadDisplay = std::getenv("DISPLAY") != nullptr;
    std::string why;
    if (!FServer.Start(why)) GTEST_SKIP() << why;
    if (!FXTest.Load()) GTEST_SKIP() << "libXtst is not installed";
    setenv("DISPLAY", FServer.Name().c_str(), 1);
    if (NoShm()) {
      setenv("RD_X11_NOSHM", "1", 1);
    } else {
      unsetenv("RD_X11_NOSHM");
    }
    FInput = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(FInput, nullptr);
    win::TDesktopOptions o;
    o.Backend = win::TBackendKind::X11;
    D = std::make_unique<win::TDesktop>(o);
    ASSERT_FALSE(D->Backend().Virtual()) << "the X11 backend did not connect";
    X = dynamic_cast<win::TX11Backend*>(&D->Backend());
    ASSERT_NE(X, nullptr);
    if (NoShm()) {
      EXPECT_FALSE(X->UsesShm());
    }
    win::WNDCLASSEXW wc;
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = u"Probe";
    win::RegisterClassEx(&wc);
  }

  virtual bool NoShm() const { return false; }

  void TearDown() override {
    D.reset();
    unsetenv("RD_X11_NOSHM");
    // Later tests in this process must not find the server that is going.
    if (FHadDisplay) {
      setenv("DISPLAY", FOldDisplay.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
    if (FInput) XCloseDisplay(FInput);
    FServer.Stop();
  }

  win::HWND Make(TProbe& P, win::RECT R, win::DWORD Style = win::WS_POPUP | win::WS_VISIBLE) {
    return win::CreateWindowEx(0, u"Probe", u"probe", Style, R.Left, R.Top, R.Width(), R.Height(), nullptr,
                               nullptr, nullptr, &P);
  }

  // Runs the desktop's real loop (and pushes its pixels) until Done, at most 5 s.
  bool RunUntil(const std::function<bool()>& Done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
      D->AdvanceTime(10);
      X->Flush();
      if (Done()) return true;
    }
    return Done();
  }

  // The screen's pixel as the server shows it, 0xRRGGBB.
  uint32_t ScreenPixel(int Px, int Py) {
    XImage* img = XGetImage(FInput, DefaultRootWindow(FInput), Px, Py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xDEADBEEF;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return uint32_t(p & 0xFFFFFF);
  }

  void Click(int Px, int Py) {
    FXTest.Motion(FInput, 0, Px, Py, CurrentTime);
    FXTest.Button(FInput, 1, True, CurrentTime);
    FXTest.Button(FInput, 1, False, CurrentTime);
    XFlush(FInput);
  }

  void Key(KeySym Sym, bool Down) {
    FXTest.Key(FInput, XKeysymToKeycode(FInput, Sym), Down ? True : False, CurrentTime);
    XFlush(FInput);
  }

  TXvfb FServer;  // first made, last gone
  std::string FOldDisplay;
  bool FHadDisplay = false;
  TXTest FXTest;
  Display* FInput = nullptr;  // the test's own connection: input and reading pixels back
  std::unique_ptr<win::TDesktop> D;
  win::TX11Backend* X = nullptr;
};

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Both ways of sending pixels: shared memory (when the server can attach it)
// and XPutImage.
class X11BackendPush : public X11Backend, public ::testing::WithParamInterface<bool> {
 protected:
  bool NoShm() const override { return GetParam(); }
};

TEST_P(X11BackendPush, WindowShowsItsPixelsAndTakesClicksWheelAndKeys) {
  // The monitor is the server's screen.
  win::RECT screen;
  win::GetWindowRect(win::GetDesktopWindow(), &screen);
  EXPECT_EQ(screen, (win::RECT{0, 0, 1024, 768}));

  TProbe p;
  const win::RECT at{100, 80, 300, 230};
  win::HWND h = Make(p, at);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(RunUntil([&] { return ScreenPixel(150, 120) == kRed; })) << std::hex << ScreenPixel(150, 120);
  // The server is local: shared memory attaches (unless turned off).
  EXPECT_EQ(X->UsesShm(), !NoShm());
  // Exactly the window's rectangle: its corners are red, just outside is not.
  EXPECT_EQ(ScreenPixel(at.Left, at.Top), kRed);
  EXPECT_EQ(ScreenPixel(at.Right - 1, at.Bottom - 1), kRed);
  EXPECT_NE(ScreenPixel(at.Left - 1, at.Top), kRed);
  EXPECT_NE(ScreenPixel(at.Right, at.Bottom - 1), kRed);
  // No window manager decorations: the X window is the window.
  Window xw = X->XWindowOf(h);
  ASSERT_NE(xw, 0u);
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(FInput, xw, &wa));
  EXPECT_EQ(wa.override_redirect, True);  // a popup
  EXPECT_EQ(wa.width, at.Width());
  EXPECT_EQ(wa.height, at.Height());

  Click(at.Left + 30, at.Top + 20);
  ASSERT_TRUE(RunUntil([&] { return p.Clicked; }));
  EXPECT_EQ(p.ClickAt, (win::POINT{30, 20}));
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(150, 120) == kBlue; })) << std::hex << ScreenPixel(150, 120);
  EXPECT_EQ(ScreenPixel(at.Right - 1, at.Bottom - 1), kBlue);

  FXTest.Button(FInput, 5, True, CurrentTime);  // one notch towards the user
  FXTest.Button(FInput, 5, False, CurrentTime);
  XFlush(FInput);
  EXPECT_TRUE(RunUntil([&] { return p.Wheel != 0; }));
  EXPECT_EQ(p.Wheel, -win::WHEEL_DELTA);

  // Keys: 'a', then shift + 'b', F5 and ','. Letters are typed once (by
  // TranslateMessage), F5 types nothing, ',' comes from the input method.
  win::SetFocus(h);
  Key(XK_a, true);
  Key(XK_a, false);
  Key(XK_Shift_L, true);
  Key(XK_b, true);
  Key(XK_b, false);
  Key(XK_Shift_L, false);
  Key(XK_F5, true);
  Key(XK_F5, false);
  Key(XK_comma, true);  // no virtual key: the input method's text
  Key(XK_comma, false);
  EXPECT_TRUE(RunUntil([&] { return p.KeysUp.size() >= 4 && p.Chars.size() >= 3; }));
  D->AdvanceTime(50);
  EXPECT_EQ(p.KeysDown, (std::vector<win::WPARAM>{'A', win::VK_SHIFT, 'B', win::VK_F5}));
  EXPECT_EQ(p.KeysUp, (std::vector<win::WPARAM>{'A', 'B', win::VK_SHIFT, win::VK_F5}));
  EXPECT_EQ(p.Chars, u"aB,");

  win::DestroyWindow(h);
  X->Flush();
  EXPECT_EQ(X->XWindowOf(h), 0u);
  EXPECT_NE(ScreenPixel(150, 120), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Shm, X11BackendPush, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) {
                           return I.param ? "XPutImage" : "Shm";
                         });

// A window that keeps its own DC and draws outside WM_PAINT: every drawing
// reaches the X window, not only the first.
TEST_F(X11Backend, OwnDCDrawingReachesTheXWindow) {
  win::WNDCLASSEXW wc;
  wc.style = win::CS_OWNDC;
  wc.lpfnWndProc = win::DefWindowProc;
  wc.lpszClassName = u"OwnProbe";
  win::RegisterClassEx(&wc);
  win::HWND h = win::CreateWindowEx(0, u"OwnProbe", u"", win::WS_POPUP | win::WS_VISIBLE, 100, 80, 200, 150, nullptr,
                                    nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  const std::pair<win::COLORREF, uint32_t> inks[] = {
      {win::RGB(255, 0, 0), kRed}, {win::RGB(0, 0, 255), kBlue}, {win::RGB(0, 255, 0), kGreen}};
  for (const auto& [ink, shown] : inks) {
    win::HDC dc = win::GetDC(h);
    win::HBRUSH b = win::CreateSolidBrush(ink);
    win::RECT r{0, 0, 200, 150};
    win::FillRect(dc, &r, b);
    win::DeleteObject(b);
    win::ReleaseDC(h, dc);
    EXPECT_TRUE(RunUntil([&] { return ScreenPixel(150, 120) == shown; })) << std::hex << ScreenPixel(150, 120);
  }
  win::DestroyWindow(h);
}

TEST_F(X11Backend, StackingAndGeometryFollowTheDesktop) {
  TProbe a, b;
  a.Fill = win::RGB(0, 255, 0);
  // An overlapped window (undecorated through the window manager hints)
  // under a popup made later.
  win::HWND ha = Make(a, {100, 100, 300, 300}, win::WS_OVERLAPPED | win::WS_VISIBLE);
  win::HWND hb = Make(b, {200, 200, 400, 400});
  ASSERT_TRUE(ha && hb);
  ASSERT_TRUE(RunUntil([&] { return ScreenPixel(250, 250) == kRed && ScreenPixel(150, 150) == kGreen; }))
      << std::hex << ScreenPixel(250, 250) << " " << ScreenPixel(150, 150);

  // The X focus given to a window (as a window manager does) activates it.
  XSetInputFocus(FInput, X->XWindowOf(hb), RevertToParent, CurrentTime);
  XFlush(FInput);
  EXPECT_TRUE(RunUntil([&] { return win::GetActiveWindow() == hb; }));
  XSetInputFocus(FInput, X->XWindowOf(ha), RevertToParent, CurrentTime);
  XFlush(FInput);
  EXPECT_TRUE(RunUntil([&] { return win::GetActiveWindow() == ha; }));

  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(FInput, X->XWindowOf(ha), &wa));
  EXPECT_EQ(wa.override_redirect, False);
  Atom motif = XInternAtom(FInput, "_MOTIF_WM_HINTS", True);
  ASSERT_NE(motif, 0u);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(FInput, X->XWindowOf(ha), motif, 0, 5, False, AnyPropertyType, &type, &format,
                               &n, &after, &data),
            Success);
  ASSERT_EQ(n, 5u);
  const long* hints = reinterpret_cast<const long*>(data);
  EXPECT_EQ(hints[0] & 2, 2);  // decorations given...
  EXPECT_EQ(hints[2], 0);      // ...as none
  XFree(data);

  // Bringing the lower window to the top shows it in the overlap.
  win::SetWindowPos(ha, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(250, 250) == kGreen; })) << std::hex << ScreenPixel(250, 250);

  // Moving and sizing: the pixels go with the window.
  win::SetWindowPos(hb, nullptr, 500, 400, 100, 50, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(599, 449) == kRed && ScreenPixel(350, 350) != kRed; }))
      << std::hex << ScreenPixel(599, 449) << " " << ScreenPixel(350, 350);
  EXPECT_NE(ScreenPixel(600, 449), kRed);

  // A window region shapes the X window: outside it the screen shows through.
  win::SetWindowRgn(hb, win::CreateRectRgn(0, 0, 50, 50), win::TRUE);
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(520, 420) == kRed && ScreenPixel(570, 420) != kRed; }))
      << std::hex << ScreenPixel(520, 420) << " " << ScreenPixel(570, 420);

  // Hiding unmaps; the window below shows through.
  win::ShowWindow(ha, win::SW_HIDE);
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(150, 150) != kGreen; }));
  ASSERT_TRUE(XGetWindowAttributes(FInput, X->XWindowOf(ha), &wa));
  EXPECT_EQ(wa.map_state, IsUnmapped);

  win::DestroyWindow(ha);
  win::DestroyWindow(hb);
}

TEST_F(X11Backend, LayeredWindowsCarryTheirAlpha) {
  if (!X->HasArgbVisual()) GTEST_SKIP() << "the server has no ARGB visual";
  TProbe p;
  win::HWND h = win::CreateWindowEx(win::WS_EX_LAYERED, u"Probe", u"probe", win::WS_POPUP, 100, 100, 100, 100,
                                    nullptr, nullptr, nullptr, &p);
  ASSERT_NE(h, nullptr);
  win::SetLayeredWindowAttributes(h, 0, 128, win::LWA_ALPHA);
  win::ShowWindow(h, win::SW_SHOWNOACTIVATE);
  // No compositing manager runs: the screen shows the premultiplied pixels
  // themselves (red at half alpha over the black root).
  auto near = [](uint32_t A, uint32_t B) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF)) > 2) return false;
    return true;
  };
  EXPECT_TRUE(RunUntil([&] { return near(ScreenPixel(150, 150), 0x800000); }))
      << std::hex << ScreenPixel(150, 150);
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(FInput, X->XWindowOf(h), &wa));
  EXPECT_EQ(wa.depth, 32);

  // Per-pixel alpha: the left half opaque green, the right half transparent.
  gr32::TBitmap32 img;
  img.SetSize(100, 100);
  img.Clear(0);
  img.FillRect(0, 0, 50, 100, 0xFF00FF00);
  win::SetWindowLongPtr(h, win::GWL_EXSTYLE, 0);
  win::SetWindowLongPtr(h, win::GWL_EXSTYLE, win::WS_EX_LAYERED);
  {
    win::TBitmapDC dc(&img);
    win::POINT dst{100, 100}, src{0, 0};
    win::SIZE size{100, 100};
    win::BLENDFUNCTION bf;
    bf.AlphaFormat = win::AC_SRC_ALPHA;
    ASSERT_TRUE(win::UpdateLayeredWindow(h, nullptr, &dst, &size, dc.Handle(), &src, 0, &bf, win::ULW_ALPHA));
  }
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(125, 150) == kGreen && ScreenPixel(175, 150) == 0; }))
      << std::hex << ScreenPixel(125, 150) << " " << ScreenPixel(175, 150);
  win::SetWindowLongPtr(h, win::GWL_EXSTYLE, 0);
  win::SetWindowLongPtr(h, win::GWL_EXSTYLE, win::WS_EX_LAYERED);

  // Opaque again: an ordinary window, full red.
  win::SetLayeredWindowAttributes(h, 0, 255, win::LWA_ALPHA);
  EXPECT_TRUE(RunUntil([&] { return ScreenPixel(150, 150) == kRed; })) << std::hex << ScreenPixel(150, 150);
  ASSERT_TRUE(XGetWindowAttributes(FInput, X->XWindowOf(h), &wa));
  EXPECT_EQ(wa.depth, 24);
  win::DestroyWindow(h);
}

// The work area follows what a window manager publishes on the root window
// (_NET_WORKAREA for the current desktop): the test plays the window
// manager on its own connection. A maximised window takes the new area.
TEST_F(X11Backend, TheWorkAreaFollowsTheWindowManager) {
  auto work = [] {
    win::RECT r{};
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &r, 0);
    return r;
  };
  EXPECT_EQ(work(), (win::RECT{0, 0, 1024, 768}));  // no window manager yet: the whole screen
  TProbe p;
  win::HWND h = Make(p, {100, 100, 400, 300}, win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE);
  ASSERT_TRUE(h);
  win::ShowWindow(h, win::SW_MAXIMIZE);
  std::vector<win::UINT> heard;
  const Atom area = XInternAtom(FInput, "_NET_WORKAREA", False);
  const Atom current = XInternAtom(FInput, "_NET_CURRENT_DESKTOP", False);
  const Window root = DefaultRootWindow(FInput);
  auto publish = [&](Atom Name, std::vector<long> Values) {
    XChangeProperty(FInput, root, Name, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Values.data()), int(Values.size()));
    XFlush(FInput);
  };
  // Two desktops: a panel at the top on the first, none on the second.
  publish(area, {0, 32, 1024, 736, 0, 0, 1024, 768});
  ASSERT_TRUE(RunUntil([&] { return work() == win::RECT{0, 32, 1024, 768}; }));
  win::RECT wr;
  win::GetWindowRect(h, &wr);
  EXPECT_EQ(wr.Top, 32 - 8);  // the frame hangs over the work area's edges
  EXPECT_EQ(wr.Bottom, 768 + 8);
  publish(current, {1});
  ASSERT_TRUE(RunUntil([&] { return work() == win::RECT{0, 0, 1024, 768}; }));
  publish(current, {0});
  ASSERT_TRUE(RunUntil([&] { return work() == win::RECT{0, 32, 1024, 768}; }));
  // The window manager goes: the whole screen again.
  XDeleteProperty(FInput, root, area);
  XFlush(FInput);
  ASSERT_TRUE(RunUntil([&] { return work() == win::RECT{0, 0, 1024, 768}; }));
  win::GetWindowRect(h, &wr);
  EXPECT_EQ(wr.Top, -8);
  win::DestroyWindow(h);
}

// A popup menu grabs the pointer: a click over the bare screen (or another
// program's window), which no window of ours would otherwise hear, closes
// it; the grab goes with the menu, not with a menu opened inside it.
bool gMenuFallback = false;

TEST_F(X11Backend, AClickOutsideTheProgramClosesAPopupMenu) {
  TProbe p;
  win::HWND h = Make(p, {100, 100, 300, 300});
  ASSERT_TRUE(h);
  ASSERT_TRUE(RunUntil([&] { return ScreenPixel(200, 200) == kRed; }));
  win::HMENU menu = win::CreatePopupMenu();
  win::AppendMenu(menu, win::MF_STRING, 1, u"One");
  win::AppendMenu(menu, win::MF_STRING, 2, u"Two");
  // Should the click never arrive, the menu ends after 3 s all the same.
  gMenuFallback = false;
  win::SetTimer(h, 7, 3000, [](win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    gMenuFallback = true;
    win::EndMenu();
  });
  bool grabbed = false, keptByNested = false;
  D->QueueStep([&] {
    X->Flush();
    grabbed = X->HasPointerGrab();
    // A menu opened from inside this one and cancelled leaves the grab.
    D->QueueStep([&] { D->KeyDown(win::VK_ESCAPE), D->KeyUp(win::VK_ESCAPE); });
    win::TrackPopupMenu(menu, win::TPM_RETURNCMD | win::TPM_RECURSE, 160, 160, 0, h, nullptr);
    X->Flush();
    keptByNested = X->HasPointerGrab();
    Click(900, 700);  // the root window, far from the program's windows
  });
  const win::BOOL chosen = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, 150, 150, 0, h, nullptr);
  win::KillTimer(h, 7);
  EXPECT_TRUE(grabbed);
  EXPECT_TRUE(keptByNested);
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(gMenuFallback) << "the click outside never reached the menu";
  EXPECT_FALSE(X->HasPointerGrab());
  win::DestroyMenu(menu);
  win::DestroyWindow(h);
}

}  // namespace

#endif  // RD_HAVE_X11
