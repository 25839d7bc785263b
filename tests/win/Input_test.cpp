// Input: routing by hit testing, capture, double clicks, mouse leave,
// activation by click, focus and keys, cursors, clipboard and IME.

#include "WinFixture.h"

using namespace win;

namespace {

// Records the messages a window gets (message and lParam as a point).
struct TLog {
  bool Focus = false;  // also record WM_SETFOCUS / WM_KILLFOCUS
  std::vector<UINT> Msgs;
  std::vector<POINT> Points;
  THandler Handler(THandler Next = nullptr) {
    return [this, Next](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
          m == WM_MOUSELEAVE || m == WM_NCMOUSELEAVE || (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
          (Focus && (m == WM_SETFOCUS || m == WM_KILLFOCUS)) || m == WM_CAPTURECHANGED || m == WM_IME_STARTCOMPOSITION ||
          m == WM_IME_COMPOSITION || m == WM_IME_ENDCOMPOSITION) {
        Msgs.push_back(m);
        Points.push_back(PointFromLParam(lp));
      }
      return Next ? Next(h, m, wp, lp) : DefWindowProc(h, m, wp, lp);
    };
  }
  std::string Names() const {
    std::string s;
    for (UINT m : Msgs) s += (s.empty() ? "" : " ") + MessageToString(m);
    return s;
  }
  void Clear() {
    Msgs.clear();
    Points.clear();
  }
};

}  // namespace

TEST_F(WinTest, ClicksGoToTheDeepestWindowWithClientCoordinates) {
  TLog top, child;
  HWND t = Popup({100, 100, 300, 300}, top.Handler());
  Child(t, {50, 50, 100, 100}, child.Handler());
  D->Pump();
  D->Click(160, 170);
  D->Pump();
  EXPECT_EQ(child.Names(), "WM_MOUSEMOVE WM_LBUTTONDOWN WM_LBUTTONUP");
  EXPECT_EQ(child.Points[1], (POINT{10, 20}));
  EXPECT_EQ(top.Names(), "");
  D->Click(110, 110);
  D->Pump();
  EXPECT_EQ(top.Names(), "WM_MOUSEMOVE WM_LBUTTONDOWN WM_LBUTTONUP");
  EXPECT_EQ(WindowFromPoint({160, 170}), GetWindow(t, GW_CHILD));
  EXPECT_EQ(ChildWindowFromPoint(t, {5, 5}), t);
  DestroyWindow(t);
}

TEST_F(WinTest, HitTestingThroughRegionsTransparentDisabledAndHTTRANSPARENT) {
  TLog below, above, glass;
  // (No activation: a click would bring the window clicked to the top.)
  HWND b = Popup({0, 0, 100, 100}, below.Handler(), WS_EX_NOACTIVATE);
  HWND a = Popup({0, 0, 100, 100}, above.Handler(), WS_EX_NOACTIVATE);
  // A window region leaves the corner to the window below.
  SetWindowRgn(a, CreateRectRgn(50, 50, 100, 100), FALSE);
  D->Click(10, 10);
  D->Click(60, 60);
  D->Pump();
  EXPECT_EQ(below.Msgs.size(), 3u);
  EXPECT_EQ(above.Msgs.size(), 3u);
  // WS_EX_TRANSPARENT windows are passed over.
  below.Clear();
  above.Clear();
  HWND t = Popup({0, 0, 100, 100}, glass.Handler(), WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
  D->Click(70, 70);
  D->Pump();
  EXPECT_TRUE(glass.Msgs.empty());
  EXPECT_EQ(above.Msgs.size(), 3u);
  DestroyWindow(t);
  // HTTRANSPARENT hands the point to the window below.
  above.Clear();
  below.Clear();
  HWND ht = Popup({0, 0, 100, 100}, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProc(h, m, wp, lp);
  }, WS_EX_NOACTIVATE);
  D->Click(71, 71);  // (a move to where the mouse already is makes no message)
  D->Pump();
  EXPECT_EQ(above.Msgs.size(), 3u);
  DestroyWindow(ht);
  // A disabled child passes the mouse to its parent; a disabled top-level
  // window takes none and the press beeps.
  TLog parent, kid;
  HWND p = Popup({200, 0, 300, 100}, parent.Handler());
  HWND k = Child(p, {0, 0, 50, 50}, kid.Handler());
  EnableWindow(k, FALSE);
  D->Click(210, 10);
  D->Pump();
  EXPECT_TRUE(kid.Msgs.empty());
  EXPECT_EQ(parent.Msgs.size(), 3u);
  parent.Clear();
  EnableWindow(p, FALSE);
  const size_t beeps = D->Beeps().size();
  D->Click(260, 60);
  D->Pump();
  EXPECT_TRUE(parent.Msgs.empty());
  EXPECT_EQ(D->Beeps().size(), beeps + 1);
  DestroyWindow(p);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(WinTest, NonClientMessagesCarryTheHitCodeAndScreenPoint) {
  TLog log;
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, log.Handler());
  D->Pump();
  D->MouseMove(200, 115);  // in the caption
  D->Pump();
  ASSERT_FALSE(log.Msgs.empty());
  EXPECT_EQ(log.Msgs.back(), UINT(WM_NCMOUSEMOVE));
  EXPECT_EQ(log.Points.back(), (POINT{200, 115}));
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(200, 115)), HTCAPTION);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(102, 200)), HTLEFT);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(398, 298)), HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(385, 115)), HTCLOSE);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(200, 200)), HTCLIENT);
  DestroyWindow(w);
}

