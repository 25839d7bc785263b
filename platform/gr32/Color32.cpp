#include "platform/gr32/Color32.h"

#include <iterator>

#include "platform/gr32/Blend.h"

namespace gr32 {

namespace {

constexpr uint32_t BGR(uint8_t R, uint8_t G, uint8_t B) { return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16); }

// The system colours of the desktop (a light, flat theme) for the window
// system's colour indices COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30), as
// $00BBGGRR: the one table, which the window system's GetSysColor reads too.
// Index 25 is unused and reads as black.
constexpr uint32_t kSysColors[31] = {
    BGR(200, 200, 200),  //  0 COLOR_SCROLLBAR
    BGR(43, 58, 74),     //  1 COLOR_BACKGROUND
    BGR(0, 120, 215),    //  2 COLOR_ACTIVECAPTION
    BGR(240, 240, 240),  //  3 COLOR_INACTIVECAPTION
    BGR(240, 240, 240),  //  4 COLOR_MENU
    BGR(255, 255, 255),  //  5 COLOR_WINDOW
    BGR(100, 100, 100),  //  6 COLOR_WINDOWFRAME
    BGR(0, 0, 0),        //  7 COLOR_MENUTEXT
    BGR(0, 0, 0),        //  8 COLOR_WINDOWTEXT
    BGR(255, 255, 255),  //  9 COLOR_CAPTIONTEXT
    BGR(180, 180, 180),  // 10 COLOR_ACTIVEBORDER
    BGR(244, 247, 252),  // 11 COLOR_INACTIVEBORDER
    BGR(171, 171, 171),  // 12 COLOR_APPWORKSPACE
    BGR(0, 120, 215),    // 13 COLOR_HIGHLIGHT
    BGR(255, 255, 255),  // 14 COLOR_HIGHLIGHTTEXT
    BGR(240, 240, 240),  // 15 COLOR_BTNFACE
    BGR(160, 160, 160),  // 16 COLOR_BTNSHADOW
    BGR(109, 109, 109),  // 17 COLOR_GRAYTEXT
    BGR(0, 0, 0),        // 18 COLOR_BTNTEXT
    BGR(120, 120, 120),  // 19 COLOR_INACTIVECAPTIONTEXT
    BGR(255, 255, 255),  // 20 COLOR_BTNHIGHLIGHT
    BGR(105, 105, 105),  // 21 COLOR_3DDKSHADOW
    BGR(227, 227, 227),  // 22 COLOR_3DLIGHT
    BGR(0, 0, 0),        // 23 COLOR_INFOTEXT
    BGR(255, 255, 225),  // 24 COLOR_INFOBK
    BGR(0, 0, 0),        // 25 (unused)
    BGR(0, 102, 204),    // 26 COLOR_HOTLIGHT
    BGR(185, 209, 234),  // 27 COLOR_GRADIENTACTIVECAPTION
    BGR(215, 228, 242),  // 28 COLOR_GRADIENTINACTIVECAPTION
    BGR(0, 120, 215),    // 29 COLOR_MENUHILIGHT
    BGR(240, 240, 240),  // 30 COLOR_MENUBAR
};

}  // namespace

uint32_t GetSysColorValue(int Index) {
  if (Index < 0 || Index >= int(std::size(kSysColors))) return 0;
  return kSysColors[Index];
}

TColor ColorToRGB(TColor C) {
  if (C < 0) return TColor(GetSysColorValue(C & 0xFF));
  return C;
}

TColor32 Color32(TColor WinColor) {
  return 0xFF000000u | SwapRedBlue(uint32_t(ColorToRGB(WinColor)));
}

TColor WinColor(TColor32 C) {
  return TColor(SwapRedBlue(C));
}

}  // namespace gr32
