// Index builds: every record's key goes to the key sorter, which writes a packed tree into the
// companion file; the new index is registered only once the whole tree is written.
#include "datamgr/builtin/indexbuild.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/keysorter.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

void AddRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length) {
  if (image[0] == '*' || length < 2) return;
  // Byte m of every run of nine goes to the same accumulator: sum the nine lanes in wide words and
  // fold them in once, which wraps at 16 bits exactly as adding byte by byte does.
  DWORD lanes[9] = {};
  const BYTE* p = image + 1;
  UINT n = length - 1u;
  UINT whole = n - n % 9;
  for (UINT i = 0; i < whole; i += 9)
    for (UINT m = 0; m < 9; ++m) lanes[m] += p[i + m];
  for (UINT m = 0; whole + m < n; ++m) lanes[m] += p[whole + m];
  DWORD k = record % 9;
  for (UINT m = 0; m < 9; ++m, k = k == 8 ? 0 : k + 1)
    WriteLE16(checksum + std::size_t{2} * k,
              static_cast<WORD>(ReadLE16(checksum + std::size_t{2} * k) + lanes[m]));
}

ScanChecksum::ScanChecksum(BYTE* checksum, WORD length)
    : checksum_(checksum),
      length_(length),
      counters_(length >= 2 ? static_cast<WORD*>(std::calloc(std::size_t{9} * length, sizeof(WORD)))
                            : nullptr) {}

ScanChecksum::~ScanChecksum() {
  std::free(counters_);
}

void ScanChecksum::Add(DWORD record, const BYTE* image) {
  if (counters_ == nullptr) {
    AddRecordChecksum(checksum_, record, image, length_);
    return;
  }
  if (image[0] == '*') return;
  const UINT n = length_;
  WORD* __restrict sums = counters_ + std::size_t{record % 9} * n;
  const BYTE* __restrict bytes = image;
  // Sixteen bytes widened and added to their sixteen counters at once; each counter wraps at 16 bits
  // alone, as one added byte by byte does.
  using SixteenBytes = BYTE __attribute__((vector_size(16)));
  using SixteenCounters = WORD __attribute__((vector_size(32)));
  UINT i = 1;
  for (; i + 16 <= n; i += 16) {
    SixteenBytes b;
    SixteenCounters c;
    std::memcpy(&b, bytes + i, sizeof b);
    std::memcpy(&c, sums + i, sizeof c);
    c += __builtin_convertvector(b, SixteenCounters);
    std::memcpy(sums + i, &c, sizeof c);
  }
  for (; i < n; ++i) sums[i] = static_cast<WORD>(sums[i] + bytes[i]);
}

void ScanChecksum::Fold() {
  if (counters_ == nullptr) return;
  // Byte i of a record numbered k (mod 9) goes to sum (k + i - 1) mod 9.
  DWORD lanes[9] = {};
  for (UINT k = 0; k < 9; ++k) {
    const WORD* sums = counters_ + std::size_t{k} * length_;
    for (UINT i = 1, lane = k; i < length_; ++i, lane = lane == 8 ? 0 : lane + 1) lanes[lane] += sums[i];
  }
  for (UINT m = 0; m < 9; ++m)
    WriteLE16(checksum_ + std::size_t{2} * m,
              static_cast<WORD>(ReadLE16(checksum_ + std::size_t{2} * m) + lanes[m]));
  std::memset(counters_, 0, std::size_t{9} * length_ * sizeof(WORD));
}

SHORT FindIndexDescriptor(SHORT fieldIndex, WORD* position) {
  return FindIndexDescriptor(fieldIndex, nullptr, position);
}

SHORT FindIndexDescriptor(SHORT fieldIndex, const ExprList* keys, WORD* position) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  for (WORD i = 0; i < t->indexCount; ++i) {
    const IndexDescriptor& d = t->indexEntries[i];
    if (d.state != kIndexUsable) continue;
    BOOL same = fieldIndex >= 0 ? d.fieldIndex == fieldIndex && d.keyKind != kExpressionKey
                                : keys != nullptr && d.keyKind == kExpressionKey && d.expression != nullptr &&
                                      EXPRCMPS(reinterpret_cast<const ExprList*>(d.expression), keys) == 0;
    if (same) {
      *position = i;
      return kEngineOk;
    }
  }
  return kNoSuchIndex;
}

