// Painting: update regions, the order of the paint messages, clipping by
// siblings, children and window regions, window DCs, scrolling.

#include "WinFixture.h"

using namespace win;

namespace {

uint32_t SurfaceRGB(HWND Top, int X, int Y) {
  POINT o;
  gr32::TBitmap32* s = GetWindowSurface(Top, &o);
  return s ? s->Pixel(X, Y) & 0xFFFFFF : 0xDEAD;
}

}  // namespace

TEST_F(WinTest, PaintOrderNcPaintEraseThenPaintWithTheUpdateRegion) {
  RECT painted{};
  BOOL erase = FALSE;
  HWND w = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, {0, 0, 102, 102}, nullptr,
                [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m == WM_PAINT) {
                    PAINTSTRUCT ps;
                    BeginPaint(h, &ps);
                    painted = ps.rcPaint;
                    erase = ps.fErase;
                    EndPaint(h, &ps);
                    return 0;
                  }
                  return DefWindowProc(h, m, wp, lp);
                });
  {
    TMessageTrace trace(w);
    D->Pump();
    EXPECT_EQ(trace.Sequence({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}), "WM_PAINT WM_NCPAINT WM_ERASEBKGND");
    // (WM_PAINT is dispatched; BeginPaint inside it sends the other two.)
    EXPECT_EQ(trace.Entries().back().Depth, 1);
    EXPECT_EQ(painted, (RECT{0, 0, 100, 100}));
    EXPECT_FALSE(erase);  // the class brush erased it
  }
  RECT r{10, 10, 20, 20};
  InvalidateRect(w, &r, FALSE);
  RECT r2{30, 5, 40, 15};
  InvalidateRect(w, &r2, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u, (RECT{10, 5, 40, 20}));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), COMPLEXREGION);
  DeleteObject(rgn);
  TMessageTrace trace(w);
  UpdateWindow(w);
  EXPECT_EQ(trace.Sequence(), "WM_PAINT");  // no erase asked, no frame
  EXPECT_EQ(painted, (RECT{10, 5, 40, 20}));
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  // Validating part leaves the rest.
  InvalidateRect(w, nullptr, FALSE);
  RECT v{0, 0, 100, 50};
  ValidateRect(w, &v);
  GetUpdateRect(w, &u, FALSE);
  EXPECT_EQ(u, (RECT{0, 50, 100, 100}));
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  DestroyWindow(w);
}

TEST_F(WinTest, AProcedureThatNeverPaintsDoesNotLoopForever) {
  int paints = 0;
  HWND w = Popup({0, 0, 10, 10}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      ++paints;
      return 0;  // no BeginPaint
    }
    return DefWindowProc(h, m, wp, lp);
  });
  D->Pump();
  EXPECT_EQ(paints, 1);
  DestroyWindow(w);
}

// What is invalidated while a window paints (after BeginPaint) is not lost:
// it brings one more WM_PAINT, for that area only. Before BeginPaint it is
// part of what this paint covers. Both for dispatched and for sent paints.
TEST_F(WinTest, InvalidatingWhilePaintingBringsAnotherPaint) {
  struct TCase {
    const char* Name;
    bool Before;  // invalidate before BeginPaint instead of after it
    bool Sent;    // UpdateWindow instead of the loop
    int Paints;
  };
  for (const TCase& c : {TCase{"after, dispatched", false, false, 2}, TCase{"after, sent", false, true, 2},
                         TCase{"before, dispatched", true, false, 1}, TCase{"before, sent", true, true, 1}}) {
    SCOPED_TRACE(c.Name);
    std::vector<RECT> painted;
    HWND w = Popup({0, 0, 40, 40}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_PAINT) {
        const RECT again{5, 5, 10, 10};
        if (c.Before && painted.empty()) InvalidateRect(h, &again, FALSE);
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (!c.Before && painted.empty()) InvalidateRect(h, &again, FALSE);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    });
    if (c.Sent) UpdateWindow(w);
    D->Pump();
    ASSERT_EQ(int(painted.size()), c.Paints);
    EXPECT_EQ(painted[0], (RECT{0, 0, 40, 40}));
    if (c.Paints == 2) EXPECT_EQ(painted[1], (RECT{5, 5, 10, 10}));
    DestroyWindow(w);
  }
}

