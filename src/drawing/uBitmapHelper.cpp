/*
 * Provides pixel helpers: an HSB shift of single colours or whole bitmaps, fading the right and
 * bottom edges of a picture into its average colour, and conversion between vcl bitmaps and
 * TBitmap32. The TBitmap32 routines do the work. The vcl::TBitmap overloads set a pixel format,
 * convert to TBitmap32, call them and convert back into the same bitmap. The device-context
 * overloads reach their results with GDI fills, block transfers and AlphaBlend. TTransitionRamp is
 * the alpha schedule that both vertical transitions share.
 */
#include "src/drawing/uBitmapHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextOutput.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Bitmap.h"

namespace riduze {

using namespace gr32;

namespace {

uint8_t ClampByte(int64_t V) { return uint8_t(std::clamp<int64_t>(V, 0, 255)); }

// Constant-alpha blend; the target keeps its alpha.
inline TColor32 BlendConst(TColor32 S, TColor32 D, uint32_t A) { return (D & 0xFF000000u) | LerpRGB(S, D, A); }

// The shift of MakeHSBColor on bytes; s and b already on the -255..255 scale.
inline void ShiftHSB(uint8_t& R, uint8_t& G, uint8_t& B, int32_t h, int32_t s, int32_t b) {
  // Brightness is applied before the hue and saturation change when saturation is positive, and
  // after it otherwise.
  if (s > 0 && b != 0) SetBright(R, G, B, b);
  SetHueAndSaturation(R, G, B, s, h);
  if (s <= 0 && b != 0) SetBright(R, G, B, b);
}

// Maps a percentage onto the -255..255 scale and truncates: 50 gives 127, and -100 gives -255.
int32_t PercentTo255(int32_t V) { return int32_t(std::clamp<int64_t>(int64_t(V) * 255 / 100, INT32_MIN, INT32_MAX)); }

}  // namespace

// --- Channel helpers ----------------------------------------------------------------

void CheckRGB(int32_t& Value) { Value = std::clamp(Value, 0, 255); }

void SwapRGB(int32_t& A, int32_t& B) { std::swap(A, B); }

// The integers arrive in blue, green, red order and are cut to their low byte, not clamped.
void AssignRGB(uint8_t& R, uint8_t& G, uint8_t& B, int32_t intB, int32_t intG, int32_t intR) {
  R = uint8_t(intR);
  G = uint8_t(intG);
  B = uint8_t(intB);
}

// --- HSB shift --------------------------------------------------------------------------

void SetBright(uint8_t& R, uint8_t& G, uint8_t& B, int32_t bValue) {
  // Beyond +-255 every channel is already at its end: the same result.
  const int64_t b = std::clamp(bValue, -255, 255);
  auto One = [b](uint8_t& C) {
    int64_t c = C;
    // A positive b moves the channel that share of the way to 255, and a negative b that share
    // toward 0: with C = 100, b = 128 gives 177 and b = -128 gives 50.
    if (b > 0) c += b * (255 - c) / 255;
    else if (b < 0) c += b * c / 255;
    C = ClampByte(c);
  };
  One(R);
  One(G);
  One(B);
}

void SetHueAndSaturation(uint8_t& R, uint8_t& G, uint8_t& B, int32_t sValue, int32_t hValue) {
  const int32_t iR = R, iG = G, iB = B;
  int32_t r = iR, g = iG, b = iB;
  // Three swaps sort the channels in descending order, so hi and lo are the largest and smallest.
  if (r < g) std::swap(r, g);
  if (r < b) std::swap(r, b);
  if (g < b) std::swap(g, b);
  const int32_t hi = r, lo = b;
  const int32_t delta = hi - lo;
  if (delta == 0) return;  // a grey has no hue to turn
  const int32_t entire = hi + lo;
  const int32_t L = entire / 2;
  // S is the HSL saturation on 0..255 and L the lightness: for 200, 100, 50 these are 153 and 125.
  const int32_t S = entire > 255 ? delta * 255 / (510 - entire) : delta * 255 / entire;

  int32_t c1 = iR, c2 = iG, c3 = iB;
  // Any turn is reduced to 0..359 first, so no size of it overflows.
  const int32_t Turn = hValue % 360;
  if (hValue != 0) {
    int32_t H;
    // H is the hue in degrees, measured from the channel that holds hi.
    if (iR == hi) H = (iG - iB) * 60 / delta;
    else if (iG == hi) H = (iB - iR) * 60 / delta + 120;
    else H = (iR - iG) * 60 / delta + 240;
    H = ((H + Turn) % 360 + 360) % 360;
    const int32_t sector = H / 60;
    int32_t extra = H % 60;
    if (sector % 2 == 1) extra = 60 - extra;
    extra = (extra * 255 + 30) / 60;
    // Only the middle channel is rebuilt from the turned hue, S and L; hi and lo are reused.
    // Example: 200, 100, 50 turned by 120 gives H 140, sector 2, mid 102, then 100 after the
    // lightness step, and the swaps give 50, 200, 100.
    int32_t mid = extra - (255 - S) * (extra - 128) / 255;
    const int32_t Lum = L - 128;
    if (Lum > 0) mid = (Lum * (255 - mid) + 64) / 128 + mid;
    if (Lum < 0) mid = mid * Lum / 128 + mid;
    mid = std::clamp(mid, 0, 255);
    c1 = hi;
    c2 = mid;
    c3 = lo;
    switch (sector) {
      case 1: std::swap(c1, c2); break;
      case 2: std::swap(c1, c3); std::swap(c2, c3); break;
      case 3: std::swap(c1, c3); break;
      case 4: std::swap(c1, c2); std::swap(c2, c3); break;
      case 5: std::swap(c2, c3); break;
      default: break;
    }
  }
  if (sValue != 0) {
    int64_t sv = sValue;
    if (sv > 0) {
      // A positive amount becomes a gain of 65025 / d - 255: with sv 100 and S 153, d is 155 and
      // the gain is 164. Because delta is not 0, S is at least 1, so d is never 0.
      const int64_t d = sv + S >= 255 ? S : 255 - sv;
      sv = 65025 / d - 255;
    }
    // Each channel moves away from L by the gain, or toward L for a negative amount; -255 sets
    // every channel exactly to L.
    auto One = [sv, L](int32_t& C) { C = ClampByte(C + sv * (C - L) / 255); };
    One(c1);
    One(c2);
    One(c3);
  }
  R = uint8_t(c1);
  G = uint8_t(c2);
  B = uint8_t(c3);
}

void MakeHSBColor(TColor Source, int32_t hValue, int32_t sValue, int32_t bValue, TColor& DestColor) {
  const uint32_t V = uint32_t(Source);
  // TColor holds red in the low byte and blue in the third byte; the top byte is dropped and comes
  // back as 0.
  uint8_t R = uint8_t(V), G = uint8_t(V >> 8), B = uint8_t(V >> 16);
  ShiftHSB(R, G, B, hValue, PercentTo255(sValue), PercentTo255(bValue));
  DestColor = TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16));
}

