// The blend span eight pixels at a time with AVX2 and sixteen with AVX-512.
// Compiled into every build with a per-function target attribute and called
// only after the run-time check in SimdLevel.cpp; the headers above the
// target brackets keep their default target, so no inline function shared
// with other files is built for a wider instruction set.
//
// Cost: see BlendLine in Blend.h.

#include <immintrin.h>

#include <array>
#include <type_traits>
#include <utility>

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

// The loop's constants, made once per span and pinned in registers: left to
// itself the compiler rebuilds several in every group.
struct TMixConsts8 {
  __m256i AlphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  __m256i Full = _mm256_set1_epi32(255);
  __m256i Flip = _mm256_set1_epi8(char(0x80));
  __m256i Bias = _mm256_set1_epi16(32767);
  __m256i Magic = _mm256_set1_epi16(-32639);
  __m256i SpreadLo = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  __m256i SpreadHi =
      _mm256_broadcastsi128_si256(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  __m256i M32;

  explicit TMixConsts8(uint8_t M) : M32(_mm256_set1_epi32(M)) {
    for (__m256i* V : {&AlphaMask, &Full, &Flip, &Bias, &Magic, &SpreadLo, &SpreadHi, &M32}) asm("" : "+x"(*V));
  }
};

// Every channel of S and D mixed by the pixel's weight A (0..255, the low
// byte of its lane): round((Sc*A + Dc*(255-A)) / 255). One multiply-add per
// eight channel pairs: the channels go in as signed bytes c - 128, the
// weights (A, 255-A) as unsigned bytes, so the pair's sum
// A*Sc + (255-A)*Dc - 128*255 lies in [-32640, 32385] and never saturates;
// adding 32767 restores it with the rounding's 127 (at most 65152, read as
// unsigned), and the multiply-high by 0x8081 divides as Div255 does.
inline __m256i Mix8(__m256i S, __m256i D, __m256i A, const TMixConsts8& C) {
  const __m256i W = _mm256_or_si256(A, _mm256_slli_epi32(_mm256_sub_epi32(C.Full, A), 8));
  const __m256i S8 = _mm256_xor_si256(S, C.Flip), D8 = _mm256_xor_si256(D, C.Flip);
  auto Half = [&](__m256i Weights, __m256i Pairs) {
    const __m256i Sum = _mm256_add_epi16(_mm256_maddubs_epi16(Weights, Pairs), C.Bias);
    return _mm256_srli_epi16(_mm256_mulhi_epu16(Sum, C.Magic), 7);
  };
  const __m256i RL = Half(_mm256_shuffle_epi8(W, C.SpreadLo), _mm256_unpacklo_epi8(S8, D8));
  const __m256i RH = Half(_mm256_shuffle_epi8(W, C.SpreadHi), _mm256_unpackhi_epi8(S8, D8));
  return _mm256_packus_epi16(RL, RH);
}

// Source alpha, scaled by the master alpha when there is one.
template <bool WithMaster>
inline __m256i SourceAlpha8(__m256i S, const TMixConsts8& C) {
  const __m256i Sa = _mm256_srli_epi32(S, 24);
  if constexpr (WithMaster) return Div255x16(_mm256_mullo_epi16(Sa, C.M32));
  return Sa;
}

// Eight sources over eight opaque targets: the plain blend.
template <bool WithMaster>
inline __m256i OverOpaque8(__m256i S, __m256i D, const TMixConsts8& C) {
  return _mm256_or_si256(Mix8(S, D, SourceAlpha8<WithMaster>(S, C), C), C.AlphaMask);
}

// The exact over (OverTranslucent in BlendCore.h) in every lane, for lanes
// with 0 < Sa < 255 and 0 < Da < 255 (others give garbage). With
// Wf = 255*Sa, Wb = Da*(255-Sa), Den = Wf + Wb, each channel is
// q = floor(N/Den + 1/2) for N = Fc*Wf + Bc*Wb. All in single precision:
// every product and sum here is an integer below 2^24, so N, q*Den and the
// remainder N - q*Den are exact. The estimate floor(N*r + 1/4) from the
// approximate reciprocal r (|N*r - N/Den| <= 255 * 1.5 * 2^-12 < 0.1) is the
// rounded quotient or one less, so one exact check corrects it: one more
// when N - q*Den >= Den/2. No 32-bit integer multiplies: they cost two
// micro-operations each and bounded the loop.
inline __m256i OverGeneral8(__m256i S, __m256i D, __m256i Sa) {
  const __m256 C255 = _mm256_set1_ps(255.0f), OneF = _mm256_set1_ps(1.0f), Bias = _mm256_set1_ps(0.25f);
  const __m256 SaF = _mm256_cvtepi32_ps(Sa);
  const __m256 DaF = _mm256_cvtepi32_ps(_mm256_srli_epi32(D, 24));
  const __m256 WfF = _mm256_mul_ps(SaF, C255);
  const __m256 WbF = _mm256_mul_ps(DaF, _mm256_sub_ps(C255, SaF));
  const __m256 DenF = _mm256_max_ps(_mm256_add_ps(WfF, WbF), OneF);
  const __m256 HalfDen = _mm256_mul_ps(DenF, _mm256_set1_ps(0.5f));
  const __m256 Rcp = _mm256_rcp_ps(DenF);
  // Ra = round(Den / 255): Den / 255 is never within 1/510 of a half (255 is
  // odd) and the product's error is below 2^-14, so rounding the product
  // to nearest is exact.
  __m256i R = _mm256_slli_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(DenF, _mm256_set1_ps(1.0f / 255))), 24);
  auto Channel = [&](int B) {
    const __m256i Pick = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(char(B), -1, -1, -1, char(B + 4), -1, -1, -1, char(B + 8), -1, -1, -1, char(B + 12), -1, -1, -1));
    const __m256 Fc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(S, Pick));
    const __m256 Bc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(D, Pick));
    const __m256 N = _mm256_add_ps(_mm256_mul_ps(Fc, WfF), _mm256_mul_ps(Bc, WbF));
    __m256 Q = _mm256_floor_ps(_mm256_add_ps(_mm256_mul_ps(N, Rcp), Bias));
    const __m256 Rem = _mm256_sub_ps(N, _mm256_mul_ps(Q, DenF));
    Q = _mm256_add_ps(Q, _mm256_and_ps(_mm256_cmp_ps(Rem, HalfDen, _CMP_GE_OQ), OneF));
    return _mm256_slli_epi32(_mm256_cvttps_epi32(Q), 8 * B);
  };
  R = _mm256_or_si256(R, Channel(2));
  R = _mm256_or_si256(R, Channel(1));
  return _mm256_or_si256(R, Channel(0));
}

