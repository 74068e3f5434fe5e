// Restructuring a built-in table ("AlterTable"): a change of names only is written into the header
// in place; any other change builds a new table beside the old one, copies and converts every
// record (deleted ones stay deleted), carries the companion settings over and puts the new file in
// the old one's place, keeping the old memo file. The old table stays as it was until the new one
// is complete.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

// The conversion code for a value of the old type carried into the new type (255: none).
WORD ConversionKind(WORD oldType, WORD newType);

// What the last full restructure could not carry over: values the new field could not hold were left
// blank. The caller tells the user.
struct RestructureReport {
  DWORD valuesNotFitting;
  SHORT firstField;   // new field index of the first such value, -1 for none
  DWORD firstRecord;  // its record number
};
const RestructureReport& GetLastRestructureReport();

// "AlterTable": change entries in the 51-byte layout, the field-number word at 39 naming the
// existing field (-1 for a new one), type -1 deleting it. kUnsupportedFields, kEngineInUse,
// kEngineNoPermission, kNoSuchFieldToDelete, kNoFieldsLeft, kOutOfMemory, kEngineFileError,
// kRenameIntoPlaceFailed, and the statuses of create, read, write and conversion; on success the table is
// open under its old name with the new structure.
SHORT AlterTable(OpenTableRecord* table, WORD count, const BYTE* changes);
// The names-only case: kEngineInUse, kHeaderRewriteFailed, kOutOfMemory.
SHORT RenameFieldsInPlace(OpenTableRecord* table, WORD count, const BYTE* changes);

SHORT BuiltinAlterTable(OpenTableHead* table, WORD count, const BYTE* changes);
