#include "datamgr/engine/driver.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/engine/builtinentries.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/sametable.h"
#include "datamgr/engine/typecache.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/time.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

// Names in entry order; null for the numbers that are never bound.
constexpr LPCSTR kEntryNames[kDriverEntryCount] = {
    "InitDB",
    "ExitDB",
    "ExecEnd",
    "OpenTable",
    "CreateTable",
    "CloseTable",
    "DeleteTable",
    "RenameTable",
    "MakeSelect",
    "AlterTable",
    "ReadRecord",
    "ReadFirst",
    "ReadLast",
    "ReadNext",
    "ReadPrev",
    "Search",
    "SearchNext",
    "DeleteRecord",
    "ModifyRecord",
    "INSERTRECORD",
    "INDEX",
    "ReadMemo",
    "WriteMemo",
    nullptr,
    nullptr,
    nullptr,
    "DBLogin",
    "DBLogout",
    "GetTables",
    "UnlockRecord",
    "ChkFldName",
    "RecordCount",
    "GetIndexes",
    "WriteSequence",
    "ReadSequence",
    "GetSequence",
    "DeleteSequence",
    "FieldSequence",
    "CompactTable",
    "SearchIdx",
    "SearchNextIdx",
    "IsLocal",
    "CreateKeyTable",
    "DeleteIndex",
    "GetCategories",
    "GetCurrentCat",
    "OpenCategory",
    "IsKeyField",
    "IsSameTable",
    "CmpFldNm",
    "FldNmConvert",
    "List",
    "ListNext",
    "SetTableOptions",
    "GetTableOptions",
    "GetExtIdx",
    "SetExtIdx",
    "SetPassword",
    "GetPassword",
    "OpenSelect",
    "CloseSelect",
    "ReadSelect",
    "CopyTable",
    "BeginInsert",
    "EndInsert",
    "CreateQuery",
    "ReadCache",
    "CloseCache",
    "SearchCount",
    "ExtCreate",
    "ExtAddExpr",
    "ExtAddJoin",
    "ExtJoinTrue",
    "ExtCombine",
    nullptr,
    "Flush",
    "Hold",
    "RelativeRead",
    "GetSecondaryIndexes",
    "GetSecondaryIndexInfo",
    "GetServers",
    "GetSpecialCategories",
    "GetCategoryInfo",
    "Configure",
    "OpenSpecialCategory",
    "CategoryShortToLong",
    "RecIdSz",
    "RecordSize",
    "FieldList",
    "ReadFields",
    "ReadRecords",
    "CopyRecords",
};

DriverEntryTable* g_slots = nullptr;
WORD g_slotCount = 0;
DriverEntryTable g_builtin{};
bool g_builtinFilled = false;
DriverProgramVariables g_variables{nullptr, nullptr, 1, 0};
std::string g_directoryOverride;
bool g_hasDirectoryOverride = false;
const LPCSTR* g_libraryFolders = nullptr;

constexpr LPCSTR kSystemLibraryFolders[] = {
    "/lib/", "/usr/lib/", "/lib/x86_64-linux-gnu/", "/usr/lib/x86_64-linux-gnu/", "/usr/local/lib/", ""};
constexpr LPCSTR kLibrarySubfolder = "../lib/velquist/";
constexpr int kMaxModuleTypes = 64;

// The client libraries of the known drivers: a module is usable when every library of one of its
// alternatives is present.
struct ClientNeed {
  LPCSTR module;
  LPCSTR alternatives[2][3];  // each ended by null; an empty first alternative means never usable
};
constexpr ClientNeed kClientNeeds[] = {
    {"dbnmp3.so", {{nullptr}, {nullptr}}},
    {"dbqry.so", {{"libclntsh.so", "libclntshcore.so", nullptr}, {"libclntsh.so.11.1", nullptr}}},
    {"dbmsq.so", {{"libsybdb.so.5", nullptr}, {nullptr}}},
    {"dbocn.so", {{"libodbc.so.2", "libodbcinst.so.2", nullptr}, {nullptr}}},
    {"dbibm2.so", {{"libdb2.so.1", nullptr}, {nullptr}}},
};

