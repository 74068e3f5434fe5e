// The document's joins: the join list and its pairs of fields, the keys by which a joined table is
// searched, whether a field takes part in a join, the comparison of join keys and the relational
// options. Joins are numbered from 1 in list order; every accessor taking a join number gives its
// no-such-join answer for 0 or a number past the join count.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Field marks kept from the joins: every paired field is a join field (in marks); both fields of a
// one-pair join are its single key (in options), which asks the index upkeep for an index on it.
inline constexpr WORD kMarkJoinField = 0x0020;
inline constexpr WORD kOptionSingleFieldJoin = 0x0008;

struct JoinInfo {
  WORD pairCount;
  WORD tableA;
  WORD optionsA;
  WORD workingOptionsA;
  WORD tableB;
  WORD optionsB;
  WORD workingOptionsB;
};

// The key by which records of a table are found from its partner: a one-pair join uses the field's
// own index, a longer one the side's key list and index.
struct JoinLookupKey {
  DWORD fieldId;         // one pair: the table's field, else 0xAAAAAAAA
  const JoinSide* side;  // more pairs: the table's side, else null
};

// Appends a join of no pairs, room for 4, sides and options 0: its number, 0 without memory.
WORD AddJoin(DocumentData* document);
// 1 and the join with the sides of a and of b when a join links the two tables in either order;
// else 0 and null pointers. Any out pointer may be null.
int FindJoin(const DocumentData* document, WORD a, WORD b, JoinRecord** join, JoinSide** sideA,
             JoinSide** sideB);
// 0 and the join's counts, tables and options; 1 when there is no such join.
int GetJoinInfo(const DocumentData* document, WORD join, JoinInfo* info);
// The counts, 0 when there is no such join.
WORD GetJoinPairCount(const DocumentData* document, WORD join);
WORD GetJoinBasePairCount(const DocumentData* document, WORD join);
WORD SetJoinBasePairCount(DocumentData* document, WORD join, WORD count);
// 0; 1 when there is no such join.
int SetJoinSides(DocumentData* document, WORD join, WORD tableA, WORD optionsA, WORD tableB, WORD optionsB);
// 0 and the pair's two field ids (pairs from 1) when it exists and is not cleared; else 1.
int GetJoinPair(const DocumentData* document, WORD join, WORD pair, DWORD* fieldA, DWORD* fieldB);
// Marks the pair cleared (both ids 0xAAAAAAAA) until CompactJoins: 0; 1 when there is no such pair.
int ClearJoinPair(DocumentData* document, WORD join, WORD pair);
// Appends a pair, the room growing by 4 pairs when full (side B's ids moved up intact): 0; 1 when
// there is no such join; -1000 without memory, the join as it was.
int AddJoinPair(DocumentData* document, WORD join, DWORD fieldA, DWORD fieldB);
// Drops the cleared pairs (the rest in order) and frees the joins left with none, renumbering those
// after them; marks both fields of a one-pair join as its single key; frees every key list for the
// keys to be made again.
void CompactJoins(DocumentData* document);

// 1 and the key by which records of a are looked up from b; 0 when the tables are not joined.
int GetJoinLookupKey(const DocumentData* document, WORD a, WORD b, JoinLookupKey* key);
// 1 when the field carries the join-field mark and takes part in the a-b join on a's side, itself or
// through the formula of a calculated field paired there.
int IsFieldInJoin(const DocumentData* document, DWORD fieldId, WORD a, WORD b);
// Compares two record slices of table a on a's fields of the a-b join: 0 when all are equal, else -1
// or 1 from the first differing byte of a value slot (unsigned, so a blank is above any value).
// Calculated fields compare as blank. Tables that are not joined compare equal.
int CompareJoinKeys(const DocumentData* document, WORD a, WORD b, const BYTE* slice1, const BYTE* slice2);
// The options of a's side of the a-b join, 0 when the tables are not joined.
WORD GetJoinOptions(const DocumentData* document, WORD a, WORD b);
// Whether deleting a record of the table's parent on the current view's join tree deletes the
// table's matching records: its side's delete option, 1 when it has no parent.
int AllowsCascadeDelete(WORD tableId);
