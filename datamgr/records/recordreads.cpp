#include "datamgr/records/recordreads.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/summarykeys.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/pendingvalues.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/errreport.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
// Nested calculated fields deeper than this are taken for a circle the dependency pass did not mark.
constexpr int kDeepestNesting = 64;

DWORD g_evaluations = 0;
int g_nesting = 0;

bool IsCalculatedTable(WORD table) {
  return table == kCalcTableId || table == kVariableTableId;
}

WORD MainTable() {
  const ViewState* state = GetCurrentViewState();
  return state ? GetViewRootTable(state) : WORD{0};
}

// Whether ancestor lies on the join path from the table (itself excluded) toward the main table.
bool OnPathTowardMain(WORD main, WORD ancestor, WORD table) {
  const DocumentData* d = GetCurrentDocumentData();
  WORD t = table;
  for (WORD steps = 0; d && t != main && steps < d->tableCount; ++steps) {
    t = GetJoinParent(main, t);
    if (t == 0) return false;
    if (t == ancestor) return true;
  }
  return false;
}

struct ExpressionTableWalk {
  const DocumentData* document;
  WORD main;
  WORD current;
  int depth;
};

SHORT VisitExpressionTable(BYTE* reference, ExprContext context) {
  auto* w = reinterpret_cast<ExpressionTableWalk*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  const WORD table = FieldTable(id);
  if (IsCalculatedTable(table)) {
    const FieldDescriptor* f = GetFieldDescriptor(w->document, id);
    if (!f || !f->formula || (f->formula->flags & kFormulaCircular) || w->depth >= kDeepestNesting) return 0;
    ++w->depth;
    EXPRFINDFLD(reinterpret_cast<FormulaCode*>(f->formula) + kFormulaHeadSize, &VisitExpressionTable,
                context);
    --w->depth;
    return 0;
  }
  if (table < 1 || table > w->document->tableCount || table == w->current) return 0;
  if (w->current == 0 || OnPathTowardMain(w->main, w->current, table)) w->current = table;
  return 0;
}

// GetExpressionTable for the document and the main table the caller holds.
WORD ExpressionTableIn(const DocumentData* d, WORD main, const FormulaCode* code) {
  if (!d || !code) return main;
  // With no table but the main one every walk answers the main table: each value would walk the code.
  if (d->tableCount == 0 || (d->tableCount == 1 && main == 1)) return main;
  ExpressionTableWalk walk{d, main, 0, 0};
  EXPRFINDFLD(const_cast<FormulaCode*>(code), &VisitExpressionTable, reinterpret_cast<ExprContext>(&walk));
  return walk.current ? walk.current : main;
}

// The calculated field of the value's number, whose memo a cached value owns: the field itself, or
// for a variable the calculated field of its number.
const FieldDescriptor* CalculatedFieldOf(const DocumentData* d, const FieldDescriptor* f, DWORD id) {
  return FieldTable(id) == kCalcTableId ? f
                                        : GetFieldDescriptor(d, MakeFieldId(kCalcTableId, FieldNumber(id)));
}

// Reports a read failure other than a record that went, once for the request that met it.
void ReportReadFailure(DocumentData* d, WORD tableId, SHORT status) {
  ErrorInfo error{};
  error.code = status;
  error.document = d;
  error.tableId = tableId;
  const TableDescriptor* t = DocumentTable(d, tableId);
  error.name = t ? TableNameForMessage(t) : nullptr;
  ReportError(&error);
}

// Whether the buffer holds the slice's record (present, some of its fields, a whole one noting the
// fields asked of it, or known to be gone).
bool BufferHolds(const BYTE* buffer, const BYTE* slice, const TableDescriptor* t) {
  if (buffer[0] != kSlicePresent && buffer[0] != kSliceNoRecord && buffer[0] != kSliceSomeFields &&
      buffer[0] != kSliceNotingFields)
    return false;
  return SameKeyBytes(buffer + 1, slice + 1, t->sliceLength - 1u);
}

