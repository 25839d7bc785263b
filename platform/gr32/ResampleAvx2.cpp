// The two passes of linear stretching, eight destination pixels per step
// (sixteen in the AVX-512 passes); exact integer arithmetic giving the same
// bytes as the plain loops in Resample.cpp. Built like
// BlendAvx2.cpp: per-function target, called only after the run-time check.

#include <immintrin.h>

#include <algorithm>

#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

namespace gr32::detail {

namespace {

// The taps of columns i..i+3: P0 = S[X0[.]], P1 = S[X1[.]].
inline void Taps4(const TColor32* S, const int32_t* X0, const int32_t* X1, int i, __m128i& P0, __m128i& P1) {
  const __m128i I0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(X0 + i));
  const __m128i I1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(X1 + i));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_sub_epi32(I1, I0), _mm_set1_epi32(1))) == 0xFFFF) {
    // Neighbouring taps (everywhere but at the clamped edges): one 8-byte
    // load per column holds both, cheaper than two gathers.
    const __m128i Q0 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i])),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 1])));
    const __m128i Q1 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 2])),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + X0[i + 3])));
    P0 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(Q0), _mm_castsi128_ps(Q1), _MM_SHUFFLE(2, 0, 2, 0)));
    P1 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(Q0), _mm_castsi128_ps(Q1), _MM_SHUFFLE(3, 1, 3, 1)));
  } else {
    const int* Base = reinterpret_cast<const int*>(S);
    P0 = _mm_i32gather_epi32(Base, I0, 4);
    P1 = _mm_i32gather_epi32(Base, I1, 4);
  }
}

// The weighted filter's row sums (see LinearWeightsAvx2) of columns i..i+7.
// Every product and sum is an integer under 2^24: exact.
[[gnu::always_inline]] inline void Weights8(__m256i P0, __m256i P1, const int32_t* WX, int N, int i, int32_t* F) {
  const __m256i Byte = _mm256_set1_epi32(0xFF);
  const __m256 WXf = _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(WX + i)));
  const __m256 V0 = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(256.0f), WXf), _mm256_cvtepi32_ps(_mm256_srli_epi32(P0, 24)));
  const __m256 V1 = _mm256_mul_ps(WXf, _mm256_cvtepi32_ps(_mm256_srli_epi32(P1, 24)));
  auto Store = [&](int32_t* Plane, __m256 V) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Plane + i), _mm256_cvtps_epi32(V));
  };
  Store(F, _mm256_add_ps(V0, V1));
  auto Channel = [&](__m256i C0, __m256i C1, int32_t* Plane) {
    Store(Plane, _mm256_add_ps(_mm256_mul_ps(V0, _mm256_cvtepi32_ps(_mm256_and_si256(C0, Byte))),
                               _mm256_mul_ps(V1, _mm256_cvtepi32_ps(_mm256_and_si256(C1, Byte)))));
  };
  Channel(_mm256_srli_epi32(P0, 16), _mm256_srli_epi32(P1, 16), F + N);
  Channel(_mm256_srli_epi32(P0, 8), _mm256_srli_epi32(P1, 8), F + 2 * N);
  Channel(P0, P1, F + 3 * N);
}

inline void Weights1(TColor32 P0, TColor32 P1, uint32_t W, int N, int i, int32_t* F) {
  const uint32_t V0 = (256 - W) * (P0 >> 24), V1 = W * (P1 >> 24);
  F[i] = int32_t(V0 + V1);
  for (int k = 1; k <= 3; ++k) {
    const int Sh = 24 - 8 * k;
    F[k * N + i] = int32_t(V0 * ((P0 >> Sh) & 0xFFu) + V1 * ((P1 >> Sh) & 0xFFu));
  }
}

// The horizontal pass for one column (the rows' tails); returns U[i].
inline uint32_t Column1(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int i,
                        uint64_t* H, uint32_t* U, uint32_t NonUniform, int32_t* F) {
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
  if (F) Weights1(P0, P1, uint32_t(W), N, i, F);
  return U[i];
}

