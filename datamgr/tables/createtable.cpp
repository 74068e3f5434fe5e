// Creating, deleting and renaming built-in tables.
#include "datamgr/tables/createtable.h"

#include <cstring>
#include <string>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/tableswap.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

constexpr int kNameBuffer = kDosMaxPath + 8;

// A file that holds more than a reserved, empty name.
BOOL FileHasContent(const std::string& name) {
  BYTE find[kFindRecordSize];
  return DosFindFirstEntry(name.c_str(), 0x27, find) == 0 && ReadLE32(find + kFindSizeOffset) > 0;
}

BOOL HasMemoFields(const BYTE* fields, WORD count) {
  for (WORD i = 0; i < count; ++i) {
    WORD type = ReadLE16(fields + static_cast<std::size_t>(i) * kFieldEntrySize);
    if (type == kValueMemo || type == kValuePicture) return TRUE;
  }
  return FALSE;
}

// The creator's long names go into the field entries and the companion's field table, with the character
// set the creator asked for.
SHORT WriteCreatorFields(OpenTableRecord* t, WORD count, const BYTE* fields, WORD wantAnsi) {
  WORD n = t->fieldCount < count ? t->fieldCount : count;
  for (WORD i = 0; i < n; ++i) {
    char* name = FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize);
    lstrcpyn(name, reinterpret_cast<const char*>(fields + static_cast<std::size_t>(i) * kFieldEntrySize + 6),
             kFieldNameSize);
  }
  SelectTable(t);
  SHORT status = OpenCompanionFile();
  if (status != kEngineOk) return status;
  BYTE word[2];
  status = ReadCompanion(kCxFieldTable, word, 2);
  if (status == kEngineOk) {
    DWORD at = ReadLE16(word);
    status = WriteCompanion(at, t->fieldEntries, t->fieldCount * kFieldEntrySize);
  }
  BYTE flags[4];
  if (status == kEngineOk) status = ReadCompanion(kCxOptions, flags, 4);
  if (status == kEngineOk) {
    DWORD bits = ReadLE32(flags);
    bits = wantAnsi ? (bits | 1) : (bits & ~DWORD{1});
    WriteLE32(flags, bits);
    status = WriteCompanion(kCxOptions, flags, 4);
    if (status == kEngineOk) t->textIsAnsi = (bits & 1) ? 1 : 0;
  }
  return status;
}

}  // namespace

void DeleteTableCompanions(LPCSTR tablePath, WORD tableType, LPCSTR companionExtension) {
  DeleteMemoFile(tableType, tablePath);
  if (companionExtension != nullptr && std::strcmp(companionExtension, ".LOO") != 0) {
    std::string companion = WithFileExtension(tablePath, companionExtension);
    if (std::strcmp(companionExtension, ".VDX") != 0 || IsOwnCompanionFile(companion.c_str()))
      DosDelete(companion.c_str());
  }
  std::string inf = WithFileExtension(tablePath, ".INF");
  if (DosDelete(inf.c_str()) == 0) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      char extension[5] = {'.', 'I', kHex[i >> 4], kHex[i & 15], 0};
      DosDelete(WithFileExtension(tablePath, extension).c_str());
    }
  }
}

SHORT CreateTable(LPCSTR path, WORD fieldCount, const BYTE* fields, OpenTableRecord** table,
                  TableOpenOptions* options) {
  *table = nullptr;
  if (fieldCount >= 256) return kTooManyFields;
  auto* t = static_cast<OpenTableRecord*>(AllocGlobalBlock(sizeof(OpenTableRecord)));
  if (t == nullptr) return kOutOfMemory;
  if (path != nullptr && path[0] != 0) {
    lstrcpyn(t->path, path, kTablePathSize);
    t->temporary = 0;
  } else {
    MakeTempTableName(t->path);
    t->temporary = 1;
  }
  t->tableType = BuiltinTableType(options->type);
  t->textIsAnsi = (options->flags & kOpenTextIsOem) ? 0 : 1;
  options->flags &= ~DWORD{0xFFFF};
  SHORT status = CreateTableFiles(t, fieldCount, fields, options);
  if (status != kEngineOk) {
    FreeGlobalBlock(t);
    return status;
  }
  return HandOverTable(t, table, options);
}

