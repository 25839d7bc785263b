// Region operations driven by the input: rectangle lists, rounded
// rectangles, ellipses, polygons, every combine mode, offsets; then the
// regions as clip regions and fills on a small device context. Checks the
// canonical form after every step and, for small regions, every combine
// against a per-pixel reference.
//
// The input is a list of commands: one opcode byte, then its operands
// (coordinates mostly small so that the reference check runs, sometimes
// any 32-bit value). Inputs that once failed or ran for seconds are kept
// in fuzz/gdi/regressions/; every test build replays them (CTest case
// fuzz_regressions.region_fuzz).

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Gdi.h"

using namespace win;

namespace {

struct TReader {
  const uint8_t* P;
  size_t N;
  bool Empty() const { return N == 0; }
  uint8_t Byte() {
    if (!N) return 0;
    --N;
    return *P++;
  }
  // Mostly small coordinates, sometimes anything.
  int32_t Coord() {
    const uint8_t tag = Byte();
    if (tag < 0xF0) return int32_t(int8_t(Byte())) / 2;
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
};

void CheckCanonical(const TRegion& R) {
  const auto& rs = R.Rects();
  RECT bounds{};
  for (size_t i = 0; i < rs.size(); ++i) {
    const RECT& q = rs[i];
    if (q.IsEmpty()) abort();
    if (q.Left < -kRegionCoordLimit || q.Right > kRegionCoordLimit || q.Top < -kRegionCoordLimit ||
        q.Bottom > kRegionCoordLimit)
      abort();
    rtl::UnionRect(bounds, bounds, q);
    if (i == 0) continue;
    const RECT& p = rs[i - 1];
    if (p.Top == q.Top) {
      if (p.Bottom != q.Bottom || p.Right >= q.Left) abort();
    } else if (p.Bottom > q.Top) {
      abort();
    }
  }
  if (!(bounds == R.Bounds())) abort();
  if (R.Kind() != (rs.empty() ? NULLREGION : rs.size() == 1 ? SIMPLEREGION : COMPLEXREGION)) abort();
}

bool Small(const TRegion& R) {
  const RECT& b = R.Bounds();
  return R.IsEmpty() || (b.Left >= -40 && b.Top >= -40 && b.Right <= 40 && b.Bottom <= 40);
}

void CheckCombine(const TRegion& A, const TRegion& B, const TRegion& C, int Mode) {
  if (!Small(A) || !Small(B)) return;
  for (int y = -41; y <= 41; ++y)
    for (int x = -41; x <= 41; ++x) {
      const bool a = A.Contains(x, y), b = B.Contains(x, y);
      const bool want = Mode == RGN_AND ? a && b : Mode == RGN_OR ? a || b : Mode == RGN_XOR ? a != b : a && !b;
      if (C.Contains(x, y) != want) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateCompatibleBitmap(d, 48, 40));
    return d;
  }();
  static HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 200, 30));

  TReader in{Data, Size};
  HRGN slots[4];
  for (HRGN& s : slots) s = CreateRectRgn(0, 0, 0, 0);
  const size_t objects = GdiObjectCount();
  int steps = 0;
  while (!in.Empty() && ++steps < 64) {
    const uint8_t op = in.Byte();
    HRGN& dst = slots[op & 3];
    const int mode = (op >> 2) & 7;
    switch (op >> 5) {
      case 0: {  // a list of rectangles
        std::vector<RECT> rects(in.Byte() % 9);
        for (RECT& r : rects) r = {in.Coord(), in.Coord(), in.Coord(), in.Coord()};
        TRegion r;
        if (r.SetRects(rects)) *GetRegionForUpdate(dst) = r;
        break;
      }
      case 1: {  // rounded rectangle or ellipse
        const int32_t l = in.Coord(), t = in.Coord(), r = in.Coord(), b = in.Coord();
        HRGN n = mode & 1 ? CreateEllipticRgn(l, t, r, b) : CreateRoundRectRgn(l, t, r, b, in.Coord(), in.Coord());
        if (n) {
          CombineRgn(dst, n, nullptr, RGN_COPY);
          DeleteObject(n);
        }
        break;
      }
      case 2: {  // polygons
        std::vector<POINT> pts(in.Byte() % 12);
        for (POINT& p : pts) p = {in.Coord(), in.Coord()};
        const INT counts[2] = {INT(pts.size() / 2), INT(pts.size() - pts.size() / 2)};
        HRGN n = CreatePolyPolygonRgn(pts.data(), counts, 2, mode & 1 ? WINDING : ALTERNATE);
        if (n) {
          CombineRgn(dst, n, nullptr, RGN_COPY);
          DeleteObject(n);
        }
        break;
      }
      case 3:
      case 4: {  // combine
        const int m = 1 + mode % 5;
        const TRegion a = *GetRegion(slots[(op >> 2) & 3]), b = *GetRegion(slots[in.Byte() & 3]);
        const TRegion before = *GetRegion(dst);
        const int kind = TRegion::Combine(*GetRegionForUpdate(dst), a, b, m);
        if (kind == ERROR) {
          if (!(*GetRegion(dst) == before)) abort();  // failure leaves the target
        } else if (m != RGN_COPY) {
          CheckCombine(a, b, *GetRegion(dst), m);
        }
        break;
      }
      case 5: {  // offset
        const TRegion before = *GetRegion(dst);
        if (OffsetRgn(dst, in.Coord(), in.Coord()) == ERROR && !(*GetRegion(dst) == before)) abort();
        break;
      }
      case 6: {  // as the clip of drawing
        SaveDC(dc);
        SetViewportOrgEx(dc, in.Coord(), in.Coord(), nullptr);
        ExtSelectClipRgn(dc, dst, 1 + mode % 5);
        FillRgn(dc, slots[in.Byte() & 3], brush);
        FrameRgn(dc, slots[in.Byte() & 3], brush, 1 + (in.Byte() & 7), 1 + (in.Byte() & 7));
        const POINT tri[] = {{in.Coord(), in.Coord()}, {in.Coord(), in.Coord()}, {in.Coord(), in.Coord()}};
        Polygon(dc, tri, 3);
        RoundRect(dc, in.Coord(), in.Coord(), in.Coord(), in.Coord(), in.Coord(), in.Coord());
        RECT box;
        GetClipBox(dc, &box);
        RestoreDC(dc, -1);
        break;
      }
      default: {  // queries
        const RECT r{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
        const TRegion& g = *GetRegion(dst);
        if (RectInRegion(dst, &r) != (g.Intersects({std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                                                    std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)})
                                          ? TRUE
                                          : FALSE))
          abort();
        const int32_t x = in.Coord(), y = in.Coord();
        if ((PtInRegion(dst, x, y) != FALSE) != g.Contains(x, y)) abort();
        break;
      }
    }
    CheckCanonical(*GetRegion(dst));
  }
  if (GdiObjectCount() != objects) abort();
  for (HRGN s : slots) DeleteObject(s);
  return 0;
}
