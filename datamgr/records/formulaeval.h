// Evaluating formulas for composite records: the field values the formula library asks for while it
// evaluates (through LocateFieldValue, or from a find's record buffers), a formula's value for a
// record or for one table's record image, the running summaries of related records, the sequence
// number of plan steps and the cache of calculated values that a find run keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "wintypes.h"

// A table's field by number (1 to its count), null outside: the descriptor a formula's fetch finds
// without the accessors' turns for variables at every reference.
inline FieldDescriptor* TableFieldOf(const TableDescriptor* t, WORD number) {
  return t && t->fields && number >= 1 && number <= t->fieldCount ? &t->fields[number - 1] : nullptr;
}

// The library's FieldValueProc over a FormulaContext (in single-table mode the ids are the context
// table's indexes): the value a field has for the context's record, blank when it has none. 0.
SHORT FetchFormulaFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);

// The formula's value for the composite record into out (size bytes, cleared first; a text cut to fit
// and kept zero-terminated; a memo as the 16-bit number of a new global block, memohandles.h): 1, or 0
// when it fails (a circular formula, one with a summary area, an evaluation error, no memory).
int EvaluateFormula(const FormulaRecord* formula, BYTE* record, BYTE* out, WORD size);
// The same for the current document d the caller holds, a call inside the records library only.
[[gnu::visibility("hidden")]] int EvaluateDocumentFormula(const FormulaRecord* formula, DocumentData* d,
                                                          BYTE* record, BYTE* out, WORD size);

// Whether length bytes at a and at b are the same, eight at a time: a formula's code and a value are
// short, and the hot paths compare them at every record.
inline bool SameBytes(const BYTE* a, const BYTE* b, std::size_t length) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  if (length < kWord) return std::memcmp(a, b, length) == 0;
  const auto same = [&](std::size_t at) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + at, kWord);
    std::memcpy(&y, b + at, kWord);
    return x == y;
  };
  // The last word overlaps the one before it where the length is no multiple of eight.
  for (std::size_t at = 0; at + kWord < length; at += kWord)
    if (!same(at)) return false;
  return same(length - kWord);
}

// The field's descriptor: a field of one of the document's tables is found without the accessor's
// turns for variables and the calculated fields, which the hot paths ask for at every record.
inline const FieldDescriptor* DescribeField(const DocumentData* d, DWORD id) {
  const WORD table = FieldTable(id);
  if (!d || !d->tables || table < 1 || table > d->tableCount) return GetFieldDescriptor(d, id);
  return TableFieldOf(&d->tables[table - 1], FieldNumber(id));
}

// The library's plan of a formula's running summaries, kept by its user (a summary binding) with the
// code bytes it was made from, so that an accumulation does not have the library compare the code.
struct KeptSummaryPlan {
  ExprSummaryPlan* plan = nullptr;
  std::vector<BYTE> code;  // the bytes the plan was made from
};
// The formula's code planned afresh into the holder; null when it gets no plan.
[[gnu::visibility("hidden"), gnu::noinline]] KeptSummaryPlan* PlanFormulaSummaries(
    KeptSummaryPlan** kept, const FormulaRecord* formula);
// Adds the record to the formula's running summaries in area as EXPRSUMINC does, its values from
// fields. The kept plan serves while the formula's code holds the bytes it was made from; code
// compiled again in place, or another formula in its stead, is planned again first (code that gets no
// plan goes through EXPRSUMINC). The library's status. Inline: every record's feeding asks for each
// of its summaries.
inline SHORT AccumulateFormulaSummaries(KeptSummaryPlan** kept, const FormulaRecord* formula, LPVOID area,
                                        FieldValueProc fields, ExprContext context) {
  const BYTE* code = FormulaCodeOf(formula);
  KeptSummaryPlan* k = *kept;
  if (!k || k->code.size() > formula->codeLength || !SameBytes(k->code.data(), code, k->code.size()))
    k = PlanFormulaSummaries(kept, formula);
  return k ? ExprAccumulatePlan(k->plan, fields, area, context) : EXPRSUMINC(code, fields, area, context);
}
// Frees the kept plan, if any, and nulls the holder.
[[gnu::visibility("hidden")]] void FreeKeptSummaryPlan(KeptSummaryPlan** kept);

