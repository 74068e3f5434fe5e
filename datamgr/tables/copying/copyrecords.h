// Copying records into a table of a document: every record of a table (or those of a view's table in
// its record set and joins) through a field map, and single records between tables of one layout,
// also into the tables of a view's copy context.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/tables/copying/copyplan.h"
#include "wintypes.h"

// What a copy needs of the windows above the data side; the view side installs its own at start-up.
// Without them nothing is shown: the painting mark of the current view is set and cleared alone.
struct CopyViewHooks {
  void (*showHourglass)(BOOL show);
  // FALSE suspends the painting of the current view, TRUE resumes it.
  void (*setViewRedraw)(BOOL resume);
  // Lets the system breathe between records.
  void (*idle)();
};
void SetCopyViewHooks(const CopyViewHooks* hooks);

// The progress of a long data-side operation, in the form the index build reports it: called each
// time the copy reaches another record with the records reached and the count (0 unknown); FALSE
// cancels.
using CopyProgress = BOOL (*)(DWORD done, DWORD total);
// Answers the one installed before.
CopyProgress SetCopyProgress(CopyProgress progress);

// Copies the records of source table sourceTable into targetTable through the map. With wholeTable
// and readTable == sourceTable every record of the table in record order, else each record of
// readTable in the view's record set and joins. interactive (only with wholeTable): the target is the
// view's main table while copying, and unconvertible records and duplicate keys are asked about (Stop,
// Skip, Skip All); without it duplicates are announced once and unconvertible records are added as
// built and counted in one message at the end. Nonzero when every record was copied or skipped as
// the user chose; 0 when stopped, cancelled or on a failure (reported).
int CopyTableRecords(DocumentData* target, WORD targetTable, DocumentData* source, WORD sourceTable,
                     WORD readTable, BOOL wholeTable, BOOL interactive, const FieldMap& map);

// The entries of a map that copies each field of the source table into the field of the target
// table of its name and type (fields without such a partner are left out). 0, or -1000 without
// memory (not shown).
int MapFieldsByName(const DocumentData* source, WORD sourceTable, const DocumentData* target,
                    WORD targetTable, std::vector<FieldPair>* entries);

// Writes the serial-number sequences the table's fields ask for and clears their default-value change
// marks: 1 when every field's options could be kept.
int PrepareTableFieldOptions(DocumentData* document, WORD tableId);

// The copy context of the current view: the tables a view's records are copied into, switched in for
// the document's own while the copy runs.
struct CopyContext {
  WORD tableId;             // the view's table whose records are copied
  TableDescriptor* tables;  // the copy's tables, in the document's order
  WORD tableCount;
  BYTE* savedRecord;       // the view's record when the copy began
  BYTE* translatedRecord;  // that record in the copy's tables, once made (a global block)
  WORD recordSize;         // of a composite record over the copy's tables
  // While entered: the document's own tables.
  TableDescriptor* ownTables;
  WORD ownTableCount;
  BOOL entered;
};
// Installs the current view's copy context (null: none); answers the previous one.
CopyContext* SetViewCopyContext(CopyContext* context);
CopyContext* GetViewCopyContext();
// Switches the current document to the context's tables and back.
void EnterCopyContext(CopyContext* context);
void LeaveCopyContext(CopyContext* context);

// Copies the source image of record r of table t into the target image and inserts it with an id of
// its own, then copies its memo and picture values (same field index in both tables). 0 or the first
// driver status.
SHORT InsertRecordCopy(WORD tableId, TableDescriptor* source, BYTE* sourceImage, BYTE* record,
                       TableDescriptor* target, BYTE* targetImage);

// Copies the records of table t in the current view's record set (rows marked in the view left out)
// into the copy context's table: 0 or the first status; 0 at once without a copy context.
SHORT CopyRecordListIntoTable(WORD tableId);