// The tables of LinearGroupsAvx2 for groups of K columns (8 or 16): the
// byte unpacking works per 128-bit lane, four columns each, the low unpack
// taking a lane's first two columns and the high one its last two.
template <class TGroup, int K>
void LinearGroups(const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int32_t SrcWidth, TGroup* G) {
  for (int g = 0; g < N / K; ++g) {
    TGroup& T = G[g];
    const int c = K * g;
    int32_t Lo = X0[c], Hi = X0[c];
    int32_t I1[K];
    for (int k = 0; k < K; ++k) {
      // A weight of 0 takes the first tap twice at weights 128 + 128 (256
      // does not fit a byte): the same sum.
      I1[k] = WX[c + k] == 0 ? X0[c + k] : X1[c + k];
      Lo = std::min({Lo, X0[c + k], I1[k]});
      Hi = std::max({Hi, X0[c + k], I1[k]});
    }
    const int32_t Base = std::max(0, std::min(Lo, SrcWidth - K));
    T.Fits = Hi - Base < K && SrcWidth >= K;
    T.Base = Base;
    for (int k = 0; k < K; ++k) {
      T.I0[k] = X0[c + k] - Base;
      T.I1[k] = I1[k] - Base;
      const uint8_t W1 = WX[c + k] == 0 ? 128 : uint8_t(WX[c + k]);
      const uint8_t W0 = WX[c + k] == 0 ? 128 : uint8_t(256 - WX[c + k]);
      uint8_t* W = (k & 2) ? T.WHi : T.WLo;
      const int Slot = (k / 4) * 2 + (k & 1);
      for (int b = 0; b < 4; ++b) {
        W[Slot * 8 + 2 * b] = W0;
        W[Slot * 8 + 2 * b + 1] = W1;
      }
    }
  }
}

}  // namespace

void LinearGroupsAvx2(const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int32_t SrcWidth,
                      TLinearGroup8* G) {
  LinearGroups<TLinearGroup8, 8>(X0, X1, WX, N, SrcWidth, G);
}

namespace {

// The taps of columns i..i+7 by the group's table: both from one load of
// eight neighbouring source pixels where they lie within it.
inline bool Taps8(const TColor32* S, const int32_t* X0, const int32_t* X1, const TLinearGroup8& G, int i, __m256i& P0,
                  __m256i& P1) {
  if (G.Fits) {
    const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(S + G.Base));
    P0 = _mm256_permutevar8x32_epi32(L, _mm256_load_si256(reinterpret_cast<const __m256i*>(G.I0)));
    P1 = _mm256_permutevar8x32_epi32(L, _mm256_load_si256(reinterpret_cast<const __m256i*>(G.I1)));
    return true;
  }
  __m128i A0, A1, B0, B1;
  Taps4(S, X0, X1, i, A0, A1);
  Taps4(S, X0, X1, i + 4, B0, B1);
  P0 = _mm256_setr_m128i(A0, B0);
  P1 = _mm256_setr_m128i(A1, B1);
  return false;
}

}  // namespace

