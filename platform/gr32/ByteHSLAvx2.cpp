// ShiftByteHSL eight pixels per step: the integer model of ByteHSL.cpp in
// 32-bit lanes, every branch turned into a select. The three divisions run
// in single precision; why that is exact is in ByteHSL.h. Built like
// BlendAvx2.cpp: per-function target, called only after the run-time check.

#include <immintrin.h>

#include <algorithm>

#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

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
  const __m256i NegDS = _mm256_set1_epi32(Scale ? -std::max(dS, -100) : 0), K5243 = _mm256_set1_epi32(5243);
  // Per hue sector, where B, G and R come from among v, m, m1, m2 (packed
  // below as bytes 0-3, 4-7, 8-11, 12-15 of each 128-bit half): byte offsets
  // for a pixel's B, G, R and a zero alpha, as in ByteHSLToRGB.
  const __m256i SectorPick = _mm256_setr_epi32(int32_t(0x80000804u), int32_t(0x800C0004u), int32_t(0x80040008u),
                                               int32_t(0x80040C00u), int32_t(0x80080400u), int32_t(0x8000040Cu), 0, 0);
  const __m256i PixelInHalf = _mm256_setr_epi32(0, 0x00010101, 0x00020202, 0x00030303, 0, 0x00010101, 0x00020202, 0x00030303);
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
    if (Scale)  // S + trunc(dS * S / 100) with -dS * S <= 25500: floor(n / 100) = (n * 5243) >> 19 there
      S = _mm256_sub_epi32(S, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(NegDS, S), K5243), 19));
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
    // v, m, m1 = m + VSF, m2 = v - VSF clamped to bytes by the saturating
    // packs (all lie within 16 bits), then one byte shuffle per pixel puts
    // the sector's choice in place.
    const __m256i Packed = _mm256_packus_epi16(_mm256_packs_epi32(V, M),
                                               _mm256_packs_epi32(_mm256_add_epi32(M, VSF), _mm256_sub_epi32(V, VSF)));
    const __m256i Pick = _mm256_add_epi32(_mm256_permutevar8x32_epi32(SectorPick, _mm256_srli_epi32(H6, 8)), PixelInHalf);
    __m256i Out = _mm256_shuffle_epi8(Packed, Pick);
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

RD_TARGET_END

// The same shift sixteen pixels per step with AVX-512 (F and BW): the
// identical lane arithmetic, masks in mask registers.
RD_TARGET_AVX512_BEGIN

