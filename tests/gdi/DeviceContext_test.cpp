// Device contexts: objects and their lifetime, origins, clipping, saved
// states, DIB sections, DCs over bitmaps.

#include "GdiFixture.h"

using namespace win;
using Rows = std::vector<std::string>;

namespace {

// Opaque red as the bitmap stores it: the value a RGB(255, 0, 0) fill leaves in each pixel, which
// Map and PixelMap compare against.
constexpr gr32::TColor32 kRed = 0xFFFF0000u;

// Adds FillAll to the shared fixture, so each test can see which pixels the current clip lets
// through.
class GdiDCTest : public GdiTest {
 protected:
  // Fills the whole logical area (generously) with red through the clip.
  void FillAll() {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The rectangle reaches well past every bitmap made here, so the red area it leaves is set by
    // the clip alone.
    const RECT all{-100, -100, 100, 100};
    FillRect(FDc, &all, red);
    // The brush was never selected, so this frees it at once and the fixture's leak count stays
    // balanced.
    DeleteObject(red);
  }
};

// --- objects and their lifetime ---------------------------------------------------------------

TEST_F(GdiDCTest, SelectObjectReturnsThePreviousObject) {
  MakeDC(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(FDc, pen);
  // A fresh DC starts with BLACK_PEN, so the first SelectObject hands it back.
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_PEN), pen);
  // Putting the old pen back deselects ours, so the DeleteObject that follows frees it at once
  // instead of deferring.
  EXPECT_EQ(SelectObject(FDc, old), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // DCs made by CreateCompatibleDC report themselves as memory DCs.
  EXPECT_EQ(GetObjectType(FDc), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
}

TEST_F(GdiDCTest, DeletingASelectedPenIsDeferredUntilItIsDeselected) {
  MakeDC(4, 4);
  // The baseline already counts the DC and the bitmap that MakeDC made.
  const size_t before = GdiObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(FDc, pen);
  EXPECT_TRUE(DeleteObject(pen));
  // DeleteObject reports success, but the selected pen is still counted and keeps drawing.
  EXPECT_EQ(GdiObjectCount(), before + 1);  // still alive, still drawing
  MoveToEx(FDc, 0, 0, nullptr);
  LineTo(FDc, 3, 0);
  // The line from x 0 to x 3 covers pixel 1, which takes the deleted pen's blue.
  EXPECT_EQ(Bits().Pixel(1, 0), 0xFF0000FFu);
  SelectObject(FDc, old);
  EXPECT_EQ(GdiObjectCount(), before);  // freed on deselection
  // A freed handle has no type at all.
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST_F(GdiDCTest, SelectedBitmapCannotBeDeletedNorSelectedTwice) {
  MakeDC(4, 4);
  // Unlike a pen, a selected bitmap is refused outright. The fixture's TearDown deletes the DC
  // before the bitmap for this reason.
  EXPECT_FALSE(DeleteObject(FBitmap));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, FBitmap), nullptr);  // a bitmap lives in one DC
  EXPECT_TRUE(DeleteDC(other));
  // Stock objects are never freed.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(GdiDCTest, StaleAndWrongKindHandlesMissHarmlessly) {
  // Both the DC and the brush are destroyed before use, so every call below gets a stale handle.
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(brush));
  const RECT r{0, 0, 2, 2};
  // Each call on a dead DC fails with its own failure value (0, nullptr, false, CLR_INVALID)
  // rather than crashing.
  EXPECT_EQ(FillRect(dc, &r, brush), 0);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(SaveDC(dc), 0);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  // A DC handle is not an object, a pen is not a DC.
  MakeDC(2, 2);
  EXPECT_FALSE(DeleteObject(FDc));
  // A pen handle cast to HDC is not a DC, so DeleteDC refuses it and the stock pen lives on.
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(GetStockObject(BLACK_PEN))));
  // A DC handle cannot be selected into a DC.
  EXPECT_EQ(SelectObject(FDc, FDc), nullptr);
  // New objects never take an old handle.
  HBRUSH again = CreateSolidBrush(0);
  // The freed brush handle is not reused, so a stale handle cannot reach a newer object.
  EXPECT_NE(again, brush);
  DeleteObject(again);
}

