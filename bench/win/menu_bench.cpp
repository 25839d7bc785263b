// The popup-menu loop: opening a popup of 30 items, opening its submenu and
// closing both, per iteration -- the loop's messages, the menu windows'
// creation, measuring every item and painting both popups. Beside it, as
// the reference of the same run, a plain top-level window of the same size
// made, shown, painted and destroyed.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

using namespace win;

namespace {

LRESULT OwnerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); }

struct TBench {
  TDesktop Desktop;
  HWND Owner = nullptr;
  HMENU Menu = nullptr;
  TBench() {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"BenchOwner";
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassEx(&wc);
    Owner = CreateWindowEx(0, u"BenchOwner", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
    Desktop.Pump();
    Menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&Submenu");
    for (int i = 1; i < 30; ++i) {
      if (i % 8 == 0) {
        AppendMenu(Menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      const std::string t = "Menu item &" + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10);
      AppendMenu(Menu, MF_STRING | (i % 5 == 0 ? MF_CHECKED : 0) | (i % 7 == 0 ? MF_GRAYED : 0), UINT_PTR(100 + i),
                 std::u16string(t.begin(), t.end()).c_str());
    }
    for (int i = 0; i < 10; ++i) AppendMenu(sub, MF_STRING, UINT_PTR(200 + i), u"Submenu item");
  }
  ~TBench() {
    DestroyWindow(Owner);
    DestroyMenu(Menu);
  }
};

void BM_PopupMenuOpenSubmenuClose(benchmark::State& State) {
  TBench b;
  int64_t shown = 0;
  for (auto _ : State) {
    b.Desktop.QueueStep([&] {
      b.Desktop.KeyPress(VK_DOWN);   // the submenu item
      b.Desktop.KeyPress(VK_RIGHT);  // opens the submenu
    });
    b.Desktop.QueueStep([&] { b.Desktop.KeyPress(VK_MENU); });  // closes everything
    shown += TrackPopupMenu(b.Menu, TPM_RETURNCMD, 200, 100, 0, b.Owner, nullptr) == 0;
  }
  benchmark::DoNotOptimize(shown);
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PopupMenuOpenSubmenuClose)->Unit(benchmark::kMicrosecond);

// Reference: a popup window of the root menu's size, made, shown, painted
// (frame, background) and destroyed.
void BM_PlainPopupShowPaintDestroy(benchmark::State& State) {
  TBench b;
  for (auto _ : State) {
    HWND w = CreateWindowEx(WS_EX_TOPMOST, u"BenchOwner", u"", WS_POPUP | WS_BORDER, 200, 100, 260, 620, nullptr,
                            nullptr, nullptr, nullptr);
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(w);
    DestroyWindow(w);
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PlainPopupShowPaintDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
