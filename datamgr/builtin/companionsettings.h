// Settings of built-in tables that live in the companion file beside the indexes: the serial-number
// sequences of fields (one 28-byte entry per field), the companion file of a copy of a table, and
// the carrying over of the settings to a restructured table.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

inline constexpr LONG kNoUpperLimit = static_cast<LONG>(0x80000000u);
inline constexpr LONG kNoLowerLimit = 0x7FFFFFFF;

struct SequenceEntry {
  SHORT field;  // -1: the field has no sequence
  WORD wrap;
  LONG next;
  LONG upper;  // kNoUpperLimit: none
  LONG lower;  // kNoLowerLimit: none
  LONG increment;
  WORD exhausted;
};
void LoadSequenceEntry(const BYTE* in, SequenceEntry* entry);
void StoreSequenceEntry(const SequenceEntry& entry, BYTE* out);

// Hands out the entry's next value and advances it (wrapping at the limits, or marking the entry
// exhausted): 0, kNoSequence without a sequence, kSequenceExhausted when exhausted (the entry then stays as
// it is).
SHORT AdvanceSequence(SequenceEntry* entry, LONG* value);

// Reads or writes per-field entry f of the current table's open companion file, under the companion
// semaphore while the table's locking is active (held: the caller has it; keep: it stays taken on
// success). 0, kEngineBusy, kCompanionReadFailed / kEngineWriteFailed.
SHORT ReadSequenceEntry(WORD f, SequenceEntry* entry, BOOL held, BOOL keep);
SHORT WriteSequenceEntry(WORD f, const SequenceEntry& entry, BOOL held, BOOL keep);

// Entries. The 32-bit field argument carries the field index in its low word.
SHORT BuiltinWriteSequence(OpenTableHead* table, DWORD* result, WORD field, LONG next, LONG upper, LONG lower,
                           LONG increment, WORD wrap);
SHORT BuiltinReadSequence(OpenTableHead* table, DWORD field, LONG* next, LONG* upper, LONG* lower,
                          LONG* increment, WORD* wrap, WORD* exhausted);
SHORT BuiltinGetSequence(OpenTableHead* table, DWORD field, LONG* value);
SHORT BuiltinDeleteSequence(OpenTableHead* table, DWORD field);
SHORT BuiltinFieldSequence(OpenTableHead* table, WORD field, DWORD* result);

// Writes the companion file of a copy of the current table (copyPath: the copy's table file): the
// source's settings and sequences, no index and no passwords. Nothing when the source has no usable
// companion. 0, kCompanionUnavailable when the file cannot be created, kEngineWriteFailed when it cannot be
// written (it is deleted).
SHORT WriteCopyCompanion(LPCSTR copyPath);

// With the old table current: carries its character-set option, passwords, attached-index list and
// the sequences of kept fields (newIndexOfOld: per old field its new index, or -1) into the new
// table's companion. The old table is current again on return. 0 or the first failure.
SHORT CarryCompanionSettings(OpenTableRecord* newTable, const SHORT* newIndexOfOld);
