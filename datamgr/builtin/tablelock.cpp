// Region locks of built-in tables. Locks are taken on the table file's handle; those beyond any
// real table's end serve as named flags between programs.
#include "datamgr/builtin/tablelock.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

namespace {

// Hundredths of a second between two attempts at a refused lock or read.
constexpr DWORD kLockPause = 30;
// The longest wait in hundredths, one value for every table. The waiting loops read it afresh on
// each turn, and with the default they give up after a little more than a second, since time is
// checked only between pauses.
DWORD g_lockWait = 100;

// Offsets of style 0 and 1, lengths of style 0 and 1, per marker (memo, readers', append).
struct MarkerEntry {
  DWORD offset[2];
  DWORD length[2];
};
// Indexed by LockMarker, so the rows must keep that order. In style 0 the three markers are one
// and the same byte, and only markerBits tells which of them this table needs. In style 1 the
// readers' marker is byte 0xEFFFFFFE, the append marker 0xEFFFFFFF, and the memo marker spans
// both.
constexpr MarkerEntry kMarkers[3] = {
    {{0x0FFFFFFF, 0xEFFFFFFE}, {1, 2}},
    {{0x0FFFFFFF, 0xEFFFFFFE}, {1, 1}},
    {{0x0FFFFFFF, 0xEFFFFFFF}, {1, 1}},
};

// Hundredths passed on the monotonic clock, whatever the time of day does.
class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  DWORD Hundredths() const {
    auto passed = std::chrono::steady_clock::now() - start_;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(passed).count() / 10);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// With locking off or the file closed, the lock functions below succeed without touching anything,
// so callers need no test of their own.
BOOL Active(const OpenTableRecord* table) {
  return table->lockingActive && table->dbfHandle >= 0;
}

WORD Style(const OpenTableRecord* table) {
  return table->sharingMethod == 1 ? 1 : 0;
}

SHORT LockMarkerRegion(OpenTableRecord* table, LockMarker marker) {
  LockRegion r = MarkerRegion(Style(table), marker);
  // Every failure is reported as busy, not only a refusal by another holder.
  return LockWithWait(table->dbfHandle, r.offset, r.length) == 0 ? kEngineOk : kEngineBusy;
}

SHORT UnlockMarkerRegion(OpenTableRecord* table, LockMarker marker) {
  LockRegion r = MarkerRegion(Style(table), marker);
  return UnlockRegion(table->dbfHandle, r.offset, r.length) == 0 ? kEngineOk : kEngineBusy;
}

// With the check, holds the whole file range for a moment: only possible while nobody holds a
// record lock. Answers whether the range is held now (to release after the marker).
SHORT LockFileRangeForCheck(OpenTableRecord* table, BOOL check) {
  if (!check) return kEngineOk;
  LockRegion r = FileRangeRegion(Style(table), table->headerLength);
  return LockWithWait(table->dbfHandle, r.offset, r.length) == 0 ? kEngineOk : kEngineBusy;
}

void UnlockFileRangeAfterCheck(OpenTableRecord* table, BOOL check) {
  if (!check) return;
  LockRegion r = FileRangeRegion(Style(table), table->headerLength);
  UnlockRegion(table->dbfHandle, r.offset, r.length);
}

LockRegion GroupRegion(const IndexDescriptor* index) {
  // Only the low byte of the slot counts: slots 0x002 and 0x102 share a group and so exclude each
  // other's writers.
  return {kIndexGroupBase + kIndexGroupSize * static_cast<DWORD>(index->slot & 0xFF), kIndexGroupSize};
}

}  // namespace

void SetLockWait(DWORD hundredths) {
  g_lockWait = hundredths;
}

DWORD GetLockWait() {
  return g_lockWait;
}

LockRegion RecordRegion(WORD style, WORD headerLength, WORD recordLength, DWORD position) {
  // Style 1 locks one byte per record, counting down from the readers' marker: record 1 is
  // 0xEFFFFFFD, record 2 is 0xEFFFFFFC.
  if (style == 1) return {0xEFFFFFFE - position, 1};
  // Style 0 locks the record's own bytes. Positions start at 1: with a header of 97 and records of
  // 20 bytes, record 3 is bytes 137 to 156.
  return {headerLength + (position - 1) * recordLength, recordLength};
}