TEST_F(WinTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  TLog plain, dbl;
  HWND p = Popup({0, 0, 100, 100}, plain.Handler());
  HWND d = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100}, nullptr, dbl.Handler(), 0, u"TestDbl");
  D->Pump();
  D->Click(10, 10);
  D->Click(10, 10);
  D->Click(210, 10);
  D->Click(211, 11);
  D->Click(212, 10);  // a third click is a plain press again
  D->Pump();
  EXPECT_EQ(plain.Names(), "WM_MOUSEMOVE WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDOWN WM_LBUTTONUP");
  EXPECT_EQ(dbl.Names(),
            "WM_MOUSEMOVE WM_LBUTTONDOWN WM_LBUTTONUP WM_MOUSEMOVE WM_LBUTTONDBLCLK WM_LBUTTONUP WM_MOUSEMOVE "
            "WM_LBUTTONDOWN WM_LBUTTONUP");
  // Too slow, or too far apart: two presses.
  dbl.Clear();
  D->Click(250, 50);
  D->Pump();
  D->AdvanceTime(GetDoubleClickTime() + 1);
  D->Click(250, 50);
  D->Click(260, 50);
  D->Pump();
  EXPECT_EQ(std::count(dbl.Msgs.begin(), dbl.Msgs.end(), UINT(WM_LBUTTONDBLCLK)), 0);
  DestroyWindow(p);
  DestroyWindow(d);
}

TEST_F(WinTest, CaptureKeepsTheMouseAndReportsItsLoss) {
  TLog a, b;
  HWND wa = Popup({0, 0, 100, 100}, a.Handler([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_LBUTTONDOWN) SetCapture(h);
                    if (m == WM_LBUTTONUP) ReleaseCapture();
                    return DefWindowProc(h, m, wp, lp);
                  }));
  HWND wb = Popup({200, 0, 300, 100}, b.Handler());
  D->MouseMove(50, 50);
  D->MouseDown();
  D->MouseMove(250, 50);  // over b, but a holds the mouse
  D->MouseUp();
  D->MouseMove(251, 50);
  D->Pump();
  EXPECT_EQ(a.Names(), "WM_MOUSEMOVE WM_LBUTTONDOWN WM_MOUSEMOVE WM_LBUTTONUP WM_CAPTURECHANGED");
  EXPECT_EQ(a.Points[2], (POINT{250, 50}));  // client coordinates of a
  EXPECT_EQ(b.Names(), "WM_MOUSEMOVE");
  EXPECT_EQ(GetCapture(), nullptr);
  // Taking the capture away tells the old holder.
  SetCapture(wa);
  a.Clear();
  SetCapture(wb);
  EXPECT_EQ(a.Names(), "WM_CAPTURECHANGED");
  ReleaseCapture();
  DestroyWindow(wa);
  DestroyWindow(wb);
}

