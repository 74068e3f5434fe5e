// The index cursor of the built-in engine: making an index current and checking that it still
// matches its companion slot, stepping through the leaf level forwards and backwards, comparing the
// cursor's entry with a key, marking an index stale, dropping it and changing its option bits.
#pragma once

#include <vector>

#include "wintypes.h"

struct IndexDescriptor;
struct ExprList;

// Reads companion slot n: identity and root as stored; for a single-field slot the words at 8 and
// 10 as they stand, for an expression slot -1 and the option bits (and, when expression is given,
// the stored list, kept or replaced as the held one compares). 0, kCompanionReadFailed, kOutOfMemory.
SHORT ReadIndexSlot(SHORT slot, DWORD* identity, DWORD* root, WORD* word, WORD* options, BYTE** expression);

// 0 with the index current, kNoSuchIndex when it is stale and cannot be rebuilt, or a companion code. With
// rebuild set, a locking table holds a reader slot of the index afterwards (ReleaseIndexLock).
SHORT MakeIndexUsable(IndexDescriptor* index, BOOL rebuild);
// The same with rebuild for a read going on in a run of reads of the index: the table's record
// count stamp is checked again only when the table file changed since the run's last check.
SHORT MakeIndexUsableGoingOn(IndexDescriptor* index);

// Each hands back the current record reference; kNoSuchIndex without a current index, kEndOfIndex at the end.
SHORT FirstIndexEntry(DWORD** reference);
SHORT LastIndexEntry(DWORD** reference);
SHORT NextIndexEntry(DWORD** reference);
SHORT PrevIndexEntry(DWORD** reference);
// Appends to records the cursor's record and those after it (backward: before it) that the index
// holds under the same key in the same leaf, at most `most`; the cursor is left on the last one
// appended. The count appended, 0 when the cursor is on no entry.
WORD TakeKeyRecords(BOOL backward, WORD most, std::vector<DWORD>* records);
// 0 equal, 1 the key is less than the entry's key, 2 greater; kNoSuchIndex, kEndOfIndex.
SHORT CompareIndexEntry(const BYTE* key);
SHORT NextAndCompare(const BYTE* key, DWORD** reference);
SHORT PrevAndCompare(const BYTE* key, DWORD** reference);
// Puts the cursor on a saved place: TRUE when the leaf still holds that record there.
BOOL RestoreIndexCursor(DWORD page, SHORT group, WORD reference, DWORD record);
void SetCursorPastEnd();
// The cursor's place for a continuation point.
void GetIndexCursor(DWORD* page, SHORT* group, WORD* reference);

void MarkIndexStale(IndexDescriptor* index);
SHORT DropIndexDescriptor(IndexDescriptor* index);
SHORT SetIndexOptions(IndexDescriptor* index, WORD options);
