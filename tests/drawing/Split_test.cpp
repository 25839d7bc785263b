// Splitting strips and nine-block images, cropping, three-part resizing and
// the JPEG helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/codecs/Jpeg.h"
#include "platform/rtl/String.h"
#include "src/foundation/uKwComm.h"
#include "tests/drawing/DrawingTest.h"
#include "tests/support/Golden.h"

using namespace riduze;
using namespace drawtest;

namespace {

std::unique_ptr<TRiDuzeImage> CodedImage(int32_t W, int32_t H) {
  auto Img = std::make_unique<TRiDuzeImage>();
  FillCodedWide(*Img, W, H);
  // The draw mode and master alpha are set so the tests can check that each result carries them
  // over.
  Img->SetDrawMode(gr32::dmBlend);
  Img->SetMasterAlpha(200);
  return Img;
}

// Frees a result array at the end of a test (LeakSanitizer checks the rest).
struct TDynGuard {
  // Freed in the destructor even when an ASSERT leaves the test early.
  TDynRiDuzeImage Items;
  ~TDynGuard() { FreeDynImg(Items); }
};

}  // namespace

TEST(SpliteImg, PieceWidthsAreRoundedHalvesToEven) {
  struct Case {
    int32_t SW, Count, PieceW;
  };
  // The piece width is SW / Count rounded, with halves going to even: 100/8 = 12.5 gives 12, 10/4
  // = 2.5 gives 2, 11/2 = 5.5 gives 6 and 1/3 gives 0.
  const Case Cases[] = {{100, 3, 33}, {100, 8, 12}, {10, 4, 2}, {10, 3, 3}, {11, 2, 6}, {1, 3, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.SW << " into " << C.Count);
    auto Src = CodedImage(C.SW, 5);
    TDynGuard R;
    SpliteImg(Src.get(), C.Count, R.Items);
    ASSERT_EQ(int32_t(R.Items.size()), C.Count);
    for (int32_t i = 0; i < C.Count; ++i) {
      const TRiDuzeImage& P = *R.Items[size_t(i)];
      ASSERT_EQ(P.Width(), C.PieceW);
      // Zero-width pieces have no pixels to check.
      if (C.PieceW == 0) continue;
      EXPECT_EQ(P.Height(), 5);
      EXPECT_EQ(P.Pixel(0, 4), CodedWide(C.PieceW * i, 4));
      EXPECT_EQ(P.DrawMode(), gr32::dmBlend);
      EXPECT_EQ(P.MasterAlpha(), 200);
      // A last piece reaching past the source has transparent columns.
      const int32_t Last = C.PieceW * i + C.PieceW - 1;
      // 11 into 2 pieces of 6: piece 1 ends at column 11, past the source, so the column is 0.
      EXPECT_EQ(P.Pixel(C.PieceW - 1, 0), Last < C.SW ? CodedWide(Last, 0) : 0u);
    }
  }
}

TEST(SpliteImg, BadCountsAndNilGiveNoPiecesAndFreeTheOldOnes) {
  auto Src = CodedImage(10, 4);
  TDynGuard R;
  // Zero, negative and over-large counts all count as bad.
  for (int32_t Count : {0, -1, 16385}) {
    // Filling with two pieces first gives the bad call something to free.
    SpliteImg(Src.get(), 2, R.Items);
    SpliteImg(Src.get(), Count, R.Items);  // the two earlier pieces are freed
    EXPECT_TRUE(R.Items.empty());
    SpliteVertImg(Src.get(), 2, R.Items);
    SpliteVertImg(Src.get(), Count, R.Items);
    EXPECT_TRUE(R.Items.empty());
  }
  SpliteImg(nullptr, 3, R.Items);
  SpliteHorz3Img(nullptr, 3, R.Items);
  EXPECT_TRUE(R.Items.empty());
}

TEST(SpliteVertImg, BandsAndLeftoverRows) {
  auto Src = CodedImage(4, 10);
  TDynGuard R;
  // 10 rows into 3 bands of 3 each; row 9 goes to no band.
  SpliteVertImg(Src.get(), 3, R.Items);
  ASSERT_EQ(R.Items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(R.Items[size_t(i)]->Height(), 3);
    EXPECT_EQ(R.Items[size_t(i)]->Width(), 4);
    EXPECT_EQ(R.Items[size_t(i)]->Pixel(1, 2), CodedWide(1, 3 * i + 2));
  }
}

