#include "utils/windows/windowservices.h"

#include "classlib/winapp.h"
#include "classlib/wnd.h"
#include "platform/components/dialogs/orxdlg02.h"
#include "platform/components/iconbar/orxicn05.h"
#include "platform/components/proptile/orxibx02.h"
#include "platform/components/statusbar/orxsb04.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "utils/components.h"
#include "utils/windowcalls.h"

namespace {

HWND MainFrameWindow() {
  CWnd* frame = AfxGetMainWnd();
  return frame != nullptr ? frame->m_hWnd : nullptr;
}

constexpr WindowCalls kUserCalls = {MessageBox,      MessageBeep,
                                    GetActiveWindow, GetFocus,
                                    SetFocus,        IsWindow,
                                    GetProp,         SetProp,
                                    RemoveProp,      SendMessage,
                                    PostMessage,     MapWindowPoints,
                                    GetWindowText,   GetWindowTextLength,
                                    MainFrameWindow};

// Loading the library is the program's start as far as the common services are concerned.
[[maybe_unused]] const bool kInstalledAtLoad = (InstallWindowServices(), true);

}  // namespace

void InstallWindowServices() {
  static bool registered = false;
  SetWindowCalls(&kUserCalls);
  if (registered) return;
  registered = true;
  RegisterBuiltinComponent("orxicn05.dll", OrxIcn05Entry);
  RegisterBuiltinComponent("orxbub01.dll", OrxBub01Entry);
  RegisterBuiltinComponent("orxsb04.dll", OrxSb04Entry);
  RegisterBuiltinComponent("orxdlg02.dll", OrxDlg02Entry);
  // The panel's ordinal 1 is its command entry, not a start-up routine.
  RegisterBuiltinComponent("orxibx02.dll", OrxIbx02Entry, nullptr, false);
  RegisterBuiltinComponent("velqsttx.dll", TextControlEntryByOrdinal, TextControlEntryByName);
}
