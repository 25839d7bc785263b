/*
 * Draws controls through an off-screen 32-bit buffer. TCustomPaintBox32 keeps the buffer with
 * slack for resizing and a validity flag. Invalidate, resizing and size changes clear the flag,
 * and the next Paint refills the buffer through DoPaintBuffer before copying it to the window
 * through a cached memory DC. TCustomImage32 fills the buffer by running its paint stages in
 * order, drawing its bitmap where align and scale mode place it and then the layers. Layers
 * register with a TLayerCollection and report changes through it to the image, which invalidates
 * itself.
 */
#include "platform/vcl/Image32.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Paint.h"

namespace vcl {

using gr32::TBitmap32;
using gr32::TFloatPoint;
using gr32::TFloatRect;

namespace {

int RoundHalfEven(double V) { return int(std::nearbyint(V)); }

}  // namespace

// --- TCustomPaintBox32 ----------------------------------------------------------------

TCustomPaintBox32::TCustomPaintBox32(TComponent* AOwner)
    : TCustomControl(AOwner), FBuffer(std::make_unique<TBitmap32>()) {
  SetControlStyle(ControlStyle() + csOpaque);
  SetBounds(Left(), Top(), 192, 192);
}

TCustomPaintBox32::~TCustomPaintBox32() { FreeBufferDC(); }

void TCustomPaintBox32::SetBufferOversize(int Value) {
  FBufferOversize = std::max(0, Value);
}

TRect TCustomPaintBox32::GetViewportRect() const {
  const TRect c = ClientRect();
  return rtl::Rect(0, 0, std::max(0, c.Width()), std::max(0, c.Height()));
}

void TCustomPaintBox32::Invalidate() {
  FBufferValid = false;
  TCustomControl::Invalidate();
}

void TCustomPaintBox32::ResizeBuffer() {
  const TRect v = GetViewportRect();
  const int nw = v.Width(), nh = v.Height();
  int w = FBuffer->Width(), h = FBuffer->Height();
  // Growing takes the slack at once; shrinking waits until the slack is used
  // up, so a live resize does not reallocate at every step.
  if (nw > w) w = nw + FBufferOversize;
  else if (nw < w - FBufferOversize) w = nw;
  // With an oversize of 40 and a 250-pixel buffer, a 220-pixel viewport keeps the buffer, a
  // 200-pixel one shrinks it to 200, and a 260-pixel one grows it to 300; height follows the same
  // rule.
  if (nh > h) h = nh + FBufferOversize;
  else if (nh < h - FBufferOversize) h = nh;
  if (w == FBuffer->Width() && h == FBuffer->Height()) return;
  {
    rtl::TUpdateGuard update(*FBuffer);
    FBuffer->SetSize(w, h);
  }
  // A resized buffer is always redrawn before it is next shown.
  FBufferValid = false;
}

void TCustomPaintBox32::Resize() {
  ResizeBuffer();
  FBufferValid = false;
  TCustomControl::Resize();
}

void TCustomPaintBox32::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Only a size change invalidates the buffer; moving the control keeps its contents.
  if (AWidth != Width() || AHeight != Height()) FBufferValid = false;
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomPaintBox32::WndProc(TMessage& M) {
  // The buffer covers every pixel: the window is never erased.
  if (M.Msg == win::WM_ERASEBKGND) {
    // Returning 1 reports the background as erased, so the window is never cleared before the
    // buffer is copied.
    M.Result = 1;
    return;
  }
  TCustomControl::WndProc(M);
}

// The base version draws nothing and only marks the buffer valid; overrides draw first and then
// call it or set the flag themselves.
void TCustomPaintBox32::DoPaintBuffer() { FBufferValid = true; }

win::HDC TCustomPaintBox32::BufferDC() {
  // The memory DC is cached, and it is remade when the buffer's size differs from the size it was
  // made for.
  if (FBufferDC && (FBufferDCWidth != FBuffer->Width() || FBufferDCHeight != FBuffer->Height())) FreeBufferDC();
  if (!FBufferDC) {
    FBufferDC = win::CreateDCForBitmap(FBuffer.get());
    FBufferDCWidth = FBuffer->Width();
    FBufferDCHeight = FBuffer->Height();
  }
  return FBufferDC;
}

void TCustomPaintBox32::FreeBufferDC() {
  if (FBufferDC) win::DeleteDC(FBufferDC);
  FBufferDC = nullptr;
}

void TCustomPaintBox32::Paint() {
  if (!Parent() && !ParentWindow()) return;
  // A control sized before its window existed had no Resize yet.
  const TRect v = GetViewportRect();
  // The buffer is resized here when it is smaller than the viewport or larger than it by more than
  // the slack.
  if (FBuffer->Width() < v.Width() || FBuffer->Height() < v.Height() ||
      FBuffer->Width() > v.Width() + FBufferOversize || FBuffer->Height() > v.Height() + FBufferOversize)
    ResizeBuffer();
  if (!FBufferValid) DoPaintBuffer();
  if (FBuffer->Empty()) return;
  const win::HDC src = BufferDC();
  if (src) win::BitBlt(Canvas().Handle(), 0, 0, v.Width(), v.Height(), src, 0, 0, win::SRCCOPY);
}

void TCustomPaintBox32::Flush() { Flush(GetViewportRect()); }

void TCustomPaintBox32::Flush(const TRect& SrcRect) {
  // Flush copies the buffer as it stands straight to the window, outside any paint cycle, and does
  // not refill it even if it is stale.
  if (!HandleAllocated() || FBuffer->Empty()) return;
  const win::HDC src = BufferDC();
  const win::HDC dc = win::GetDC(FHandle);
  if (src && dc)
    win::BitBlt(dc, SrcRect.Left, SrcRect.Top, SrcRect.Width(), SrcRect.Height(), src, SrcRect.Left, SrcRect.Top,
                win::SRCCOPY);
  if (dc) win::ReleaseDC(FHandle, dc);
}

// --- TPaintBox32 ----------------------------------------------------------------------------

void TPaintBox32::DoPaintBuffer() {
  // The OnPaintBuffer handler draws into the buffer first; the base call then marks it valid.
  if (FOnPaintBuffer) FOnPaintBuffer(this);
  TCustomPaintBox32::DoPaintBuffer();
}

// --- TPaintStages ---------------------------------------------------------------------------

TPaintStage& TPaintStages::Add() { return FItems.emplace_back(); }

TPaintStage& TPaintStages::Insert(int Index) {
  // Out-of-range indices are clamped: -1 inserts at the front, and anything past Count appends.
  Index = std::clamp(Index, 0, Count());
  return *FItems.emplace(FItems.begin() + Index);
}

void TPaintStages::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

// --- TLayerCollection -----------------------------------------------------------------------

TLayerCollection::~TLayerCollection() {
  // Each layer's destructor removes it from FItems through RemoveItem, which shortens the vector
  // and ends the loop; FClearing keeps those removals from notifying the owner.
  FClearing = true;
  while (!FItems.empty()) delete FItems.back();
}

// at() throws std::out_of_range for a bad index; deleting the layer takes it out of the collection
// through its destructor.
void TLayerCollection::Delete(int Index) { delete FItems.at(size_t(Index)); }

void TLayerCollection::Clear() {
  if (FItems.empty()) return;
  // Removals during the loop are silenced, and the owner gets one Changed at the end.
  FClearing = true;
  while (!FItems.empty()) delete FItems.back();
  FClearing = false;
  Changed();
}

void TLayerCollection::Changed() {
  if (!FClearing && FOwner) FOwner->Changed();
}

void TLayerCollection::InsertItem(TCustomLayer* Layer) {
  FItems.push_back(Layer);
  Changed();
}

void TLayerCollection::RemoveItem(TCustomLayer* Layer) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Layer), FItems.end());
  Changed();
}

