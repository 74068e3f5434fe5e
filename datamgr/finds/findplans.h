// Find plans: the chain of steps one find-and-sort of a view is carried out in. A step finds the
// records of one table with a condition set, sorts one table's rows by a key list, or both, and
// leaves its result as one record-set entry per table. The plan is made from the stored find, the
// sort keys and the view's layout, run into a new record set, and freed with whatever its steps still
// own. Also the field text find mode shows for one request, and clearing the fields' changed marks.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/recordset.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct SummarySortKey;

// groupFlags of FindPlanStep.
inline constexpr WORD kStepSummaryLevel = 0x0001;  // its conditions or keys use summary fields

// stopCode of FindPlanStep.
inline constexpr SHORT kStepStopNormal = 0;
inline constexpr SHORT kStepStopCancelled = -999;
inline constexpr SHORT kStepStopUnread = -1;

// The pseudo field of a summary key group's leading key: the ordinal of the row's group at the next
// outer level.
inline constexpr DWORD kGroupOrdinalField = 0x55555555;

// At most this many condition groups and summary key groups in one plan.
// A find needing more is refused with this status (a message id).
inline constexpr WORD kMaxFindGroups = 20;
inline constexpr int kTooManyFindGroups = 33019;

// The longest text of one field's conditions (FindRequestFieldText).
inline constexpr WORD kMaxFindFieldText = 1024;

// A block of its own: the step, then entryCount entries, the key buffer (keyLength + 1 bytes) and the
// row buffer (the larger of 8 bytes and a composite record).
struct FindPlanStep {
  FindPlanStep* next;  // null at the end
  WORD groupFlags;     // kStepSummaryLevel
  SHORT stopCode;      // kStepStop..., set by the step's record producer
  WORD started;        // set to 1 by the row producer on its first call
  WORD resultTable;    // the table whose records (or rows, for a sort step) the step delivers
  WORD scanTable;      // the table the conditions reach deepest on the join path
  BYTE* firstRecord;   // composite records of kind 0, owned
  BYTE* secondRecord;
  WORD storedFind;     // the first step only
  HGLOBAL conditions;  // owned until handed to the record set
  ExprList* keys;      // owned until handed over
  WORD keyLength;      // EXPRSIZES(keys), 0 without keys
  WORD specialKind;    // the Find Special to run after the find, 0 none
  void* rowMarks;      // the view's row marks, for a Find Special step
  // The descriptor array in force before the plan switched to the view's saved browse descriptors,
  // null when it did not; a composite record laid out for them, owned, and its size (0: the current).
  TableDescriptor* browseDescriptors;
  BYTE* browseRecord;
  WORD browseRecordSize;
  HGLOBAL scratch;                        // the producer's scratch buffer, released with the plan
  BYTE* keyBuffer;                        // receives the sort key of each row the step delivers
  BYTE* rowBuffer;                        // receives the row item of the step's producers
  DWORD found;                            // records the step delivered
  const SummarySortKey* outerSummaryKey;  // the next outer summary level's, null for none
  WORD entryCount;                        // the document's table count
  RecordSetEntry* entries;                // in table-id order, inside the block
  WORD rowBufferSize;
};

// The entry of a table (1-based) of the step, null beyond its entries.
RecordSetEntry* GetStepEntry(FindPlanStep* step, WORD tableId);

// A zero-filled step owning both composite records, the set and the keys (its key length measured);
// null without memory (nothing taken: the caller keeps the set and the keys).
FindPlanStep* NewFindPlanStep(WORD resultTable, WORD scanTable, HGLOBAL conditions, ExprList* keys);
// Frees every step with what it still holds: the records, the scratch buffer, the keys, the browse
// record, each entry's record list and scan state, and the condition set.
void FreeFindPlan(FindPlanStep* first);

// BuildFindPlan's answer besides the plan.
inline constexpr int kPlanNothingToDo = 0;
inline constexpr int kPlanNoMemory = -1000;

// The plan of the current view's find and sort: the first step, or null with *status kPlanNothingToDo
// (no find, no sort keys and no default keys), kPlanNoMemory, or kTooManyFindGroups (message id) when
// the find needs more condition groups or summary key groups than a plan holds. The sort keys may be
// replaced by a longer list (the given one freed) and keep rows may be cleared.
FindPlanStep* BuildFindPlan(WORD storedFind, ExprList** sortKeys, BOOL* keepRows, int* status);

// What a plan needs of the view code: the summary level a summary field's sort key belongs to (0 when
// the key is dropped: the field is on no panel of the view; else 1 with the level's SummarySortKey,
// null for the first free level), and the view's fields in layout order as a key list (null none),
// which stands in for a sort when summary-level conditions need one. Until the view code installs
// its own, a view keeping summaries answers by the group the field is bound to, otherwise a field on
// a panel goes to a level of its own; the view offers no fields.
struct FindPlanViewProcs {
  SHORT (*summaryKeyOfField)(DWORD fieldId, const SummarySortKey** key);
  ExprList* (*viewFieldKeys)();
};
// Answers the previous ones (null for the stand-in); null installs the stand-in.
const FindPlanViewProcs* SetFindPlanViewProcs(const FindPlanViewProcs* procs);

// Clears the changed mark of every field of every table of the current document, of its calculated
// fields and of its pseudo-table.
void ClearFieldChangeMarks();

// The text of one field's conditions in one request, as find mode shows it in the field: " & "
// before a condition linked by and, ", " before one linked by or, at most kMaxFindFieldText
// characters, in a new block of the document's pool (null when there are none). 0, or -1 without
// memory.
int FindRequestFieldText(HGLOBAL conditions, WORD column, WORD fieldNumber, WORD tableId, LPSTR* out);
