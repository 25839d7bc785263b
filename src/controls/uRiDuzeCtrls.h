#pragma once
// The bases of the skinned windowed controls. Each composes its look in a
// 32-bit back buffer (the graphics library's paint box or image control)
// and copies it to its window in one step.
//
// Contents:
//   TRiDuzeCustomControl       the base of nearly every skinned control: the
//                              buffer is filled with what lies behind the
//                              control (or Color), the application's two
//                              background events run, then DrawBody
//   TKwCustomControl           a plain double-buffered paint box, no capture
//   TRiDuzeCustomLayerControl  an image control whose main bitmap is the
//                              captured background, layers drawn over it
//
// Painting of TRiDuzeCustomControl (DoPaintBuffer, only when the buffer is
// not valid): OnBackgroundChanging may take over the background (Handled);
// otherwise a transparent control captures its parent's picture under its
// bounds (DrawParentImage) and an opaque one is filled with Color; then
// OnBackgroundChanged, then DrawBody. The buffer stays valid afterwards only
// when the control lies inside its parent; one that sticks out renders at
// every paint. BackgroundPicture is the finished buffer: transparent
// children copy their background out of it, so handing it out renders it
// first when it is not valid.
//
// Keeping the captured background current: a move with AutoInvalidate
// repaints the control and posts CWM_CheckParentBg to its windowed children
// (posted, so they capture after the parent has repainted); a size change
// invalidates the buffer. With DelayRefresh, every WM_SIZE sets
// StopDrawBody and restarts the 10 ms timer TMID_CtrlsSIZE; its expiry clears
// StopDrawBody and repaints, so a live resize costs one full body render
// after the last step (descendants with expensive bodies skip them while
// StopDrawBody is set).
//
// Run-time instances of TRiDuzeCustomControl and TRiDuzeCustomLayerControl
// are in the control registry from construction to destruction, so a skin
// change can repaint all of them.
//
// GUI-thread only.

#include <cstdint>
#include <functional>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Image32.h"
#include "src/foundation/uKwComm.h"
#include "src/foundation/uRiDuzeHelper.h"

namespace riduze {

using rtl::TObject;
using vcl::TColor;
using vcl::TMessage;

// The period of the delayed repaint after resizing (window timer TMID_CtrlsSIZE).
constexpr win::UINT kCtrlsSizeDelayMs = 10;

// (Sender, Background, var Handled): Handled skips the capture and the fill.
using TKwBackgroundEvent = std::function<void(TObject* Sender, gr32::TBitmap32* Background, bool& Handled)>;
// (Sender, ACanvas): draws on the control's back buffer.
using TKwCustomDrawEvent = std::function<void(TObject* Sender, gr32::TBitmap32* ACanvas)>;

// --- TRiDuzeCustomControl -----------------------------------------------------------------
class TRiDuzeCustomControl : public vcl::TCustomPaintBox32, public IKwBackgroundPictureSource {
 public:
  explicit TRiDuzeCustomControl(vcl::TComponent* AOwner);
  ~TRiDuzeCustomControl() override;
  String ClassName() const override { return u"TRiDuzeCustomControl"; }

  // --- background ---------------------------------------------------------------------
  // Fill the buffer with the parent's background (True) or with Color.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  // The opaque background and the colour the buffer is cleared to on resize.
  // Hides the component model's Color: this one has no parent colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool AutoInvalidate() const { return FAutoInvalidate; }
  void SetAutoInvalidate(bool Value) { FAutoInvalidate = Value; }
  // Answer WM_ERASEBKGND with LParam 1 by copying the buffer to its DC.
  bool EraseBackground() const { return FEraseBackground; }
  void SetEraseBackground(bool Value) { FEraseBackground = Value; }
  bool DelayRefresh() const { return FDelayRefresh; }
  void SetDelayRefresh(bool Value) { FDelayRefresh = Value; }
  // The completed buffer (see the file comment).
  gr32::TBitmap32* BackgroundPicture() { return GetBackgroundPicture(); }

  // --- repainting -----------------------------------------------------------------------
  // With All False (and not designing): posts CWM_CheckParentBg to the
  // window of every direct windowed child, in child order. All True does
  // nothing.
  void RefreshSubControl(bool All);
  // Repaints the non-client frame when the control has one.
  void InvalidateNC();
  void AdjustClientRect(vcl::TRect& Rect) override;
  void Resize() override;

