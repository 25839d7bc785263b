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
// exact multiply-high (checked once per call for every possible sum; a bias
// the sums carry from their start spares the shift for every R up to 11
// and many more). A window moves on by one
// unpack and one multiply-add per register (the entering and leaving bytes
// side by side, weights 1 and -1), so no step shuffles across lanes. The
// row passes run on 16 rows side by side with AVX-512 (8 with AVX2, 2 with
// SSE2), 128 columns at a time through every pass, so the columns in flight
// stay in the first-level cache; 8x8 transposes in AVX2 registers take the
// rows in and out of column order. A column pass takes 16 pixels per
// AVX-512 step (8 with AVX2, 2 with SSE2), four rows per sweep over its
// sums. All passes and the grey step run as one sweep: rows pass through
// small rings (2R + 8 rows per column pass), so the picture is read and
// written once, never copied; only the last pass writes alpha (from the
// row it replaces) and the grey step (on the packed means in registers).
// Larger radii take the scalar loop.
// Measured (bench/lib/drawing_bench.cpp, 1920x1080, 2 row and 3 column
// passes plus the grey step, as KwBoxBlur does; CPU time, median of 3, on a
// shared two-core machine under a load of about 5, memcpy of the same bytes
// in the same run): 1.58 ms at radius 1 and 1.79 ms at radius 8 against
// memcpy 0.202 ms, 0.128x and 0.113x memcpy with AVX-512; on the AVX2 paths
// 1.87 and 1.95 ms, 0.108x and 0.104x (busier runs: up to 2.1 and 2.4 ms
// against 0.25-0.3 ms). Before byte-pair sums, sixteen-row groups, row
// passes block by block, four-row column steps and alpha and grey only in
// the last pass: 2.28 and 2.54 ms against 0.21 ms, 0.09x and 0.08x.
// What bounds it is mostly vector arithmetic (a column step runs hardly
// faster on rows that fit the first-level cache than on the picture's):
// profile at radius 8 (shares of the blur's time) column passes 54%, row
// passes 18%, taking the rows into column order 15% (most of it the
// picture's one read), out of it 10%; at radius 1 47%, 20%, 20% and 9%.
// Tried and dropped, all slower: column passes down narrow vertical strips
// with their sums in registers (also with the rings stored strip by strip:
// rows leave the first-level cache between batches), blue/red and
// green/alpha halves by masks and shifts instead of byte unpacks, 16-bit
// means in the rings, prefetching the picture a block ahead (no gain).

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
