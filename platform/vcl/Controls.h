#pragma once
// The visual half of the component model: controls, windowed controls and
// the two bases that paint (TGraphicControl, TCustomControl).
//
// Contents:
//   TMessage            a message as controls handle it (Msg, WParam, LParam, Result)
//   option sets         TAlign, TAnchors, TControlStyle, TControlState, TShiftState...
//   TControl            position, alignment, anchors, text, colour, font, hints,
//                       cursor, visibility, painting requests, mouse events
//   TWinControl         a control with a window of its own, made on demand;
//                       children, alignment, focus, tab order, keyboard
//   TGraphicControl     a windowless control painted by its parent
//   TCustomControl      a windowed control with a canvas and Paint
//   TControlCanvas      the canvas of a control (a DC of its window, or of
//                       its parent's window clipped to the control)
//   TSizeConstraints    minimum and maximum sizes a control keeps to
//   TControlActionLink  a control's link to its Action (ActnList.h)
//   helpers             FindControl, FindVCLWindow, FindDragTarget,
//                       GetCaptureControl, SetCaptureControl, IsKeyMsg...
//
// Messages. Every message to a control goes through its WindowProc (a
// replaceable handler, by default the virtual WndProc), WndProc is one
// switch that handles what it knows and passes the rest to DefaultHandler
// (for a windowed control with a window: the window's default procedure).
// A windowed control's window procedure is a closure (win::MakeWndProc)
// that builds a TMessage, calls WindowProc and returns Result; nothing
// thrown by a handler leaves it. Perform and the window procedure call a
// copy of WindowProc, because a handler may replace itself while it runs
// (a hook removed from the chain); a handler that captures a lot costs that
// copy per message.
//
// Routing as the toolkit does it:
//  - Mouse messages of a window go to the graphic child under the mouse
//    (ControlAtPos) or, while it has the mouse captured, to the capture
//    control, in its own coordinates.
//  - Click synthesis: with csClickEvents, a left press marks the control
//    csClicked (and with csCaptureMouse captures the mouse); the release
//    clicks only when it is inside the control.
//  - CM_MOUSEENTER/CM_MOUSELEAVE go to the control under the mouse (a
//    disabled one included) whenever it changes; the parent hears
//    CM_MOUSEENTER/CM_MOUSELEAVE too, with LParam the child, and passes it
//    up with LParam itself.
//  - Keys: a key message is first offered to the focused control as
//    CN_KEYDOWN / CN_CHAR (IsKeyMsg, called by the application's loop):
//    CM_CHILDKEY, CM_WANTSPECIALKEY and WM_GETDLGCODE may claim Tab,
//    arrows, Enter and Escape; otherwise the parent form's CM_DIALOGKEY
//    moves the focus (Tab, arrows) or broadcasts the key to every control
//    (a default button clicks). Only a key nobody claimed is dispatched as
//    WM_KEYDOWN, where the form (KeyPreview) and then KeyDown see it. A key
//    message dispatched by a loop that did not offer it (the desktop's
//    Pump, a window system's modal loop) is offered when it arrives, so
//    both loops behave the same.
//  - Focus: WM_SETFOCUS tells the parent form (SetFocusedControl), which
//    sends CM_EXIT up from the old focus and CM_ENTER down to the new one,
//    then CM_FOCUSCHANGED (LParam the new focus) to itself; windowed
//    controls pass it to all their children.
//  - The wheel: WM_MOUSEWHEEL goes to the focused window; its control
//    sends itself CM_MOUSEWHEEL, which asks DoMouseWheel (OnMouseWheel,
//    then OnMouseWheelUp/Down per notch) and, unhandled, the parent, up to
//    the top. Only then does a foreign parent window hear of it.
//  - Reflection: WM_COMMAND, WM_NOTIFY, WM_DRAWITEM (not for menus),
//    WM_HSCROLL / WM_VSCROLL and WM_CTLCOLOR* that a child window sends its
//    parent go back to the child's control as CN_* (CN_BASE + message).
//  - Hints: mouse moves tell the application (TApplication::HintMouseMessage
//    in Forms.h) which control the mouse rests on.
//
// Sizes: SetBounds and every size the window system asks (a user's drag,
// WM_WINDOWPOSCHANGING) go through CanResize (OnCanResize may refuse) and
// the Constraints (OnConstrainedResize may change them); a refused size
// keeps the old one, a changed constraint applies at once.
//
// Exceptions thrown by a handler while a window procedure runs are handed
// to the application (TApplication::HandleException, Forms.h): nothing leaves
// a window procedure.
//
// Ownership: a windowed control deletes its child controls when it is
// deleted (whoever owns them); deleting a child takes it out of its parent.
//
// GUI-thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Font.h"
#include "platform/win/Messages.h"
#include "platform/win/UserTypes.h"

