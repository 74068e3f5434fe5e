// Values the document-level blocks share: the version tests, counted reads checked against the
// block before anything is allocated, and the stored form of a compiled formula record.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/docstream.h"
#include "wintypes.h"

// A little-endian word inside a stored or held record.
inline WORD StoredWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

// Whether the stream's version is at least revision n (whole 32-bit values, unsigned).
inline bool VersionAtLeast(WORD revision) {
  return GetStreamVersion() >= DocumentVersion(revision);
}
inline bool VersionAtMost(WORD revision) {
  return GetStreamVersion() <= DocumentVersion(revision);
}

// A stored count of items of at least itemSize bytes each that must still fit the block.
inline bool FitsBlock(DWORD count, DWORD itemSize) {
  return static_cast<unsigned long long>(count) * itemSize <= GetStreamBlockLeft();
}

// Driver types (ids of 100 or more) are stored with their name, by which the reader finds the id
// this installation gives them.
inline constexpr DWORD kFirstDriverTypeId = 100;
inline constexpr int kTypeNameRoom = 64;
// The name of the type with that id, empty when none.
LPCSTR DatabaseTypeName(DWORD typeId);
// The id of the type with that name (ignoring case); false when none has it.
bool DatabaseTypeIdByName(LPCSTR name, DWORD* typeId);

// A zero-filled pool block of size bytes; null without memory or beyond 65535 bytes.
void* NewPoolBlock(DWORD size, WORD pool);

// The stored size of a formula record: a word 0 for none, else 6 + its code length.
DWORD StoredFormulaSize(const FormulaRecordHead* formula);
int WriteStoredFormula(const FormulaRecordHead* formula);
// A new formula record (14-byte head, code, zeroed running-summary area) in the pool, or null for a
// stored length of 0. The code passes ExprCheckCode (files before version 49 brought to the current
// form of their display formats first) or the answer is kStreamDamaged.
int ReadStoredFormula(WORD pool, FormulaRecordHead** formula);
// Checks code from a file and, for files before version 49, converts its display formats; 0 or
// kStreamDamaged.
int CheckStoredCode(BYTE* code, DWORD length);
// A formula record held inside a larger record (its head, then its code): checked as stored code.
int CheckEmbeddedFormula(BYTE* record, DWORD size);
