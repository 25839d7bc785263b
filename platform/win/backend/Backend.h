#pragma once
// What the window system asks of a backend: a clock, a way to wait for
// something to happen, and (for backends with real windows) being told
// when a top-level window appears, moves, changes or goes.
//
// The kernel calls every method on the GUI thread except Wake, which any
// thread may call.

#include <cstdint>

#include "platform/win/UserTypes.h"

namespace win {

class TBackend {
 public:
  virtual ~TBackend() = default;
  TBackend() = default;
  TBackend(const TBackend&) = delete;
  TBackend& operator=(const TBackend&) = delete;

  // Milliseconds since the backend started; never goes back.
  virtual uint64_t Now() = 0;
  // Headless backends move their clock only when told; real ones ignore it.
  virtual void SetNow(uint64_t) {}
  virtual bool Virtual() const = 0;

  // Blocks until input may have arrived, Wake was called, or the clock
  // reached Deadline (UINT64_MAX: no deadline). May feed input into the
  // desktop before it returns. Returns False when nothing can ever arrive
  // (a headless desktop with nothing scripted): the caller then gives up
  // waiting instead of hanging.
  virtual bool Wait(uint64_t Deadline) = 0;
  // Ends a Wait early; callable from any thread.
  virtual void Wake() = 0;

  // Top-level windows, for backends that mirror them (all no-ops headless).
  virtual void WindowShown(HWND) {}
  virtual void WindowHidden(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowMoved(HWND) {}
  // Pixels of the screen changed inside Rect (screen coordinates).
  virtual void ScreenDamaged(const RECT&) {}
  // A popup menu opened (On) or closed: while it is open, pointer input
  // anywhere on the screen, also over other programs' windows, belongs to
  // the desktop (a click there closes the menu).
  virtual void GrabPointer(bool) {}
};

}  // namespace win
