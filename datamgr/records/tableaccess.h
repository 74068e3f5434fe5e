// Small helpers of the edit steps: a table of the current document by id, and a record id in the form
// the driver entries read it.
#pragma once

#include <cstring>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Tables 1 to n of the document; null for any other id.
inline TableDescriptor* DocumentTable(DocumentData* d, WORD tableId) {
  return d && tableId >= 1 && tableId <= d->tableCount ? &d->tables[tableId - 1] : nullptr;
}

// The driver reads the record id through a 32-bit pointer: an aligned copy of the slice's bytes after
// its status byte.
inline std::vector<DWORD> AlignedRecordId(const BYTE* slice, const TableDescriptor* t) {
  const size_t size = t->sliceLength > 1 ? t->sliceLength - 1u : 0u;
  std::vector<DWORD> words(size / sizeof(DWORD) + 1, 0);
  std::memcpy(words.data(), slice + 1, size);
  return words;
}

// The name a message shows for a table when no better one is known: its file, else its own name.
inline LPCSTR TableNameForMessage(const TableDescriptor* t) {
  return t->fileName ? t->fileName : t->name;
}

// Where a composite record holds the table's 32-bit position.
inline DWORD RecordPositionOffset(WORD tableId) {
  return 1u + 4u * (tableId - 1u);
}
inline DWORD ReadRecordPosition(const BYTE* record, WORD tableId) {
  const BYTE* p = record + RecordPositionOffset(tableId);
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}
