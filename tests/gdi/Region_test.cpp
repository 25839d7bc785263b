// Regions: the platform's pixel patterns, combine modes against a
// per-pixel reference, queries, bounds.

#include <random>

#include "GdiFixture.h"

using namespace win;
using Rows = std::vector<std::string>;

namespace {

// Empty fixture over GdiTest, so that these region tests form their own suite while using its DC
// helpers such as FDc, MakeDC, Bits and Map.
class GdiRegionTest : public GdiTest {};

// --- pixel patterns ---------------------------------------------------------------------

TEST_F(GdiRegionTest, RectRegionHoldsRightAndBottomOut) {
  // The right and bottom edges are left out, so (1, 1, 4, 3) covers columns 1..3 and rows 1..2:
  // three pixels by two, as the map shows.
  HRGN r = CreateRectRgn(1, 1, 4, 3);
  EXPECT_EQ(RegionMap(r, 5, 4), (Rows{".....", ".###.", ".###.", "....."}));
  RECT box;
  // GetRgnBox returns the region's kind as well as its box; a single rectangle is SIMPLEREGION.
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 1, 4, 3}));
  // Reversed corners are swapped; an empty rectangle is the null region.
  HRGN rev = CreateRectRgn(4, 3, 1, 1);
  EXPECT_TRUE(EqualRgn(r, rev));
  // Left equals right, so the width is zero and the region is empty even though its height is 7;
  // GetRgnBox then zeroes the box.
  HRGN empty = CreateRectRgn(2, 2, 2, 9);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  for (HRGN h : {r, rev, empty}) DeleteObject(h);
}

TEST_F(GdiRegionTest, RoundRectRegionLeavesOutTheLastColumnAndRow) {
  // The window-corner region: 9 x 9 pixels, one pixel cut at each corner
  // by the 4 x 4 ellipse.
  HRGN r = CreateRoundRectRgn(0, 0, 10, 10, 4, 4);
  // The 10 x 10 map shows one empty last column and one empty last row. The region spans columns
  // 0..8 and rows 0..8, unlike CreateRectRgn, which reaches right - 1 and bottom - 1 in full.
  EXPECT_EQ(RegionMap(r, 10, 10), (Rows{
                                      ".#######..",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      ".#######..",
                                      "..........",
                                  }));
  DeleteObject(r);
}

TEST_F(GdiRegionTest, RoundRectRegionWithLargerCorners) {
  // A 13 x 9 box gives a 12 x 8 region with columns 0..11 and rows 0..7. The 8 x 6 corners cut two
  // pixels from each end of the first and last rows and one pixel from the next rows in.
  HRGN r = CreateRoundRectRgn(0, 0, 13, 9, 8, 6);
  EXPECT_EQ(RegionMap(r, 13, 9), (Rows{
                                     "..########...",
                                     ".##########..",
                                     "############.",
                                     "############.",
                                     "############.",
                                     "############.",
                                     ".##########..",
                                     "..########...",
                                     ".............",
                                 }));
  DeleteObject(r);
}

