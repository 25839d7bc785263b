// The column steps and row passes of BoxBlur with AVX2 and AVX-512.
// Built like BlendAvx2.cpp: per-function target, called only after the
// run-time check; the arithmetic is that of the SSE2 loops in BoxBlur.cpp.
//
// A window's sum takes in one pixel and drops another in two instructions
// per register: the two pixels' bytes interleaved (unpack), then one
// multiply-add by (1, -1) gives every channel's difference in a 16-bit lane.
// The unpack keeps pixels 0, 1 of each 128-bit lane in the first register
// of sums and pixels 2, 3 in the second, so that packing the two registers
// of means back to bytes restores pixel order with no shuffle across lanes.

#include <immintrin.h>

#include <algorithm>

#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

namespace gr32::detail {

namespace {

// The grey step (MeanGrey) on pixels: B + G + R by two multiply-adds
// (weights 1, 1, 1, 0 per pixel, then pairs), floor(t / 3) = (t * 21846) >>
// 16 for t <= 765, and the grey byte spread over B, G and R (alpha is put
// back by the caller).
inline __m256i GreyBytes(__m256i P) {
  const __m256i T = _mm256_madd_epi16(_mm256_maddubs_epi16(P, _mm256_set1_epi32(0x00010101)), _mm256_set1_epi16(1));
  const __m256i G = _mm256_mulhi_epu16(T, _mm256_set1_epi32(21846));
  const __m128i Spread = _mm_setr_epi32(0, 0x04040404, 0x08080808, 0x0C0C0C0C);
  return _mm256_shuffle_epi8(G, _mm256_broadcastsi128_si256(Spread));
}

// Enter - Leave per channel for the pixels of the first (Lo) or second
// register of sums.
inline __m256i DiffLo(__m256i I, __m256i L) {
  return _mm256_maddubs_epi16(_mm256_unpacklo_epi8(I, L), _mm256_set1_epi16(int16_t(0xFF01)));
}
inline __m256i DiffHi(__m256i I, __m256i L) {
  return _mm256_maddubs_epi16(_mm256_unpackhi_epi8(I, L), _mm256_set1_epi16(int16_t(0xFF01)));
}

// Rows successive output rows of a column pass over whole groups of eight
// pixels, the sums read and written once per group.
template <bool Grey, bool Alpha, bool Shifted, int Rows>
int ColumnSteps8(const TColor32* const* OwnRows, const TColor32* const* EnterRows, const TColor32* const* LeaveRows,
                 TColor32* const* DstRows, uint16_t* Sums, int Count, uint16_t M, int Shift) {
  const TColor32 *Own[Rows], *Enter[Rows], *Leave[Rows];
  TColor32* Dst[Rows];
  for (int r = 0; r < Rows; ++r) {
    Own[r] = OwnRows[r];
    Enter[r] = EnterRows[r];
    Leave[r] = LeaveRows[r];
    Dst[r] = DstRows[r];
  }
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m256i KeepAlpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  auto Mean = [&](__m256i S) {
    __m256i Q = _mm256_mulhi_epu16(S, VM);
    if constexpr (Shifted) Q = _mm256_srl_epi16(Q, Sh);
    return Q;
  };
  int x = 0;
  for (; x + 8 <= Count; x += 8) {
    __m256i* SP = reinterpret_cast<__m256i*>(Sums + size_t(x) * 4);
    __m256i S0 = _mm256_loadu_si256(SP), S1 = _mm256_loadu_si256(SP + 1);
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) {
      const __m256i I = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Enter[r] + x));
      const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Leave[r] + x));
      __m256i Bytes = _mm256_packus_epi16(Mean(S0), Mean(S1));
      if constexpr (Grey) Bytes = GreyBytes(Bytes);
      if constexpr (Alpha)
        Bytes = _mm256_blendv_epi8(Bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Own[r] + x)), KeepAlpha);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst[r] + x), Bytes);
      S0 = _mm256_add_epi16(S0, DiffLo(I, L));
      S1 = _mm256_add_epi16(S1, DiffHi(I, L));
    }
    _mm256_storeu_si256(SP, S0);
    _mm256_storeu_si256(SP + 1, S1);
  }
  return x;
}

