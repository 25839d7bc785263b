// Nine-block drawing, the thirds stretch, tiles, cover scaling, fill types
// and scaled copies.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "tests/drawing/DrawingTest.h"
#include "tests/support/Golden.h"

using namespace riduze;
using namespace drawtest;
using gr32::TBitmap32;

namespace {

// Counts a bitmap's change notifications.
struct TChangeCounter {
  // Incremented once per OnChange call from the bitmap given to the constructor, so a test can
  // read how many change notifications that bitmap sent.
  int Count = 0;
  explicit TChangeCounter(TBitmap32& B) {
    // The handler holds this, so the counter must stay alive for as long as the bitmap can still
    // notify.
    B.SetOnChange([this](rtl::TObject*) { ++Count; });
  }
};

// The 30x30 source of the nine-block cases: insets (10, 10, 20, 20).
class NineBlockTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts from a fresh 30x30 source where pixel (x, y) is
  // Coded(x, y) and a drawn pixel names the source pixel it came from.
  void SetUp() override {
    FillCoded(Src, 30, 30);
    // Set to blend so later tests can check that the drawing calls leave this mode as it was.
    Src.SetDrawMode(gr32::dmBlend);
  }
  TBitmap32 Src;
  TBitmap32 Dst;
};

}  // namespace

// Insets (10, 10, 20, 20) make each corner 10x10; on a 100x40 target the right corners start at x
// 90 and the bottom ones at y 30.
TEST_F(NineBlockTest, CornersStayAndEdgesFollowTheMode) {
  for (bool Blend : {false, true}) {
    SCOPED_TRACE(Blend ? "copy" : "draw");
    Dst.SetSize(100, 40);
    // Cleared to 0 so any pixel the call fails to reach shows up as 0 rather than as a leftover.
    Dst.Clear(0);
    DrawBitmapCapInsets(&Src, &Dst, {10, 10, 20, 20}, Blend);
    // Corners unscaled at the four corners.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(Dst.Pixel(x, y), Coded(x, y));
        EXPECT_EQ(Dst.Pixel(90 + x, y), Coded(20 + x, y));
        EXPECT_EQ(Dst.Pixel(x, 30 + y), Coded(x, 20 + y));
        EXPECT_EQ(Dst.Pixel(90 + x, 30 + y), Coded(20 + x, 20 + y));
      }
    // The top edge: tiled eight times when drawing, stretched when copying.
    for (int k = 0; k < 80; ++k) {
      // Stretching 10 columns over 80 samples each target column at its centre: (2k+1)*10/160 is
      // floor((k+0.5)/8), so k 0..7 read column 10, k 8 reads 11 and k 79 reads 19; tiling repeats
      // 10 + k % 10.
      const int SrcX = Blend ? 10 + (2 * k + 1) * 10 / 160 : 10 + k % 10;
      ASSERT_EQ(Dst.Pixel(10 + k, 3), Coded(SrcX, 3)) << "column " << 10 + k;
      // Target row 35 lies in the bottom band that starts at y 30, so it reads source row 20 + 5 =
      // 25.
      ASSERT_EQ(Dst.Pixel(10 + k, 35), Coded(SrcX, 25)) << "column " << 10 + k;
    }
    // The centre covers (10, 10, 90, 30); the left and right edges keep their columns.
    EXPECT_EQ(Dst.Pixel(10, 10), Coded(10, 10));
    // The centre maps source (10..19, 10..19) onto (10..89, 10..29), so its far corner reads
    // source (19, 19).
    EXPECT_EQ(Dst.Pixel(89, 29), Coded(19, 19));
    // Column 0 is the left edge band; its last centre row 29 reads the last middle source row, 19.
    EXPECT_EQ(Dst.Pixel(0, 29), Coded(0, 19));
    EXPECT_EQ(Dst.Pixel(99, 10), Coded(29, 10));
  }
}