SHORT CreateTableFiles(OpenTableRecord* t, WORD fieldCount, const BYTE* fields, TableOpenOptions* options) {
  std::string name = NewTableFileName(t->path);
  lstrcpyn(t->path, name.c_str(), kTablePathSize);
  if (FindOpenTable(name.c_str()) != nullptr) return kEngineInUse;

  // Over an existing table the new one is built under a work name and swapped in when complete.
  BOOL replacing = !t->temporary && FileHasContent(name);
  std::string target = name;
  if (replacing) {
    char work[kNameBuffer];
    lstrcpyn(work, name.c_str(), kTablePathSize);
    SHORT status = CreateUniqueFile(work, "dbf", "dbf");
    if (status != kEngineOk) return status;
    target = work;
  } else {
    // No stale index of an earlier table of the name may survive; a foreign ".VDX" stays.
    std::string vdx = WithFileExtension(name.c_str(), ".VDX");
    if (IsOwnCompanionFile(vdx.c_str())) DosDelete(vdx.c_str());
    DosDelete(WithFileExtension(name.c_str(), ".OYZ").c_str());
  }

  OFSTRUCT of{};
  HFILE file = OpenFile(target.c_str(), &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) {
    if (replacing) DosDelete(target.c_str());
    return of.nErrCode == kDosAccessDenied ? kEngineNoPermission : kEngineCreateFailed;
  }
  WORD recordLength = 0;
  SHORT status = WriteDbfHeader(file, fields, fieldCount, t->tableType, t->textIsAnsi, &recordLength);
  if (_lclose(file) != 0 && status == kEngineOk) status = kEngineCreateFailed;
  BOOL memo = HasMemoFields(fields, fieldCount);
  if (status == kEngineOk && memo) status = CreateMemoFile(t->tableType, target.c_str());
  if (status != kEngineOk) {
    DosDelete(target.c_str());
    return status;
  }

  TableSwap swap;
  if (replacing) {
    if (!swap.MoveTableAside(name, FALSE) || !swap.MoveTableIn(target, name, t->tableType, memo, nullptr)) {
      swap.Undo();
      DeleteMemoFile(t->tableType, target.c_str());
      DosDelete(target.c_str());
      return kEngineCreateFailed;
    }
  }

  WORD wantAnsi = t->textIsAnsi;
  status = OpenTableFiles(t, options, TRUE);
  if (status == kEngineOk) {
    status = WriteCreatorFields(t, fieldCount, fields, wantAnsi);
    if (status != kEngineOk) {
      SelectTable(t);
      CloseTableFiles();
    }
  }
  if (status != kEngineOk) {
    if (memo) DeleteMemoFile(t->tableType, name.c_str());
    std::string vdx = WithFileExtension(name.c_str(), ".VDX");
    if (IsOwnCompanionFile(vdx.c_str())) DosDelete(vdx.c_str());
    DosDelete(WithFileExtension(name.c_str(), ".OYZ").c_str());
    DosDelete(name.c_str());
    // The old table comes back under its name.
    swap.Undo();
    return status;
  }
  swap.DeleteMovedAside();
  return kEngineOk;
}

SHORT DeleteTable(OpenTableRecord* t) {
  if (t->openCount > 1) {
    --t->openCount;
    return kEngineInUse;
  }
  SelectTable(t);
  char path[kTablePathSize];
  std::memcpy(path, t->path, kTablePathSize);
  WORD type = t->tableType;
  LPCSTR companion = t->companionExtension;
  BOOL readOnly = t->readOnly != 0;
  SHORT status = CloseTableFiles();
  FreeGlobalBlock(t);
  if (status != kEngineOk) return status;
  if (readOnly) return kEngineNoPermission;
  std::string name = WithFileExtension(path, ".DBF");
  UINT error = DosDelete(name.c_str());
  if (error != 0) return error == kDosSharingViolation ? kEngineInUse : kDeleteFailed;
  DeleteTableCompanions(path, type, companion);
  return kEngineOk;
}

SHORT RenameTable(OpenTableRecord* t, LPCSTR newPath) {
  if (t->openCount > 1) return kEngineInUse;
  if (t->readOnly) return kEngineNoPermission;
  SelectTable(t);
  char oldPath[kTablePathSize];
  std::memcpy(oldPath, t->path, kTablePathSize);
  LPCSTR companion = t->companionExtension;
  SHORT status = CloseTableFiles();
  if (status != kEngineOk) {
    FreeGlobalBlock(t);
    return status;
  }
  std::string from = WithFileExtension(oldPath, ".dbf");
  std::string to = WithFileExtension(newPath, ".dbf");
  if (DosRename(from.c_str(), to.c_str()) != 0) {
    FreeGlobalBlock(t);
    return kEngineFileError;
  }
  // The companion goes under its own extension; beside a ".VDX" of the new name it becomes ".OYZ".
  if (companion != nullptr && std::strcmp(companion, ".LOO") != 0) {
    std::string own = WithFileExtension(oldPath, companion);
    BOOL vdxTaken = FileExistsByName(WithFileExtension(to.c_str(), ".VDX"));
    DosRename(own.c_str(), WithFileExtension(to.c_str(), vdxTaken ? ".OYZ" : ".VDX").c_str());
  }
  status = RenameMemoFile(t->tableType, from.c_str(), to.c_str());
  if (status != kEngineOk && status != kEngineRenameFailed) {
    FreeGlobalBlock(t);
    return status;
  }
  lstrcpyn(t->path, to.c_str(), kTablePathSize);
  TableOpenOptions options{};
  options.type = t->tableType;
  status = OpenTableFiles(t, &options, FALSE);
  if (status != kEngineOk) {
    FreeGlobalBlock(t);
    return status;
  }
  return kEngineOk;
}

SHORT BuiltinCreateTable(DWORD /*unused*/, LPCSTR path, WORD fieldCount, const BYTE* fields,
                         OpenTableHead** table, BYTE* options, HINSTANCE /*instance*/) {
  TableOpenOptions o;
  LoadTableOpenOptions(options, &o);
  OpenTableRecord* record = nullptr;
  SHORT status = CreateTable(path, fieldCount, fields, &record, &o);
  StoreTableOpenOptions(o, status == kEngineOk, options);
  *table = record;
  return status;
}

SHORT BuiltinDeleteTable(OpenTableHead* table) {
  return DeleteTable(static_cast<OpenTableRecord*>(table));
}

SHORT BuiltinRenameTable(OpenTableHead* table, LPCSTR newPath) {
  return RenameTable(static_cast<OpenTableRecord*>(table), newPath);
}
