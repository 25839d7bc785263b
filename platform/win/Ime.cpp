// The input method's calls the edit control uses. Compositions come whole
// from the desktop (TDesktop::ImeResult); a context holds the last result
// and where the composition window should be.

#include <algorithm>
#include <cstring>

#include "platform/win/Input.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

TImcObj* Imc(HIMC H) { return FindForeign<TImcObj>(H, TForeignKind::Imc); }

HIMC DefaultContext() {
  TDesktopState& s = State();
  if (!Imc(s.DefaultImc)) {
    auto c = std::make_unique<TImcObj>();
    TImcObj* p = c.get();
    AddObject(std::move(c));
    s.DefaultImc = reinterpret_cast<HIMC>(p->Handle);
  }
  return s.DefaultImc;
}

}  // namespace

HIMC ImmGetContext(HWND Wnd) {
  if (!FindWnd(Wnd)) return nullptr;
  TDesktopState& s = State();
  auto it = s.WindowImc.find(reinterpret_cast<uintptr_t>(Wnd));
  if (it != s.WindowImc.end()) return Imc(it->second) ? it->second : nullptr;
  return DefaultContext();
}

BOOL ImmReleaseContext(HWND, HIMC Imc_) { return Imc(Imc_) ? TRUE : FALSE; }

LONG ImmGetCompositionString(HIMC H, DWORD Index, void* Buffer, DWORD Size) {
  TImcObj* c = Imc(H);
  if (!c) return -1;  // IMM_ERROR_GENERAL
  if (Index != GCS_RESULTSTR) return 0;
  const DWORD bytes = DWORD(c->Result.size() * 2);
  if (!Buffer || Size == 0) return LONG(bytes);
  const DWORD n = std::min(bytes, Size) & ~DWORD(1);
  std::memcpy(Buffer, c->Result.data(), n);
  return LONG(n);
}

BOOL ImmSetCompositionWindow(HIMC H, const COMPOSITIONFORM* Form) {
  TImcObj* c = Imc(H);
  if (!c || !Form) return FALSE;
  c->CompositionPos = Form->ptCurrentPos;
  c->HasCompositionPos = Form->dwStyle != CFS_DEFAULT;
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC H, COMPOSITIONFORM* Form) {
  TImcObj* c = Imc(H);
  if (!c || !Form) return FALSE;
  Form->dwStyle = c->HasCompositionPos ? CFS_POINT : CFS_DEFAULT;
  Form->ptCurrentPos = c->CompositionPos;
  return TRUE;
}

BOOL ImmSetCompositionFont(HIMC H, const LOGFONTW* Font) { return Imc(H) && Font ? TRUE : FALSE; }

HIMC ImmAssociateContext(HWND Wnd, HIMC New) {
  if (!FindWnd(Wnd)) return nullptr;
  TDesktopState& s = State();
  const HIMC old = ImmGetContext(Wnd);
  // nil: the window takes no IME input (its text comes as WM_CHAR).
  s.WindowImc[reinterpret_cast<uintptr_t>(Wnd)] = New;
  return old;
}

}  // namespace win