namespace vcl {

class TControl;
class TWinControl;
class TPopupMenu;  // Menus.h
struct TWMKey;     // Menus.h

// --- messages --------------------------------------------------------------------
struct TMessage {
  win::UINT Msg = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  win::LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

// WM_NOTIFY's LParam: the header every notification record starts with.
struct NMHDR {
  win::HWND hwndFrom = nullptr;
  win::UINT_PTR idFrom = 0;
  win::UINT code = 0;
};

// --- option sets -------------------------------------------------------------------
enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;

enum class TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using enum TAnchorKind;
using TAnchors = TSet<TAnchorKind>;
// The anchors an alignment implies.
TAnchors AnchorAlign(TAlign Value);

// The reading order and alignment of a control's text. Every mode but
// bdLeftToRight reads right to left; bdRightToLeftNoAlign and
// bdRightToLeftReadingOnly keep the left-to-right alignment.
enum class TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
using enum TBiDiMode;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

enum class TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using enum TShiftStateItem;
using TShiftState = TSet<TShiftStateItem>;
// MK_ flags of a mouse message (plus Alt from the key state).
TShiftState KeysToShiftState(win::WPARAM Keys);
// The key data of a key message (Alt from bit 29, Shift and Ctrl from the key state).
TShiftState KeyDataToShiftState(win::LPARAM KeyData);

enum class TControlStyleItem : uint8_t {
  csAcceptsControls,  // other controls may be placed on it (WS_CLIPCHILDREN)
  csCaptureMouse,     // captures the mouse while a button is down
  csDesignInteractive,
  csClickEvents,      // press and release inside make a Click
  csFramed,
  csSetCaption,       // Name sets the caption while the caption is the name
  csOpaque,           // paints every pixel: its parent need not paint behind it
  csDoubleClicks,     // gets double clicks (without it they come as presses)
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,      // no OnMouse*/OnKey* events
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
};
using enum TControlStyleItem;
using TControlStyle = TSet<TControlStyleItem>;

enum class TControlStateItem : uint8_t {
  csLButtonDown,
  csClicked,           // a left press started a click
  csPalette,
  csReadingState,
  csAlignmentNeeded,   // a realignment was asked for while alignment was disabled
  csFocusing,          // SetFocusedControl is running for it
  csCreating,
  csPaintCopy,
  csCustomPaint,       // its WM_PAINT paints through PaintWindow
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient,
};
using enum TControlStateItem;
using TControlState = TSet<TControlStateItem>;

// Cursors: the standard ones are negative, crDefault means "the parent's".
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The cursor handle of a TCursor: a standard cursor, one registered with
// SetCursorHandle, or the arrow.
win::HCURSOR CursorHandle(TCursor Cursor);
void SetCursorHandle(TCursor Cursor, win::HCURSOR Handle);
// The cursor every control shows while it is not crDefault (Screen.Cursor).
TCursor GlobalCursor();
void SetGlobalCursor(TCursor Value);

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    std::function<void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

class TControlActionLink;

// --- TSizeConstraints ----------------------------------------------------------------
// 0 is "no limit". A minimum above the maximum becomes the maximum (and a
// new maximum below the minimum lowers the minimum); negative sizes are 0.
class TSizeConstraints : public TPersistent {
 public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
  String ClassName() const override { return u"TSizeConstraints"; }
  void Assign(const TPersistent* Source) override;

  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int Value);
  void SetMinHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMaxHeight(int Value);
  TControl* Control() const { return FControl; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 private:
  void Change();

  TControl* FControl;  // borrowed: the control these belong to
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;  // pixels; 0: none
  TNotifyEvent FOnChange;
};
// MousePos: client coordinates, (-1, -1) when the keyboard asked.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// What CreateParams fills in for CreateWnd.
struct TCreateParams {
  String Caption;
  win::DWORD Style = 0;
  win::DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  win::HWND WndParent = nullptr;
  void* Param = nullptr;
  win::UINT ClassStyle = 0;           // the window class's style
  win::HCURSOR ClassCursor = nullptr;
  win::HBRUSH ClassBackground = nullptr;
  String WinClassName;                 // registered on first use
};

// --- TControl ----------------------------------------------------------------------
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  String ClassName() const override { return u"TControl"; }

