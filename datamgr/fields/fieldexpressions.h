// Field formulas as other parts use them: a calculated field's formula compiled over the one table it
// reads (its calculated references expanded in place), the text of a field's formula, the pairs of
// fields and their links, and the numbering of an expression list's fields.
#pragma once

#include "datamgr/fields/formulas.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// The field's formula compiled in the reference mode. In kSingleTableMode a calculated field or
// summary key is written out over its home table, every calculated field it uses standing in
// brackets as its own formula, and compiled by field index there; any other field (or mode) compiles
// as a reference to itself, by index over its own table in kSingleTableMode. A new record of the
// document's pool, null on any failure: an unknown field, a formula over several tables or a variable,
// a reference to another table, a circular formula, an expansion that does not fit a reference.
FormulaRecord* CompileFieldExpression(DocumentData* d, DWORD fieldId, WORD mode);

// The one table all the formula's references belong to, through the calculated fields it uses; 0
// for several tables, a variable, a summary, a circular formula or none.
WORD FormulaHomeTable(const DocumentData* d, const FormulaRecord* formula);

// The display callback CompileFieldExpression writes with (context: a FormulaContext in document
// mode): a table field's reference quoted as syntax needs, a calculated field or summary key as "("
// its own formula expanded the same way ")". 0, or EXPR_ERR_NOROOM when the expansion does not fit
// the library's reference buffer (kReferenceTextRoom bytes with the zero), EXPR_ERR_MALFORMED for
// a missing or circular formula.
SHORT ExpandCalcFieldName(DWORD fieldId, LPSTR text, ExprContext context);

// The text of the field's formula with table as the context table, in document mode: a heap block
// to free with FreeFormulaText, null when the field has no formula or the text cannot be made.
LPSTR FieldFormulaText(DocumentData* d, DWORD fieldId, WORD table);

// One pair entry for every field of the document's tables, table by table in field order: (1, the
// linked-field word, the field id) for a field whose word is set, else (0, kNoFieldId, the field
// id). 0 with the array (AllocFieldPairArray's layout; null for no fields) and its count, or -1000.
int LinkedFieldPairs(const DocumentData* d, LPVOID* pairs, WORD* count);

// Numbers the fields the list's expressions use 1, 2, 3 ... in their linked-field words (a summary
// key its entry's), in order of first use, after clearing every field's word. 0.
int NumberExpressionFields(DocumentData* d, ExprList* list);