LockRegion FileRangeRegion(WORD style, WORD headerLength) {
  // The bytes of records 1 to 1000000000 in style 1: the range ends at 0xEFFFFFFD, just below the
  // markers, so holding it never collides with one.
  if (style == 1) return {0xB46535FE, 1000000000};
  // From the first record up to the byte before 0x0FFFFFFF, which is left out because the markers
  // of style 0 lie there.
  return {headerLength, 0x0FFFFFFFu - headerLength};
}

LockRegion MarkerRegion(WORD style, LockMarker marker) {
  WORD s = style == 1 ? 1 : 0;
  return {kMarkers[marker].offset[s], kMarkers[marker].length[s]};
}

// Answers 0 or the DOS error. Only a lock violation is worth waiting for; any other error comes
// back at once.
WORD LockWithWait(HFILE file, DWORD offset, DWORD length) {
  if (length == 0) return 0;
  WORD error = DosLockRegion(file, offset, length);
  if (error != kDosLockViolation) return error;
  DelayHundredths(kLockPause);
  // The clock starts after the first pause, so even a wait of 0 gives a second attempt. With the
  // default of 100, attempts fall at about 0, 30, 60, 90, 120 and 150 hundredths; at the last one
  // 120 have been counted and the call gives up.
  Stopwatch since;
  for (;;) {
    error = DosLockRegion(file, offset, length);
    if (error != kDosLockViolation) return error;
    if (since.Hundredths() >= g_lockWait) return kDosLockViolation;
    DelayHundredths(kLockPause);
  }
}

WORD UnlockRegion(HFILE file, DWORD offset, DWORD length) {
  if (length == 0) return 0;
  return DosUnlockRegion(file, offset, length);
}

// Reads at the handle's own position and moves it. A short read answers kEngineNothingDone with
// *got set; on an error or a timeout *got is left as it was.
SHORT ReadWithWait(HFILE file, void* buffer, UINT count, UINT* got) {
  std::optional<Stopwatch> since;  // from the first refusal: most reads never wait
  LONG position = _llseek(file, 0, FILE_CURRENT);
  for (;;) {
    UINT read = _lread(file, buffer, count);
    if (read != static_cast<UINT>(HFILE_ERROR)) {
      if (got != nullptr) *got = read;
      return read == count ? kEngineOk : kEngineNothingDone;
    }
    if (DosExtendedError() != kDosLockViolation) return kEngineFileError;
    if (!since) since.emplace();
    if (since->Hundredths() >= g_lockWait) return kEngineBusy;
    DelayHundredths(kLockPause);
    // The retry must start at the same byte as the refused read. A negative position means the
    // seek failed at the start, and there is nothing to go back to.
    if (position >= 0) _llseek(file, position, FILE_BEGIN);
  }
}

// Reads at a given offset and leaves the handle's position alone. Partial reads are joined until
// count is reached or the file ends. If 300 of 500 bytes come first, the other 200 are asked for,
// unless shortIsEnd is set: then the 300 are the answer, with kEngineNothingDone.
SHORT ReadAtWithWait(HFILE file, DWORD offset, void* buffer, UINT count, UINT* got, BOOL shortIsEnd) {
  std::optional<Stopwatch> since;
  auto* bytes = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = pread(file, bytes + done, count - done, static_cast<off_t>(offset) + done);
    if (n > 0) {
      done += static_cast<UINT>(n);
      if (shortIsEnd) break;
      continue;
    }
    if (n == 0) break;
    // A signal interrupted the call: repeat at once, without using up the waiting time.
    if (errno == EINTR) continue;
    if (DosErrorFromErrno(errno) != kDosLockViolation) return kEngineFileError;
    if (!since) since.emplace();
    if (since->Hundredths() >= g_lockWait) return kEngineBusy;
    DelayHundredths(kLockPause);
  }
  if (got != nullptr) *got = done;
  return done == count ? kEngineOk : kEngineNothingDone;
}