uint32_t LinearRowAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N,
                       const TLinearGroup8* G, uint64_t* H, uint32_t* U, uint32_t NonUniform, int32_t* F) {
  if (N <= 0) return NonUniform;
  // Each column's weight (one 32-bit lane) over the column's four 16-bit lanes.
  const __m256i SpreadW = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                           8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i W256 = _mm256_set1_epi16(256);
  const __m256i Zero = _mm256_setzero_si256(), NU = _mm256_set1_epi32(int32_t(NonUniform));
  const __m256i Bias8 = _mm256_set1_epi8(char(0x80)), Bias16 = _mm256_set1_epi16(int16_t(0x8000));
  // Whether every column shares one alpha: U[i] ^ U[0] gathered over the row.
  const uint32_t First = (S[X0[0]] >> 24) == (S[X1[0]] >> 24) || WX[0] == 0 ? S[X0[0]] >> 24 : NonUniform;
  const __m256i VFirst = _mm256_set1_epi32(int32_t(First));
  __m256i Diff = _mm256_setzero_si256();
  uint32_t TailDiff = 0;
  int i = 0;
  for (; i + 8 <= N; i += 8) {
    const TLinearGroup8& T = G[i / 8];
    __m256i P0, P1;
    const __m256i W = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(WX + i));
    __m256i Same;
    if (Taps8(S, X0, X1, T, i, P0, P1)) {
      // With c' = c - 128 as signed bytes and weights w0 + w1 = 256 as
      // unsigned ones, one multiply-add per channel pair gives
      // c0*w0 + c1*w1 - 32768 in [-32768, 32512]: no saturation, and the
      // flipped top bit restores the sum.
      const __m256i Q0 = _mm256_xor_si256(P0, Bias8), Q1 = _mm256_xor_si256(P1, Bias8);
      const __m256i Lo = _mm256_xor_si256(
          _mm256_maddubs_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(T.WLo)), _mm256_unpacklo_epi8(Q0, Q1)),
          Bias16);
      const __m256i Hi = _mm256_xor_si256(
          _mm256_maddubs_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(T.WHi)), _mm256_unpackhi_epi8(Q0, Q1)),
          Bias16);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(H + i), _mm256_permute2x128_si256(Lo, Hi, 0x20));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(H + i + 4), _mm256_permute2x128_si256(Lo, Hi, 0x31));
      // A weight of 0 took the first tap twice.
      Same = _mm256_cmpeq_epi32(_mm256_srli_epi32(P0, 24), _mm256_srli_epi32(P1, 24));
    } else {
      for (int Half = 0; Half < 2; ++Half) {
        const __m128i C0 = Half ? _mm256_extracti128_si256(P0, 1) : _mm256_castsi256_si128(P0);
        const __m128i C1 = Half ? _mm256_extracti128_si256(P1, 1) : _mm256_castsi256_si128(P1);
        const __m256i W16 = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(WX + i + 4 * Half))), SpreadW);
        const __m256i Mix = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(C0), _mm256_sub_epi16(W256, W16)),
                                             _mm256_mullo_epi16(_mm256_cvtepu8_epi16(C1), W16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(H + i + 4 * Half), Mix);
      }
      Same = _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(P0, 24), _mm256_srli_epi32(P1, 24)),
                             _mm256_cmpeq_epi32(W, Zero));
    }
    const __m256i Shared = _mm256_blendv_epi8(NU, _mm256_srli_epi32(P0, 24), Same);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(U + i), Shared);
    Diff = _mm256_or_si256(Diff, _mm256_xor_si256(Shared, VFirst));
    if (F) Weights8(P0, P1, WX, N, i, F);
  }
  for (; i < N; ++i) TailDiff |= Column1(S, X0, X1, WX, N, i, H, U, NonUniform, F) ^ First;
  return _mm256_testz_si256(Diff, Diff) && TailDiff == 0 ? First : NonUniform;
}

void LinearWeightsAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N,
                       const TLinearGroup8* G, int32_t* F) {
  int i = 0;
  for (; i + 8 <= N; i += 8) {
    __m256i P0, P1;
    Taps8(S, X0, X1, G[i / 8], i, P0, P1);
    Weights8(P0, P1, WX, N, i, F);
  }
  for (; i < N; ++i) Weights1(S[X0[i]], S[X1[i]], uint32_t(WX[i]), N, i, F);
}