TFloatPoint TLayerCollection::LocalToViewport(TFloatPoint P, bool Scaled) const {
  if (!Scaled || !FOwner) return P;
  const TRect r = FOwner->GetBitmapRect();
  const TFloatPoint s = FOwner->BitmapScale();
  // Bitmap coordinates become viewport ones: with the bitmap rectangle at left 50 and a scale of
  // 2, x = 10 maps to 50 + 10*2 = 70.
  return {gr32::TFloat(r.Left + P.X * s.X), gr32::TFloat(r.Top + P.Y * s.Y)};
}

// --- layers ------------------------------------------------------------------------------------

TCustomLayer::TCustomLayer(TLayerCollection* ALayerCollection) : FLayerCollection(ALayerCollection) {
  // A layer joins its collection when it is built and leaves it when it is destroyed, so
  // membership follows the layer's lifetime.
  if (FLayerCollection) FLayerCollection->InsertItem(this);
}

TCustomLayer::~TCustomLayer() {
  if (FLayerCollection) FLayerCollection->RemoveItem(this);
}

int TCustomLayer::Index() const {
  if (!FLayerCollection) return -1;
  const auto& items = FLayerCollection->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

void TCustomLayer::SetIndex(int Value) {
  const int cur = Index();
  if (cur < 0) return;
  auto& items = FLayerCollection->FItems;
  // The target is clamped to the list. With three layers, SetIndex(10) moves the layer to index 2,
  // which is painted last.
  Value = std::clamp(Value, 0, int(items.size()) - 1);
  if (Value == cur) return;
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed();
}

void TCustomLayer::BringToFront() {
  if (FLayerCollection) SetIndex(FLayerCollection->Count() - 1);
}

void TCustomLayer::SendToBack() { SetIndex(0); }

void TCustomLayer::SetLayerOptions(uint32_t Value) {
  if (Value == FLayerOptions) return;
  FLayerOptions = Value;
  Changed();
}

void TCustomLayer::SetVisible(bool Value) {
  SetLayerOptions(Value ? (FLayerOptions | LOB_VISIBLE) : (FLayerOptions & ~LOB_VISIBLE));
}

void TCustomLayer::Changed() {
  if (FLayerCollection) FLayerCollection->Changed();
}

void TPositionedLayer::SetLocation(const TFloatRect& Value) {
  if (Value == FLocation) return;
  FLocation = Value;
  Changed();
}

void TPositionedLayer::SetScaled(bool Value) {
  if (Value == FScaled) return;
  FScaled = Value;
  Changed();
}

TFloatRect TPositionedLayer::GetAdjustedLocation() const {
  if (!FScaled || !LayerCollection()) return FLocation;
  const TFloatPoint tl = LayerCollection()->LocalToViewport({FLocation.Left, FLocation.Top}, true);
  const TFloatPoint br = LayerCollection()->LocalToViewport({FLocation.Right, FLocation.Bottom}, true);
  return {tl.X, tl.Y, br.X, br.Y};
}

TBitmapLayer::TBitmapLayer(TLayerCollection* ALayerCollection)
    : TPositionedLayer(ALayerCollection), FBitmap(std::make_unique<TBitmap32>()) {
  // Any change to the layer's bitmap reports the layer as changed, and that reaches the image
  // through the collection.
  FBitmap->SetOnChange([this](TObject*) { Changed(); });
}

void TBitmapLayer::SetCropped(bool Value) {
  if (Value == FCropped) return;
  FCropped = Value;
  Changed();
}

void TBitmapLayer::Paint(TBitmap32& Buffer) {
  if (FBitmap->Empty()) return;
  const TFloatRect loc = GetAdjustedLocation();
  const TRect dst = rtl::Rect(RoundHalfEven(loc.Left), RoundHalfEven(loc.Top), RoundHalfEven(loc.Right),
                              RoundHalfEven(loc.Bottom));
  if (dst.Width() <= 0 || dst.Height() <= 0) return;
  TRect src = FBitmap->BoundsRect();
  TRect target = dst;
  if (FCropped && LayerCollection() && LayerCollection()->Owner()) {
    const TRect crop = LayerCollection()->Owner()->GetBitmapRect();
    target = rtl::Rect(std::max(dst.Left, crop.Left), std::max(dst.Top, crop.Top), std::min(dst.Right, crop.Right),
                       std::min(dst.Bottom, crop.Bottom));
    if (target.Width() <= 0 || target.Height() <= 0) return;
    // The part of the source that maps onto the cropped target.
    const double sx = double(src.Width()) / dst.Width(), sy = double(src.Height()) / dst.Height();
    // With a 100x50 source drawn to (0,0,200,100) and the bitmap rectangle at (50,0,300,300), the
    // target is (50,0,200,100), both ratios are 0.5, and the source part is (25,0,100,50).
    src = rtl::Rect(RoundHalfEven((target.Left - dst.Left) * sx), RoundHalfEven((target.Top - dst.Top) * sy),
                    RoundHalfEven((target.Right - dst.Left) * sx), RoundHalfEven((target.Bottom - dst.Top) * sy));
    if (src.Width() <= 0 || src.Height() <= 0) return;
  }
  Buffer.Draw(target, src, *FBitmap);
}

// --- TCustomImage32 ----------------------------------------------------------------------------

TCustomImage32::TCustomImage32(TComponent* AOwner)
    : TCustomPaintBox32(AOwner),
      FBitmap(std::make_unique<TBitmap32>()),
      FLayers(std::make_unique<TLayerCollection>(this)) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable,
                                csOpaque});
  FBitmap->SetOnChange([this](TObject*) { BitmapChanged(); });
  auto add = [this](uint32_t Stage, bool Dsgn, bool Run, uint32_t Param) {
    TPaintStage& s = FPaintStages.Add();
    s.Stage = Stage;
    s.DsgnTime = Dsgn;
    s.RunTime = Run;
    s.Parameter = Param;
  };
  // Default stages: clear the background, draw the bitmap, draw the layers whose options include
  // LOB_VISIBLE, and, at design time only, draw a control frame.
  add(PST_CLEAR_BACKGND, true, true, 0);
  add(PST_DRAW_BITMAP, true, true, 0);
  add(PST_DRAW_LAYERS, true, true, LOB_VISIBLE);
  add(PST_CONTROL_FRAME, true, false, 0);
}

