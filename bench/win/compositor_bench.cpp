// Composing a 1920 x 1080 screen of 20 overlapping windows, in full and
// after one 400 x 300 window moved, beside a memcpy of the screen's bytes;
// and one small child of a 1000 x 700 window repainted (a hover change) or a
// 300 x 400 child scrolled by a 16-pixel row, beside a memcpy of that
// window's bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

using namespace win;

namespace {

LRESULT Solid(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtr(h, GWL_USERDATA)));
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return 1;
  }
  return DefWindowProc(h, m, wp, lp);
}

struct TScene {
  std::unique_ptr<TDesktop> Desktop = std::make_unique<TDesktop>();
  std::vector<HWND> Windows;
  HWND Moving = nullptr;

  explicit TScene(int Layered) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = Solid;
    wc.lpszClassName = u"Scene";
    RegisterClassEx(&wc);
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
      const int w = 300 + int(rng() % 900), h = 200 + int(rng() % 600);
      const int x = int(rng() % uint32_t(1920 - w)), y = int(rng() % uint32_t(1080 - h));
      const DWORD ex = WS_EX_NOACTIVATE | (i < Layered ? WS_EX_LAYERED : 0);
      HWND hw = CreateWindowEx(ex, u"Scene", u"", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
      SetWindowLongPtr(hw, GWL_USERDATA, LONG_PTR(RGB(rng() % 256, rng() % 256, rng() % 256)));
      if (i < Layered) SetLayeredWindowAttributes(hw, 0, 160, LWA_ALPHA);
      ShowWindow(hw, SW_SHOWNA);
      Windows.push_back(hw);
    }
    Moving = CreateWindowEx(WS_EX_NOACTIVATE, u"Scene", u"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    Desktop->Pump();
    Desktop->Screenshot();
  }
};

void BM_ScreenMemcpy(benchmark::State& State) {
  std::vector<uint32_t> a(1920 * 1080, 1), b(1920 * 1080);
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(a.size()) * 4);
}
BENCHMARK(BM_ScreenMemcpy);

void BM_ComposeFull(benchmark::State& State) {
  TScene s(int(State.range(0)));
  gr32::TBitmap32 out;
  for (auto _ : State) s.Desktop->ScreenshotFromScratch(out);
  State.SetBytesProcessed(int64_t(State.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_ComposeFull)->Arg(0)->Arg(5);

void BM_ComposeAfterMove(benchmark::State& State) {
  TScene s(int(State.range(0)));
  int x = 100;
  for (auto _ : State) {
    x = x == 100 ? 140 : 100;
    SetWindowPos(s.Moving, nullptr, x, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    benchmark::DoNotOptimize(s.Desktop->Screenshot().Bits());
  }
}
BENCHMARK(BM_ComposeAfterMove)->Arg(0)->Arg(5);

// The pixels of a 1000 x 700 window: what a repaint that recomposes the
// whole window costs at the least.
void BM_WindowMemcpy(benchmark::State& State) {
  std::vector<uint32_t> a(1000 * 700, 1), b(1000 * 700);
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(a.size()) * 4);
}
BENCHMARK(BM_WindowMemcpy);

// The 1000 x 700 light grey form of the repaint benchmarks, its window
// class ("Scene", painted by Solid) registered on the current desktop.
HWND MakeForm() {
  WNDCLASSEXW wc;
  wc.lpfnWndProc = Solid;
  wc.lpszClassName = u"Scene";
  RegisterClassEx(&wc);
  HWND form = CreateWindowEx(WS_EX_NOACTIVATE, u"Scene", u"", WS_POPUP | WS_VISIBLE, 200, 150, 1000, 700, nullptr,
                             nullptr, nullptr, nullptr);
  SetWindowLongPtr(form, GWL_USERDATA, LONG_PTR(RGB(240, 240, 240)));
  return form;
}

// A 120 x 32 child of a 1000 x 700 top-level window repaints (invalidate,
// update) and the screen is composed again.
void BM_RepaintSmallChild(benchmark::State& State) {
  TDesktop desktop;
  HWND form = MakeForm();
  HWND button = CreateWindowEx(0, u"Scene", u"", WS_CHILD | WS_VISIBLE, 400, 300, 120, 32, form, nullptr, nullptr,
                               nullptr);
  desktop.Pump();
  desktop.Screenshot();
  bool hot = false;
  for (auto _ : State) {
    hot = !hot;
    SetWindowLongPtr(button, GWL_USERDATA, LONG_PTR(hot ? RGB(200, 220, 255) : RGB(225, 225, 225)));
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
    benchmark::DoNotOptimize(desktop.Screenshot().Bits());
  }
  DestroyWindow(form);
}
BENCHMARK(BM_RepaintSmallChild);

// A 300 x 400 list in a 1000 x 700 window scrolls by one 16-pixel row: the
// pixels move, the uncovered row repaints, the screen is composed again.
void BM_ScrollListRow(benchmark::State& State) {
  TDesktop desktop;
  HWND form = MakeForm();
  HWND list = CreateWindowEx(0, u"Scene", u"", WS_CHILD | WS_VISIBLE, 20, 20, 300, 400, form, nullptr, nullptr,
                             nullptr);
  SetWindowLongPtr(list, GWL_USERDATA, LONG_PTR(RGB(255, 255, 255)));
  desktop.Pump();
  desktop.Screenshot();
  for (auto _ : State) {
    ScrollWindowEx(list, 0, -16, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    UpdateWindow(list);
    benchmark::DoNotOptimize(desktop.Screenshot().Bits());
  }
  DestroyWindow(form);
}
BENCHMARK(BM_ScrollListRow);

}  // namespace
