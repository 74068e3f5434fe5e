// The outside index modules of the built-in engine: the .NDX, .MDX, .IDX and .CDX files attached to
// a table (a list kept in the companion file's text area), the module that serves each by its
// extension, and the calls that keep those files up to date. The modules are bound by ordinal.
#pragma once

#include "datamgr/enginestatus.h"
#include "platform/components/kix3/moduleentries.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

enum : WORD {
  kModuleKix3 = 0,
  kModuleKix4 = 1,
  kModuleKixFox = 2,
  kOutsideModules = 3,
  kNoOutsideModule = 0xFFFF
};

// Binds a module to another ordinal table (null: its own again); for tests.
void SetOutsideIndexModule(WORD module, OutsideModuleTable table);

// The module that attaches (or detaches) the file name, or kNoOutsideModule.
WORD OutsideModuleFor(LPCSTR name, BOOL detach);

// Ordinal 7 of every module, once when the engine starts: the engine's table of open files, its
// entry count and use counter, and the re-attach flag.
SHORT InitOutsideIndexModules(void* fileTable, WORD* entryCount, DWORD* useCounter);
WORD* GetReattachFlag();

// The list (names each followed by a zero byte) of the current table: with newList, stored names it
// lacks are detached and newList is used; with null the stored list. Every name is attached; a name
// that fails gets 1 as its first byte. The last failure, or 0.
SHORT AttachIndexList(BYTE* newList, WORD length);

// Ordinals 3, 6 and 8 for each module with files open for the table; the last non-zero result.
SHORT CloseOutsideIndexes(OpenTableRecord* table);
SHORT RebuildOutsideIndexes(OpenTableRecord* table);
SHORT FlushOutsideIndexes(OpenTableRecord* table);
// Ordinal 5 on the current table (old record null for an append): 0, kEngineBusy, or a module's result.
SHORT UpdateOutsideKeys(const BYTE* oldRecord, const BYTE* newRecord, DWORD position);

// "SetExtIdx": list of zero-terminated names ended by an empty name, or null.
SHORT BuiltinSetExtIdx(OpenTableHead* table, WORD length, LPCSTR list);
