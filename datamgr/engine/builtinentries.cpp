#include "datamgr/engine/builtinentries.h"

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companionsettings.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/recordcopy.h"
#include "datamgr/builtin/searchindex.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/engine/sametable.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/copytable.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/restructure.h"

namespace {

template <typename Proc>
DriverProc Entry(Proc proc) {
  return reinterpret_cast<DriverProc>(proc);
}

}  // namespace

SHORT FillBuiltinEntries(HINSTANCE /*instance*/, DriverEntryTable* table) {
  DriverProc* e = table->entries;
  e[kEntryInitDB] = Entry(&BuiltinInitDB);
  e[kEntryExitDB] = Entry(&BuiltinExitDB);
  e[kEntryExecEnd] = Entry(&BuiltinExecEnd);
  e[kEntryOpenTable] = Entry(&BuiltinOpenTable);
  e[kEntryCloseTable] = Entry(&BuiltinCloseTable);
  e[kEntryRecordCount] = Entry(&BuiltinRecordCount);
  e[kEntryGetIndexes] = Entry(&BuiltinGetIndexes);
  e[kEntryDeleteIndex] = Entry(&BuiltinDeleteIndex);
  e[kEntryCmpFldNm] = Entry(&BuiltinCmpFldNm);
  e[kEntryList] = Entry(&BuiltinList);
  e[kEntryListNext] = Entry(&BuiltinListNext);
  e[kEntryReadRecord] = Entry(&BuiltinReadRecord);
  e[kEntryReadFirst] = Entry(&BuiltinReadFirst);
  e[kEntryReadLast] = Entry(&BuiltinReadLast);
  e[kEntryReadNext] = Entry(&BuiltinReadNext);
  e[kEntryReadPrev] = Entry(&BuiltinReadPrev);
  e[kEntryRelativeRead] = Entry(&BuiltinRelativeRead);
  e[kEntryReadFields] = Entry(&BuiltinReadFields);
  e[kEntryReadRecords] = Entry(&BuiltinReadRecords);
  e[kEntryInsertRecord] = Entry(&BuiltinInsertRecord);
  e[kEntryModifyRecord] = Entry(&BuiltinModifyRecord);
  e[kEntryDeleteRecord] = Entry(&BuiltinDeleteRecord);
  e[kEntryIndex] = Entry(&BuiltinIndex);
  e[kEntryReadMemo] = Entry(&BuiltinReadMemo);
  e[kEntryWriteMemo] = Entry(&BuiltinWriteMemo);
  e[kEntrySearch] = Entry(&BuiltinSearch);
  e[kEntrySearchNext] = Entry(&BuiltinSearchNext);
  e[kEntrySearchIdx] = Entry(&BuiltinSearchIdx);
  e[kEntrySearchNextIdx] = Entry(&BuiltinSearchNextIdx);
  e[kEntryBeginInsert] = Entry(&BuiltinBeginInsert);
  e[kEntryEndInsert] = Entry(&BuiltinEndInsert);
  e[kEntryCreateTable] = Entry(&BuiltinCreateTable);
  e[kEntryDeleteTable] = Entry(&BuiltinDeleteTable);
  e[kEntryRenameTable] = Entry(&BuiltinRenameTable);
  e[kEntryAlterTable] = Entry(&BuiltinAlterTable);
  e[kEntryCopyTable] = Entry(&BuiltinCopyTable);
  return kEngineOk;
}

void FillBuiltinProgramEntries(HINSTANCE instance, DriverEntryTable* table) {
  FillBuiltinEntries(instance, table);
  DriverProc* e = table->entries;
  e[kEntryDBLogin] = Entry(&BuiltinDBLogin);
  e[kEntryUnlockRecord] = Entry(&BuiltinUnlockRecord);
  e[kEntryIsLocal] = Entry(&BuiltinIsLocal);
  e[kEntrySetTableOptions] = Entry(&BuiltinSetTableOptions);
  e[kEntryGetTableOptions] = Entry(&BuiltinGetTableOptions);
  e[kEntryGetExtIdx] = Entry(&BuiltinGetExtIdx);
  e[kEntrySetExtIdx] = Entry(&BuiltinSetExtIdx);
  e[kEntrySetPassword] = Entry(&BuiltinSetPassword);
  e[kEntryGetPassword] = Entry(&BuiltinGetPassword);
  e[kEntryReadCache] = Entry(&BuiltinReadCache);
  e[kEntryCloseCache] = Entry(&BuiltinCloseCache);
  e[kEntryCompactTable] = Entry(&BuiltinCompactTable);
  e[kEntryWriteSequence] = Entry(&BuiltinWriteSequence);
  e[kEntryReadSequence] = Entry(&BuiltinReadSequence);
  e[kEntryGetSequence] = Entry(&BuiltinGetSequence);
  e[kEntryDeleteSequence] = Entry(&BuiltinDeleteSequence);
  e[kEntryFieldSequence] = Entry(&BuiltinFieldSequence);
  e[kEntryIsSameTable] = Entry(&BuiltinIsSameTable);
  e[kEntryCopyRecords] = Entry(&BuiltinCopyRecords);
}
