#pragma once
// Shared by the window-system tests: a fresh desktop per test, windows whose
// procedure is a lambda, and leak checks (windows, GDI objects).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/win/Win.h"

using win::DWORD;
using win::HWND;
using win::LONG_PTR;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

using THandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text::PinStandardFonts();
    FGdiBaseline = win::GdiObjectCount();
    FBrush = win::CreateSolidBrush(win::RGB(255, 255, 255));
    NewDesktop({});
  }
  // (Re)starts the test on a fresh desktop with these monitors (empty: the
  // default one) and registers the test classes on it; Face paints their
  // windows' background (nil: white).
  void NewDesktop(std::vector<win::TMonitorInfo> Monitors, win::HBRUSH Face = nullptr) {
    D.reset();
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    o.Monitors = std::move(Monitors);
    D = std::make_unique<win::TDesktop>(o);
    win::WNDCLASSEXW wc;
    wc.lpfnWndProc = &WinTest::Proc;
    wc.lpszClassName = u"TestWnd";
    wc.hbrBackground = Face ? Face : FBrush;
    wc.hCursor = win::LoadCursor(nullptr, win::MAKEINTRESOURCEW(win::IDC_ARROW));
    win::RegisterClassEx(&wc);
    wc.lpszClassName = u"TestDbl";
    wc.style = win::CS_DBLCLKS;
    win::RegisterClassEx(&wc);
    wc.lpszClassName = u"TestOwn";  // windows that keep one DC
    wc.style = win::CS_OWNDC;
    win::RegisterClassEx(&wc);
  }
  void TearDown() override {
    EXPECT_EQ(D->WindowCount(), 0u) << "windows leaked";
    D.reset();
    win::DeleteObject(FBrush);
    EXPECT_EQ(win::GdiObjectCount(), FGdiBaseline) << "GDI objects leaked";
  }

  // A window of class TestWnd (or Cls) whose messages go to H first; what
  // H does not handle it passes to DefWindowProc itself.
  HWND Make(DWORD Style, win::RECT R, HWND Parent = nullptr, THandler H = nullptr, DWORD ExStyle = 0,
            const char16_t* Cls = u"TestWnd") {
    FHandlers.push_back(std::make_unique<THandler>(H ? std::move(H) : THandler(win::DefWindowProc)));
    return win::CreateWindowEx(ExStyle, Cls, u"test", Style, R.Left, R.Top, R.Width(), R.Height(), Parent, nullptr,
                               nullptr, FHandlers.back().get());
  }
  HWND Popup(win::RECT R, THandler H = nullptr, DWORD ExStyle = 0) {
    return Make(win::WS_POPUP | win::WS_VISIBLE, R, nullptr, std::move(H), ExStyle);
  }
  HWND Child(HWND Parent, win::RECT R, THandler H = nullptr, DWORD Style = 0) {
    return Make(win::WS_CHILD | win::WS_VISIBLE | Style, R, Parent, std::move(H));
  }

  static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == win::WM_NCCREATE) {
      auto* cs = reinterpret_cast<win::CREATESTRUCTW*>(LParam);
      win::SetWindowLongPtr(Wnd, win::GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* h = reinterpret_cast<THandler*>(win::GetWindowLongPtr(Wnd, win::GWL_USERDATA));
    if (h && *h) return (*h)(Wnd, Msg, WParam, LParam);
    return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  }

  std::unique_ptr<win::TDesktop> D;
  std::vector<std::unique_ptr<THandler>> FHandlers;
  win::HBRUSH FBrush = nullptr;
  size_t FGdiBaseline = 0;
};

// A handler that paints its client area in one colour.
inline THandler Painter(win::COLORREF C) {
  return [C](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    if (M == win::WM_PAINT) {
      win::PAINTSTRUCT ps;
      win::HDC dc = win::BeginPaint(W, &ps);
      win::HBRUSH b = win::CreateSolidBrush(C);
      win::RECT r;
      win::GetClientRect(W, &r);
      win::FillRect(dc, &r, b);
      win::DeleteObject(b);
      win::EndPaint(W, &ps);
      return 0;
    }
    if (M == win::WM_ERASEBKGND) return 1;
    return win::DefWindowProc(W, M, Wp, Lp);
  };
}

// A handler that paints its client area in whatever colour *C holds when
// it paints.
inline THandler PainterOf(const win::COLORREF* C) {
  return [C](HWND W, UINT M, WPARAM Wp, LPARAM Lp) { return Painter(*C)(W, M, Wp, Lp); };
}

// The screen pixel as $RRGGBB (alpha dropped).
inline uint32_t ScreenRGB(win::TDesktop& D, int X, int Y) { return D.Screenshot().Pixel(X, Y) & 0xFFFFFF; }
