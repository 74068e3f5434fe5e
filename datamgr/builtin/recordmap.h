// Records of a table file read through a shared, read-only mapping of the file. The mapping shares the
// system's file cache with every writer, this process's and others', so a record copied out of it is
// what the file holds at that moment, as a read would give it, without a system call per record: a
// batch of records scattered over a large file (a sorted view's next rows) costs one check of the file
// instead of one read each.
#pragma once

#include <cstddef>

#include "wintypes.h"

struct OpenTableRecord;

// The table file's bytes as the file stands now (*length: its size, at most what a 32-bit offset
// reaches), the mapping made or renewed when the file grew, shrank or is another file behind the
// handle; nullptr when the file cannot be mapped, and the caller reads it as before.
const BYTE* MapTableFile(OpenTableRecord* table, DWORD* length);

// Lets go of the table's mapping (its file closed for good).
void ReleaseTableMap(const OpenTableRecord* table);

// Copies count bytes out of a mapping: FALSE when the file was cut short under the copy by another
// program (the fault of touching a page past its new end is caught), and the bytes are not there.
BOOL CopyMappedBytes(void* to, const BYTE* from, std::size_t count);

// A run of bytes at the same offset in a record and its copy.
struct MappedPiece {
  WORD offset;
  WORD length;
};
// One record's copy out of a mapping.
struct MappedCopy {
  BYTE* to;
  const BYTE* from;
};
// CopyMappedBytes for the pieces of each record alone (the bytes between them are not copied): FALSE
// when any copy met the end of a file cut short, and which records came is not known.
BOOL CopyMappedPieces(const MappedCopy* copies, std::size_t copyCount, const MappedPiece* pieces,
                      std::size_t pieceCount);
