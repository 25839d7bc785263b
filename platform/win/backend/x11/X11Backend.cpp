// The X11 backend (see X11Backend.h). Built when CMake finds Xlib and sets
// RD_HAVE_X11; otherwise MakeX11Backend says no server is available.

#include "platform/win/backend/x11/X11Backend.h"

#include <memory>

#include "platform/win/detail/Kernel.h"

#ifndef RD_HAVE_X11

namespace win {
std::unique_ptr<TBackend> MakeX11Backend(detail::TDesktopState&) {
  return nullptr;
}
}  // namespace win

#else

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Desktop.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowManager.h"

// The X headers last: they define macros (None, True, Bool, Status, KeyPress...)
// that would break the window system's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace win {

using detail::TDesktopState;
using detail::TWnd;

namespace {

uint64_t MonotonicMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u;
}

// --- errors ------------------------------------------------------------------------
// Xlib's default error handler ends the process. Requests on windows that
// went away meanwhile (a window manager reparenting, a race with the
// server) fail harmlessly, so errors are counted and otherwise ignored; a
// caller that must know (MIT-SHM attach) compares the count around a sync.

unsigned long gXErrors = 0;
int gBackends = 0;  // open backends: the handler is ours while > 0
XErrorHandler gPreviousHandler = nullptr;

int CountXError(Display* D, XErrorEvent* E) {
  ++gXErrors;
  static const bool verbose = [] {
    const char* v = std::getenv("RD_X11_DEBUG");
    return v && v[0] == '1';
  }();
  if (verbose) {
    char text[128];
    XGetErrorText(D, E->error_code, text, int(sizeof text));
    std::fprintf(stderr, "x11: %s (request %d.%d, serial %lu)\n", text, E->request_code, E->minor_code,
                 E->serial);
  }
  return 0;
}

// --- keys --------------------------------------------------------------------------

// Keysyms outside the letter, digit, F-key and keypad-digit ranges.
struct TKeyName {
  KeySym Sym;
  WORD Vk;
};
// clang-format off
constexpr TKeyName kKeys[] = {
    {XK_Left, VK_LEFT},           {XK_KP_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},            {XK_Right, VK_RIGHT},          {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},           {XK_KP_Down, VK_DOWN},         {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},        {XK_End, VK_END},              {XK_KP_End, VK_END},
    {XK_Prior, VK_PRIOR},         {XK_KP_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},        {XK_Insert, VK_INSERT},        {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},       {XK_KP_Delete, VK_DELETE},     {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},     {XK_Escape, VK_ESCAPE},        {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},    {XK_BackSpace, VK_BACK},       {XK_space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},       {XK_Shift_R, VK_SHIFT},        {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},   {XK_Alt_L, VK_MENU},           {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},         {XK_Meta_R, VK_MENU},          {XK_Caps_Lock, VK_CAPITAL},
    {XK_Super_L, VK_LWIN},        {XK_Super_R, VK_RWIN},         {XK_Menu, VK_APPS},
    {XK_Pause, VK_PAUSE},         {XK_Print, VK_SNAPSHOT},       {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},  {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},  {XK_KP_Divide, VK_DIVIDE},
};
// clang-format on

// The virtual key of a key's keysym; 0 for keys without one (their text
// still arrives through the input method).
WORD VkOfKeysym(KeySym K) {
  if (K >= XK_a && K <= XK_z) return WORD('A' + (K - XK_a));
  if (K >= XK_A && K <= XK_Z) return WORD('A' + (K - XK_A));
  if (K >= XK_0 && K <= XK_9) return WORD('0' + (K - XK_0));
  if (K >= XK_F1 && K <= XK_F24) return WORD(VK_F1 + (K - XK_F1));
  if (K >= XK_KP_0 && K <= XK_KP_9) return WORD(VK_NUMPAD0 + (K - XK_KP_0));
  for (const TKeyName& k : kKeys)
    if (k.Sym == K) return k.Vk;
  return 0;
}

// Whether TranslateMessage makes the key's character itself (so the input
// method's text for it must not be sent again).
bool TranslatedByKernel(WORD Vk, bool Ctrl) {
  if (Vk >= 'A' && Vk <= 'Z') return true;
  if (Ctrl) return false;
  return (Vk >= '0' && Vk <= '9') || (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD0 + 9) || Vk == VK_SPACE ||
         Vk == VK_MULTIPLY || Vk == VK_ADD || Vk == VK_SUBTRACT || Vk == VK_DECIMAL || Vk == VK_DIVIDE;
}

