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
    case kDlgInit:
      return Entry<DlgInitProc>(Init);
    case kDlgExit:
      return Entry<DlgExitProc>(Exit);
    case kDlgRegister:
      return Entry<DlgRegisterProc>(Register);
    case kDlgSetup:
      return Entry<DlgSetupProc>(Setup);
    case kDlgColoursChanged:
    case kDlgSettingsChanged:
      return Entry<DlgNotifyProc>(Notify);
    case kDlgClassName:
      return Entry<DlgClassNameProc>(ClassName);
    case kDlgIconLibrary:
      return Entry<DlgIconLibraryProc>(IconLibrary);
    case kDlgClassRecord:
      return Entry<DlgClassRecordProc>(ClassRecord);
    case kDlgSpare1:
    case kDlgSpare2:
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
