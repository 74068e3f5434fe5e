// Names as the file dialogs show and answer them: the DOS form of the kernel's directories, full names
// of what is typed, the parts of a name, and the checks a typed name must pass.
#pragma once

#include <string>
#include <vector>

#include "kernel/file.h"

namespace commdlg {

// The DOS form of a directory the system names in ANSI: "/home/me" -> "c:\home\me", "/" -> "c:\".
std::string DosFormOf(const std::string& systemName);
// The current directory in DOS form; empty when it cannot be read.
std::string CurrentDosDirectory();
// A directory in DOS form and a name in it: "c:\" + "a" -> "c:\a", "c:\x" + "a" -> "c:\x\a".
std::string JoinDosName(const std::string& directory, const std::string& name);

// The full DOS form of a name relative to the current directory, "." and ".." resolved and existing
// components in their case on disk. FALSE for a name on another drive.
bool FullDosName(const std::string& name, std::string* full);

// Where the name part of a path starts: after its last "\", "/" or ":" (double-byte characters are
// stepped whole); 0 when it has none.
size_t FileNameOffset(const std::string& path);
// Where the extension of the name part starts (after its last dot); npos when the name has none.
size_t ExtensionOffset(const std::string& path);

bool HasWildcards(const std::string& text);
// No control character and none of " * ? < > |; a ":" only after a drive letter at the start.
bool IsValidFileName(const std::string& name);
// The text without blanks and tabs at either end.
std::string TrimBlanks(const std::string& text);
// The non-empty parts of a text between separators ("*.A;*.B" with ';'; names with ' ').
std::vector<std::string> SplitOn(const std::string& text, char separator);

// Whether a directory exists.
bool DirectoryExists(const std::string& name);
// An existing plain file: its attributes and its name part as on disk. FALSE for none or a directory.
bool FindPlainFile(const std::string& name, BYTE* attributes, std::string* actualName);

}  // namespace commdlg
