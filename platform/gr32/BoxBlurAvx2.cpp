// The column pass of BoxBlur four pixels per step (sixteen 16-bit sums).
// Built like BlendAvx2.cpp: per-function target, called only after the
// run-time check; the arithmetic is that of the SSE2 loop in BoxBlur.cpp.

#include <immintrin.h>

#include <algorithm>

#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

namespace gr32::detail {

namespace {

// The grey step (MeanGrey) on means in 16-bit lanes (B, G, R, A per pixel):
// floor((B + G + R) / 3) = ((B + G + R) * 21846) >> 16 for sums <= 765, in
// the B, G and R lanes.
inline __m256i Grey16(__m256i Q) {
  const __m256i M = _mm256_madd_epi16(Q, _mm256_set1_epi64x(0x0000000100010001ll));  // B+G | R per pixel
  const __m256i T = _mm256_add_epi32(M, _mm256_srli_epi64(M, 32));                    // B+G+R in the low word
  const __m256i G = _mm256_mulhi_epu16(T, _mm256_set1_epi64x(21846));
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(G, 0), 0);
}

template <bool Grey>
int ColumnStep8(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst, uint16_t* Sums,
                int Count, uint16_t M, int Shift) {
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m256i KeepAlpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  int x = 0;
  // Eight pixels (two registers of sums) per step.
  for (; x + 8 <= Count; x += 8) {
    __m256i* SP = reinterpret_cast<__m256i*>(Sums + size_t(x) * 4);
    __m256i S0 = _mm256_loadu_si256(SP), S1 = _mm256_loadu_si256(SP + 1);
    const __m256i O = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Own + x));
    const __m256i I = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Enter + x));
    const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Leave + x));
    __m256i Q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(S0, VM), Sh);
    __m256i Q1 = _mm256_srl_epi16(_mm256_mulhi_epu16(S1, VM), Sh);
    if constexpr (Grey) {
      Q0 = Grey16(Q0);
      Q1 = Grey16(Q1);
    }
    S0 = _mm256_add_epi16(S0, _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(I)),
                                               _mm256_cvtepu8_epi16(_mm256_castsi256_si128(L))));
    S1 = _mm256_add_epi16(S1, _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(I, 1)),
                                               _mm256_cvtepu8_epi16(_mm256_extracti128_si256(L, 1))));
    _mm256_storeu_si256(SP, S0);
    _mm256_storeu_si256(SP + 1, S1);
    // packus pairs 128-bit halves: (Q0 lo, Q1 lo | Q0 hi, Q1 hi) -> reorder.
    const __m256i Bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(Q0, Q1), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + x),
                        _mm256_or_si256(_mm256_and_si256(O, KeepAlpha), _mm256_andnot_si256(KeepAlpha, Bytes)));
  }
  return x;
}

}  // namespace

int BoxColumnStepAvx2(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                      uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  return Grey ? ColumnStep8<true>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
              : ColumnStep8<false>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
}

void BoxRowPass4Avx2(const TColor32* Src, TColor32* Dst, int32_t W, int64_t R, uint16_t M, int Shift) {
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m128i KeepAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
  auto Raw = [&](int64_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 4 * i)); };
  auto Px = [&](int64_t i) { return _mm256_cvtepu8_epi16(Raw(i < 0 ? 0 : i >= W ? W - 1 : i)); };
  __m256i S = _mm256_setzero_si256();
  for (int64_t k = -R; k <= R; ++k) S = _mm256_add_epi16(S, Px(k));
  auto Emit = [&](int32_t i) {
    const __m256i Q = _mm256_srl_epi16(_mm256_mulhi_epu16(S, VM), Sh);
    const __m128i Bytes = _mm_packus_epi16(_mm256_castsi256_si128(Q), _mm256_extracti128_si256(Q, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + 4 * size_t(i)),
                     _mm_or_si128(_mm_and_si128(Raw(i), KeepAlpha), _mm_andnot_si128(KeepAlpha, Bytes)));
  };
  // The running sum takes the difference of the entering and leaving pixels
  // in one add, so the chain from step to step is one instruction long; the
  // middle stretch, where neither end is clamped, loads without clamping.
  const int64_t MidEnd = int64_t(W) - R - 1;
  int32_t i = 0;
  for (; i < W && i < R; ++i) {
    Emit(i);
    S = _mm256_add_epi16(S, _mm256_sub_epi16(Px(int64_t(i) + R + 1), Px(int64_t(i) - R)));
  }
  for (; i < MidEnd; ++i) {
    Emit(i);
    S = _mm256_add_epi16(S, _mm256_sub_epi16(_mm256_cvtepu8_epi16(Raw(int64_t(i) + R + 1)),
                                             _mm256_cvtepu8_epi16(Raw(int64_t(i) - R))));
  }
  for (; i < W; ++i) {
    Emit(i);
    S = _mm256_add_epi16(S, _mm256_sub_epi16(Px(int64_t(i) + R + 1), Px(int64_t(i) - R)));
  }
}

}  // namespace gr32::detail

