#include "datamgr/records/formulaeval.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/relatedwalks.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;

DWORD g_sequence = 0;
WORD g_findPool = 0;
LPVOID g_findRoot = nullptr;
SHORT FetchTableRecordValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);
SHORT FetchAnyFieldValue(const FormulaContext* c, DWORD id, LPVOID destination, WORD* blank);
TableRecordValueProc g_tableRecordValues = &FetchTableRecordValue;
TableRecordEvaluation g_tableRecord = {};

bool IsCalculatedTable(WORD table) {
  return table == kCalcTableId || table == kVariableTableId;
}

// Copies a value's bytes: a number's eight without a library call, the others through memcpy.
void CopyValueBytes(void* to, const void* from, std::size_t size) {
  if (size == sizeof(double)) {
    std::memcpy(to, from, sizeof(double));
  } else {
    std::memcpy(to, from, size);
  }
}

// The bytes a value of the type hands over (text: its declared length and the zero); 0 for memo and
// picture values, which go over as blocks.
WORD PlainValueSize(const FieldDescriptor& f) {
  if (f.type == EXPR_NUMBER) return sizeof(double);
  if (f.type == EXPR_MEMO || f.type == kPictureFieldType) return 0;
  return FieldValueSize(f.type, f.length);
}

// Copies a value (the bytes after the slot's flag byte) to where the library wants it.
void HandOverValue(const FieldDescriptor& f, const BYTE* value, LPVOID destination, WORD* blank) {
  const WORD size = PlainValueSize(f);
  BYTE* to = *static_cast<BYTE**>(destination);
  if (size == 0 || !to) return;
  CopyValueBytes(to, value, size);
  if (f.type == EXPR_TEXT) to[size - 1] = 0;
  *blank = 0;
}

// The descriptor of a plain value (no memo or picture) of a field of one of the current document's
// tables, when no find run keeps values: what an evaluation asks for most, its slot straight from the
// table's value. Null for the others, which take the whole way.
const FieldDescriptor* PlainTableField(const FormulaContext* c, DWORD id) {
  if (!c || !c->document || !c->record || g_findPool) return nullptr;
  const DocumentData* d = c->document;
  const WORD table = FieldTable(id);
  if (table < 1 || table > d->tableCount || !d->tables) return nullptr;
  const FieldDescriptor* f = TableFieldOf(&d->tables[table - 1], FieldNumber(id));
  if (!f || f->type == EXPR_MEMO || f->type == kPictureFieldType) return nullptr;
  return d == GetCurrentDocumentData() ? f : nullptr;
}

// The key table of a find run's cached value: the formula's expression table, or for a formula with
// a summary area the table its summaries are kept for.
WORD FindCacheTable(const FieldDescriptor& f) {
  if (!f.formula->summarySize) return GetExpressionTable(FormulaCodeOf(f.formula));
  return GetSummaryKeyTable(&f);
}

SHORT HandOverMemoValue(DWORD id, BYTE* record, const BYTE* slot, LPVOID destination, WORD* blank) {
  ReleaseFetchedMemo();
  auto* memo = static_cast<ExprMemoValue*>(destination);
  memo->text = nullptr;
  memo->length = 0;
  if (!slot || (slot[0] & kBlankFlag)) return 0;
  DWORD length = 0;
  HGLOBAL handle = nullptr;
  bool owned = true;
  if (IsCalculatedTable(FieldTable(id))) {
    // A calculated memo's block stays its slot's.
    handle = MemoHandleOf(static_cast<WORD>(slot[1] | (slot[2] << 8)));
    length = handle ? GlobalSize(handle) : 0;
    owned = false;
  } else {
    handle = GetMemoData(id, record, &length);
  }
  if (!handle) return 0;
  return HoldFetchedMemo(handle, length, owned ? TRUE : FALSE, destination, blank);
}

// The result record's value into out (size bytes): a memo into a new block whose number leads out.
bool CopyResult(const EvalResult& r, BYTE* out, WORD size) {
  if (r.blank) return false;
  if (r.type == EXPR_MEMO) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD{r.length} + 1);
    if (!block) return false;
    if (void* to = GlobalLock(block)) {
      std::memcpy(to, r.address, r.length);
      GlobalUnlock(block);
    }
    const WORD number = RegisterMemoHandle(block);
    if (number == 0 || size < 2) {
      if (number)
        ReleaseMemoHandle(number);
      else
        GlobalFree(block);
      return false;
    }
    out[0] = static_cast<BYTE>(number);
    out[1] = static_cast<BYTE>(number >> 8);
    return true;
  }
  // A text longer than its slot is cut, and stays zero-terminated.
  WORD length = r.length;
  if (r.type == EXPR_TEXT) {
    if (size == 0) return false;
    if (length > size - 1) length = static_cast<WORD>(size - 1);
    std::memcpy(out, r.address, length);
    out[length] = 0;
    return true;
  }
  CopyValueBytes(out, r.address, length < size ? length : size);
  return true;
}

