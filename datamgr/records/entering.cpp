/*
 * Moves a view's values into the edit buffer and out again. BeginTableEdit gives a table its
 * pending part, filled from the driver, from another table holding the same record, or from field
 * defaults. StoreFieldText then writes into that part, and it accepts text only while the buffer's
 * slice equals the slice of the caller's record, so the begin step comes first. Pending values
 * carry marks on their field descriptors and a changed bit in the table's flag byte.
 * DiscardTableEdit and MarkTableChanged are steps of the same join-tree walk, which a zero answer
 * stops.
 */
#include "datamgr/records/entering.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fielddefaults.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "user/message.h"
#include "user/messages.h"
#include "utils/errreport.h"
#include "utils/message.h"

namespace {

// High bit of a slot's first byte. A slot is that flag byte followed by valueSize bytes, which is
// why slot lengths are written as valueSize + 1.
constexpr BYTE kBlank = 0x80;
constexpr WORD kTypeMemo = 4;
constexpr WORD kTypePicture = 6;
constexpr WPARAM kEscape = 27;

// Stores the low byte first, one byte at a time, so the target needs no alignment: 0x1234 becomes
// 34 12.
void PutWord(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | p[1] << 8);
}

void PutLong(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

bool IsBlank(const BYTE* slot) {
  return (slot[0] & kBlank) != 0;
}

// Clears the value bytes too, so that no earlier value stays behind the blank flag.
void MakeBlank(BYTE* slot, const FieldDescriptor& f) {
  std::memset(slot, 0, f.valueSize + 1u);
  slot[0] = kBlank;
}

// The pending image of another table of t's alias group that holds the same record, 0 for none.
WORD AliasHolding(DocumentData* d, WORD t, const BYTE* slice) {
  // The group number also serves as the table id at which the scan for members starts; 0 means the
  // table has no alias group.
  const BYTE group = AliasGroup(d->tables[t - 1]);
  if (group == 0) return 0;
  for (WORD u = group; u <= d->tableCount; ++u) {
    if (u == t || AliasGroup(d->tables[u - 1]) != group) continue;
    BYTE* other = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    // The pending bit is tested before the slices are compared, because without it the other
    // table's pending area holds no record to take over.
    if (GetEditBufferSlice(u, &other, &pending, &flag) && (*flag & kEditTablePending) &&
        SlicesEqual(other, slice, u))
      return u;
  }
  return 0;
}

// Reads the record into the pending image (after its status byte); the cache takes what was read when it
// held other values. 0, or the failure to report.
SHORT ReadPendingImage(WORD t, WORD parent, BYTE* record, const BYTE* slice, BYTE* pending, bool lock) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, t);
  // The id is copied out of the slice into DWORD storage, because a slice can start at any byte.
  const std::vector<DWORD> id = AlignedRecordId(slice, td);
  WORD count = 1;
  const SHORT status = CallReadRecord(td->openTable, &count, id.data(), pending + 1, lock ? 1 : 0);
  if (status == 0) {
    // Set before the comparison below, which covers recordLength bytes starting at this status
    // byte.
    pending[0] = kSlicePresent;
    std::vector<BYTE> cached(td->recordLength, 0);
    if (AccessRowCache(slice, t, cached.data(), kRowCacheRead) &&
        std::memcmp(cached.data(), pending, td->recordLength) != 0) {
      // The stored record differs from the cached one, so the cache takes the new values and
      // everything derived from the old ones is marked.
      AccessRowCache(slice, t, pending, kRowCacheWrite);
      // A zero clear flag makes MarkTableChanged only mark the fields; a nonzero one would empty
      // the pending part that was just read.
      WORD keep = 0;
      MarkTableChanged(t, parent, &keep);
      PropagateRecordChange(record);
    }
    return 0;
  }
  // The values cached for the row serve unless the record had to be locked.
  if (!lock && AccessRowCache(slice, t, pending, kRowCacheRead)) return 0;
  return status;
}

