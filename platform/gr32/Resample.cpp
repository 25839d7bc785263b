#include "platform/gr32/Resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gr32/Blend.h"
#include "platform/gr32/detail/BlendCore.h"

namespace gr32::detail {

namespace {

// Per-thread buffers reused across calls: the hot paths never allocate once
// they have grown to the largest size seen.
struct TScratch {
  std::vector<TColor32> Rows[4];
  std::vector<int32_t> Ints[4];
  std::vector<uint32_t> Sums;
  std::vector<uint64_t> Sums64;
};
thread_local TScratch gScratch;

template <class T>
T* Grow(std::vector<T>& V, size_t Count) {
  if (V.size() < Count) V.resize(Count);
  return V.data();
}

int32_t* ScratchInts(int Slot, size_t Count) { return Grow(gScratch.Ints[Slot], Count); }

// --- nearest ----------------------------------------------------------------

void StretchNearest(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                    const TRect& SrcRect, const TRowCombine& C) {
  const int64_t DW = DstRect.Width(), DH = DstRect.Height();
  const int64_t SW = SrcRect.Width(), SH = SrcRect.Height();
  const int N = Clip.Width();
  int32_t* XMap = ScratchInts(0, size_t(N));
  for (int i = 0; i < N; ++i) {
    const int64_t I = Clip.Left + i - DstRect.Left;
    XMap[i] = SrcRect.Left + int32_t(((2 * I + 1) * SW) / (2 * DW));
  }
  TColor32* Row = ScratchRow(1, size_t(N));
  int32_t LastSY = -1;
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    const int64_t J = Y - DstRect.Top;
    const int32_t SY = SrcRect.Top + int32_t(((2 * J + 1) * SH) / (2 * DH));
    if (SY != LastSY) {
      const TColor32* S = Src.ScanLine(SY);
      for (int i = 0; i < N; ++i) Row[i] = S[XMap[i]];
      LastSY = SY;
    }
    CombineRow(C, Row, Dst.PixelPtr(Clip.Left, Y), N);
  }
}

// --- linear -------------------------------------------------------------------

// Source tap positions along one axis: for each destination index, the two
// neighbouring source indices (clamped to [Lo, Hi)) and the weight 0..256 of
// the second.
void LinearTaps(int64_t DstLen, int64_t SrcLen, int32_t DstFirst, int Count, int32_t Lo, int32_t* I0, int32_t* I1,
                int32_t* W1) {
  const int32_t Hi = Lo + int32_t(SrcLen) - 1;
  for (int i = 0; i < Count; ++i) {
    const int64_t I = DstFirst + i;
    // u = (I + 0.5) * SrcLen / DstLen - 0.5 in 24.8 fixed point, rounded.
    const int64_t Num = (2 * I + 1) * SrcLen * 256 - DstLen * 256;
    const int64_t Den = 2 * DstLen;
    int64_t U = Num >= 0 ? (Num + DstLen) / Den : -((-Num + DstLen) / Den);
    int64_t P0 = U >> 8;  // floor
    int32_t W = int32_t(U & 255);
    int64_t P1 = P0 + 1;
    P0 = std::clamp<int64_t>(Lo + P0, Lo, Hi);
    P1 = std::clamp<int64_t>(Lo + P1, Lo, Hi);
    if (P0 == P1) W = 0;
    I0[i] = int32_t(P0);
    I1[i] = int32_t(P1);
    W1[i] = W;
  }
}

void StretchLinear(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                   const TRect& SrcRect, const TRowCombine& C) {
  const int N = Clip.Width();
  int32_t* X0 = ScratchInts(0, size_t(N));
  int32_t* X1 = ScratchInts(1, size_t(N));
  int32_t* WX = ScratchInts(2, size_t(N));
  LinearTaps(DstRect.Width(), SrcRect.Width(), Clip.Left - DstRect.Left, N, SrcRect.Left, X0, X1, WX);
  TColor32* Row = ScratchRow(1, size_t(N));
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    int32_t Y0, Y1, WY;
    LinearTaps(DstRect.Height(), SrcRect.Height(), Y - DstRect.Top, 1, SrcRect.Top, &Y0, &Y1, &WY);
    const TColor32* R0 = Src.ScanLine(Y0);
    const TColor32* R1 = Src.ScanLine(Y1);
    for (int i = 0; i < N; ++i)
      Row[i] = Bilinear(R0[X0[i]], R0[X1[i]], R1[X0[i]], R1[X1[i]], uint32_t(WX[i]), uint32_t(WY));
    CombineRow(C, Row, Dst.PixelPtr(Clip.Left, Y), N);
  }
}

// --- box (draft, shrinking) -----------------------------------------------------

// Destination index i covers source [Lo + i*SrcLen/DstLen, Lo + (i+1)*SrcLen/DstLen),
// never empty because SrcLen >= DstLen.
inline int32_t BoxEdge(int64_t I, int64_t SrcLen, int64_t DstLen, int32_t Lo) {
  return Lo + int32_t(I * SrcLen / DstLen);
}

