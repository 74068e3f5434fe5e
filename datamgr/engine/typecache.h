// The database-type cache file latchwell.dat in the program folder: the records driver modules
// reported, so that an unchanged module's types are listed without loading it. Entries are 784 bytes:
// a checksum, an entry check, 4 zero bytes, the 516-byte record and the 256-byte extension list text. Only
// file types are kept, and the file is a cache only: anything unexpected in it makes the program ask the
// modules again.
#pragma once

#include "wintypes.h"

inline constexpr char kTypeCacheFileName[] = "latchwell.dat";
inline constexpr int kTypeCacheHeaderSize = 12;
inline constexpr int kTypeCacheEntrySize = 784;
inline constexpr int kTypeCacheRecordOffset = 12;
inline constexpr int kTypeCacheExtensionOffset = 528;
inline constexpr int kTypeCacheExtensionSize = 256;
inline constexpr WORD kTypeCacheVersion = 3;
// The entries are read and written as one block below 64 KB.
inline constexpr WORD kTypeCacheMaxEntries = 83;
inline constexpr int kTypeCacheAttempts = 5;

// The checksum over the 516 stored record bytes: sum = 2 x sum + each byte taken as signed, low 32 bits.
// Doubling pushes every byte but the last 32 out of the sum, so it alone would miss nearly every
// damaged bit: each entry also carries a CRC-32 of its bytes 12 to 783 (record and extension text) at
// offset 4, where the layout otherwise has zeros, and both must hold.
DWORD ComputeCacheChecksum(const BYTE* record);
inline constexpr int kTypeCacheCheckOffset = 4;
DWORD ComputeCacheEntryCheck(const BYTE* entry);

// Reads the file into one block (FreeMemory) and its entry count; a count of 0 and no block when there
// is no usable cache (missing, another tag or version, no or more than 83 entries, short, or any entry
// whose checksum fails). Always 0.
SHORT ReadTypeCache(BYTE** block, WORD* count);
// Writes the file from the type table: the driver types from the first after the built-in ones up to
// the first server type (or type whose extension list is longer than 255 characters), at most 83,
// and never part of a module's types. The block is reused when large enough, else replaced, and comes back
// holding the entries written, with their count. Failures are not reported (the next start rejects or
// rebuilds the file); 0, or kOutOfMemory when no block could be had.
SHORT WriteTypeCache(BYTE** block, WORD* count);

// The index of the first entry whose module name (case-sensitive), DOS time, DOS date and size equal the
// found file's (a 43-byte find record), or -1.
int FindCachedDriverEntry(const BYTE* block, WORD count, const BYTE* findData);
// Appends the module's types: the entry and the following ones with an empty module name. The number
// appended goes to *taken. 0 or kOutOfMemory.
SHORT AddCachedDriverTypes(const BYTE* block, WORD count, int entry, WORD* taken);

// Tests: the wait between attempts on a file another program holds (500 ms unless set; 0 restores).
void SetTypeCacheRetryWaitForTests(DWORD milliseconds);
