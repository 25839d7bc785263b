#include "platform/win/SysColors.h"

#include <array>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/detail/Objects.h"

namespace win {

namespace {

constexpr std::array<COLORREF, COLOR_ENDCOLORS + 1> kColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(43, 58, 74),     // desktop
    RGB(0, 120, 215),    // active caption
    RGB(240, 240, 240),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(120, 120, 120),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(0, 120, 215),    // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// Made on first use and kept for the process, like the stock objects.
std::array<HBRUSH, COLOR_ENDCOLORS + 1>& Brushes() {
  static std::array<HBRUSH, COLOR_ENDCOLORS + 1> b{};
  return b;
}

}  // namespace

COLORREF GetSysColor(int Index) {
  return Index >= 0 && Index <= COLOR_ENDCOLORS ? kColors[size_t(Index)] : 0;
}

HBRUSH GetSysColorBrush(int Index) {
  if (Index < 0 || Index > COLOR_ENDCOLORS) return nullptr;
  HBRUSH& b = Brushes()[size_t(Index)];
  if (!b) {
    b = CreateSolidBrush(kColors[size_t(Index)]);
    detail::MakeStock(detail::FindBrush(b));
  }
  return b;
}

HBRUSH ResolveClassBrush(HBRUSH Background) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(Background);
  if (v >= 1 && v <= COLOR_ENDCOLORS + 1) return GetSysColorBrush(int(v) - 1);
  return Background;
}

}  // namespace win
