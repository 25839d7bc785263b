#pragma once
// The base of the skinned buttons: the state machine every button shares,
// its keyboard and dialog-key behaviour, the drop-down area that opens a
// popup menu, the layer strip, the press-and-hold repeat and the generic
// body drawing (used by the image button).
//
// Contents:
//   TKwBtnItemOffset      an (X, Y) offset of a part of the button; a change repaints
//   TKwButtonLook         the four looks a strip has frames for
//   TRiDuzeCustomButton   the button base
//
// State. MouseIn (the pointer is over the button), MouseDown (the left
// button went down on the face and the pointer has not left), Down (latched
// by a group, or held while the button is pressed or Space is down). The
// look is Disabled for a disabled button, else Hot when MouseIn and not
// Down, else Pressed when MouseDown or Down, else Normal. A press on the
// face latches Down, so a button dragged off keeps its pressed look; the
// release over the button clicks, a release elsewhere does not.
//
// Groups. Buttons of one parent with the same GroupIndex > 0 are a group:
// a press latches the pressed one and releases the others; with AllowAllUp
// each release toggles it instead. GroupIndex 0 buttons latch only while
// pressed (and not at all with AllowAllUp).
//
// Drop-down area. While a DropdownMenu is assigned the right edge (one
// frame of DropdownMenuPictures plus 2 pixels) is the arrow area. A press
// there opens the menu below the button; so does any press of a button that
// has no OnClick. Popup runs the menu's modal loop inside the press; when it
// returns the press is over (the menu took the release): the button is up,
// its repeat timers stop and the release that may follow does not click.
//
// Repeat. 300 ms after a press on the face the repeat timer starts and
// raises OnCycleDownClick every 10 ms while CycleDownClick is set, until the
// release.
//
// Keys (CanFocused): Space down holds the button down, Space up releases it
// and clicks; Enter clicks. As dialog keys: Enter clicks the Active button
// (the focused skinned button, or the Default one while the focus is on
// another kind of control), Escape the Cancel button (not with Shift, Ctrl
// or Alt), the caption's accelerator character clicks at most once per
// 100 ms (unless CycleDownClick). A click on a button of a modal form
// passes ModalResult to the form.
//
// GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "src/controls/uRiDuzeCtrls.h"
#include "src/foundation/uRiDuzeIntf.h"
#include "src/foundation/uSimpleTimer.h"

namespace riduze {

class TRiDuzeCustomButton;

// --- TKwBtnItemOffset -------------------------------------------------------------------
// Offsets are device pixels at 96 dpi (scaled where they are used).
class TKwBtnItemOffset : public TPersistent {
 public:
  explicit TKwBtnItemOffset(TRiDuzeCustomButton* AOwner) : FOwner(AOwner) {}
  String ClassName() const override { return u"TKwBtnItemOffset"; }
  void Assign(const TPersistent* Source) override;

  int32_t X() const { return FX; }
  void SetX(int32_t Value);
  int32_t Y() const { return FY; }
  void SetY(int32_t Value);
  TRiDuzeCustomButton* Owner() const { return FOwner; }

 private:
  TRiDuzeCustomButton* FOwner;  // borrowed: the button repainted on a change
  int32_t FX = 0;
  int32_t FY = 0;
};

enum class TKwButtonLook : uint8_t { Normal, Hot, Pressed, Disabled };

// --- TRiDuzeCustomButton ----------------------------------------------------------------
class TRiDuzeCustomButton : public TRiDuzeCustomControl {
 public:
  explicit TRiDuzeCustomButton(vcl::TComponent* AOwner);
  ~TRiDuzeCustomButton() override;
  String ClassName() const override { return u"TRiDuzeCustomButton"; }

