// The table descriptor block: a table's stored path, type, connection number, name and flags, its
// field entries with their option records, the type's name for driver types and the per-field longs.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/fielddescriptorcopy.h"
#include "datamgr/documents/fieldoptions.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

// The fixed table record of the oldest files.
constexpr DWORD kOldTableSize = 327;
constexpr DWORD kOldTypeOffset = 144;
constexpr DWORD kOldConnectionOffset = 150;
constexpr DWORD kOldNameOffset = 304;
constexpr DWORD kOldCountOffset = 325;

constexpr WORD kTableNameLimit = kTableNameSize - 1;

bool HasTypeName(DWORD typeId) {
  return typeId >= kFirstDriverTypeId && typeId != kPseudoTypeId;
}

// The current value of each serial-number default, from the open table's sequence.
void RefreshSerialNumbers(TableDescriptor* t) {
  for (WORD i = 0; i < t->fieldCount; ++i) RefreshSerialNumberOption(t, &t->fields[i]);
}

// The second list of a table: its nonzero entries before the first 0 (at most one per field).
WORD PerFieldLongCount(const TableDescriptor* t) {
  const DWORD* list = t->lists[1];
  if (!list) return 0;
  const DWORD room = GetSubmemSize(list) / sizeof(DWORD);
  WORD n = 0;
  while (n < t->fieldCount && n < room && list[n] != 0) ++n;
  return n;
}

// The path read for the table, a block of the document's pool.
void SetTablePath(DocumentData* d, TableDescriptor* t, char* path) {
  if (t->fileName) FreeSubmem(t->fileName);
  t->fileName = path;
  t->pathPool = d->pool;
}

int ReadOldTableRecord(DocumentData* d, TableDescriptor* t) {
  BYTE record[kOldTableSize];
  DWORD count = kOldTableSize;
  if (const int status = ReadStreamBytes(record, &count)) return status;
  const size_t pathLength = strnlen(reinterpret_cast<const char*>(record), kTableNameSize);
  auto* path = static_cast<char*>(NewPoolBlock(pathLength + 1, d->pool));
  if (!path) return kStreamNoMemory;
  std::memcpy(path, record, pathLength);
  SetTablePath(d, t, path);
  t->typeId = StoredWord(record + kOldTypeOffset);
  t->connectionNumber = StoredWord(record + kOldConnectionOffset);
  const size_t nameLength =
      strnlen(reinterpret_cast<const char*>(record + kOldNameOffset), kOldCountOffset - kOldNameOffset);
  std::memset(t->name, 0, sizeof t->name);
  std::memcpy(t->name, record + kOldNameOffset, nameLength);
  t->fieldCount = StoredWord(record + kOldCountOffset);
  return 0;
}

// The sizes of the head's values that not every version stores: the flags and the two file values.
struct TableHeadLayout {
  DWORD flagsSize;
  DWORD valueSize;
};
TableHeadLayout HeadLayout() {
  return {VersionAtLeast(22) ? 2u : 0u, VersionAtLeast(51) ? 4u : VersionAtLeast(37) ? 2u : 0u};
}

// The bytes of the head's values after the path (type, connection, name, field count, flags and
// the file values of the versions that store them) when the available bytes at at hold them all,
// else 0.
constexpr DWORD kTableNameAt = 4 + 2 + 2;
DWORD TableHeadValuesSize(const BYTE* at, DWORD available, TableHeadLayout layout) {
  if (available < kTableNameAt) return 0;
  const WORD nameLength = ReadLE16(at + kTableNameAt - 2);
  const DWORD whole = kTableNameAt + nameLength + 2 + layout.flagsSize + 2 * layout.valueSize;
  return available < whole ? 0 : whole;
}

// The head's values from bytes TableHeadValuesSize found whole.
[[gnu::always_inline]] inline void PutTableHeadValues(TableDescriptor* t, const BYTE* at,
                                                      TableHeadLayout layout) {
  const WORD nameLength = ReadLE16(at + kTableNameAt - 2);
  t->typeId = ReadLE32(at);
  t->connectionNumber = ReadLE16(at + 4);
  const WORD kept = nameLength < kTableNameLimit ? nameLength : kTableNameLimit;
  std::memcpy(t->name, at + kTableNameAt, kept);
  t->name[kept] = '\0';
  const BYTE* p = at + kTableNameAt + nameLength;
  t->fieldCount = ReadLE16(p);
  p += 2;
  if (layout.flagsSize != 0) t->tableFlags = ReadLE16(p);
  p += layout.flagsSize;
  for (DWORD& value : t->fileValues) {
    if (layout.valueSize == 0) break;
    value = layout.valueSize == 4 ? ReadLE32(p) : ReadLE16(p);
    p += layout.valueSize;
  }
}

