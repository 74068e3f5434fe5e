// Serial-number sequences and the other settings a companion file carries for its table.
#include "datamgr/builtin/companionsettings.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

// The 131 header bytes plus these 61 make 192, which is kCxSlotTable, so a buffer of this size
// written first puts the slot table in its place.
constexpr UINT kCopyGapAfterHeader = 61;
constexpr UINT kXFieldWordOffset = 45;

// Where entry f lies: behind the field entries of the field table.
SHORT SequenceOffset(WORD f, DWORD* offset) {
  OpenTableRecord* t = GetCurrentTable();
  BYTE word[2];
  // The place of the field table depends on the slot count, so it is read from the header at each
  // call. A failure here gives kCompanionReadFailed even when the caller was about to write. f is
  // not checked; callers keep it below fieldCount.
  if (ReadCompanion(kCxFieldTable, word, 2) != kEngineOk) return kCompanionReadFailed;
  *offset = ReadLE16(word) + DWORD{kFieldEntrySize} * t->fieldCount + DWORD{kPerFieldEntrySize} * f;
  return kEngineOk;
}

// Selects the table and opens its companion; forWrite refuses a read-only companion.
SHORT PrepareCompanion(OpenTableHead* head, BOOL forWrite, WORD field) {
  auto* t = static_cast<OpenTableRecord*>(head);
  // ReadCompanion and WriteCompanion take no table and work on the current one, so the selection
  // comes first and stays in force for the transfer that follows.
  SelectTable(t);
  if (t->companionUnusable) return kCompanionUnavailable;
  SHORT status = OpenCompanionFile();
  if (status != kEngineOk) return status;
  if (forWrite && t->companionReadOnly) return kEngineNoPermission;
  // An entry at or past the count would fall on the DBF names behind the per-field entries, or
  // beyond them, and a write would damage those.
  if (field >= t->fieldCount) return kFieldIndexInvalid;
  return kEngineOk;
}

// Entry f of the table after PrepareCompanion; forUpdate prepares for writing and keeps the
// semaphore for the write that follows.
SHORT PreparedSequenceEntry(OpenTableHead* table, WORD f, BOOL forUpdate, SequenceEntry* e) {
  SHORT status = PrepareCompanion(table, forUpdate, f);
  if (status != kEngineOk) return status;
  return ReadSequenceEntry(f, e, FALSE, forUpdate);
}

// Moves the 28 raw bytes of entry f in either direction. A read with keep, followed by a write
// with held and without keep, forms one locked read-modify-write; BuiltinGetSequence relies on
// this pairing.
SHORT TransferEntry(WORD f, BYTE* bytes, BOOL write, BOOL held, BOOL keep) {
  OpenTableRecord* t = GetCurrentTable();
  BOOL lock = t->lockingActive && !held;
  if (lock && LockCompanionSemaphore(t) != kEngineOk) return kEngineBusy;
  DWORD offset = 0;
  SHORT status = SequenceOffset(f, &offset);
  if (status == kEngineOk)
    status = write ? WriteCompanion(offset, bytes, kPerFieldEntrySize)
                   : ReadCompanion(offset, bytes, kPerFieldEntrySize);
  // A failed transfer gives the semaphore up even when keep is set or the caller had taken it, so
  // callers return on an error without unlocking.
  if (t->lockingActive && (status != kEngineOk || !keep) && (lock || held)) UnlockCompanionSemaphore(t);
  return status;
}

}  // namespace

// The offsets must mirror StoreSequenceEntry. A first word of 0xFFFF becomes -1, the mark for no
// sequence.
void LoadSequenceEntry(const BYTE* in, SequenceEntry* e) {
  e->field = static_cast<SHORT>(ReadLE16(in));
  e->wrap = ReadLE16(in + 2);
  e->next = static_cast<LONG>(ReadLE32(in + 4));
  e->upper = static_cast<LONG>(ReadLE32(in + 8));
  e->lower = static_cast<LONG>(ReadLE32(in + 12));
  e->increment = static_cast<LONG>(ReadLE32(in + 16));
  e->exhausted = ReadLE16(in + 20);
}

