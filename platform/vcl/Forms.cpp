#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Monitor.h"
#include "platform/win/Timer.h"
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

// How far below the cursor's hot spot a hint starts: the standard arrow
// reaches 20 rows below its hot spot.
constexpr int kCursorHeightMargin = 20;

// The control whose hint shows for Control: it, or its nearest parent with ShowHint.
TControl* GetHintControl(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  if (Control && Control->ComponentState().Contains(csDesigning)) return nullptr;
  return Control;
}

String ExceptionMessage(const std::exception& E) {
  if (const auto* e = dynamic_cast<const rtl::Exception*>(&E)) return e->Message();
  return UTF8ToString(E.what());
}

void ReportOnStderr(const std::exception& E) noexcept {
  std::fprintf(stderr, "Exception: %s\n", E.what());
}

}  // namespace

void Abort() { throw EAbort(u"Operation aborted"); }

TApplication* AssignedApplication() { return GApplication; }

void ApplicationHandleException(TObject* Sender) noexcept {
  if (GApplication) {
    GApplication->HandleException(Sender);
    return;
  }
  const std::exception_ptr p = std::current_exception();
  if (!p) return;
  try {
    std::rethrow_exception(p);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportOnStderr(e);
  } catch (...) {
    std::fputs("Exception: unknown\n", stderr);
  }
}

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
    case WM_GETMINMAXINFO: GetMinMaxInfo(M); break;
    case WM_COMMAND:
      if (M.LParam == 0 && HIWORD(M.WParam) == 0 && FMenu && FMenu->DispatchCommand(LOWORD(M.WParam))) return;
      break;
    default: break;
  }
  TWinControl::WndProc(M);
}

void TCustomForm::GetMinMaxInfo(TMessage& M) {
  auto* mmi = reinterpret_cast<win::MINMAXINFO*>(M.LParam);
  if (!mmi || ComponentState().Contains(csReading)) return;
  const TSizeConstraints& c = Constraints();
  int minW = mmi->ptMinTrackSize.X, minH = mmi->ptMinTrackSize.Y;
  int maxW = mmi->ptMaxTrackSize.X, maxH = mmi->ptMaxTrackSize.Y;
  if (c.MinWidth() > 0) minW = c.MinWidth();
  if (c.MinHeight() > 0) minH = c.MinHeight();
  if (c.MaxWidth() > 0) maxW = c.MaxWidth();
  if (c.MaxHeight() > 0) maxH = c.MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  mmi->ptMinTrackSize = {minW, minH};
  mmi->ptMaxTrackSize = {maxW, maxH};
}

TMonitor* TCustomForm::Monitor() { return Screen()->MonitorFromWindow(Handle()); }

std::unique_ptr<TBitmap> TCustomForm::GetFormImage() {
  auto bitmap = std::make_unique<TBitmap>();
  const TRect cr = ClientRect();
  bitmap->SetSize(cr.Right, cr.Bottom);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().SetColor(FColor);
  canvas.FillRect(cr);
  canvas.Lock();
  struct TUnlock {
    TCanvas& C;
    ~TUnlock() { C.Unlock(); }
  } unlock{canvas};
  PaintTo(canvas.Handle(), 0, 0);
  return bitmap;
}

namespace {

void TraverseClients(TWinControl* Container) {
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    if (c->Visible() && c->ControlStyle().Contains(csActionClient)) c->InitiateAction();
    if (i >= Container->ControlCount() || Container->Controls(i) != c) continue;  // the update changed the list
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 0) TraverseClients(w);
  }
}

}  // namespace

void TCustomForm::UpdateActions() {
  if (ComponentState().Contains(csDesigning) || !FShowing) return;
  InitiateAction();
  TraverseClients(this);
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

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), FHintWindowClass(HintWindowClassOf<THintWindow>()) {}

TApplication::~TApplication() {
  StopHintTimer();
  FHintControl = nullptr;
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
  TMessage m{Msg, WParam, LParam, 0};
  try {
    // By id, and a copy of each hook: a hook may unhook itself or another.
    std::vector<TWindowHookId> ids;
    ids.reserve(FWindowHooks.size());
    for (const auto& h : FWindowHooks) ids.push_back(h.first);
    for (TWindowHookId id : ids) {
      auto it = std::find_if(FWindowHooks.begin(), FWindowHooks.end(), [id](const auto& h) { return h.first == id; });
      if (it == FWindowHooks.end()) continue;
      TWindowHook hook = it->second;
      if (hook(m)) return m.Result;
    }
    switch (Msg) {
      case win::WM_SYSCOMMAND:
        switch (WParam & 0xFFF0) {
          case win::SC_MINIMIZE: Minimize(); return 0;
          case win::SC_RESTORE: Restore(); return 0;
          default: break;
        }
        break;
      case win::WM_CLOSE:
        if (FMainForm) FMainForm->Close();
        return 0;
      default: break;
    }
    return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  } catch (...) {
    HandleException(this);
    return 0;
  }
}