void GdipHSBAdjustment(TBitmap32* Bmp, int32_t hValue, int32_t sValue, int32_t bValue) {
  if (Bmp == nullptr || Bmp->Empty()) return;
  if (hValue == 0 && sValue == 0 && bValue == 0) return;
  const int32_t s = PercentTo255(sValue), b = PercentTo255(bValue);
  TColor32* P = Bmp->Bits();
  const size_t N = size_t(Bmp->Width()) * size_t(Bmp->Height());
  TColor32 LastIn = 0, LastOut = 0;
  bool HaveLast = false;
  for (size_t i = 0; i < N; ++i) {
    const TColor32 C = P[i];
    // A run of equal pixels reuses the last result instead of being shifted again; alpha carries
    // over because only R, G and B change.
    if (HaveLast && C == LastIn) {
      P[i] = LastOut;
      continue;
    }
    TColor32Entry E{C};
    ShiftHSB(E.R, E.G, E.B, hValue, s, b);
    P[i] = E.ARGB;
    LastIn = C;
    LastOut = E.ARGB;
    HaveLast = true;
  }
  Bmp->Changed();
}

// --- Edge fading ------------------------------------------------------------------------

void DrawBKImageCross(TBitmap32* Dst, const TBitmap32* Src, const TRect& rc, TColor AverageColor) {
  if (Dst == nullptr || Src == nullptr || rc.IsEmpty()) return;
  // n is the shorter side. The source alpha falls from 255 at rc's top-left corner with the
  // distance from that corner, and the distance stops at n - 1. Example: n = 4 gives 255 at the
  // corner and 64 three pixels away.
  const int32_t n = std::min(rc.Width(), rc.Height());
  const double Step = 255.0 / n;
  const TColor32 Avg = Color32(AverageColor);
  for (int32_t d = 0; d < rc.Height(); ++d) {
    const int32_t y = rc.Top + d;
    if (y < 0 || y >= Dst->Height()) continue;
    for (int32_t b = 0; b < rc.Width(); ++b) {
      const int32_t x = rc.Left + b;
      if (x < 0 || x >= Dst->Width()) continue;
      const double Dist = std::min(std::sqrt(double(b) * b + double(d) * d), double(n - 1));
      const uint32_t A = uint32_t(255 - int32_t(std::nearbyint(Dist * Step)));
      const bool InSrc = x < Src->Width() && y < Src->Height();
      Dst->SetPixel(x, y, InSrc ? BlendConst(Src->Pixel(x, y), Avg, A) : Avg);  // Avg is opaque
    }
  }
  Dst->Changed();
}