TEST_F(GdiDCTest, GetObjectDescribesObjects) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 8, 7));
  LOGPEN lp;
  // GetObject fills a LOGPEN and returns the number of bytes written.
  EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), int(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  // A buffer smaller than the structure gets 0 and no data.
  EXPECT_EQ(GetObject(pen, 2, &lp), 0);  // too small
  LOGFONTW lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  const char16_t name[] = u"Tahoma";
  // Copies seven char16_t: the six letters of the name and its terminating zero.
  std::copy(name, name + 7, lf.lfFaceName);
  HFONT font = CreateFontIndirect(&lf);
  LOGFONTW back;
  EXPECT_EQ(GetObject(font, sizeof(back), &back), int(sizeof(back)));
  EXPECT_EQ(back.lfHeight, -13);
  // FontDescOf turns the handle into a text::TFontDesc. The negative height is kept as given, and
  // FW_BOLD shows as Bold().
  const text::TFontDesc d = FontDescOf(font);
  EXPECT_EQ(d.Name, u"Tahoma");
  EXPECT_TRUE(d.Bold());
  EXPECT_EQ(d.Height, -13);
  DeleteObject(pen);
  DeleteObject(font);
}

// --- DIB sections and DCs over bitmaps ---------------------------------------------------------

TEST_F(GdiDCTest, DibSectionBitsFollowTheRowOrder) {
  // Runs the same checks once for a top-down DIB and once for a bottom-up one.
  for (bool bottomUp : {false, true}) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 3;
    // A negative height asks for top-down rows, a positive one for bottom-up rows.
    bi.bmiHeader.biHeight = bottomUp ? 2 : -2;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));  // the top-left pixel
    // Rows are 3 pixels wide, so index 3 is the first pixel of memory row 1.
    auto* px = static_cast<uint32_t*>(bits);
    // Memory row 0 is the top row top-down, the bottom row bottom-up.
    EXPECT_EQ(px[bottomUp ? 3 : 0], 0xFFFF0000u) << bottomUp;
    // Writes through the pointer show in later drawing calls.
    px[bottomUp ? 0 : 3] = 0xFF00FF00u;  // the bottom-left pixel
    // Worked case, bottom-up: logical row 1 is the bottom row, which is memory row 0, so index 0
    // shows up at (0, 1).
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 255, 0)) << bottomUp;
    DIBSECTION ds;
    EXPECT_EQ(GetObject(dib, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, bottomUp ? 2 : -2);
    // The DC exposes its bitmap through GetDCBitmap only for the top-down DIB.
    EXPECT_EQ(GetDCBitmap(dc) != nullptr, !bottomUp);
    DeleteDC(dc);
    DeleteObject(dib);
  }
  BITMAPINFO bad{};
  bad.bmiHeader.biWidth = 3;
  bad.bmiHeader.biHeight = 3;
  bad.bmiHeader.biBitCount = 24;
  // The pointer is preset to a non-null value, so the next line proves that failure writes nullptr
  // into it.
  void* bits = reinterpret_cast<void*>(1);
  // Unlike the zero-bit-count headers above, this 24-bit header is refused.
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 20000, 20000), nullptr);
  // A negative width is refused, as is the oversized bitmap above.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 2), nullptr);
}

