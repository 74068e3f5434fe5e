// The stretch between stops is found on the text as the control holds it: CR LF line ends count as
// one stop, and the caret just after a stop belongs to the stretch that follows it.
#include "utils/caretselection.h"
#include "utils/windowcalls.h"

#include <cstring>
#include <string>

#include "user/controls.h"

namespace {

bool IsStop(char c, LPCSTR stops) {
  return c != '\0' && std::strchr(stops, c) != nullptr;
}

// Line feeds stand for whole line ends: a carriage return goes with them.
bool IsStopAt(LPCSTR text, int length, int i, LPCSTR stops) {
  const char c = text[i];
  if (c == '\r' && IsStop('\n', stops)) return i + 1 < length && text[i + 1] == '\n';
  return IsStop(c, stops);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void FindStretchAround(LPCSTR text, int length, int at, LPCSTR stops, int* start, int* end) {
  if (at < 0) at = 0;
  if (at > length) at = length;
  int s = at;
  while (s > 0 && !IsStopAt(text, length, s - 1, stops)) --s;
  while (s < length && IsBlank(text[s])) ++s;
  int e = at > s ? at : s;
  while (e < length && !IsStopAt(text, length, e, stops)) ++e;
  // A full stop ends its sentence and is part of it; a line end is not.
  if (e < length && text[e] != '\r' && text[e] != '\n') ++e;
  *start = s;
  *end = e;
}

void SelectWordAtCaret(HWND edit, LPCSTR stops) {
  if (!edit || !stops) return;
  const WindowCalls& windows = InstalledWindowCalls();
  const int length = windows.getWindowTextLength(edit);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  windows.getWindowText(edit, text.data(), length + 1);
  DWORD caret = 0;
  windows.sendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  int start = 0;
  int end = 0;
  FindStretchAround(text.c_str(), length, static_cast<int>(caret), stops, &start, &end);
  windows.sendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
}
