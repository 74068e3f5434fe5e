// Settings files. A file is read whole and split into classified lines that keep their byte offsets,
// so an edit can splice the one line it changes into the original text. Parsed files are cached by
// path and checked against the file's identity, size and times on every use; a file modified within
// the last few seconds is never cached, because a second change inside the same clock tick would not
// show in its times.
#include "kernel/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/time.h"

namespace {

constexpr size_t kMaxFileSize = 8u << 20;  // larger files are not settings files; left untouched
constexpr time_t kRacySeconds = 3;
constexpr const char* kWinIni = "WIN.INI";

std::atomic<int> gFailStage{kProfileWriteOk};

std::mutex& ProfileMutex() {
  static std::mutex m;
  return m;
}

// ---- text ----

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The offset of c in s stepping over double-byte characters (whose second byte may equal c), or npos.
size_t FindChar(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ++i;
  }
  return std::string_view::npos;
}

bool HasPathPart(std::string_view name) {
  return FindChar(name, '\\') != std::string_view::npos || FindChar(name, '/') != std::string_view::npos ||
         FindChar(name, ':') != std::string_view::npos;
}

// ---- the settings folder and file names ----

std::string EnvironmentText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeDirectory() {
  std::string home = EnvironmentText("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return ".";
}

bool MakeDirectories(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

struct FileTarget {
  std::string directory;  // system path of the folder
  std::string path;       // system path of the file (an existing one found whatever its case)
  bool inSettingsFolder = false;
  // The file's status as the name was resolved, when it was taken then.
  bool statusTaken = false;
  bool exists = false;
  struct stat status {};
};

// A settings file name as the program gives it (ANSI; a bare name, or a DOS-style path) to the
// system path it stands for.
std::optional<FileTarget> ResolveFile(LPCSTR fileName) {
  if (!fileName || !*fileName) return std::nullopt;
  FileTarget t;
  std::string dosName = fileName;
  if (!HasPathPart(fileName)) {
    t.inSettingsFolder = true;
    t.directory = GetSettingsDirectory();
    std::string ansiFolder = Utf8ToAnsi(t.directory);
    // A folder the ANSI page cannot spell is used as it is, and the name then only as given.
    if (AnsiToUtf8(ansiFolder) != t.directory) {
      t.path = t.directory + "/" + AnsiToUtf8(fileName);
      return t;
    }
    dosName = ansiFolder + "/" + dosName;
  }
  if (ResolveDosPathStatus(dosName.c_str(), &t.path, &t.status, &t.exists) != 0) return std::nullopt;
  t.statusTaken = true;
  size_t slash = t.path.find_last_of('/');
  std::string last = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  t.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
  return t;
}

// ---- parsing ----

enum class LineKind { kOther, kBlank, kComment, kSection, kKey };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its content (before CR LF or LF)
  size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, trimmed
  size_t valueBegin = 0;   // key lines: where the value starts (after '=' and blanks)
  std::string_view value;  // key lines: the value, trimmed
};

struct Document {
  std::string text;
  std::vector<Line> lines;
};

void Classify(const std::string& text, Line& line) {
  std::string_view content(text.data() + line.begin, line.end - line.begin);
  std::string_view body = Trim(content);
  if (body.empty()) {
    line.kind = LineKind::kBlank;
  } else if (body[0] == ';') {
    line.kind = LineKind::kComment;
  } else if (body[0] == '[') {
    std::string_view inner = body.substr(1);
    line.kind = LineKind::kSection;
    line.name = Trim(inner.substr(0, FindChar(inner, ']')));
  } else if (size_t eq = FindChar(content, '='); eq != std::string_view::npos) {
    line.name = Trim(content.substr(0, eq));
    if (line.name.empty()) return;
    line.kind = LineKind::kKey;
    size_t v = eq + 1;
    while (v < content.size() && IsBlank(content[v])) ++v;
    line.valueBegin = line.begin + v;
    line.value = Trim(content.substr(v));
  }
}

void Parse(Document& doc) {
  const std::string& text = doc.text;
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    size_t nl = text.find('\n', pos);
    line.next = nl == std::string::npos ? text.size() : nl + 1;
    line.end = nl == std::string::npos ? text.size() : nl;
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    Classify(text, line);
    doc.lines.push_back(line);
    pos = line.next;
  }
}

