// The two passes of linear stretching, eight (vertical) and four
// (horizontal) destination pixels per step; the same integer arithmetic as
// the plain loops in Resample.cpp, so the results are identical. Built like
// BlendAvx2.cpp: per-function target, called only after the run-time check.

#include <immintrin.h>

#include <type_traits>

#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

namespace gr32::detail {

void LinearRowAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, uint64_t* H,
                   uint32_t* U, uint32_t NonUniform) {
  const int* Base = reinterpret_cast<const int*>(S);
  // Each column's weight (one 32-bit lane) over the column's four 16-bit lanes.
  const __m256i SpreadW = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                           8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i W256 = _mm256_set1_epi16(256);
  const __m128i Zero = _mm_setzero_si128(), NU = _mm_set1_epi32(int32_t(NonUniform));
  const __m128i One = _mm_set1_epi32(1);
  int i = 0;
  for (; i + 4 <= N; i += 4) {
    const __m128i I0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(X0 + i));
    const __m128i I1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(X1 + i));
    const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i*>(WX + i));
    __m128i P0, P1;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_sub_epi32(I1, I0), One)) == 0xFFFF) {
      // Neighbouring taps (everywhere but at the clamped edges): one 8-byte
      // load per column holds both, cheaper than two gathers.
      const __m128i Q0 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i])),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 1])));
      const __m128i Q1 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 2])),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 3])));
      P0 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(Q0), _mm_castsi128_ps(Q1), _MM_SHUFFLE(2, 0, 2, 0)));
      P1 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(Q0), _mm_castsi128_ps(Q1), _MM_SHUFFLE(3, 1, 3, 1)));
    } else {
      P0 = _mm_i32gather_epi32(Base, I0, 4);
      P1 = _mm_i32gather_epi32(Base, I1, 4);
    }
    const __m256i W16 = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(W), SpreadW);
    const __m256i Mix = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(P0), _mm256_sub_epi16(W256, W16)),
                                         _mm256_mullo_epi16(_mm256_cvtepu8_epi16(P1), W16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(H + i), Mix);
    const __m128i A0 = _mm_srli_epi32(P0, 24);
    const __m128i Same = _mm_or_si128(_mm_cmpeq_epi32(A0, _mm_srli_epi32(P1, 24)), _mm_cmpeq_epi32(W, Zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(U + i), _mm_blendv_epi8(NU, A0, Same));
  }
  for (; i < N; ++i) {
    const TColor32 P0 = S[X0[i]], P1 = S[X1[i]];
    const uint64_t W = uint64_t(WX[i]);
    uint64_t A = P0, B = P1;
    A = (A | (A << 16)) & 0x0000FFFF0000FFFFull;
    A = (A | (A << 8)) & 0x00FF00FF00FF00FFull;
    B = (B | (B << 16)) & 0x0000FFFF0000FFFFull;
    B = (B | (B << 8)) & 0x00FF00FF00FF00FFull;
    H[i] = A * (256 - W) + B * W;
    const uint32_t A0 = P0 >> 24;
    U[i] = (A0 == (P1 >> 24) || W == 0) ? A0 : NonUniform;
  }
}

namespace {

// Bilinear's alpha-weighted branch (BlendCore.h) in eight lanes, taps
// P00, P01 (first row) and P10, P11, WX per lane, WY shared: the same
// integer sums. Each channel is the rounded quotient q = round(C / A),
// halves up, with C = sum(w*a*c) < 2^32 and A = sum(w*a) < 2^24, which is
// what the scalar's double-precision steps give (see there). Here q is
// estimated in single precision through the approximate reciprocal (off by
// at most one: relative error under 4e-4 on q <= 255), then corrected
// exactly: with D = C - q*A, q is right when -A <= 2D < A. D is small
// (|D| < 2A), so computing it modulo 2^32 gives its exact value. Lanes
// whose taps are all transparent give 0.
inline __m256i BilinearWeighted8(__m256i P00, __m256i P01, __m256i P10, __m256i P11, __m256i WX, uint32_t WY) {
  const __m256i Byte = _mm256_set1_epi32(0xFF);
  const __m256i VWY = _mm256_set1_epi32(int32_t(WY)), VIY = _mm256_set1_epi32(int32_t(256 - WY));
  const __m256i IX = _mm256_sub_epi32(_mm256_set1_epi32(256), WX);
  const __m256i W11 = _mm256_mullo_epi32(WX, VWY);
  const __m256i W10 = _mm256_mullo_epi32(IX, VWY);
  const __m256i W01 = _mm256_mullo_epi32(WX, VIY);
  const __m256i W00 = _mm256_sub_epi32(_mm256_set1_epi32(65536), _mm256_add_epi32(_mm256_add_epi32(W11, W10), W01));
  const __m256i V00 = _mm256_mullo_epi32(W00, _mm256_srli_epi32(P00, 24));
  const __m256i V01 = _mm256_mullo_epi32(W01, _mm256_srli_epi32(P01, 24));
  const __m256i V10 = _mm256_mullo_epi32(W10, _mm256_srli_epi32(P10, 24));
  const __m256i V11 = _mm256_mullo_epi32(W11, _mm256_srli_epi32(P11, 24));
  const __m256i A = _mm256_add_epi32(_mm256_add_epi32(V00, V01), _mm256_add_epi32(V10, V11));
  const __m256i Clear = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
  // 2 / A: C is converted halved (C >> 1 fits the signed range).
  const __m256 Rcp2 = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(A)), _mm256_set1_ps(2.0f));
  const __m256 Half = _mm256_set1_ps(0.5f);
  const __m256i AMinus1 = _mm256_sub_epi32(A, _mm256_set1_epi32(1));
  const __m256i NegA = _mm256_sub_epi32(_mm256_setzero_si256(), A);
  auto Channel = [&](auto ShC) {
    constexpr int Sh = decltype(ShC)::value;
    auto Ch = [&](__m256i P) { return _mm256_and_si256(_mm256_srli_epi32(P, Sh), Byte); };
    const __m256i C = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(Ch(P00), V00), _mm256_mullo_epi32(Ch(P01), V01)),
                                       _mm256_add_epi32(_mm256_mullo_epi32(Ch(P10), V10), _mm256_mullo_epi32(Ch(P11), V11)));
    __m256i Q = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(C, 1)), Rcp2), Half));
    const __m256i D = _mm256_sub_epi32(C, _mm256_mullo_epi32(Q, A));
    const __m256i D2 = _mm256_add_epi32(D, D);
    const __m256i TooSmall = _mm256_cmpgt_epi32(D2, AMinus1);  // 2D >= A
    const __m256i TooLarge = _mm256_cmpgt_epi32(NegA, D2);     // 2D < -A
    Q = _mm256_add_epi32(_mm256_sub_epi32(Q, TooSmall), TooLarge);
    return _mm256_slli_epi32(Q, Sh);
  };
  const __m256i R = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(A, _mm256_set1_epi32(32768)), 16), 24),
                      Channel(std::integral_constant<int, 16>{})),
      _mm256_or_si256(Channel(std::integral_constant<int, 8>{}), Channel(std::integral_constant<int, 0>{})));
  return _mm256_andnot_si256(Clear, R);
}

}  // namespace