TEST(SpliteHorz3Img, SidesOfAGivenWidthOrThirds) {
  auto Src = CodedImage(12, 3);
  TDynGuard R;
  // A side of 3 gives widths 3, 6 and 3, with the middle starting at 3 and the right at 9.
  SpliteHorz3Img(Src.get(), 3, R.Items);
  ASSERT_EQ(R.Items.size(), 3u);
  EXPECT_EQ(R.Items[0]->Width(), 3);
  EXPECT_EQ(R.Items[1]->Width(), 6);
  EXPECT_EQ(R.Items[2]->Width(), 3);
  EXPECT_EQ(R.Items[1]->Pixel(0, 0), CodedWide(3, 0));
  EXPECT_EQ(R.Items[2]->Pixel(0, 0), CodedWide(9, 0));
  // Sides of 4 or more, and sides of 0 or less, all fall back to thirds of 12 / 3 = 4.
  for (int32_t LR : {5, 4, 0, -2}) {  // 5 and 4 are >= 12 div 3
    SpliteHorz3Img(Src.get(), LR, R.Items);
    ASSERT_EQ(R.Items.size(), 3u);
    for (auto* P : R.Items) EXPECT_EQ(P->Width(), 4);
  }
}

TEST(SpliteImgTo9Block, ColumnFirstThirdsWithoutRemainders) {
  auto Src = CodedImage(10, 7);
  TImgArray9Block B{};
  // 10 by 7 gives blocks of 3 by 2 with block [c][r] starting at (3c, 2r); column 9 and row 6 are
  // dropped.
  SpliteImgTo9Block(Src.get(), B);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      ASSERT_NE(B[c][r], nullptr);
      EXPECT_EQ(B[c][r]->Width(), 3);
      EXPECT_EQ(B[c][r]->Height(), 2);
      EXPECT_EQ(B[c][r]->Pixel(0, 0), CodedWide(3 * c, 2 * r));
    }
  SpliteImgTo9Block(nullptr, B);  // the old blocks are freed
  EXPECT_EQ(B[2][2], nullptr);
}

TEST(SpliteImgCenterPart, CentredBandOrFullCopy) {
  auto Src = CodedImage(10, 10);
  // The arguments are height then width: 4 rows centred in 10 start at (10 - 4) / 2 = 3, so (9,0)
  // reads (9,3).
  std::unique_ptr<TRiDuzeImage> P(SpliteImgCenterPart(Src.get(), 4, 10));
  ASSERT_EQ(P->Height(), 4);
  EXPECT_EQ(P->Pixel(9, 0), CodedWide(9, 3));
  EXPECT_EQ(P->MasterAlpha(), 200);
  // A height or width of 0, or larger than 10, gives an unchanged full copy.
  for (auto [h, w] : {std::pair{0, 10}, {11, 10}, {4, 0}, {4, 11}}) {
    P.reset(SpliteImgCenterPart(Src.get(), h, w));
    EXPECT_EQ(P->Width(), 10);
    EXPECT_EQ(P->Height(), 10);
  }
  P.reset(SpliteImgCenterPart(Src.get(), 4, 6));
  EXPECT_EQ(P->Width(), 6);
  EXPECT_EQ(SpliteImgCenterPart(nullptr, 4, 4), nullptr);
}

TEST(CropBitmap32, ClearsWhatTheSourceCannotFill) {
  gr32::TBitmap32 Src, Dst;
  FillCodedWide(Src, 10, 10);
  Dst.SetSize(4, 4);
  Dst.Clear(0xFFFFFFFF);
  // From x 8 only columns 8 and 9 exist, so target columns 2 and 3 are set to 0.
  CropBitmap32(&Src, &Dst, 8, 0);
  EXPECT_EQ(Dst.Pixel(0, 3), CodedWide(8, 3));
  EXPECT_EQ(Dst.Pixel(1, 0), CodedWide(9, 0));
  EXPECT_EQ(Dst.Pixel(2, 0), 0u);
  EXPECT_EQ(Dst.Pixel(3, 3), 0u);
  // Negative positions count as 0; a block below the source leaves cleared rows.
  Dst.Clear(0xFFFFFFFF);
  // Only source rows 8 and 9 exist, so target rows 2 and 3 are set to 0.
  CropBitmap32(&Src, &Dst, -3, 8);
  EXPECT_EQ(Dst.Pixel(0, 0), CodedWide(0, 8));
  EXPECT_EQ(Dst.Pixel(3, 1), CodedWide(3, 9));
  EXPECT_EQ(Dst.Pixel(3, 2), 0u);
  // Entirely outside: cleared, nothing copied.
  Dst.Clear(0xFFFFFFFF);
  CropBitmap32(&Src, &Dst, 40, 40);
  EXPECT_EQ(Dst.Pixel(0, 0), 0u);
}

TEST(ResizeImg, ThirdsCopiedIntoTheNewSize) {
  auto Src = CodedImage(30, 30);
  // A 30 by 30 image grown to 60 by 45 keeps its corners and its master alpha.
  std::unique_ptr<TRiDuzeImage> R(ResizeImg(Src.get(), 60, 45));
  ASSERT_EQ(R->Width(), 60);
  ASSERT_EQ(R->Height(), 45);
  EXPECT_EQ(R->Pixel(0, 0), CodedWide(0, 0));
  EXPECT_EQ(R->Pixel(59, 44), CodedWide(29, 29));
  EXPECT_EQ(R->MasterAlpha(), 200);
  // The source's draw mode is unchanged.
  EXPECT_EQ(Src->DrawMode(), gr32::dmBlend);
  // A negative size gives an empty image; only a null source gives null.
  R.reset(ResizeImg(Src.get(), -1, 5));
  EXPECT_TRUE(R->Empty());
  EXPECT_EQ(ResizeImg(nullptr, 5, 5), nullptr);
}