// A 15x15 target is smaller than two 10-pixel corners: the right corners start at 15 - 10 = 5 and
// overlap the left ones, so target x 7 reads source 20 + 2 = 22; (4, 4) lies left of and above x 5
// and y 5, so only the top-left corner reaches it.
TEST_F(NineBlockTest, SmallTargetOverlapsCornersBottomRightLast) {
  Dst.SetSize(15, 15);
  DrawBitmapCapInsets(&Src, &Dst, {10, 10, 20, 20}, false);
  EXPECT_EQ(Dst.Pixel(0, 0), Coded(0, 0));
  EXPECT_EQ(Dst.Pixel(4, 4), Coded(4, 4));
  EXPECT_EQ(Dst.Pixel(7, 2), Coded(22, 2));   // top-right corner, starting at x 5
  EXPECT_EQ(Dst.Pixel(2, 7), Coded(2, 22));   // bottom-left, starting at y 5
  // Every corner covers (7, 7); the bottom-right value wins because it is drawn after the others.
  EXPECT_EQ(Dst.Pixel(7, 7), Coded(22, 22));  // bottom-right, drawn last
  EXPECT_EQ(Dst.Pixel(14, 14), Coded(29, 29));
}

// Half-transparent red over opaque blue: copying keeps 0x80FF0000 as it is, while drawing blends
// to red 255*128/255 = 0x80 and blue 255*127/255 = 0x7F with alpha left at 0xFF.
TEST_F(NineBlockTest, CopyReplacesAlphaDrawBlends) {
  Src.Clear(0x80FF0000);
  for (bool Blend : {false, true}) {
    Dst.SetSize(40, 40);
    Dst.Clear(0xFF0000FF);
    DrawBitmapCapInsets(&Src, &Dst, {10, 10, 20, 20}, Blend);
    if (Blend) EXPECT_EQ(Dst.Pixel(20, 20), 0x80FF0000u);
    else EXPECT_EQ(Dst.Pixel(20, 20), 0xFF80007Fu);
  }
}

