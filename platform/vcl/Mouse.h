#pragma once
// TMouse: the mouse as the component model sees it (Mouse()): the
// pointer's position, the capture window, the drag threshold and the wheel.
// Position and capture are the window system's (read and set through it);
// the drag settings are the toolkit's own.
//
// GUI-thread only.

#include "platform/vcl/Rtl.h"
#include "platform/win/UserTypes.h"

namespace vcl {

class TMouse {
 public:
  // Screen coordinates; setting moves the pointer (a mouse move follows).
  TPoint CursorPos() const;
  void SetCursorPos(TPoint Value);
  // The window that has the mouse captured (nil: none).
  win::HWND Capture() const;
  void SetCapture(win::HWND Value);
  // Pixels the mouse moves with a button down before a drag starts.
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value < 0 ? 0 : Value; }
  // A drag starts on the press (True) or after DragThreshold pixels.
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool Value) { FDragImmediate = Value; }
  bool MousePresent() const { return true; }
  bool WheelPresent() const;
  // Lines one wheel notch scrolls (the system setting).
  int WheelScrollLines() const;

 private:
  int FDragThreshold = 5;      // pixels
  bool FDragImmediate = true;
};

// The one mouse object.
TMouse* Mouse();

}  // namespace vcl
