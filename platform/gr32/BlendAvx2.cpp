// The blend span eight pixels at a time. Compiled into every build with a
// per-function target attribute and called only after the run-time check in
// SimdLevel.cpp; the headers above the target bracket keep their default target, so
// no inline function shared with other files is built for AVX2.
//
// Cost (1920x1080 mixed-alpha source, see bench/gr32/bitmap32_bench.cpp):
// onto an opaque target about 1.3 cycles per pixel; a target pixel whose
// alpha lies strictly between 0 and 255 under a translucent source adds one
// exact scalar over (a double division).

#include <immintrin.h>

#include <type_traits>

#include "platform/gr32/detail/BlendCore.h"
#include "platform/gr32/detail/SimdSpans.h"
#include "platform/gr32/detail/TargetPragmas.h"

#if RD_GR32_X86
RD_TARGET_AVX2_BEGIN

namespace gr32::detail {

namespace {

// round(x / 255) in 16-bit lanes, x <= 65025: ((x + 127) * 0x8081) >> 23,
// equal to Div255 for every such x (checked exhaustively in the tests
// through the spans).
inline __m256i Div255x16(__m256i X) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(X, _mm256_set1_epi16(127)), _mm256_set1_epi16(-32639)), 7);
}

inline __m256i Lerp(__m256i S16, __m256i D16, __m256i A) {
  const __m256i IA = _mm256_sub_epi16(_mm256_set1_epi16(255), A);
  return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(S16, A), _mm256_mullo_epi16(D16, IA)));
}

// Eight sources over eight opaque targets: the plain blend. Each pixel's
// alpha is spread over its four 16-bit lanes by one byte shuffle per half.
template <bool WithMaster>
inline __m256i OverOpaque8(__m256i S, __m256i D, __m256i M16) {
  const __m256i Z = _mm256_setzero_si256();
  const __m256i SpreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                                            3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i SpreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                                            11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  __m256i AL = _mm256_shuffle_epi8(S, SpreadLo), AH = _mm256_shuffle_epi8(S, SpreadHi);
  if constexpr (WithMaster) {
    AL = Div255x16(_mm256_mullo_epi16(AL, M16));
    AH = Div255x16(_mm256_mullo_epi16(AH, M16));
  }
  const __m256i RL = Lerp(_mm256_unpacklo_epi8(S, Z), _mm256_unpacklo_epi8(D, Z), AL);
  const __m256i RH = Lerp(_mm256_unpackhi_epi8(S, Z), _mm256_unpackhi_epi8(D, Z), AH);
  return _mm256_or_si256(_mm256_packus_epi16(RL, RH), _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// The exact over (OverTranslucent in BlendCore.h) in every lane, for lanes
// with 0 < Sa < 255 and 0 < Da < 255 (others give garbage). With
// Wf = 255*Sa, Wb = Da*(255-Sa), Den = Wf + Wb, each channel is
// q = floor(N/Den + 1/2) for N = Fc*Wf + Bc*Wb. All in single precision:
// every product and sum here is an integer below 2^24, so N and the
// remainder N - q*Den are exact; q is estimated through the approximate
// reciprocal (off by at most one) and corrected until
// -Den <= 2(N - q*Den) < Den. No 32-bit integer multiplies: they cost two
// micro-operations each and bounded the loop.
inline __m256i OverGeneral8(__m256i S, __m256i D, __m256i Sa) {
  const __m256i Byte = _mm256_set1_epi32(0xFF);
  const __m256 C255 = _mm256_set1_ps(255.0f), OneF = _mm256_set1_ps(1.0f), Half = _mm256_set1_ps(0.5f);
  const __m256 SaF = _mm256_cvtepi32_ps(Sa);
  const __m256 DaF = _mm256_cvtepi32_ps(_mm256_srli_epi32(D, 24));
  const __m256 WfF = _mm256_mul_ps(SaF, C255);
  const __m256 WbF = _mm256_mul_ps(DaF, _mm256_sub_ps(C255, SaF));
  const __m256 DenF = _mm256_max_ps(_mm256_add_ps(WfF, WbF), OneF);
  const __m256 NegDen = _mm256_sub_ps(_mm256_setzero_ps(), DenF);
  const __m256 Rcp = _mm256_rcp_ps(DenF);
  const __m256i X = _mm256_add_epi32(_mm256_cvtps_epi32(DenF), _mm256_set1_epi32(128));
  __m256i R = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(X, _mm256_srli_epi32(X, 8)), 8), 24);
  for (int Sh = 0; Sh < 24; Sh += 8) {
    const __m256 Fc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(S, Sh), Byte));
    const __m256 Bc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(D, Sh), Byte));
    const __m256 N = _mm256_add_ps(_mm256_mul_ps(Fc, WfF), _mm256_mul_ps(Bc, WbF));
    __m256 Q = _mm256_floor_ps(_mm256_add_ps(_mm256_mul_ps(N, Rcp), Half));
    const __m256 Rem = _mm256_sub_ps(N, _mm256_mul_ps(Q, DenF));
    const __m256 Rem2 = _mm256_add_ps(Rem, Rem);
    // N - qDen >= Den/2: one more; N - qDen < -Den/2: one less.
    Q = _mm256_add_ps(Q, _mm256_and_ps(_mm256_cmp_ps(Rem2, DenF, _CMP_GE_OQ), OneF));
    Q = _mm256_sub_ps(Q, _mm256_and_ps(_mm256_cmp_ps(Rem2, NegDen, _CMP_LT_OQ), OneF));
    R = _mm256_or_si256(R, _mm256_slli_epi32(_mm256_cvttps_epi32(Q), Sh));
  }
  return R;
}