// UTF-8 to UTF-16; malformed bytes are skipped.
std::u16string Utf16Of(const char* S, size_t N) {
  std::u16string out;
  for (size_t i = 0; i < N;) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      ++i;
      continue;
    }
    if (i + len > N) break;
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(S[i + k]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf8Of(const std::u16string& S) {
  std::string out;
  for (size_t i = 0; i < S.size(); ++i) {
    uint32_t cp = S[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// --- pixel formats ---------------------------------------------------------------------

// How a visual packs 8-bit channels into a pixel value.
struct TPixelFormat {
  unsigned long RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  int RedShift = 0, GreenShift = 0, BlueShift = 0, AlphaShift = 0;
  int RedBits = 0, GreenBits = 0, BlueBits = 0, AlphaBits = 0;
  // The channels sit where TColor32 has them ($AARRGGBB): no repacking.
  bool Native = false;

  static void Split(unsigned long Mask, int& Shift, int& Bits) {
    Shift = Bits = 0;
    if (!Mask) return;
    while (!(Mask & 1)) {
      Mask >>= 1;
      ++Shift;
    }
    while (Mask & 1) {
      Mask >>= 1;
      ++Bits;
    }
  }
  void Set(const Visual* V, int Depth) {
    RedMask = V->red_mask;
    GreenMask = V->green_mask;
    BlueMask = V->blue_mask;
    const unsigned long all = Depth >= 32 ? 0xFFFFFFFFul : ((1ul << Depth) - 1);
    AlphaMask = all & ~(RedMask | GreenMask | BlueMask);
    Split(RedMask, RedShift, RedBits);
    Split(GreenMask, GreenShift, GreenBits);
    Split(BlueMask, BlueShift, BlueBits);
    Split(AlphaMask, AlphaShift, AlphaBits);
    Native = RedMask == 0xFF0000 && GreenMask == 0xFF00 && BlueMask == 0xFF &&
             (AlphaMask == 0 || AlphaMask == 0xFF000000ul);
  }
  static unsigned long Put(uint32_t C8, int Shift, int Bits) {
    if (!Bits) return 0;
    const uint32_t v = Bits >= 8 ? (C8 << (Bits - 8)) : (C8 >> (8 - Bits));
    return static_cast<unsigned long>(v) << Shift;
  }
  unsigned long Pack(uint32_t C) const {
    return Put((C >> 16) & 0xFF, RedShift, RedBits) | Put((C >> 8) & 0xFF, GreenShift, GreenBits) |
           Put(C & 0xFF, BlueShift, BlueBits) | Put(C >> 24, AlphaShift, AlphaBits);
  }
};

// Whether the protocol can place a window there (16-bit positions and sizes);
// one it cannot, or an empty one, stays unmapped.
bool Fits(const RECT& R) {
  return R.Left >= SHRT_MIN && R.Top >= SHRT_MIN && R.Left <= SHRT_MAX && R.Top <= SHRT_MAX &&
         R.Width() > 0 && R.Height() > 0 && R.Width() <= SHRT_MAX && R.Height() <= SHRT_MAX;
}

constexpr size_t kMaxImageBytes = size_t(256) << 20;  // larger windows are not pushed
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask;

}  // namespace

// --- the backend's state ------------------------------------------------------------------

// One mirrored top-level window.
struct TMirror {
  HWND Wnd = nullptr;
  Window Xid = 0;
  bool Argb = false;        // made with the ARGB visual
  RECT Pos;                 // the geometry last sent to the server (screen)
  bool Mapped = false;      // XMapWindow sent, no XUnmapWindow since
  bool Viewable = false;    // MapNotify seen, no UnmapNotify since
  XIC Ic = nullptr;         // the input context (nil: no input method)
  XImage* Image = nullptr;  // staging image, the window's size (nil until a push)
  XShmSegmentInfo Shm{};    // valid while ShmAttached
  bool ShmAttached = false;
  TRegion Damage;           // window coordinates: pixels to push
  std::vector<RECT> Shape;  // the window region last applied (window coordinates)
  bool Shaped = false;
  std::u16string Title;
  bool TitleSet = false;
  uint32_t Alpha = 255;          // the constant alpha the pushed pixels carry
  bool FromLayered = false;      // pixels came from the layered image
  unsigned long Opacity = ~0ul;  // _NET_WM_WINDOW_OPACITY last set (opaque visuals)
};

struct TX11Backend::TImpl {
  TDesktopState& S;
  Display* Dpy = nullptr;
  int Screen = 0;
  Window RootWin = 0;
  Visual* Vis = nullptr;  // the default visual (opaque windows)
  int Depth = 0;
  Colormap Cmap = 0;
  TPixelFormat Format;
  Visual* ArgbVis = nullptr;  // nil: the server has no 32-bit TrueColor visual
  Colormap ArgbCmap = 0;
  TPixelFormat ArgbFormat;
  GC ArgbGc = nullptr;     // a GC must have its drawable's depth: made with the first ARGB window
  bool ShmUsable = false;  // cleared when an attach fails
  bool ShapeExt = false;
  XIM Im = nullptr;
  int Pipe[2] = {-1, -1};
  uint64_t Start = 0;
  Atom WmProtocols = 0, WmDeleteWindow = 0, MotifHints = 0, NetWmName = 0, Utf8String = 0, NetWmOpacity = 0;
  Atom NetWorkarea = 0, NetCurrentDesktop = 0;
  int RandrEvent = -1;  // the RandR extension's first event; -1 without RandR 1.5
  bool LayoutChanged = false;  // monitors or the work area changed: read them after the events

  std::vector<std::unique_ptr<TMirror> > Mirrors;
  std::vector<Window> Stacked;    // the stacking last sent, topmost first
  Window FocusWanted = 0;         // the window we last gave the X focus to
  unsigned long FocusSerial = 0;  // the request that did; older FocusIns are stale
  bool MotionPending = false;     // a pointer position not yet given to the desktop
  int MotionX = 0, MotionY = 0;
  bool Pushed = false;  // pixels sent since the last sync with the server
  bool GrabWanted = false;  // a popup menu is open (TBackend::GrabPointer)
  bool GrabHeld = false;
  unsigned long GrabXid = 0;  // the window holding it: the grab ends when it is unmapped

  explicit TImpl(TDesktopState& State) : S(State) {}
  ~TImpl();

  bool Connect();
  void TakeGrab();
  void GrabWindowGone(unsigned long Xid);
  std::vector<TMonitorInfo> ReadMonitors();
  bool ReadWorkArea(RECT& Area);
  TMirror* Find(HWND H) const;
  TMirror* FindX(Window X) const;
  void Destroy(TMirror* M);
  TMirror* Create(TWnd* W, bool Argb);
  void Configure(TMirror* M, TWnd* W);
  void FreeImage(TMirror* M);
  bool EnsureImage(TMirror* M, int W, int H);
  void Push(TMirror* M, TWnd* W);
  void Sync();
  void ProcessEvents();
  void Handle(XEvent& E);
  void Key(XKeyEvent& E, bool Press);
  void FlushMotion();
};

TX11Backend::TImpl::~TImpl() {
  if (Dpy) {
    while (!Mirrors.empty()) Destroy(Mirrors.back().get());
    if (Im) XCloseIM(Im);
    if (ArgbGc) XFreeGC(Dpy, ArgbGc);
    if (ArgbCmap) XFreeColormap(Dpy, ArgbCmap);
    XCloseDisplay(Dpy);
  }
  for (int fd : Pipe)
    if (fd >= 0) close(fd);
  if (--gBackends == 0) XSetErrorHandler(gPreviousHandler);
}

bool TX11Backend::TImpl::Connect() {
  if (gBackends++ == 0) gPreviousHandler = XSetErrorHandler(CountXError);
  Dpy = XOpenDisplay(nullptr);
  if (!Dpy) return false;
  if (pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  Start = MonotonicMs();
  Screen = DefaultScreen(Dpy);
  RootWin = RootWindow(Dpy, Screen);
  Vis = DefaultVisual(Dpy, Screen);
  Depth = DefaultDepth(Dpy, Screen);
  Cmap = DefaultColormap(Dpy, Screen);
  Format.Set(Vis, Depth);
  XVisualInfo vi;
  if (XMatchVisualInfo(Dpy, Screen, 32, TrueColor, &vi)) {
    ArgbVis = vi.visual;
    ArgbCmap = XCreateColormap(Dpy, RootWin, ArgbVis, AllocNone);
    ArgbFormat.Set(ArgbVis, 32);
    if (!ArgbFormat.AlphaBits) ArgbVis = nullptr;
  }
  int major, minor;
  Bool pixmaps;
  // RD_X11_NOSHM=1 forces the plain XPutImage path (for comparing and testing).
  const char* noShm = std::getenv("RD_X11_NOSHM");
  ShmUsable = !(noShm && noShm[0] == '1') && XShmQueryVersion(Dpy, &major, &minor, &pixmaps);
  int ev, err;
  ShapeExt = XShapeQueryExtension(Dpy, &ev, &err);
  WmProtocols = XInternAtom(Dpy, "WM_PROTOCOLS", False);
  WmDeleteWindow = XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
  MotifHints = XInternAtom(Dpy, "_MOTIF_WM_HINTS", False);
  NetWmName = XInternAtom(Dpy, "_NET_WM_NAME", False);
  Utf8String = XInternAtom(Dpy, "UTF8_STRING", False);
  NetWmOpacity = XInternAtom(Dpy, "_NET_WM_WINDOW_OPACITY", False);
  NetWorkarea = XInternAtom(Dpy, "_NET_WORKAREA", False);
  NetCurrentDesktop = XInternAtom(Dpy, "_NET_CURRENT_DESKTOP", False);
  // Key repeat as presses only, without the release X puts between them.
  XkbSetDetectableAutoRepeat(Dpy, True, nullptr);
  // The input method named by XMODIFIERS, or Xlib's own (dead keys, compose).
  XSetLocaleModifiers("");
  Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
  // The layout follows the server: monitors plugged and unplugged (RandR),
  // and the work area the window manager publishes on the root window.
  int rrEvent, rrError, rrMajor = 0, rrMinor = 0;
  if (XRRQueryExtension(Dpy, &rrEvent, &rrError) && XRRQueryVersion(Dpy, &rrMajor, &rrMinor) &&
      (rrMajor > 1 || (rrMajor == 1 && rrMinor >= 5))) {
    RandrEvent = rrEvent;
    XRRSelectInput(Dpy, RootWin, RRScreenChangeNotifyMask);
  }
  XSelectInput(Dpy, RootWin, PropertyChangeMask);
  S.Monitors = ReadMonitors();
  return true;
}

// The window manager's work area (_NET_WORKAREA, one x, y, width, height
// per virtual desktop) for the current desktop; false when none is set.
bool TX11Backend::TImpl::ReadWorkArea(RECT& Area) {
  auto read = [&](Atom Property, long Count, std::vector<long>& Out) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Out.clear();
    if (XGetWindowProperty(Dpy, RootWin, Property, 0, Count, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && data)
      Out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data) XFree(data);
  };
  std::vector<long> desk, area;
  read(NetCurrentDesktop, 1, desk);
  read(NetWorkarea, 4 * 64, area);  // at most 64 desktops are read
  size_t d = desk.empty() ? 0 : size_t(desk[0]);
  if (4 * d + 4 > area.size()) d = 0;
  if (area.size() < 4 || area[4 * d + 2] <= 0 || area[4 * d + 3] <= 0) return false;
  const long x = area[4 * d], y = area[4 * d + 1];
  Area = {int(x), int(y), int(x + area[4 * d + 2]), int(y + area[4 * d + 3])};
  return true;
}

// The pointer grab a popup menu needs, on any viewable window of ours: with
// owner events, our windows see their events as usual and everything else
// comes to the grab window (the desktop reads root coordinates only). Tried
// again as windows are mapped; another client's grab makes it fail quietly.
void TX11Backend::TImpl::TakeGrab() {
  if (!GrabWanted || GrabHeld) return;
  for (const auto& m : Mirrors) {
    if (!m->Viewable) continue;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    if (XGrabPointer(Dpy, m->Xid, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
      GrabHeld = true;
      GrabXid = m->Xid;
      return;
    }
  }
}

// The window Xid is no longer viewable (unmapped or destroyed): the server
// dropped a grab it held; another window takes it.
void TX11Backend::TImpl::GrabWindowGone(unsigned long Xid) {
  if (!GrabHeld || GrabXid != Xid) return;
  GrabHeld = false;
  TakeGrab();
}

std::vector<TMonitorInfo> TX11Backend::TImpl::ReadMonitors() {
  std::vector<TMonitorInfo> mons;
  if (RandrEvent >= 0) {
    int n = 0;
    if (XRRMonitorInfo* mi = XRRGetMonitors(Dpy, RootWin, True, &n)) {
      for (int i = 0; i < n; ++i) {
        if (mi[i].width <= 0 || mi[i].height <= 0) continue;
        TMonitorInfo m;
        m.Monitor = {mi[i].x, mi[i].y, mi[i].x + mi[i].width, mi[i].y + mi[i].height};
        m.Work = m.Monitor;
        m.Primary = mi[i].primary;
        mons.push_back(m);
      }
      XRRFreeMonitors(mi);
    }
  }
  if (mons.empty()) {
    TMonitorInfo m;
    m.Monitor = {0, 0, DisplayWidth(Dpy, Screen), DisplayHeight(Dpy, Screen)};
    m.Work = m.Monitor;
    mons.push_back(m);
  }
  // The primary monitor first; the first one when the server names none.
  auto primary = std::find_if(mons.begin(), mons.end(), [](const TMonitorInfo& m) { return m.Primary; });
  if (primary == mons.end()) primary = mons.begin();
  std::rotate(mons.begin(), primary, primary + 1);
  for (TMonitorInfo& m : mons) m.Primary = false;
  mons.front().Primary = true;
  // One work area for the whole screen, as window managers publish it: each
  // monitor works in its part of it.
  RECT area;
  if (ReadWorkArea(area))
    for (TMonitorInfo& m : mons)
      if (!rtl::IntersectRect(m.Work, m.Monitor, area)) m.Work = m.Monitor;
  return mons;
}

TMirror* TX11Backend::TImpl::Find(HWND H) const {
  for (const auto& m : Mirrors)
    if (m->Wnd == H) return m.get();
  return nullptr;
}

TMirror* TX11Backend::TImpl::FindX(Window X) const {
  for (const auto& m : Mirrors)
    if (m->Xid == X) return m.get();
  return nullptr;
}

void TX11Backend::TImpl::FreeImage(TMirror* M) {
  if (!M->Image) return;
  if (M->ShmAttached) {
    XShmDetach(Dpy, &M->Shm);
    XSync(Dpy, False);  // the server lets go of the segment before we do
    shmdt(M->Shm.shmaddr);
    M->ShmAttached = false;
    M->Image->data = nullptr;  // not XDestroyImage's to free
  }
  XDestroyImage(M->Image);
  M->Image = nullptr;
}

void TX11Backend::TImpl::Destroy(TMirror* M) {
  FreeImage(M);
  if (M->Ic) XDestroyIC(M->Ic);
  if (M->Xid) XDestroyWindow(Dpy, M->Xid);
  if (FocusWanted == M->Xid) FocusWanted = 0;
  std::erase(Stacked, M->Xid);
  const unsigned long xid = M->Xid;
  std::erase_if(Mirrors, [M](const std::unique_ptr<TMirror>& P) { return P.get() == M; });
  GrabWindowGone(xid);
}

TMirror* TX11Backend::TImpl::Create(TWnd* W, bool Argb) {
  const RECT r = W->Rect;
  const bool popup = (W->Style & WS_POPUP) != 0;
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // no flash of a background before the first push
  a.border_pixel = 0;
  a.colormap = Argb ? ArgbCmap : Cmap;
  a.override_redirect = popup ? True : False;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = kEventMask;
  const unsigned long mask =
      CWBackPixmap | CWBorderPixel | CWColormap | CWOverrideRedirect | CWBitGravity | CWEventMask;
  const Window x = XCreateWindow(Dpy, RootWin, r.Left, r.Top, unsigned(std::max(1, r.Width())),
                                 unsigned(std::max(1, r.Height())), 0, Argb ? 32 : Depth, InputOutput,
                                 Argb ? ArgbVis : Vis, mask, &a);
  auto m = std::make_unique<TMirror>();
  m->Wnd = W->Self();
  m->Xid = x;
  m->Argb = Argb;
  m->Pos = r;
  m->Damage.SetRect({0, 0, r.Width(), r.Height()});

  if (!popup) {
    // No decorations: the window draws its own frame.
    long hints[5] = {2 /* MWM_HINTS_DECORATIONS */, 0, 0, 0, 0};
    XChangeProperty(Dpy, x, MotifHints, MotifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    Atom protocols[1] = {WmDeleteWindow};
    XSetWMProtocols(Dpy, x, protocols, 1);
    XSizeHints sh{};
    sh.flags = USPosition | USSize | PPosition | PSize;
    sh.x = r.Left;
    sh.y = r.Top;
    sh.width = std::max(1, r.Width());
    sh.height = std::max(1, r.Height());
    XSetWMNormalHints(Dpy, x, &sh);
    XWMHints wh{};
    wh.flags = InputHint;
    wh.input = (W->ExStyle & WS_EX_NOACTIVATE) ? False : True;
    XSetWMHints(Dpy, x, &wh);
    if (W->Owner)
      if (TMirror* o = Find(W->Owner->Self())) XSetTransientForHint(Dpy, x, o->Xid);
  }
  char resName[] = "riduze";
  XClassHint ch{resName, resName};
  XSetClassHint(Dpy, x, &ch);

  if (Im) {
    m->Ic = XCreateIC(Im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, x,
                      XNFocusWindow, x, nullptr);
    if (m->Ic) {
      long filter = 0;
      if (!XGetICValues(m->Ic, XNFilterEvents, &filter, nullptr) && filter)
        XSelectInput(Dpy, x, kEventMask | filter);
    }
  }
  Mirrors.push_back(std::move(m));
  return Mirrors.back().get();
}

void TX11Backend::TImpl::Configure(TMirror* M, TWnd* W) {
  const RECT r = W->Rect;
  if (!(r == M->Pos)) {
    const bool sized = r.Width() != M->Pos.Width() || r.Height() != M->Pos.Height();
    XMoveResizeWindow(Dpy, M->Xid, r.Left, r.Top, unsigned(std::max(1, r.Width())),
                      unsigned(std::max(1, r.Height())));
    if (!(W->Style & WS_POPUP)) {
      XSizeHints sh{};
      sh.flags = USPosition | USSize | PPosition | PSize;
      sh.x = r.Left;
      sh.y = r.Top;
      sh.width = std::max(1, r.Width());
      sh.height = std::max(1, r.Height());
      XSetWMNormalHints(Dpy, M->Xid, &sh);
    }
    if (sized) {
      FreeImage(M);
      M->Damage.SetRect({0, 0, r.Width(), r.Height()});
    }
    M->Pos = r;
  }
  if (ShapeExt) {
    if (W->Region) {
      const std::vector<RECT>& rects = W->Region->Rects();
      if (!M->Shaped || rects != M->Shape) {
        std::vector<XRectangle> xr;
        xr.reserve(rects.size());
        for (const RECT& q : rects) {
          if (q.Left < SHRT_MIN || q.Top < SHRT_MIN || q.Right > SHRT_MAX || q.Bottom > SHRT_MAX) continue;
          xr.push_back(
              {short(q.Left), short(q.Top), (unsigned short)(q.Width()), (unsigned short)(q.Height())});
        }
        XShapeCombineRectangles(Dpy, M->Xid, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet,
                                YXBanded);
        M->Shape = rects;
        M->Shaped = true;
      }
    } else if (M->Shaped) {
      XShapeCombineMask(Dpy, M->Xid, ShapeBounding, 0, 0, None, ShapeSet);
      M->Shape.clear();
      M->Shaped = false;
    }
  }
  if (!M->TitleSet || W->Text != M->Title) {
    const std::string t = Utf8Of(W->Text);
    XChangeProperty(Dpy, M->Xid, NetWmName, Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
    XChangeProperty(Dpy, M->Xid, XA_WM_NAME, Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
    M->Title = W->Text;
    M->TitleSet = true;
  }
  // Pixels carry the constant alpha on ARGB windows: a change repaints all.
  const bool layered = W->PerPixel && W->Layered;
  const uint32_t alpha = layered ? W->LayeredAlpha : W->ConstAlpha;
  if (alpha != M->Alpha || layered != M->FromLayered) {
    if (M->Argb || layered != M->FromLayered) M->Damage.SetRect({0, 0, r.Width(), r.Height()});
    M->Alpha = alpha;
    M->FromLayered = layered;
  }
  if (!M->Argb) {
    // Without an ARGB visual a compositing manager may still fade the window.
    const unsigned long opacity = alpha >= 255 ? ~0ul : (unsigned long)(uint64_t(alpha) * 0xFFFFFFFFu / 255u);
    if (opacity != M->Opacity) {
      if (alpha >= 255) {
        XDeleteProperty(Dpy, M->Xid, NetWmOpacity);
      } else {
        long v = long(opacity);
        XChangeProperty(Dpy, M->Xid, NetWmOpacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&v), 1);
      }
      M->Opacity = opacity;
    }
  }
}

bool TX11Backend::TImpl::EnsureImage(TMirror* M, int W, int H) {
  if (M->Image && M->Image->width == W && M->Image->height == H) return true;
  FreeImage(M);
  if (W <= 0 || H <= 0 || size_t(W) * size_t(H) * 4 > kMaxImageBytes) return false;
  Visual* v = M->Argb ? ArgbVis : Vis;
  const int depth = M->Argb ? 32 : Depth;
  if (ShmUsable) {
    XImage* img =
        XShmCreateImage(Dpy, v, unsigned(depth), ZPixmap, nullptr, &M->Shm, unsigned(W), unsigned(H));
    if (img) {
      M->Shm.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * size_t(H), IPC_CREAT | 0600);
      if (M->Shm.shmid >= 0) {
        M->Shm.shmaddr = img->data = static_cast<char*>(shmat(M->Shm.shmid, nullptr, 0));
        M->Shm.readOnly = False;
        if (img->data != reinterpret_cast<char*>(-1)) {
          // A server on another machine (or in another IPC namespace) cannot
          // attach: that shows as an error only after a round trip.
          const unsigned long before = gXErrors;
          XShmAttach(Dpy, &M->Shm);
          XSync(Dpy, False);
          shmctl(M->Shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
          if (gXErrors == before) {
            M->ShmAttached = true;
            M->Image = img;
            return true;
          }
          shmdt(M->Shm.shmaddr);
        } else {
          shmctl(M->Shm.shmid, IPC_RMID, nullptr);
        }
      }
      img->data = nullptr;
      XDestroyImage(img);
    }
    ShmUsable = false;
  }
  XImage* img = XCreateImage(Dpy, v, unsigned(depth), ZPixmap, 0, nullptr, unsigned(W), unsigned(H), 32, 0);
  if (!img) return false;
  img->data = static_cast<char*>(std::malloc(size_t(img->bytes_per_line) * size_t(H)));
  if (!img->data) {
    XDestroyImage(img);
    return false;
  }
  M->Image = img;
  return true;
}

void TX11Backend::TImpl::Push(TMirror* M, TWnd* W) {
  const int w = M->Pos.Width(), h = M->Pos.Height();
  TRegion damage;
  std::swap(damage, M->Damage);
  damage.IntersectRect({0, 0, w, h});
  if (damage.IsEmpty() || !EnsureImage(M, w, h)) return;
  const bool layered = W->PerPixel && W->Layered;
  const gr32::TBitmap32* src = layered ? W->Layered.get() : W->Surface.get();
  const int sw = src ? src->Width() : 0, sh = src ? src->Height() : 0;
  const uint32_t alpha = layered ? W->LayeredAlpha : W->ConstAlpha;
  // LWA_COLORKEY: pixels of that colour are holes (ARGB windows only).
  const bool keyed = !layered && (W->LayeredFlags & LWA_COLORKEY);
  const uint32_t key =
      ((W->LayeredKey & 0xFF) << 16) | (W->LayeredKey & 0xFF00) | ((W->LayeredKey >> 16) & 0xFF);
  const TPixelFormat& fmt = M->Argb ? ArgbFormat : Format;
  XImage* img = M->Image;
  if (M->Argb && !ArgbGc) ArgbGc = XCreateGC(Dpy, M->Xid, 0, nullptr);
  GC gc = M->Argb ? ArgbGc : DefaultGC(Dpy, Screen);
  const bool direct = fmt.Native && img->bits_per_pixel == 32 &&
                      img->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
  // The pixel the window shows at (x, y): premultiplied on ARGB windows.
  auto pixel = [&](int X, int Y) -> uint32_t {
    if (X >= sw || Y >= sh) return M->Argb ? 0u : 0xFF000000u;
    uint32_t c = src->Pixel(X, Y);
    if (!M->Argb) return c | 0xFF000000u;
    if (layered) {
      if (alpha >= 255) return c;
      auto ch = [&](int s) { return ((((c >> s) & 0xFF) * alpha + 127) / 255) << s; };
      return ch(24) | ch(16) | ch(8) | ch(0);
    }
    if (keyed && (c & 0xFFFFFF) == key) return 0;
    if (alpha >= 255) return c | 0xFF000000u;
    auto ch = [&](int s) { return ((((c >> s) & 0xFF) * alpha + 127) / 255) << s; };
    return (alpha << 24) | ch(16) | ch(8) | ch(0);
  };
  for (const RECT& r : damage.Rects()) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      if (direct) {
        auto* row = reinterpret_cast<uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
        if (src && y < sh && !M->Argb && r.Right <= sw) {
          const uint32_t* s = src->ScanLine(y);
          for (int x = r.Left; x < r.Right; ++x) row[x] = s[x] | 0xFF000000u;
        } else if (src && y < sh && layered && alpha >= 255 && r.Right <= sw) {
          std::memcpy(row + r.Left, src->ScanLine(y) + r.Left, size_t(r.Width()) * 4);
        } else {
          for (int x = r.Left; x < r.Right; ++x) row[x] = pixel(x, y);
        }
      } else {
        for (int x = r.Left; x < r.Right; ++x) XPutPixel(img, x, y, fmt.Pack(pixel(x, y)));
      }
    }
    if (M->ShmAttached)
      XShmPutImage(Dpy, M->Xid, gc, img, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
                   unsigned(r.Height()), False);
    else
      XPutImage(Dpy, M->Xid, gc, img, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
                unsigned(r.Height()));
  }
  Pushed = true;
}

void TX11Backend::TImpl::Sync() {
  // Windows that went without telling (the desktop ending, a missed call).
  for (size_t i = Mirrors.size(); i-- > 0;) {
    TWnd* w = detail::FindWnd(Mirrors[i]->Wnd);
    if (!w || !w->IsTopLevel() || w->Destroying) Destroy(Mirrors[i].get());
  }
  std::vector<TMirror*> order;  // the shown ones, topmost first
  for (TWnd* w : S.Root->Children) {
    TMirror* m = Find(w->Self());
    const bool show = w->Visible() && !(w->Style & WS_MINIMIZE) && !w->Destroying && Fits(w->Rect);
    if (!show) {
      if (m && m->Mapped) {
        XUnmapWindow(Dpy, m->Xid);
        m->Mapped = m->Viewable = false;
        GrabWindowGone(m->Xid);
        std::erase(Stacked, m->Xid);
      }
      continue;
    }
    const bool wantsAlpha =
        (w->PerPixel && w->Layered) || w->ConstAlpha < 255 || (w->LayeredFlags & LWA_COLORKEY);
    const bool argb = ArgbVis && wantsAlpha;
    if (m && m->Argb != argb) {
      Destroy(m);
      m = nullptr;
    }
    if (!m) m = Create(w, argb);
    Configure(m, w);
    order.push_back(m);
  }

  std::vector<Window> ids;
  ids.reserve(order.size());
  for (TMirror* m : order) ids.push_back(m->Xid);
  if (ids != Stacked) {
    // A new top window comes above other programs' windows too; the rest
    // only keep their order under it.
    if (!ids.empty() && (Stacked.empty() || Stacked.front() != ids.front())) XRaiseWindow(Dpy, ids.front());
    if (ids.size() > 1) XRestackWindows(Dpy, ids.data(), int(ids.size()));
    Stacked = ids;
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (!(*it)->Mapped) {
      XMapWindow(Dpy, (*it)->Xid);
      (*it)->Mapped = true;
    }

  // The X focus follows the desktop's active window.
  if (TMirror* a = S.Active ? Find(S.Active) : nullptr)
    if (a->Viewable && a->Xid != FocusWanted) {
      FocusSerial = NextRequest(Dpy);
      XSetInputFocus(Dpy, a->Xid, RevertToParent, CurrentTime);
      FocusWanted = a->Xid;
    }

  for (TMirror* m : order)
    if (m->Viewable && !m->Damage.IsEmpty())
      if (TWnd* w = detail::FindWnd(m->Wnd)) Push(m, w);
  if (Pushed) {
    // Shared memory is ours again only when the server has read it.
    XSync(Dpy, False);
    Pushed = false;
  } else {
    XFlush(Dpy);
  }
}

void TX11Backend::TImpl::FlushMotion() {
  if (!MotionPending) return;
  MotionPending = false;
  if (S.CursorPos.X != MotionX || S.CursorPos.Y != MotionY) S.Public->MouseMove(MotionX, MotionY);
}

void TX11Backend::TImpl::Key(XKeyEvent& E, bool Press) {
  // The unshifted keysym names the key (Shift+1 is still VK '1'); keypad
  // keys follow NumLock (KP_1 or KP_End), which Xlib's lookup applies.
  KeySym base = XLookupKeysym(&E, 0);
  if (IsKeypadKey(base)) {
    KeySym looked = NoSymbol;
    char buf[8];
    XLookupString(&E, buf, int(sizeof buf), &looked, nullptr);
    if (looked != NoSymbol) base = looked;
  }
  const WORD vk = VkOfKeysym(base);
  if (!Press) {
    if (vk) S.Public->KeyUp(vk);
    return;
  }
  if (vk) S.Public->KeyDown(vk);
  std::u16string text;
  TMirror* m = FindX(E.window);
  if (m && m->Ic) {
    char buf[64];
    KeySym sym = NoSymbol;
    Status st = 0;
    int n = Xutf8LookupString(m->Ic, &E, buf, int(sizeof buf), &sym, &st);
    if (st == XBufferOverflow && n > 0 && n < 4096) {
      std::string big(size_t(n), '\0');
      n = Xutf8LookupString(m->Ic, &E, big.data(), n, &sym, &st);
      if (st == XLookupChars || st == XLookupBoth) text = Utf16Of(big.data(), size_t(std::max(0, n)));
    } else if (st == XLookupChars || st == XLookupBoth) {
      text = Utf16Of(buf, size_t(std::max(0, n)));
    }
  } else {
    // No input method: the keysym is the character (Latin-1, or Unicode keysyms).
    KeySym sym = NoSymbol;
    char buf[8];
    XLookupString(&E, buf, int(sizeof buf), &sym, nullptr);
    if (sym >= 0x20 && sym <= 0xFF) {
      text.push_back(char16_t(sym));
    } else if (sym >= 0x1000100 && sym <= 0x110FFFF) {
      const uint32_t cp = uint32_t(sym - 0x1000000);
      if (cp >= 0x10000) {
        text.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
        text.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else if (cp < 0xD800 || cp >= 0xE000) {
        text.push_back(char16_t(cp));
      }
    }
  }
  // Shortcuts type nothing; what TranslateMessage types is not typed twice.
  const bool ctrl = (E.state & ControlMask) != 0, alt = (E.state & Mod1Mask) != 0;
  if (ctrl || alt || (vk && TranslatedByKernel(vk, ctrl))) return;
  for (char16_t c : text)
    if (c >= 0x20 && c != 0x7F) S.Public->Char(c);
}

void TX11Backend::TImpl::Handle(XEvent& E) {
  if (RandrEvent >= 0 && E.type == RandrEvent + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&E);
    LayoutChanged = true;
    return;
  }
  switch (E.type) {
    case PropertyNotify:
      if (E.xproperty.window == RootWin &&
          (E.xproperty.atom == NetWorkarea || E.xproperty.atom == NetCurrentDesktop))
        LayoutChanged = true;
      break;
    case MotionNotify:
      MotionPending = true;
      MotionX = E.xmotion.x_root;
      MotionY = E.xmotion.y_root;
      break;
    case EnterNotify:
    case LeaveNotify:
      if (E.xcrossing.mode == NotifyNormal) {
        MotionPending = true;
        MotionX = E.xcrossing.x_root;
        MotionY = E.xcrossing.y_root;
      }
      break;
    case ButtonPress:
    case ButtonRelease: {
      MotionPending = true;
      MotionX = E.xbutton.x_root;
      MotionY = E.xbutton.y_root;
      FlushMotion();
      const bool down = E.type == ButtonPress;
      const unsigned b = E.xbutton.button;
      if (b == Button4 || b == Button5) {
        if (down) S.Public->Wheel(b == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
        break;
      }
      if (b != Button1 && b != Button2 && b != Button3) break;  // horizontal wheel, extra buttons
      const TMouseButton mb = b == Button1   ? TMouseButton::Left
                              : b == Button2 ? TMouseButton::Middle
                                             : TMouseButton::Right;
      if (down) {
        S.Public->MouseDown(mb);
      } else {
        S.Public->MouseUp(mb);
      }
      break;
    }
    case KeyPress:
    case KeyRelease:
      FlushMotion();
      Key(E.xkey, E.type == KeyPress);
      break;
    case FocusIn: {
      TMirror* m = FindX(E.xfocus.window);
      if (!m) break;
      if (m->Ic) XSetICFocus(m->Ic);
      const int d = E.xfocus.detail;
      if (E.xfocus.mode == NotifyGrab || E.xfocus.mode == NotifyUngrab || d == NotifyPointer ||
          d == NotifyPointerRoot || d == NotifyDetailNone || d == NotifyInferior)
        break;
      // A FocusIn from before our last XSetInputFocus is stale: acting on it
      // would undo an activation the desktop made since.
      if (E.xfocus.serial < FocusSerial) break;
      FocusWanted = m->Xid;
      FlushMotion();
      if (S.Active != m->Wnd && detail::FindWnd(m->Wnd)) SetActiveWindow(m->Wnd);
      break;
    }
    case FocusOut:
      if (TMirror* m = FindX(E.xfocus.window))
        if (m->Ic) XUnsetICFocus(m->Ic);
      break;
    case Expose:
      if (TMirror* m = FindX(E.xexpose.window)) {
        TRegion r(
            RECT{E.xexpose.x, E.xexpose.y, E.xexpose.x + E.xexpose.width, E.xexpose.y + E.xexpose.height});
        if (TRegion::Combine(m->Damage, m->Damage, r, RGN_OR) == ERROR)
          m->Damage.SetRect({0, 0, m->Pos.Width(), m->Pos.Height()});
      }
      break;
    case MapNotify:
      if (TMirror* m = FindX(E.xmap.window)) {
        m->Viewable = true;
        TakeGrab();
      }
      break;
    case UnmapNotify:
      if (TMirror* m = FindX(E.xunmap.window)) {
        m->Viewable = false;
        // Unmapped by someone else (a window manager iconifying it).
        GrabWindowGone(m->Xid);
      }
      break;
    case ClientMessage:
      if (E.xclient.message_type == WmProtocols && Atom(E.xclient.data.l[0]) == WmDeleteWindow)
        if (TMirror* m = FindX(E.xclient.window)) PostMessage(m->Wnd, WM_CLOSE, 0, 0);
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&E.xmapping);
      break;
    default:
      break;
  }
}

void TX11Backend::TImpl::ProcessEvents() {
  while (XPending(Dpy) > 0) {
    XEvent e;
    XNextEvent(Dpy, &e);
    if (XFilterEvent(&e, None)) continue;  // the input method's (a dead key, a composition step)
    Handle(e);
  }
  FlushMotion();
  // Once the queue is read: the desktop's answer to a new layout sends
  // messages, and a window procedure may pump (and come back here).
  if (LayoutChanged) {
    LayoutChanged = false;
    S.Public->SetMonitors(ReadMonitors());
  }
}

// --- TX11Backend ----------------------------------------------------------------------

TX11Backend::TX11Backend(std::unique_ptr<TImpl> Impl) : FImpl(std::move(Impl)) {}
TX11Backend::~TX11Backend() = default;

std::unique_ptr<TX11Backend> TX11Backend::Open(TDesktopState& S) {
  auto impl = std::make_unique<TImpl>(S);
  if (!impl->Connect()) return nullptr;
  return std::unique_ptr<TX11Backend>(new TX11Backend(std::move(impl)));
}

uint64_t TX11Backend::Now() {
  return MonotonicMs() - FImpl->Start;
}

bool TX11Backend::Wait(uint64_t Deadline) {
  TImpl& x = *FImpl;
  x.Sync();
  if (XEventsQueued(x.Dpy, QueuedAfterFlush) == 0) {
    const uint64_t now = Now();
    int timeout = -1;
    if (Deadline != UINT64_MAX)
      timeout = Deadline <= now ? 0 : int(std::min<uint64_t>(Deadline - now, INT_MAX));
    pollfd fds[2] = {{ConnectionNumber(x.Dpy), POLLIN, 0}, {x.Pipe[0], POLLIN, 0}};
    poll(fds, 2, timeout);
    char drain[64];
    while (read(x.Pipe[0], drain, sizeof drain) > 0) {
    }
  }
  x.ProcessEvents();
  return true;
}

void TX11Backend::Wake() {
  const char b = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t n = write(FImpl->Pipe[1], &b, 1);
}

// The next sync reads visibility, geometry and stacking from the window tree
// itself (stacking changes come with no call of their own).
void TX11Backend::WindowShown(HWND) {}
void TX11Backend::WindowHidden(HWND) {}
void TX11Backend::WindowMoved(HWND) {}

void TX11Backend::WindowDestroyed(HWND Wnd) {
  if (TMirror* m = FImpl->Find(Wnd)) {
    FImpl->Destroy(m);
    XFlush(FImpl->Dpy);
  }
}

void TX11Backend::GrabPointer(bool On) {
  TImpl& x = *FImpl;
  x.GrabWanted = On;
  if (On) {
    x.TakeGrab();
  } else if (x.GrabHeld) {
    x.GrabHeld = false;
    XUngrabPointer(x.Dpy, CurrentTime);
  }
  XFlush(x.Dpy);
}

bool TX11Backend::HasPointerGrab() const { return FImpl->GrabHeld; }

void TX11Backend::ScreenDamaged(const RECT& R) {
  for (const auto& m : FImpl->Mirrors) {
    TWnd* w = detail::FindWnd(m->Wnd);
    if (!w) continue;
    RECT r;
    if (!rtl::IntersectRect(r, R, w->Rect)) continue;
    r.Offset(-w->Rect.Left, -w->Rect.Top);
    if (TRegion::Combine(m->Damage, m->Damage, TRegion(r), RGN_OR) == ERROR)
      m->Damage.SetRect({0, 0, w->Rect.Width(), w->Rect.Height()});
  }
}

void TX11Backend::Flush() {
  FImpl->Sync();
  XSync(FImpl->Dpy, False);
}

unsigned long TX11Backend::XWindowOf(HWND Wnd) const {
  const TMirror* m = FImpl->Find(Wnd);
  return m ? m->Xid : 0;
}

bool TX11Backend::UsesShm() const {
  return FImpl->ShmUsable;
}
bool TX11Backend::HasArgbVisual() const {
  return FImpl->ArgbVis != nullptr;
}

std::unique_ptr<TBackend> MakeX11Backend(TDesktopState& State) {
  return TX11Backend::Open(State);
}

}  // namespace win

#endif  // RD_HAVE_X11