bool SameName(std::string_view a, std::string_view b) {
  return lstrcmpi(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

// Index of the first header of the section, or -1. Names are looked up trimmed, as they are read.
int FindSection(const Document& doc, std::string_view section) {
  section = Trim(section);
  for (size_t i = 0; i < doc.lines.size(); ++i)
    if (doc.lines[i].kind == LineKind::kSection && SameName(doc.lines[i].name, section))
      return static_cast<int>(i);
  return -1;
}

// One past the last line of the section whose header is at index header.
size_t SectionEnd(const Document& doc, int header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < doc.lines.size() && doc.lines[i].kind != LineKind::kSection) ++i;
  return i;
}

int FindKey(const Document& doc, int header, std::string_view key) {
  if (header < 0) return -1;
  key = Trim(key);
  for (size_t i = header + 1, end = SectionEnd(doc, header); i < end; ++i)
    if (doc.lines[i].kind == LineKind::kKey && SameName(doc.lines[i].name, key)) return static_cast<int>(i);
  return -1;
}

std::string_view WithoutQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// ---- reading files ----

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

Stamp StampOf(const struct stat& st) {
  return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

enum class LoadResult { kMissing, kLoaded, kFailed };

LoadResult LoadFile(const std::string& path, Document& doc, Stamp& stamp) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? LoadResult::kMissing : LoadResult::kFailed;
  struct stat st {};
  LoadResult result = LoadResult::kFailed;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxFileSize) {
    stamp = StampOf(st);
    doc.text.clear();
    char buffer[8192];
    result = LoadResult::kLoaded;
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || doc.text.size() + static_cast<size_t>(n) > kMaxFileSize) {
        result = LoadResult::kFailed;
        break;
      }
      if (n == 0) break;
      doc.text.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (result == LoadResult::kLoaded) Parse(doc);
  return result;
}

struct CacheEntry {
  Stamp stamp;
  std::shared_ptr<const Document> doc;
};

std::map<std::string, CacheEntry>& Cache() {
  static auto* cache = new std::map<std::string, CacheEntry>;
  return *cache;
}

// The parsed file for reading; null when it is missing or cannot be read. Caller holds the mutex.
// A reader gives the file's status as it resolved the name a moment before (null: taken here); a
// writer, whose change must start from the file as it is, never does.
std::shared_ptr<const Document> ReadDocument(const std::string& path, const FileTarget* resolved = nullptr) {
  auto& cache = Cache();
  const bool known = resolved != nullptr && resolved->statusTaken && resolved->path == path;
  if (known && !resolved->exists) {
    cache.erase(path);
    return nullptr;
  }
  struct stat st {};
  auto it = cache.find(path);
  if (it != cache.end()) {
    if (known) st = resolved->status;
    if ((known || stat(path.c_str(), &st) == 0) && StampOf(st) == it->second.stamp) return it->second.doc;
    cache.erase(it);
  }
  auto doc = std::make_shared<Document>();
  Stamp stamp;
  if (LoadFile(path, *doc, stamp) != LoadResult::kLoaded) return nullptr;
  time_t touched = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
  if (touched + kRacySeconds < CacheWallClock()) cache[path] = CacheEntry{stamp, doc};
  return doc;
}

// ---- answering reads ----