template <int Rows>
int ColumnSteps8For(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                    TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  // The grey step comes only with the alpha (the last pass).
  if (Grey)
    return Shift != 0 ? ColumnSteps8<true, true, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                      : ColumnSteps8<true, true, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
  if (Own[0] != nullptr)
    return Shift != 0 ? ColumnSteps8<false, true, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                      : ColumnSteps8<false, true, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
  return Shift != 0 ? ColumnSteps8<false, false, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                    : ColumnSteps8<false, false, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
}

template <bool Shifted, bool Alpha>
int32_t RowPass8(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W, int64_t R, uint16_t M,
                  int Shift, uint16_t Bias, uint16_t* Sums,
                 int32_t Next, int32_t Avail) {
  // Column i needs the columns up to i + R + 1 (clamped to the last).
  const int64_t End = Avail >= W ? W : std::max<int64_t>(0, int64_t(Avail) - R - 1);
  if (End <= Next) return Next;
  const __m256i VM = _mm256_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m256i KeepAlpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  const __m256i Z = _mm256_setzero_si256();
  auto Raw = [&](int64_t i) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + 8 * (i - SrcFirst))); };
  auto Clamped = [&](int64_t i) { return Raw(i < 0 ? 0 : i >= W ? W - 1 : i); };
  __m256i S0 = _mm256_set1_epi16(int16_t(Bias)), S1 = S0;
  if (Next == 0) {
    for (int64_t k = -R; k <= R; ++k) {
      const __m256i P = Clamped(k);
      S0 = _mm256_add_epi16(S0, _mm256_unpacklo_epi8(P, Z));
      S1 = _mm256_add_epi16(S1, _mm256_unpackhi_epi8(P, Z));
    }
  } else {
    S0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Sums));
    S1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Sums + 16));
  }
  auto Mean = [&](__m256i S) {
    const __m256i Q = _mm256_mulhi_epu16(S, VM);
    if constexpr (Shifted) return _mm256_srl_epi16(Q, Sh);
    return Q;
  };
  auto Emit = [&](int64_t i) {
    __m256i Bytes = _mm256_packus_epi16(Mean(S0), Mean(S1));
    if constexpr (Alpha) Bytes = _mm256_blendv_epi8(Bytes, Raw(i), KeepAlpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + 8 * (i - DstFirst)), Bytes);
  };
  auto Move = [&](__m256i I, __m256i L) {
    S0 = _mm256_add_epi16(S0, DiffLo(I, L));
    S1 = _mm256_add_epi16(S1, DiffHi(I, L));
  };
  // The middle stretch, where neither end of the window is clamped, loads
  // without clamping.
  const int64_t MidBegin = std::min<int64_t>(R, End), MidEnd = std::clamp<int64_t>(int64_t(W) - R - 1, MidBegin, End);
  int64_t i = Next;
  for (; i < MidBegin; ++i) {
    Emit(i);
    Move(Clamped(i + R + 1), Clamped(i - R));
  }
  for (; i < MidEnd; ++i) {
    Emit(i);
    Move(Raw(i + R + 1), Raw(i - R));
  }
  for (; i < End; ++i) {
    Emit(i);
    Move(Clamped(i + R + 1), Clamped(i - R));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Sums), S0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Sums + 16), S1);
  return int32_t(End);
}