  // --- state ----------------------------------------------------------------------------
  bool Down() const { return FDown; }
  // On a change: stores; True releases the group (TurnSiblingsOff); repaints.
  void SetDown(bool Value);
  bool MouseIn() const { return FMouseIn; }
  bool MouseIsDown() const { return FMouseDown; }
  bool MouseInDropdownMenuRect() const { return FMouseInDropdownMenuRect; }
  bool PressedInDropdownMenuRect() const { return FPressedInDropdownMenuRect; }
  // This button answers Enter as a dialog key.
  bool Active() const { return FActive; }
  // The look the state gives now.
  virtual TKwButtonLook Look() const;
  // Tick count (ms) of the last click.
  uint64_t LastClick() const { return FLastClick; }

  // --- behaviour --------------------------------------------------------------------------
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool IgnoreMouse() const { return FIgnoreMouse; }
  void SetIgnoreMouse(bool Value) { FIgnoreMouse = Value; }
  bool CycleDownClick() const { return FCycleDownClick; }
  void SetCycleDownClick(bool Value) { FCycleDownClick = Value; }
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool Value) { FCanFocused = Value; }
  // Enter clicks it while the focus is on a control that is not a skinned button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // Escape clicks it.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  vcl::TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(vcl::TModalResult Value) { FModalResult = Value; }
  vcl::TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(vcl::TPopupMenu* Value);
  // The arrow area in client coordinates; empty without a menu.
  const TRect& DropdownMenuRect() const { return FDropdownMenuRect; }
  // Where the menu opens, from the button's bottom-left (not scaled).
  TKwBtnItemOffset* DropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
  void SetDropdownMenuOffset(const TKwBtnItemOffset* Value);

