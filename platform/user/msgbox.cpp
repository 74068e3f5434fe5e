// Message boxes and beeps without a screen: answers come from a hook, texts and beeps are recorded.
#include <string>
#include <vector>

#include "platform/user/user_private.h"

namespace {

UserMessageBoxHook gHook = nullptr;
std::vector<std::string> gLog;
int gBeeps = 0;

// The default button of the box's button set.
int DefaultAnswer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT set = type & MB_TYPEMASK;
  if (set > 5) set = 0;
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[set][def];
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string entry = caption ? caption : "Error";
  entry += ": ";
  entry += text ? text : "";
  gLog.push_back(entry);
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  int answer = gHook ? gHook(owner, text, caption, type) : DefaultAnswer(type);
  return answer;
}

BOOL MessageBeep(UINT) {
  ++gBeeps;
  return TRUE;
}

void UserSetMessageBoxHook(UserMessageBoxHook hook) {
  gHook = hook;
}

const std::string* UserMessageBoxLog(int* count) {
  if (count) *count = static_cast<int>(gLog.size());
  return gLog.data();
}

void UserClearMessageBoxLog() {
  gLog.clear();
}

int UserBeepCount() {
  return gBeeps;
}