// The members fill bytes 0 to 21. Clearing the buffer first makes bytes 22 to 27 zero in the file,
// as the caller's buffer is uninitialized.
void StoreSequenceEntry(const SequenceEntry& e, BYTE* out) {
  std::memset(out, 0, kPerFieldEntrySize);
  WriteLE16(out, static_cast<WORD>(e.field));
  WriteLE16(out + 2, e.wrap);
  WriteLE32(out + 4, static_cast<DWORD>(e.next));
  WriteLE32(out + 8, static_cast<DWORD>(e.upper));
  WriteLE32(out + 12, static_cast<DWORD>(e.lower));
  WriteLE32(out + 16, static_cast<DWORD>(e.increment));
  WriteLE16(out + 20, e.exhausted);
}

// The value handed out is the stored next; the limits are applied only to the value after it. With
// next 8, increment 3, lower 1, upper 10 and wrap set, the caller gets 8, the sum 11 reaches the
// upper limit, and 1 is stored as next.
SHORT AdvanceSequence(SequenceEntry* e, LONG* value) {
  if (e->field == -1) return kNoSequence;
  if (e->exhausted) return kSequenceExhausted;
  LONG handed = e->next;
  *value = handed;
  // Added as DWORD because signed overflow is undefined. The sum wraps instead, and the comparison
  // with handed reveals it: 0x7FFFFFFF plus 1 becomes the smallest LONG, which is below handed.
  LONG following = static_cast<LONG>(static_cast<DWORD>(handed) + static_cast<DWORD>(e->increment));
  // Reaching a limit counts as passing it: with upper 10, next 7 and increment 3, the sum 10 is
  // already past the top. The "no limit" values need their own test, since any LONG is >=
  // kNoUpperLimit and <= kNoLowerLimit.
  BOOL pastTop =
      (e->increment > 0 && following < handed) || (e->upper != kNoUpperLimit && following >= e->upper);
  BOOL pastBottom = !pastTop && ((e->increment < 0 && following > handed) ||
                                 (e->lower != kNoLowerLimit && following <= e->lower));
  if (pastTop) {
    if (e->wrap) {
      // Without a lower limit the sequence restarts at the smallest LONG, which is the value of
      // kNoUpperLimit; the downward case likewise uses kNoLowerLimit as the largest LONG.
      following = e->lower != kNoLowerLimit ? e->lower : kNoUpperLimit;
    } else {
      // The present call still succeeds with its value; the next one gets kSequenceExhausted. next
      // stays at the last value handed out.
      e->exhausted = 1;
      following = handed;
    }
  } else if (pastBottom) {
    if (e->wrap) {
      following = e->upper != kNoUpperLimit ? e->upper : kNoLowerLimit;
    } else {
      e->exhausted = 1;
      following = handed;
    }
  }
  e->next = following;
  return kEngineOk;
}

SHORT ReadSequenceEntry(WORD f, SequenceEntry* entry, BOOL held, BOOL keep) {
  BYTE bytes[kPerFieldEntrySize];
  SHORT status = TransferEntry(f, bytes, FALSE, held, keep);
  if (status == kEngineOk) LoadSequenceEntry(bytes, entry);
  return status;
}

SHORT WriteSequenceEntry(WORD f, const SequenceEntry& entry, BOOL held, BOOL keep) {
  BYTE bytes[kPerFieldEntrySize];
  StoreSequenceEntry(entry, bytes);
  return TransferEntry(f, bytes, TRUE, held, keep);
}

SHORT BuiltinWriteSequence(OpenTableHead* table, DWORD* result, WORD field, LONG next, LONG upper, LONG lower,
                           LONG increment, WORD wrap) {
  SHORT status = PrepareCompanion(table, TRUE, field);
  if (status != kEngineOk) return status;
  // The whole entry is replaced, so writing a sequence again also clears its exhausted mark.
  SequenceEntry e{static_cast<SHORT>(field), wrap, next, upper, lower, increment, 0};
  status = WriteSequenceEntry(field, e, FALSE, FALSE);
  if (status == kEngineOk && result != nullptr) *result = field;
  return status;
}