SHORT PrepareReference(BYTE* reference, ExprContext context) {
  const auto* c = FromExprContext(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  id = ContextFieldId(c, id);
  if (id == kSequenceParameterId || id == kNoField) return 0;
  // A table field whose slice is read needs nothing before the evaluation asks for it.
  const WORD table = FieldTable(id);
  if (!IsCalculatedTable(table) && table != kPseudoTableId) {
    const BYTE* slice = c->document ? GetRecordSlice(c->record, c->document, table) : nullptr;
    if (slice && slice[0] != kSliceNotRead) return 0;
  }
  LocateFieldValue(id, c->record);
  return 0;
}

// The tables a formula's references name, for the formula walked last: while only fields of tables
// whose slices are read are named, preparing does nothing and the walk is left out. The code is
// compared byte for byte, so a formula compiled again into the same block is walked again.
struct ReferenceTables {
  const FormulaRecord* formula = nullptr;
  const DocumentData* document = nullptr;
  std::vector<BYTE> code;
  std::vector<WORD> tables;
  bool walk = true;  // a calculated field, variable, pseudo-table field or table outside the document
};
ReferenceTables g_references;

SHORT CollectReferenceTable(BYTE* reference, ExprContext context) {
  auto* r = reinterpret_cast<ReferenceTables*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  if (id == kSequenceParameterId || id == kNoField) return 0;
  const WORD table = FieldTable(id);
  if (table < 1 || table > r->document->tableCount) {
    r->walk = true;
  } else if (std::find(r->tables.begin(), r->tables.end(), table) == r->tables.end()) {
    r->tables.push_back(table);
  }
  return 0;
}

bool NeedsPreparing(const FormulaRecord* formula, const DocumentData* d, BYTE* record) {
  if (!d || formula->codeLength == 0) return true;
  const BYTE* code = FormulaCodeOf(formula);
  ReferenceTables& r = g_references;
  if (r.formula != formula || r.document != d || r.code.size() != formula->codeLength ||
      !SameBytes(r.code.data(), code, r.code.size())) {
    r.formula = formula;
    r.document = d;
    r.code.assign(code, code + formula->codeLength);
    r.tables.clear();
    r.walk = false;
    EXPRFINDFLD(const_cast<FormulaCode*>(code), &CollectReferenceTable, reinterpret_cast<ExprContext>(&r));
  }
  if (r.walk) return true;
  for (const WORD table : r.tables) {
    if (table > d->tableCount || !d->tables) return true;
    if (DocumentTableSlice(record, d, table)[0] == kSliceNotRead) return true;
  }
  return false;
}

// PrepareFormulaFields for the current document d.
void PrepareFieldsIn(const FormulaRecord* formula, DocumentData* d, BYTE* record) {
  if (!formula || !record || !NeedsPreparing(formula, d, record)) return;
  FormulaContext context{d, kAnyTable, kDocumentReferences, record};
  EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &PrepareReference, ToExprContext(&context));
}

// Evaluates each calculated field the formula refers to into its slot of the calculated fields' work
// record, so that the table-record procedure finds it there.
SHORT PrepareNestedReference(BYTE* reference, ExprContext context) {
  const auto* e = reinterpret_cast<const TableRecordEvaluation*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  if (!IsCalculatedTable(FieldTable(id))) return 0;
  FieldDescriptor* f = GetFieldDescriptor(e->document, id);
  TableDescriptor* calc = e->document->calcTable;
  if (!f || !f->formula || !calc || !calc->workRecord) return 0;
  BYTE* slot = calc->workRecord + f->valueOffset;
  const int ok = EvaluateOnTableRecord(f->formula, e->image, e->valueOnly, e->document, slot + 1,
                                       f->formula->resultLength);
  slot[0] = ok ? 0 : kBlankFlag;
  return 0;
}