// Over random rectangles and corners: inside l..r-2 by t..b-2, symmetric
// both ways, the middle rows and columns whole, and each row of the upper
// half at least as wide as the row above it.
TEST_F(GdiRegionTest, RoundRectRegionsAreSymmetricAndConvex) {
  // A fixed seed makes the 500 random cases the same on every run, so a failure can be reproduced.
  std::mt19937 rng(5150);
  auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
  for (int round = 0; round < 500; ++round) {
    // r and b may equal l and t, which gives zero-width or zero-height input, and a size of 1
    // gives an empty region after the last column or row is dropped.
    const int l = pick(0, 4), t = pick(0, 4), r = l + pick(0, 40), b = t + pick(0, 40);
    // Corner sizes include negative, zero and larger-than-the-box values, so each of these cases
    // is taken.
    const int ew = pick(-45, 45), eh = pick(-45, 45);
    // SCOPED_TRACE adds these inputs to every failure message in this round, so the failing case
    // can be rebuilt.
    SCOPED_TRACE(testing::Message() << l << "," << t << "," << r << "," << b << " corners " << ew << "x" << eh);
    HRGN h = CreateRoundRectRgn(l, t, r, b, ew, eh);
    ASSERT_NE(h, nullptr);
    // GetRegion gives the TRegion behind the handle, so pixels can be probed with Contains without
    // going through PtInRegion.
    const TRegion& g = *GetRegion(h);
    // Example: l = 0, r = 10 gives R = 9, so the region may only use columns 0..8.
    const int R = r - 1, B = b - 1;  // the region's right and bottom ends, outside
    auto in = [&](int x, int y) { return g.Contains(x, y); };
    // filled needs at least one column and one row. For example, r = l + 1 gives R = l, so the
    // region is empty and the middle checks are skipped.
    const bool filled = R > l && B > t;
    int lastWidth = -1;
    // The loops start one pixel before l and t and end at R and B, so a one-pixel margin around
    // the allowed square is checked too.
    for (int y = t - 1; y <= B; ++y) {
      int width = 0;
      for (int x = l - 1; x <= R; ++x) {
        const bool p = in(x, y);
        // Anything outside columns l..R-1 and rows t..B-1 must be empty. This covers the margin
        // and the dropped last column and row.
        if (x < l || x >= R || y < t || y >= B) {
          ASSERT_FALSE(p) << x << "," << y;
          continue;
        }
        // The mirror of x about the region's centre is l + R - 1 - x. With l = 0 and R = 9, column
        // 0 pairs with 8 and column 4 with itself.
        ASSERT_EQ(p, in(l + R - 1 - x, y)) << x << "," << y;
        // This is the same mirror taken vertically, about t and B.
        ASSERT_EQ(p, in(x, t + B - 1 - y)) << x << "," << y;
        width += p;
      }
      // Only rows inside the region are checked for a whole middle column and for widening.
      if (filled && y >= t && y < B) {
        // The middle column is l + (R - l - 1) / 2. For example, l = 0 and R = 9 give column 4.
        ASSERT_TRUE(in(l + (R - l - 1) / 2, y)) << "middle column, row " << y;
        // 2 * (y - t) < B - t picks the upper half. With t = 0 and B = 8 that is rows 0..3.
        // lastWidth starts at -1, so the first row always passes.
        if (2 * (y - t) < B - t) {
          ASSERT_GE(width, lastWidth) << "row " << y;
          lastWidth = width;
        }
      }
    }
    if (filled) {
      // Every column of the middle row t + (B - t - 1) / 2 must be set.
      for (int x = l; x < R; ++x) ASSERT_TRUE(in(x, t + (B - t - 1) / 2)) << "middle row, column " << x;
    }
    DeleteObject(h);
  }
}

TEST_F(GdiRegionTest, EllipticRegion) {
  // A 10 x 10 ellipse box gives a 9 x 9 disc in columns and rows 0..8, with the last column and
  // row empty as for round rectangles.
  HRGN r = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_EQ(RegionMap(r, 10, 10), (Rows{
                                      "...###....",
                                      "..#####...",
                                      ".#######..",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      ".#######..",
                                      "..#####...",
                                      "...###....",
                                      "..........",
                                  }));
  // A flat 9 x 4 box leaves three rows, and only the middle one reaches the full 8-pixel width.
  HRGN flat = CreateEllipticRgn(0, 0, 9, 4);
  EXPECT_EQ(RegionMap(flat, 9, 4), (Rows{
                                       "..####...",
                                       "########.",
                                       "..####...",
                                       ".........",
                                   }));
  DeleteObject(r);
  DeleteObject(flat);
}

TEST_F(GdiRegionTest, SmallCornersGiveRectangles) {
  // Corners of width 1 cut no pixel, so a 6 x 6 round rectangle equals the 5 x 5 rectangle region:
  // only the last column and row are dropped.
  HRGN a = CreateRoundRectRgn(0, 0, 6, 6, 1, 9);
  HRGN b = CreateRectRgn(0, 0, 5, 5);
  EXPECT_TRUE(EqualRgn(a, b));
  DeleteObject(a);
  DeleteObject(b);
}

