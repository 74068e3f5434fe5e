// Position sets: the record positions of one table that a find collects, intersects and unites. A
// set is a scan block of CreateTableScan: a bitmap (one bit per record position), a temporary B-tree
// index of the built-in engine (keyed by the record id, or by a key list so that a parent table can
// look its records up by join key), or a driver's index read in batches. Every kind keeps the count
// of positions it holds in the two words of its scan head.
#pragma once

#include "datamgr/finds/tablescan.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct ExprList;
struct OpenTableHead;

// NextPosition's answer past the last position.
inline constexpr SHORT kNoMorePositions = 1000;

// The count of positions the set holds.
DWORD HeldPositionCount(const void* set);

// A zero-filled bitmap for positions 1 .. bitCount (bitCount / 8 + 1 bytes of bits): 0, or kOutOfMemory.
SHORT NewBitmapPositionSet(void** set, WORD tableId, OpenTableHead* table, DWORD bitCount);

// Puts the walk before the first position (the scan's start): 0, or the start's failure.
SHORT RewindPositionSet(void* set);
// The next position of the walk: 0 with *position, kNoMorePositions at the end, or a failure of the
// index engine or the driver.
SHORT NextPosition(void* set, DWORD* position);
// Non-zero when the position's bit is set; 0 beyond the bits and for sets that are not bitmaps.
int TestPositionBit(const void* set, DWORD position);
// Empties the set: a bitmap's bits are cleared, a B-tree drops its entries, an index reading ends. 0.
SHORT ClearPositionSet(void* set);
// Takes the position the walk last gave out of the set: 0, kEndOfIndex when there is none, or a page code.
SHORT RemoveCurrentPosition(void* set);

// a holds the positions in both sets (a and b of one table, b walked from its start): 0 or a failure.
SHORT IntersectPositionSets(void* a, void* b);
// a holds the positions in either set: 0 or a failure.
SHORT UnitePositionSets(void* a, void* b);

// Adds the item to a B-tree set: the key (the index's key length; ignored by a set keyed by record
// id) followed by the 32-bit record position. 0, or a failure of the index engine.
SHORT InsertTreePosition(void* set, const BYTE* item);
// Adds the position: a bitmap sets its bit (counted when it was clear); a B-tree inserts it, keyed by
// its key list evaluated for the current record through values and context when withKey is set. A
// position the set holds already is not added again. 0, kEngineCannotServe for an index reading, or a
// failure.
SHORT AddPosition(void* set, DWORD position, BOOL withKey, FieldValueProc values = nullptr,
                  ExprContext context = 0);
// *count gets the count of positions held. 0.
SHORT GetPositionCount(const void* set, DWORD* count);
