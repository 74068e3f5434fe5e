// Building an index of a built-in table into its companion file, the keys of fields, and the
// bookkeeping of index descriptors. The keys of all records go through the key sorter, which writes
// the packed tree in one pass.
#pragma once

#include "wintypes.h"

struct IndexDescriptor;
struct ExprList;

// fieldIndex: the field of a single-field index, or -1 with keys for an expression index; mode 1
// (rebuilt when found stale) or 3; existing: a stale descriptor to rebuild, or null. Stores the
// descriptor's position (from 0). 0, kEngineBusy, kEngineNoPermission, kCancelled, kOutOfMemory,
// kFieldTypeInvalid, kNoFreeIndexSlot, kEngineCannotServe (a key longer than the engine's keys), or a
// companion, sorter or page code.
SHORT BuildIndex(SHORT fieldIndex, const ExprList* keys, WORD mode, WORD* position,
                 IndexDescriptor* existing);
// The position of a usable descriptor for the field (or, with field -1, for an equal expression
// list), or kNoSuchIndex.
SHORT FindIndexDescriptor(SHORT fieldIndex, WORD* position);
SHORT FindIndexDescriptor(SHORT fieldIndex, const ExprList* keys, WORD* position);
// The check of every field an expression key uses: kFieldTypeInvalid for a memo or picture field, else 0.
SHORT CheckIndexField(BYTE* reference, LPARAM context);
// Called every tenth record of a build with the records read and the count; FALSE cancels (kCancelled).
using IndexBuildProgress = BOOL (*)(DWORD done, DWORD total);
// Answers the earlier procedure, so that a caller can put it back.
IndexBuildProgress SetIndexBuildProgress(IndexBuildProgress progress);
// The key of a field over a raw file record: flag byte (0x80 blank) and the value in memory form;
// a text key is cut after its zero byte. kEngineNoTable, kFieldIndexInvalid.
SHORT BuildFieldKeyFrom(SHORT fieldIndex, const BYTE* record, BYTE* key);
// A field's key from its memory-record slot (text cut after its zero byte, the flag alone when blank).
void FieldSlotToKey(WORD type, WORD keyLength, const BYTE* slot, BYTE* key);
// The nine record-content sums over one record (j from 1).
void AddRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length);

// The same sums over the many records of a scan: each byte is added where it lies in the record,
// in 16-bit counters (one set per record number modulo 9) that wrap as the sums do, and the
// counters are added into the checksum once by Fold. Without memory for the counters each record is
// added at once.
class ScanChecksum {
 public:
  ScanChecksum(BYTE* checksum, WORD length);
  ~ScanChecksum();
  ScanChecksum(const ScanChecksum&) = delete;
  ScanChecksum& operator=(const ScanChecksum&) = delete;
  void Add(DWORD record, const BYTE* image);
  void Fold();

 private:
  BYTE* checksum_;
  WORD length_;
  WORD* counters_;
};