TEST_F(GdiRegionTest, PolygonRegionTakesPixelsWhoseCornerIsInside) {
  // A rectangle's corners give the rectangle region.
  const POINT rect[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  // For polygons the right and bottom edges are not dropped again: the corners (1,1)-(5,4) give
  // exactly CreateRectRgn(1, 1, 5, 4), that is, columns 1..4 and rows 1..3.
  HRGN a = CreatePolygonRgn(rect, 4, ALTERNATE);
  HRGN b = CreateRectRgn(1, 1, 5, 4);
  EXPECT_TRUE(EqualRgn(a, b));
  // A right triangle: row y holds the pixels x with x < 6 - y... left edges in.
  const POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
  // Row y holds pixels 0..5-y. Row 0 has six pixels, row 5 has one and row 6 has none, because the
  // hypotenuse passes through each pixel's top-right corner.
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_EQ(RegionMap(t, 7, 7), (Rows{
                                    "######.",
                                    "#####..",
                                    "####...",
                                    "###....",
                                    "##.....",
                                    "#......",
                                    ".......",
                                }));
  for (HRGN h : {a, b, t}) DeleteObject(h);
}

TEST_F(GdiRegionTest, PolygonFillModes) {
  // A pentagram: its centre is wound twice, so it is in the winding
  // region and out of the alternate one.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  // The same star is built with both fill modes, so only the rule for the twice-wound centre
  // differs between them.
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 10, 10));
  EXPECT_TRUE(PtInRegion(wind, 10, 10));
  EXPECT_TRUE(PtInRegion(alt, 10, 3));  // a point of the star is in both
  EXPECT_TRUE(PtInRegion(wind, 10, 3));
  DeleteObject(alt);
  DeleteObject(wind);
  // Bad input: no region.
  EXPECT_EQ(CreatePolygonRgn(star, 5, 7), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 5, WINDING), nullptr);
}

// --- combining -------------------------------------------------------------------------------

TEST_F(GdiRegionTest, CombineModesMatchAPerPixelReference) {
  // A fixed seed keeps the 400 rounds the same on every run.
  std::mt19937 rng(20240611);
  // Coordinates from -2 to 34 let rectangles cross zero. The probe grid from -3 to 35 covers every
  // such rectangle with a margin.
  std::uniform_int_distribution<int> coord(-2, 34);
  // A count of zero gives an empty region, so the null-region paths of each mode are taken too.
  std::uniform_int_distribution<int> count(0, 6);
  // Fills Rects with the region's rectangles, with corners put in order, and returns the TRegion
  // built from them. Rects is kept as the reference for inRects.
  auto randomRegion = [&](std::vector<RECT>& Rects) {
    Rects.clear();
    for (int i = count(rng); i > 0; --i) Rects.push_back({coord(rng), coord(rng), coord(rng), coord(rng)});
    TRegion r;
    std::vector<RECT> norm;
    // Corners are sorted so that the reference and SetRects see the same rectangles whichever way
    // round they were drawn.
    for (RECT q : Rects) norm.push_back({std::min(q.Left, q.Right), std::min(q.Top, q.Bottom),
                                         std::max(q.Left, q.Right), std::max(q.Top, q.Bottom)});
    Rects = norm;
    EXPECT_TRUE(r.SetRects(norm));
    return r;
  };
  // Reference membership: a pixel is in when any of the source rectangles contains it, which works
  // for overlapping rectangles too.
  auto inRects = [](const std::vector<RECT>& Rects, int X, int Y) {
    for (const RECT& q : Rects)
      if (q.Contains({X, Y})) return true;
    return false;
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<RECT> ra, rb;
    const TRegion a = randomRegion(ra), b = randomRegion(rb);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      TRegion c;
      const int kind = TRegion::Combine(c, a, b, mode);
      ASSERT_NE(kind, ERROR);
      int pixels = 0;
      for (int y = -3; y < 36; ++y)
        for (int x = -3; x < 36; ++x) {
          const bool pa = inRects(ra, x, y), pb = inRects(rb, x, y);
          // This is the per-pixel truth table: AND both, OR either, XOR exactly one, DIFF in A and
          // not in B.
          const bool want = mode == RGN_AND ? pa && pb : mode == RGN_OR ? pa || pb : mode == RGN_XOR ? pa != pb : pa && !pb;
          ASSERT_EQ(c.Contains(x, y), want) << "round " << round << " mode " << mode << " at " << x << "," << y;
          pixels += want;
        }
      // The kind and the canonical form: bands sorted, spans apart, no two
      // touching bands alike.
      EXPECT_EQ(kind, pixels == 0 ? NULLREGION : c.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
      const auto& rs = c.Rects();
      // Rectangles in one band share Top and Bottom and leave a gap between them. The strict
      // p.Right < q.Left means touching spans must already be merged. A new band starts at or
      // below the bottom of the band before it.
      for (size_t i = 1; i < rs.size(); ++i) {
        const RECT &p = rs[i - 1], &q = rs[i];
        if (p.Top == q.Top) {
          ASSERT_EQ(p.Bottom, q.Bottom);
          ASSERT_LT(p.Right, q.Left);
        } else {
          ASSERT_LE(p.Bottom, q.Top);
        }
      }
      // In place (Dst = A) gives the same.
      TRegion inPlace = a;
      TRegion::Combine(inPlace, inPlace, b, mode);
      ASSERT_TRUE(inPlace == c);
    }
  }
}