TCustomImage32::~TCustomImage32() {
  // The layers tell their collection when they go; nothing may repaint then.
  FBitmap->SetOnChange(nullptr);
  FLayers.reset();
}

void TCustomImage32::Changed() {
  if (ComponentState().Contains(csDestroying)) return;
  Invalidate();
}

void TCustomImage32::BitmapChanged() { Changed(); }

void TCustomImage32::SetBitmapAlign(TBitmapAlign Value) {
  if (Value == FBitmapAlign) return;
  FBitmapAlign = Value;
  Changed();
}

void TCustomImage32::SetScaleMode(TScaleMode Value) {
  if (Value == FScaleMode) return;
  FScaleMode = Value;
  Changed();
}

void TCustomImage32::SetScale(double Value) {
  // Values at or below 0.001 become 0.001, and so does NaN, because its comparisons are false.
  if (!(Value > 0.001)) Value = 0.001;
  if (Value == FScale) return;
  FScale = Value;
  Changed();
}

void TCustomImage32::SetOffsetHorz(double Value) {
  if (Value == FOffsetHorz) return;
  FOffsetHorz = Value;
  Changed();
}

void TCustomImage32::SetOffsetVert(double Value) {
  if (Value == FOffsetVert) return;
  FOffsetVert = Value;
  Changed();
}

