// The value of any field for a composite record of the current view: a table field from the view's
// pending edit, the table's current-record buffer (refilled from the record set's row cache or read
// by record id), a variable from its pseudo-table, a calculated field or summary key evaluated into
// the calculated fields' buffer through the view's cache of calculated values.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// Room for the largest value slot (flag byte and value).
inline constexpr WORD kFieldValueRoom = 1024;

// The field's value slot (flag byte, bit 7 blank; then the value) for the record; null when the field
// has no value for it (no such field, no record of its table, a circular formula). The slot lives in
// a shared buffer until the next request for its table or for any calculated field.
BYTE* LocateFieldValue(DWORD fieldId, BYTE* record);
// LocateFieldValue for a field whose descriptor (of the current document d) the caller has at hand:
// a formula's fetches ask for one per reference.
BYTE* LocateDescribedFieldValue(DocumentData* d, const FieldDescriptor* f, DWORD fieldId, BYTE* record);
// The same for a field of a table of the document (t its descriptor, or the pseudo-table's): a call
// inside the records library only, for the evaluation's fetches.
// Aligned to a cache line, so that its speed does not depend on where other code moves it.
[[gnu::visibility("hidden"), gnu::aligned(64)]] BYTE* LocateTableFieldValue(DocumentData* d,
                                                                            TableDescriptor* t,
                                                                            const FieldDescriptor* f,
                                                                            WORD tableId, BYTE* record);

// The table the expression belongs to: of the tables its references reach (through calculated fields
// too), the deepest on the view's join tree; the view's main table when it reaches none.
WORD GetExpressionTable(const FormulaCode* code);
// The table a summary calculated field's values are kept for: the join parent (toward the view's
// main table) of the table its summary is taken over, or the main table.
WORD GetSummaryKeyTable(const FieldDescriptor* field);

// 1 when the field carries the changed mark and its value for the record is affected by the view's
// pending edit, else 0.
int IsFieldChanged(DWORD fieldId, BYTE* record);

// How many formulas LocateFieldValue evaluated since the start (the cache's tests count them).
DWORD GetCalcEvaluationCount();

// --- Queries built on field values ------------------------------------------------------------------

// Evaluates every expression of the list for the record (the context table given) into one key and
// copies keyLength bytes of it to out: 1, or 0 when an expression fails (out then holds blank parts).
int EvaluateKeyForRecord(const ExprList* list, BYTE* record, BYTE* out, WORD keyLength, WORD tableId);
// 0 when the first length bytes of the two global blocks are equal, else the non-zero result of the
// first 32,768-byte piece that differs (1 when a block cannot be locked).
int CompareGlobalBlocks(HGLOBAL a, HGLOBAL b, DWORD length);
// EXPRFINDFLD visitor over a WORD panel (its context): the panel whose summaries alone the formula
// depends on, or 0 (the walk stopped with -1) when it depends on anything else.
SHORT SummaryPanelVisitor(BYTE* reference, ExprContext context);

// A field object's data as GetObjectFieldText reads it: its flag byte, the field id, the format word.
inline constexpr BYTE kObjectShowsMemo = 0x04;
inline constexpr WORD kObjectFormatMask = 0x7FFF;
struct FieldObjectData {
  BYTE flags;
  DWORD fieldId;
  WORD format;  // bits 0-14 the display format
};
inline constexpr int kObjectTextRoom = 256;
// The memo or picture value of an object that shows one (the text stays empty), else 0 with the
// display text (at most 255 characters) in text; a null record gives 0 and empty text.
HGLOBAL GetObjectFieldText(const FieldObjectData* object, BYTE** record, LPSTR text, WORD useFormat);
