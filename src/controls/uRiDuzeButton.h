#pragma once
// The buttons applications place (the behaviour is TRiDuzeCustomButton's,
// src/controls/uKwCustomButton.h).
//
// Contents:
//   TRiDuzeButton         the standard button: strip "RiDuzeButton" (normal,
//                         hot, pressed, disabled) stretched as a nine-block
//                         over the whole control, the caption centred
//   TRiDuzeImageButton    the generic drawing: the face unscaled at
//                         ImageOffset (or stretched), caption at CaptionOffset
//   TRiDuzeToolButton     a flat strip "RiDuzeFlatBtn", an icon from the image
//                         store and a caption with an optional glow; it has no
//                         disabled look (hot and pressed frames also when disabled)
//   TKwAnimatePicture     an animation strip: image name and frame count
//   TRiDuzeAnimateButton  plays its strip forwards while hovered (holding the
//                         last frame) and backwards after the pointer leaves;
//                         one sweep takes AnimateSpeed ms (a frame at least 5 ms)
//   TKwURLButton          a link-style label: FontHot under the mouse, the hand
//                         cursor, and a click focuses it
//
// GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/vcl/Timer.h"
#include "src/controls/uKwCustomButton.h"
#include "src/controls/uRiDuzeLabel.h"

namespace riduze {

// --- TRiDuzeButton -------------------------------------------------------------------------
class TRiDuzeButton : public TRiDuzeCustomButton {
 public:
  explicit TRiDuzeButton(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TRiDuzeButton"; }
  void DrawBody(gr32::TBitmap32* Bmp32) override;
};

// --- TRiDuzeImageButton ---------------------------------------------------------------------
class TRiDuzeImageButton : public TRiDuzeCustomButton {
 public:
  explicit TRiDuzeImageButton(vcl::TComponent* AOwner) : TRiDuzeCustomButton(AOwner) {}
  String ClassName() const override { return u"TRiDuzeImageButton"; }
};

// --- TRiDuzeToolButton -----------------------------------------------------------------------
class TRiDuzeToolButton : public TRiDuzeCustomButton {
 public:
  explicit TRiDuzeToolButton(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TRiDuzeToolButton"; }

  // The icon: an image of the store drawn unscaled at ImageOffset.
  const TKwResID& Image() const { return FImage; }
  void SetImage(const TKwResID& Value);
  // The caption's glow.
  TKwLightClass* Light() const { return FLight.get(); }
  void SetLight(const TKwLightClass* Value) { FLight->Assign(Value); }

  // Hot, else Pressed, else Normal: no disabled look.
  TKwButtonLook Look() const override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;

 private:
  TKwResID FImage;
  std::unique_ptr<TKwLightClass> FLight;
};

// --- TRiDuzeAnimateButton --------------------------------------------------------------------
class TKwAnimatePicture : public TPersistent {
 public:
  String ClassName() const override { return u"TKwAnimatePicture"; }
  // Picture, then Count.
  void Assign(const TPersistent* Source) override;

  // The strip: an image of the store.
  const TKwResID& Picture() const { return FPicture; }
  void SetPicture(const TKwResID& Value);
  // Frames side by side in the strip; every assignment reports a change.
  int32_t Count() const { return FCount; }
  void SetCount(int32_t Value);
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  TKwResID FPicture;
  int32_t FCount = 0;
  TNotifyEvent FOnChanged;
};

class TRiDuzeAnimateButton : public TRiDuzeCustomButton {
 public:
  explicit TRiDuzeAnimateButton(vcl::TComponent* AOwner);
  ~TRiDuzeAnimateButton() override;
  String ClassName() const override { return u"TRiDuzeAnimateButton"; }

  TKwAnimatePicture* Animate() const { return FAnimate.get(); }
  void SetAnimate(const TKwAnimatePicture* Value) { FAnimate->Assign(Value); }
  // Milliseconds for the whole strip.
  uint32_t AnimateSpeed() const { return FAnimateSpeed; }
  void SetAnimateSpeed(uint32_t Value);

  // What the animation is doing (for tests and the gallery).
  int32_t FrameCount() const { return int32_t(FFrames.size()); }
  // The frame last shown by a tick, -1 for none.
  int32_t CurrentFrame() const;
  int32_t AnimateIndex() const { return FAnimateIndex; }
  const vcl::TTimer& AnimateTimer() const { return *FTimer; }

  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void ScaleControlsForDpi(int32_t NewPPI) override;
  void WndProc(TMessage& Message) override;

 private:
  // Cuts the strip into frames again (or drops them for Count <= 0).
  void Reload();
  void DoOnTimer(TObject* Sender);

  std::unique_ptr<TKwAnimatePicture> FAnimate;
  uint32_t FAnimateSpeed = 80;          // ms per sweep
  std::unique_ptr<vcl::TTimer> FTimer;  // one tick per frame while playing
  TDynRiDuzeImage FFrames;              // owned
  TRiDuzeImage* FCurrentFrame = nullptr;  // one of FFrames, nil before the first tick
  int32_t FAnimateIndex = 0;            // the frame the next tick shows
};

// --- TKwURLButton ----------------------------------------------------------------------------
// The label's sizing, alignment and glow; its own text drawing in Font, or
// FontHot while the mouse is over it. The bounds follow the caption and
// the font when they change (never while painting).
class TKwURLButton : public TRiDuzeLabel {
 public:
  explicit TKwURLButton(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TKwURLButton"; }

  // The font under the mouse (clBlue after construction).
  vcl::TFont* FontHot() const { return FFontHot.get(); }
  void SetFontHot(const vcl::TFont* Value) { FFontHot->Assign(Value); }
  bool MouseIn() const { return FMouseIn; }

  void Click() override;
  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void WndProc(TMessage& Message) override;

 private:
  std::unique_ptr<vcl::TFont> FFontHot;
  bool FMouseIn = false;
};

}  // namespace riduze