SHORT BuiltinReadSequence(OpenTableHead* table, DWORD field, LONG* next, LONG* upper, LONG* lower,
                          LONG* increment, WORD* wrap, WORD* exhausted) {
  SequenceEntry e{};
  SHORT status = PreparedSequenceEntry(table, LOWORD(field), FALSE, &e);
  if (status != kEngineOk) return status;
  // The outputs are filled only when there is a sequence; on any other result they keep what the
  // caller had in them.
  if (e.field == -1) return kNoSequence;
  *next = e.next;
  *upper = e.upper;
  *lower = e.lower;
  *increment = e.increment;
  *wrap = e.wrap;
  *exhausted = e.exhausted;
  return kEngineOk;
}

SHORT BuiltinGetSequence(OpenTableHead* table, DWORD field, LONG* value) {
  WORD f = LOWORD(field);
  SequenceEntry e{};
  SHORT status = PreparedSequenceEntry(table, f, TRUE, &e);
  if (status != kEngineOk) return status;
  // The semaphore taken by the read is still held here while locking is active, so no return may
  // come between this and the write.
  SHORT outcome = AdvanceSequence(&e, value);
  // Written back in every case, so that the semaphore is given up by the write.
  status = WriteSequenceEntry(f, e, TRUE, FALSE);
  // The outcome of the advance goes before that of the write. If only the write fails, *value is
  // already set, but the stored entry may not have moved on, so the caller must heed the status.
  return outcome != kEngineOk ? outcome : status;
}

SHORT BuiltinDeleteSequence(OpenTableHead* table, DWORD field) {
  WORD f = LOWORD(field);
  SHORT status = PrepareCompanion(table, TRUE, f);
  if (status != kEngineOk) return status;
  SequenceEntry e{};
  e.field = -1;
  return WriteSequenceEntry(f, e, FALSE, FALSE);
}

SHORT BuiltinFieldSequence(OpenTableHead* table, WORD field, DWORD* result) {
  SequenceEntry e{};
  SHORT status = PreparedSequenceEntry(table, field, FALSE, &e);
  if (status != kEngineOk) return status;
  if (e.field == -1) return kNoSequence;
  *result = field;
  return kEngineOk;
}