TEST(ResizeHorzImg, SidesKeptMiddleStretched) {
  auto Src = CodedImage(12, 4);
  // Sides of 3: left 0..2, right at 27..29, the middle 6 columns over 24.
  std::unique_ptr<TRiDuzeImage> R(ResizeHorzImg(Src.get(), 30, 3));
  ASSERT_EQ(R->Width(), 30);
  EXPECT_EQ(R->Pixel(2, 1), CodedWide(2, 1));
  EXPECT_EQ(R->Pixel(3, 1), CodedWide(3, 1));
  // Column 26 is the last of the stretched middle and reads source column 8.
  EXPECT_EQ(R->Pixel(26, 1), CodedWide(8, 1));
  EXPECT_EQ(R->Pixel(27, 3), CodedWide(9, 3));
  EXPECT_EQ(R->Pixel(29, 3), CodedWide(11, 3));
  // Thirds (4 each) without a side size.
  R.reset(ResizeHorzImg(Src.get(), 20, 0));
  // For a width of 20, thirds of 4 keep columns 0 to 3 and 16 to 19; column 15 reads middle column
  // 7.
  EXPECT_EQ(R->Pixel(3, 0), CodedWide(3, 0));
  EXPECT_EQ(R->Pixel(4, 0), CodedWide(4, 0));
  EXPECT_EQ(R->Pixel(15, 0), CodedWide(7, 0));
  EXPECT_EQ(R->Pixel(16, 0), CodedWide(8, 0));
  // Narrower than the left piece: only it, cut off.
  R.reset(ResizeHorzImg(Src.get(), 2, 3));
  ASSERT_EQ(R->Width(), 2);
  EXPECT_EQ(R->Pixel(1, 0) & 0xFFFFFF, CodedWide(1, 0) & 0xFFFFFF);
  // A width of 0 gives an empty image.
  R.reset(ResizeHorzImg(Src.get(), 0, 3));
  EXPECT_TRUE(R->Empty());
}

TEST(ResizeVertImg, TopAndBottomKeptMiddleStretched) {
  auto Src = CodedImage(4, 9);
  // 9 rows in thirds of 3: rows 0 to 2 are kept, rows 17 to 19 read 6 to 8, and row 16 reads
  // middle row 5.
  std::unique_ptr<TRiDuzeImage> R(ResizeVertImg(Src.get(), 20));
  ASSERT_EQ(R->Height(), 20);
  EXPECT_EQ(R->Pixel(1, 2), CodedWide(1, 2));
  EXPECT_EQ(R->Pixel(1, 3), CodedWide(1, 3));
  EXPECT_EQ(R->Pixel(1, 16), CodedWide(1, 5));
  EXPECT_EQ(R->Pixel(1, 17), CodedWide(1, 6));
  EXPECT_EQ(R->Pixel(1, 19), CodedWide(1, 8));
  R.reset(ResizeVertImg(Src.get(), 2));  // lower than the middle third: the top third squeezed
  ASSERT_EQ(R->Height(), 2);
  EXPECT_EQ(R->Pixel(0, 0) & 0xFFFFFF, CodedWide(0, 0) & 0xFFFFFF);
  // A negative height gives an empty image.
  R.reset(ResizeVertImg(Src.get(), -4));
  EXPECT_TRUE(R->Empty());
}

TEST(ResizeJpgImage, AppendsTheSizeToTheWholeName) {
  const std::filesystem::path Dir = TempDir();
  gr32::TBitmap32 Photo;
  FillCodedWide(Photo, 40, 30);
  const String Name = rtl::UTF8ToString((Dir / "photo.jpg").string());
  Bmp32ToJpg(&Photo, Name);
  const String Out = ResizeJpgImage(Name, 200, 100);
  // The size is appended to the whole name, extension included, giving photo.jpg200x100.jpg.
  EXPECT_EQ(Out, Name + u"200x100.jpg");
  gr32::TBitmap32 Back;
  gr32::LoadJpegFromFile(Out, Back);
  EXPECT_EQ(Back.Width(), 200);
  EXPECT_EQ(Back.Height(), 100);
  // A missing source returns an empty string and writes no file.
  EXPECT_EQ(ResizeJpgImage(rtl::UTF8ToString((Dir / "missing.jpg").string()), 20, 10), u"");
  EXPECT_FALSE(std::filesystem::exists(Dir / "missing.jpg20x10.jpg"));
}
