// The desktop object: making and ending a window system, the current
// desktop, the clock, pumping, steps and input injection.

#include "platform/win/Desktop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/backend/headless/HeadlessBackend.h"
#include "platform/win/detail/Kernel.h"

namespace win {

std::unique_ptr<TBackend> MakeX11Backend(detail::TDesktopState& State);  // backend/x11; nil when unavailable

namespace {

std::atomic<TDesktop*> gCurrent{nullptr};
TDesktop* gDefault = nullptr;  // made by Current() when no desktop exists; never freed

std::vector<TMonitorInfo> DefaultMonitors() {
  TMonitorInfo m;
  m.Monitor = {0, 0, 1920, 1080};
  m.Work = {0, 0, 1920, 1040};
  m.Primary = true;
  return {m};
}

bool WantX11(TBackendKind Kind) {
  if (Kind == TBackendKind::X11) return true;
  if (Kind != TBackendKind::FromEnvironment) return false;
  const char* b = std::getenv("RD_BACKEND");
  if (b && *b) return std::strcmp(b, "x11") == 0;
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

LRESULT DesktopWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_ERASEBKGND) return 1;
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace

namespace detail {

TDesktopState* StateOrNull() {
  TDesktop* d = gCurrent.load();
  return d ? &d->State() : nullptr;
}

TDesktopState& State() { return TDesktop::Current().State(); }

bool OnGuiThread() {
  TDesktopState* s = StateOrNull();
  return s && s->GuiThread == std::this_thread::get_id();
}

}  // namespace detail

using namespace detail;

TDesktop::TDesktop(const TDesktopOptions& Options) : FState(std::make_unique<TDesktopState>()) {
  TDesktopState& s = *FState;
  s.Public = this;
  s.GuiThread = std::this_thread::get_id();
  s.Options = Options;
  s.Monitors = Options.Monitors.empty() ? DefaultMonitors() : Options.Monitors;
  FPrevious = gCurrent.exchange(this);
  if (WantX11(Options.Backend)) s.Backend = MakeX11Backend(s);
  if (!s.Backend) s.Backend = std::make_unique<THeadlessBackend>(Options.IdleGiveUpMs);
  NumberMonitors(s.Monitors, {});

  // The desktop window: the root of the window tree, the size of the screen.
  WNDCLASSEXW wc;
  wc.lpfnWndProc = DesktopWndProc;
  wc.lpszClassName = u"#32769";
  RegisterClassEx(&wc);
  RECT screen{};
  for (const TMonitorInfo& m : s.Monitors) rtl::UnionRect(screen, screen, m.Monitor);
  auto root = std::make_unique<TWnd>();
  TWnd* r = root.get();
  AddObject(std::move(root));
  r->Class = s.Classes.begin()->second.get();
  r->Class->Windows++;
  r->Proc = r->Class->Proc;
  r->Style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
  r->Rect = screen;
  r->Client = {0, 0, screen.Width(), screen.Height()};
  r->Created = true;
  s.Root = r;
  s.CursorPos = s.SyncCursorPos = {screen.Width() / 2, screen.Height() / 2};
}

TDesktop::~TDesktop() {
  TDesktopState& s = *FState;
  // Destroy what the program left, top-level windows from the top.
  for (int guard = 0; !s.Root->Children.empty() && guard < 1000000; ++guard)
    DestroyWindow(s.Root->Children.front()->Self());
  s.Timers.clear();
  s.Schedule.clear();
  s.ReadyTimers.clear();
  for (THookObj* h : s.CallWndProcHooks) RemoveObject(h);
  s.CallWndProcHooks.clear();
  for (auto& [id, c] : s.StdCursors) RemoveObject(c);
  for (auto& [w, imc] : s.WindowImc)
    if (imc != s.DefaultImc) RemoveObject(FindForeign<TImcObj>(imc, TForeignKind::Imc));
  if (s.DefaultImc) RemoveObject(FindForeign<TImcObj>(s.DefaultImc, TForeignKind::Imc));
  FreeClipboardHandles();
  FreeWnd(s.Root);
  s.Graveyard.clear();
  s.Backend.reset();
  gCurrent.store(FPrevious);
}

TDesktop& TDesktop::Current() {
  TDesktop* d = gCurrent.load();
  if (d) return *d;
  TDesktopOptions o;
  o.Backend = TBackendKind::FromEnvironment;
  gDefault = new TDesktop(o);
  return *gDefault;
}

bool TDesktop::HasCurrent() { return gCurrent.load() != nullptr; }

uint64_t TDesktop::Now() const { return FState->Backend->Now(); }

int TDesktop::Pump() {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));  // leave it for the loop that owns it
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

void TDesktop::AdvanceTime(uint32_t Ms) {
  TBackend& b = *FState->Backend;
  Pump();
  if (!b.Virtual()) {
    const uint64_t end = b.Now() + Ms;
    while (b.Now() < end) {
      const uint64_t next = NextTimerDue();
      b.Wait(std::min(end, next));
      Pump();
    }
    return;
  }
  const uint64_t target = b.Now() + Ms;
  for (;;) {
    const uint64_t next = NextTimerDue();
    if (next > target) break;
    if (next > b.Now()) b.SetNow(next);
    MakeDueTimersReady(b.Now());
    Pump();
  }
  b.SetNow(target);
  Pump();
}

void TDesktop::QueueStep(std::function<void()> Step) { FState->Steps.push_back(std::move(Step)); }
size_t TDesktop::PendingSteps() const { return FState->Steps.size(); }

size_t TDesktop::WindowCount() const { return FState->WindowCount; }
const std::vector<UINT>& TDesktop::Beeps() const { return FState->Beeps; }
HCURSOR TDesktop::CurrentCursor() const { return FState->Cursor; }
TBackend& TDesktop::Backend() { return *FState->Backend; }
void TDesktop::SetFrameHook(std::function<void()> Hook) { FState->FrameHook = std::move(Hook); }

void TDesktop::SetMonitors(std::vector<TMonitorInfo> Monitors) { SetMonitorLayout(std::move(Monitors), true); }

// --- input injection ---------------------------------------------------------------

namespace {

void Inject(TDesktopState& S, TInputEvent E) {
  E.Time = S.Backend->Now();
  S.Input.push_back(std::move(E));
}

BYTE VkOfButton(TMouseButton B) {
  return B == TMouseButton::Left ? VK_LBUTTON : B == TMouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

void SetAsyncKey(TDesktopState& S, int Vk, bool Down) {
  BYTE& k = S.AsyncKeys[Vk & 0xFF];
  if (Down && !(k & 0x80)) k ^= 0x01;  // toggled on each press
  k = Down ? BYTE(k | 0x80) : BYTE(k & ~0x80);
}

}  // namespace

void TDesktop::MouseMove(int X, int Y) {
  FState->CursorPos = {X, Y};
  TInputEvent e;
  e.Kind = TInputEvent::TKind::Move;
  e.Pos = {X, Y};
  Inject(*FState, e);
}

namespace {
void InjectButton(TDesktopState& S, TMouseButton Button, bool Down) {
  SetAsyncKey(S, VkOfButton(Button), Down);
  TInputEvent e;
  e.Kind = Down ? TInputEvent::TKind::ButtonDown : TInputEvent::TKind::ButtonUp;
  e.Pos = S.CursorPos;
  e.Button = int(Button);
  Inject(S, e);
}
}  // namespace

void TDesktop::MouseDown(TMouseButton Button) { InjectButton(*FState, Button, true); }
void TDesktop::MouseUp(TMouseButton Button) { InjectButton(*FState, Button, false); }

void TDesktop::Click(int X, int Y, TMouseButton Button) {
  MouseMove(X, Y);
  MouseDown(Button);
  MouseUp(Button);
}

void TDesktop::Wheel(int Delta) {
  TInputEvent e;
  e.Kind = TInputEvent::TKind::Wheel;
  e.Pos = FState->CursorPos;
  e.Value = Delta;
  Inject(*FState, e);
}

namespace {
void InjectKey(TDesktopState& S, WORD VirtualKey, bool Down) {
  SetAsyncKey(S, VirtualKey, Down);
  TInputEvent e;
  e.Kind = Down ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
  e.Value = VirtualKey;
  Inject(S, e);
}
}  // namespace

void TDesktop::KeyDown(WORD VirtualKey) { InjectKey(*FState, VirtualKey, true); }
void TDesktop::KeyUp(WORD VirtualKey) { InjectKey(*FState, VirtualKey, false); }

void TDesktop::KeyPress(WORD VirtualKey) {
  KeyDown(VirtualKey);
  KeyUp(VirtualKey);
}

void TDesktop::Char(char16_t Ch) {
  TInputEvent e;
  e.Kind = TInputEvent::TKind::Char;
  e.Value = Ch;
  Inject(*FState, e);
}

void TDesktop::TypeText(const std::u16string& Text) {
  for (char16_t c : Text) Char(c);
}

void TDesktop::ImeResult(const std::u16string& Text) {
  TInputEvent e;
  e.Kind = TInputEvent::TKind::Ime;
  e.Text = Text;
  Inject(*FState, e);
}

HWND GetDesktopWindow() { return State().Root->Self(); }

}  // namespace win