  // --- messages ---------------------------------------------------------------
  // Sends a message to WindowProc directly (no window needed); returns Result.
  win::LRESULT Perform(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  // The handler every message goes through; by default WndProc. Code that
  // replaces it keeps the old one and calls it for what it does not handle.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value);
  virtual void WndProc(TMessage& Message);
  // What WndProc does with a message it does not handle.
  virtual void DefaultHandler(TMessage& Message);

  // --- parent and geometry --------------------------------------------------------
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return rtl::Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // (0, 0, client width, client height).
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The screen position of the client area's (0, 0).
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);

  // --- state ----------------------------------------------------------------------
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // --- appearance --------------------------------------------------------------------
  const String& Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  const String& Text() const { return FText; }
  // Through WM_SETTEXT, then CM_TEXTCHANGED.
  void SetText(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(TFont& Value) { FFont->Assign(&Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  // Follows the parent's while ParentBiDiMode (CM_PARENTBIDIMODECHANGED);
  // a change sends CM_BIDIMODECHANGED, which repaints.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  // Text reads right to left (any mode but bdLeftToRight).
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  // Text and pictures are right-aligned (bdRightToLeft).
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TSizeConstraints& Constraints() { return *FConstraints; }
  const TSizeConstraints& Constraints() const { return *FConstraints; }
  void SetConstraints(TSizeConstraints& Value) { FConstraints->Assign(&Value); }

  // --- actions --------------------------------------------------------------------------
  // The action this control shows (nil: none). Linking copies the action's
  // caption, enabled, hint, visible and OnExecute (as OnClick) to the control,
  // and every later change of the action does it again; Click runs it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FActionLink.get(); }
  // Asks the action to update itself (the application's idle time does it).
  virtual void InitiateAction();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The menu WM_CONTEXTMENU opens (when its AutoPopup is set).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  virtual TPopupMenu* GetPopupMenu() const { return FPopupMenu; }

  // --- painting and z-order -------------------------------------------------------------
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }

  // --- events -----------------------------------------------------------------------------
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) {
    FOnClick = std::move(Value);
    FOnClickFromAction = false;
  }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = std::move(Value); }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = std::move(Value); }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = std::move(Value); }
  const TCanResizeEvent& OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(TCanResizeEvent Value) { FOnCanResize = std::move(Value); }
  const TConstrainedResizeEvent& OnConstrainedResize() const { return FOnConstrainedResize; }
  void SetOnConstrainedResize(TConstrainedResizeEvent Value) { FOnConstrainedResize = std::move(Value); }
  const TMouseWheelEvent& OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(TMouseWheelEvent Value) { FOnMouseWheel = std::move(Value); }
  const TMouseWheelUpDownEvent& OnMouseWheelUp() const { return FOnMouseWheelUp; }
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) { FOnMouseWheelUp = std::move(Value); }
  const TMouseWheelUpDownEvent& OnMouseWheelDown() const { return FOnMouseWheelDown; }
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) { FOnMouseWheelDown = std::move(Value); }
  // Before the popup menu opens; Handled keeps it closed.
  const TContextPopupEvent& OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { FOnContextPopup = std::move(Value); }

  // Components: a control is streamed as a child of its parent.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  // The dynamic methods, public so that code driving a control (a skin, a
  // test) can call them as the message handlers do.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Resize();
  // OnCanResize; False keeps the old size.
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  // OnConstrainedResize: may change the limits before they apply.
  virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
  // CanResize, then the constraints; False when refused.
  bool CheckNewSize(int& NewWidth, int& NewHeight);
  // OnMouseWheel, then OnMouseWheelUp/Down once per whole notch gathered
  // (WHEEL_DELTA); True when handled. MousePos is in screen coordinates.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);

 protected:
  friend class TWinControl;
  friend class TControlActionLink;
  // Copies the action's properties (CheckDefaults: only over the control's
  // defaults, as when a stream links them).
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual std::unique_ptr<TControlActionLink> CreateActionLink();
  void ConstraintsChanged();
  // Tells the forms this control is on that Sender takes the mouse: their
  // active control gets CM_CANCELMODE (to end its own modes).
  void SendCancelMode(TControl* Sender);
  // Invalidates the control's rectangle on its parent (graphic controls).
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  virtual void SetZOrder(bool TopMost);
  // Asks the parent to realign this control.
  void RequestAlign();
  void UpdateAnchorRules();
  virtual void ChangeScale(int, int) {}
  void ChangeName(const String& NewName) override;

  TWinControl* FParent = nullptr;  // borrowed; the parent lists this control
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;  // in the parent's client coordinates (top-level: screen)
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules;             // per axis: the width, left or centre anchored (see UpdateAnchorRules)
  TPoint FOriginalParentSize;      // parent's client size when the rules were taken; (0, 0): not anchored
  bool FAnchorMove = false;        // SetBounds comes from alignment: keep the rules
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  String FText;
  String FHint;
  TColor FColor = clWindow;
  TCursor FCursor = crDefault;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TSizeConstraints> FConstraints;
  std::unique_ptr<TControlActionLink> FActionLink;  // set while Action is
  bool FOnClickFromAction = false;  // OnClick is the action's OnExecute (not the user's)
  int FWheelAccumulator = 0;        // wheel delta not yet turned into whole notches
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  TWndMethod FWindowProc;

 private:
  void FontChanged();
  void DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(const TMessage& Message, TMouseButton Button);
  void WMContextMenu(TMessage& Message);

  TPopupMenu* FPopupMenu = nullptr;  // borrowed, free-notified
  TContextPopupEvent FOnContextPopup;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseEnter, FOnMouseLeave, FOnResize;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TCanResizeEvent FOnCanResize;
  TConstrainedResizeEvent FOnConstrainedResize;
  TMouseWheelEvent FOnMouseWheel;
  TMouseWheelUpDownEvent FOnMouseWheelUp, FOnMouseWheelDown;
};

