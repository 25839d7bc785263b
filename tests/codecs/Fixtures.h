#pragma once
// The pixel formulas of the fixtures in tests/codecs/data (written by
// make_fixtures.py, which has the same formulas), and fixture loading.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gr32/Color32.h"
#include "tests/support/Golden.h"

namespace fixtures {

constexpr int W = 7, H = 5;

inline uint8_t R(int x, int y) { return uint8_t(x * 37 + y * 5); }
inline uint8_t G(int x, int y) { return uint8_t(y * 53 + x * 3); }
inline uint8_t B(int x, int y) { return uint8_t(x * y * 11 + 7); }
inline uint8_t A(int x, int y) { return uint8_t(x * 29 + y * 71 + 13); }
inline uint8_t Grey(int x, int y) { return uint8_t(x * 37 + y * 53); }
inline gr32::TColor32 Pal(int i) { return gr32::Color32(uint8_t(i * 40), uint8_t(i * 90), uint8_t(i * 150)); }
inline int PalIndex(int x, int y, int n) { return (x + y * 3) % n; }
inline int LowBit(int x, int y, int depth) { return (x + 2 * y) % (1 << depth); }
inline uint8_t ScaleLowBit(int v, int depth) { return uint8_t(v * 255 / ((1 << depth) - 1)); }

inline std::vector<uint8_t> Load(const std::string& Name) {
  return ReadFileBytes(SourcePath("tests/codecs/data/" + Name));
}

}  // namespace fixtures
