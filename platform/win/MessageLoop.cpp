// Sending, posting and retrieving messages; hooks; registered messages.

#include "platform/win/MessageLoop.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Trace.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace detail {

void TraceEnter(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, bool Posted) {
  TDesktopState& s = State();
  if (s.Tracers.empty()) return;
  TTraceEntry e{Wnd, Msg, WParam, LParam, s.TraceDepth, Posted};
  for (TTraceSink* t : std::vector<TTraceSink*>(s.Tracers)) t->Add(e);
}

LRESULT Send(TWnd* W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TDesktopState& s = State();
  const HWND h = W->Self();
  if (W->NcDestroyed && Msg != WM_NCDESTROY) return 0;
  // WH_CALLWNDPROC hooks see the message first, newest hook first.
  if (!s.CallWndProcHooks.empty()) {
    CWPSTRUCT cwp{LParam, WParam, Msg, h};
    CallHooks(cwp);
    if (!FindWnd(h)) return 0;
  }
  const bool traced = !s.Tracers.empty();
  if (traced) TraceEnter(h, Msg, WParam, LParam, false);
  ++s.TraceDepth;
  ++s.SendDepth;
  const LRESULT r = CallProc(W->Proc, h, Msg, WParam, LParam);
  --s.SendDepth;
  --s.TraceDepth;
  return r;
}

}  // namespace detail

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Wnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    ForEachWindow([&](HWND h) {
      tops.push_back(h);
      return true;
    });
    for (HWND h : tops)
      if (TWnd* w = FindWnd(h)) Send(w, Msg, WParam, LParam);
    return 0;
  }
  TWnd* w = FindWnd(Wnd);
  if (!w) return 0;
  return Send(w, Msg, WParam, LParam);
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TDesktopState* s = StateOrNull();
  if (!s) return FALSE;
  MSG m;
  m.hwnd = Wnd;
  m.message = Msg;
  m.wParam = WParam;
  m.lParam = LParam;
  if (s->GuiThread != std::this_thread::get_id()) {
    // Another thread: the window is checked when the GUI thread takes it.
    {
      std::lock_guard<std::mutex> lock(s->ForeignLock);
      s->ForeignPosted.push_back(m);
    }
    s->Backend->Wake();
    return TRUE;
  }
  if (Wnd == HWND_BROADCAST) {
    ForEachWindow([&](HWND h) {
      MSG c = m;
      c.hwnd = h;
      c.time = DWORD(s->Backend->Now());
      s->Posted.push_back(c);
      return true;
    });
    return TRUE;
  }
  if (Wnd && !FindWnd(Wnd)) return FALSE;
  m.time = DWORD(s->Backend->Now());
  m.pt = s->CursorPos;
  s->Posted.push_back(m);
  return TRUE;
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (ThreadId != GetCurrentThreadId()) return FALSE;
  return PostMessage(nullptr, Msg, WParam, LParam);
}

void PostQuitMessage(int ExitCode) {
  TDesktopState& s = State();
  s.QuitPosted = true;
  s.QuitCode = ExitCode;
}

BOOL InSendMessage() { return FALSE; }