namespace {

// The alpha of each row of a vertical transition: from the larger
// transparency's alpha to the smaller one's (or back, when fading), in
// even steps over the rows.
struct TTransitionRamp {
  int32_t Lo, Hi, Rows;
  bool Fading;
  double Step;
  TTransitionRamp(int32_t nEndTransparent, int32_t nBeginTransparent, int32_t ARows) : Rows(ARows) {
    const int32_t Begin = std::clamp(nBeginTransparent, 0, 100);
    const int32_t End = std::clamp(nEndTransparent, 0, 100);
    // Example: begin 0 and end 100 give Lo 0, Hi 255 and a fading ramp; over 5 rows the alphas are
    // 255, 204, 153, 102 and 51.
    Lo = (100 - std::max(Begin, End)) * 255 / 100;
    Hi = 255 - std::min(Begin, End) * 255 / 100;
    Fading = Begin < End;
    Step = Rows > 0 ? double(Hi - Lo) / Rows : 0;
  }
  int32_t First() const { return Fading ? Hi : Lo; }
  int32_t AlphaOfRow(int32_t Row) const {
    const int32_t k = int32_t(std::nearbyint(Row * Step));
    return Fading ? Hi - k : Lo + k;
  }
};

}  // namespace

int32_t DrawVerticalTransition(TBitmap32* Dst, const TBitmap32* Src, const TRect& rc, int32_t nEndTransparent,
                               int32_t nBeginTransparent) {
  const TTransitionRamp Ramp(nEndTransparent, nBeginTransparent, rc.Height());
  // No rows: nothing to spread the change over, and nothing to draw.
  if (Ramp.Rows <= 0 || Dst == nullptr || Src == nullptr) return Ramp.First();
  int32_t Alpha = Ramp.First();
  // Columns are clipped to both widths. Rows outside either bitmap are skipped, but the alpha
  // still advances with them.
  const int32_t X0 = std::max({rc.Left, 0}), X1 = std::min({rc.Right, Dst->Width(), Src->Width()});
  for (int32_t c = 0; c < Ramp.Rows; ++c) {
    Alpha = Ramp.AlphaOfRow(c);
    const int32_t y = rc.Top + c;
    if (y < 0 || y >= Dst->Height() || y >= Src->Height()) continue;
    const TColor32* S = Src->ScanLine(y);
    TColor32* D = Dst->ScanLine(y);
    for (int32_t x = X0; x < X1; ++x) D[x] = BlendConst(S[x], D[x], uint32_t(Alpha));
  }
  Dst->Changed();
  // Returns the alpha of the last row of rc.
  return Alpha;
}