// --- TWinControl -------------------------------------------------------------------------
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  String ClassName() const override { return u"TWinControl"; }

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // --- the window ------------------------------------------------------------------
  // Makes the window (and its parents' windows) when it does not exist yet.
  win::HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // Destroys the windows of this control and its children; they are made
  // again when next needed.
  void DestroyHandle();
  // Destroys the window and makes it again (styles from CreateParams).
  void RecreateWnd();
  // For a control without a parent control: the window it lives in.
  win::HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(win::HWND Value);
  // Visible with every parent up to a form (or a parent window).
  bool Showing() const { return FShowing; }

  // --- children ----------------------------------------------------------------------
  // Graphic children first, then windowed ones, each bottom to top.
  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const;
  // The child (graphic; windowed too with AllowWinControls) at a client
  // point, top first; disabled ones only with AllowDisabled.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  // Sends the message to each child until one sets Result.
  void Broadcast(TMessage& Message);
  // Sends the message to each child (without stopping).
  void NotifyControls(win::UINT Msg);

  // --- alignment -----------------------------------------------------------------------
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign() { AlignControl(nullptr); }
  // The area alignment fills (the client rectangle less borders).
  virtual void AdjustClientRect(TRect& /*Rect*/) {}
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // --- painting ------------------------------------------------------------------------
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Paints the graphic children (from First on) into DC, each clipped to
  // itself and with its own origin.
  void PaintControls(win::HDC DC, TControl* First);
  // Paints the client area (background, painting, graphic and windowed
  // children) into DC with its top-left at (X, Y); window borders are not
  // drawn. The window must exist.
  void PaintTo(win::HDC DC, int X, int Y);
  // Paints into a memory DC of the client's size and copies the result to
  // the window at once (no flicker of erased background).
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value);

  // --- focus and keys -------------------------------------------------------------------
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Whether Tab moves the focus here now (FindNextControl with
  // CheckTabStop): TabStop, unless the control knows better, as a member of
  // a radio group that is entered only at its checked box.
  virtual bool IsTabStop() const { return FTabStop; }
  // Position in the parent's tab order, -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  bool Focused() const;
  virtual bool CanFocus() const;
  virtual void SetFocus();
  // Every windowed descendant in tab order (depth first).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The next (or previous) control after CurControl that can take the focus.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void SelectFirst();
  // Forms override: focus moved to Control (sends CM_EXIT/CM_ENTER); False cancels.
  virtual bool SetFocusedControl(TWinControl* Control);
  // Forms override: Control (or a child) goes away or loses the right to the focus.
  virtual void DefocusControl(TWinControl* /*Control*/, bool /*Removing*/) {}
  // Forms override: gives Control the focus (SetFocus of a child asks its form).
  virtual void FocusControl(TWinControl* Control);
  // True for forms: the top of the focus, key and showing chains.
  virtual bool IsForm() const { return false; }
  // Forms override: the form sees its controls' keys first (KeyPreview).
  virtual bool PreviewsKeys() const { return false; }
  // Forms override: a key that is a shortcut of the form's menus.
  virtual bool IsShortCut(TWMKey& /*Message*/) { return false; }
  // A key of a popup menu of this control or a parent, or of the form's
  // menu (the key then is handled).
  bool IsMenuKey(TMessage& Message);

  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { FOnEnter = std::move(Value); }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = std::move(Value); }
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = std::move(Value); }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = std::move(Value); }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = std::move(Value); }

  virtual void KeyDown(win::WORD& Key, TShiftState Shift);
  virtual void KeyUp(win::WORD& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void DoEnter();
  virtual void DoExit();

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

 protected:
  friend class TControl;
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void CreateHandle();
  // Paints the client area (WM_PAINT with WParam a DC): the default
  // procedure's painting; TCustomControl paints with Paint.
  virtual void PaintWindow(win::HDC DC);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void AlignControl(TControl* AControl);
  void UpdateShowing();
  void UpdateControlState();
  void SetZOrder(bool TopMost) override;
  // Keys through the parent form's KeyPreview, then KeyDown; True when consumed.
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  // Moves the focus off this control (or a child) before it goes away.
  void RemoveFocus(bool Removing);
  // Re-reads Left/Top/Width/Height from the window.
  void UpdateBounds();

  win::HWND FHandle = nullptr;            // the window, nil until made
  win::HWND FParentWindow = nullptr;      // borrowed: a foreign parent window
  win::WNDPROC FObjectInstance = nullptr; // owned: the token of our window procedure
  std::vector<TControl*> FControls;       // borrowed: graphic children, bottom to top
  std::vector<TWinControl*> FWinControls; // borrowed: windowed children, bottom to top
  std::vector<TWinControl*> FTabList;     // borrowed: windowed children in tab order
  int FAlignLevel = 0;
  bool FShowing = false;
  bool FTabStop = false;
  bool FDoubleBuffered = false;
  bool FCreatingWindow = false;           // CreateWnd is running (CreateParams may make other windows)
  bool FSizeChecked = false;              // SetBounds checked the size it gives SetWindowPos

 private:
  static win::LRESULT InitWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  bool SetCursorFor(TMessage& Message);
  void MainWndProc(TMessage& Message);
  void PaintHandler(TMessage& Message);
  win::HWND PrecedingWindow(const TWinControl* Control) const;
  bool IsControlMouseMsg(TMessage& Message);
  void EraseBackground(TMessage& Message);
  void PaintDoubleBuffered(TMessage& Message);
  // Sends CN_BASE + the message to the control of Child; False without one.
  bool ReflectToChild(win::HWND Child, TMessage& Message);
  // A key message as CN_ (not offered yet by IsKeyMsg); True when claimed.
  bool OfferKey(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void CNChar(TMessage& Message);
  void DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect);
  void SetChildTabOrder(TWinControl* Child, int Order);

  TNotifyEvent FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
};