// Eight sources over eight targets; the lane rules of Over4 in Blend.cpp.
template <bool WithMaster>
inline __m256i Over8(__m256i S, __m256i D, __m256i M32, int& General) {
  const __m256i Z = _mm256_setzero_si256();
  const __m256i Full = _mm256_set1_epi32(255);
  const __m256i AlphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  __m256i Sa = _mm256_srli_epi32(S, 24);
  if constexpr (WithMaster) Sa = Div255x16(_mm256_mullo_epi16(Sa, M32));
  const __m256i Da = _mm256_srli_epi32(D, 24);
  const __m256i Sa0 = _mm256_cmpeq_epi32(Sa, Z), Da0 = _mm256_cmpeq_epi32(Da, Z);
  const __m256i Easy = _mm256_or_si256(_mm256_or_si256(Sa0, Da0),
                                       _mm256_or_si256(_mm256_cmpeq_epi32(Sa, Full), _mm256_cmpeq_epi32(Da, Full)));
  General = ~_mm256_movemask_ps(_mm256_castsi256_ps(Easy)) & 0xFF;
  // Translucent over translucent in every lane (a layer over a layer): the
  // opaque-target mix below would be thrown away.
  if (General == 0xFF) return OverGeneral8(S, D, Sa);
  const __m256i A2 = _mm256_or_si256(Sa, _mm256_slli_epi32(Sa, 16));
  const __m256i RL = Lerp(_mm256_unpacklo_epi8(S, Z), _mm256_unpacklo_epi8(D, Z), _mm256_unpacklo_epi32(A2, A2));
  const __m256i RH = Lerp(_mm256_unpackhi_epi8(S, Z), _mm256_unpackhi_epi8(D, Z), _mm256_unpackhi_epi32(A2, A2));
  __m256i R = _mm256_or_si256(_mm256_packus_epi16(RL, RH), AlphaMask);
  const __m256i Recoloured = _mm256_or_si256(_mm256_andnot_si256(AlphaMask, S), _mm256_slli_epi32(Sa, 24));
  R = _mm256_blendv_epi8(R, Recoloured, Da0);
  R = _mm256_blendv_epi8(R, D, Sa0);
  if (General != 0) R = _mm256_blendv_epi8(OverGeneral8(S, D, Sa), R, Easy);
  return R;
}