// The values of one table's record image: its own fields from the image (or the image is the one
// value slot), calculated fields and variables from the calculated fields' buffer, where their values
// were evaluated for the image beforehand. Memo and picture values are not read from an image.
SHORT FetchTableRecordValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  const auto* e = reinterpret_cast<const TableRecordEvaluation*>(context);
  if (!e || !e->document || !e->image) return 0;
  const FieldDescriptor* f = GetFieldDescriptor(e->document, fieldId);
  if (!f) return 0;
  const BYTE* slot = nullptr;
  if (IsCalculatedTable(FieldTable(fieldId))) {
    const TableDescriptor* calc = e->document->calcTable;
    if (calc && calc->workRecord) slot = calc->workRecord + f->valueOffset;
  } else {
    slot = e->valueOnly ? e->image : e->image + f->valueOffset;
  }
  if (!slot || (slot[0] & kBlankFlag)) return 0;
  HandOverValue(*f, slot + 1, destination, blank);
  return 0;
}

}  // namespace

void FreeKeptSummaryPlan(KeptSummaryPlan** kept) {
  if (!kept || !*kept) return;
  ExprFreeSummaryPlan((*kept)->plan);
  delete *kept;
  *kept = nullptr;
}

KeptSummaryPlan* PlanFormulaSummaries(KeptSummaryPlan** kept, const FormulaRecord* formula) {
  FreeKeptSummaryPlan(kept);
  const BYTE* code = FormulaCodeOf(formula);
  ExprSummaryPlan* plan = nullptr;
  WORD planned = 0;
  if (ExprPlanSummaries(code, &plan, &planned) != 0) return nullptr;
  // The bytes are compared within the record's code only.
  auto* made = planned <= formula->codeLength ? new (std::nothrow) KeptSummaryPlan : nullptr;
  if (!made) {
    ExprFreeSummaryPlan(plan);
    return nullptr;
  }
  made->plan = plan;
  made->code.assign(code, code + planned);
  *kept = made;
  return made;
}

SHORT FetchTableFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  auto* c = reinterpret_cast<TableValueContext*>(context);
  const TableDescriptor* t = c->table;
  if (fieldId == c->keptField) {
    if (BYTE* to = *static_cast<BYTE**>(destination)) {
      if (!c->keptBlank) std::memcpy(to, &c->keptNumber, sizeof(double));
      *blank = c->keptBlank;
      return 0;
    }
  }
  // A number of the record the table's buffer holds (a record number its id), what summaries mostly
  // add, is read in place without a call; anything else, another record's values or a whole record
  // noting the fields asked of it take the whole way.
  if (t && FieldTable(fieldId) == c->tableId && !g_findPool) {
    const FieldDescriptor* f = TableFieldOf(t, FieldNumber(fieldId));
    const BYTE* buffer = t->workRecord;
    const BYTE held = buffer[0];
    const WORD idLength = t->sliceLength - 1u;
    BYTE* to = f && f->type == EXPR_NUMBER ? *static_cast<BYTE**>(destination) : nullptr;
    if (to && (held == kSlicePresent || held == kSliceSomeFields) && (idLength == 4 || idLength == 5) &&
        SameKeyBytes(buffer + 1, c->slice + 1, idLength)) {
      const BYTE* value = buffer + f->valueOffset;
      if (held == kSlicePresent || value[0] != kSlotNotDecoded) {
        const bool isBlank = (value[0] & kBlankFlag) != 0;
        if (!isBlank) std::memcpy(to, value + 1, sizeof(double));
        *blank = isBlank ? 1 : 0;
        c->keptField = fieldId;
        c->keptBlank = *blank;
        std::memcpy(&c->keptNumber, value + 1, sizeof(double));
        return 0;
      }
    }
  }
  return FetchFormulaFieldValue(fieldId, destination, blank, context);
}

DWORD GetSequenceParameter() {
  return g_sequence;
}

void SetSequenceParameter(DWORD value) {
  g_sequence = value;
}

void ResetRecordCounter() {
  g_sequence = 0;
}

void SetFindRunCache(WORD pool, LPVOID root) {
  g_findPool = pool;
  g_findRoot = root;
}

WORD GetFindRunCachePool() {
  return g_findPool;
}

LPVOID GetFindRunCacheRoot() {
  return g_findRoot;
}

