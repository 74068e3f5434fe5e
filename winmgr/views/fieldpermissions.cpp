// Field edit permissions and the storing of memo and picture values. A change opens the pending
// edit table by table from the highest table of the join path not yet loaded down to the field's
// table; each load locks the record through its driver. The one thing not to break: when a load
// fails, what this change loaded is given back in the same walk (locks released) and a pending edit
// this change made is freed, so a refused change leaves the view as it found it.
#include "winmgr/views/fieldpermissions.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/pagerows.h"

namespace {

constexpr WORD kTypeMemo = 4;
constexpr WORD kTypePicture = 6;

bool IsCalculatedTable(WORD table) {
  return table == kCalcTableId || table == kVariableTableId;
}

// A refusal: reported when asked (the table's name for both %s), always FALSE.
BOOL Refuse(BOOL showMessage, UINT message, LPCSTR tableName) {
  if (showMessage) {
    const char* name = tableName ? tableName : "";
    BeepOrMessageBox(CurrentViewWindow, message, kMessageIconHand, name, name);
  }
  return FALSE;
}

BOOL Allow(BOOL showMessage) {
  if (showMessage && CurrentViewWindow) ResetBeepCount(CurrentViewWindow);
  return TRUE;
}

BOOL CanFindOnField(const DocumentData* d, DWORD fieldId, BOOL showMessage) {
  const WORD table = FieldTable(fieldId);
  if (IsCalculatedTable(table)) {
    const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
    if (!f || !f->formula) return Refuse(showMessage, IDS_NO_FIELD_TO_EDIT, nullptr);
    if (f->formula->flags & kFormulaUnderAnalysis)
      return Refuse(showMessage, IDS_FIND_ON_CIRCULAR_FORMULA, nullptr);
    return Allow(showMessage);
  }
  if (table == kPseudoTableId) return Refuse(showMessage, IDS_CANNOT_FIND_VARIABLE, nullptr);
  if (GetFieldType(d, fieldId) == static_cast<SHORT>(kTypePicture))
    return Refuse(showMessage, IDS_CANNOT_FIND_PICTURE, nullptr);
  return Allow(showMessage);
}

// The table of a field as the pending edit holds it: pseudo-table 32766 is the view's main table's.
WORD EditTableOf(const ViewState* state, DWORD fieldId) {
  const WORD table = FieldTable(fieldId);
  return table == kPseudoTableId ? GetViewRootTable(state) : table;
}

bool IsLoaded(WORD table) {
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  return GetPendingEditRecord() && GetEditBufferSlice(table, &slice, &pending, &flag) &&
         (*flag & kEditTablePending);
}

// Whether the pending edit holds another record of the table than the record.
bool HoldsOtherRecord(BYTE* record, WORD table) {
  BYTE* pendingRecord = GetPendingEditRecord();
  return pendingRecord && !IsSameRecord(pendingRecord, record, table);
}

// Copies the slices of the join path from the table up to the main table out of the pending edit.
void CopyJoinPathFromPendingEdit(BYTE* record, WORD root, WORD table) {
  BYTE* pendingRecord = GetPendingEditRecord();
  for (WORD t = table; t && pendingRecord; t = t == root ? WORD{0} : GetJoinParent(root, t))
    CopyRecordSlice(record, pendingRecord, t);
}

// Loads the tables of the join path that are not loaded yet, from the highest down to the field's
// table (each record read and locked). When one cannot be loaded, those this call loaded before it
// are given back (their locks released): FALSE.
bool LoadJoinPath(BYTE* record, WORD root, WORD table, WORD* outFlags) {
  std::vector<WORD> path;
  for (WORD t = table; t;) {
    if (t != table && IsLoaded(t)) break;
    path.insert(path.begin(), t);
    t = t == root ? WORD{0} : GetJoinParent(root, t);
  }
  TableEditContext load{record, outFlags, 0};
  const DocumentData* d = GetCurrentDocumentData();
  for (size_t i = 0; i < path.size(); ++i) {
    const WORD t = path[i];
    const WORD parent = t == root ? WORD{0} : GetJoinParent(root, t);
    // The record's row is held while it is read for the pending edit, as while it is shown.
    if (GetRecordSlice(record, d, t)[0] == kSliceNotRead) ReadJoinedSlice(record, t);
    const CursorRowInUse held(record, t);
    if (BeginTableEdit(t, parent, &load)) continue;
    TableEditContext release{record, nullptr, 0};
    for (size_t k = 0; k < i; ++k) DiscardTableEdit(path[k], 0, &release);
    return false;
  }
  return true;
}

HGLOBAL CopyBlock(HGLOBAL source, DWORD size) {
  if (!source || size == 0) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!copy) return nullptr;
  const void* from = GlobalLock(source);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(source);
  return copy;
}

