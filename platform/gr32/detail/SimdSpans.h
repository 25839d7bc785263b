#pragma once
// The AVX2 forms of the hot spans (platform/gr32/*Avx2.cpp). Only call them
// when SimdLevel() is at least TSimdLevel::Avx2; each gives exactly the result of the
// plain loop it stands in for. Private to platform/gr32.

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Color32.h"

#if defined(__x86_64__) || defined(__i386__)
#define RD_GR32_X86 1
#endif

namespace gr32::detail {

// BlendLine (Master 1..255).
void BlendLineAvx2(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master);
// BlendLine over whole groups of sixteen (only when SimdLevel() is Avx512);
// returns how many leading pixels it did.
int BlendLineAvx512(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master);

// Per group of eight destination columns of linear stretching, how the
// AVX2 horizontal pass finds and weights the taps: where Fits, the eight
// neighbouring source pixels from Base on hold all of the group's taps; I0
// and I1 are the taps' places from Base, WLo and WHi the unsigned byte
// weights in the order of the pass's byte unpacking.
struct alignas(32) TLinearGroup8 {
  int32_t I0[8];
  int32_t I1[8];
  uint8_t WLo[32];
  uint8_t WHi[32];
  int32_t Base;
  bool Fits;
};
// The tables of the N / 8 whole groups from the taps (see LinearRowAvx2) of
// a source SrcWidth pixels wide.
void LinearGroupsAvx2(const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int32_t SrcWidth,
                      TLinearGroup8* G);
// The same for sixteen columns and sixteen neighbouring source pixels (taps
// that do not fit are gathered from Base on); for the AVX-512 pass.
struct alignas(64) TLinearGroup16 {
  int32_t I0[16];
  int32_t I1[16];
  uint8_t WLo[64];
  uint8_t WHi[64];
  int32_t Base;
  bool Fits;
};
void LinearGroupsAvx512(const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, int32_t SrcWidth,
                        TLinearGroup16* G);

// The horizontal pass of linear stretching (LinearRow in Resample.cpp): per
// destination column the taps S[X0[i]] and S[X1[i]] mixed with weight WX[i]
// into H[i], and their shared alpha (or NonUniform) into U[i]; unless F is
// null, also the sums of LinearWeightsAvx2 into F. Returns the alpha every
// column shares, or NonUniform.
uint32_t LinearRowAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N,
                       const TLinearGroup8* G, uint64_t* H, uint32_t* U, uint32_t NonUniform, int32_t* F);

// The same sixteen columns at a time (only when SimdLevel() is Avx512) over
// whole groups (N a multiple of sixteen, the taps in G alone), with H in
// the AVX-512 layout: per two columns their eight 16-bit sums' low bytes,
// then their high bytes, each offset by -128 (a byte b stored as b ^ 0x80).
uint32_t LinearRowAvx512(const TColor32* S, const int32_t* WX, int N, const TLinearGroup16* G, uint64_t* H,
                         uint32_t* U, uint32_t NonUniform, int32_t* F);
void LinearWeightsAvx512(const TColor32* S, const int32_t* WX, int N, const TLinearGroup16* G, int32_t* F);

// The same row's alpha-weighted horizontal sums for the weighted filter, in
// four planes of N: F[i] = (256-WX)*a0 + WX*a1 and, for red, green and blue
// in planes 1 to 3, (256-WX)*a0*c0 + WX*a1*c1 (all below 2^24).
void LinearWeightsAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N,
                       const TLinearGroup8* G, int32_t* F);

// The vertical pass over whole groups of eight: Out[i] from H0[i], H1[i]
// with weights W0 + W1 = 256 where all taps of a pixel share one alpha
// (< 256), otherwise the alpha-weighted filter (Bilinear in BlendCore.h)
// from the two rows' sums F0, F1 (LinearWeightsAvx2; read only for such
// pixels). Flat below 256 says every pixel's taps share that alpha (U0,
// U1 unread). Returns how many leading pixels it wrote (a multiple of
// eight).
int LinearMixAvx2(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W0,
                  uint32_t W1, int N, TColor32* Out, const int32_t* F0, const int32_t* F1, uint32_t Flat);
// The same sixteen pixels per step (only when SimdLevel() is Avx512) from
// rows of LinearRowAvx512 NP columns wide (a multiple of sixteen, the
// planes' stride), with W0 = 256 - W1; writes all N <= NP pixels and
// returns N.
int LinearMixAvx512(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W1,
                    int N, int NP, TColor32* Out, const int32_t* F0, const int32_t* F1, uint32_t Flat);

