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
