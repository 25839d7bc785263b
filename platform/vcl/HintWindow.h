#pragma once
// Hints: the popup window that shows a control's hint, the record a control
// sees in CM_HINTSHOW, and the hint-string helpers.
//
// Contents:
//   THintWindow        the plain hint popup: clInfoBk background, a 1-pixel
//                      frame in clWindowFrame, the text in Screen()->HintFont()
//                      2 pixels in from the client edge, word-wrapped
//   THintWindowClass   how the application makes its hint window: a plain
//                      function, so that two "classes" compare equal exactly
//                      when they are the same factory (HintWindowClassOf<T>)
//   THintInfo          what CM_HINTSHOW and OnShowHint may change
//   GetShortHint, GetLongHint, GetHint   the "short|long" hint strings
//
// The timing (pauses, hiding, re-showing) is the application's
// (TApplication in Forms.h); the window only places itself, shows without
// activating and paints. It lets the mouse through (HTTRANSPARENT), has no
// show animation, and is owned by the application window when it has one.
//
// GUI-thread only.

#include "platform/vcl/Controls.h"

namespace vcl {

class THintWindow;

// Makes a hint window owned by AOwner (the application).
using THintWindowClass = THintWindow* (*)(TComponent* AOwner);

template <class T>
THintWindow* CreateHintWindow(TComponent* AOwner) {
  return new T(AOwner);
}
// The factory of a THintWindow descendant: SetHintWindowClass(HintWindowClassOf<TMyHint>()).
template <class T>
constexpr THintWindowClass HintWindowClassOf() {
  return &CreateHintWindow<T>;
}

// CM_HINTSHOW's LParam (and OnShowHint's record). Positions are the control's
// client coordinates except HintPos (screen).
struct THintInfo {
  TControl* HintControl = nullptr;        // the control whose hint shows
  THintWindowClass HintWindowClass = nullptr;
  TPoint HintPos;                          // screen: the top-left of the hint window
  int HintMaxWidth = 0;                    // pixels the text may take before it wraps
  TColor HintColor = clInfoBk;
  TRect CursorRect;                        // while the mouse stays in it, the hint stays
  TPoint CursorPos;                        // the mouse, client coordinates
  int ReshowTimeout = 0;                   // ms; > 0: ask again after this long
  int HideTimeout = 0;                     // ms; <= 0: shown until something cancels it
  String HintStr;                          // the text shown; empty shows nothing
  void* HintData = nullptr;                // for the hint window class
};

// "short|long": the part before the first '|' (the whole text without one),
// and the part after it (the whole text without one).
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
// The Hint of the control, or of its nearest parent that has one.
String GetHint(const TControl* Control);
// The messages that end a hint: keys, mouse buttons and the wheel,
// non-client mouse moves, commands, activation.
bool IsHintMessage(const win::MSG& Msg);

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  ~THintWindow() override;
  String ClassName() const override { return u"THintWindow"; }

  // Places the window at Rect (screen; the bottom grows by the frame and the
  // text margins), kept on the monitor under its top-left corner, and shows
  // it topmost without activating it.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
  // The window rectangle (at 0, 0) the hint needs with its text wrapped at
  // MaxWidth: the text's extent plus 6 across and 2 down (ActivateHint adds
  // the other 4 down).
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData);
  // True for the messages that end this hint (IsHintMessage).
  virtual bool IsHintMsg(const win::MSG& Msg) const;
  // Destroys the window (made again by the next ActivateHint).
  void ReleaseHandle() { DestroyHandle(); }
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  bool FActivating = false;  // ActivateHint is setting the caption: the size is its own
};

}  // namespace vcl
