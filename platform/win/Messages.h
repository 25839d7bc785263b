#pragma once
// The message constants of the window system and the toolkit (WM_*, the
// component messages CM_* and the reflected notifications CN_*), and their
// names. Constants and names come from the same list, MessageList.inc, so a
// tracer can print a message sequence by name: tests compare sequences such
// as "WM_NCHITTEST WM_SETCURSOR WM_MOUSEMOVE" and a developer reading a log
// sees names instead of numbers.

#include <cstdint>
#include <string>

#include "platform/gdi/WinTypes.h"

namespace win {

#define RD_MSG(name, value) constexpr UINT name = (value);
#define RD_MSG_ALIAS(name, value) constexpr UINT name = (value);
#include "platform/win/MessageList.inc"
#undef RD_MSG
#undef RD_MSG_ALIAS

// The name of a listed message ("WM_PAINT"), or nullptr for any other value.
// Aliases and range markers (WM_KEYFIRST, WM_USER, CM_BASE) are never
// returned: a value prints as its message's own name.
const char* MessageName(UINT Msg);

// The name, or for a value without one "0x%04X" ("0x0401"); values in the
// registered-message range 0xC000..0xFFFF print as "registered 0xC0A3".
std::string MessageToString(UINT Msg);

}  // namespace win
