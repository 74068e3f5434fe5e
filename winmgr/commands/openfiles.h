// Opening files by name, the recent files, the registration database and the database connections, as
// the frame and start-up reach them. A found file of a known type goes to the documents side, which
// opens it (a database file as a new document) in a view window.
#pragma once

#include "wintypes.h"

struct DatabaseType;

// Bits of the wParam of kOpenFileMessage and kPrintFileMessage.
inline constexpr WPARAM kOpenFromSecondInstance = 0x0001;
inline constexpr WPARAM kOpenDroppedFile = 0x0002;
inline constexpr WPARAM kOpenNoRestore = 0x0800;

// The type that takes the file's extension (the text after the last full stop of the file-name part):
// the 1-based index of the last entry of the table whose kind shares a bit with the mask and whose
// extension list holds it; else -1, -2, ... for the first, second ... extra extension list (ended by
// null); else 0.
SHORT ResolveFileType(LPCSTR name, int typeCount, const DatabaseType* types, const LPCSTR* extraTypes,
                      WORD kindMask);
// kOpenFileMessage or kPrintFileMessage with its name: 1 when the file was opened.
LRESULT OpenFileByName(UINT message, WPARAM flags, LPCSTR name);
// IDM_OPEN: the file the Open dialog chooses opened into a view window; 1 when opened.
LRESULT OpenChosenDocument();
// IDM_FIRST_RECENT_FILE to IDM_LAST_RECENT_FILE.
LRESULT OpenRecentFile(UINT command);
// 1 when the file type was registered.
BOOL RegisterDocumentFileType();
void OpenRegistrationDatabase();
void CloseRegistrationDatabase();
// kStartupWorkMessage: the start-up work after the splash.
void RunStartupWork();
