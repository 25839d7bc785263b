#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Monitor.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "platform/vcl/Menus.h"

namespace vcl {

using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

namespace {

TApplication* GApplication = nullptr;
TScreen* GScreen = nullptr;
// Counts SetFocusedControl calls: a focus message whose handler moved the
// focus again ends the older move.
int GFocusCount = 0;

bool SendFocusMessage(TWinControl* Control, UINT Msg) {
  const int count = GFocusCount;
  Control->Perform(Msg, 0, 0);
  return GFocusCount == count;
}

}  // namespace

TApplication* Application() {
  if (!GApplication) GApplication = new TApplication(nullptr);
  return GApplication;
}

TScreen* Screen() {
  if (!GScreen) GScreen = new TScreen(nullptr);
  return GScreen;
}

void DoneApplication() {
  delete GApplication;
  GApplication = nullptr;
  delete GScreen;
  GScreen = nullptr;
}

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  while ((TopForm || !dynamic_cast<TCustomForm*>(Control)) && Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}

// --- TCustomForm ------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {}

TCustomForm::TCustomForm(TComponent* AOwner, int /*Dummy*/) : TWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  Screen()->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // The window goes while this is still a form: the deactivation and focus
  // messages it causes find the form's bookkeeping intact.
  if (FHandle) DestroyHandle();
  if (GScreen) GScreen->RemoveForm(this);
  if (GApplication && GApplication->FMainForm == this) GApplication->FMainForm = nullptr;
}

void TCustomForm::CreateParams(TCreateParams& P) {
  using namespace win;
  TWinControl::CreateParams(P);
  if (FAlphaBlend) P.ExStyle |= WS_EX_LAYERED;
  if (!FParent && !FParentWindow) {
    P.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    // The owner matters only for a window being made: measuring the client
    // area asks for the styles too and must not make the application window.
    if (FCreatingWindow) {
      TApplication* app = Application();
      TCustomForm* main = app->MainForm();
      if (app->MainFormOnTaskBar()) {
        if (main && main != this && main->HandleAllocated())
          P.WndParent = main->FHandle;
        else
          P.ExStyle |= WS_EX_APPWINDOW;
      } else {
        P.WndParent = app->Handle();
      }
    }
  }
  P.ClassStyle = CS_DBLCLKS;
  TBorderIcons icons = FBorderIcons;
  switch (FBorderStyle) {
    case bsNone:
      if (!FParent && !FParentWindow) P.Style |= WS_POPUP;
      icons = {};
      break;
    case bsSingle:
    case bsToolWindow: P.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      P.Style |= WS_POPUP | WS_CAPTION;
      P.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      icons = icons * TBorderIcons{biSystemMenu, biHelp};
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) {
    P.ExStyle |= WS_EX_TOOLWINDOW;
    icons = icons * TBorderIcons{biSystemMenu};
  }
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable || FBorderStyle == bsNone) {
    if (icons.Contains(biMinimize)) P.Style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) P.Style |= WS_MAXIMIZEBOX;
  }
  if (icons.Contains(biSystemMenu)) P.Style |= WS_SYSMENU;
  if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (FAlphaBlend) ApplyLayeredAttributes();
}