TEST_F(GdiRegionTest, CombineRgnThroughHandles) {
  // a and b are 10 x 10 squares that overlap in the 5 x 5 square (5, 5)-(10, 10). d starts empty
  // and is reused for every mode.
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int Mode;
    int Kind;
    int Pixels;
  };
  // The pixel counts follow from the areas. AND is the 25-pixel overlap. OR is 100 + 100 - 25 =
  // 175. XOR is 175 - 25 = 150. DIFF is 100 - 25 = 75. COPY is all of a. Only AND and COPY are a
  // single rectangle.
  for (const Case& c : {Case{RGN_AND, SIMPLEREGION, 25}, Case{RGN_OR, COMPLEXREGION, 175},
                        Case{RGN_XOR, COMPLEXREGION, 150}, Case{RGN_DIFF, COMPLEXREGION, 75},
                        Case{RGN_COPY, SIMPLEREGION, 100}}) {
    EXPECT_EQ(CombineRgn(d, a, b, c.Mode), c.Kind) << c.Mode;
    int n = 0;
    // Summing rectangle areas counts pixels, because the canonical rectangles never overlap.
    for (const RECT& r : GetRegion(d)->Rects()) n += r.Width() * r.Height();
    EXPECT_EQ(n, c.Pixels) << c.Mode;
  }
  // An unknown mode and a null second source both fail with ERROR.
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  // Adjacent rectangles merge into one.
  HRGN left = CreateRectRgn(0, 0, 5, 5), right = CreateRectRgn(5, 0, 9, 5);
  // left covers columns 0..4 and right covers 5..8 over the same rows, so their union is one 9 x 5
  // rectangle.
  EXPECT_EQ(CombineRgn(d, left, right, RGN_OR), SIMPLEREGION);
  for (HRGN h : {a, b, d, left, right}) DeleteObject(h);
}

// --- queries and edits -------------------------------------------------------------------------

TEST_F(GdiRegionTest, QueriesAndOffsets) {
  HRGN r = CreateRectRgn(0, 0, 4, 4);
  HRGN hole = CreateRectRgn(1, 1, 3, 3);
  // Removing the 2 x 2 hole leaves a ring of three bands: row 0 whole, rows 1..2 as two one-pixel
  // spans, and row 3 whole. That makes four rectangles.
  CombineRgn(r, r, hole, RGN_DIFF);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  // Column 4 is the excluded right edge of the 0..4 square.
  EXPECT_FALSE(PtInRegion(r, 4, 0));
  const RECT inside{1, 1, 3, 3}, touching{1, 1, 4, 3}, outside{5, 5, 9, 9};
  // inside lies wholly in the hole, so it is not in the region. touching reaches column 3, which
  // belongs to the ring, so it is.
  EXPECT_FALSE(RectInRegion(r, &inside));
  EXPECT_TRUE(RectInRegion(r, &touching));
  EXPECT_FALSE(RectInRegion(r, &outside));

  // OffsetRgn returns the region's kind after the move, and the whole box shifts by (10, -2).
  EXPECT_EQ(OffsetRgn(r, 10, -2), COMPLEXREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{10, -2, 14, 2}));
  EXPECT_EQ(OffsetRgn(r, kRegionCoordLimit, 0), ERROR);  // would leave the range: unchanged
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{10, -2, 14, 2}));

  // A size query with no buffer returns the header plus one RECT per rectangle: four for the ring.
  const DWORD need = GetRegionData(r, 0, nullptr);
  EXPECT_EQ(need, sizeof(RGNDATAHEADER) + 4 * sizeof(RECT));
  std::vector<uint8_t> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  // Given a large enough buffer, the call returns the byte count it wrote.
  EXPECT_EQ(GetRegionData(r, need, data), need);
  EXPECT_EQ(data->rdh.nCount, 4u);
  EXPECT_EQ(data->rdh.rcBound, box);

  // Reversed corners are put in order here as in CreateRectRgn, which gives (1, 1, 3, 3).
  EXPECT_TRUE(SetRectRgn(r, 3, 3, 1, 1));
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 1, 3, 3}));
  DeleteObject(r);
  DeleteObject(hole);
}