// The lanes of an eight-bit mask, packed to the front: for each mask the
// lane numbers of its set bits, one per byte.
constexpr uint64_t PackedLanes(unsigned Mask) {
  uint64_t R = 0;
  for (unsigned b = 0, n = 0; b < 8; ++b)
    if (Mask & (1u << b)) R |= uint64_t(b) << (8 * n++);
  return R;
}
template <size_t... I>
constexpr std::array<uint64_t, sizeof...(I)> PackedLaneTable(std::index_sequence<I...>) {
  return {PackedLanes(unsigned(I))...};
}
constexpr std::array<uint64_t, 256> kPackedLanes = PackedLaneTable(std::make_index_sequence<256>{});

// Pixels that need the general over (0 < Sa < 255 onto 0 < Da < 255) are a
// minority scattered among the others in most pictures. Their targets are
// left as they were and their places queued as they are met; the queue is
// done eight at a time, so a group pays for the division only once however
// its lanes are mixed. The count lives in a register of the caller: stores
// to the target could alias a member.
struct TGeneralQueue8 {
  alignas(32) int32_t At[16];

  // Queues the lanes set in Lanes of the group whose first place is in
  // every lane of First.
  int Push(int N, unsigned Lanes, __m256i First) {
    const __m256i Order = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPackedLanes[Lanes])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(At + N), _mm256_add_epi32(First, Order));
    return N + _mm_popcnt_u32(Lanes);
  }
  // Does the first Count (1..8) places and drops them.
  template <bool WithMaster>
  void Flush(const TColor32* Src, TColor32* Dst, int Count, const TMixConsts8& C) {
    alignas(32) TColor32 S[8] = {}, D[8] = {}, R[8];
    for (int k = 0; k < Count; ++k) {
      S[k] = Src[At[k]];
      D[k] = Dst[At[k]];
    }
    const __m256i S8 = _mm256_load_si256(reinterpret_cast<const __m256i*>(S));
    const __m256i D8 = _mm256_load_si256(reinterpret_cast<const __m256i*>(D));
    _mm256_store_si256(reinterpret_cast<__m256i*>(R), OverGeneral8(S8, D8, SourceAlpha8<WithMaster>(S8, C)));
    for (int k = 0; k < Count; ++k) Dst[At[k]] = R[k];
    _mm256_store_si256(reinterpret_cast<__m256i*>(At), _mm256_load_si256(reinterpret_cast<const __m256i*>(At + 8)));
  }
};

