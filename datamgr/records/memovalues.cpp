/*
 * Moves memo and picture values between the driver, global blocks and the edit buffer's memo
 * records. GetMemoData chooses a field's source: the request text in find mode, the entered value
 * when the record has a pending entry, else a driver read through ReadMemoValue.
 * FreeFieldValueBlock repeats that choice to tell the caller's blocks from those owned elsewhere,
 * so the mode and the pending entry must not change between the two calls. CompareMemoStates keeps
 * or checks the driver's state bytes, and WriteMemoFields sends out the values marked as entered.
 */
#include "datamgr/records/memovalues.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/pendingvalues.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/status.h"

namespace {

constexpr BYTE kBlank = 0x80;
constexpr WORD kTypeMemo = 4;
constexpr WORD kTypePicture = 6;

bool IsMemoType(WORD type) {
  return type == kTypeMemo || type == kTypePicture;
}

// The driver reads the record id through a 32-bit pointer: an aligned copy of the slice's bytes.
class RecordPosition {
 public:
  // The slice length includes the status byte, so the id is one byte shorter and callers pass the
  // address after that byte. At most 1024 bytes are copied; the rest stay zero.
  RecordPosition(const BYTE* recordId, const TableDescriptor* table) {
    const size_t size = table->sliceLength > 1 ? table->sliceLength - 1u : 0u;
    std::memcpy(words_, recordId, size < sizeof words_ ? size : sizeof words_);
  }
  const DWORD* get() const { return words_; }

 private:
  DWORD words_[256] = {};
};

// One read into the locked block; count in, bytes delivered out.
SHORT ReadInto(HGLOBAL block, BYTE* reference, const RecordPosition& position, const TableDescriptor* table,
               const FieldDescriptor* field, DWORD* count, DWORD* total, BYTE* state) {
  auto* data = static_cast<BYTE*>(GlobalLock(block));
  if (!data) return kOutOfMemory;
  const SHORT status = CallReadMemo(table->openTable, position.get(), field->driverFieldNumber, reference,
                                    count, data, total, state);
  GlobalUnlock(block);
  return status;
}

// A block resized in place of the old one; false (the old one kept) when memory is refused.
bool Resize(HGLOBAL* block, DWORD size) {
  HGLOBAL resized = GlobalReAlloc(*block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!resized) return false;
  *block = resized;
  return true;
}

// Null for 0 and for numbers above the document's table count; GetMemoData then treats the field
// as a calculated field or variable.
TableDescriptor* TableOf(DocumentData* d, WORD tableId) {
  return d && tableId >= 1 && tableId <= d->tableCount ? &d->tables[tableId - 1] : nullptr;
}

}  // namespace

// The block returned in out is the caller's to free. A blank slot gives success with no block and
// without asking the driver.
SHORT ReadMemoValue(BYTE* reference, const BYTE* recordId, const TableDescriptor* table,
                    const FieldDescriptor* field, MemoValue* out) {
  *out = MemoValue{};
  if (reference[0] & kBlank) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMemoFirstReadSize);
  if (!block) return kOutOfMemory;
  const RecordPosition position(recordId, table);
  DWORD count = kMemoFirstReadSize;
  DWORD total = 0;
  BYTE state[kMemoRecordStateSize] = {};
  SHORT status = ReadInto(block, reference, position, table, field, &count, &total, state);
  if (status == 0 && total > kMemoFirstReadSize) {
    // Too small: the driver delivered nothing but the length; read again at that size.
    count = total;
    status = Resize(&block, total) ? ReadInto(block, reference, position, table, field, &count, &total, state)
                                   : kOutOfMemory;
  } else if (status == 0 && count >= 1 && count < kMemoFirstReadSize) {
    // A short value gives back the room it does not use. A count of 0 is left out because that
    // block is freed below.
    if (!Resize(&block, count)) status = kOutOfMemory;
  }
  if (status == 0 && count == 1 && field->type == kTypeMemo) {
    // A text comes with its terminator: the terminator alone is no value.
    const auto* data = static_cast<const BYTE*>(GlobalLock(block));
    if (data && data[0] == 0) count = 0;
    GlobalUnlock(block);
  }
  // An empty value and a failure both end without a block; only the status tells them apart.
  if (status != 0 || count == 0) {
    GlobalFree(block);
    block = nullptr;
    count = 0;
  }
  // An empty value still keeps the state bytes the driver gave for it.
  if (status == 0) std::memcpy(out->state, state, sizeof state);
  out->handle = block;
  out->length = count;
  return status;
}

