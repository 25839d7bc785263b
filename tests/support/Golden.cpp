/*
 * Compares test bitmaps with committed PNG references, and provides per-test temporary folders and
 * whole-file reads and writes. ExpectMatchesGolden loads tests/golden/<Name>.png under
 * RD_SOURCE_DIR and counts pixels whose largest channel difference exceeds the tolerance. It fails
 * when their fraction is above the limit, saving the actual image and a red-on-grey diff under
 * golden-failures in the build tree. With RD_UPDATE_GOLDEN set, it instead writes the actual image
 * as the new reference. TempDir keeps one root folder per process and gives each test its own
 * sub-folder.
 */
#include "tests/support/Golden.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/codecs/Png.h"

namespace fs = std::filesystem;
using gr32::TColor32;

namespace {

// An unset or empty variable falls back to the current folder.
fs::path EnvDir(const char* Var) {
  const char* v = std::getenv(Var);
  return (v && *v) ? fs::path(v) : fs::current_path();
}

// $RD_BINARY_DIR, else the build tree holding this test program (the
// nearest folder above it with a CMakeCache.txt), else the current folder.
fs::path BinaryDir() {
  const char* v = std::getenv("RD_BINARY_DIR");
  if (v && *v) return fs::path(v);
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  // The walk stops at 16 levels, at the root (where a path is its own parent), or on any
  // filesystem error.
  for (int depth = 0; !ec && !dir.empty() && depth < 16; ++depth) {
    if (fs::exists(dir / "CMakeCache.txt", ec)) return dir;
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return fs::current_path();
}

bool UpdateRequested() {
  const char* v = std::getenv("RD_UPDATE_GOLDEN");
  // Any non-empty value except "0" asks for an update.
  return v && *v && std::string(v) != "0";
}

std::string Hex(TColor32 C) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", unsigned(C));
  return buf;
}

// Largest absolute difference over all four 8-bit channels, alpha included: $FF102030 against
// $FF10201A gives 0x30 - 0x1A = 22.
int ChannelDiff(TColor32 A, TColor32 B) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((A >> shift) & 255) - int((B >> shift) & 255)));
  return worst;
}

// Folder creation errors are ignored; a failed write shows up as a non-fatal test failure, and the
// caller goes on.
void SavePngOrFail(const gr32::TCustomBitmap32& Bmp, const fs::path& Path) {
  std::error_code ec;
  fs::create_directories(Path.parent_path(), ec);
  try {
    WriteFileBytes(Path, gr32::EncodePng(Bmp, gr32::TPngWriteOptions{}));
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot write " << Path << ": " << e.what();
  }
}

// Differing pixels red (brighter for larger differences) over a faded grey
// copy of the reference; outside the reference's area, blue.
void MakeDiff(const gr32::TCustomBitmap32& Expected, const gr32::TCustomBitmap32& Actual, int Tolerance,
              gr32::TBitmap32& Diff) {
  // The diff spans both sizes, so a size mismatch shows as blue margins.
  const int32_t w = std::max(Expected.Width(), Actual.Width());
  const int32_t h = std::max(Expected.Height(), Actual.Height());
  Diff.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    TColor32* out = Diff.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      const bool inE = x < Expected.Width() && y < Expected.Height();
      const bool inA = x < Actual.Width() && y < Actual.Height();
      if (!inE || !inA) {
        out[x] = gr32::clBlue32;
        continue;
      }
      const TColor32 e = Expected.Pixel(x, y);
      const int d = ChannelDiff(e, Actual.Pixel(x, y));
      if (d > Tolerance) {
        // Red starts at 128 and rises with the difference, capped at 255: d = 50 gives 178.
        out[x] = gr32::Color32(uint8_t(std::min(255, 128 + d)), 0, 0);
      } else {
        // Composite the reference over white, then fade it.
        const int a = gr32::AlphaComponent(e);
        // Transparent pixels become white (a = 0 gives 255), and 192 + i / 4 squeezes 0..255 into
        // 192..255, so an opaque intensity of 100 becomes 217.
        const int i = (gr32::Intensity(e) * a + 255 * (255 - a)) / 255;
        out[x] = gr32::Gray32(uint8_t(192 + i / 4));
      }
    }
  }
}

// Temporary folders: one root per process, one sub-folder per test.
struct TTempRoot {
  fs::path Root;
  std::string CurrentTest;
  fs::path Current;
  int Counter = 0;
  // The root lives in a function-local static, so this runs at program exit and removes every test
  // folder.
  ~TTempRoot() {
    std::error_code ec;
    if (!Root.empty()) fs::remove_all(Root, ec);
  }
};

TTempRoot& TempRoot() {
  static TTempRoot root;
  return root;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "no-test";
  std::string n = std::string(info->test_suite_name()) + "." + info->name();
  // Characters that would split or break a path component become underscores, such as the slash in
  // parameterised test names.
  for (char& c : n)
    if (c == '/' || c == '\\' || c == ' ') c = '_';
  return n;
}

}  // namespace

