// The message table: values that other code and recorded sequences depend on,
// the toolkit's numbering, and names for every listed message.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win/Messages.h"

using namespace win;

namespace {

struct TListed {
  const char* Name;
  UINT Value;
  bool Alias;
};

const std::vector<TListed>& Listed() {
  static const std::vector<TListed> list = {
#define RD_MSG(name, value) {#name, (value), false},
#define RD_MSG_ALIAS(name, value) {#name, (value), true},
#include "platform/win/MessageList.inc"
#undef RD_MSG
#undef RD_MSG_ALIAS
  };
  return list;
}

TEST(MessageNames, PlatformValues) {
  struct {
    UINT Constant, Value;
    const char* Name;
  } const cases[] = {
      {WM_NULL, 0x0000, "WM_NULL"},
      {WM_PAINT, 0x000F, "WM_PAINT"},
      {WM_SETTINGCHANGE, 0x001A, "WM_SETTINGCHANGE"},
      {WM_WINDOWPOSCHANGED, 0x0047, "WM_WINDOWPOSCHANGED"},
      {WM_NCHITTEST, 0x0084, "WM_NCHITTEST"},
      {WM_NCLBUTTONDOWN, 0x00A1, "WM_NCLBUTTONDOWN"},
      {WM_KEYDOWN, 0x0100, "WM_KEYDOWN"},
      {WM_IME_COMPOSITION, 0x010F, "WM_IME_COMPOSITION"},
      {WM_SYSCOMMAND, 0x0112, "WM_SYSCOMMAND"},
      {WM_TIMER, 0x0113, "WM_TIMER"},
      {WM_UNINITMENUPOPUP, 0x0125, "WM_UNINITMENUPOPUP"},
      {WM_CTLCOLORSTATIC, 0x0138, "WM_CTLCOLORSTATIC"},
      {WM_MOUSEWHEEL, 0x020A, "WM_MOUSEWHEEL"},
      {WM_MOUSEHWHEEL, 0x020E, "WM_MOUSEHWHEEL"},
      {WM_ENTERSIZEMOVE, 0x0231, "WM_ENTERSIZEMOVE"},
      {WM_NCMOUSELEAVE, 0x02A2, "WM_NCMOUSELEAVE"},
      {WM_MOUSELEAVE, 0x02A3, "WM_MOUSELEAVE"},
      {WM_DPICHANGED, 0x02E0, "WM_DPICHANGED"},
      {WM_PRINTCLIENT, 0x0318, "WM_PRINTCLIENT"},
      {WM_THEMECHANGED, 0x031A, "WM_THEMECHANGED"},
      {WM_DWMCOMPOSITIONCHANGED, 0x031E, "WM_DWMCOMPOSITIONCHANGED"},
      {CM_ACTIVATE, 0xB000, "CM_ACTIVATE"},
      {CM_MOUSEENTER, 0xB013, "CM_MOUSEENTER"},
      {CM_MOUSELEAVE, 0xB014, "CM_MOUSELEAVE"},
      {CM_RECREATEWND, 0xB033, "CM_RECREATEWND"},
      {CN_KEYDOWN, 0xBC00 + 0x0100, "CN_KEYDOWN"},
      {CN_COMMAND, 0xBC00 + 0x0111, "CN_COMMAND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Constant, c.Value);
    ASSERT_NE(MessageName(c.Value), nullptr);
    EXPECT_STREQ(MessageName(c.Value), c.Name);
  }
}

TEST(MessageNames, AliasesAreConstantsButNeverNames) {
  EXPECT_EQ(WM_KEYFIRST, WM_KEYDOWN);
  EXPECT_EQ(WM_KEYLAST, WM_UNICHAR);
  EXPECT_EQ(WM_MOUSEFIRST, WM_MOUSEMOVE);
  EXPECT_EQ(WM_MOUSELAST, WM_MOUSEHWHEEL);
  EXPECT_EQ(WM_USER, 0x0400u);
  EXPECT_EQ(WM_APP, 0x8000u);
  EXPECT_EQ(CM_BASE, 0xB000u);
  EXPECT_EQ(CN_BASE, 0xBC00u);
  EXPECT_STREQ(MessageName(WM_KEYFIRST), "WM_KEYDOWN");
  EXPECT_STREQ(MessageName(WM_MOUSEFIRST), "WM_MOUSEMOVE");
  EXPECT_STREQ(MessageName(CM_BASE), "CM_ACTIVATE");
  EXPECT_EQ(MessageName(WM_USER), nullptr);
  EXPECT_EQ(MessageName(WM_APP), nullptr);
  EXPECT_EQ(MessageName(CN_BASE), nullptr);
}

// The component messages are numbered consecutively from CM_BASE in the
// toolkit's order; a gap or a swapped pair would break code that stores them.
TEST(MessageNames, ComponentMessagesAreConsecutive) {
  UINT expected = CM_BASE;
  int count = 0;
  for (const auto& m : Listed()) {
    if (m.Alias || std::string(m.Name).rfind("CM_", 0) != 0) continue;
    EXPECT_EQ(m.Value, expected) << m.Name;
    ++expected;
    ++count;
  }
  EXPECT_EQ(count, 91);
  EXPECT_EQ(CM_SYSFONTSCHANGED, CM_BASE + 90);
  EXPECT_EQ(CM_ISSHORTCUT, CM_BASE + 68);
  EXPECT_EQ(CM_INVALIDATEDOCKHOST, CM_BASE + 70);
}

// Every CN_x is CN_BASE + WM_x, and the list holds a WM_x for each.
TEST(MessageNames, NotificationsReflectTheirMessage) {
  int count = 0;
  for (const auto& m : Listed()) {
    const std::string name = m.Name;
    if (m.Alias || name.rfind("CN_", 0) != 0) continue;
    ++count;
    const std::string wm = "WM_" + name.substr(3);
    ASSERT_GE(m.Value, CN_BASE) << name;
    const char* original = MessageName(m.Value - CN_BASE);
    ASSERT_NE(original, nullptr) << name;
    EXPECT_EQ(original, wm) << name;
  }
  EXPECT_EQ(count, 23);
}

TEST(MessageNames, EveryListedMessageRoundTrips) {
  std::set<std::string> names;
  for (const auto& m : Listed()) {
    SCOPED_TRACE(m.Name);
    EXPECT_TRUE(names.insert(m.Name).second) << "listed twice";
    if (m.Alias) {
      // An alias shares a listed value or marks an unnamed one; its own
      // name never comes back.
      const char* name = MessageName(m.Value);
      if (name) {
        EXPECT_STRNE(name, m.Name);
      }
      continue;
    }
    const char* name = MessageName(m.Value);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, m.Name);
    EXPECT_EQ(MessageToString(m.Value), m.Name);
  }
  EXPECT_GT(names.size(), 350u);
}

TEST(MessageNames, UnknownValues) {
  struct {
    UINT Msg;
    const char* Text;
  } const cases[] = {
      {0x0004, "0x0004"},  // a gap between listed messages
      {0x0118, "0x0118"},
      {WM_USER, "0x0400"},
      {WM_USER + 1, "0x0401"},
      {WM_APP + 0x10, "0x8010"},
      {0xB05B, "0xB05B"},  // one past the last component message
      {0xBFFF, "0xBFFF"},
      {0xC000, "registered 0xC000"},
      {0xC0A3, "registered 0xC0A3"},
      {0xFFFF, "registered 0xFFFF"},
      {0x10000, "0x10000"},  // beyond any message, not a registered one
      {0xFFFFFFFFu, "0xFFFFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(MessageName(c.Msg), nullptr);
    EXPECT_EQ(MessageToString(c.Msg), c.Text);
  }
  EXPECT_EQ(MessageToString(WM_NCHITTEST), "WM_NCHITTEST");
}

}  // namespace
