// Searching built-in tables through an index of the companion file: Search and SearchNext deliver
// memory records (at most 100 a call), SearchIdx and SearchNextIdx record positions with their keys
// (as many as asked) without reading the table file.
//
// Modes: 0 equal to the key; 1 greater, to the end; 2 greater or equal, to the end; 3 from the
// first entry while less; 4 from the first while less or equal; 5 all from the first; 6 all from
// the last, backwards; 18 and 19 as 0. Search and SearchIdx answer kEngineCannotServe for other modes; the
// Next entries deliver nothing for them. The end of the matching entries is no error.
#pragma once

#include "wintypes.h"

struct OpenTableHead;

// count: in/out. buffer: memory records.
SHORT BuiltinSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer);
SHORT BuiltinSearchNext(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer);
// buffer: entries of a 32-bit position followed by the key (the index's key length).
SHORT BuiltinSearchIdx(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count,
                       BYTE* buffer);
SHORT BuiltinSearchNextIdx(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                           const DWORD* position, WORD mode, WORD* count, BYTE* buffer);
