#pragma once
// Which vector paths the pixel loops take. SSE2 is the baseline of x86-64;
// AVX2 paths (and AVX-512 ones, F and BW, where they pay: the HSL shift) are
// compiled into the same binary (per-function target attributes) and chosen
// at run time from one processor check, so the binary runs on every x86-64
// machine. Each level includes the ones below it: loops without an AVX-512
// form take their AVX2 one there. The level is read once per span, not
// per pixel. Tests and benchmarks lower it to run every path the machine
// has against the plain reference loops.

#include <cstdint>

namespace gr32 {

enum class TSimdLevel : uint8_t { Scalar, Sse2, Avx2, Avx512 };

// The best level this processor supports (checked once, then cached).
TSimdLevel DetectedSimdLevel();
// The level the pixel loops use now: DetectedSimdLevel() unless lowered.
TSimdLevel SimdLevel();
// Uses Level, clamped to DetectedSimdLevel(); returns the level it replaces.
// Meant for tests and benchmarks; not synchronised with running loops.
TSimdLevel SetSimdLevel(TSimdLevel Level);

// Restores the previous level when it goes out of scope.
class TSimdLevelScope {
 public:
  explicit TSimdLevelScope(TSimdLevel Level) : FOld(SetSimdLevel(Level)) {}
  ~TSimdLevelScope() { SetSimdLevel(FOld); }
  TSimdLevelScope(const TSimdLevelScope&) = delete;
  TSimdLevelScope& operator=(const TSimdLevelScope&) = delete;

 private:
  TSimdLevel FOld;
};

}  // namespace gr32
