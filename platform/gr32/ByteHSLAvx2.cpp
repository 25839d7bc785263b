// ShiftByteHSL eight pixels per step: the integer model of ByteHSL.cpp in
// 32-bit lanes, every branch turned into a select. The three divisions run
// in single precision; why that is exact is in ByteHSL.h. Built like
// BlendAvx2.cpp: per-function target, called only after the run-time check.

#include <immintrin.h>

#include <algorithm>

#include "platform/gr32/detail/SimdSpans.h"

#if RD_GR32_X86
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace gr32::detail {

namespace {

inline __m256i Sel(__m256i Mask, __m256i IfTrue, __m256i IfFalse) { return _mm256_blendv_epi8(IfFalse, IfTrue, Mask); }

inline __m256i Clamp255(__m256i X) {
  return _mm256_min_epi32(_mm256_max_epi32(X, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// trunc(N / D) for |N| < 2^24 and 0 < D <= 510 (exact, see ByteHSL.h).
inline __m256i DivTrunc(__m256i N, __m256i D) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(N), _mm256_cvtepi32_ps(D)));
}

}  // namespace

size_t ShiftByteHSLAvx2(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL) {
  const __m256i Z = _mm256_setzero_si256(), One = _mm256_set1_epi32(1), Byte = _mm256_set1_epi32(255);
  const __m256i K85 = _mm256_set1_epi32(85), K127 = _mm256_set1_epi32(127), K510 = _mm256_set1_epi32(510);
  const __m256i DH = _mm256_set1_epi32(dH & 0xFF);
  // Beyond these the clamps give the same results: dS <= -100 takes all
  // saturation, dS or dL beyond +-255 saturate.
  const bool Scale = dS <= 0;
  const __m256i DS = _mm256_set1_epi32(Scale ? std::max(dS, -100) : std::min(dS, 255));
  const __m256i DL = _mm256_set1_epi32(std::clamp(dL, -255, 255));
  const __m256 Hundred = _mm256_set1_ps(100.0f);
  size_t i = 0;
  for (; i + 8 <= Count; i += 8) {
    __m256i* Q = reinterpret_cast<__m256i*>(P + i);
    const __m256i C = _mm256_loadu_si256(Q);
    const __m256i A = _mm256_srli_epi32(C, 24);
    const __m256i R = _mm256_and_si256(_mm256_srli_epi32(C, 16), Byte);
    const __m256i G = _mm256_and_si256(_mm256_srli_epi32(C, 8), Byte);
    const __m256i B = _mm256_and_si256(C, Byte);
    // RGB to HSL.
    const __m256i Cmax = _mm256_max_epi32(R, _mm256_max_epi32(G, B));
    const __m256i Cmin = _mm256_min_epi32(R, _mm256_min_epi32(G, B));
    const __m256i Sum = _mm256_add_epi32(Cmax, Cmin);
    const __m256i L = _mm256_srli_epi32(Sum, 1);
    const __m256i Delta = _mm256_sub_epi32(Cmax, Cmin);
    const __m256i Grey = _mm256_cmpeq_epi32(Delta, Z);
    const __m256i SafeDelta = _mm256_max_epi32(Delta, One);
    const __m256i SDen = _mm256_max_epi32(Sel(_mm256_cmpgt_epi32(L, K127), _mm256_sub_epi32(K510, Sum), Sum), One);
    __m256i S = DivTrunc(_mm256_sub_epi32(_mm256_slli_epi32(Delta, 8), Delta), SDen);
    // (X - Y) * 255*255 / (6*255*Delta) is (X - Y) * 85 / (2*Delta) exactly.
    const __m256i RMax = _mm256_cmpeq_epi32(R, Cmax), GMax = _mm256_cmpeq_epi32(G, Cmax);
    const __m256i Num = Sel(RMax, _mm256_sub_epi32(G, B), Sel(GMax, _mm256_sub_epi32(B, R), _mm256_sub_epi32(R, G)));
    const __m256i Base = Sel(RMax, Z, Sel(GMax, K85, _mm256_set1_epi32(170)));
    __m256i HL = _mm256_add_epi32(Base, DivTrunc(_mm256_mullo_epi32(Num, K85), _mm256_add_epi32(SafeDelta, SafeDelta)));
    HL = _mm256_add_epi32(HL, _mm256_and_si256(_mm256_cmpgt_epi32(Z, HL), K510));
    __m256i H = _mm256_andnot_si256(Grey, _mm256_and_si256(HL, Byte));
    S = _mm256_andnot_si256(Grey, S);
    // The shift.
    H = _mm256_and_si256(_mm256_add_epi32(H, DH), Byte);
    if (Scale)
      S = _mm256_add_epi32(S, _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(DS, S)), Hundred)));
    else
      S = _mm256_add_epi32(S, DS);
    S = Clamp255(S);
    const __m256i NL = Clamp255(_mm256_add_epi32(L, DL));
    // HSL to RGB.
    const __m256i LS = _mm256_mullo_epi32(NL, S);
    const __m256i VLow = _mm256_srai_epi32(_mm256_mullo_epi32(NL, _mm256_add_epi32(S, _mm256_set1_epi32(256))), 8);
    const __m256i VHigh = _mm256_sub_epi32(_mm256_add_epi32(NL, S),
                                           _mm256_srli_epi32(_mm256_mullo_epi32(LS, _mm256_set1_epi32(0x8081)), 23));
    const __m256i V = Sel(_mm256_cmpgt_epi32(NL, K127), VHigh, VLow);
    const __m256i M = _mm256_sub_epi32(_mm256_add_epi32(NL, NL), V);
    const __m256i H6 = _mm256_mullo_epi32(H, _mm256_set1_epi32(6));
    const __m256i VSF = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(V, M), _mm256_and_si256(H6, Byte)), 8);
    const __m256i v = Clamp255(V), m = Clamp255(M);
    const __m256i m1 = Clamp255(_mm256_add_epi32(M, VSF)), m2 = Clamp255(_mm256_sub_epi32(V, VSF));
    const __m256i Sx = _mm256_srli_epi32(H6, 8);
    auto Is = [&](int K) { return _mm256_cmpeq_epi32(Sx, _mm256_set1_epi32(K)); };
    const __m256i S0 = Is(0), S1 = Is(1), S2 = Is(2), S3 = Is(3), S4 = Is(4), S5 = Is(5);
    const __m256i Ro = Sel(_mm256_or_si256(S0, S5), v, Sel(S1, m2, Sel(S4, m1, m)));
    const __m256i Go = Sel(S0, m1, Sel(_mm256_or_si256(S1, S2), v, Sel(S3, m2, m)));
    const __m256i Bo = Sel(_mm256_or_si256(S3, S4), v, Sel(S2, m1, Sel(S5, m2, m)));
    __m256i Out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(Ro, 16), _mm256_slli_epi32(Go, 8)), Bo);
    // V <= 0: the grey of the lightness.
    const __m256i GreyOut = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(NL, 16), _mm256_slli_epi32(NL, 8)), NL);
    Out = Sel(_mm256_cmpgt_epi32(One, V), GreyOut, Out);
    Out = _mm256_or_si256(Out, _mm256_slli_epi32(A, 24));
    // Transparent pixels are left as they are.
    _mm256_storeu_si256(Q, Sel(_mm256_cmpeq_epi32(A, Z), C, Out));
  }
  return i;
}

}  // namespace gr32::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