bool BlocksEqual(HGLOBAL a, HGLOBAL b, DWORD size) {
  const void* pa = GlobalLock(a);
  const void* pb = GlobalLock(b);
  const bool equal = pa && pb && std::memcmp(pa, pb, size) == 0;
  GlobalUnlock(b);
  GlobalUnlock(a);
  return equal;
}

// A length of one holding only the ending zero: no value at all.
bool IsEmptyText(HGLOBAL block, LONG length) {
  if (length != 1 || !block) return false;
  const auto* text = static_cast<const char*>(GlobalLock(block));
  const bool empty = text && text[0] == '\0';
  GlobalUnlock(block);
  return empty;
}

int StoreFindText(BYTE* record, DWORD fieldId, HGLOBAL block, LONG length) {
  DocumentData* d = GetCurrentDocumentData();
  FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  if (!f || f->type == kTypePicture) return 0;
  std::string text;
  if (block && length > 0) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (p) text.assign(p, strnlen(p, static_cast<size_t>(length)));
    GlobalUnlock(block);
  }
  if (block) GlobalFree(block);
  f->marks |= kMarkValueChanged;
  return GetRecordServices().StoreFindRequestText(record, fieldId, text.c_str());
}

}  // namespace

BOOL IsTableReadOnly(const TableDescriptor* table) {
  return table && ((table->openFlags & kTableOpenedReadOnly) || (table->tableFlags & kTableFlagReadOnly))
             ? TRUE
             : FALSE;
}

BOOL IsFieldModifiable(const FieldDescriptor* field) {
  if (!field) return FALSE;
  return field->entryOptions == 0 || (field->entryOptions & kEntryModifiable) ? TRUE : FALSE;
}

BOOL JoinUsesCalculatedField(const DocumentData* document, WORD tableId, WORD otherTable) {
  for (const JoinRecord* j = document ? document->joins : nullptr; j; j = j->next) {
    const bool matches = (j->sides[0].tableId == tableId && j->sides[1].tableId == otherTable) ||
                         (j->sides[1].tableId == tableId && j->sides[0].tableId == otherTable);
    if (!matches) continue;
    for (WORD p = 0; p < j->pairCount; ++p)
      for (const JoinSide& side : j->sides)
        if (side.fieldIds && IsCalculatedTable(FieldTable(side.fieldIds[p]))) return TRUE;
    return FALSE;
  }
  return TRUE;
}

BOOL HasPendingTableChanges() {
  const BYTE* flags = GetEditTableFlags();
  const ViewState* state = GetCurrentViewState();
  if (!flags || !state || !state->document) return FALSE;
  constexpr BYTE kLoadedAndChanged = kEditTablePending | kEditTableChanged;
  for (WORD i = 0; i <= state->document->tableCount; ++i)
    if ((flags[i] & kLoadedAndChanged) == kLoadedAndChanged) return TRUE;
  return FALSE;
}

BOOL CanEditField(DWORD fieldId, BYTE* record, BOOL showMessage, DWORD objectReadOnly) {
  const ViewState* state = GetCurrentViewState();
  DocumentData* d = state && state->document ? state->document : GetCurrentDocumentData();
  if (fieldId == kNoField || fieldId == 0 || !d) return Refuse(showMessage, IDS_NO_FIELD_TO_EDIT, nullptr);
  if (IsFindMode(state)) return CanFindOnField(d, fieldId, showMessage);
  if ((d->flags & kDocTransferFile) && !(d->flags & kDocEmbedded))
    return Refuse(showMessage, IDS_ERR_TRANSFER_FILE_DESIGN, nullptr);
  const WORD table = FieldTable(fieldId);
  if (IsCalculatedTable(table)) return Refuse(showMessage, IDS_CANNOT_CHANGE_CALCULATED, nullptr);
  if (table == kPseudoTableId) return Allow(showMessage);
  TableDescriptor* t = DocumentTable(d, table);
  const LPCSTR name = t ? t->name : nullptr;
  if (IsTableReadOnly(t)) return Refuse(showMessage, IDS_TABLE_READ_ONLY, name);
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  if (objectReadOnly || !IsFieldModifiable(f)) return Refuse(showMessage, IDS_FIELD_READ_ONLY, name);
  const bool notNow = t && (t->openFlags & kTableMemoFileMissing);
  if (notNow && f->type == kTypeMemo) return Refuse(showMessage, IDS_MEMO_NOT_EDITABLE_NOW, name);
  if (notNow && f->type == kTypePicture) return Refuse(showMessage, IDS_PICTURE_NOT_EDITABLE_NOW, name);
  const WORD root = GetViewRootTable(state);
  const WORD parent = GetJoinParent(root, table);
  if (!record || table == root || parent == 0) return Allow(showMessage);
  BYTE* slice = GetRecordSlice(record, d, table);
  if (slice[0] == kSliceNotRead) ReadJoinedSlice(record, table);
  if (slice[0] != kSliceNoRecord && slice[0] != kSliceEmpty) return Allow(showMessage);
  if (JoinUsesCalculatedField(d, table, parent)) return Refuse(showMessage, IDS_JOIN_ON_CALCULATED, name);
  if (!(GetJoinOptions(d, table, parent) & kJoinInsert))
    return Refuse(showMessage, IDS_JOIN_ALLOWS_NO_INSERT, name);
  return Allow(showMessage);
}

