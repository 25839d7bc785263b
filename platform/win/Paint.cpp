// Update regions, WM_PAINT, window device contexts and scrolling.

#include "platform/win/Paint.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Regions.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

RECT ClientInWindow(const TWnd* W) { return W->Client; }
RECT WholeWindow(const TWnd* W) { return {0, 0, W->Rect.Width(), W->Rect.Height()}; }

// The window's shape in its own window coordinates: its rectangle, cut to
// its window region.
TRegion Shape(const TWnd* W) {
  TRegion r(WholeWindow(W));
  if (W->Region) TRegion::Combine(r, r, *W->Region, RGN_AND);
  return r;
}

// A child's shape in its parent's window coordinates.
TRegion ShapeInParent(const TWnd* C) {
  TRegion r = Shape(C);
  r.Offset(C->Rect.Left + C->Parent->Client.Left, C->Rect.Top + C->Parent->Client.Top);
  return r;
}

void SubtractVisibleChildren(TRegion& R, const TWnd* W, POINT WindowInSurface) {
  for (const TWnd* c : W->Children) {
    if (!c->Visible()) continue;
    TRegion s = ShapeInParent(c);
    s.Offset(WindowInSurface.X, WindowInSurface.Y);
    TRegion::Combine(R, R, s, RGN_DIFF);
  }
}

void SubtractSiblingsAbove(TRegion& R, const TWnd* W, POINT ParentInSurface) {
  for (const TWnd* sib : W->Parent->Children) {
    if (sib == W) break;
    if (!sib->Visible()) continue;
    TRegion s = ShapeInParent(sib);
    s.Offset(ParentInSurface.X, ParentInSurface.Y);
    TRegion::Combine(R, R, s, RGN_DIFF);
  }
}

bool TouchesFrame(const TWnd* W, const TRegion& R) {
  TRegion outside;
  TRegion client(ClientInWindow(W));
  TRegion::Combine(outside, R, client, RGN_DIFF);
  return !outside.IsEmpty();
}

}  // namespace