// Reads the slice's record whole from its table into the buffer; one that cannot be read leaves the
// buffer "no record" for that id.
void ReadTableBuffer(DocumentData* d, TableDescriptor* t, WORD tableId, const BYTE* slice) {
  BYTE* buffer = t->workRecord;
  std::memcpy(buffer, slice, t->sliceLength);
  SHORT status = kRecordGone;
  WORD count = 1;
  if (t->openTable && t->openTable != PseudoOpenTable()) {
    const std::vector<DWORD> id = AlignedRecordId(slice, t);
    status = CallReadRecord(t->openTable, &count, id.data(), buffer + 1, 0);
  }
  if (status == kEngineOk && count == 1) {
    std::memcpy(buffer + 1, slice + 1, t->sliceLength - 1u);
    buffer[0] = kSlicePresent;
    return;
  }
  std::memcpy(buffer + 1, slice + 1, t->sliceLength - 1u);
  buffer[0] = kSliceNoRecord;
  if (status != kEngineOk && status != kRecordGone) ReportReadFailure(d, tableId, status);
}

// The table's cursor in the current view, if any.
TableCursor* CursorOf(const ViewState* state, WORD tableId) {
  return state && tableId >= 1 && tableId <= state->cursorCount ? &state->cursors[tableId - 1] : nullptr;
}

// Fills the table's current-record buffer with the slice's record: the row cache (whose row may hold
// some fields), the re-read of the main record while a find runs, else the table itself. A whole
// record from the row cache notes the fields asked of it while its cursor learns them.
// Kept out of line: the value asked for is mostly in the buffer already.
[[gnu::noinline]] void RefillTableBuffer(const ViewState* state, DocumentData* d, TableDescriptor* t,
                                         WORD tableId, const BYTE* slice, BYTE* record) {
  BYTE* buffer = t->workRecord;
  if (AccessRowCache(slice, tableId, buffer, kRowCacheReadSome) && BufferHolds(buffer, slice, t) &&
      buffer[0] != kSliceNoRecord) {
    const TableCursor* c = CursorOf(state, tableId);
    if (buffer[0] == kSlicePresent && c && CursorLearnsFields(c)) buffer[0] = kSliceNotingFields;
    return;
  }
  if (state && tableId == GetViewRootTable(state) && (state->flagWord & kViewFindRunning) &&
      RereadCurrentRecord(record) && BufferHolds(buffer, slice, t))
    return;
  ReadTableBuffer(d, t, tableId, slice);
}

// The buffer holds some fields of the slice's record, not the one asked for: the record read whole
// again, through its row when cached.
[[gnu::noinline]] void CompleteTableBuffer(DocumentData* d, TableDescriptor* t, WORD tableId,
                                           const BYTE* slice) {
  BYTE* buffer = t->workRecord;
  if (AccessRowCache(slice, tableId, buffer, kRowCacheReadMissing) && BufferHolds(buffer, slice, t) &&
      buffer[0] == kSlicePresent) {
    buffer[0] = kSliceNotingFields;
    return;
  }
  ReadTableBuffer(d, t, tableId, slice);
}

}  // namespace