// Eight sources over eight targets of any alpha, stored at Dst + At: every
// lane but the general ones is finished here; those are queued.
template <bool WithMaster>
inline int Over8(__m256i S, __m256i D, TColor32* Dst, int At, __m256i VAt, const TMixConsts8& C,
                 TGeneralQueue8& Queue, int N) {
  const __m256i Z = _mm256_setzero_si256();
  const __m256i Sa = SourceAlpha8<WithMaster>(S, C);
  const __m256i Da = _mm256_srli_epi32(D, 24);
  const __m256i Sa0 = _mm256_cmpeq_epi32(Sa, Z), Da0 = _mm256_cmpeq_epi32(Da, Z);
  const __m256i Easy = _mm256_or_si256(_mm256_or_si256(Sa0, Da0),
                                       _mm256_or_si256(_mm256_cmpeq_epi32(Sa, C.Full), _mm256_cmpeq_epi32(Da, C.Full)));
  __m256i R = _mm256_or_si256(Mix8(S, D, Sa, C), C.AlphaMask);
  // Onto a transparent target: the source recoloured with its alpha (the
  // source itself without master alpha).
  const __m256i Recoloured =
      WithMaster ? _mm256_or_si256(_mm256_andnot_si256(C.AlphaMask, S), _mm256_slli_epi32(Sa, 24)) : S;
  R = _mm256_blendv_epi8(R, Recoloured, Da0);
  // Transparent sources and queued lanes keep their targets.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + At), _mm256_blendv_epi8(D, R, _mm256_andnot_si256(Sa0, Easy)));
  return Queue.Push(N, unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(Easy))) ^ 0xFFu, VAt);
}

template <bool WithMaster>
void BlendLine8(const TColor32* Src, TColor32* Dst, int Count, uint8_t M) {
  const TMixConsts8 C(M);
  TGeneralQueue8 Queue;
  int Queued = 0;
  // The group's first place in every lane, set once per block and stepped
  // by each group: cheaper than broadcasting it for every group.
  __m256i VAt;
  const __m256i Eight = _mm256_set1_epi32(8);
  auto Mixed = [&](int k, __m256i S, __m256i D) __attribute__((always_inline)) {
    Queued = Over8<WithMaster>(S, D, Dst, k, VAt, C, Queue, Queued);
    VAt = _mm256_add_epi32(VAt, Eight);
    if (Queued >= 8) {
      Queue.Flush<WithMaster>(Src, Dst, 8, C);
      Queued -= 8;
    }
  };
  // Blocks of 32 whose sources are all transparent are skipped and (without
  // master alpha) all opaque ones copied: skin pictures have large such
  // areas; blocks onto wholly opaque targets (back buffers) take the plain
  // blend. The tests are per 32 pixels, not per 8, so that on pictures whose
  // alpha changes every few pixels they are nearly always false and cost no
  // mispredictions.
  int i = 0;
  for (; i + 32 <= Count; i += 32) {
    const __m256i* P = reinterpret_cast<const __m256i*>(Src + i);
    const __m256i S0 = _mm256_loadu_si256(P), S1 = _mm256_loadu_si256(P + 1);
    const __m256i S2 = _mm256_loadu_si256(P + 2), S3 = _mm256_loadu_si256(P + 3);
    const __m256i Or = _mm256_or_si256(_mm256_or_si256(S0, S1), _mm256_or_si256(S2, S3));
    if (_mm256_testz_si256(Or, C.AlphaMask)) continue;
    __m256i* Q = reinterpret_cast<__m256i*>(Dst + i);
    if (!WithMaster &&
        _mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(S0, S1), _mm256_and_si256(S2, S3)), C.AlphaMask)) {
      _mm256_storeu_si256(Q, S0);
      _mm256_storeu_si256(Q + 1, S1);
      _mm256_storeu_si256(Q + 2, S2);
      _mm256_storeu_si256(Q + 3, S3);
      continue;
    }
    const __m256i D0 = _mm256_loadu_si256(Q), D1 = _mm256_loadu_si256(Q + 1);
    const __m256i D2 = _mm256_loadu_si256(Q + 2), D3 = _mm256_loadu_si256(Q + 3);
    if (_mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(D0, D1), _mm256_and_si256(D2, D3)), C.AlphaMask)) {
      _mm256_storeu_si256(Q, OverOpaque8<WithMaster>(S0, D0, C));
      _mm256_storeu_si256(Q + 1, OverOpaque8<WithMaster>(S1, D1, C));
      _mm256_storeu_si256(Q + 2, OverOpaque8<WithMaster>(S2, D2, C));
      _mm256_storeu_si256(Q + 3, OverOpaque8<WithMaster>(S3, D3, C));
      continue;
    }
    // One group at a time, each loaded again after the last one's store
    // (the target may alias the source, so the compiler cannot keep the
    // block's eight vectors): holding them all beside the constants
    // spilled most of the group's temporaries to the stack.
    VAt = _mm256_set1_epi32(i);
    for (int k = i; k < i + 32; k += 8)
      Mixed(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + k)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dst + k)));
  }
  for (; i + 8 <= Count; i += 8) {
    const __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + i));
    const __m256i D = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dst + i));
    if (_mm256_testc_si256(D, C.AlphaMask))
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + i), OverOpaque8<WithMaster>(S, D, C));
    else {
      VAt = _mm256_set1_epi32(i);
      Mixed(i, S, D);
    }
  }
  if (Queued > 0) Queue.Flush<WithMaster>(Src, Dst, Queued, C);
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