RD_TARGET_END

// The column step sixteen pixels per step with AVX-512 (F and BW).
RD_TARGET_AVX512_BEGIN

namespace gr32::detail {

namespace {

inline __m512i Grey32(__m512i Q) {
  const __m512i M = _mm512_madd_epi16(Q, _mm512_set1_epi64(0x0000000100010001ll));
  const __m512i T = _mm512_add_epi32(M, _mm512_srli_epi64(M, 32));
  const __m512i G = _mm512_mulhi_epu16(T, _mm512_set1_epi64(21846));
  return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(G, 0), 0);
}

template <bool Grey>
int ColumnStep16(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst, uint16_t* Sums,
                 int Count, uint16_t M, int Shift) {
  const __m512i VM = _mm512_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m512i KeepAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  // packus interleaves 128-bit lanes of its two inputs: back to pixel order.
  const __m512i Order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  int x = 0;
  for (; x + 16 <= Count; x += 16) {
    uint16_t* SP = Sums + size_t(x) * 4;
    __m512i S0 = _mm512_loadu_si512(SP), S1 = _mm512_loadu_si512(SP + 32);
    const __m512i O = _mm512_loadu_si512(Own + x);
    const __m512i I = _mm512_loadu_si512(Enter + x);
    const __m512i L = _mm512_loadu_si512(Leave + x);
    __m512i Q0 = _mm512_srl_epi16(_mm512_mulhi_epu16(S0, VM), Sh);
    __m512i Q1 = _mm512_srl_epi16(_mm512_mulhi_epu16(S1, VM), Sh);
    if constexpr (Grey) {
      Q0 = Grey32(Q0);
      Q1 = Grey32(Q1);
    }
    S0 = _mm512_add_epi16(S0, _mm512_sub_epi16(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(I)),
                                               _mm512_cvtepu8_epi16(_mm512_castsi512_si256(L))));
    S1 = _mm512_add_epi16(S1, _mm512_sub_epi16(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(I, 1)),
                                               _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(L, 1))));
    _mm512_storeu_si512(SP, S0);
    _mm512_storeu_si512(SP + 32, S1);
    const __m512i Bytes = _mm512_permutexvar_epi64(Order, _mm512_packus_epi16(Q0, Q1));
    _mm512_storeu_si512(Dst + x, _mm512_ternarylogic_epi32(KeepAlpha, O, Bytes, 0xCA));  // alpha from O, rest from Bytes
  }
  return x;
}

