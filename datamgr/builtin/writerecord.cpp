// Writing records of built-in tables: encoding, appending, rewriting, deleting, and the INDEX entry.
#include "datamgr/builtin/writerecord.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/numtext.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
constexpr LONG kHundredthsPerDay = 8640000;

double GetDouble(const BYTE* at) {
  std::uint64_t bits = ReadLE32(at) | (std::uint64_t{ReadLE32(at + 4)} << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

LONG RecordOffset(const OpenTableRecord* t, DWORD p) {
  return static_cast<LONG>(t->headerLength + (p - 1) * DWORD{t->fileRecordLength});
}

BOOL OutsideIndexesOpen(const OpenTableRecord* t) {
  if (t->outsideIndexState == nullptr) return FALSE;
  return ReadLE16(t->outsideIndexState) != 0 || ReadLE16(t->outsideIndexState + 2) != 0 ||
         ReadLE16(t->outsideIndexState + 4) != 0;
}

SHORT EncodeField(OpenTableRecord* t, const FieldEntry& f, UINT width, const BYTE* slot, BYTE* out) {
  const BYTE* value = slot + 1;
  if (f.type == kValueMemo || f.type == kValuePicture) return kEngineOk;
  if (slot[0] & kBlankFlag) {
    std::memset(out, f.isDouble == -1 ? 0xFF : ' ', width);
    return kEngineOk;
  }
  switch (f.type) {
    case kValueNumber: {
      if (f.isDouble == -1) {
        std::memcpy(out, value, 8);
        return kEngineOk;
      }
      double v = GetDouble(value);
      if (!std::isfinite(v)) return kValueDoesNotFit;
      char text[80];
      if (width >= sizeof text) return kValueDoesNotFit;
      FormatFixedNumber(v, static_cast<SHORT>(f.width), static_cast<SHORT>(f.decimals), text);
      // A number the field cannot hold is refused rather than stored as a row of "*" (the form
      // fills every position with it then, so the first tells).
      if (width > 0 && text[0] == '*') return kValueDoesNotFit;
      std::memcpy(out, text, width);
      return kEngineOk;
    }
    case kValueText: {
      UINT n = static_cast<UINT>(strnlen(reinterpret_cast<const char*>(value), f.width));
      std::memcpy(out, value, n);
      if (!t->textIsAnsi && n > 0)
        AnsiToOemBuff(reinterpret_cast<LPCSTR>(out), reinterpret_cast<LPSTR>(out), n);
      std::memset(out + n, ' ', width - n);
      return kEngineOk;
    }
    case kValueDate:
    case kValueTime: {
      char digits[9];
      LONG v = static_cast<LONG>(ReadLE32(value));
      if (!(f.type == kValueDate ? DateToDigits(v, digits) : TimeToDigits(v, digits)))
        return kValueDoesNotFit;
      UINT n = width < 8 ? width : 8;
      std::memcpy(out, digits, n);
      std::memset(out + n, ' ', width - n);
      return kEngineOk;
    }
    case kValueBoolean:
      if (width >= 1) {
        out[0] = ReadLE16(value) != 0 ? 'T' : 'F';
        std::memset(out + 1, ' ', width - 1);
      }
      return kEngineOk;
    default:
      return kEngineOk;
  }
}

// What one write holds, to be released in reverse order whatever happens.
struct WriteLocks {
  OpenTableRecord* t;
  BOOL append = FALSE;
  BOOL area = FALSE;
  DWORD record = 0;
  BOOL readers = FALSE;
  BOOL companion = FALSE;  // the companion file is in use for this write

  void Release() {
    if (readers) UnlockReadersMarker(t);
    if (record != 0) UnlockRecordLock(t, record);
    if (append) UnlockAppendMarker(t);
    if (area) UnlockIndexGroupArea(t);
    readers = FALSE;
    record = 0;
    append = FALSE;
    area = FALSE;
  }
};

// Brings the companion in step before a write (keeping the index-group area lock in a locking
// table). A missing companion (kCompanionUnavailable) is no failure.
SHORT UseCompanion(WriteLocks* locks) {
  OpenTableRecord* t = locks->t;
  SHORT status = kEngineOk;
  if (t->lockingActive) {
    status = SyncWithCompanion(TRUE, FALSE);
    if (status == kEngineOk) locks->area = TRUE;
  } else if (t->indexCount > 0) {
    status = OpenCompanionFile();
  } else {
    return kEngineOk;
  }
  if (status == kEngineOk) locks->companion = TRUE;
  return status == kCompanionUnavailable ? kEngineOk : status;
}

// A 32-bit counter of the companion: FALSE when the table has no companion it may write.
BOOL ReadCounter(OpenTableRecord* t, DWORD offset, DWORD* value) {
  if (t->companionUnusable || t->companionReadOnly || OpenCompanionFile() != kEngineOk) return FALSE;
  BYTE bytes[4];
  if (ReadCompanion(offset, bytes, 4) != kEngineOk) return FALSE;
  *value = ReadLE32(bytes);
  return TRUE;
}

BOOL WriteCounter(DWORD offset, DWORD value) {
  BYTE bytes[4];
  WriteLE32(bytes, value);
  return WriteCompanion(offset, bytes, 4) == kEngineOk;
}

const OpenTableRecord* g_underWay = nullptr;

// A write that changes both the table file and the engine's indexes is bracketed: while it is
// under way the companion's record counter holds kWriteUnderWay, so that if the program stops
// half-way the next use of the indexes rebuilds them. Answers whether the counter was set aside
// (its value in *saved).
BOOL SetIndexesInDoubt(OpenTableRecord* t, const WriteLocks& locks, DWORD* saved) {
  if (!locks.companion || t->indexCount == 0 || !ReadCounter(t, kCxRecordCounter, saved)) return FALSE;
  if (*saved == kWriteUnderWay) *saved = t->recordCount;
  g_underWay = t;
  WriteCounter(kCxRecordCounter, kWriteUnderWay);
  return TRUE;
}

// 0, or kEngineWriteFailed when the counter could not be written back: it then keeps the mark, and
// the next use of the indexes rebuilds them.
SHORT EndIndexesInDoubt(DWORD value) {
  const BOOL written = WriteCounter(kCxRecordCounter, value);
  g_underWay = nullptr;
  return written ? kEngineOk : kEngineWriteFailed;
}

// The same for the deleted-record counter around a delete: -1 (count again) meanwhile.
BOOL SetDeletedInDoubt(OpenTableRecord* t, DWORD* saved) {
  if (!ReadCounter(t, kCxDeletedCount, saved) || *saved == 0xFFFFFFFF) return FALSE;
  WriteCounter(kCxDeletedCount, 0xFFFFFFFF);
  return TRUE;
}

// Two decimal digits of a value below 100 (a date's or time's part, range-checked by the caller).
void PutTwoDigits(LPSTR out, unsigned value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// A field entry as loaded, with the width of its value in the file record.
struct EncodedField {
  FieldEntry entry;
  UINT width;
};

// The table's field entries as loaded, kept while the entry bytes stay the same, so that a run of
// inserts does not load every entry again for each record.
struct LoadedFields {
  std::vector<BYTE> bytes;
  std::vector<EncodedField> fields;
};

// One engine, one current table at a time, as the rest of its state.
LoadedFields g_loaded;

const std::vector<EncodedField>& FieldEntriesOf(const OpenTableRecord* t) {
  LoadedFields& loaded = g_loaded;
  const std::size_t size = std::size_t{t->fieldCount} * kFieldEntrySize;
  if (loaded.fields.size() != t->fieldCount || loaded.bytes.size() != size ||
      (size > 0 && std::memcmp(loaded.bytes.data(), t->fieldEntries, size) != 0)) {
    loaded.bytes.assign(t->fieldEntries, t->fieldEntries + size);
    loaded.fields.resize(t->fieldCount);
    for (WORD i = 0; i < t->fieldCount; ++i) {
      EncodedField& f = loaded.fields[i];
      LoadFieldEntry(t->fieldEntries + std::size_t{i} * kFieldEntrySize, &f.entry);
      f.width = FieldFileWidth(f.entry);
    }
  }
  return loaded.fields;
}

OpenTableRecord* Select(OpenTableHead* head) {
  auto* t = static_cast<OpenTableRecord*>(head);
  SelectTable(t);
  return t;
}

}  // namespace

BOOL DateToDigits(LONG day, LPSTR out) {
  WORD y = 0, m = 0, d = 0;
  static const LONG kLastDay = TODATE(9999, 12, 31);
  if (day < 1 || day > kLastDay || CONVDATE(day, &y, &m, &d) != 0 || y > 9999 || m > 12 || d > 31) {
    std::memset(out, ' ', 8);
    out[8] = 0;
    return FALSE;
  }
  PutTwoDigits(out, y / 100);
  PutTwoDigits(out + 2, y % 100);
  PutTwoDigits(out + 4, m);
  PutTwoDigits(out + 6, d);
  out[8] = 0;
  return TRUE;
}

BOOL TimeToDigits(LONG hundredths, LPSTR out) {
  if (hundredths < 0 || hundredths >= kHundredthsPerDay) {
    std::memset(out, ' ', 8);
    out[8] = 0;
    return FALSE;
  }
  WORD h = 0, m = 0, s = 0, c = 0;
  CONVTIME(hundredths, &h, &m, &s, &c);
  PutTwoDigits(out, h);
  PutTwoDigits(out + 2, m);
  PutTwoDigits(out + 4, s);
  PutTwoDigits(out + 6, c);
  out[8] = 0;
  return TRUE;
}

BOOL IsWriteUnderWay(const OpenTableRecord* table) {
  return table != nullptr && table == g_underWay;
}

void SubtractRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length) {
  if (image[0] == '*') return;
  DWORD k = record % 9;
  for (WORD i = 1; i < length; ++i) {
    WriteLE16(checksum + std::size_t{2} * k,
              static_cast<WORD>(ReadLE16(checksum + std::size_t{2} * k) - image[i]));
    k = (k + 1) % 9;
  }
}

SHORT EncodeMemoryRecord(const BYTE* record) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  // Into the second image first, so that a refused value leaves the record image as it was.
  std::memcpy(t->recordImage2, t->recordImage, t->fileRecordLength);
  t->recordImage2[0] = ' ';
  for (const EncodedField& e : FieldEntriesOf(t)) {
    const FieldEntry& f = e.entry;
    SHORT status = EncodeField(t, f, e.width, record + f.memoryOffset, t->recordImage2 + f.fileOffset);
    if (status != kEngineOk) return status;
  }
  std::memcpy(t->recordImage, t->recordImage2, t->fileRecordLength);
  return kEngineOk;
}

