#include "datamgr/engine/dbtypes.h"

#include <algorithm>
#include <cstring>

#include "datamgr/engine/driver.h"
#include "datamgr/engine/errorcontext.h"
#include "datamgr/engine/filetypes.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/typecache.h"
#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

DatabaseType* g_types = nullptr;
WORD g_typeCount = 0;
int g_typeCapacity = 0;  // records the block holds; the count may lag behind while records are filled
HINSTANCE g_instance = nullptr;

void CopyText(char* target, int size, LPCSTR text) {
  lstrcpyn(target, text, size);
}

void LoadTypeString(UINT id, char* target, int size) {
  if (LoadString(g_instance != nullptr ? g_instance : GetModuleHandle(nullptr), id, target, size) == 0) {
    target[0] = '\0';
  }
}

// The filler's shared part: the index filter block is allocated once and reloaded by each filler.
SHORT SetIndexStrings(DatabaseType* record, LPCSTR extension, UINT description, UINT filters) {
  CopyText(record->indexExtension, sizeof record->indexExtension, extension);
  LoadTypeString(description, record->indexDescription, sizeof record->indexDescription);
  if (record->indexFilterBlock == nullptr) {
    record->indexFilterBlock = static_cast<char*>(AllocZeroMemory(kIndexFilterBlockSize));
    if (record->indexFilterBlock == nullptr) return kOutOfMemory;
  }
  LoadTypeString(filters, record->indexFilterBlock, kIndexFilterBlockSize);
  return 0;
}

// What tells the four built-in types apart.
struct BuiltinNames {
  WORD code;
  LPCSTR module;
  LPCSTR display;
  LPCSTR extension;
  UINT filter;
  LPCSTR indexExtension;
  UINT indexDescription;
  UINT indexFilters;
};

SHORT ApplyBuiltinNames(DatabaseType* record, const BuiltinNames& names) {
  record->typeCode = names.code;
  CopyText(record->moduleName, sizeof record->moduleName, names.module);
  CopyText(record->displayName, sizeof record->displayName, names.display);
  CopyText(record->defaultExtension, sizeof record->defaultExtension, names.extension);
  LoadTypeString(names.filter, record->filter, sizeof record->filter);
  return SetIndexStrings(record, names.indexExtension, names.indexDescription, names.indexFilters);
}

// The later fillers start from the dBASE III+ values.
SHORT SetDerivedType(DatabaseType* record, const BuiltinNames& names) {
  SHORT status = SetDbase3Type(record);
  return status != 0 ? status : ApplyBuiltinNames(record, names);
}

void WriteText(BYTE* record, int offset, int size, LPCSTR text) {
  std::memset(record + offset, 0, static_cast<size_t>(size));
  lstrcpyn(reinterpret_cast<char*>(record + offset), text, size);
}

void ReadText(const BYTE* record, int offset, int size, char* text) {
  std::memcpy(text, record + offset, static_cast<size_t>(size - 1));
  text[size - 1] = '\0';
}

void WriteWords(BYTE* record, int offset, const WORD* words, int count) {
  for (int i = 0; i < count; ++i) WriteLE16(record + offset + std::ptrdiff_t{2} * i, words[i]);
}

}  // namespace

DatabaseType* GetDatabaseTypeTable() {
  return g_types;
}

WORD GetDatabaseTypeCount() {
  return g_typeCount;
}

DatabaseType* GetDatabaseType(int index) {
  return index >= 0 && index < g_typeCount ? &g_types[index] : nullptr;
}

DatabaseType* GetDatabaseTypeSlotRecord(int index) {
  return index >= 0 && index < g_typeCapacity ? &g_types[index] : nullptr;
}

HINSTANCE GetDatabaseProgramInstance() {
  return g_instance;
}

BOOL IsFileDatabaseType(const DatabaseType& type) {
  return type.subtype == 0 && type.typeCode < 100;
}

LPCSTR GetTypeExtensionList(const DatabaseType& type) {
  return type.extensionList != nullptr ? type.extensionList : type.defaultExtension;
}

void ReleaseDatabaseTypeRecord(DatabaseType* record) {
  FreeMemory(record->extensionList);
  record->extensionList = nullptr;
  FreeMemory(record->indexFilterBlock);
  record->indexFilterBlock = nullptr;
}