  // --- events ---------------------------------------------------------------------------
  const TKwBackgroundEvent& OnBackgroundChanging() const { return FOnBackgroundChanging; }
  void SetOnBackgroundChanging(TKwBackgroundEvent Value) { FOnBackgroundChanging = std::move(Value); }
  const TKwCustomDrawEvent& OnBackgroundChanged() const { return FOnBackgroundChanged; }
  void SetOnBackgroundChanged(TKwCustomDrawEvent Value) { FOnBackgroundChanged = std::move(Value); }
  // After Visible changed, at run time.
  const TNotifyEvent& OnVisibleChanged() const { return FOnVisibleChanged; }
  void SetOnVisibleChanged(TNotifyEvent Value) { FOnVisibleChanged = std::move(Value); }
  // Stored for the application; nothing in the library raises it.
  const TKwDPIChangedEvent& OnDPIChanged() const { return FOnDPIChanged; }
  void SetOnDPIChanged(TKwDPIChangedEvent Value) { FOnDPIChanged = std::move(Value); }

  // --- virtual operations, in slot order ---------------------------------------------
  // The buffer, rendered first when it is not valid.
  gr32::TBitmap32* GetBackgroundPicture() override;
  // Descendants draw their face here.
  virtual void DrawBody(gr32::TBitmap32* /*Buffer*/) {}
  // A second buffer a descendant keeps, or nil.
  virtual gr32::TBitmap32* GetDoubleBuffer() { return nullptr; }
  virtual void DoOnBackgroundChanging(gr32::TBitmap32* Buffer, bool& Handled);
  virtual void DoOnBackgroundChanged(gr32::TBitmap32* Buffer);
  virtual void DoVisibleChanged();
  virtual void ScaleControlsForDpi(int32_t /*NewPPI*/) {}

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
  void DoPaintBuffer() override;
  bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }

  int32_t FXOffset = 0, FYOffset = 0;  // added to the captured rectangle (parent client pixels)
  bool FStopDrawBody = false;          // between a WM_SIZE and the delayed repaint (DelayRefresh)

 private:
  bool FTransparent = true;
  TColor FColor = vcl::clWhite;
  bool FAutoInvalidate = false;
  bool FEraseBackground = false;
  bool FDelayRefresh = false;
  bool FRendering = false;  // DoPaintBuffer is running (BackgroundPicture must not render again)
  TKwBackgroundEvent FOnBackgroundChanging;
  TKwCustomDrawEvent FOnBackgroundChanged;
  TNotifyEvent FOnVisibleChanged;
  TKwDPIChangedEvent FOnDPIChanged;
};

// --- TKwCustomControl --------------------------------------------------------------------------
// A double-buffered paint box without background capture, not registered.
class TKwCustomControl : public vcl::TCustomPaintBox32 {
 public:
  explicit TKwCustomControl(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TKwCustomControl"; }
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
};

// --- TRiDuzeCustomLayerControl -----------------------------------------------------------------
// The captured background becomes the image control's Bitmap, re-captured
// only after a size change, a move, a change of Transparent or
// CWM_CheckParentBg (RedrawBackground), at the next render, before the
// staged paint draws the bitmap and the layers over it.
class TRiDuzeCustomLayerControl : public vcl::TCustomImage32 {
 public:
  explicit TRiDuzeCustomLayerControl(vcl::TComponent* AOwner);
  ~TRiDuzeCustomLayerControl() override;
  String ClassName() const override { return u"TRiDuzeCustomLayerControl"; }

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool HookPaintBufferProc() const { return FHookPaintBufferProc; }
  void SetHookPaintBufferProc(bool Value) { FHookPaintBufferProc = Value; }
  bool RedrawBackground() const { return FRedrawBackground; }

  virtual void ScaleControlsForDpi(int32_t /*NewPPI*/) {}
  virtual void DoDpiChangedProc(int32_t /*NewPPI*/) {}

  void WndProc(TMessage& Message) override;

 protected:
  void DoPaintBuffer() override;

 private:
  bool FTransparent = false;
  bool FRedrawBackground = true;   // the background must be captured at the next render
  bool FHookPaintBufferProc = true;
};

}  // namespace riduze
