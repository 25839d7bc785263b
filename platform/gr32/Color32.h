#pragma once
// 32-bit colours: TColor32 is $AARRGGBB with straight (not premultiplied)
// alpha, stored in memory as the bytes B, G, R, A. TColor is the window
// system's $00BBGGRR with system colours ($80000000 | index) above.

#include <cstdint>

#include "platform/rtl/Types.h"

namespace gr32 {

using rtl::TColor;
using TColor32 = uint32_t;
using TFloat = double;
using TFixed = int32_t;  // 16.16 fixed point

union TColor32Entry {
  TColor32 ARGB;
  struct {
    uint8_t B, G, R, A;
  };
  uint8_t Planes[4];
};
static_assert(sizeof(TColor32Entry) == 4);

constexpr TColor32 Color32(uint8_t R, uint8_t G, uint8_t B, uint8_t A = 255) {
  return (TColor32(A) << 24) | (TColor32(R) << 16) | (TColor32(G) << 8) | B;
}
// A window-system colour (system colours resolved through the fixed table of
// ColorToRGB) as an opaque TColor32.
TColor32 Color32(TColor WinColor);
// The RGB part of a TColor32 as a window-system colour; alpha is dropped.
TColor WinColor(TColor32 Color32);

constexpr uint8_t AlphaComponent(TColor32 C) { return uint8_t(C >> 24); }
constexpr uint8_t RedComponent(TColor32 C) { return uint8_t(C >> 16); }
constexpr uint8_t GreenComponent(TColor32 C) { return uint8_t(C >> 8); }
constexpr uint8_t BlueComponent(TColor32 C) { return uint8_t(C); }
constexpr TColor32 SetAlpha(TColor32 C, uint8_t A) { return (C & 0x00FFFFFFu) | (TColor32(A) << 24); }

// Luminance 0..255: (R*61 + G*174 + B*21) div 256.
constexpr int Intensity(TColor32 C) {
  return (RedComponent(C) * 61 + GreenComponent(C) * 174 + BlueComponent(C) * 21) >> 8;
}
// The colour with R, G and B replaced by its Intensity; alpha kept.
constexpr TColor32 ColorToGrayscale(TColor32 C) {
  const uint8_t I = uint8_t(Intensity(C));
  return Color32(I, I, I, AlphaComponent(C));
}
constexpr TColor32 Gray32(uint8_t I, uint8_t A = 255) { return Color32(I, I, I, A); }

// System colours: the window system's colour indices and a fixed table of
// their usual values; ColorToRGB resolves a TColor to plain $00BBGGRR.
constexpr TColor clSystemColor = TColor(0x80000000u);
TColor ColorToRGB(TColor C);
uint32_t GetSysColorValue(int Index);  // $00BBGGRR for COLOR_* indices 0..30

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clGray32 = 0xFF7F7F7Fu;
constexpr TColor32 clRed32 = 0xFFFF0000u;
constexpr TColor32 clLime32 = 0xFF00FF00u;
constexpr TColor32 clBlue32 = 0xFF0000FFu;
constexpr TColor32 clYellow32 = 0xFFFFFF00u;
constexpr TColor32 clFuchsia32 = 0xFFFF00FFu;
constexpr TColor32 clAqua32 = 0xFF00FFFFu;
constexpr TColor32 clTransparent32 = 0x00000000u;
constexpr TColor32 clWhite32Transparent = 0x00FFFFFFu;

struct TFloatPoint {
  TFloat X = 0;
  TFloat Y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};
inline TFloatPoint FloatPoint(TFloat X, TFloat Y) { return {X, Y}; }

struct TFloatRect {
  TFloat Left = 0, Top = 0, Right = 0, Bottom = 0;
  TFloat Width() const { return Right - Left; }
  TFloat Height() const { return Bottom - Top; }
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};
inline TFloatRect FloatRect(TFloat L, TFloat T, TFloat R, TFloat B) { return {L, T, R, B}; }
inline TFloatRect FloatRect(const rtl::TRect& R) { return {TFloat(R.Left), TFloat(R.Top), TFloat(R.Right), TFloat(R.Bottom)}; }

constexpr TFixed FixedOne = 0x10000;
constexpr TFixed Fixed(double V) { return TFixed(V * 65536.0); }

}  // namespace gr32