void TCustomForm::ApplyLayeredAttributes() {
  if (!FHandle) return;
  const win::LONG ex = win::GetWindowLong(FHandle, win::GWL_EXSTYLE);
  const auto layered = win::LONG(win::WS_EX_LAYERED);
  if (FAlphaBlend) {
    if (!(ex & layered)) win::SetWindowLong(FHandle, win::GWL_EXSTYLE, ex | layered);
    win::SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, win::LWA_ALPHA);
  } else if (ex & layered) {
    win::SetWindowLong(FHandle, win::GWL_EXSTYLE, ex & ~layered);
  }
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  ApplyLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(uint8_t Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (FAlphaBlend) ApplyLayeredAttributes();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (FHandle)
    win::SetWindowPos(FHandle, Value == fsStayOnTop ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  if (FHandle && FShowing) {
    const int cmd = Value == wsMinimized ? win::SW_SHOWMINIMIZED
                    : Value == wsMaximized ? win::SW_SHOWMAXIMIZED
                                           : win::SW_RESTORE;
    win::ShowWindow(FHandle, cmd);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetVisible(bool Value) {
  if (FFormState.Contains(fsCreating)) {
    if (Value)
      FFormState.Include(fsVisible);
    else
      FFormState.Exclude(fsVisible);
    return;
  }
  TWinControl::SetVisible(Value);
}

void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}

void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
}

void TCustomForm::Activate() {
  if (FOnActivate) FOnActivate(this);
}

void TCustomForm::Deactivate() {
  if (FOnDeactivate) FOnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (FOnCloseQuery) FOnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (GApplication && GApplication->MainForm() == this)
    GApplication->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone)
    FModalResult = mrNone;
  else if (action == caFree)
    Release();
}