void StretchBox(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& Clip, const TCustomBitmap32& Src,
                const TRect& SrcRect, const TRowCombine& C) {
  const int64_t DW = DstRect.Width(), DH = DstRect.Height();
  const int64_t SW = SrcRect.Width(), SH = SrcRect.Height();
  const int N = Clip.Width();
  const int32_t I0 = Clip.Left - DstRect.Left;
  const int32_t SX0 = BoxEdge(I0, SW, DW, SrcRect.Left);
  const int32_t SX1 = BoxEdge(I0 + N, SW, DW, SrcRect.Left);
  const int32_t Cols = SX1 - SX0;
  int32_t* Edge = ScratchInts(0, size_t(N) + 1);
  for (int i = 0; i <= N; ++i) Edge[i] = BoxEdge(I0 + i, SW, DW, SrcRect.Left) - SX0;
  // Column sums over the rows of one destination row: alpha, then alpha
  // times each channel. A column of at most 16384 rows keeps every sum of
  // a*c below 2^32.
  uint32_t* Sum = Grow(gScratch.Sums, size_t(Cols) * 4);
  TColor32* Row = ScratchRow(1, size_t(N));
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    const int64_t J = Y - DstRect.Top;
    const int32_t SY0 = BoxEdge(J, SH, DH, SrcRect.Top);
    const int32_t SY1 = BoxEdge(J + 1, SH, DH, SrcRect.Top);
    std::memset(Sum, 0, size_t(Cols) * 4 * sizeof(uint32_t));
    for (int32_t SY = SY0; SY < SY1; ++SY) {
      const TColor32* S = Src.PixelPtr(SX0, SY);
      uint32_t* P = Sum;
      for (int32_t x = 0; x < Cols; ++x, P += 4) {
        const TColor32 V = S[x];
        const uint32_t A = V >> 24;
        P[0] += A;
        P[1] += A * ((V >> 16) & 0xFFu);
        P[2] += A * ((V >> 8) & 0xFFu);
        P[3] += A * (V & 0xFFu);
      }
    }
    const uint64_t RowsN = uint64_t(SY1 - SY0);
    for (int i = 0; i < N; ++i) {
      uint64_t A = 0, R = 0, G = 0, B = 0;
      for (int32_t x = Edge[i]; x < Edge[i + 1]; ++x) {
        const uint32_t* P = Sum + size_t(x) * 4;
        A += P[0];
        R += P[1];
        G += P[2];
        B += P[3];
      }
      if (A == 0) {
        Row[i] = 0;
        continue;
      }
      const uint64_t Count = RowsN * uint64_t(Edge[i + 1] - Edge[i]);
      const uint64_t Half = A >> 1;
      Row[i] = TColor32(((2 * A + Count) / (2 * Count)) << 24) | TColor32(((R + Half) / A) << 16) |
               TColor32(((G + Half) / A) << 8) | TColor32((B + Half) / A);
    }
    CombineRow(C, Row, Dst.PixelPtr(Clip.Left, Y), N);
  }
}

}  // namespace

TColor32* ScratchRow(int Slot, size_t Count) { return Grow(gScratch.Rows[Slot], Count); }

TRowCombine RowCombineFor(const TCustomBitmap32& Src) {
  TRowCombine C;
  switch (Src.DrawMode()) {
    case dmOpaque:
      C.Op = TRowCombine::Copy;
      break;
    case dmTransparent:
      C.Op = TRowCombine::Keyed;
      C.Key = Src.OuterColor();
      break;
    case dmBlend:
    case dmCustom:
      C.Op = Src.MasterAlpha() == 0 ? TRowCombine::None : TRowCombine::Blend;
      C.Master = Src.MasterAlpha();
      break;
  }
  return C;
}

void CombineRow(const TRowCombine& C, const TColor32* Src, TColor32* Dst, int Count) {
  switch (C.Op) {
    case TRowCombine::Copy:
      std::memmove(Dst, Src, size_t(Count) * sizeof(TColor32));
      break;
    case TRowCombine::Blend:
      BlendLine(Src, Dst, Count, C.Master);
      break;
    case TRowCombine::Keyed:
      CopyLineKeyed(Src, Dst, Count, C.Key);
      break;
    case TRowCombine::None:
      break;
  }
}

void StretchTransfer(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& DstClip, const TCustomBitmap32& Src,
                     const TRect& SrcRect, TResamplerKind Kind, const TRowCombine& C) {
  switch (Kind) {
    case TResamplerKind::Nearest:
      StretchNearest(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
    case TResamplerKind::Linear:
      StretchLinear(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
    case TResamplerKind::Draft:
      if (DstRect.Width() > SrcRect.Width() || DstRect.Height() > SrcRect.Height())
        StretchLinear(Dst, DstRect, DstClip, Src, SrcRect, C);
      else
        StretchBox(Dst, DstRect, DstClip, Src, SrcRect, C);
      break;
  }
}

}  // namespace gr32::detail