// A record's values of one table's fields, as the feeding of its summaries asks for them: the
// table's record buffer is read in place while it holds the record's slice, which every fetch checks,
// without the record being found again for each value. A fetch of anything else takes
// FetchFormulaFieldValue's way.
struct TableValueContext {
  FormulaContext base;  // first: the whole way reads the context as a FormulaContext
  TableDescriptor* table;
  const BYTE* slice;
  WORD tableId;
  // The number read in place last, which the record's next summary of the same field takes again.
  DWORD keptField = 0;
  WORD keptBlank = 1;
  double keptNumber = 0;
};
// Points the context (of the current document, kDocumentReferences) at the record's values of the
// table (1 to the document's count; 0 none): its slice, null for none, and its fields read in place
// unless the view has an edit buffer (editing), whose pending values come first, or the record has no
// row of the table read yet. Inline: the feeding sets it for every record.
inline void SetTableValues(TableValueContext* c, WORD tableId, bool editing) {
  const DocumentData* d = c->base.document;
  c->table = nullptr;
  c->slice = nullptr;
  c->tableId = 0;
  c->keptField = 0;
  if (!d || !c->base.record || !d->tables || tableId < 1 || tableId > d->tableCount) return;
  c->slice = DocumentTableSlice(c->base.record, d, tableId);
  TableDescriptor* t = &d->tables[tableId - 1];
  if (editing || !t->workRecord || t->sliceLength < 1 || c->slice[0] != kSlicePresent) return;
  c->table = t;
  c->tableId = tableId;
}
// The FieldValueProc over a TableValueContext: the same values, blanks and statuses as
// FetchFormulaFieldValue.
SHORT FetchTableFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);
// Frees the kept plan, if any, and nulls the holder.
[[gnu::visibility("hidden")]] void FreeKeptSummaryPlan(KeptSummaryPlan** kept);

// Loads every field the formula refers to for the record (joined slices read, nested calculated
// values evaluated), so that the evaluation itself only copies values.
void PrepareFormulaFields(const FormulaRecord* formula, BYTE* record);

// Where a table record image's values come from while EvaluateOnTableRecord runs: the image's own
// fields and the calculated values evaluated for it, unless a caller installs another procedure (null:
// that one again).
using TableRecordValueProc = FieldValueProc;
void SetTableRecordValueProc(TableRecordValueProc procedure);
// The image, the value-only flag and the document EvaluateOnTableRecord runs on (for that procedure).
struct TableRecordEvaluation {
  const BYTE* image;
  WORD valueOnly;  // the image is the value slot of the one field the formula reads
  DocumentData* document;
};
const TableRecordEvaluation* GetTableRecordEvaluation();
// The formula's value for one table's record image (no composite record: join keys); size must be the
// formula's result length. 1, or 0 on failure.
int EvaluateOnTableRecord(const FormulaRecord* formula, const BYTE* image, WORD valueOnly,
                          DocumentData* document, BYTE* out, WORD size);
// A key list's key for one table's record image, its values found as EvaluateOnTableRecord finds a
// formula's: 0 with *key in the library's memory (valid until its next call), or the library's status.
SHORT EvaluateKeysOnTableRecord(const ExprList* keys, const BYTE* image, DocumentData* document, BYTE** key);

struct RecordBufferList;
// The find engine's record pass: the record buffers of its tables, the scan's memo buffer (kept
// between records, grown when a memo is longer; FreeFindMemoBuffer releases it) and the current
// record's position, which the driver's memo read is given.
struct ScanValueContext {
  DocumentData* document;
  RecordBufferList* buffers;
  BYTE* memoBuffer;
  DWORD memoRoom;
  DWORD position = 0;
  // The first memo that could not be read while evaluating: the library only learns that the field
  // failed, the scan ends the find with this.
  SHORT memoFailure = 0;
};
// The FieldValueProc of record passes over a ScanValueContext: 0, or an evaluation error of a nested
// calculated field (a memo read's failure is kept in the context). A memo's text is read into the
// memo buffer, so it stays valid until the next memo read over the same context.
SHORT FetchScanFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);

// The related-record walk's visitor: while the visited table is the walk's target, the context's
// record is added to the running summaries of the formula (data: SummaryFormulaContext). 1.
int AccumulateJoinSummary(BYTE* record, BYTE* next, WORD tableId, void* data);
// A calculated field that summarises related records: the records of the target table related to the
// record below the start table are added to the formula's running summaries, then the formula is
// evaluated for the record into out (a flag byte, blank 0x80 on failure or for a memo result, then
// the field's value size). 1, or 0 when the formula failed.
int EvaluateJoinSummaryField(DWORD fieldId, BYTE* record, WORD startTable, WORD targetTable, BYTE* out);

// The sequence parameter: a program-wide counter only the plan-step row producer changes.
DWORD GetSequenceParameter();
void SetSequenceParameter(DWORD value);
// The record counter formulas read through the sequence parameter starts again at 0 (a table read
// afresh).
void ResetRecordCounter();

// A find run's own calculated-value cache (pool 0: none). The run sets it, and reads the root back
// when it ends.
void SetFindRunCache(WORD pool, LPVOID root);
WORD GetFindRunCachePool();
LPVOID GetFindRunCacheRoot();
