// The references record sets and views hold on the document's stored finds. 0 and -1 name no find.
// The record services count them on the current document's list (a test may install its own).
#pragma once

#include "wintypes.h"

inline constexpr WORD kNoStoredFind = 0xFFFF;

void AddStoredFindRef(WORD number);
// Drops one reference; the find's contents go when the last one does.
void ReleaseStoredFind(WORD number);

struct DocumentData;

// Copies stored find n of the source into a free entry of the target: its condition record, key
// block and Find Special keys, in the target's pool. With share, both documents must be the current
// one. The new entry's number, 0 on failure (nothing left behind).
WORD CopyStoredFind(DocumentData* target, DocumentData* source, WORD n, BOOL share);
// The target's number for stored find n of the source, made by one copy however many views ask, and
// its use count raised by one; 0 and kNoStoredFind stay as they are; 0 on failure.
WORD MapStoredFind(DocumentData* target, DocumentData* source, WORD n);