// The loop's constants, made once per span and pinned in registers: left to
// itself the compiler rebuilds several in every group.
struct TMixConsts16 {
  __m512i AlphaMask = _mm512_set1_epi32(int32_t(0xFF000000u));
  __m512i Full = _mm512_set1_epi32(255);
  __m512i SecondByte = _mm512_set1_epi32(0xFF00);
  __m512i Flip = _mm512_set1_epi8(char(0x80));
  __m512i Bias = _mm512_set1_epi16(32767);
  __m512i Magic = _mm512_set1_epi16(-32639);
  __m512i SpreadLo = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  __m512i SpreadHi = _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  __m512i Lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512i M32;

  explicit TMixConsts16(uint8_t M) : M32(_mm512_set1_epi32(M)) {
    for (__m512i* V : {&AlphaMask, &Full, &SecondByte, &Flip, &Bias, &Magic, &SpreadLo, &SpreadHi, &Lanes, &M32})
      asm("" : "+v"(*V));
  }
};

// Every channel of S and D mixed by the pixel's weight A (0..255, the low
// byte of its lane): round((Sc*A + Dc*(255-A)) / 255). One multiply-add per
// eight channel pairs: the channels go in as signed bytes c - 128, the
// weights (A, 255-A) as unsigned bytes, so the pair's sum
// A*Sc + (255-A)*Dc - 128*255 lies in [-32640, 32385] and never saturates;
// adding 32767 restores it with the rounding's 127 (at most 65152, read as
// unsigned), and the multiply-high by 0x8081 divides as Div255 does.
inline __m512i Mix16(__m512i S, __m512i D, __m512i A, const TMixConsts16& C) {
  // Bytes (A, 255 - A): A is at most 255, so 255 - A is A ^ 255.
  const __m512i W = _mm512_ternarylogic_epi32(_mm512_slli_epi32(A, 8), C.SecondByte, A, 0xBE);
  const __m512i S8 = _mm512_xor_si512(S, C.Flip), D8 = _mm512_xor_si512(D, C.Flip);
  auto Half = [&](__m512i Weights, __m512i Pairs) {
    const __m512i Sum = _mm512_add_epi16(_mm512_maddubs_epi16(Weights, Pairs), C.Bias);
    return _mm512_srli_epi16(_mm512_mulhi_epu16(Sum, C.Magic), 7);
  };
  const __m512i RL = Half(_mm512_shuffle_epi8(W, C.SpreadLo), _mm512_unpacklo_epi8(S8, D8));
  const __m512i RH = Half(_mm512_shuffle_epi8(W, C.SpreadHi), _mm512_unpackhi_epi8(S8, D8));
  return _mm512_packus_epi16(RL, RH);
}

template <bool WithMaster>
inline __m512i SourceAlpha16(__m512i S, const TMixConsts16& C) {
  const __m512i Sa = _mm512_srli_epi32(S, 24);
  if constexpr (WithMaster) return Div255x32(_mm512_mullo_epi16(Sa, C.M32));
  return Sa;
}

template <bool WithMaster>
inline __m512i OverOpaque16(__m512i S, __m512i D, const TMixConsts16& C) {
  return _mm512_or_si512(Mix16(S, D, SourceAlpha16<WithMaster>(S, C), C), C.AlphaMask);
}

