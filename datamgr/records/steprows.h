// The row producer of plan steps that work on the rows a view already has (a summary-level sort, a
// re-sort of the rows shown): it walks the step's composite record through the view's rows in nested
// order and hands a sort one row item and its key per call. It also keeps the sequence number that
// formulas read, which numbers the groups of rows, so that a key built on it keeps a group together.
#pragma once

#include "wintypes.h"

struct ExprList;
struct FindPlanStep;

// A RecordProducer over a FindPlanStep: 0 with the next row (its key in the step's key buffer, the
// item in its row buffer), 1 at the end. The step's stop code tells why it ended: kStepStopNormal,
// kStepStopCancelled (the progress window's Cancel) or kStepStopUnread (a row could not be copied
// into the browse layout).
SHORT ProduceStepRow(void* step, const BYTE** key, const BYTE** row);

// Evaluates the key list over the composite record of the current document and copies length bytes
// of the key into buffer: 1.
int ComputeRecordKey(const ExprList* keys, BYTE* record, BYTE* buffer, WORD length);

// Adds one to the sequence number of plan steps.
void RaiseSequenceNumber();
