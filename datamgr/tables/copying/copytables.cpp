#include "datamgr/tables/copying/copytables.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/reconcile.h"
#include "datamgr/fields/tablechanges_ids.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/fields/tabledescriptors.h"
#include "datamgr/fields/tablenames.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/tables/copying/copyprogress.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "utils/currentview.h"
#include "utils/errreport.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/status.h"

namespace {

// The copy flags of a target besides kCopyRecords (all records): the view's records, its current one.
constexpr WORD kCopyViewRecords = 0x0004;
constexpr WORD kCopyCurrentRecord = 0x0008;
constexpr WORD kCopyAnyRecords = kCopyRecords | kCopyViewRecords | kCopyCurrentRecord;
// Type codes whose text is always kept in the OEM character set.
constexpr WORD kOemTypeCodes[] = {3, 8, 11};
// A table whose file may not be copied as it stands.
constexpr WORD kTableNoFileCopy = 0x0040;
constexpr int kOpenOptionsSize = 12;

WORD TypeCode(DWORD typeId) {
  return static_cast<WORD>(typeId & 0xFFFF);
}

DWORD ConnectionArgument(const TableDescriptor& t) {
  return t.connection ? t.connection->handle : 0;
}

bool NewTableKeepsOem(const TableDescriptor& t) {
  for (WORD code : kOemTypeCodes)
    if (TypeCode(t.typeId) == code) return true;
  return !IsDefaultDataTypeAnsi();
}

// The earlier table (0-based) whose file the table uses again, -1 when none.
int EarlierUseOfFile(const DocumentData* d, WORD at) {
  const BYTE group = AliasGroup(d->tables[at]);
  for (WORD i = 0; group && i < at; ++i)
    if (AliasGroup(d->tables[i]) == group) return i;
  return -1;
}

// The view's record set replaced, while in scope, by one whose main-table list holds the view's current
// record alone.
class CurrentRecordOnly {
 public:
  CurrentRecordOnly(ViewState* view, DocumentData* d, WORD table) : view_(view) {
    const BYTE* slice = view->currentRecord ? GetRecordSlice(view->currentRecord, d, table) : nullptr;
    if (!slice || slice[0] != kSlicePresent) return;
    set_ = CreateRecordSet(0);
    if (!set_) return;
    set_->mainTable = table;
    RecordSetEntry* e = GetRecordSetEntry(set_, table);
    const TableDescriptor& t = d->tables[table - 1];
    std::vector<BYTE> item(t.sliceLength + 4u * d->tableCount, 0);
    std::memcpy(item.data(), slice, t.sliceLength);
    e->recordList = CreateEmptyRecordList(static_cast<WORD>(item.size()));
    DWORD n = 0;
    if (!e->recordList || AppendRecordListItem(e->recordList, &n, item.data()) != 0) {
      FreeRecordSetCursors(set_);
      set_ = nullptr;
      return;
    }
    e->items = e->itemsOfSet = n;
    e->flags = kSetEntryInSet;
    set_->rowCount = 1;
    saved_ = view->recordSet;
    view->recordSet = set_;
  }
  ~CurrentRecordOnly() {
    if (!set_) return;
    view_->recordSet = saved_;
    FreeRecordSetCursors(set_);
    ResetRecordSet();
  }
  CurrentRecordOnly(const CurrentRecordOnly&) = delete;
  CurrentRecordOnly& operator=(const CurrentRecordOnly&) = delete;

  bool Ready() const { return set_ != nullptr; }

