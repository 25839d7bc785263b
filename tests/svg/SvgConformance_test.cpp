// The public SVG conformance tests in ../shared/svg-suite (a sibling of the
// source tree), rendered with the svgrender program at the size of their
// reference PNGs (500 pixels on the longer side) and compared with them: a
// test passes when, composited over white, at most 0.5 % of the pixels
// differ by more than 64 in a channel.
//
// The deliberate limits of the engine are listed with their reasons in
// tests/svg/expected-failures.txt. The test fails on every failing test
// that is not listed and on every listed test that passes (so the list
// stays true), and prints each with its share of differing pixels.
// Renderings of failing tests go to $RD_BINARY_DIR/svg-conformance/.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/codecs/Png.h"
#include "tests/support/Golden.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChannelTolerance = 64;
constexpr double kMaxFraction = 0.005;

// $RD_BINARY_DIR, else the build tree that holds this test program (the
// nearest folder above it with a CMakeCache.txt).
fs::path BinaryDir() {
  if (const char* B = std::getenv("RD_BINARY_DIR"); B && *B) return fs::path(B);
  std::error_code Ec;
  fs::path P = fs::read_symlink("/proc/self/exe", Ec);
  while (!Ec && P.has_parent_path() && P != P.parent_path()) {
    P = P.parent_path();
    if (fs::exists(P / "CMakeCache.txt")) return P;
  }
  return fs::current_path();
}

std::map<std::string, std::string> ReadExpectedFailures() {
  std::map<std::string, std::string> R;
  std::ifstream In(SourcePath("tests/svg/expected-failures.txt"));
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    const size_t Sp = Line.find_first_of(" \t");
    const std::string Name = Line.substr(0, Sp);
    std::string Reason = Sp == std::string::npos ? "" : Line.substr(Line.find_first_not_of(" \t", Sp));
    R[Name] = Reason;
  }
  return R;
}

gr32::TColor32 OverWhite(gr32::TColor32 C) {
  const uint32_t A = C >> 24;
  auto Ch = [A](uint32_t V) { return (V * A + 255 * (255 - A) + 127) / 255; };
  return 0xFF000000u | (Ch((C >> 16) & 255) << 16) | (Ch((C >> 8) & 255) << 8) | Ch(C & 255);
}

// The share of pixels that differ by more than the tolerance; 1 when the
// sizes differ. Diff gets the reference faded with the differing pixels red.
double DifferingFraction(const gr32::TBitmap32& A, const gr32::TBitmap32& B, gr32::TBitmap32& Diff) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.Empty()) return 1;
  Diff.SetSize(A.Width(), A.Height());
  size_t Bad = 0;
  for (int Y = 0; Y < A.Height(); ++Y) {
    const gr32::TColor32* Pa = A.ScanLine(Y);
    const gr32::TColor32* Pb = B.ScanLine(Y);
    for (int X = 0; X < A.Width(); ++X) {
      const gr32::TColor32 Ca = OverWhite(Pa[X]), Cb = OverWhite(Pb[X]);
      const uint8_t Grey = uint8_t(192 + gr32::Intensity(Cb) / 4);
      Diff.SetPixel(X, Y, gr32::Gray32(Grey));
      for (int Shift : {16, 8, 0}) {
        const int D = int((Ca >> Shift) & 255) - int((Cb >> Shift) & 255);
        if (D > kChannelTolerance || D < -kChannelTolerance) {
          ++Bad;
          Diff.SetPixel(X, Y, 0xFFFF0000u);
          break;
        }
      }
    }
  }
  return double(Bad) / (double(A.Width()) * A.Height());
}

std::string Quote(const std::string& S) {
  std::string R = "'";
  for (char C : S) {
    if (C == '\'')
      R += "'\\''";
    else
      R += C;
  }
  return R + "'";
}

struct TResult {
  std::string Name;
  double Fraction = 1;
  std::string Error;
};

