// Record buffers of built-in tables and the bulk-insert and read-ahead entries around them.
#include "datamgr/builtin/recordbuffer.h"

#include <algorithm>
#include <cstring>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/localheap.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "kernel/memory.h"

namespace {

// The largest buffer size StartRecordBuffers will ask for, 0 for no limit; a size above it is
// handled like a failed allocation.
DWORD g_ceiling = 0;

RecordBuffer* Buffers(OpenTableRecord* t) {
  return static_cast<RecordBuffer*>(t->bufferList);
}

// Record numbers start at 1: with a header of 100 bytes and records of 50, record 3 begins at 100
// + 2 * 50 = 200. A p of 0 has no place in the file.
LONG RecordOffset(const OpenTableRecord* t, DWORD p) {
  return static_cast<LONG>(t->headerLength + (p - 1) * DWORD{t->fileRecordLength});
}

// Unwritten records go with the memory, so a dirty buffer must be written first unless its
// contents are to be dropped.
void FreeBuffer(RecordBuffer* b) {
  if (b->memory != nullptr) {
    GlobalUnlock(b->memory);
    GlobalFree(b->memory);
  }
  *b = RecordBuffer{};
}

// Frees only the descriptor array, so the data memory of the buffers must have been released
// before.
void FreeDescriptors(OpenTableRecord* t) {
  if (t->bufferListHandle != nullptr) FreeLocalHandle(t->bufferListHandle);
  t->bufferListHandle = nullptr;
  t->bufferList = nullptr;
  t->countAtBufferStart = kUnknownCount;
}

SHORT WriteHeaderCount(OpenTableRecord* t) {
  return WriteHeaderRecordCount(t) ? kEngineOk : kRecordWriteFailed;
}

// Loads the run of p (the records of it that exist, up to records) into the buffer.
SHORT LoadRun(OpenTableRecord* t, RecordBuffer* b, DWORD p, DWORD records) {
  // The buffer is about to take another run, so its unwritten records must reach the file first.
  // If that write fails, the old run stays in place and dirty.
  if (b->state == kBufferDirty) {
    SHORT status = WriteRecordBuffer(t, b);
    if (status != kEngineOk) return status;
  }
  WORD length = t->fileRecordLength;
  // Runs begin at fixed places: with 40 records per buffer and p = 95, 94 % 40 = 14, so the run
  // starts at 81.
  DWORD start = p - (p - 1) % t->recordsPerBuffer;
  b->firstRecord = start;
  // A last record one below the first stands for a clean, empty run. It stays so when the run
  // begins past the records of the file, as when record 81 is appended after 80.
  b->lastRecord = start - 1;
  b->state = kBufferClean;
  if (start > records) return kEngineOk;
  DWORD n = std::min<DWORD>(t->recordsPerBuffer, records - start + 1);
  LONG at = RecordOffset(t, start);
  if (_llseek(t->dbfHandle, at, FILE_BEGIN) != at) {
    b->state = kBufferEmpty;
    return kEngineSeekFailed;
  }
  UINT got = _lread(t->dbfHandle, b->data, static_cast<UINT>(n * length));
  if (got == static_cast<UINT>(HFILE_ERROR)) {
    b->state = kBufferEmpty;
    return kEngineFileError;
  }
  // Only whole records count: 1050 bytes read with records of 100 give 10 records. A short read is
  // no error here; the callers test afterwards whether p was reached.
  b->lastRecord = start + got / length - 1;
  return kEngineOk;
}

BOOL Holds(const RecordBuffer* b, DWORD p) {
  return b->state != kBufferEmpty && p >= b->firstRecord && p <= b->lastRecord;
}

// The shared start of "BeginInsert" and "ReadCache" in a locking table: the index-group area lock,
// under it the companion's layout stamp, then the marker. The area lock stays held on success.
SHORT TakeBulkLocks(OpenTableRecord* t, BOOL memoMarker, BOOL checkFileRange) {
  if (!t->lockingActive) return kEngineOk;
  SHORT status = LockIndexGroupArea(t);
  if (status != kEngineOk) return status;
  // A companion that cannot be opened is passed over, and the marker is still locked.
  if (OpenCompanionFile() == kEngineOk) {
    BYTE stamp[kStampSize];
    status = ReadCompanion(kCxIndexSet, stamp, kStampSize);
    // A changed stamp means the index layout differs from the one this table last noted, so the
    // directory is loaded again while the area lock is held.
    if (status == kEngineOk && std::memcmp(stamp, t->companionLayoutStamp, kStampSize) != 0) {
      std::memcpy(t->companionLayoutStamp, stamp, kStampSize);
      status = LoadIndexDirectory();
    }
    if (status == kCompanionUnavailable) status = kEngineOk;
  }
  if (status == kEngineOk) status = memoMarker ? LockMemoMarker(t, checkFileRange) : LockAppendMarker(t);
  // On failure the area lock is given back, so the caller has nothing to release.
  if (status != kEngineOk) UnlockIndexGroupArea(t);
  return status;
}

}  // namespace