SHORT AppendRecordImage(DWORD* position) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  WORD length = t->fileRecordLength;
  WriteLocks locks{t};
  if (t->lockingActive) {
    if (LockAppendMarker(t) != kEngineOk) return kEngineBusy;
    locks.append = TRUE;
  }
  SHORT status = UseCompanion(&locks);
  if (status != kEngineOk) {
    locks.Release();
    return status;
  }
  BOOL sums = locks.companion && t->indexCount > 0;
  BYTE checksum[kChecksumSize] = {};
  if (sums && ReadCompanion(kCxChecksum, checksum, kChecksumSize) != kEngineOk) sums = FALSE;
  DWORD records = 0;
  if (CurrentRecordCount(t, &records) != kEngineOk) {
    locks.Release();
    return kAppendCountUnreadable;
  }
  DWORD p = records + 1;
  *position = p;
  std::memcpy(t->recordImage2, t->recordImage, length);
  if (t->bufferCount > 0) {
    status = PutBufferedRecord(p, TRUE);
    if (status != kEngineOk) {
      locks.Release();
      return status;
    }
    if (t->insertBatch) {
      t->recordsAppended = 1;
      ++t->recordCount;
      if (sums) {
        AddRecordChecksum(checksum, p, t->recordImage, length);
        WriteCompanion(kCxChecksum, checksum, kChecksumSize);
      }
      // The outside files take the key now; their change mark stays until the buffered records are
      // written, so that a batch cut short has its files made again at the next open.
      if (OutsideIndexesOpen(t)) UpdateOutsideKeys(nullptr, t->recordImage, p);
      return AddRecordKeys(p);
    }
  } else if (t->lockingActive) {
    if (LockRecord(t, p) != kEngineOk) {
      locks.Release();
      return kEngineBusy;
    }
    locks.record = p;
    if (OutsideIndexesOpen(t) && LockReadersMarker(t, FALSE) == kEngineOk) locks.readers = TRUE;
  }
  DWORD counter = 0;
  BOOL inDoubt = SetIndexesInDoubt(t, locks, &counter);
  // The record and the end-of-file mark in one write: the file never ends without its mark.
  t->recordImage[length] = kDbfEndOfFile;
  const LONG at = RecordOffset(t, p);
  if (DosWriteAt(t->dbfHandle, static_cast<DWORD>(at), t->recordImage, length + 1) != length + 1) {
    if (inDoubt) EndIndexesInDoubt(counter);
    locks.Release();
    return kAppendWriteFailed;
  }
  ++t->recordCount;
  t->headerDirty = 1;
  t->tableChanged = 1;
  if (!WriteHeaderRecordCount(t)) {
    --t->recordCount;
    if (inDoubt) EndIndexesInDoubt(counter);
    locks.Release();
    return kAppendWriteFailed;
  }
  if (sums) {
    AddRecordChecksum(checksum, p, t->recordImage, length);
    WriteCompanion(kCxChecksum, checksum, kChecksumSize);
  }
  if (OutsideIndexesOpen(t)) UpdateOutsideKeys(nullptr, t->recordImage, p);
  if (locks.readers) UnlockReadersMarker(t);
  locks.readers = FALSE;
  if (locks.record != 0) UnlockRecordLock(t, p);
  locks.record = 0;
  if (locks.append) UnlockAppendMarker(t);
  locks.append = FALSE;
  // The key upkeep releases the index-group area.
  status = AddRecordKeys(p);
  if (inDoubt) {
    // Back under the area lock for the counter, now that the keys are in.
    if (!t->openedShared || LockIndexGroupArea(t) == kEngineOk) {
      const SHORT ended = EndIndexesInDoubt(counter + 1);
      if (status == kEngineOk) status = ended;
      if (t->openedShared) UnlockIndexGroupArea(t);
    }
    g_underWay = nullptr;
  } else {
    const SHORT raised = RaiseCompanionRecordCounter(t, 1);
    if (status == kEngineOk) status = raised;
  }
  return status;
}

