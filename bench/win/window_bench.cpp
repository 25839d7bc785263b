// The window system's hot paths: sending through a subclass chain, the
// post/get/dispatch round trip, timer ticks with many live timers, and a
// repaint of a window with many children.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

using namespace win;

namespace {

LRESULT Counting(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) return LRESULT(wp) + 1;
  return DefWindowProc(h, m, wp, lp);
}

HWND MakeWindow(HWND Parent, RECT R, DWORD Style) {
  return CreateWindowEx(0, u"BenchWnd", u"", Style, R.Left, R.Top, R.Width(), R.Height(), Parent, nullptr, nullptr,
                        nullptr);
}

std::unique_ptr<TDesktop> MakeDesktop() {
  auto d = std::make_unique<TDesktop>();
  WNDCLASSEXW wc;
  wc.lpfnWndProc = Counting;
  wc.lpszClassName = u"BenchWnd";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassEx(&wc);
  return d;
}

void BM_SendThroughThreeSubclasses(benchmark::State& State) {
  auto d = MakeDesktop();
  HWND w = MakeWindow(nullptr, {0, 0, 10, 10}, WS_POPUP);
  std::vector<WNDPROC> saved(3), made(3);
  for (int i = 0; i < 3; ++i) {
    made[size_t(i)] = MakeWndProc([&saved, i](HWND h, UINT m, WPARAM wp, LPARAM lp) {
      return CallWindowProc(saved[size_t(i)], h, m, wp, lp);
    });
    saved[size_t(i)] = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(made[size_t(i)])));
  }
  WPARAM x = 0;
  for (auto _ : State) x = WPARAM(SendMessage(w, WM_USER, x, 0));
  benchmark::DoNotOptimize(x);
  State.SetItemsProcessed(State.iterations());
  DestroyWindow(w);
  for (WNDPROC p : made) FreeWndProc(p);
}
BENCHMARK(BM_SendThroughThreeSubclasses);

void BM_PostGetDispatch(benchmark::State& State) {
  auto d = MakeDesktop();
  HWND w = MakeWindow(nullptr, {0, 0, 10, 10}, WS_POPUP);
  MSG m;
  for (auto _ : State) {
    PostMessage(w, WM_USER, 1, 0);
    GetMessage(&m, nullptr, 0, 0);
    DispatchMessage(&m);
  }
  State.SetItemsProcessed(State.iterations());
  DestroyWindow(w);
}
BENCHMARK(BM_PostGetDispatch);

// The cost of one WM_TIMER taken and dispatched, with N live timers of which
// one is due at each step.
void BM_TimerTick(benchmark::State& State) {
  auto d = MakeDesktop();
  HWND w = MakeWindow(nullptr, {0, 0, 10, 10}, WS_POPUP);
  const int n = int(State.range(0));
  for (int i = 0; i < n; ++i) SetTimer(w, UINT_PTR(i + 1), UINT(10 + (i % 100000)) * 1000, nullptr);
  SetTimer(w, 0xFFFFFF, 10, nullptr);
  MSG m;
  uint64_t now = 0;
  for (auto _ : State) {
    now += 10;
    d->Backend().SetNow(now);
    if (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessage(&m);
  }
  State.SetItemsProcessed(State.iterations());
  DestroyWindow(w);
}
BENCHMARK(BM_TimerTick)->Arg(10)->Arg(1000)->Arg(100000);

void BM_RepaintWith200Children(benchmark::State& State) {
  auto d = MakeDesktop();
  HWND top = MakeWindow(nullptr, {0, 0, 800, 600}, WS_POPUP | WS_VISIBLE);
  for (int i = 0; i < 200; ++i) {
    const int x = (i % 20) * 40, y = (i / 20) * 40;
    MakeWindow(top, {x, y, x + 36, y + 36}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  }
  d->Pump();
  for (auto _ : State) {
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
  }
  DestroyWindow(top);
}
BENCHMARK(BM_RepaintWith200Children)->Unit(benchmark::kMicrosecond);

}  // namespace