int LinearMixAvx2(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W0,
                  uint32_t W1, int N, TColor32* Out, const TColor32* S0, const TColor32* S1, const int32_t* X0,
                  const int32_t* X1, const int32_t* WX) {
  // Exact: with H = 256*hi + lo, (H0*W0 + H1*W1 + 32768) >> 16 equals
  // (P + (Q >> 8) + 128) >> 8 for P = hi0*W0 + hi1*W1, Q = lo0*W0 + lo1*W1,
  // and every term stays within 16 bits (see Resample.cpp).
  const __m256i VW0 = _mm256_set1_epi16(int16_t(W0)), VW1 = _mm256_set1_epi16(int16_t(W1));
  const __m256i Lo8 = _mm256_set1_epi16(0xFF), C128 = _mm256_set1_epi16(128);
  const __m256i Limit = _mm256_set1_epi32(256);
  const int* B0 = reinterpret_cast<const int*>(S0);
  const int* B1 = reinterpret_cast<const int*>(S1);
  auto Mix = [&](__m256i A, __m256i B) {
    const __m256i P = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(A, 8), VW0),
                                       _mm256_mullo_epi16(_mm256_srli_epi16(B, 8), VW1));
    const __m256i Q = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(A, Lo8), VW0),
                                       _mm256_mullo_epi16(_mm256_and_si256(B, Lo8), VW1));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(P, _mm256_srli_epi16(Q, 8)), C128), 8);
  };
  int i = 0;
  for (; i + 8 <= N; i += 8) {
    const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U0 + i));
    __m256i Ok = _mm256_cmpgt_epi32(Limit, A);
    if (W1 != 0) Ok = _mm256_and_si256(Ok, _mm256_cmpeq_epi32(A, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U1 + i))));
    const __m256i* P0 = reinterpret_cast<const __m256i*>(H0 + i);
    const __m256i* P1 = reinterpret_cast<const __m256i*>(H1 + i);
    const __m256i Lo = Mix(_mm256_loadu_si256(P0), _mm256_loadu_si256(P1));
    const __m256i Hi = Mix(_mm256_loadu_si256(P0 + 1), _mm256_loadu_si256(P1 + 1));
    // packus works within 128-bit halves: put the pixels back in order.
    const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(Lo, Hi), _MM_SHUFFLE(3, 1, 2, 0));
    // Where all taps are transparent the result is transparent black.
    const __m256i Clear = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
    __m256i R = _mm256_andnot_si256(Clear, Packed);
    if (_mm256_movemask_epi8(Ok) != -1) {
      // Some pixel's taps differ in alpha: the weighted filter for the
      // group, kept where needed.
      const __m256i I0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(X0 + i));
      const __m256i I1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(X1 + i));
      const __m256i WXi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(WX + i));
      __m256i T00, T01, T10, T11;
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_sub_epi32(I1, I0), _mm256_set1_epi32(1))) == -1) {
        // Neighbouring taps (everywhere but at the clamped edges): one
        // 8-byte load per pixel and row holds both.
        auto Pairs = [&](const TColor32* S, __m256i& First, __m256i& Second) {
          auto Two = [&](int k) {
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + k])),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + k + 1])));
          };
          const __m256i Q0 = _mm256_setr_m128i(Two(0), Two(4)), Q1 = _mm256_setr_m128i(Two(2), Two(6));
          First = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(Q0), _mm256_castsi256_ps(Q1), _MM_SHUFFLE(2, 0, 2, 0)));
          Second = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(Q0), _mm256_castsi256_ps(Q1), _MM_SHUFFLE(3, 1, 3, 1)));
        };
        Pairs(S0, T00, T01);
        Pairs(S1, T10, T11);
      } else {
        T00 = _mm256_i32gather_epi32(B0, I0, 4);
        T01 = _mm256_i32gather_epi32(B0, I1, 4);
        T10 = _mm256_i32gather_epi32(B1, I0, 4);
        T11 = _mm256_i32gather_epi32(B1, I1, 4);
      }
      const __m256i Weighted = BilinearWeighted8(T00, T01, T10, T11, WXi, W1);
      R = _mm256_blendv_epi8(Weighted, R, Ok);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), R);
  }
  return i;
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