SHORT CheckIndexField(BYTE* reference, LPARAM) {
  OpenTableRecord* t = GetCurrentTable();
  // The 7 operand bytes: the value type, the 32-bit field id (the field in its low word), the length.
  WORD field = LOWORD(ReadLE32(reference + 1));
  if (t == nullptr || field >= t->fieldCount) return kEngineOk;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
  return f.type == kValueMemo || f.type == kValuePicture ? kFieldTypeInvalid : kEngineOk;
}

namespace {

IndexBuildProgress g_progress = nullptr;

}  // namespace

IndexBuildProgress SetIndexBuildProgress(IndexBuildProgress progress) {
  const IndexBuildProgress previous = g_progress;
  g_progress = progress;
  return previous;
}

SHORT BuildFieldKeyFrom(SHORT fieldIndex, const BYTE* record, BYTE* key) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  if (fieldIndex < 0 || fieldIndex >= t->fieldCount) return kFieldIndexInvalid;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(fieldIndex) * kFieldEntrySize, &f);
  FieldSlot slot(f);
  DecodeFieldValue(t, f, record, slot.data());
  FieldSlotToKey(f.type, FieldSlotSize(f), slot.data(), key);
  return kEngineOk;
}

void FieldSlotToKey(WORD type, WORD keyLength, const BYTE* slot, BYTE* key) {
  if (type != kValueText) {
    std::memcpy(key, slot, keyLength < kMaxKeyLength ? keyLength : kMaxKeyLength);
    return;
  }
  if (slot[0] & 0x80) {
    key[0] = 0x80;
    return;
  }
  size_t n = strnlen(reinterpret_cast<const char*>(slot + 1), kMaxKeyLength - 2);
  std::memcpy(key, slot, n + 1);
  key[n + 1] = 0;
}

namespace {

// What one build holds, so that every way out releases it.
struct BuildState {
  OpenTableRecord* table = nullptr;
  BOOL groupLocked = FALSE;
  BOOL markerTaken = FALSE;  // the memo marker, or the append marker beside the readers' marker
  BOOL appendMarker = FALSE;
  BYTE* ownList = nullptr;  // an expression list copied for the new descriptor
  KeySorter* sorter = nullptr;
  BOOL readAhead = FALSE;  // record buffers set up for the scan
  int allocated = -1;      // a descriptor added by this build
};

void ReleaseBuild(BuildState* b) {
  if (b->sorter != nullptr) FreeKeySorter(b->sorter);
  b->sorter = nullptr;
  if (b->readAhead) StartRecordBuffers(0, 0);
  b->readAhead = FALSE;
  if (b->markerTaken) {
    if (b->appendMarker)
      UnlockAppendMarker(b->table);
    else
      UnlockMemoMarker(b->table);
  }
  b->markerTaken = FALSE;
  if (b->groupLocked) UnlockIndexGroupArea(b->table);
  b->groupLocked = FALSE;
}

// Copies the caller's expression list into a block the descriptor can own.
BYTE* CopyKeyList(const ExprList* keys, WORD* length) {
  *length = keys->size;
  BYTE* copy = static_cast<BYTE*>(AllocGlobalBlock(keys->size));
  if (copy != nullptr) std::memcpy(copy, keys, keys->size);
  return copy;
}

// A key list whose every part is one field of the table, read the way the list's evaluation reads
// it: its key is made from the file record's bytes, without the evaluator (the same bytes, each part
// at its place behind the others, blank parts only their flag).
struct RawKeyPart {
  FieldEntry field;
  WORD at;  // the part's flag byte in the key
  WORD keyLength;
};

// Where an index build's keys come from: one field, a list of plain fields read raw, or a list
// evaluated record by record.
struct KeySource {
  SHORT fieldIndex = -1;
  FieldEntry field{};  // of fieldIndex
  const ExprList* keys = nullptr;
  WORD keyLength = 0;
  std::vector<RawKeyPart> raw;  // empty: the list is evaluated
};

// The seven operand bytes of a part's one field reference: its type, field id and text length.
SHORT TakeFieldReference(BYTE* reference, ExprContext context) {
  std::memcpy(reinterpret_cast<BYTE*>(context), reference, 7);
  return kEngineOk;
}

// The parts of the list, when each is a field the evaluation would hand over unchanged: a text
// read into room of its own width, or a number, date or time of the field's own type.
std::vector<RawKeyPart> PlanRawKey(const OpenTableRecord* t, const ExprList* keys) {
  std::vector<RawKeyPart> parts;
  WORD at = 0;
  for (WORD i = 0; i < keys->count; ++i) {
    const ExprListEntry& e = keys->entries[i];
    DWORD fieldId = 0;
    WORD ascending = 0;
    BYTE reference[7] = {};
    if (GETSORTFIELD(keys, &fieldId, &ascending, i) != 0 ||
        EXPRFINDFLD(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(keys) + e.codeOffset),
                    &TakeFieldReference, reinterpret_cast<ExprContext>(reference)) != 0)
      return {};
    const WORD field = LOWORD(fieldId);
    if (field >= t->fieldCount) return {};
    RawKeyPart part{};
    LoadFieldEntry(t->fieldEntries + std::size_t{field} * kFieldEntrySize, &part.field);
    const WORD type = reference[0];
    const BOOL sameType = type == e.valueType && type == part.field.type;
    const BOOL text = type == EXPR_TEXT && ReadLE16(reference + 5) == part.field.width;
    const BOOL value = type == EXPR_NUMBER || type == EXPR_DATE || type == EXPR_TIME;
    if (!sameType || !(text || value) || e.keyLength == 0) return {};
    part.at = at;
    part.keyLength = e.keyLength;
    parts.push_back(part);
    at = static_cast<WORD>(at + e.keyLength + 1u);
  }
  return parts;
}