int CopyValue(std::string_view value, LPSTR buffer, int size) {
  size_t n = std::min(value.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Names one after another, each terminated, with one more terminator at the end; a list that does
// not fit is cut and still ends with two terminators.
int CopyList(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  std::string all;
  for (std::string_view n : names) {
    all.append(n);
    all.push_back('\0');
  }
  if (all.empty()) all.push_back('\0');  // an empty list is two terminators as well
  if (all.size() + 1 <= static_cast<size_t>(size)) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    return names.empty() ? 0 : static_cast<int>(all.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, all.data(), static_cast<size_t>(size) - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// A name is listed as it is looked up: up to a zero byte in it, which would otherwise split it into
// names that are not there, or end the list early. One that is empty then is not listed.
void AddDistinct(std::vector<std::string_view>& names, std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return;
  for (std::string_view n : names)
    if (SameName(n, name)) return;
  names.push_back(name);
}

std::optional<std::string> LookUp(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  std::optional<FileTarget> target = ResolveFile(fileName);
  if (!target) return std::nullopt;
  std::lock_guard<std::mutex> lock(ProfileMutex());
  std::shared_ptr<const Document> doc = ReadDocument(target->path, &*target);
  if (!doc) return std::nullopt;
  int line = FindKey(*doc, FindSection(*doc, section), key);
  if (line < 0) return std::nullopt;
  return std::string(WithoutQuotes(doc->lines[line].value));
}

// ---- writing ----

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

bool CanStore(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (HasLineBreak(section) || FindChar(section, ']') != std::string_view::npos) return false;
  if (key) {
    std::string_view k = Trim(key);
    if (k.empty() || HasLineBreak(key) || FindChar(key, '=') != std::string_view::npos || k[0] == ';' ||
        k[0] == '[')
      return false;
  }
  return !value || !HasLineBreak(value);
}

std::string LineEnding(const Document& doc) {
  if (!doc.lines.empty() && doc.lines[0].next > doc.lines[0].end + 1) return "\r\n";
  return "\n";
}

// What ends the text's last line before more is added behind it: nothing when it has its line feed,
// the line feed alone behind a bare CR (so that the CR is not taken into the line), else a line end.
std::string LineBreakBefore(std::string_view text, const std::string& eol) {
  if (text.empty() || text.back() == '\n') return std::string();
  return text.back() == '\r' ? "\n" : eol;
}

// The text without the lines marked in drop.
std::string WithoutLines(const Document& doc, const std::vector<bool>& drop) {
  std::string out;
  for (size_t i = 0; i < doc.lines.size(); ++i)
    if (!drop[i]) out.append(doc.text, doc.lines[i].begin, doc.lines[i].next - doc.lines[i].begin);
  return out;
}

// The new text of the file, or nullopt when the write changes nothing.
std::optional<std::string> Edit(const Document& doc, std::string_view section, LPCSTR key, LPCSTR value) {
  int header = FindSection(doc, section);
  const std::string& text = doc.text;
  std::string eol = LineEnding(doc);
  if (!key || !value) {
    // A whole section, or every line of the key (so that a duplicate does not come to light).
    if (header < 0) return std::nullopt;
    std::vector<bool> drop(doc.lines.size());
    bool any = !key;
    for (size_t i = header, end = SectionEnd(doc, header); i < end; ++i) {
      const Line& l = doc.lines[i];
      bool match = !key || (l.kind == LineKind::kKey && SameName(l.name, Trim(key)));
      drop[i] = match;
      any = any || match;
    }
    if (!any) return std::nullopt;
    return WithoutLines(doc, drop);
  }
  std::string entry = std::string(Trim(key)) + "=" + value;
  if (header < 0) {
    std::string out = text + LineBreakBefore(text, eol);
    if (!doc.lines.empty() && doc.lines.back().kind != LineKind::kBlank) out += eol;
    return out + "[" + std::string(Trim(section)) + "]" + eol + entry + eol;
  }
  if (int line = FindKey(doc, header, key); line >= 0) {
    const Line& l = doc.lines[line];
    if (l.value == value) return std::nullopt;
    return text.substr(0, l.valueBegin) + value + text.substr(l.end);
  }
  size_t last = static_cast<size_t>(header);
  for (size_t i = last + 1, end = SectionEnd(doc, header); i < end; ++i)
    if (doc.lines[i].kind != LineKind::kBlank) last = i;
  const Line& after = doc.lines[last];
  std::string insert = LineBreakBefore(std::string_view(text).substr(0, after.next), eol) + entry + eol;
  return text.substr(0, after.next) + insert + text.substr(after.next);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Replaces the file by a complete new one: a temporary file in the same folder, flushed, then
// renamed over the old name, so the name always refers to either the old or the new contents.
bool ReplaceFile(const std::string& path, const std::string& text) {
  std::string real = path;
  struct stat st {};
  mode_t mode = 0644;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return false;
    real = resolved;
    std::free(resolved);
  }
  if (stat(real.c_str(), &st) == 0) mode = st.st_mode & 07777;
  size_t slash = real.find_last_of('/');
  std::string directory = slash == 0 ? "/" : real.substr(0, slash);
  std::string temp = directory + "/." + real.substr(slash + 1) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  int fail = gFailStage.exchange(kProfileWriteOk);
  bool ok = fchmod(fd, mode) == 0;
  if (ok && fail == kProfileWritePartial) {
    WriteAll(fd, text.data(), text.size() / 2);
    ok = false;
  }
  ok = ok && WriteAll(fd, text.data(), text.size());
  ok = ok && fail != kProfileWriteSync && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && fail != kProfileWriteRename && rename(temp.c_str(), real.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

// Serialises read-modify-write cycles on the files of one folder across processes.
class FolderLock {
 public:
  explicit FolderLock(const std::string& directory)
      : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) < 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string GetSettingsDirectory() {
  std::string home = EnvironmentText("VELQUIST_HOME");
  if (!home.empty()) return WithoutTrailingSlash(home);
  std::string config = EnvironmentText("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = WithoutTrailingSlash(HomeDirectory()) + "/.config";
  return WithoutTrailingSlash(config) + "/velquist";
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::string dir = Utf8ToAnsi(GetSettingsDirectory());
  if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName) {
  if (!buffer || size <= 0) return 0;
  if (section && key && *key) {
    std::optional<std::string> value = LookUp(section, key, fileName);
    if (value) return CopyValue(*value, buffer, size);
    std::string_view fallback = defaultText ? defaultText : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    return CopyValue(fallback, buffer, size);
  }
  std::vector<std::string_view> names;
  std::shared_ptr<const Document> doc;
  if (std::optional<FileTarget> target = ResolveFile(fileName)) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    doc = ReadDocument(target->path, &*target);
  }
  if (doc && !section) {
    for (const Line& l : doc->lines)
      if (l.kind == LineKind::kSection) AddDistinct(names, l.name);
  } else if (doc) {
    if (int header = FindSection(*doc, section); header >= 0)
      for (size_t i = header + 1, end = SectionEnd(*doc, header); i < end; ++i)
        if (doc->lines[i].kind == LineKind::kKey) AddDistinct(names, doc->lines[i].name);
  }
  return CopyList(names, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!section || !key || !*key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value = LookUp(section, key, fileName);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  const char* p = value->c_str();
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  UINT n = 0;  // wraps as a 32-bit register would
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<UINT>(*p - '0');
  return negative ? 0u - n : n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  // With nothing named there is nothing held back to flush: every write goes straight to the file.
  if (!section && !key && !value) return TRUE;
  if (!section || !CanStore(section, key, value)) return FALSE;
  if (key && !*key) return FALSE;
  std::optional<FileTarget> target = ResolveFile(fileName);
  if (!target) return FALSE;
  std::lock_guard<std::mutex> lock(ProfileMutex());
  if (target->inSettingsFolder && (key && value) && !MakeDirectories(target->directory)) return FALSE;
  FolderLock folder(target->directory);
  Document doc;
  Stamp stamp;
  if (LoadFile(target->path, doc, stamp) == LoadResult::kFailed) return FALSE;
  std::optional<std::string> text = Edit(doc, section, key, value);
  if (!text) return TRUE;
  Cache().erase(target->path);
  return ReplaceFile(target->path, *text) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, defaultText, buffer, size, kWinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kWinIni);
}

void ProfileDebugFailWrite(int stage) {
  gFailStage.store(stage);
}
