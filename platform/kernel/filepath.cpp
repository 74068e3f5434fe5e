// DOS-style names: resolution to system names without regard to case, and the extended error.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "file_private.h"
#include "kernel/codepage.h"

namespace {

std::atomic<UINT> lastError{0};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

UINT GetLastDosError() {
  return lastError.load();
}

void SetLastDosError(UINT error) {
  lastError.store(error);
}

UINT DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENOTEMPTY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosOutOfMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case EBUSY:
      return kDosSharingViolation;
    case EAGAIN:
    case EDEADLK:
      return kDosLockViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskFull;
    case EEXIST:
      return kDosFileExists;
    case EINVAL:
      return kDosInvalidParameter;
    default:
      return kDosGeneralFailure;
  }
}

namespace {

// Steps over one character of the text, a double-byte character whole, so that a trail byte equal
// to '\' never splits a name.
size_t StepCharacter(const std::string& text, size_t at) {
  return at + (IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1);
}

// The system path of the text's components; with lookUp, a component that does not exist as given
// takes the name its folder holds without regard to case. *count gets the number of components.
std::string JoinComponents(const std::string& text, bool absolute, bool lookUp, size_t* count) {
  std::string path = absolute ? "/" : "";
  *count = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) end = StepCharacter(text, end);
    std::string component = text.substr(i, end - i);
    i = end;
    std::string folder = path;
    if ((*count)++ > 0 && path.back() != '/') path += '/';
    std::string given = AnsiToUtf8(component);
    std::string chosen = given;
    if (lookUp && component != "." && component != ".." && !Exists(path + given)) {
      std::string found = velq_file::FindEntryIgnoringCase(folder, component);
      if (!found.empty()) chosen = found;
    }
    path += chosen;
  }
  return path;
}

// Where the folder of the text's last part exists as given, the path with only that part looked for
// without regard to case: the usual miss (a file named in another case, or not there at all) costs
// one look at the folder rather than one at each folder on the way. False when the last part is no
// name or its folder must itself be looked for part by part.
bool JoinWithLastLookedUp(const std::string& text, bool absolute, std::string* path, size_t* count,
                          bool* folderFound, bool* entryFound) {
  size_t leafStart = 0;
  for (size_t at = 0; at < text.size(); at = StepCharacter(text, at)) {
    if (IsSeparator(text[at])) leafStart = at + 1;
  }
  const std::string leaf = text.substr(leafStart);
  if (leaf.empty() || leaf == "." || leaf == "..") return false;
  size_t folderCount = 0;
  std::string folder = JoinComponents(text.substr(0, leafStart), absolute, false, &folderCount);
  // The look in the folder tells whether it is there as given.
  bool listed = false;
  const std::string found = velq_file::FindEntryIgnoringCase(folder, leaf, &listed);
  if (folderCount > 0 && !listed) return false;
  *folderFound = listed;
  *entryFound = !found.empty();
  *path = folder;
  if (folderCount > 0 && path->back() != '/') *path += '/';
  *path += found.empty() ? AnsiToUtf8(leaf) : found;
  *count = folderCount + 1;
  return true;
}

// Whether the text is its system path as it stands: characters that are their own UTF-8, its parts
// split by single '/', and no '/' at its end (what joining its parts would give back unchanged).
bool IsPlainSystemPath(const std::string& text) {
  if (text.empty() || text.back() == '/') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' || (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/')) return false;
  }
  return AnsiToUtf8(text) == text;
}

}  // namespace