void MakeRawKey(const OpenTableRecord* t, const std::vector<RawKeyPart>& parts, WORD keyLength,
                const BYTE* image, BYTE* key) {
  std::memset(key, 0, keyLength);
  for (const RawKeyPart& part : parts) {
    FieldSlot room(part.field);
    BYTE* slot = room.data();
    DecodeFieldValue(t, part.field, image, slot);
    BYTE* out = key + part.at;
    if (slot[0] & 0x80) {
      out[0] = 0x80;
    } else if (part.field.type == kValueText) {
      const size_t n = strnlen(reinterpret_cast<const char*>(slot + 1), part.field.width);
      std::memcpy(out + 1, slot + 1, std::min<size_t>(n, part.keyLength - 1u));
    } else {
      std::memcpy(out + 1, slot + 1,
                  std::min<size_t>(part.field.type == kValueNumber ? 8 : 4, part.keyLength));
    }
  }
}

// One record's key to the sorter, and the record to the checksum.
SHORT AddRecordKey(const OpenTableRecord* t, const KeySource& source, KeySorter* sorter,
                   ScanChecksum* checksum, DWORD p, const BYTE* image) {
  checksum->Add(p, image);
  BYTE key[kMaxKeyLength];
  SHORT status = kEngineOk;
  if (source.fieldIndex >= 0) {
    FieldSlot slot(source.field);
    DecodeFieldValue(t, source.field, image, slot.data());
    FieldSlotToKey(source.field.type, FieldSlotSize(source.field), slot.data(), key);
  } else if (!source.raw.empty()) {
    MakeRawKey(t, source.raw, source.keyLength, image, key);
  } else {
    BYTE* value = nullptr;
    status = EXPREVALS(source.keys, &RecordFieldValue,
                       reinterpret_cast<ExprContext>(const_cast<BYTE*>(image)), &value);
    if (status == kEngineOk && value == nullptr) status = kEngineCannotServe;
    if (status == kEngineOk) std::memcpy(key, value, source.keyLength);
  }
  BYTE record[4];
  WriteLE32(record, p);
  if (status == kEngineOk) status = AddSorterKey(sorter, key, record);
  return status;
}

