#include "platform/win/SysColors.h"

#include <array>

#include "platform/gdi/GdiObjects.h"
#include "platform/gr32/Color32.h"
#include "platform/gdi/detail/Objects.h"

namespace win {

namespace {

// The colours themselves live in the graphics layer (gr32::GetSysColorValue),
// so a TColor naming a system colour gives the same value on every path.
COLORREF SysColor(int Index) { return COLORREF(gr32::GetSysColorValue(Index)); }

// Made on first use and kept for the process, like the stock objects.
std::array<HBRUSH, COLOR_ENDCOLORS + 1>& Brushes() {
  static std::array<HBRUSH, COLOR_ENDCOLORS + 1> b{};
  return b;
}

}  // namespace

COLORREF GetSysColor(int Index) {
  return Index >= 0 && Index <= COLOR_ENDCOLORS ? SysColor(Index) : 0;
}

HBRUSH GetSysColorBrush(int Index) {
  if (Index < 0 || Index > COLOR_ENDCOLORS) return nullptr;
  HBRUSH& b = Brushes()[size_t(Index)];
  if (!b) {
    b = CreateSolidBrush(SysColor(Index));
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