namespace detail {

TRegion VisibleRegion(TWnd* W, bool Client, DWORD Dcx) {
  TRegion empty;
  if (!W || !W->Parent || !IsReallyVisible(W)) return empty;
  if (Dcx & DCX_PARENTCLIP) {
    if (W->Parent->Parent) return VisibleRegion(W->Parent, true, 0);
  }
  const POINT at = SurfaceOffset(W);
  TRegion r(Client ? ClientInWindow(W) : WholeWindow(W));
  if (W->Region) TRegion::Combine(r, r, *W->Region, RGN_AND);
  r.Offset(at.X, at.Y);
  if ((W->Style & WS_CLIPCHILDREN) || (Dcx & DCX_CLIPCHILDREN)) SubtractVisibleChildren(r, W, at);
  for (const TWnd* a = W; a->Parent && a->Parent->Parent; a = a->Parent) {
    const TWnd* p = a->Parent;
    const POINT pat = SurfaceOffset(p);
    RECT pc = p->Client;
    pc.Offset(pat.X, pat.Y);
    r.IntersectRect(pc);
    if (p->Region) {
      TRegion pr = *p->Region;
      pr.Offset(pat.X, pat.Y);
      TRegion::Combine(r, r, pr, RGN_AND);
    }
    if ((a->Style & WS_CLIPSIBLINGS) || (a == W && (Dcx & DCX_CLIPSIBLINGS))) SubtractSiblingsAbove(r, a, pat);
    if (r.IsEmpty()) break;
  }
  return r;
}

void SurfaceNeeded(TWnd* Top) {
  const int w = std::max(0, Top->Rect.Width());
  const int h = std::max(0, Top->Rect.Height());
  if (!Top->Surface) Top->Surface = std::make_unique<gr32::TBitmap32>();
  gr32::TBitmap32& s = *Top->Surface;
  if (s.Width() == w && s.Height() == h) return;
  if (s.Empty()) {
    s.SetSize(w, h);
    s.Clear(0xFFFFFFFF);
    return;
  }
  // Keep what was painted, anchored at the top-left corner.
  gr32::TBitmap32 old;
  old.Assign(&s);
  s.SetSize(w, h);
  s.Clear(0xFFFFFFFF);
  const int cw = std::min(w, old.Width()), ch = std::min(h, old.Height());
  for (int y = 0; y < ch; ++y) std::memcpy(s.ScanLine(y), old.ScanLine(y), size_t(cw) * 4);
}

void InvalidateWindowArea(TWnd* W, const TRegion* Rgn, UINT Flags) {
  if (!W || W->NcDestroyed) return;
  TRegion area = Rgn ? *Rgn : TRegion((Flags & RDW_FRAME) ? WholeWindow(W) : ClientInWindow(W));
  if (!(Flags & RDW_FRAME)) area.IntersectRect(ClientInWindow(W));
  else area.IntersectRect(WholeWindow(W));
  if (Flags & RDW_INVALIDATE) {
    if (!area.IsEmpty()) {
      TRegion::Combine(W->Update, W->Update, area, RGN_OR);
      if ((Flags & RDW_FRAME) && TouchesFrame(W, area)) W->UpdateFrame = true;
      if (Flags & RDW_ERASE) W->UpdateErase = true;
    }
    if (Flags & RDW_INTERNALPAINT) W->InternalPaint = true;
  } else if (Flags & RDW_VALIDATE) {
    TRegion::Combine(W->Update, W->Update, area, RGN_DIFF);
    if (Flags & RDW_NOFRAME) W->UpdateFrame = false;
    if (Flags & RDW_NOERASE) W->UpdateErase = false;
    if (Flags & RDW_NOINTERNALPAINT) W->InternalPaint = false;
    if (W->Update.IsEmpty()) W->UpdateErase = W->UpdateFrame = false;
  }
  if (Flags & RDW_NOCHILDREN) return;
  if (!(Flags & RDW_ALLCHILDREN) && (W->Style & WS_CLIPCHILDREN)) return;
  for (TWnd* c : W->Children) {
    if (!c->Visible()) continue;
    TRegion part = area;
    part.Offset(-(c->Rect.Left + W->Client.Left), -(c->Rect.Top + W->Client.Top));
    part.IntersectRect(WholeWindow(c));
    if (part.IsEmpty() && !(Flags & RDW_INTERNALPAINT)) continue;
    InvalidateWindowArea(c, &part, Flags | RDW_FRAME);
  }
}

namespace {
TWnd* FindIn(TWnd* W) {
  if (!W->Visible()) return nullptr;
  if (!W->Update.IsEmpty() || W->InternalPaint) return W;
  for (TWnd* c : W->Children)
    if (TWnd* f = FindIn(c)) return f;
  return nullptr;
}
}  // namespace

TWnd* FindWindowToPaint(HWND Filter) {
  TDesktopState& s = State();
  if (Filter) {
    TWnd* f = FindWnd(Filter);
    return f && IsReallyVisible(f) ? FindIn(f) : nullptr;
  }
  for (TWnd* t : s.Root->Children)
    if (TWnd* f = FindIn(t)) return f;
  return nullptr;
}

void ValidateIfNotPainted(HWND Wnd, uint32_t Begun) {
  TWnd* w = FindWnd(Wnd);
  if (!w || w->PaintsBegun != Begun) return;
  w->Update.Clear();
  w->InternalPaint = false;
  w->UpdateErase = w->UpdateFrame = false;
}

void SurfaceChanged(TWnd* Top, const TRegion& Area) {
  // A few rectangles are recomposed as they are; past that the bookkeeping
  // of the screen's damage costs more than the pixels the bounds add.
  constexpr size_t kFewRects = 8;
  if (!Top || !Top->Parent || Area.IsEmpty()) return;
  const RECT at = ScreenRect(Top);
  auto mark = [&](RECT R) {
    R.Offset(at.Left, at.Top);
    DamageScreenPixels(R);
  };
  const std::vector<RECT> rects = Area.Rects();
  if (rects.size() <= kFewRects)
    for (const RECT& r : rects) mark(r);
  else
    mark(Area.Bounds());
}

void ExposeParentArea(TWnd* Parent, const RECT& AreaInParentClient) {
  if (!Parent || !Parent->Parent) return;
  TRegion r(AreaInParentClient);
  r.Offset(Parent->Client.Left, Parent->Client.Top);
  InvalidateWindowArea(Parent, &r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace detail

// --- invalidation ---------------------------------------------------------------

namespace {

bool RegionFromClient(TWnd* W, const RECT* Rect, HRGN Rgn, UINT Flags, TRegion& Out) {
  // Client coordinates, or window coordinates for a frame-only redraw of
  // the whole window (the platform takes window coordinates with RDW_FRAME
  // only when no rectangle is given).
  if (Rgn) {
    const TRegion* r = GetRegion(Rgn);
    if (!r) return false;
    Out = *r;
  } else if (Rect) {
    Out = TRegion(*Rect);
  } else {
    Out = TRegion((Flags & RDW_FRAME) ? WholeWindow(W) : ClientInWindow(W));
    return true;
  }
  Out.Offset(W->Client.Left, W->Client.Top);
  return true;
}

void PaintNow(TWnd* W, bool Children, bool EraseOnly);

}  // namespace

BOOL RedrawWindow(HWND Wnd, const RECT* Rect, HRGN Rgn, UINT Flags) {
  TWnd* w = Wnd ? FindWnd(Wnd) : State().Root;
  if (!w) return FALSE;
  if (Flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    TRegion area;
    if (!RegionFromClient(w, Rect, Rgn, Flags, area)) return FALSE;
    InvalidateWindowArea(w, &area, Flags);
  }
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    const bool children = (Flags & RDW_ALLCHILDREN) || !(Flags & RDW_NOCHILDREN);
    PaintNow(w, children, !(Flags & RDW_UPDATENOW));
  }
  return TRUE;
}

BOOL InvalidateRect(HWND Wnd, const RECT* Rect, BOOL Erase) {
  if (!Wnd) return FALSE;
  return RedrawWindow(Wnd, Rect, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  if (!Wnd) return FALSE;
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Wnd, const RECT* Rect) {
  if (!Wnd) return FALSE;
  return RedrawWindow(Wnd, Rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | (Rect ? 0 : RDW_NOFRAME | RDW_NOERASE));
}

BOOL ValidateRgn(HWND Wnd, HRGN Rgn) {
  if (!Wnd) return FALSE;
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_VALIDATE | RDW_NOCHILDREN | (Rgn ? 0 : RDW_NOFRAME | RDW_NOERASE));
}

namespace {

// The part of the update region in the client area, client coordinates.
TRegion ClientUpdate(const TWnd* W) {
  TRegion r = W->Update;
  r.IntersectRect(W->Client);
  r.Offset(-W->Client.Left, -W->Client.Top);
  return r;
}

}  // namespace

BOOL GetUpdateRect(HWND Wnd, RECT* Rect, BOOL Erase) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return FALSE;
  const TRegion r = ClientUpdate(w);
  if (Rect) *Rect = r.Bounds();
  if (Erase && w->UpdateErase && !r.IsEmpty()) PaintNow(w, false, true);
  return r.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  TWnd* w = FindWnd(Wnd);
  TRegion* out = GetRegionForUpdate(Rgn);
  if (!w || !out) return 0;
  const TRegion r = ClientUpdate(w);
  *out = r;
  if (Erase && w->UpdateErase && !r.IsEmpty()) PaintNow(w, false, true);
  return r.Kind();
}

// --- painting ------------------------------------------------------------------------

namespace {

void SendPaint(TWnd* W) {
  const HWND h = W->Self();
  const uint32_t begun = W->PaintsBegun;
  Send(W, WM_PAINT, 0, 0);
  ValidateIfNotPainted(h, begun);
}

// A client DC of a window made to reach Area (client coordinates) and no
// more, whatever clip region the painter selects later: that is also all
// the screen recomposes when it is released. Its clip region is Area too.
void BoundDCTo(HDC Dc, const TRegion& Area) {
  TRegion reach;
  POINT org;
  if (GetDCVisibleRegion(Dc, &reach) && GetDCOrgEx(Dc, &org)) {
    TRegion bound = Area;
    bound.Offset(org.X, org.Y);
    TRegion::Combine(reach, reach, bound, RGN_AND);
    SetDCVisibleRegion(Dc, org, &reach);
  }
  HRGN clip = CreateRgnFromRegion(Area);
  SelectClipRgn(Dc, clip);
  DeleteObject(clip);
}

// Frame and background now: WM_NCPAINT, then WM_ERASEBKGND over a DC clipped
// to the update region; the update region stays (WM_PAINT still comes).
// Erasing more would wipe pixels WM_PAINT is not asked to paint again.
void EraseNow(TWnd* W) {
  const HWND h = W->Self();
  if (W->UpdateFrame) {
    W->UpdateFrame = false;
    Send(W, WM_NCPAINT, 1, 0);
    if (!(W = FindWnd(h))) return;
  }
  if (W->UpdateErase) {
    W->UpdateErase = false;
    const TRegion area = ClientUpdate(W);
    HDC dc = GetDCEx(h, nullptr, DCX_CACHE);
    if (dc) BoundDCTo(dc, area);
    Send(W, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(h, dc);
  }
}

void PaintNow(TWnd* W, bool Children, bool EraseOnly) {
  const HWND h = W->Self();
  if (IsReallyVisible(W) && W->Parent) {
    if (EraseOnly) EraseNow(W);
    else if (!W->Update.IsEmpty() || W->InternalPaint) SendPaint(W);
  }
  if (!Children) return;
  TWnd* w = FindWnd(h);
  if (!w) return;
  std::vector<HWND> kids;
  for (TWnd* c : w->Children) kids.push_back(c->Self());
  for (HWND k : kids)
    if (TWnd* c = FindWnd(k)) PaintNow(c, true, EraseOnly);
}

}  // namespace

BOOL UpdateWindow(HWND Wnd) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return FALSE;
  PaintNow(w, true, false);
  return TRUE;
}

void UpdateAllWindows() {
  std::vector<HWND> tops;
  for (TWnd* t : State().Root->Children) tops.push_back(t->Self());
  for (HWND h : tops) UpdateWindow(h);
}

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Ps) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !Ps) return nullptr;
  *Ps = PAINTSTRUCT{};
  if (w->UpdateFrame) {
    w->UpdateFrame = false;
    Send(w, WM_NCPAINT, 1, 0);
    if (!(w = FindWnd(Wnd))) return nullptr;
  }
  const TRegion area = ClientUpdate(w);
  const bool erase = w->UpdateErase;
  w->Update.Clear();
  w->UpdateErase = false;
  w->InternalPaint = false;
  ++w->PaintDepth;
  ++w->PaintsBegun;
  Ps->rcPaint = area.Bounds();
  HDC dc = GetDCEx(Wnd, nullptr, DCX_CACHE);
  if (dc) BoundDCTo(dc, area);
  Ps->hdc = dc;
  if (erase) {
    Ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND Wnd, const PAINTSTRUCT* Ps) {
  TWnd* w = FindWnd(Wnd);
  if (w && w->PaintDepth > 0) --w->PaintDepth;
  if (Ps && Ps->hdc) ReleaseDC(Wnd, Ps->hdc);
  return TRUE;
}

