// The few window calls the common services make: the system's message box and beep, the focus,
// window properties, messages to controls (the text control, edit boxes, combo boxes), point mapping
// and the program's main window. The window side installs them at start-up (utils/windows/, loaded by
// every program with windows), so that a program without windows, the engine alone, loads no window
// stack. Until then no window exists: a message box is answered as Esc would answer it, a beep is
// silent, a message to a control answers 0 and no point moves.
#pragma once

#include "wintypes.h"

struct WindowCalls {
  int (*messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
  BOOL (*messageBeep)(UINT style);
  HWND (*getActiveWindow)();
  HWND (*getFocus)();
  HWND (*setFocus)(HWND window);
  BOOL (*isWindow)(HWND window);
  HANDLE (*getProp)(HWND window, LPCSTR name);
  BOOL (*setProp)(HWND window, LPCSTR name, HANDLE data);
  HANDLE (*removeProp)(HWND window, LPCSTR name);
  LRESULT (*sendMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int (*mapWindowPoints)(HWND from, HWND to, POINT* points, UINT count);
  int (*getWindowText)(HWND window, LPSTR buffer, int size);
  int (*getWindowTextLength)(HWND window);
  // The program's main frame window, null when there is none.
  HWND (*mainWindow)();
};

// Installs the window side's calls (null: none again); answers the previous ones, null for none.
const WindowCalls* SetWindowCalls(const WindowCalls* calls);
// The installed calls, or the stand-ins while none are installed.
const WindowCalls& InstalledWindowCalls();
