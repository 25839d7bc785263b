// The default skin's PNG files in resources/default-skin: exactly the images
// of the default set, at their sizes and with their pixel character; and the
// generator (apps/skingen) draws them again, so the committed files are what
// the sources say. The redrawn pixels may differ a little from the
// committed ones (a rasteriser's rounding may change): at most 1% of an
// image's pixels by more than 8 in a channel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/skingen/SkinTable.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/String.h"

namespace {

namespace fs = std::filesystem;

fs::path EnvDir(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? fs::path(v) : fs::path(".");
}

fs::path SkinDir() { return EnvDir("RD_SOURCE_DIR") / "resources" / "default-skin"; }

// The build tree: RD_BINARY_DIR, else three levels above this test program
// (<build>/tests/resources/tests_resources).
fs::path BinaryDir() {
  if (const char* v = std::getenv("RD_BINARY_DIR")) return v;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : self.parent_path().parent_path().parent_path();
}

// Size and character of one PNG file against its entry.
void ExpectImage(const skin::TSkinImageEntry& Entry, const fs::path& File, gr32::TBitmap32& Bmp) {
  ASSERT_TRUE(fs::exists(File)) << File;
  gr32::LoadPngFromFile(rtl::UTF8ToString(File.string()), Bmp);
  std::string why;
  EXPECT_TRUE(skin::CheckPixelCharacter(Entry, Bmp, &why)) << why;
}

// Pixels that differ by more than 8 in some channel.
size_t CountDifferent(const gr32::TBitmap32& A, const gr32::TBitmap32& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return size_t(-1);
  size_t n = 0;
  for (size_t i = 0, count = size_t(A.Width()) * size_t(A.Height()); i < count; ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int((A.Bits()[i] >> shift) & 0xFF), b = int((B.Bits()[i] >> shift) & 0xFF);
      if (std::abs(a - b) > 8) {
        ++n;
        break;
      }
    }
  return n;
}

TEST(Skingen, CommittedSkinHoldsExactlyTheDefaultSet) {
  size_t pngs = 0;
  for (const auto& e : fs::directory_iterator(SkinDir()))
    if (e.path().extension() == ".png") {
      ++pngs;
      EXPECT_NE(skin::FindSkinImage(e.path().stem().string()), nullptr) << "not in the default set: " << e.path();
    }
  EXPECT_EQ(pngs, skin::kDefaultSkin.size());
  for (const skin::TSkinImageEntry& entry : skin::kDefaultSkin) {
    gr32::TBitmap32 bmp;
    ExpectImage(entry, SkinDir() / (std::string(entry.Id) + ".png"), bmp);
  }
}

TEST(Skingen, ListedColoursAreDrawn) {
  // Each listed colour appears among the image's fully opaque pixels (each
  // channel within 3); an "opaque" image has no pixel that is not.
  constexpr int kTolerance = 3;
  auto near = [](gr32::TColor32 A, gr32::TColor32 B) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > kTolerance) return false;
    return true;
  };
  for (const skin::TSkinImageEntry& entry : skin::kDefaultSkin) {
    SCOPED_TRACE(entry.Id);
    gr32::TBitmap32 bmp;
    gr32::LoadPngFromFile(rtl::UTF8ToString((SkinDir() / (std::string(entry.Id) + ".png")).string()), bmp);
    const size_t n = size_t(bmp.Width()) * size_t(bmp.Height());
    size_t notSolid = 0;
    bool found[2] = {entry.Colors[0] == 0, entry.Colors[1] == 0};
    for (size_t i = 0; i < n; ++i) {
      const gr32::TColor32 c = bmp.Bits()[i];
      if (gr32::AlphaComponent(c) != 255) {
        ++notSolid;
        continue;
      }
      for (int k = 0; k < 2; ++k) found[k] = found[k] || near(c, entry.Colors[k]);
    }
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(found[k]) << "no solid pixel near " << std::hex << entry.Colors[k];
    }
    if (entry.Character == skin::TPixelCharacter::Opaque) {
      EXPECT_EQ(notSolid, 0u);
    }
  }
}

TEST(Skingen, GeneratorRedrawsTheCommittedSkin) {
  const fs::path exe = BinaryDir() / "apps" / "skingen" / "skingen";
  if (!fs::exists(exe)) GTEST_SKIP() << "skingen is not built: " << exe;
  const fs::path out = fs::temp_directory_path() / ("skingen_test_" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string cmd = "\"" + exe.string() + "\" \"" + out.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const skin::TSkinImageEntry& entry : skin::kDefaultSkin) {
    const std::string name = std::string(entry.Id) + ".png";
    gr32::TBitmap32 drawn, committed;
    ExpectImage(entry, out / name, drawn);
    ExpectImage(entry, SkinDir() / name, committed);
    EXPECT_LE(CountDifferent(drawn, committed), size_t(entry.Width) * size_t(entry.Height) / 100)
        << name << " differs from the committed file: run skingen resources/default-skin";
  }
  fs::remove_all(out);
}

}  // namespace