namespace gr32::detail {

size_t ShiftByteHSLAvx512(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL) {
  const __m512i Z = _mm512_setzero_si512(), One = _mm512_set1_epi32(1), Byte = _mm512_set1_epi32(255);
  const __m512i K85 = _mm512_set1_epi32(85), K127 = _mm512_set1_epi32(127), K510 = _mm512_set1_epi32(510);
  const __m512i DH = _mm512_set1_epi32(dH & 0xFF);
  const bool Scale = dS <= 0;
  const __m512i DS = _mm512_set1_epi32(Scale ? std::max(dS, -100) : std::min(dS, 255));
  const __m512i DL = _mm512_set1_epi32(std::clamp(dL, -255, 255));
  const __m512i NegDS = _mm512_set1_epi32(Scale ? -std::max(dS, -100) : 0), K5243 = _mm512_set1_epi32(5243);
  const __m512i SectorPick = _mm512_setr_epi32(int32_t(0x80000804u), int32_t(0x800C0004u), int32_t(0x80040008u),
                                               int32_t(0x80040C00u), int32_t(0x80080400u), int32_t(0x8000040Cu), 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0);
  const __m512i PixelInQuarter = _mm512_setr_epi32(0, 0x00010101, 0x00020202, 0x00030303, 0, 0x00010101, 0x00020202,
                                                   0x00030303, 0, 0x00010101, 0x00020202, 0x00030303, 0, 0x00010101,
                                                   0x00020202, 0x00030303);
  auto Clamp255 = [&](__m512i X) { return _mm512_min_epi32(_mm512_max_epi32(X, Z), Byte); };
  auto DivTrunc = [](__m512i N, __m512i D) {
    return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(N), _mm512_cvtepi32_ps(D)));
  };
  size_t i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m512i C = _mm512_loadu_si512(P + i);
    const __m512i A = _mm512_srli_epi32(C, 24);
    const __m512i R = _mm512_and_si512(_mm512_srli_epi32(C, 16), Byte);
    const __m512i G = _mm512_and_si512(_mm512_srli_epi32(C, 8), Byte);
    const __m512i B = _mm512_and_si512(C, Byte);
    const __m512i Cmax = _mm512_max_epi32(R, _mm512_max_epi32(G, B));
    const __m512i Cmin = _mm512_min_epi32(R, _mm512_min_epi32(G, B));
    const __m512i Sum = _mm512_add_epi32(Cmax, Cmin);
    const __m512i L = _mm512_srli_epi32(Sum, 1);
    const __m512i Delta = _mm512_sub_epi32(Cmax, Cmin);
    const __mmask16 Colour = _mm512_cmpneq_epi32_mask(Delta, Z);
    const __m512i SafeDelta = _mm512_max_epi32(Delta, One);
    const __m512i SDen =
        _mm512_max_epi32(_mm512_mask_blend_epi32(_mm512_cmpgt_epi32_mask(L, K127), Sum, _mm512_sub_epi32(K510, Sum)), One);
    __m512i S = DivTrunc(_mm512_sub_epi32(_mm512_slli_epi32(Delta, 8), Delta), SDen);
    const __mmask16 RMax = _mm512_cmpeq_epi32_mask(R, Cmax), GMax = _mm512_cmpeq_epi32_mask(G, Cmax);
    __m512i Num = _mm512_mask_blend_epi32(GMax, _mm512_sub_epi32(R, G), _mm512_sub_epi32(B, R));
    Num = _mm512_mask_blend_epi32(RMax, Num, _mm512_sub_epi32(G, B));
    __m512i Base = _mm512_mask_blend_epi32(GMax, _mm512_set1_epi32(170), K85);
    Base = _mm512_mask_blend_epi32(RMax, Base, Z);
    __m512i HL = _mm512_add_epi32(Base, DivTrunc(_mm512_mullo_epi32(Num, K85), _mm512_add_epi32(SafeDelta, SafeDelta)));
    HL = _mm512_mask_add_epi32(HL, _mm512_cmplt_epi32_mask(HL, Z), HL, K510);
    __m512i H = _mm512_maskz_and_epi32(Colour, HL, Byte);
    S = _mm512_maskz_mov_epi32(Colour, S);
    H = _mm512_and_si512(_mm512_add_epi32(H, DH), Byte);
    if (Scale)
      S = _mm512_sub_epi32(S, _mm512_srli_epi32(_mm512_mullo_epi32(_mm512_mullo_epi32(NegDS, S), K5243), 19));
    else
      S = _mm512_add_epi32(S, DS);
    S = Clamp255(S);
    const __m512i NL = Clamp255(_mm512_add_epi32(L, DL));
    const __m512i LS = _mm512_mullo_epi32(NL, S);
    const __m512i VLow = _mm512_srai_epi32(_mm512_mullo_epi32(NL, _mm512_add_epi32(S, _mm512_set1_epi32(256))), 8);
    const __m512i VHigh = _mm512_sub_epi32(_mm512_add_epi32(NL, S),
                                           _mm512_srli_epi32(_mm512_mullo_epi32(LS, _mm512_set1_epi32(0x8081)), 23));
    const __m512i V = _mm512_mask_blend_epi32(_mm512_cmpgt_epi32_mask(NL, K127), VLow, VHigh);
    const __m512i M = _mm512_sub_epi32(_mm512_add_epi32(NL, NL), V);
    const __m512i H6 = _mm512_mullo_epi32(H, _mm512_set1_epi32(6));
    const __m512i VSF = _mm512_srai_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(V, M), _mm512_and_si512(H6, Byte)), 8);
    const __m512i Packed = _mm512_packus_epi16(_mm512_packs_epi32(V, M),
                                               _mm512_packs_epi32(_mm512_add_epi32(M, VSF), _mm512_sub_epi32(V, VSF)));
    const __m512i Pick = _mm512_add_epi32(_mm512_permutexvar_epi32(_mm512_srli_epi32(H6, 8), SectorPick), PixelInQuarter);
    __m512i Out = _mm512_shuffle_epi8(Packed, Pick);
    const __m512i GreyOut = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(NL, 16), _mm512_slli_epi32(NL, 8)), NL);
    Out = _mm512_mask_blend_epi32(_mm512_cmplt_epi32_mask(V, One), Out, GreyOut);
    Out = _mm512_or_si512(Out, _mm512_slli_epi32(A, 24));
    // Transparent pixels are left as they are.
    _mm512_storeu_si512(P + i, _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(A, Z), Out, C));
  }
  return i;
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
