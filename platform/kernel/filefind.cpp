// Directory scans with DOS wildcards. A scan's matches are listed when it starts and kept in a small
// table; the caller's find record holds the scan's number and its position, so any number of records
// can scan at once, and a record left unfinished only holds a table entry until newer scans need it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "file_private.h"
#include "kernel/codepage.h"

using namespace velq_file;

namespace {

constexpr BYTE kMagic[2] = {'V', 'F'};
constexpr size_t kMaxScans = 64;

struct Entry {
  BYTE attribute;
  WORD time;
  WORD date;
  DWORD size;
  std::string name;  // ANSI
};

struct Scan {
  DWORD id = 0;  // 0: free
  DWORD lastUse = 0;
  std::vector<Entry> entries;
};

struct ScanTable {
  std::mutex mutex;
  std::vector<Scan> scans = std::vector<Scan>(kMaxScans);
  DWORD nextId = 1;
  DWORD clock = 0;
};

ScanTable& Scans() {
  static ScanTable table;
  return table;
}

bool HasWildcards(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

bool MatchFrom(const char* p, const char* n) {
  for (; *p != '\0'; ++p, ++n) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      for (const char* rest = n;; ++rest) {
        if (MatchFrom(p + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*n == '\0') return false;
    if (*p != '?' && AnsiUpperChar(*p) != AnsiUpperChar(*n)) return false;
  }
  return *n == '\0';
}

// DOS matching: a trailing ".*" also accepts a name without a dot, and a trailing "." asks for one.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (MatchFrom(pattern.c_str(), name.c_str())) return true;
  size_t n = pattern.size();
  if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos) {
    return MatchFrom(pattern.substr(0, n - 2).c_str(), name.c_str());
  }
  if (n >= 1 && pattern[n - 1] == '.' && name.find('.') == std::string::npos) {
    return MatchFrom(pattern.substr(0, n - 1).c_str(), name.c_str());
  }
  return false;
}

// Describes one entry; FALSE for entries a scan never shows (vanished, devices, sockets).
bool Describe(const std::string& path, const std::string& ansiName, Entry* entry) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) return false;
  entry->attribute = folder ? ATTR_DIRECTORY : ATTR_ARCHIVE;
  if ((st.st_mode & 0222) == 0) entry->attribute |= ATTR_READONLY;
  if (ansiName[0] == '.' && ansiName != "." && ansiName != "..") entry->attribute |= ATTR_HIDDEN;
  UnixTimeToDosDateTime(st.st_mtim.tv_sec, &entry->date, &entry->time);
  entry->size = folder ? 0 : static_cast<DWORD>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  entry->name = ansiName;
  return true;
}

bool Wanted(const Entry& entry, UINT attributes) {
  BYTE special = entry.attribute & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
  return (special & ~attributes) == 0;
}

void WriteEntry(BYTE* record, const Entry& entry) {
  record[kFindAttributeOffset] = entry.attribute;
  WriteLE16(record + kFindTimeOffset, entry.time);
  WriteLE16(record + kFindDateOffset, entry.date);
  WriteLE32(record + kFindSizeOffset, entry.size);
  std::memset(record + kFindNameOffset, 0, kFindNameSize);
  const std::string name = entry.name.substr(0, kFindNameSize - 1);
  std::memcpy(record + kFindNameOffset, name.c_str(), name.size() + 1);
}

// State in bytes 0-20: magic, slot (16-bit), scan id (32-bit), next position (32-bit).
void WriteState(BYTE* record, size_t slot, DWORD id, DWORD position) {
  std::memset(record, 0, kFindAttributeOffset);
  std::memcpy(record, kMagic, 2);
  WriteLE16(record + 2, static_cast<WORD>(slot));
  WriteLE32(record + 4, id);
  WriteLE32(record + 8, position);
}

// `longNames`: keep names that do not fit a find record's 13-byte name field (the file dialogs list
// them; the DOS scans leave them out).
std::vector<Entry> ListMatches(const std::string& folder, const std::string& pattern, UINT attributes,
                               bool longNames) {
  std::vector<Entry> found;
  bool atRoot = folder == "/";
  if (!HasWildcards(pattern)) {
    std::string path;
    std::string full = (folder.empty() ? std::string() : Utf8ToAnsi(folder) + (atRoot ? "" : "/")) + pattern;
    if (ResolveDosPath(full.c_str(), &path) != kDosOk) return found;
    std::string actual = Utf8ToAnsi(std::filesystem::path(path).filename().string());
    Entry entry;
    if (Describe(path, actual.empty() ? pattern : actual, &entry) && Wanted(entry, attributes))
      found.push_back(entry);
    return found;
  }
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    std::string ansi = Utf8ToAnsi(name);
    if (AnsiToUtf8(ansi) != name || (!longNames && ansi.size() >= kFindNameSize)) continue;
    if (atRoot && (ansi == "." || ansi == "..")) continue;
    if (!MatchesPattern(pattern, ansi)) continue;
    Entry entry;
    std::string path = folder;
    if (!folder.empty() && !atRoot) path += '/';
    path += name;
    if (Describe(path, ansi, &entry) && Wanted(entry, attributes)) found.push_back(entry);
  }
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return found;
}