TWindowHookId TApplication::HookMainWindow(TWindowHook Hook) {
  Handle();
  const TWindowHookId id = FNextHookId++;
  FWindowHooks.emplace_back(id, std::move(Hook));
  return id;
}

void TApplication::UnhookMainWindow(TWindowHookId Id) {
  FWindowHooks.erase(std::remove_if(FWindowHooks.begin(), FWindowHooks.end(),
                                    [Id](const auto& h) { return h.first == Id; }),
                     FWindowHooks.end());
}

void TApplication::Minimize() {
  if (FMinimized) return;
  FMinimized = true;
  CancelHint();
  if (FMainFormOnTaskBar && FMainForm) {
    FMainForm->SetWindowState(wsMinimized);
  } else if (FHandle) {
    // What the application window owns goes out of sight with it; the
    // active one comes back active (hiding moves the activation around).
    FMinimizedActive = win::GetActiveWindow();
    FMinimizedWindows.clear();
    win::ForEachWindow([&](HWND W) {
      if (win::IsWindowVisible(W) && win::GetWindow(W, win::GW_OWNER) == FHandle) FMinimizedWindows.push_back(W);
      return true;
    });
    for (HWND w : FMinimizedWindows) win::ShowWindow(w, win::SW_HIDE);
  }
  if (FOnMinimize) FOnMinimize(this);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  if (FMainFormOnTaskBar && FMainForm) {
    FMainForm->SetWindowState(wsNormal);
  } else {
    for (HWND w : FMinimizedWindows)
      if (win::IsWindow(w)) win::ShowWindow(w, win::SW_SHOWNA);
    FMinimizedWindows.clear();
    if (FMinimizedActive && win::IsWindowVisible(FMinimizedActive) && win::IsWindowEnabled(FMinimizedActive)) {
      win::SetForegroundWindow(FMinimizedActive);
      FMinimizedActive = nullptr;
      if (FOnRestore) FOnRestore(this);
      return;
    }
  }
  BringToFront();
  if (FOnRestore) FOnRestore(this);
}

void TApplication::BringToFront() {
  // The form that had the focus last, else the main form.
  TCustomForm* f = GScreen ? GScreen->ActiveCustomForm() : nullptr;
  if (!f || !f->HandleAllocated() || !win::IsWindowVisible(f->Handle())) f = FMainForm;
  if (f && f->HandleAllocated() && win::IsWindowVisible(f->Handle()) && win::IsWindowEnabled(f->Handle()))
    win::SetForegroundWindow(f->Handle());
}

// --- exceptions ----------------------------------------------------------------------------------

void TApplication::HandleException(TObject* Sender) noexcept {
  const std::exception_ptr p = std::current_exception();
  if (!p) return;
  try {
    try {
      std::rethrow_exception(p);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      if (FOnException) {
        TExceptionEvent h = FOnException;
        h(Sender, e);
      } else {
        ShowException(e);
      }
    } catch (...) {
      const Exception e(u"Unknown exception");
      if (FOnException) {
        TExceptionEvent h = FOnException;
        h(Sender, e);
      } else {
        ShowException(e);
      }
    }
  } catch (const std::exception& e) {
    // The handler failed in its turn: said plainly, and no further.
    ReportOnStderr(e);
  } catch (...) {
    std::fputs("Exception: unknown\n", stderr);
  }
}

void TApplication::ShowException(const std::exception& E) {
  FLastExceptionMessage = ExceptionMessage(E);
  ReportOnStderr(E);
}

// --- hints -----------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) {
    CancelHint();
    delete FHintWindow;  // Notification forgets it
  }
}

void TApplication::SetHintColor(TColor Value) {
  FHintColor = Value;
  if (FHintWindow) FHintWindow->SetColor(Value);
}

void TApplication::SetHintWindowClass(THintWindowClass Value) {
  FHintWindowClass = Value ? Value : HintWindowClassOf<THintWindow>();
}

