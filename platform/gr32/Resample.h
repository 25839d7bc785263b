#pragma once
// Stretching one bitmap's rectangle onto another's: the engine behind
// TCustomBitmap32::Draw(DstRect, SrcRect, Src). Private to platform/gr32 (the
// public entry points are the Draw methods and Transform).
//
// Sampling, with i the destination column inside DstRect and W the widths:
//   nearest  source column SrcRect.Left + floor((i + 0.5) * SrcW / DstW): the
//            destination pixel centre maps into the source pixel it lands in.
//   linear   bilinear around u = (i + 0.5) * SrcW / DstW - 0.5, neighbours
//            clamped to SrcRect (no bleeding from outside it); 8-bit weights.
//   draft    a box filter (the mean of the source pixels each destination
//            pixel covers) when neither side grows, linear otherwise.
// Cost (bench/gr32/bitmap32_bench.cpp, 800x600 onto 1920x1080, share of
// memcpy of the target's bytes in the same run, CPU time):
//   nearest  a copy gathers each source row once into its first target row
//            and copies it into the rows that repeat it: 0.6-0.8x; blended
//            0.2-0.55x (the blend span; opaque source blocks are copied).
//   linear   a horizontal pass once per source row (kept for the ~1.8
//            target rows that share it when enlarging), a vertical pass
//            per target row; in a pixel whose four taps share one alpha
//            the plain weighted mean, otherwise the alpha-weighted filter
//            for the whole vector group it falls in (exact 32-bit vertical
//            sums from per-row horizontal sums made only while rows do not
//            all share one alpha; quotients estimated in single precision
//            and corrected in integers; same bytes as the scalar Bilinear).
//            AVX-512, sixteen columns per step: a group's taps come from
//            one load of sixteen source pixels and two in-register
//            permutes, weighted by one unsigned-by-signed byte multiply-add
//            per channel pair; the horizontal sums are kept as offset byte
//            planes so the vertical mean is one multiply-add per row pair.
//            Opaque 0.65-1.2 ms, 0.2-0.3x copied, 0.18-0.24x blended (57%
//            vertical pass, 39% horizontal); a picture with alpha changing
//            every few pixels 1.6-2.2 ms, 0.11-0.15x copied, 0.07-0.11x
//            blended (65% vertical pass, nearly all of it the weighted
//            filter's 32-bit multiplies and quotient corrections, 34%
//            horizontal with its sums); the spread is the load of the
//            shared machine. AVX2, eight per step (the same taps by one
//            load and permutes): opaque 0.2x, mixed alpha 0.074x copied
//            (2.6-2.8 ms; the weighted filter 57%, its 32-bit vertical
//            sums and remainders; the horizontal pass 24%). AVX2 has no
//            unsigned conversion, so the quotient converts C whole where
//            A < 2^23 (then C < 2^31) and C >> 1 elsewhere, which keeps
//            the estimate one-sided. Rows where over a quarter of the
//            groups need the weighted filter take it for every group:
//            choosing per group mispredicted more than the filter costs.
//            SSE2 takes pixels whose taps differ in alpha one at a time:
//            0.05x and 0.012x.
// Filters weight colours by alpha (as if premultiplied), so transparent
// pixels lend no colour: Rc = round(sum(w*a*c) / sum(w*a)),
// Ra = round(sum(w*a) / sum(w)), halves up; where every tap has the same
// alpha this is the plain weighted mean.

#include <cstdint>

#include "platform/gr32/Bitmap32.h"

namespace gr32::detail {

// How one row of finished source pixels combines with the target row; chosen
// once per call from the source's draw mode, applied per row.
struct TRowCombine {
  enum TOp : uint8_t { Copy, Blend, Keyed, None } Op = Copy;
  uint8_t Master = 255;  // Blend: master alpha
  TColor32 Key = 0;      // Keyed: the skipped value
};
TRowCombine RowCombineFor(const TCustomBitmap32& Src);
void CombineRow(const TRowCombine& C, const TColor32* Src, TColor32* Dst, int Count);

// Stretches Src's SrcRect (inside Src, not empty) onto DstRect; only the
// pixels inside DstClip (inside Dst and DstRect, not empty) are written.
void StretchTransfer(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& DstClip, const TCustomBitmap32& Src,
                     const TRect& SrcRect, TResamplerKind Kind, const TRowCombine& C);

// A per-thread scratch row of at least Count pixels (grows, never shrinks).
TColor32* ScratchRow(int Slot, size_t Count);

}  // namespace gr32::detail
