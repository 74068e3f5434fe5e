// Driving the window layer without a person: fake time, injected input, pumping until idle, and the
// hooks that headless message boxes and beeps report to.
#pragma once

#include <string>

#include "user/message.h"

// The fake clock drives GetTickCount, message times and timers alike.
void UserSetFakeClock(bool fake);
void UserAdvanceClock(DWORD ms);

enum UserMouseEvent {
  kMouseMove,
  kMouseLeftDown,
  kMouseLeftUp,
  kMouseRightDown,
  kMouseRightUp,
  kMouseMiddleDown,
  kMouseMiddleUp,
};
// Input in screen coordinates, queued like hardware input and turned into window messages when it
// is retrieved (hit testing, WM_SETCURSOR, activation, double clicks).
void UserInjectMouse(int x, int y, UserMouseEvent event);
// A left-button drag in screen coordinates: a move to the start, the press, steps moves along the
// straight line to the end, the release there.
void UserInjectDrag(POINT from, POINT to, int steps);
void UserInjectKey(UINT vk, bool down);
// A character typed (text input): WM_CHAR to the focus window.
void UserInjectChar(BYTE ch);
// Dispatches (with TranslateMessage) until nothing is queued, nothing needs painting and no timer
// is due. Answers the messages dispatched; stops after `limit` of them (a window that never
// validates would otherwise keep it busy).
int UserPumpUntilIdle(int limit = 100000);

// The answer MessageBox gives; without a hook, the default button.
using UserMessageBoxHook = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void UserSetMessageBoxHook(UserMessageBoxHook hook);
// Texts of the message boxes shown so far ("caption: text"), oldest first.
const std::string* UserMessageBoxLog(int* count);
void UserClearMessageBoxLog();
int UserBeepCount();

// The caret as it stands (owner null when there is none).
struct UserCaretInfo {
  HWND owner;
  POINT pos;
  SIZE size;
  bool visible;  // shown and not hidden
  bool blinkOn;  // currently drawn
};
void UserGetCaretInfo(UserCaretInfo* info);

// PNG of the screen or of a window's rectangle on it.
BOOL UserSaveScreenPNG(const char* path);
BOOL UserSaveWindowPNG(HWND hwnd, const char* path);

// The room a push button's, check box's, radio button's, group box's or text static's text is drawn
// in and the size the text takes there, laid out and measured as the control paints it; FALSE for a
// control that shows no text of its own.
BOOL UserControlTextRoom(HWND control, SIZE* needed, SIZE* room);