// Aligned to a cache line, as the other steps of a calculated value: their speed then does not
// depend on where changes elsewhere in the library move their code.
[[gnu::aligned(64)]] SHORT FetchFormulaFieldValue(DWORD fieldId, LPVOID destination, WORD* blank,
                                                  ExprContext context) {
  *blank = 1;
  const FormulaContext* c = FromExprContext(context);
  const DWORD id = ContextFieldId(c, fieldId);
  if (const FieldDescriptor* f = PlainTableField(c, id)) {
    const BYTE* slot = LocateTableFieldValue(c->document, &c->document->tables[FieldTable(id) - 1], f,
                                             FieldTable(id), c->record);
    if (slot && !(slot[0] & kBlankFlag)) HandOverValue(*f, slot + 1, destination, blank);
    return 0;
  }
  return FetchAnyFieldValue(c, id, destination, blank);
}

namespace {

// FetchFormulaFieldValue's whole way (id the context's field id, *blank already 1): out of line, so
// that the plain values' way above keeps a small frame.
[[gnu::noinline]] SHORT FetchAnyFieldValue(const FormulaContext* c, DWORD id, LPVOID destination,
                                           WORD* blank) {
  if (id == kSequenceParameterId) {
    const double value = static_cast<double>(g_sequence);
    if (BYTE* to = *static_cast<BYTE**>(destination)) std::memcpy(to, &value, sizeof value);
    *blank = 0;
    return 0;
  }
  DocumentData* d = c && c->document ? c->document : GetCurrentDocumentData();
  const FieldDescriptor* f = DescribeField(d, id);
  BYTE* record = c ? c->record : nullptr;
  if (!f || id == kNoField) {
    if (f && f->type == EXPR_MEMO) static_cast<ExprMemoValue*>(destination)->text = nullptr;
    return 0;
  }
  const bool findCached = g_findPool && f->formula && (f->formula->flags & kFormulaSummaries) &&
                          !(f->formula->flags & kFormulaCircular) && record;
  WORD cacheTable = 0;
  BYTE cached[kFieldValueRoom];
  if (findCached && f->valueSize + 1u <= sizeof cached) {
    cacheTable = FindCacheTable(*f);
    if (LookupCalcValue(g_findRoot, record, cacheTable, FieldNumber(id), FieldTable(id), cached)) {
      if (f->type == EXPR_MEMO) return HandOverMemoValue(id, record, cached, destination, blank);
      if (!(cached[0] & kBlankFlag)) HandOverValue(*f, cached + 1, destination, blank);
      return 0;
    }
  }
  // Nested values are the view's, not the find run's.
  const WORD pool = g_findPool;
  const LPVOID root = g_findRoot;
  DocumentData* current = GetCurrentDocumentData();
  const auto locate = [&] {
    return current == d ? LocateDescribedFieldValue(d, f, id, record) : LocateFieldValue(id, record);
  };
  const BYTE* slot = nullptr;
  if (pool) {
    g_findPool = 0;
    g_findRoot = nullptr;
    slot = locate();
    g_findPool = pool;
    g_findRoot = root;
  } else {
    slot = locate();
  }
  if (f->type == EXPR_MEMO || f->type == kPictureFieldType) {
    HandOverMemoValue(id, record, slot, destination, blank);
  } else if (slot && !(slot[0] & kBlankFlag)) {
    HandOverValue(*f, slot + 1, destination, blank);
  }
  if (findCached && cacheTable && g_findPool) {
    BYTE value[kFieldValueRoom] = {kBlankFlag};
    if (slot) std::memcpy(value, slot, f->valueSize + 1u);
    value[0] &= kBlankFlag;
    StoreCalcValue(&g_findRoot, g_findPool, record, cacheTable, FieldNumber(id), FieldTable(id), value);
  }
  return 0;
}

}  // namespace

void PrepareFormulaFields(const FormulaRecord* formula, BYTE* record) {
  PrepareFieldsIn(formula, GetCurrentDocumentData(), record);
}

int EvaluateFormula(const FormulaRecord* formula, BYTE* record, BYTE* out, WORD size) {
  return EvaluateDocumentFormula(formula, GetCurrentDocumentData(), record, out, size);
}

// Aligned to a cache line, as the other steps of a calculated value: their speed then does not
// depend on where changes elsewhere in the library move their code.
[[gnu::aligned(64)]] int EvaluateDocumentFormula(const FormulaRecord* formula, DocumentData* d, BYTE* record,
                                                 BYTE* out, WORD size) {
  if (out && size == sizeof(double)) {
    std::memset(out, 0, sizeof(double));
  } else if (out && size) {
    std::memset(out, 0, size);
  }
  if (!formula || !out || (formula->flags & kFormulaCircular) || formula->summarySize) return 0;
  PrepareFieldsIn(formula, d, record);
  FormulaContext context{d, kAnyTable, kDocumentReferences, record};
  EvalResult r{};
  const SHORT status =
      EXPREVAL(FormulaCodeOf(formula), &r, &FetchFormulaFieldValue, nullptr, ToExprContext(&context));
  // A number into a number's slot, the common result, without the call.
  const bool number = status == 0 && !r.blank && r.type == EXPR_NUMBER && r.length == sizeof(double) &&
                      size == sizeof(double);
  if (number) std::memcpy(out, r.address, sizeof(double));
  const bool ok = number || (status == 0 && CopyResult(r, out, size));
  ReleaseFetchedMemo();
  return ok ? 1 : 0;
}

