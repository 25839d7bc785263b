#include "platform/win/Trace.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/Window.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

TMessageTrace::TMessageTrace(HWND Wnd, bool WithChildren) : FWnd(Wnd), FWithChildren(WithChildren) {
  State().Tracers.push_back(this);
}

TMessageTrace::~TMessageTrace() {
  if (TDesktopState* s = StateOrNull()) {
    auto& t = s->Tracers;
    t.erase(std::remove(t.begin(), t.end(), static_cast<TTraceSink*>(this)), t.end());
  }
}

void TMessageTrace::Add(const TTraceEntry& E) {
  if (FWnd && E.Wnd != FWnd && !(FWithChildren && IsChild(FWnd, E.Wnd))) return;
  FEntries.push_back(E);
}

std::vector<std::string> TMessageTrace::Names(const std::vector<UINT>& Only) const {
  std::vector<std::string> out;
  for (const TTraceEntry& e : FEntries)
    if (Only.empty() || std::find(Only.begin(), Only.end(), e.Msg) != Only.end()) out.push_back(MessageToString(e.Msg));
  return out;
}

std::string TMessageTrace::Sequence(const std::vector<UINT>& Only) const {
  std::string s;
  for (const std::string& n : Names(Only)) {
    if (!s.empty()) s += ' ';
    s += n;
  }
  return s;
}

bool TMessageTrace::Contains(UINT Msg) const { return Count(Msg) > 0; }

size_t TMessageTrace::Count(UINT Msg) const {
  return size_t(std::count_if(FEntries.begin(), FEntries.end(), [&](const TTraceEntry& e) { return e.Msg == Msg; }));
}

std::string TMessageTrace::Dump() const {
  std::string out;
  char buf[160];
  for (const TTraceEntry& e : FEntries) {
    std::snprintf(buf, sizeof buf, "%*s%s %p w=%#llx l=%#llx%s\n", e.Depth * 2, "", MessageToString(e.Msg).c_str(),
                  static_cast<void*>(e.Wnd), static_cast<unsigned long long>(e.WParam),
                  static_cast<unsigned long long>(e.LParam), e.Posted ? " (queued)" : "");
    out += buf;
  }
  return out;
}

}  // namespace win
