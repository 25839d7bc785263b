#include "platform/gr32/Polygons.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gr32/Blend.h"
#include "platform/gr32/RasterCells.h"

namespace gr32 {

namespace {

using raster::TClipBox;
using raster::TRasterScratch;

// The thread's scratch buffers, or fresh ones when a sink draws again
// while its own fill is still running.
class TScratchLease {
 public:
  TScratchLease() {
    if (!Shared().InUse) {
      FScratch = &Shared();
      FScratch->InUse = true;
    } else {
      FOwn = std::make_unique<TRasterScratch>();
      FScratch = FOwn.get();
    }
  }
  ~TScratchLease() {
    if (FOwn) return;
    // Do not keep the memory of an unusually large call.
    constexpr size_t kKeepEdges = size_t(1) << 16;
    if (FScratch->Edges.capacity() > kKeepEdges) {
      std::vector<raster::TEdge>().swap(FScratch->Edges);
      std::vector<raster::TEdge>().swap(FScratch->Sorted);
      std::vector<int32_t>().swap(FScratch->Active);
    }
    FScratch->InUse = false;
  }
  TScratchLease(const TScratchLease&) = delete;
  TScratchLease& operator=(const TScratchLease&) = delete;
  TRasterScratch& operator*() { return *FScratch; }

 private:
  static TRasterScratch& Shared() {
    thread_local TRasterScratch S;
    return S;
  }
  TRasterScratch* FScratch;
  std::unique_ptr<TRasterScratch> FOwn;
};

bool Rasterize(const TArrayOfFloatPoint* Polys, size_t Count, TPolyFillMode FillMode, const TClipBox& Box,
               TCoverageSink Sink) {
  TScratchLease Lease;
  TRasterScratch& S = *Lease;
  if (!raster::BuildEdges(Polys, Count, Box, S.Edges)) return false;
  raster::SweepEdges(S, FillMode, Box, Sink);
  return true;
}

// Spans of one colour: full runs through the plain line fill (a copy for an
// opaque colour), partial runs through the coverage blend.
struct TSolidSpanFiller {
  TColor32* Bits;
  int32_t Width;
  TColor32 Color;

  void operator()(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) const {
    TColor32* Dst = Bits + size_t(Y) * size_t(Width) + size_t(X);
    int32_t i = 0;
    while (i < Count) {
      int32_t j = i;
      if (Cov[i] == 255) {
        while (j < Count && Cov[j] == 255) ++j;
        BlendColorLine(Color, Dst + i, j - i);
      } else {
        while (j < Count && Cov[j] != 255) ++j;
        BlendColorCoverage(Color, Cov + i, Dst + i, j - i);
      }
      i = j;
    }
  }
};

}  // namespace

bool RasterizeCoverage(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, const rtl::TRect& Clip,
                       TCoverageSink Sink) {
  TClipBox Box;
  if (!raster::MakeClipBox(Clip, Box)) return true;
  return Rasterize(Polys.data(), Polys.size(), FillMode, Box, Sink);
}

bool RenderCoverageMask(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, uint8_t* Mask,
                        int32_t Width, int32_t Height, int32_t Stride) {
  if (Width <= 0 || Height <= 0 || Stride < Width) return true;
  for (int32_t y = 0; y < Height; ++y) std::memset(Mask + size_t(y) * size_t(Stride), 0, size_t(Width));
  TClipBox Box;
  if (!raster::MakeClipBox(rtl::TRect{0, 0, Width, Height}, Box)) return true;
  auto Copy = [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
    std::memcpy(Mask + size_t(Y) * size_t(Stride) + size_t(X), Cov, size_t(Count));
  };
  return Rasterize(Polys.data(), Polys.size(), FillMode, Box, Copy);
}

namespace {
void FillPolys(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint* Polys, size_t Count, TColor32 Color,
               TPolyFillMode FillMode, const rtl::TRect& ClipRect) {
  if (AlphaComponent(Color) == 0 || Bitmap.Empty()) return;
  rtl::TRect R;
  if (!rtl::IntersectRect(R, ClipRect, Bitmap.BoundsRect())) return;
  TClipBox Box;
  if (!raster::MakeClipBox(R, Box)) return;
  TSolidSpanFiller Filler{Bitmap.Bits(), Bitmap.Width(), Color};
  if (Rasterize(Polys, Count, FillMode, Box, Filler)) Bitmap.Changed();
}
}  // namespace

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode, const rtl::TRect& ClipRect) {
  FillPolys(Bitmap, Points.data(), Points.size(), Color, FillMode, ClipRect);
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode) {
  PolyPolygonFS(Bitmap, Points, Color, FillMode, Bitmap.BoundsRect());
}

void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode FillMode,
               const rtl::TRect& ClipRect) {
  FillPolys(Bitmap, &Points, 1, Color, FillMode, ClipRect);
}

void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode FillMode) {
  PolygonFS(Bitmap, Points, Color, FillMode, Bitmap.BoundsRect());
}

}  // namespace gr32
