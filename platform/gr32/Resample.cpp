#include "platform/gr32/Resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/gr32/SimdLevel.h"
#include "platform/gr32/detail/BlendCore.h"
#include "platform/gr32/detail/SimdSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RD_GR32_SSE2 1
#endif

namespace gr32::detail {

namespace {

// Per-thread buffers reused across calls: the hot paths never allocate once
// they have grown to the largest size seen.
struct TScratch {
  std::vector<TColor32> Rows[4];
  std::vector<int32_t> Ints[4];
  std::vector<uint32_t> Sums;
  std::vector<uint64_t> Sums64;
  std::vector<int32_t> Weights;
  std::vector<TLinearGroup8> Groups;
  std::vector<TLinearGroup16> Groups16;
};
thread_local TScratch gScratch;

template <class T>
T* Grow(std::vector<T>& V, size_t Count) {
  if (V.size() < Count) V.resize(Count);
  return V.data();
}

int32_t* ScratchInts(int Slot, size_t Count) { return Grow(gScratch.Ints[Slot], Count); }

// --- nearest ----------------------------------------------------------------

// Out[i] = S[XMap[i]]: a plain indexed load per pixel (about one cycle per
// pixel; the AVX2 gather instruction is no faster on common cores).
void GatherRow(const TColor32* S, const int32_t* XMap, TColor32* Out, int N) {
  int i = 0;
  for (; i + 4 <= N; i += 4) {
    const TColor32 A = S[XMap[i]], B = S[XMap[i + 1]], C = S[XMap[i + 2]], D = S[XMap[i + 3]];
    Out[i] = A;
    Out[i + 1] = B;
    Out[i + 2] = C;
    Out[i + 3] = D;
  }
  for (; i < N; ++i) Out[i] = S[XMap[i]];
}

void StretchNearest(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                    const TRect& SrcRect, const TRowCombine& C) {
  const int64_t DW = DstRect.Width(), DH = DstRect.Height();
  const int64_t SW = SrcRect.Width(), SH = SrcRect.Height();
  const int N = Clip.Width();
  int32_t* XMap = ScratchInts(0, size_t(N));
  for (int i = 0; i < N; ++i) {
    const int64_t I = Clip.Left + i - DstRect.Left;
    XMap[i] = SrcRect.Left + int32_t(((2 * I + 1) * SW) / (2 * DW));
  }
  // Copying: each source row is gathered straight into its first target
  // row, and the rows that repeat it copy that row (still in cache).
  // Otherwise the gathered row is combined into every target row it covers.
  const bool Copy = C.Op == TRowCombine::Copy;
  TColor32* Row = Copy ? nullptr : ScratchRow(1, size_t(N));
  const TColor32* Last = nullptr;
  int32_t LastSY = -1;
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    const int64_t J = Y - DstRect.Top;
    const int32_t SY = SrcRect.Top + int32_t(((2 * J + 1) * SH) / (2 * DH));
    TColor32* D = Dst.PixelPtr(Clip.Left, Y);
    if (Copy && SY == LastSY) {
      std::memcpy(D, Last, size_t(N) * sizeof(TColor32));
      continue;
    }
    if (SY != LastSY) {
      GatherRow(Src.ScanLine(SY), XMap, Copy ? D : Row, N);
      LastSY = SY;
      Last = D;
    }
    if (!Copy) CombineRow(C, Row, D, N);
  }
}

// --- linear -------------------------------------------------------------------

// Source tap positions along one axis: for each destination index, the two
// neighbouring source indices (clamped to [Lo, Hi)) and the weight 0..256 of
// the second.
void LinearTaps(int64_t DstLen, int64_t SrcLen, int32_t DstFirst, int Count, int32_t Lo, int32_t* I0, int32_t* I1,
                int32_t* W1) {
  const int32_t Hi = Lo + int32_t(SrcLen) - 1;
  for (int i = 0; i < Count; ++i) {
    const int64_t I = DstFirst + i;
    // u = (I + 0.5) * SrcLen / DstLen - 0.5 in 24.8 fixed point, rounded.
    const int64_t Num = (2 * I + 1) * SrcLen * 256 - DstLen * 256;
    const int64_t Den = 2 * DstLen;
    int64_t U = Num >= 0 ? (Num + DstLen) / Den : -((-Num + DstLen) / Den);
    int64_t P0 = U >> 8;  // floor
    int32_t W = int32_t(U & 255);
    int64_t P1 = P0 + 1;
    P0 = std::clamp<int64_t>(Lo + P0, Lo, Hi);
    P1 = std::clamp<int64_t>(Lo + P1, Lo, Hi);
    if (P0 == P1) W = 0;
    I0[i] = int32_t(P0);
    I1[i] = int32_t(P1);
    W1[i] = W;
  }
}

// Bilinear stretching in two passes. The horizontal pass turns a source row
// into one entry per destination column: the four channels interpolated
// between the column's two taps, kept unrounded in 16-bit lanes of a 64-bit
// word (c0*(256-wx) + c1*wx <= 65280; the AVX-512 passes store the same
// sums as byte planes, see LinearRowAvx512), plus the alpha both taps share
// (or kNonUniform). It runs once per source row, so enlarging reuses it across
// destination rows. The vertical pass mixes two such rows; where all four
// taps share one alpha that is the exact plain weighted mean, otherwise the
// pixel is computed by the alpha-weighted Bilinear from its taps.
constexpr uint32_t kNonUniform = 0x100;

struct TLinearRow {
  int32_t SrcY = -1;   // the source row held, -1 for none
  uint64_t* H = nullptr;  // per destination column, see above
  uint32_t* U = nullptr;  // shared alpha, or kNonUniform
  uint32_t Flat = kNonUniform;  // the alpha all of U holds, if one (AVX2 only)
  int32_t* F = nullptr;   // AVX2: the weighted filter's row sums, computed on demand
  bool HasF = false;
};

void LinearRow(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, TLinearRow& R) {
  for (int i = 0; i < N; ++i) {
    const TColor32 P0 = S[X0[i]], P1 = S[X1[i]];
    const uint64_t W = uint64_t(WX[i]);
    R.H[i] = Spread(P0) * (256 - W) + Spread(P1) * W;
    const uint32_t A0 = P0 >> 24;
    R.U[i] = (A0 == (P1 >> 24) || W == 0) ? A0 : kNonUniform;
  }
}

// One pixel of the vertical pass (see above).
inline TColor32 LinearPixel(const TLinearRow& R0, const TLinearRow& R1, const TColor32* S0, const TColor32* S1,
                            const int32_t* X0, const int32_t* X1, const int32_t* WX, int i, uint64_t W0,
                            uint64_t W1, int32_t WY) {
  constexpr uint64_t kLanes = 0x0000FFFF0000FFFFull;
  constexpr uint64_t kHalf = 0x0000800000008000ull;
  const uint32_t A = R0.U[i];
  if ((A == R1.U[i] || W1 == 0) && A < 256) {  // shared alpha
    if (A == 0) return 0;
    const uint64_t H0 = R0.H[i], H1 = R1.H[i];
    const uint64_t BR = ((H0 & kLanes) * W0 + (H1 & kLanes) * W1 + kHalf) >> 16;
    const uint64_t G = (((H0 >> 16) & 0xFFFFu) * W0 + ((H1 >> 16) & 0xFFFFu) * W1 + 0x8000u) >> 16;
    return (A << 24) | TColor32((BR >> 16) & 0xFF0000u) | TColor32(G << 8) | TColor32(BR & 0xFFu);
  }
  return Bilinear(S0[X0[i]], S0[X1[i]], S1[X0[i]], S1[X1[i]], uint32_t(WX[i]), uint32_t(WY));
}

void StretchLinear(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                   const TRect& SrcRect, const TRowCombine& C) {
  const int N = Clip.Width();
  const TSimdLevel Level = SimdLevel();
  const bool Avx2 = Level >= TSimdLevel::Avx2;
  // The AVX-512 passes work in whole groups of sixteen columns: the taps of
  // the last one repeat past the clip, and its pixels there are not stored.
  const int NP = Level == TSimdLevel::Avx512 ? (N + 15) & ~15 : N;
  int32_t* X0 = ScratchInts(0, size_t(NP));
  int32_t* X1 = ScratchInts(1, size_t(NP));
  int32_t* WX = ScratchInts(2, size_t(NP));
  LinearTaps(DstRect.Width(), SrcRect.Width(), Clip.Left - DstRect.Left, N, SrcRect.Left, X0, X1, WX);
  for (int k = N; k < NP; ++k) {
    X0[k] = X0[N - 1];
    X1[k] = X1[N - 1];
    WX[k] = WX[N - 1];
  }
  uint64_t* H = Grow(gScratch.Sums64, size_t(NP) * 2);
  uint32_t* U = Grow(gScratch.Sums, size_t(NP) * 2);
  int32_t* F = Grow(gScratch.Weights, size_t(NP) * 8);
  TLinearRow Rows[2];
  Rows[0].F = F;
  Rows[1].F = F + size_t(NP) * 4;
  Rows[0].H = H;
  Rows[1].H = H + NP;
  Rows[0].U = U;
  Rows[1].U = U + NP;
#if RD_GR32_X86
  TLinearGroup8* Groups = nullptr;
  TLinearGroup16* Groups16 = nullptr;
  if (Level == TSimdLevel::Avx512) {
    Groups16 = Grow(gScratch.Groups16, size_t(NP / 16));
    LinearGroupsAvx512(X0, X1, WX, NP, Src.Width(), Groups16);
  } else if (Avx2) {
    Groups = Grow(gScratch.Groups, size_t(N / 8) + 1);
    LinearGroupsAvx2(X0, X1, WX, N, Src.Width(), Groups);
  }
#endif
  // Copying writes straight into the target; otherwise a finished row is
  // combined into it.
  const bool Copy = C.Op == TRowCombine::Copy;
  bool WantF = false;
  // The source row Y in one of the two slots, computing it if needed but
  // never evicting the slot Keep.
  auto RowFor = [&](int32_t Y, const TLinearRow* Keep) -> TLinearRow& {
    for (auto& R : Rows)
      if (R.SrcY == Y) return R;
    TLinearRow& R = (&Rows[0] == Keep) ? Rows[1] : Rows[0];
#if RD_GR32_X86
    if (Avx2) {
      // The weighted filter's sums come with the row (one load of the
      // taps) while rows keep needing them.
      R.Flat = Groups16 ? LinearRowAvx512(Src.ScanLine(Y), WX, NP, Groups16, R.H, R.U, kNonUniform,
                                          WantF ? R.F : nullptr)
                        : LinearRowAvx2(Src.ScanLine(Y), X0, X1, WX, N, Groups, R.H, R.U, kNonUniform,
                                        WantF ? R.F : nullptr);
      R.HasF = WantF;
      WantF = R.Flat >= 256;
    } else
#endif
      LinearRow(Src.ScanLine(Y), X0, X1, WX, N, R);
    R.SrcY = Y;
    return R;
  };
  TColor32* Scratch = Copy ? nullptr : ScratchRow(1, size_t(N));
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    TColor32* Row = Copy ? Dst.PixelPtr(Clip.Left, Y) : Scratch;
    int32_t Y0, Y1, WY;
    LinearTaps(DstRect.Height(), SrcRect.Height(), Y - DstRect.Top, 1, SrcRect.Top, &Y0, &Y1, &WY);
    TLinearRow& R0 = RowFor(Y0, nullptr);
    TLinearRow& R1 = RowFor(Y1, &R0);
    const uint64_t W1 = uint64_t(WY), W0 = 256 - W1;
    const TColor32* S0 = Src.ScanLine(Y0);
    const TColor32* S1 = Src.ScanLine(Y1);
    int i = 0;
#if RD_GR32_X86
    if (Avx2) {
      // The weighted filter's sums unless every pixel's taps share one alpha.
      const bool Flat = R0.Flat < 256 && (W1 == 0 || R1.Flat == R0.Flat);
      if (!Flat)
        for (TLinearRow* R : {&R0, &R1})
          if (!R->HasF) {
            if (Groups16)
              LinearWeightsAvx512(Src.ScanLine(R->SrcY), WX, NP, Groups16, R->F);
            else
              LinearWeightsAvx2(Src.ScanLine(R->SrcY), X0, X1, WX, N, Groups, R->F);
            R->HasF = true;
            WantF = true;
          }
      const uint32_t Shared = Flat ? R0.Flat : kNonUniform;
      if (Groups16)
        i = LinearMixAvx512(R0.H, R1.H, R0.U, R1.U, uint32_t(W1), N, NP, Row, R0.F, R1.F, Shared);
      else
        i = LinearMixAvx2(R0.H, R1.H, R0.U, R1.U, uint32_t(W0), uint32_t(W1), N, Row, R0.F, R1.F, Shared);
    }
#endif
#if RD_GR32_SSE2
    // Four pixels at a time where each shares one alpha among its taps. Exact: with
    // H = 256*hi + lo, (H0*W0 + H1*W1 + 32768) >> 16 equals
    // (P + (Q >> 8) + 128) >> 8 for P = hi0*W0 + hi1*W1, Q = lo0*W0 + lo1*W1,
    // and every term stays within 16 bits.
    const __m128i VW0 = _mm_set1_epi16(int16_t(W0)), VW1 = _mm_set1_epi16(int16_t(W1));
    const __m128i Lo8 = _mm_set1_epi16(0xFF), C128 = _mm_set1_epi16(128);
    const __m128i One = _mm_set1_epi32(1), Max = _mm_set1_epi32(255);
    auto Mix = [&](__m128i H0, __m128i H1) {
      const __m128i P = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(H0, 8), VW0),
                                      _mm_mullo_epi16(_mm_srli_epi16(H1, 8), VW1));
      const __m128i Q = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(H0, Lo8), VW0),
                                      _mm_mullo_epi16(_mm_and_si128(H1, Lo8), VW1));
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(P, _mm_srli_epi16(Q, 8)), C128), 8);
    };
    for (; Level != TSimdLevel::Scalar && i + 4 <= N; i += 4) {
      const __m128i U0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(R0.U + i));
      __m128i Ok = _mm_cmplt_epi32(U0, _mm_add_epi32(Max, One));
      if (W1 != 0) Ok = _mm_and_si128(Ok, _mm_cmpeq_epi32(U0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(R1.U + i))));
      if (_mm_movemask_epi8(Ok) != 0xFFFF) {
        for (int k = i; k < i + 4; ++k) Row[k] = LinearPixel(R0, R1, S0, S1, X0, X1, WX, k, W0, W1, WY);
        continue;
      }
      const __m128i* A0 = reinterpret_cast<const __m128i*>(R0.H + i);
      const __m128i* A1 = reinterpret_cast<const __m128i*>(R1.H + i);
      const __m128i Lo = Mix(_mm_loadu_si128(A0), _mm_loadu_si128(A1));
      const __m128i Hi = Mix(_mm_loadu_si128(A0 + 1), _mm_loadu_si128(A1 + 1));
      // Where all taps are transparent the result is transparent black.
      const __m128i Clear = _mm_cmpeq_epi32(U0, _mm_setzero_si128());
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Row + i), _mm_andnot_si128(Clear, _mm_packus_epi16(Lo, Hi)));
    }
