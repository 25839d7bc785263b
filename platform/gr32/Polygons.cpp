/*
 * Fills polygon lists onto bitmaps or hands their coverage to callers, in each case through
 * raster::Rasterize, which builds clipped edges in borrowed scratch buffers and sweeps them into a
 * span sink. TSolidSpanFiller blends one colour into the bitmap's pixels, while TCallbackSink
 * turns runs and cell groups into coverage arrays for a TCoverageSink. TScratchLease hands out the
 * thread's shared scratch and gives private buffers instead when that scratch is still in use, as
 * when a sink callback rasterizes again on the same thread.
 */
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
    // InUse is set while a fill holds the shared scratch, so a nested call on the same thread gets
    // its own buffers.
    if (!Shared().InUse) {
      FScratch = &Shared();
      FScratch->InUse = true;
    } else {
      FOwn = std::make_unique<TRasterScratch>();
      FScratch = FOwn.get();
    }
  }
  ~TScratchLease() {
    // Private buffers are freed with FOwn; only the shared scratch is trimmed and released.
    if (FOwn) return;
    // Do not keep the memory of an unusually large call.
    constexpr size_t kKeepEdges = size_t(1) << 16;
    // Only the edge lists are released here; the other buffers keep their capacity.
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
    // thread_local gives each thread its own scratch, so fills on different threads never share
    // buffers.
    thread_local TRasterScratch S;
    return S;
  }
  TRasterScratch* FScratch;
  std::unique_ptr<TRasterScratch> FOwn;
};

// One colour: runs through the line fill (a copy when opaque and fully
// covered), cells through the coverage blend.
class TSolidSpanFiller final : public raster::TSpanSink {
 public:
  TSolidSpanFiller(TCustomBitmap32& B, TColor32 Color) : FBits(B.Bits()), FWidth(B.Width()), FColor(Color) {}
  void Run(int32_t Y, int32_t X, int32_t Count, uint8_t Cov) override {
    // size_t arithmetic keeps Y * Width from overflowing int32 on large bitmaps.
    TColor32* Dst = FBits + size_t(Y) * size_t(FWidth) + size_t(X);
    // Partial coverage is folded into the colour's alpha before the line blend.
    const TColor32 C = Cov == 255 ? FColor : SetAlpha(FColor, MulDiv255(AlphaComponent(FColor), Cov));
    BlendColorLine(C, Dst, Count);
  }
  void Cells(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) override {
    BlendColorCoverage(FColor, Cov, FBits + size_t(Y) * size_t(FWidth) + size_t(X), Count);
  }

 private:
  TColor32* FBits;
  int32_t FWidth;
  TColor32 FColor;
};

// The public callback: runs become coverage arrays of one value.
class TCallbackSink final : public raster::TSpanSink {
 public:
  explicit TCallbackSink(TCoverageSink Sink) : FSink(Sink) {}
  void Run(int32_t Y, int32_t X, int32_t Count, uint8_t Cov) override {
    // FRun grows to the longest run seen and is reused for later runs.
    if (FRun.size() < size_t(Count)) FRun.resize(size_t(Count));
    std::memset(FRun.data(), Cov, size_t(Count));
    FSink(Y, X, Count, FRun.data());
  }
  void Cells(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) override {
    // Leave out zeros at the ends of a group.
    while (Count > 0 && Cov[0] == 0) ++Cov, ++X, --Count;
    while (Count > 0 && Cov[Count - 1] == 0) --Count;
    // A group that is zero throughout emits nothing.
    if (Count > 0) FSink(Y, X, Count, Cov);
  }

 private:
  TCoverageSink FSink;
  std::vector<uint8_t> FRun;
};

}  // namespace

namespace raster {

bool Rasterize(const TArrayOfFloatPoint* Polys, size_t Count, TPolyFillMode FillMode, const TClipBox& Box,
               TSpanSink& Sink) {
  TScratchLease Lease;
  TRasterScratch& S = *Lease;
  // A non-finite coordinate returns false before any span reaches the sink.
  if (!BuildEdges(Polys, Count, Box, S.Edges)) return false;
  SweepEdges(S, FillMode, Box, Sink);
  return true;
}

bool BitmapClipBox(const TCustomBitmap32& Bitmap, const rtl::TRect& Clip, TClipBox& Box) {
  rtl::TRect R;
  // An empty bitmap or a clip outside it yields no box, so the caller draws nothing.
  if (Bitmap.Empty() || !rtl::IntersectRect(R, Clip, Bitmap.BoundsRect())) return false;
  return MakeClipBox(R, Box);
}

}  // namespace raster

bool RasterizeCoverage(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, const rtl::TRect& Clip,
                       TCoverageSink Sink) {
  TClipBox Box;
  // An empty clip is not an error: nothing is emitted and true is returned.
  if (!raster::MakeClipBox(Clip, Box)) return true;
  TCallbackSink Adapter(Sink);
  return raster::Rasterize(Polys.data(), Polys.size(), FillMode, Box, Adapter);
}

bool RenderCoverageMask(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, uint8_t* Mask,
                        int32_t Width, int32_t Height, int32_t Stride) {
  // Invalid sizes return true without touching Mask.
  if (Width <= 0 || Height <= 0 || Stride < Width) return true;
  // Cleared row by row because Stride may exceed Width; bytes past Width in each row are left as
  // they were.
  for (int32_t y = 0; y < Height; ++y) std::memset(Mask + size_t(y) * size_t(Stride), 0, size_t(Width));
  TClipBox Box;
  if (!raster::MakeClipBox(rtl::TRect{0, 0, Width, Height}, Box)) return true;
  // TCoverageSink only borrows this lambda, which outlives the Rasterize call below; X and Y index
  // the mask directly since the box starts at (0, 0).
  auto Copy = [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
    std::memcpy(Mask + size_t(Y) * size_t(Stride) + size_t(X), Cov, size_t(Count));
  };
  TCallbackSink Adapter(Copy);
  return raster::Rasterize(Polys.data(), Polys.size(), FillMode, Box, Adapter);
}

namespace {
void FillPolys(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint* Polys, size_t Count, TColor32 Color,
               TPolyFillMode FillMode, const rtl::TRect& ClipRect) {
  TClipBox Box;
  // A fully transparent colour draws nothing, and Changed is called only when rasterization
  // succeeded.
  if (AlphaComponent(Color) == 0 || !raster::BitmapClipBox(Bitmap, ClipRect, Box)) return;
  TSolidSpanFiller Filler(Bitmap, Color);
  if (raster::Rasterize(Polys, Count, FillMode, Box, Filler)) Bitmap.Changed();
}
}  // namespace

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode, const rtl::TRect& ClipRect) {
  FillPolys(Bitmap, Points.data(), Points.size(), Color, FillMode, ClipRect);
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode) {
  // Without a clip rectangle, the bitmap's bounds serve as the clip.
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
