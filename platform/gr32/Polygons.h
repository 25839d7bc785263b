#pragma once
// Anti-aliased polygon filling.
//
// Contents:
//   TArrayOfFloatPoint, TArrayOfArrayOfFloatPoint   polygons and polygon lists
//   TPolyFillMode                                   even-odd or non-zero
//   TCoverageSink                                   receives coverage spans
//   RasterizeCoverage, RenderCoverageMask           polygons to coverage
//   PolyPolygonFS, PolygonFS                        polygons onto a bitmap
//
// Coverage is the exact area of each pixel inside the shape (linear, no
// gamma): a pixel half covered gets 128. Every polygon of a list is closed
// implicitly and all of them are filled in one pass, so holes and overlaps
// follow the fill rule. A list holding any coordinate that is not finite
// draws nothing. Huge finite coordinates are clipped in floating point
// before anything is converted, and the work of a call is bounded by the
// clipped output area plus the number of edges.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/rtl/Types.h"

namespace gr32 {

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;
using TArrayOfFloat = std::vector<TFloat>;

// pfAlternate: even-odd; pfWinding: non-zero.
enum TPolyFillMode : uint8_t { pfAlternate, pfWinding };
constexpr TPolyFillMode pfEvenOdd = pfAlternate;
constexpr TPolyFillMode pfNonZero = pfWinding;

// Receives the coverage of one row: Coverage[0..Count) for the pixels
// X..X+Count-1 of row Y. Rows come top to bottom, spans of a row left to
// right; a span may hold zeros, long runs of zeros are left out. The
// Coverage buffer is valid only during the call. A borrowed reference to a
// callable: it must outlive the call it is passed to.
class TCoverageSink {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TCoverageSink>>>
  TCoverageSink(F&& Fn)  // NOLINT(google-explicit-constructor): lambdas pass straight in
      : FContext(const_cast<void*>(static_cast<const void*>(&Fn))),
        FProc([](void* C, int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
          (*static_cast<std::remove_reference_t<F>*>(C))(Y, X, Count, Cov);
        }) {}
  void operator()(int32_t Y, int32_t X, int32_t Count, const uint8_t* Coverage) const {
    FProc(FContext, Y, X, Count, Coverage);
  }

 private:
  void* FContext;
  void (*FProc)(void*, int32_t, int32_t, int32_t, const uint8_t*);
};

// The coverage of the polygons inside Clip (half-open; each side is cut to
// at most kMaxBitmapSide pixels from its Left/Top). Returns False (and emits
// nothing) when a coordinate is not finite.
bool RasterizeCoverage(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, const rtl::TRect& Clip,
                       TCoverageSink Sink);

// The coverage of the polygons as an 8-bit mask of Width x Height (Stride
// bytes per row; the mask is cleared first). Coordinates are mask pixels.
bool RenderCoverageMask(const TArrayOfArrayOfFloatPoint& Polys, TPolyFillMode FillMode, uint8_t* Mask,
                        int32_t Width, int32_t Height, int32_t Stride);

// Fill onto a bitmap with the colour blended over the pixels by the
// coverage (straight-alpha "over", see Blend.h). Clipped to the bitmap and,
// in the second form, to ClipRect.
void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode = pfAlternate);
void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode, const rtl::TRect& ClipRect);
void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color,
               TPolyFillMode FillMode = pfAlternate);
void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode FillMode,
               const rtl::TRect& ClipRect);

}  // namespace gr32
