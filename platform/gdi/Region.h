#pragma once
// TRegion: a set of pixels as y-banded rectangles, the engine behind HRGN,
// the clipping of device contexts and the window system's visible regions.
//
// Representation (as the X11 and platform region code keep theirs): a list
// of half-open rectangles sorted by Top, then Left. Rectangles with the same
// Top share the same Bottom and form a band; within a band they neither
// overlap nor touch; two bands that touch vertically never have the same
// list of x-spans (they are merged). So every set of pixels has exactly one
// representation and two regions are equal when their lists are equal.
//
// Bounds: every coordinate lies within [-kRegionCoordLimit, kRegionCoordLimit]
// (inputs are clamped into it; an offset that would leave it fails), and a
// region holds at most kMaxRegionRects rectangles (an operation whose result
// would be larger fails and leaves its target unchanged). Every operation
// costs time linear in the rectangles of its operands and its result.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/WinTypes.h"

namespace win {

constexpr int32_t kRegionCoordLimit = int32_t(1) << 27;
constexpr size_t kMaxRegionRects = size_t(1) << 20;
// Rows of curved or slanted edges a shape may have (corner ellipses,
// polygons); larger shapes are refused. Far beyond any screen.
constexpr int32_t kMaxShapeRows = int32_t(1) << 17;

// Region kinds, as returned by CombineRgn, GetRgnBox, GetClipBox...
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Polygon fill modes (CreatePolygonRgn, SetPolyFillMode).
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const RECT& R);  // an empty or reversed rectangle gives the empty region

  // --- construction -----------------------------------------------------
  // The union of any rectangles (empty ones ignored). Returns False (and
  // leaves this unchanged) when the result would exceed kMaxRegionRects.
  bool SetRects(std::span<const RECT> Rects);
  void SetRect(const RECT& R);
  void Clear() { FRects.clear(); FBounds = {}; }
  // The rounded rectangle filling Left..Right-1, Top..Bottom-1 with corner
  // ellipses of EllipseWidth x EllipseHeight (see RoundRectInsets). False
  // when the corner ellipses are taller than kMaxShapeRows.
  bool SetRoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t EllipseWidth,
                    int32_t EllipseHeight);
  // The pixels whose top-left corner point lies inside the polygon (the
  // edges' left sides included, right sides excluded), ALTERNATE or
  // WINDING. False when the polygon has more than kMaxShapeRows rows of
  // slanted edges (rows between vertical edges cost nothing).
  bool SetPolygon(std::span<const POINT> Points, int FillMode);
  bool SetPolyPolygon(std::span<const POINT> Points, std::span<const int32_t> Counts, int FillMode);

  // --- combination ------------------------------------------------------
  // Dst := A op B (RGN_AND/OR/XOR/DIFF; RGN_COPY copies A). Dst may be A or
  // B. Returns the kind of the result, or ERROR (Dst unchanged) for an
  // unknown mode or a result over kMaxRegionRects.
  static int Combine(TRegion& Dst, const TRegion& A, const TRegion& B, int Mode);
  // Moves the region; ERROR (unchanged) when it would leave the coordinate range.
  int Offset(int32_t Dx, int32_t Dy);
  // Intersection with a rectangle, in place.
  void IntersectRect(const RECT& R);

  // --- queries ----------------------------------------------------------
  const std::vector<RECT>& Rects() const { return FRects; }
  bool IsEmpty() const { return FRects.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  // The smallest rectangle holding the region; {0,0,0,0} when empty.
  const RECT& Bounds() const { return FBounds; }
  bool Contains(int32_t X, int32_t Y) const;
  // True when any pixel of R is in the region.
  bool Intersects(const RECT& R) const;
  friend bool operator==(const TRegion& A, const TRegion& B) { return A.FRects == B.FRects; }

  // Index of the first rectangle of the band holding Y or, if none does, of
  // the first band below Y (Rects().size() when there is none).
  size_t BandAtOrBelow(int32_t Y) const;

  // Builds a region from sorted bands: the caller appends bands top to
  // bottom (each band's spans sorted, disjoint, not touching) and the
  // builder merges identical touching bands. Used by the combine sweep and
  // the shape scan converters.
  class TBuilder {
   public:
    explicit TBuilder(std::vector<RECT>& Out) : FOut(Out) { FOut.clear(); }
    // Spans as pairs (x0, x1), x0 < x1, sorted and disjoint; Count pairs.
    // Returns False once the output exceeds kMaxRegionRects.
    bool AddBand(int32_t Top, int32_t Bottom, const int32_t* Spans, size_t Count);
    bool Overflowed() const { return FOverflow; }

   private:
    std::vector<RECT>& FOut;
    size_t FLastBand = 0;  // index of the first rectangle of the last band
    bool FHaveBand = false;
    bool FOverflow = false;
  };

  // Takes a list built by TBuilder (already canonical) and computes the bounds.
  void AssignCanonical(std::vector<RECT>&& Rects);

 private:
  void UpdateBounds();

  std::vector<RECT> FRects;  // canonical banded list (see above)
  RECT FBounds;              // bounding box; {0,0,0,0} when empty
};

// --- shape scan conversion shared by regions and drawing ------------------
// The spans of the rounded rectangle that fills the pixel box [Left, Right)
// x [Top, Bottom) with corner ellipses EllipseWidth x EllipseHeight pixels
// (clamped to the box; under 2 in either direction gives the plain box):
// Inset[i] is how many pixels row Top+i is cut on each side, so its span is
// [Left + Inset[i], Right - Inset[i]). The corner curves are the
// integer ellipse of Zingl's rasteriser through the outermost pixels, so an
// ellipse box W x H touches columns Left and Right-1 and rows Top and
// Bottom-1. Returns False when the corner ellipse is taller than
// kMaxShapeRows or the box wider than 2 * kRegionCoordLimit.
bool RoundRectInsets(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t EllipseWidth,
                     int32_t EllipseHeight, std::vector<int32_t>& Inset);

}  // namespace win
