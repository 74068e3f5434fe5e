// Opening and closing built-in tables: the open sequence, the chain of open tables shared by all
// openers of one file, the synchronisation with the companion file and the last-write stamps.
#include "datamgr/builtin/opentable.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/recordmap.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

struct EngineState {
  EngineSharing sharing{0, 0, 0};
  OpenTableRecord* firstOpen = nullptr;
  OpenTableRecord* current = nullptr;
  BYTE* scratch = nullptr;
  WORD scratchSize = 0;
  TablePasswordPrompt prompt = nullptr;
} g_engine;

// Every character of a stored table password is combined with this byte.
constexpr BYTE kTablePasswordMask = 0x5A;
constexpr BYTE kEmptyPasswordLength = 255;

// The table file a name comes to, as a look found it: its system name, and its status when it exists.
struct FoundFile {
  std::string dosName;
  std::string systemPath;
  struct stat status {};
  bool exists = false;
};

// The file OpenTable looked for among the open tables, for the open of it that follows: deciding how
// it is shared asks the system nothing more. Kept for that one open only.
struct FoundForOpen {
  const OpenTableRecord* table = nullptr;
  FoundFile file;
} g_foundForOpen;

BOOL FileIdentity(LPCSTR name, FoundFile* found) {
  found->exists = false;
  if (ResolveDosPathStatus(name, &found->systemPath, &found->status, &found->exists) != 0) {
    found->systemPath.clear();
    return FALSE;
  }
  return found->exists ? TRUE : FALSE;
}

void WithExtension(char* out, LPCSTR path, LPCSTR extension) {
  ReplaceFileExtension(out, path, extension);
}

void SetPathExtension(OpenTableRecord* t, LPCSTR extension) {
  char name[kTablePathSize + 8];
  WithExtension(name, t->path, extension);
  // The name keeps its own spelling of the same extension ("T1.DBF" stays so for ".dbf"): it then
  // names its file as it stands, and no folder is searched for it in another case.
  if (lstrcmpi(name, t->path) == 0) return;
  lstrcpyn(t->path, name, kTablePathSize);
}

BOOL FileExists(LPCSTR name) {
  BYTE find[kFindRecordSize];
  return DosFindFirstEntry(name, 0x27, find) == 0;
}

// The DOS date and time of the file by its directory entry, 0 when it cannot be found.
DWORD FoundFileTime(LPCSTR name) {
  BYTE find[kFindRecordSize];
  if (DosFindFirstEntry(name, 0x27, find) != 0) return 0;
  return (DWORD{ReadLE16(find + kFindDateOffset)} << 16) | ReadLE16(find + kFindTimeOffset);
}

void AddSecond(BYTE* stamp) {
  WORD hourMinute = ReadLE16(stamp + 4);
  WORD second = static_cast<WORD>((ReadLE16(stamp + 6) >> 8) + 1);
  if (second >= 60) {
    second = 0;
    WORD minute = static_cast<WORD>((hourMinute & 0xFF) + 1);
    WORD hour = static_cast<WORD>(hourMinute >> 8);
    if (minute >= 60) {
      minute = 0;
      ++hour;
    }
    hourMinute = static_cast<WORD>((hour << 8) | minute);
  }
  WriteLE16(stamp + 4, hourMinute);
  WriteLE16(stamp + 6, static_cast<WORD>(second << 8));
}

void AddMinute(BYTE* stamp) {
  WORD hourMinute = ReadLE16(stamp + 4);
  WORD minute = static_cast<WORD>((hourMinute & 0xFF) + 1);
  WORD hour = static_cast<WORD>(hourMinute >> 8);
  if (minute >= 60) {
    minute = 0;
    ++hour;
  }
  WriteLE16(stamp + 4, static_cast<WORD>((hour << 8) | minute));
}

SHORT OpenErrorStatus(UINT error, LPCSTR name) {
  switch (error) {
    case kDosTooManyOpenFiles:
      return kTooManyOpenFiles;
    case kDosSharingViolation:
      return FileExists(name) ? kEngineInUse : kEngineNotFound;
    case kDosFileNotFound:
    case kDosPathNotFound:
      return kEngineNotFound;
    default:
      return kEngineOpenFailed;
  }
}

// Reads count bytes from the start of the table file, under a lock of the first locked of them
// when shared.
SHORT ReadHeaderBytes(OpenTableRecord* t, BYTE* buffer, UINT locked, UINT count, UINT* got) {
  if (t->openedShared && LockWithWait(t->dbfHandle, 0, locked) != 0) return kEngineBusy;
  *got = 0;
  SHORT status = ReadAtWithWait(t->dbfHandle, 0, buffer, count, got, TRUE);
  if (t->openedShared) UnlockRegion(t->dbfHandle, 0, locked);
  return status == kEngineNothingDone ? kEngineOk : status;
}

void FreeTableBlocks(OpenTableRecord* t) {
  FreeGlobalBlock(t->fieldEntries);
  FreeGlobalBlock(t->dbfNames);
  FreeGlobalBlock(t->recordImage);
  FreeIndexDescriptors(t);
  t->fieldEntries = nullptr;
  t->dbfNames = nullptr;
  t->recordImage = nullptr;
  t->recordImage2 = nullptr;
  t->outsideIndexState = nullptr;
  t->fieldCount = 0;
}