// Columns x .. x+7 of eight rows (one register each) to eight registers
// of one column each, and back: the 8x8 transpose is its own inverse.
inline void Transpose8(__m256i (&V)[8]) {
  __m256i T[8], U[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; k += 2) {
    T[k] = _mm256_unpacklo_epi32(V[k], V[k + 1]);
    T[k + 1] = _mm256_unpackhi_epi32(V[k], V[k + 1]);
  }
#pragma GCC unroll 8
  for (int h = 0; h < 8; h += 4) {
    U[h] = _mm256_unpacklo_epi64(T[h], T[h + 2]);
    U[h + 1] = _mm256_unpackhi_epi64(T[h], T[h + 2]);
    U[h + 2] = _mm256_unpacklo_epi64(T[h + 1], T[h + 3]);
    U[h + 3] = _mm256_unpackhi_epi64(T[h + 1], T[h + 3]);
  }
#pragma GCC unroll 8
  for (int j = 0; j < 4; ++j) {
    V[j] = _mm256_permute2x128_si256(U[j], U[j + 4], 0x20);
    V[j + 4] = _mm256_permute2x128_si256(U[j], U[j + 4], 0x31);
  }
}

}  // namespace

int BoxColumnStepAvx2(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                      uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  return ColumnSteps8For<1>(&Own, &Enter, &Leave, &Dst, Sums, Count, M, Shift, Grey);
}

int BoxColumnStep2Avx2(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                       const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1, uint16_t* Sums,
                       int Count, uint16_t M, int Shift, bool Grey) {
  const TColor32* Own[2] = {Own0, Own1};
  const TColor32* Enter[2] = {Enter0, Enter1};
  const TColor32* Leave[2] = {Leave0, Leave1};
  TColor32* Dst[2] = {Dst0, Dst1};
  return ColumnSteps8For<2>(Own, Enter, Leave, Dst, Sums, Count, M, Shift, Grey);
}

int BoxColumnStep4Avx2(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                       TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Alpha, bool Grey) {
  const TColor32* const NoAlpha[4] = {nullptr, nullptr, nullptr, nullptr};
  return ColumnSteps8For<4>(Alpha ? Own : NoAlpha, Enter, Leave, Dst, Sums, Count, M, Shift, Grey);
}

int BoxInterleave8Avx2(const TColor32* const* Line, int W, TColor32* Out, int Stride) {
  int x = 0;
  for (; x + 8 <= W; x += 8) {
    // Eight rows are more streams than the hardware prefetcher follows
    // well: ask for each a few lines ahead (the caller's blocks are short;
    // a prefetch past the picture's end is harmless).
    if ((x & 15) == 0)
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) _mm_prefetch(reinterpret_cast<const char*>(Line[k] + x + 64), _MM_HINT_T0);
    __m256i V[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) V[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Line[k] + x));
    Transpose8(V);
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + size_t(x + j) * Stride), V[j]);
  }
  return x;
}

int BoxDeinterleave8Avx2(const TColor32* In, int W, TColor32* const* Line, int Stride) {
  int x = 0;
  for (; x + 8 <= W; x += 8) {
    __m256i V[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) V[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + size_t(x + j) * Stride));
    Transpose8(V);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Line[k] + x), V[k]);
  }
  return x;
}

int32_t BoxRowPass8Avx2(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W, int64_t R,
                        uint16_t M, int Shift, uint16_t Bias, uint16_t* Sums, int32_t Next, int32_t Avail, bool Alpha) {
  if (Alpha)
    return Shift != 0 ? RowPass8<true, true>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail)
                      : RowPass8<false, true>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail);
  return Shift != 0 ? RowPass8<true, false>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail)
                    : RowPass8<false, false>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail);
}

}  // namespace gr32::detail

RD_TARGET_END

// The column steps sixteen pixels per group with AVX-512 (F and BW).
RD_TARGET_AVX512_BEGIN

