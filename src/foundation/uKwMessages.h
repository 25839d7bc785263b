#pragma once
// The private window messages by which the skin's parts talk to each other.
// None carries a reply: handlers return nothing meaningful and senders ignore
// the result. The values are fixed (applications and older parts send them
// by number); a value only has to be unique per receiving window, so the tray
// icon's hidden window may reuse MM_INSERTMenuDlg as its callback message.
//
// Three companions live with the shared types in uRiDuzeIntf.h:
// CWM_CheckParentBg (3025), WM_F012 and TMID_CtrlsSIZE.
//
// Collisions. Nothing here is a message of the window system's table
// (platform/win/MessageList.inc): 3025..3035 lie in the application range
// above WM_USER where no system message is defined, and the CM_ values sit
// far above the component model's CM_ messages (CM_BASE + 0..90). The CM_
// values do fall inside the range RegisterWindowMessage hands out from
// $C000; the window system gives those out in order, so they would meet
// only after more than 2900 registered names.

#include <array>
#include <cstdint>

#include "platform/win/Messages.h"
#include "platform/win/UserTypes.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace riduze {

static_assert(CWM_CheckParentBg == win::WM_USER + 2001);

constexpr uint32_t MM_NCINVALIDATE = win::WM_USER + 2003;      // 3027: repaint the form skin's frame
constexpr uint32_t MM_HSBCHANGED = win::WM_USER + 2004;        // 3028: the hue shift changed: rebuild the background
constexpr uint32_t MM_SKINRESCHANGED = win::WM_USER + 2005;    // 3029: the skin configuration was applied
constexpr uint32_t MM_INSERTNCCTRL = win::WM_USER + 2006;      // 3030: WParam = a title-bar control to adopt
constexpr uint32_t MM_DESTORYNCCTRL = win::WM_USER + 2007;     // 3031: WParam = a title-bar control going away
constexpr uint32_t MM_INSERTMenuDlg = win::WM_USER + 2008;     // 3032: WParam = a menu-like dialog shown
constexpr uint32_t MM_DESTORYMenuDlg = win::WM_USER + 2009;    // 3033: the menu-like dialog closed
constexpr uint32_t MM_SHOWINITBORDER = win::WM_USER + 2010;    // 3034: the form became visible or was restored
constexpr uint32_t MM_NCEDIT_RECAPTURE = win::WM_USER + 2011;  // 3035: the title-bar edit recaptures
constexpr uint32_t CM_MENU_CLOSED = win::CM_BASE + 7001;       // 52057: a popup menu closed
constexpr uint32_t CM_ENTER_MENU_LOOP = win::CM_BASE + 7002;   // 52058
constexpr uint32_t CM_EXIT_MENU_LOOP = win::CM_BASE + 7003;    // 52059

static_assert(MM_NCINVALIDATE == 3027 && MM_NCEDIT_RECAPTURE == 3035);
static_assert(CM_MENU_CLOSED == 52057 && CM_EXIT_MENU_LOOP == 52059);
static_assert(WM_F012 == (win::SC_MOVE | win::HTCAPTION));

// Every private message with its name, for tracing and for the collision
// check. WM_F012 is not among them: it is a WM_SYSCOMMAND code, not a message.
struct TKwMessageName {
  uint32_t Value;
  const char* Name;
};
inline constexpr std::array<TKwMessageName, 13> KwMessageCatalogue{{
    {CWM_CheckParentBg, "CWM_CheckParentBg"},
    {MM_NCINVALIDATE, "MM_NCINVALIDATE"},
    {MM_HSBCHANGED, "MM_HSBCHANGED"},
    {MM_SKINRESCHANGED, "MM_SKINRESCHANGED"},
    {MM_INSERTNCCTRL, "MM_INSERTNCCTRL"},
    {MM_DESTORYNCCTRL, "MM_DESTORYNCCTRL"},
    {MM_INSERTMenuDlg, "MM_INSERTMenuDlg"},
    {MM_DESTORYMenuDlg, "MM_DESTORYMenuDlg"},
    {MM_SHOWINITBORDER, "MM_SHOWINITBORDER"},
    {MM_NCEDIT_RECAPTURE, "MM_NCEDIT_RECAPTURE"},
    {CM_MENU_CLOSED, "CM_MENU_CLOSED"},
    {CM_ENTER_MENU_LOOP, "CM_ENTER_MENU_LOOP"},
    {CM_EXIT_MENU_LOOP, "CM_EXIT_MENU_LOOP"},
}};

// The name of a private message, or nullptr.
constexpr const char* KwMessageName(uint32_t Msg) {
  for (const TKwMessageName& m : KwMessageCatalogue)
    if (m.Value == Msg) return m.Name;
  return nullptr;
}

}  // namespace riduze
