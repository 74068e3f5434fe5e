// Settings files (INI files) and the settings folder that stands for the Windows directory.
//
// The settings folder is $VELQUIST_HOME when set, else $XDG_CONFIG_HOME/velquist, else
// $HOME/.config/velquist; it is created on the first write. A settings file named without a directory
// lives there; other names are DOS-style paths, resolved as the file layer resolves them. Names are
// found whatever their case; a new file keeps the case it was given. Names and texts are in the ANSI
// code page; files hold the bytes as they are. A new file gets LF line ends; an existing one keeps
// its own (CR LF or LF) for the lines added to it.
//
// Reading follows the documented Windows rules: sections and keys compare without regard to case,
// values are trimmed of surrounding blanks and lose one pair of surrounding quotes (" or '), lines
// starting with ';' are comments. Writing changes only the one line concerned (or appends the key at
// the end of its section) and keeps everything else byte for byte; it replaces the file through a
// temporary file in the same folder, so a failed or interrupted write leaves the old file as it was.
#pragma once

#include <string>

#include "wintypes.h"

// The settings folder as a system path (UTF-8), without a trailing separator.
std::string GetSettingsDirectory();
// The settings folder in the ANSI page: the length copied, or the size needed (terminator included)
// when the buffer is too small.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Reads a value into buffer (at most size - 1 bytes, always terminated) and answers its length. A
// null section lists the section names and a null or empty key the key names of the section, each
// terminated, with an extra terminator at the end; a list cut short answers size - 2.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName);
// Leading digits with an optional sign; a key holding no digits gives 0, an absent or empty one the
// default.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
// A null key deletes the section, a null value the key; the file and section are created as needed.
// FALSE when the file could not be written, or for names and values that cannot be stored in a
// settings line (line breaks; '=' or a leading ';' or '[' in a key; ']' in a section name).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The same on WIN.INI.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// Test hook: the next write fails at the given stage (then the hook is cleared).
enum ProfileWriteStage {
  kProfileWriteOk = 0,
  kProfileWritePartial = 1,  // after part of the temporary file was written
  kProfileWriteSync = 2,     // when the temporary file is flushed to disk
  kProfileWriteRename = 3,   // when the temporary file is to replace the old one
};
void ProfileDebugFailWrite(int stage);
