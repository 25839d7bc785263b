#pragma once
// The box blur with truncated means behind the toolkit's blurred fills and
// text glows.
//
// One pass replaces every colour channel by floor(sum / (2R + 1)) over the
// 2R + 1 pixels centred on it along a row (row pass) or a column (column
// pass); positions beyond an end count as that end pixel. Alpha is never
// changed. The cost does not depend on the radius: a running sum per
// channel, one add and one subtract per pixel.
//
// Cost: for 2R + 1 <= 257 the sums fit 16-bit lanes and the division is an
// exact multiply-high (checked once per call for every possible sum), so a
// column pass takes 16 pixels per AVX-512 step (8 with AVX2, 2 with SSE2)
// and a row pass runs 4 rows (2 with SSE2) side by side. All passes and the grey step run as one sweep:
// rows pass through small rings (2R + 2 rows per column pass), so the
// picture is read and written once, never copied. Larger radii take the scalar loop.
// Measured (bench/lib/drawing_bench.cpp, 1920x1080, 2 row and 3 column
// passes plus the grey step, as KwBoxBlur does): 0.07-0.075x memcpy of the
// same bytes in the same run (CPU time) with AVX-512, 0.044-0.08x with
// AVX2, for radius 1 and 8 alike. No longer memory-bound: the AVX2 profile
// is 37% column passes (about 30 vector operations per 8 pixels and pass),
// 25% row passes (a serial running sum per group of four rows), 15%
// gathering rows into groups (most of it the picture's one read).

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Bitmap32.h"

namespace gr32 {

// RowPasses row passes, then ColumnPasses column passes, then (ThenGrey)
// MeanGrey over the picture; nothing at all for an empty bitmap or
// Radius <= 0.
void BoxBlur(TCustomBitmap32& Bmp, int32_t Radius, int32_t RowPasses, int32_t ColumnPasses, bool ThenGrey = false);

// Every pixel's R, G and B replaced by (R + G + B) div 3; alpha kept.
void MeanGrey(TColor32* P, size_t Count);

}  // namespace gr32
