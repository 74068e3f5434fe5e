#include "winmgr/views/tablecopymode.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/servercopy.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/tables/temptable.h"
#include "kernel/memory.h"
#include "utils/markedrows.h"
#include "utils/submem.h"
#include "winmgr/views/recordcommits.h"

namespace {

// One view's copy of its main table. Each view has its own, so two views (of one document or of
// two programs) never share a scratch table: the document's table array is the copy's while the view
// is current and the live one otherwise.
struct TableCopy {
  DocumentData* document = nullptr;
  TableDescriptor* copies = nullptr;  // the document's tables with the main one a scratch table
  void* markedRows = nullptr;         // the view's row marks, which name rows of the live table
  SavedTableDescriptors save{};       // the view state's reference: the live tables
};

std::vector<std::unique_ptr<TableCopy>> g_copies;

TableCopy* CopyOf(const ViewState* state) {
  for (auto& copy : g_copies)
    if (state != nullptr && state->tableCopySave == &copy->save) return copy.get();
  return nullptr;
}

// The document's live tables: while another view's copy is in place, the ones it put aside.
TableDescriptor* LiveTablesOf(const DocumentData* d) {
  const SavedTableDescriptors* saved = SavedLiveTables(d);
  return saved != nullptr ? saved->tables : d->tables;
}

void UseTables(DocumentData* d, TableDescriptor* tables) {
  if (d->tables == tables) return;
  d->tables = tables;
  CurrentDocumentScope current(d);
  LayoutRecordSlices();
}

// The scratch table goes with its memo and companion files; the tables the copies share with the
// live ones are left alone.
void FreeCopies(TableCopy* copy) {
  TableDescriptor& main = copy->copies[copy->save.scratchTable - 1];
  if (main.openTable != nullptr) DriverDeleteTable(main.openTable);
  main.openTable = nullptr;
  FreeTableDescriptor(&main);
  FreeSubmem(copy->copies);
  copy->copies = nullptr;
}

void Forget(const TableCopy* copy) {
  std::erase_if(g_copies, [copy](const std::unique_ptr<TableCopy>& c) { return c.get() == copy; });
}

// The main table's descriptor among the copies owns nothing of the live one, so that the scratch
// table made in its place can be freed without touching the live table.
bool MakeMainCopy(const TableDescriptor& live, TableDescriptor* copy, WORD pool) {
  copy->fileName = nullptr;
  copy->pathPool = 0;
  copy->connection = nullptr;
  copy->connectionNumber = 0;
  copy->openTable = nullptr;
  copy->workRecord = nullptr;
  copy->previousRecord = nullptr;
  copy->fields = nullptr;
  copy->fieldCount = 0;
  copy->lists[0] = copy->lists[1] = nullptr;
  copy->recordCount = -1;
  if (CopyTableDescriptor(&live, copy, pool, 0) == nullptr) return false;
  copy->openTable = nullptr;
  return true;
}

// The scratch table made for the main table among the copies (now the document's) and the live
// table's rows copied into it: 0 or a status.
SHORT FillScratchTable(DocumentData* d, WORD main, const TableDescriptor& live) {
  // The copy is the view's, not a change of the document.
  const BYTE modified = d->modified;
  SHORT status = PrepareScratchTable(main);
  d->modified = modified;
  TableDescriptor& scratch = d->tables[main - 1];
  if (status == 0 && scratch.openTable == nullptr) status = kEngineNoTable;
  // A server table is read through one selection of its rows; a shared file table, in its order.
  if (status == 0 && live.connection != nullptr) {
    status = CopyServerTableInto(live.typeIndex, live.connection->handle, GetTableFileName(&live),
                                 scratch.openTable);
  } else if (status == 0) {
    status = CopyTableRowsInto(live.openTable, scratch.openTable);
  }
  DWORD count = 0;
  if (status == 0) status = GetTableRecordCount(scratch.openTable, &count, 0);
  if (status == 0) scratch.recordCount = static_cast<LONG>(count);
  return status;
}

// Before the view's tables change under its set, the rows added to the set are merged into it (the
// hidden ones stay hidden); a set kept in a stored order is then sorted again.
void MergeMarkedRows(ViewState* state) {
  const auto* marks = static_cast<const MarkedRowSet*>(state->markedRows);
  if (marks == nullptr || marks->root == nullptr) return;
  ResetRowMarks(kRowMarksMerge);
  if (state->recordSet != nullptr && state->recordSet->sortKeys != nullptr)
    state->flagWord = static_cast<WORD>(state->flagWord | kViewResortSet);
}

// A copy of the main table that is not local: 1 with the view on the copy, 0 with everything as it
// was.
int CopyMainTable(ViewState* state, DocumentData* d, WORD main) {
  auto copy = std::make_unique<TableCopy>();
  TableDescriptor* live = LiveTablesOf(d);
  const auto bytes = static_cast<WORD>(sizeof(TableDescriptor) * d->tableCount);
  copy->copies = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, bytes, d->pool));
  if (copy->copies == nullptr) return 0;
  std::copy(live, live + d->tableCount, copy->copies);
  if (!MakeMainCopy(live[main - 1], &copy->copies[main - 1], d->pool)) {
    FreeSubmem(copy->copies);
    return 0;
  }
  MergeMarkedRows(state);
  copy->document = d;
  copy->save.scratchTable = main;
  copy->save.count = d->tableCount;
  copy->save.tables = live;
  copy->markedRows = state->markedRows;
  state->markedRows = nullptr;
  TableDescriptor* before = d->tables;
  UseTables(d, copy->copies);
  if (FillScratchTable(d, main, live[main - 1]) != 0) {
    UseTables(d, before);
    FreeCopies(copy.get());
    state->markedRows = copy->markedRows;
    return 0;
  }
  state->tableCopySave = &copy->save;
  g_copies.push_back(std::move(copy));
  return 1;
}

}  // namespace