template <bool Grey>
int ColumnStep16x2(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                   const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1, uint16_t* Sums,
                   int Count, uint16_t M, int Shift) {
  const __m512i VM = _mm512_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m512i KeepAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  const __m512i Order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  auto Mean = [&](__m512i S) {
    const __m512i Q = _mm512_srl_epi16(_mm512_mulhi_epu16(S, VM), Sh);
    if constexpr (Grey) return Grey32(Q);
    return Q;
  };
  auto Diff = [&](__m256i I, __m256i L) { return _mm512_sub_epi16(_mm512_cvtepu8_epi16(I), _mm512_cvtepu8_epi16(L)); };
  auto Put = [&](TColor32* D, const TColor32* O, __m512i Q0, __m512i Q1) {
    const __m512i Bytes = _mm512_permutexvar_epi64(Order, _mm512_packus_epi16(Q0, Q1));
    _mm512_storeu_si512(D, _mm512_ternarylogic_epi32(KeepAlpha, _mm512_loadu_si512(O), Bytes, 0xCA));
  };
  int x = 0;
  for (; x + 16 <= Count; x += 16) {
    uint16_t* SP = Sums + size_t(x) * 4;
    __m512i S0 = _mm512_loadu_si512(SP), S1 = _mm512_loadu_si512(SP + 32);
    const __m512i I0 = _mm512_loadu_si512(Enter0 + x), L0 = _mm512_loadu_si512(Leave0 + x);
    const __m512i I1 = _mm512_loadu_si512(Enter1 + x), L1 = _mm512_loadu_si512(Leave1 + x);
    Put(Dst0 + x, Own0 + x, Mean(S0), Mean(S1));
    S0 = _mm512_add_epi16(S0, Diff(_mm512_castsi512_si256(I0), _mm512_castsi512_si256(L0)));
    S1 = _mm512_add_epi16(S1, Diff(_mm512_extracti64x4_epi64(I0, 1), _mm512_extracti64x4_epi64(L0, 1)));
    Put(Dst1 + x, Own1 + x, Mean(S0), Mean(S1));
    S0 = _mm512_add_epi16(S0, Diff(_mm512_castsi512_si256(I1), _mm512_castsi512_si256(L1)));
    S1 = _mm512_add_epi16(S1, Diff(_mm512_extracti64x4_epi64(I1, 1), _mm512_extracti64x4_epi64(L1, 1)));
    _mm512_storeu_si512(SP, S0);
    _mm512_storeu_si512(SP + 32, S1);
  }
  return x;
}

}  // namespace

int BoxColumnStep2Avx512(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                         const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1,
                         uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  return Grey ? ColumnStep16x2<true>(Own0, Own1, Enter0, Enter1, Leave0, Leave1, Dst0, Dst1, Sums, Count, M, Shift)
              : ColumnStep16x2<false>(Own0, Own1, Enter0, Enter1, Leave0, Leave1, Dst0, Dst1, Sums, Count, M, Shift);
}

// The row pass of BoxRowPass4Avx2 over eight interleaved rows.
void BoxRowPass8Avx512(const TColor32* Src, TColor32* Dst, int32_t W, int64_t R, uint16_t M, int Shift) {
  const __m512i VM = _mm512_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m256i KeepAlpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  auto Raw = [&](int64_t i) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + 8 * i)); };
  auto Px = [&](int64_t i) { return _mm512_cvtepu8_epi16(Raw(i < 0 ? 0 : i >= W ? W - 1 : i)); };
  __m512i S = _mm512_setzero_si512();
  for (int64_t k = -R; k <= R; ++k) S = _mm512_add_epi16(S, Px(k));
  auto Emit = [&](int32_t i) {
    const __m256i Bytes = _mm512_cvtepi16_epi8(_mm512_srl_epi16(_mm512_mulhi_epu16(S, VM), Sh));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + 8 * size_t(i)), _mm256_blendv_epi8(Bytes, Raw(i), KeepAlpha));
  };
  const int64_t MidEnd = int64_t(W) - R - 1;
  int32_t i = 0;
  for (; i < W && i < R; ++i) {
    Emit(i);
    S = _mm512_add_epi16(S, _mm512_sub_epi16(Px(int64_t(i) + R + 1), Px(int64_t(i) - R)));
  }
  for (; i < MidEnd; ++i) {
    Emit(i);
    S = _mm512_add_epi16(S, _mm512_sub_epi16(_mm512_cvtepu8_epi16(Raw(int64_t(i) + R + 1)),
                                             _mm512_cvtepu8_epi16(Raw(int64_t(i) - R))));
  }
  for (; i < W; ++i) {
    Emit(i);
    S = _mm512_add_epi16(S, _mm512_sub_epi16(Px(int64_t(i) + R + 1), Px(int64_t(i) - R)));
  }
}

int BoxColumnStepAvx512(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                        uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  return Grey ? ColumnStep16<true>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
              : ColumnStep16<false>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