BOOL WriteHeaderRecordCount(OpenTableRecord* t) {
  BYTE count[4];
  WriteLE32(count, t->recordCount);
  return DosWriteAt(t->dbfHandle, 4, count, 4) == 4;
}

// Adds n to the stored counter by reading and rewriting it. A companion that is unusable,
// read-only or cannot be opened counts as success; only a failed read or write of the counter is
// reported.
SHORT RaiseCompanionRecordCounter(OpenTableRecord* t, DWORD n) {
  if (n == 0 || t->companionUnusable || OpenCompanionFile() != kEngineOk || t->companionReadOnly)
    return kEngineOk;
  BYTE value[4];
  if (ReadCompanion(kCxRecordCounter, value, 4) != kEngineOk) return kCompanionReadFailed;
  WriteLE32(value, ReadLE32(value) + n);
  return WriteCompanion(kCxRecordCounter, value, 4) == kEngineOk ? kEngineOk : kEngineWriteFailed;
}

void SetRecordBufferCeilingForTests(DWORD bytes) {
  g_ceiling = bytes;
}

SHORT StartRecordBuffers(WORD count, DWORD bytes) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  // A count of 0 asks for the end of buffering, so the buffers in use are written and released.
  if (count == 0) return t->bufferCount > 0 ? FlushRecordBuffers(t) : kEngineOk;
  if (t->bufferCount > 0) return kEngineNothingDone;
  WORD length = t->fileRecordLength;
  if (length == 0) return kOutOfMemory;
  HLOCAL handle = nullptr;
  LPVOID list = nullptr;
  if (AllocLocalLocked(&handle, &list, static_cast<WORD>(count * sizeof(RecordBuffer))) != kEngineOk)
    return kOutOfMemory;
  auto* buffers = static_cast<RecordBuffer*>(list);
  // One byte is kept back for the end-of-file mark: 4096 bytes and records of 100 give 4095 / 100
  // = 40 records and a size of 4001. At least two records are held even if that exceeds the bytes
  // asked for, and the upper limit fits the WORD in recordsPerBuffer.
  DWORD perBuffer = std::clamp<DWORD>(bytes > 0 ? (bytes - 1) / length : 0, 2, 0xFFFF);
  DWORD size = perBuffer * length + 1;
  for (WORD i = 0; i < count; ++i) {
    buffers[i] = RecordBuffer{};
    HGLOBAL memory = g_ceiling != 0 && size > g_ceiling ? nullptr : GlobalAlloc(GMEM_MOVEABLE, size);
    BYTE* data = memory != nullptr ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (data == nullptr) {
      if (memory != nullptr) GlobalFree(memory);
      // The table's fields are set only after the last allocation, so undoing the earlier buffers
      // leaves the table as it was.
      for (WORD k = 0; k < i; ++k) FreeBuffer(&buffers[k]);
      FreeLocalHandle(handle);
      return kOutOfMemory;
    }
    buffers[i].memory = memory;
    buffers[i].data = data;
    buffers[i].state = kBufferEmpty;
  }
  // The count at the start must be known, so that the records appended can be told at the end.
  DWORD records = 0;
  if (CurrentRecordCount(t, &records) != kEngineOk) records = kUnknownCount;
  t->bufferListHandle = handle;
  t->bufferList = buffers;
  t->bufferCount = count;
  t->recordsPerBuffer = static_cast<WORD>(perBuffer);
  t->insertBatch = 0;
  t->countAtBufferStart = records;
  // Locking stays off while the buffers are in use; FlushRecordBuffers and DiscardRecordBuffers
  // set it again from openedShared.
  t->lockingActive = 0;
  return kEngineOk;
}