// Whatever the calls do to the source while drawing, afterwards its draw mode and resampler class
// must read as set here, and Src must have sent no notification at all.
TEST_F(NineBlockTest, SourceStateIsRestoredWithoutNotifications) {
  Src.SetResampler(std::make_unique<gr32::TLinearResampler>());
  TChangeCounter Changes(Src);
  Dst.SetSize(50, 50);
  DrawBitmapCapInsets(&Src, &Dst, {10, 10, 20, 20}, true);
  StretchBitmap(&Src, &Dst, true);
  EXPECT_EQ(Src.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(Src.ResamplerClassName(), u"TLinearResampler");
  EXPECT_EQ(Changes.Count, 0);
}

// The call draws several pieces, yet the target must report exactly one change.
TEST_F(NineBlockTest, TargetHearsOneChangePerCall) {
  Dst.SetSize(100, 40);
  TChangeCounter Changes(Dst);
  DrawBitmapCapInsets(&Src, &Dst, {10, 10, 20, 20}, false);
  EXPECT_EQ(Changes.Count, 1);
}

// Insets outside the source are clipped to it; nothing is read outside.
TEST_F(NineBlockTest, InsetsOutsideTheSourceAreClipped) {
  struct Case {
    TRect Insets;
    // Each case gives its insets and the two pixels they must produce at the target's corners.
    TColor32 At0, AtEnd;  // target pixels (0, 0) and (59, 59)
  };
  // Traces: (-5, -5, 100, 100) clips to the whole source as centre, a plain 30-to-60 stretch; (40,
  // 40, 50, 50) makes the whole source a top-left corner drawn unscaled, so (59, 59) keeps the
  // cleared 0; swapped insets and the int32 extremes must still map both ends to the source's
  // corners.
  const Case Cases[] = {
      {{-5, -5, 100, 100}, Coded(0, 0), Coded(29, 29)},  // all centre: a plain stretch
      {{40, 40, 50, 50}, Coded(0, 0), 0},                // all top-left corner, the rest empty
      {{20, 20, 5, 5}, Coded(0, 0), Coded(29, 29)},      // right and bottom before left and top
      {{std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 30}, Coded(0, 0),
       Coded(29, 29)},
  };
  for (const Case& C : Cases) {
    Dst.SetSize(60, 60);
    // Cleared for every case so one case's output cannot satisfy the next case's expectations.
    Dst.Clear(0);
    DrawBitmapCapInsets(&Src, &Dst, C.Insets, true);
    EXPECT_EQ(Dst.Pixel(0, 0), C.At0);
    EXPECT_EQ(Dst.Pixel(59, 59), C.AtEnd);
  }
}

// An empty source, a null source and a null target must each leave the target's colour in place
// and not fail.
TEST_F(NineBlockTest, EmptyAndNilDrawNothing) {
  TBitmap32 Empty;
  Dst.SetSize(10, 10);
  Dst.Clear(0xFF123456);
  DrawBitmapCapInsets(&Empty, &Dst, {1, 1, 2, 2}, false);
  DrawBitmapCapInsets(nullptr, &Dst, {1, 1, 2, 2}, false);
  DrawBitmapCapInsets(&Src, nullptr, {1, 1, 2, 2}, false);
  StretchBitmap(&Empty, &Dst, true);
  EXPECT_EQ(Dst.Pixel(5, 5), 0xFF123456u);
}

TEST_F(NineBlockTest, OntoItselfWorksFromACopy) {
  // Source and target are the same bitmap and the same size, so the result must reproduce the
  // source at both ends.
  DrawBitmapCapInsets(&Src, &Src, {10, 10, 20, 20}, true);
  EXPECT_EQ(Src.Pixel(0, 0), Coded(0, 0));
  EXPECT_EQ(Src.Pixel(29, 29), Coded(29, 29));
}

// A 68x27 frame of a 340x27 strip into a 68x40 button: the widths match, so
// the insets are (0, 9, 0, 18): bands of 9 rows kept, the middle stretched.
TEST(StretchBitmap, SameWidthStretchesTheMiddleBand) {
  // Target rows 0..8 and 31..39 keep source rows 0..8 and 18..26; the middle source rows 9..17 are
  // stretched over rows 9..30, so row 30 reads 17 and row 31 reads 18.
  TBitmap32 Frame, Dst;
  FillCodedWide(Frame, 68, 27);
  Dst.SetSize(68, 40);
  StretchBitmap(&Frame, &Dst, false);
  for (int x : {0, 33, 67}) {
    EXPECT_EQ(Dst.Pixel(x, 0), CodedWide(x, 0));
    EXPECT_EQ(Dst.Pixel(x, 8), CodedWide(x, 8));
    EXPECT_EQ(Dst.Pixel(x, 9), CodedWide(x, 9));
    EXPECT_EQ(Dst.Pixel(x, 30), CodedWide(x, 17));
    EXPECT_EQ(Dst.Pixel(x, 31), CodedWide(x, 18));
    EXPECT_EQ(Dst.Pixel(x, 39), CodedWide(x, 26));
  }
}

TEST(StretchBitmap, SameHeightStretchesTheMiddleColumn) {
  TBitmap32 Src, Dst;
  FillCodedWide(Src, 30, 12);
  Dst.SetSize(90, 12);
  StretchBitmap(&Src, &Dst, true);
  EXPECT_EQ(Dst.Pixel(9, 5), CodedWide(9, 5));
  EXPECT_EQ(Dst.Pixel(10, 5), CodedWide(10, 5));
  EXPECT_EQ(Dst.Pixel(79, 5), CodedWide(19, 5));
  EXPECT_EQ(Dst.Pixel(80, 5), CodedWide(20, 5));
  EXPECT_EQ(Dst.Pixel(89, 11), CodedWide(29, 11));
}

// --- Tiles ----------------------------------------------------------------------------

TEST(TileBitmap, OffsetsAnchorThePatternAndNegativeOnesStillCover) {
  TBitmap32 Src, Dst;
  FillCoded(Src, 7, 5);
  struct Case {
    int32_t OX, OY;
  };
  // The offsets cover exact multiples of the tile size, more than one tile back, a positive margin
  // and int32's minimum, which cannot be negated in 32 bits.
  const Case Cases[] = {{0, 0}, {-6, -4}, {-29, -13}, {-7, -5}, {3, 2}, {std::numeric_limits<int32_t>::min(), -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.OX << ", " << C.OY);
    Dst.SetSize(30, 20);
    Dst.Clear(0);
    TileBitmap(&Src, &Dst, C.OX, C.OY);
    // MX and MY are the source column and row shown at target 0, reduced into 0..6 and 0..4 in 64
    // bits; for example OX -6 gives MX 6, and OX 3 gives MX 4, so target x 3 reads (3 + 4) % 7 =
    // 0.
    const int64_t MX = ((-int64_t(C.OX)) % 7 + 7) % 7, MY = ((-int64_t(C.OY)) % 5 + 5) % 5;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool Before = x < C.OX || y < C.OY;  // a positive offset leaves its margin alone
        const TColor32 Want = Before ? 0 : Coded(int((x + MX) % 7), int((y + MY) % 5));
        ASSERT_EQ(Dst.Pixel(x, y), Want) << "at " << x << ", " << y;
      }
  }
}

