// Writing records of built-in tables: the encoding of a memory record into a file record, the
// entries INSERTRECORD, ModifyRecord, DeleteRecord and INDEX, the record-content checksum kept in
// the companion file, and the helpers that write a file record under the caller's lock.
//
// Order of locks in a locking table: for an insert the append marker, the index-group area, the new
// record's lock, the readers' marker; for a rewrite the caller's record lock (taken before the call
// through ReadRecord with the lock flag), the index-group area, the readers' marker.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

// Encodes a memory record into the current table's recordImage (deletion mark a space; memo and
// picture fields keep the bytes recordImage holds). 0, or kValueDoesNotFit naming nothing written.
SHORT EncodeMemoryRecord(const BYTE* record);
// Writes record p from recordImage under the lock the caller holds (the helper takes none): keeps
// the companion's checksum, own indexes and deleted-record counter in step. keepLock keeps the
// record lock after writing. 0, kRecordGone, kRecordWriteFailed, kEngineBusy, or a companion failure.
SHORT WriteRecordAt(DWORD p, BOOL keepLock);
// Appends recordImage as a new record; *p receives its position. 0, kAppendCountUnreadable,
// kAppendWriteFailed, kEngineBusy, or a failure of the key upkeep.
SHORT AppendRecordImage(DWORD* p);

// The digit forms the table file holds: YYYYMMDD and HHMMSScc, zero-terminated (9 bytes). FALSE,
// with eight spaces written, for a day count or a time that has no such form.
BOOL DateToDigits(LONG day, LPSTR out);
BOOL TimeToDigits(LONG hundredths, LPSTR out);

// The record-content checksum (nine 16-bit sums, 18 bytes): a live record's contribution taken off.
void SubtractRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length);

// While a write keeps the table file and the engine's indexes in step, the companion's record
// counter holds this value; found there by anyone but the writer it tells of a write that never
// finished, and the indexes are rebuilt.
inline constexpr DWORD kWriteUnderWay = 0xFFFFFFFF;
BOOL IsWriteUnderWay(const OpenTableRecord* table);

// Entries.
SHORT BuiltinInsertRecord(OpenTableHead* table, BYTE* record);
SHORT BuiltinModifyRecord(OpenTableHead* table, BYTE* record);
SHORT BuiltinDeleteRecord(OpenTableHead* table, WORD count, const DWORD* positions);
SHORT BuiltinIndex(OpenTableHead* table, const void* keyList, WORD* index, WORD option, WORD unused1,
                   WORD unused2);