BYTE* LocateTableFieldValue(DocumentData* d, TableDescriptor* t, const FieldDescriptor* f, WORD tableId,
                            BYTE* record) {
  if (tableId == kPseudoTableId) return t->workRecord ? t->workRecord + f->valueOffset : nullptr;
  // Without an edit buffer no value is pending: the slice is read below all the same.
  const ViewState* state = GetCurrentViewState();
  const bool mayBePending = (state && state->editBuffer) || tableId < 1 || tableId > d->tableCount;
  if (BYTE* pending = mayBePending ? FindCacheEntry(tableId, record) : nullptr)
    return pending + f->valueOffset;
  // A table of the document (t is its descriptor) has its slice where the layout put it.
  BYTE* slice = tableId >= 1 && tableId <= d->tableCount ? DocumentTableSlice(record, d, tableId)
                                                         : GetRecordSlice(record, d, tableId);
  if (!slice || !t->workRecord || t->sliceLength < 1) return nullptr;
  if (slice[0] == kSliceNotRead && !ReadJoinedSlice(record, tableId)) return nullptr;
  if (slice[0] != kSlicePresent) return nullptr;
  BYTE* buffer = t->workRecord;
  if (!BufferHolds(buffer, slice, t)) RefillTableBuffer(state, d, t, tableId, slice, record);
  BYTE* value = buffer + f->valueOffset;
  if (buffer[0] == kSlicePresent) return value;
  if (buffer[0] == kSliceSomeFields) {
    // The fields a partial image holds were noted already.
    if (value[0] != kSlotNotDecoded) return value;
    CompleteTableBuffer(d, t, tableId, slice);
  }
  if (buffer[0] != kSliceNotingFields) return buffer[0] == kSlicePresent ? value : nullptr;
  if (TableCursor* c = CursorOf(state, tableId)) NoteCursorField(c, f->driverFieldNumber);
  return value;
}

namespace {

// The memo block of a calculated memo value that no cache node owns: one per field, released when
// the field's next value replaces it.
std::unordered_map<WORD, WORD> g_uncachedMemos;

void KeepUncachedMemo(WORD fieldNumber, WORD memo) {
  WORD& held = g_uncachedMemos[fieldNumber];
  if (held && held != memo) ReleaseMemoHandle(held);
  held = memo;
}

// The summary definition a calculated field's chain begins with, null for none.
const SummaryDefinition* SummaryOf(const FieldDescriptor* f) {
  return static_cast<const SummaryDefinition*>(f->blockChain);
}

BYTE* CalculatedFieldValue(DocumentData* d, const FieldDescriptor* f, DWORD id, BYTE* record) {
  const FormulaRecord* formula = f->formula;
  if (!formula || (formula->flags & kFormulaCircular) || !d->calcTable || !d->calcTable->workRecord)
    return nullptr;
  ViewState* state = GetCurrentViewState();
  WORD table = ExpressionTableIn(d, state ? GetViewRootTable(state) : WORD{0}, FormulaCodeOf(formula));
  BYTE* result = d->calcTable->workRecord + f->valueOffset;
  if (formula->flags & kFormulaSummaries) {
    // Values over a joined table's records need a record of the kind that stands for one parent row;
    // panel records get theirs from the panel's summary store, which the view windows keep.
    if (formula->summarySize) table = GetSummaryKeyTable(f);
    // A summary a group of the view's report keeps has the value of the row's group.
    if (const BYTE* group = GetRowSummaryValue(id, record)) {
      result[0] = (group[0] & kSlotBlank) ? kBlankFlag : 0;
      std::memcpy(result + 1, group + 1, std::min<WORD>(f->valueSize, formula->resultLength));
      return result;
    }
    if (!(formula->flags & kFormulaSimpleSummaries)) return nullptr;
    const SummaryDefinition* s = SummaryOf(f);
    if (s && s->viewNumber == 0 && s->second == MainTable()) return nullptr;
    if (record[0] != 0) return nullptr;
  }
  if (table >= 1 && table <= d->tableCount && d->tables &&
      DocumentTableSlice(record, d, table)[0] == kSliceNotRead)
    ReadJoinedSlice(record, table);
  const bool cached = state && state->calcPool;
  if (cached &&
      LookupViewCalcValue(d, state->mainTable, state->calcTree, record, table, FieldNumber(id), result)) {
    result[0] &= kBlankFlag;
    return result;
  }
  if (g_nesting >= kDeepestNesting) return nullptr;
  ++g_nesting;
  ++g_evaluations;
  int ok = 0;
  if (formula->summarySize) {
    // Summarised over the related records of the summary's table below the table it moved to.
    const SummaryDefinition* s = SummaryOf(f);
    const WORD target = s && s->viewNumber == 0 ? s->second : WORD{0};
    if (target) EvaluateJoinSummaryField(id, record, table, target, result);
    ok = target && !(result[0] & kBlankFlag);
  } else {
    ok = EvaluateDocumentFormula(formula, d, record, result + 1, f->valueSize);
  }
  --g_nesting;
  result[0] = ok ? 0 : kBlankFlag;
  const bool kept =
      cached && StoreViewCalcValue(d, state->mainTable, &state->calcTree, state->calcPool, record, table,
                                   FieldNumber(id), f, CalculatedFieldOf(d, f, id), result) != 0;
  if (f->type == kMemoFieldType)
    KeepUncachedMemo(FieldNumber(id), ok && !kept ? ReadLE16(result + 1) : WORD{0});
  return result;
}

}  // namespace

