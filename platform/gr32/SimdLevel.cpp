#include "platform/gr32/SimdLevel.h"

#include <atomic>

namespace gr32 {

namespace {

TSimdLevel Detect() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  // The library's checks include the system's support for the registers.
  // Every processor with AVX2 counts bits in one instruction; the vector
  // brackets (detail/TargetPragmas.h) use it.
  const bool Avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return TSimdLevel::Avx512;
  if (Avx2) return TSimdLevel::Avx2;
#endif
#if defined(__SSE2__)
  return TSimdLevel::Sse2;
#else
  return TSimdLevel::Scalar;
#endif
}

// Constant-initialised, so loops that run during static initialisation see
// "not lowered" rather than an unset value.
constexpr uint8_t kNotLowered = 0xFF;
std::atomic<uint8_t> gLevel{kNotLowered};

}  // namespace

TSimdLevel DetectedSimdLevel() {
  static const TSimdLevel Level = Detect();
  return Level;
}

TSimdLevel SimdLevel() {
  const uint8_t L = gLevel.load(std::memory_order_relaxed);
  return L == kNotLowered ? DetectedSimdLevel() : TSimdLevel(L);
}

TSimdLevel SetSimdLevel(TSimdLevel Level) {
  if (Level > DetectedSimdLevel()) Level = DetectedSimdLevel();
  const uint8_t Old = gLevel.exchange(uint8_t(Level), std::memory_order_relaxed);
  return Old == kNotLowered ? DetectedSimdLevel() : TSimdLevel(Old);
}

}  // namespace gr32
