/*
 * Supplies field values to the expression evaluator from a driver record image, from the values
 * under a unique test, or from a view's row. The lookups first report blank and clear that only
 * when a value has been handed over, so an unknown field and an empty one look alike, and the
 * return value is 0 in both cases. Plain values are copied to the caller. A memo is passed as a
 * pointer into a locked block that g_fetched holds until ReleaseFetchedMemo runs, so only one memo
 * is available at a time.
 */
#include "datamgr/records/fieldcallbacks.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/memovalues.h"
#include "kernel/memory.h"

namespace {

constexpr BYTE kBlank = 0x80;
constexpr WORD kTypeNumber = 0;
constexpr WORD kTypeText = 1;
constexpr WORD kTypeDate = 2;
constexpr WORD kTypeTime = 3;
constexpr WORD kTypeMemo = 4;
constexpr WORD kTypeBoolean = 5;
constexpr WORD kTypePicture = 6;

// Borrowed, not owned: the context must stay alive until another one, or null, is set.
const UniqueTestContext* g_uniqueTest = nullptr;

// The memo value held for the evaluation: its block, and whether it was read for it alone.
struct FetchedMemo {
  HGLOBAL handle = nullptr;
  bool owned = false;
};
FetchedMemo g_fetched;

// Copies a value that is not blank (the bytes after its flag byte) as its type hands it over; false
// for a type that has no plain value.
bool CopyValue(WORD type, WORD length, const BYTE* value, LPVOID destination) {
  size_t size = 0;
  switch (type) {
    case kTypeNumber:
      size = 8;
      break;
    case kTypeText:
      // Text travels with one byte beyond its length, so a length of 10 copies 11 bytes and the
      // destination needs that room.
      size = length + 1u;
      break;
    case kTypeDate:
    case kTypeTime:
      size = 4;
      break;
    case kTypeBoolean:
      size = 2;
      break;
    default:
      return false;
  }
  // The destination holds the address of the caller's buffer. With a null buffer nothing is
  // copied, yet the value still counts as present.
  BYTE* to = *static_cast<BYTE**>(destination);
  if (to) std::memcpy(to, value, size);
  return true;
}

// The field of the table with that driver field number, null for none.
const FieldDescriptor* FieldByDriverNumber(WORD tableId, WORD number) {
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), tableId);
  for (WORD i = 0; t && t->fields && i < t->fieldCount; ++i)
    if (t->fields[i].driverFieldNumber == number) return &t->fields[i];
  return nullptr;
}

// Expects g_fetched to be empty, since it overwrites the entry without releasing it; both callers
// release first.
SHORT HandOverMemo(HGLOBAL handle, DWORD length, bool owned, LPVOID destination, WORD* blank) {
  auto* text = handle ? static_cast<LPSTR>(GlobalLock(handle)) : nullptr;
  if (!text) {
    // An owned block that cannot be locked is freed at once, as nobody else would do it. The
    // caller's blank flag stays as it was.
    if (owned && handle) GlobalFree(handle);
    return 0;
  }
  g_fetched = FetchedMemo{handle, owned};
  // One closing zero byte is left out of the length: a block of 3 bytes ending in zero is handed
  // over with length 2.
  if (length > 0 && text[length - 1] == 0) --length;
  *static_cast<ExprMemoValue*>(destination) = ExprMemoValue{text, length};
  *blank = 0;
  return 0;
}

}  // namespace

SHORT RecordImageFieldValue(DWORD fieldIndex, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  const auto* c = reinterpret_cast<const RecordImageContext*>(context);
  if (!c || fieldIndex >= c->fieldCount) return 0;
  // The index counts from 0. Within the entry, the word at 0 is the type, the word at 2 the
  // length, and the word at 41 the slot's offset in the image.
  const BYTE* entry = c->fieldEntries + std::size_t{kDriverFieldEntrySize} * fieldIndex;
  const BYTE* slot = c->image + ReadLE16(entry + 41);
  if (slot[0] & kBlank) return 0;
  if (CopyValue(ReadLE16(entry), ReadLE16(entry + 2), slot + 1, destination)) *blank = 0;
  return 0;
}

