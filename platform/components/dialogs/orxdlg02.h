// The context-help dialog component, bound by ordinal. It keeps the windows that receive help
// requests and the class records and dialog class names its host registers; it draws nothing itself.
#pragma once

#include "wintypes.h"

using DlgInitProc = BOOL (*)(HINSTANCE host);                                                // 100
using DlgExitProc = void (*)();                                                              // 101
using DlgRegisterProc = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);   // 102
using DlgSetupProc = BOOL (*)(WORD, WORD, WORD);                                             // 103
using DlgNotifyProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // 105, 107
using DlgClassNameProc = BOOL (*)(LPCSTR name);                                              // 106
using DlgIconLibraryProc = BOOL (*)(HMODULE library, WORD flags);                            // 108
using DlgClassRecordProc = BOOL (*)(const void* record);                                     // 109
using DlgSpareProc = LRESULT (*)(WPARAM, LPARAM);                                            // 104, 110

using OrxEntry = void (*)();
OrxEntry OrxDlg02Entry(WORD ordinal);

// Test support: whether the host initialised the component, and the help receiver it registered.
BOOL DlgIsInitialised();
HWND DlgHelpReceiver();
