// Shapes, lines, fills and pixels: the platform's pixel patterns as
// explicit maps, the mix modes, and the alpha rule.

#include "GdiFixture.h"

using namespace win;
using Rows = std::vector<std::string>;

namespace {

// Pen and brush colours as the bitmap stores them, used by PenBrushMap.
constexpr gr32::TColor32 kBlack = 0xFF000000u;
constexpr gr32::TColor32 kRed = 0xFFFF0000u;

// Pen black ('#'), brush red ('r'), paper white ('.').
std::vector<std::string> PenBrushMap(const gr32::TCustomBitmap32& B) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < B.Height(); ++y) {
    std::string r;
    for (int32_t x = 0; x < B.Width(); ++x) {
      const gr32::TColor32 c = B.Pixel(x, y);
      // Any colour other than the three known ones maps to '?', so a stray or blended pixel shows
      // up in the map.
      r.push_back(c == kBlack ? '#' : c == kRed ? 'r' : c == 0xFFFFFFFFu ? '.' : '?');
    }
    rows.push_back(r);
  }
  return rows;
}

// Adds a selected pen and brush to the fixture and releases them in TearDown.
class GdiDrawingTest : public GdiTest {
 protected:
  // Black pen of the width and style, red brush (or the null brush).
  void Tools(int PenStyle, int Width, bool Brush = true) {
    FPen = CreatePen(PenStyle, Width, RGB(0, 0, 0));
    // The old objects are saved so TearDown can deselect ours before deleting them.
    FOldPen = SelectObject(FDc, FPen);
    // With Brush false, FBrush stays null and the stock NULL_BRUSH is selected, so TearDown
    // deletes no brush.
    FBrush = Brush ? CreateSolidBrush(RGB(255, 0, 0)) : nullptr;
    FOldBrush = SelectObject(FDc, Brush ? FBrush : GetStockObject(NULL_BRUSH));
  }
  // Deselects first so the deletes take effect at once. This must run before GdiTest::TearDown,
  // which deletes the DC and checks the object count.
  void TearDown() override {
    // FPen is null when a test never called Tools, so there is nothing to put back.
    if (FPen) {
      SelectObject(FDc, FOldPen);
      SelectObject(FDc, FOldBrush);
      DeleteObject(FPen);
      if (FBrush) DeleteObject(FBrush);
    }
    GdiTest::TearDown();
  }
  // The current bitmap as a pen/brush map.
  Rows Shape() { return PenBrushMap(Bits()); }

  HPEN FPen = nullptr;
  HBRUSH FBrush = nullptr;
  HGDIOBJ FOldPen = nullptr, FOldBrush = nullptr;
};

// --- shapes ----------------------------------------------------------------------------------

TEST_F(GdiDrawingTest, RectangleLeavesRightAndBottomOut) {
  MakeDC(7, 6);
  Tools(PS_SOLID, 1);
  // The outline covers columns 1 to 5 and rows 1 to 4: the right and bottom coordinates are
  // excluded.
  Rectangle(FDc, 1, 1, 6, 5);
  EXPECT_EQ(Shape(), (Rows{
                         ".......",
                         ".#####.",
                         ".#rrr#.",
                         ".#rrr#.",
                         ".#####.",
                         ".......",
                     }));
}

TEST_F(GdiDrawingTest, RectangleWithTheNullPenFillsOneLess) {
  MakeDC(7, 6);
  Tools(PS_NULL, 1);
  // Without an outline, the fill covers columns 1 to 4 and rows 1 to 3, one pixel less than the
  // outline's extent on the right and bottom.
  Rectangle(FDc, 6, 5, 1, 1);  // reversed corners are swapped
  EXPECT_EQ(Shape(), (Rows{
                         ".......",
                         ".rrrr..",
                         ".rrrr..",
                         ".rrrr..",
                         ".......",
                         ".......",
                     }));
}

