#include "utils/settings.h"

#include <cstdio>
#include <cstring>

#include "kernel.h"
#include "user/controls.h"
#include "utils/dosfile.h"
#include "utils/resource_ids.h"
#include "utils/windowcalls.h"

#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143
#endif

namespace {

// Section names are cut to 78 characters, key names to 31 (63 for the icon-bar rectangles and writers).
constexpr int kSectionSize = 79;
constexpr int kKeySize = 32;
constexpr int kWideKeySize = 64;
// At most 32 characters of a stored number are looked at.
constexpr int kNumberTextSize = 33;

void LoadName(UINT id, LPSTR buffer, int size) {
  if (LoadString(GetModuleHandle(nullptr), id, buffer, size) == 0) buffer[0] = '\0';
}

struct Names {
  char section[kSectionSize];
  char key[kWideKeySize];
  Names(UINT sectionId, UINT keyId, int keySize) {
    LoadName(sectionId, section, sizeof section);
    LoadName(keyId, key, keySize);
  }
};

WORD ReadInt(UINT sectionId, UINT keyId, WORD defaultValue, int keySize) {
  Names names(sectionId, keyId, keySize);
  // Windows 3.10 and later: the integer profile read, kept to 16 bits.
  return static_cast<WORD>(
      GetPrivateProfileInt(names.section, names.key, static_cast<SHORT>(defaultValue), kProgramIniFile));
}

LONG ReadLong(UINT sectionId, UINT keyId, LONG defaultValue, int keySize) {
  Names names(sectionId, keyId, keySize);
  char defaultText[16];
  std::snprintf(defaultText, sizeof defaultText, "%ld", static_cast<long>(defaultValue));
  char text[kNumberTextSize];
  GetPrivateProfileString(names.section, names.key, defaultText, text, sizeof text, kProgramIniFile);
  return SettingsTextToLong(text);
}

BOOL WriteText(UINT sectionId, UINT keyId, LPCSTR text, int keySize) {
  Names names(sectionId, keyId, keySize);
  return WritePrivateProfileString(names.section, names.key, text, kProgramIniFile);
}

// 16-bit values written with "%d" read the same as with "%ld", so one writer serves both widths.
BOOL WriteNumber(UINT sectionId, UINT keyId, LONG value, int keySize) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return WriteText(sectionId, keyId, text, keySize);
}

int ReadText(UINT sectionId, UINT keyId, LPCSTR defaultText, LPSTR buffer, int size, LPCSTR fileName) {
  Names names(sectionId, keyId, kKeySize);
  return GetPrivateProfileString(names.section, names.key, defaultText ? defaultText : "", buffer, size,
                                 fileName);
}

}  // namespace

LONG SettingsTextToLong(LPCSTR text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  DWORD value = 0;  // wraps like the 32-bit conversion rather than overflowing
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<DWORD>(*text - '0');
  return static_cast<LONG>(negative ? 0u - value : value);
}

WORD ReadIniInt(UINT keyId, WORD defaultValue) {
  return ReadInt(IDS_INI_SECTION, keyId, defaultValue, kKeySize);
}

LONG ReadIniLong(UINT keyId, LONG defaultValue) {
  return ReadLong(IDS_INI_SECTION, keyId, defaultValue, kKeySize);
}

int ReadIniString(UINT keyId, LPCSTR defaultText, LPSTR buffer, int size) {
  return ReadText(IDS_INI_SECTION, keyId, defaultText, buffer, size, kProgramIniFile);
}

BOOL WriteIniInt(UINT keyId, SHORT value) {
  return WriteNumber(IDS_INI_SECTION, keyId, value, kKeySize);
}

BOOL WriteIniLong(UINT keyId, LONG value) {
  return WriteNumber(IDS_INI_SECTION, keyId, value, kKeySize);
}

void WriteIniString(UINT keyId, LPCSTR text) {
  WriteText(IDS_INI_SECTION, keyId, text, kKeySize);
}