template <bool WithMaster>
void BlendLine8(const TColor32* Src, TColor32* Dst, int Count, uint8_t M) {
  const __m256i M32 = _mm256_set1_epi32(M), M16 = _mm256_set1_epi16(M);
  const __m256i AlphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  int i = 0;
  // One group of eight. Opaque targets (back buffers) are the common case
  // and cheap to detect.
  auto Group = [&](int k, __m256i S) {
    __m256i* Q = reinterpret_cast<__m256i*>(Dst + k);
    const __m256i D = _mm256_loadu_si256(Q);
    if (_mm256_testc_si256(D, AlphaMask)) {
      _mm256_storeu_si256(Q, OverOpaque8<WithMaster>(S, D, M16));
      return;
    }
    int General;
    _mm256_storeu_si256(Q, Over8<WithMaster>(S, D, M32, General));
  };
  // Blocks of 32 whose sources are all transparent are skipped and (without
  // master alpha) all opaque ones copied: skin pictures have large such
  // areas. The test is per 32 pixels, not per 8, so that on pictures whose
  // alpha changes every few pixels it is nearly always false and costs no
  // mispredictions.
  for (; i + 32 <= Count; i += 32) {
    const __m256i* P = reinterpret_cast<const __m256i*>(Src + i);
    const __m256i S0 = _mm256_loadu_si256(P), S1 = _mm256_loadu_si256(P + 1);
    const __m256i S2 = _mm256_loadu_si256(P + 2), S3 = _mm256_loadu_si256(P + 3);
    const __m256i Or = _mm256_or_si256(_mm256_or_si256(S0, S1), _mm256_or_si256(S2, S3));
    if (_mm256_testz_si256(Or, AlphaMask)) continue;
    if (!WithMaster && _mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(S0, S1), _mm256_and_si256(S2, S3)), AlphaMask)) {
      __m256i* Q = reinterpret_cast<__m256i*>(Dst + i);
      _mm256_storeu_si256(Q, S0);
      _mm256_storeu_si256(Q + 1, S1);
      _mm256_storeu_si256(Q + 2, S2);
      _mm256_storeu_si256(Q + 3, S3);
      continue;
    }
    Group(i, S0);
    Group(i + 8, S1);
    Group(i + 16, S2);
    Group(i + 24, S3);
  }
  for (; i + 8 <= Count; i += 8) Group(i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + i)));
  for (; i < Count; ++i) Dst[i] = OverA(Src[i], WithMaster ? ScaleAlpha(Src[i] >> 24, M) : Src[i] >> 24, Dst[i]);
}

}  // namespace

void BlendLineAvx2(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master) {
  if (Master == 255)
    BlendLine8<false>(Src, Dst, Count, 255);
  else
    BlendLine8<true>(Src, Dst, Count, Master);
}

}  // namespace gr32::detail

RD_TARGET_END

// The blend span sixteen pixels per step with AVX-512 (F and BW): the lane
// arithmetic of the AVX2 form above, selects by mask registers.
RD_TARGET_AVX512_BEGIN

namespace gr32::detail {

namespace {

inline __m512i Div255x32(__m512i X) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(X, _mm512_set1_epi16(127)), _mm512_set1_epi16(-32639)), 7);
}

inline __m512i Lerp16(__m512i S16, __m512i D16, __m512i A) {
  const __m512i IA = _mm512_sub_epi16(_mm512_set1_epi16(255), A);
  return Div255x32(_mm512_add_epi16(_mm512_mullo_epi16(S16, A), _mm512_mullo_epi16(D16, IA)));
}

