#pragma once
// Inline pieces of the compositing core shared by the blend spans, the
// stretchers and the transformer. Private to platform/gr32.
//
// Rounding (the one rule every path follows): each result channel is the
// exact straight-alpha "over" of Blend.h computed in integers and rounded
// once to the nearest integer, halves up. Master alpha is applied first as
// Sa' = round(Sa * M / 255). With 255 odd, results that divide by 255 never
// sit on a half.

#include <cstdint>

#include "platform/gr32/Color32.h"

namespace gr32::detail {

// round(x / 255) for 0 <= x <= 65535.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// F over an opaque B, source alpha Sa (0..255): the plain blend. Two
// channels per 32-bit word, each 16-bit lane below 65536.
inline TColor32 OverOpaque(TColor32 F, uint32_t Sa, TColor32 B) {
  const uint32_t Ia = 255 - Sa;
  uint32_t rb = (F & 0x00FF00FFu) * Sa + (B & 0x00FF00FFu) * Ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = ((F >> 8) & 0xFFu) * Sa + ((B >> 8) & 0xFFu) * Ia + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xFFu;
  return 0xFF000000u | rb | (g << 8);
}

// F over B when 0 < Sa < 255 and 0 < Da < 255: the general case, one
// division per channel. With Wf = 255*Sa and Wb = Da*(255-Sa):
//   Ra = round((Wf + Wb) / 255),  Rc = round((Fc*Wf + Bc*Wb) / (Wf + Wb)).
inline TColor32 OverTranslucent(TColor32 F, uint32_t Sa, TColor32 B, uint32_t Da) {
  const uint32_t Wf = Sa * 255;
  const uint32_t Wb = Da * (255 - Sa);
  const uint32_t Den = Wf + Wb;
  const uint32_t Den2 = Den * 2;
  const uint32_t R = (2 * (((F >> 16) & 0xFFu) * Wf + ((B >> 16) & 0xFFu) * Wb) + Den) / Den2;
  const uint32_t G = (2 * (((F >> 8) & 0xFFu) * Wf + ((B >> 8) & 0xFFu) * Wb) + Den) / Den2;
  const uint32_t Bl = (2 * ((F & 0xFFu) * Wf + (B & 0xFFu) * Wb) + Den) / Den2;
  return (Div255(Den) << 24) | (R << 16) | (G << 8) | Bl;
}

// F (colour channels) with alpha Sa over B: every case with its fast path.
inline TColor32 OverA(TColor32 F, uint32_t Sa, TColor32 B) {
  if (Sa == 0) return B;
  if (Sa == 255) return F | 0xFF000000u;
  const uint32_t Da = B >> 24;
  if (Da == 255) return OverOpaque(F, Sa, B);
  if (Da == 0) return (F & 0x00FFFFFFu) | (Sa << 24);
  return OverTranslucent(F, Sa, B, Da);
}

inline TColor32 Over(TColor32 F, TColor32 B) { return OverA(F, F >> 24, B); }

// Sa scaled by master alpha M, rounded to nearest.
constexpr uint32_t ScaleAlpha(uint32_t Sa, uint32_t M) { return Div255(Sa * M); }

}  // namespace gr32::detail