TEST_F(GdiDrawingTest, WidePensAreCentredOrInside) {
  MakeDC(10, 9);
  Tools(PS_SOLID, 3);
  // Worked: the one-pixel outline lies on columns 2 and 7 and rows 2 and 6. A width of 3 adds a
  // pixel on each side, leaving only columns 4 to 5 of row 4 for the brush.
  Rectangle(FDc, 2, 2, 8, 7);
  // Centred on the one-pixel outline (columns 2 and 7, rows 2 and 6).
  EXPECT_EQ(Shape(), (Rows{
                         "..........",
                         ".########.",
                         ".########.",
                         ".########.",
                         ".###rr###.",
                         ".########.",
                         ".########.",
                         ".########.",
                         "..........",
                     }));
  // SelectObject returns the old pen, which is now deselected, so the delete frees it at once.
  DeleteObject(SelectObject(FDc, CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0))));
  // Tracks the new pen so TearDown deletes it.
  FPen = static_cast<HPEN>(GetCurrentObject(FDc, OBJ_PEN));
  Bits().Clear(kPaper);
  // An inside frame of width 2 stays within the outline's extent (columns 1 to 7, rows 1 to 7),
  // and both of its pixels grow inward.
  Rectangle(FDc, 1, 1, 8, 8);
  EXPECT_EQ(Shape(), (Rows{
                         "..........",
                         ".#######..",
                         ".#######..",
                         ".##rrr##..",
                         ".##rrr##..",
                         ".##rrr##..",
                         ".#######..",
                         ".#######..",
                         "..........",
                     }));
}

TEST_F(GdiDrawingTest, EllipseOutlineAndFill) {
  MakeDC(11, 11);
  Tools(PS_SOLID, 1);
  // The bounding box is 0 to 11 exclusive, an 11 x 11 circle.
  Ellipse(FDc, 0, 0, 11, 11);
  EXPECT_EQ(Shape(), (Rows{
                         "...#####...",
                         "..#rrrrr#..",
                         ".#rrrrrrr#.",
                         "#rrrrrrrrr#",
                         "#rrrrrrrrr#",
                         "#rrrrrrrrr#",
                         "#rrrrrrrrr#",
                         "#rrrrrrrrr#",
                         ".#rrrrrrr#.",
                         "..#rrrrr#..",
                         "...#####...",
                     }));
}

TEST_F(GdiDrawingTest, EllipseWithTheNullPenIsTheEllipticRegion) {
  MakeDC(10, 10);
  Tools(PS_NULL, 1);
  Ellipse(FDc, 0, 0, 10, 10);
  HRGN r = CreateEllipticRgn(0, 0, 10, 10);
  // The elliptic region's map with '#' renamed to 'r'; it must equal the filled shape pixel for
  // pixel.
  Rows want = RegionMap(r, 10, 10);
  for (auto& row : want)
    for (char& c : row) c = c == '#' ? 'r' : '.';
  EXPECT_EQ(Shape(), want);
  DeleteObject(r);
}

TEST_F(GdiDrawingTest, RoundRectCorners) {
  MakeDC(12, 8);
  Tools(PS_SOLID, 1);
  // Each corner is cut by a 6 x 6 ellipse.
  RoundRect(FDc, 0, 0, 12, 8, 6, 6);
  EXPECT_EQ(Shape(), (Rows{
                         "..########..",
                         ".#rrrrrrrr#.",
                         "#rrrrrrrrrr#",
                         "#rrrrrrrrrr#",
                         "#rrrrrrrrrr#",
                         "#rrrrrrrrrr#",
                         ".#rrrrrrrr#.",
                         "..########..",
                     }));
}

TEST_F(GdiDrawingTest, PolygonFillsByTheFillModeAndOutlinesClosed) {
  MakeDC(8, 8);
  Tools(PS_NULL, 1);
  const POINT tri[] = {{0, 0}, {7, 0}, {0, 7}};
  Polygon(FDc, tri, 3);
  // Worked: row y holds columns 0 to 6 - y, so the pixels on the diagonal edge and on x = 7 and y
  // = 7 stay unpainted.
  EXPECT_EQ(Shape(), (Rows{
                         "rrrrrrr.",
                         "rrrrrr..",
                         "rrrrr...",
                         "rrrr....",
                         "rrr.....",
                         "rr......",
                         "r.......",
                         "........",
                     }));
}

// --- lines -----------------------------------------------------------------------------------

