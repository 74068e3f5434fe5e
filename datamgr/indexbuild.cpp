// Index builds by scanning the table and inserting each record's key.
#include "datamgr/indexbuild.h"

#include <cstring>

#include "datamgr/companion.h"
#include "datamgr/dbffile.h"
#include "datamgr/enginestatus.h"
#include "datamgr/indexcursor.h"
#include "datamgr/indextree.h"
#include "datamgr/opentable.h"
#include "datamgr/readrecord.h"
#include "datamgr/tablelock.h"

namespace {

// The key's size with its leading flag byte: a number has eight value bytes after it, and text has
// its width plus a closing zero, so a field 10 wide takes 12.
WORD FieldKeyLength(const FieldEntry& f) {
  switch (f.type) {
    case kValueNumber:
      return 9;
    case kValueText:
      return static_cast<WORD>(f.width + 2);
    case kValueBoolean:
      return 3;
    default:
      return 5;
  }
}

}  // namespace

// Deals the record's bytes in turn over nine 16-bit sums, which wrap on overflow. Byte i of record
// r goes to sum (r + i - 1) mod 9: for record 1, byte 1 goes to sum 1 and byte 9 to sum 0. Byte 0,
// the deletion mark, is not summed, and a deleted record adds nothing.
void AddRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length) {
  if (image[0] == '*') return;
  DWORD k = record % 9;
  for (WORD i = 1; i < length; ++i) {
    WriteLE16(checksum + 2 * k, static_cast<WORD>(ReadLE16(checksum + 2 * k) + image[i]));
    k = (k + 1) % 9;
  }
}

// Passes over descriptors that are not in the usable state and those with expression keys. The
// position is written only when one is found.
SHORT FindIndexDescriptor(SHORT fieldIndex, WORD* position) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  for (WORD i = 0; i < t->indexCount; ++i) {
    const IndexDescriptor& d = t->indexEntries[i];
    if (d.state == kIndexUsable && fieldIndex >= 0 && d.fieldIndex == fieldIndex &&
        d.keyKind != kExpressionKey) {
      *position = i;
      return kEngineOk;
    }
  }
  return kNoSuchIndex;
}

// Decodes the field into its memory form first, then cuts that to a key. The key buffer needs room
// for kMaxKeyLength bytes.
SHORT BuildFieldKeyFrom(SHORT fieldIndex, const BYTE* record, BYTE* key) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  if (fieldIndex < 0 || fieldIndex >= t->fieldCount) return kFieldIndexInvalid;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + fieldIndex * kFieldEntrySize, &f);
  BYTE slot[kMaxKeyLength];
  DecodeFieldValue(t, f, record, slot);
  FieldSlotToKey(f.type, FieldKeyLength(f), slot, key);
  return kEngineOk;
}

void FieldSlotToKey(WORD type, WORD keyLength, const BYTE* slot, BYTE* key) {
  if (type != kValueText) {
    std::memcpy(key, slot, keyLength < kMaxKeyLength ? keyLength : kMaxKeyLength);
    return;
  }
  // A blank text key is the flag byte alone; the bytes after it are left as they were, so they
  // must not be read.
  if (slot[0] & 0x80) {
    key[0] = 0x80;
    return;
  }
  // The limit leaves room for the flag byte and the closing zero. For "AB" n is 2: three bytes are
  // copied, flag included, and the zero goes to key[3].
  size_t n = strnlen(reinterpret_cast<const char*>(slot + 1), kMaxKeyLength - 2);
  std::memcpy(key, slot, n + 1);
  key[n + 1] = 0;
}

