#include "platform/vcl/HintWindow.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Paint.h"
#include "platform/win/Monitor.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"

namespace vcl {

using namespace win;

String GetShortHint(const String& Hint) {
  const size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  const size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

String GetHint(const TControl* Control) {
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return {};
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // Shown and hidden by the window system alone: Visible would have the
  // control tree show it whenever its window is made.
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clInfoBk;
  Canvas().SetFont(Screen()->HintFont());
  Canvas().Brush().SetStyle(bsClear);
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  P.Style = WS_POPUP | WS_BORDER;
  P.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  P.ClassStyle |= CS_SAVEBITS;
  // Owned by the application window: it goes with the application.
  if (auto* app = dynamic_cast<TApplication*>(Owner())) P.WndParent = app->Handle();
}

void THintWindow::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_NCHITTEST: M.Result = HTTRANSPARENT; return;
    case WM_NCPAINT:
      // The frame is the plain hint's own: one pixel of the window frame colour.
      if (FHandle) {
        HDC dc = GetWindowDC(FHandle);
        RECT r;
        GetWindowRect(FHandle, &r);
        const RECT all{0, 0, r.Width(), r.Height()};
        HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(clWindowFrame)));
        FrameRect(dc, &all, b);
        DeleteObject(b);
        ReleaseDC(FHandle, dc);
      }
      return;
    case WM_GETMINMAXINFO:
      // A hint is as small as its text: no minimum tracking size.
      if (auto* mmi = reinterpret_cast<MINMAXINFO*>(M.LParam)) mmi->ptMinTrackSize = {0, 0};
      return;
    case CM_TEXTCHANGED:
      // A caption set from outside sizes the window to one line of it;
      // ActivateHint sizes the window itself.
      if (!FActivating && !ComponentState().Contains(csDestroying)) {
        HandleNeeded();
        const TSize s = Canvas().TextExtent(FText);
        if (auto* c = dynamic_cast<TControlCanvas*>(&Canvas())) c->FreeHandle();
        SetBounds(FLeft, FTop, s.cx + 6, s.cy + 4);
      }
      return;
    default: break;
  }
  TCustomControl::WndProc(M);
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void* /*AData*/) {
  TRect r = rtl::Rect(0, 0, std::max(0, MaxWidth), 0);
  HandleNeeded();
  String text = AHint;
  Canvas().TextRect(r, text, {tfCalcRect, tfLeft, tfWordBreak, tfNoPrefix});
  // Measured outside a paint: the DC goes back at once.
  if (auto* c = dynamic_cast<TControlCanvas*>(&Canvas())) c->FreeHandle();
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  FActivating = true;
  struct TGuard {
    bool& B;
    ~TGuard() { B = false; }
  } guard{FActivating};
  SetCaption(AHint);
  Rect.Bottom += 4;
  const int w = Rect.Width(), h = Rect.Height();
  int x = Rect.Left, y = Rect.Top;
  MONITORINFO mi;
  if (GetMonitorInfo(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& m = mi.rcMonitor;
    if (y + h > m.Bottom) y = m.Bottom - h;
    if (x + w > m.Right) x = m.Right - w;
    x = std::max(x, int(m.Left));
    y = std::max(y, int(m.Top));
  }
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
  ShowWindow(FHandle, SW_SHOWNOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void* /*AData*/) { ActivateHint(Rect, AHint); }

bool THintWindow::IsHintMsg(const MSG& Msg) const { return IsHintMessage(Msg); }

bool IsHintMessage(const MSG& Msg) {
  const UINT m = Msg.message;
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) ||
         m == WM_NCMOUSEMOVE || m == WM_COMMAND || m == CM_ACTIVATE || m == CM_DEACTIVATE ||
         m == CM_APPKEYDOWN || m == CM_APPSYSCOMMAND;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 2;
  Canvas().Font().SetColor(Screen()->HintFont().Color());
  String text = FText;
  Canvas().TextRect(r, text, {tfLeft, tfNoPrefix, tfWordBreak});
}

}  // namespace vcl
