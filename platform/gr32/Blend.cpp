// The blend spans. On x86-64 (SSE2 is part of the base instruction set) four
// pixels go at once: a group whose target pixels are all opaque takes the
// plain blend in 16-bit lanes, which is exact for every source alpha (0 and
// 255 included); groups of fully transparent or fully opaque sources skip or
// copy; groups with translucent targets fall back to the exact scalar over.
// Measured on a 1920x1080 mixed-alpha frame this is several times the scalar
// loop (see bench/gr32/bitmap32_bench.cpp).

#include "platform/gr32/Blend.h"

#include <cstring>
#include <cwchar>

#include "platform/gr32/SimdLevel.h"
#include "platform/gr32/detail/BlendCore.h"
#include "platform/gr32/detail/SimdSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RD_GR32_SSE2 1
#endif

namespace gr32 {

using namespace detail;

TColor32 BlendOver(TColor32 F, TColor32 B) { return Over(F, B); }

TColor32 BlendOverM(TColor32 F, TColor32 B, uint8_t M) { return OverA(F, ScaleAlpha(F >> 24, M), B); }

#if RD_GR32_SSE2
namespace {

// round(x / 255) in 16-bit lanes, x <= 65025.
inline __m128i Div255x8(__m128i X) {
  X = _mm_add_epi16(X, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(X, _mm_srli_epi16(X, 8)), 8);
}

// Each pixel's alpha (lane 3 of its four 16-bit lanes) spread over its lanes.
inline __m128i SpreadAlpha(__m128i P16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(P16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// The plain blend of two pixels in 16-bit lanes with alpha lanes A.
inline __m128i Lerp(__m128i S16, __m128i D16, __m128i A) {
  const __m128i IA = _mm_sub_epi16(_mm_set1_epi16(255), A);
  return Div255x8(_mm_add_epi16(_mm_mullo_epi16(S16, A), _mm_mullo_epi16(D16, IA)));
}

inline bool AllOpaque(__m128i P) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(P, 24), _mm_set1_epi32(255))) == 0xFFFF;
}
inline bool AllTransparent(__m128i P) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(P, 24), _mm_setzero_si128())) == 0xFFFF;
}

const __m128i kAlphaMask = _mm_set1_epi32(int32_t(0xFF000000u));

// Four sources over four opaque targets; Master scales the source alphas.
// Four sources over four targets of any alpha, branch-free. Every lane gets
// the plain blend (exact where the target is opaque, and for source alpha 0
// or 255), then lanes with a transparent target take the source colour and
// lanes with a transparent source keep the target. Lanes where both alphas
// lie strictly between 0 and 255 are flagged in General (bit k for pixel k)
// for the exact scalar over.
template <bool WithMaster>
inline __m128i Over4(__m128i S, __m128i D, __m128i M32, int& General) {
  const __m128i Z = _mm_setzero_si128();
  const __m128i Full = _mm_set1_epi32(255);
  __m128i Sa = _mm_srli_epi32(S, 24);
  if constexpr (WithMaster) Sa = Div255x8(_mm_mullo_epi16(Sa, M32));  // high halves stay 0
  const __m128i Da = _mm_srli_epi32(D, 24);
  const __m128i A2 = _mm_or_si128(Sa, _mm_slli_epi32(Sa, 16));
  const __m128i RL = Lerp(_mm_unpacklo_epi8(S, Z), _mm_unpacklo_epi8(D, Z), _mm_unpacklo_epi32(A2, A2));
  const __m128i RH = Lerp(_mm_unpackhi_epi8(S, Z), _mm_unpackhi_epi8(D, Z), _mm_unpackhi_epi32(A2, A2));
  __m128i R = _mm_or_si128(_mm_packus_epi16(RL, RH), kAlphaMask);
  const __m128i Sa0 = _mm_cmpeq_epi32(Sa, Z), Da0 = _mm_cmpeq_epi32(Da, Z);
  const __m128i Easy = _mm_or_si128(_mm_or_si128(Sa0, Da0),
                                    _mm_or_si128(_mm_cmpeq_epi32(Sa, Full), _mm_cmpeq_epi32(Da, Full)));
  const __m128i Recoloured = _mm_or_si128(_mm_andnot_si128(kAlphaMask, S), _mm_slli_epi32(Sa, 24));
  R = _mm_or_si128(_mm_and_si128(Da0, Recoloured), _mm_andnot_si128(Da0, R));
  R = _mm_or_si128(_mm_and_si128(Sa0, D), _mm_andnot_si128(Sa0, R));
  General = ~_mm_movemask_ps(_mm_castsi128_ps(Easy)) & 0xF;
  return R;
}

