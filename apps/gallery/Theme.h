#pragma once
// The gallery's look in one place: colours, type sizes and spacing shared by
// the shell and its pages, so that every page reads as part of one product.

#include <cstdint>

#include "platform/vcl/Colors.h"
#include "platform/vcl/Font.h"

namespace gallery {

// A TColor ($00BBGGRR) from red, green and blue.
constexpr vcl::TColor Rgb(uint8_t R, uint8_t G, uint8_t B) {
  return vcl::TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16));
}

namespace theme {

// Surfaces, from the darkest (the header) to the page itself.
constexpr vcl::TColor Header = Rgb(0x1E, 0x29, 0x36);
constexpr vcl::TColor HeaderText = Rgb(0xFF, 0xFF, 0xFF);
constexpr vcl::TColor HeaderSubtle = Rgb(0x9F, 0xB3, 0xC8);
constexpr vcl::TColor Sidebar = Rgb(0xF2, 0xF4, 0xF7);
constexpr vcl::TColor SidebarHot = Rgb(0xE4, 0xE9, 0xF0);
constexpr vcl::TColor Page = Rgb(0xFF, 0xFF, 0xFF);
constexpr vcl::TColor Well = Rgb(0xF6, 0xF8, 0xFA);   // a recessed area on a page
constexpr vcl::TColor Line = Rgb(0xDC, 0xE2, 0xE9);   // separators and card borders
constexpr vcl::TColor LineStrong = Rgb(0xB8, 0xC2, 0xCE);

// Text.
constexpr vcl::TColor Text = Rgb(0x1E, 0x29, 0x36);
constexpr vcl::TColor TextMuted = Rgb(0x5A, 0x67, 0x76);
constexpr vcl::TColor TextFaint = Rgb(0x8A, 0x96, 0xA4);
constexpr vcl::TColor TextDisabled = Rgb(0xA9, 0xB2, 0xBC);

// The accent: selection, focus, default buttons.
constexpr vcl::TColor Accent = Rgb(0x2F, 0x7F, 0xD1);
constexpr vcl::TColor AccentHot = Rgb(0x24, 0x6F, 0xBE);
constexpr vcl::TColor AccentPressed = Rgb(0x1B, 0x5C, 0xA1);
constexpr vcl::TColor AccentSoft = Rgb(0xE8, 0xF1, 0xFB);   // selected backgrounds
constexpr vcl::TColor AccentText = Rgb(0xFF, 0xFF, 0xFF);

// Plain buttons.
constexpr vcl::TColor Button = Rgb(0xFF, 0xFF, 0xFF);
constexpr vcl::TColor ButtonHot = Rgb(0xEE, 0xF5, 0xFD);
constexpr vcl::TColor ButtonPressed = Rgb(0xD3, 0xE4, 0xF7);
constexpr vcl::TColor AccentBorder = Rgb(0x86, 0xB4, 0xE6);  // a hot button's edge

// Type, in points (the toolkit's fonts are 96 pixels per inch).
constexpr int32_t BodySize = 9;
constexpr int32_t SmallSize = 8;
constexpr int32_t TitleSize = 15;
constexpr int32_t HeadingSize = 11;
constexpr const char16_t* FontName = u"Segoe UI";

// Spacing, in pixels.
constexpr int32_t Gap = 8;
constexpr int32_t Margin = 24;
constexpr int32_t Radius = 6;

// The main form's outer size.
constexpr int32_t FormWidth = 1000;
constexpr int32_t FormHeight = 700;

// Sets Font to the gallery's face at Size points in Color with Style.
void SetFont(vcl::TFont& Font, int32_t Size, vcl::TColor Color, vcl::TFontStyles Style = {});

}  // namespace theme
}  // namespace gallery
