// Renumbering tables and fields across a document: every reference to a table or field id held by
// the document follows its table or field, and references to what vanished are dropped.
//
// The other data set of pass 1 carries the renumbering: each table descriptor's tableId is the
// table's id after the change (0: it goes), each field descriptor's linkedField the field's id after
// the change (0: it goes).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Runs pass 1 (remap through other) or pass 2 (prune against the document's own fields) with the
// document current, the previous current document restored afterwards. Pass 2 answers the status
// of the views' step, pass 1 0.
int RemapDocumentFieldIds(DocumentData* document, const DocumentData* other, WORD pass);
// Takes the tables that are not open out of the document: the open tables close the gaps in their
// order, the calculated fields and pseudo-table 32766 keep their ids, then both passes run with the
// compaction between them. The views' status of pass 2.
int RemoveDocumentTables(DocumentData* document);
// Works the calculated fields' results, case rules and calculation order out again.
void RecompileCalculatedFields(DocumentData* document);

// The active view state's part of both passes: the key list of its current find and its table ids.
// The record sets install theirs at start-up (InstallRecordSetServices); until then no view state is
// active and there is nothing to follow. Answers the previous one (null for none).
using ActiveViewStatePass = void (*)(WORD pass);
ActiveViewStatePass SetActiveViewStatePass(ActiveViewStatePass pass);
