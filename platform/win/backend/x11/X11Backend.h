#pragma once
// The X11 backend: every visible top-level window of the desktop is mirrored
// by an undecorated X11 window at the same place, size and stacking order,
// showing the window's pixels; the server's mouse, keyboard, focus and expose
// events become the desktop's input.
//
//   windows   popups (WS_POPUP) are override-redirect; the others ask the
//             window manager for no decorations (_MOTIF_WM_HINTS). Windows
//             with per-pixel or constant alpha use a 32-bit ARGB visual when
//             the server has one (else they are opaque). SetWindowRgn shapes
//             the X window (SHAPE extension).
//   pixels    ScreenDamaged and Expose collect damage per window; Wait pushes
//             the damaged rectangles only, through MIT-SHM where the server
//             can attach our segments, XPutImage otherwise.
//   input     pointer events in root coordinates (= screen coordinates),
//             keys mapped from keysyms to virtual keys, text through the
//             input method (XIM), FocusIn activates the window.
//   screens   the monitors from RandR (one per output), or the screen size.
//   clock     the monotonic clock, in ms since the backend started.
//
// Text and TranslateMessage. TranslateMessage makes WM_CHAR from the virtual
// keys of letters, digits and space (US layout). The input method's text is
// sent as WM_CHAR only for keys TranslateMessage does not translate (other
// layouts' letters, punctuation, composed and IME text), so a key is never
// typed twice. A shifted digit on a non-US layout therefore types the US
// character.
//
// Everything runs on the GUI thread except Wake (a byte to a self-pipe).
// Xlib is used from that thread only; the X headers stay out of this header.

#include <cstdint>
#include <memory>

#include "platform/win/backend/Backend.h"

namespace win {

namespace detail {
struct TDesktopState;
}

class TX11Backend final : public TBackend {
 public:
  // Connects to $DISPLAY and puts the server's monitors into S.Monitors.
  // Nil when no server answers.
  static std::unique_ptr<TX11Backend> Open(detail::TDesktopState& S);
  ~TX11Backend() override;

  // --- TBackend -------------------------------------------------------------
  uint64_t Now() override;
  bool Virtual() const override { return false; }
  // Pushes what changed, sleeps until an X event, a Wake or Deadline, then
  // feeds the pending X events into the desktop. A Deadline already past
  // makes it a poll. Always True: a real server can always send input.
  bool Wait(uint64_t Deadline) override;
  void Wake() override;
  void WindowShown(HWND) override;
  void WindowHidden(HWND) override;
  void WindowDestroyed(HWND Wnd) override;
  void WindowMoved(HWND) override;
  void ScreenDamaged(const RECT& R) override;
  // An active pointer grab on one of the program's viewable windows (taken
  // when the first one is mapped if none is yet), reporting events over
  // the program's windows as usual and all others to the desktop.
  void GrabPointer(bool On) override;

  // --- for tests and diagnostics ---------------------------------------------
  // Brings the X windows and their pixels up to date now and waits until
  // the server has them (Wait does the first part before it sleeps).
  void Flush();
  // The X window that mirrors a top-level window; 0 when it has none.
  unsigned long XWindowOf(HWND Wnd) const;
  bool UsesShm() const;        // pixels go through shared memory
  bool HasArgbVisual() const;  // windows with alpha can be translucent
  bool HasPointerGrab() const;  // the grab GrabPointer asked for is held

 private:
  struct TImpl;
  explicit TX11Backend(std::unique_ptr<TImpl> Impl);
  std::unique_ptr<TImpl> FImpl;
};

// The desktop's entry point: nil when there is no X server (or the library
// was built without X11).
std::unique_ptr<TBackend> MakeX11Backend(detail::TDesktopState& State);

}  // namespace win