SHORT FlushRecordBuffers(OpenTableRecord* t) {
  if (t == nullptr) return kEngineNoTable;
  SelectTable(t);
  BOOL hadBuffers = t->bufferList != nullptr;
  RecordBuffer* buffers = Buffers(t);
  while (t->bufferCount > 0) {
    // Buffers go from last to first, with the count lowered after each. When a write fails,
    // bufferCount still matches the buffers left, and the flush can be called again.
    RecordBuffer* b = &buffers[t->bufferCount - 1];
    if (b->state == kBufferDirty) {
      SHORT status = WriteRecordBuffer(t, b);
      if (status != kEngineOk) return status;
    }
    FreeBuffer(b);
    --t->bufferCount;
  }
  t->insertBatch = 0;
  t->lockingActive = t->openedShared;
  if (t->lockingActive) {
    // Others may change these files again: they are read afresh when next needed.
    if (t->memoSlot >= 0) CloseFileSlot(t->memoSlot);
    if (t->companionSlot >= 0) CloseFileSlot(t->companionSlot);
  }
  FlushOutsideIndexes(t);
  SHORT status = kEngineOk;
  if (t->recordsAppended) {
    SHORT raised = kEngineOk;
    // With 100 records at the start and 130 now, the counter rises by 30. The start count is then
    // forgotten, so a later flush cannot add the same records twice.
    if (t->countAtBufferStart != kUnknownCount && t->recordCount != kUnknownCount &&
        t->recordCount > t->countAtBufferStart) {
      raised = RaiseCompanionRecordCounter(t, t->recordCount - t->countAtBufferStart);
      t->countAtBufferStart = kUnknownCount;
    }
    // The header's count is written whatever became of the companion's counter.
    status = WriteHeaderCount(t);
    if (status == kEngineOk) status = raised;
    t->recordsAppended = 0;
    t->headerDirty = 1;
    t->tableChanged = 1;
  }
  // This comes last because it also resets countAtBufferStart, which the step above still needs.
  if (hadBuffers) FreeDescriptors(t);
  return status;
}

RecordBuffer* BufferForRecord(OpenTableRecord* t, DWORD p) {
  if (t->bufferCount == 0 || t->recordsPerBuffer == 0 || p == 0) return nullptr;
  // A bulk insert has one buffer: no run to work out for every record.
  if (t->bufferCount == 1) return Buffers(t);
  // With 40 records per buffer and 3 buffers, record 125 is in run 124 / 40 = 3 and so in buffer
  // 0, which also serves records 1 to 40. The caller must therefore check which run the buffer
  // holds.
  return &Buffers(t)[((p - 1) / t->recordsPerBuffer) % t->bufferCount];
}

SHORT WriteRecordBuffer(OpenTableRecord* t, RecordBuffer* b) {
  if (b->lastRecord < b->firstRecord) {
    b->state = kBufferClean;
    return kEngineOk;
  }
  UINT bytes = (b->lastRecord - b->firstRecord + 1) * UINT{t->fileRecordLength};
  BOOL endsTable = b->lastRecord == t->recordCount;
  // The mark goes with the records in one write, so that the file never ends without it.
  if (endsTable) b->data[bytes] = kDbfEndOfFile;
  UINT total = bytes + (endsTable ? 1 : 0);
  LONG at = RecordOffset(t, b->firstRecord);
  if (_llseek(t->dbfHandle, at, FILE_BEGIN) != at || _lwrite(t->dbfHandle, b->data, total) != total)
    return kRecordWriteFailed;
  // The header's count follows the records, so it does not cover records still unwritten. If it
  // fails, the buffer stays dirty and is written again next time.
  if (endsTable && WriteHeaderCount(t) != kEngineOk) return kRecordWriteFailed;
  b->state = kBufferClean;
  return kEngineOk;
}

BOOL RecordBuffersHoldWrites(OpenTableRecord* t) {
  RecordBuffer* buffers = Buffers(t);
  for (WORD i = 0; buffers != nullptr && i < t->bufferCount; ++i)
    if (buffers[i].state == kBufferDirty) return TRUE;
  return FALSE;
}

SHORT ReadBufferedRecord(DWORD p, DWORD records) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  RecordBuffer* b = BufferForRecord(t, p);
  if (!Holds(b, p)) {
    SHORT status = LoadRun(t, b, p, records);
    if (status != kEngineOk) return status;
    if (!Holds(b, p)) {
      // Marked empty, the buffer is loaded again on the next call instead of being trusted for
      // this run.
      b->state = kBufferEmpty;
      return kRecordFileShort;
    }
  }
  std::memcpy(t->recordImage, b->data + static_cast<std::size_t>((p - b->firstRecord)) * t->fileRecordLength,
              t->fileRecordLength);
  return kEngineOk;
}