TEST_F(GdiRegionTest, HugeInputIsBoundedNotFatal) {
  // Coordinates are clamped into range.
  HRGN big = CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  RECT box;
  GetRgnBox(big, &box);
  EXPECT_EQ(box, (RECT{-kRegionCoordLimit, -kRegionCoordLimit, kRegionCoordLimit, kRegionCoordLimit}));
  DeleteObject(big);
  // Very wide corner ellipses are computed per row, not walked pixel by pixel.
  HRGN wide = CreateEllipticRgn(0, 0, 300000, 101);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(GetRgnBox(wide, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 299999, 100}));
  EXPECT_TRUE(PtInRegion(wide, 150000, 0));
  EXPECT_TRUE(PtInRegion(wide, 0, 50));
  // The top row spans only a stretch near the centre, so x = 5000 is outside it. The middle row 50
  // reaches column 0.
  EXPECT_FALSE(PtInRegion(wide, 5000, 0));
  EXPECT_FALSE(PtInRegion(wide, 299998, 99));
  DeleteObject(wide);
  // A corner ellipse taller than the region size limit gives no region.
  EXPECT_EQ(CreateEllipticRgn(0, 0, 10, 100000000), nullptr);
  // A polygon with too many rows of slanted edges gives no region.
  const POINT sliver[] = {{0, 0}, {1, 100000000}, {2, 0}};
  EXPECT_EQ(CreatePolygonRgn(sliver, 3, ALTERNATE), nullptr);
  // But tall rectangles and tall vertical polygons are cheap.
  const POINT tall[] = {{0, -100000000}, {3, -100000000}, {3, 100000000}, {0, 100000000}};
  // All edges are vertical or horizontal, so the tall polygon is a single rectangle.
  HRGN t = CreatePolygonRgn(tall, 4, WINDING);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetRgnBox(t, &box), SIMPLEREGION);
  DeleteObject(t);
}

// --- painting ---------------------------------------------------------------------------------

TEST_F(GdiRegionTest, FillAndPaintFollowTheOriginAndTheClip) {
  constexpr gr32::TColor32 kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
  // The paper has alpha 0, so any pixel the fill touches becomes distinguishable by its opaque
  // alpha.
  MakeDC(9, 6, 0x00FFFFFFu);  // transparent white: painted pixels become opaque
  HRGN r = CreateRectRgn(0, 0, 3, 2);
  HRGN other = CreateRectRgn(4, 1, 6, 4);
  // r becomes the union of (0, 0, 3, 2) and (4, 1, 6, 4).
  CombineRgn(r, r, other, RGN_OR);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // Logical (0, 0) is device (1, 1); the clip leaves out device column 6.
  SetViewportOrgEx(FDc, 1, 1, nullptr);
  // Logical column 5 is device column 6 under the (1, 1) origin. Rows -1..9 cover the whole
  // bitmap.
  ExcludeClipRect(FDc, 5, -1, 6, 9);
  EXPECT_TRUE(FillRgn(FDc, r, red));
  // The first rectangle lands at device columns 1..3 and rows 1..2. The second would cover device
  // columns 5..6 and rows 2..4, but column 6 is clipped, so only column 5 is filled.
  EXPECT_EQ(Map(kRed, 0x00FFFFFFu), (Rows{
                                        ".........",
                                        ".###.....",
                                        ".###.#...",
                                        ".....#...",
                                        ".....#...",
                                        ".........",
                                    }));
  // PaintRgn takes the selected brush; the region is not changed by the origin.
  SelectObject(FDc, blue);
  OffsetRgn(r, 1, 3);  // device (2, 4, 5, 6) and (6, 5, 8, 8)
  EXPECT_TRUE(PaintRgn(FDc, r));
  // After OffsetRgn(1, 3) the two pieces sit at device (2, 4, 5, 6) and (6, 5, 8, 8), so (2, 4),
  // (4, 5) and (7, 5) are painted.
  EXPECT_EQ(Bits().Pixel(2, 4), kBlue);
  EXPECT_EQ(Bits().Pixel(4, 5), kBlue);
  EXPECT_EQ(Bits().Pixel(7, 5), kBlue);
  // (6, 5) lies in the second piece but on the excluded device column 6, so it keeps the paper
  // colour.
  EXPECT_EQ(Bits().Pixel(6, 5), 0x00FFFFFFu);  // clipped
  EXPECT_EQ(Bits().Pixel(1, 4), 0x00FFFFFFu);
  // The stock brush is selected so that blue is no longer selected in the DC when it is deleted
  // below.
  SelectObject(FDc, GetStockObject(WHITE_BRUSH));
  // Bad handles fail and draw nothing.
  EXPECT_FALSE(FillRgn(FDc, r, nullptr));
  EXPECT_FALSE(FillRgn(nullptr, r, red));
  EXPECT_FALSE(FillRgn(FDc, nullptr, red));
  for (HGDIOBJ h : {HGDIOBJ(r), HGDIOBJ(other), HGDIOBJ(red), HGDIOBJ(blue)}) DeleteObject(h);
}

