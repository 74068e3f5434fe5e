// Settings by string id: every key (and every section other than the program's own) is named by a
// string-table entry, and the typed reads and writes go straight to the settings files, so a value
// written by one part is seen at once by every other.
#pragma once

#include "wintypes.h"

// The program's own settings file and the one shared with the maker's other programs.
inline constexpr char kProgramIniFile[] = "VELQUIST.INI";
inline constexpr char kSharedIniFile[] = "ORVEX.INI";

// --- Program section of VELQUIST.INI -------------------------------------------------------------
// The value as an unsigned 16-bit number: a stored "-1" answers 65535 (callers wanting a signed value
// cast it).
WORD ReadIniInt(UINT keyId, WORD defaultValue);
// An absent key answers the default exactly; text that is no number answers 0.
LONG ReadIniLong(UINT keyId, LONG defaultValue);
// The number of characters copied (0 when the key is absent and the default empty).
int ReadIniString(UINT keyId, LPCSTR defaultText, LPSTR buffer, int size);
// Nonzero when the file was written.
BOOL WriteIniInt(UINT keyId, SHORT value);
// Written as "%ld"; nonzero when the file was written.
BOOL WriteIniLong(UINT keyId, LONG value);
void WriteIniString(UINT keyId, LPCSTR text);

// --- Any section of VELQUIST.INI -------------------------------------------------------------------
WORD ReadIniSectionInt(UINT sectionId, UINT keyId, WORD defaultValue);
LONG ReadIniSectionLong(UINT sectionId, UINT keyId, LONG defaultValue);
// Writes an integer setting ("%d") to another section of VELQUIST.INI.
BOOL WriteIniSectionInt(UINT sectionId, UINT keyId, SHORT value);

// --- Icon-bar section of VELQUIST.INI ("BrisqIcons30") -------------------------------------------
WORD ReadIconIniInt(UINT keyId, WORD defaultValue);
LONG ReadIconIniLong(UINT keyId, LONG defaultValue);
void ReadIconIniString(UINT keyId, LPCSTR defaultText, LPSTR buffer, int size);
// Four comma-separated 16-bit fields (left, top, right, bottom): 1 when the fourth was reached; the
// fields read before stay set otherwise, the rest are 0.
BOOL ReadIconIniRect(UINT keyId, RECT* rect);
void WriteIconIniInt(UINT keyId, SHORT value);
void WriteIconIniLong(UINT keyId, LONG value);
void WriteIconIniString(UINT keyId, LPCSTR text);
void WriteIconIniRect(UINT keyId, const RECT* rect);
// The icon-set folder: "IconPath" of "BrisqIcons30", else of "BrisqIcons" with the program folder as
// the default. Answers the buffer.
LPSTR GetIconPath(LPSTR buffer, int size);

// --- Shared ORVEX.INI ------------------------------------------------------------------------------
int GetSharedProfileString(UINT sectionId, UINT keyId, LPCSTR defaultText, LPSTR buffer, int size);
void WriteSharedProfileString(UINT sectionId, UINT keyId, LPCSTR text);

// --- Recent server connections ----------------------------------------------------------------------
// Adds to the combo box (CB_ADDSTRING) the connection text of each "sRecentConnect1".."7" entry whose
// type number matches, in key order, stopping at the first absent or empty key.
void FillRecentConnections(DWORD typeNumber, HWND comboBox);

// Decimal-to-long as the settings read it: blanks and tabs skipped, an optional sign, digits up to
// the first other character; 0 for no digits.
LONG SettingsTextToLong(LPCSTR text);
