// Record buffers of built-in tables: runs of file records held in memory during bulk inserts
// ("BeginInsert" / "EndInsert"), read-ahead ("ReadCache" / "CloseCache") and restructuring, with
// per-record locking switched off while they exist and the header brought up to date when they are
// written out.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

// One buffer's descriptor (the table's bufferList holds bufferCount of them).
struct RecordBuffer {
  DWORD firstRecord;  // number of the first record held
  DWORD lastRecord;   // number of the last record held
  BYTE* data;         // recordsPerBuffer x fileRecordLength + 1 bytes
  HGLOBAL memory;
  WORD state;  // kBufferEmpty, kBufferClean or kBufferDirty
};
enum : WORD { kBufferEmpty = 0, kBufferClean = 1, kBufferDirty = 2 };

// On the current table: count buffers of about bytes each (at least 2 records per buffer). Count 0
// writes out and frees buffers that exist. 0; 1000 when buffers exist already (nothing changes);
// kEngineNoTable without a current table; kOutOfMemory when memory cannot be had (nothing is left
// allocated).
SHORT StartRecordBuffers(WORD count, DWORD bytes);
// Writes out every buffer holding unwritten records (last to first), frees them, restores the table's
// locking and, when records were appended, writes the header's record count and raises the
// companion's record counter. The first failure (kRecordWriteFailed) ends the flush and is returned; the
// buffers not yet written then stay allocated and locking stays off.
SHORT FlushRecordBuffers(OpenTableRecord* table);
// Frees the buffers without writing them (a table closed after its flush failed); locking is
// restored.
void DiscardRecordBuffers(OpenTableRecord* table);

// Whether a buffer holds records not yet written to the file: while none does, the file says what
// the table holds (a read-ahead cache only repeats it).
BOOL RecordBuffersHoldWrites(OpenTableRecord* table);
// The buffer that serves record p (runs of recordsPerBuffer records counted from record 1).
RecordBuffer* BufferForRecord(OpenTableRecord* table, DWORD p);
// Writes a buffer's records at their place (with the end-of-file mark and the header's record
// count when the buffer ends the table); its state becomes clean. 0 or kRecordWriteFailed.
SHORT WriteRecordBuffer(OpenTableRecord* table, RecordBuffer* buffer);
// Reading through the buffers: copies record p (1 <= p <= records, the count just re-read) into
// recordImage, loading p's run into its buffer first when needed (an unwritten buffer is written
// out before it is reused). 0, kRecordFileShort when the file is shorter than its count, kEngineSeekFailed,
// kRecordWriteFailed, kEngineFileError.
SHORT ReadBufferedRecord(DWORD p, DWORD records);
// Writing through the buffers: puts recordImage as record p into p's buffer. An append (p one past
// the table's last record) extends the run when p follows its last record directly and the buffer
// has room; otherwise the buffer is written out when it holds unwritten records and reloaded with
// p's run. The buffer is marked unwritten. 0, or a failure of writing or loading.
SHORT PutBufferedRecord(DWORD p, BOOL append);

// The table's record count into the header (offset 4): FALSE when it cannot be written.
BOOL WriteHeaderRecordCount(OpenTableRecord* table);
// Raises the companion's record counter by n when the table has a companion it may write: 0 (also
// when it has none), kCompanionReadFailed or kEngineWriteFailed.
SHORT RaiseCompanionRecordCounter(OpenTableRecord* table, DWORD n);

// Entries (the built-in engine's export numbers 186, 187, 155, 156). "EndInsert" answers the
// status of its flush, so that a bulk insert that could not be written is not reported as done.
SHORT BuiltinBeginInsert(OpenTableHead* table);
SHORT BuiltinEndInsert(OpenTableHead* table);
// bytes: the read-ahead wanted; on low memory it is halved until a buffer of two records fits.
SHORT BuiltinReadCache(OpenTableHead* table, DWORD bytes);
SHORT BuiltinCloseCache(OpenTableHead* table);

// Tests: the largest buffer the engine asks memory for (0: no ceiling), to stand for a machine
// with little memory.
void SetRecordBufferCeilingForTests(DWORD bytes);