template <bool WithMaster>
inline __m512i OverOpaque16(__m512i S, __m512i D, __m512i M16) {
  const __m512i Z = _mm512_setzero_si512();
  const __m512i SpreadLo = _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
  const __m512i SpreadHi =
      _mm512_broadcast_i32x4(_mm_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
  __m512i AL = _mm512_shuffle_epi8(S, SpreadLo), AH = _mm512_shuffle_epi8(S, SpreadHi);
  if constexpr (WithMaster) {
    AL = Div255x32(_mm512_mullo_epi16(AL, M16));
    AH = Div255x32(_mm512_mullo_epi16(AH, M16));
  }
  const __m512i RL = Lerp16(_mm512_unpacklo_epi8(S, Z), _mm512_unpacklo_epi8(D, Z), AL);
  const __m512i RH = Lerp16(_mm512_unpackhi_epi8(S, Z), _mm512_unpackhi_epi8(D, Z), AH);
  return _mm512_or_si512(_mm512_packus_epi16(RL, RH), _mm512_set1_epi32(int32_t(0xFF000000u)));
}

// OverGeneral8 in sixteen lanes, in single precision throughout: every
// quantity is an integer below 2^24, so N = Fc*Wf + Bc*Wb (one rounding in
// the FMA) and the remainder N - q*Den (one rounding, |value| < 2 Den) are
// exact, and the estimate q from the approximate reciprocal (off by at most
// one) is corrected until -Den <= 2(N - q*Den) < Den, which is
// q = floor(N/Den + 1/2) exactly. No 32-bit integer multiplies: those cost
// two micro-operations each and bounded the loop.
inline __m512i OverGeneral16(__m512i S, __m512i D, __m512i Sa) {
  const __m512i Byte = _mm512_set1_epi32(0xFF);
  const __m512 SaF = _mm512_cvtepi32_ps(Sa);
  const __m512 DaF = _mm512_cvtepi32_ps(_mm512_srli_epi32(D, 24));
  const __m512 WfF = _mm512_mul_ps(SaF, _mm512_set1_ps(255.0f));
  const __m512 WbF = _mm512_mul_ps(DaF, _mm512_sub_ps(_mm512_set1_ps(255.0f), SaF));
  const __m512 DenF = _mm512_max_ps(_mm512_add_ps(WfF, WbF), _mm512_set1_ps(1.0f));
  const __m512 Rcp = _mm512_rcp14_ps(DenF);
  const __m512 Half = _mm512_set1_ps(0.5f), OneF = _mm512_set1_ps(1.0f);
  const __m512 NegDen = _mm512_sub_ps(_mm512_setzero_ps(), DenF);
  const __m512i Den = _mm512_cvtps_epi32(DenF);
  const __m512i X = _mm512_add_epi32(Den, _mm512_set1_epi32(128));
  __m512i R = _mm512_slli_epi32(_mm512_srli_epi32(_mm512_add_epi32(X, _mm512_srli_epi32(X, 8)), 8), 24);
  auto Channel = [&](auto ShC) {
    constexpr int Sh = decltype(ShC)::value;
    const __m512 Fc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(S, Sh), Byte));
    const __m512 Bc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(D, Sh), Byte));
    const __m512 N = _mm512_fmadd_ps(Fc, WfF, _mm512_mul_ps(Bc, WbF));
    __m512 Q = _mm512_roundscale_ps(_mm512_fmadd_ps(N, Rcp, Half), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 Rem2 = _mm512_mul_ps(_mm512_fnmadd_ps(Q, DenF, N), _mm512_set1_ps(2.0f));
    const __mmask16 TooSmall = _mm512_cmp_ps_mask(Rem2, DenF, _CMP_GE_OQ);   // N - qDen >= Den/2
    const __mmask16 TooLarge = _mm512_cmp_ps_mask(Rem2, NegDen, _CMP_LT_OQ);  // N - qDen < -Den/2
    Q = _mm512_mask_add_ps(Q, TooSmall, Q, OneF);
    Q = _mm512_mask_sub_ps(Q, TooLarge, Q, OneF);
    return _mm512_slli_epi32(_mm512_cvttps_epi32(Q), Sh);
  };
  R = _mm512_or_si512(R, Channel(std::integral_constant<int, 16>{}));
  R = _mm512_or_si512(R, Channel(std::integral_constant<int, 8>{}));
  return _mm512_or_si512(R, Channel(std::integral_constant<int, 0>{}));
}