TEST(TileBitmap, EmptySourceDoesNothing) {
  TBitmap32 Src, Dst;
  // The target is wide enough that drawing anything into it would cost a lot; with an empty source
  // none of the three tile forms may notify.
  Dst.SetSize(16384, 2);
  TChangeCounter Changes(Dst);
  TileBitmap(&Src, &Dst);
  TileBitmap(&Src, &Dst, -5, -5);
  TileBitmap(&Src, &Dst, TRect{0, 0, 1, 1}, TRect{0, 0, 16384, 1});
  EXPECT_EQ(Changes.Count, 0);
}

TEST(TileBitmap, RectangleTilesAreCroppedNotSqueezed) {
  TBitmap32 Src, Dst;
  FillCoded(Src, 10, 4);
  Dst.SetSize(30, 12);
  Dst.Clear(0);
  // Widths match: down the rectangle, tiles at rows 1, 5, 9; the last keeps 2 rows.
  TileBitmap(&Src, &Dst, TRect{0, 0, 10, 4}, TRect{0, 1, 10, 11});
  EXPECT_EQ(Dst.Pixel(3, 1), Coded(3, 0));
  EXPECT_EQ(Dst.Pixel(3, 8), Coded(3, 3));
  EXPECT_EQ(Dst.Pixel(3, 9), Coded(3, 0));
  EXPECT_EQ(Dst.Pixel(3, 10), Coded(3, 1));
  EXPECT_EQ(Dst.Pixel(3, 11), 0u);
  // Heights match: across, from x 12 with the source's columns 2..5 repeated.
  TileBitmap(&Src, &Dst, TRect{2, 0, 6, 4}, TRect{12, 0, 22, 4});
  EXPECT_EQ(Dst.Pixel(12, 0), Coded(2, 0));
  EXPECT_EQ(Dst.Pixel(16, 3), Coded(2, 3));
  EXPECT_EQ(Dst.Pixel(21, 0), Coded(3, 0));
  EXPECT_EQ(Dst.Pixel(22, 0), 0u);
  // Neither matches: nothing.
  TileBitmap(&Src, &Dst, TRect{0, 0, 10, 4}, TRect{20, 6, 25, 12});
  EXPECT_EQ(Dst.Pixel(22, 8), 0u);
}

TEST(TileBitmap, RectangleFormStretchesTheWholeSource) {
  TBitmap32 Src, Dst;
  FillCoded(Src, 4, 4);
  Dst.SetSize(20, 20);
  // The whole 4x4 source is stretched into the 8x8 rectangle, so (9, 9) reads (3, 3) and (10, 10)
  // lies outside it.
  TileBitmap(&Src, &Dst, TRect{2, 2, 10, 10});
  EXPECT_EQ(Dst.Pixel(2, 2), Coded(0, 0));
  EXPECT_EQ(Dst.Pixel(9, 9), Coded(3, 3));
  EXPECT_EQ(Dst.Pixel(10, 10), 0u);
}

// --- Cover scaling -------------------------------------------------------------------

TEST(AutoStretchBitmap, CoversCentredAndKeepsTheSourceResampler) {
  TBitmap32 Src, Dst;
  FillCodedWide(Src, 100, 50);
  Dst.SetSize(100, 100);
  // Scale 2: the 200x100 picture lands at (-50, 0); nearest with Draft.
  AutoStretchBitmap(&Src, &Dst, true, 0, true);
  EXPECT_EQ(Dst.Pixel(0, 0), CodedWide(25, 0));
  EXPECT_EQ(Dst.Pixel(99, 99), CodedWide(74, 49));
  EXPECT_EQ(Src.ResamplerClassName(), u"TNearestResampler");
  Src.SetResampler(std::make_unique<gr32::TDraftResampler>());
  AutoStretchBitmapEx(&Src, &Dst);
  EXPECT_EQ(Src.ResamplerClassName(), u"TDraftResampler");
}

