/*
 * Takes one use of every wanted table's row of a record and gives back on destruction exactly the
 * uses that succeeded, so the counts stay balanced.
 */
#include "winmgr/objects/heldrows.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/viewstate.h"

HeldRecordRows::HeldRecordRows(const BYTE* record, WORD table) : record_(record) {
  const ViewState* state = GetCurrentViewState();
  if (!record || !state || state->directRead) return;
  const DocumentData* d = GetCurrentDocumentData();
  // Tables count from 1; with table 0 and no document, nothing is held.
  const WORD first = table ? table : 1;
  const WORD last = table ? table : (d ? d->tableCount : 0);
  for (WORD t = first; t <= last; ++t)
    if (AdjustRowUseCount(record, t, 1) != 0) held_.push_back(t);
}

HeldRecordRows::~HeldRecordRows() {
  for (WORD t : held_) AdjustRowUseCount(record_, t, -1);
}
