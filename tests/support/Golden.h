#pragma once
// Test helpers shared by every test program:
//   ExpectMatchesGolden   compare a bitmap with a reference PNG under tests/golden/
//   SourcePath            a path inside the source tree (fixtures)
//   TempDir               a fresh temporary folder for the running test
//   ReadFileBytes / WriteFileBytes
//
// Environment: RD_SOURCE_DIR (source tree; default: the current directory),
// RD_BINARY_DIR (where golden-failures/ goes; default: the build tree holding
// the test program, found by its CMakeCache.txt),
// RD_UPDATE_GOLDEN=1 (write the references instead of comparing).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"

// Compares Actual with tests/golden/<Name>.png ("gr32/blend_sample" names
// tests/golden/gr32/blend_sample.png). A pixel differs when any of its four
// channels (alpha included, also for transparent pixels) differs by more
// than ChannelTolerance; the test fails (ADD_FAILURE, the test goes on) when
// the sizes differ or more than MaxFractionDiffering of the pixels differ.
// On failure the actual image and a diff image are written to
// $RD_BINARY_DIR/golden-failures/<Name>.actual.png and <Name>.diff.png (the
// diff shows differing pixels in red, brighter for larger differences, over
// a faded grey copy of the reference). With RD_UPDATE_GOLDEN=1 the
// reference is (re)written and the check passes. A missing reference fails
// with instructions.
void ExpectMatchesGolden(const gr32::TCustomBitmap32& Actual, const std::string& Name, int ChannelTolerance,
                         double MaxFractionDiffering = 0.0);

// $RD_SOURCE_DIR/<Relative> (or ./<Relative>), e.g. SourcePath("tests/codecs/data/a.png").
std::string SourcePath(const std::string& Relative);

// A folder of its own for the running test: the first call in a test makes
// it fresh and empty; later calls in the same test return the same folder.
// It is removed when the next test asks for one and at process exit.
std::string TempDir();

// Whole-file helpers; a failure throws std::runtime_error naming the file
// (GoogleTest reports it as a failure of the test).
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& Path);
void WriteFileBytes(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes);
