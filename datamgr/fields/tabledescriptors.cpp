/*
 * Fills in a table's descriptor once its file is open, and grows or shrinks the document's array
 * of descriptors. InitTableDescriptor works on a slot that is already in the array and goes from
 * file name to table name, fields, record count and record layout, giving up at the first required
 * step that fails. Table ids are 1-based positions in the array, so slots are added and dropped
 * only at its end.
 */
#include "datamgr/fields/tabledescriptors.h"

#include <cstring>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/tablenames.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

void FreeFields(TableDescriptor* t) {
  if (!t->fields) return;
  for (WORD i = 0; i < t->fieldCount; ++i) FreeFieldDescriptorRecords(&t->fields[i]);
  FreeGlobalBlock(t->fields);
  t->fields = nullptr;
  t->fieldCount = 0;
}

// The fields of the first table of the group, copied for a table that repeats it.
bool TakeRepeatedFields(DocumentData* d, TableDescriptor* t, const TableDescriptor& first) {
  // Built in a temporary descriptor, so that a failed copy leaves the fields of t as they were.
  TableDescriptor copy{};
  copy.tableId = t->tableId;
  if (!CopyTableDescriptor(&first, &copy, d->pool, 0)) return false;
  FreeFields(t);
  t->fields = copy.fields;
  t->fieldCount = copy.fieldCount;
  // The field array belongs to t now; cleared here so that FreeTableDescriptor releases only the
  // rest of the copy.
  copy.fields = nullptr;
  copy.fieldCount = 0;
  FreeTableDescriptor(&copy);
  return true;
}

}  // namespace

int InitTableDescriptor(DocumentData* d, WORD tableId, LPCSTR path, OpenTableHead* openTable, WORD typeIndex,
                        ServerConnection* connection, const OpenRequest* request, WORD flags) {
  if (!d || tableId < 1 || tableId > d->tableCount || !openTable) {
    ReportCallerError("InitTableDescriptor", tableId);
    return 0;
  }
  TableDescriptor* t = &d->tables[tableId - 1];
  if (request) {
    if (request->flags & kOpenRequestReadOnly) t->openFlags |= kTableOpenedReadOnly;
    if (request->flags & kOpenRequestNoMemoFile) t->openFlags |= kTableMemoFileMissing;
    if (request->typeIndex >= 0) typeIndex = static_cast<WORD>(request->typeIndex);
  }
  t->openTable = openTable;
  GetDatabaseTypeId(&t->typeId, typeIndex);
  t->typeIndex = typeIndex;
  t->connection = connection;
  t->tableId = tableId;
  bool ready = SetTableFileName(d, t, path) == 0;
  if (ready) {
    // Needs the open table and file name set above, and sets the alias group read next. If table 3
    // repeats table 1 the group is 1 and the fields come from d->tables[0]; a table without a
    // group, or first in its own, loads them itself.
    AssignTableName(d, tableId);
    const WORD first = AliasGroup(*t);
    ready = first && first != tableId && first <= d->tableCount
                ? TakeRepeatedFields(d, t, d->tables[first - 1])
                : LoadTableFields(t, FALSE) != 0;
  }
  if (ready) {
    DWORD count = 0;
    // A count that cannot be read is no failure: it stays -1 and the setup goes on.
    t->recordCount = -1;
    if (!(flags & kInitNoRecordCount) && GetTableRecordCount(openTable, &count, 0) == 0)
      t->recordCount = static_cast<LONG>(count);
    ready = LayoutTableRecord(t) != 0;
  }
  if (ready) return 1;
  CallCloseTable(t->openTable);
  if (t->connection) ReleaseConnection(t->connection);
  t->connection = nullptr;
  t->openTable = nullptr;
  return 0;
}

WORD AddTableSlot(DocumentData* d) {
  if (!d) return 0;
  // Worked out as a DWORD so that a size above 0xFFFF is refused before it is narrowed to a WORD.
  const DWORD bytes = (DWORD{d->tableCount} + 1) * sizeof(TableDescriptor);
  if (bytes > 0xFFFF) return 0;
  auto* grown =
      static_cast<TableDescriptor*>(ReallocSubmem(d->tables, static_cast<WORD>(bytes), GMEM_ZEROINIT));
  if (!grown) return 0;
  // The block may have moved, so descriptor pointers taken before this call must not be used after
  // it.
  d->tables = grown;
  const auto id = static_cast<WORD>(d->tableCount + 1);
  TableDescriptor& t = d->tables[id - 1];
  // DropLastTableSlot lowers the count without shrinking the block, so the slot may still hold an
  // earlier descriptor's bytes.
  std::memset(&t, 0, sizeof t);
  t.tableId = id;
  d->tableCount = id;
  // The matrix is the table count squared: readers index it by the count.
  if (BuildJoinPathMatrix(d)) return id;
  DropLastTableSlot(d);
  return 0;
}

void DropLastTableSlot(DocumentData* d) {
  if (!d || d->tableCount == 0) return;
  FreeTableDescriptor(&d->tables[d->tableCount - 1]);
  --d->tableCount;
  // Without memory for it the document has no matrix, which its readers take as no join paths.
  BuildJoinPathMatrix(d);
}
