// Region handles and the drawing of regions.

#include "platform/gdi/Regions.h"

#include <cstring>

#include "platform/gdi/Drawing.h"
#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"

namespace win {

using namespace detail;

namespace {

HRGN Publish(std::unique_ptr<TRegionObj> R) { return reinterpret_cast<HRGN>(AddObject(std::move(R))); }

RECT Normalized(int Left, int Top, int Right, int Bottom) {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

}  // namespace

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  auto r = std::make_unique<TRegionObj>();
  r->Region.SetRect(Normalized(Left, Top, Right, Bottom));
  return Publish(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* Rect) {
  if (!Rect) return nullptr;
  return CreateRectRgn(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
}

HRGN CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int EllipseWidth, int EllipseHeight) {
  // The platform leaves out the right column and the bottom row.
  const RECT n = Normalized(Left, Top, Right, Bottom);
  auto r = std::make_unique<TRegionObj>();
  if (!r->Region.SetRoundRect(n.Left, n.Top, int32_t(std::max<int64_t>(int64_t(n.Right) - 1, n.Left)),
                              int32_t(std::max<int64_t>(int64_t(n.Bottom) - 1, n.Top)), EllipseWidth, EllipseHeight))
    return nullptr;
  return Publish(std::move(r));
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
  const RECT n = Normalized(Left, Top, Right, Bottom);
  const int64_t w = int64_t(n.Right) - n.Left, h = int64_t(n.Bottom) - n.Top;
  return CreateRoundRectRgn(n.Left, n.Top, n.Right, n.Bottom, int(std::min<int64_t>(w, INT32_MAX)),
                            int(std::min<int64_t>(h, INT32_MAX)));
}

HRGN CreateEllipticRgnIndirect(const RECT* Rect) {
  if (!Rect) return nullptr;
  return CreateEllipticRgn(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
}

HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode) {
  if (!Points || Count < 0) return nullptr;
  auto r = std::make_unique<TRegionObj>();
  if (!r->Region.SetPolygon(std::span<const POINT>(Points, size_t(Count)), FillMode)) return nullptr;
  return Publish(std::move(r));
}

HRGN CreatePolyPolygonRgn(const POINT* Points, const INT* Counts, int PolyCount, int FillMode) {
  if (!Points || !Counts || PolyCount < 0) return nullptr;
  size_t total = 0;
  for (int i = 0; i < PolyCount; ++i) {
    if (Counts[i] < 0) return nullptr;
    total += size_t(Counts[i]);
  }
  auto r = std::make_unique<TRegionObj>();
  if (!r->Region.SetPolyPolygon(std::span<const POINT>(Points, total),
                                std::span<const int32_t>(Counts, size_t(PolyCount)), FillMode))
    return nullptr;
  return Publish(std::move(r));
}

HRGN CreateRgnFromRegion(const TRegion& R) {
  auto r = std::make_unique<TRegionObj>();
  r->Region = R;
  return Publish(std::move(r));
}

const TRegion* GetRegion(HRGN Rgn) {
  TRegionObj* r = FindRegion(Rgn);
  return r ? &r->Region : nullptr;
}

TRegion* GetRegionForUpdate(HRGN Rgn) {
  TRegionObj* r = FindRegion(Rgn);
  return r ? &r->Region : nullptr;
}

int CombineRgn(HRGN Dst, HRGN Src1, HRGN Src2, int Mode) {
  TRegion* d = GetRegionForUpdate(Dst);
  const TRegion* a = GetRegion(Src1);
  if (!d || !a) return ERROR;
  if (Mode == RGN_COPY) return TRegion::Combine(*d, *a, *a, RGN_COPY);
  const TRegion* b = GetRegion(Src2);
  if (!b) return ERROR;
  return TRegion::Combine(*d, *a, *b, Mode);
}

BOOL EqualRgn(HRGN A, HRGN B) {
  const TRegion* a = GetRegion(A);
  const TRegion* b = GetRegion(B);
  if (!a || !b) return FALSE;
  return *a == *b ? TRUE : FALSE;
}

int OffsetRgn(HRGN Rgn, int Dx, int Dy) {
  TRegion* r = GetRegionForUpdate(Rgn);
  return r ? r->Offset(Dx, Dy) : ERROR;
}

int GetRgnBox(HRGN Rgn, RECT* Rect) {
  const TRegion* r = GetRegion(Rgn);
  if (!r || !Rect) return ERROR;
  *Rect = r->Bounds();
  return r->Kind();
}

BOOL SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom) {
  TRegion* r = GetRegionForUpdate(Rgn);
  if (!r) return FALSE;
  r->SetRect(Normalized(Left, Top, Right, Bottom));
  return TRUE;
}

BOOL PtInRegion(HRGN Rgn, int X, int Y) {
  const TRegion* r = GetRegion(Rgn);
  return r && r->Contains(X, Y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN Rgn, const RECT* Rect) {
  const TRegion* r = GetRegion(Rgn);
  if (!r || !Rect) return FALSE;
  return r->Intersects(Normalized(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom)) ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN Rgn, DWORD Size, RGNDATA* Data) {
  const TRegion* r = GetRegion(Rgn);
  if (!r) return 0;
  const size_t n = r->Rects().size();
  const size_t need = sizeof(RGNDATAHEADER) + n * sizeof(RECT);
  if (!Data || Size < need) return DWORD(need);
  RGNDATAHEADER h;
  h.nCount = DWORD(n);
  h.nRgnSize = DWORD(n * sizeof(RECT));
  h.rcBound = r->Bounds();
  std::memcpy(&Data->rdh, &h, sizeof(h));
  if (n) std::memcpy(reinterpret_cast<uint8_t*>(Data) + sizeof(RGNDATAHEADER), r->Rects().data(), n * sizeof(RECT));
  return DWORD(need);
}

// --- drawing regions -----------------------------------------------------------------------

namespace {

// The region moved from logical to bitmap pixels; false when it cannot be.
bool ToBitmap(TDCObj& Dc, const TRegion& Rgn, TRegion& Out) {
  Out = Rgn;
  const TMapping m = MappingOf(Dc);
  if (m.Dx < -kRegionCoordLimit || m.Dx > kRegionCoordLimit || m.Dy < -kRegionCoordLimit ||
      m.Dy > kRegionCoordLimit)
    return false;
  return Out.Offset(int32_t(m.Dx), int32_t(m.Dy)) != ERROR;
}

BOOL PaintRegion(HDC Dc, HRGN Rgn, const TBrushObj* Brush, bool Invert) {
  TDCObj* dc = FindDC(Dc);
  const TRegion* r = GetRegion(Rgn);
  if (!dc || !r || (!Invert && !Brush)) return FALSE;
  TRegion b;
  if (!ToBitmap(*dc, *r, b)) return FALSE;
  const TSurface s = SurfaceOf(*dc);
  if (s.Empty()) return TRUE;
  TPaint p;
  if (Invert)
    p.Kind = TPaint::Invert;
  else
    p = BrushPaint(*dc, Brush, false);
  PaintRegionClipped(s, dc->Effective(), p, b);
  return TRUE;
}

// Erosion of a region along one axis: the pixels whose whole run of 2*N+1
// neighbours (N each way) lies in the region. Doubling keeps it to log N
// combines: E(2k) = E(k) and E(k) moved by k.
TRegion ErodeAxis(const TRegion& R, int32_t N, bool Horizontal) {
  TRegion acc = R;  // pixels p where [p, p + len) lies in R
  int64_t len = 1;
  const int64_t want = 2 * int64_t(N) + 1;
  TRegion power = R;  // pixels p where [p, p + plen) lies in R
  int64_t plen = 1;
  int64_t rest = want - 1;
  // Binary decomposition of the remaining length.
  while (rest > 0) {
    if (rest & 1) {
      TRegion moved = power;
      if (Horizontal ? moved.Offset(int32_t(-len), 0) == ERROR : moved.Offset(0, int32_t(-len)) == ERROR)
        return TRegion();
      // [p, p+len) in R and [p+len, p+len+plen) in R  ->  [p, p+len+plen) in R
      TRegion::Combine(acc, acc, moved, RGN_AND);
      len += plen;
    }
    rest >>= 1;
    if (rest > 0) {
      TRegion moved = power;
      if (Horizontal ? moved.Offset(int32_t(-plen), 0) == ERROR : moved.Offset(0, int32_t(-plen)) == ERROR)
        return TRegion();
      TRegion::Combine(power, power, moved, RGN_AND);
      plen *= 2;
    }
  }
  // acc holds the starts of runs of length 2N+1; the centre is N further.
  if (Horizontal ? acc.Offset(N, 0) == ERROR : acc.Offset(0, N) == ERROR) return TRegion();
  return acc;
}

}  // namespace

BOOL FillRgn(HDC Dc, HRGN Rgn, HBRUSH Brush) { return PaintRegion(Dc, Rgn, FindBrush(Brush), false); }

BOOL PaintRgn(HDC Dc, HRGN Rgn) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return FALSE;
  return PaintRegion(Dc, Rgn, dc->State.Brush, false);
}

BOOL InvertRgn(HDC Dc, HRGN Rgn) { return PaintRegion(Dc, Rgn, nullptr, true); }

BOOL FrameRgn(HDC Dc, HRGN Rgn, HBRUSH Brush, int Width, int Height) {
  const TRegion* r = GetRegion(Rgn);
  if (!r || !FindBrush(Brush) || !FindDC(Dc) || Width < 1 || Height < 1) return FALSE;
  // The frame: the region minus its interior, the interior being the
  // pixels at least Width (Height) pixels away from the outside.
  const int32_t w = std::min(Width, 1 << 16), h = std::min(Height, 1 << 16);
  // Eroding by a box is eroding along x, then along y.
  const TRegion interior = ErodeAxis(ErodeAxis(*r, w, true), h, false);
  TRegion frame;
  if (TRegion::Combine(frame, *r, interior, RGN_DIFF) == ERROR) return FALSE;
  HRGN tmp = CreateRgnFromRegion(frame);
  const BOOL ok = FillRgn(Dc, tmp, Brush);
  DeleteObject(tmp);
  return ok;
}

}  // namespace win