void MakeBmp(TBitmap32* BmpIn, TColor& AverageColor, TSmoothSides /*Sides*/) {
  AverageColor = 0;
  if (BmpIn == nullptr || BmpIn->Empty()) return;
  TBitmap32& Pic = *BmpIn;
  const int32_t W = Pic.Width(), H = Pic.Height();
  const size_t N = size_t(W) * size_t(H);
  // The picture as 24 bits: alpha is gone.
  TColor32* P = Pic.Bits();
  uint64_t SR = 0, SG = 0, SB = 0;
  for (size_t i = 0; i < N; ++i) {
    // The alpha byte is forced opaque in the caller's bitmap before averaging.
    P[i] |= 0xFF000000u;
    SR += RedComponent(P[i]);
    SG += GreenComponent(P[i]);
    SB += BlueComponent(P[i]);
  }
  // Each channel of the average is the truncated mean over all pixels.
  AverageColor = TColor(uint32_t(SR / N) | (uint32_t(SG / N) << 8) | (uint32_t(SB / N) << 16));
  const TColor32 Avg = Color32(AverageColor);

  // The band is the library's 100 pixels, or the shorter side of a smaller
  // picture, so that nothing is read outside it.
  const int32_t O = std::min({m_nOverRegio, W, H});
  TBitmap32 Out;
  Out.SetSize(W, H);
  // The part above and to the left of the bands is copied unchanged.
  for (int32_t y = 0; y < H - O; ++y) std::copy_n(Pic.ScanLine(y), W - O, Out.ScanLine(y));
  DrawBKImageCross(&Out, &Pic, {W - O, H - O, W, H}, AverageColor);
  // Right band: column by column.
  const double Step = 255.0 / O;
  for (int32_t i = 0; i < O; ++i) {
    // The band's left column keeps the picture at alpha 255; with O = 100 the rightmost column
    // gets 255 - 252 = 3.
    const uint32_t A = uint32_t(255 - int32_t(std::nearbyint(i * Step)));
    const int32_t x = W - O + i;
    for (int32_t y = 0; y < H - O; ++y) Out.SetPixel(x, y, BlendConst(Pic.Pixel(x, y), Avg, A));
  }
  // Bottom band: row by row.
  Out.FillRectS(0, H - O, W - O, H, Avg);
  DrawVerticalTransition(&Out, &Pic, {0, H - O, W - O, H}, 100, 0);

  {
    rtl::TUpdateGuard update(Pic);
    // Out replaces the pixels in place, so BmpIn keeps its size.
    std::copy_n(Out.Bits(), N, Pic.Bits());
  }
  Pic.Changed();
}

// --- Device contexts and platform bitmaps ------------------------------------------------

namespace {

// One constant-alpha blend of a block of dcSrc onto the same block of dcDes.
void BlendBlock(win::HDC dcDes, win::HDC dcSrc, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Alpha) {
  win::BLENDFUNCTION Bf;
  Bf.SourceConstantAlpha = uint8_t(std::clamp(Alpha, 0, 255));
  win::AlphaBlend(dcDes, X, Y, W, H, dcSrc, X, Y, W, H, Bf);
}

}  // namespace

void BitmapToBitmap32(vcl::TBitmap& Src, TBitmap32& Dst) {
  const int32_t W = Src.Width(), H = Src.Height();
  Dst.SetSize(W, H);
  const bool Rgb = Src.PixelFormat() == vcl::pf24bit;
  for (int32_t y = 0; y < H; ++y) {
    const uint8_t* Row = Src.ScanLine(y);
    TColor32* D = Dst.ScanLine(y);
    if (Rgb) {
      // 24-bit rows store blue, green, red bytes; any other format is copied four bytes per pixel.
      for (int32_t x = 0; x < W; ++x, Row += 3) D[x] = Color32(Row[2], Row[1], Row[0]);
    } else {
      std::memcpy(D, Row, size_t(W) * 4);
    }
  }
}

// Dst is written at Src's size without being resized, so the two must match; a 24-bit target loses
// the alpha byte.
void Bitmap32ToBitmap(const TBitmap32& Src, vcl::TBitmap& Dst) {
  const int32_t W = Src.Width(), H = Src.Height();
  const bool Rgb = Dst.PixelFormat() == vcl::pf24bit;
  for (int32_t y = 0; y < H; ++y) {
    uint8_t* Row = Dst.ScanLine(y);
    const TColor32* S = Src.ScanLine(y);
    if (Rgb) {
      for (int32_t x = 0; x < W; ++x, Row += 3) {
        Row[0] = BlueComponent(S[x]);
        Row[1] = GreenComponent(S[x]);
        Row[2] = RedComponent(S[x]);
      }
    } else {
      std::memcpy(Row, S, size_t(W) * 4);
    }
  }
}

void FillSolidRect(win::HDC DC, int32_t x, int32_t y, int32_t cx, int32_t cy, win::COLORREF clr) {
  const win::RECT R{x, y, int32_t(int64_t(x) + cx), int32_t(int64_t(y) + cy)};
  win::SetBkColor(DC, clr);
  // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour.
  win::ExtTextOut(DC, 0, 0, win::ETO_OPAQUE, &R, nullptr, 0, nullptr);
}