TEST_F(GdiDrawingTest, LinesLeaveOutTheirLastPixel) {
  MakeDC(8, 5);
  Tools(PS_SOLID, 1);
  MoveToEx(FDc, 0, 0, nullptr);
  LineTo(FDc, 7, 0);
  LineTo(FDc, 7, 4);  // the corner pixel comes from the second line
  MoveToEx(FDc, 0, 1, nullptr);
  // The diagonal steps from (0, 1) toward (6, 4) and stops before its endpoint.
  LineTo(FDc, 6, 4);
  POINT cp;
  GetCurrentPositionEx(FDc, &cp);
  // The current position moves to the last endpoint even though that pixel (6, 4) is not drawn.
  EXPECT_EQ(cp, (POINT{6, 4}));
  EXPECT_EQ(Shape(), (Rows{
                         "########",
                         "#......#",
                         ".##....#",
                         "...##..#",
                         ".....#..",
                     }));
}

TEST_F(GdiDrawingTest, DashedAndWideLines) {
  MakeDC(30, 7);
  Tools(PS_DOT, 1);
  // Transparent mode leaves the gaps between dots unpainted. The map shows runs of three drawn
  // pixels and three gaps.
  SetBkMode(FDc, TRANSPARENT);
  MoveToEx(FDc, 0, 1, nullptr);
  LineTo(FDc, 30, 1);
  // Swaps in a solid pen of width 3; the dotted pen is deselected, so it is freed here.
  DeleteObject(SelectObject(FDc, CreatePen(PS_SOLID, 3, RGB(0, 0, 0))));
  FPen = static_cast<HPEN>(GetCurrentObject(FDc, OBJ_PEN));
  MoveToEx(FDc, 3, 4, nullptr);
  LineTo(FDc, 12, 4);
  // The wide line covers rows 3 to 5 around row 4, and the map shows it running from column 2 to
  // column 13.
  EXPECT_EQ(Shape(), (Rows{
                         "..............................",
                         "###...###...###...###...###...",
                         "..............................",
                         "..############................",
                         "..############................",
                         "..############................",
                         "..............................",
                     }));
}

// --- fills with a brush, mix modes, pixels ------------------------------------------------------