namespace {

// Bilinear's alpha-weighted branch (BlendCore.h) in eight lanes, from the
// two rows' horizontal sums (LinearWeightsAvx2) with the row weights W0, W1
// (W0 + W1 = 256): A = W0*RA0 + W1*RA1 < 2^24 and per channel
// C = W0*R0 + W1*R1 < 2^32, both as 256*X0 + W1*(X1 - X0) in 32-bit lanes
// modulo 2^32. Each channel is q = round(C / A), halves up. AVX2 converts
// only signed lanes, but C <= 255*A, so C < 2^31 wherever A < 2^23: those
// lanes convert C whole, the others C >> 1 against a doubled reciprocal,
// losing at most 1/A < 2^-23 of the quotient. With the reciprocal's error
// (under 1.5 * 2^-12, at most 0.094 on q <= 255) the estimate
// floor(C/A + 1/2 - 1/4 + e), |e| < 0.1, is q or q - 1, so one exact check
// corrects it: q0 is q - 1 exactly when D = C - q0*A (in [-A/2, 3A/2), exact
// modulo 2^32) has 2D >= A, that is D > (A - 1) >> 1. Lanes whose taps are
// all transparent give 0.
[[gnu::always_inline]] inline __m256i BilinearWeighted8(const int32_t* F0, const int32_t* F1, int N, int i, __m256i VW1) {
  auto Vertical = [&](int k) {
    const __m256i X0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(F0 + k * N + i));
    const __m256i X1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(F1 + k * N + i));
    return _mm256_add_epi32(_mm256_slli_epi32(X0, 8), _mm256_mullo_epi32(VW1, _mm256_sub_epi32(X1, X0)));
  };
  const __m256i A = Vertical(0);
  const __m256i Clear = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
  // Lanes that may hold C >= 2^31 (A >= 2^23) shift C by one and double
  // the reciprocal.
  const __m256i Shift = _mm256_srli_epi32(A, 23);
  const __m256 Rcp = _mm256_mul_ps(_mm256_rcp_ps(_mm256_cvtepi32_ps(A)),
                                   _mm256_cvtepi32_ps(_mm256_add_epi32(Shift, _mm256_set1_epi32(1))));
  const __m256 Offset = _mm256_set1_ps(0.25f);
  const __m256i HalfA = _mm256_srai_epi32(_mm256_sub_epi32(A, _mm256_set1_epi32(1)), 1);
  auto Channel = [&](int k) {
    const __m256i C = Vertical(k);
    const __m256i Q = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srlv_epi32(C, Shift)), Rcp), Offset));
    const __m256i D = _mm256_sub_epi32(C, _mm256_mullo_epi32(Q, A));
    return _mm256_sub_epi32(Q, _mm256_cmpgt_epi32(D, HalfA));
  };
  const __m256i R = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(A, _mm256_set1_epi32(32768)), 16), 24),
                      _mm256_slli_epi32(Channel(1), 16)),
      _mm256_or_si256(_mm256_slli_epi32(Channel(2), 8), Channel(3)));
  return _mm256_andnot_si256(Clear, R);
}

}  // namespace

// Rows where more than one group in this many needs the weighted filter
// take it for every group (see LinearMixAvx2).
constexpr int kWeightedShare = 4;