namespace gr32::detail {

namespace {

inline __m512i GreyBytes(__m512i P) {
  const __m512i T = _mm512_madd_epi16(_mm512_maddubs_epi16(P, _mm512_set1_epi32(0x00010101)), _mm512_set1_epi16(1));
  const __m512i G = _mm512_mulhi_epu16(T, _mm512_set1_epi32(21846));
  const __m128i Spread = _mm_setr_epi32(0, 0x04040404, 0x08080808, 0x0C0C0C0C);
  return _mm512_shuffle_epi8(G, _mm512_broadcast_i32x4(Spread));
}

template <bool Grey, bool Alpha, bool Shifted, int Rows>
int ColumnSteps16(const TColor32* const* OwnRows, const TColor32* const* EnterRows, const TColor32* const* LeaveRows,
                  TColor32* const* DstRows, uint16_t* Sums, int Count, uint16_t M, int Shift) {
  const TColor32 *Own[Rows], *Enter[Rows], *Leave[Rows];
  TColor32* Dst[Rows];
  for (int r = 0; r < Rows; ++r) {
    Own[r] = OwnRows[r];
    Enter[r] = EnterRows[r];
    Leave[r] = LeaveRows[r];
    Dst[r] = DstRows[r];
  }
  const __m512i VM = _mm512_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m512i KeepAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  const __m512i PlusMinus = _mm512_set1_epi16(int16_t(0xFF01));
  auto Mean = [&](__m512i S) {
    __m512i Q = _mm512_mulhi_epu16(S, VM);
    if constexpr (Shifted) Q = _mm512_srl_epi16(Q, Sh);
    return Q;
  };
  int x = 0;
  for (; x + 16 <= Count; x += 16) {
    uint16_t* SP = Sums + size_t(x) * 4;
    __m512i S0 = _mm512_loadu_si512(SP), S1 = _mm512_loadu_si512(SP + 32);
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) {
      const __m512i I = _mm512_loadu_si512(Enter[r] + x);
      const __m512i L = _mm512_loadu_si512(Leave[r] + x);
      __m512i Bytes = _mm512_packus_epi16(Mean(S0), Mean(S1));
      if constexpr (Grey) Bytes = GreyBytes(Bytes);
      if constexpr (Alpha) Bytes = _mm512_ternarylogic_epi32(KeepAlpha, _mm512_loadu_si512(Own[r] + x), Bytes, 0xCA);
      _mm512_storeu_si512(Dst[r] + x, Bytes);
      S0 = _mm512_add_epi16(S0, _mm512_maddubs_epi16(_mm512_unpacklo_epi8(I, L), PlusMinus));
      S1 = _mm512_add_epi16(S1, _mm512_maddubs_epi16(_mm512_unpackhi_epi8(I, L), PlusMinus));
    }
    _mm512_storeu_si512(SP, S0);
    _mm512_storeu_si512(SP + 32, S1);
  }
  return x;
}

template <int Rows>
int ColumnSteps16For(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                    TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  // The grey step comes only with the alpha (the last pass).
  if (Grey)
    return Shift != 0 ? ColumnSteps16<true, true, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                      : ColumnSteps16<true, true, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
  if (Own[0] != nullptr)
    return Shift != 0 ? ColumnSteps16<false, true, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                      : ColumnSteps16<false, true, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
  return Shift != 0 ? ColumnSteps16<false, false, true, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift)
                    : ColumnSteps16<false, false, false, Rows>(Own, Enter, Leave, Dst, Sums, Count, M, Shift);
}