// Closes every file an unfinished open holds and frees its blocks; the record stays.
void AbandonOpen(OpenTableRecord* t) {
  if (t->companionSlot >= 0) CloseFileSlot(t->companionSlot);
  if (t->memoSlot >= 0) CloseFileSlot(t->memoSlot);
  UnlockIndexGroupArea(t);
  if (t->dbfSlot >= 0) {
    OpenFileSlot* slot = GetFileSlot(t->dbfSlot);
    if (slot != nullptr) std::memset(slot, 0, sizeof *slot);
    t->dbfSlot = -1;
  }
  if (t->companionHandle >= 0) _lclose(t->companionHandle);
  t->companionHandle = HFILE_ERROR;
  if (t->dbfHandle >= 0) _lclose(t->dbfHandle);
  t->dbfHandle = HFILE_ERROR;
  ReleaseTableMap(t);
  FreeTableBlocks(t);
  if (g_engine.current == t) g_engine.current = nullptr;
}

void Unlink(OpenTableRecord* t) {
  for (OpenTableRecord** link = &g_engine.firstOpen; *link != nullptr; link = &(*link)->nextOpenTable) {
    if (*link == t) {
      *link = t->nextOpenTable;
      break;
    }
  }
  t->nextOpenTable = nullptr;
}

SHORT ReopenReadOnly(OpenTableRecord* t) {
  _lclose(t->dbfHandle);
  t->dbfHandle = _lopen(t->path, OF_READ | (t->openedShared ? OF_SHARE_DENY_NONE : OF_SHARE_DENY_WRITE));
  if (t->dbfHandle == HFILE_ERROR) return OpenErrorStatus(GetLastDosError(), t->path);
  t->readOnly = 1;
  return kEngineOk;
}

// A table with passwords opens only for the user who gives one; read-only when it is the read-only
// password. The passwords are compared in their masked form only.
SHORT CheckTablePasswords(OpenTableRecord* t, TableOpenOptions* options) {
  BYTE stored[2 * kPasswordSize];
  if (ReadCompanion(kCxReadOnlyPassword, stored, sizeof stored) != kEngineOk) return kCompanionReadFailed;
  const BYTE* readOnly = stored;
  const BYTE* full = stored + kPasswordSize;
  if (readOnly[0] == 0 && full[0] == 0) return kEngineOk;
  BYTE answer[kPasswordSize] = {};
  SHORT status = g_engine.prompt != nullptr ? g_engine.prompt(t->path, answer) : kOutOfMemory;
  if (status == kEngineOk) {
    BOOL fullMatch = full[0] != 0 && MaskedPasswordsMatch(answer, full);
    BOOL readOnlyMatch = readOnly[0] != 0 && MaskedPasswordsMatch(answer, readOnly);
    if (fullMatch) {
      status = kEngineOk;
    } else if (readOnlyMatch) {
      status = t->readOnly ? kEngineOk : ReopenReadOnly(t);
      options->flags |= kOpenReadOnly;
    } else {
      status = kEngineNoPermission;
    }
  }
  explicit_bzero(answer, sizeof answer);
  explicit_bzero(stored, sizeof stored);
  return status;
}