TEST_F(GdiRegionTest, FrameAndInvert) {
  constexpr gr32::TColor32 kBlack = 0xFF000000u;
  MakeDC(8, 6);
  HRGN r = CreateRectRgn(1, 1, 7, 5);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  // A frame one pixel wide and two high, inside the region.
  EXPECT_TRUE(FrameRgn(FDc, r, black, 1, 2));
  EXPECT_EQ(Map(kBlack), (Rows{
                             "........",
                             ".######.",
                             ".######.",
                             ".######.",
                             ".######.",
                             "........",
                         }));
  Bits().Clear(kPaper);
  // Here the sides are 2 wide and the top and bottom 1 high, which leaves the inner 2 x 2 block at
  // columns 3..4, rows 2..3.
  EXPECT_TRUE(FrameRgn(FDc, r, black, 2, 1));
  EXPECT_EQ(Map(kBlack), (Rows{
                             "........",
                             ".######.",
                             ".##..##.",
                             ".##..##.",
                             ".######.",
                             "........",
                         }));
  // A zero frame width fails.
  EXPECT_FALSE(FrameRgn(FDc, r, black, 0, 1));
  // Inverting twice gives the pixels back; inverted pixels are opaque.
  Bits().SetPixel(2, 2, 0x80123456u);
  EXPECT_TRUE(InvertRgn(FDc, r));
  // Each colour byte is inverted: 12 34 56 becomes ED CB A9, and alpha 0x80 becomes 0xFF.
  EXPECT_EQ(Bits().Pixel(2, 2), 0xFFEDCBA9u);
  EXPECT_EQ(Bits().Pixel(1, 1), 0xFFFFFFFFu);  // black inverted
  EXPECT_EQ(Bits().Pixel(0, 0), kPaper);
  EXPECT_TRUE(InvertRgn(FDc, r));
  // The second inversion restores the colour but keeps alpha at 0xFF, because inverted pixels are
  // made opaque.
  EXPECT_EQ(Bits().Pixel(2, 2), 0xFF123456u);
  DeleteObject(r);
  DeleteObject(black);
}

TEST_F(GdiRegionTest, StaleHandlesMissHarmlessly) {
  HRGN r = CreateRectRgn(0, 0, 5, 5);
  // The first delete succeeds and the second reports failure on the now-stale handle.
  EXPECT_TRUE(DeleteObject(r));
  EXPECT_FALSE(DeleteObject(r));
  RECT box{1, 2, 3, 4};
  // The box starts non-zero, and only the ERROR result is checked.
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);
  EXPECT_EQ(OffsetRgn(r, 1, 1), ERROR);
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  EXPECT_EQ(CombineRgn(r, r, r, RGN_OR), ERROR);
  // A new region never gets the old handle.
  HRGN n = CreateRectRgn(0, 0, 5, 5);
  // A region created after the delete gets a different handle from the deleted one.
  EXPECT_NE(n, r);
  DeleteObject(n);
}

}  // namespace
