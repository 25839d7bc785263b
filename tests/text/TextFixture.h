#pragma once
// Shared by the text tests: the standard faces pinned to their files, and
// small helpers to build fonts and look at pixels.

#include <gtest/gtest.h>

#include "platform/text/DrawText.h"
#include "platform/text/FontRegistry.h"

class TextTest : public ::testing::Test {
 protected:
  // Every test starts from the pinned faces, whatever the test before changed.
  void SetUp() override { text::PinStandardFonts(); }

  static text::TFontDesc Font(const char16_t* Name, int32_t Height, text::TFontStyles Style = {}) {
    return text::FontDesc(Name, Height, Style);
  }
};

// The bounding box of pixels whose alpha is not 0 (empty when none).
inline rtl::TRect InkBounds(const gr32::TCustomBitmap32& B) {
  rtl::TRect r{B.Width(), B.Height(), 0, 0};
  for (int32_t y = 0; y < B.Height(); ++y)
    for (int32_t x = 0; x < B.Width(); ++x)
      if (gr32::AlphaComponent(B.Pixel(x, y)) != 0) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? rtl::TRect{} : r;
}