// RowPass8 over sixteen rows.
template <bool Shifted, bool Alpha>
int32_t RowPass16(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W, int64_t R, uint16_t M,
                  int Shift, uint16_t Bias, uint16_t* Sums,
                  int32_t Next, int32_t Avail) {
  const int64_t End = Avail >= W ? W : std::max<int64_t>(0, int64_t(Avail) - R - 1);
  if (End <= Next) return Next;
  const __m512i VM = _mm512_set1_epi16(int16_t(M));
  const __m128i Sh = _mm_cvtsi32_si128(Shift);
  const __m512i KeepAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  const __m512i PlusMinus = _mm512_set1_epi16(int16_t(0xFF01));
  const __m512i Z = _mm512_setzero_si512();
  auto Raw = [&](int64_t i) { return _mm512_loadu_si512(Src + 16 * (i - SrcFirst)); };
  auto Clamped = [&](int64_t i) { return Raw(i < 0 ? 0 : i >= W ? W - 1 : i); };
  __m512i S0 = _mm512_set1_epi16(int16_t(Bias)), S1 = S0;
  if (Next == 0) {
    for (int64_t k = -R; k <= R; ++k) {
      const __m512i P = Clamped(k);
      S0 = _mm512_add_epi16(S0, _mm512_unpacklo_epi8(P, Z));
      S1 = _mm512_add_epi16(S1, _mm512_unpackhi_epi8(P, Z));
    }
  } else {
    S0 = _mm512_loadu_si512(Sums);
    S1 = _mm512_loadu_si512(Sums + 32);
  }
  auto Mean = [&](__m512i S) {
    const __m512i Q = _mm512_mulhi_epu16(S, VM);
    if constexpr (Shifted) return _mm512_srl_epi16(Q, Sh);
    return Q;
  };
  auto Emit = [&](int64_t i) {
    __m512i Bytes = _mm512_packus_epi16(Mean(S0), Mean(S1));
    if constexpr (Alpha) Bytes = _mm512_ternarylogic_epi32(KeepAlpha, Raw(i), Bytes, 0xCA);
    _mm512_storeu_si512(Dst + 16 * (i - DstFirst), Bytes);
  };
  auto Move = [&](__m512i I, __m512i L) {
    S0 = _mm512_add_epi16(S0, _mm512_maddubs_epi16(_mm512_unpacklo_epi8(I, L), PlusMinus));
    S1 = _mm512_add_epi16(S1, _mm512_maddubs_epi16(_mm512_unpackhi_epi8(I, L), PlusMinus));
  };
  const int64_t MidBegin = std::min<int64_t>(R, End), MidEnd = std::clamp<int64_t>(int64_t(W) - R - 1, MidBegin, End);
  int64_t i = Next;
  for (; i < MidBegin; ++i) {
    Emit(i);
    Move(Clamped(i + R + 1), Clamped(i - R));
  }
  for (; i < MidEnd; ++i) {
    Emit(i);
    Move(Raw(i + R + 1), Raw(i - R));
  }
  for (; i < End; ++i) {
    Emit(i);
    Move(Clamped(i + R + 1), Clamped(i - R));
  }
  _mm512_storeu_si512(Sums, S0);
  _mm512_storeu_si512(Sums + 32, S1);
  return int32_t(End);
}

}  // namespace

int BoxColumnStepAvx512(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                        uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  return ColumnSteps16For<1>(&Own, &Enter, &Leave, &Dst, Sums, Count, M, Shift, Grey);
}

int BoxColumnStep2Avx512(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                         const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1,
                         uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey) {
  const TColor32* Own[2] = {Own0, Own1};
  const TColor32* Enter[2] = {Enter0, Enter1};
  const TColor32* Leave[2] = {Leave0, Leave1};
  TColor32* Dst[2] = {Dst0, Dst1};
  return ColumnSteps16For<2>(Own, Enter, Leave, Dst, Sums, Count, M, Shift, Grey);
}

int32_t BoxRowPass16Avx512(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W,
                           int64_t R, uint16_t M, int Shift, uint16_t Bias, uint16_t* Sums, int32_t Next, int32_t Avail,
                           bool Alpha) {
  if (Alpha)
    return Shift != 0 ? RowPass16<true, true>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail)
                      : RowPass16<false, true>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail);
  return Shift != 0 ? RowPass16<true, false>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail)
                    : RowPass16<false, false>(Src, SrcFirst, Dst, DstFirst, W, R, M, Shift, Bias, Sums, Next, Avail);
}

int BoxColumnStep4Avx512(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                         TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Alpha, bool Grey) {
  const TColor32* const NoAlpha[4] = {nullptr, nullptr, nullptr, nullptr};
  return ColumnSteps16For<4>(Alpha ? Own : NoAlpha, Enter, Leave, Dst, Sums, Count, M, Shift, Grey);
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