void SetTableRecordValueProc(TableRecordValueProc procedure) {
  g_tableRecordValues = procedure ? procedure : &FetchTableRecordValue;
}

const TableRecordEvaluation* GetTableRecordEvaluation() {
  return &g_tableRecord;
}

int EvaluateOnTableRecord(const FormulaRecord* formula, const BYTE* image, WORD valueOnly, DocumentData* d,
                          BYTE* out, WORD size) {
  if (!formula || !out || !d || size != formula->resultLength) return 0;
  std::memset(out, 0, size);
  if (formula->flags & (kFormulaCircular | kFormulaSummaries)) return 0;
  if (!g_tableRecordValues) return 0;
  // Inner evaluations run on the same image; the outer call's setting comes back afterwards.
  const TableRecordEvaluation saved = g_tableRecord;
  g_tableRecord = TableRecordEvaluation{image, valueOnly, d};
  EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &PrepareNestedReference,
              reinterpret_cast<ExprContext>(&g_tableRecord));
  EvalResult r{};
  const SHORT status = EXPREVAL(FormulaCodeOf(formula), &r, g_tableRecordValues, nullptr,
                                reinterpret_cast<ExprContext>(&g_tableRecord));
  const bool ok = status == 0 && CopyResult(r, out, size);
  ReleaseFetchedMemo();
  g_tableRecord = saved;
  return ok ? 1 : 0;
}

SHORT EvaluateKeysOnTableRecord(const ExprList* keys, const BYTE* image, DocumentData* d, BYTE** key) {
  if (!keys || !image || !d || !key || !g_tableRecordValues) return EXPR_ERR_FIELD;
  const TableRecordEvaluation saved = g_tableRecord;
  g_tableRecord = TableRecordEvaluation{image, 0, d};
  EXPRFINDFLDS(const_cast<ExprList*>(keys), &PrepareNestedReference,
               reinterpret_cast<ExprContext>(&g_tableRecord));
  const SHORT status =
      EXPREVALS(keys, g_tableRecordValues, reinterpret_cast<ExprContext>(&g_tableRecord), key);
  g_tableRecord = saved;
  return status;
}

SHORT FetchScanFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  auto* scan = reinterpret_cast<ScanValueContext*>(context);
  if (!scan || !scan->document) return 0;
  const WORD table = FieldTable(fieldId);
  const FieldDescriptor* f = GetFieldDescriptor(scan->document, fieldId);
  if (!f) return 0;
  if (IsCalculatedTable(table)) {
    if (!f->formula) return 0;
    EvalResult r{};
    const SHORT status = EXPREVAL(FormulaCodeOf(f->formula), &r, &FetchScanFieldValue, nullptr, context);
    if (status != 0) return status;
    if (r.blank) return 0;
    if (f->type == EXPR_MEMO) {
      auto* memo = static_cast<ExprMemoValue*>(destination);
      memo->text = static_cast<LPSTR>(r.address);
      memo->length = r.length;
    } else if (BYTE* to = *static_cast<BYTE**>(destination)) {
      const WORD room = PlainValueSize(*f);
      WORD length = r.length;
      if (r.type == EXPR_TEXT) {
        if (room == 0) return 0;
        if (length > room - 1) length = static_cast<WORD>(room - 1);
        std::memcpy(to, r.address, length);
        to[length] = 0;
      } else {
        std::memcpy(to, r.address, length < room ? length : room);
      }
    }
    *blank = 0;
    return 0;
  }
  if (table == kPseudoTableId) {
    BYTE value[kFieldValueRoom] = {};
    if (f->valueSize + 1u > sizeof value) return 0;
    if (GetPseudoFieldValue(scan->document, fieldId, value, f->type) != 0 || (value[0] & kBlankFlag))
      return 0;
    HandOverValue(*f, value + 1, destination, blank);
    return 0;
  }
  const BYTE* slot =
      LocateBufferedFieldValue(scan->buffers, table, static_cast<WORD>(FieldNumber(fieldId) - 1));
  if (!slot || (slot[0] & kBlankFlag)) return 0;
  if (f->type == kPictureFieldType) return 0;
  if (f->type == EXPR_MEMO) {
    DWORD length = 0;
    const int status = ReadMemoForFind(table, scan->position, static_cast<WORD>(FieldNumber(fieldId) - 1),
                                       slot, &scan->memoBuffer, &scan->memoRoom, &length, FALSE);
    if (status != 0) {
      if (scan->memoFailure == 0) scan->memoFailure = static_cast<SHORT>(status);
      return static_cast<SHORT>(status);
    }
    if (length == 0) return 0;
    auto* memo = static_cast<ExprMemoValue*>(destination);
    memo->text = reinterpret_cast<LPSTR>(scan->memoBuffer);
    memo->length = length;
    *blank = 0;
    return 0;
  }
  HandOverValue(*f, slot + 1, destination, blank);
  return 0;
}

