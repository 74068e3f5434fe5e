// The document's list of stored finds: taking and freeing entries, the key block of typed request
// texts, and the compaction that drops unused entries and renumbers every holder before a document is
// written. Holders are the Find steps of the document's macros and the record sets and find-mode
// finds of the document's view states.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// A free entry of the document's list (use count 0 and empty), else one more zero-filled entry; with
// the flag it gets a key block of one request row. Its 1-based number, 0 without memory (an entry
// grown by this call is dropped again). The use count stays 0: the caller adds its reference.
WORD NewStoredFind(DocumentData* document, BOOL withKeyBlock);
// Frees the key block, the condition set, the find-field list and the Find Special keys, and zeroes
// the entry. 0.
int FreeStoredFind(StoredFind* entry);
// Frees every typed text of every column of every request row, each column's text array, then the
// block (FindRequestColumn entries, datamgr/finds/findrequests.h). A null block does nothing. 0.
int FreeFindKeyBlock(WORD requestCount, void* keyBlock);

// The compaction's numbering, also the macros' renumbering procedure: -2 restarts the numbering and
// answers 1; 0 and -1 stay; an entry with neither condition set nor Find Special keys (or no such
// entry) answers 0; an entry numbered already keeps its number; else it takes the next one.
inline constexpr WORD kRestartFindNumbering = 0xFFFE;
WORD RenumberStoredFindRef(WORD first, WORD second, DocumentData* document, WORD number);
using StoredFindRenumberProc = WORD (*)(WORD first, WORD second, DocumentData* document, WORD number);
// Every Find step of the document's macros naming a stored find takes the procedure's answer; a step
// answered 0 becomes an empty step.
void ForEachMacroFindStep(DocumentData* document, StoredFindRenumberProc renumber);

// Compacts the current document's list: new numbers in order of first reference (macro Find steps,
// then each view state's record sets and its find-mode find), entries nobody can use freed, the list
// shrunk to the numbers given.
void CompactFindRequests();

// Frees every entry of the document's list and the list.
void FreeDocumentStoredFinds(DocumentData* document);