// Only advice to the system: the result is ignored, and a later read is correct with or without
// it.
void ReadAheadHint(HFILE file, DWORD offset, DWORD count) {
  posix_fadvise(file, static_cast<off_t>(offset), static_cast<off_t>(count), POSIX_FADV_WILLNEED);
}

// Tries first for what the system can give without blocking, and reads the remainder in the
// ordinary way. *cached is TRUE only when the first try brought everything. Unlike in the other
// reads, got must not be null.
SHORT ReadAtFromCache(HFILE file, DWORD offset, void* buffer, UINT count, UINT* got, BOOL* cached) {
  auto* bytes = static_cast<BYTE*>(buffer);
  iovec whole{bytes, count};
  // Short or refused (a system without the flag, a page not held, a lock): the rest as any read.
  const ssize_t n = preadv2(file, &whole, 1, static_cast<off_t>(offset), RWF_NOWAIT);
  *cached = n >= 0 && static_cast<UINT>(n) == count;
  if (*cached) {
    *got = count;
    return kEngineOk;
  }
  // The bytes that did come are kept: with 1024 of 4096 read, the second read asks for 3072 at
  // offset + 1024. A failure counts as none.
  const UINT done = n > 0 ? static_cast<UINT>(n) : 0;
  // Starts at 0 because ReadAtWithWait leaves it unset when it fails.
  UINT rest = 0;
  const SHORT status = ReadAtWithWait(file, offset + done, bytes + done, count - done, &rest);
  *got = done + rest;
  return status;
}

// The record is locked first and the marker tested after. LockReadersMarker with its check goes
// the other way: file range, marker, then range released. Whichever program comes second therefore
// meets the other's lock; testing the marker first would leave a gap in which both could succeed.
SHORT LockRecord(OpenTableRecord* table, DWORD position) {
  if (!Active(table)) return kEngineOk;
  LockRegion r = RecordRegion(Style(table), table->headerLength, table->fileRecordLength, position);
  if (LockWithWait(table->dbfHandle, r.offset, r.length) != 0) return kEngineBusy;
  // The test takes the marker and releases it at once. With a marker of this table held it is
  // skipped: in style 0 the release would give up that very byte.
  if (table->markerBits == 0) {
    // No record lock while another program holds the readers' marker.
    LockRegion m = MarkerRegion(Style(table), kReadersMarker);
    if (LockWithWait(table->dbfHandle, m.offset, m.length) != 0) {
      UnlockRegion(table->dbfHandle, r.offset, r.length);
      return kEngineBusy;
    }
    UnlockRegion(table->dbfHandle, m.offset, m.length);
  }
  // Only the latest position is remembered. An earlier record's lock is not released here and
  // needs UnlockRecordLock with its own position.
  table->lockedRecord = position;
  return kEngineOk;
}

SHORT UnlockRecordLock(OpenTableRecord* table, DWORD position) {
  if (!Active(table)) return kEngineOk;
  LockRegion r = RecordRegion(Style(table), table->headerLength, table->fileRecordLength, position);
  SHORT status = UnlockRegion(table->dbfHandle, r.offset, r.length) == 0 ? kEngineOk : kEngineBusy;
  if (position == table->lockedRecord) table->lockedRecord = 0;
  return status;
}

// Selects the table even when there is nothing to release. A lockedRecord of 0 means none, as
// positions start at 1.
SHORT UnlockRecord(OpenTableRecord* table) {
  SelectTable(table);
  if (!table->lockingActive || table->lockedRecord == 0) return kEngineOk;
  return UnlockRecordLock(table, table->lockedRecord);
}