#endif
    for (; i < N; ++i) Row[i] = LinearPixel(R0, R1, S0, S1, X0, X1, WX, i, W0, W1, WY);
    if (!Copy) CombineRow(C, Row, Dst.PixelPtr(Clip.Left, Y), N);
  }
}

// --- box (draft, shrinking) -----------------------------------------------------

// Destination index i covers source [Lo + i*SrcLen/DstLen, Lo + (i+1)*SrcLen/DstLen),
// never empty because SrcLen >= DstLen.
inline int32_t BoxEdge(int64_t I, int64_t SrcLen, int64_t DstLen, int32_t Lo) {
  return Lo + int32_t(I * SrcLen / DstLen);
}

void StretchBox(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                const TRect& SrcRect, const TRowCombine& C) {
  const int64_t DW = DstRect.Width(), DH = DstRect.Height();
  const int64_t SW = SrcRect.Width(), SH = SrcRect.Height();
  const int N = Clip.Width();
  const int32_t I0 = Clip.Left - DstRect.Left;
  const int32_t SX0 = BoxEdge(I0, SW, DW, SrcRect.Left);
  const int32_t SX1 = BoxEdge(I0 + N, SW, DW, SrcRect.Left);
  const int32_t Cols = SX1 - SX0;
  int32_t* Edge = ScratchInts(0, size_t(N) + 1);
  for (int i = 0; i <= N; ++i) Edge[i] = BoxEdge(I0 + i, SW, DW, SrcRect.Left) - SX0;
  // Column sums over the rows of one destination row: alpha, then alpha
  // times each channel. A column of at most 16384 rows keeps every sum of
  // a*c below 2^32.
  uint32_t* Sum = Grow(gScratch.Sums, size_t(Cols) * 4);
  TColor32* Row = ScratchRow(1, size_t(N));
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    const int64_t J = Y - DstRect.Top;
    const int32_t SY0 = BoxEdge(J, SH, DH, SrcRect.Top);
    const int32_t SY1 = BoxEdge(J + 1, SH, DH, SrcRect.Top);
    std::memset(Sum, 0, size_t(Cols) * 4 * sizeof(uint32_t));
    for (int32_t SY = SY0; SY < SY1; ++SY) {
      const TColor32* S = Src.PixelPtr(SX0, SY);
      uint32_t* P = Sum;
      for (int32_t x = 0; x < Cols; ++x, P += 4) {
        const TColor32 V = S[x];
        const uint32_t A = V >> 24;
        P[0] += A;
        P[1] += A * ((V >> 16) & 0xFFu);
        P[2] += A * ((V >> 8) & 0xFFu);
        P[3] += A * (V & 0xFFu);
      }
    }
    const uint64_t RowsN = uint64_t(SY1 - SY0);
    for (int i = 0; i < N; ++i) {
      uint64_t A = 0, R = 0, G = 0, B = 0;
      for (int32_t x = Edge[i]; x < Edge[i + 1]; ++x) {
        const uint32_t* P = Sum + size_t(x) * 4;
        A += P[0];
        R += P[1];
        G += P[2];
        B += P[3];
      }
      if (A == 0) {
        Row[i] = 0;
        continue;
      }
      const uint64_t Count = RowsN * uint64_t(Edge[i + 1] - Edge[i]);
      const uint64_t Half = A >> 1;
      Row[i] = TColor32(((2 * A + Count) / (2 * Count)) << 24) | TColor32(((R + Half) / A) << 16) |
               TColor32(((G + Half) / A) << 8) | TColor32((B + Half) / A);
    }
    CombineRow(C, Row, Dst.PixelPtr(Clip.Left, Y), N);
  }
}

}  // namespace