// Returns the earlier context so that a caller can put it back afterwards, which lets tests nest.
const UniqueTestContext* SetUniqueTestContext(const UniqueTestContext* context) {
  const UniqueTestContext* previous = g_uniqueTest;
  g_uniqueTest = context;
  return previous;
}

SHORT EditedFieldValue(DWORD fieldIndex, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  const UniqueTestContext* c = g_uniqueTest;
  if (!c) return 0;
  const BYTE* value = nullptr;
  // For the first field the context argument is itself the address of the slot; the second field's
  // slot comes from the stored test context. Any other field stays blank.
  if (fieldIndex == c->field)
    value = reinterpret_cast<const BYTE*>(context);
  else if (fieldIndex == c->secondField)
    value = c->secondValue;
  const FieldDescriptor* f = FieldByDriverNumber(c->table, static_cast<WORD>(fieldIndex));
  if (!value || !f || (value[0] & kBlank)) return 0;
  if (CopyValue(f->type, f->length, value + 1, destination)) *blank = 0;
  return 0;
}

SHORT RowFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  const auto* c = reinterpret_cast<const RowValueContext*>(context);
  if (!c || !c->document) return 0;
  const WORD tableId = FieldTable(fieldId);
  const WORD number = FieldNumber(fieldId);
  // Both ids lead to the calcTable, whose values stand in its own workRecord and not in the row.
  const bool calculated = tableId == kCalcTableId || tableId == kVariableTableId;
  TableDescriptor* t = calculated ? c->document->calcTable : GetTableDescriptor(c->document, tableId);
  if (!t || !t->fields || number < 1 || number > t->fieldCount) return 0;
  const FieldDescriptor& f = t->fields[number - 1];
  const bool ownRecord = calculated || tableId == kPseudoTableId;
  const BYTE* image = ownRecord ? t->workRecord : c->row;
  if (!image) return 0;
  const BYTE* slot = image + f.valueOffset;
  if (slot[0] & kBlank) return 0;
  if (f.type != kTypeMemo && f.type != kTypePicture) {
    if (CopyValue(f.type, f.length, slot + 1, destination)) *blank = 0;
    return 0;
  }
  // The earlier memo goes only now, when a new one is about to be fetched; a blank memo field
  // returns above and leaves it held.
  ReleaseFetchedMemo();
  if (ownRecord) {
    // A calculated memo's block stays its field's.
    HGLOBAL held = MemoHandleOf(ReadLE16(slot + 1));
    return HandOverMemo(held, held ? GlobalSize(held) : 0, false, destination, blank);
  }
  BYTE reference[16] = {};
  // Copies no more than the slot holds and leaves the rest zero: a valueSize of 10 fills 11 of the
  // 16 bytes.
  std::memcpy(reference, slot, f.valueSize + 1u < sizeof reference ? f.valueSize + 1u : sizeof reference);
  MemoValue value;
  if (ReadMemoValue(reference, c->row + 1, t, &f, &value) != 0 || !value.handle) return 0;
  // This block was read for the evaluation alone, so it is passed as owned and ReleaseFetchedMemo
  // frees it.
  return HandOverMemo(value.handle, value.length, true, destination, blank);
}

SHORT HoldFetchedMemo(HGLOBAL handle, DWORD length, BOOL owned, LPVOID destination, WORD* blank) {
  ReleaseFetchedMemo();
  return HandOverMemo(handle, length, owned != FALSE, destination, blank);
}

void ReleaseFetchedMemo(WORD) {
  if (!g_fetched.handle) return;
  // The unlock matches the lock taken in HandOverMemo. A block that is not owned is only unlocked
  // and stays with its field.
  GlobalUnlock(g_fetched.handle);
  if (g_fetched.owned) GlobalFree(g_fetched.handle);
  g_fetched = FetchedMemo{};
}

// Reports a value as present without writing to the destination, so the caller's buffer keeps its
// contents.
SHORT NoFieldValue(DWORD, LPVOID, WORD* blank, ExprContext) {
  *blank = 0;
  return 0;
}