// --- canvases and painted controls ------------------------------------------------------
// A canvas over a control: during Paint, the paint DC; otherwise a DC made
// on demand (the window's, or the parent's clipped to a graphic control),
// released by FreeHandle and after each message to a window.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* Control) : FControl(Control) {}
  ~TControlCanvas() override;
  String ClassName() const override { return u"TControlCanvas"; }
  TControl* Control() const { return FControl; }
  // Releases a DC the canvas made itself.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl;                 // borrowed: the control drawn on
  win::HDC FDeviceContext = nullptr;  // made by CreateHandle, released by FreeHandle
  win::HWND FWindowHandle = nullptr;  // the window FDeviceContext belongs to
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  String ClassName() const override { return u"TGraphicControl"; }
  TCanvas& Canvas() { return *FCanvas; }
  void WndProc(TMessage& Message) override;

 protected:
  // Paints the control at (0, 0) on Canvas (clipped to it).
  virtual void Paint() {}

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  String ClassName() const override { return u"TCustomControl"; }
  TCanvas& Canvas() { return *FCanvas; }
  void WndProc(TMessage& Message) override;

 protected:
  // Paints the client area on Canvas; the background was erased with Color.
  virtual void Paint() {}
  void PaintWindow(win::HDC DC) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// --- TControlActionLink -----------------------------------------------------------------
