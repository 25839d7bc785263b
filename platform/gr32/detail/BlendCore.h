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

#include "platform/gr32/Blend.h"
#include "platform/gr32/Color32.h"

namespace gr32::detail {

using gr32::Div255;

// F over an opaque B, source alpha Sa (0..255): the plain blend.
inline TColor32 OverOpaque(TColor32 F, uint32_t Sa, TColor32 B) { return 0xFF000000u | LerpRGB(F, B, Sa); }

// F over B when 0 < Sa < 255 and 0 < Da < 255: the general case. With
// Wf = 255*Sa and Wb = Da*(255-Sa):
//   Ra = round((Wf + Wb) / 255),  Rc = round((Fc*Wf + Bc*Wb) / (Wf + Wb)).
// The three divisions share one reciprocal in double precision: its error
// (below 1e-13 here) is far smaller than the distance of any non-half
// quotient from a rounding boundary (at least 1 / (2*65025)), and the 1e-9
// nudge lifts exact halves and whole numbers that fall a hair short.
inline TColor32 OverTranslucent(TColor32 F, uint32_t Sa, TColor32 B, uint32_t Da) {
  const uint32_t Wf = Sa * 255;
  const uint32_t Wb = Da * (255 - Sa);
  const uint32_t Den = Wf + Wb;
  const double Inv = 1.0 / double(Den);
  auto Ch = [&](int Sh) {
    const uint32_t N = ((F >> Sh) & 0xFFu) * Wf + ((B >> Sh) & 0xFFu) * Wb;
    return uint32_t(double(N) * Inv + (0.5 + 1e-9));
  };
  return (Div255(Den) << 24) | (Ch(16) << 16) | (Ch(8) << 8) | Ch(0);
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

// 0xAARRGGBB -> 0x00AA00RR00GG00BB: one channel per 16-bit lane.
inline uint64_t Spread(TColor32 P) {
  uint64_t X = P;
  X = (X | (X << 16)) & 0x0000FFFF0000FFFFull;
  return (X | (X << 8)) & 0x00FF00FF00FF00FFull;
}

// The alpha-weighted mean of four taps (P00, P01 on the first row, P10, P11
// on the second), WX and WY the weights 0..256 of the second column and row:
// Rc = round(sum(w*a*c) / sum(w*a)), Ra = round(sum(w*a) / 65536), halves up;
// where all four alphas agree (and are not 0) that is the plain weighted mean.
inline TColor32 Bilinear(TColor32 P00, TColor32 P01, TColor32 P10, TColor32 P11, uint32_t WX, uint32_t WY) {
  const uint32_t A00 = P00 >> 24, A01 = P01 >> 24, A10 = P10 >> 24, A11 = P11 >> 24;
  if (A00 == A01 && A00 == A10 && A00 == A11 && A00 != 0) {
    // The plain weighted mean, four channels at once: rows first in 16-bit
    // lanes (c0*(256-wx) + c1*wx <= 65280), then the column in 32-bit lanes.
    const uint64_t H0 = Spread(P00) * (256 - WX) + Spread(P01) * WX;
    const uint64_t H1 = Spread(P10) * (256 - WX) + Spread(P11) * WX;
    constexpr uint64_t kLanes = 0x0000FFFF0000FFFFull, kHalf = 0x0000800000008000ull;
    const uint64_t BR = ((H0 & kLanes) * (256 - WY) + (H1 & kLanes) * WY + kHalf) >> 16;
    const uint64_t G = (((H0 >> 16) & 0xFFFFu) * (256 - WY) + ((H1 >> 16) & 0xFFFFu) * WY + 0x8000u) >> 16;
    return (A00 << 24) | TColor32((BR >> 16) & 0xFF0000u) | TColor32(G << 8) | TColor32(BR & 0xFFu);
  }
  const uint32_t W11 = WX * WY;
  const uint32_t W10 = (256 - WX) * WY;
  const uint32_t W01 = WX * (256 - WY);
  const uint32_t W00 = 65536 - W11 - W10 - W01;
  const uint32_t V00 = W00 * A00, V01 = W01 * A01, V10 = W10 * A10, V11 = W11 * A11;
  const uint32_t A = V00 + V01 + V10 + V11;  // <= 255 * 65536
  if (A == 0) return 0;
  // One reciprocal for the three quotients: a quotient that is not a half
  // lies at least 1/(2A) >= 3e-8 from a rounding boundary, the double error
  // is below 1e-13, and the 1e-10 nudge lifts exact halves that fall short.
  const double Inv = 1.0 / double(A);
  auto Ch = [&](int Sh) {
    // sum(w*a*c) <= 255 * 255 * 65536 < 2^32.
    const uint32_t C = ((P00 >> Sh) & 0xFFu) * V00 + ((P01 >> Sh) & 0xFFu) * V01 + ((P10 >> Sh) & 0xFFu) * V10 +
                       ((P11 >> Sh) & 0xFFu) * V11;
    return uint32_t(double(C) * Inv + (0.5 + 1e-10));
  };
  return (((A + 32768u) >> 16) << 24) | (Ch(16) << 16) | (Ch(8) << 8) | Ch(0);
}

}  // namespace gr32::detail