SHORT WriteCopyCompanion(LPCSTR copyPath) {
  OpenTableRecord* t = GetCurrentTable();
  // A source without a usable companion is no error: the copy simply gets none.
  if (t == nullptr || t->companionUnusable || OpenCompanionFile() != kEngineOk) return kEngineOk;
  SelectTable(t);
  BYTE source[kCxHeaderSize];
  if (ReadCompanion(0, source, kCxHeaderSize) != kEngineOk) return kEngineOk;
  WORD n = t->fieldCount;
  WORD sourceSlots = ReadLE16(source + kCxSlotCount);
  DWORD sourceTable = ReadLE16(source + kCxFieldTable);
  // The extra byte keeps both vectors non-empty when the table has no fields.
  std::vector<BYTE> perField(DWORD{kPerFieldEntrySize} * n + 1);
  std::vector<BYTE> names(DWORD{kDbfNameSize} * n + 1);
  if (ReadCompanion(sourceTable + DWORD{kFieldEntrySize} * n, perField.data(), kPerFieldEntrySize * n) !=
          kEngineOk ||
      ReadCompanion(sourceTable + DWORD{kFieldEntrySize + kPerFieldEntrySize} * n, names.data(),
                    kDbfNameSize * n) != kEngineOk)
    return kEngineOk;

  BYTE header[kCxHeaderSize + kCopyGapAfterHeader] = {};
  // What is not overwritten below comes from the source, among it the options, the index counter
  // and the slot count.
  std::memcpy(header, source, kCxHeaderSize);
  // 12 units of 16 bytes are the 192 bytes before the slots. With 16 slots and 10 fields the field
  // table lies at 448, the text area at 1348 and the key area at 2372.
  WORD fieldTable = static_cast<WORD>(16 * (sourceSlots + 12));
  WORD textArea = static_cast<WORD>(fieldTable + 90 * n);
  WORD keyArea = static_cast<WORD>(textArea + kTextAreaCapacity);
  // Rounds the end of the key area up to a whole block: with a key area at 2372 the end is 6468,
  // and 6467 / 1024 + 1 gives block 7.
  WORD firstBlock = static_cast<WORD>((keyArea + kKeyAreaCapacity - 1) / kCompanionBlockSize + 1);
  WriteLE16(header + kCxVersion, kCompanionVersion);
  WriteLE16(header + 2, 0);
  WriteLE16(header + kCxFieldTable, fieldTable);
  WriteLE16(header + kCxTextArea, textArea);
  WriteLE16(header + kCxTextUsed, 0);
  WriteLE16(header + kCxTextCapacity, kTextAreaCapacity);
  WriteLE16(header + kCxKeyArea, keyArea);
  WriteLE16(header + kCxKeyUsed, 0);
  WriteLE16(header + kCxKeyCapacity, kKeyAreaCapacity);
  WriteLE16(header + kCxBlockSize, kCompanionBlockSize);
  WriteLE16(header + kCxLeafSize, kCompanionLeafSize);
  WriteLE16(header + kCxFirstPageBlock, firstBlock);
  // The block counter equals the first page block because the copy has no index pages yet.
  WriteLE32(header + kCxBlockCounter, firstBlock);
  WriteLE32(header + kCxFreeOneBlock, 0xFFFFFFFF);
  WriteLE32(header + kCxFreeFourBlock, 0xFFFFFFFF);
  MakeStampNow(header + kCxLastWrite);
  MakeStampNow(header + kCxIndexSet);
  WriteLE32(header + kCxDeletedCount, 0);
  WriteLE16(header + kCxFieldCount, n);
  LanguageCode(reinterpret_cast<char*>(header + kCxLanguage));
  std::memset(header + kCxReadOnlyPassword, 0, std::size_t{2} * kPasswordSize);

  // A foreign file under ".VDX" is never written: the copy's companion is then its ".OYZ". A stale
  // ".OYZ" would be found before a new ".VDX", so it goes.
  char name[kTablePathSize + 8];
  char other[kTablePathSize + 8];
  ReplaceFileExtension(name, copyPath, ".VDX");
  ReplaceFileExtension(other, copyPath, ".OYZ");
  BYTE find[kFindRecordSize];
  // With no ".VDX", or one of this engine, the ".VDX" name is used, and OF_CREATE empties a file
  // already there.
  if (DosFindFirstEntry(name, 0x27, find) == 0 && !IsOwnCompanionFile(name))
    std::memcpy(name, other, sizeof name);
  else
    DosDelete(other);
  OFSTRUCT of{};
  HFILE file = OpenFile(name, &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) return kCompanionUnavailable;
  std::vector<BYTE> slots(DWORD{kIndexSlotSize} * sourceSlots + 1, 0);
  UINT slotBytes = kIndexSlotSize * sourceSlots;
  // The order must match the offsets in the header. The text and key areas are not written; their
  // used counts are zero.
  BOOL ok = _lwrite(file, header, sizeof header) == sizeof header &&
            (slotBytes == 0 || _lwrite(file, slots.data(), slotBytes) == slotBytes) &&
            _lwrite(file, t->fieldEntries, kFieldEntrySize * n) == kFieldEntrySize * n &&
            _lwrite(file, perField.data(), kPerFieldEntrySize * n) == kPerFieldEntrySize * n &&
            _lwrite(file, names.data(), kDbfNameSize * n) == kDbfNameSize * n;
  if (_lclose(file) != 0) ok = FALSE;
  if (!ok) {
    DosDelete(name);
    return kEngineWriteFailed;
  }
  return kEngineOk;
}

