// The entries of an outside index module, bound by ordinal as the engine binds them, and the table
// they are handed. The engine's table record stays the engine's: a module sees only the table file
// it keeps index files for.
#pragma once

#include "wintypes.h"

// The table an entry is called for.
struct IndexedTable {
  const void* identity;  // the same in every call about one open table: a module keeps its files by it
  LPCSTR path;           // the table file (ANSI); index file names without a folder lie beside it
  HFILE dbf;             // the open table file
  BOOL shared;           // opened shared: other programs may change the table and its index files
  DWORD records;         // the table's record count when the engine has just read it, else 0xFFFFFFFF
};

// Ordinals 2 Attach and 4 Detach take the table and an index file name; 3 Close, 6 Rebuild (every key
// again after the records were renumbered) and 8 Flush the table; 5 Update the table, the old record
// (null for an append), the new one and its position; 7 Initialise, once when the engine starts, the
// engine's table of open files, its entry count, its use counter and the re-attach flag.
using ModuleAttachProc = SHORT (*)(const IndexedTable* table, LPCSTR name);
using ModuleTableProc = SHORT (*)(const IndexedTable* table);
using ModuleUpdateProc = SHORT (*)(const IndexedTable* table, const BYTE* oldRecord, const BYTE* newRecord,
                                   DWORD position);
using ModuleInitProc = SHORT (*)(void* fileTable, WORD* entryCount, DWORD* useCounter, WORD* reattach);

// An ordinal table: the entry for an ordinal, or null.
using OutsideModuleTable = void* (*)(WORD ordinal);

// The ordinal table of a module whose entries are the static members Attach, Close, Detach, Update,
// Rebuild, Initialise and Flush of E.
template <class E>
void* OutsideModuleEntry(WORD ordinal) {
  switch (ordinal) {
    case 2:
      return reinterpret_cast<void*>(&E::Attach);
    case 3:
      return reinterpret_cast<void*>(&E::Close);
    case 4:
      return reinterpret_cast<void*>(&E::Detach);
    case 5:
      return reinterpret_cast<void*>(&E::Update);
    case 6:
      return reinterpret_cast<void*>(&E::Rebuild);
    case 7:
      return reinterpret_cast<void*>(&E::Initialise);
    case 8:
      return reinterpret_cast<void*>(&E::Flush);
    default:
      return nullptr;
  }
}
