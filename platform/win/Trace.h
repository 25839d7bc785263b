#pragma once
// Message tracing: every message sent, posted-and-dispatched or made by the
// loop (WM_PAINT, WM_TIMER), to one window or to all, with its names,
// parameters and nesting depth. Tests check sequences with it; people
// debug with it (Dump prints one line per message, indented by depth).
//
// A trace records while it lives (GUI thread only). Recording costs one
// branch per message when no trace is on.

#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/UserTypes.h"

namespace win {

struct TTraceEntry {
  HWND Wnd = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  int Depth = 0;        // 0 for a message dispatched by the loop, +1 per send inside
  bool Posted = false;  // came through the queue (posted, input, paint, timer)
};

namespace detail {
struct TTraceSink {
  virtual ~TTraceSink() = default;
  virtual void Add(const TTraceEntry& E) = 0;
};
}  // namespace detail

class TMessageTrace final : detail::TTraceSink {
 public:
  // Wnd nil: every window. A window's children are not included unless
  // WithChildren.
  explicit TMessageTrace(HWND Wnd = nullptr, bool WithChildren = false);
  ~TMessageTrace() override;
  TMessageTrace(const TMessageTrace&) = delete;
  TMessageTrace& operator=(const TMessageTrace&) = delete;

  const std::vector<TTraceEntry>& Entries() const { return FEntries; }
  void Clear() { FEntries.clear(); }
  // The names of the messages recorded, in order, optionally only those in
  // Only (empty: all).
  std::vector<std::string> Names(const std::vector<UINT>& Only = {}) const;
  // Names of the recorded messages that are in Only, as one string "A B C".
  std::string Sequence(const std::vector<UINT>& Only = {}) const;
  bool Contains(UINT Msg) const;
  size_t Count(UINT Msg) const;
  std::string Dump() const;

 private:
  void Add(const TTraceEntry& E) override;
  HWND FWnd;
  bool FWithChildren;
  std::vector<TTraceEntry> FEntries;
};

}  // namespace win
