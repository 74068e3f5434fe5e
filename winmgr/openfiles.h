// Opening files by name, the registration database and the database connections, as the frame and
// start-up reach them. Documents cannot be opened yet: every request answers 0 (not opened).
#pragma once

#include "wintypes.h"

// Bits of the wParam of messages 1026 and 1027.
inline constexpr WPARAM kOpenFromSecondInstance = 0x0001;
inline constexpr WPARAM kOpenDroppedFile = 0x0002;
inline constexpr WPARAM kOpenNoRestore = 0x0800;

// Message 1026 (open) or 1027 (print) with its name: 1 when the file was opened.
LRESULT OpenFileByName(UINT message, WPARAM flags, LPCSTR name);
// Command 1050 to 1054.
LRESULT OpenRecentFile(UINT command);
// Logs out every unused connection when 0 is given.
void TrimConnectionList(int all);
// 1 when the file type was registered.
BOOL RegisterDocumentFileType();
void OpenRegistrationDatabase();
void CloseRegistrationDatabase();
// Message 1028: the start-up work after the splash.
void RunStartupWork();
