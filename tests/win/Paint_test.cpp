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
