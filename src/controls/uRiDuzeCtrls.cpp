/*
 * Provides base controls that compose their look in a 32-bit back buffer. TRiDuzeCustomControl's
 * DoPaintBuffer fills the buffer with the parent's picture or with Color, runs the two background
 * events and DrawBody, then sets FBufferValid so that GetBackgroundPicture can hand children a
 * finished picture without rendering twice. FRendering keeps GetBackgroundPicture from starting a
 * second render while one is running. WndProc keeps the buffer current: bound changes resize it
 * and mark it stale, moves can post CWM_CheckParentBg to the children, and with DelayRefresh a
 * timer defers the repaint until resizing stops. TRiDuzeCustomLayerControl instead captures the
 * background into the image control's bitmap, guided by FRedrawBackground, before the base class's
 * staged paint.
 */
#include "src/controls/uRiDuzeCtrls.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "src/foundation/uKwMessages.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;
using vcl::TRect;

namespace {


}  // namespace

// --- TRiDuzeCustomControl -----------------------------------------------------------------

TRiDuzeCustomControl::TRiDuzeCustomControl(vcl::TComponent* AOwner) : TCustomPaintBox32(AOwner) {
  // The buffer is exactly the client area.
  SetBufferOversize(0);
  // Design-time instances stay out of the registry; the destructor tests the same condition so
  // that adding and removing pair up.
  if (!Designing()) TKwWinControlHelperObj()->Add(this);
}

TRiDuzeCustomControl::~TRiDuzeCustomControl() {
  if (!Designing()) TKwWinControlHelperObj()->Remove(this);
}

void TRiDuzeCustomControl::SetColor(TColor Value) {
  // There is no equality check: every call repaints.
  FColor = Value;
  Invalidate();
}

void TRiDuzeCustomControl::CreateParams(vcl::TCreateParams& Params) {
  TCustomPaintBox32::CreateParams(Params);
  // Child and sibling windows are clipped out, so copying the buffer to the window does not paint
  // over them.
  Params.Style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

gr32::TBitmap32* TRiDuzeCustomControl::GetBackgroundPicture() {
  // A child may capture before this control has painted (or after it was
  // invalidated): the picture it copies must be the finished control, not
  // last frame's or an empty buffer.
  if (!FBufferValid && !FRendering) {
    const TRect v = GetViewportRect();
    // The buffer is resized only when it no longer matches the viewport, then rendered in place.
    if (Buffer().Width() != v.Width() || Buffer().Height() != v.Height()) ResizeBuffer();
    DoPaintBuffer();
  }
  return &Buffer();
}

void TRiDuzeCustomControl::DoOnBackgroundChanging(TBitmap32* Buf, bool& Handled) {
  if (FOnBackgroundChanging) FOnBackgroundChanging(this, Buf, Handled);
}

void TRiDuzeCustomControl::DoOnBackgroundChanged(TBitmap32* Buf) {
  if (FOnBackgroundChanged) FOnBackgroundChanged(this, Buf);
}

void TRiDuzeCustomControl::DoVisibleChanged() {
  if (FOnVisibleChanged && !Designing()) FOnVisibleChanged(this);
}

void TRiDuzeCustomControl::DoPaintBuffer() {
  TBitmap32& buf = Buffer();
  FRendering = true;
  // The local guard's destructor clears FRendering, so the flag also drops if an event handler or
  // DrawBody throws.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FRendering};
  {
    rtl::TUpdateGuard<TBitmap32> update(buf);
    bool handled = false;
    DoOnBackgroundChanging(&buf, handled);
    // A Handled from OnBackgroundChanging skips both the capture and the fill; OnBackgroundChanged
    // and DrawBody still run.
    if (!handled) {
      if (FTransparent) {
        // The captured rectangle is the control's bounds in parent coordinates, shifted by the
        // offsets: Left 10, Width 50 and FXOffset 2 give 12 to 62.
        const TRect r = rtl::Rect(Left() + FXOffset, Top() + FYOffset, Left() + Width() + FXOffset,
                                  Top() + Height() + FYOffset);
        DrawParentImage(this, &buf, r);
      } else {
        // The alpha is forced to 255, so the fill is fully opaque whatever the colour's top byte
        // holds.
        buf.FillRectS(0, 0, Width(), Height(), gr32::SetAlpha(gr32::Color32(FColor), 255));
      }
    }
    DoOnBackgroundChanged(&buf);
    DrawBody(&buf);
  }
  // A control that sticks out of its parent renders at every paint. One
  // without a parent control (in a foreign window) has nothing that could
  // change under it.
  const vcl::TWinControl* p = Parent();
  // For example, with a parent 200 wide, Left 170 and Width 40 reach 210, so the buffer stays
  // invalid and is rendered again at every paint.
  FBufferValid = !p || (Left() + Width() <= p->Width() && Top() + Height() <= p->Height());
}

void TRiDuzeCustomControl::Resize() {
  TBitmap32& buf = Buffer();
  rtl::TUpdateGuard<TBitmap32> update(buf);
  TCustomPaintBox32::Resize();
  // After the base resizes, the whole buffer is cleared to Color, so no stale pixels show before
  // the next render.
  buf.FillRectS(0, 0, Width(), Height(), gr32::SetAlpha(gr32::Color32(FColor), 255));
}

void TRiDuzeCustomControl::AdjustClientRect(TRect& Rect) {
  TCustomPaintBox32::AdjustClientRect(Rect);
  // Every realignment of the children repaints the control.
  if (!Designing()) Invalidate();
}

void TRiDuzeCustomControl::RefreshSubControl(bool All) {
  // At design time, or with All true, nothing is posted.
  if (Designing() || All) return;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* c = dynamic_cast<vcl::TWinControl*>(Controls(i));
    // A child without a window captures afresh when it gets one.
    if (c && c->HandleAllocated()) PostMessage(c->Handle(), CWM_CheckParentBg, 0, 0);
  }
}