TEST_F(GdiDCTest, DCOverABitmapWithOriginAndVisibleRegion) {
  gr32::TBitmap32 screen;
  screen.SetSize(8, 6);
  screen.Clear(kPaper);
  // The region is given in bitmap coordinates: columns 2 to 6, rows 1 to 5.
  const TRegion visible(RECT{2, 1, 7, 6});
  HDC dc = CreateDCForBitmap(&screen, {3, 2}, &visible);
  EXPECT_EQ(GetDCBitmap(dc), &screen);
  POINT org;
  GetDCOrgEx(dc, &org);
  EXPECT_EQ(org, (POINT{3, 2}));
  // Device (0, 0) is bitmap (3, 2); the visible region bounds everything.
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // Worked: the visible rectangle {2, 1, 7, 6} less the origin (3, 2) is {-1, -1, 4, 4}. The
  // bitmap less the origin is {-3, -2, 5, 4}, so their intersection stays {-1, -1, 4, 4}.
  EXPECT_EQ(box, (RECT{-1, -1, 4, 4}));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{-10, -10, 10, 10};
  FillRect(dc, &all, red);
  // The oversized fill lands only inside the visible region, in bitmap coordinates.
  EXPECT_EQ(PixelMap(screen, kRed, kPaper), (Rows{
                                                "........",
                                                "..#####.",
                                                "..#####.",
                                                "..#####.",
                                                "..#####.",
                                                "..#####.",
                                            }));
  // Removing the visible region frees the whole bitmap.
  SetDCVisibleRegion(dc, {0, 0}, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // With the origin at (0, 0) and no region, the clip box is exactly the 8 x 6 bitmap.
  EXPECT_EQ(box, (RECT{0, 0, 8, 6}));
  DeleteObject(red);
  DeleteDC(dc);
  // Without a bitmap there is no DC.
  EXPECT_EQ(CreateDCForBitmap(nullptr), nullptr);
}

// --- origins, clipping, saved states ------------------------------------------------------------

TEST_F(GdiDCTest, OriginsMoveDrawing) {
  MakeDC(6, 4);
  SetViewportOrgEx(FDc, 3, 1, nullptr);  // logical (0, 0) is device (3, 1)
  SetWindowOrgEx(FDc, 1, 0, nullptr);    // ... then logical (1, 0) is device (3, 1)
  POINT p{1, 0};
  LPtoDP(FDc, &p, 1);
  // Worked: device = logical - window origin + viewport origin, so (1 - 1 + 3, 0 - 0 + 1) = (3,
  // 1).
  EXPECT_EQ(p, (POINT{3, 1}));
  DPtoLP(FDc, &p, 1);
  EXPECT_EQ(p, (POINT{1, 0}));
  SetPixel(FDc, 1, 0, RGB(255, 0, 0));
  EXPECT_EQ(Bits().Pixel(3, 1), kRed);
  POINT old;
  // The offset is added to the viewport origin, and old receives the origin as it was before.
  OffsetViewportOrgEx(FDc, -3, 0, &old);
  EXPECT_EQ(old, (POINT{3, 1}));
  GetViewportOrgEx(FDc, &p);
  EXPECT_EQ(p, (POINT{0, 1}));
  GetWindowOrgEx(FDc, &p);
  // Offsetting the viewport leaves the window origin alone.
  EXPECT_EQ(p, (POINT{1, 0}));
}

TEST_F(GdiDCTest, ClippingAndOriginsWithSaveAndRestore) {
  MakeDC(8, 6);
  RECT box;
  EXPECT_EQ(GetClipBox(FDc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 8, 6}));

  const int level = SaveDC(FDc);
  // The first save is level 1.
  EXPECT_EQ(level, 1);
  // As a parent paints a child: origin at the child, clip to its size.
  SetViewportOrgEx(FDc, 2, 1, nullptr);
  // Logical (0, 0, 5, 4) at viewport (2, 1) is device (2, 1, 7, 5), which is still a rectangle.
  EXPECT_EQ(IntersectClipRect(FDc, 0, 0, 5, 4), SIMPLEREGION);
  // Cutting a hole makes the region complex. In device terms the hole is (3, 2, 5, 4).
  EXPECT_EQ(ExcludeClipRect(FDc, 1, 1, 3, 3), COMPLEXREGION);
  EXPECT_EQ(GetClipBox(FDc, &box), COMPLEXREGION);
  // The box of the holed region is still the outer rectangle, reported in logical coordinates.
  EXPECT_EQ(box, (RECT{0, 0, 5, 4}));  // logical
  const RECT hole{1, 1, 3, 3}, edge{4, 3, 9, 9};
  EXPECT_FALSE(RectVisible(FDc, &hole));
  // The rectangle only partly overlaps the clip, and partial overlap counts as visible.
  EXPECT_TRUE(RectVisible(FDc, &edge));
  EXPECT_FALSE(PtVisible(FDc, 2, 2));
  EXPECT_TRUE(PtVisible(FDc, 0, 0));
  // Moving the origin later does not move the clip region.
  SetViewportOrgEx(FDc, 0, 0, nullptr);
  FillAll();
  // The clip sits where it was set, at device columns 2 to 6 and rows 1 to 4, with the hole at
  // columns 3 to 4 and rows 2 to 3.
  EXPECT_EQ(Map(kRed), (Rows{
                           "........",
                           "..#####.",
                           "..#..##.",
                           "..#..##.",
                           "..#####.",
                           "........",
                       }));

  // Going back one level restores both the clip and the viewport origin that were saved.
  EXPECT_TRUE(RestoreDC(FDc, -1));
  EXPECT_EQ(GetClipBox(FDc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 8, 6}));
  POINT org;
  GetViewportOrgEx(FDc, &org);
  EXPECT_EQ(org, (POINT{0, 0}));
  // The stack is now empty. Level 0 is refused as well.
  EXPECT_FALSE(RestoreDC(FDc, -1));  // nothing left to restore
  EXPECT_FALSE(RestoreDC(FDc, 0));
}

