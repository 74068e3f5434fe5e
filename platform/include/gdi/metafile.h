// Metafiles: a context that records drawing calls as metafile records (the Windows metafile format,
// so the bytes can be stored and read by other programs), and playing them back into any context.
#pragma once

#include "wintypes.h"

// file null: kept in memory; otherwise written to the file when closed.
HDC CreateMetaFile(LPCSTR file);
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE mf);
// Plays the records into hdc with its state saved and restored around them; objects the metafile
// creates are deleted at the end. A malformed metafile stops at the first bad record and answers FALSE.
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
// Reads a metafile file (with or without the placeable header that often precedes one).
HMETAFILE GetMetaFile(LPCSTR file);
// The metafile's bytes: answers the size, copying them when data is given and size is large enough.
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* data);
// A metafile from bytes (checked when played).
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);

// ---- Record by record ----
// A metafile's object table as its records fill it: the handle in each slot, null when free.
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];  // as many slots as the metafile's header counts
};
// One record, its fields in this machine's order (read from the metafile's little-endian bytes).
struct METARECORD {
  DWORD rdSize;  // in 16-bit words, the size and function words included
  WORD rdFunction;
  WORD rdParm[1];  // rdSize - 3 parameter words
};
// Answers nonzero to go on to the next record.
using MFENUMPROC = int (*)(HDC hdc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM data);

// Hands each record of the metafile to proc in order, with one object table for the walk; objects
// left in the table are deleted at the end; parameter words the procedure changes are written into
// the metafile. FALSE for a malformed metafile or when proc stopped.
BOOL EnumMetaFile(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM data);
// Plays one record into hdc; an object it creates goes into the first free slot of the table (of
// handles slots). FALSE for a record that is short of its parameters or names an empty slot.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, const METARECORD* record, UINT handles);
// A copy of the metafile: in memory when file is null, else also written to the file.
HMETAFILE CopyMetaFile(HMETAFILE mf, LPCSTR file);
