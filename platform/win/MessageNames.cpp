// The name table is built and sorted at compile time from MessageList.inc, so
// it costs no start-up work and a duplicate value in the list fails the build
// instead of silently hiding one of two names.

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/win/Messages.h"

namespace win {

namespace {

struct TMessageName {
  UINT Value;
  const char* Name;
};

constexpr auto kListed = std::to_array<TMessageName>({
#define RD_MSG(name, value) {(value), #name},
#define RD_MSG_ALIAS(name, value)
#include "platform/win/MessageList.inc"
#undef RD_MSG
#undef RD_MSG_ALIAS
});

constexpr auto kByValue = [] {
  auto table = kListed;
  std::sort(table.begin(), table.end(),
            [](const TMessageName& a, const TMessageName& b) { return a.Value < b.Value; });
  return table;
}();

constexpr bool ValuesAreUnique() {
  for (size_t i = 1; i < kByValue.size(); ++i)
    if (kByValue[i - 1].Value == kByValue[i].Value) return false;
  return true;
}
static_assert(ValuesAreUnique(),
              "two RD_MSG lines in MessageList.inc share a value; make one of them RD_MSG_ALIAS");

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

}  // namespace

const char* MessageName(UINT Msg) {
  auto it = std::lower_bound(kByValue.begin(), kByValue.end(), Msg,
                             [](const TMessageName& e, UINT v) { return e.Value < v; });
  return it != kByValue.end() && it->Value == Msg ? it->Name : nullptr;
}

std::string MessageToString(UINT Msg) {
  if (const char* name = MessageName(Msg)) return name;
  char buf[32];
  // Registered messages get numbers at run time, so the number alone says
  // little; the prefix tells a reader where to look.
  const bool registered = Msg >= kFirstRegistered && Msg <= kLastRegistered;
  std::snprintf(buf, sizeof buf, registered ? "registered 0x%04X" : "0x%04X", unsigned(Msg));
  return buf;
}

}  // namespace win
