#pragma once
// Every vector path this machine can run, for parameterised tests that
// compare each against the plain loops.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gr32/SimdLevel.h"

namespace gr32 {

inline std::vector<TSimdLevel> AvailableSimdLevels() {
  std::vector<TSimdLevel> Levels;
  for (int L = 0; L <= int(DetectedSimdLevel()); ++L) Levels.push_back(TSimdLevel(L));
  return Levels;
}

inline std::string SimdLevelName(const testing::TestParamInfo<TSimdLevel>& Info) {
  switch (Info.param) {
    case TSimdLevel::Scalar: return "Scalar";
    case TSimdLevel::Sse2: return "Sse2";
    case TSimdLevel::Avx2: return "Avx2";
    case TSimdLevel::Avx512: return "Avx512";
  }
  return "Unknown";
}

}  // namespace gr32