// The companion's field table against the table's fields: the long names it keeps are taken, and a
// field table that no longer matches is rewritten (its indexes reset) unless the companion is read-only.
SHORT SyncFieldTable(OpenTableRecord* t, const BYTE* header) {
  WORD stored = ReadLE16(header + kCxFieldCount);
  WORD tableAt = ReadLE16(header + kCxFieldTable);
  if (stored > kMaxDbfFields) return kCompanionFieldsUnreadable;
  auto* old = static_cast<BYTE*>(AllocGlobalBlock(90u * stored + 1));
  if (old == nullptr) return kOutOfMemory;
  if (stored > 0 && ReadCompanion(tableAt, old, 90u * stored) != kEngineOk) {
    FreeGlobalBlock(old);
    return kCompanionFieldsUnreadable;
  }
  const BYTE* oldEntries = old;
  const BYTE* oldPerField = old + std::size_t{51} * stored;
  const BYTE* oldNames = old + std::size_t{79} * stored;
  WORD n = t->fieldCount;
  short found[kMaxDbfFields];
  BOOL inPlace = stored == n;
  // The stored entries are decoded once, not once for each of the table's fields.
  FieldEntry storedEntries[kMaxDbfFields];
  for (WORD j = 0; j < stored; ++j)
    LoadFieldEntry(oldEntries + static_cast<std::size_t>(j) * kFieldEntrySize, &storedEntries[j]);
  for (WORD i = 0; i < n; ++i) {
    found[i] = -1;
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
    char fileName[kDbfNameSize + 1] = {};
    std::memcpy(fileName, t->dbfNames + static_cast<std::size_t>(i) * kDbfNameSize, kDbfNameSize);
    for (WORD j = 0; j < stored && found[i] < 0; ++j) {
      const FieldEntry& s = storedEntries[j];
      if (s.type != f.type || s.width != f.width || (f.type == kValueText && s.decimals != f.decimals))
        continue;
      char storedName[kDbfNameSize + 1] = {};
      std::memcpy(storedName, oldNames + static_cast<std::size_t>(j) * kDbfNameSize, kDbfNameSize);
      if (lstrcmpi(storedName, fileName) == 0) found[i] = static_cast<short>(j);
    }
    if (found[i] != static_cast<short>(i)) inPlace = FALSE;
  }
  // The long names the companion keeps for the fields it knows.
  for (WORD i = 0; i < n; ++i) {
    if (found[i] < 0) continue;
    std::memcpy(FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize),
                oldEntries + static_cast<std::size_t>(found[i]) * kFieldEntrySize + 6, kFieldNameSize);
  }
  if (inPlace || t->companionReadOnly) {
    if (!inPlace) t->companionUnusable = 1;
    FreeGlobalBlock(old);
    return kEngineOk;
  }

  // Rewrite the field table (and with it the areas behind it) for the table's fields.
  CompanionAreas areas = CompanionAreasFor(n);
  WORD textUsed = ReadLE16(header + kCxTextUsed);
  if (textUsed > kTextAreaCapacity) textUsed = 0;
  UINT tableSize = areas.slots * kIndexSlotSize + 90u * n;
  UINT size = tableSize + kTextAreaCapacity;
  auto* body = static_cast<BYTE*>(AllocGlobalBlock(size + n * kPerFieldEntrySize));
  if (body == nullptr) {
    FreeGlobalBlock(old);
    return kOutOfMemory;
  }
  BYTE* perField = body + size;
  SHORT status = kEngineOk;
  if (textUsed > 0 && ReadCompanion(ReadLE16(header + kCxTextArea), body + tableSize, textUsed) != kEngineOk)
    status = kCompanionFieldsUnreadable;
  for (WORD i = 0; i < n; ++i) {
    if (found[i] >= 0) {
      std::memcpy(perField + static_cast<std::size_t>(i) * kPerFieldEntrySize,
                  oldPerField + static_cast<std::size_t>(found[i]) * kPerFieldEntrySize, kPerFieldEntrySize);
    } else {
      std::memset(perField + static_cast<std::size_t>(i) * kPerFieldEntrySize, 0xFF, kPerFieldEntrySize);
      char* name = FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize);
      if (!t->textIsAnsi) OemToAnsi(name, name);
    }
  }
  FillCompanionFieldTable(body, areas.slots, perField);
  FreeGlobalBlock(old);
  BYTE newHeader[kCxHeaderSize];
  std::memcpy(newHeader, header, kCxHeaderSize);
  WriteLE16(newHeader + kCxFirstPageBlock, areas.firstPageBlock);
  WriteLE16(newHeader + kCxFieldTable, areas.fieldTable);
  WriteLE16(newHeader + kCxFieldCount, n);
  WriteLE16(newHeader + kCxSlotCount, areas.slots);
  WriteLE16(newHeader + kCxTextArea, areas.textArea);
  WriteLE16(newHeader + kCxTextUsed, textUsed);
  WriteLE16(newHeader + kCxKeyArea, areas.keyArea);
  if (status == kEngineOk && (WriteCompanion(kCxSlotTable, body, size) != kEngineOk ||
                              WriteCompanion(0, newHeader, kCxHeaderSize) != kEngineOk))
    status = kCompanionFieldsUnwritable;
  FreeGlobalBlock(body);
  if (status != kEngineOk) return status;
  t->companionSlotCount = areas.slots;
  status = ResetIndexArea(newHeader);
  return status == kEngineOk ? kEngineOk : kCompanionFieldsUnwritable;
}

}  // namespace

EngineSharing* GetEngineSharing() {
  return &g_engine.sharing;
}

void ResetEngineSharing() {
  g_engine.sharing = EngineSharing{0, g_engine.sharing.checkForeignChanges, 0};
}

void SetTablePasswordPrompt(TablePasswordPrompt prompt) {
  g_engine.prompt = prompt;
}

TablePasswordPrompt GetTablePasswordPrompt() {
  return g_engine.prompt;
}

void MaskTablePassword(LPCSTR typed, BYTE* masked) {
  std::memset(masked, 0, kPasswordSize);
  UINT length = 0;
  while (length < kMaxTablePasswordLength && typed[length] != '\0') {
    masked[1 + length] = static_cast<BYTE>(AnsiUpperChar(typed[length]) ^ kTablePasswordMask);
    ++length;
  }
  masked[0] = static_cast<BYTE>(length == 0 ? kEmptyPasswordLength : length);
}

BOOL MaskedPasswordsMatch(const BYTE* a, const BYTE* b) {
  if (a[0] != b[0]) return FALSE;
  if (a[0] == kEmptyPasswordLength) return TRUE;
  // Every byte is looked at, so a mismatch takes as long wherever it lies.
  BYTE difference = 0;
  for (UINT i = 1; i < kPasswordSize; ++i) {
    BYTE mask = i <= a[0] ? 0xFF : 0x00;
    BYTE left = static_cast<BYTE>(AnsiUpperChar(static_cast<char>(a[i] ^ kTablePasswordMask)));
    BYTE right = static_cast<BYTE>(AnsiUpperChar(static_cast<char>(b[i] ^ kTablePasswordMask)));
    difference = static_cast<BYTE>(difference | ((left ^ right) & mask));
  }
  return difference == 0;
}

void LoadTableOpenOptions(const BYTE* bytes, TableOpenOptions* options) {
  *options = TableOpenOptions{};
  options->flags = ReadLE32(bytes);
  options->type = ReadLE16(bytes + 4);
}

