/*
 * Defines point, size and rectangle records plus free functions over them. Rectangles treat Right
 * and Bottom as outside, so width is Right - Left and Contains excludes the far edges. Most free
 * functions forward to the members, while IntersectRect and UnionRect combine two rectangles.
 */
#pragma once
// Points, sizes and rectangles shared by every layer. Rectangles are
// half-open: Left and Top are inside, Right and Bottom are outside.

#include <algorithm>
#include <cstdint>

namespace rtl {

using TColor = int32_t;  // $00BBGGRR; values with the top bit set are system colours

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  // A rectangle with Right <= Left or Bottom <= Top is empty, including inverted ones whose Width
  // is negative.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  // Rect(0, 0, 10, 10) contains (9, 9) but not (10, 10).
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  void Offset(int32_t dx, int32_t dy) { Left += dx; Right += dx; Top += dy; Bottom += dy; }
  void Inflate(int32_t dx, int32_t dy) { Left -= dx; Right += dx; Top -= dy; Bottom += dy; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t x, int32_t y) { return {x, y}; }
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
// Takes width and height rather than far edges: Bounds(5, 5, 10, 20) is {5, 5, 15, 25}.
inline TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) { return {l, t, l + w, t + h}; }
inline bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }

// The intersection; empty rectangles give {0,0,0,0} and False, as the platform does.
inline bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Rectangles that only touch, such as {0,0,10,10}
  // and {10,0,20,10}, give an empty result.
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) {
    dst = {};
    return false;
  }
  dst = r;
  return true;
}

inline bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  // Empty inputs are ignored rather than stretched to cover: the union with an empty rectangle is
  // the other rectangle, and two empty ones give {0,0,0,0} and false.
  if (a.IsEmpty()) { dst = b.IsEmpty() ? TRect{} : b; return !dst.IsEmpty(); }
  if (b.IsEmpty()) { dst = a; return true; }
  dst = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
         std::max(a.Bottom, b.Bottom)};
  return true;
}

inline void OffsetRect(TRect& r, int32_t dx, int32_t dy) { r.Offset(dx, dy); }
inline void InflateRect(TRect& r, int32_t dx, int32_t dy) { r.Inflate(dx, dy); }
inline bool IsRectEmpty(const TRect& r) { return r.IsEmpty(); }

}  // namespace rtl
