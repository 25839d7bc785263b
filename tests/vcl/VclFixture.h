#pragma once
// Shared by the control and form tests: a fresh desktop per test, a plain
// host window for controls without a form, small controls that paint a
// colour or act like a button, and leak checks (windows, GDI objects).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Win.h"

namespace vcltest {

// A windowed control that paints its client area in Color with a 1-pixel
// frame in FrameColor (when not clNone).
class TColorPanel : public vcl::TCustomControl {
 public:
  explicit TColorPanel(vcl::TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + vcl::csAcceptsControls);
  }
  vcl::TColor FrameColor = vcl::clNone;
  int PaintCount = 0;

 protected:
  void Paint() override {
    ++PaintCount;
    if (FrameColor == vcl::clNone) return;
    Canvas().Brush().SetColor(FrameColor);
    Canvas().FrameRect(ClientRect());
  }
};

// A graphic control that fills itself with Color.
class TColorBox : public vcl::TGraphicControl {
 public:
  explicit TColorBox(vcl::TComponent* AOwner) : TGraphicControl(AOwner) {}
  int PaintCount = 0;

 protected:
  void Paint() override {
    ++PaintCount;
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
  }
};

// A focusable control that clicks on Enter as a button does: the form's
// CM_DIALOGKEY broadcast reaches it while it has the focus. It would also
// click from KeyDown, so a key that reached both would click twice.
class TTestButton : public vcl::TCustomControl {
 public:
  explicit TTestButton(vcl::TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  int KeyDowns = 0;
  std::vector<win::WORD> Keys;
  std::vector<vcl::TControl*> CancelModes;  // senders of CM_CANCELMODE

  void WndProc(vcl::TMessage& M) override {
    if (M.Msg == win::CM_CANCELMODE) CancelModes.push_back(reinterpret_cast<vcl::TControl*>(M.LParam));
    if (M.Msg == win::CM_DIALOGKEY && M.WParam == win::VK_RETURN && Focused()) {
      Click();
      M.Result = 1;
      return;
    }
    TCustomControl::WndProc(M);
  }
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override {
    ++KeyDowns;
    Keys.push_back(Key);
    if (Key == win::VK_RETURN) Click();
    TCustomControl::KeyDown(Key, Shift);
  }
};

class VclTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text::PinStandardFonts();
    FGdiBaseline = win::GdiObjectCount();
    win::TDesktopOptions o;
    o.IdleGiveUpMs = 200;
    D = std::make_unique<win::TDesktop>(o);
  }
  void TearDown() override {
    Cleanup();
    EXPECT_EQ(D->WindowCount(), 0u) << "windows leaked";
    D.reset();
    EXPECT_EQ(win::GdiObjectCount(), FGdiBaseline) << "GDI objects leaked";
  }
  // Frees what the test made before the leak checks.
  virtual void Cleanup() {
    if (FHost) win::DestroyWindow(FHost);
    FHost = nullptr;
  }

  // A visible popup window at R for controls to live in (ParentWindow).
  win::HWND Host(win::RECT R) {
    win::WNDCLASSEXW wc;
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = u"VclTestHost";
    wc.hbrBackground = reinterpret_cast<win::HBRUSH>(uintptr_t(win::COLOR_WINDOW + 1));
    win::RegisterClassEx(&wc);
    FHost = win::CreateWindowEx(0, u"VclTestHost", u"", win::WS_POPUP | win::WS_VISIBLE | win::WS_CLIPCHILDREN,
                                R.Left, R.Top, R.Width(), R.Height(), nullptr, nullptr, nullptr, nullptr);
    return FHost;
  }

  uint32_t ScreenRGB(int X, int Y) { return D->Screenshot().Pixel(X, Y) & 0xFFFFFF; }

  std::unique_ptr<win::TDesktop> D;
  win::HWND FHost = nullptr;
  size_t FGdiBaseline = 0;
};

// A colour as the screen shows it ($RRGGBB) from a TColor ($00BBGGRR).
inline uint32_t RGBOf(vcl::TColor C) {
  const uint32_t c = uint32_t(vcl::ColorToRGB(C));
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace vcltest