TEST(SvgConformance, Suite) {
  const fs::path Suite = fs::path(SourcePath("../shared/svg-suite"));
  if (!fs::is_directory(Suite)) GTEST_SKIP() << "conformance suite not found at " << Suite << ": skipped";
  const fs::path Program = BinaryDir() / "apps" / "svgrender" / "svgrender";
  ASSERT_TRUE(fs::exists(Program)) << "svgrender is not built: " << Program;
  const fs::path Out = BinaryDir() / "svg-conformance";
  fs::create_directories(Out);

  std::vector<fs::path> Files;
  for (const auto& E : fs::recursive_directory_iterator(Suite))
    if (E.is_regular_file() && E.path().extension() == ".svg") Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  ASSERT_FALSE(Files.empty());

  std::vector<TResult> Results(Files.size());
  std::atomic<size_t> Next{0};
  auto Work = [&]() {
    for (size_t I; (I = Next++) < Files.size();) {
      TResult& R = Results[I];
      R.Name = fs::relative(Files[I], Suite).generic_string();
      std::string Flat = R.Name;
      std::replace(Flat.begin(), Flat.end(), '/', '_');
      const fs::path Png = Out / (Flat.substr(0, Flat.size() - 4) + ".png");
      const fs::path Log = Out / (Flat.substr(0, Flat.size() - 4) + ".log");
      fs::path Ref = Files[I];
      Ref.replace_extension(".png");
      gr32::TBitmap32 Reference;
      try {
        gr32::LoadPngFromFile(rtl::UTF8ToString(Ref.string()), Reference);
      } catch (const std::exception& E) {
        R.Error = std::string("reference: ") + E.what();
        continue;
      }
      const std::string Cmd = Quote(Program.string()) + " " + Quote(Files[I].string()) + " " + Quote(Png.string()) +
                              " " + std::to_string(Reference.Width()) + " " + std::to_string(Reference.Height()) +
                              " 2>" + Quote(Log.string());
      if (std::system(Cmd.c_str()) != 0) {
        std::ifstream L(Log);
        std::getline(L, R.Error);
        if (R.Error.empty()) R.Error = "svgrender failed";
        continue;
      }
      try {
        gr32::TBitmap32 Actual;
        gr32::LoadPngFromFile(rtl::UTF8ToString(Png.string()), Actual);
        gr32::TBitmap32 Diff;
        R.Fraction = DifferingFraction(Actual, Reference, Diff);
        if (R.Fraction <= kMaxFraction)
          fs::remove(Png);
        else if (!Diff.Empty())
          gr32::SavePngToFile(Diff, rtl::UTF8ToString((Out / (Flat.substr(0, Flat.size() - 4) + ".diff.png")).string()));
      } catch (const std::exception& E) {
        R.Error = E.what();
      }
      fs::remove(Log);
    }
  };
  std::thread T1(Work), T2(Work);
  T1.join();
  T2.join();

  const std::map<std::string, std::string> Expected = ReadExpectedFailures();
  int Passed = 0, ExpectedFailed = 0;
  std::vector<std::string> Unexpected;
  std::ostringstream Report;
  for (const TResult& R : Results) {
    const auto It = Expected.find(R.Name);
    const bool Pass = R.Error.empty() && R.Fraction <= kMaxFraction;
    char Figure[64];
    std::snprintf(Figure, sizeof Figure, "%.2f %% differ", R.Fraction * 100);
    if (Pass) {
      ++Passed;
      if (It != Expected.end()) {
        Report << "  NOW PASSES (listed as expected failure) " << R.Name << ": " << Figure << "\n";
        Unexpected.push_back(R.Name + " passes but is listed");
      }
      continue;
    }
    Report << (It != Expected.end() ? "  expected failure " : "  FAIL ") << R.Name << ": "
           << (R.Error.empty() ? std::string(Figure) : R.Error);
    if (It != Expected.end()) {
      ++ExpectedFailed;
      Report << " (" << It->second << ")";
    } else {
      Unexpected.push_back(R.Name + " fails (" + (R.Error.empty() ? std::string(Figure) : R.Error) + ")");
    }
    Report << "\n";
  }
  for (const auto& [Name, Reason] : Expected)
    if (std::none_of(Results.begin(), Results.end(), [&](const TResult& R) { return R.Name == Name; }))
      Unexpected.push_back(Name + " is listed but not in the suite");
  std::printf("%s", Report.str().c_str());
  std::printf("svg conformance: %d of %zu pass (%d failures expected); renderings of failures in %s\n", Passed,
              Results.size(), ExpectedFailed, Out.string().c_str());
  for (const std::string& U : Unexpected) ADD_FAILURE() << U;
}

}  // namespace
