// PatBlt, BitBlt, StretchBlt, AlphaBlend and TransparentBlt.
//
// Every transfer is set up the same way: the destination rectangle in
// bitmap pixels, cut to the clip's bounding box; for each destination
// column and row the source column and row it samples (nearest pixel, -1
// outside the source bitmap), computed once per call; then one loop per
// clip rectangle with the pixel operation chosen before it.

#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"
#include "platform/gr32/Blend.h"

namespace win {

using namespace detail;

namespace {

constexpr uint32_t Rop3Of(DWORD Rop) { return (Rop >> 16) & 0xFF; }

// Every channel times M / 255, rounded to nearest.
inline TColor32 MulPixel(TColor32 P, uint32_t M) { return gr32::LerpRGB(P, 0, M) | (gr32::Div255((P >> 24) * M) << 24); }

// S * C / 255 + D * (255 - C) / 255 on every channel, rounded to nearest.
inline TColor32 LerpPixel(TColor32 S, TColor32 D, uint32_t C) {
  return gr32::LerpRGB(S, D, C) | (gr32::LerpChannel(S >> 24, D >> 24, C) << 24);
}
constexpr bool UsesSource(uint32_t R) { return ((R >> 2) & 0x33) != (R & 0x33); }
constexpr bool UsesPattern(uint32_t R) { return ((R >> 4) & 0x0F) != (R & 0x0F); }

int32_t PositiveMod(int64_t A, int32_t M) {
  const int64_t r = A % M;
  return int32_t(r < 0 ? r + M : r);
}

// The brush colour at a pixel, for raster operations.
TColor32 PatternAt(const TPaint& P, int32_t X, int32_t Y) {
  switch (P.Kind) {
    case TPaint::Solid: return P.Color;
    case TPaint::Hatch: {
      const int hx = PositiveMod(int64_t(X) - P.Origin.X, 8), hy = PositiveMod(int64_t(Y) - P.Origin.Y, 8);
      bool on;
      switch (P.HatchStyle) {
        case HS_HORIZONTAL: on = hy == 0; break;
        case HS_VERTICAL: on = hx == 0; break;
        case HS_FDIAGONAL: on = hx == hy; break;
        case HS_BDIAGONAL: on = hx == 7 - hy; break;
        case HS_CROSS: on = hx == 0 || hy == 0; break;
        default: on = hx == hy || hx == 7 - hy; break;
      }
      return on ? P.Color : P.Back;
    }
    case TPaint::Pattern: {
      const gr32::TBitmap32& b = *P.PatternBits;
      return b.Pixel(PositiveMod(int64_t(X) - P.Origin.X, b.Width()), PositiveMod(int64_t(Y) - P.Origin.Y, b.Height())) |
             0xFF000000u;
    }
    default: return 0xFF000000u;  // a null brush acts as black
  }
}

// One source axis sampled by the destination's pixels.
struct TAxisMap {
  int32_t First = 0;            // first destination pixel mapped
  std::vector<int32_t> Source;  // source pixel per destination pixel, -1 outside the source
};

// Destination [D0, D1) samples source [S0, S1) (both non-empty), mirrored
// when asked; only destination pixels [C0, C1) are mapped. Source pixels
// must lie in [0, Limit); they are stored minus Origin.
void MapAxis(int64_t D0, int64_t D1, int64_t S0, int64_t S1, bool Mirror, int32_t C0, int32_t C1, int32_t Limit,
             int32_t Origin, TAxisMap& Out) {
  const int64_t dw = D1 - D0, sw = S1 - S0;
  Out.First = C0;
  Out.Source.assign(size_t(std::max(0, C1 - C0)), -1);
  for (int32_t x = C0; x < C1; ++x) {
    int64_t j = ((2 * (x - D0) + 1) * sw) / (2 * dw);
    if (Mirror) j = sw - 1 - j;
    const int64_t s = S0 + j;
    if (s >= 0 && s < Limit) Out.Source[size_t(x - C0)] = int32_t(s - Origin);
  }
}

struct TTransfer {
  TDCObj* Dst = nullptr;
  TSurface DstS;
  const TRegion* Clip = nullptr;
  RECT Box;             // destination pixels that may change (bitmap pixels, inside the clip bounds)
  TSurface SrcS;        // the source rows (maybe a private copy)
  gr32::TBitmap32 Copy; // the private copy when source and destination share pixels
  TAxisMap Cols, Rows;
  bool OneToOne = false;  // same size, not mirrored
  int32_t ShiftX = 0, ShiftY = 0;  // OneToOne: source = destination + shift
};

bool SameMemory(const TSurface& A, const TSurface& B) { return A.Row0 == B.Row0 && A.Pitch == B.Pitch; }

// Sets up a transfer from logical rectangles. False when a DC is invalid.
// Box is empty when nothing is to be drawn.
bool Setup(TTransfer& T, HDC Dst, int X, int Y, int W, int H, HDC Src, int SrcX, int SrcY, int SrcW, int SrcH) {
  T.Dst = FindDC(Dst);
  TDCObj* src = FindDC(Src);
  if (!T.Dst || !src) return false;
  T.DstS = SurfaceOf(*T.Dst);
  T.Clip = &T.Dst->Effective();
  T.Box = {};
  const TSurface srcS = SurfaceOf(*src);
  if (T.DstS.Empty() || srcS.Empty() || T.Clip->IsEmpty() || W == 0 || H == 0 || SrcW == 0 || SrcH == 0) return true;

  const TMapping md = MappingOf(*T.Dst), ms = MappingOf(*src);
  // A negative extent runs back from the start pixel, which it includes:
  // (X, W) = (9, -10) covers 0..9, the usual way to ask for a mirror image.
  auto from = [](int64_t P, int64_t E) { return E < 0 ? P + 1 : P; };
  const int64_t dx0 = md.X(from(X, W)), dx1 = md.X(from(X, W) + W), dy0 = md.Y(from(Y, H)),
                dy1 = md.Y(from(Y, H) + H);
  const int64_t sx0 = ms.X(from(SrcX, SrcW)), sx1 = ms.X(from(SrcX, SrcW) + SrcW), sy0 = ms.Y(from(SrcY, SrcH)),
                sy1 = ms.Y(from(SrcY, SrcH) + SrcH);
  const bool mirrorX = (W < 0) != (SrcW < 0), mirrorY = (H < 0) != (SrcH < 0);
  const int64_t dl = std::min(dx0, dx1), dr = std::max(dx0, dx1), dt = std::min(dy0, dy1), db = std::max(dy0, dy1);
  const int64_t sl = std::min(sx0, sx1), sr = std::max(sx0, sx1), st = std::min(sy0, sy1), sb = std::max(sy0, sy1);
  if (dl == dr || dt == db || sl == sr || st == sb) return true;

  const RECT& cb = T.Clip->Bounds();
  T.Box = {int32_t(std::max<int64_t>(dl, cb.Left)), int32_t(std::max<int64_t>(dt, cb.Top)),
           int32_t(std::min<int64_t>(dr, cb.Right)), int32_t(std::min<int64_t>(db, cb.Bottom))};
  if (T.Box.IsEmpty()) {
    T.Box = {};
    return true;
  }

  // Source pixels are read from a copy when they share memory with the
  // destination, so overlapping moves read the old pixels.
  int32_t ox = 0, oy = 0;
  T.SrcS = srcS;
  if (SameMemory(srcS, T.DstS)) {
    const RECT part{int32_t(std::max<int64_t>(sl, 0)), int32_t(std::max<int64_t>(st, 0)),
                    int32_t(std::min<int64_t>(sr, srcS.Width)), int32_t(std::min<int64_t>(sb, srcS.Height))};
    if (part.IsEmpty()) {
      T.Box = {};
      return true;
    }
    T.Copy.SetSize(part.Width(), part.Height());
    for (int32_t y = part.Top; y < part.Bottom; ++y)
      std::memcpy(T.Copy.ScanLine(y - part.Top), srcS.Row(y) + part.Left, size_t(part.Width()) * 4);
    T.SrcS = {T.Copy.Bits(), T.Copy.Width(), T.Copy.Width(), T.Copy.Height(), &T.Copy};
    ox = part.Left;
    oy = part.Top;
  }
  T.OneToOne = !mirrorX && !mirrorY && dr - dl == sr - sl && db - dt == sb - st;
  if (T.OneToOne) {
    // source = destination + shift; cut Box to where the source exists.
    const int64_t shx = sl - dl - ox, shy = st - dt - oy;
    T.ShiftX = int32_t(shx);
    T.ShiftY = int32_t(shy);
    RECT inSrc{int32_t(std::clamp<int64_t>(-shx, INT32_MIN, INT32_MAX)),
               int32_t(std::clamp<int64_t>(-shy, INT32_MIN, INT32_MAX)),
               int32_t(std::clamp<int64_t>(T.SrcS.Width - shx, INT32_MIN, INT32_MAX)),
               int32_t(std::clamp<int64_t>(T.SrcS.Height - shy, INT32_MIN, INT32_MAX))};
    if (!rtl::IntersectRect(T.Box, T.Box, inSrc)) T.Box = {};
    return true;
  }
  MapAxis(dl, dr, sl, sr, mirrorX, T.Box.Left, T.Box.Right, srcS.Width, ox, T.Cols);
  MapAxis(dt, db, st, sb, mirrorY, T.Box.Top, T.Box.Bottom, srcS.Height, oy, T.Rows);
  return true;
}

// Runs Op(dst, src, x, y) over every destination pixel of the transfer
// whose source exists. Op is a template argument: no call per pixel.
template <class F>
void Run(TTransfer& T, F&& Op) {
  if (T.Box.IsEmpty()) return;
  ForEachClipped(*T.Clip, T.Box, [&](const RECT& c) {
    for (int32_t y = c.Top; y < c.Bottom; ++y) {
      TColor32* d = T.DstS.Row(y);
      if (T.OneToOne) {
        const TColor32* s = T.SrcS.Row(y + T.ShiftY) + T.ShiftX;
        for (int32_t x = c.Left; x < c.Right; ++x) Op(d[x], s[x], x, y);
      } else {
        const int32_t sy = T.Rows.Source[size_t(y - T.Rows.First)];
        if (sy < 0) continue;
        const TColor32* s = T.SrcS.Row(sy);
        for (int32_t x = c.Left; x < c.Right; ++x) {
          const int32_t sx = T.Cols.Source[size_t(x - T.Cols.First)];
          if (sx >= 0) Op(d[x], s[sx], x, y);
        }
      }
    }
  });
}

void CopyRows(TTransfer& T) {
  if (!T.OneToOne) {
    Run(T, [](TColor32& D, TColor32 S, int32_t, int32_t) { D = S; });
    return;
  }
  if (T.Box.IsEmpty()) return;
  ForEachClipped(*T.Clip, T.Box, [&](const RECT& c) {
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      std::memmove(T.DstS.Row(y) + c.Left, T.SrcS.Row(y + T.ShiftY) + T.ShiftX + c.Left, size_t(c.Width()) * 4);
  });
}

BOOL Transfer(HDC Dst, int X, int Y, int W, int H, HDC Src, int SrcX, int SrcY, int SrcW, int SrcH, DWORD Rop) {
  const uint32_t rop3 = Rop3Of(Rop);
  if (!UsesSource(rop3)) return PatBlt(Dst, X, Y, W, H, Rop);
  TTransfer t;
  if (!Setup(t, Dst, X, Y, W, H, Src, SrcX, SrcY, SrcW, SrcH)) return FALSE;
  switch (rop3) {
    case 0xCC: CopyRows(t); break;  // SRCCOPY
    case 0x33:                      // NOTSRCCOPY
      Run(t, [](TColor32& D, TColor32 S, int32_t, int32_t) { D = (~S & 0x00FFFFFFu) | 0xFF000000u; });
      break;
    case 0xEE:  // SRCPAINT
      Run(t, [](TColor32& D, TColor32 S, int32_t, int32_t) { D = (S | D) | 0xFF000000u; });
      break;
    case 0x88:  // SRCAND
      Run(t, [](TColor32& D, TColor32 S, int32_t, int32_t) { D = (S & D) | 0xFF000000u; });
      break;
    case 0x66:  // SRCINVERT
      Run(t, [](TColor32& D, TColor32 S, int32_t, int32_t) { D = ((S ^ D) & 0x00FFFFFFu) | 0xFF000000u; });
      break;
    default: {
      const TPaint pat = BrushPaint(*t.Dst, t.Dst->State.Brush, false);
      const bool usesP = UsesPattern(rop3);
      Run(t, [&](TColor32& D, TColor32 S, int32_t x, int32_t y) {
        D = MixRop3(rop3, usesP ? PatternAt(pat, x, y) : 0, S, D);
      });
      break;
    }
  }
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC Dc, int X, int Y, int Width, int Height, DWORD Rop) {
  TDCObj* dc = FindDC(Dc);
  const uint32_t rop3 = Rop3Of(Rop);
  if (!dc || UsesSource(rop3)) return FALSE;
  const TSurface s = SurfaceOf(*dc);
  const TRegion& clip = dc->Effective();
  if (s.Empty() || clip.IsEmpty()) return TRUE;
  const TMapping m = MappingOf(*dc);
  const int64_t x0 = m.X(X), x1 = m.X(int64_t(X) + Width), y0 = m.Y(Y), y1 = m.Y(int64_t(Y) + Height);
  const RECT r{int32_t(std::min(x0, x1)), int32_t(std::min(y0, y1)), int32_t(std::max(x0, x1)),
               int32_t(std::max(y0, y1))};
  const TPaint brush = BrushPaint(*dc, dc->State.Brush, false);
  TPaint p;
  switch (rop3) {
    case 0xF0:  // PATCOPY (hatch gaps follow the background mode, as for every brush fill)
      PaintRectClipped(s, clip, brush, r);
      return TRUE;
    case 0x00:
      p.Kind = TPaint::Solid;
      p.Color = 0xFF000000u;
      PaintRectClipped(s, clip, p, r);
      return TRUE;
    case 0xFF:
      p.Kind = TPaint::Solid;
      p.Color = 0xFFFFFFFFu;
      PaintRectClipped(s, clip, p, r);
      return TRUE;
    case 0x55:
      p.Kind = TPaint::Invert;
      PaintRectClipped(s, clip, p, r);
      return TRUE;
    case 0xAA: return TRUE;  // D: nothing changes
    default: break;
  }
  ForEachClipped(clip, r, [&](const RECT& c) {
    for (int32_t y = c.Top; y < c.Bottom; ++y) {
      TColor32* row = s.Row(y);
      for (int32_t x = c.Left; x < c.Right; ++x) row[x] = MixRop3(rop3, PatternAt(brush, x, y), 0, row[x]);
    }
  });
  return TRUE;
}

BOOL BitBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop) {
  return Transfer(Dst, X, Y, Width, Height, Src, SrcX, SrcY, Width, Height, Rop);
}

BOOL StretchBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                int SrcHeight, DWORD Rop) {
  return Transfer(Dst, X, Y, Width, Height, Src, SrcX, SrcY, SrcWidth, SrcHeight, Rop);
}