// The memo and picture values of a record read into the pending area's memo records; a new copy of a
// record must write those that hold a value.
SHORT ReadPendingMemos(TableDescriptor* td, const BYTE* slice, BYTE* pending, bool newCopy) {
  for (WORD i = 0; i < td->fieldCount; ++i) {
    FieldDescriptor& f = td->fields[i];
    if (f.type != kTypeMemo && f.type != kTypePicture) continue;
    MemoValue value{};
    const SHORT status = ReadMemoValue(pending + f.valueOffset, slice + 1, td, &f, &value);
    // Values already stored for earlier fields stay in their memo records. BeginTableEdit clears
    // the table's part after a failure, and that frees them.
    if (status != 0) return status;
    if (newCopy && value.handle) value.mustWrite = 1;
    // Once stored, the block belongs to the memo record; when storing fails it is still owned here
    // and has to be freed.
    if (value.handle && !StoreMemoRecord(GetEditMemoRecord(pending, td, i), value)) {
      GlobalFree(value.handle);
      return kOutOfMemory;
    }
  }
  return 0;
}

// A new record (or a table without one): each field blank or its default; those that hold a value are
// marked changed and the table's values are to be written. 0, or the driver's status when a serial
// number could not be taken: a record without its serial number is not begun.
SHORT FillNewRecord(DocumentData* d, TableDescriptor* td, WORD t, WORD parent, BYTE* record, BYTE* pending,
                    BYTE* flag, BYTE status) {
  RecordServices& services = GetRecordServices();
  for (WORD i = 0; i < td->fieldCount; ++i) {
    FieldDescriptor& f = td->fields[i];
    BYTE* slot = pending + f.valueOffset;
    // A field that joins the table to its parent gets no default of its own. A table without a
    // parent skips the question.
    const bool inJoin = parent && services.IsFieldInJoin(d, f.fieldId, t, parent);
    if (!f.defaultValue || f.defaultValue->kind == 0 || inJoin) {
      // A pending copy keeps the value read from its source record here. Fields that have a
      // default lose the copied value and get the default afresh.
      if (status != kSlicePendingCopy) MakeBlank(slot, f);
    } else {
      MakeBlank(slot, f);
      const WORD message = services.ApplyFieldDefault(td, &f, pending, record);
      if (message == kFieldDefaultSequenceFailed) {
        const SHORT failure = LastFieldDefaultStatus();
        // Zero would read as success to the caller, so a failed sequence without a recorded status
        // is replaced by a nonzero code.
        return failure != 0 ? failure : kEngineMissingEntry;
      }
      // Any other failed default is only shown: the field stays blank and the remaining fields are
      // still filled.
      if (message) {
        ShowMessage(message, kMessageIconExclamation, f.name);
        MakeBlank(slot, f);
      }
    }
    // Only a slot with a value sets the changed bit, so a new record whose fields all stay blank
    // is begun but has nothing marked for writing.
    if (!IsBlank(slot)) {
      f.marks |= kMarkValueChanged;
      *flag |= kEditTableChanged;
    }
  }
  return 0;
}

}  // namespace

HGLOBAL MakeFieldUndo(const TableDescriptor* td, DWORD fieldId, const BYTE* value, WORD bytes) {
  // An entry is a 4-byte field id plus the slot, so this leaves room for more entries after the
  // first, as ReapplyFieldDefault adds them. With 3 fields and a recordLength of 20 there are 32
  // bytes behind the header, and a 9-byte slot uses 13 of them.
  const DWORD size = 4u * td->fieldCount + td->recordLength + kUndoHeaderSize;
  const DWORD entry = 4u + bytes;
  if (kUndoHeaderSize + entry > size) return nullptr;
  HGLOBAL undo = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* block = undo ? static_cast<BYTE*>(GlobalLock(undo)) : nullptr;
  if (!block) {
    if (undo) GlobalFree(undo);
    return nullptr;
  }
  // The used size counts the entries without the header; the next entry starts at kUndoHeaderSize
  // plus this number.
  PutWord(block, static_cast<WORD>(entry));
  PutLong(block + kUndoHeaderSize, fieldId);
  std::memcpy(block + kUndoHeaderSize + 4, value, bytes);
  GlobalUnlock(undo);
  return undo;
}

