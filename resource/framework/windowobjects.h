// Window objects of the window-object framework: objects that answer the messages of a window
// subclassed for them. The framework keeps them in a map by window handle and installs
// FrameworkWindowProc on the window, which hands each message to the window's object.
#pragma once

#include "user.h"
#include "wintypes.h"

// A message as a window object receives it, in this memory order.
struct WindowMessageRecord {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND window;
};

class RWindowObject {
 public:
  virtual ~RWindowObject() = default;
  // The window procedure's answer for the message.
  virtual LRESULT WindowMessage(WindowMessageRecord* record) = 0;
  // The window's procedure before the framework's, kept by SubclassWindowObject.
  WNDPROC m_previousProc = nullptr;
};

// Registers the object under the window and installs FrameworkWindowProc, keeping the window's own
// procedure in the object; FALSE when the window is none. Unregistering puts that procedure back.
BOOL SubclassWindowObject(HWND window, RWindowObject* object);
void UnsubclassWindowObject(HWND window);
// The object registered for the window, or null.
RWindowObject* FindWindowObject(HWND window);
// Hands the message to the window's registered object and answers its result; 0 for a window
// without one.
LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
