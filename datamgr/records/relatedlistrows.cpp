/*
 * Refuses every insertion with one fixed status, using none of its arguments.
 */
#include "datamgr/records/relatedlistrows.h"

#include "datamgr/enginestatus.h"

SHORT InsertRelatedListRow(const BYTE*, WORD, RecordSet*) {
  return kEngineMissingEntry;
}