SHORT WriteRecordAt(DWORD p, BOOL keepLock) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  WORD length = t->fileRecordLength;
  DWORD records = 0;
  if (CurrentRecordCount(t, &records) != kEngineOk || p == 0 || p > records) return kRecordGone;
  WriteLocks locks{t};
  SHORT status = UseCompanion(&locks);
  if (status != kEngineOk) {
    locks.Release();
    return status;
  }
  // The old contents: a record deleted meanwhile is not rewritten (nor counted deleted twice).
  std::memcpy(t->recordImage2, t->recordImage, length);
  status = ReadFileRecord(p, TRUE, TRUE);
  if (status == kEngineOk && t->recordImage[0] == '*') status = kRecordGone;
  if (status == kEngineNothingDone) status = kRecordGone;
  std::vector<BYTE> replaced;  // the old record, whose outside keys come back if the write fails
  if (status == kEngineOk && OutsideIndexesOpen(t)) {
    BOOL readers = t->lockingActive && LockReadersMarker(t, FALSE) == kEngineOk;
    if (UpdateOutsideKeys(t->recordImage, t->recordImage2, p) == kEngineBusy)
      status = kEngineBusy;
    else
      replaced.assign(t->recordImage, t->recordImage + length);
    if (readers) UnlockReadersMarker(t);
  }
  DWORD counter = 0;
  BOOL inDoubt = status == kEngineOk && SetIndexesInDoubt(t, locks, &counter);
  if (status == kEngineOk && locks.companion && t->indexCount > 0) {
    BYTE checksum[kChecksumSize];
    if (ReadCompanion(kCxChecksum, checksum, kChecksumSize) == kEngineOk) {
      SubtractRecordChecksum(checksum, p, t->recordImage, length);
      AddRecordChecksum(checksum, p, t->recordImage2, length);
      UpdateRecordKeys(p);
      WriteCompanion(kCxChecksum, checksum, kChecksumSize);
    }
  }
  std::memcpy(t->recordImage, t->recordImage2, length);
  if (status != kEngineOk) {
    if (inDoubt) EndIndexesInDoubt(counter);
    locks.Release();
    return status;
  }
  DWORD deleted = 0;
  BOOL deleting = t->recordImage[0] == '*' && SetDeletedInDoubt(t, &deleted);
  BOOL written = FALSE;
  if (t->bufferCount > 0) {
    status = PutBufferedRecord(p, FALSE);
    if (status == kEngineOk && t->insertBatch) {
      t->recordsAppended = 1;
      written = TRUE;
    }
  }
  if (status == kEngineOk && !written) {
    const LONG at = RecordOffset(t, p);
    if (DosWriteAt(t->dbfHandle, static_cast<DWORD>(at), t->recordImage, length) != length)
      status = kRecordWriteFailed;
  }
  if (status != kEngineOk && !replaced.empty()) UpdateOutsideKeys(t->recordImage, replaced.data(), p);
  // The counters come back only once the record is written (the area lock is still held).
  // (A record that could not be written leaves the mark: the indexes already hold its new keys.)
  // A counter not written back is reported once the written record has been dealt with as any other.
  SHORT ended = kEngineOk;
  if (status == kEngineOk) {
    if (deleting) WriteCounter(kCxDeletedCount, deleted + 1);
    if (inDoubt) ended = EndIndexesInDoubt(counter);
  }
  g_underWay = nullptr;
  locks.Release();
  if (status != kEngineOk) return status;
  if (t->bufferCount == 0 && !keepLock && t->lockingActive) UnlockRecordLock(t, p);
  t->headerDirty = 1;
  t->tableChanged = 1;
  return ended;
}