TRect TCustomImage32::GetBitmapRect() const {
  if (FBitmap->Empty()) return rtl::Rect(0, 0, 0, 0);
  const TRect v = GetViewportRect();
  if (FScaleMode == smStretch) return v;
  double w = FBitmap->Width(), h = FBitmap->Height();
  if (FScaleMode == smScale) {
    w *= FScale;
    h *= FScale;
  }
  double x = 0, y = 0;
  switch (FBitmapAlign) {
    case baTopLeft:
    case baTile: break;
    case baCenter:
      // With a 300x200 viewport, a 100x50 bitmap, smScale and a scale of 2, centring gives x =
      // (300-200)/2 = 50 and y = 50, so the rectangle is (50,50,250,150) before the offsets are
      // added.
      x = (v.Width() - w) / 2 + FOffsetHorz;
      y = (v.Height() - h) / 2 + FOffsetVert;
      break;
    case baCustom:
      x = FOffsetHorz;
      y = FOffsetVert;
      break;
  }
  const int l = RoundHalfEven(x), t = RoundHalfEven(y);
  return rtl::Rect(l, t, l + RoundHalfEven(w), t + RoundHalfEven(h));
}

TFloatPoint TCustomImage32::BitmapScale() const {
  if (FBitmap->Empty()) return {1, 1};
  const TRect r = GetBitmapRect();
  // This is the ratio of drawn size to real size, used by layers to map bitmap coordinates; it may
  // differ slightly from the set scale because of rounding.
  return {gr32::TFloat(double(r.Width()) / FBitmap->Width()), gr32::TFloat(double(r.Height()) / FBitmap->Height())};
}