// Sixteen pixels at a time: a block of wholly transparent sources is
// skipped and (without master alpha) a wholly opaque one copied. Testing
// whole blocks keeps those branches cheap on sources whose alpha changes
// every few pixels, and still catches the large uniform areas of real images.
template <bool WithMaster>
void BlendLineSse2(const TColor32* Src, TColor32* Dst, int Count, uint8_t M) {
  const __m128i M32 = _mm_set1_epi32(M);
  auto Group = [&](int i, __m128i S) {
    __m128i* Q = reinterpret_cast<__m128i*>(Dst + i);
    const __m128i D = _mm_loadu_si128(Q);
    int General;
    _mm_storeu_si128(Q, Over4<WithMaster>(S, D, M32, General));
    if (General == 0) return;
    alignas(16) TColor32 Old[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(Old), D);
    for (int k = 0; k < 4; ++k)
      if (General & (1 << k))
        Dst[i + k] = OverTranslucent(Src[i + k], WithMaster ? ScaleAlpha(Src[i + k] >> 24, M) : Src[i + k] >> 24,
                                     Old[k], Old[k] >> 24);
  };
  int i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m128i* P = reinterpret_cast<const __m128i*>(Src + i);
    const __m128i S0 = _mm_loadu_si128(P), S1 = _mm_loadu_si128(P + 1);
    const __m128i S2 = _mm_loadu_si128(P + 2), S3 = _mm_loadu_si128(P + 3);
    const __m128i Or = _mm_or_si128(_mm_or_si128(S0, S1), _mm_or_si128(S2, S3));
    if (AllTransparent(Or)) continue;
    if (!WithMaster && AllOpaque(_mm_and_si128(_mm_and_si128(S0, S1), _mm_and_si128(S2, S3)))) {
      __m128i* Q = reinterpret_cast<__m128i*>(Dst + i);
      _mm_storeu_si128(Q, S0);
      _mm_storeu_si128(Q + 1, S1);
      _mm_storeu_si128(Q + 2, S2);
      _mm_storeu_si128(Q + 3, S3);
      continue;
    }
    Group(i, S0);
    Group(i + 4, S1);
    Group(i + 8, S2);
    Group(i + 12, S3);
  }
  for (; i + 4 <= Count; i += 4) Group(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i)));
  for (; i < Count; ++i) Dst[i] = OverA(Src[i], WithMaster ? ScaleAlpha(Src[i] >> 24, M) : Src[i] >> 24, Dst[i]);
}

}  // namespace
#endif

void BlendLine(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master) {
  if (Master == 0) return;
  switch (SimdLevel()) {
#if RD_GR32_X86
    case TSimdLevel::Avx512: {
      const int Done = BlendLineAvx512(Src, Dst, Count, Master);
      if (Done < Count) BlendLineAvx2(Src + Done, Dst + Done, Count - Done, Master);
      return;
    }
    case TSimdLevel::Avx2:
      BlendLineAvx2(Src, Dst, Count, Master);
      return;
#endif
#if RD_GR32_SSE2
    case TSimdLevel::Sse2:
      if (Master == 255)
        BlendLineSse2<false>(Src, Dst, Count, 255);
      else
        BlendLineSse2<true>(Src, Dst, Count, Master);
      return;
#endif
    default:
      break;
  }
  if (Master == 255) {
    for (int i = 0; i < Count; ++i) Dst[i] = Over(Src[i], Dst[i]);
  } else {
    for (int i = 0; i < Count; ++i) Dst[i] = OverA(Src[i], ScaleAlpha(Src[i] >> 24, Master), Dst[i]);
  }
}

