// Device contexts: creation, selection, colours and modes, origins,
// clipping, SaveDC/RestoreDC.

#include "platform/gdi/DeviceContext.h"

#include <utility>

#include "platform/gdi/Regions.h"
#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"

namespace win {

using namespace detail;

namespace {

void InitState(TDCObj& Dc) {
  Dc.State.Pen = StockPen(BLACK_PEN);
  Dc.State.Brush = StockBrush(WHITE_BRUSH);
  Dc.State.Font = StockFont(SYSTEM_FONT);
  if (Dc.Memory) Dc.State.Bitmap = StockBitmap();
  HoldState(Dc.State);
}

HDC PublishDC(std::unique_ptr<TDCObj> Dc) { return reinterpret_cast<HDC>(AddObject(std::move(Dc))); }

}  // namespace

// --- creating and deleting --------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TDCObj>();
  dc->Memory = true;
  InitState(*dc);
  return PublishDC(std::move(dc));
}

BOOL SetDCOwner(HDC Dc, void* Owner) {
  detail::TDCObj* dc = detail::FindDC(Dc);
  if (!dc) return FALSE;
  dc->Owner = Owner;
  return TRUE;
}

void* GetDCOwner(HDC Dc) {
  detail::TDCObj* dc = detail::FindDC(Dc);
  return dc ? dc->Owner : nullptr;
}

HDC CreateDCForBitmap(gr32::TCustomBitmap32* Bitmap, POINT DeviceOrigin, const TRegion* Visible) {
  if (!Bitmap) return nullptr;
  auto dc = std::make_unique<TDCObj>();
  dc->External = Bitmap;
  dc->DCOrg = DeviceOrigin;
  if (Visible) {
    dc->HasVisible = true;
    dc->Visible = *Visible;
  }
  InitState(*dc);
  return PublishDC(std::move(dc));
}

BOOL SetDCVisibleRegion(HDC Dc, POINT DeviceOrigin, const TRegion* Visible) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return FALSE;
  dc->DCOrg = DeviceOrigin;
  dc->HasVisible = Visible != nullptr;
  if (Visible)
    dc->Visible = *Visible;
  else
    dc->Visible.Clear();
  dc->InvalidateClip();
  return TRUE;
}

BOOL GetDCVisibleRegion(HDC Dc, TRegion* Visible) {
  TDCObj* dc = FindDC(Dc);
  if (!dc || !dc->HasVisible) return FALSE;
  if (Visible) *Visible = dc->Visible;
  return TRUE;
}

BOOL DeleteDC(HDC Dc) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return FALSE;
  RemoveObject(dc);  // the destructor releases the held objects
  return TRUE;
}

gr32::TCustomBitmap32* GetDCBitmap(HDC Dc) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return nullptr;
  if (!dc->Memory) return dc->External;
  if (!dc->State.Bitmap || dc->State.Bitmap->BottomUp) return nullptr;
  return &dc->State.Bitmap->Bits;
}

BOOL GetDCOrgEx(HDC Dc, POINT* Origin) {
  TDCObj* dc = FindDC(Dc);
  if (!dc || !Origin) return FALSE;
  *Origin = dc->DCOrg;
  return TRUE;
}

// --- selected objects ------------------------------------------------------------------

namespace {

template <class T>
HGDIOBJ Swap(T*& Slot, T* New) {
  T* old = Slot;
  if (old == New) return reinterpret_cast<HGDIOBJ>(old->Handle);
  Hold(New);
  Slot = New;
  const uintptr_t h = old ? old->Handle : 0;
  Release(old);  // may free it (a deferred delete); the handle value stays meaningful
  return reinterpret_cast<HGDIOBJ>(h);
}

}  // namespace

HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Object) {
  TDCObj* dc = FindDC(Dc);
  TGdiObject* o = FindObject(Object);
  if (!dc || !o) return nullptr;
  switch (o->Kind) {
    case TKind::Pen: return Swap(dc->State.Pen, static_cast<TPenObj*>(o));
    case TKind::Brush: return Swap(dc->State.Brush, static_cast<TBrushObj*>(o));
    case TKind::Font: return Swap(dc->State.Font, static_cast<TFontObj*>(o));
    case TKind::Bitmap: {
      auto* b = static_cast<TBitmapObj*>(o);
      if (!dc->Memory) return nullptr;
      // A bitmap is in one memory DC at a time (saved states of the same DC aside).
      if (b != dc->State.Bitmap && b->SelectedIn > 0 && !b->Stock) {
        bool ours = false;
        for (const TDCState& s : dc->Saved) ours |= s.Bitmap == b;
        if (!ours) return nullptr;
      }
      HGDIOBJ old = Swap(dc->State.Bitmap, b);
      dc->InvalidateClip();
      return old;
    }
    case TKind::Region: {
      const int kind = SelectClipRgn(Dc, static_cast<HRGN>(Object));
      return reinterpret_cast<HGDIOBJ>(uintptr_t(kind));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC Dc, UINT Type) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return nullptr;
  switch (Type) {
    case OBJ_PEN: return HandleOf<HGDIOBJ>(dc->State.Pen);
    case OBJ_BRUSH: return HandleOf<HGDIOBJ>(dc->State.Brush);
    case OBJ_FONT: return HandleOf<HGDIOBJ>(dc->State.Font);
    case OBJ_BITMAP: return HandleOf<HGDIOBJ>(dc->State.Bitmap);
    default: return nullptr;
  }
}

// --- colours and modes --------------------------------------------------------------------

#define RD_DC_OR(fail)           \
  TDCObj* dc = FindDC(Dc);       \
  if (!dc) return fail

COLORREF SetTextColor(HDC Dc, COLORREF Color) {
  RD_DC_OR(CLR_INVALID);
  return std::exchange(dc->State.TextColor, Color & 0xFFFFFF);
}
COLORREF GetTextColor(HDC Dc) {
  RD_DC_OR(CLR_INVALID);
  return dc->State.TextColor;
}
COLORREF SetBkColor(HDC Dc, COLORREF Color) {
  RD_DC_OR(CLR_INVALID);
  return std::exchange(dc->State.BkColor, Color & 0xFFFFFF);
}
COLORREF GetBkColor(HDC Dc) {
  RD_DC_OR(CLR_INVALID);
  return dc->State.BkColor;
}
int SetBkMode(HDC Dc, int Mode) {
  RD_DC_OR(0);
  if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
  return std::exchange(dc->State.BkMode, Mode);
}
int GetBkMode(HDC Dc) {
  RD_DC_OR(0);
  return dc->State.BkMode;
}
UINT SetTextAlign(HDC Dc, UINT Align) {
  RD_DC_OR(GDI_ERROR);
  return std::exchange(dc->State.TextAlign, Align);
}
UINT GetTextAlign(HDC Dc) {
  RD_DC_OR(GDI_ERROR);
  return dc->State.TextAlign;
}
int SetROP2(HDC Dc, int Mode) {
  RD_DC_OR(0);
  if (Mode < R2_BLACK || Mode > R2_WHITE) return 0;
  return std::exchange(dc->State.Rop2, Mode);
}
int GetROP2(HDC Dc) {
  RD_DC_OR(0);
  return dc->State.Rop2;
}
int SetPolyFillMode(HDC Dc, int Mode) {
  RD_DC_OR(0);
  if (Mode != ALTERNATE && Mode != WINDING) return 0;
  return std::exchange(dc->State.PolyFillMode, Mode);
}
int GetPolyFillMode(HDC Dc) {
  RD_DC_OR(0);
  return dc->State.PolyFillMode;
}
int SetStretchBltMode(HDC Dc, int Mode) {
  RD_DC_OR(0);
  if (Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
  return std::exchange(dc->State.StretchMode, Mode);
}
int GetStretchBltMode(HDC Dc) {
  RD_DC_OR(0);
  return dc->State.StretchMode;
}
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, POINT* Old) {
  RD_DC_OR(FALSE);
  if (Old) *Old = dc->State.BrushOrg;
  dc->State.BrushOrg = {X, Y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC Dc, POINT* Org) {
  RD_DC_OR(FALSE);
  if (!Org) return FALSE;
  *Org = dc->State.BrushOrg;
  return TRUE;
}

// --- origins ---------------------------------------------------------------------------------

namespace {

BOOL SetPoint(HDC Dc, POINT TDCState::*Field, int64_t X, int64_t Y, bool Relative, POINT* Old) {
  TDCObj* dc = FindDC(Dc);
  if (!dc) return FALSE;
  POINT& p = dc->State.*Field;
  if (Old) *Old = p;
  if (Relative) {
    X += p.X;
    Y += p.Y;
  }
  p = {ClampCoord(X), ClampCoord(Y)};
  return TRUE;
}

BOOL GetPoint(HDC Dc, POINT TDCState::*Field, POINT* Out) {
  TDCObj* dc = FindDC(Dc);
  if (!dc || !Out) return FALSE;
  *Out = dc->State.*Field;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC Dc, int X, int Y, POINT* Old) { return SetPoint(Dc, &TDCState::ViewportOrg, X, Y, false, Old); }
BOOL OffsetViewportOrgEx(HDC Dc, int Dx, int Dy, POINT* Old) {
  return SetPoint(Dc, &TDCState::ViewportOrg, Dx, Dy, true, Old);
}
BOOL GetViewportOrgEx(HDC Dc, POINT* Org) { return GetPoint(Dc, &TDCState::ViewportOrg, Org); }
BOOL SetWindowOrgEx(HDC Dc, int X, int Y, POINT* Old) { return SetPoint(Dc, &TDCState::WindowOrg, X, Y, false, Old); }
BOOL OffsetWindowOrgEx(HDC Dc, int Dx, int Dy, POINT* Old) {
  return SetPoint(Dc, &TDCState::WindowOrg, Dx, Dy, true, Old);
}
BOOL GetWindowOrgEx(HDC Dc, POINT* Org) { return GetPoint(Dc, &TDCState::WindowOrg, Org); }

BOOL LPtoDP(HDC Dc, POINT* Points, int Count) {
  RD_DC_OR(FALSE);
  if (!Points || Count < 0) return FALSE;
  const TDCState& s = dc->State;
  for (int i = 0; i < Count; ++i)
    Points[i] = {ClampCoord(int64_t(Points[i].X) - s.WindowOrg.X + s.ViewportOrg.X),
                 ClampCoord(int64_t(Points[i].Y) - s.WindowOrg.Y + s.ViewportOrg.Y)};
  return TRUE;
}

BOOL DPtoLP(HDC Dc, POINT* Points, int Count) {
  RD_DC_OR(FALSE);
  if (!Points || Count < 0) return FALSE;
  const TDCState& s = dc->State;
  for (int i = 0; i < Count; ++i)
    Points[i] = {ClampCoord(int64_t(Points[i].X) + s.WindowOrg.X - s.ViewportOrg.X),
                 ClampCoord(int64_t(Points[i].Y) + s.WindowOrg.Y - s.ViewportOrg.Y)};
  return TRUE;
}

// --- clipping -------------------------------------------------------------------------------

namespace {

// Logical to device.
RECT ToDevice(const TDCObj& Dc, int64_t L, int64_t T, int64_t R, int64_t B) {
  const TDCState& s = Dc.State;
  const int64_t dx = int64_t(s.ViewportOrg.X) - s.WindowOrg.X, dy = int64_t(s.ViewportOrg.Y) - s.WindowOrg.Y;
  RECT r{ClampCoord(L + dx), ClampCoord(T + dy), ClampCoord(R + dx), ClampCoord(B + dy)};
  return r;
}

// The device surface as a region (what "no clip region" means).
TRegion DeviceSurface(TDCObj& Dc) {
  const TSurface s = SurfaceOf(Dc);
  return TRegion(RECT{-Dc.DCOrg.X, -Dc.DCOrg.Y, s.Width - Dc.DCOrg.X, s.Height - Dc.DCOrg.Y});
}

int ClipKind(TDCObj& Dc) { return Dc.Effective().Kind(); }

int CombineClip(TDCObj& Dc, const TRegion& R, int Mode) {
  TDCState& s = Dc.State;
  if (Mode == RGN_COPY) {
    s.Clip = R;
    s.HasClip = true;
  } else {
    TRegion base = s.HasClip ? s.Clip : DeviceSurface(Dc);
    if (TRegion::Combine(base, base, R, Mode) == ERROR) return ERROR;
    s.Clip = std::move(base);
    s.HasClip = true;
  }
  Dc.InvalidateClip();
  return ClipKind(Dc);
}

}  // namespace

int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom) {
  RD_DC_OR(ERROR);
  return CombineClip(*dc, TRegion(ToDevice(*dc, Left, Top, Right, Bottom)), RGN_AND);
}

int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom) {
  RD_DC_OR(ERROR);
  return CombineClip(*dc, TRegion(ToDevice(*dc, Left, Top, Right, Bottom)), RGN_DIFF);
}

int OffsetClipRgn(HDC Dc, int Dx, int Dy) {
  RD_DC_OR(ERROR);
  if (dc->State.HasClip) {
    if (dc->State.Clip.Offset(Dx, Dy) == ERROR) return ERROR;
    dc->InvalidateClip();
  }
  return ClipKind(*dc);
}

int SelectClipRgn(HDC Dc, HRGN Rgn) { return ExtSelectClipRgn(Dc, Rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC Dc, HRGN Rgn, int Mode) {
  RD_DC_OR(ERROR);
  if (!Rgn) {
    if (Mode != RGN_COPY) return ERROR;
    dc->State.HasClip = false;
    dc->State.Clip.Clear();
    dc->InvalidateClip();
    return ClipKind(*dc);
  }
  const TRegion* r = GetRegion(Rgn);
  if (!r) return ERROR;
  if (Mode < RGN_AND || Mode > RGN_COPY) return ERROR;
  return CombineClip(*dc, *r, Mode);
}

int GetClipBox(HDC Dc, RECT* Rect) {
  RD_DC_OR(ERROR);
  if (!Rect) return ERROR;
  const TRegion& e = dc->Effective();
  if (e.IsEmpty()) {
    *Rect = {};
    return NULLREGION;
  }
  const TMapping m = MappingOf(*dc);
  const RECT& b = e.Bounds();
  *Rect = {ClampCoord(b.Left - m.Dx), ClampCoord(b.Top - m.Dy), ClampCoord(b.Right - m.Dx),
           ClampCoord(b.Bottom - m.Dy)};
  return e.Kind();
}

int GetClipRgn(HDC Dc, HRGN Rgn) {
  RD_DC_OR(-1);
  TRegion* out = GetRegionForUpdate(Rgn);
  if (!out) return -1;
  if (!dc->State.HasClip) return 0;
  *out = dc->State.Clip;
  return 1;
}

BOOL RectVisible(HDC Dc, const RECT* Rect) {
  RD_DC_OR(FALSE);
  if (!Rect) return FALSE;
  RECT r = MappingOf(*dc).Rect(*Rect);
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return dc->Effective().Intersects(r) ? TRUE : FALSE;
}

BOOL PtVisible(HDC Dc, int X, int Y) {
  RD_DC_OR(FALSE);
  const TMapping m = MappingOf(*dc);
  return dc->Effective().Contains(m.X(X), m.Y(Y)) ? TRUE : FALSE;
}

// --- state -------------------------------------------------------------------------------------

int SaveDC(HDC Dc) {
  RD_DC_OR(0);
  dc->Saved.push_back(dc->State);
  HoldState(dc->Saved.back());
  return int(dc->Saved.size());
}

BOOL RestoreDC(HDC Dc, int SavedDC) {
  RD_DC_OR(FALSE);
  const int depth = int(dc->Saved.size());
  const int level = SavedDC < 0 ? depth + 1 + SavedDC : SavedDC;
  if (SavedDC == 0 || level < 1 || level > depth) return FALSE;
  // Drop the levels above, then make the saved state current (its holds
  // move over to the current state).
  while (int(dc->Saved.size()) > level) {
    ReleaseState(dc->Saved.back());
    dc->Saved.pop_back();
  }
  TDCState restored = std::move(dc->Saved.back());
  dc->Saved.pop_back();
  ReleaseState(dc->State);
  dc->State = std::move(restored);
  dc->InvalidateClip();
  return TRUE;
}

// --- device capabilities ------------------------------------------------------------------------

int GetDeviceCaps(HDC Dc, int Index) {
  RD_DC_OR(0);
  switch (Index) {
    case HORZRES: return SurfaceOf(*dc).Width;
    case VERTRES: return SurfaceOf(*dc).Height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return text::kScreenPixelsPerInch;
    default: return 0;
  }
}

}  // namespace win