// With checkFileRange the call fails while another program holds a record lock. SearchRecords
// keeps the marker from before it reads the index until the records are read.
SHORT LockReadersMarker(OpenTableRecord* table, BOOL checkFileRange) {
  if (!Active(table)) return kEngineOk;
  if (LockFileRangeForCheck(table, checkFileRange) != kEngineOk) return kEngineBusy;
  SHORT status = kEngineOk;
  BOOL held = (table->markerBits & kReadersMarkerBit) ||
              (Style(table) == 0 && (table->markerBits & kAppendMarkerBit));
  if (!held) {
    status = LockMarkerRegion(table, kReadersMarker);
    if (status == kEngineOk) table->markerBits |= kReadersMarkerBit;
  }
  // Released whether or not the marker was obtained; the range is held only for the check.
  UnlockFileRangeAfterCheck(table, checkFileRange);
  return status;
}

SHORT UnlockReadersMarker(OpenTableRecord* table) {
  if (!Active(table) || !(table->markerBits & kReadersMarkerBit)) return kEngineOk;
  // In style 0 the byte stays held while the append marker still needs it.
  if (Style(table) == 0 && (table->markerBits & kAppendMarkerBit)) {
    table->markerBits &= ~kReadersMarkerBit;
    return kEngineOk;
  }
  // The bit is cleared before the unlock, so the table counts the marker as given up even if the
  // unlock fails.
  table->markerBits &= ~kReadersMarkerBit;
  return UnlockMarkerRegion(table, kReadersMarker);
}

SHORT LockMemoMarker(OpenTableRecord* table, BOOL checkFileRange) {
  if (!Active(table)) return kEngineOk;
  // In style 0 any bit means the single byte is already held, so only the bits change and no lock
  // or range check is made.
  if (table->markerBits == kMemoMarkerBits || (Style(table) == 0 && table->markerBits != 0)) {
    table->markerBits = kMemoMarkerBits;
    return kEngineOk;
  }
  if (LockFileRangeForCheck(table, checkFileRange) != kEngineOk) return kEngineBusy;
  // A single marker held in style 1 lies inside the memo marker: give it up for the wider lock.
  WORD held = table->markerBits;
  if (held & kReadersMarkerBit) UnlockMarkerRegion(table, kReadersMarker);
  if (held & kAppendMarkerBit) UnlockMarkerRegion(table, kAppendMarker);
  SHORT status = LockMarkerRegion(table, kMemoMarker);
  if (status == kEngineOk) {
    table->markerBits = kMemoMarkerBits;
  } else {
    // The wider lock was refused, so the markers given up are taken back one by one. Another
    // program may have got in between: a bit returns only if its lock did, and the caller can end
    // up with fewer markers than before.
    table->markerBits = 0;
    if (held & kReadersMarkerBit && LockMarkerRegion(table, kReadersMarker) == kEngineOk)
      table->markerBits |= kReadersMarkerBit;
    if (held & kAppendMarkerBit && LockMarkerRegion(table, kAppendMarker) == kEngineOk)
      table->markerBits |= kAppendMarkerBit;
  }
  UnlockFileRangeAfterCheck(table, checkFileRange);
  return status;
}

SHORT UnlockMemoMarker(OpenTableRecord* table) {
  if (!Active(table) || table->markerBits != kMemoMarkerBits) return kEngineOk;
  // Everything is released at once; a single marker held before LockMemoMarker is not restored.
  table->markerBits = 0;
  return UnlockMarkerRegion(table, kMemoMarker);
}

SHORT LockAppendMarker(OpenTableRecord* table) {
  if (!Active(table)) return kEngineOk;
  // In style 0 the readers' marker already holds the byte, so noting the second use in the bits is
  // enough.
  if ((table->markerBits & kAppendMarkerBit) ||
      (Style(table) == 0 && (table->markerBits & kReadersMarkerBit))) {
    table->markerBits |= kAppendMarkerBit;
    return kEngineOk;
  }
  SHORT status = LockMarkerRegion(table, kAppendMarker);
  if (status == kEngineOk) table->markerBits |= kAppendMarkerBit;
  return status;
}

SHORT UnlockAppendMarker(OpenTableRecord* table) {
  if (!Active(table) || !(table->markerBits & kAppendMarkerBit)) return kEngineOk;
  table->markerBits &= ~kAppendMarkerBit;
  // The readers' marker still needs the shared byte; UnlockReadersMarker will release it.
  if (Style(table) == 0 && (table->markerBits & kReadersMarkerBit)) return kEngineOk;
  return UnlockMarkerRegion(table, kAppendMarker);
}

