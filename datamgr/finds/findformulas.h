// A table's find conditions written as one formula over that table, for drivers that evaluate
// expressions themselves; and a search for an operation code in compiled formula code.
//
// The formula of CompileGeneratedFormula refers to the table's fields in single-table form: each
// reference's field id has table word 0 and, in its low word, the field's 0-based index in the
// table (FindCondition::fieldIndex, MakeFieldId(0, fieldIndex)). It evaluates over a record of the
// table with EXPREVAL / EXPREVALS and any FieldValueProc that maps (0, index) to the record's value
// of that field, as FetchFormulaFieldValue does in kSingleTableMode and as a driver's field callback
// does over its own record.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct DocumentData;

// Text and code buffers start at this size, grow by it, and give up before reaching the limit.
inline constexpr DWORD kFindFormulaBufferStep = 1024;
inline constexpr DWORD kFindFormulaBufferLimit = 65536;

// Failures of the text writers: no room left, and a field whose name cannot be written.
inline constexpr SHORT kFormulaTextNoRoom = -2000;
inline constexpr SHORT kFormulaTextNoFieldName = -1;

// The table's conditions from first (in the locked set) as one compiled ascending expression in a
// new list (free with EXPRDELS), its references made local to the table; with oneRequest only the
// request that first belongs to. The library keeps one case rule for a whole formula: it is set from
// the conditions' case flags, and text comparisons that disagree on case give no formula. Null as
// well when the conditions cannot be written as a formula (an inactive condition, a type without a
// formula form, a field of another table), the formula does not compile, or memory runs out; nothing
// stays allocated then. The document is the current one unless one is given.
ExprList* CompileGeneratedFormula(BYTE* set, const FindCondition* first, WORD tableId, BOOL oneRequest,
                                  DocumentData* document = nullptr);

// Writes the requests from first as formula text at *cursor, within *room bytes (one kept for the
// closing zero); both move on past what was written. 0, kFormulaTextNoRoom, or a condition's
// failure. The document is the current one unless one is given.
SHORT BuildRequestFormulaText(BYTE* set, const FindCondition* first, LPSTR* cursor, DWORD* room,
                              BOOL oneRequest, DocumentData* document = nullptr);

// Writes one condition as formula text at *cursor within *room bytes (no zero written). A blank
// operand is written as the test for a blank field it comes to (Isblank), since the library's empty
// text is no blank; formulas are written in parentheses. 0,
// kFormulaTextNoRoom, kFormulaTextNoFieldName, the type less one for a type without a formula form
// (inactive, or past the last), kConditionSetDamaged for an "if" condition without its formula, or
// the library's failure writing an operand's formula.
SHORT ConditionToFormulaText(BYTE* set, const FindCondition* condition, LPSTR* cursor, DWORD* room,
                             DocumentData* document = nullptr);

// The address just behind the first instruction of the operation code in code (its operands, or
// the next instruction); null when the code's end comes first. Searching for the end itself is null.
const FormulaCode* FindFormulaOperation(const FormulaCode* code, BYTE operation);

// What MakeRefsTableLocal works over: the table whose references become local, and the mark set
// when a reference to any other field is met.
struct LocalRefsContext {
  WORD tableId;
  BOOL foreign;
};
// The EXPRFINDFLD visitor (context: a LocalRefsContext): a reference to the table becomes (0, field
// number less one); any other reference sets the mark. 0, so the walk goes on.
SHORT MakeRefsTableLocal(BYTE* reference, ExprContext context);