std::string SourcePath(const std::string& Relative) { return (EnvDir("RD_SOURCE_DIR") / Relative).string(); }

void ExpectMatchesGolden(const gr32::TCustomBitmap32& Actual, const std::string& Name, int ChannelTolerance,
                         double MaxFractionDiffering) {
  const fs::path reference = EnvDir("RD_SOURCE_DIR") / "tests" / "golden" / (Name + ".png");
  // Update mode writes the reference and returns without comparing, so the test passes whatever
  // was drawn.
  if (UpdateRequested()) {
    SavePngOrFail(Actual, reference);
    std::printf("[golden] wrote %s (%d x %d)\n", reference.string().c_str(), Actual.Width(), Actual.Height());
    return;
  }
  if (!fs::exists(reference)) {
    ADD_FAILURE() << "golden image " << reference << " does not exist. Look at the output, then create it by "
                  << "running the test with RD_UPDATE_GOLDEN=1 and commit it.";
    SavePngOrFail(Actual, BinaryDir() / "golden-failures" / (Name + ".actual.png"));
    return;
  }
  gr32::TBitmap32 expected;
  try {
    gr32::LoadPngFromFile(rtl::UTF8ToString(reference.string()), expected);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot read golden image " << reference << ": " << e.what();
    return;
  }

  std::ostringstream problem;
  if (expected.Width() != Actual.Width() || expected.Height() != Actual.Height()) {
    problem << "size differs: expected " << expected.Width() << " x " << expected.Height() << ", actual "
            << Actual.Width() << " x " << Actual.Height();
  } else {
    int64_t differing = 0;
    int worst = 0, worstX = -1, worstY = -1;
    for (int32_t y = 0; y < Actual.Height(); ++y) {
      const TColor32* e = expected.ScanLine(y);
      const TColor32* a = Actual.ScanLine(y);
      for (int32_t x = 0; x < Actual.Width(); ++x) {
        const int d = ChannelDiff(e[x], a[x]);
        if (d > ChannelTolerance) {
          ++differing;
          // The strict comparison keeps the first pixel, in row order, that reaches the largest
          // difference.
          if (d > worst) worst = d, worstX = x, worstY = y;
        }
      }
    }
    const int64_t total = int64_t(Actual.Width()) * Actual.Height();
    // An empty image counts as fraction 0, avoiding a division by zero; with 1000 pixels and 0.01
    // allowed, up to 10 may differ.
    const double fraction = total ? double(differing) / double(total) : 0.0;
    if (differing > 0 && fraction > MaxFractionDiffering) {
      problem << differing << " of " << total << " pixels (" << fraction * 100.0 << "%) differ by more than "
              << ChannelTolerance << " (allowed fraction " << MaxFractionDiffering << "); the largest difference is "
              << worst << " at (" << worstX << ", " << worstY << "): expected " << Hex(expected.Pixel(worstX, worstY))
              << ", actual " << Hex(Actual.Pixel(worstX, worstY));
    }
  }
  if (problem.str().empty()) return;

  const fs::path failures = BinaryDir() / "golden-failures";
  const fs::path actualPath = failures / (Name + ".actual.png");
  const fs::path diffPath = failures / (Name + ".diff.png");
  SavePngOrFail(Actual, actualPath);
  if (!Actual.Empty()) {
    gr32::TBitmap32 diff;
    MakeDiff(expected, Actual, ChannelTolerance, diff);
    SavePngOrFail(diff, diffPath);
  }
  ADD_FAILURE() << "golden image '" << Name << "' does not match: " << problem.str() << "\n  reference: " << reference
                << "\n  actual:    " << actualPath << "\n  diff:      " << diffPath
                << "\n  (if the new output is right, rerun with RD_UPDATE_GOLDEN=1 and look at it before committing)";
}

std::string TempDir() {
  TTempRoot& t = TempRoot();
  std::error_code ec;
  if (t.Root.empty()) {
    // A folder left by an earlier process with the same id is cleared first.
    t.Root = fs::temp_directory_path() / ("rd-tests-" + std::to_string(::getpid()));
    fs::remove_all(t.Root, ec);
    fs::create_directories(t.Root);
  }
  const std::string test = CurrentTestName();
  // A new test name starts a fresh numbered sub-folder and removes the previous test's one;
  // repeated calls within a test return the same folder.
  if (t.Current.empty() || test != t.CurrentTest) {
    if (!t.Current.empty()) fs::remove_all(t.Current, ec);
    t.CurrentTest = test;
    t.Current = t.Root / (test + "-" + std::to_string(++t.Counter));
    fs::remove_all(t.Current, ec);
    fs::create_directories(t.Current);
  }
  return t.Current.string();
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream f(Path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot open " + Path.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Only badbit, a hard I/O error, is treated as a read failure.
  if (f.bad()) throw std::runtime_error("cannot read " + Path.string());
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes) {
  // trunc replaces any earlier content of the file.
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot create " + Path.string());
  f.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + Path.string());
}