SHORT PutBufferedRecord(DWORD p, BOOL append) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  RecordBuffer* b = BufferForRecord(t, p);
  // An append directly behind the held run needs no file access while there is room: with 81 to 90
  // held, 91 follows. With 81 to 120 held and 40 per buffer, 121 does not, so LoadRun writes the
  // full run and starts the next.
  BOOL follows = append && b->state != kBufferEmpty && p == b->lastRecord + 1 &&
                 b->lastRecord - b->firstRecord + 1 < t->recordsPerBuffer && p >= b->firstRecord;
  if (!Holds(b, p) && !follows) {
    // The run of p as the file holds it (for an append: the records before p).
    SHORT status = LoadRun(t, b, p, append ? p - 1 : t->recordCount);
    if (status != kEngineOk) return status;
    if (!Holds(b, p) && !(append && p == b->lastRecord + 1)) {
      b->state = kBufferEmpty;
      return kRecordFileShort;
    }
  }
  std::memcpy(b->data + static_cast<std::size_t>((p - b->firstRecord)) * t->fileRecordLength, t->recordImage,
              t->fileRecordLength);
  if (p > b->lastRecord) b->lastRecord = p;
  // Only a bulk insert defers the write to the file; otherwise this merely keeps the buffered copy
  // in step with recordImage.
  if (t->insertBatch) b->state = kBufferDirty;
  return kEngineOk;
}

// Drops the buffers without writing them. Clearing recordsAppended also keeps a later flush from
// updating the header for the dropped records.
void DiscardRecordBuffers(OpenTableRecord* t) {
  RecordBuffer* buffers = Buffers(t);
  for (WORD i = 0; buffers != nullptr && i < t->bufferCount; ++i) FreeBuffer(&buffers[i]);
  t->bufferCount = 0;
  t->insertBatch = 0;
  t->recordsAppended = 0;
  t->lockingActive = t->openedShared;
  FreeDescriptors(t);
}

// --- Entries -------------------------------------------------------------------------------------

SHORT BuiltinBeginInsert(OpenTableHead* table) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  // The marker depends on hasMemoFields, and BuiltinEndInsert makes the same choice when it
  // unlocks.
  SHORT status = TakeBulkLocks(t, t->hasMemoFields != 0, TRUE);
  if (status != kEngineOk) return status;
  if (StartRecordBuffers(1, 4096) == kEngineOk)
    t->insertBatch = 1;
  else
    t->lockingActive = 0;  // unbuffered inserts under the locks just taken
  return kEngineOk;
}

SHORT BuiltinEndInsert(OpenTableHead* table) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  SHORT status = FlushRecordBuffers(t);
  // A flush that stopped short keeps the batch and its locks; one that got through gives them up,
  // whatever it then failed to note.
  if (t->bufferCount > 0) return status;
  // The flush has set lockingActive back from openedShared, so the locks are released only for a
  // shared table, in the reverse of the order they were taken.
  if (t->lockingActive) {
    if (t->hasMemoFields)
      UnlockMemoMarker(t);
    else
      UnlockAppendMarker(t);
    UnlockIndexGroupArea(t);
  }
  return status;
}

SHORT BuiltinReadCache(OpenTableHead* table, DWORD bytes) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  // The memo marker is taken whether or not the table has memo fields, and BuiltinCloseCache
  // releases it the same way.
  SHORT status = TakeBulkLocks(t, TRUE, FALSE);
  if (status != kEngineOk) return status;
  DWORD length = t->fileRecordLength;
  // Halves the size until the memory can be had or two records no longer fit: 64000 bytes become
  // 32000, then 16000. Without any buffer the call still succeeds.
  while (bytes != 0 && bytes >= 2 * length) {
    if (StartRecordBuffers(1, bytes) != kOutOfMemory) break;
    bytes /= 2;
  }
  t->lockingActive = 0;
  return kEngineOk;
}

SHORT BuiltinCloseCache(OpenTableHead* table) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  SHORT status = FlushRecordBuffers(t);
  // A flush stopped by a failed write leaves lockingActive at 0, so the locks are then kept.
  if (t->lockingActive) {
    UnlockMemoMarker(t);
    UnlockIndexGroupArea(t);
  }
  return status;
}