// ShiftByteHSL over whole groups of eight; returns how many pixels it did.
size_t ShiftByteHSLAvx2(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL);
// The same over groups of sixteen; only when SimdLevel() is Avx512.
size_t ShiftByteHSLAvx512(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL);

// One output row of a column pass of BoxBlur (16-bit sums, see
// BoxBlur.cpp) over pixels [0, Count): Dst gets the means in Sums with
// Own's alpha (then, with Grey, the grey step of MeanGrey; with Own null
// the alpha bytes are left undefined and Grey must be false), and Sums
// takes in Enter and drops Leave. Each group of eight pixels keeps 32 sums, four
// lanes (B, G, R, A) per pixel in the order of pixels 0, 1, 4, 5, then 2,
// 3, 6, 7. Returns how many leading pixels it did (a multiple of eight).
int BoxColumnStepAvx2(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                      uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey);
// The same sixteen pixels per group (only when SimdLevel() is Avx512), their
// 64 sums in the order of pixels 0, 1, 4, 5, 8, 9, 12, 13, then 2, 3, 6, 7,
// 10, 11, 14, 15.
int BoxColumnStepAvx512(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst,
                        uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey);

// Two successive output rows of the same column pass (Own0/Enter0/Leave0
// for the first, then the second), the sums read and written once; alpha
// from Own0 and Own1 unless Own0 is null.
int BoxColumnStep2Avx2(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                       const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1, uint16_t* Sums,
                       int Count, uint16_t M, int Shift, bool Grey);
// The same sixteen pixels per group (only when SimdLevel() is Avx512).
int BoxColumnStep2Avx512(const TColor32* Own0, const TColor32* Own1, const TColor32* Enter0, const TColor32* Enter1,
                         const TColor32* Leave0, const TColor32* Leave1, TColor32* Dst0, TColor32* Dst1,
                         uint16_t* Sums, int Count, uint16_t M, int Shift, bool Grey);

// Eight rows of W pixels interleaved column by column (Out[Stride * x + k]
// = Line[k][x], Stride 8 or 16), and back; over whole groups of eight
// columns, returning how many they did.
int BoxInterleave8Avx2(const TColor32* const* Line, int W, TColor32* Out, int Stride);
int BoxDeinterleave8Avx2(const TColor32* In, int W, TColor32* const* Line, int Stride);

// Four successive output rows of the same column pass (row k from Own[k],
// Enter[k], Leave[k] to Dst[k]; alpha from Own[k] only with Alpha), the
// sums read and written once.
int BoxColumnStep4Avx2(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                       TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Alpha, bool Grey);
// The same sixteen pixels per group (only when SimdLevel() is Avx512).
int BoxColumnStep4Avx512(const TColor32* const* Own, const TColor32* const* Enter, const TColor32* const* Leave,
                         TColor32* const* Dst, uint16_t* Sums, int Count, uint16_t M, int Shift, bool Alpha, bool Grey);

// One row pass of BoxBlur over eight rows at once: Src holds their pixels
// interleaved (column i of the rows at Src[8(i - SrcFirst) .. +7]), Dst
// receives them the same way (from column DstFirst on); W columns, radius
// R, divisor as above, Bias added to the sums at the start. The pass can
// stop and go on: it writes the columns from Next on that the columns of
// Src below Avail allow (all when Avail >= W) and returns where it stopped,
// the window's 32 sums kept in Sums in between (Next 0 starts afresh). With
// Alpha the alpha bytes come from Src, otherwise they are undefined.
int32_t BoxRowPass8Avx2(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W, int64_t R,
                        uint16_t M, int Shift, uint16_t Bias, uint16_t* Sums, int32_t Next, int32_t Avail, bool Alpha);
// The same over sixteen rows (Src[16(i - SrcFirst) .. +15], 64 sums; only
// when SimdLevel() is Avx512).
int32_t BoxRowPass16Avx512(const TColor32* Src, int32_t SrcFirst, TColor32* Dst, int32_t DstFirst, int32_t W,
                           int64_t R, uint16_t M, int Shift, uint16_t Bias, uint16_t* Sums, int32_t Next, int32_t Avail,
                           bool Alpha);

}  // namespace gr32::detail