// Aligned to a cache line, as the other steps of a calculated value: their speed then does not
// depend on where changes elsewhere in the library move their code.
[[gnu::aligned(64)]] BYTE* LocateFieldValue(DWORD fieldId, BYTE* record) {
  DocumentData* d = GetCurrentDocumentData();
  if (fieldId == kNoField || !d || !record) return nullptr;
  DWORD id = fieldId;
  if (FieldTable(id) == kVariableTableId) {
    const VariableEntry* key = GetSummaryKeyEntry(d, id);
    if (!key || key->fieldId == kNoField) return nullptr;
    if (FieldTable(key->fieldId) != kVariableTableId) id = key->fieldId;
  }
  const WORD tableId = FieldTable(id);
  // A calculated field, what the view asks for most, without the accessors' turns.
  const bool calculated = tableId == kCalcTableId && d->calcTable;
  const FieldDescriptor* f =
      calculated ? TableFieldOf(d->calcTable, FieldNumber(id)) : GetFieldDescriptor(d, id);
  TableDescriptor* t = calculated ? d->calcTable : GetTableDescriptor(d, tableId);
  if (!f || !t) return nullptr;
  if (IsCalculatedTable(tableId)) return CalculatedFieldValue(d, f, id, record);
  return LocateTableFieldValue(d, t, f, tableId, record);
}

BYTE* LocateDescribedFieldValue(DocumentData* d, const FieldDescriptor* f, DWORD fieldId, BYTE* record) {
  const WORD tableId = FieldTable(fieldId);
  // A field of one of the document's tables needs no second look-up; the others take the whole way.
  if (!d || !f || !record || tableId < 1 || tableId > d->tableCount || !d->tables)
    return LocateFieldValue(fieldId, record);
  return LocateTableFieldValue(d, &d->tables[tableId - 1], f, tableId, record);
}

WORD GetExpressionTable(const FormulaCode* code) {
  return ExpressionTableIn(GetCurrentDocumentData(), MainTable(), code);
}

WORD GetSummaryKeyTable(const FieldDescriptor* f) {
  const WORD main = MainTable();
  const SummaryDefinition* s = f ? SummaryOf(f) : nullptr;
  if (!s || s->viewNumber != 0 || s->second == 0) return main;
  const WORD parent = GetJoinParent(main, s->second);
  return parent ? parent : main;
}

int IsFieldChanged(DWORD fieldId, BYTE* record) {
  DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  if (!f || !(f->marks & kMarkValueChanged)) return 0;
  const ViewState* state = GetCurrentViewState();
  if (!state || IsFindMode(state) || !state->editBuffer) return 1;
  const WORD main = GetViewRootTable(state);
  WORD table = FieldTable(fieldId);
  if (IsCalculatedTable(table)) table = f->formula ? GetExpressionTable(FormulaCodeOf(f->formula)) : main;
  for (WORD steps = 0; table >= 1 && table <= d->tableCount && steps <= d->tableCount; ++steps) {
    if (FindCacheEntry(table, record)) return 1;
    if (table == main) break;
    table = GetJoinParent(main, table);
  }
  return 0;
}

DWORD GetCalcEvaluationCount() {
  return g_evaluations;
}