// The block may belong to the caller, the edit buffer or a calculation, so callers give it back
// through FreeFieldValueBlock and not GlobalFree.
HGLOBAL GetMemoData(DWORD fieldId, BYTE* record, DWORD* length) {
  if (length) *length = 0;
  if (fieldId == kNoField) return nullptr;
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return nullptr;
  const WORD tableId = FieldTable(fieldId);
  const WORD number = FieldNumber(fieldId);
  if (IsFindMode(GetCurrentViewState())) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFindTextBlockSize);
    auto* text = static_cast<char*>(GlobalLock(block));
    // Locking a null handle gives null too, so this one test covers a refused allocation and a
    // failed lock.
    if (!text) {
      if (block) GlobalFree(block);
      return nullptr;
    }
    GetFindRequestText(record, number, tableId, text, kFindTextRoom);
    const DWORD size = static_cast<DWORD>(std::strlen(text));
    GlobalUnlock(block);
    if (size == 0) {
      GlobalFree(block);
      return nullptr;
    }
    if (length) *length = size;
    return block;
  }
  HGLOBAL handle = nullptr;
  DWORD size = 0;
  if (TableDescriptor* t = TableOf(d, tableId)) {
    // The number indexes the field array below as number - 1, so 0 must be stopped here as well.
    if (number < 1 || number > t->fieldCount) {
      ReportCallerError("GetMemoData", fieldId);
      return nullptr;
    }
    // An entered value takes precedence over the stored one, and its block stays with the memo
    // record.
    if (BYTE* pending = FindCacheEntry(tableId, record)) {
      MemoValue value;
      LoadMemoRecord(GetEditMemoRecord(pending, t, static_cast<WORD>(number - 1)), &value);
      handle = value.handle;
      size = value.length;
    } else if (BYTE* reference = LocateFieldValue(fieldId, record)) {
      MemoValue value;
      const BYTE* slice = GetRecordSlice(record, d, tableId);
      // A failed read returns null, just like an empty value.
      if (ReadMemoValue(reference, slice + 1, t, &t->fields[number - 1], &value) == 0) {
        handle = value.handle;
        size = value.length;
      }
    }
  } else if (const BYTE* value = LocateFieldValue(fieldId, record); value && !(value[0] & kBlank)) {
    // A calculated field or variable holds its text in a block of its own, named like an entered memo.
    handle = MemoHandleOf(ReadLE16(value + 1));
    // This is the block's size, which can be larger than the text in it.
    size = handle ? GlobalSize(handle) : 0;
  }
  if (length) *length = handle ? size : 0;
  return handle;
}

void FreeFieldValueBlock(HGLOBAL value, DWORD fieldId, BYTE* record) {
  if (!value) return;
  // A find request's text is always made for the caller.
  if (IsFindMode(GetCurrentViewState())) {
    GlobalFree(value);
    return;
  }
  // The values of calculated fields and variables belong to the calculation, and so does any other
  // table's the document holds no file for: none of them was read for the caller.
  const WORD tableId = FieldTable(fieldId);
  if (tableId == kCalcTableId || tableId == kVariableTableId) return;
  if (!TableOf(GetCurrentDocumentData(), tableId)) return;
  // The memo record still names this block by its number; freeing it would leave that number
  // pointing at a freed object.
  if (record && FindCacheEntry(tableId, record)) return;
  GlobalFree(value);
}

