// The message queue: sending, posting, retrieving and dispatching messages.
#pragma once

#include "user/window.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Calls the window procedure at once (nested sends are fine). Answers 0 for a destroyed or made-up
// window. HWND_BROADCAST sends to every top-level window and answers 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A null window posts a message to the queue itself (MSG.hwnd null); a bad window fails.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HINSTANCE task, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Retrieval order: posted messages, input, WM_QUIT, WM_PAINT for invalid windows (parents first),
// WM_TIMER. The window filter takes the window and its descendants; min = max = 0 takes every message.
// GetMessage waits; it answers 0 for WM_QUIT and -1 for a bad window filter.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags);
// Character keys of WM_KEYDOWN / WM_SYSKEYDOWN post WM_CHAR / WM_SYSCHAR; answers whether it did.
BOOL TranslateMessage(const MSG* msg);
// WM_TIMER with a callback in lParam calls the callback instead of the window procedure.
LRESULT DispatchMessage(const MSG* msg);
// Returns when a message is waiting. Under the fake clock, with nothing waiting, the clock jumps to
// the next timer (nothing else could ever arrive); with no timer it returns at once.
BOOL WaitMessage();
// Screen position (MAKELONG(x, y)) and time of the last message retrieved.
DWORD GetMessagePos();
LONG GetMessageTime();
LPARAM GetMessageExtraInfo();
// One thread: never inside a send from another task.
BOOL InSendMessage();
// Accepted for compatibility; the queue grows as needed.
BOOL SetMessageQueue(int size);
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
// The kinds of message waiting (QS_ bits, in both words: the high word what is there now).
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
// A message number shared by every caller naming the same string (case-insensitive), 0xC000..0xFFFF.
UINT RegisterWindowMessage(LPCSTR name);

// Default processing of every message a window procedure does not handle itself.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