int ForEachAliasTable(DWORD fieldId, WORD marks, const BYTE* slice, const BYTE* value,
                      AliasTableProc callback) {
  DocumentData* d = GetCurrentDocumentData();
  const WORD t = FieldTable(fieldId);
  const WORD number = FieldNumber(fieldId);
  // Without a stored record behind the slice, no other table can be showing the same one, so
  // nothing is visited.
  if (!DocumentTable(d, t) || !slice || slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew) return 0;
  const BYTE group = AliasGroup(d->tables[t - 1]);
  if (group == 0) return 0;
  for (WORD u = group; u <= d->tableCount; ++u) {
    TableDescriptor& alias = d->tables[u - 1];
    if (u == t || AliasGroup(alias) != group || number < 1 || number > alias.fieldCount) continue;
    BYTE* other = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    if (GetEditBufferSlice(u, &other, &pending, &flag) && (*flag & kEditTablePending) &&
        SlicesEqual(other, slice, u)) {
      // A nonzero answer ends the visit at once, and tables with higher numbers then get neither
      // the callback nor the marks.
      if (const int result = callback(u, number, t, marks, slice, value)) return result;
    } else {
      // This table has no pending image of the record to update, so only its field descriptor
      // learns of the change.
      alias.fields[number - 1].marks |= marks;
    }
  }
  return 0;
}

// Does not look at the pending bit or at which record the table holds; ForEachAliasTable has
// checked both before it calls back.
TableDescriptor* PendingAliasTable(WORD aliasTable, WORD fieldNumber, BYTE** pending, BYTE** flag) {
  TableDescriptor* alias = DocumentTable(GetCurrentDocumentData(), aliasTable);
  BYTE* slice = nullptr;
  if (!alias || fieldNumber < 1 || fieldNumber > alias->fieldCount ||
      !GetEditBufferSlice(aliasTable, &slice, pending, flag))
    return nullptr;
  return alias;
}

int CopyValueToAlias(WORD aliasTable, WORD fieldNumber, WORD, WORD marks, const BYTE*, const BYTE* value) {
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  TableDescriptor* alias = PendingAliasTable(aliasTable, fieldNumber, &pending, &flag);
  if (!alias) return 0;
  FieldDescriptor& f = alias->fields[fieldNumber - 1];
  // The length comes from the alias table's own descriptor, so value must point to at least that
  // many bytes plus the flag byte.
  std::memcpy(pending + f.valueOffset, value, f.valueSize + 1u);
  *flag |= kEditTableChanged;
  f.marks |= marks;
  return 0;
}

void CancelEdit() {
  const ViewState* state = GetCurrentViewState();
  BYTE* flags = GetEditTableFlags();
  // The loop runs to tableCount inclusive, because the byte after the last table's flag belongs to
  // pseudo-table 32766.
  if (flags && state && state->document)
    for (WORD i = 0; i <= state->document->tableCount; ++i) flags[i] &= static_cast<BYTE>(~kEditTableChanged);
  // Posted rather than sent: the key waits in the message queue, so the code that asked for the
  // cancel can finish with its buffer pointers first.
  if (HWND frame = GetRecordServices().MainFrame()) PostMessage(frame, WM_CHAR, kEscape, 0);
}