// OverGeneral8 in sixteen lanes (the same arithmetic and bounds; the
// 14-bit reciprocal is closer, the margin is kept), with fused multiply-adds.
__attribute__((always_inline)) inline __m512i OverGeneral16(__m512i S, __m512i D, __m512i Sa) {
  const __m512 SaF = _mm512_cvtepi32_ps(Sa);
  const __m512 DaF = _mm512_cvtepi32_ps(_mm512_srli_epi32(D, 24));
  const __m512 WfF = _mm512_mul_ps(SaF, _mm512_set1_ps(255.0f));
  const __m512 WbF = _mm512_mul_ps(DaF, _mm512_sub_ps(_mm512_set1_ps(255.0f), SaF));
  const __m512 DenF = _mm512_max_ps(_mm512_add_ps(WfF, WbF), _mm512_set1_ps(1.0f));
  const __m512 HalfDen = _mm512_mul_ps(DenF, _mm512_set1_ps(0.5f));
  const __m512 Rcp = _mm512_rcp14_ps(DenF);
  const __m512 Bias = _mm512_set1_ps(0.25f), OneF = _mm512_set1_ps(1.0f);
  // Ra = round(Den / 255): Den / 255 is never within 1/510 of a half (255 is
  // odd) and the product's error is below 2^-14, so rounding the product
  // to nearest is exact.
  const __m512i Ra = _mm512_cvtps_epi32(_mm512_mul_ps(DenF, _mm512_set1_ps(1.0f / 255)));
  // Byte Sh/8 of each lane moved to the lane's low byte, the rest cleared.
  auto Channel = [&](auto ShC) {
    constexpr int B = decltype(ShC)::value;
    const __m512i Pick = _mm512_broadcast_i32x4(_mm_setr_epi8(B, -1, -1, -1, B + 4, -1, -1, -1, B + 8, -1, -1, -1,  //
                                                              B + 12, -1, -1, -1));
    const __m512 Fc = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(S, Pick));
    const __m512 Bc = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(D, Pick));
    const __m512 N = _mm512_fmadd_ps(Fc, WfF, _mm512_mul_ps(Bc, WbF));
    __m512 Q = _mm512_roundscale_ps(_mm512_fmadd_ps(N, Rcp, Bias), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __mmask16 Short = _mm512_cmp_ps_mask(_mm512_fnmadd_ps(Q, DenF, N), HalfDen, _CMP_GE_OQ);
    Q = _mm512_mask_add_ps(Q, Short, Q, OneF);
    return _mm512_slli_epi32(_mm512_cvttps_epi32(Q), 8 * B);
  };
  const __m512i RG = _mm512_or_si512(Channel(std::integral_constant<int, 2>{}), Channel(std::integral_constant<int, 1>{}));
  return _mm512_ternarylogic_epi32(_mm512_slli_epi32(Ra, 24), RG, Channel(std::integral_constant<int, 0>{}), 0xFE);
}

// Pixels that need the general over (0 < Sa < 255 onto 0 < Da < 255) are a
// minority scattered among the others in most pictures. Their targets are
// left as they were and their places queued as they are met; the queue is
// done sixteen at a time, so a group of sixteen pays for the division only
// once however its lanes are mixed. The count lives in a register of the
// caller: stores to the target could alias a member.
struct TGeneralQueue16 {
  alignas(64) int32_t At[32];

  int Push(int N, __mmask16 Lanes, int First, const TMixConsts16& C) {
    const __m512i Where = _mm512_add_epi32(_mm512_set1_epi32(First), C.Lanes);
    _mm512_storeu_si512(At + N, _mm512_maskz_compress_epi32(Lanes, Where));
    return N + _mm_popcnt_u32(Lanes);
  }
  // Does the first Count (1..16) places and drops them.
  template <bool WithMaster>
  void Flush(const TColor32* Src, TColor32* Dst, int Count, const TMixConsts16& C) {
    const __mmask16 Lanes = __mmask16((1u << Count) - 1);
    const __m512i Where = _mm512_maskz_loadu_epi32(Lanes, At), Z = _mm512_setzero_si512();
    const __m512i S = _mm512_mask_i32gather_epi32(Z, Lanes, Where, Src, 4);
    const __m512i D = _mm512_mask_i32gather_epi32(Z, Lanes, Where, Dst, 4);
    // Stored one by one: the scatter instruction costs several times more
    // here than sixteen plain stores.
    alignas(64) TColor32 R[16];
    _mm512_store_si512(R, OverGeneral16(S, D, SourceAlpha16<WithMaster>(S, C)));
    for (int k = 0; k < Count; ++k) Dst[At[k]] = R[k];
    _mm512_store_si512(At, _mm512_load_si512(At + 16));
  }
};