int LinearMixAvx2(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W0,
                  uint32_t W1, int N, TColor32* Out, const int32_t* F0, const int32_t* F1, uint32_t Flat) {
  // Exact: with H = 256*hi + lo, (H0*W0 + H1*W1 + 32768) >> 16 equals
  // (P + (Q >> 8) + 128) >> 8 for P = hi0*W0 + hi1*W1, Q = lo0*W0 + lo1*W1,
  // and every term stays within 16 bits (see Resample.cpp).
  const __m256i VW0 = _mm256_set1_epi16(int16_t(W0)), VW1 = _mm256_set1_epi16(int16_t(W1));
  const __m256i Lo8 = _mm256_set1_epi16(0xFF), C128 = _mm256_set1_epi16(128);
  const __m256i Limit = _mm256_set1_epi32(256);
  const __m256i IW1 = _mm256_set1_epi32(int32_t(W1));
  auto Mix = [&](__m256i A, __m256i B) {
    const __m256i P = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(A, 8), VW0),
                                       _mm256_mullo_epi16(_mm256_srli_epi16(B, 8), VW1));
    const __m256i Q = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(A, Lo8), VW0),
                                       _mm256_mullo_epi16(_mm256_and_si256(B, Lo8), VW1));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(P, _mm256_srli_epi16(Q, 8)), C128), 8);
  };
  int i = 0;
  if (Flat < 256) {
    // Every pixel's taps share one alpha: no per-pixel checks.
    for (; i + 8 <= N; i += 8) {
      __m256i R = _mm256_setzero_si256();
      if (Flat != 0) {
        const __m256i* P0 = reinterpret_cast<const __m256i*>(H0 + i);
        const __m256i* P1 = reinterpret_cast<const __m256i*>(H1 + i);
        const __m256i Lo = Mix(_mm256_loadu_si256(P0), _mm256_loadu_si256(P1));
        const __m256i Hi = Mix(_mm256_loadu_si256(P0 + 1), _mm256_loadu_si256(P1 + 1));
        R = _mm256_permute4x64_epi64(_mm256_packus_epi16(Lo, Hi), _MM_SHUFFLE(3, 1, 2, 0));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), R);
    }
    return i;
  }
  // Whether each group of eight can take the plain mean.
  auto Plain = [&](int i) {
    const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U0 + i));
    __m256i Ok = _mm256_cmpgt_epi32(Limit, A);
    if (W1 != 0) Ok = _mm256_and_si256(Ok, _mm256_cmpeq_epi32(A, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U1 + i))));
    return _mm256_movemask_epi8(Ok) == -1;
  };
  // Where the groups that need the weighted filter are many and scattered,
  // choosing per group mispredicts often enough to cost more than the
  // filter itself: such rows take the filter throughout (the same bytes).
  int Weighted = 0;
  for (int k = 0; k + 8 <= N; k += 8) Weighted += !Plain(k);
  if (Weighted * kWeightedShare > N / 8) {
    for (; i + 8 <= N; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), BilinearWeighted8(F0, F1, N, i, IW1));
    return i;
  }
  for (; i + 8 <= N; i += 8) {
    const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U0 + i));
    if (!Plain(i)) {
      // Some pixel's taps differ in alpha: the weighted filter for the whole
      // group (where a pixel's taps share alpha a it is the same rational,
      // a*sum(w*c) / (a*65536), so the same bytes).
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), BilinearWeighted8(F0, F1, N, i, IW1));
      continue;
    }
    const __m256i* P0 = reinterpret_cast<const __m256i*>(H0 + i);
    const __m256i* P1 = reinterpret_cast<const __m256i*>(H1 + i);
    const __m256i Lo = Mix(_mm256_loadu_si256(P0), _mm256_loadu_si256(P1));
    const __m256i Hi = Mix(_mm256_loadu_si256(P0 + 1), _mm256_loadu_si256(P1 + 1));
    // packus works within 128-bit halves: put the pixels back in order.
    const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(Lo, Hi), _MM_SHUFFLE(3, 1, 2, 0));
    // Where all taps are transparent the result is transparent black.
    const __m256i Clear = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), _mm256_andnot_si256(Clear, Packed));
  }
  return i;
}

}  // namespace gr32::detail

RD_TARGET_END

// Both passes sixteen pixels per step: the same arithmetic in 512-bit
// registers (the weighted filter's first estimate of its quotients from the
// finer 14-bit reciprocal, within the bound its correction needs), the
// horizontal sums kept as byte planes for a cheaper vertical mean.
RD_TARGET_AVX512_BEGIN