void StoreTableOpenOptions(const TableOpenOptions& options, BOOL opened, BYTE* bytes) {
  WriteLE32(bytes, options.flags);
  if (!opened) return;
  WriteLE16(bytes + 4, options.type);
  WriteLE16(bytes + 6, options.result);
}

SHORT SelectTable(OpenTableRecord* table) {
  g_engine.current = table;
  return kEngineOk;
}

OpenTableRecord* GetCurrentTable() {
  return g_engine.current;
}

void ClearCurrentTable() {
  g_engine.current = nullptr;
}

OpenTableRecord* FirstOpenTable() {
  return g_engine.firstOpen;
}

void EmptyOpenTableChain() {
  g_engine.firstOpen = nullptr;
  g_engine.current = nullptr;
}

BYTE* GetCompanionScratch() {
  return g_engine.scratch;
}

void FreeCompanionScratch() {
  FreeGlobalBlock(g_engine.scratch);
  g_engine.scratch = nullptr;
  g_engine.scratchSize = 0;
}

namespace {

// Whether two file-name parts can name the same file once resolved: resolving changes only the case
// of a name, so plain ASCII names that differ otherwise never can. Other names are left to the
// resolution.
bool MayNameSameFile(LPCSTR a, LPCSTR b) {
  for (; *a && *b; ++a, ++b) {
    const auto x = static_cast<unsigned char>(*a);
    const auto y = static_cast<unsigned char>(*b);
    if (x >= 0x80 || y >= 0x80) return true;
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return *a == *b || static_cast<unsigned char>(*a) >= 0x80 || static_cast<unsigned char>(*b) >= 0x80;
}

}  // namespace

namespace {

OpenTableRecord* FindOpenTableOf(LPCSTR path, FoundFile* found) {
  // A name longer than a table's path names no table open (nor any the engine could open).
  if (std::strlen(path) + 4 >= static_cast<size_t>(kTablePathSize)) return nullptr;
  char name[kTablePathSize + 8];
  WithExtension(name, path, ".DBF");
  found->dosName = name;
  BOOL exists = FileIdentity(name, found);
  const std::uint64_t device = found->status.st_dev;
  const std::uint64_t inode = found->status.st_ino;
  const std::string& resolved = found->systemPath;
  // The identity resolved the name already; only an unresolvable one leaves it empty.
  if (!exists && resolved.empty()) return nullptr;
  LPCSTR part = FindFileNamePart(name);
  for (OpenTableRecord* t = g_engine.firstOpen; t != nullptr; t = t->nextOpenTable) {
    if (exists ? t->fileDevice == device && t->fileInode == inode : FALSE) return t;
    if (!exists) {
      // A name that is not there is an open table's only when that table's file went from under it:
      // only a table of the same file name is resolved to compare, not every table for every name.
      char other[kTablePathSize + 8];
      WithExtension(other, t->path, ".DBF");
      if (!MayNameSameFile(FindFileNamePart(other), part)) continue;
      std::string otherResolved;
      if (ResolveDosPath(other, &otherResolved) == 0 &&
          lstrcmpi(otherResolved.c_str(), resolved.c_str()) == 0)
        return t;
    }
  }
  return nullptr;
}

}  // namespace

OpenTableRecord* FindOpenTable(LPCSTR path) {
  FoundFile found;
  return FindOpenTableOf(path, &found);
}

SHORT OpenTable(DWORD /*databaseType*/, LPCSTR path, OpenTableRecord** table, TableOpenOptions* options,
                HINSTANCE /*instance*/) {
  *table = nullptr;
  // Cut to a table's path it would name another file.
  if (std::strlen(path) + 4 >= static_cast<size_t>(kTablePathSize)) return kEngineNotFound;
  FoundFile found;
  OpenTableRecord* t = FindOpenTableOf(path, &found);
  if (t != nullptr) {
    ++t->openCount;
    t->openOption8 = (options->flags & kOpenAllowConvert) ? 1 : 0;
    options->flags =
        (options->flags & ~DWORD{kOpenReadOnly | kOpenMemoMissing}) | (t->readOnly ? kOpenReadOnly : 0);
  } else {
    t = static_cast<OpenTableRecord*>(AllocGlobalBlock(sizeof(OpenTableRecord)));
    if (t == nullptr) return kOutOfMemory;
    lstrcpyn(t->path, path, kTablePathSize);
    t->openOption8 = (options->flags & kOpenAllowConvert) ? 1 : 0;
    t->tableType = BuiltinTableType(options->type);
    t->temporary = 0;
    g_foundForOpen = FoundForOpen{t, std::move(found)};
    SHORT status = OpenTableFiles(t, options, TRUE);
    g_foundForOpen = FoundForOpen{};
    if (status != kEngineOk) {
      FreeGlobalBlock(t);
      return status;
    }
  }
  return HandOverTable(t, table, options);
}

WORD BuiltinTableType(WORD requested) {
  return requested <= kTableFoxPro ? requested : WORD{kTableDbase3};
}

SHORT HandOverTable(OpenTableRecord* t, OpenTableRecord** table, TableOpenOptions* options) {
  options->type = DatabaseTypeCodeOf(t->tableType);
  options->result = 0;
  *table = t;
  return kEngineOk;
}

namespace {

// Nothing is open yet, so that a failure closes only what this open took.
void ClearFileHandles(OpenTableRecord* t) {
  t->dbfHandle = HFILE_ERROR;
  t->companionHandle = HFILE_ERROR;
  t->memoHandle = HFILE_ERROR;
  t->dbfSlot = -1;
  t->companionSlot = -1;
  t->memoSlot = -1;
  SetPathExtension(t, ".dbf");
}

// Other programs may reach the file when it lies on a network drive, or when local sharing is on:
// then every change is locked and written through. FoxPro tables are never shared.
void DecideSharing(OpenTableRecord* t) {
  const EngineSharing& sharing = g_engine.sharing;
  BOOL shared = t->tableType != kTableFoxPro && sharing.method != kNoSharing;
  if (shared && !(sharing.shareLocal && IsFileSharingLoaded())) {
    // The file as the look among the open tables found it lies in the same folder, on the same file
    // system, under whichever spelling of its extension.
    FoundFile found;
    if (g_foundForOpen.table == t && !g_foundForOpen.file.systemPath.empty()) {
      found = g_foundForOpen.file;
    } else {
      ResolveDosPathStatus(t->path, &found.systemPath, &found.status, &found.exists);
    }
    shared = found.exists ? IsRemoteFileSystem(found.systemPath, found.status)
                          : IsRemoteFileSystem(found.systemPath);
  }
  t->openedShared = shared ? 1 : 0;
  t->lockingActive = t->openedShared;
}

// Opens the file and gives its full name in the Windows character set. A name whose full form an
// OpenFile record cannot hold (a deep folder) opens by its handle call, so that its length alone
// never makes a table that is there "not found".
HFILE OpenNamedTableFile(LPCSTR name, const std::string* resolved, int mode, std::string* fullName,
                         UINT* error) {
  std::string system;
  if (resolved != nullptr) {
    system = *resolved;
  } else if ((*error = ResolveDosPath(name, &system)) != 0) {
    return HFILE_ERROR;
  }
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(system, ignored).lexically_normal().string();
  if (Utf8ToOem(absolute).size() < static_cast<size_t>(OFS_MAXPATHNAME)) {
    OFSTRUCT of{};
    const HFILE file = resolved ? OpenFileResolved(name, *resolved, &of, mode) : OpenFile(name, &of, mode);
    *error = of.nErrCode;
    char ansi[OFS_MAXPATHNAME];
    OemToAnsi(of.szPathName, ansi);
    *fullName = ansi;
    return file;
  }
  const HFILE file = _lopen(name, mode);
  *error = file == HFILE_ERROR ? GetLastDosError() : 0;
  *fullName = Utf8ToAnsi(absolute);
  return file;
}

// Opens the table file, for reading only when that was asked or the file allows no more, and
// takes its full name and its identity, so that another spelling of the name finds this record.
SHORT OpenDbfFile(OpenTableRecord* t, DWORD asked, TableOpenOptions* options) {
  int share = t->openedShared ? OF_SHARE_DENY_NONE : OF_SHARE_DENY_WRITE;
  BOOL readOnly = (asked & kOpenReadOnly) != 0;
  // The name as OpenTable's look found it a moment before is not resolved again.
  const FoundFile& found = g_foundForOpen.file;
  const BOOL known = g_foundForOpen.table == t && found.exists && found.dosName == t->path;
  std::string fullName;
  UINT error = 0;
  HFILE file = OpenNamedTableFile(t->path, known ? &found.systemPath : nullptr,
                                  (readOnly ? OF_READ : OF_READWRITE) | share, &fullName, &error);
  if (file == HFILE_ERROR && error == kDosAccessDenied && !readOnly) {
    readOnly = TRUE;
    file = OpenNamedTableFile(t->path, nullptr, OF_READ | share, &fullName, &error);
  }
  if (file == HFILE_ERROR) return OpenErrorStatus(error, t->path);
  t->dbfHandle = file;
  if (readOnly) {
    options->flags |= kOpenReadOnly;
    t->readOnly = 1;
  }
  lstrcpyn(t->path, fullName.c_str(), kTablePathSize);
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (DosGetFileIdentity(file, &device, &inode) == 0) {
    t->fileDevice = device;
    t->fileInode = inode;
  }
  return kEngineOk;
}

// The table keeps the engine's sharing settings of its open, and starts with no locks and no
// companion.
void KeepSharingSettings(OpenTableRecord* t) {
  const EngineSharing& sharing = g_engine.sharing;
  t->sharingMethod = sharing.method == 1 ? 1 : 0;
  t->checkForeignChanges = sharing.checkForeignChanges;
  t->lockedRecord = 0;
  t->markerBits = 0;
  t->indexGroupAreaLocked = 0;
  t->companionExtension = ".LOO";
}

// The header: its first 16 bytes tell the table's type and whether a memo file belongs to it (one
// that is missing is reported in the options); the whole header then gives the fields, and the byte
// after it whether it ends there. A table no other program reaches is read a page at a time, which
// holds most headers whole; a shared one is read under a lock of its header's bytes alone, so its
// start comes first.
SHORT ReadTableHeader(OpenTableRecord* t, TableOpenOptions* options) {
  constexpr UINT kFirstPage = 4096;
  BYTE page[kFirstPage];
  UINT got = 0;
  const UINT first = t->openedShared ? kDbfHeaderStartSize : kFirstPage;
  SHORT status = ReadHeaderBytes(t, page, first, first, &got);
  DbfHeaderStart head{};
  if (status == kEngineOk) status = ParseDbfHeaderStart(page, got, t->tableType, &head);
  if (status == kEngineOk && head.hasMemoFile) {
    t->tableType = head.tableType;
    char memoName[kTablePathSize + 8];
    WithExtension(memoName, t->path, head.memoIsDbt ? ".dbt" : ".fpt");
    if (!FileExists(memoName)) options->flags |= kOpenMemoMissing;
  }
  DbfFieldLayout layout{};
  if (status == kEngineOk) {
    const UINT wanted = head.headerLength + 1u;
    BYTE* header = got >= wanted ? page : static_cast<BYTE*>(AllocGlobalBlock(wanted));
    if (header == nullptr) {
      status = kOutOfMemory;
    } else {
      if (header != page) status = ReadHeaderBytes(t, header, head.headerLength, wanted, &got);
      if (status == kEngineOk && got < head.headerLength) status = kEngineDamaged;
      if (status == kEngineOk)
        status = ParseDbfFields(header, head.headerLength, head.recordLength, &layout,
                                got > head.headerLength ? header[head.headerLength] : -1);
      if (header != page) FreeGlobalBlock(header);
    }
  }
  if (status != kEngineOk) return status;
  t->fieldCount = layout.fieldCount;
  t->fieldEntries = layout.entries;
  t->dbfNames = layout.dbfNames;
  t->memoryRecordLength = layout.memoryRecordLength;
  t->recordIdSize = kRecordIdSize;
  t->fileRecordLength = layout.fileRecordLength;
  t->hasMemoFields = layout.hasMemoFields ? 1 : 0;
  t->hasUnsupportedFields = layout.hasUnsupportedFields ? 1 : 0;
  t->headerLength = head.headerLength;
  return kEngineOk;
}

// The record count is read when first needed; the two record images and the outside index
// modules' block share one allocation.
SHORT SetUpRecordImages(OpenTableRecord* t, DWORD asked) {
  t->recordCount = kUnknownCount;
  t->recordsAppended = 0;
  t->bufferCount = 0;
  t->indexCount = 0;
  t->countAtBufferStart = kUnknownCount;
  auto* images = static_cast<BYTE*>(AllocGlobalBlock(t->fileRecordLength * 2u + 48));
  if (images == nullptr) return kOutOfMemory;
  t->recordImage = images;
  t->recordImage2 = images + t->fileRecordLength + 1;
  t->outsideIndexState = images + static_cast<std::size_t>(t->fileRecordLength) * 2u + 2;
  static const WORD kOutsideWords[10] = {0, 0, 0, 5, 5, 10, 10, 10, 10, 1};
  for (int w = 0; w < 10; ++w) WriteLE16(t->outsideIndexState + std::ptrdiff_t{2} * w, kOutsideWords[w]);
  std::memset(t->companionLayoutStamp, 0, kStampSize);
  t->companionUnusable = 0;
  t->companionMayBeCreated = (asked & kOpenNoCompanion) ? 0 : 1;
  return kEngineOk;
}

// The companion file brought in step with the table. Without one the field names are taken as DOS
// text; with one, a full open reads its character set and asks for its passwords, and a companion
// open for reading only makes the table read-only too.
SHORT OpenCompanionOfTable(OpenTableRecord* t, TableOpenOptions* options, BOOL full) {
  SHORT status = SyncWithCompanion(FALSE, TRUE);
  if (status == kCompanionUnavailable) {
    t->companionUnusable = 1;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      char* name = FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize);
      OemToAnsi(name, name);
    }
    t->textIsAnsi = 0;
    status = kEngineOk;
  }
  if (status == kEngineOk && full && !t->companionUnusable && t->companionHandle >= 0) {
    BYTE option[4];
    if (ReadCompanion(kCxOptions, option, 4) != kEngineOk)
      status = kCompanionReadFailed;
    else
      t->textIsAnsi = (ReadLE32(option) & 1) ? 1 : 0;
    if (status == kEngineOk) status = CheckTablePasswords(t, options);
  }
  if (status == kEngineOk && !t->companionUnusable && t->companionHandle >= 0 && t->companionReadOnly) {
    options->flags |= kOpenReadOnly;
    t->readOnly = 1;
  }
  return status;
}

