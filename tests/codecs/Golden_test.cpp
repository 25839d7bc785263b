// The golden-image helpers themselves: matching, tolerance, mismatch output.

#include "tests/support/Golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/codecs/Png.h"

namespace {

using namespace gr32;

// A 16 x 8 image, 128 pixels in all, with alpha falling along x so the reference also covers
// translucency.
void MakeSample(TBitmap32& B) {
  B.SetSize(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) B.SetPixel(x, y, Color32(uint8_t(x * 16), uint8_t(y * 32), 128, uint8_t(255 - x * 8)));
}

// Tolerance 0 requires every channel of every pixel to equal the committed reference.
TEST(Golden, MatchesCommittedReference) {
  TBitmap32 b;
  MakeSample(b);
  ExpectMatchesGolden(b, "codecs/golden_sample", 0);
}

TEST(Golden, ToleranceAndFraction) {
  TBitmap32 b;
  MakeSample(b);
  // Blue is 128 here, so +2 gives 130 with no carry into the next channel, just inside tolerance
  // 2.
  b.SetPixel(3, 3, b.Pixel(3, 3) + 2);  // blue +2
  ExpectMatchesGolden(b, "codecs/golden_sample", 2);
  // Flips every bit of one colour channel at one pixel, far beyond the tolerance. The 1/128
  // fraction allows exactly that one pixel out of 128.
  b.SetPixel(4, 4, b.Pixel(4, 4) ^ 0x00FF0000u);
  ExpectMatchesGolden(b, "codecs/golden_sample", 2, 1.0 / 128);
  // Without the fraction argument, the same single bad pixel must fail and be counted in the
  // message.
  EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(b, "codecs/golden_sample", 2), "1 of 128 pixels");
}

TEST(Golden, MismatchWritesActualAndDiff) {
  const std::string bin = TempDir();
  // Redirects the failure images into this test's own temp directory, where the paths below expect
  // them.
  setenv("RD_BINARY_DIR", bin.c_str(), 1);
  TBitmap32 b;
  MakeSample(b);
  b.SetPixel(0, 0, clRed32);
  EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(b, "codecs/golden_sample", 0), "does not match");
  const std::string actual = bin + "/golden-failures/codecs/golden_sample.actual.png";
  const std::string diff = bin + "/golden-failures/codecs/golden_sample.diff.png";
  TBitmap32 back;
  LoadPngFromFile(rtl::UTF8ToString(actual), back);
  EXPECT_EQ(back.Pixel(0, 0), clRed32);
  LoadPngFromFile(rtl::UTF8ToString(diff), back);
  EXPECT_EQ(back.Width(), 16);
  // The diff image shows the changed pixel in full red with no green.
  EXPECT_EQ(RedComponent(back.Pixel(0, 0)), 255);
  EXPECT_EQ(GreenComponent(back.Pixel(0, 0)), 0);

  TBitmap32 small;
  small.SetSize(3, 3);
  // A bitmap of a different size fails even with tolerance 255, before any pixel is compared.
  EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(small, "codecs/golden_sample", 255), "size differs");
  // Unset so later tests do not write into this test's temp directory.
  unsetenv("RD_BINARY_DIR");
}

TEST(Golden, MissingReferenceExplains) {
  // The test only runs when RD_UPDATE_GOLDEN is unset, because the expected message tells the user
  // to set it.
  if (std::getenv("RD_UPDATE_GOLDEN")) GTEST_SKIP();
  const std::string bin = TempDir();
  setenv("RD_BINARY_DIR", bin.c_str(), 1);
  TBitmap32 b;
  MakeSample(b);
  EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(b, "codecs/no_such_golden", 0), "RD_UPDATE_GOLDEN=1");
  unsetenv("RD_BINARY_DIR");
}

TEST(TempDirHelper, FreshPerTestAndFileHelpers) {
  const std::string d = TempDir();
  // Repeated calls within one test give the same directory, and it starts out empty.
  EXPECT_EQ(TempDir(), d);
  EXPECT_TRUE(std::filesystem::is_empty(d));
  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  WriteFileBytes(d + "/x.bin", bytes);
  EXPECT_EQ(ReadFileBytes(d + "/x.bin"), bytes);
  // Reading a file that does not exist throws std::runtime_error rather than returning an empty
  // vector.
  EXPECT_THROW(ReadFileBytes(d + "/missing.bin"), std::runtime_error);
}

}  // namespace
