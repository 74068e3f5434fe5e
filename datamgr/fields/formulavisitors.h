// Visitors over a formula's field references (EXPRFINDFLD), and the field queries built on them.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct FormulaTableContext {
  const DocumentData* document;
  WORD table;  // the one table met so far, 0 none
};
// Keeps the single table of the references (a calculated field counts with its formula's table); a
// reference to pseudo-table 32766 or to a second table clears the answer and stops the walk.
SHORT FormulaTableVisitor(BYTE* reference, ExprContext context);
// The one table the formula's fields belong to (outside summary function calls), else 0.
WORD GetFormulaTable(const DocumentData* document, FormulaCode* code);

struct FieldUseContext {
  const DocumentData* document;
  DWORD fieldId;
  WORD depth;
};
// -1 when the reference is the context's field, following calculated fields into their formulas.
SHORT FormulaUsesField(BYTE* reference, ExprContext context);
// Replaces each reference's field id by the field's driver field number (table part 0).
SHORT ToDriverFieldNumbers(BYTE* reference, ExprContext context);

// The one table of the references a walk met, for refusing a sort or find over fields of several
// tables: the caller sets it to 0 before the walk; after it 0 means no field, -1 fields of several
// tables (which stays), else that table. The visitor never stops the walk.
extern SHORT SingleTableOfFields;
SHORT CollectSingleTableCallback(BYTE* reference, ExprContext context);
// The field id of the last reference a walk met (the caller sets kNoFieldSeen before it); the
// visitor never stops the walk.
inline constexpr DWORD kNoFieldSeen = 0xAAAAAAAA;
extern DWORD LastFieldIdSeen;
SHORT NoteFieldIdCallback(BYTE* reference, ExprContext context);

// The variable (entry number, 32765) that refers to the field from the view and panel, else
// 0xAAAAAAAA.
DWORD FindFieldReference(const DocumentData* document, WORD number, WORD tableId, WORD viewNumber, WORD panel,
                         DWORD objectId);
// Marks changed every field of the table and of the tables below it on the current view's join
// path, and the calculated fields that hold summaries of the simple kind.
void MarkJoinedFieldsChanged(WORD tableId);