TColor32* ScratchRow(int Slot, size_t Count) { return Grow(gScratch.Rows[Slot], Count); }

TRowCombine RowCombineFor(const TCustomBitmap32& Src) {
  TRowCombine C;
  switch (Src.DrawMode()) {
    case dmOpaque:
      C.Op = TRowCombine::Copy;
      break;
    case dmTransparent:
      C.Op = TRowCombine::Keyed;
      C.Key = Src.OuterColor();
      break;
    case dmBlend:
    case dmCustom:
      C.Op = Src.MasterAlpha() == 0 ? TRowCombine::None : TRowCombine::Blend;
      C.Master = Src.MasterAlpha();
      break;
  }
  return C;
}

void CombineRow(const TRowCombine& C, const TColor32* Src, TColor32* Dst, int Count) {
  switch (C.Op) {
    case TRowCombine::Copy:
      std::memmove(Dst, Src, size_t(Count) * sizeof(TColor32));
      break;
    case TRowCombine::Blend:
      BlendLine(Src, Dst, Count, C.Master);
      break;
    case TRowCombine::Keyed:
      CopyLineKeyed(Src, Dst, Count, C.Key);
      break;
    case TRowCombine::None:
      break;
  }
}

void StretchTransfer(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& DstClip, const TCustomBitmap32& Src,
                     const TRect& SrcRect, TResamplerKind Kind, const TRowCombine& C) {
  switch (Kind) {
    case TResamplerKind::Nearest:
      StretchNearest(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
    case TResamplerKind::Linear:
      StretchLinear(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
    case TResamplerKind::Draft:
      if (DstRect.Width() > SrcRect.Width() || DstRect.Height() > SrcRect.Height())
        StretchLinear(Dst, DstRect, DstClip, Src, SrcRect, C);
      else
        StretchBox(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
  }
}

}  // namespace gr32::detail
