/*
 * Checks the pending edit of one table, writes it to the engine as an insert or a rewrite, and
 * then brings cached rows, record lists, row marks, memo states and the start image into line with
 * what was written. CheckTableBeforeWrite and WriteTableRecord are separate steps: the write does
 * not run the checks itself, so they have to come first. Both are steered by the table's flag byte
 * in the edit buffer (pending, changed) and by the status byte at the head of the pending image. A
 * nonzero tableId in the shared ErrorInfo means failure and keeps further tables from being
 * written. ReleaseCheckedRecords lets go of the records the checks left locked.
 */
#include "datamgr/records/tablewrites.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinvalues.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/relatedlistrows.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/validation.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "user/message.h"
#include "user/messages.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/status.h"

namespace {

constexpr WORD kRecordCountPane = 11;
constexpr BYTE kBlank = 0x80;
constexpr DWORD kAddedRowPosition = 0xFFFFFFFF;
constexpr WPARAM kEscape = 27;

// The table's part of the pending edit.
struct EditPart {
  BYTE* slice = nullptr;    // in the pending record
  BYTE* pending = nullptr;  // the entered image
  // Holds kEditTablePending and kEditTableChanged. A table is written only with both set; clearing
  // the second is how a table is taken out of the write.
  BYTE* flag = nullptr;
};

bool GetPart(WORD tableId, EditPart* part) {
  return GetEditBufferSlice(tableId, &part->slice, &part->pending, &part->flag) != 0;
}

void Fail(ErrorInfo* error, WORD tableId, WORD messageId, SHORT code) {
  // The nonzero tableId is what callers test for failure. The document, field id and name are left
  // alone, so a caller that needs them sets them after this call.
  error->tableId = tableId;
  error->messageId = messageId;
  error->code = code;
}

void PutLong(BYTE* p, DWORD v) {
  // Low byte first, the order ReadRecordPosition reads: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Stores the image as the cached row's values. The cache refuses rows a view does not show; the
// written values must reach every cached row of the record, shown or not.
void StoreCachedValues(const BYTE* slice, WORD tableId, const BYTE* image, WORD length) {
  TableCursor* c = GetTableCursor(tableId);
  CursorRow* row = c ? FindCachedRow(c, tableId, slice) : nullptr;
  if (!row) return;
  std::vector<BYTE> values(image, image + length);
  const SHORT uses = row->useCount;
  // A row with a use count of 0 is raised to 1 just for the write and put back to 0 afterwards. A
  // row already in use keeps whatever count the cache call leaves.
  if (uses < 1) row->useCount = 1;
  AccessRowCache(slice, tableId, values.data(), kRowCacheWrite);
  row->useCount = uses < 1 ? uses : row->useCount;
}

// The memo and picture values of an image made blank.
void BlankMemoValues(const TableDescriptor* td, BYTE* image) {
  for (WORD i = 0; i < td->fieldCount; ++i) {
    const FieldDescriptor& f = td->fields[i];
    if (f.type != kMemoFieldType && f.type != kPictureFieldType) continue;
    // A value slot is a flag byte followed by valueSize bytes, hence the one extra byte. The flag
    // is set after the clearing, which would otherwise wipe it.
    std::memset(image + f.valueOffset, 0, f.valueSize + 1u);
    image[f.valueOffset] = kBlank;
  }
}

// Undoes an insert whose memo values could not be written, so that no half-written record stays.
void UndoInsert(TableDescriptor* td, EditPart& part) {
  // The id is copied out first, because the pending image that holds it is cleared further down.
  // The delete is issued only when the record can be read back; the unlock follows in either case.
  const std::vector<DWORD> id = AlignedRecordId(part.pending, td);
  std::vector<BYTE> image(td->recordLength, 0);
  WORD count = 1;
  if (CallReadRecord(td->openTable, &count, id.data(), image.data() + 1, 1) == kEngineOk)
    CallDeleteRecord(td->openTable, 1, id.data());
  CallUnlockRecord(td->openTable);
  if (td->workRecord) td->workRecord[0] = kSliceNoRecord;
  std::memset(part.pending + 1, 0, td->sliceLength - 1u);
  // Back to the pending-new status, so that another save inserts the record again instead of
  // rewriting one that no longer exists.
  part.pending[0] = kSlicePendingNew;
  // Values written before the failure went with the record: all are to be written again.
  for (WORD i = 0; i < td->fieldCount; ++i) {
    if (td->fields[i].type != kMemoFieldType && td->fields[i].type != kPictureFieldType) continue;
    BYTE* memo = GetEditMemoRecord(part.pending, td, i);
    // The handle is tested as two separate bytes: either one being nonzero means there is a memo
    // value to write again.
    if (memo[kMemoRecordHandleOffset] | memo[kMemoRecordHandleOffset + 1]) {
      memo[kMemoRecordEnteredOffset] = 1;
      memo[kMemoRecordEnteredOffset + 1] = 0;
    }
  }
}

// A new record entered into the table: the row in the cursor, the lists and marks brought along.
void EnterNewRow(TableDescriptor* td, WORD a, WORD b, EditPart& part) {
  ViewState* state = GetCurrentViewState();
  BYTE* record = GetPendingEditRecord();
  RecordServices& services = GetRecordServices();
  // A count of -1 is left alone; adding one would turn it into 0, which reads as a real count.
  if (td->recordCount != -1) ++td->recordCount;
  SaveLastAddedImage(td, part.pending);
  EnterBatchRows(part.pending + 1, record, a, 1);
  // The pending record takes the slice of the inserted record before the cursor, mark and list
  // calls below, which work from that record.
  std::memcpy(part.slice, part.pending, td->sliceLength);
  // No parent table: the row is marked as added and its position set to 0xFFFFFFFF, a value the
  // branch below recognizes when such a row is the parent of another insert.
  if (b == 0) {
    PutLong(record + RecordPositionOffset(a), kAddedRowPosition);
    AddRowMark(record, a, kRowMarkAdded);
  }
  PlaceCachedRow(record, nullptr, a, kStepLast, TRUE);
  if (b == 0) {
    MarkCursorRows(record, nullptr, a, kMarkRowsSettle);
    AdjustRowUseCount(record, a, 0);
    services.UpdateStatusPane(kRecordCountPane);
    MarkListEnd(record, a, kListEndBack);
  } else if (ReadRecordPosition(record, b) != kAddedRowPosition) {
    // The view's own record set is used when it has a list for this table, otherwise the related
    // rows. The child lists of the parent are reset whether or not a list was found.
    RecordSet* set = state && state->recordSet && GetRecordSetEntry(state->recordSet, a) &&
                             GetRecordSetEntry(state->recordSet, a)->recordList
                         ? state->recordSet
                         : (state ? state->relatedRows : nullptr);
    RecordSetEntry* entry = set ? GetRecordSetEntry(set, a) : nullptr;
    if (entry && entry->recordList) InsertRelatedListRow(record, a, set);
    ResetChildListsForKey(b, part.pending, a);
    WORD keep = 0;
    MarkTableChanged(a, b, &keep);
  }
  CompareMemoStates(a, kMemoStatesStore);
  // The start image now equals the written one, so a later comparison with the stored record does
  // not take the user's own insert for another user's change.
  std::memcpy(GetEditStartImage(a), part.pending, td->recordLength);
  SetEditBufferMark(1);
}

void InsertNewRecord(TableDescriptor* td, WORD a, WORD b, EditPart& part, ErrorInfo* error) {
  // After a failure in any table, nothing more is inserted.
  if (error->tableId != 0) return;
  SHORT status = CallInsertRecord(td->openTable, part.pending + 1);
  if (status == kEngineOk) {
    part.pending[0] = kSlicePresent;
    // The memo values are written after the insert and get an ErrorInfo of their own. A failure
    // there undoes the insert and is reported below as a failed add with the memo's status.
    ErrorInfo memo{};
    status = WriteMemoFields(a, part.pending, &memo);
    if (status != kEngineOk) UndoInsert(td, part);
  }
  if (status == kEngineOk) {
    EnterNewRow(td, a, b, part);
    return;
  }
  Fail(error, a, IDS_RECORD_ADD_FAILED, status);
}

// The written image brought to one table of the alias group (a itself among them).
void UpdateGroupTable(DocumentData* d, WORD a, WORD u, const BYTE* start, const EditPart& part) {
  const ViewState* state = GetCurrentViewState();
  TableDescriptor* tu = DocumentTable(d, u);
  BYTE* record = GetPendingEditRecord();
  const WORD sliceLength = tu->sliceLength;
  // The bytes after the status byte identify the record. When the write has changed them, row
  // marks and list items that still carry the old ones have to be rekeyed.
  if (std::memcmp(start + 1, part.pending + 1, sliceLength - 1u) != 0) {
    SetEditBufferMark(1);
    if (state && u == state->mainTable) RekeyRowMark(start, part.pending, u);
    RecordSetEntry* entry = state && state->recordSet ? GetRecordSetEntry(state->recordSet, u) : nullptr;
    if (entry && entry->recordList) RekeyRecordListItems(record, part.pending, u, state->recordSet);
  }
  const WORD up = state ? GetJoinParent(state->mainTable, u) : 0;
  // A changed join key moves the row from one parent to another. If it goes from key 5 to key 8,
  // the child lists of both are out of date: the first reset is for the new key, the second for
  // the old.
  if (up != 0 && up != u && CompareJoinKeys(d, u, up, start, part.pending) != 0) {
    ResetChildListsForKey(up, part.pending, u);
    ResetChildListsForKey(up, start, u);
    WORD keep = 0;
    MarkTableChanged(u, up, &keep);
    ReleaseRowOfRecord(u, start);
  }
  StoreCachedValues(start, u, part.pending, tu->recordLength);
  // Table a's own slice, start image and flag are left to RewriteRecord and WriteTableRecord.
  if (u == a) return;
  // Another table of the group may have the same record pending. It takes over the written image
  // and loses its changed flag; otherwise its turn would write its older values over these.
  EditPart other;
  if (!GetPart(u, &other) || !(*other.flag & kEditTablePending) || !SlicesEqual(other.slice, start, u))
    return;
  std::memcpy(other.pending, part.pending, tu->recordLength);
  std::memcpy(other.slice, part.pending, sliceLength);
  if (BYTE* otherStart = GetEditStartImage(u)) std::memcpy(otherStart, part.pending, tu->recordLength);
  CompareMemoStates(u, kMemoStatesStore);
  *other.flag &= static_cast<BYTE>(~kEditTableChanged);
}

void RewriteRecord(DocumentData* d, TableDescriptor* td, WORD a, EditPart& part, ErrorInfo* error) {
  // Read once at the start, because the unlock at the end depends on it whatever happens in
  // between.
  const bool changed = (*part.flag & kEditTableChanged) != 0;
  if (error->tableId == 0 && changed) {
    ErrorInfo memo{};
    // Memo values go first, the reverse of an insert: the record already exists, and a memo
    // failure leaves it unmodified.
    SHORT status = WriteMemoFields(a, part.pending, &memo);
    if (status == kEngineOk) status = CallModifyRecord(td->openTable, part.pending + 1);
    if (status == kEngineOk) {
      BYTE* start = GetEditStartImage(a);
      // The image before the write is how the other tables, lists and cached rows are matched to
      // this record, so it is copied out and start is overwritten only at the end.
      std::vector<BYTE> before(start, start + td->recordLength);
      const BYTE group = AliasGroup(*td);
      if (group == 0) {
        UpdateGroupTable(d, a, a, before.data(), part);
      } else {
        // The walk begins at the table whose id equals the group number, so a group's number must
        // not exceed the lowest id among its tables. Group 3 with tables 3 and 5 updates both.
        for (WORD u = group; u <= d->tableCount; ++u)
          if (AliasGroup(d->tables[u - 1]) == group) UpdateGroupTable(d, a, u, before.data(), part);
      }
      // Comes after the group update: RekeyRecordListItems finds the old items by the slice still
      // in the pending record.
      std::memcpy(part.slice, part.pending, td->sliceLength);
      // The buffer is to be read again; "no record" would keep the rewritten record's id as gone.
      if (td->workRecord) td->workRecord[0] = kSliceEmpty;
      CompareMemoStates(a, kMemoStatesStore);
      std::memcpy(start, part.pending, td->recordLength);
    } else {
      Fail(error, a, IDS_RECORD_MODIFY_FAILED, status);
    }
  }
  // Also reached after a failed write or an earlier table's error, so the lock does not outlive
  // the attempt.
  if (changed || UsesFullRecordLock(d, a)) CallUnlockRecord(td->openTable);
}

int ReleaseCheckedRecord(WORD tableId, WORD, void*) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  EditPart part;
  // The same conditions under which CheckTableBeforeWrite rereads a stored record. Tables with a
  // full record lock are left out.
  if (td && GetPart(tableId, &part) && (*part.flag & kEditTablePending) && (*part.flag & kEditTableChanged) &&
      part.pending[0] == kSlicePresent && !UsesFullRecordLock(d, tableId))
    CallUnlockRecord(td->openTable);
  return 1;
}

// The user's No to overwriting: the other user's values are taken and this table writes nothing.
void TakeOtherUsersValues(BYTE* record, WORD tableId, const BYTE* image) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, tableId);
  BYTE* slice = GetRecordSlice(record, d, tableId);
  StoreCachedValues(slice, tableId, image, td->recordLength);
  EditPart part;
  // The cached row is refreshed in any case; the edit buffer is touched only when it holds this
  // same record.
  if (!GetPart(tableId, &part) || !(*part.flag & kEditTablePending) ||
      !SlicesEqual(part.slice, slice, tableId))
    return;
  const WORD main = state ? state->mainTable : 0;
  WORD keep = 0;
  WalkJoinTree(tableId, tableId == main ? 0 : GetJoinParent(main, tableId), &MarkTableChanged, &keep);
  // Pending and start image both become the other user's values, so the table shows no edit. With
  // the changed flag cleared below, WriteTableRecord passes it over.
  std::memcpy(part.pending, image, td->recordLength);
  if (BYTE* start = GetEditStartImage(tableId)) std::memcpy(start, image, td->recordLength);
  CompareMemoStates(tableId, kMemoStatesStore);
  *part.flag &= static_cast<BYTE>(~kEditTableChanged);
  BYTE* pendingRecord = GetPendingEditRecord();
  // The slice of a joined table is marked not read before the slices joined to it are invalidated;
  // the main table's slice stays, as it identifies the record being edited.
  if (tableId != main) GetRecordSlice(pendingRecord, d, tableId)[0] = kSliceNotRead;
  InvalidateJoinedSlices(pendingRecord, tableId);
  SetEditBufferMark(1);
  PropagateRecordChange(pendingRecord);
}

