/*
 * Carries an edited composite record to the drivers, or throws the edit away. WriteEditedRecord
 * walks the join tree from the main table twice, checking and then writing, and both walks fill
 * one ErrorInfo, from which ReportCommitFailure picks its message. Success ends by clearing the
 * pending tables and the undo state; a failure skips that clearing, though the user's answer to
 * the report may still cancel the edit. DiscardRecordChanges undoes the edit table by table before
 * it frees the buffer, and FormatKeyValues supplies the key text for the duplicate key message.
 */
#include "datamgr/records/committing.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/deleting.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/records/viewstate.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/strings.h"

namespace {

constexpr WORD kRecordCountPane = 11;
constexpr WORD kFormattedValueRoom = 28;
constexpr WORD kJoinValues = 0x0001;

// The walk hands its data on untyped and the cast here is unchecked, so both walks must be given a
// pointer to an ErrorInfo.
int ValidateStep(WORD table, WORD parent, void* data) {
  return GetRecordServices().ValidateTableForWrite(table, parent, static_cast<ErrorInfo*>(data));
}

int WriteStep(WORD table, WORD parent, void* data) {
  return GetRecordServices().WriteTableRecord(table, parent, static_cast<ErrorInfo*>(data));
}

// The one report of a failed commit.
void ReportCommitFailure(ErrorInfo& error, WORD* outFlags) {
  // A record locked by someone else ends the edit through the Esc posted to the frame, unreported.
  if (error.code == kEngineBusy && error.messageId == 0) return;
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, error.tableId);
  const bool writeFailed =
      error.messageId == IDS_RECORD_ADD_FAILED || error.messageId == IDS_RECORD_MODIFY_FAILED;
  // The duplicate key message needs the table's descriptor to find the key fields; without one the
  // failure goes to the general report at the end.
  if (writeFailed && error.code == kKeyNotUnique && td) {
    char values[kKeyValuesRoom];
    char names[kKeyValuesRoom];
    const BYTE* image = GetEditPendingArea(error.tableId);
    FormatKeyValues(td, image, values, kJoinValues);
    FormatKeyValues(td, image, names, 0);
    LPCSTR table = GetTableName(d, error.tableId);
    ShowMessage(IDS_KEY_NOT_UNIQUE, kMessageIconHand, values, table ? table : "", names);
    return;
  }
  if (error.messageId == IDS_RECORD_DELETED_BY_OTHER) {
    // Gone from the table: the cache forgets the row, but what was typed stays in the buffer, to be
    // entered as a new record or abandoned.
    error.code = kRecordGone;
    if (td && !error.name) error.name = TableNameForMessage(td);
    ReportError(&error);
    BYTE* pending = GetPendingEditRecord();
    // Only the loss of the main table's row sets the caller's flag; for a joined table the row
    // just leaves the cache.
    if (state && error.tableId == state->mainTable) {
      if (outFlags) *outFlags |= kEditRecordDeletedByOther;
      if (pending) RemoveRowMark(pending, error.tableId);
    }
    if (pending && td) DropCachedRow(pending, error.tableId);
    return;
  }
  if (td && !error.name) error.name = TableNameForMessage(td);
  if (ReportError(&error) == kAnswerCancel) CancelEdit();
}

// Puts the main table's current row into the record (the view's record shows it again).
void ReadMainCurrentRow(BYTE* record, WORD main) {
  DocumentData* d = GetCurrentDocumentData();
  TableCursor* cursor = GetTableCursor(main);
  TableDescriptor* td = DocumentTable(d, main);
  if (cursor && td && IsRealRow(cursor->currentRow)) {
    std::memcpy(GetRecordSlice(record, d, main), GetRowSlice(cursor->currentRow), td->sliceLength);
    return;
  }
  ReadJoinedSlice(record, main);
}

}  // namespace

int WriteEditedRecord(WORD* outFlags) {
  if (outFlags) *outFlags = 0;
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  BYTE* pending = GetPendingEditRecord();
  if (!state || !d) return 0;
  // With no pending record there is nothing to write, which counts as success.
  if (!pending) return 1;
  RecordServices& services = GetRecordServices();
  ErrorInfo error{};
  error.document = d;
  const WORD main = state->mainTable;
  // Noted before the walks run, because the answer is needed after the writes, when the new row
  // joins the record set.
  const bool newMain = state->recordSet && GetRecordSlice(pending, d, main)[0] == kSlicePendingNew;
  // A walk succeeds only if it returns nonzero and also leaves error.tableId at 0. The write walk
  // starts only after the whole check walk has passed, so a table that fails its check stops the
  // commit before any table is written.
  bool written = WalkJoinTree(main, 0, &ValidateStep, &error) != 0 && error.tableId == 0;
  if (written) {
    written = WalkJoinTree(main, 0, &WriteStep, &error) != 0 && error.tableId == 0;
  } else {
    ReleaseCheckedRecords();
  }
  // Runs after success and failure alike, and before the report, which may wait for the user's
  // answer.
  CallExecEndAll();
  if (!written) {
    ReportCommitFailure(error, outFlags);
    return 0;
  }
  if (newMain) {
    // The set is handed a temporary copy of the pending record, made while the buffer still holds
    // it. The row count rises only when the append returns 0.
    const WORD size = GetCompositeRecordSize(0);
    if (BYTE* copy = AllocRecord(0)) {
      std::memcpy(copy, pending, size);
      if (services.AppendRecordSetRow(copy, state->recordSet) == 0) ++state->recordSet->rowCount;
      services.UpdateStatusPane(kRecordCountPane);
      FreeRecord(copy);
    }
  }
  // Table flags are indexed by id minus 1, so index tableCount is the entry just past the real
  // tables: with 3 tables they use 0 to 2 and the pseudo table uses 3. Its values are copied out
  // before the pending tables are cleared.
  const BYTE* flags = GetEditTableFlags();
  BYTE* pseudoPending = GetEditPendingArea(kPseudoTableId);
  if (flags && pseudoPending && (flags[d->tableCount] & kEditTablePending) && d->pseudoTable &&
      d->pseudoTable->workRecord)
    std::memcpy(d->pseudoTable->workRecord, pseudoPending, d->pseudoTable->recordLength);
  ClearAllPendingTables();
  services.ClearUndo();
  return 1;
}