void TCustomForm::Release() {
  if (FHandle) win::PostMessage(FHandle, win::CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
  using namespace win;
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  TApplication* app = Application();
  TScreen* screen = Screen();
  app->ModalStarted();
  FFormState.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  screen->FSaveFocusedList.insert(screen->FSaveFocusedList.begin(), screen->FFocusedForm);
  screen->FFocusedForm = this;
  const TCursor saveCursor = screen->Cursor();
  screen->SetCursor(crDefault);
  // Every other visible, enabled top-level window is disabled while the form is up.
  std::vector<HWND> disabled;
  ForEachWindow([&](HWND w) {
    if (IsWindowVisible(w) && IsWindowEnabled(w)) disabled.push_back(w);
    return true;
  });
  for (HWND w : disabled) EnableWindow(w, FALSE);
  TModalResult result = mrCancel;
  const auto restore = [&] {
    for (HWND w : disabled)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    if (GScreen) {
      auto& saved = GScreen->FSaveFocusedList;
      if (!saved.empty()) {
        GScreen->FFocusedForm = saved.front();
        saved.erase(saved.begin());
      } else {
        GScreen->FFocusedForm = nullptr;
      }
      GScreen->SetCursor(saveCursor);
    }
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    FFormState.Exclude(fsModal);
    if (GApplication) GApplication->ModalFinished();
  };
  try {
    Show();
    Perform(CM_ACTIVATE, 0, 0);
    FModalResult = mrNone;
    do {
      app->HandleMessage();
      if (app->Terminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    } while (FModalResult == mrNone);
    result = FModalResult;
    Perform(CM_DEACTIVATE, 0, 0);
    if (GetActiveWindow() != FHandle) activeWindow = nullptr;
    Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    if (!FActiveControl && !ComponentState().Contains(csDesigning))
      FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

void TCustomForm::SetWindowFocus() {
  HWND h = FActiveControl ? FActiveControl->Handle() : FHandle;
  if (h) win::SetFocus(h);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (Control == this || GetParentForm(Control) != this || !Control->CanFocus()))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control == this ? nullptr : Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!(FVisible && FEnabled)) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
  if (GScreen && Control->ContainsControl(GScreen->FActiveControl)) GScreen->FActiveControl = nullptr;
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++GFocusCount;
  TScreen* screen = Screen();
  FActiveControl = Control != this ? Control : nullptr;
  screen->FActiveControl = Control;
  screen->FActiveCustomForm = this;
  auto& forms = screen->FCustomForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  forms.insert(forms.begin(), this);
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + csFocusing);
  struct TFocusingGuard {
    TWinControl* C;
    ~TFocusingGuard() { C->SetControlState(C->ControlState() - csFocusing); }
  } guard{Control};
  if (screen->FFocusedForm != this) {
    if (TCustomForm* old = screen->FFocusedForm) {
      screen->FFocusedForm = nullptr;
      if (!SendFocusMessage(old, win::CM_DEACTIVATE)) return false;
    }
    screen->FFocusedForm = this;
    if (!SendFocusMessage(this, win::CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!SendFocusMessage(leaving, win::CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl) entering = entering->Parent();
      FFocusedControl = entering;
      if (!SendFocusMessage(entering, win::CM_ENTER)) return false;
    }
    Perform(win::CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::DialogKey(TMessage& M) {
  using namespace win;
  if (GetKeyState(VK_MENU) >= 0) {
    switch (M.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
          M.Result = 1;
        }
        return;
      default: break;
    }
  }
  Broadcast(M);
}

void TCustomForm::ShowingChanged() {
  using namespace win;
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation(u"Cannot change Visible in OnShow or OnHide");
  FFormState.Include(fsShowing);
  struct TShowingGuard {
    TFormState& S;
    ~TShowingGuard() { S.Exclude(fsShowing); }
  } guard{FFormState};
  if (FShowing) {
    DoShow();
    if (!FHandle) return;
    TCustomForm* center = nullptr;
    if (FPosition == poMainFormCenter)
      center = GApplication ? GApplication->MainForm() : nullptr;
    else if (FPosition == poOwnerFormCenter)
      center = dynamic_cast<TCustomForm*>(Owner());
    if (center == this || (center && !center->FVisible)) center = nullptr;
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
        ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && !center)) {
      TScreen* s = Screen();
      const TRect desk = s->DesktopRect();
      int x = FPosition == poDesktopCenter ? desk.Left + (desk.Width() - FWidth) / 2 : (s->Width() - FWidth) / 2;
      int y = FPosition == poDesktopCenter ? desk.Top + (desk.Height() - FHeight) / 2 : (s->Height() - FHeight) / 2;
      SetBounds(std::max(x, desk.Left), std::max(y, desk.Top), FWidth, FHeight);
    } else if (center) {
      SetBounds(center->FLeft + (center->FWidth - FWidth) / 2, center->FTop + (center->FHeight - FHeight) / 2, FWidth,
                FHeight);
    }
    const int cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
                    : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                  : SW_SHOWNORMAL;
    ShowWindow(FHandle, cmd);
  } else {
    DoHide();
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::WndProc(TMessage& M) {
  using namespace win;
  switch (M.Msg) {
    case WM_ACTIVATE: SetActive(LOWORD(M.WParam) != WA_INACTIVE); return;
    case WM_CLOSE: Close(); return;
    case WM_SIZE:
      if (M.WParam == SIZE_MINIMIZED)
        FWindowState = wsMinimized;
      else if (M.WParam == SIZE_MAXIMIZED)
        FWindowState = wsMaximized;
      else if (M.WParam == SIZE_RESTORED)
        FWindowState = wsNormal;
      break;
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case CM_DIALOGKEY: DialogKey(M); return;
    case CM_CANCELMODE:
      if (FActive && FActiveControl && reinterpret_cast<TControl*>(M.LParam) != FActiveControl)
        FActiveControl->Perform(CM_CANCELMODE, 0, M.LParam);
      return;
    case CM_SHOWINGCHANGED: ShowingChanged(); return;
    case CM_RELEASE: delete this; return;
    case WM_COMMAND:
      if (M.LParam == 0 && HIWORD(M.WParam) == 0 && FMenu && FMenu->DispatchCommand(LOWORD(M.WParam))) return;
      break;
    default: break;
  }
  TWinControl::WndProc(M);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    FMenu->SetWindowHandle(nullptr);
  }
  FMenu = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->SetWindowHandle(HandleAllocated() ? FHandle : nullptr);
  }
}

bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool handled = false;
  if (FOnShortCut) FOnShortCut(Message, handled);
  return handled || (FMenu && FMenu->IsShortCut(Message));
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) FMenu = nullptr;
}

// --- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  // The forms go first (they are owned windows of ours).
  DestroyComponents();
  FMainForm = nullptr;
  if (FHandle) win::DeallocateHWnd(FHandle);
  FHandle = nullptr;
  if (GApplication == this) GApplication = nullptr;
}