void TCustomImage32::DoPaintBuffer() {
  const bool designing = ComponentState().Contains(csDesigning);
  TBitmap32& dest = *FBuffer;
  {
    rtl::TUpdateGuard update(dest);
    for (int i = 0; i < FPaintStages.Count(); ++i) {
      const TPaintStage& s = FPaintStages[i];
      // Each stage runs only when it is enabled for the current mode: DsgnTime while designing,
      // RunTime otherwise.
      if (!(designing ? s.DsgnTime : s.RunTime)) continue;
      switch (s.Stage) {
        case PST_CUSTOM: ExecCustom(dest, i); break;
        case PST_CLEAR_BUFFER: ExecClearBuffer(dest, i); break;
        case PST_CLEAR_BACKGND: ExecClearBackgnd(dest, i); break;
        case PST_DRAW_BITMAP: ExecDrawBitmap(dest, i); break;
        case PST_DRAW_LAYERS: ExecDrawLayers(dest, i); break;
        case PST_CONTROL_FRAME: ExecControlFrame(dest, i); break;
        case PST_BITMAP_FRAME: ExecBitmapFrame(dest, i); break;
        default: break;
      }
    }
  }
  FBufferValid = true;
}

void TCustomImage32::ExecClearBuffer(TBitmap32& Dest, int) { Dest.Clear(gr32::Color32(Color())); }

void TCustomImage32::ExecClearBackgnd(TBitmap32& Dest, int) {
  const gr32::TColor32 c = gr32::Color32(Color());
  if (FBitmap->Empty() || FBitmap->DrawMode() != gr32::dmOpaque) {
    Dest.Clear(c);
    return;
  }
  // Tiles start at 0,0 and repeat past the right and bottom edges, covering the whole viewport, so
  // nothing needs clearing.
  if (FBitmapAlign == baTile) return;
  // Only what the opaque bitmap leaves uncovered.
  const TRect v = GetViewportRect();
  const TRect b = GetBitmapRect();
  // Four strips are filled: full-width bands above and below the bitmap, then left and right bands
  // limited to its vertical span.
  Dest.FillRectS(v.Left, v.Top, v.Right, b.Top, c);
  Dest.FillRectS(v.Left, b.Bottom, v.Right, v.Bottom, c);
  Dest.FillRectS(v.Left, std::max(v.Top, b.Top), b.Left, std::min(v.Bottom, b.Bottom), c);
  Dest.FillRectS(b.Right, std::max(v.Top, b.Top), v.Right, std::min(v.Bottom, b.Bottom), c);
}

void TCustomImage32::ExecDrawBitmap(TBitmap32& Dest, int) {
  if (FBitmap->Empty()) return;
  const TRect b = GetBitmapRect();
  if (b.Width() <= 0 || b.Height() <= 0) return;
  if (FBitmapAlign != baTile) {
    Dest.Draw(b, FBitmap->BoundsRect(), *FBitmap);
    return;
  }
  const TRect v = GetViewportRect();
  // Tiles step by the scaled bitmap size from the viewport origin; the last row and column may
  // extend past the edge.
  for (int y = 0; y < v.Bottom; y += b.Height())
    for (int x = 0; x < v.Right; x += b.Width())
      Dest.Draw(rtl::Rect(x, y, x + b.Width(), y + b.Height()), FBitmap->BoundsRect(), *FBitmap);
}

void TCustomImage32::ExecDrawLayers(TBitmap32& Dest, int StageNum) {
  // The stage's Parameter is a layer-option mask, and a layer paints if it shares any bit with it,
  // so the default LOB_VISIBLE stage skips hidden layers.
  const uint32_t mask = FPaintStages[StageNum].Parameter;
  for (int i = 0; i < FLayers->Count(); ++i) {
    TCustomLayer* l = FLayers->Items(i);
    if (l->LayerOptions() & mask) l->DoPaint(Dest);
  }
}

void TCustomImage32::ExecControlFrame(TBitmap32& Dest, int) {
  Dest.FrameRectTS(GetViewportRect(), 0x80000000u);
}

void TCustomImage32::ExecBitmapFrame(TBitmap32& Dest, int) {
  if (!FBitmap->Empty()) Dest.FrameRectTS(GetBitmapRect(), 0xFF000000u);
}

void TCustomImage32::ExecCustom(TBitmap32& Dest, int StageNum) {
  if (FOnPaintStage) FOnPaintStage(this, &Dest, uint32_t(StageNum));
}

}  // namespace vcl
