#pragma once
// The AVX2 forms of the hot spans (platform/gr32/*Avx2.cpp). Only call them
// when SimdLevel() is TSimdLevel::Avx2; each gives exactly the result of the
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

// The horizontal pass of linear stretching (LinearRow in Resample.cpp): per
// destination column the taps S[X0[i]] and S[X1[i]] mixed with weight WX[i]
// into H[i], and their shared alpha (or NonUniform) into U[i].
void LinearRowAvx2(const TColor32* S, const int32_t* X0, const int32_t* X1, const int32_t* WX, int N, uint64_t* H,
                   uint32_t* U, uint32_t NonUniform);

// The vertical pass over whole groups of eight where all taps of a pixel
// share one alpha (< 256): Out[i] from H0[i], H1[i] with weights W0 + W1 =
// 256. Returns how many leading pixels it wrote; groups with a pixel that
// needs the alpha-weighted filter are left to Pixel(Ctx, i).
void LinearMixAvx2(const uint64_t* H0, const uint64_t* H1, const uint32_t* U0, const uint32_t* U1, uint32_t W0,
                   uint32_t W1, int N, TColor32* Out, TColor32 (*Pixel)(const void* Ctx, int i), const void* Ctx);

// ShiftByteHSL over whole groups of eight; returns how many pixels it did.
size_t ShiftByteHSLAvx2(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL);

}  // namespace gr32::detail