// A reader locks any one free byte of the index's group and a writer the whole group, so readers
// work side by side while a writer needs them all gone. A taken byte only means trying the next,
// hence the direct DosLockRegion without waiting.
SHORT LockIndexReader(OpenTableRecord* table, IndexDescriptor* index) {
  if (!Active(table)) return kEngineOk;
  LockRegion group = GroupRegion(index);
  Stopwatch since;
  for (;;) {
    // The clock picks the first slot to try, which spreads the readers over the group instead of
    // having them all collide on slot 0.
    WORD start = static_cast<WORD>((GetTimeHundredths() & 0xFF) % kReaderSlots);
    for (WORD i = 0; i < kReaderSlots; ++i) {
      WORD k = static_cast<WORD>((start + i) % kReaderSlots);
      WORD error = DosLockRegion(table->dbfHandle, group.offset + k, 1);
      if (error == 0) {
        // lockHeld is the slot plus 1, leaving 0 for no lock and -1 for the writer's: slot 4 is
        // kept as 5, and ReleaseIndexLock unlocks offset + 4.
        index->lockHeld = static_cast<SHORT>(k + 1);
        return kEngineOk;
      }
      if (error != kDosLockViolation) return kEngineBusy;
    }
    // Time is checked only after a full pass, so even a wait of 0 tries every slot once.
    if (since.Hundredths() >= g_lockWait) return kEngineBusy;
    DelayHundredths(kLockPause);
  }
}

SHORT LockIndexWriter(OpenTableRecord* table, IndexDescriptor* index) {
  if (!Active(table)) return kEngineOk;
  LockRegion group = GroupRegion(index);
  if (LockWithWait(table->dbfHandle, group.offset, group.length) != 0) return kEngineBusy;
  index->lockHeld = -1;
  return kEngineOk;
}

SHORT ReleaseIndexLock(OpenTableRecord* table, IndexDescriptor* index) {
  if (!Active(table) || index->lockHeld == 0) return kEngineOk;
  LockRegion group = GroupRegion(index);
  WORD error = index->lockHeld < 0 ? UnlockRegion(table->dbfHandle, group.offset, group.length)
                                   : UnlockRegion(table->dbfHandle, group.offset + index->lockHeld - 1, 1);
  index->lockHeld = 0;
  return error == 0 ? kEngineOk : kEngineBusy;
}

// The flag makes a repeated call succeed without a second lock. Calls are not counted: the first
// unlock releases the area.
SHORT LockIndexGroupArea(OpenTableRecord* table) {
  if (!Active(table) || table->indexGroupAreaLocked) return kEngineOk;
  if (LockWithWait(table->dbfHandle, kIndexGroupBase, kIndexGroupAreaSize) != 0) return kEngineBusy;
  table->indexGroupAreaLocked = 1;
  return kEngineOk;
}

// Goes by the flag and not by Active, so an area locked earlier is still released after locking
// was switched off.
SHORT UnlockIndexGroupArea(OpenTableRecord* table) {
  if (!table->indexGroupAreaLocked) return kEngineOk;
  table->indexGroupAreaLocked = 0;
  if (table->dbfHandle < 0) return kEngineOk;
  return UnlockRegion(table->dbfHandle, kIndexGroupBase, kIndexGroupAreaSize) == 0 ? kEngineOk : kEngineBusy;
}

// Nothing in the table records this lock, so the caller must pair each success with
// UnlockCompanionSemaphore.
SHORT LockCompanionSemaphore(OpenTableRecord* table) {
  if (!Active(table)) return kEngineOk;
  return LockWithWait(table->dbfHandle, kCompanionSemaphore, 1) == 0 ? kEngineOk : kEngineBusy;
}

SHORT UnlockCompanionSemaphore(OpenTableRecord* table) {
  if (!Active(table)) return kEngineOk;
  return UnlockRegion(table->dbfHandle, kCompanionSemaphore, 1) == 0 ? kEngineOk : kEngineBusy;
}