SHORT BuildIndex(SHORT fieldIndex, const ExprList* keys, WORD mode, WORD* position,
                 IndexDescriptor* existing) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  SHORT status = CheckRecordCountStamp();
  if (status != kEngineOk) return status;
  // A rebuild takes its field from the descriptor, whatever the caller passed.
  if (existing != nullptr) fieldIndex = existing->fieldIndex;
  // Expression keys come with the key sorter and its bulk build; this build serves field keys.
  if (fieldIndex < 0 || keys != nullptr) return kEngineCannotServe;
  if (fieldIndex >= t->fieldCount) return kFieldIndexInvalid;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + fieldIndex * kFieldEntrySize, &f);
  if (f.type == kValueMemo) return kFieldTypeInvalid;
  // A usable index on the field already answers the request, and the search has stored its
  // position.
  if (existing == nullptr && FindIndexDescriptor(fieldIndex, position) == kEngineOk) return kEngineOk;
  if (t->companionReadOnly) return kEngineNoPermission;
  // Taken after the checks above, so their returns have nothing to unlock; every return below
  // releases it.
  if (t->openedShared && LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;

  DWORD identity = 0;
  SHORT slot = -1;
  status = NextIndexIdentity(&identity);
  if (status == kEngineOk) status = FindFreeIndexSlot(&slot);
  int at = -1;
  if (status == kEngineOk) {
    if (existing != nullptr) {
      // From here a rebuilt and a new descriptor are handled alike, by their position in the
      // table's array.
      at = static_cast<int>(existing - t->indexEntries);
    } else {
      IndexDescriptor fresh{};
      fresh.slot = -1;
      fresh.state = kIndexBuilding;
      at = AddIndexDescriptor(t, fresh);
      if (at < 0) status = kEngineNoMemory;
    }
  }
  if (status != kEngineOk) {
    UnlockIndexGroupArea(t);
    return status;
  }
  IndexDescriptor* d = &t->indexEntries[at];
  d->slot = slot;
  d->identity = identity;
  d->fieldIndex = fieldIndex;
  d->keyKind = f.type;
  d->keyLength = FieldKeyLength(f);
  d->recordRefSize = 4;
  d->rootPage = kNoPage;
  // Until the whole build has succeeded this state keeps FindIndexDescriptor from handing the
  // index out.
  d->state = kIndexBuilding;
  d->options = mode == 1 ? 1 : 3;
  d->work = 0;
  IndexDescriptor* previous = GetCurrentIndex();
  // The key insertion takes no descriptor and works on the current index, so the caller's one is
  // set aside and put back at the end, on failure too.
  SetCurrentIndex(d);

  DWORD count = 0;
  status = ReadRecordCount(t, &count);
  BYTE checksum[kChecksumSize] = {};
  DWORD deleted = 0;
  BYTE key[kMaxKeyLength];
  for (DWORD p = 1; status == kEngineOk && p <= count; ++p) {
    status = ReadFileRecord(p, FALSE, TRUE);
    // No record at this number ends the scan early, as a success.
    if (status == kEngineNothingDone) {
      status = kEngineOk;
      break;
    }
    if (status != kEngineOk) break;
    // A deleted record gets no key and is only counted, for the companion's deleted count.
    if (t->recordImage[0] == '*') {
      ++deleted;
      continue;
    }
    AddRecordChecksum(checksum, p, t->recordImage, t->fileRecordLength);
    status = BuildFieldKeyFrom(fieldIndex, t->recordImage, key);
    if (status == kEngineOk) status = AddIndexKey(key, p);
  }
  // Each write runs only if the ones before it succeeded, so the first failure is the status
  // returned.
  if (status == kEngineOk) status = WriteIndexSlot(d);
  if (status == kEngineOk) status = WriteIndexCounter(identity);
  if (status == kEngineOk) {
    BYTE value[4];
    WriteLE32(value, deleted);
    status = WriteCompanion(kCxDeletedCount, value, 4);
  }
  if (status == kEngineOk) status = RefreshCompanionHeader(checksum, d);
  if (status != kEngineOk) {
    // Must come before the previous index is made current again, since it takes no argument. A new
    // descriptor's entry is then freed, while one being rebuilt stays, marked stale.
    DropIndex();
    MarkIndexStale(d);
    if (existing == nullptr) d->state = kIndexFree;
  } else {
    d->state = kIndexUsable;
    *position = static_cast<WORD>(at);
  }
  SetCurrentIndex(previous);
  UnlockIndexGroupArea(t);
  return status;
}