int ApplyFieldChange(BYTE* record, DWORD fieldId, BOOL force, WORD* outFlags) {
  if (outFlags) *outFlags = 0;
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d || !record) return 0;
  const bool hadPendingEdit = GetPendingEditRecord() != nullptr;
  const WORD table = EditTableOf(state, fieldId);
  const BOOL allowed = CanEditField(fieldId, record, FALSE, 0);
  if (!allowed || IsFindMode(state)) return allowed;
  if (IsCalculatedTable(table) || !DocumentTable(d, table)) return 0;
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!GetEditBufferSlice(table, &slice, &pending, &flag)) return 0;
  SetEditBufferMark(0);
  if (GetRecordSlice(record, d, table)[0] == kSliceNotRead) ReadJoinedSlice(record, table);
  const WORD root = GetViewRootTable(state);
  bool reopen = force != FALSE;
  bool open = (*flag & kEditTablePending) == 0;
  if (!open && (reopen || HoldsOtherRecord(record, table))) {
    open = true;
    reopen = true;
  }
  if (open) {
    if (hadPendingEdit && !(*flag & kEditTablePending)) {
      for (WORD t = GetJoinParent(root, table); t; t = t == root ? WORD{0} : GetJoinParent(root, t)) {
        if (!IsLoaded(t)) continue;
        reopen = reopen || HoldsOtherRecord(record, t);
        break;
      }
    }
    if (hadPendingEdit && reopen) {
      if (HasPendingTableChanges() && !WriteEditedRecord(outFlags)) return 0;
      if (force && !HoldsOtherRecord(record, table)) CopyJoinPathFromPendingEdit(record, root, table);
      ClearAllPendingTables();
      SetEditBufferMark(0);
    }
    if (!LoadJoinPath(record, root, table, outFlags)) {
      if (!hadPendingEdit) FreeEditBuffer();
      return 0;
    }
  }
  GetRecordServices().PropagateJoinEdit(FieldNumber(fieldId), table);
  if (GetRecordChangeMark()) {
    PropagateRecordChange(record);
    if (BYTE* pendingRecord = GetPendingEditRecord()) PropagateRecordChange(pendingRecord);
  }
  return 1;
}

namespace {

// The number of the memo block a memo record of the pending edit holds.
WORD MemoNumberOf(const BYTE* memoRecord) {
  return ReadLE16(memoRecord + kMemoRecordHandleOffset);
}

// A refused memo change: the memo record takes back the number and length its undo kept, and the
// new value's block is let go. Without an undo the earlier value was given up already.
void PutBackMemoValue(BYTE* memoRecord, HGLOBAL undo) {
  const auto* block = undo ? static_cast<const BYTE*>(GlobalLock(undo)) : nullptr;
  if (!block) return;
  const WORD newNumber = MemoNumberOf(memoRecord);
  std::memcpy(memoRecord + kMemoRecordHandleOffset, block + kUndoHeaderSize + 4, kUndoMemoValueBytes);
  GlobalUnlock(undo);
  GlobalFree(undo);
  ReleaseMemoHandle(newNumber);
}

}  // namespace

int StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, LONG length) {
  RecordServices& services = GetRecordServices();
  SetEditBufferMark(0);
  services.ClearFieldChangeMarks();
  const WORD table = FieldTable(fieldId);
  if (fieldId == kNoField || IsCalculatedTable(table) || !record) return 0;
  ViewState* state = GetCurrentViewState();
  if (IsFindMode(state)) return StoreFindText(record, fieldId, value, length);
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* t = DocumentTable(d, table);
  if (!t || FieldNumber(fieldId) < 1 || FieldNumber(fieldId) > t->fieldCount) return 0;
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!GetEditBufferSlice(table, &slice, &pending, &flag)) return 0;
  BYTE* recordSlice = GetRecordSlice(record, d, table);
  if (recordSlice[0] == kSliceNotRead) ReadJoinedSlice(record, table);
  // The pending edit of another record is not this record's to change.
  if (!SlicesEqual(slice, recordSlice, table)) return 0;
  if (IsEmptyText(value, length)) {
    GlobalFree(value);
    value = nullptr;
    length = 0;
  }
  const WORD index = static_cast<WORD>(FieldNumber(fieldId) - 1);
  BYTE* memoRecord = GetEditMemoRecord(pending, t, index);
  MemoValue old{};
  LoadMemoRecord(memoRecord, &old);
  const WORD oldNumber = MemoNumberOf(memoRecord);
  const DWORD newLength = length < 0 ? static_cast<DWORD>(-length) : static_cast<DWORD>(length);
  bool changed = length < 0 || newLength != old.length || (old.handle == nullptr) != (value == nullptr);
  if (!changed && old.handle && value) changed = !BlocksEqual(old.handle, value, newLength);
  MemoValue stored = old;
  stored.handle = value;
  stored.length = newLength;
  if (changed) stored.mustWrite = 1;
  // A change keeps the earlier value, its number and length as the memo record held them, for Undo;
  // a value marked changed whatever it holds keeps none.
  HGLOBAL undo = nullptr;
  if (changed && length >= 0 && value != old.handle)
    undo = MakeFieldUndo(t, fieldId, memoRecord + kMemoRecordHandleOffset, kUndoMemoValueBytes);
  if (undo && !StoreMemoRecord(memoRecord, stored)) {
    // No number is left for the new block beside the kept one: the earlier value is not kept.
    GlobalFree(undo);
    undo = nullptr;
  }
  if (!undo) {
    ReleaseMemoHandle(oldNumber);
    if (!StoreMemoRecord(memoRecord, stored)) {
      // No number is left for the new block: the value goes, as a refusal leaves it to the caller.
      stored.handle = nullptr;
      stored.length = 0;
      StoreMemoRecord(memoRecord, stored);
      return 0;
    }
  }
  if (!changed) return 1;
  *flag |= kEditTableChanged;
  FieldDescriptor& f = t->fields[index];
  f.marks |= kMarksEntered;
  const BlobValue blob{value, newLength};
  ForEachAliasTable(fieldId, kMarksEntered, slice, reinterpret_cast<const BYTE*>(&blob),
                    &CopyBlobToAliasTable);
  // A memo that links tables is a join field like any other: its change is confirmed first.
  WORD joinFlags = 0;
  if (!services.ConfirmJoinFieldChange(record, table, undo, &joinFlags)) {
    PutBackMemoValue(memoRecord, undo);
    return 0;
  }
  services.PropagateJoinEdit(FieldNumber(fieldId), table);
  if (undo) services.SetUndo(undo);
  // Without its earlier value, an older undo must not put back values from before this change.
  if (!undo || !(*flag & kEditTablePending)) services.ClearUndo();
  return 1;
}

int CopyBlobToAliasTable(WORD aliasTable, WORD fieldNumber, WORD sourceTable, WORD marks, const BYTE*,
                         const BYTE* value) {
  if (aliasTable == sourceTable || !value) return 0;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  TableDescriptor* alias = PendingAliasTable(aliasTable, fieldNumber, &pending, &flag);
  if (!alias) return 0;
  BlobValue blob{};
  std::memcpy(&blob, value, sizeof blob);
  HGLOBAL copy = CopyBlock(blob.handle, blob.size);
  if (blob.handle && blob.size && !copy) return -1;
  BYTE* memoRecord = GetEditMemoRecord(pending, alias, static_cast<WORD>(fieldNumber - 1));
  MemoValue entry{};
  LoadMemoRecord(memoRecord, &entry);
  const WORD oldNumber = MemoNumberOf(memoRecord);
  entry.handle = copy;
  entry.length = copy ? blob.size : 0;
  entry.mustWrite = 1;
  if (!StoreMemoRecord(memoRecord, entry)) {
    GlobalFree(copy);
    return -1;
  }
  ReleaseMemoHandle(oldNumber);
  *flag |= kEditTableChanged;
  alias->fields[fieldNumber - 1].marks |= marks;
  return 0;
}