// The table file's entry in the table of open files, never taken back while the table is open.
SHORT TakeTableFileSlot(OpenTableRecord* t) {
  SHORT slot = AllocFileSlot();
  if (slot < 0) return slot;
  OpenFileSlot* entry = GetFileSlot(slot);
  entry->kind = kSlotTableFile;
  entry->inUse = 1;
  entry->owner = t;
  entry->handleWord = &t->dbfHandle;
  SelectTable(t);
  t->dbfSlot = slot;
  return kEngineOk;
}

// The companion pages of every open table pass through one scratch buffer: it grows to the largest
// page size.
SHORT GrowCompanionScratch(const OpenTableRecord* t) {
  WORD page = t->branchPageSize > t->leafPageSize ? t->branchPageSize : t->leafPageSize;
  if (page <= g_engine.scratchSize) return kEngineOk;
  void* block = g_engine.scratch;
  if (ResizeGlobalBlock(&block, page) != 0) return kOutOfMemory;
  g_engine.scratch = static_cast<BYTE*>(block);
  g_engine.scratchSize = page;
  return kEngineOk;
}

}  // namespace

SHORT OpenTableFiles(OpenTableRecord* t, TableOpenOptions* options, BOOL full) {
  DWORD asked = options->flags;
  options->flags &= ~DWORD{kOpenReadOnly | kOpenMemoMissing};
  ClearFileHandles(t);
  DecideSharing(t);
  SHORT status = OpenDbfFile(t, asked, options);
  if (status != kEngineOk) return status;
  KeepSharingSettings(t);
  status = ReadTableHeader(t, options);
  if (status == kEngineOk) status = SetUpRecordImages(t, asked);
  if (status != kEngineOk) {
    AbandonOpen(t);
    return status;
  }
  // The companion is synchronised before the table file takes its entry, so that the entry the
  // companion used can serve the table file: 50 tables fit in the table of open files.
  SelectTable(t);
  HoldCompanionStart(t);
  status = OpenCompanionOfTable(t, options, full);
  if (status == kEngineOk) status = TakeTableFileSlot(t);
  // The table that fills the table of open files took its companion's entry: the companion opens
  // again beside it, so that its outside index files are attached like any other table's.
  if (status == kEngineOk && t->companionHandle < 0 && !t->companionUnusable) OpenCompanionFile();
  // An attached outside index file that cannot be opened stays listed for next time.
  if (status == kEngineOk && t->companionHandle >= 0 && !t->companionUnusable) AttachIndexList(nullptr, 0);
  ReleaseCompanionStart();
  if (status == kEngineOk) status = GrowCompanionScratch(t);
  if (status != kEngineOk) {
    AbandonOpen(t);
    return status;
  }
  SetPathExtension(t, ".dbf");
  t->openCount = 1;
  t->nextOpenTable = g_engine.firstOpen;
  g_engine.firstOpen = t;
  return kEngineOk;
}