struct FormulaWalk {
  const DocumentData* document;
  BYTE* flags;
  bool uses;
};

SHORT ChangedReference(BYTE* reference, ExprContext context) {
  auto* walk = reinterpret_cast<FormulaWalk*>(context);
  // A reference: its type byte, then the 32-bit field id.
  const DWORD id = static_cast<DWORD>(reference[1]) | static_cast<DWORD>(reference[2]) << 8 |
                   static_cast<DWORD>(reference[3]) << 16 | static_cast<DWORD>(reference[4]) << 24;
  const FieldDescriptor* f = GetFieldDescriptor(walk->document, id);
  if (!f || !(f->marks & kMarkValueChanged)) return 0;
  walk->uses = true;
  const WORD table = FieldTable(id);
  const WORD count = walk->document->tableCount;
  // Table 2 sets flags[1]. The pseudo table uses the byte after the last table, so with 4 tables
  // the array needs 5 bytes. Bytes are only ever set here, so the caller clears them first.
  if (walk->flags && table >= 1 && table <= count) walk->flags[table - 1] = 1;
  if (walk->flags && table == kPseudoTableId) walk->flags[count] = 1;
  return 0;
}

// Both images are the child table's: the written record's and a cached related row's.
int ChildJoinKeysMatch(WORD parentTableId, const BYTE* image, WORD childTableId, const BYTE* childImage) {
  return CompareJoinKeys(GetCurrentDocumentData(), childTableId, parentTableId, image, childImage) == 0 ? 1
                                                                                                        : 0;
}

}  // namespace