bool LibraryPresent(LPCSTR name) {
  const LPCSTR* folders = g_libraryFolders != nullptr ? g_libraryFolders : kSystemLibraryFolders;
  for (int i = 0; folders[i][0] != '\0'; ++i) {
    struct stat info;
    if (stat((std::string(folders[i]) + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  }
  return false;
}

// The two folders modules come from.
std::string ModuleFolder(int which) {
  char base[kDosMaxPath];
  GetDriverDirectory(base, sizeof base);
  if (base[0] == '\0') return std::string();
  return which == 0 ? std::string(base) : std::string(base) + kLibrarySubfolder;
}

// The system path of a module of that name in the first folder that holds it; empty when none does.
std::string FindModulePath(LPCSTR moduleName) {
  for (int which = 0; which < 2; ++which) {
    std::string folder = ModuleFolder(which);
    if (folder.empty()) continue;
    std::string system;
    if (ResolveDosPath((folder + moduleName).c_str(), &system) != kDosOk) continue;
    struct stat info;
    if (stat(system.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return system;
  }
  return std::string();
}

// The frame variable a type receives: the status word for the type of code 14 and subtype 0.
void* FrameVariableFor(const DatabaseType& type) {
  if (type.typeCode == kTypeStatusWordCode && type.subtype == 0) return &g_variables.statusWord;
  return &g_variables.mainFrame;
}

SHORT CallInfo(DriverInfoProc info, DatabaseType* type, BYTE* image, WORD* number) {
  return info(image, GetDatabaseProgramInstance(), FrameVariableFor(*type), &g_variables.activeView,
              g_variables.shareAvailable, number);
}

// Asks the module for one record; the fields the program set stay as they were.
SHORT AskTypeRecord(DriverInfoProc info, DatabaseType* type, WORD* number) {
  BYTE image[kDatabaseTypeRecordSize];
  WriteDatabaseTypeRecord(*type, image);
  const DatabaseType kept = *type;
  SHORT status = CallInfo(info, type, image, number);
  ReadDatabaseTypeRecord(image, type);
  std::memcpy(type->moduleName, kept.moduleName, sizeof type->moduleName);
  type->moduleWord = kept.moduleWord;
  type->driverSlot = kept.driverSlot;
  type->openCount = kept.openCount;
  type->versionMS = kept.versionMS;
  type->versionLS = kept.versionLS;
  type->fileTime = kept.fileTime;
  type->fileDate = kept.fileDate;
  type->fileSize = kept.fileSize;
  type->entryKind = kEntryKindDatabase;
  return status;
}

// Ends a module that was loaded and then not listed, so that no slot points into a freed library.
void UnloadModule(DatabaseType* type, HINSTANCE instance) {
  if (type->moduleHandle == nullptr) return;
  DriverEntryTable* table = GetDriverEntryTable(type->driverSlot);
  if (table != nullptr) {
    auto exitDB = reinterpret_cast<DriverExitDBProc>(table->entries[kEntryExitDB]);
    if (exitDB != nullptr) exitDB(instance);
    *table = DriverEntryTable{};
  }
  dlclose(type->moduleHandle);
  type->moduleHandle = nullptr;
  type->moduleWord = 0;
  type->driverSlot = kSlotNotLoaded;
}

}  // namespace

LPCSTR GetDriverEntryName(int entry) {
  return entry >= 0 && entry < kDriverEntryCount ? kEntryNames[entry] : nullptr;
}

LPSTR GetDriverDirectory(LPSTR buffer, int size) {
  if (!g_hasDirectoryOverride) return GetProgramDirectory(buffer, size);
  lstrcpyn(buffer, g_directoryOverride.c_str(), size);
  return buffer;
}

void SetDriverDirectoryForTests(LPCSTR folder) {
  g_hasDirectoryOverride = folder != nullptr;
  g_directoryOverride = folder != nullptr ? folder : "";
  if (g_hasDirectoryOverride && !g_directoryOverride.empty() && g_directoryOverride.back() != '/' &&
      g_directoryOverride.back() != '\\') {
    g_directoryOverride += '/';
  }
}

void SetClientLibraryFoldersForTests(const LPCSTR* folders) {
  g_libraryFolders = folders;
}

DriverProgramVariables& GetDriverProgramVariables() {
  return g_variables;
}

BOOL IsDriverUsable(LPCSTR fileName) {
  for (const ClientNeed& need : kClientNeeds) {
    if (lstrcmpi(fileName, need.module) != 0) continue;
    for (const auto& alternative : need.alternatives) {
      if (alternative[0] == nullptr) continue;
      bool all = true;
      for (int i = 0; i < 3 && alternative[i] != nullptr; ++i) all = all && LibraryPresent(alternative[i]);
      if (all) return 1;
    }
    return 0;
  }
  return 1;
}

BOOL GetDriverVersion(LPCSTR path, DWORD* versionMS, DWORD* versionLS) {
  std::string system;
  if (ResolveDosPath(path, &system) != kDosOk) return FALSE;
  void* module = dlopen(system.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return FALSE;
  BOOL taken = FALSE;
  auto version = reinterpret_cast<DriverVersionProc>(dlsym(module, "DriverVersion"));
  BYTE info[kFixedFileInfoSize] = {};
  if (version != nullptr && version(info, sizeof info) == 0 && ReadLE32(info) == kFixedFileInfoSignature &&
      ReadLE32(info + 4) > 0x29) {
    DWORD ms = ReadLE32(info + 8);
    if (HIWORD(ms) == 3 && LOWORD(ms) == 0) {
      *versionMS = ms;
      *versionLS = ReadLE32(info + 12);
      taken = TRUE;
    }
  }
  dlclose(module);
  return taken;
}

SHORT AllocDriverSlot(SHORT* slot) {
  LPVOID block = g_slots;
  if (g_slotCount >= 0x7FFF ||
      ResizeGlobalBlock(&block, static_cast<DWORD>(g_slotCount + 1) * sizeof(DriverEntryTable)) != 0) {
    return kOutOfMemory;
  }
  g_slots = static_cast<DriverEntryTable*>(block);
  g_slots[g_slotCount] = DriverEntryTable{};
  *slot = static_cast<SHORT>(g_slotCount++);
  return 0;
}

DriverEntryTable* GetDriverEntryTable(SHORT slot) {
  if (slot == kSlotBuiltin) return GetBuiltinEntryTable();
  return slot >= 0 && slot < g_slotCount ? &g_slots[slot] : nullptr;
}

WORD GetDriverSlotCount() {
  return g_slotCount;
}

void FreeDriverSlots() {
  FreeGlobalBlock(g_slots);
  g_slots = nullptr;
  g_slotCount = 0;
}

DriverEntryTable* GetBuiltinEntryTable() {
  if (!g_builtinFilled) {
    FillBuiltinProgramEntries(GetDatabaseProgramInstance(), &g_builtin);
    g_builtin.entries[kEntryReserved] = nullptr;
    g_builtinFilled = true;
  }
  return &g_builtin;
}

SHORT RunBuiltinInitDB() {
  auto init = reinterpret_cast<DriverInitDBProc>(GetBuiltinEntryTable()->entries[kEntryInitDB]);
  if (init == nullptr) return 0;
  return init(&FillBuiltinEntries);
}

SHORT RunBuiltinExitDB(HINSTANCE instance) {
  auto exitDB = reinterpret_cast<DriverExitDBProc>(GetBuiltinEntryTable()->entries[kEntryExitDB]);
  if (exitDB == nullptr) return 0;
  return exitDB(instance);
}

void BindDriverEntries(int typeIndex, SHORT slot) {
  DatabaseType* type = GetDatabaseTypeSlotRecord(typeIndex);
  DriverEntryTable* table = GetDriverEntryTable(slot);
  if (type == nullptr || table == nullptr || slot < 0 || type->moduleHandle == nullptr) return;
  for (int entry = 0; entry < kDriverEntryCount; ++entry) {
    LPCSTR name = kEntryNames[entry];
    table->entries[entry] =
        name != nullptr ? reinterpret_cast<DriverProc>(dlsym(type->moduleHandle, name)) : nullptr;
  }
}

SHORT LoadDriver(int typeIndex) {
  DatabaseType* type = GetDatabaseTypeSlotRecord(typeIndex);
  if (type == nullptr) return kEngineCannotServe;
  if (typeIndex < kBuiltinTypeCount) {
    type->driverSlot = kSlotBuiltin;
    type->moduleWord = kModuleWordInUse;
    type->openCount = 0;
    return 0;
  }
  if (type->moduleName[0] == '\0') {
    // A later type of a module: load the module's first type, which lies before it.
    if (type->moduleWord >= typeIndex) return kEngineNotLoadable;
    SHORT status = LoadDriver(type->moduleWord);
    if (status == 0) type->driverSlot = GetDatabaseTypeSlotRecord(type->moduleWord)->driverSlot;
    return status;
  }
  if (type->moduleHandle != nullptr) return 0;
  if (type->entryKind == kEntryKindFileFormat) return 0;

  char directory[kDosMaxPath];
  GetDriverDirectory(directory, sizeof directory);
  char savedDirectory[kDosMaxPath];
  SHORT savedDrive = -1;
  if (directory[0] == '\0' || ChangeToPathDirectory(directory, savedDirectory, &savedDrive) != 0) {
    return kEngineFileError;
  }
  SHORT status = 0;
  std::string path = FindModulePath(type->moduleName);
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto info = module != nullptr ? reinterpret_cast<DriverInfoProc>(dlsym(module, "DBInfo")) : nullptr;
  SHORT slot = kSlotNotLoaded;
  if (info == nullptr) {
    status = kEngineNotLoadable;
  } else {
    WORD number = 1;
    CallInfo(info, type, nullptr, &number);
    type->moduleHandle = module;
    status = AllocDriverSlot(&slot);
  }
  if (status == 0) {
    BindDriverEntries(typeIndex, slot);
    auto init = reinterpret_cast<DriverInitDBProc>(g_slots[slot].entries[kEntryInitDB]);
    if (init != nullptr) status = init(&FillBuiltinEntries);
    // A module that refused to start keeps no entries into its freed library.
    if (status != 0) g_slots[slot] = DriverEntryTable{};
  }
  if (status == 0) {
    type->driverSlot = slot;
    type->openCount = 0;
    for (int i = typeIndex + 1;; ++i) {
      DatabaseType* next = GetDatabaseTypeSlotRecord(i);
      if (next == nullptr || next->moduleName[0] != '\0' || next->moduleWord != typeIndex) break;
      next->driverSlot = slot;
      next->openCount = 0;
    }
  } else {
    if (module != nullptr) dlclose(module);
    type->moduleHandle = nullptr;
    type->moduleWord = 0;
  }
  ChangeDriveAndDirectory(savedDirectory, savedDrive);
  return status;
}

SHORT AddDriverTypes(const BYTE* findData, HINSTANCE instance, DWORD versionMS, DWORD versionLS) {
  if (ReserveDatabaseTypes(1, 0) != 0) return kOutOfMemory;
  const int first = GetDatabaseTypeCount();
  DatabaseType* type = GetDatabaseTypeSlotRecord(first);
  lstrcpyn(type->moduleName, reinterpret_cast<LPCSTR>(findData + kFindNameOffset), kModuleNameSize);
  type->driverSlot = kSlotNotLoaded;
  type->versionMS = versionMS;
  type->versionLS = versionLS;
  type->fileTime = ReadLE16(findData + kFindTimeOffset);
  type->fileDate = ReadLE16(findData + kFindDateOffset);
  type->fileSize = ReadLE32(findData + kFindSizeOffset);
  // A module that cannot be loaded is left out; running out of memory ends the build.
  SHORT loaded = LoadDriver(first);
  if (loaded != 0) return loaded == kOutOfMemory ? kOutOfMemory : 0;

  auto info = reinterpret_cast<DriverInfoProc>(dlsym(type->moduleHandle, "DBInfo"));
  int n = 1;
  bool failed = false;
  SHORT status = 0;
  for (int i = 1; n >= i; ++i) {
    DatabaseType* record = GetDatabaseTypeSlotRecord(first + i - 1);
    WORD number = static_cast<WORD>(i);
    if (AskTypeRecord(info, record, &number) != 0) {
      failed = true;
      break;
    }
    // A module must report the same total on every call; anything else is not a driver to trust.
    if (i == 1) {
      n = number;
      if (n > 1 && n <= kMaxModuleTypes && ReserveDatabaseTypes(n, 1) != 0) status = kOutOfMemory;
      if (n < 1 || n > kMaxModuleTypes || status != 0) {
        failed = true;
        break;
      }
    } else if (number != n) {
      failed = true;
      break;
    }
    if (i < n) {
      DatabaseType* next = GetDatabaseTypeSlotRecord(first + i);
      const DatabaseType* head = GetDatabaseTypeSlotRecord(first);
      next->moduleName[0] = '\0';
      next->moduleWord = static_cast<WORD>(first);
      next->driverSlot = head->driverSlot;
      next->versionMS = head->versionMS;
      next->versionLS = head->versionLS;
    }
  }
  if (failed) {
    UnloadModule(GetDatabaseTypeSlotRecord(first), instance);
    return status;
  }
  CommitDatabaseTypes(static_cast<WORD>(n));
  return 0;
}

SHORT ScanDriverModules(const BYTE* cache, WORD cacheCount, WORD* cacheUsed, BOOL* rewrite) {
  std::string seen[kMaxModuleTypes];
  int seenCount = 0;
  for (int which = 0; which < 2; ++which) {
    std::string folder = ModuleFolder(which);
    if (folder.empty()) continue;
    BYTE find[kFindRecordSize];
    for (UINT error = DosFindFirstEntry((folder + "db*.so").c_str(), 0x27, find); error == kDosOk;
         error = DosFindNextEntry(find)) {
      LPCSTR name = reinterpret_cast<LPCSTR>(find + kFindNameOffset);
      bool duplicate = false;
      for (int i = 0; i < seenCount; ++i) duplicate = duplicate || lstrcmpi(seen[i].c_str(), name) == 0;
      if (duplicate || !IsDriverUsable(name)) continue;
      if (seenCount < kMaxModuleTypes) seen[seenCount++] = name;
      int entry = FindCachedDriverEntry(cache, cacheCount, find);
      if (entry >= 0) {
        WORD taken = 0;
        SHORT status = AddCachedDriverTypes(cache, cacheCount, entry, &taken);
        if (status != 0) return status;
        *cacheUsed = static_cast<WORD>(*cacheUsed + taken);
        continue;
      }
      DWORD ms = 0;
      DWORD ls = 0;
      if (!GetDriverVersion((folder + name).c_str(), &ms, &ls)) continue;
      const int before = GetDatabaseTypeCount();
      SHORT status = AddDriverTypes(find, GetDatabaseProgramInstance(), ms, ls);
      if (status != 0) return status;
      if (GetDatabaseTypeCount() > before && IsFileDatabaseType(*GetDatabaseType(before))) *rewrite = TRUE;
    }
  }
  return 0;
}

BOOL IsDriverModuleInUse(const DatabaseType& type) {
  return type.moduleName[0] != '\0' && (type.moduleHandle != nullptr || type.moduleWord == kModuleWordInUse);
}

void EndDriverModule(DatabaseType* type, HINSTANCE instance) {
  if (!IsDriverModuleInUse(*type)) return;
  DriverEntryTable* table = GetDriverEntryTable(type->driverSlot);
  if (table != nullptr && type->driverSlot >= 0) {
    auto exitDB = reinterpret_cast<DriverExitDBProc>(table->entries[kEntryExitDB]);
    if (exitDB != nullptr) exitDB(instance);
    table->entries[kEntryReserved] = nullptr;
  }
  if (type->entryKind == kEntryKindDatabase && type->moduleHandle != nullptr) {
    dlclose(type->moduleHandle);
    type->moduleHandle = nullptr;
    if (table != nullptr && type->driverSlot >= 0) *table = DriverEntryTable{};
  }
}

SHORT IsSamePath(LPCSTR path1, LPCSTR path2) {
  if (lstrcmpi(path1, path2) == 0) return 1;
  if (lstrcmpi(FindFileNamePart(path1), FindFileNamePart(path2)) != 0) return 0;
  WORD same = 0;
  return SameDosFile(path1, path2, &same) == 0 ? static_cast<SHORT>(same) : kEngineFileError;
}
