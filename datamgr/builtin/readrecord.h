// Reading records of built-in tables: the entries ReadRecord, ReadFirst, ReadLast, ReadNext, ReadPrev
// and RelativeRead, the decoding of a file record into the engine's memory record, reading in record
// order and in index order (at most 100 records a call, with a continuation point).
#pragma once

#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/driverapi.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;
struct IndexDescriptor;

constexpr WORD kMaxIndexBatch = 100;

// The record count (re-read from the header while others may append, or when unknown): 0, or kRecordGone
// when it cannot be read (the count is then unknown).
SHORT CurrentRecordCount(OpenTableRecord* table, DWORD* count);
// Puts the index cursor where the table's continuation point says, when it matches the call (the
// index, the last key and position, and for an expression index the kind of read). *end: the saved
// read had reached the end, so nothing follows.
BOOL ContinueFromSaved(OpenTableRecord* table, IndexDescriptor* index, const BYTE* key, DWORD position,
                       WORD kind, BOOL* end);
// The key to seek when going on after (key, position) without the cursor's saved place: for an
// expression index whose continuation point names that record, the key the index held for it (a
// caller cannot always make an expression's key, and a wrong one would start the read over).
const BYTE* ResumeKey(const OpenTableRecord* table, const IndexDescriptor* index, const BYTE* key,
                      DWORD position);
// Reads file record p into the current table's recordImage: 0, kEngineNothingDone for a short read,
// kEngineNoTable, kRecordGone, kEngineBusy, kEngineSeekFailed, kEngineFileError. keepLock keeps the record
// locked afterwards; held: the caller holds the lock.
SHORT ReadFileRecord(DWORD p, BOOL keepLock, BOOL held);
// Decodes a file record into a memory record at *out and advances *out: 0, or 1000 when the record
// is marked deleted (nothing written).
SHORT DecodeRecordImage(const BYTE* image, BYTE** out, DWORD position);
// One field's slot (flag byte and value) from a file record.
void DecodeFieldValue(const OpenTableRecord* table, const FieldEntry& field, const BYTE* image, BYTE* slot);
// Room for one field's slot: on the stack, or on the heap for a text field too wide for it.
class FieldSlot {
 public:
  explicit FieldSlot(const FieldEntry& field) {
    if (field.type == kValueText && field.width + 2u > sizeof stack_) wide_.resize(field.width + 2u);
  }
  BYTE* data() { return wide_.empty() ? stack_ : wide_.data(); }

 private:
  BYTE stack_[616];
  std::vector<BYTE> wide_;
};
// The field-value callback of key expressions: the context is the file record.
SHORT RecordFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);

SHORT BuiltinReadRecord(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer, WORD lock);
// "ReadRecords": the positions in as few reads as their nearness allows (neighbours within 8 KB of
// each other in one), repeats allowed; only the listed fields decoded (null: every field).
SHORT BuiltinReadRecords(OpenTableHead* table, WORD* count, const DWORD* positions, BYTE* buffer,
                         const ReadFieldList* fields = nullptr);
SHORT BuiltinReadFirst(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer);
SHORT BuiltinReadLast(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer);
SHORT BuiltinReadNext(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer);
SHORT BuiltinReadPrev(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer);
// "ReadFields": the read of that kind (ReadFieldsKind) decoding only the listed fields, every field
// without a list. kFieldIndexInvalid for a listed number beyond the table's fields, kEngineCannotServe
// for an unknown kind or a step without its position.
SHORT BuiltinReadFields(OpenTableHead* table, WORD index, WORD kind, const BYTE* key, const DWORD* position,
                        WORD* count, BYTE* buffer, const ReadFieldList* fields);
SHORT BuiltinRelativeRead(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position,
                          DWORD* skip, WORD* count, BYTE* buffer);