  // --- look -------------------------------------------------------------------------------
  TPngPictures* Pictures() const { return FPictures.get(); }
  void SetPictures(const TPngPictures* Value) { FPictures->Assign(Value); }
  TPngPictures* DropdownMenuPictures() const { return FDropdownMenuPictures.get(); }
  TPngPictures* Layers() const { return FLayers.get(); }
  void SetLayers(const TPngPictures* Value) { FLayers->Assign(Value); }
  bool LayerMode() const { return FLayerMode; }
  void SetLayerMode(bool Value);
  TKwBtnItemOffset* LayersOffset() const { return FLayersOffset.get(); }
  void SetLayersOffset(const TKwBtnItemOffset* Value);
  TKwBtnItemOffset* ImageOffset() const { return FImageOffset.get(); }
  void SetImageOffset(const TKwBtnItemOffset* Value);
  TKwBtnItemOffset* CaptionOffset() const { return FCaptionOffset.get(); }
  void SetCaptionOffset(const TKwBtnItemOffset* Value);
  // Shift of face and caption while pressed (pixels, not scaled).
  int32_t PressedOffset() const { return FPressedOffset; }
  void SetPressedOffset(int32_t Value) { FPressedOffset = Value; }
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);
  vcl::TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(const vcl::TFont* Value) { FHotFont->Assign(Value); }
  // Several lines, broken at words within the caption's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }
  // The generic body stretches the face over the whole button.
  bool Streach() const { return FStreach; }
  void SetStreach(bool Value);
  bool ShowFocusFrame() const { return FShowFocusFrame; }
  void SetShowFocusFrame(bool Value);

  // --- events -----------------------------------------------------------------------------
  // Last in every paint, on the back buffer.
  const TCustomPaintEvent& OnCustomPaint() const { return FOnCustomPaint; }
  void SetOnCustomPaint(TCustomPaintEvent Value);
  const TNotifyEvent& OnCycleDownClick() const { return FOnCycleDownClick; }
  void SetOnCycleDownClick(TNotifyEvent Value) { FOnCycleDownClick = std::move(Value); }

  // --- virtual operations, in slot order -------------------------------------------------
  virtual void TurnSiblingsOff();
  virtual void DrawDropdownMenu(gr32::TBitmap32* Bmp32);
  virtual void DrawLayers(gr32::TBitmap32* Bmp32);
  // The hook where a descendant honouring ShowFocusFrame draws it.
  virtual void DrawFocusFrame(gr32::TBitmap32* /*Bmp32*/) {}

  void DrawBody(gr32::TBitmap32* Bmp32) override;
  void ScaleControlsForDpi(int32_t NewPPI) override;
  void Click() override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override;
  void KeyUp(win::WORD& Key, vcl::TShiftState Shift) override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void WndProc(TMessage& Message) override;

  // The repeat timers (for tests and the gallery: they show whether a press runs).
  const TSimpleTimer& RepeatTimer() const { return *FTimer; }
  const TSimpleTimer& RepeatDelayTimer() const { return *FActiveCycleDown; }

 protected:
  void CreateWnd() override;
  // Repaints after a change of Pictures or Layers.
  void PictureChanged(TObject* Sender);
  // The caption's format and text rectangle: word-wrapped captions are
  // measured at T's width and centred vertically in T.
  void DrawCaption(gr32::TBitmap32* Bmp32, TRect T, TKwButtonLook ALook);
  // The design-time frame, DrawFocusFrame and OnCustomPaint.
  void FinishBody(gr32::TBitmap32* Bmp32, bool WithFocusFrame);
  // The frame of Strip for a look into Dest; False when there is none.
  static bool GetLookImage(TPngPictures& Strip, TKwButtonLook ALook, TRiDuzeImage* Dest);
  void UpdateDropdownMenuRect();

  TRiDuzeImage FFace;  // scratch: the current face frame (kept between paints)

 private:
  void PressOnFace(TMessage& Message);
  void ReleaseMouse(TMessage& Message);
  void OpenDropdownMenu();
  void StopTimers();
  void DoOnTimer(TObject* Sender);
  void DoOnActiveCycleDownTimer(TObject* Sender);
  void FocusChanged(TMessage& Message);
  void DialogKey(TMessage& Message);
  void DialogChar(TMessage& Message);
  bool IsMouseMessage(win::UINT Msg) const;

  bool FCaptionVisible = false;
  std::unique_ptr<vcl::TFont> FHotFont;
  std::unique_ptr<TPngPictures> FPictures;
  std::unique_ptr<TPngPictures> FDropdownMenuPictures;
  int32_t FGroupIndex = 0;
  bool FLayerMode = false;
  vcl::TPopupMenu* FDropdownMenu = nullptr;  // borrowed, free-notified
  TRect FDropdownMenuRect;                   // client coordinates; empty without a menu
  bool FMouseInDropdownMenuRect = false;
  bool FPressedInDropdownMenuRect = false;   // the menu is open from the arrow
  std::unique_ptr<TKwBtnItemOffset> FImageOffset;
  std::unique_ptr<TKwBtnItemOffset> FCaptionOffset;
  int32_t FPressedOffset = 1;  // pixels
  vcl::TModalResult FModalResult = vcl::mrNone;
  bool FCancel = false;
  bool FDefault = false;
  bool FCanFocused = true;
  bool FActive = false;
  bool FWordWrap = false;
  std::unique_ptr<TKwBtnItemOffset> FDropdownMenuOffset;
  std::unique_ptr<TSimpleTimer> FTimer;            // the repeat, 10 ms
  std::unique_ptr<TSimpleTimer> FActiveCycleDown;  // the repeat's start delay, 300 ms
  bool FCycleDownClick = false;
  TNotifyEvent FOnCycleDownClick;
  bool FIgnoreMouse = false;
  std::unique_ptr<TPngPictures> FLayers;
  std::unique_ptr<TKwBtnItemOffset> FLayersOffset;
  bool FAllowAllUp = false;
  bool FStreach = false;
  TCustomPaintEvent FOnCustomPaint;
  bool FShowFocusFrame = false;
  uint64_t FLastClick = 0;  // ms, the window system's tick count; valid once FClickedOnce
  bool FClickedOnce = false;
  bool FMouseIn = false;
  bool FMouseDown = false;
  bool FDown = false;
  TRiDuzeImage FPart;       // scratch: layer and arrow frames (kept between paints)
  TRiDuzeImage FArrowPart;  // scratch: the arrow frame cut to the button's height
};

}  // namespace riduze