WORD ReadIniSectionInt(UINT sectionId, UINT keyId, WORD defaultValue) {
  return ReadInt(sectionId, keyId, defaultValue, kKeySize);
}

LONG ReadIniSectionLong(UINT sectionId, UINT keyId, LONG defaultValue) {
  return ReadLong(sectionId, keyId, defaultValue, kKeySize);
}

BOOL WriteIniSectionInt(UINT sectionId, UINT keyId, SHORT value) {
  return WriteNumber(sectionId, keyId, value, kKeySize);
}

WORD ReadIconIniInt(UINT keyId, WORD defaultValue) {
  return ReadInt(IDS_ICON_SECTION, keyId, defaultValue, kKeySize);
}

LONG ReadIconIniLong(UINT keyId, LONG defaultValue) {
  return ReadLong(IDS_ICON_SECTION, keyId, defaultValue, kKeySize);
}

void ReadIconIniString(UINT keyId, LPCSTR defaultText, LPSTR buffer, int size) {
  ReadText(IDS_ICON_SECTION, keyId, defaultText, buffer, size, kProgramIniFile);
}

BOOL ReadIconIniRect(UINT keyId, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  Names names(IDS_ICON_SECTION, keyId, kWideKeySize);
  char text[60];
  if (GetPrivateProfileString(names.section, names.key, "", text, sizeof text, kProgramIniFile) == 0)
    return 0;
  LONG* fields[4] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
  LPCSTR field = text;
  for (int i = 0; i < 3; ++i) {
    LPCSTR comma = std::strchr(field, ',');
    if (!comma) return 0;
    *fields[i] = static_cast<SHORT>(SettingsTextToLong(field));
    field = comma + 1;
  }
  *fields[3] = static_cast<SHORT>(SettingsTextToLong(field));
  return 1;
}

void WriteIconIniInt(UINT keyId, SHORT value) {
  WriteNumber(IDS_ICON_SECTION, keyId, value, kWideKeySize);
}

void WriteIconIniLong(UINT keyId, LONG value) {
  WriteNumber(IDS_ICON_SECTION, keyId, value, kWideKeySize);
}

void WriteIconIniString(UINT keyId, LPCSTR text) {
  WriteText(IDS_ICON_SECTION, keyId, text, kWideKeySize);
}

void WriteIconIniRect(UINT keyId, const RECT* rect) {
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(rect->left), static_cast<int>(rect->top),
                static_cast<int>(rect->right), static_cast<int>(rect->bottom));
  WriteText(IDS_ICON_SECTION, keyId, text, kWideKeySize);
}

LPSTR GetIconPath(LPSTR buffer, int size) {
  ReadIconIniString(IDS_KEY_ICON_PATH, "", buffer, size);
  if (buffer[0] == '\0') {
    char programDirectory[260];
    GetProgramDirectory(programDirectory, sizeof programDirectory);
    ReadText(IDS_ICON_SECTION_OLD, IDS_KEY_ICON_PATH, programDirectory, buffer, size, kProgramIniFile);
  }
  return buffer;
}

int GetSharedProfileString(UINT sectionId, UINT keyId, LPCSTR defaultText, LPSTR buffer, int size) {
  return ReadText(sectionId, keyId, defaultText, buffer, size, kSharedIniFile);
}

void WriteSharedProfileString(UINT sectionId, UINT keyId, LPCSTR text) {
  Names names(sectionId, keyId, kKeySize);
  WritePrivateProfileString(names.section, names.key, text, kSharedIniFile);
}

void FillRecentConnections(DWORD typeNumber, HWND comboBox) {
  for (UINT key = IDS_KEY_RECENT_CONNECT1; key <= IDS_KEY_RECENT_CONNECT7; ++key) {
    char value[256];
    if (ReadIniString(key, "", value, sizeof value) == 0) return;
    unsigned long number = 0;
    char connection[256];
    if (std::sscanf(value, "%lu %255s", &number, connection) != 2) continue;
    if (static_cast<DWORD>(number) == typeNumber)
      InstalledWindowCalls().sendMessage(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(connection));
  }
}
