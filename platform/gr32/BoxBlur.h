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
// and a row pass runs 8 rows side by side with AVX-512 (4 with AVX2, 2 with
// SSE2). All passes and the grey step run as one sweep: rows pass through
// small rings (2R + 4 rows per column pass), so the picture is read and
// written once, never copied. Larger radii take the scalar loop.
// Measured (bench/lib/drawing_bench.cpp, 1920x1080, 2 row and 3 column
// passes plus the grey step, as KwBoxBlur does; best of several runs on a
// shared machine, CPU time): 2.3-2.5 ms against memcpy of the same bytes
// 0.21 ms in the same run, 0.085-0.09x memcpy at radius 1 and 0.08x at
// radius 8 with AVX-512 (0.06-0.075x before eight-row groups, two-row
// column steps and prefetching). What bounds it is cache traffic, not
// arithmetic: the profile is about 40% column passes (their sums and the
// rings live in L2; producing two rows per sweep over the sums gained 14%,
// while a third fewer vector operations per step gained nothing), 20% row
// passes and 20% gathering rows into groups, most of that the picture's
// one read. Tried and dropped, all slower: rings of 16-bit means (twice
// the bytes), the column passes band by band after an in-place row phase
// (strided reads), four rows per sweep (larger rings).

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