// Storing returns 1. Any other operation compares and returns 1 when every memo's state matches
// the stored one, else 0. Without a pending area the result is 0.
int CompareMemoStates(WORD tableId, WORD operation) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* t = TableOf(d, tableId);
  BYTE* pending = t ? GetEditPendingArea(tableId) : nullptr;
  if (!pending) return 0;
  const RecordPosition position(pending + 1, t);
  int result = 1;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    const FieldDescriptor& f = t->fields[i];
    if (!IsMemoType(f.type)) continue;
    BYTE head[kMemoRecordStateSize];
    // Only the state bytes matter, so the read asks for a few bytes of the value and drops them.
    DWORD count = sizeof head;
    DWORD total = 0;
    BYTE state[kMemoRecordStateSize] = {};
    // A failed read counts as an all-zero state, both when storing and when comparing.
    if (CallReadMemo(t->openTable, position.get(), f.driverFieldNumber, pending + f.valueOffset, &count, head,
                     &total, state) != 0)
      std::memset(state, 0, sizeof state);
    BYTE* memo = GetEditMemoRecord(pending, t, i);
    BYTE* kept = memo + kMemoRecordStateOffset;
    if (operation == kMemoStatesStore) {
      std::memcpy(kept, state, sizeof state);
    } else if (std::memcmp(kept, state, sizeof state) != 0) {
      // Marks the memo for WriteMemoFields; the loop goes on so that each changed memo gets its
      // mark.
      WriteLE16(memo + kMemoRecordEnteredOffset, 1);
      result = 0;
    }
  }
  return result;
}

// Stops at the first failure and reports its field in error. Fields written before it have lost
// their mark, so another call goes on with the one that failed.
SHORT WriteMemoFields(WORD tableId, BYTE* image, ErrorInfo* error) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* t = TableOf(d, tableId);
  if (!t || !image) {
    ReportCallerError("WriteMemoFields", tableId);
    return 0;
  }
  const RecordPosition position(image + 1, t);
  for (WORD i = 0; i < t->fieldCount; ++i) {
    BYTE* memo = GetEditMemoRecord(image, t, i);
    if (ReadLE16(memo + kMemoRecordEnteredOffset) == 0) continue;
    MemoValue value;
    LoadMemoRecord(memo, &value);
    // A null handle goes to the driver as length 0 with no data.
    const auto* data = value.handle ? static_cast<const BYTE*>(GlobalLock(value.handle)) : nullptr;
    const FieldDescriptor& f = t->fields[i];
    const SHORT status = CallWriteMemo(t->openTable, position.get(), f.driverFieldNumber,
                                       image + f.valueOffset, data ? value.length : 0, data);
    if (data) GlobalUnlock(value.handle);
    if (status != 0) {
      error->code = status;
      error->document = d;
      error->fieldId = MakeFieldId(tableId, static_cast<WORD>(i + 1));
      error->tableId = tableId;
      return status;
    }
    // Cleared only after the driver took the value; the block itself stays registered.
    WriteLE16(memo + kMemoRecordEnteredOffset, 0);
  }
  return 0;
}

// The handle is only lent: its number stays given out and the record still refers to it.
void LoadMemoRecord(const BYTE* record, MemoValue* out) {
  out->handle = MemoHandleOf(ReadLE16(record + kMemoRecordHandleOffset));
  out->length = ReadLE32(record + kMemoRecordLengthOffset);
  out->mustWrite = ReadLE16(record + kMemoRecordEnteredOffset);
  std::memcpy(out->state, record + kMemoRecordStateOffset, kMemoRecordStateSize);
}

// Registers the block under a new number. When none is left it returns 0 before writing, so the
// record is unchanged and the block is still the caller's. A number already in the record is
// overwritten, not released.
int StoreMemoRecord(BYTE* record, const MemoValue& value) {
  WORD number = 0;
  if (value.handle) {
    number = RegisterMemoHandle(value.handle);
    if (number == 0) return 0;
  }
  WriteLE16(record + kMemoRecordHandleOffset, number);
  WriteLE32(record + kMemoRecordLengthOffset, value.length);
  WriteLE16(record + kMemoRecordEnteredOffset, value.mustWrite);
  std::memcpy(record + kMemoRecordStateOffset, value.state, kMemoRecordStateSize);
  return 1;
}