// The path and the head's values when the window holds them all, with one look at it: true, and the
// read's status in *status; false, nothing taken, otherwise (and for the length that marks damage).
bool TakeTableHead(DocumentData* d, TableDescriptor* t, int* status) {
  DWORD available = 0;
  const BYTE* at = PeekStreamBytes(&available);
  if (available < 2) return false;
  const WORD pathLength = ReadLE16(at);
  const DWORD pathSize = 2u + pathLength;
  if (pathLength == 0xFFFF || available < pathSize) return false;
  const TableHeadLayout layout = HeadLayout();
  const DWORD valuesSize = TableHeadValuesSize(at + pathSize, available - pathSize, layout);
  if (valuesSize == 0) return false;
  auto* path = static_cast<char*>(AllocSubmem(0, static_cast<WORD>(pathLength + 1), d->pool));
  if (path == nullptr) {
    *status = kStreamNoMemory;
    return true;
  }
  std::memcpy(path, at + 2, pathLength);
  path[pathLength] = '\0';
  SetTablePath(d, t, path);
  PutTableHeadValues(t, at + pathSize, layout);
  TakeStreamBytes(pathSize + valuesSize);
  *status = 0;
  return true;
}

int ReadTableHead(DocumentData* d, TableDescriptor* t) {
  int status = 0;
  if (TakeTableHead(d, t, &status)) return status;
  char* path = nullptr;
  status = ReadStreamStringAlloc(d->pool, &path);
  if (status) return status;
  SetTablePath(d, t, path);
  DWORD available = 0;
  const BYTE* at = PeekStreamBytes(&available);
  const TableHeadLayout layout = HeadLayout();
  if (const DWORD size = TableHeadValuesSize(at, available, layout)) {
    PutTableHeadValues(t, at, layout);
    TakeStreamBytes(size);
    return 0;
  }
  status = ReadStreamLong(&t->typeId);
  if (status == 0) status = ReadStreamShort(&t->connectionNumber);
  if (status == 0) status = ReadStreamString(t->name, kTableNameSize);
  if (status == 0) status = ReadStreamShort(&t->fieldCount);
  if (status == 0 && VersionAtLeast(22)) status = ReadStreamShort(&t->tableFlags);
  for (DWORD& value : t->fileValues) {
    if (status || !VersionAtLeast(37)) break;
    if (VersionAtLeast(51)) {
      status = ReadStreamLong(&value);
    } else {
      WORD narrow = 0;
      status = ReadStreamShort(&narrow);
      value = narrow;
    }
  }
  return status;
}

void DropFieldArray(TableDescriptor* t) {
  FreeFieldArray(t->fields, t->fieldCount);
  t->fields = nullptr;
  t->fieldCount = 0;
}

int ReadPerFieldLongs(DocumentData* d, TableDescriptor* t) {
  for (WORD n = 0;; ++n) {
    DWORD value = 0;
    if (const int status = ReadStreamLong(&value)) return status;
    if (value == 0) return 0;
    if (n >= t->fieldCount) return kStreamDamaged;
    if (!t->lists[1]) {
      t->lists[1] = static_cast<DWORD*>(NewPoolBlock((DWORD{t->fieldCount} + 1) * sizeof(DWORD), d->pool));
      if (!t->lists[1]) return kStreamNoMemory;
    }
    t->lists[1][n] = value;
  }
}

// A pseudo-table's values live in slots of their stored size, into which their initial values are
// converted by type: a slot smaller than its type's value cannot be.
bool SlotsHoldTheirValues(const TableDescriptor* t) {
  for (WORD i = 0; i < t->fieldCount; ++i) {
    const FieldDescriptor& f = t->fields[i];
    if (f.type == 4 || f.type > 5) continue;  // memo and picture values are held elsewhere
    const DWORD need = f.type == 1 ? DWORD{f.length} + 1 : FieldValueSize(f.type, f.length);
    if (f.valueSize < need) return false;
  }
  return true;
}

}  // namespace