BOOL AlphaBlend(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                int SrcHeight, BLENDFUNCTION Blend) {
  if (Blend.BlendOp != AC_SRC_OVER || Width < 0 || Height < 0 || SrcWidth < 0 || SrcHeight < 0) return FALSE;
  TDCObj* dst = FindDC(Dst);
  TDCObj* src = FindDC(Src);
  if (!dst || !src) return FALSE;
  // The source rectangle must lie in the source bitmap.
  const TSurface ss = SurfaceOf(*src), ds = SurfaceOf(*dst);
  const TMapping ms = MappingOf(*src), md = MappingOf(*dst);
  const int64_t sl = ms.X(SrcX), st = ms.Y(SrcY), sr = sl + SrcWidth, sb = st + SrcHeight;
  if (sl < 0 || st < 0 || sr > ss.Width || sb > ss.Height) return FALSE;
  if (SameMemory(ss, ds) && !ss.Empty()) {
    const int64_t dl = md.X(X), dt = md.Y(Y), dr = dl + Width, db = dt + Height;
    if (dl < sr && sl < dr && dt < sb && st < db) return FALSE;
  }
  TTransfer t;
  if (!Setup(t, Dst, X, Y, Width, Height, Src, SrcX, SrcY, SrcWidth, SrcHeight)) return FALSE;
  const uint32_t c = Blend.SourceConstantAlpha;
  if (Blend.AlphaFormat & AC_SRC_ALPHA) {
    Run(t, [c](TColor32& D, TColor32 S, int32_t, int32_t) {
      if (c != 255) S = MulPixel(S, c);
      if (S == 0) return;
      const uint32_t inv = 255 - (S >> 24);
      if (inv == 0) {
        D = S;
        return;
      }
      // S + D * inv / 255 on two channels per 32-bit lane pair, saturated.
      const TColor32 d = MulPixel(D, inv);
      uint32_t rb = (S & 0x00FF00FFu) + (d & 0x00FF00FFu);
      uint32_t ag = ((S >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
      rb |= ((rb >> 8) & 0x00010001u) * 0xFFu;
      ag |= ((ag >> 8) & 0x00010001u) * 0xFFu;
      D = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    });
  } else {
    if (c == 0) return TRUE;
    Run(t, [c](TColor32& D, TColor32 S, int32_t, int32_t) { D = c == 255 ? S : LerpPixel(S, D, c); });
  }
  return TRUE;
}

BOOL TransparentBlt(HDC Dst, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                    int SrcHeight, UINT Transparent) {
  if (Width < 0 || Height < 0 || SrcWidth < 0 || SrcHeight < 0) return FALSE;
  TTransfer t;
  if (!Setup(t, Dst, X, Y, Width, Height, Src, SrcX, SrcY, SrcWidth, SrcHeight)) return FALSE;
  const TColor32 key = OpaqueColor(Transparent) & 0x00FFFFFFu;
  Run(t, [key](TColor32& D, TColor32 S, int32_t, int32_t) {
    if ((S & 0x00FFFFFFu) != key) D = S | 0xFF000000u;
  });
  return TRUE;
}

}  // namespace win
