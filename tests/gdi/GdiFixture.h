#pragma once
// Shared by the device-context tests: a memory DC over a small bitmap,
// pixel maps as rows of characters, and a leak check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"

// Rows of characters, one per pixel: '#' where the pixel equals Ink, '.'
// where it equals Paper, '?' for anything else.
inline std::vector<std::string> PixelMap(const gr32::TCustomBitmap32& B, gr32::TColor32 Ink, gr32::TColor32 Paper) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < B.Height(); ++y) {
    std::string r;
    for (int32_t x = 0; x < B.Width(); ++x) {
      const gr32::TColor32 c = B.Pixel(x, y);
      r.push_back(c == Ink ? '#' : c == Paper ? '.' : '?');
    }
    rows.push_back(r);
  }
  return rows;
}

// The region's pixels inside [0, W) x [0, H) as rows of '#' and '.'.
inline std::vector<std::string> RegionMap(const win::TRegion& R, int W, int H) {
  std::vector<std::string> rows;
  for (int y = 0; y < H; ++y) {
    std::string r;
    for (int x = 0; x < W; ++x) r.push_back(R.Contains(x, y) ? '#' : '.');
    rows.push_back(r);
  }
  return rows;
}

inline std::vector<std::string> RegionMap(win::HRGN R, int W, int H) { return RegionMap(*win::GetRegion(R), W, H); }

// A memory DC with a W x H bitmap selected, cleared to Paper; every object
// the test makes must be gone at the end (checked in TearDown).
class GdiTest : public ::testing::Test {
 protected:
  static constexpr gr32::TColor32 kPaper = 0xFFFFFFFFu;  // opaque white

  void SetUp() override {
    text::PinStandardFonts();
    FBaseline = win::GdiObjectCount();
  }
  void TearDown() override {
    if (FDc) win::DeleteDC(FDc);
    if (FBitmap) win::DeleteObject(FBitmap);
    EXPECT_EQ(win::GdiObjectCount(), FBaseline) << "GDI objects leaked";
  }

  // Makes the DC; the bitmap is cleared to Paper.
  win::HDC MakeDC(int W, int H, gr32::TColor32 Paper = kPaper) {
    FDc = win::CreateCompatibleDC(nullptr);
    FBitmap = win::CreateCompatibleBitmap(FDc, W, H);
    win::SelectObject(FDc, FBitmap);
    Bits().Clear(Paper);
    return FDc;
  }
  gr32::TBitmap32& Bits() { return *win::GetBitmap32(FBitmap); }
  std::vector<std::string> Map(gr32::TColor32 Ink, gr32::TColor32 Paper = kPaper) { return PixelMap(Bits(), Ink, Paper); }

  win::HDC FDc = nullptr;
  win::HBITMAP FBitmap = nullptr;
  size_t FBaseline = 0;
};

// Selects an object for the scope and deletes it afterwards.
class TSelected {
 public:
  TSelected(win::HDC Dc, win::HGDIOBJ Obj) : FDc(Dc), FObj(Obj), FOld(win::SelectObject(Dc, Obj)) {}
  ~TSelected() {
    win::SelectObject(FDc, FOld);
    win::DeleteObject(FObj);
  }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  win::HDC FDc;
  win::HGDIOBJ FObj;
  win::HGDIOBJ FOld;
};