int StoreFieldText(BYTE* record, DWORD fieldId, LPCSTR text, BOOL* changed) {
  RecordServices& services = GetRecordServices();
  DocumentData* d = GetCurrentDocumentData();
  SetEditBufferMark(0);
  services.ClearFieldChangeMarks();
  if (changed) *changed = FALSE;
  FieldDescriptor* f = d ? GetFieldDescriptor(d, fieldId) : nullptr;
  // In find mode the text becomes part of the find request, and the edit buffer's pending values
  // are left alone.
  if (IsFindMode(GetCurrentViewState())) {
    const int stored = services.StoreFindRequestText(record, fieldId, text);
    if (f) f->marks |= kMarkValueChanged;
    return stored;
  }
  const WORD t = FieldTable(fieldId);
  TableDescriptor* td = DocumentTable(d, t);
  if (!record || !td || !f) return 0;
  BYTE* slice = GetRecordSlice(record, d, t);
  // An unread slice has to be read first, or the comparison with the buffer's slice below could
  // not match.
  if (slice[0] == kSliceNotRead) ReadJoinedSlice(record, t);
  BYTE* bufferSlice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  // The buffer must hold the very record the caller shows. A mismatch gives 0 without a message.
  if (!GetEditBufferSlice(t, &bufferSlice, &pending, &flag) || !SlicesEqual(bufferSlice, slice, t)) return 0;
  BYTE* slot = pending + f->valueOffset;
  // The value as it was, to put back when the text is refused.
  const std::vector<BYTE> before(slot, slot + f->valueSize + 1);
  // Built before the text overwrites the slot. Null does not stop the edit: the change can then
  // not be undone later, and a refused join change is put back from the copy in before.
  HGLOBAL undo = MakeFieldUndo(td, fieldId, slot, static_cast<WORD>(f->valueSize + 1));
  // A failed index search is shown by its code rather than the rule's message.
  SHORT failure = 0;
  // Puts the old bytes back before reporting, so the value is already restored while the message
  // is up. It writes through slot and is therefore usable only before the join question.
  auto refuse = [&](WORD message) {
    std::memcpy(slot, before.data(), before.size());
    ErrorInfo error{};
    error.code = failure != 0 ? failure : static_cast<int16_t>(message);
    error.messageId = failure != 0 ? WORD{0} : message;
    error.document = d;
    error.fieldId = fieldId;
    if (ReportError(&error) == kAnswerCancel) CancelEdit();
    if (undo) GlobalFree(undo);
    return 0;
  };
  BOOL differs = FALSE;
  // The text is converted straight into the pending slot, so the validation that follows tests the
  // new value in place.
  WORD message = GetDocumentParts().SetFieldFromText(slot, text, f, &differs);
  if (message == 0) message = services.ValidateFieldValue(FieldNumber(fieldId), t, slot, record, &failure);
  if (message != 0) return refuse(message);
  // Counts as stored although nothing is marked: the answer is 1 while *changed stays FALSE.
  if (!differs) {
    if (undo) GlobalFree(undo);
    return 1;
  }
  *flag |= kEditTableChanged;
  f->marks |= kMarksEntered;
  // The copies are made before the join question, since bufferSlice and slot may no longer be
  // valid after it.
  if (AliasGroup(*td)) ForEachAliasTable(fieldId, kMarksEntered, bufferSlice, slot, &CopyValueToAlias);
  // The join question may write the record at once: the buffer's pointers are not used after it.
  WORD joinFlags = 0;
  if (!services.ConfirmJoinFieldChange(record, t, undo, &joinFlags)) {
    // The change does not stand: the values as they were.
    if (undo) {
      services.RevertUndoValues(undo);
      // The undo block is owned here until SetUndo takes it, so each exit before that has to free
      // it.
      GlobalFree(undo);
    } else if (BYTE* area = GetEditPendingArea(t)) {
      std::memcpy(area + f->valueOffset, before.data(), before.size());
    }
    return 0;
  }
  if (changed) *changed = TRUE;
  services.PropagateJoinEdit(FieldNumber(fieldId), t);
  if (undo) {
    services.SetUndo(undo);
    // The flags are fetched anew. If the table is no longer pending, the change has left the
    // buffer and there is no pending value to which the undo could apply.
    const BYTE* flags = GetEditTableFlags();
    if (!flags || !(flags[t - 1] & kEditTablePending)) services.ClearUndo();
  }
  return 1;
}

int ReapplyFieldDefault(FieldDescriptor* field, BYTE* image, BYTE* record, BYTE* undo) {
  if (!field || !image || !field->defaultValue) return 0;
  const WORD kind = field->defaultValue->kind;
  // Kinds 7 to 9 apply to any record, the creation formula only while the image is a new one.
  const bool applies =
      (kind >= 7 && kind <= 9) || (kind == kDefaultCreationFormula && image[0] == kSlicePendingNew);
  if (!applies) return 0;
  BYTE* slot = image + field->valueOffset;
  const WORD used = undo ? ReadWord(undo) : 0;
  // The old slot goes behind the 4-byte field id that the caller has placed at the end of the used
  // part. It must be saved before the default overwrites it.
  if (undo) std::memcpy(undo + kUndoHeaderSize + used + 4, slot, field->valueSize + 1u);
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, FieldTable(field->fieldId));
  if (GetRecordServices().ApplyFieldDefault(td, field, image, record) != 0) return 0;
  // The entry counts only when the default was applied: 4 id bytes, the flag byte and the value.
  // With 13 used and a valueSize of 8, the slot is saved at header + 17 and the used size becomes
  // 26. After a failure the size stands, so the next entry overwrites this one.
  if (undo) PutWord(undo, static_cast<WORD>(used + field->valueSize + 5));
  return 1;
}

