// The column pass of BoxBlur four pixels per step (sixteen 16-bit sums).
// Built like BlendAvx2.cpp: per-function target, called only after the
// run-time check; the arithmetic is that of the SSE2 loop in BoxBlur.cpp.

#include <immintrin.h>

#include "platform/gr32/detail/SimdSpans.h"

#if RD_GR32_X86
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace gr32::detail {

int BoxColumnRowAvx2(TColor32* Own, const TColor32* In, const TColor32* Out, TColor32* Save, uint16_t* Sums,
                     int Count, uint16_t M, int Shift) {
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m128i KeepAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
  int x = 0;
  for (; x + 4 <= Count; x += 4) {
    __m256i* SP = reinterpret_cast<__m256i*>(Sums + size_t(x) * 4);
    __m256i S = _mm256_loadu_si256(SP);
    const __m128i O = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Own + x));
    const __m128i I = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + x));
    const __m128i L = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Out + x));
    const __m256i Q = _mm256_srl_epi16(_mm256_mulhi_epu16(S, VM), Sh);
    S = _mm256_sub_epi16(_mm256_add_epi16(S, _mm256_cvtepu8_epi16(I)), _mm256_cvtepu8_epi16(L));
    _mm256_storeu_si256(SP, S);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Save + x), O);
    const __m128i Bytes = _mm_packus_epi16(_mm256_castsi256_si128(Q), _mm256_extracti128_si256(Q, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Own + x),
                     _mm_or_si128(_mm_and_si128(O, KeepAlpha), _mm_andnot_si128(KeepAlpha, Bytes)));
  }
  return x;
}

void BoxRowPass4Avx2(const TColor32* Src, TColor32* Dst, int32_t W, int64_t R, uint16_t M, int Shift) {
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m128i KeepAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
  auto Raw = [&](int64_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 4 * i)); };
  auto Px = [&](int64_t i) { return _mm256_cvtepu8_epi16(Raw(i < 0 ? 0 : i >= W ? W - 1 : i)); };
  __m256i S = _mm256_setzero_si256();
  for (int64_t k = -R; k <= R; ++k) S = _mm256_add_epi16(S, Px(k));
  for (int32_t i = 0; i < W; ++i) {
    const __m256i Q = _mm256_srl_epi16(_mm256_mulhi_epu16(S, VM), Sh);
    const __m128i Bytes = _mm_packus_epi16(_mm256_castsi256_si128(Q), _mm256_extracti128_si256(Q, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + 4 * size_t(i)),
                     _mm_or_si128(_mm_and_si128(Raw(i), KeepAlpha), _mm_andnot_si128(KeepAlpha, Bytes)));
    S = _mm256_sub_epi16(_mm256_add_epi16(S, Px(int64_t(i) + R + 1)), Px(int64_t(i) - R));
  }
}

}  // namespace gr32::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
