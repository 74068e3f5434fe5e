// Field formulas as other parts use them: a calculated field's formula compiled over the one table it
// reads (its calculated references expanded in place), the text of a field's formula, the pairs of
// fields a join links, and the numbering of a formula's fields.
#pragma once

#include "datamgr/fields/formulas.h"
#include "wintypes.h"

// The field's formula compiled in the reference mode (kDocumentReferences or kSingleTableMode over
// the field's table); a calculated field's references to other calculated fields are expanded to
// their formulas in brackets first. A new record of the document's pool, null on any failure (an
// unknown field, a formula over two tables, an expansion longer than the library's name buffer).
FormulaRecord* CompileFieldExpression(DocumentData* d, DWORD fieldId, WORD mode);
