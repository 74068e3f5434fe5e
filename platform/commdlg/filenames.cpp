// Names as the file dialogs show and answer them.
#include "platform/commdlg/filenames.h"

#include <filesystem>
#include <system_error>

#include "kernel/codepage.h"

namespace commdlg {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::string DosFormOf(const std::string& systemName) {
  return DosFormOfSystemName(systemName);
}

std::string CurrentDosDirectory() {
  char buffer[1024];
  if (DosGetCurrentDirectory(buffer, sizeof buffer) != kDosOk) return {};
  return DosFormOf(buffer);
}

std::string JoinDosName(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // Stepped by characters, so that a trail byte equal to '\' never counts as the separator.
  bool endsWithSeparator = FileNameOffset(directory) == directory.size();
  return endsWithSeparator ? directory + name : directory + "\\" + name;
}

bool FullDosName(const std::string& name, std::string* full) {
  if (name.empty()) {
    *full = CurrentDosDirectory();
    return !full->empty();
  }
  return GetFullDosName(name.c_str(), full) == kDosOk;
}

size_t FileNameOffset(const std::string& path) {
  const char* start = path.c_str();
  size_t after = 0;
  for (const char* p = start; *p != '\0'; p = AnsiNext(p)) {
    if (IsSeparator(*p) || *p == ':') after = static_cast<size_t>(p - start) + 1;
  }
  return after;
}

size_t ExtensionOffset(const std::string& path) {
  const char* start = path.c_str();
  size_t dot = std::string::npos;
  for (const char* p = start + FileNameOffset(path); *p != '\0'; p = AnsiNext(p)) {
    if (*p == '.') dot = static_cast<size_t>(p - start);
  }
  return dot == std::string::npos ? dot : dot + 1;
}

bool HasWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

bool IsValidFileName(const std::string& name) {
  if (name.empty() || name.size() >= static_cast<size_t>(kDosMaxPath)) return false;
  const char* start = name.c_str();
  for (const char* p = start; *p != '\0'; p = AnsiNext(p)) {
    auto c = static_cast<unsigned char>(*p);
    if (IsDBCSLeadByte(c)) continue;
    if (c < 0x20) return false;
    switch (c) {
      case '"':
      case '*':
      case '?':
      case '<':
      case '>':
      case '|':
        return false;
      case ':':
        if (p - start != 1 || !IsCharAlpha(name[0])) return false;
        break;
      default:
        break;
    }
  }
  return FileNameOffset(name) < name.size();
}

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    std::string part = TrimBlanks(text.substr(at, end - at));
    if (!part.empty()) parts.push_back(part);
    at = end + 1;
  }
  return parts;
}

bool DirectoryExists(const std::string& name) {
  std::string system;
  if (ResolveDosPath(name.c_str(), &system) != kDosOk) return false;
  std::error_code failed;
  return std::filesystem::is_directory(system, failed);
}

bool FindPlainFile(const std::string& name, BYTE* attributes, std::string* actualName) {
  BYTE record[kFindRecordSize];
  if (DosFindFirstEntry(name.c_str(), ATTR_READONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE, record) !=
      kDosOk)
    return false;
  *attributes = record[kFindAttributeOffset];
  // The find record's name field is cut at 12 bytes; the whole name comes from the resolution.
  std::string system;
  if (ResolveDosPath(name.c_str(), &system) != kDosOk) return false;
  *actualName = Utf8ToAnsi(std::filesystem::path(system).filename().string());
  return true;
}

}  // namespace commdlg