void PropagateRecordChange(BYTE* record) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  if (!d || !record || !d->calcTable || !d->calcTable->fields) return;
  // One byte per table plus a last one for the pseudo-table. FormulaUsesChangedFields fills it
  // across all formulas, so each noted table is handled once below.
  std::vector<BYTE> noted(d->tableCount + 1u, 0);
  for (WORD i = 0; i < d->calcTable->fieldCount; ++i) {
    FieldDescriptor& f = d->calcTable->fields[i];
    if (!f.formula || !f.formula->codeLength) continue;
    // Later formulas see this one as changed.
    if (FormulaUsesChangedFields(&f, noted.data())) f.marks |= kMarkValueChanged;
  }
  const WORD main = state ? state->mainTable : 0;
  for (WORD n = 0; n <= d->tableCount; ++n) {
    if (!noted[n]) continue;
    // With 3 tables, n of 0 to 2 stands for tables 1 to 3 and n of 3 for pseudo-table 32766.
    WORD t = n < d->tableCount ? static_cast<WORD>(n + 1) : kPseudoTableId;
    bool moved = false;
    // A table not read answers through the nearest read table on its join path.
    while (t != kPseudoTableId && t != main && GetRecordSlice(record, d, t)[0] == kSliceNotRead) {
      const WORD up = GetJoinParent(main, t);
      if (up == 0) break;
      t = up;
      moved = true;
    }
    // The table reached by climbing is noted itself and gets its own turn in the loop.
    if (moved && t != kPseudoTableId && noted[t - 1]) continue;
    InvalidateCalcValues(record, t);
  }
}

