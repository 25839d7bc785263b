/*
 * Implements the TMouse operations that go to the window system: cursor position, mouse capture (a
 * null window releases it) and wheel queries. Mouse() hands out one function-local static
 * instance.
 */
#include "platform/vcl/Mouse.h"

#include "platform/win/Input.h"
#include "platform/win/Monitor.h"

namespace vcl {

TMouse* Mouse() {
  static TMouse mouse;
  return &mouse;
}

TPoint TMouse::CursorPos() const {
  win::POINT p;
  win::GetCursorPos(&p);
  return p;
}

void TMouse::SetCursorPos(TPoint Value) { win::SetCursorPos(Value.X, Value.Y); }

win::HWND TMouse::Capture() const { return win::GetCapture(); }

void TMouse::SetCapture(win::HWND Value) {
  if (Value)
    win::SetCapture(Value);
  else
    win::ReleaseCapture();
}

bool TMouse::WheelPresent() const { return win::GetSystemMetrics(win::SM_MOUSEWHEELPRESENT) != 0; }

int TMouse::WheelScrollLines() const {
  // Starts at 3 so that value is returned if the system call leaves lines unchanged.
  win::UINT lines = 3;
  win::SystemParametersInfo(win::SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return int(lines);
}

}  // namespace vcl
