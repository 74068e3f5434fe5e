// The database-type cache file latchwell.dat in the program folder: the records driver modules
// reported, so that an unchanged module's types are listed without loading it. Entries are 784 bytes:
// a checksum, 8 zero bytes, the 516-byte record and the 256-byte extension list text.
#pragma once

#include "wintypes.h"

inline constexpr int kTypeCacheEntrySize = 784;
inline constexpr int kTypeCacheRecordOffset = 12;
inline constexpr int kTypeCacheExtensionOffset = 528;

// Reads the file into one block (FreeMemory) and its entry count; a count of 0 and no block when there
// is no usable cache. Always 0.
SHORT ReadTypeCache(BYTE** block, WORD* count);
// Writes the file from the type table, reusing or growing the block; 0.
SHORT WriteTypeCache(BYTE** block, WORD* count);

// The index of the first entry whose module name (case-sensitive), DOS time, DOS date and size equal the
// found file's (a 43-byte find record), or -1.
int FindCachedDriverEntry(const BYTE* block, WORD count, const BYTE* findData);
// Appends the module's types: the entry and the following ones with an empty module name. The number
// appended goes to *taken. 0 or -1000.
SHORT AddCachedDriverTypes(const BYTE* block, WORD count, int entry, WORD* taken);