// Sixteen sources over sixteen targets of any alpha, stored at Dst + At:
// every lane but the general ones is finished here; those are queued.
template <bool WithMaster>
inline int Over16(__m512i S, __m512i D, TColor32* Dst, int At, const TMixConsts16& C, TGeneralQueue16& Queue,
                  int N) {
  const __m512i Sa = SourceAlpha16<WithMaster>(S, C);
  const __m512i Da = _mm512_srli_epi32(D, 24);
  const __mmask16 Sa0 = _mm512_testn_epi32_mask(Sa, Sa), Da0 = _mm512_testn_epi32_mask(Da, Da);
  const __mmask16 Easy = Sa0 | Da0 | _mm512_cmpeq_epi32_mask(Sa, C.Full) | _mm512_cmpeq_epi32_mask(Da, C.Full);
  __m512i R = _mm512_or_si512(Mix16(S, D, Sa, C), C.AlphaMask);
  // Onto a transparent target: the source recoloured with its alpha.
  R = _mm512_mask_blend_epi32(Da0, R, _mm512_ternarylogic_epi32(C.AlphaMask, S, _mm512_slli_epi32(Sa, 24), 0xAE));
  // Transparent sources and queued lanes keep their targets.
  _mm512_storeu_si512(Dst + At, _mm512_mask_blend_epi32(Easy & ~Sa0, D, R));
  return Queue.Push(N, __mmask16(~Easy), At, C);
}

template <bool WithMaster>
int BlendLine16(const TColor32* Src, TColor32* Dst, int Count, uint8_t M) {
  const TMixConsts16 C(M);
  TGeneralQueue16 Queue;
  int Queued = 0;
  auto Opaque = [&](__m512i D) { return _mm512_cmpneq_epi32_mask(_mm512_and_si512(D, C.AlphaMask), C.AlphaMask) == 0; };
  auto Mixed = [&](int k, __m512i S, __m512i D) __attribute__((always_inline)) {
    Queued = Over16<WithMaster>(S, D, Dst, k, C, Queue, Queued);
    if (Queued >= 16) {
      Queue.Flush<WithMaster>(Src, Dst, 16, C);
      Queued -= 16;
    }
  };
  // Blocks of 32 wholly transparent sources are skipped and (without master
  // alpha) wholly opaque ones copied, as in the AVX2 form; blocks onto
  // wholly opaque targets (back buffers) take the plain blend.
  int i = 0;
  for (; i + 32 <= Count; i += 32) {
    const __m512i S0 = _mm512_loadu_si512(Src + i), S1 = _mm512_loadu_si512(Src + i + 16);
    if (_mm512_test_epi32_mask(_mm512_or_si512(S0, S1), C.AlphaMask) == 0) continue;
    if (!WithMaster && Opaque(_mm512_and_si512(S0, S1))) {
      _mm512_storeu_si512(Dst + i, S0);
      _mm512_storeu_si512(Dst + i + 16, S1);
      continue;
    }
    const __m512i D0 = _mm512_loadu_si512(Dst + i), D1 = _mm512_loadu_si512(Dst + i + 16);
    if (Opaque(_mm512_and_si512(D0, D1))) {
      _mm512_storeu_si512(Dst + i, OverOpaque16<WithMaster>(S0, D0, C));
      _mm512_storeu_si512(Dst + i + 16, OverOpaque16<WithMaster>(S1, D1, C));
      continue;
    }
    Mixed(i, S0, D0);
    Mixed(i + 16, S1, D1);
  }
  for (; i + 16 <= Count; i += 16) {
    const __m512i S = _mm512_loadu_si512(Src + i), D = _mm512_loadu_si512(Dst + i);
    if (Opaque(D))
      _mm512_storeu_si512(Dst + i, OverOpaque16<WithMaster>(S, D, C));
    else
      Mixed(i, S, D);
  }
  if (Queued > 0) Queue.Flush<WithMaster>(Src, Dst, Queued, C);
  return i;
}

}  // namespace

int BlendLineAvx512(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master) {
  return Master == 255 ? BlendLine16<false>(Src, Dst, Count, 255) : BlendLine16<true>(Src, Dst, Count, Master);
}

}  // namespace gr32::detail

RD_TARGET_END
#endif
