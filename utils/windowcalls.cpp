#include "utils/windowcalls.h"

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
const WindowCalls* g_calls = nullptr;

}  // namespace

const WindowCalls* SetWindowCalls(const WindowCalls* calls) {
  const WindowCalls* previous = g_calls;
  g_calls = calls;
  return previous;
}

const WindowCalls& InstalledWindowCalls() {
  return g_calls != nullptr ? *g_calls : kNone;
}
