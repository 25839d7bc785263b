#pragma once
// Forms, the application object and the screen object.
//
// Contents:
//   TCustomForm / TForm   a top-level windowed control: border, state,
//                         position, activation and focus bookkeeping, the
//                         dialog keys (Tab and arrows move the focus),
//                         Show / Hide / Close, ShowModal
//   TApplication          the hidden application window, the main form,
//                         the message loop (key preprocessing), Terminate
//   TMonitor / TScreen    monitors and work areas, the active form and
//                         control, the cursor
//   Application(), Screen()   the global objects, made on first use;
//                         DoneApplication() frees them (a program's end, a
//                         test's end: their windows belong to the desktop)
//
// Forms have no resource streams here: TCustomForm(AOwner) and the
// CreateNew constructor TCustomForm(AOwner, 0) make the same empty form.
//
// Focus. The form remembers its ActiveControl and the control that holds
// the focus; when the focus moves inside the form (WM_SETFOCUS of a control)
// SetFocusedControl sends CM_EXIT to each control the focus leaves (from the
// old focus up) and CM_ENTER to each one it enters (down to the new focus),
// CM_ACTIVATE / CM_DEACTIVATE when the focus moves between forms, and
// CM_FOCUSCHANGED to the form.
//
// ShowModal disables the other visible top-level windows, shows the form and
// runs the application's loop until ModalResult is not 0 (Close sets
// mrCancel; OnCloseQuery may refuse, which keeps the loop going), then hides
// the form and enables the windows again. A WM_QUIT ends it with mrCancel.
//
// GUI-thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/win/UserTypes.h"

namespace vcl {

class TCustomForm;

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;

enum class TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
using TBorderIcons = TSet<TBorderIcon>;

enum class TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;

enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;

enum class TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
};
using enum TPosition;

enum class TFormStateItem : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using enum TFormStateItem;
using TFormState = TSet<TFormStateItem>;

enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
class TMainMenu;  // Menus.h
// A key offered as a shortcut before the form's menu sees it.
using TShortCutEvent = std::function<void(TWMKey& Msg, bool& Handled)>;

// --- TCustomForm ---------------------------------------------------------------------
class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  // CreateNew: a form without resources (here: every form).
  TCustomForm(TComponent* AOwner, int Dummy);
  ~TCustomForm() override;
  String ClassName() const override { return u"TCustomForm"; }

  void WndProc(TMessage& Message) override;
  bool IsForm() const override { return true; }
  bool PreviewsKeys() const override { return FKeyPreview; }

  // --- showing and closing --------------------------------------------------------
  void Show();
  void Hide();
  void SetVisible(bool Value) override;
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free (later,
  // through Release), minimise or nothing. The main form ends the application.
  void Close();
  bool CloseQuery();
  // Shows the form modally; returns its ModalResult.
  TModalResult ShowModal();
  // Deletes the form once the messages being handled are done (CM_RELEASE).
  void Release();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }

  // --- appearance --------------------------------------------------------------------
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t Value);

  // --- menu ----------------------------------------------------------------------------
  // The form's main menu. There is no menu bar of the window system here
  // (the library draws its own): the menu's shortcuts work through
  // IsShortCut and its commands through the form's WM_COMMAND.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  // OnShortCut, then the menu's shortcuts; True when the key was one.
  bool IsShortCut(TWMKey& Message) override;
  const TShortCutEvent& OnShortCut() const { return FOnShortCut; }
  void SetOnShortCut(TShortCutEvent Value) { FOnShortCut = std::move(Value); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- focus ---------------------------------------------------------------------------
  bool Active() const { return FActive; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation when Control cannot take the focus.
  void SetActiveControl(TWinControl* Control);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  void SetFocus() override;
  bool SetFocusedControl(TWinControl* Control) override;
  void DefocusControl(TWinControl* Control, bool Removing) override;
  void FocusControl(TWinControl* Control) override;
  bool CanFocus() const override { return FVisible && FEnabled; }

  // --- events --------------------------------------------------------------------------
  const TCloseEvent& OnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent Value) { FOnClose = std::move(Value); }
  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = std::move(Value); }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = std::move(Value); }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent Value) { FOnHide = std::move(Value); }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = std::move(Value); }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = std::move(Value); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();

 private:
  void SetActive(bool Value);
  void SetWindowFocus();
  void ShowingChanged();
  void DialogKey(TMessage& Message);
  void CloseModal();
  void ApplyLayeredAttributes();

  TWinControl* FActiveControl = nullptr;   // borrowed: gets the focus when the form is activated
  TWinControl* FFocusedControl = nullptr;  // borrowed: holds the focus (or held it last)
  bool FActive = false;
  bool FKeyPreview = false;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 255;
  TFormState FFormState;
  TModalResult FModalResult = mrNone;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TMainMenu* FMenu = nullptr;  // borrowed, free-notified
  TShortCutEvent FOnShortCut;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TNotifyEvent FOnShow, FOnHide, FOnActivate, FOnDeactivate;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  TForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {}
  String ClassName() const override { return u"TForm"; }
};