SHORT SetDbase3Type(DatabaseType* record) {
  for (FieldTypeLimits& limits : record->fieldLimits) limits = FieldTypeLimits{-1, -1, -1, 32, 1, 1, 0};
  record->fieldLimits[0].maxWidth = 19;
  record->fieldLimits[0].maxDecimals = 16;
  record->fieldLimits[0].thirdLimit = 20;
  record->fieldLimits[1].maxWidth = 254;
  record->subtype = 0;
  record->moduleWord = 0;
  record->driverSlot = kSlotNotLoaded;
  record->browseFlags = 0;
  record->usesConnection = 0;
  record->ownLogin = 0;
  record->dialogFlags = 32;
  record->entryKind = kEntryKindDatabase;
  record->canCompress = 1;
  record->needsExtension = 1;
  record->outsideIndexes = 1;
  record->capability228 = 1;
  record->passwords = 1;
  record->maxFields = 255;
  std::memset(record->cleared236, 0, sizeof record->cleared236);
  return ApplyBuiltinNames(record, {kTypeDbase3, "dbase3", "dBASE III+", "dbf", IDS_FILTER_DBASE3, "ndx",
                                    IDS_INDEX_DBASE3, IDS_INDEX_FILTERS_DBASE3});
}

SHORT SetDbase4Type(DatabaseType* record) {
  return SetDerivedType(record, {kTypeDbase4, "dbase4", "dBASE IV", "dbf", IDS_FILTER_DBASE4, "mdx",
                                 IDS_INDEX_DBASE4, IDS_INDEX_FILTERS_DBASE4});
}

SHORT SetFoxProType(DatabaseType* record) {
  return SetDerivedType(record, {kTypeFoxpro, "Foxpro", "Foxpro", "dbf", IDS_FILTER_FOXPRO, "idx",
                                 IDS_INDEX_FOXPRO, IDS_INDEX_FILTERS_FOXPRO});
}

SHORT SetQueryType(DatabaseType* record) {
  SHORT status = SetDerivedType(record, {kTypeQuery, "Query", "Query", "qry", IDS_FILTER_QUERY, "ndx",
                                         IDS_INDEX_DBASE3, IDS_INDEX_FILTERS_DBASE3});
  record->fieldLimits[0] = FieldTypeLimits{-1, -1, -1, 32, 1, 1, 0};
  record->outsideIndexes = 0;
  return status;
}

SHORT ResizeDatabaseTypeTable(DatabaseType** table, DWORD newSize) {
  LPVOID block = *table;
  if (newSize == 0) {
    FreeGlobalBlock(block);
    *table = nullptr;
    return 0;
  }
  if (ResizeGlobalBlock(&block, newSize) != 0) return kOutOfMemory;
  *table = static_cast<DatabaseType*>(block);
  return 0;
}

SHORT ReserveDatabaseTypes(int total, int keep) {
  int wanted = g_typeCount + total;
  if (wanted > g_typeCapacity) {
    if (ResizeDatabaseTypeTable(&g_types, static_cast<DWORD>(wanted) * sizeof(DatabaseType)) != 0) {
      return kOutOfMemory;
    }
    g_typeCapacity = wanted;
  }
  if (total > keep) {
    std::memset(static_cast<void*>(&g_types[g_typeCount + keep]), 0,
                static_cast<size_t>(total - keep) * sizeof(DatabaseType));
  }
  return 0;
}

void CommitDatabaseTypes(WORD count) {
  if (g_typeCount + count <= g_typeCapacity) g_typeCount = static_cast<WORD>(g_typeCount + count);
}

SHORT AddBuiltinDatabaseTypes() {
  SHORT status = RunBuiltinInitDB();
  if (status != 0) return status;
  if (ReserveDatabaseTypes(kBuiltinTypeCount, 0) != 0) return kOutOfMemory;
  // A filler that runs out of memory leaves its record without the index filter block; the type
  // still works, only its index file dialog offers no filter.
  SetDbase3Type(&g_types[0]);
  SetDbase4Type(&g_types[1]);
  SetFoxProType(&g_types[2]);
  SetQueryType(&g_types[3]);
  g_typeCount = kBuiltinTypeCount;
  return 0;
}

BOOL FindDatabaseType(WORD* index, WORD code, WORD subtype) {
  for (WORD i = 0; i < g_typeCount; ++i) {
    if (g_types[i].typeCode == code && g_types[i].subtype == subtype) {
      *index = i;
      return TRUE;
    }
  }
  return FALSE;
}