void BlendColorLine(TColor32 Color, TColor32* Dst, int Count) {
  const uint32_t Sa = Color >> 24;
  if (Sa == 0) return;
  if (Sa == 255) {
    FillLine(Dst, Count, Color);
    return;
  }
  int i = 0;
#if RD_GR32_SSE2
  const __m128i Z = _mm_setzero_si128();
  const __m128i S16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(Color)), Z);
  const __m128i A = _mm_set1_epi16(int16_t(Sa));
  // S*A + 128 once; per group only D*(255-A) is added.
  const __m128i SA = _mm_add_epi16(_mm_mullo_epi16(S16, A), _mm_set1_epi16(128));
  const __m128i IA = _mm_set1_epi16(int16_t(255 - Sa));
  for (; i + 4 <= Count; i += 4) {
    const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
    if (!AllOpaque(D)) {
      for (int k = i; k < i + 4; ++k) Dst[k] = OverA(Color, Sa, Dst[k]);
      continue;
    }
    __m128i XL = _mm_add_epi16(SA, _mm_mullo_epi16(_mm_unpacklo_epi8(D, Z), IA));
    __m128i XH = _mm_add_epi16(SA, _mm_mullo_epi16(_mm_unpackhi_epi8(D, Z), IA));
    XL = _mm_srli_epi16(_mm_add_epi16(XL, _mm_srli_epi16(XL, 8)), 8);
    XH = _mm_srli_epi16(_mm_add_epi16(XH, _mm_srli_epi16(XH, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_or_si128(_mm_packus_epi16(XL, XH), kAlphaMask));
  }
#endif
  for (; i < Count; ++i) Dst[i] = OverA(Color, Sa, Dst[i]);
}

void BlendColorCoverage(TColor32 Color, const uint8_t* Coverage, TColor32* Dst, int Count) {
  const uint32_t Ca = Color >> 24;
  if (Ca == 0) return;
  int i = 0;
#if RD_GR32_SSE2
  const __m128i Z = _mm_setzero_si128();
  const __m128i S16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(Color)), Z);
  const __m128i CA = _mm_set1_epi16(int16_t(Ca));
  for (; i + 4 <= Count; i += 4) {
    uint32_t C4;
    std::memcpy(&C4, Coverage + i, 4);
    if (C4 == 0) continue;
    if (C4 == 0xFFFFFFFFu && Ca == 255) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_set1_epi32(int32_t(Color)));
      continue;
    }
    const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
    if (!AllOpaque(D)) {
      for (int k = i; k < i + 4; ++k)
        if (Coverage[k] != 0) Dst[k] = OverA(Color, ScaleAlpha(Ca, Coverage[k]), Dst[k]);
      continue;
    }
    // Coverage c0..c3 spread to four lanes per pixel, times the colour's alpha.
    __m128i C16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(C4)), Z);
    C16 = _mm_unpacklo_epi16(C16, C16);
    const __m128i AL = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi32(C16, C16), CA));
    const __m128i AH = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi32(C16, C16), CA));
    const __m128i RL = Lerp(S16, _mm_unpacklo_epi8(D, Z), AL);
    const __m128i RH = Lerp(S16, _mm_unpackhi_epi8(D, Z), AH);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_or_si128(_mm_packus_epi16(RL, RH), kAlphaMask));
  }
#endif
  for (; i < Count; ++i) {
    const uint32_t Cov = Coverage[i];
    if (Cov == 0) continue;
    Dst[i] = OverA(Color, ScaleAlpha(Ca, Cov), Dst[i]);
  }
}

void CopyLineKeyed(const TColor32* Src, TColor32* Dst, int Count, TColor32 Key) {
  int i = 0;
#if RD_GR32_SSE2
  const __m128i K = _mm_set1_epi32(int32_t(Key));
  for (; i + 4 <= Count; i += 4) {
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
    const __m128i Skip = _mm_cmpeq_epi32(S, K);
    const int Mask = _mm_movemask_epi8(Skip);
    if (Mask == 0xFFFF) continue;
    __m128i Out = S;
    if (Mask != 0) {
      const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
      Out = _mm_or_si128(_mm_and_si128(Skip, D), _mm_andnot_si128(Skip, S));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), Out);
  }
#endif
  for (; i < Count; ++i) {
    if (Src[i] != Key) Dst[i] = Src[i];
  }
}

void FillLine(TColor32* Dst, size_t Count, TColor32 Value) {
  if constexpr (sizeof(wchar_t) == sizeof(TColor32)) {
    // The C library's wide fill is tuned per processor (vector width,
    // streaming stores only beyond the cache size), as memset is.
    if (Count >= 16) {
      std::wmemset(reinterpret_cast<wchar_t*>(Dst), wchar_t(Value), Count);
      return;
    }
  }
  for (size_t i = 0; i < Count; ++i) Dst[i] = Value;
}

}  // namespace gr32
