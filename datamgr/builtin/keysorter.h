// The key sorter: takes (key, payload) entries in any order and delivers them in key order with
// equal keys grouped and their payloads in arrival order. Its output is either a packed index tree
// written into the current table's companion file or the payloads alone written to a work file.
// Entries are held in memory up to the size the expected count asks for and the memory limit allows;
// beyond that, sorted runs spill to a work file and are merged at the end.
#pragma once

#include <cstddef>

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct ExprList;
struct IndexDescriptor;
struct KeySorter;

// The page-store information of an index build: the 12 bytes at offset 10 of the companion header
// (block counter, one-block and four-block free-list heads) and the page sizes.
struct SorterPageStore {
  BYTE header[12];
  WORD blockSize;
  WORD leafSize;
};

inline constexpr HFILE kSorterToCompanion = -1;

// The memory the sorter's entries may take, whatever the expected count: an index build of 1,000,000
// records of long keys stays well within 64 MB, its runs spilling to the work file.
inline constexpr size_t kDefaultSorterMemory = size_t{40} << 20;
// Sets the limit (for tests, to make small sorts spill); the limit before.
size_t SetSorterMemoryLimit(size_t bytes);

// The chunk size (16384 or 32768) and the number of chunks allowed for the expected entries.
void SizeSorterChunks(WORD entryLength, DWORD expected, WORD* chunkSize, WORD* chunks);

// output: kSorterToCompanion for an index tree (store required), else the file the payloads go to.
// keys: the key expression list of an expression key (fieldIndex -1), else null; the field's type
// decides the key order. 0, kSorterKeyTooLong, kOutOfMemory, kSorterWorkFileFailed, kTooManyOpenFiles,
// kEngineNoPermission, kEngineCannotServe, kFieldIndexInvalid, kEngineNoTable.
SHORT StartKeySorter(HFILE output, WORD keyLength, WORD entryLength, DWORD expected, const ExprList* keys,
                     SHORT fieldIndex, KeySorter** sorter, const SorterPageStore* store);
// A sorter of plain byte keys (compared as unsigned bytes) with payload output: for record lists.
SHORT StartByteKeySorter(HFILE output, WORD keyLength, WORD payloadLength, DWORD expected,
                         KeySorter** sorter);
// 0, or kSorterSpillFailed when memory is full and a run cannot be written out.
SHORT AddSorterKey(KeySorter* sorter, const BYTE* key, const BYTE* payload);
SHORT FinishKeySorter(KeySorter* sorter);
SHORT FreeKeySorter(KeySorter* sorter);
// Copies the new tree into the descriptor, writes the page-store header, the index's slot and the
// index counter (the descriptor's identity), and frees the sorter (also on failure).
SHORT CommitSorterIndex(KeySorter* sorter, IndexDescriptor* index);
// Payload output: the number of entries added and the payload length; frees the sorter.
SHORT TakeSorterResult(KeySorter* sorter, DWORD* recordCount, WORD* recordLength);

// Work file 0 or 1 of the sorter: "VLQ" temporary files, opened exclusively for reading and writing.
SHORT CreateSorterWorkFile(KeySorter* sorter, WORD which);
SHORT CloseSorterWorkFile(KeySorter* sorter, WORD which);

// For tests: whether entries were spilled, and the work files' names.
BOOL SorterSpilled(const KeySorter* sorter);
void SorterWorkFileName(const KeySorter* sorter, WORD which, char* name);