template <bool WithMaster>
inline __m512i Over16(__m512i S, __m512i D, __m512i M32) {
  const __m512i Z = _mm512_setzero_si512();
  const __m512i Full = _mm512_set1_epi32(255);
  const __m512i AlphaMask = _mm512_set1_epi32(int32_t(0xFF000000u));
  __m512i Sa = _mm512_srli_epi32(S, 24);
  if constexpr (WithMaster) Sa = Div255x32(_mm512_mullo_epi16(Sa, M32));
  const __m512i Da = _mm512_srli_epi32(D, 24);
  const __mmask16 Sa0 = _mm512_cmpeq_epi32_mask(Sa, Z), Da0 = _mm512_cmpeq_epi32_mask(Da, Z);
  const __mmask16 Easy = Sa0 | Da0 | _mm512_cmpeq_epi32_mask(Sa, Full) | _mm512_cmpeq_epi32_mask(Da, Full);
  // Translucent over translucent in every lane (a layer over a layer): the
  // opaque-target mix below would be thrown away.
  if (Easy == 0) return OverGeneral16(S, D, Sa);
  const __m512i A2 = _mm512_or_si512(Sa, _mm512_slli_epi32(Sa, 16));
  const __m512i RL = Lerp16(_mm512_unpacklo_epi8(S, Z), _mm512_unpacklo_epi8(D, Z), _mm512_unpacklo_epi32(A2, A2));
  const __m512i RH = Lerp16(_mm512_unpackhi_epi8(S, Z), _mm512_unpackhi_epi8(D, Z), _mm512_unpackhi_epi32(A2, A2));
  __m512i R = _mm512_or_si512(_mm512_packus_epi16(RL, RH), AlphaMask);
  const __m512i Recoloured = _mm512_or_si512(_mm512_andnot_si512(AlphaMask, S), _mm512_slli_epi32(Sa, 24));
  R = _mm512_mask_blend_epi32(Da0, R, Recoloured);
  R = _mm512_mask_blend_epi32(Sa0, R, D);
  if (Easy != 0xFFFF) R = _mm512_mask_blend_epi32(Easy, OverGeneral16(S, D, Sa), R);
  return R;
}

template <bool WithMaster>
int BlendLine16(const TColor32* Src, TColor32* Dst, int Count, uint8_t M) {
  const __m512i M32 = _mm512_set1_epi32(M), M16 = _mm512_set1_epi16(M);
  const __m512i AlphaMask = _mm512_set1_epi32(int32_t(0xFF000000u));
  auto Group = [&](int k, __m512i S) {
    const __m512i D = _mm512_loadu_si512(Dst + k);
    if (_mm512_cmpneq_epi32_mask(_mm512_and_si512(D, AlphaMask), AlphaMask) == 0)
      _mm512_storeu_si512(Dst + k, OverOpaque16<WithMaster>(S, D, M16));
    else
      _mm512_storeu_si512(Dst + k, Over16<WithMaster>(S, D, M32));
  };
  // Blocks of 32 wholly transparent sources are skipped and (without master
  // alpha) wholly opaque ones copied, as in the AVX2 form.
  int i = 0;
  for (; i + 32 <= Count; i += 32) {
    const __m512i S0 = _mm512_loadu_si512(Src + i), S1 = _mm512_loadu_si512(Src + i + 16);
    if (_mm512_test_epi32_mask(_mm512_or_si512(S0, S1), AlphaMask) == 0) continue;
    if (!WithMaster &&
        _mm512_cmpneq_epi32_mask(_mm512_and_si512(_mm512_and_si512(S0, S1), AlphaMask), AlphaMask) == 0) {
      _mm512_storeu_si512(Dst + i, S0);
      _mm512_storeu_si512(Dst + i + 16, S1);
      continue;
    }
    Group(i, S0);
    Group(i + 16, S1);
  }
  for (; i + 16 <= Count; i += 16) Group(i, _mm512_loadu_si512(Src + i));
  return i;
}

}  // namespace

int BlendLineAvx512(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master) {
  return Master == 255 ? BlendLine16<false>(Src, Dst, Count, 255) : BlendLine16<true>(Src, Dst, Count, Master);
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