void InstallTableWrites() {
  SetJoinKeyCompare(&ChildJoinKeysMatch);
}

BYTE* GetEditStartImage(WORD tableId) {
  BYTE* flags = GetEditTableFlags();
  DocumentData* d = GetCurrentDocumentData();
  // Table ids start at 1 and the flag bytes at 0. A table that is not pending has no start image,
  // so callers that may meet one test for null.
  if (!flags || !DocumentTable(d, tableId) || !(flags[tableId - 1] & kEditTablePending)) return nullptr;
  return GetEditReadValues(tableId);
}

void SaveLastAddedImage(TableDescriptor* table, const BYTE* image) {
  if (!table || !table->previousRecord || !image) return;
  std::memcpy(table->previousRecord, image, table->recordLength);
  // Only the saved copy is blanked; the image passed in keeps its memo values.
  BlankMemoValues(table, table->previousRecord);
}

SHORT RekeyRecordListItems(const BYTE* record, const BYTE* newSlice, WORD tableId, RecordSet* set) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, tableId);
  RecordSetEntry* entry = set ? GetRecordSetEntry(set, tableId) : nullptr;
  if (!td || !entry || !entry->recordList || !record || !newSlice) return 0;
  const auto* list = static_cast<const RecordList*>(GlobalLock(entry->recordList));
  if (!list) return kOutOfMemory;
  // The length is read under the lock, which is released before the item calls below, since they
  // take the handle itself.
  const WORD itemLength = list->engine.recordLength;
  GlobalUnlock(entry->recordList);
  if (itemLength < td->sliceLength) return 0;
  const BYTE* oldSlice = GetRecordSlice(const_cast<BYTE*>(record), d, tableId);
  const bool main = state && tableId == state->mainTable;
  std::vector<BYTE> item(itemLength, 0);
  // For the main table the record's position names the item: position 7 tries item 7 and stops.
  // For another table the same slice can occur repeatedly, so the items are read from 1 until a
  // read fails, and each match is replaced.
  for (DWORD n = main ? ReadRecordPosition(record, tableId) : 1;; ++n) {
    if (ReadRecordListItem(entry->recordList, n, item.data()) != 0) return 0;
    if (std::memcmp(item.data(), oldSlice, td->sliceLength) == 0) {
      std::memcpy(item.data(), newSlice, td->sliceLength);
      const SHORT status = WriteRecordListItem(entry->recordList, n, item.data());
      if (status != 0) return status;
    } else if (main) {
      return 0;
    }
    if (main) return 0;
  }
}