void TRiDuzeCustomControl::InvalidateNC() {
  if (!HandleAllocated()) return;
  RECT w, c;
  GetWindowRect(FHandle, &w);
  GetClientRect(FHandle, &c);
  // A window size that differs from the client size means a frame exists; only then is WM_NCPAINT
  // sent.
  if (w.Width() != c.Width() || w.Height() != c.Height()) Perform(WM_NCPAINT, 0, 0);
}

void TRiDuzeCustomControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    // Repaints the body and the frame at run time. The message is never passed on to the base.
    case CWM_CheckParentBg:
      if (!Designing()) {
        Invalidate();
        InvalidateNC();
      }
      return;
    case WM_SIZE:
      // Each WM_SIZE restarts the timer, so only the last step of a live resize leads to the
      // repaint, 10 ms later.
      if (FDelayRefresh && !Designing() && HandleAllocated()) {
        FStopDrawBody = true;
        KillTimer(FHandle, TMID_CtrlsSIZE);
        SetTimer(FHandle, TMID_CtrlsSIZE, kCtrlsSizeDelayMs, nullptr);
      }
      break;
    case WM_TIMER:
      // Only this control's own timer ID is consumed; any other timer reaches the base.
      if (M.WParam == TMID_CtrlsSIZE) {
        KillTimer(FHandle, TMID_CtrlsSIZE);
        FStopDrawBody = false;
        Invalidate();
        return;
      }
      break;
    case WM_MOVE:
      TCustomPaintBox32::WndProc(M);
      // The base runs first, so the new position is in place when the control repaints and its
      // children are told.
      if (FAutoInvalidate) {
        Invalidate();
        RefreshSubControl(false);
      }
      return;
    case WM_WINDOWPOSCHANGED:
      // During design or destruction the message only goes to the base.
      if (!Designing() && !ComponentState().Contains(vcl::csDestroying)) {
        TCustomPaintBox32::WndProc(M);
        // After the base applies the new bounds, the buffer is resized and marked stale, so the
        // next paint renders it fully.
        ResizeBuffer();
        FBufferValid = false;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // The buffer is copied only with EraseBackground set, a DC in WParam and LParam exactly 1;
      // every WM_ERASEBKGND is still reported as erased, so the system does not clear the window.
      if (FEraseBackground && M.WParam && M.LParam == 1) {
        const HDC dc = reinterpret_cast<HDC>(M.WParam);
        vcl::DrawTo(Buffer(), dc, 0, 0);
      }
      M.Result = 1;
      return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      // Caption and enabled changes repaint after the base has applied them.
      TCustomPaintBox32::WndProc(M);
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomPaintBox32::WndProc(M);
      DoVisibleChanged();
      return;
    default: break;
  }
  TCustomPaintBox32::WndProc(M);
}