namespace gr32::detail {

namespace {

// BilinearWeighted8 in sixteen lanes with a cheaper quotient: C converts
// unsigned (relative error 2^-24) and the reciprocal's error is below
// 2^-14, so with C / A <= 255 the product C * (1/A) is within 1/64 of C / A
// and C * (1/A) + 1/2 - 1/32 lies between C/A - 1/2 and C/A + 1/2: its
// integer part q0 is q = round(C / A) or q - 1. It is q - 1 exactly when
// D = C - q0*A (in [-A/2, 3A/2), exact modulo 2^32) has 2D >= A, that is
// D > (A - 1) >> 1.
inline __m512i BilinearWeighted16(const int32_t* F0, const int32_t* F1, int N, int i, __m512i VW1) {
  auto Vertical = [&](int k) {
    const __m512i X0 = _mm512_loadu_si512(F0 + k * N + i);
    const __m512i X1 = _mm512_loadu_si512(F1 + k * N + i);
    return _mm512_add_epi32(_mm512_slli_epi32(X0, 8), _mm512_mullo_epi32(VW1, _mm512_sub_epi32(X1, X0)));
  };
  const __m512i A = Vertical(0);
  const __mmask16 Some = _mm512_test_epi32_mask(A, A);
  const __m512 Rcp = _mm512_rcp14_ps(_mm512_cvtepi32_ps(A));
  const __m512 Offset = _mm512_set1_ps(0.5f - 1.0f / 32);
  const __m512i HalfA = _mm512_srai_epi32(_mm512_sub_epi32(A, _mm512_set1_epi32(1)), 1);
  const __m512i One = _mm512_set1_epi32(1);
  auto Channel = [&](int k) {
    const __m512i C = Vertical(k);
    const __m512i Q = _mm512_cvttps_epi32(_mm512_fmadd_ps(_mm512_cvtepu32_ps(C), Rcp, Offset));
    const __m512i D = _mm512_sub_epi32(C, _mm512_mullo_epi32(Q, A));
    return _mm512_mask_add_epi32(Q, _mm512_cmpgt_epi32_mask(D, HalfA), Q, One);
  };
  const __m512i Alpha = _mm512_slli_epi32(_mm512_srli_epi32(_mm512_add_epi32(A, _mm512_set1_epi32(32768)), 16), 24);
  const __m512i R = _mm512_ternarylogic_epi32(Alpha, _mm512_slli_epi32(Channel(1), 16), _mm512_slli_epi32(Channel(2), 8),
                                              0xFE);
  return _mm512_maskz_or_epi32(Some, R, Channel(3));
}

}  // namespace

void LinearGroupsAvx512(const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int32_t SrcWidth,
                        TLinearGroup16* G) {
  LinearGroups<TLinearGroup16, 16>(X0, X1, WX, N, SrcWidth, G);
}

namespace {

// The taps of columns i..i+15: from one load of sixteen neighbouring source
// pixels where they lie within it, else gathered.
[[gnu::always_inline]] inline void Taps16(const TColor32* S, const TLinearGroup16& G, __m512i& P0, __m512i& P1) {
  const __m512i I0 = _mm512_load_si512(G.I0), I1 = _mm512_load_si512(G.I1);
  if (G.Fits) {
    const __m512i L = _mm512_loadu_si512(S + G.Base);
    P0 = _mm512_permutexvar_epi32(I0, L);
    P1 = _mm512_permutexvar_epi32(I1, L);
  } else {
    P0 = _mm512_i32gather_epi32(I0, S + G.Base, 4);
    P1 = _mm512_i32gather_epi32(I1, S + G.Base, 4);
  }
}

// Weights8 sixteen columns at a time.
[[gnu::always_inline]] inline void Weights16(__m512i P0, __m512i P1, const int32_t* WX, int N, int i, int32_t* F) {
  const __m512i Byte = _mm512_set1_epi32(0xFF);
  const __m512 WXf = _mm512_cvtepi32_ps(_mm512_loadu_si512(WX + i));
  const __m512 V0 = _mm512_mul_ps(_mm512_sub_ps(_mm512_set1_ps(256.0f), WXf), _mm512_cvtepi32_ps(_mm512_srli_epi32(P0, 24)));
  const __m512 V1 = _mm512_mul_ps(WXf, _mm512_cvtepi32_ps(_mm512_srli_epi32(P1, 24)));
  _mm512_storeu_si512(F + i, _mm512_cvtps_epi32(_mm512_add_ps(V0, V1)));
  auto Channel = [&](__m512i C0, __m512i C1, int32_t* Plane) {
    _mm512_storeu_si512(Plane + i, _mm512_cvtps_epi32(_mm512_fmadd_ps(
                                       V0, _mm512_cvtepi32_ps(_mm512_and_si512(C0, Byte)),
                                       _mm512_mul_ps(V1, _mm512_cvtepi32_ps(_mm512_and_si512(C1, Byte))))));
  };
  Channel(_mm512_srli_epi32(P0, 16), _mm512_srli_epi32(P1, 16), F + N);
  Channel(_mm512_srli_epi32(P0, 8), _mm512_srli_epi32(P1, 8), F + 2 * N);
  Channel(P0, P1, F + 3 * N);
}

}  // namespace

uint32_t LinearRowAvx512(const TColor32* S, const int32_t* WX, int N, const TLinearGroup16* G, uint64_t* H,
                         uint32_t* U, uint32_t NonUniform, int32_t* F) {
  if (N <= 0) return NonUniform;
  const __m512i NU = _mm512_set1_epi32(int32_t(NonUniform));
  const __m512i Bias8 = _mm512_set1_epi8(char(0x80)), LowBias = _mm512_set1_epi16(0x80);
  // The low and high unpacks hold columns (0 1 | 4 5 | 8 9 | 12 13) and
  // (2 3 | 6 7 | 10 11 | 14 15), two per 128-bit lane: back in order.
  const __m512i First8 = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
  const __m512i Last8 = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
  // Per 128-bit lane (two columns) the eight low bytes, then the eight high.
  const __m512i Planar = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
  const __m512i Taps0 = _mm512_load_si512(G[0].I0), Taps1 = _mm512_load_si512(G[0].I1);
  const TColor32 C0 = S[G[0].Base + _mm_cvtsi128_si32(_mm512_castsi512_si128(Taps0))];
  const TColor32 C1 = S[G[0].Base + _mm_cvtsi128_si32(_mm512_castsi512_si128(Taps1))];
  const uint32_t First = (C0 >> 24) == (C1 >> 24) ? C0 >> 24 : NonUniform;
  const __m512i VFirst = _mm512_set1_epi32(int32_t(First));
  __mmask16 Diff = 0;
  for (int i = 0; i < N; i += 16) {
    const TLinearGroup16& T = G[i / 16];
    __m512i P0, P1;
    Taps16(S, T, P0, P1);
    // See LinearRowAvx2: c0*w0 + c1*w1 - 32768 per channel; its high byte
    // is the sum's high byte with the top bit flipped, and flipping the
    // low byte's top bit too stores both bytes offset by -128.
    const __m512i Q0 = _mm512_xor_si512(P0, Bias8), Q1 = _mm512_xor_si512(P1, Bias8);
    const __m512i Lo = _mm512_xor_si512(_mm512_maddubs_epi16(_mm512_load_si512(T.WLo), _mm512_unpacklo_epi8(Q0, Q1)), LowBias);
    const __m512i Hi = _mm512_xor_si512(_mm512_maddubs_epi16(_mm512_load_si512(T.WHi), _mm512_unpackhi_epi8(Q0, Q1)), LowBias);
    _mm512_storeu_si512(H + i, _mm512_shuffle_epi8(_mm512_permutex2var_epi64(Lo, First8, Hi), Planar));
    _mm512_storeu_si512(H + i + 8, _mm512_shuffle_epi8(_mm512_permutex2var_epi64(Lo, Last8, Hi), Planar));
    // A weight of 0 took the first tap twice.
    const __m512i A0 = _mm512_srli_epi32(P0, 24);
    const __mmask16 Same = _mm512_cmpeq_epi32_mask(A0, _mm512_srli_epi32(P1, 24));
    const __m512i Shared = _mm512_mask_blend_epi32(Same, NU, A0);
    _mm512_storeu_si512(U + i, Shared);
    Diff |= _mm512_cmpneq_epi32_mask(Shared, VFirst);
    if (F) Weights16(P0, P1, WX, N, i, F);
  }
  return Diff == 0 ? First : NonUniform;
}

void LinearWeightsAvx512(const TColor32* S, const int32_t* WX, int N, const TLinearGroup16* G, int32_t* F) {
  for (int i = 0; i < N; i += 16) {
    __m512i P0, P1;
    Taps16(S, G[i / 16], P0, P1);
    Weights16(P0, P1, WX, N, i, F);
  }
}

int LinearMixAvx512(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W1,
                    int N, int NP, TColor32* Out, const int32_t* F0, const int32_t* F1, uint32_t Flat) {
  // The rows' weights as unsigned bytes (W0, W1), both below 256; a second
  // row of weight 0 is the first one again at 128 + 128.
  const bool OneRow = W1 == 0;
  const uint8_t B1 = OneRow ? 128 : uint8_t(W1), B0 = OneRow ? 128 : uint8_t(256 - W1);
  const __m512i VW = _mm512_set1_epi16(int16_t(B0 | (B1 << 8)));
  const __m512i Round = _mm512_set1_epi16(int16_t(0x8100));
  const __m512i Limit = _mm512_set1_epi32(256);
  const __m512i IW1 = _mm512_set1_epi32(int32_t(W1));
  const uint64_t* HB = OneRow ? H0 : H1;
  // packus works within 128-bit quarters: the pixels' order afterwards.
  const __m512i Order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  // The rows' bytes are stored offset by -128, lows then highs per two
  // pixels (LinearRowAvx512), so one multiply-add of a row pair gives
  // Q' = Q - 32768 for the low bytes and P' = P - 32768 for the high ones
  // (no saturation, as in the horizontal pass). With Q >> 8 = (Q' >> 8) +
  // 128 (arithmetic shift), the exact (P + (Q >> 8) + 128) >> 8 of
  // LinearMixAvx2 is (P' + (Q' >> 8) + 0x8100) >> 8 modulo 2^16, the sum
  // staying below 2^16.
  auto Mix = [&](__m512i A, __m512i B) {
    const __m512i Q = _mm512_maddubs_epi16(VW, _mm512_unpacklo_epi8(A, B));
    const __m512i P = _mm512_maddubs_epi16(VW, _mm512_unpackhi_epi8(A, B));
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(P, _mm512_srai_epi16(Q, 8)), Round), 8);
  };
  auto Plain = [&](int i) {
    const __m512i Lo = Mix(_mm512_loadu_si512(H0 + i), _mm512_loadu_si512(HB + i));
    const __m512i Hi = Mix(_mm512_loadu_si512(H0 + i + 8), _mm512_loadu_si512(HB + i + 8));
    return _mm512_permutexvar_epi64(Order, _mm512_packus_epi16(Lo, Hi));
  };
  auto Store = [&](int i, __m512i R) {
    if (i + 16 <= N)
      _mm512_storeu_si512(Out + i, R);
    else
      _mm512_mask_storeu_epi32(Out + i, __mmask16((1u << (N - i)) - 1), R);
  };
  if (Flat < 256) {
    for (int i = 0; i < N; i += 16) Store(i, Flat != 0 ? Plain(i) : _mm512_setzero_si512());
    return N;
  }
  for (int i = 0; i < N; i += 16) {
    const __m512i A = _mm512_loadu_si512(U0 + i);
    __mmask16 Ok = _mm512_cmplt_epu32_mask(A, Limit);
    if (!OneRow) Ok &= _mm512_cmpeq_epi32_mask(A, _mm512_loadu_si512(U1 + i));
    // A group with a pixel whose taps differ in alpha: the weighted filter
    // for all of it (the same bytes for the others, see LinearMixAvx2).
    Store(i, Ok == 0xFFFF ? _mm512_maskz_mov_epi32(_mm512_test_epi32_mask(A, A), Plain(i))
                          : BilinearWeighted16(F0, F1, NP, i, IW1));
  }
  return N;
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