// --- Entries -------------------------------------------------------------------------------------

SHORT BuiltinInsertRecord(OpenTableHead* table, BYTE* record) {
  OpenTableRecord* t = Select(table);
  if (t->readOnly) return kEngineNoPermission;
  // New memo fields, and fields the engine does not read, start blank.
  if (t->hasMemoFields || t->hasUnsupportedFields) std::memset(t->recordImage, ' ', t->fileRecordLength);
  SHORT status = EncodeMemoryRecord(record);
  if (status != kEngineOk) return status;
  DWORD p = 0;
  status = AppendRecordImage(&p);
  if (p != 0 && status >= 0) WriteLE32(record, p);
  return status;
}

SHORT BuiltinModifyRecord(OpenTableHead* table, BYTE* record) {
  OpenTableRecord* t = Select(table);
  if (t->readOnly) return kEngineNoPermission;
  DWORD p = ReadLE32(record);
  if (t->hasMemoFields || t->hasUnsupportedFields) {
    // The bytes the memory record does not carry survive the rewrite.
    SHORT status = ReadFileRecord(p, TRUE, TRUE);
    if (status == kEngineNothingDone) return kRecordGone;
    if (status != kEngineOk) return status;
  }
  SHORT status = EncodeMemoryRecord(record);
  if (status != kEngineOk) return status;
  return WriteRecordAt(p, FALSE);
}