int FormulaUsesChangedFields(const FieldDescriptor* field, BYTE* tableFlags) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || !field || !field->formula || !field->formula->codeLength) return 0;
  // A formula already under analysis answers 0 without being walked again.
  if (field->formula->flags & kFormulaUnderAnalysis) return 0;
  FormulaWalk walk{d, tableFlags, false};
  EXPRFINDFLD(reinterpret_cast<BYTE*>(field->formula) + kFormulaHeadSize, &ChangedReference,
              reinterpret_cast<ExprContext>(&walk));
  return walk.uses ? 1 : 0;
}

int AreJoinFieldsBlank(const DocumentData* document, const BYTE* image, WORD tableId, WORD otherTableId) {
  if (!IsJoinKeyBlank(document, image, tableId, otherTableId)) return 0;
  // A calculated join value is not evaluated here: it counts as given.
  JoinRecord* join = nullptr;
  JoinSide* side = nullptr;
  if (!FindJoin(document, tableId, otherTableId, &join, &side, nullptr)) return 1;
  // One calculated or variable field on this table's side is enough to answer 0, even if the other
  // pairs are blank. Without a join, the blank key answer stands.
  for (WORD i = 0; i < join->pairCount; ++i) {
    const WORD table = FieldTable(side->fieldIds[i]);
    if (side->fieldIds[i] != kNoField && (table == kCalcTableId || table == kVariableTableId)) return 0;
  }
  return 1;
}