int BeginTableEdit(WORD tableId, WORD parentId, void* context) {
  auto* c = static_cast<TableEditContext*>(context);
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  BYTE* bufferSlice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!c || !c->record || !td) return 0;
  if (!GetEditBufferSlice(tableId, &bufferSlice, &pending, &flag)) {
    ErrorInfo error{};
    error.code = kOutOfMemory;
    error.document = d;
    ReportError(&error);
    return 0;
  }
  // A table begun already keeps what was entered into it.
  if (*flag & kEditTablePending) return 1;
  BYTE* record = c->record;
  BYTE* slice = GetRecordSlice(record, d, tableId);
  // Read before the copy below, so that the buffer does not receive an unread slice.
  if (slice[0] == kSliceNotRead) ReadJoinedSlice(record, tableId);
  std::memset(bufferSlice, 0, td->sliceLength);
  std::memcpy(bufferSlice, slice, td->sliceLength);
  LoadEditRow(tableId, bufferSlice);
  BYTE* pendingRecord = GetPendingEditRecord();
  InvalidateJoinedSlices(pendingRecord, tableId);
  *flag |= kEditTablePending;
  // Kept aside because the slice's status byte is overwritten further down, while the later
  // branches depend on the status the record came with.
  const BYTE status = bufferSlice[0];
  WORD aliasFrom = 0;
  if (status == kSlicePresent || status == kSlicePendingCopy) {
    // Only a stored record can be locked; the source of a pending copy is just read.
    const bool lock = status == kSlicePresent && UsesFullRecordLock(d, tableId);
    if (status == kSlicePresent) aliasFrom = AliasHolding(d, tableId, bufferSlice);
    SHORT failure = 0;
    if (aliasFrom) {
      // Takes the other table's pending image, with whatever has been entered there, instead of
      // reading the record again.
      std::memcpy(pending, GetEditPendingArea(aliasFrom), td->recordLength);
    } else {
      failure = ReadPendingImage(tableId, parentId, record, bufferSlice, pending, lock);
      // Memo values of a table of the same file stay with that table's pending part.
      if (failure == 0) failure = ReadPendingMemos(td, bufferSlice, pending, status == kSlicePendingCopy);
    }
    if (failure != 0) {
      ErrorInfo error{};
      error.code = failure;
      error.document = d;
      error.tableId = tableId;
      error.name = TableNameForMessage(td);
      if (failure == kRecordGone) {
        error.messageId = IDS_RECORD_DELETED_BY_OTHER;
        if (c->outFlags) *c->outFlags |= kEditRecordDeletedByOther;
      }
      ReportError(&error);
      // Also takes back the pending bit set above, so a later attempt starts from the beginning
      // instead of returning early.
      ClearPendingTable(tableId);
      return 0;
    }
    if (status == kSlicePresent) std::memcpy(GetEditReadValues(tableId), pending, td->recordLength);
  }
  // A pending copy passes through both parts: its source was read above, and here its defaults are
  // laid over the values read.
  if (status == kSliceNoRecord || status == kSlicePendingNew || status == kSlicePendingCopy) {
    if (const SHORT failure = FillNewRecord(d, td, tableId, parentId, record, pending, flag, status)) {
      ErrorInfo error{};
      error.code = failure;
      error.document = d;
      error.tableId = tableId;
      error.name = TableNameForMessage(td);
      ReportError(&error);
      ClearPendingTable(tableId);
      return 0;
    }
    // Only the table at the top of the join tree sets the record mark, and only when it had no
    // record before.
    if (parentId == 0 && status == kSliceNoRecord) SetEditBufferMark(1);
    // The image, the caller's record and the buffer's record change status together, because
    // StoreFieldText compares the last two before it accepts a value.
    pending[0] = kSlicePendingNew;
    slice[0] = kSlicePendingNew;
    bufferSlice[0] = kSlicePendingNew;
    if (parentId != 0 && (*flag & kEditTableChanged)) GetRecordServices().PropagateJoinEdit(0, tableId);
  }
  // Repeated because the slice may have turned into a new record since the first call.
  LoadEditRow(tableId, bufferSlice);
  InvalidateJoinedSlices(pendingRecord, tableId);
  // What follows concerns the record as a whole and is done for the top table only.
  if (parentId != 0) return 1;
  const DWORD position = RecordPositionOffset(tableId);
  std::memcpy(pendingRecord + position, record + position, 4);
  BYTE* pseudoSlice = nullptr;
  BYTE* pseudoPending = nullptr;
  BYTE* pseudoFlag = nullptr;
  // The pseudo-table gets its pending part along with the top table, starting from the current
  // contents of its workRecord.
  if (d->pseudoTable && d->pseudoTable->workRecord &&
      GetEditBufferSlice(kPseudoTableId, &pseudoSlice, &pseudoPending, &pseudoFlag)) {
    *pseudoFlag |= kEditTablePending;
    std::memcpy(pseudoPending, d->pseudoTable->workRecord, d->pseudoTable->recordLength);
  }
  return 1;
}

int DiscardTableEdit(WORD tableId, WORD, void* context) {
  const auto* c = static_cast<const TableEditContext*>(context);
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!td) return 1;
  const WORD stop = c ? c->stopTable : 0;
  // The stop table's part is emptied too, but the walk ends here, before the unlock step.
  if (tableId == stop) {
    ClearPendingTable(tableId);
    return 0;
  }
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  // GetPendingEditRecord is asked first because GetEditBufferSlice would create a buffer merely to
  // discard from it. The test must precede ClearPendingTable, which wipes the flag and the status
  // byte it relies on.
  if (GetPendingEditRecord() && GetEditBufferSlice(tableId, &slice, &pending, &flag) &&
      (*flag & kEditTablePending) && pending[0] == kSlicePresent && UsesFullRecordLock(d, tableId))
    CallUnlockRecord(td->openTable);
  ClearPendingTable(tableId);
  return 1;
}

int MarkTableChanged(WORD tableId, WORD parentId, void* clearFlag) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!td) return 1;
  // Which values differ is not worked out here; marking every field makes each formula that uses
  // the table count as affected.
  for (WORD i = 0; i < td->fieldCount; ++i) td->fields[i].marks |= kMarkValueChanged;
  if (parentId != 0) {
    ResetEditRowChildLinks(parentId, tableId);
    if (ViewState* state = GetCurrentViewState()) state->flagWord |= kViewRereadJoinedRows;
  }
  // A null pointer or a zero word keeps the pending part; ReadPendingImage relies on this.
  if (clearFlag && *static_cast<const WORD*>(clearFlag)) ClearPendingTable(tableId);
  return 1;
}
