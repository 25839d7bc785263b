#pragma once
// The skinned switch: an on/off slider picture (ImageON or ImageOFF, each a
// three-frame strip: normal, hot, pressed) with an optional caption for
// each state beside it, and a custom-draw event after the picture.
//
// Input: a left press toggles (OnChanged) and shows the pressed frame until
// the release; each press of a double click toggles. With CanFocused, a
// press gives the switch the focus and Space toggles (once per press:
// auto-repeated key-downs are ignored); without it neither happens.
//
// Layout: with CaptionVisible and sbcaLeft the caption stands 4 pixels from
// the left edge and the picture 6 pixels after it; with sbcaRigth the
// picture is at the left edge and the caption 6 pixels after it. Both are
// centred vertically. A picture whose strip is missing, or whose frame
// index is outside its Count, paints nothing (no caption either).

#include <functional>
#include <memory>

#include "src/controls/uRiDuzeCtrls.h"

namespace riduze {

// (Sender, Bmp32): draws on the switch's back buffer after the picture.
using TSWBCustomDraw = std::function<void(TObject* Sender, gr32::TBitmap32* Bmp32)>;

class TRiDuzeSwitchButton : public TRiDuzeCustomControl {
 public:
  explicit TRiDuzeSwitchButton(vcl::TComponent* AOwner);
  ~TRiDuzeSwitchButton() override;
  String ClassName() const override { return u"TRiDuzeSwitchButton"; }

  bool Checked() const { return FChecked; }
  // On a change: stores, then DoChange (repaint, OnChanged).
  void SetChecked(bool Value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool Value) { FCanFocused = Value; }

  // --- pictures (SetImageON/OFF copy the settings) ------------------------------------
  TPngPictures* ImageON() const { return FImageON.get(); }
  void SetImageON(TPngPictures* Value) { FImageON->Assign(Value); }
  TPngPictures* ImageOFF() const { return FImageOFF.get(); }
  void SetImageOFF(TPngPictures* Value) { FImageOFF->Assign(Value); }

  // --- captions ----------------------------------------------------------------------
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);
  const String& CaptionON() const { return FCaptionON; }
  void SetCaptionON(const String& Value);
  const String& CaptionOFF() const { return FCaptionOFF; }
  void SetCaptionOFF(const String& Value);
  TKwSwitchButtonCaptionAlign CaptionAlign() const { return FCaptionAlign; }
  void SetCaptionAlign(TKwSwitchButtonCaptionAlign Value);

  // --- state for painting ---------------------------------------------------------------
  bool MouseIn() const { return FMouseIn; }
  bool MouseDown() const { return FMouseDown; }

  // --- events ------------------------------------------------------------------------
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
  const TSWBCustomDraw& CustomDraw() const { return FCustomDraw; }
  void SetCustomDraw(TSWBCustomDraw Value) { FCustomDraw = std::move(Value); }

  void DrawBody(gr32::TBitmap32* Dst) override;
  void WndProc(TMessage& Message) override;

 protected:
  // Repaints and fires OnChanged.
  virtual void DoChange();

 private:
  void HandleMessage(TMessage& Message);

  std::unique_ptr<TPngPictures> FImageOFF;  // owned
  std::unique_ptr<TPngPictures> FImageON;   // owned
  TNotifyEvent FOnChanged;
  bool FChecked = false;
  bool FCanFocused = true;
  TSWBCustomDraw FCustomDraw;
  bool FCaptionVisible = false;
  String FCaptionOFF;
  String FCaptionON;
  TKwSwitchButtonCaptionAlign FCaptionAlign = sbcaLeft;
  bool FMouseIn = false;    // between CM_MOUSEENTER and CM_MOUSELEAVE
  bool FMouseDown = false;  // between a left press and its release
};

}  // namespace riduze