SHORT CarryCompanionSettings(OpenTableRecord* newTable, const SHORT* newIndexOfOld) {
  OpenTableRecord* old = GetCurrentTable();
  if (old == nullptr || old->companionUnusable || OpenCompanionFile() != kEngineOk) return kEngineOk;
  SelectTable(old);
  BYTE options[4] = {};
  BYTE passwords[2 * kPasswordSize] = {};
  // Unreadable options or passwords are carried as zeros, whereas a sequence that cannot be read
  // stops the whole carrying over.
  if (ReadCompanion(kCxOptions, options, 4) != kEngineOk) std::memset(options, 0, 4);
  if (ReadCompanion(kCxReadOnlyPassword, passwords, sizeof passwords) != kEngineOk)
    std::memset(passwords, 0, sizeof passwords);
  std::vector<BYTE> list;
  BYTE area[4];
  // The four bytes are the offset of the text area and its used length. A length of zero or above
  // the capacity means no list is carried.
  if (ReadCompanion(kCxTextArea, area, 4) == kEngineOk && ReadLE16(area + 2) > 0 &&
      ReadLE16(area + 2) <= kTextAreaCapacity) {
    list.resize(ReadLE16(area + 2));
    if (ReadCompanion(ReadLE16(area), list.data(), static_cast<UINT>(list.size())) != kEngineOk) list.clear();
  }
  WORD oldCount = old->fieldCount;
  std::vector<SequenceEntry> sequences(oldCount);
  SHORT status = kEngineOk;
  for (WORD f = 0; f < oldCount && status == kEngineOk; ++f) {
    // Marked as absent before the test, so that dropped fields are passed over when the sequences
    // are written.
    sequences[f].field = -1;
    if (newIndexOfOld[f] < 0) continue;
    status = ReadSequenceEntry(f, &sequences[f], FALSE, FALSE);
  }
  BOOL readOnly = old->companionReadOnly != 0;

  // Everything needed from the old companion is in memory by now, as reads and writes from here on
  // go to the new table.
  SelectTable(newTable);
  if (status == kEngineOk && !readOnly && !newTable->companionUnusable && OpenCompanionFile() == kEngineOk &&
      !newTable->companionReadOnly) {
    SelectTable(newTable);
    status = WriteCompanion(kCxOptions, options, 4);
    if (status == kEngineOk) status = WriteCompanion(kCxReadOnlyPassword, passwords, sizeof passwords);
    // The attached outside index files: the list goes over and its files are attached again, the
    // fields that came from the old table marked (bit 15 of the X-field word) for the modules.
    if (status == kEngineOk && !list.empty() && ReadCompanion(kCxTextArea, area, 4) == kEngineOk) {
      // area was read again from the new table, whose text area may lie elsewhere. The list goes
      // in before its length, so the length does not announce bytes not yet written.
      status = WriteCompanion(ReadLE16(area), list.data(), static_cast<UINT>(list.size()));
      BYTE used[2];
      WriteLE16(used, static_cast<WORD>(list.size()));
      if (status == kEngineOk) status = WriteCompanion(kCxTextUsed, used, 2);
      if (status == kEngineOk) {
        std::vector<BYTE> kept(newTable->fieldCount, 0);
        for (WORD f = 0; f < oldCount; ++f) {
          if (newIndexOfOld[f] >= 0 && newIndexOfOld[f] < newTable->fieldCount) kept[newIndexOfOld[f]] = 1;
        }
        for (WORD i = 0; i < newTable->fieldCount; ++i) {
          BYTE* word =
              newTable->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize + kXFieldWordOffset;
          if (kept[i]) WriteLE16(word, static_cast<WORD>(ReadLE16(word) | 0x8000));
        }
        *GetReattachFlag() = 1;
        // A file that cannot be attached stays listed for the next open, as at any open.
        AttachIndexList(nullptr, 0);
        *GetReattachFlag() = 0;
        // Takes the mark off again and leaves each word as 0 or 0xFFFF: a word holding only the
        // mark, 0x8000, becomes 0, while one with any lower bit set becomes 0xFFFF.
        for (WORD i = 0; i < newTable->fieldCount; ++i) {
          BYTE* word =
              newTable->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize + kXFieldWordOffset;
          WriteLE16(word, (ReadLE16(word) & 0x7FFF) != 0 ? 0xFFFF : 0);
        }
      }
    }
    for (WORD f = 0; f < oldCount && status == kEngineOk; ++f) {
      if (sequences[f].field == -1 || newIndexOfOld[f] < 0 || newIndexOfOld[f] >= newTable->fieldCount)
        continue;
      // The entry names its own field, so it must follow the move: the sequence of old field 5
      // that is now field 2 goes into entry 2 with field 2. Its next value and exhausted mark go
      // along, so numbering continues.
      sequences[f].field = newIndexOfOld[f];
      status = WriteSequenceEntry(static_cast<WORD>(newIndexOfOld[f]), sequences[f], FALSE, FALSE);
    }
    // Bit 0 of the carried options is the character-set flag; the open record is brought into line
    // with the file only after all writes succeeded.
    if (status == kEngineOk) newTable->textIsAnsi = (ReadLE32(options) & 1) ? 1 : 0;
  }
  SelectTable(old);
  return status;
}
