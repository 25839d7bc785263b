#pragma once
// Sending, posting and retrieving messages, registered messages and the
// WH_CALLWNDPROC hook.
//
// Priorities of retrieval, as on the platform: messages sent are handled at
// once (every send here is on the GUI thread, so SendMessage calls the
// procedure directly, re-entrantly, after the WH_CALLWNDPROC hooks); then
// posted messages in order; then input (each mouse event is routed at the
// moment it is taken: hit test, WM_SETCURSOR, WM_MOUSEACTIVATE); WM_QUIT when
// nothing posted is left; then WM_PAINT for windows with an update region;
// last WM_TIMER for due timers. WM_PAINT and WM_TIMER are never queued:
// they are made when nothing else is there.
//
// GetMessage waits when nothing is there (see Desktop.h for how a headless
// desktop waits). PostMessage and PostThreadMessage may be called from any
// thread; a message posted from another thread to a window that is gone by
// the time the GUI thread takes it is dropped.

#include <functional>

#include "platform/win/Messages.h"
#include "platform/win/UserTypes.h"

namespace win {

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);  // nil Wnd: a thread message
BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM WParam, LPARAM LParam);
void PostQuitMessage(int ExitCode);
// FALSE: every send here is from the GUI thread to itself.
BOOL InSendMessage();

// Filter: nil for every window and thread message, (HWND)-1 for thread
// messages only, else that window and its children. Min = Max = 0: every
// message.
BOOL GetMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max);  // FALSE for WM_QUIT
BOOL PeekMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max, UINT RemoveFlags);
BOOL TranslateMessage(const MSG* Msg);  // key downs post WM_CHAR / WM_SYSCHAR
LRESULT DispatchMessage(const MSG* Msg);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetQueueStatus(UINT Flags);

// Stable IDs from $C000 per name (names compare without case); 0 for an empty name.
UINT RegisterWindowMessage(LPCWSTR Name);

// Hooks. Thread hooks only (ThreadId: this thread or 0). A hook may unhook
// itself, or another hook, from inside its call.
HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Fn, HINSTANCE Mod, DWORD ThreadId);
HHOOK SetWindowsHookEx(int IdHook, std::function<LRESULT(int, WPARAM, LPARAM)> Fn);
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam);
BOOL UnhookWindowsHookEx(HHOOK Hook);

}  // namespace win
