// The context-help dialog component, bound by ordinal. It keeps the windows that receive help
// requests and the class records and dialog class names its host registers; it draws nothing itself.
#pragma once

#include "wintypes.h"

// The entries' ordinals, each with the type of its procedure.
enum DlgEntryOrdinal : WORD {
  kDlgFirstEntry = 100,
  kDlgInit = 100,             // DlgInitProc
  kDlgExit = 101,             // DlgExitProc
  kDlgRegister = 102,         // DlgRegisterProc: the window that receives help requests
  kDlgSetup = 103,            // DlgSetupProc
  kDlgSpare1 = 104,           // DlgSpareProc
  kDlgColoursChanged = 105,   // DlgNotifyProc
  kDlgClassName = 106,        // DlgClassNameProc
  kDlgSettingsChanged = 107,  // DlgNotifyProc
  kDlgIconLibrary = 108,      // DlgIconLibraryProc
  kDlgClassRecord = 109,      // DlgClassRecordProc
  kDlgSpare2 = 110,           // DlgSpareProc
  kDlgLastEntry = 110,
};

using DlgInitProc = BOOL (*)(HINSTANCE host);
using DlgExitProc = void (*)();
using DlgRegisterProc = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DlgSetupProc = BOOL (*)(WORD, WORD, WORD);
using DlgNotifyProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DlgClassNameProc = BOOL (*)(LPCSTR name);
using DlgIconLibraryProc = BOOL (*)(HMODULE library, WORD flags);
using DlgClassRecordProc = BOOL (*)(const void* record);
using DlgSpareProc = LRESULT (*)(WPARAM, LPARAM);

using OrxEntry = void (*)();
OrxEntry OrxDlg02Entry(WORD ordinal);

// Test support: whether the host initialised the component, and the help receiver it registered.
BOOL DlgIsInitialised();
HWND DlgHelpReceiver();