TEST_F(WinTest, ClippingBySiblingsChildrenAndRegions) {
  // A parent with WS_CLIPCHILDREN, two overlapping children (the first on
  // top, clipping siblings), and a round region on the second.
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 100, 100}, nullptr, Painter(RGB(0, 0, 255)));
  HWND a = Child(top, {10, 10, 50, 50}, Painter(RGB(255, 0, 0)), WS_CLIPSIBLINGS);
  HWND b = Child(top, {30, 30, 70, 70}, Painter(RGB(0, 255, 0)), WS_CLIPSIBLINGS);
  D->Pump();
  EXPECT_EQ(SurfaceRGB(top, 5, 5), 0x0000FFu);    // parent
  EXPECT_EQ(SurfaceRGB(top, 15, 15), 0xFF0000u);  // a
  EXPECT_EQ(SurfaceRGB(top, 40, 40), 0xFF0000u);  // a is above b
  EXPECT_EQ(SurfaceRGB(top, 60, 60), 0x00FF00u);  // b
  // Repainting the parent does not paint over the children.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(SurfaceRGB(top, 60, 60), 0x00FF00u);
  // Repainting b alone does not paint over a.
  RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(SurfaceRGB(top, 40, 40), 0xFF0000u);
  // A window region cuts b to a diamond: its corner shows the parent.
  POINT diamond[4] = {{20, 0}, {40, 20}, {20, 40}, {0, 20}};
  SetWindowRgn(b, CreatePolygonRgn(diamond, 4, ALTERNATE), TRUE);
  D->Pump();
  EXPECT_EQ(SurfaceRGB(top, 68, 68), 0x0000FFu);
  EXPECT_EQ(SurfaceRGB(top, 60, 50), 0x00FF00u);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(b, copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 20, 20));
  DeleteObject(copy);
  // Hiding a shows what lies below it.
  ShowWindow(a, SW_HIDE);
  D->Pump();
  EXPECT_EQ(SurfaceRGB(top, 15, 15), 0x0000FFu);
  EXPECT_EQ(SurfaceRGB(top, 45, 45), 0x00FF00u);
  DestroyWindow(top);
}

TEST_F(WinTest, InvalidatingAParentWithoutClipChildrenRepaintsTheChildren) {
  int childPaints = 0;
  HWND top = Popup({0, 0, 100, 100}, Painter(RGB(9, 9, 9)));
  HWND c = Child(top, {10, 10, 30, 30}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) ++childPaints;
    return Painter(RGB(1, 1, 1))(h, m, wp, lp);
  });
  D->Pump();
  childPaints = 0;
  RECT r{0, 0, 15, 15};
  InvalidateRect(top, &r, TRUE);
  D->Pump();
  EXPECT_EQ(childPaints, 1);
  // With WS_CLIPCHILDREN the children are left alone...
  SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(top, &r, TRUE);
  D->Pump();
  EXPECT_EQ(childPaints, 1);
  // ...unless RDW_ALLCHILDREN.
  RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(childPaints, 2);
  (void)c;
  DestroyWindow(top);
}

TEST_F(WinTest, WindowDCsAndWindowFromDC) {
  HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, {0, 0, 50, 50}, nullptr, Painter(RGB(0, 0, 0)));
  D->Pump();
  HDC dc = GetDC(top);
  EXPECT_EQ(WindowFromDC(dc), top);
  // Client coordinates: (0, 0) is inside the border.
  SetPixelV(dc, 0, 0, RGB(255, 0, 0));
  ReleaseDC(top, dc);
  EXPECT_EQ(SurfaceRGB(top, 1, 1), 0xFF0000u);
  HDC wdc = GetWindowDC(top);
  SetPixelV(wdc, 0, 0, RGB(0, 255, 0));
  ReleaseDC(top, wdc);
  EXPECT_EQ(SurfaceRGB(top, 0, 0), 0x00FF00u);
  HDC stale = GetDC(top);
  DestroyWindow(top);
  EXPECT_EQ(WindowFromDC(stale), nullptr);
  ReleaseDC(nullptr, stale);
  DeleteDC(stale);
}

