// Running a find plan into a new record set step by step: each step fills one record-set entry per
// table in its own block, and only a step that succeeded is moved into the set, so that the next step
// starts from what the one before found and sorted. A step finds through the find driver, sorts the
// rows the view shows, or takes them over as they are.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct FindPlanStep;
struct RecordSet;
struct RecordSetEntry;

// Status of a run besides the steps' own.
inline constexpr int kRunPlanNoRecords = 33008;  // a step found no record; the set is not installed
inline constexpr int kRunPlanCancelled = -999;

// Runs every step into the set under the progress window, the view's flag word saying a find runs:
// 0, kRunPlanNoRecords, or the first failing step's status (the run stops there).
int RunFindPlan(RecordSet* set, FindPlanStep* plan, BOOL keepRows);

// Runs one step into its own entries: 0, or an error, or the stop code of its row producer.
// continuation: the rows the view shows are the step's input.
int RunFindPlanStep(FindPlanStep* step, BOOL continuation);

// The row the plan steps' row producers keep between their calls (the walk's previous row), taken
// once from the producers' row pool (4096-byte blocks) that a summary-level step makes and the end of
// the plan destroys, at least size bytes; null while there is no pool or without memory (the producer
// keeps its own).
BYTE* StepProducerRow(WORD size);

// Finds the next records of an open list through the scan state the find driver left in the entry,
// appending their items (itemSize bytes each) to the entry's list: 0 when more may follow, 1000
// (kScanDone) when the scan has ended or the entry has none, or an error.
SHORT ContinueEntryScan(RecordSetEntry* entry, WORD tableId, WORD itemSize);
