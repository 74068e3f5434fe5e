// The fields a pass over one table decodes: only those its sort keys and conditions read, when
// nothing else of the record is read during the pass.
#pragma once

#include <vector>

#include "datamgr/driverapi.h"
#include "datamgr/finds/recordproducers.h"
#include "wintypes.h"

// The field list a pass hands to the driver's reads, kept while the pass runs.
struct PassFieldList {
  std::vector<WORD> numbers;  // the driver's field numbers
  ReadFieldList list{};
};

// Declares a row producer that reads no more of a record than its id (the view's rows of a find):
// only passes that deliver to such a producer decode part of their records.
void DeclareIdOnlyRowProducer(FoundRecordProc producer);

// Points the scan's reads at the stored fields of its table that its keys and conditions use (a
// locked set in scan->conditions, else scan->conditionSet). The scan keeps reading whole records when
// anything else may read them: a row producer not declared above, or none (the records themselves are
// delivered), a target set, joined tables, or a reference to another table, a calculated field or a
// field with a formula.
void LimitPassFields(ProducerScan* scan, PassFieldList* fields);

// Points the list at the stored fields of the table that the key list reads: true, or false when
// the records must be read whole (a reference to another table, a calculated field or a field with a
// formula).
bool LimitKeyFields(const DocumentData* document, WORD tableId, const ExprList* keys, PassFieldList* fields);