TEST_F(WinTest, MouseLeaveIsPostedOnceWhenTracked) {
  TLog log;
  HWND w = Popup({0, 0, 100, 100}, log.Handler([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT t;
      t.dwFlags = TME_LEAVE;
      t.hwndTrack = h;
      TrackMouseEvent(&t);
    }
    return DefWindowProc(h, m, wp, lp);
  }));
  HWND other = Popup({200, 0, 300, 100});
  D->MouseMove(50, 50);
  D->MouseMove(60, 50);
  D->Pump();
  EXPECT_EQ(log.Names(), "WM_MOUSEMOVE WM_MOUSEMOVE");
  D->MouseMove(250, 50);
  D->MouseMove(260, 50);
  D->Pump();
  EXPECT_EQ(log.Names(), "WM_MOUSEMOVE WM_MOUSEMOVE WM_MOUSELEAVE");
  DestroyWindow(w);
  DestroyWindow(other);
}

TEST_F(WinTest, ClickActivationHonoursMouseActivateAndNoActivate) {
  HWND a = Popup({0, 0, 100, 100});
  HWND b = Popup({200, 0, 300, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  D->Click(50, 50);
  D->Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  TLog eaten;
  HWND c = Popup({400, 0, 500, 100}, eaten.Handler([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                   if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
                   return DefWindowProc(h, m, wp, lp);
                 }));
  SetActiveWindow(a);
  eaten.Clear();
  D->Click(450, 50);
  D->Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(eaten.Names(), "WM_MOUSEMOVE WM_LBUTTONUP");  // the press was eaten
  HWND n = Popup({600, 0, 700, 100}, nullptr, WS_EX_NOACTIVATE);
  SetActiveWindow(a);
  D->Click(650, 50);
  D->Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  for (HWND h : {a, b, c, n}) DestroyWindow(h);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WinTest, FocusAndKeyboard) {
  TLog t, k1, k2;
  k1.Focus = k2.Focus = true;
  HWND top = Popup({0, 0, 200, 200}, t.Handler());
  HWND c1 = Child(top, {0, 0, 50, 50}, k1.Handler());
  HWND c2 = Child(top, {60, 0, 110, 50}, k2.Handler());
  D->Pump();
  SetFocus(c1);
  EXPECT_EQ(GetFocus(), c1);
  k1.Clear();
  SetFocus(c2);
  EXPECT_EQ(k1.Names(), "WM_KILLFOCUS");
  EXPECT_EQ(k2.Names(), "WM_SETFOCUS");
  k2.Clear();
  D->KeyDown(VK_SHIFT);
  D->KeyPress('A');
  D->KeyUp(VK_SHIFT);
  D->KeyPress(VK_RETURN);
  D->Char(u'x');
  D->Pump();
  EXPECT_EQ(k2.Names(),
            "WM_KEYDOWN WM_KEYDOWN WM_CHAR WM_KEYUP WM_KEYUP WM_KEYDOWN WM_CHAR WM_KEYUP WM_CHAR");
  // Alt makes system keys; Alt+F4 closes the top-level window.
  k2.Clear();
  D->KeyDown(VK_MENU);
  D->KeyPress('F');
  D->KeyUp(VK_MENU);
  D->Pump();
  EXPECT_EQ(k2.Names(), "WM_SYSKEYDOWN WM_SYSKEYDOWN WM_SYSCHAR WM_SYSKEYUP WM_SYSKEYUP");
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  // Key state as of the message handled.
  SHORT during = 0;
  HWND c3 = Child(top, {0, 60, 50, 110}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN && wp == 'Q') during = GetKeyState(VK_CONTROL);
    return DefWindowProc(h, m, wp, lp);
  });
  SetFocus(c3);
  D->KeyDown(VK_CONTROL);
  D->KeyPress('Q');
  D->KeyUp(VK_CONTROL);
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) == 0);
  D->Pump();
  EXPECT_TRUE(during & 0x8000);
  D->KeyDown(VK_MENU);
  D->KeyPress(VK_F4);
  D->KeyUp(VK_MENU);
  D->Pump();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(WinTest, HidingOrDestroyingTheFocusMovesIt) {
  HWND top = Popup({0, 0, 200, 200});
  HWND c = Child(top, {0, 0, 50, 50});
  SetFocus(c);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetFocus(), top);
  ShowWindow(c, SW_SHOW);
  SetFocus(c);
  DestroyWindow(c);
  EXPECT_EQ(GetFocus(), top);
  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WinTest, WheelGoesToTheFocusAndBubblesUp) {
  int wheel = 0;
  HWND top = Popup({0, 0, 200, 200}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_MOUSEWHEEL) wheel += GET_WHEEL_DELTA_WPARAM(wp);
    return DefWindowProc(h, m, wp, lp);
  });
  HWND c = Child(top, {0, 0, 50, 50});
  SetFocus(c);
  D->Wheel(-WHEEL_DELTA);
  D->Pump();
  EXPECT_EQ(wheel, -WHEEL_DELTA);
  DestroyWindow(top);
}