int SetTableCopyMode(WORD mode) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  if (mode == 0) mode = kTableCopyLive;
  const bool inUse = (state->flagWord & kViewTableCopy) != 0;
  if (mode == kTableCopyLive || ((state->modeWord & kViewModeDesign) != 0 && !inUse)) {
    if (inUse) LeaveTableCopyMode();
    MergeMarkedRows(state);
    return 1;
  }
  if (mode != kTableCopyLocal || inUse) return 0;
  DocumentData* d = GetCurrentDocumentData();
  const WORD main = state->mainTable != kViewNoMainTable ? state->mainTable : GetViewRootTable(state);
  if (d == nullptr || main == 0 || main > d->tableCount) return 0;
  OpenTableHead* table = LiveTablesOf(d)[main - 1].openTable;
  if (table == nullptr) return 0;
  // A driver without the question (a negative answer) is taken as serving a table that is not local.
  if (CallIsLocal(table) <= 0) {
    if (!CopyMainTable(state, d, main)) return 0;
    ResetRecordSet();
  } else {
    MergeMarkedRows(state);
  }
  state->flagWord = static_cast<WORD>(state->flagWord | kViewTableCopy | kViewResortSet);
  return 1;
}

int LeaveViewTableCopy(ViewState* state) {
  if (state == nullptr) return 0;
  state->flagWord &= static_cast<WORD>(~kViewTableCopy);
  TableCopy* copy = CopyOf(state);
  if (copy == nullptr) return 0;
  DocumentData* d = copy->document;
  if (d->tables == copy->copies) UseTables(d, copy->save.tables);
  FreeCopies(copy);
  state->markedRows = copy->markedRows;
  state->tableCopySave = nullptr;
  state->flagWord |= kViewResortSet;
  Forget(copy);
  if (state == GetCurrentViewState() && state->recordSet != nullptr) ResetRecordSet();
  return 1;
}

int LeaveTableCopyMode() {
  return LeaveViewTableCopy(GetCurrentViewState());
}

void TakeViewTables(ViewState* state) {
  if (g_copies.empty() || state == nullptr || state->document == nullptr) return;
  const TableCopy* own = CopyOf(state);
  UseTables(state->document, own != nullptr ? own->copies : LiveTablesOf(state->document));
}

SavedTableDescriptors* SavedLiveTables(const DocumentData* document) {
  for (auto& copy : g_copies)
    if (document != nullptr && copy->document == document && copy->copies == document->tables)
      return &copy->save;
  return nullptr;
}