// --- device contexts ------------------------------------------------------------------

namespace {

gr32::TBitmap32& ScreenBitmap();

}  // namespace

HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags) {
  TDesktopState& s = State();
  TWnd* w = Wnd ? FindWnd(Wnd) : s.Root;
  if (!w) return nullptr;
  if (w == s.Root) {
    gr32::TBitmap32& screen = ScreenBitmap();
    HDC dc = CreateDCForBitmap(&screen, {0, 0}, nullptr);
    SetDCOwner(dc, w);
    return dc;
  }
  TWnd* top = TopLevelOf(w);
  SurfaceNeeded(top);
  const bool client = !(Flags & DCX_WINDOW);
  DWORD dcx = Flags;
  if (w->Class->Style & CS_PARENTDC) dcx |= DCX_PARENTCLIP;
  TRegion vis = VisibleRegion(w, client, dcx);
  if (Clip && (Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    if (const TRegion* c = GetRegion(Clip)) {
      // The clip region is in window coordinates... of the client area for client DCs.
      TRegion cr = *c;
      const POINT at = SurfaceOffset(w);
      cr.Offset(at.X + (client ? w->Client.Left : 0), at.Y + (client ? w->Client.Top : 0));
      TRegion::Combine(vis, vis, cr, (Flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
    }
    DeleteObject(Clip);
  }
  POINT origin = SurfaceOffset(w);
  if (client) {
    origin.X += w->Client.Left;
    origin.Y += w->Client.Top;
  }
  const bool own = (w->Class->Style & CS_OWNDC) && !(Flags & DCX_CACHE);
  if (own && w->OwnDC) {
    SetDCVisibleRegion(w->OwnDC, origin, &vis);
    return w->OwnDC;
  }
  HDC dc = CreateDCForBitmap(top->Surface.get(), origin, &vis);
  SetDCOwner(dc, w);
  if (own) w->OwnDC = dc;
  return dc;
}

HDC GetDC(HWND Wnd) { return GetDCEx(Wnd, nullptr, Wnd ? 0 : DCX_WINDOW); }
HDC GetWindowDC(HWND Wnd) { return GetDCEx(Wnd, nullptr, DCX_WINDOW | DCX_CACHE); }

int ReleaseDC(HWND Wnd, HDC Dc) {
  void* owner = GetDCOwner(Dc);
  if (!owner) return 0;
  auto* w = static_cast<TWnd*>(owner);
  TWnd* live = Wnd ? FindWnd(Wnd) : State().Root;
  // The pixels the DC reaches may have changed: the screen shows them at
  // its next composition.
  if (live && live != State().Root && live == w) {
    TWnd* top = TopLevelOf(live);
    TRegion reach;
    if (GetDCVisibleRegion(Dc, &reach)) SurfaceChanged(top, reach);
    else ScreenChanged(top, nullptr);
  }
  if (live == w && w->OwnDC == Dc) return 1;  // a window's own DC stays
  DeleteDC(Dc);
  return 1;
}

HWND WindowFromDC(HDC Dc) {
  void* owner = GetDCOwner(Dc);
  if (!owner) return nullptr;
  // The tag is the record; make sure it is still a live window.
  TDesktopState& s = State();
  if (owner == s.Root) return s.Root->Self();
  auto* w = static_cast<TWnd*>(owner);
  for (const auto& g : s.Graveyard)
    if (g.get() == w) return nullptr;
  return FindWnd(reinterpret_cast<HWND>(w->Handle)) == w ? w->Self() : nullptr;
}

gr32::TBitmap32* GetWindowSurface(HWND Wnd, POINT* WindowOrigin) {
  TWnd* w = FindWnd(Wnd);
  if (!w || !w->Parent) return nullptr;
  TWnd* top = TopLevelOf(w);
  if (!top->Surface) return nullptr;
  if (WindowOrigin) *WindowOrigin = SurfaceOffset(w);
  return top->Surface.get();
}

// --- scrolling ---------------------------------------------------------------------------

namespace {

// Moves the pixels that land in Dst (surface pixels) by (Dx, Dy), in place.
// Rows go in the order that reads each source row before it is written
// (bottom up when moving down); with no vertical move, the spans of a row go
// in the order that reads each before a neighbour overwrites it (right to
// left when moving right).
void ShiftPixels(gr32::TBitmap32& S, const TRegion& Dst, int Dx, int Dy) {
  std::vector<RECT> spans = Dst.Rects();
  if (spans.empty()) return;
  std::sort(spans.begin(), spans.end(),
            [Dx](const RECT& A, const RECT& B) { return Dx > 0 ? A.Left > B.Left : A.Left < B.Left; });
  const RECT b = Dst.Bounds();
  const int y0 = std::max(b.Top, 0), y1 = std::min(b.Bottom, S.Height());
  for (int i = 0; i < y1 - y0; ++i) {
    const int y = Dy > 0 ? y1 - 1 - i : y0 + i;
    const int sy = y - Dy;
    if (sy < 0 || sy >= S.Height()) continue;
    for (const RECT& r : spans) {
      if (y < r.Top || y >= r.Bottom) continue;
      const int x0 = std::max({r.Left, Dx, 0}), x1 = std::min({r.Right, S.Width() + Dx, S.Width()});
      if (x1 > x0) std::memmove(S.PixelPtr(x0, y), S.PixelPtr(x0 - Dx, sy), size_t(x1 - x0) * 4);
    }
  }
}

}  // namespace

int ScrollWindowEx(HWND Wnd, int Dx, int Dy, const RECT* Scroll, const RECT* ClipRect, HRGN UpdateOut, RECT* UpdateRect,
                   UINT Flags) {
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  RECT area = Scroll ? *Scroll : RECT{0, 0, w->Client.Width(), w->Client.Height()};
  rtl::IntersectRect(area, area, {0, 0, w->Client.Width(), w->Client.Height()});
  if (ClipRect) rtl::IntersectRect(area, area, *ClipRect);
  TRegion exposed(area);
  if (!area.IsEmpty() && IsReallyVisible(w)) {
    TWnd* top = TopLevelOf(w);
    SurfaceNeeded(top);
    // Move the pixels that stay visible: the visible client area, shifted.
    TRegion vis = VisibleRegion(w, true, DCX_CLIPCHILDREN);
    POINT at = SurfaceOffset(w);
    at.X += w->Client.Left;
    at.Y += w->Client.Top;
    TRegion src = vis;
    RECT a = area;
    a.Offset(at.X, at.Y);
    src.IntersectRect(a);
    TRegion dst = src;
    dst.Offset(Dx, Dy);
    dst.IntersectRect(a);
    TRegion::Combine(dst, dst, vis, RGN_AND);
    ShiftPixels(*top->Surface, dst, Dx, Dy);
    SurfaceChanged(top, dst);
    dst.Offset(-at.X, -at.Y);
    TRegion::Combine(exposed, exposed, dst, RGN_DIFF);
  }
  // The pending update region moves with the pixels.
  if (!w->Update.IsEmpty()) w->Update.Offset(Dx, Dy);
  if (Flags & SW_SCROLLCHILDREN) {
    for (TWnd* c : w->Children) {
      RECT cr = c->Rect;
      if (Scroll && !rtl::IntersectRect(cr, cr, *Scroll)) continue;
      c->Rect.Offset(Dx, Dy);
      Send(c, WM_MOVE, 0, MAKELPARAM(c->Rect.Left + c->Client.Left, c->Rect.Top + c->Client.Top));
    }
  }
  if (Flags & SW_INVALIDATE) {
    TRegion inv = exposed;
    inv.Offset(w->Client.Left, w->Client.Top);
    InvalidateWindowArea(w, &inv, RDW_INVALIDATE | ((Flags & SW_ERASE) ? RDW_ERASE : 0) |
                                      ((Flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  }
  if (UpdateOut)
    if (TRegion* o = GetRegionForUpdate(UpdateOut)) *o = exposed;
  if (UpdateRect) *UpdateRect = exposed.Bounds();
  return exposed.IsEmpty() ? NULLREGION : exposed.Kind();
}

BOOL ScrollWindow(HWND Wnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip) {
  return ScrollWindowEx(Wnd, Dx, Dy, Scroll, Clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != 0;
}

namespace {
gr32::TBitmap32& ScreenBitmap() { return ComposeScreen(); }
}  // namespace

}  // namespace win