SHORT SyncWithCompanion(BOOL keepLock, BOOL fullCheck) {
  OpenTableRecord* t = g_engine.current;
  if (t->openedShared && LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;
  SHORT status = OpenCompanionFile();
  BYTE header[kCxHeaderSize];
  if (status == kEngineOk && fullCheck) {
    // The language the keys were ordered for.
    char language[4] = {};
    LanguageCode(language);
    char stored[4] = {};
    status = ReadCompanion(kCxLanguage, stored, 3);
    if (status == kEngineOk && lstrcmpi(stored, language) != 0) {
      status = ResetIndexArea(nullptr);
      if (status == kEngineOk && !t->companionReadOnly) status = WriteCompanion(kCxLanguage, language, 3);
    }
  }
  if (status == kEngineOk) status = ReadCompanion(0, header, kCxHeaderSize);
  if (status == kEngineOk && fullCheck) status = CheckPageStore(header);
  if (status == kEngineOk && std::memcmp(header + kCxIndexSet, t->companionLayoutStamp, kStampSize) != 0) {
    std::memcpy(t->companionLayoutStamp, header + kCxIndexSet, kStampSize);
    status = LoadIndexDirectory();
  }
  if (status == kEngineOk && t->indexCount > 0 && t->checkForeignChanges) {
    BYTE fileStamp[kStampSize];
    MakeStampFromDosTime(DosGetFileTime(t->dbfHandle), fileStamp);
    if (CompareStamps(header + kCxLastWrite, fileStamp) < 0) status = ResetIndexArea(header);
  }
  if (status == kEngineOk && fullCheck) status = SyncFieldTable(t, header);
  if (status != kEngineOk || !keepLock) UnlockIndexGroupArea(t);
  return status;
}

SHORT ReadRecordCount(OpenTableRecord* t, DWORD* count) {
  // Read at their offsets, leaving the handle's position as it was: a count is asked for at every
  // open and before most changes.
  BYTE numbers[8];
  UINT got = 0;
  SHORT status = ReadAtWithWait(t->dbfHandle, 4, numbers, sizeof numbers, &got);
  if (status != kEngineOk) return status == kEngineNothingDone ? kEngineFileError : status;
  DWORD headerCount = ReadLE32(numbers);
  WORD headerLength = ReadLE16(numbers + 4);
  WORD recordLength = ReadLE16(numbers + 6);
  const DWORD end = headerLength + headerCount * DWORD{recordLength};
  const BOOL endKnown = recordLength != 0 && headerCount < 0x7FFFFFFF / recordLength;
  // The two bytes after the counted records: most files end one byte after them, with the end mark,
  // and that one read then tells the file's size too.
  BYTE after2[2] = {};
  UINT afterGot = 0;
  if (endKnown &&
      ReadAtWithWait(t->dbfHandle, end, after2, sizeof after2, &afterGot, TRUE) == kEngineFileError)
    afterGot = 0;
  std::uint64_t fileSize = DWORD{end} + 1;
  // A file past what a position reaches counts as unreadable, as seeking to its end would.
  if ((afterGot != 1 || fileSize > 0x7FFFFFFF) &&
      (DosGetFileSize(t->dbfHandle, &fileSize) != 0 || fileSize > 0x7FFFFFFF))
    return kEngineFileError;
  const auto size = static_cast<LONG>(fileSize);
  int after = -1;
  if (endKnown && end < static_cast<DWORD>(size)) {
    BYTE mark = 0;
    if (afterGot >= 1) {
      after = after2[0];
    } else if (DosReadAt(t->dbfHandle, end, &mark, 1) == 1) {
      after = mark;
    }
  }
  *count = ReconcileRecordCount(headerCount, static_cast<DWORD>(size), headerLength, recordLength, after);
  // Records appended into record buffers are not in the file yet: the table's own count stands.
  if (!(t->recordsAppended && t->bufferCount > 0)) t->recordCount = *count;
  return kEngineOk;
}

BOOL UpdateLastWriteStamp(DWORD before, DWORD after) {
  OpenTableRecord* t = g_engine.current;
  if (t == nullptr || OpenCompanionFile() != kEngineOk) return FALSE;
  BYTE header[kCxHeaderSize];
  if (ReadCompanion(0, header, kCxHeaderSize) != kEngineOk) return FALSE;
  if (t->indexCount == 0 &&
      (!t->lockingActive || std::memcmp(header + kCxIndexSet, t->companionLayoutStamp, kStampSize) == 0))
    return FALSE;
  if (t->lockingActive && t->checkForeignChanges && before != 0) {
    BYTE beforeStamp[kStampSize];
    MakeStampFromDosTime(before, beforeStamp);
    if (CompareStamps(header + kCxLastWrite, beforeStamp) < 0) ResetIndexArea(header);
  }
  BYTE now[kStampSize];
  MakeStampNow(now);
  AddSecond(now);
  WriteLE16(now + 6, static_cast<WORD>(ReadLE16(now + 6) & 0xFF00));
  BYTE fileStamp[kStampSize] = {};
  if (after != 0) {
    MakeStampFromDosTime(after, fileStamp);
    AddMinute(fileStamp);
  }
  const BYTE* later = CompareStamps(now, fileStamp) >= 0 ? now : fileStamp;
  return WriteCompanion(kCxLastWrite, later, kStampSize) == kEngineOk;
}

SHORT CloseDbfFile() {
  OpenTableRecord* t = g_engine.current;
  if (t == nullptr || t->dbfHandle < 0) return kEngineOk;
  // Only a table with indexes, or one others reach, has its last write stamped in the companion: the
  // file's times are taken, and the companion opened, for those alone.
  const BOOL stamped = t->indexCount > 0 || t->lockingActive;
  DWORD before = stamped ? DosGetFileTime(t->dbfHandle) : 0;
  if (before == 0xFFFFFFFF) before = 0;
  SHORT status = _lclose(t->dbfHandle) == 0 ? kEngineOk : kEngineCloseFailed;
  t->dbfHandle = HFILE_ERROR;
  ReleaseTableMap(t);
  t->lockedRecord = 0;
  t->markerBits = 0;
  t->indexGroupAreaLocked = 0;
  if (stamped) UpdateLastWriteStamp(before, FoundFileTime(t->path));
  return status;
}

SHORT CloseTableFiles() {
  OpenTableRecord* t = g_engine.current;
  if (t == nullptr) return kEngineOk;
  // Buffers still set up are written out; what cannot be written is given up with the table.
  if (t->bufferCount > 0 && FlushRecordBuffers(t) != kEngineOk) DiscardRecordBuffers(t);
  if (t->tableChanged && !t->readOnly && t->dbfHandle >= 0) {
    DosClock today;
    GetDosClock(&today);
    BYTE date[3];
    BYTE now[3] = {static_cast<BYTE>(today.year - 1900), today.month, today.day};
    if (_llseek(t->dbfHandle, 1, FILE_BEGIN) == 1 && _lread(t->dbfHandle, date, 3) == 3 &&
        std::memcmp(date, now, 3) < 0 && _llseek(t->dbfHandle, 1, FILE_BEGIN) == 1)
      _lwrite(t->dbfHandle, now, 3);
  }
  CloseOutsideIndexes(t);
  SHORT status = CloseDbfFile();
  if (t->memoSlot >= 0) CloseFileSlot(t->memoSlot);
  if (t->companionSlot >= 0) CloseFileSlot(t->companionSlot);
  if (t->dbfSlot >= 0) {
    OpenFileSlot* slot = GetFileSlot(t->dbfSlot);
    if (slot != nullptr && slot->owner == t) std::memset(slot, 0, sizeof *slot);
    t->dbfSlot = -1;
  }
  FreeTableBlocks(t);
  Unlink(t);
  g_engine.current = nullptr;
  return status;
}

SHORT CloseTable(OpenTableRecord* table) {
  if (table == nullptr) return kEngineOk;
  if (table->openCount > 1) {
    --table->openCount;
    return kEngineOk;
  }
  SelectTable(table);
  char path[kTablePathSize];
  std::memcpy(path, table->path, kTablePathSize);
  BOOL temporary = table->temporary != 0;
  // A ".VDX" the table did not use as its companion is another program's and stays.
  BOOL ownVdx = table->companionExtension != nullptr && std::strcmp(table->companionExtension, ".VDX") == 0;
  SHORT status = CloseTableFiles();
  FreeGlobalBlock(table);
  if (temporary) {
    // A table made without a name goes with its last close.
    static const char* const kExtensions[] = {".DBF", ".DBT", ".FPT", ".VDX", ".OYZ"};
    char name[kTablePathSize + 8];
    for (const char* e : kExtensions) {
      if (!ownVdx && std::strcmp(e, ".VDX") == 0) continue;
      WithExtension(name, path, e);
      DosDelete(name);
    }
  }
  return status;
}