TEST_F(GdiDrawingTest, FillRectFrameRectInvertRect) {
  MakeDC(6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT r{1, 1, 5, 4};
  FillRect(FDc, &r, reinterpret_cast<HBRUSH>(uintptr_t(8 + 1))  /* COLOR_WINDOWTEXT + 1 */);
  EXPECT_EQ(Bits().Pixel(1, 1), kBlack);  // a system colour index + 1 is a brush
  // FrameRect paints a one-pixel border with the brush, inside the rectangle's right and bottom
  // limits.
  FrameRect(FDc, &r, red);
  EXPECT_EQ(Shape(), (Rows{
                         "......",
                         ".rrrr.",
                         ".r##r.",
                         ".rrrr.",
                         "......",
                     }));
  const RECT inv{0, 0, 2, 2};
  // Inversion flips the colour channels: white (0, 0) becomes black, and the red frame pixel (1,
  // 1) becomes 0xFF00FFFF.
  InvertRect(FDc, &inv);
  EXPECT_EQ(Bits().Pixel(0, 0), kBlack);
  EXPECT_EQ(Bits().Pixel(1, 1), 0xFF00FFFFu);
  DeleteObject(red);
}

TEST_F(GdiDrawingTest, HatchAndPatternBrushesFollowTheBrushOrigin) {
  MakeDC(8, 3);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  const RECT all{0, 0, 8, 3};
  SetBkColor(FDc, RGB(255, 0, 0));
  // The vertical hatch falls on column 0 of each 8-pixel cell, so in an 8-pixel rectangle only
  // column 0 is drawn.
  FillRect(FDc, &all, hatch);  // OPAQUE: gaps in the background colour
  EXPECT_EQ(Shape(), (Rows{"#rrrrrrr", "#rrrrrrr", "#rrrrrrr"}));
  Bits().Clear(kPaper);
  SetBkMode(FDc, TRANSPARENT);  // gaps left alone
  // Moving the brush origin to x 3 moves the hatch line to column 3.
  SetBrushOrgEx(FDc, 3, 0, nullptr);
  FillRect(FDc, &all, hatch);
  EXPECT_EQ(Shape(), (Rows{"...#....", "...#....", "...#...."}));
  DeleteObject(hatch);

  HBITMAP tile = CreateCompatibleBitmap(nullptr, 2, 1);
  // This texel has alpha 0 but still fills as red.
  GetBitmap32(tile)->SetPixel(0, 0, 0x00FF0000u);  // pattern pixels are drawn opaque
  GetBitmap32(tile)->SetPixel(1, 0, 0xFF000000u);
  HBRUSH pattern = CreatePatternBrush(tile);
  DeleteObject(tile);  // the brush keeps its own copy
  // Worked, with origin 1: pixel x takes texel (x - 1) mod 2, so x 0 gets texel 1 (black) and x 1
  // gets texel 0 (red).
  SetBrushOrgEx(FDc, 1, 0, nullptr);
  FillRect(FDc, &all, pattern);
  EXPECT_EQ(Shape(), (Rows{"#r#r#r#r", "#r#r#r#r", "#r#r#r#r"}));
  DeleteObject(pattern);
}

TEST_F(GdiDrawingTest, MixModesCombinePenAndPixels) {
  struct Case {
    int Rop2;
    gr32::TColor32 Want;  // pen $00FF00 (green) over $FF8000 (orange)
  };
  // Worked on the colour channels: XOR gives 00FF00 ^ FF8000 = FF7F00, NOT gives ~FF8000 = 007FFF,
  // OR gives FFFF00, AND gives 008000, and NOTCOPYPEN gives ~00FF00 = FF00FF. Only R2_NOP keeps
  // the 0x80 alpha.
  const Case cases[] = {
      {R2_COPYPEN, 0xFF00FF00u}, {R2_XORPEN, 0xFFFF7F00u}, {R2_NOT, 0xFF007FFFu},
      {R2_MERGEPEN, 0xFFFFFF00u}, {R2_MASKPEN, 0xFF008000u}, {R2_BLACK, 0xFF000000u},
      {R2_WHITE, 0xFFFFFFFFu},    {R2_NOP, 0x80FF8000u},    {R2_NOTCOPYPEN, 0xFFFF00FFu},
  };
  MakeDC(3, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(FDc, pen);
  for (const Case& c : cases) {
    // Each case starts from the same pixels, so earlier mixes cannot leak into it.
    Bits().Clear(0x80FF8000u);  // half-transparent orange
    SetROP2(FDc, c.Rop2);
    MoveToEx(FDc, 0, 0, nullptr);
    // The line covers columns 0 to 2, and the middle pixel is checked.
    LineTo(FDc, 3, 0);
    EXPECT_EQ(Bits().Pixel(1, 0), c.Want) << c.Rop2;
  }
  SelectObject(FDc, old);
  DeleteObject(pen);
}

TEST_F(GdiDrawingTest, EveryPixelDrawnBecomesOpaqueOthersKeepTheirAlpha) {
  MakeDC(6, 3, 0x00000000u);  // transparent black
  Tools(PS_SOLID, 1);
  Rectangle(FDc, 0, 0, 4, 3);
  SetPixel(FDc, 5, 0, RGB(0, 0, 255));
  EXPECT_EQ(Bits().Pixel(0, 0), kBlack);
  EXPECT_EQ(Bits().Pixel(1, 1), kRed);
  EXPECT_EQ(Bits().Pixel(5, 0), 0xFF0000FFu);
  // Column 4 is the excluded right edge of the rectangle, so it keeps its transparent black.
  EXPECT_EQ(Bits().Pixel(4, 1), 0x00000000u);
  EXPECT_EQ(GetPixel(FDc, 5, 0), RGB(0, 0, 255));
  // x 6 is past the 6-pixel width, so the read fails.
  EXPECT_EQ(GetPixel(FDc, 6, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(FDc, -1, 0, 0), COLORREF(-1));
}

TEST_F(GdiDrawingTest, HugeCoordinatesCostOnlyTheVisiblePart) {
  MakeDC(8, 8);
  Tools(PS_SOLID, 1);
  // Coordinates near the int32 limit must still draw correctly inside the 8 x 8 bitmap.
  Rectangle(FDc, -2000000000, -2000000000, 2000000000, 2000000000);
  const POINT far[] = {{-1000000000, -1000000000}, {1000000000, 0}, {0, 1000000000}};
  Polygon(FDc, far, 3);
  MoveToEx(FDc, -2000000000, 3, nullptr);
  LineTo(FDc, 2000000000, 3);
  EXPECT_EQ(Bits().Pixel(4, 3), kBlack);
  EXPECT_EQ(Bits().Pixel(4, 5), kRed);
}

}  // namespace