// A control's link: caption, enabled, hint, visible and OnClick follow the
// action while the control's value equals the action's.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FClient(AClient) {}
  String ClassName() const override { return u"TControlActionLink"; }
  // CM_HINTSHOW: the action's OnHint may change the hint or refuse it.
  virtual bool DoShowHint(String& HintStr);

 protected:
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

  TControl* FClient;  // borrowed: the control that owns this link
};

// --- helpers ------------------------------------------------------------------------------
// The windowed control that owns a window (nil for a foreign window).
TWinControl* FindControl(win::HWND Handle);
// The windowed control of the window under a screen point, or of its nearest
// ancestor that is one.
TWinControl* FindVCLWindow(TPoint Pos);
// The deepest control under a screen point, graphic children included.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control under the mouse as CM_MOUSEENTER/CM_MOUSELEAVE last told it.
TControl* MouseControl();
// Checks the control under the mouse now and sends the enter and leave
// messages when it changed (the application's idle time calls it too).
void UpdateMouseControl();
// The form (IsForm) a control is on: its topmost parent, when that is a form.
TWinControl* ParentFormOf(const TControl* Control);
// The application loop's key preprocessing: offers a key message to the
// focused control as CN_ message; True when it was claimed (then it must
// not be dispatched). The message dispatched next, when not claimed, is
// remembered so that it is not offered again.
bool IsKeyMsg(win::MSG& Msg);
void KeyMsgDispatched();
// Releases the DCs control canvases made outside painting.
void FreeDeviceContexts();

}  // namespace vcl
