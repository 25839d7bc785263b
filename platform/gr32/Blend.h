#pragma once
// The one compositing core every drawing path uses: the exact straight-alpha
// "over" (formula in Bitmap32.h). Span functions take row pointers; nothing
// here calls through a pointer per pixel.
//
// Rounding: every result channel is the exact value of the formula rounded
// once to the nearest integer, halves up (in integers: with Wf = 255*Sa and
// Wb = Da*(255-Sa), Ra = round((Wf+Wb)/255) and Rc = round((Fc*Wf + Bc*Wb) /
// (Wf+Wb))). A master alpha or coverage M first turns Sa into
// round(Sa*M/255). Dividing by 255 never meets a half, so onto an opaque
// target this is exactly round((Fc*Sa + Bc*(255-Sa))/255) with alpha 255.
// Fast paths give the same values: Sa 0 leaves B, Sa 255 gives F, Da 0 gives
// F's colour with alpha Sa.

#include <cstddef>
#include <cstdint>

#include "platform/gr32/Color32.h"

namespace gr32 {

// F over B. Fast paths: F alpha 0 returns B; F alpha 255 returns F.
TColor32 BlendOver(TColor32 F, TColor32 B);
// F over B with F's alpha first scaled by M (0..255).
TColor32 BlendOverM(TColor32 F, TColor32 B, uint8_t M);
// Merge: the same operator (the two combine modes agree for straight alpha).
inline TColor32 MergeOver(TColor32 F, TColor32 B) { return BlendOver(F, B); }

// Spans -----------------------------------------------------------------
// Src[i] over Dst[i] for Count pixels, source alpha scaled by Master. Src
// and Dst are the same span or do not overlap (the vector forms read some
// pixels again after later ones were written).
// Cost (bench/gr32/bitmap32_bench.cpp, 1920x1080 mixed-alpha source, share
// of memcpy of the same bytes in the same run, CPU time, on a shared and
// busy machine, so +-20% from run to run): AVX-512 takes sixteen pixels per
// step, AVX2 eight (blocks of 32 wholly transparent or opaque sources
// skipped or copied); the channels are mixed by one byte multiply-add per
// channel pair. Onto an opaque target 0.53x with AVX-512 (master 255) and
// 0.45x (master 128), reading two frames and writing one. Onto a mixed-alpha
// target 0.16x with AVX-512 and 0.11-0.12x with AVX2 (1.6-1.7 ms): the
// lanes where a translucent source meets a translucent target need the
// exact over, a corrected single-precision division per channel; they are
// queued across groups and done sixteen (eight) at a time, so the division
// is paid once per sixteen such pixels rather than once per group that
// holds one. The vector units are the limit, not memory: the AVX2 group is
// about fifty instructions for eight pixels with no spills (the mix, the
// easy-lane masks, the queue), spread evenly with no hot spot, and the
// queued division takes a fifth of the time. SSE2 takes four pixels per
// step, the plain loop one.
void BlendLine(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master = 255);
// One colour over Count pixels.
void BlendColorLine(TColor32 Color, TColor32* Dst, int Count);
// One colour over Count pixels with per-pixel coverage 0..255 (rasteriser and
// text output).
void BlendColorCoverage(TColor32 Color, const uint8_t* Coverage, TColor32* Dst, int Count);
// Transparent-mode copy: pixels equal to Key are skipped, others copied.
void CopyLineKeyed(const TColor32* Src, TColor32* Dst, int Count, TColor32 Key);
// Count pixels set to Value (a copy, no blending).
void FillLine(TColor32* Dst, size_t Count, TColor32 Value);

// The shared pixel arithmetic: every x/255 in the library rounds here.

// round(x / 255) for 0 <= x <= 65535 (exact; 255 is odd, so no halves).
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// $00BBGGRR <-> $00RRGGBB: the byte swap between a window-system colour
// (COLORREF, TColor) and the RGB of a TColor32; the top byte is dropped.
constexpr uint32_t SwapRedBlue(uint32_t C) { return ((C >> 16) & 0xFFu) | (C & 0xFF00u) | ((C & 0xFFu) << 16); }

// a*b/255 rounded to nearest, exact for all byte inputs.
constexpr uint8_t MulDiv255(uint32_t a, uint32_t b) { return uint8_t(Div255(a * b)); }

// The plain constant-alpha mix of two channels: round((S*A + D*(255-A))/255).
constexpr uint32_t LerpChannel(uint32_t S, uint32_t D, uint32_t A) { return Div255(S * A + D * (255 - A)); }

// LerpChannel on R, G and B at once (two channels per 32-bit word); the
// result's alpha byte is 0.
constexpr TColor32 LerpRGB(TColor32 S, TColor32 D, uint32_t A) {
  const uint32_t IA = 255 - A;
  uint32_t RB = (S & 0x00FF00FFu) * A + (D & 0x00FF00FFu) * IA + 0x00800080u;
  RB = ((RB + ((RB >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t G = ((S >> 8) & 0xFFu) * A + ((D >> 8) & 0xFFu) * IA + 0x80u;
  G = ((G + (G >> 8)) >> 8) & 0xFFu;
  return RB | (G << 8);
}

}  // namespace gr32
