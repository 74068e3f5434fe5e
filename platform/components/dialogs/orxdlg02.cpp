#include "platform/components/dialogs/orxdlg02.h"

#include <string>

namespace {

struct State {
  HINSTANCE host = nullptr;
  bool initialised = false;
  HWND helpReceiver = nullptr;
  UINT helpMessage = 0;
  WPARAM helpCommand = 0;
  std::string className;
  const void* classRecord = nullptr;
  HMODULE iconLibrary = nullptr;
};

State& Dlg() {
  static State state;
  return state;
}

BOOL Init(HINSTANCE host) {
  Dlg().host = host;
  Dlg().initialised = true;
  return TRUE;
}

void Exit() {
  Dlg() = State{};
}

BOOL Register(HWND window, UINT message, WPARAM wParam, LPARAM) {
  Dlg().helpReceiver = window;
  Dlg().helpMessage = message;
  Dlg().helpCommand = wParam;
  return TRUE;
}

BOOL Setup(WORD, WORD, WORD) {
  return TRUE;
}

LRESULT Notify(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

BOOL ClassName(LPCSTR name) {
  Dlg().className = name ? name : "";
  return TRUE;
}

BOOL IconLibrary(HMODULE library, WORD) {
  Dlg().iconLibrary = library;
  return TRUE;
}

BOOL ClassRecord(const void* record) {
  Dlg().classRecord = record;
  return TRUE;
}

LRESULT Spare(WPARAM, LPARAM) {
  return 0;
}

template <typename F>
OrxEntry Entry(F f) {
  return reinterpret_cast<OrxEntry>(f);
}

}  // namespace

OrxEntry OrxDlg02Entry(WORD ordinal) {
  switch (ordinal) {
    case 100:
      return Entry<DlgInitProc>(Init);
    case 101:
      return Entry<DlgExitProc>(Exit);
    case 102:
      return Entry<DlgRegisterProc>(Register);
    case 103:
      return Entry<DlgSetupProc>(Setup);
    case 105:
    case 107:
      return Entry<DlgNotifyProc>(Notify);
    case 106:
      return Entry<DlgClassNameProc>(ClassName);
    case 108:
      return Entry<DlgIconLibraryProc>(IconLibrary);
    case 109:
      return Entry<DlgClassRecordProc>(ClassRecord);
    case 104:
    case 110:
      return Entry<DlgSpareProc>(Spare);
    default:
      return nullptr;
  }
}

BOOL DlgIsInitialised() {
  return Dlg().initialised;
}

HWND DlgHelpReceiver() {
  return Dlg().helpReceiver;
}