namespace {

bool InRange(UINT Msg, UINT Min, UINT Max) { return (Min == 0 && Max == 0) || (Msg >= Min && Msg <= Max); }

bool WindowMatches(HWND Msg, HWND Filter) {
  if (!Filter) return true;
  if (Filter == reinterpret_cast<HWND>(-1)) return Msg == nullptr;
  return Msg == Filter || IsChild(Filter, Msg);
}

void TakeForeignPosts(TDesktopState& S) {
  std::deque<MSG> got;
  {
    std::lock_guard<std::mutex> lock(S.ForeignLock);
    got.swap(S.ForeignPosted);
  }
  for (MSG& m : got) {
    if (m.hwnd && !FindWnd(m.hwnd)) continue;  // the window went meanwhile
    m.time = DWORD(S.Backend->Now());
    m.pt = S.CursorPos;
    S.Posted.push_back(m);
  }
}

bool HasForeignPosts(TDesktopState& S) {
  std::lock_guard<std::mutex> lock(S.ForeignLock);
  return !S.ForeignPosted.empty();
}

bool TakePosted(TDesktopState& S, MSG& Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  for (auto it = S.Posted.begin(); it != S.Posted.end(); ++it) {
    if (!WindowMatches(it->hwnd, Filter) || !InRange(it->message, Min, Max)) continue;
    Out = *it;
    if (Remove) S.Posted.erase(it);
    return true;
  }
  return false;
}

bool TakePaint(TDesktopState& S, MSG& Out, HWND Filter, UINT Min, UINT Max) {
  if (!InRange(WM_PAINT, Min, Max) || Filter == reinterpret_cast<HWND>(-1)) return false;
  TWnd* w = FindWindowToPaint(Filter);
  if (!w) return false;
  Out = MSG{};
  Out.hwnd = w->Self();
  Out.message = WM_PAINT;
  Out.time = DWORD(S.Backend->Now());
  Out.pt = S.CursorPos;
  return true;
}

bool TakeTimer(TDesktopState& S, MSG& Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  if (!InRange(WM_TIMER, Min, Max)) return false;
  MakeDueTimersReady(S.Backend->Now());
  TTimer* t = TakeReadyTimer(Filter, Remove);
  if (!t) return false;
  Out = MSG{};
  Out.hwnd = t->Wnd;
  Out.message = WM_TIMER;
  Out.wParam = t->Id;
  Out.lParam = reinterpret_cast<LPARAM>(t->Proc);
  Out.time = DWORD(S.Backend->Now());
  Out.pt = S.CursorPos;
  if (Remove) RestartTimer(t);
  return true;
}

}  // namespace

BOOL PeekMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max, UINT RemoveFlags) {
  TDesktopState& s = State();
  Reap();
  const bool remove = RemoveFlags & PM_REMOVE;
  MSG m;
  TakeForeignPosts(s);
  bool got = TakePosted(s, m, Filter, Min, Max, remove);
  if (!got) {
    got = TakeInputMessage(m, Filter, Min, Max, remove);
    // Routing input may post (characters of an IME result, a mouse leave).
    if (!got) got = TakePosted(s, m, Filter, Min, Max, remove);
  }
  if (!got && s.QuitPosted && (Min == 0 && Max == 0 ? true : InRange(WM_QUIT, Min, Max))) {
    m = MSG{};
    m.message = WM_QUIT;
    m.wParam = WPARAM(s.QuitCode);
    if (remove) s.QuitPosted = false;
    got = true;
  }
  if (!got) got = TakePaint(s, m, Filter, Min, Max);
  if (!got) got = TakeTimer(s, m, Filter, Min, Max, remove);
  if (!got && !s.Backend->Virtual() && !s.InBackendPoll) {
    // A loop that only peeks must still see real input: poll the backend
    // once (a deadline already passed does not block) and look again.
    s.InBackendPoll = true;
    s.Backend->Wait(0);
    const BOOL again = PeekMessage(Msg, Filter, Min, Max, RemoveFlags);
    s.InBackendPoll = false;
    return again;
  }
  if (!got) return FALSE;
  if (Msg) *Msg = m;
  if (remove) s.LastMessage = m;
  return TRUE;
}

namespace {

// Waits for something to arrive: runs a queued step if there is one,
// otherwise asks the backend. Returns False when the wait gave up.
bool Idle(TDesktopState& S) {
  if (!S.Steps.empty()) {
    auto step = std::move(S.Steps.front());
    S.Steps.pop_front();
    step();
    return true;
  }
  if (HasForeignPosts(S)) return true;
  if (!S.Input.empty()) return true;
  const uint64_t next = NextTimerDue();
  if (S.Backend->Wait(next)) return true;
  if (!S.Backend->Virtual()) return true;
  std::fprintf(stderr, "win: a message loop is waiting on a headless desktop with nothing scripted; posting WM_QUIT\n");
  PostQuitMessage(0);
  return false;
}

}  // namespace