void TApplication::HintTimerProc(HWND, UINT, win::UINT_PTR, win::DWORD) {
  if (!GApplication) return;
  try {
    GApplication->HintTimerExpired();
  } catch (...) {
    ApplicationHandleException(GApplication);
  }
}

void TApplication::StartHintTimer(int Ms, THintTimer Mode) {
  StopHintTimer();
  FHintTimer = win::SetTimer(nullptr, 0, UINT(std::max(Ms, 0)), &TApplication::HintTimerProc);
  if (!FHintTimer) {
    CancelHint();
    return;
  }
  FHintTimerMode = Mode;
}

void TApplication::StopHintTimer() {
  if (FHintTimer) win::KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
  FHintTimerMode = THintTimer::None;
}

void TApplication::HintTimerExpired() {
  const THintTimer mode = FHintTimerMode;
  StopHintTimer();
  if (mode == THintTimer::Show) {
    win::POINT p;
    win::GetCursorPos(&p);
    ActivateHint(p);
  } else if (mode == THintTimer::Hide) {
    HideHint();
  }
}

void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated() && win::IsWindowVisible(FHintWindow->Handle()))
    win::ShowWindow(FHintWindow->Handle(), win::SW_HIDE);
}

void TApplication::CancelHint() {
  if (!FHintControl) return;
  HideHint();
  FHintControl = nullptr;
  FHintActive = false;
  StopHintTimer();
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint) return;
  const TPoint p = Control->ClientToScreen(win::PointFromLParam(Message.LParam));
  TControl* c = GetHintControl(FindDragTarget(p, true));
  if (!c) {
    CancelHint();
    return;
  }
  if (c == FHintControl && FHintCursorRect.Contains(p)) return;
  const bool wasActive = FHintActive;
  int pause = wasActive ? FHintShortPause : FHintPause;
  c->Perform(win::CM_HINTSHOWPAUSE, WPARAM(wasActive), reinterpret_cast<LPARAM>(&pause));
  CancelHint();
  FHintActive = wasActive;
  FHintControl = c;
  FHintCursorRect = {};
  StartHintTimer(pause, THintTimer::Show);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  FHintActive = false;
  THintInfo info;
  if (FShowHint && FHintControl && FHintControl == GetHintControl(FindDragTarget(CursorPos, true))) {
    TControl* c = FHintControl;
    info.HintControl = c;
    info.HintPos = {CursorPos.X, CursorPos.Y + kCursorHeightMargin};
    info.HintMaxWidth = Screen()->Width();
    info.HintColor = FHintColor;
    // The control's rectangle in its own client coordinates.
    info.CursorRect = c->BoundsRect();
    const TPoint clientOrigin = c->ClientOrigin();
    TPoint parentOrigin{0, 0};
    if (c->Parent()) {
      parentOrigin = c->Parent()->ClientOrigin();
    } else if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ParentWindow()) {
      win::POINT o{0, 0};
      win::ClientToScreen(w->ParentWindow(), &o);
      parentOrigin = o;
    }
    info.CursorRect.Offset(parentOrigin.X - clientOrigin.X, parentOrigin.Y - clientOrigin.Y);
    info.CursorPos = c->ScreenToClient(CursorPos);
    info.HintStr = GetShortHint(GetHint(c));
    info.HideTimeout = FHintHidePause;
    info.HintWindowClass = FHintWindowClass;
    bool canShow = c->Perform(win::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (canShow && FOnShowHint) FOnShowHint(info.HintStr, canShow, info);
    // The handlers may have destroyed the control (ControlDestroyed clears it).
    FHintActive = canShow && FHintControl == c;
    if (FHintActive && !info.HintStr.empty()) {
      const THintWindowClass cls = info.HintWindowClass ? info.HintWindowClass : FHintWindowClass;
      if (!FHintWindow || FHintWindowMadeBy != cls) {
        delete FHintWindow;  // Notification forgets it
        FHintWindow = cls(this);
        FHintWindowMadeBy = FHintWindow ? cls : nullptr;
      }
      if (FHintWindow) {
        FHintWindow->SetColor(info.HintColor);
        TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        r.Offset(info.HintPos.X, info.HintPos.Y);
        const TPoint tl = c->ClientToScreen(info.CursorRect.TopLeft());
        const TPoint br = c->ClientToScreen(info.CursorRect.BottomRight());
        FHintCursorRect = rtl::Rect(tl.X, tl.Y, br.X, br.Y);
        FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
        if (info.ReshowTimeout > 0)
          StartHintTimer(info.ReshowTimeout, THintTimer::Show);
        else if (info.HideTimeout > 0)
          StartHintTimer(info.HideTimeout, THintTimer::Hide);
        return;
      }
    }
  }
  if (info.ReshowTimeout > 0)
    StartHintTimer(info.ReshowTimeout, THintTimer::Show);
  else
    CancelHint();
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (FOnHint) {
    TNotifyEvent h = FOnHint;
    h(this);
  }
}