SHORT BuiltinDeleteRecord(OpenTableHead* table, WORD count, const DWORD* positions) {
  OpenTableRecord* t = Select(table);
  if (t->readOnly) return kEngineNoPermission;
  for (WORD i = 0; i < count; ++i) {
    SHORT status = ReadFileRecord(positions[i], TRUE, TRUE);
    if (status == kEngineNothingDone || (status == kEngineOk && t->recordImage[0] == '*'))
      status = kRecordGone;
    if (status != kEngineOk) return status;
    // The memo values stay where they are until the table is compacted: a delete only marks the
    // record, so that nothing is lost when it fails half-way (and the record can still be recalled).
    t->recordImage[0] = '*';
    status = WriteRecordAt(positions[i], FALSE);
    if (status != kEngineOk) return status;
  }
  return kEngineOk;
}

SHORT BuiltinIndex(OpenTableHead* table, const void* keyList, WORD* index, WORD option, WORD /*unused1*/,
                   WORD /*unused2*/) {
  Select(table);
  const auto* keys = static_cast<const ExprList*>(keyList);
  WORD mode = option == 1 ? 1 : 3;
  DWORD fieldId = 0;
  WORD ascending = 0;
  WORD position = 0;
  SHORT status;
  if (GETSORTFIELD(keys, &fieldId, &ascending, 0xFFFF) == 0) {
    auto field = static_cast<SHORT>(LOWORD(fieldId));
    status = FindIndexDescriptor(field, &position);
    if (status != kEngineOk) status = BuildIndex(field, nullptr, mode, &position, nullptr);
  } else {
    status = BuildIndex(-1, keys, mode, &position, nullptr);
  }
  if (status != kEngineOk) return status;
  *index = static_cast<WORD>(position + 1);
  return kEngineOk;
}