int GetDatabaseTypeId(DWORD* typeId, int index) {
  const DatabaseType* type = GetDatabaseType(index);
  *typeId = type != nullptr ? static_cast<DWORD>(MAKELONG(type->typeCode, type->subtype)) : 0;
  return 1;
}

SHORT FreeDatabaseTypes() {
  if (g_types != nullptr) {
    BOOL builtinUsed = FALSE;
    for (int i = 0; i < kBuiltinTypeCount && i < g_typeCount; ++i) builtinUsed |= g_types[i].moduleWord != 0;
    if (builtinUsed) RunBuiltinExitDB(g_instance);
    for (int i = kBuiltinTypeCount; i < g_typeCount; ++i) EndDriverModule(&g_types[i], g_instance);
    for (int i = 0; i < g_typeCapacity; ++i) ReleaseDatabaseTypeRecord(&g_types[i]);
    FreeGlobalBlock(g_types);
  }
  g_types = nullptr;
  g_typeCount = 0;
  g_typeCapacity = 0;
  FreeDriverSlots();
  return 0;
}

SHORT BuildDatabaseTypeTable(HINSTANCE instance, DatabaseType** table, WORD* count) {
  g_instance = instance;
  // Messages about field definitions name the type and its limits from this table.
  InstallErrorTypeLookup();
  char programDirectory[kDosMaxPath];
  GetDriverDirectory(programDirectory, sizeof programDirectory);
  char savedDirectory[kDosMaxPath];
  SHORT savedDrive = -1;
  if (programDirectory[0] == '\0' ||
      ChangeToPathDirectory(programDirectory, savedDirectory, &savedDrive) != 0) {
    *table = g_types;
    *count = g_typeCount;
    return kEngineFileError;
  }
  if (g_types != nullptr) FreeDatabaseTypes();
  g_instance = instance;
  SHORT status = AddBuiltinDatabaseTypes();
  BYTE* cache = nullptr;
  WORD cacheCount = 0;
  if (status == 0) {
    ReadTypeCache(&cache, &cacheCount);
    WORD cacheUsed = 0;
    BOOL rewrite = FALSE;
    status = ScanDriverModules(cache, cacheCount, &cacheUsed, &rewrite);
    if (status == 0 && (rewrite || cacheUsed != cacheCount)) status = WriteTypeCache(&cache, &cacheCount);
    if (status == 0) status = RegisterFileTypes();
    FreeMemory(cache);
    if (status != 0) FreeDatabaseTypes();
  }
  ChangeDriveAndDirectory(savedDirectory, savedDrive);
  *table = g_types;
  *count = g_typeCount;
  return status;
}

void WriteDatabaseTypeRecord(const DatabaseType& type, BYTE* record) {
  std::memset(record, 0, kDatabaseTypeRecordSize);
  for (int i = 0; i < kFieldTypeLimitCount; ++i) {
    const FieldTypeLimits& l = type.fieldLimits[i];
    const WORD words[7] = {static_cast<WORD>(l.maxWidth),   static_cast<WORD>(l.maxDecimals),
                           static_cast<WORD>(l.thirdLimit), static_cast<WORD>(l.maxNameLength),
                           static_cast<WORD>(l.flag1),      static_cast<WORD>(l.flag2),
                           static_cast<WORD>(l.reserved)};
    WriteWords(record, dbrec::kFieldLimits + i * dbrec::kFieldLimitsEntrySize, words, 7);
  }
  const WORD head[] = {
      type.typeCode,   type.subtype,     type.moduleWord,     static_cast<WORD>(type.driverSlot),
      type.openCount,  type.browseFlags, type.usesConnection, type.ownLogin,
      type.dialogFlags};
  WriteWords(record, dbrec::kTypeCode, head, 9);
  std::memcpy(record + dbrec::kReserved130, type.reserved130, sizeof type.reserved130);
  const WORD capabilities[] = {
      type.capability210,   type.reserved212,   type.openOptionsKind, type.entryKind,      type.canCompress,
      type.needsExtension,  type.driverQueries, type.capability224,   type.outsideIndexes, type.capability228,
      type.wholeRecordLock, type.passwords,     type.notForNewFiles};
  WriteWords(record, dbrec::kCapability210, capabilities, 13);
  std::memcpy(record + dbrec::kCleared236, type.cleared236, sizeof type.cleared236);
  WriteText(record, dbrec::kModuleName, kModuleNameSize, type.moduleName);
  WriteText(record, dbrec::kDisplayName, kTypeDisplayNameSize, type.displayName);
  WriteText(record, dbrec::kDefaultExtension, 4, type.defaultExtension);
  WriteLE16(record + dbrec::kMaxFields, type.maxFields);
  WriteText(record, dbrec::kFilter, kTypeFilterSize, type.filter);
  WriteText(record, dbrec::kIndexExtension, 4, type.indexExtension);
  WriteText(record, dbrec::kIndexDescription, 64, type.indexDescription);
  WriteLE32(record + dbrec::kVersionMS, type.versionMS);
  WriteLE32(record + dbrec::kVersionLS, type.versionLS);
  WriteLE16(record + dbrec::kFileTime, type.fileTime);
  WriteLE16(record + dbrec::kFileDate, type.fileDate);
  WriteLE32(record + dbrec::kFileSize, type.fileSize);
}