// --- TKwCustomControl ----------------------------------------------------------------------------

TKwCustomControl::TKwCustomControl(vcl::TComponent* AOwner) : TCustomPaintBox32(AOwner) {}

void TKwCustomControl::CreateParams(vcl::TCreateParams& Params) {
  TCustomPaintBox32::CreateParams(Params);
  Params.Style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

void TKwCustomControl::WndProc(TMessage& M) {
  // CWM_CheckParentBg only repaints and never reaches the base.
  if (M.Msg == CWM_CheckParentBg) {
    Invalidate();
    return;
  }
  TCustomPaintBox32::WndProc(M);
}

// --- TRiDuzeCustomLayerControl -----------------------------------------------------------------

TRiDuzeCustomLayerControl::TRiDuzeCustomLayerControl(vcl::TComponent* AOwner) : TCustomImage32(AOwner) {
  if (!ComponentState().Contains(vcl::csDesigning)) TKwWinControlHelperObj()->Add(this);
}

TRiDuzeCustomLayerControl::~TRiDuzeCustomLayerControl() {
  if (!ComponentState().Contains(vcl::csDesigning)) TKwWinControlHelperObj()->Remove(this);
}

void TRiDuzeCustomLayerControl::SetTransparent(bool Value) {
  // Setting the same value does nothing; a change forces a new capture at the next render.
  if (Value == FTransparent) return;
  FTransparent = Value;
  FRedrawBackground = true;
  Invalidate();
}

void TRiDuzeCustomLayerControl::DoPaintBuffer() {
  // The background is captured before the staged paint, so this render
  // already shows it under the layers. (Capturing after it would show one
  // frame without the background and depend on an invalidation made while
  // painting to bring the next frame.)
  if (FHookPaintBufferProc && FRedrawBackground && !ComponentState().Contains(vcl::csDesigning) && Width() > 0 &&
      Height() > 0) {
    FRedrawBackground = false;
    TBitmap32& bmp = Bitmap();
    rtl::TUpdateGuard<TBitmap32> update(bmp);  // no change notification: the render below shows it
    // Each recapture gives the bitmap the control's current size.
    bmp.SetSize(Width(), Height());
    if (FTransparent)
      DrawParentImage(this, &bmp, rtl::Rect(Left(), Top(), Left() + Width(), Top() + Height()));
    else
      bmp.FillRectS(0, 0, Width(), Height(), gr32::SetAlpha(gr32::Color32(vcl::TControl::Color()), 255));
  }
  TCustomImage32::DoPaintBuffer();
}

void TRiDuzeCustomLayerControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CWM_CheckParentBg:
      if (!ComponentState().Contains(vcl::csDesigning)) {
        FRedrawBackground = true;
        Invalidate();
      }
      return;
    case WM_SIZE:
    // Size and move messages only mark the background stale and still reach the base.
    case WM_MOVE: FRedrawBackground = true; break;
    default: break;
  }
  TCustomImage32::WndProc(M);
}

}  // namespace riduze
