#include "utils/windowcalls.h"

#include "utils/installed.h"
#include "utils/message.h"

namespace {

int NoMessageBox(HWND, LPCSTR, LPCSTR, UINT style) {
  return MessageEscapeAnswer(style);
}
BOOL NoBeep(UINT) {
  return FALSE;
}
HWND NoWindow() {
  return nullptr;
}
HWND NoFocus(HWND) {
  return nullptr;
}
BOOL NotAWindow(HWND) {
  return FALSE;
}
HANDLE NoProp(HWND, LPCSTR) {
  return nullptr;
}
BOOL NoSetProp(HWND, LPCSTR, HANDLE) {
  return FALSE;
}
LRESULT NoSend(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}
BOOL NoPost(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
int NoMapping(HWND, HWND, POINT*, UINT) {
  return 0;
}
int NoText(HWND, LPSTR buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return 0;
}
int NoTextLength(HWND) {
  return 0;
}

constexpr WindowCalls kNone = {NoMessageBox, NoBeep,    NoWindow,  NoWindow,     NoFocus,
                               NotAWindow,   NoProp,    NoSetProp, NoProp,       NoSend,
                               NoPost,       NoMapping, NoText,    NoTextLength, NoWindow};
Installed<const WindowCalls> g_calls(&kNone);

}  // namespace

const WindowCalls* SetWindowCalls(const WindowCalls* calls) {
  return g_calls.Set(calls);
}

const WindowCalls& InstalledWindowCalls() {
  return *g_calls;
}
