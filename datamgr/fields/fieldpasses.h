// The per-kind steps of the field-reference passes over a document's own records: table fields with
// their options, the variables and the joins. The pass state (referencepass.h) says which pass runs
// and against which other data set.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// A table id through the running pass 1: 0xAAAA stays, a table the other data set gives a new id
// takes it, any other id (a table that goes, or none) becomes 0xAAAA. Without another data set the
// id stands.
WORD MapTableThroughPass(WORD tableId);
// The id a field has through the running pass 1; 0xAAAAAAAA when its table or the field goes.
DWORD FollowFieldThroughPass(DWORD id);
// Remaps a held formula's references through the running pass and works its result out again; 1
// while it names a usable field (also for no formula).
WORD RemapHeldFormula(FormulaRecordHead* formula);
// The formula held by a formula default (kinds 6 and 9), null for any other default.
FormulaRecordHead* DefaultFormula(const FieldDescriptor* field);
FormulaRecordHead* ValidationFormula(const FieldDescriptor* field);

void RemapTableFieldPass(DocumentData* document, WORD pass);
void RemapVariablePass(DocumentData* document, WORD pass);
// The marking pass of the joins marks every paired field a join field (kMarkJoinField), the fields
// of a one-pair join its single key, and through MarkJoinFormulaFields the fields a calculated join
// field reads.
void RemapJoinPass(DocumentData* document, WORD pass);

struct JoinFormulaMarks {
  const DocumentData* document;
  WORD depth;  // calculated fields walked into so far
};
// The field visitor of EXPRFINDFLD (context: a JoinFormulaMarks): marks the referenced field a join
// field and walks the formula of a referenced calculated field or summary key in turn. 0.
SHORT MarkJoinFormulaFields(BYTE* reference, ExprContext context);
