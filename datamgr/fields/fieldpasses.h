// The per-kind steps of the field-reference passes over a document's own records: table fields with
// their options, the variables and the joins. The pass state (referencepass.h) says which pass runs
// and against which other data set.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// A table id through the running pass 1: 0xAAAA stays, a table the other data set gives a new id
// takes it, any other id (a table that goes, or none) becomes 0xAAAA. Without another data set the
// id stands.
WORD MapTableThroughPass(WORD tableId);
// The formula held by a formula default (kinds 6 and 9), null for any other default.
FormulaRecordHead* DefaultFormula(const FieldDescriptor* field);
FormulaRecordHead* ValidationFormula(const FieldDescriptor* field);

void RemapTableFieldPass(DocumentData* document, WORD pass);
void RemapVariablePass(DocumentData* document, WORD pass);
void RemapJoinPass(DocumentData* document, WORD pass);
