// Join pairs: the joined tables a find or a sort reads together with the table it scans, so that
// conditions and sort keys on their fields see the joined records. Each pair names a parent and a
// child table of the view's join tree and how the child's record is found from the parent's; the
// pairs come in tree order, each child's descendants right behind it.
#pragma once

#include "datamgr/finds/tablescan.h"
#include "wintypes.h"

struct DocumentData;
struct ExprList;
struct JoinRecord;
struct OpenTableHead;
struct RecordBufferList;

// How a parent's join key becomes the child's: keySize 0 when both key lists have the same form.
struct KeyConversion {
  WORD keySize;  // the child's key size when a conversion is needed
  const ExprList* parentKeys;
  const ExprList* childKeys;
};

struct JoinPair {
  JoinPairEntry link;  // parent (first) and child (second) tables and their current records
  OpenTableHead* parentTable;
  OpenTableHead* childTable;
  const JoinRecord* join;      // the document's join between the two
  WORD parentSide;             // the parent's side of the join (0 or 1)
  WORD childIndex;             // the child's join index number, 0 none: the child is read in record order
  const ExprList* parentKeys;  // the parent side's key list (a join of several pairs), else null
  DWORD parentField;           // a one-pair join: the parent's join field
  KeyConversion conversion;
  WORD depth;    // the child's depth in the join tree, the root table 0
  void* lookup;  // the child's records sorted by the join fields, made at the first lookup
};

// A global block (AllocGlobalBlock).
struct JoinPairList {
  WORD count;
  BYTE* extra;  // a key area of extraSize bytes (its own block, so it stays put while the list grows)
  WORD extraSize;
  WORD capacity;  // entries the block has room for
  JoinPair pairs[1];
};

// The key conversion between the parent's and the child's key lists (either may be null: the same
// form). 0.
SHORT PrepareKeyConversion(KeyConversion* conversion, const ExprList* parentKeys, const ExprList* childKeys);

// The wanted tables under table (the root's join parent array: parents[t - 1] is table t's parent
// toward the root; wanted[t] non-zero for a wanted table t) that the list has no pair for yet. The
// table itself counts when it is wanted and not in the list as a child.
WORD CountNeededJoins(const DocumentData* document, WORD tableId, const WORD* parents, const BYTE* wanted,
                      const JoinPairList* list);
// Adds a pair (depth + 1) for every child of table that is wanted or has wanted tables below it,
// each followed by its own descendants' pairs; a pair that exists gets the new depth. *largestKey
// keeps the largest key size met. Non-zero when the table or a table below it is wanted. The list
// must have room (CountNeededJoins, ReserveJoinPairs).
int CollectJoinPairs(DocumentData* document, WORD tableId, const WORD* parents, const BYTE* wanted,
                     JoinPairList* list, WORD depth, WORD* largestKey);

// Room for more pairs behind the list's count (a null list is made empty): 0 or kOutOfMemory.
SHORT ReserveJoinPairs(JoinPairList** list, WORD more);
// A key area of at least size bytes: 0 or kOutOfMemory.
SHORT ReserveJoinKeyArea(JoinPairList* list, WORD size);
// Frees the list and its key area; null is ignored.
void FreeJoinPairList(JoinPairList* list);

// The pairs the view's root table needs for the parts of keys that table can evaluate: *tableKeys
// gets those parts (null when none: then *list is null too), *list the pairs of the joined tables
// they use (null when they use the table alone). 0, kOutOfMemory or a formula library code.
SHORT BuildJoinPairList(const ExprList* keys, WORD tableId, ExprList** tableKeys, JoinPairList** list);
// The same for the tables marked in wanted (indexed by table id) below the root table: 0 with *list
// (null when no pair is needed), or kOutOfMemory.
SHORT BuildJoinPairsFor(const BYTE* wanted, JoinPairList** list);

// The child's first record (in record order) whose join fields pair with the parent's record, copied
// into childRecord (imageLength bytes): 1 found, 0 none, or a driver's failure. The child's records
// are read once and kept sorted by the join fields in the pair until the list is freed.
SHORT LookUpChildRecord(JoinPair* pair, const BYTE* parent, BYTE* childRecord, WORD imageLength);

// Adds the record buffers of the pairs' tables to the list and points each pair at its parent's and
// child's current records: 0 or kOutOfMemory.
SHORT PrepareJoinPairBuffers(RecordBufferList** buffers, JoinPairList* list);
