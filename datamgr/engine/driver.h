// Driver modules: shared objects "db*.so" in the program folder (then its ../lib/velquist) that serve
// database types the built-in engine does not. The scan at start asks each usable module for its types;
// the first operation that needs a type loads its module, binds its entries by name into a
// DriverEntryTable slot and initialises it.
//
// Modules are loaded only by full path from those two folders, never from the current folder or a
// search path.
#pragma once

#include "datamgr/driverapi.h"
#include "datamgr/engine/dbtypes.h"
#include "wintypes.h"

// --- Where modules are looked for ------------------------------------------------------------------

// The program folder the scan and the loader use, with its trailing separator ("" when unknown).
LPSTR GetDriverDirectory(LPSTR buffer, int size);
// Tests point the scan at a folder of their own; null returns to the program's folder.
void SetDriverDirectoryForTests(LPCSTR folder);
// The folders in which IsDriverUsable looks for the client libraries a known driver needs; tests give
// their own (a list of folders, each with its trailing separator, ended by an empty text), null the
// system's library folders.
void SetClientLibraryFoldersForTests(const LPCSTR* folders);

// --- The program variables handed to every module through "DBInfo" -----------------------------------

struct DriverProgramVariables {
  HWND mainFrame;   // set when the frame is created
  HWND activeView;  // set on each activation of a view window, 0 when none
  WORD shareAvailable;
  WORD statusWord;  // handed to the type of code 14 and subtype 0 in place of the frame variable
};
DriverProgramVariables& GetDriverProgramVariables();
// Nonzero while a driver of that type holds the program busy: the view windows then leave input to
// the default processing.
inline WORD DriverBusyWord() {
  return GetDriverProgramVariables().statusWord;
}

// --- The module operations ---------------------------------------------------------------------------

// 1 when the module's name allows it to be used (the outside client libraries a known driver needs are
// present), else 0.
BOOL IsDriverUsable(LPCSTR fileName);
// TRUE when the module's version entry gives file version 3.0.x.x; then the two version words.
BOOL GetDriverVersion(LPCSTR path, DWORD* versionMS, DWORD* versionLS);
// Appends the types the module of the found file (a 43-byte find record) reports; 0 or kOutOfMemory. A
// module that cannot be loaded or whose "DBInfo" fails adds nothing and still answers 0.
SHORT AddDriverTypes(const BYTE* findData, HINSTANCE instance, DWORD versionMS, DWORD versionLS);
// 0, kEngineFileError, kOutOfMemory, kEngineNotLoadable or the failing InitDB's code.
SHORT LoadDriver(int typeIndex);
SHORT AllocDriverSlot(SHORT* slot);
void BindDriverEntries(int typeIndex, SHORT slot);
// 1 when the two paths name the same file, 0 when not, kEngineFileError when one cannot be looked at.
// Nothing is written.
SHORT IsSamePath(LPCSTR path1, LPCSTR path2);

// The module scan of the build (both folders, pattern "db*.so"): cached entries are taken for unchanged
// modules; others of version 3.0 are asked. Raises *cacheUsed by the cache entries taken and sets
// *rewrite when a newly reported file type was added.
SHORT ScanDriverModules(const BYTE* cache, WORD cacheCount, WORD* cacheUsed, BOOL* rewrite);

// TRUE when the type's module is loaded (a driver) or in use (an import or export format).
BOOL IsDriverModuleInUse(const DatabaseType& type);
// At shutdown: ExitDB of a type's loaded module, then the module is freed (kind 1 only).
void EndDriverModule(DatabaseType* type, HINSTANCE instance);

// --- Entry tables ----------------------------------------------------------------------------------------

// The table of a slot (0 and up), the built-in engine's for -2, null for any other value.
DriverEntryTable* GetDriverEntryTable(SHORT slot);
WORD GetDriverSlotCount();
// Frees every slot (shutdown).
void FreeDriverSlots();

// The built-in engine's table of routines, filled once at first use.
DriverEntryTable* GetBuiltinEntryTable();
// The built-in engine's InitDB (with the entry filler) and ExitDB; 0 when it has none.
SHORT RunBuiltinInitDB();
SHORT RunBuiltinExitDB(HINSTANCE instance);