SHORT ScanRecords(OpenTableRecord* t, BOOL ownReadAhead, const KeySource& source, KeySorter* sorter,
                  ScanChecksum* checksum, DWORD* deleted) {
  DWORD count = 0;
  SHORT status = ReadRecordCount(t, &count);
  if (status != kEngineOk) return status;
  if (ownReadAhead) {
    // The build's own read-ahead buffer holds nothing unwritten: runs of records are read into it by
    // position and keyed where they lie, without a copy per record.
    RecordBuffer* run = BufferForRecord(t, 1);
    const WORD length = t->fileRecordLength;
    for (DWORD first = 1; first <= count; first += t->recordsPerBuffer) {
      UINT n = static_cast<UINT>(std::min<DWORD>(t->recordsPerBuffer, count - first + 1));
      UINT got = 0;
      status = ReadAtWithWait(t->dbfHandle, t->headerLength + (first - 1) * DWORD{length}, run->data,
                              n * UINT{length}, &got);
      if (status != kEngineOk && status != kEngineNothingDone) return kEngineFileError;
      UINT whole = got / length;
      for (UINT k = 0; k < n; ++k) {
        DWORD p = first + k;
        if (p % 10 == 0 && g_progress != nullptr && !g_progress(p, count)) return kCancelled;
        if (k >= whole) return kRecordFileShort;
        const BYTE* image = run->data + std::size_t{k} * length;
        if (image[0] == '*') {
          ++*deleted;
          continue;
        }
        status = AddRecordKey(t, source, sorter, checksum, p, image);
        if (status != kEngineOk) return status;
      }
    }
    return kEngineOk;
  }
  for (DWORD p = 1; status == kEngineOk && p <= count; ++p) {
    if (p % 10 == 0 && g_progress != nullptr && !g_progress(p, count)) return kCancelled;
    status = ReadFileRecord(p, FALSE, TRUE);
    if (status == kEngineNothingDone) return kEngineOk;
    if (status != kEngineOk) break;
    if (t->recordImage[0] == '*') {
      ++*deleted;
      continue;
    }
    status = AddRecordKey(t, source, sorter, checksum, p, t->recordImage);
  }
  return status;
}

// An existing usable index on the key serves; a request for automatic rebuilds (mode 1) makes it
// one. When that finds the index stale it is dropped, and the caller builds it anew.
BOOL ReuseIndex(OpenTableRecord* t, SHORT fieldIndex, const ExprList* keys, WORD mode, WORD* found) {
  if (FindIndexDescriptor(fieldIndex, keys, found) != kEngineOk) return FALSE;
  IndexDescriptor* d = &t->indexEntries[*found];
  if (mode == 1 && d->options == 3 && SetIndexOptions(d, 1) == kNoSuchIndex) return FALSE;
  return TRUE;
}

// The key's length, once the field (not a memo) or every field of the expression can be a key; keys
// are held in buffers of the longest key, which a text field may exceed.
SHORT KeyLengthFor(const OpenTableRecord* t, SHORT fieldIndex, const ExprList* keys, WORD* keyLength) {
  if (fieldIndex < 0 && keys == nullptr) return kEngineCannotServe;
  if (fieldIndex >= t->fieldCount) return kFieldIndexInvalid;
  if (fieldIndex >= 0) {
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(fieldIndex) * kFieldEntrySize, &f);
    if (f.type == kValueMemo) return kFieldTypeInvalid;
    *keyLength = FieldSlotSize(f);
  } else {
    SHORT status = EXPRFINDFLDS(const_cast<ExprList*>(keys), &CheckIndexField, 0);
    if (status != kEngineOk) return status == kFieldTypeInvalid ? kFieldTypeInvalid : status;
    *keyLength = EXPRSIZES(keys);
    if (*keyLength == 0) return kEngineCannotServe;
  }
  return *keyLength > kMaxKeyLength ? kEngineCannotServe : kEngineOk;
}

