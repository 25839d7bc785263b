#pragma once
// The window system, all of it. Table of contents:
//
//   UserTypes.h     handles, message parameters, records, style and flag constants
//   Messages.h      every message constant with its name (MessageName)
//   Desktop.h       the desktop object: clock, pumping, steps, input injection, screenshots
//   Window.h        classes, creating and destroying, window data, the tree, geometry
//   WindowManager.h SetWindowPos, z-order, ShowWindow and states, activation
//   MessageLoop.h   SendMessage, PostMessage, GetMessage..., hooks, registered messages
//   Paint.h         update regions, BeginPaint, window DCs, scrolling
//   Monitor.h       monitors, SystemParametersInfo, the taskbar's windows
//   Timer.h         GetTickCount, SetTimer, KillTimer
//   Input.h         focus, capture, mouse tracking, keys, cursors, IME, clipboard, metrics
//   SysColors.h     system colours and brushes
//   Trace.h         message tracing
//   Menu.h          menu handles and items, TrackPopupMenu's modal loop, owner drawing

#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Monitor.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Trace.h"
#include "platform/win/UserTypes.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
