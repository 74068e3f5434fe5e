// Applying a find and a sort to the current view: every change of the records a view shows (running
// a stored find, sorting, re-sorting the rows found, re-applying after a change, showing all records)
// plans the work, runs it into a new record set and installs that set only when every step
// succeeded. On failure the view keeps its old set, row marks and panel context, and the user sees
// at most one message.
#pragma once

#include "datamgr/finds/findplans.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct RecordSet;

// storedFind of FindSortRequest besides a find's number.
inline constexpr SHORT kRequestNoFind = 0;
inline constexpr SHORT kRequestCurrentFind = -1;

// flags of FindSortRequest.
inline constexpr WORD kRequestRefresh = 0x0001;   // re-apply for the view as a whole, its row marks kept
inline constexpr WORD kRequestKeepRows = 0x0002;  // sort the rows shown now instead of finding again
inline constexpr WORD kRequestQuiet = 0x8000;     // report no failure

struct FindSortRequest {
  SHORT storedFind;           // n >= 1 the document's stored find n, or kRequest...
  ExprList* sortKeys;         // the caller's; the operation works on a copy. Null: none
  WORD flags;                 // kRequest...
  const BYTE* includeTables;  // one byte per table (id - 1): nonzero takes the table part, or null
};

// Results besides the engine's and drivers' codes.
inline constexpr int kFindSortDone = 0;
inline constexpr int kFindSortNoMemory = 32800;
inline constexpr int kFindSortNoRecords = 33008;  // not reported: the callers ask whether to find again
inline constexpr int kFindSortCancelled = -999;   // never reported

int ApplyFindAndSort(FindSortRequest request);

// The view shows all its records again: no record set; the main table's cached record count is
// counted again (-1 when counting fails).
void ShowAllRecords(BOOL refresh);

// Runs a plan into the record set: 0, or the first failing step's status (kFindSortNoRecords when a
// step found nothing). Runs the plans' routine unless a test installed its own (null: the plans').
using RunFindPlanProc = int (*)(RecordSet* set, FindPlanStep* plan, BOOL keepRows);
RunFindPlanProc SetRunFindPlanProc(RunFindPlanProc proc);