TEST_F(WinTest, OwnDCClassKeepsOneDC) {
  WNDCLASSEXW wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"OwnDC";
  RegisterClassEx(&wc);
  HWND w = CreateWindowEx(0, u"OwnDC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HDC a = GetDC(w);
  ReleaseDC(w, a);
  HDC b = GetDC(w);
  EXPECT_EQ(a, b);
  ReleaseDC(w, b);
  DestroyWindow(w);
}

TEST_F(WinTest, ScrollWindowMovesPixelsAndInvalidatesTheUncovered) {
  HWND w = Popup({0, 0, 40, 40}, Painter(RGB(200, 200, 200)));
  D->Pump();
  HDC dc = GetDC(w);
  SetPixelV(dc, 5, 20, RGB(255, 0, 0));
  ReleaseDC(w, dc);
  RECT upd;
  ScrollWindowEx(w, 10, 0, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE);
  EXPECT_EQ(SurfaceRGB(w, 15, 20), 0xFF0000u);
  EXPECT_EQ(upd, (RECT{0, 0, 10, 40}));
  RECT u;
  GetUpdateRect(w, &u, FALSE);
  EXPECT_EQ(u, (RECT{0, 0, 10, 40}));
  DestroyWindow(w);
}

// What a window draws with its own DC reaches the screen after the first
// composition too, whether it paints on WM_PAINT or draws at any time.
// Erasing at once (RDW_ERASENOW, or GetUpdateRect asked to erase) wipes the
// update region and no more: only that region is painted again, so the
// rest must keep what was painted.
TEST_F(WinTest, EraseNowWipesOnlyTheUpdateRegion) {
  // Red paint; the background erased the default way (the class's white).
  const THandler red = Painter(RGB(200, 0, 0));
  HWND w = Popup({0, 0, 200, 150}, [red](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    return M == WM_ERASEBKGND ? DefWindowProc(W, M, Wp, Lp) : red(W, M, Wp, Lp);
  });
  D->Pump();
  ASSERT_EQ(ScreenRGB(*D, 150, 100), 0xC80000u);
  for (const bool viaUpdateRect : {false, true}) {
    SCOPED_TRACE(viaUpdateRect ? "GetUpdateRect" : "RedrawWindow");
    RECT part{10, 10, 40, 40};
    if (viaUpdateRect) {
      InvalidateRect(w, &part, TRUE);
      RECT u;
      GetUpdateRect(w, &u, TRUE);
    } else {
      RedrawWindow(w, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    }
    EXPECT_EQ(ScreenRGB(*D, 20, 20), 0xFFFFFFu);    // erased, not painted yet
    EXPECT_EQ(ScreenRGB(*D, 150, 100), 0xC80000u);  // outside: as it was
    D->Pump();
    EXPECT_EQ(ScreenRGB(*D, 20, 20), 0xC80000u);
    EXPECT_EQ(ScreenRGB(*D, 150, 100), 0xC80000u);
  }
  DestroyWindow(w);
}

TEST_F(WinTest, OwnDCDrawingReachesTheComposedScreen) {
  struct TCase {
    const char* Name;
    bool Child;   // the own-DC window is a child of a plain top-level window
    bool GetDC_;  // draws with GetDC/ReleaseDC instead of a repaint
  };
  const TCase cases[] = {
      {"top-level, repaint", false, false},
      {"top-level, GetDC", false, true},
      {"child, repaint", true, false},
      {"child, GetDC", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    COLORREF ink = RGB(10, 20, 30);
    HWND top = c.Child ? Popup({0, 0, 200, 150}, Painter(RGB(255, 255, 255)))
                       : Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 150}, nullptr, PainterOf(&ink), 0, u"TestOwn");
    HWND w = c.Child ? Make(WS_CHILD | WS_VISIBLE, {20, 30, 120, 90}, top, PainterOf(&ink), 0, u"TestOwn") : top;
    D->Pump();
    EXPECT_EQ(ScreenRGB(*D, 50, 50), 0x0A141Eu);
    for (const COLORREF next : {RGB(200, 0, 0), RGB(0, 200, 0)}) {
      ink = next;
      if (c.GetDC_) {
        HDC dc = GetDC(w);
        HBRUSH b = CreateSolidBrush(ink);
        RECT r{0, 0, 100, 60};
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(w, dc);
      } else {
        InvalidateRect(w, nullptr, FALSE);
        UpdateWindow(w);
      }
      EXPECT_EQ(ScreenRGB(*D, 50, 50), next == RGB(200, 0, 0) ? 0xC80000u : 0x00C800u);
    }
    DestroyWindow(top);
  }
}

// A paint recomposes what its DC could have changed and no more: pixels put
// into the window's surface behind the window system's back stay off the
// screen unless a paint covers them.
TEST_F(WinTest, APaintRecomposesOnlyWhatItsDCReaches) {
  struct TCase {
    const char* Name;
    const char16_t* ChildClass;
    std::function<void(HWND Top, HWND Child)> Paint;
    POINT Changed;  // a screen pixel the paint changes to the ink
    RECT Reach;     // what the paint's DCs reach (screen)
  };
  const auto fill = [](HWND W, RECT R, COLORREF C) {
    HDC dc = GetDC(W);
    HBRUSH b = CreateSolidBrush(C);
    FillRect(dc, &R, b);
    DeleteObject(b);
    ReleaseDC(W, dc);
  };
  const COLORREF ink = RGB(0, 0, 255);
  const RECT childRect{100, 100, 220, 132};
  const TCase cases[] = {
      {"child repainted", u"TestWnd",
       [](HWND, HWND C) {
         InvalidateRect(C, nullptr, FALSE);
         UpdateWindow(C);
       },
       {105, 105}, childRect},
      {"part of a child repainted", u"TestWnd",
       [](HWND, HWND C) {
         RECT r{0, 0, 10, 10};
         InvalidateRect(C, &r, FALSE);
         UpdateWindow(C);
       },
       {105, 105}, {100, 100, 110, 110}},
      {"own-DC child repainted in part", u"TestOwn",
       [](HWND, HWND C) {
         RECT r{0, 0, 10, 10};
         InvalidateRect(C, &r, FALSE);
         UpdateWindow(C);
       },
       {105, 105}, {100, 100, 110, 110}},
      {"GetDC on a child", u"TestWnd", [&](HWND, HWND C) { fill(C, {0, 0, 10, 10}, ink); }, {105, 105}, childRect},
      {"own DC of a child", u"TestOwn", [&](HWND, HWND C) { fill(C, {0, 0, 10, 10}, ink); }, {105, 105}, childRect},
      {"part of the parent repainted", u"TestWnd",
       [](HWND T, HWND) {
         RECT r{20, 20, 40, 30};
         InvalidateRect(T, &r, FALSE);
         UpdateWindow(T);
       },
       {25, 25}, {20, 20, 40, 30}},
      {"child scrolled", u"TestWnd",
       [&](HWND, HWND C) {
         fill(C, {0, 0, 10, 10}, ink);
         ScrollWindowEx(C, 2, 0, nullptr, nullptr, nullptr, nullptr, 0);
       },
       {111, 105}, childRect},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    COLORREF paint = RGB(255, 255, 255);
    HWND top = Popup({0, 0, 400, 300}, PainterOf(&paint));
    HWND child = Make(WS_CHILD | WS_VISIBLE, {100, 100, 220, 132}, top, PainterOf(&paint), 0, c.ChildClass);
    D->Pump();
    ASSERT_EQ(ScreenRGB(*D, 300, 250), 0xFFFFFFu);
    // Stray pixels: far from the child, and inside the child but outside
    // the part a partial repaint covers.
    POINT o;
    gr32::TBitmap32* s = GetWindowSurface(top, &o);
    ASSERT_NE(s, nullptr);
    const POINT strays[] = {{300, 250}, {200, 120}, {5, 290}};
    for (const POINT& p : strays) s->SetPixel(p.X, p.Y, 0xFFFF00FF);
    paint = ink;
    c.Paint(top, child);
    EXPECT_EQ(ScreenRGB(*D, c.Changed.X, c.Changed.Y), 0x0000FFu);
    for (const POINT& p : strays) {
      // Within reach the screen shows the surface, stray or painted over;
      // beyond it the stray stays unseen.
      const bool reached = p.X >= c.Reach.Left && p.X < c.Reach.Right && p.Y >= c.Reach.Top && p.Y < c.Reach.Bottom;
      EXPECT_EQ(ScreenRGB(*D, p.X, p.Y), reached ? s->Pixel(p.X, p.Y) & 0xFFFFFF : 0xFFFFFFu) << p.X << "," << p.Y;
    }
    DestroyWindow(top);
  }
}

// Scrolling moves the pixels in place, also when the scrolled area has a
// hole (a child, with WS_CLIPCHILDREN) so that a row holds several spans.
TEST_F(WinTest, ScrollingMovesThePixelsOfEverySpanInEveryDirection) {
  const POINT moves[] = {{7, 0}, {-7, 0}, {0, 5}, {0, -5}, {6, 4}, {-6, -4}, {15, 0}, {-15, 0}, {15, 3}, {-3, 12}};
  for (const POINT& m : moves) {
    SCOPED_TRACE(testing::Message() << m.X << "," << m.Y);
    HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 60, 50}, nullptr, Painter(RGB(0, 0, 0)));
    Child(top, {20, 15, 30, 35}, Painter(RGB(0, 0, 0)));
    D->Pump();
    POINT o;
    gr32::TBitmap32* s = GetWindowSurface(top, &o);
    ASSERT_NE(s, nullptr);
    auto pattern = [](int X, int Y) { return 0xFF000000u | uint32_t(X) << 8 | uint32_t(Y); };
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) s->SetPixel(x, y, pattern(x, y));
    ScrollWindowEx(top, m.X, m.Y, nullptr, nullptr, nullptr, nullptr, 0);
    auto inArea = [](int X, int Y) { return X >= 0 && X < 60 && Y >= 0 && Y < 50 && !(X >= 20 && X < 30 && Y >= 15 && Y < 35); };
    int wrong = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool moved = inArea(x, y) && inArea(x - m.X, y - m.Y);
        const uint32_t want = moved ? pattern(x - m.X, y - m.Y) : pattern(x, y);
        wrong += s->Pixel(x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
    DestroyWindow(top);
  }
}

TEST_F(WinTest, PrintPaintsAWindowAndItsChildrenIntoAnyDC) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 40, 40}, nullptr, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PRINTCLIENT) {
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
      RECT r{0, 0, 40, 40};
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      DeleteObject(b);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  Child(top, {10, 10, 20, 20}, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PRINTCLIENT) {
      HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
      RECT r{0, 0, 10, 10};
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      DeleteObject(b);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  gr32::TBitmap32 bmp;
  bmp.SetSize(40, 40);
  bmp.Clear(0xFF000000);
  {
    TBitmapDC dc(&bmp);
    SendMessage(top, WM_PRINT, reinterpret_cast<WPARAM>(dc.Handle()), PRF_CLIENT | PRF_CHILDREN);
  }
  EXPECT_EQ(bmp.Pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(bmp.Pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
  DestroyWindow(top);
}