HWND TApplication::Handle() {
  if (!FHandle || !win::IsWindow(FHandle)) {
    FHandle = win::AllocateHWnd(
        [this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) { return WndProc(Wnd, Msg, WParam, LParam); });
    if (!FTitle.empty()) win::SetWindowText(FHandle, FTitle.c_str());
  }
  return FHandle;
}

LRESULT TApplication::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return win::DefWindowProc(Wnd, Msg, WParam, LParam);
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) win::SetWindowText(FHandle, FTitle.c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

bool TApplication::ProcessMessage(win::MSG& Msg) {
  if (!win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) return false;
  if (Msg.message == win::WM_QUIT) {
    FTerminate = true;
    return true;
  }
  if (!IsKeyMsg(Msg)) {
    win::TranslateMessage(&Msg);
    win::DispatchMessage(&Msg);
    KeyMsgDispatched();
  }
  return true;
}

void TApplication::ProcessMessages() {
  win::MSG m;
  while (ProcessMessage(m)) {
  }
}

void TApplication::Idle() {
  UpdateMouseControl();
  win::WaitMessage();
}

void TApplication::HandleMessage() {
  win::MSG m;
  if (!ProcessMessage(m)) Idle();
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminate) HandleMessage();
}

void TApplication::Terminate() { win::PostQuitMessage(0); }

// --- TScreen ----------------------------------------------------------------------------------

TScreen::~TScreen() {
  if (GScreen == this) GScreen = nullptr;
}

void TScreen::AddForm(TCustomForm* Form) { FCustomForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FCustomForms.erase(std::remove(FCustomForms.begin(), FCustomForms.end(), Form), FCustomForms.end());
  FSaveFocusedList.erase(std::remove(FSaveFocusedList.begin(), FSaveFocusedList.end(), Form),
                         FSaveFocusedList.end());
  if (FActiveCustomForm == Form) FActiveCustomForm = nullptr;
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  if (FActiveControl && Form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FCustomForms[size_t(Index)];
}

int TScreen::Width() const { return win::GetSystemMetrics(win::SM_CXSCREEN); }
int TScreen::Height() const { return win::GetSystemMetrics(win::SM_CYSCREEN); }

TRect TScreen::DesktopRect() const {
  const int x = win::GetSystemMetrics(win::SM_XVIRTUALSCREEN);
  const int y = win::GetSystemMetrics(win::SM_YVIRTUALSCREEN);
  return rtl::Bounds(x, y, win::GetSystemMetrics(win::SM_CXVIRTUALSCREEN),
                     win::GetSystemMetrics(win::SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const {
  win::RECT r;
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

void TScreen::RefreshMonitors() {
  FMonitors.clear();
  win::EnumDisplayMonitors(
      nullptr, nullptr,
      [](win::HMONITOR M, win::HDC, win::RECT*, LPARAM Param) -> win::BOOL {
        auto* self = reinterpret_cast<TScreen*>(Param);
        auto m = std::make_unique<TMonitor>();
        win::MONITORINFO info;
        win::GetMonitorInfo(M, &info);
        m->FHandle = M;
        m->FMonitorNum = int(self->FMonitors.size());
        m->FBounds = info.rcMonitor;
        m->FWorkarea = info.rcWork;
        m->FPrimary = (info.dwFlags & win::MONITORINFOF_PRIMARY) != 0;
        self->FMonitors.push_back(std::move(m));
        return win::TRUE;
      },
      reinterpret_cast<LPARAM>(this));
}

int TScreen::MonitorCount() {
  RefreshMonitors();
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
  if (Index < 0 || Index >= int(FMonitors.size())) RefreshMonitors();
  if (Index < 0 || Index >= int(FMonitors.size())) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FMonitors[size_t(Index)].get();
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd) {
  const win::HMONITOR h = win::MonitorFromWindow(Wnd, win::MONITOR_DEFAULTTONEAREST);
  RefreshMonitors();
  for (auto& m : FMonitors)
    if (m->FHandle == h) return m.get();
  return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == GlobalCursor()) return;
  SetGlobalCursor(Value);
}

}  // namespace vcl