void TApplication::DoMouseIdle() {
  TControl* c = MouseControl();
  if (FShowHint && !c) CancelHint();
  SetHint(GetLongHint(GetHint(c)));
}

void TApplication::IsHintMsg(const win::MSG& Msg) {
  if (!FHintControl) return;
  if (FHintWindow ? FHintWindow->IsHintMsg(Msg) : IsHintMessage(Msg)) CancelHint();
}

void TApplication::ControlDestroyed(TControl* Control) {
  if (Control != FHintControl) return;
  HideHint();
  FHintControl = nullptr;
  FHintActive = false;
  StopHintTimer();
}

// --- actions -------------------------------------------------------------------------------------

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnActionExecute) FOnActionExecute(Action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnActionUpdate) FOnActionUpdate(Action, handled);
  return handled;
}

bool TApplication::DispatchAction(bool Execute, TBasicAction* Action) {
  TCustomForm* form = GScreen ? GScreen->ActiveCustomForm() : nullptr;
  if (!form) return false;
  for (TControl* target : {static_cast<TControl*>(form->ActiveControl()), static_cast<TControl*>(form)}) {
    if (!target || !Action->HandlesTarget(target)) continue;
    if (Execute)
      Action->ExecuteTarget(target);
    else
      Action->UpdateTarget(target);
    return true;
  }
  return false;
}

void TApplication::DoActionIdle() {
  if (!GScreen) return;
  for (TCustomForm* f : std::vector<TCustomForm*>(GScreen->FCustomForms)) {
    auto& live = GScreen->FCustomForms;
    if (std::find(live.begin(), live.end(), f) == live.end()) continue;  // gone meanwhile
    if (f->HandleAllocated() && win::IsWindowVisible(f->Handle()) && win::IsWindowEnabled(f->Handle()))
      f->UpdateActions();
  }
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) win::SetWindowText(FHandle, FTitle.c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintWindow) {
    FHintWindow = nullptr;
    FHintWindowMadeBy = nullptr;
  }
}

bool TApplication::ProcessMessage(win::MSG& Msg) {
  if (!win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) return false;
  if (Msg.message == win::WM_QUIT) {
    FTerminate = true;
    return true;
  }
  IsHintMsg(Msg);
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
  DoMouseIdle();
  DoActionIdle();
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

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>()) {
  FHintFont->SetColor(clInfoText);
}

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
  std::vector<TMonitor> now;
  win::EnumDisplayMonitors(
      nullptr, nullptr,
      [](win::HMONITOR M, win::HDC, win::RECT*, LPARAM Param) -> win::BOOL {
        auto* out = reinterpret_cast<std::vector<TMonitor>*>(Param);
        win::MONITORINFO info;
        win::GetMonitorInfo(M, &info);
        TMonitor m;
        m.FHandle = M;
        m.FMonitorNum = int(out->size());
        m.FBounds = info.rcMonitor;
        m.FWorkarea = info.rcWork;
        m.FPrimary = (info.dwFlags & win::MONITORINFOF_PRIMARY) != 0;
        out->push_back(m);
        return win::TRUE;
      },
      reinterpret_cast<LPARAM>(&now));
  // The records stay where they are while the number of monitors does, so
  // a TMonitor a caller holds stays valid (and current) across calls; a
  // change in the number of monitors makes new ones and keeps the old ones
  // (as they last were) until the screen goes, so no pointer dangles.
  if (now.size() != FMonitors.size()) {
    for (auto& m : FMonitors) FRetiredMonitors.push_back(std::move(m));
    FMonitors.clear();
    for (size_t i = 0; i < now.size(); ++i) FMonitors.push_back(std::make_unique<TMonitor>());
  }
  for (size_t i = 0; i < now.size(); ++i) *FMonitors[i] = now[i];
}

int TScreen::MonitorCount() {
  RefreshMonitors();
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
  RefreshMonitors();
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