int CheckTableBeforeWrite(WORD tableId, WORD parentId, ErrorInfo* error) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  EditPart part;
  if (!td || !error || !GetPart(tableId, &part)) return 1;
  // Both bits are needed; a table that will not be written has nothing to check and passes.
  if ((*part.flag & (kEditTablePending | kEditTableChanged)) != (kEditTablePending | kEditTableChanged))
    return 1;
  BYTE* record = GetPendingEditRecord();
  // A record under a parent must have its join value, or nothing would tie it to that parent. The
  // error names the join field.
  if (parentId != 0 && AreJoinFieldsBlank(d, part.pending, tableId, parentId)) {
    const DWORD field = GetJoinField(d, tableId, parentId);
    const FieldDescriptor* f = GetFieldDescriptor(d, field);
    Fail(error, tableId, IDS_ERR_VALUE_REQUIRED, static_cast<SHORT>(IDS_ERR_VALUE_REQUIRED));
    error->document = d;
    error->fieldId = field;
    error->name = f ? f->name : nullptr;
    return 0;
  }
  if (!ValidateTableFields(part.pending, tableId, record, error)) return 0;
  RecordServices& services = GetRecordServices();
  // The reread comes last, after the checks that need no engine call, and is skipped for new
  // records, which have nothing stored yet. It answers 0 also when the user takes the other user's
  // values; tableId is then still 0 and the table passes, with its changed flag cleared.
  if (part.pending[0] != kSlicePendingNew && !UsesFullRecordLock(d, tableId) &&
      !services.CheckRecordNotChangedByOthers(record, tableId, TRUE, error) && error->tableId != 0)
    return 0;
  return 1;
}

int WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error) {
  // 0 means that there is no ErrorInfo or that it already names this table. A failure during the
  // write itself still answers 1 and shows only in error.
  const int result = error && error->tableId != tableId ? 1 : 0;
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  EditPart part;
  if (!result || !td || !GetPart(tableId, &part) || !(*part.flag & kEditTablePending)) return result;
  if (part.pending[0] == kSlicePendingNew) {
    if (*part.flag & kEditTableChanged) InsertNewRecord(td, tableId, parentId, part, error);
  } else {
    RewriteRecord(d, td, tableId, part, error);
  }
  // After an error the flag stays set, so the edit still counts as unwritten.
  if (error->tableId == 0) *part.flag &= static_cast<BYTE>(~kEditTableChanged);
  return result;
}

int CheckRecordNotChangedByOthers(BYTE* record, WORD tableId, BOOL recheck, ErrorInfo* error) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!record || !td || !error) return 0;
  const BYTE* slice = GetRecordSlice(record, d, tableId);
  const std::vector<DWORD> id = AlignedRecordId(slice, td);
  std::vector<BYTE> buffer(td->recordLength + 1u, 0);
  // The status byte leads the buffer and the record is read in behind it, which gives the same
  // layout as the start image it is compared with.
  buffer[0] = kSliceNoRecord;
  WORD count = 1;
  const SHORT status = CallReadRecord(td->openTable, &count, id.data(), buffer.data() + 1, 1);
  if (status != kEngineOk) {
    error->tableId = tableId;
    error->code = status;
    if (status == kRecordGone) {
      error->messageId = IDS_RECORD_DELETED_BY_OTHER;
    } else if (status == kEngineBusy) {
      // A busy engine gets no message; an Escape character is posted to the main frame instead.
      error->messageId = 0;
      if (HWND frame = GetRecordServices().MainFrame()) PostMessage(frame, WM_CHAR, kEscape, 0);
    } else {
      error->messageId = IDS_RECORD_MODIFY_FAILED;
    }
    return 0;
  }
  buffer[0] = kSlicePresent;
  const BYTE* start = recheck ? GetEditStartImage(tableId) : nullptr;
  // Without a recheck or a start image, being able to read the record is enough.
  if (!start) return 1;
  const bool differs = std::memcmp(buffer.data(), start, td->recordLength) != 0;
  // The memo states are compared only when the record bytes agree; a difference in either leads to
  // the question.
  if (!differs && CompareMemoStates(tableId, kMemoStatesCompare)) return 1;
  // The record is unlocked before the question, so that it is not held while the message waits for
  // an answer.
  CallUnlockRecord(td->openTable);
  const int answer = ShowMessage(IDS_RECORD_CHANGED_BY_OTHER, kMessageYesNoCancel | kMessageIconQuestion,
                                 TableNameForMessage(td));
  if (answer == kAnswerYes) {
    count = 1;
    std::vector<BYTE> again(td->recordLength + 1u, 0);
    // Yes means overwrite, so the values read here are not used. The read shows that the record
    // still exists, as it may have been deleted while the question was up.
    const SHORT second = CallReadRecord(td->openTable, &count, id.data(), again.data() + 1, 1);
    if (second == kEngineOk) return 1;
    error->tableId = tableId;
    error->code = second;
    error->messageId = second == kRecordGone ? IDS_RECORD_DELETED_BY_OTHER : IDS_RECORD_MODIFY_FAILED;
    return 0;
  }
  if (answer == kAnswerNo) {
    // Answers 0 with error untouched, which is how CheckTableBeforeWrite tells this from a failure
    // or a cancel.
    TakeOtherUsersValues(record, tableId, buffer.data());
    return 0;
  }
  error->tableId = tableId;
  error->code = kCancelled;
  return 0;
}

void ReleaseCheckedRecords() {
  const ViewState* state = GetCurrentViewState();
  if (state && GetPendingEditRecord()) WalkJoinTree(state->mainTable, 0, &ReleaseCheckedRecord, nullptr);
}
