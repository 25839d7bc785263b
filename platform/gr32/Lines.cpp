#include "platform/gr32/Lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gr32/Blend.h"

namespace gr32 {

namespace {

enum class TLineKind : uint8_t { Set, Blend, AntiAlias };

// An integer line walked along its major axis. Step k is at major
// coordinate M1 + Sm*k; its minor offset is k*Dn/Dm, rounded to nearest for
// plain lines and split between the two nearest pixels for anti-aliased
// ones. Only the steps whose major coordinate is inside the bitmap are
// walked, so the work is at most one bitmap side.
void IntLine(TCustomBitmap32& B, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L,
             TLineKind Kind) {
  if (B.Empty()) return;
  if (Kind != TLineKind::Set && AlphaComponent(Value) == 0) return;
  const int64_t dx = int64_t(X2) - X1, dy = int64_t(Y2) - Y1;
  const bool XMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t M1 = XMajor ? X1 : Y1, N1 = XMajor ? Y1 : X1;
  const int64_t Dm = std::llabs(XMajor ? dx : dy), Dn = std::llabs(XMajor ? dy : dx);
  const int64_t Sm = (XMajor ? dx : dy) < 0 ? -1 : 1, Sn = (XMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t MajorSize = XMajor ? B.Width() : B.Height();
  const int64_t MinorSize = XMajor ? B.Height() : B.Width();
  const int64_t Count = Dm + (L ? 1 : 0);
  if (Count == 0) return;

  // Steps with the major coordinate inside.
  int64_t kLo, kHi;
  if (Sm > 0) {
    kLo = std::max<int64_t>(0, -M1);
    kHi = std::min<int64_t>(Count - 1, MajorSize - 1 - M1);
  } else {
    kLo = std::max<int64_t>(0, M1 - (MajorSize - 1));
    kHi = std::min<int64_t>(Count - 1, M1);
  }
  if (kLo > kHi) return;

  // Minor offset q and remainder r at kLo: plain lines round k*Dn/Dm to
  // nearest (q = floor((2 k Dn + Dm) / (2 Dm))), anti-aliased lines keep
  // the fraction r / Dm.
  const bool AA = Kind == TLineKind::AntiAlias && Dn != 0;
  const int64_t Den = Dm == 0 ? 1 : (AA ? Dm : 2 * Dm);
  const int64_t Step = AA ? Dn : 2 * Dn;
  const __int128 Num = __int128(Step) * kLo + (AA ? 0 : Dm);
  int64_t q = int64_t(Num / Den), r = int64_t(Num % Den);

  TColor32* Bits = B.Bits();
  const int64_t W = B.Width();
  auto At = [&](int64_t m, int64_t n) -> TColor32* {
    return XMajor ? Bits + n * W + m : Bits + m * W + n;
  };
  for (int64_t k = kLo; k <= kHi; ++k) {
    const int64_t m = M1 + Sm * k, n = N1 + Sn * q;
    if (AA) {
      const uint32_t w2 = uint32_t((r * 256) / Dm);  // 0..255
      if (n >= 0 && n < MinorSize) {
        TColor32* P = At(m, n);
        *P = BlendOverM(Value, *P, uint8_t(255 - w2));
      }
      const int64_t n2 = n + Sn;
      if (w2 != 0 && n2 >= 0 && n2 < MinorSize) {
        TColor32* P = At(m, n2);
        *P = BlendOverM(Value, *P, uint8_t(w2));
      }
    } else if (n >= 0 && n < MinorSize) {
      TColor32* P = At(m, n);
      *P = Kind == TLineKind::Set ? Value : BlendOver(Value, *P);
    }
    r += Step;
    if (r >= Den) {
      r -= Den;
      ++q;
    }
  }
  B.Changed();
}

}  // namespace

void LineS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  IntLine(Bitmap, X1, Y1, X2, Y2, Value, L, TLineKind::Set);
}

void LineTS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  IntLine(Bitmap, X1, Y1, X2, Y2, Value, L, TLineKind::Blend);
}

void LineAS(TCustomBitmap32& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  IntLine(Bitmap, X1, Y1, X2, Y2, Value, L, TLineKind::AntiAlias);
}

void LineFS(TCustomBitmap32& B, TFloat X1, TFloat Y1, TFloat X2, TFloat Y2, TColor32 Value, bool L) {
  if (B.Empty() || AlphaComponent(Value) == 0) return;
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return;
  // Halved differences cannot overflow.
  const TFloat hx = X2 / 2 - X1 / 2, hy = Y2 / 2 - Y1 / 2;
  const bool XMajor = std::fabs(hx) >= std::fabs(hy);
  const TFloat M1 = XMajor ? X1 : Y1, N1 = XMajor ? Y1 : X1, M2 = XMajor ? X2 : Y2, N2 = XMajor ? Y2 : X2;
  const TFloat Hm = XMajor ? hx : hy;
  const TFloat Slope = Hm != 0 ? (XMajor ? hy : hx) / Hm : 0;
  const int64_t MajorSize = XMajor ? B.Width() : B.Height();
  const int64_t MinorSize = XMajor ? B.Height() : B.Width();
  const TFloat First = std::nearbyint(M1), Last = std::nearbyint(M2);
  const int Sm = Last < First ? -1 : 1;
  TFloat End = L ? Last : Last - Sm;  // the last major coordinate drawn
  if (!L && First == Last) return;
  if (L && First == Last) End = First;
  // Clip the walk to the bitmap, still in floating point.
  TFloat Lo = Sm > 0 ? std::max<TFloat>(First, 0) : std::min<TFloat>(First, TFloat(MajorSize - 1));
  TFloat Hi = Sm > 0 ? std::min<TFloat>(End, TFloat(MajorSize - 1)) : std::max<TFloat>(End, 0);
  if (Sm > 0 ? Lo > Hi : Lo < Hi) return;
  const int64_t mLo = int64_t(Lo), mHi = int64_t(Hi);

  TColor32* Bits = B.Bits();
  const int64_t W = B.Width();
  auto Plot = [&](int64_t m, int64_t n, uint8_t Weight) {
    if (Weight == 0 || n < 0 || n >= MinorSize) return;
    TColor32* P = XMajor ? Bits + n * W + m : Bits + m * W + n;
    *P = BlendOverM(Value, *P, Weight);
  };
  // A point of the line at the first step, found without subtracting far
  // coordinates from near ones; later steps go from there.
  const TFloat t = Hm != 0 ? std::clamp<TFloat>((TFloat(mLo) / 2 - M1 / 2) / Hm, 0, 1) : 0;
  const TFloat NRef = N1 * (1 - t) + N2 * t;
  for (int64_t m = mLo;; m += Sm) {
    const TFloat n = NRef + TFloat(m - mLo) * Slope;
    if (n > -2 && n < TFloat(MinorSize) + 1) {
      const TFloat fl = std::floor(n);
      const int64_t j = int64_t(fl);
      const int w2 = int(std::lround((n - fl) * 255));
      Plot(m, j, uint8_t(255 - w2));
      Plot(m, j + 1, uint8_t(w2));
    }
    if (m == mHi) break;
  }
  B.Changed();
}

}  // namespace gr32