namespace velq_file {

UINT DosPathOf(LPCSTR name, bool lookUp, std::string* systemPath, bool missing, bool* folderFound,
               bool* entryFound) {
  systemPath->clear();
  bool ignoredFolder = false;
  bool ignoredEntry = false;
  bool& found = folderFound != nullptr ? *folderFound : ignoredFolder;
  bool& entry = entryFound != nullptr ? *entryFound : ignoredEntry;
  found = false;
  entry = false;
  if (name == nullptr || *name == '\0') return kDosFileNotFound;
  std::string text = name;
  if (text.size() >= 2 && text[1] == ':') {
    if (AnsiUpperChar(text[0]) != 'C') return kDosInvalidDrive;
    text.erase(0, 2);
    if (text.empty()) text = ".";
  }
  if (!lookUp && IsPlainSystemPath(text)) {
    *systemPath = std::move(text);
    return kDosOk;
  }
  bool absolute = IsSeparator(text[0]);
  bool trailing = false;
  for (size_t at = 0; at < text.size(); at = StepCharacter(text, at)) trailing = IsSeparator(text[at]);
  // A path that exists as given has every folder on its way as given too: one look at the whole
  // spares a look at each part.
  size_t count = 0;
  std::string path = JoinComponents(text, absolute, false, &count);
  if (lookUp && count > 0 && (missing || !Exists(path)) &&
      !JoinWithLastLookedUp(text, absolute, &path, &count, &found, &entry))
    path = JoinComponents(text, absolute, true, &count);
  if (count == 0 && !absolute) path = ".";
  if (trailing && count > 0) path += '/';
  *systemPath = path;
  return kDosOk;
}

}  // namespace velq_file

UINT ResolveDosPath(LPCSTR name, std::string* systemPath) {
  return velq_file::DosPathOf(name, true, systemPath);
}

UINT ResolveDosPathStatus(LPCSTR name, std::string* systemPath, struct stat* status, bool* exists) {
  *exists = false;
  std::string given;
  if (UINT error = velq_file::DosPathOf(name, false, &given)) return error;
  if (stat(given.c_str(), status) == 0) {
    *systemPath = std::move(given);
    *exists = true;
    return kDosOk;
  }
  const bool missing = errno == ENOENT;
  if (UINT error = velq_file::DosPathOf(name, true, systemPath, missing)) return error;
  *exists = *systemPath != given && stat(systemPath->c_str(), status) == 0;
  return kDosOk;
}

std::string DosFormOfSystemName(const std::string& systemName) {
  std::string dos = "c:";
  for (char c : systemName) dos += c == '/' ? '\\' : c;
  if (dos.size() == 2) dos += '\\';
  return dos;
}

UINT GetFullDosName(LPCSTR name, std::string* full) {
  std::string system;
  if (UINT error = ResolveDosPath(name, &system)) return error;
  std::string normal = velq_file::AbsoluteName(system);
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  *full = DosFormOfSystemName(Utf8ToAnsi(normal));
  return kDosOk;
}

namespace velq_file {

UINT Fail(UINT error) {
  SetLastDosError(error);
  return error;
}

UINT FailForPath(int error, const std::string& systemPath) {
  UINT code = DosErrorFromErrno(error);
  if (code == kDosFileNotFound) {
    std::string folder = std::filesystem::path(systemPath).parent_path().string();
    struct stat st;
    if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) code = kDosPathNotFound;
  }
  return Fail(code);
}

std::string AbsoluteName(const std::string& systemPath) {
  std::filesystem::path p(systemPath);
  if (p.is_relative()) {
    std::error_code ignored;
    p = std::filesystem::current_path(ignored) / p;
  }
  std::string result = p.lexically_normal().string();
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string TempDirectory() {
  // The name must leave room for "/~PPPNNNN.TMP" in an OpenFile record: callers open and delete
  // their temporary files through OpenFile, and a deeper folder would make every such open fail.
  constexpr size_t kLongest = OFS_MAXPATHNAME - 1 - 13;
  const char* env = std::getenv("TMPDIR");
  if (env != nullptr && *env != '\0') {
    std::string dir = AbsoluteName(env);
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Utf8ToAnsi(dir).size() <= kLongest) return dir;
  }
  return "/tmp";
}

}  // namespace velq_file
