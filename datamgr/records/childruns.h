// A joined table's rows in a record list, laid out in runs: the rows related to one parent row follow
// each other, every item of a run carries the run's parent key in its own position slot, and the
// parent's item names the run's first item. Runs are appended as the view reaches them, 50 rows at a
// time, and end with a closing item (no record) once the parent's related rows are all read; a run
// that must grow but no longer stands at the list's end is copied there first.
#pragma once

#include <vector>

#include "wintypes.h"

struct ExprList;
struct RecordSet;
struct RecordSetEntry;

// The most rows one run takes while the view steps on; a step to the last row reads the run to its end.
inline constexpr LONG kChildRunBatchRows = 50;
// Rows delivered when the batch limit stopped the run: it stays open.
inline constexpr LONG kChildRunLeftOpen = -1;

// What one run being built keeps. Nested runs of the tables below get their own context and share the
// record, the set, the run starts and the condition set.
struct ChildRowRunContext {
  BYTE* record;  // the composite record whose parent row the run belongs to; its slice of the table moves
  WORD tableId;
  RecordSet* set;
  BOOL parentHasNoRecord;
  DWORD* runStarts;  // by table id: the first item of the run being built for each table, 0 none
  HGLOBAL conditions;
  BOOL batchLimit;  // stop after kChildRunBatchRows rows and leave the run open
  DWORD parentKey;  // what every item of the run carries in the table's own position slot
  // Working, cleared when AppendChildRows returns.
  BOOL started;  // the slice holds the first related row: the producer reads on from it
  BOOL leaf;     // no table of the set is built below this one for each row
  ExprList* keyExpressions;
  WORD keyLength;
  LONG delivered;  // rows the producer delivered, kChildRunLeftOpen when the limit stopped it
  SHORT failure;   // the producer's failure, already reported
  std::vector<BYTE> key;
  std::vector<BYTE> row;  // the item being delivered
};

// Room for one item of the table's list in the set's entry: the table's slice with a position for
// every table, or the longer items of a list that keeps whole composite records.
WORD RunItemRoom(const RecordSetEntry* entry, WORD tableId);

// Makes or extends the run of the table's rows that belong to the record's parent row in the table's
// record list of the set. runStart names an item of an existing run (0: none, a new run is made) and
// returns the run's first item, which the parent's item names afterwards. The conditions (0 none) are
// those the rows of the table and of the tables below it must pass; readMode kStepLast reads the run to
// its end. A run that finds no row is made again as the run of a parent without a record (one item, no
// record). The record is left with the table's slice unread and its position cleared. 0, or -1 when the
// run could not be built (the failure reported once).
SHORT BuildChildRowRun(BYTE* record, WORD tableId, RecordSet* set, HGLOBAL conditions, WORD readMode,
                       DWORD* runStart);

// Reads the rows related to the context's parent row and appends them to the table's list (sorted by
// the table's key expressions when it has them), with the runs of the tables below each row when the
// table is not a leaf: 0, or a failure (reported).
SHORT AppendChildRows(ChildRowRunContext* context);

// The related-row producer of AppendChildRows and of its sort (a RecordProducer over a
// ChildRowRunContext): 0 with the next qualifying row's item and key, 1 at the end, or a failure.
SHORT ProduceRelatedRow(void* context, const BYTE** key, const BYTE** row);