void DiscardRecordChanges(BYTE* record, WORD* outFlags) {
  if (outFlags) *outFlags = 0;
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return;
  RecordServices& services = GetRecordServices();
  if (IsFindMode(state)) {
    // One reference added and dropped again frees the stored find when nothing else holds it.
    if (state->findNumber) {
      services.AddStoredFindRef(state->findNumber);
      services.ReleaseStoredFind(state->findNumber);
    }
    state->findNumber = 0;
    // Only find gives way to browse: grid, preview and the other bits stay as they were.
    state->modeWord = static_cast<WORD>((state->modeWord & ~kViewModeFind) | kViewModeBrowse);
    services.RequestMenuUpdate(0);
    return;
  }
  const WORD main = state->mainTable;
  if (state->editBuffer) {
    services.ClearUndo();
    TableEditContext context{nullptr, nullptr, 0};
    // The order matters: the walks and the propagation work on the pending record, so the buffer
    // is freed last.
    WalkJoinTree(main, 0, &DiscardTableEdit, &context);
    WORD clear = 0;
    WalkJoinTree(main, 0, &MarkTableChanged, &clear);
    PropagateRecordChange(GetPendingEditRecord());
    services.ClearFieldChangeMarks();
    ClearAllPendingTables();
    FreeEditBuffer();
  }
  if (!record) return;
  const bool wasNew = GetRecordSlice(record, d, main)[0] == kSlicePendingNew;
  if (wasNew) {
    // The first byte selects the composite record's size and has to survive the clearing, so it is
    // saved and put back around the memset.
    const BYTE kind = record[0];
    std::memset(record, 0, GetCompositeRecordSize(kind));
    record[0] = kind;
    ReadMainCurrentRow(record, main);
  }
  InvalidateJoinedSlices(record, main);
}

int FormatKeyValues(const TableDescriptor* table, const BYTE* image, LPSTR out, WORD flags) {
  if (!out) return 0;
  out[0] = '\0';
  // A missing image is accepted only when names are asked for, since names come from the
  // descriptor alone.
  if (!table || !table->fields || (flags & kJoinValues && !image)) return 0;
  RecordServices& services = GetRecordServices();
  std::vector<std::vector<char>> texts;
  std::vector<LPCSTR> parts;
  for (WORD i = 0; i < table->fieldCount; ++i) {
    const FieldDescriptor& f = table->fields[i];
    if (CallIsKeyField(table->openTable, f.driverFieldNumber) == 0) continue;
    if (!(flags & kJoinValues)) {
      texts.emplace_back(f.name, f.name + strnlen(f.name, sizeof f.name));
    } else if (f.type == 1) {
      // Type 1 text starts one byte after valueOffset, so an offset of 10 reads from 11. The
      // length is capped at valueSize in case no terminator is stored; one is added below.
      const char* text = reinterpret_cast<const char*>(image + f.valueOffset + 1);
      texts.emplace_back(text, text + strnlen(text, f.valueSize));
    } else {
      char value[kFormattedValueRoom] = {};
      services.FormatFieldValue(value, sizeof value, image + f.valueOffset, &f);
      texts.emplace_back(value, value + strnlen(value, sizeof value));
    }
    texts.back().push_back('\0');
  }
  if (texts.empty()) return 0;
  parts.reserve(texts.size());
  // Pointers are taken only once every text has its terminator, as appending one can move the
  // characters.
  for (const auto& text : texts) parts.push_back(text.data());
  LPSTR joined = JoinStringList(static_cast<int>(parts.size()), parts.data(), flags);
  if (!joined) return 0;
  const size_t length = std::strlen(joined);
  // The terminator must fit too: 99 characters fill the 100 byte room exactly, while 100 leave the
  // text empty and return 0.
  if (length < kKeyValuesRoom) std::memcpy(out, joined, length + 1);
  FreeMemory(joined);
  return length < kKeyValuesRoom ? static_cast<int>(length) : 0;
}