void ReadDatabaseTypeRecord(const BYTE* record, DatabaseType* type) {
  for (int i = 0; i < kFieldTypeLimitCount; ++i) {
    const BYTE* p =
        record + dbrec::kFieldLimits + static_cast<std::ptrdiff_t>(i) * dbrec::kFieldLimitsEntrySize;
    SHORT w[7];
    for (int k = 0; k < 7; ++k) w[k] = static_cast<SHORT>(ReadLE16(p + std::ptrdiff_t{2} * k));
    type->fieldLimits[i] = FieldTypeLimits{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
  }
  auto word = [record](int offset) { return ReadLE16(record + offset); };
  type->typeCode = word(dbrec::kTypeCode);
  type->subtype = word(dbrec::kSubtype);
  type->moduleWord = word(dbrec::kModuleWord);
  type->driverSlot = static_cast<SHORT>(word(dbrec::kDriverSlot));
  type->openCount = word(dbrec::kOpenCount);
  type->browseFlags = word(dbrec::kBrowseFlags);
  type->usesConnection = word(dbrec::kUsesConnection);
  type->ownLogin = word(dbrec::kOwnLogin);
  type->dialogFlags = word(dbrec::kDialogFlags);
  std::memcpy(type->reserved130, record + dbrec::kReserved130, sizeof type->reserved130);
  type->capability210 = word(dbrec::kCapability210);
  type->reserved212 = word(dbrec::kReserved212);
  type->openOptionsKind = word(dbrec::kOpenOptionsKind);
  type->entryKind = word(dbrec::kEntryKind);
  type->canCompress = word(dbrec::kCanCompress);
  type->needsExtension = word(dbrec::kNeedsExtension);
  type->driverQueries = word(dbrec::kDriverQueries);
  type->capability224 = word(dbrec::kCapability224);
  type->outsideIndexes = word(dbrec::kOutsideIndexes);
  type->capability228 = word(dbrec::kCapability228);
  type->wholeRecordLock = word(dbrec::kWholeRecordLock);
  type->passwords = word(dbrec::kPasswords);
  type->notForNewFiles = word(dbrec::kNotForNewFiles);
  std::memcpy(type->cleared236, record + dbrec::kCleared236, sizeof type->cleared236);
  ReadText(record, dbrec::kModuleName, kModuleNameSize, type->moduleName);
  ReadText(record, dbrec::kDisplayName, kTypeDisplayNameSize, type->displayName);
  ReadText(record, dbrec::kDefaultExtension, 4, type->defaultExtension);
  type->maxFields = word(dbrec::kMaxFields);
  ReadText(record, dbrec::kFilter, kTypeFilterSize, type->filter);
  ReadText(record, dbrec::kIndexExtension, 4, type->indexExtension);
  ReadText(record, dbrec::kIndexDescription, 64, type->indexDescription);
  type->versionMS = ReadLE32(record + dbrec::kVersionMS);
  type->versionLS = ReadLE32(record + dbrec::kVersionLS);
  type->fileTime = word(dbrec::kFileTime);
  type->fileDate = word(dbrec::kFileDate);
  type->fileSize = ReadLE32(record + dbrec::kFileSize);
}