int AccumulateJoinSummary(BYTE*, BYTE*, WORD tableId, void* data) {
  const auto* c = static_cast<const SummaryFormulaContext*>(data);
  if (!c || !c->formula || tableId != GetJoinSummaryTarget()) return 1;
  // The visited record's row is in use while its values are read.
  const BOOL held = AdjustRowUseCount(c->base.record, tableId, 1);
  PrepareFormulaFields(c->formula, c->base.record);
  auto* area = reinterpret_cast<BYTE*>(c->formula) + c->formula->summaryOffset;
  EXPRSUMINC(FormulaCodeOf(c->formula), &FetchFormulaFieldValue, c->formula->summaryOffset ? area : nullptr,
             ToExprContext(&c->base));
  ReleaseFetchedMemo();
  if (held) AdjustRowUseCount(c->base.record, tableId, -1);
  return 1;
}

int EvaluateJoinSummaryField(DWORD fieldId, BYTE* record, WORD startTable, WORD targetTable, BYTE* out) {
  DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* f = d ? GetFieldDescriptor(d, fieldId) : nullptr;
  if (!f || !out) return 0;
  std::memset(out, 0, f->valueSize + 1u);
  out[0] = kBlankFlag;
  FormulaRecord* formula = f->formula;
  if (!formula || !record || !formula->summarySize || (formula->flags & kFormulaCircular)) return 0;
  const WORD previousTarget = GetJoinSummaryTarget();
  SetJoinSummaryTarget(targetTable);
  const WORD main = GetViewRootTable(GetCurrentViewState());
  const WORD size = GetCompositeRecordSize(record[0]);
  std::vector<BYTE> copy(record, record + size);
  // The walk starts where the pending edit's slices begin to differ from the record, unless the
  // record stands on other rows above the start table than the edit does.
  const WORD parent = GetJoinParent(main, targetTable);
  const WORD applied = ApplyPendingSlices(copy.data(), parent ? parent : main);
  WORD start = applied;
  if (applied == main || applied == startTable || IsJoinAncestor(main, startTable, applied)) {
    start = startTable;
  } else {
    for (WORD t = startTable; t != 0; t = t == main ? WORD{0} : GetJoinParent(main, t)) {
      if (!SlicesEqual(GetRecordSlice(copy.data(), d, t), GetRecordSlice(record, d, t), t)) {
        start = startTable;
        break;
      }
    }
  }
  if (start == startTable) std::memcpy(copy.data(), record, size);
  auto* area = reinterpret_cast<BYTE*>(formula) + formula->summaryOffset;
  const FormulaCode* code = FormulaCodeOf(formula);
  EXPRSUMINIT(code, area);
  SummaryFormulaContext walk{{d, kAnyTable, kDocumentReferences, copy.data()}, formula};
  WalkRelatedRecords(copy.data(), start, &IsOnJoinPathToTarget, &AccumulateJoinSummary, &walk);
  PrepareFormulaFields(formula, record);
  FormulaContext context{d, kAnyTable, kDocumentReferences, record};
  EvalResult r{};
  const SHORT status = EXPREVAL(code, &r, &FetchFormulaFieldValue, area, ToExprContext(&context));
  const bool ok = status == 0 && r.type != EXPR_MEMO && CopyResult(r, out + 1, f->valueSize);
  if (ok) out[0] = 0;
  ReleaseFetchedMemo();
  SetJoinSummaryTarget(previousTarget);
  return status == 0 ? 1 : 0;
}