BOOL GetMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max) {
  TDesktopState& s = State();
  for (;;) {
    MSG m;
    if (PeekMessage(&m, Filter, Min, Max, PM_REMOVE)) {
      if (Msg) *Msg = m;
      return m.message != WM_QUIT;
    }
    if (!Idle(s) && Filter) {
      // The quit posted by Idle does not pass a window filter: return it.
      s.QuitPosted = false;
      if (Msg) {
        *Msg = MSG{};
        Msg->message = WM_QUIT;
      }
      return FALSE;
    }
  }
}

BOOL WaitMessage() {
  TDesktopState& s = State();
  MSG m;
  if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  Idle(s);
  return TRUE;
}

DWORD GetMessageTime() { return State().LastMessage.time; }

DWORD GetMessagePos() {
  const POINT p = State().LastMessage.pt;
  return DWORD(MAKELPARAM(p.X, p.Y));
}

DWORD GetQueueStatus(UINT) {
  TDesktopState& s = State();
  return (s.Posted.empty() ? 0u : 0x0008u) | (s.Input.empty() ? 0u : 0x0007u);
}

namespace {

// The character a key makes on a US layout, given the key state; 0 for none.
char16_t CharOfKey(WPARAM Vk, bool Shift, bool Caps, bool Ctrl) {
  if (Vk >= 'A' && Vk <= 'Z') {
    if (Ctrl) return char16_t(Vk - 'A' + 1);
    return (Shift != Caps) ? char16_t(Vk) : char16_t(Vk - 'A' + 'a');
  }
  if (Ctrl) return 0;
  if (Vk >= '0' && Vk <= '9') {
    static const char16_t kShifted[] = u")!@#$%^&*(";
    return Shift ? kShifted[Vk - '0'] : char16_t(Vk);
  }
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD0 + 9) return char16_t('0' + (Vk - VK_NUMPAD0));
  switch (Vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    case VK_OEM_1: return Shift ? u':' : u';';
    case VK_OEM_PLUS: return Shift ? u'+' : u'=';
    case VK_OEM_COMMA: return Shift ? u'<' : u',';
    case VK_OEM_MINUS: return Shift ? u'_' : u'-';
    case VK_OEM_PERIOD: return Shift ? u'>' : u'.';
    case VK_OEM_2: return Shift ? u'?' : u'/';
    case VK_OEM_3: return Shift ? u'~' : u'`';
    case VK_OEM_4: return Shift ? u'{' : u'[';
    case VK_OEM_5: return Shift ? u'|' : u'\\';
    case VK_OEM_6: return Shift ? u'}' : u']';
    case VK_OEM_7: return Shift ? u'"' : u'\'';
    default: return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* Msg) {
  if (!Msg || (Msg->message != WM_KEYDOWN && Msg->message != WM_SYSKEYDOWN)) return FALSE;
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  const bool caps = GetKeyState(VK_CAPITAL) & 1;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
  const char16_t c = CharOfKey(Msg->wParam, shift, caps, ctrl);
  if (!c) return FALSE;
  PostMessage(Msg->hwnd, Msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, WPARAM(c), Msg->lParam);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* Msg) {
  if (!Msg) return 0;
  TDesktopState& s = State();
  LRESULT r = 0;
  if (Msg->message == WM_TIMER && Msg->lParam) {
    auto fn = reinterpret_cast<TIMERPROC>(Msg->lParam);
    if (!Msg->hwnd || FindWnd(Msg->hwnd)) {
      ++s.Busy;
      fn(Msg->hwnd, WM_TIMER, Msg->wParam, DWORD(s.Backend->Now()));
      --s.Busy;
    }
  } else if (TWnd* w = FindWnd(Msg->hwnd)) {
    const HWND h = Msg->hwnd;
    TraceEnter(h, Msg->message, Msg->wParam, Msg->lParam, true);
    ++s.TraceDepth;
    const uint32_t begun = w->PaintsBegun;
    r = CallProc(w->Proc, h, Msg->message, Msg->wParam, Msg->lParam);
    --s.TraceDepth;
    if (Msg->message == WM_PAINT) ValidateIfNotPainted(h, begun);
  }
  Reap();
  return r;
}

// --- registered messages ----------------------------------------------------------------

UINT RegisterWindowMessage(LPCWSTR Name) {
  if (!Name || !*Name) return 0;
  TDesktopState& s = State();
  const std::u16string k = rtl::UpperCase(Name);
  auto it = s.RegisteredMessages.find(k);
  if (it != s.RegisteredMessages.end()) return it->second;
  if (s.NextRegisteredMessage > 0xFFFF) return 0;
  const UINT id = s.NextRegisteredMessage++;
  s.RegisteredMessages.emplace(k, id);
  return id;
}

// --- hooks -----------------------------------------------------------------------------------

namespace {

HHOOK AddHook(int IdHook, std::unique_ptr<THookObj> H) {
  if (IdHook != WH_CALLWNDPROC) return nullptr;
  TDesktopState& s = State();
  H->Type = IdHook;
  THookObj* h = H.get();
  AddObject(std::move(H));
  s.CallWndProcHooks.insert(s.CallWndProcHooks.begin(), h);
  return reinterpret_cast<HHOOK>(h->Handle);
}

LRESULT CallHook(THookObj* H, int Code, WPARAM WParam, LPARAM LParam) {
  if (H->Fn) {
    auto fn = H->Fn;  // the hook may unhook itself
    return fn(Code, WParam, LParam);
  }
  return H->Proc ? H->Proc(Code, WParam, LParam) : 0;
}

}  // namespace

HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Fn, HINSTANCE, DWORD ThreadId) {
  if (!Fn || (ThreadId != 0 && ThreadId != GetCurrentThreadId())) return nullptr;
  auto h = std::make_unique<THookObj>();
  h->Proc = Fn;
  return AddHook(IdHook, std::move(h));
}