// An empty source, a negative or infinite scale, an empty target and a null source must each leave
// the green fill in place.
TEST(AutoStretchBitmap, EmptyOrDegenerateDrawsNothing) {
  TBitmap32 Src, Empty, Dst;
  FillCoded(Src, 10, 10);
  Dst.SetSize(20, 20);
  Dst.Clear(0xFF00FF00);
  AutoStretchBitmap(&Empty, &Dst, false, 0, false);    // would divide by zero
  AutoStretchBitmap(&Src, &Dst, false, -5.0f, false);  // scale below zero
  AutoStretchBitmap(&Src, &Dst, false, std::numeric_limits<float>::infinity(), false);
  AutoStretchBitmap(&Src, &Empty, false, 0, false);
  AutoStretchBitmap(nullptr, &Dst, false, 0, false);
  EXPECT_EQ(Dst.Pixel(10, 10), 0xFF00FF00u);
  // A huge factor shows the source's middle, without a huge temporary bitmap.
  AutoStretchBitmap(&Src, &Dst, false, 1e7f, true);
  EXPECT_EQ(Dst.Pixel(19, 19), Coded(5, 5));
}

// --- Fill types ----------------------------------------------------------------------

TEST(DrawImage, FillTypes) {
  TBitmap32 Src, Dst;
  FillCoded(Src, 30, 30);
  Dst.SetSize(20, 20);
  // 30 into 20 centred starts at (-5, -5), so target (0, 0) reads (5, 5).
  DrawImage(&Src, &Dst, ftCenter);  // at (-5, -5)
  EXPECT_EQ(Dst.Pixel(0, 0), Coded(5, 5));
  DrawImage(&Src, &Dst, ftNormal);
  EXPECT_EQ(Dst.Pixel(3, 4), Coded(3, 4));
  DrawImage(&Src, &Dst, ftStretch);
  EXPECT_EQ(Dst.Pixel(19, 19), Coded(29, 29));
  Dst.Clear(0xFF010203);
  // The gradient type draws no image, so the earlier fill colour must remain.
  DrawImage(&Src, &Dst, ftGradient);
  EXPECT_EQ(Dst.Pixel(19, 19), 0xFF010203u);
  TBitmap32 Small;
  FillCoded(Small, 6, 6);
  DrawImage(&Small, &Dst, ftTile);
  // A 6x6 tile repeats every 6 pixels: 13 % 6 = 1 and 19 % 6 = 1.
  EXPECT_EQ(Dst.Pixel(13, 19), Coded(1, 1));
  DrawImage(&Small, &Dst, ftAutoStretch);  // thirds of 2: corners kept
  EXPECT_EQ(Dst.Pixel(19, 0), Coded(5, 0));
  EXPECT_EQ(Dst.Pixel(0, 19), Coded(0, 5));
}

// --- Scaled copies ---------------------------------------------------------------------

TEST(ResizeBitmap32, ExactCopyWithAlphaAndTheSourceUnchanged) {
  TBitmap32 Src, Dst;
  Src.SetSize(10, 6);
  Src.Clear(0x64FF8000);
  Src.SetDrawMode(gr32::dmBlend);
  Dst.SetSize(3, 3);
  Dst.Clear(0xFFFFFFFF);
  // 10x6 by 2.5 gives 25x15; the target is resized whatever its former size, and its 0x64 alpha
  // pixels are copied rather than blended onto the white.
  ResizeBitmap32(&Src, &Dst, 2.5f);
  ASSERT_EQ(Dst.Width(), 25);
  ASSERT_EQ(Dst.Height(), 15);
  EXPECT_EQ(Dst.Pixel(12, 7), 0x64FF8000u);  // reproduced, not blended
  EXPECT_EQ(Src.ResamplerClassName(), u"TNearestResampler");
  EXPECT_EQ(Src.DrawMode(), gr32::dmBlend);
  // Sizes that are no bitmap sizes change nothing.
  ResizeBitmap32(&Src, &Dst, -1.0f);
  ResizeBitmap32(&Src, &Dst, 1e9f);
  ResizeBitmap32(&Src, &Dst, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Dst.Width(), 25);
}