// The matches of a pattern as DosFindFirstEntry reads it: 0, or the DOS error.
UINT ListPattern(LPCSTR pattern, UINT attributes, bool longNames, std::vector<Entry>* found) {
  std::string text = pattern;
  size_t cut = text.find_last_of("\\/:");
  std::string folderName = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
  std::string leaf = cut == std::string::npos ? text : text.substr(cut + 1);
  if (leaf.empty()) return Fail(kDosNoMoreFiles);
  if (HasWildcards(folderName)) return Fail(kDosPathNotFound);
  std::string folder;
  if (!folderName.empty()) {
    if (UINT error = ResolveDosPath(folderName.c_str(), &folder)) return Fail(error);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(kDosPathNotFound);
  }
  if ((attributes & 0xFF) == ATTR_VOLUME) return Fail(kDosNoMoreFiles);
  *found = ListMatches(folder, leaf, attributes, longNames);
  if (found->empty()) return Fail(kDosNoMoreFiles);
  return kDosOk;
}

}  // namespace

UINT DosListEntries(LPCSTR pattern, UINT attributes, std::vector<DosListedEntry>* entries) {
  if (pattern == nullptr || entries == nullptr) return Fail(kDosInvalidParameter);
  entries->clear();
  std::vector<Entry> found;
  if (UINT error = ListPattern(pattern, attributes, true, &found)) return error;
  entries->reserve(found.size());
  for (const Entry& entry : found) entries->push_back({entry.attribute, entry.name});
  return kDosOk;
}

UINT DosFindFirstEntry(LPCSTR pattern, UINT attributes, BYTE* findRecord) {
  if (findRecord == nullptr || pattern == nullptr) return Fail(kDosInvalidParameter);
  std::memset(findRecord, 0, kFindRecordSize);
  std::vector<Entry> found;
  if (UINT error = ListPattern(pattern, attributes, false, &found)) return error;
  WriteEntry(findRecord, found.front());
  if (found.size() == 1) return kDosOk;  // nothing left for a later find-next

  ScanTable& t = Scans();
  std::lock_guard<std::mutex> lock(t.mutex);
  // A free slot, else the one used longest ago.
  size_t slot = 0;
  for (size_t i = 0; i < t.scans.size(); ++i) {
    if (t.scans[i].id == 0) {
      slot = i;
      break;
    }
    if (t.scans[i].lastUse < t.scans[slot].lastUse) slot = i;
  }
  Scan& scan = t.scans[slot];
  scan.id = t.nextId++;
  if (t.nextId == 0) t.nextId = 1;
  scan.lastUse = ++t.clock;
  scan.entries = std::move(found);
  WriteState(findRecord, slot, scan.id, 1);
  return kDosOk;
}

UINT DosFindNextEntry(BYTE* findRecord) {
  if (findRecord == nullptr) return Fail(kDosInvalidParameter);
  if (std::memcmp(findRecord, kMagic, 2) != 0) return Fail(kDosNoMoreFiles);
  size_t slot = ReadLE16(findRecord + 2);
  DWORD id = ReadLE32(findRecord + 4);
  DWORD position = ReadLE32(findRecord + 8);
  ScanTable& t = Scans();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (slot >= t.scans.size() || id == 0 || t.scans[slot].id != id) return Fail(kDosNoMoreFiles);
  Scan& scan = t.scans[slot];
  if (position >= scan.entries.size()) {
    std::memset(findRecord, 0, 2);
    return Fail(kDosNoMoreFiles);
  }
  WriteEntry(findRecord, scan.entries[position]);
  scan.lastUse = ++t.clock;
  if (position + 1 >= scan.entries.size()) {
    // The last entry: the slot is free for other scans.
    scan.id = 0;
    scan.entries.clear();
    std::memset(findRecord, 0, 2);
  } else {
    WriteLE32(findRecord + 8, position + 1);
  }
  return kDosOk;
}
