#pragma once
// The graphics library's integer HSL model on bytes, and the whole-picture
// shift built on it (the skin's hue/saturation/lightness setting).
//
// Hue, saturation and lightness are 0..255; greys have hue and saturation 0.
// The arithmetic is integer throughout (divisions truncate toward zero),
// so every path gives the same bytes.
//
// Cost of ShiftByteHSL: the plain loop is two divisions and a dozen
// branches per pixel; the AVX2 path takes eight pixels per step with the
// divisions done in single precision, exact because every quotient's
// denominator is at most 510 (a non-integer quotient lies at least 1/510
// from the next integer; single precision errs by under 2e-5 here); the
// saturation scale is a multiply, and the sector's channel order one byte
// shuffle from saturating packs. An AVX-512 form takes sixteen pixels per
// step. Measured (bench/lib/drawing_bench.cpp ApplyHSL, 1920x1080):
// 0.15x memcpy of the same bytes in the same run (CPU time) with AVX-512,
// 0.068-0.11x with AVX2; the profile is all arithmetic (about 75 vector
// operations and two divisions per group), not memory.

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Color32.h"

namespace gr32 {

void ByteRGBToHSL(TColor32 RGB, uint8_t& H, uint8_t& S, uint8_t& L);
// H, S, L and A are clamped to 0..255 first.
TColor32 ByteHSLToRGB(int32_t H, int32_t S, int32_t L, int32_t A = 255);

// Every pixel of P[0..Count) that is not fully transparent moved in byte
// HSL: hue + dH wrapping around 256, saturation + dS (dS <= 0: scaled by
// (100 + dS)%), lightness + dL, both clamped to 0..255; alpha kept.
void ShiftByteHSL(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL);

}  // namespace gr32