HHOOK SetWindowsHookEx(int IdHook, std::function<LRESULT(int, WPARAM, LPARAM)> Fn) {
  if (!Fn) return nullptr;
  auto h = std::make_unique<THookObj>();
  h->Fn = std::move(Fn);
  return AddHook(IdHook, std::move(h));
}

// The chain: each call through the hooks walks a snapshot of them, newest
// first; CallNextHookEx calls the next one still alive. Its hook parameter
// is not needed (as on the platform today).
LRESULT CallNextHookEx(HHOOK, int Code, WPARAM WParam, LPARAM LParam) {
  TDesktopState& s = State();
  if (s.HookWalks.empty()) return 0;
  TDesktopState::THookWalk& walk = *s.HookWalks.back();
  while (walk.Next < walk.Chain.size()) {
    THookObj* h = FindForeign<THookObj>(walk.Chain[walk.Next++], TForeignKind::Hook);
    if (h) return CallHook(h, Code, WParam, LParam);
  }
  return 0;
}

namespace detail {

void CallHooks(CWPSTRUCT& Cwp) {
  TDesktopState& s = State();
  TDesktopState::THookWalk walk;
  walk.Chain.reserve(s.CallWndProcHooks.size());
  for (THookObj* h : s.CallWndProcHooks) walk.Chain.push_back(reinterpret_cast<HHOOK>(h->Handle));
  s.HookWalks.push_back(&walk);
  CallNextHookEx(nullptr, HC_ACTION, 0, reinterpret_cast<LPARAM>(&Cwp));
  s.HookWalks.pop_back();
}

}  // namespace detail

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  auto* h = FindForeign<THookObj>(Hook, TForeignKind::Hook);
  if (!h) return FALSE;
  TDesktopState& s = State();
  auto& c = s.CallWndProcHooks;
  c.erase(std::remove(c.begin(), c.end(), h), c.end());
  // The hook may be running: keep its record until nothing is on the stack.
  s.Graveyard.push_back(DetachObject(h));
  return TRUE;
}

}  // namespace win
