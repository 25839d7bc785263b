#pragma once
// The scan converter behind every fill, private to platform/gr32. Stages:
//
//   polygons --BuildEdges--> TEdge list (clipped, fixed point)
//            --SweepEdges--> area deltas per cell --> coverage rows --> sink
//
// Edges are clipped in double precision against the clip box before they
// are converted: parts above or below are dropped, parts left of it are
// moved onto its left side (they still add their winding to every pixel to
// the right), parts right of it onto its right side. Then every coordinate
// is a 24.8 fixed-point value relative to the clip origin, at most
// 16384 * 256.
//
// Cells accumulate signed area deltas (the font-rs/libart formulation):
// a row's running sum at a cell is the winding-weighted area of that pixel
// right of the edges met so far. Deltas are integers in units of
// 1/(256*512) pixel, and each edge piece puts its exact total (dy * 512)
// into its cells by quantising the running share, not each share, so a
// row of a closed polygon sums to exactly zero and the sweep can stop at
// the last touched cell. Cells and sums are unsigned and wrap in 32 bits
// (a cell under thousands of overlapping edges does; the row's sums still
// come out right): even-odd stays exact, a non-zero winding would need
// 16384 overlapping layers to wrap.
//
// Cells live in bands of rows (at most kBandCells cells) so the memory per
// call stays small whatever the output size; edges are bucketed by the band
// they start in. A bit per cell marks the touched ones, so the sweep visits
// only those and hands the stretches between them on as runs of one
// coverage: inside a shape no pixel is looked at twice. Cost:
// O(edges x rows crossed + cells touched + rows x width / 64) plus the
// compositing of the covered pixels.

#include <cstdint>
#include <vector>

#include "platform/gr32/Polygons.h"

namespace gr32::raster {

constexpr int kSubpixelBits = 8;
constexpr int32_t kOnePixel = 1 << kSubpixelBits;  // fixed-point units per pixel
constexpr int32_t kFullCover = kOnePixel * 512;     // a row sum meaning "fully inside"
constexpr int32_t kBandCells = 1 << 16;              // cells per band (256 KB)
// Coordinates are limited to this magnitude before clipping so that no
// difference of two of them overflows a double.
constexpr double kHugeCoordinate = 1e300;

struct TEdge {
  int32_t X0, Y0, X1, Y1;  // 24.8 fixed point, relative to the clip origin; Y0 < Y1
  int32_t Dir;             // +1 when the source edge ran downwards, -1 upwards
  float Slope;             // (X1 - X0) / (Y1 - Y0)
};

// The clip box in pixels; Width and Height are 1..kMaxBitmapSide.
struct TClipBox {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Receives the coverage of a row as runs of one value (pixels inside the
// shape or between its edges) and groups of touched cells, left to right.
// One call per run or group, never per pixel.
class TSpanSink {
 public:
  // Count pixels from X in row Y all with coverage Cov (1..255).
  virtual void Run(int32_t Y, int32_t X, int32_t Count, uint8_t Cov) = 0;
  // Count pixels from X in row Y with their own coverage (may hold zeros).
  virtual void Cells(int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) = 0;

 protected:
  ~TSpanSink() = default;
};

// Buffers kept between calls (one set per thread).
struct TRasterScratch {
  std::vector<TEdge> Edges;
  std::vector<TEdge> Sorted;
  std::vector<int32_t> BandStart;
  std::vector<int32_t> Active;
  std::vector<uint32_t> Cells;    // band rows x stride area deltas, wrapping
  std::vector<uint64_t> Touched;  // band rows x words: one bit per touched cell
  std::vector<int32_t> RowMin, RowMax;
  std::vector<uint8_t> Coverage;
  bool InUse = false;
  bool Dirty = false;  // a sweep was left unfinished (its sink threw): clear before use
};

// Clipped edges of Polys[0..Count); False when a coordinate is not finite.
bool BuildEdges(const TArrayOfFloatPoint* Polys, size_t Count, const TClipBox& Box, std::vector<TEdge>& Out);

// Coverage of S.Edges, in box coordinates plus the box origin.
void SweepEdges(TRasterScratch& S, TPolyFillMode FillMode, const TClipBox& Box, TSpanSink& Sink);

// Clip rectangle to box: False when empty. Sides are cut to kMaxBitmapSide.
bool MakeClipBox(const rtl::TRect& Clip, TClipBox& Box);
// The clip rectangle within the bitmap: False when nothing is left.
bool BitmapClipBox(const TCustomBitmap32& Bitmap, const rtl::TRect& Clip, TClipBox& Box);

// The whole pipeline with the thread's scratch buffers: False when a
// coordinate is not finite (nothing is emitted then).
bool Rasterize(const TArrayOfFloatPoint* Polys, size_t Count, TPolyFillMode FillMode, const TClipBox& Box,
               TSpanSink& Sink);

}  // namespace gr32::raster