// A shared table's writers are kept out while the build reads its records: the index-group area
// first (after which another user may turn out to have built the index meanwhile: *reused), then,
// holding only the readers' marker, the append marker (lock style 1), otherwise the memo marker,
// which only succeeds while nobody holds a record lock.
SHORT KeepWritersOut(OpenTableRecord* t, BuildState* b, SHORT fieldIndex, const ExprList* keys, WORD mode,
                     BOOL lookAgain, WORD* found, BOOL* reused) {
  *reused = FALSE;
  if (!t->openedShared || t->bufferCount != 0) return kEngineOk;
  if (LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;
  b->groupLocked = TRUE;
  if (lookAgain && ReuseIndex(t, fieldIndex, keys, mode, found)) {
    *reused = TRUE;
    return kEngineOk;
  }
  if (!t->lockingActive) return kEngineOk;
  SHORT status;
  if (t->markerBits == kReadersMarkerBit) {
    b->appendMarker = TRUE;
    status = t->sharingMethod == 1 ? LockAppendMarker(t) : kEngineOk;
    b->markerTaken = t->sharingMethod == 1 && status == kEngineOk;
  } else {
    status = LockMemoMarker(t, TRUE);
    b->markerTaken = status == kEngineOk;
  }
  return status == kEngineOk ? kEngineOk : kEngineBusy;
}

// What the new tree needs before a record is read: its identity and companion slot, and the key
// sorter, sized by the records the companion says are not deleted (*storedDeleted, all ones when it
// does not know) and writing its pages into the companion.
SHORT StartKeySort(OpenTableRecord* t, BuildState* b, SHORT fieldIndex, const ExprList* keys, WORD keyLength,
                   DWORD* identity, SHORT* slot, DWORD* storedDeleted) {
  SHORT status = NextIndexIdentity(identity);
  if (status == kEngineOk) status = FindFreeIndexSlot(slot);
  DWORD records = 0;
  if (status == kEngineOk) status = ReadRecordCount(t, &records);
  BYTE stored[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (status == kEngineOk) status = ReadCompanion(kCxDeletedCount, stored, 4);
  *storedDeleted = ReadLE32(stored);
  DWORD expected =
      *storedDeleted == 0xFFFFFFFF || *storedDeleted > records ? records : records - *storedDeleted;
  if (expected == 0) expected = 1;
  SorterPageStore store{};
  store.blockSize = t->branchPageSize;
  store.leafSize = t->leafPageSize;
  if (status == kEngineOk) status = ReadCompanion(kCxBlockCounter, store.header, 12);
  if (status == kEngineOk)
    status = StartKeySorter(kSorterToCompanion, keyLength, static_cast<WORD>(keyLength + 4), expected, keys,
                            fieldIndex, &b->sorter, &store);
  return status;
}

// Read-ahead for the scan: the largest buffer memory allows, down to about 1 KB; buffers that exist
// already (a positive answer) serve as they are.
void StartReadAhead(BuildState* b) {
  for (DWORD size = 65534; size > 1024; size /= 2) {
    SHORT got = StartRecordBuffers(1, size);
    if (got >= 0) {
      b->readAhead = got == kEngineOk;
      return;
    }
  }
}

// The descriptor the sorted tree is registered under: the existing one being rebuilt, or a new one
// (with its own copy of the expression list). Nothing of the tree was recorded before this point.
// -1 when memory runs out.
int RegisterTree(OpenTableRecord* t, BuildState* b, SHORT fieldIndex, const ExprList* keys, WORD mode,
                 IndexDescriptor* existing, DWORD identity, SHORT slot) {
  int at = -1;
  if (existing != nullptr) {
    at = static_cast<int>(existing - t->indexEntries);
  } else {
    IndexDescriptor fresh{};
    fresh.slot = -1;
    fresh.state = kIndexBuilding;
    fresh.rootPage = kNoPage;
    at = AddIndexDescriptor(t, fresh);
    if (at < 0) return -1;
    b->allocated = at;
  }
  IndexDescriptor* d = &t->indexEntries[at];
  d->slot = slot;
  d->identity = identity;
  d->state = kIndexBuilding;
  d->options = mode == 1 ? 1 : 3;
  d->work = 0;
  if (fieldIndex < 0 && existing == nullptr) {
    d->expression = CopyKeyList(keys, &d->expressionLength);
    if (d->expression == nullptr) {
      d->state = kIndexFree;
      d->slot = -1;
      return -1;
    }
  }
  return at;
}

// Writes the sorted tree, the deleted count the scan found and the header's checksum. When any of it
// fails the tree is dropped and marked stale, and a descriptor this build added is freed again.
SHORT CommitTree(BuildState* b, IndexDescriptor* d, const BYTE* checksum, DWORD deleted,
                 DWORD storedDeleted) {
  KeySorter* sorter = b->sorter;
  b->sorter = nullptr;
  SHORT status = CommitSorterIndex(sorter, d);
  if (status == kEngineOk && deleted != storedDeleted) {
    BYTE value[4];
    WriteLE32(value, deleted);
    status = WriteCompanion(kCxDeletedCount, value, 4);
  }
  if (status == kEngineOk) status = RefreshCompanionHeader(checksum, d);
  if (status == kEngineOk) {
    d->state = kIndexUsable;
    return kEngineOk;
  }
  IndexDescriptor* previous = GetCurrentIndex();
  SetCurrentIndex(d);
  DropIndex();
  SetCurrentIndex(previous);
  MarkIndexStale(d);
  if (b->allocated >= 0) {
    FreeGlobalBlock(d->expression);
    d->expression = nullptr;
    d->state = kIndexFree;
    d->slot = -1;
  }
  return status;
}

}  // namespace

SHORT BuildIndex(SHORT fieldIndex, const ExprList* keys, WORD mode, WORD* position,
                 IndexDescriptor* existing) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  // The companion may have been closed to make room for other files: the stamp check reads it.
  SHORT status = OpenCompanionFile();
  if (status == kEngineOk) status = CheckRecordCountStamp();
  if (status != kEngineOk) return status;
  if (existing != nullptr) {
    fieldIndex = existing->fieldIndex;
    keys = fieldIndex < 0 ? reinterpret_cast<const ExprList*>(existing->expression) : nullptr;
  }
  WORD keyLength = 0;
  status = KeyLengthFor(t, fieldIndex, keys, &keyLength);
  if (status != kEngineOk) return status;
  WORD found = 0;
  if (existing == nullptr && ReuseIndex(t, fieldIndex, keys, mode, &found)) {
    *position = found;
    return kEngineOk;
  }
  if (t->companionReadOnly) return kEngineNoPermission;

  BuildState b;
  b.table = t;
  BOOL reused = FALSE;
  status = KeepWritersOut(t, &b, fieldIndex, keys, mode, existing == nullptr, &found, &reused);
  if (status != kEngineOk || reused) {
    ReleaseBuild(&b);
    if (reused) *position = found;
    return status;
  }

  DWORD identity = 0;
  SHORT slot = -1;
  DWORD storedDeleted = 0;
  status = StartKeySort(t, &b, fieldIndex, keys, keyLength, &identity, &slot, &storedDeleted);
  if (status == kEngineOk) StartReadAhead(&b);
  if (status == kEngineOk) status = OpenCompanionFile();
  BYTE checksum[kChecksumSize] = {};
  DWORD deleted = 0;
  if (status == kEngineOk) {
    KeySource source;
    source.fieldIndex = fieldIndex;
    source.keys = keys;
    source.keyLength = keyLength;
    if (fieldIndex >= 0)
      LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(fieldIndex) * kFieldEntrySize, &source.field);
    else
      source.raw = PlanRawKey(t, keys);
    ScanChecksum sums(checksum, t->fileRecordLength);
    status = ScanRecords(t, b.readAhead, source, b.sorter, &sums, &deleted);
    sums.Fold();
  }
  if (status == kEngineOk) status = FinishKeySorter(b.sorter);
  if (status != kEngineOk) {
    ReleaseBuild(&b);
    return status;
  }

  int at = RegisterTree(t, &b, fieldIndex, keys, mode, existing, identity, slot);
  if (at < 0) {
    ReleaseBuild(&b);
    return kOutOfMemory;
  }
  IndexDescriptor* d = &t->indexEntries[at];
  status = CommitTree(&b, d, checksum, deleted, storedDeleted);
  if (status == kEngineOk) *position = static_cast<WORD>(at);
  ReleaseBuild(&b);
  return status;
}