void DrawBKImageCross(win::HDC dcDes, win::HDC dcSrc, const TRect& rc, TColor AverageColor) {
  if (rc.IsEmpty()) return;
  // The fill puts the average into the target first, so the faded pixels blend toward it.
  FillSolidRect(dcDes, rc.Left, rc.Top, rc.Width(), rc.Height(), win::COLORREF(ColorToRGB(AverageColor)));
  // The square of both contexts is copied into memory, faded there and
  // copied back: four block transfers instead of a blend call per pixel.
  // The result is that of a constant-alpha AlphaBlend of each pixel: source
  // pixels outside the source bitmap (left at both fill values by the two
  // reads) leave the target alone, and the clip applies on the way back.
  const int32_t W = rc.Width(), H = rc.Height();
  TBitmap32 S, S2, D;
  S.SetSize(W, H);
  S2.SetSize(W, H);
  D.SetSize(W, H);
  S2.Clear(0xFFFFFFFFu);
  {
    const win::TBitmapDC SDc(&S), S2Dc(&S2), DDc(&D);
    win::BitBlt(SDc.Handle(), 0, 0, W, H, dcSrc, rc.Left, rc.Top, win::SRCCOPY);
    win::BitBlt(S2Dc.Handle(), 0, 0, W, H, dcSrc, rc.Left, rc.Top, win::SRCCOPY);
    win::BitBlt(DDc.Handle(), 0, 0, W, H, dcDes, rc.Left, rc.Top, win::SRCCOPY);
  }
  const int32_t n = std::min(W, H);
  const double Step = 255.0 / n;
  for (int32_t d = 0; d < H; ++d) {
    const TColor32* SR = S.ScanLine(d);
    const TColor32* SR2 = S2.ScanLine(d);
    TColor32* DR = D.ScanLine(d);
    for (int32_t b = 0; b < W; ++b) {
      if (SR[b] != SR2[b]) continue;
      const double Dist = std::min(std::sqrt(double(b) * b + double(d) * d), double(n - 1));
      const uint32_t A = uint32_t(std::clamp(255 - int32_t(std::nearbyint(Dist * Step)), 0, 255));
      // The alpha channel is blended the same way as the colour channels.
      if (A == 255) DR[b] = SR[b];
      else if (A != 0) DR[b] = LerpRGB(SR[b], DR[b], A) | (LerpChannel(SR[b] >> 24, DR[b] >> 24, A) << 24);
    }
  }
  const win::TBitmapDC DDc(&D);
  win::BitBlt(dcDes, rc.Left, rc.Top, W, H, DDc.Handle(), 0, 0, win::SRCCOPY);
}

int32_t DrawVerticalTransition(win::HDC dcDes, win::HDC dcSrc, const TRect& rc, int32_t nEndTransparent,
                               int32_t nBeginTransparent) {
  const TTransitionRamp Ramp(nEndTransparent, nBeginTransparent, rc.Height());
  int32_t Alpha = Ramp.First();
  for (int32_t c = 0; c < Ramp.Rows; ++c) {
    Alpha = Ramp.AlphaOfRow(c);
    // Makes one AlphaBlend per row, one pixel high, at that row's alpha.
    if (rc.Width() > 0) BlendBlock(dcDes, dcSrc, rc.Left, rc.Top + c, rc.Width(), 1, Alpha);
  }
  return Alpha;
}

void MakeBmp(vcl::TBitmap* BmpIn, TColor& AverageColor, TSmoothSides Sides) {
  AverageColor = 0;
  if (BmpIn == nullptr) return;
  // The 24-bit format is set before the empty test, so the conversion reads three bytes per pixel.
  BmpIn->SetPixelFormat(vcl::pf24bit);
  if (BmpIn->Empty()) return;
  TBitmap32 Pic;
  BitmapToBitmap32(*BmpIn, Pic);
  MakeBmp(&Pic, AverageColor, Sides);
  Bitmap32ToBitmap(Pic, *BmpIn);
}

void GdipHSBAdjustment(vcl::TBitmap* Bmp, int32_t hValue, int32_t sValue, int32_t bValue) {
  if (Bmp == nullptr) return;
  if (hValue == 0 && sValue == 0 && bValue == 0) return;
  // A 32-bit format keeps the alpha byte through both conversions.
  Bmp->SetPixelFormat(vcl::pf32bit);
  if (Bmp->Empty()) return;
  TBitmap32 Pic;
  BitmapToBitmap32(*Bmp, Pic);
  GdipHSBAdjustment(&Pic, hValue, sValue, bValue);
  Bitmap32ToBitmap(Pic, *Bmp);
}

}  // namespace riduze