 private:
  ViewState* view_;
  RecordSet* set_ = nullptr;
  RecordSet* saved_ = nullptr;
};

// Fills the new table with the records its copy mode asks for: every record, or the view's records of its
// main table in the view's order, or only the view's current record. 1, or 0 (reported).
int CopyRecordsOfMode(DocumentData* d, DocumentData* copy, WORD id, WORD flags) {
  std::vector<FieldPair> entries;
  if (MapFieldsByName(d, id, copy, id, &entries) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  const FieldMap map{static_cast<WORD>(entries.size()), entries.data()};
  if (flags & kCopyRecords) return CopyTableRecords(copy, id, d, id, id, TRUE, FALSE, map);
  ViewState* view = GetCurrentViewState();
  // Only the main table of the document's view has records of the view to give.
  if (!view || view->document != d || GetViewRootTable(view) != id) return 1;
  if (flags & kCopyCurrentRecord) {
    CurrentRecordOnly only(view, d, id);
    // A view on no record has none to copy.
    if (!only.Ready()) return 1;
    return CopyTableRecords(copy, id, d, id, id, FALSE, FALSE, map);
  }
  return CopyTableRecords(copy, id, d, id, id, FALSE, FALSE, map);
}

// The new table opened into the working copy's descriptor; 0 or the open's status.
SHORT OpenNewTable(DocumentData* copy, WORD id) {
  TableDescriptor& t = copy->tables[id - 1];
  BYTE options[kOpenOptionsSize] = {};
  OpenTableHead* opened = nullptr;
  const SHORT status =
      OpenTableThroughDriver(t.typeIndex, ConnectionArgument(t), GetTableFileName(&t), &opened, options);
  if (status != 0) return status;
  if (!InitTableDescriptor(copy, id, GetTableFileName(&t), opened, t.typeIndex, t.connection, nullptr, 0)) {
    t.openTable = nullptr;
    return kOutOfMemory;
  }
  return 0;
}

// A further use of a file made earlier: the table opens that file again and takes its name apart from the
// earlier table's.
SHORT OpenFurtherUse(DocumentData* copy, WORD id, WORD earlier) {
  TableDescriptor& t = copy->tables[id - 1];
  const TableDescriptor& first = copy->tables[earlier - 1];
  if (SetTableFileName(copy, &t, GetTableFileName(&first)) != 0) return kOutOfMemory;
  t.typeIndex = first.typeIndex;
  t.typeId = first.typeId;
  if (t.connection != first.connection) {
    if (t.connection) ReleaseConnection(t.connection);
    t.connection = first.connection;
    if (t.connection) AcquireConnection(t.connection);
  }
  BYTE options[kOpenOptionsSize] = {};
  if (const SHORT status = OpenTableThroughDriver(t.typeIndex, ConnectionArgument(t), GetTableFileName(&t),
                                                  &t.openTable, options))
    return status;
  AssignTableName(copy, id);
  if (!LoadTableFields(&t, FALSE) || !LayoutTableRecord(&t)) return kOutOfMemory;
  t.recordCount = first.recordCount;
  return 0;
}

// Copies one table into its new file. 0; a status still to be reported; or kCancelled when the failure was
// reported already.
SHORT CopyOneTable(DocumentData* d, DocumentData* copy, WORD id, int earlier) {
  TableDescriptor& old = d->tables[id - 1];
  TableDescriptor& t = copy->tables[id - 1];
  if (earlier >= 0) return OpenFurtherUse(copy, id, static_cast<WORD>(earlier + 1));
  const TableCopyTarget* target = GetTableCopyTarget(copy, id);
  const WORD flags = target ? target->copyFlags : 0;
  if (TypeCode(t.typeId) == kTypeQuery || TypeCode(old.typeId) == kTypeQuery) return kEngineMissingEntry;
  const bool whole = (flags & kCopyRecords) && old.openTable && old.typeId == t.typeId &&
                     !(old.tableFlags & kTableNoFileCopy) &&
                     (IsTableOem(old.openTable) != 0) == NewTableKeepsOem(t);
  if (whole) {
    if (const SHORT status = CallCopyTable(old.openTable, GetTableFileName(&t))) return status;
    return OpenNewTable(copy, id);
  }
  BYTE options[kOpenOptionsSize] = {};
  const SHORT created = CreateTableFile(copy, id, options, FALSE, old.openTable);
  // Reported already, or the user chose no key field for a type that needs one.
  if (created != 0) return kCancelled;
  if (!(flags & kCopyAnyRecords)) return 0;
  return CopyRecordsOfMode(d, copy, id, flags) ? 0 : kCancelled;
}

void ReportSaveFailure(DocumentData* d, WORD id, SHORT status) {
  ErrorInfo error{};
  error.code = status;
  error.messageId = IDS_SAVE_DATABASE_FAILED;
  error.document = d;
  error.tableId = id;
  error.name = TableNameForMessage(&d->tables[id - 1]);
  ReportError(&error);
}

// The new files made before a failure go again, further uses closed before their file is deleted.
void DeleteNewFiles(DocumentData* d, DocumentData* copy, const std::vector<bool>& made) {
  TableFileRoom room(d);
  room.Make();
  for (WORD i = copy->tableCount; i-- > 0;) {
    if (!made[i] || EarlierUseOfFile(copy, i) < 0 || !copy->tables[i].openTable) continue;
    CallCloseTable(copy->tables[i].openTable);
    copy->tables[i].openTable = nullptr;
  }
  for (WORD i = copy->tableCount; i-- > 0;)
    if (made[i] && EarlierUseOfFile(copy, i) < 0) DeleteCopyTarget(&copy->tables[i]);
}

}  // namespace

void SwapTableDescriptors(DocumentData* d, DocumentData* copy) {
  for (WORD i = 0; i < d->tableCount && i < copy->tableCount; ++i)
    if (TableMovesToNewFile(copy, i)) std::swap(d->tables[i], copy->tables[i]);
}

void InstallTableCopying() {
  SetDocumentTableCopier(&CopyDocumentTables);
  SetRestructureHourglass(&ShowFindHourglass);
}

int CopyDocumentTables(DocumentData* d, DocumentData* copy) {
  if (!d || !copy || copy->tableCount != d->tableCount) return 0;
  CurrentViewPaintingHeld painting;
  // The settings each table's copy asks for are read once for them all.
  const LanguageHeld language;
  const DefaultDataTypeHeld dataType;
  std::vector<bool> made(d->tableCount, false);
  SHORT status = 0;
  WORD failed = 0;
  {
    TableCopyProgress progress(d->tableCount);
    // Each copy is made beside its source.
    TableFileRoom room(d);
    for (WORD i = 0; status == 0 && i < d->tableCount; ++i) {
      if (!TableMovesToNewFile(copy, i)) continue;
      const WORD id = static_cast<WORD>(i + 1);
      progress.Stage(&d->tables[i]);
      status = room.Make(i);
      if (status == 0) status = CopyOneTable(d, copy, id, EarlierUseOfFile(copy, i));
      // A failed table may have left its file behind.
      made[i] = status == 0 || copy->tables[i].openTable != nullptr || EarlierUseOfFile(copy, i) < 0;
      if (status != 0) {
        failed = id;
      } else if (copy->tables[i].openTable) {
        // The copy is whole: its file waits, closed, for the document to take it.
        CallCloseTable(copy->tables[i].openTable);
        copy->tables[i].openTable = nullptr;
      }
    }
    WORD closed = 0;
    if (const SHORT reopened = room.Restore(&closed); reopened != 0 && status == 0) {
      status = reopened;
      failed = closed;
    }
  }
  if (status != 0) {
    if (status != kCancelled) ReportSaveFailure(d, failed, status);
    DeleteNewFiles(d, copy, made);
    return 0;
  }
  SwapTableDescriptors(d, copy);
  const std::string oldPath = d->path ? d->path : "";
  if (copy->path && SetDocumentPath(d, copy->path) != 0) {
    SwapTableDescriptors(d, copy);
    ShowMemoryMessage(kMemoryMessageFailed);
    DeleteNewFiles(d, copy, made);
    return 0;
  }
  if (const SHORT opened = HandOverOpenTables(copy, copy, d, &failed); opened != 0) {
    // Said of the copy that would not open, before the document is back on its sources.
    ReportSaveFailure(d, failed, opened);
    WORD back = 0;
    const SHORT handedBack = HandOverOpenTables(copy, d, copy, &back);
    SwapTableDescriptors(d, copy);
    // A source that cannot be opened again is said once the document is back on its sources.
    if (handedBack != 0 && back > 0) ReportTableLeftClosed(d, back, handedBack);
    if (copy->path) SetDocumentPath(d, oldPath.c_str());
    DeleteNewFiles(d, copy, made);
    return 0;
  }
  LayoutRecordSlices();
  ReconcileDocumentTables(d);
  return 1;
}