TEST(TransformImage, CopiesThroughTheTransformationAndRestoresTheSource) {
  TBitmap32 Src, Dst;
  FillCoded(Src, 4, 3);
  Src.SetPixel(1, 1, 0x40102030);  // mostly transparent: copied as it is
  Src.SetDrawMode(gr32::dmBlend);
  TChangeCounter SrcChanges(Src);
  Dst.SetSize(8, 6);
  Dst.Clear(0xFF0000FF);
  gr32::TAffineTransformation T;
  T.Translate(2, 1);
  // The target comes first: translating by (2, 1) puts source (x, y) at (x + 2, y + 1), so source
  // (1, 1) lands at (3, 2) unchanged and the image covers x 2..5, y 1..3.
  TransformImage(&Dst, &Src, T);
  EXPECT_EQ(Hex(Dst.Pixel(3, 2)), Hex(0x40102030));
  EXPECT_EQ(Dst.Pixel(2, 1), Coded(0, 0));
  EXPECT_EQ(Dst.Pixel(5, 3), Coded(3, 2));
  EXPECT_EQ(Dst.Pixel(1, 1), 0xFF0000FFu);  // outside the transformed source: kept
  EXPECT_EQ(Dst.Pixel(6, 1), 0xFF0000FFu);
  EXPECT_EQ(Src.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(SrcChanges.Count, 0);
  // A bitmap transformed onto itself reads the untouched original.
  T.Clear();
  T.Translate(1, 0);
  // A shift by one column onto itself must read the original: (3, 2) gets old (2, 2), not a value
  // already moved.
  TransformImage(&Src, &Src, T);
  EXPECT_EQ(Src.Pixel(1, 0), Coded(0, 0));
  EXPECT_EQ(Src.Pixel(3, 2), Coded(2, 2));
  EXPECT_EQ(Src.DrawMode(), gr32::dmBlend);
  // Nil bitmaps do nothing.
  TransformImage(nullptr, &Src, T);
  TransformImage(&Dst, nullptr, T);
}

TEST(GR32Rects, RoundingAndCorners) {
  // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2), and 1e300 is clamped to
  // int32's maximum.
  EXPECT_EQ(FloatRectToRect(gr32::FloatRect(2.5, 3.5, -2.5, 1e300)),
            (TRect{2, 4, -2, std::numeric_limits<int32_t>::max()}));
  EXPECT_EQ(RectToFloatRect({1, 2, 3, 4}), gr32::FloatRect(1, 2, 3, 4));
  // Corners in 16.16 fixed point, clockwise from top-left: index 1 is top-right (3, 2) and index 3
  // is bottom-left (1, 4).
  const TArrayOfFixedPoint P = RectToFixedPoint({1, 2, 3, 4});
  ASSERT_EQ(P.size(), 4u);
  EXPECT_EQ(P[1], (TFixedPoint{3 << 16, 2 << 16}));
  EXPECT_EQ(P[3], (TFixedPoint{1 << 16, 4 << 16}));
  TArrayOfBitmap32 Arr{new TBitmap32, nullptr, new TBitmap32};
  // Frees the entries and sets them to null but keeps the array's length, null entries included.
  FreeArrayBmps(Arr);
  EXPECT_EQ(Arr.size(), 3u);
  EXPECT_EQ(Arr[2], nullptr);
  TArray9BlockBitmap32 Nine{};
  Nine[1][2] = new TBitmap32;
  FreeArray9BlockBmp(Nine);
  EXPECT_EQ(Nine[1][2], nullptr);
}

// A thousand random sizes, insets, offsets and counts, small enough to be
// quick: nothing reads or writes outside a bitmap (the sanitizers watch),
// no call changes its source or the target's size, opaque pictures drawn
// onto an opaque target leave it opaque, and the cut and resized pieces
// have the documented sizes.
TEST(DrawingGeometry, RandomInputsStayInBounds) {
  // The fixed seed makes every round repeat exactly, so a failure message naming its round can be
  // reproduced.
  std::mt19937 Rng(2024);
  auto R = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  for (int i = 0; i < 1000; ++i) {
    TBitmap32 Src, Dst;
    // Sizes from 0 let empty sources and targets occur in the mix.
    FillCoded(Src, R(0, 12), R(0, 12));
    Src.SetDrawMode(R(0, 1) ? gr32::dmBlend : gr32::dmOpaque);
    Dst.SetSize(R(0, 30), R(0, 30));
    Dst.Clear(0xFF204060u);
    const int DW = Dst.Width(), DH = Dst.Height();
    // A copy of the source's pixels; every call below must leave them equal to it.
    const std::vector<TColor32> SrcBefore(Src.Bits(), Src.Bits() + Src.Width() * Src.Height());
    const std::string Where = "round " + std::to_string(i);
    auto ExpectSizeAndSource = [&](const char* Call) {
      ASSERT_EQ(Dst.Width(), DW) << Where << " " << Call;
      ASSERT_EQ(Dst.Height(), DH) << Where << " " << Call;
      ASSERT_EQ(std::vector<TColor32>(Src.Bits(), Src.Bits() + Src.Width() * Src.Height()), SrcBefore)
          << Where << " " << Call;
    };
    auto ExpectOpaque = [&](const char* Call) {
      // Holds because FillCoded pixels and the cleared target are both opaque.
      for (int k = 0; k < DW * DH; ++k) ASSERT_EQ(Dst.Bits()[k] >> 24, 255u) << Where << " " << Call << " pixel " << k;
    };
    // Insets from -5 to 15 reach past a source of at most 12 on both sides.
    const TRect Insets{R(-5, 15), R(-5, 15), R(-5, 15), R(-5, 15)};
    DrawBitmapCapInsets(&Src, &Dst, Insets, R(0, 1) != 0);
    ExpectSizeAndSource("DrawBitmapCapInsets");
    StretchBitmap(&Src, &Dst, R(0, 1) != 0);
    ExpectSizeAndSource("StretchBitmap");
    TileBitmap(&Src, &Dst, R(-40, 40), R(-40, 40));
    ExpectSizeAndSource("TileBitmap");
    TileBitmap(&Src, &Dst, TRect{R(-5, 15), R(-5, 15), R(-5, 15), R(-5, 15)},
               TRect{R(-40, 40), R(-40, 40), R(-40, 40), R(-40, 40)});
    ExpectSizeAndSource("TileBitmap rect");
    DrawImage(&Src, &Dst, TKwPngFillType(R(0, 5)));
    ExpectSizeAndSource("DrawImage");
    ExpectOpaque("drawing opaque pictures");
    // Scales from -1.5 to 1.5 in steps of 0.5, so zero and negative scales are included.
    AutoStretchBitmap(&Src, &Dst, false, float(R(-3, 3)) / 2, R(0, 1) != 0);
    ExpectSizeAndSource("AutoStretchBitmap");
    TRiDuzeImage Img;
    // TRiDuzeImage is filled through FillCoded's TBitmap32 parameter, giving a coded image of the
    // source's size.
    FillCoded(Img, Src.Width(), Src.Height());
    const int SW = Img.Width(), SH = Img.Height();
    TDynRiDuzeImage Pieces;
    // The split calls add pieces to Pieces, which FreeDynImg then releases.
    SpliteImg(&Img, R(-1, 15), Pieces);
    SpliteVertImg(&Img, R(-1, 15), Pieces);
    SpliteHorz3Img(&Img, R(-2, 8), Pieces);
    FreeDynImg(Pieces);
    const int HW = R(-2, 40), VH = R(-2, 40), CH = R(-2, 14), CW = R(-2, 14);
    // Each result is owned by a unique_ptr, so it is freed at the end of the round.
    std::unique_ptr<TRiDuzeImage> A(ResizeHorzImg(&Img, HW, R(-2, 8)));
    std::unique_ptr<TRiDuzeImage> B(ResizeVertImg(&Img, VH));
    std::unique_ptr<TRiDuzeImage> C(SpliteImgCenterPart(&Img, CH, CW));
    // Sizes are checked only for a non-empty image; a width or height of zero or less gives an
    // empty result.
    if (SW > 0 && SH > 0) {
      ASSERT_TRUE(A && B && C) << Where;
      EXPECT_EQ(A->Width(), HW > 0 ? HW : 0) << Where;
      EXPECT_EQ(A->Height(), HW > 0 ? SH : 0) << Where;
      EXPECT_EQ(B->Width(), VH > 0 ? SW : 0) << Where;
      EXPECT_EQ(B->Height(), VH > 0 ? VH : 0) << Where;
      // A centre part with a side of zero or less, or larger than the image, yields the whole
      // image.
      const bool Full = CH <= 0 || CH > SH || CW <= 0 || CW > SW;
      EXPECT_EQ(C->Width(), Full ? SW : CW) << Where;
      EXPECT_EQ(C->Height(), Full ? SH : CH) << Where;
    }
    CropBitmap32(&Src, &Dst, R(-20, 20), R(-20, 20));
    ExpectSizeAndSource("CropBitmap32");
  }
}