// The form a control is on: the topmost parent (TopForm) or the nearest
// form among the control and its parents; nil when there is none.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);

// --- TApplication ----------------------------------------------------------------------
class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  String ClassName() const override { return u"TApplication"; }

  // The hidden application window (made on first use): forms are owned by
  // it unless MainFormOnTaskBar.
  win::HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // The first form made with CreateForm.
  TCustomForm* MainForm() const { return FMainForm; }
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  // The main form owns no button of the application window: it has its own
  // taskbar button and owns the other forms.
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);

  // --- the message loop ------------------------------------------------------------------
  // Shows the main form (ShowMainForm) and handles messages until Terminated.
  void Run();
  // Handles every message ready now.
  void ProcessMessages();
  // Handles one message, or waits for one (idle).
  void HandleMessage();
  // Takes and handles one message (keys first offered to the controls);
  // False when none was there. WM_QUIT sets Terminated.
  bool ProcessMessage(win::MSG& Msg);
  // Ends Run (through WM_QUIT).
  void Terminate();
  bool Terminated() const { return FTerminate; }
  int ModalLevel() const { return FModalLevel; }
  void ModalStarted() { ++FModalLevel; }
  void ModalFinished() { if (FModalLevel > 0) --FModalLevel; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomForm;
  void Idle();
  win::LRESULT WndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  win::HWND FHandle = nullptr;       // owned: AllocateHWnd
  TCustomForm* FMainForm = nullptr;  // borrowed (usually owned by the application)
  String FTitle;
  bool FMainFormOnTaskBar = false;
  bool FShowMainForm = true;
  bool FTerminate = false;
  int FModalLevel = 0;
};

// --- TMonitor and TScreen -------------------------------------------------------------------
class TMonitor {
 public:
  win::HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FMonitorNum; }
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  TRect BoundsRect() const { return FBounds; }
  TRect WorkareaRect() const { return FWorkarea; }
  bool Primary() const { return FPrimary; }

 private:
  friend class TScreen;
  win::HMONITOR FHandle = nullptr;
  int FMonitorNum = 0;
  TRect FBounds;
  TRect FWorkarea;
  bool FPrimary = false;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  ~TScreen() override;
  String ClassName() const override { return u"TScreen"; }

  // The primary monitor's size.
  int Width() const;
  int Height() const;
  // The virtual desktop (every monitor).
  TRect DesktopRect() const;
  // The primary monitor's work area.
  TRect WorkAreaRect() const;
  // Read from the window system on each call (the layout may change).
  int MonitorCount();
  TMonitor* Monitors(int Index);
  TMonitor* MonitorFromWindow(win::HWND Wnd);

  // The form that last had the focus, and the control that has it.
  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TCustomForm* ActiveForm() const { return FActiveCustomForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  int CustomFormCount() const { return int(FCustomForms.size()); }
  TCustomForm* CustomForms(int Index) const;
  int FormCount() const { return CustomFormCount(); }
  TCustomForm* Forms(int Index) const { return CustomForms(Index); }

  // While not crDefault, every control shows this cursor.
  TCursor Cursor() const { return GlobalCursor(); }
  void SetCursor(TCursor Value);
  win::HCURSOR Cursors(TCursor Index) const { return CursorHandle(Index); }
  void SetCursors(TCursor Index, win::HCURSOR Handle) { SetCursorHandle(Index, Handle); }

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void RefreshMonitors();

  std::vector<TCustomForm*> FCustomForms;   // borrowed; most recently focused first
  std::vector<TCustomForm*> FSaveFocusedList;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  TCustomForm* FActiveCustomForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TWinControl* FActiveControl = nullptr;
};

// The global objects, made on first use.
TApplication* Application();
TScreen* Screen();
// Frees the application (and the forms it owns) and the screen; the next
// use makes new ones.
void DoneApplication();

}  // namespace vcl