TEST_F(GdiDCTest, RestoreDCToAnAbsoluteLevelDropsTheLevelsAbove) {
  MakeDC(4, 4);
  SetTextColor(FDc, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(FDc), 1);
  SetTextColor(FDc, RGB(2, 2, 2));
  HBRUSH b = CreateSolidBrush(0);
  SelectObject(FDc, b);
  EXPECT_TRUE(DeleteObject(b));  // deferred: the current state holds it
  EXPECT_EQ(SaveDC(FDc), 2);     // level 2 holds it too
  SetTextColor(FDc, RGB(3, 3, 3));
  EXPECT_EQ(SaveDC(FDc), 3);
  // There is no level 4, so the call fails and drops nothing.
  EXPECT_FALSE(RestoreDC(FDc, 4));
  // Returns to the state saved as level 2 (text colour 2 and brush b) and removes levels 2 and 3.
  EXPECT_TRUE(RestoreDC(FDc, 2));
  EXPECT_EQ(GetTextColor(FDc), RGB(2, 2, 2));
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_BRUSH), b);
  EXPECT_EQ(SaveDC(FDc), 2);  // levels 2 and 3 are gone
  // Level 1 holds the state from before b was selected, so b loses its last holder here.
  EXPECT_TRUE(RestoreDC(FDc, 1));
  EXPECT_EQ(GetTextColor(FDc), RGB(1, 1, 1));
  EXPECT_EQ(GetObjectType(b), 0u);  // the last holder let go
}

TEST_F(GdiDCTest, SelectClipRgnCopiesAndNilResets) {
  MakeDC(6, 4);
  HRGN r = CreateRectRgn(1, 1, 3, 3);
  // The DC stores a copy of the region, so the later OffsetRgn on r does not reach it.
  EXPECT_EQ(SelectClipRgn(FDc, r), SIMPLEREGION);
  OffsetRgn(r, 2, 0);  // the DC keeps its copy
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 and copies the clip into an existing region when the DC has one.
  EXPECT_EQ(GetClipRgn(FDc, got), 1);
  RECT box;
  GetRgnBox(got, &box);
  EXPECT_EQ(box, (RECT{1, 1, 3, 3}));
  // ExtSelectClipRgn combines with the current clip.
  EXPECT_EQ(ExtSelectClipRgn(FDc, r, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(FDc, &box), SIMPLEREGION);
  // Worked: {1, 1, 3, 3} joined with r, now shifted to {3, 1, 5, 3}, is the single rectangle {1,
  // 1, 5, 3}.
  EXPECT_EQ(box, (RECT{1, 1, 5, 3}));
  // A null region is refused for RGN_AND.
  EXPECT_EQ(ExtSelectClipRgn(FDc, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(SelectClipRgn(FDc, nullptr), SIMPLEREGION);
  // Once the clip is removed, GetClipRgn reports 0 and the clip box falls back to the whole
  // bitmap.
  EXPECT_EQ(GetClipRgn(FDc, got), 0);
  EXPECT_EQ(GetClipBox(FDc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 6, 4}));
  // An empty clip: nothing can be drawn.
  EXPECT_EQ(IntersectClipRect(FDc, 10, 10, 20, 20), NULLREGION);
  EXPECT_EQ(GetClipBox(FDc, &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  FillAll();
  EXPECT_EQ(Map(kRed), (Rows{"......", "......", "......", "......"}));
  DeleteObject(r);
  DeleteObject(got);
}

TEST_F(GdiDCTest, ModesAndColoursAreRemembered) {
  MakeDC(2, 2);
  EXPECT_EQ(GetBkMode(FDc), OPAQUE);
  EXPECT_EQ(SetBkMode(FDc, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and leaves the current mode unchanged.
  EXPECT_EQ(SetBkMode(FDc, 99), 0);
  EXPECT_EQ(GetBkMode(FDc), TRANSPARENT);
  EXPECT_EQ(GetBkColor(FDc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(FDc), RGB(0, 0, 0));
  // Each setter returns the previous value, so these lines also check the defaults of a new DC.
  EXPECT_EQ(SetROP2(FDc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetStretchBltMode(FDc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(FDc), HALFTONE);
  EXPECT_EQ(SetPolyFillMode(FDc, WINDING), ALTERNATE);
  EXPECT_EQ(SetTextAlign(FDc, TA_BASELINE), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetDeviceCaps(FDc, LOGPIXELSY), 96);
  // HORZRES reports the selected bitmap's width.
  EXPECT_EQ(GetDeviceCaps(FDc, HORZRES), 2);
}

}  // namespace