DWORD TableDescriptorPayloadSize(TableDescriptor* t) {
  const bool typeName = HasTypeName(t->typeId);
  DWORD payload =
      CountedTextSize(GetTableFileName(t)) + 2u + static_cast<DWORD>(strnlen(t->name, kTableNameLimit)) + 18;
  for (WORD i = 0; i < t->fieldCount; ++i) payload += FieldEntrySize(&t->fields[i]);
  if (typeName) payload += CountedTextSize(DatabaseTypeName(t->typeId));
  return payload + 4u * PerFieldLongCount(t) + 4;
}

int WriteTableDescriptor(DocumentData* d, TableDescriptor* t) {
  RefreshSerialNumbers(t);
  const int status = BeginStreamBlock(TableDescriptorPayloadSize(t), kBlockTable);
  return status ? status : WriteTableDescriptorPayload(d, t);
}

int WriteTableDescriptorPayload(DocumentData* d, TableDescriptor* t) {
  LPCSTR path = GetTableFileName(t);
  const WORD nameLength = static_cast<WORD>(strnlen(t->name, kTableNameLimit));
  const bool typeName = HasTypeName(t->typeId);
  LPCSTR type = typeName ? DatabaseTypeName(t->typeId) : "";
  const WORD longs = PerFieldLongCount(t);
  int status = WriteStreamString(path);
  if (status == 0) status = WriteStreamLong(t->typeId);
  if (status == 0) status = WriteStreamShort(t->connectionNumber);
  if (status == 0) status = WriteCountedBytes(t->name, nameLength);
  if (status == 0) status = WriteStreamShort(t->fieldCount);
  if (status == 0) status = WriteStreamShort(t->tableFlags);
  for (DWORD value : t->fileValues)
    if (status == 0) status = WriteStreamLong(value);
  for (WORD i = 0; i < t->fieldCount && status == 0; ++i) status = WriteFieldEntry(d, &t->fields[i]);
  if (status == 0 && typeName) status = WriteStreamString(type);
  for (WORD i = 0; i < longs && status == 0; ++i) status = WriteStreamLong(t->lists[1][i]);
  if (status == 0) status = WriteStreamLong(0);
  return status;
}

int ReadTableDescriptor(DocumentData* d, TableDescriptor* t) {
  DropFieldArray(t);
  if (t->lists[1]) {
    FreeSubmem(t->lists[1]);
    t->lists[1] = nullptr;
  }
  int status = VersionAtMost(10) ? ReadOldTableRecord(d, t) : ReadTableHead(d, t);
  if (status) {
    t->fieldCount = 0;
    return status;
  }
  const WORD count = t->fieldCount;
  t->fieldCount = 0;
  if (!FitsBlock(count, MinimumFieldEntrySize())) return kStreamDamaged;
  const DWORD records = count ? count : 1;
  // Unfilled: ReadFieldEntries clears each entry it begins as it fills it (one pass over the array
  // instead of a zero fill and a second pass); the entries it did not reach are cleared here.
  auto* fields = static_cast<FieldDescriptor*>(AllocUnfilledGlobalBlock(records * sizeof(FieldDescriptor)));
  if (!fields) return kStreamNoMemory;
  t->fields = fields;
  t->fieldCount = count;
  WORD read = 0;
  status = ReadFieldEntries(d, fields, count, t->tableId, &read);
  if (read < records) std::memset(fields + read, 0, (records - read) * sizeof(FieldDescriptor));
  if (status == 0 && HasTypeName(t->typeId) && GetStreamBlockLeft() > 0) {
    char name[kTypeNameRoom];
    status = ReadStreamString(name, sizeof name);
    if (status == 0) DatabaseTypeIdByName(name, &t->typeId);
  }
  if (status == 0 && VersionAtLeast(51)) status = ReadPerFieldLongs(d, t);
  if (status) return status;
  if (IsPseudoTable(*t) && !SlotsHoldTheirValues(t)) return kStreamDamaged;
  WORD index = 0;
  if (!IsPseudoTable(*t) && FindDatabaseType(&index, LOWORD(t->typeId), HIWORD(t->typeId)))
    t->typeIndex = index;
  return 0;
}