TEST_F(WinTest, CursorsComeFromTheClassAndTheFrame) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  D->MouseMove(200, 200);
  D->Pump();
  EXPECT_EQ(CursorId(D->CurrentCursor()), IDC_ARROW);
  D->MouseMove(101, 200);
  D->Pump();
  EXPECT_EQ(CursorId(D->CurrentCursor()), IDC_SIZEWE);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCEW(IDC_HAND)), LoadCursor(nullptr, MAKEINTRESOURCEW(IDC_HAND)));
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCEW(12345)), nullptr);
  DestroyWindow(w);
}

TEST_F(WinTest, ClipboardHoldsText) {
  HWND w = Popup({0, 0, 10, 10});
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, ClipboardTextHandle(u"no")));  // not open
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));  // already open
  EmptyClipboard();
  EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, ClipboardTextHandle(u"Grüße 你好")));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(ClipboardText(GetClipboardData(CF_UNICODETEXT)), u"Grüße 你好");
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);  // closed
  DestroyWindow(w);
}

TEST_F(WinTest, ImeResultsArriveAsCompositionThenCharacters) {
  TLog log;
  std::u16string typed, result;
  HWND w = Popup({0, 0, 100, 100}, log.Handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CHAR) typed += char16_t(wp);
    if (m == WM_IME_COMPOSITION && (lp & GCS_RESULTSTR)) {
      HIMC imc = ImmGetContext(h);
      const LONG n = ImmGetCompositionString(imc, GCS_RESULTSTR, nullptr, 0);
      result.resize(size_t(n) / 2);
      ImmGetCompositionString(imc, GCS_RESULTSTR, result.data(), DWORD(n));
      ImmReleaseContext(h, imc);
    }
    return DefWindowProc(h, m, wp, lp);
  }));
  SetFocus(w);
  D->ImeResult(u"中文");
  D->Pump();
  EXPECT_EQ(result, u"中文");
  EXPECT_EQ(typed, u"中文");
  EXPECT_EQ(log.Names(), "WM_IME_STARTCOMPOSITION WM_IME_COMPOSITION WM_IME_ENDCOMPOSITION WM_CHAR WM_CHAR");
  // Without an input context the text comes as plain characters.
  typed.clear();
  ImmAssociateContext(w, nullptr);
  D->ImeResult(u"ab");
  D->Pump();
  EXPECT_EQ(typed, u"ab");
  COMPOSITIONFORM f;
  f.dwStyle = CFS_POINT;
  f.ptCurrentPos = {5, 6};
  HIMC imc = ImmGetContext(w);
  EXPECT_EQ(imc, nullptr);
  DestroyWindow(w);
}
