/*
 * Keeps an ordered list of field ids for each table and answers field pickers, counts and type
 * names from the document's descriptors. A list is rebuilt when its size or recorded mode no
 * longer fits the document; pickers then read it position by position and pass each field through
 * the filter. Slot 0 of a table's lists holds the order in use, slot 1 the custom order, which
 * stays in place while another mode is active.
 */
#include "datamgr/fields/fieldlists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/fieldlists_ids.h"
#include "datamgr/fields/panelfields.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

// Null until a reader is registered. BuildFieldNameList tests it before it lets a grid through, so
// ReadGridOrder calls it unchecked.
FieldGridRowReader g_gridReader = nullptr;

// Keeps the id beside its descriptor while sorting. The pointer goes into the table's field array,
// so an entry must not outlive a change of that array.
struct OrderEntry {
  DWORD id;
  const FieldDescriptor* field;
};

// The id table word of a table's fields: the summary keys' word lists the calculated fields.
WORD ListTableId(WORD tableId) {
  return tableId == kVariableTableId ? kCalcTableId : tableId;
}

WORD DocumentOrderMode(const DocumentData* d) {
  // The bits are not shifted down, so the result compares directly with the kFieldOrder constants.
  return static_cast<WORD>(d->flags & kDocFieldOrderMask);
}

// A pool block of n ids (and room for a terminating 0 when asked), the old one kept when it has the
// size already; null without memory (the old block then stays).
DWORD* SizedIdList(DWORD* list, WORD n, bool terminated, WORD pool) {
  // Five ids take 20 bytes, or 24 with the terminator. Sizes go to the pool as 16-bit values, so
  // at most 16383 entries fit and a larger size is refused before the cast.
  const DWORD size = (DWORD{n} + (terminated ? 1u : 0u)) * sizeof(DWORD);
  if (list && GetSubmemSize(list) == size) return list;
  if (size > 0xFFFF) return nullptr;
  auto* made = static_cast<DWORD*>(list ? ReallocSubmem(list, static_cast<WORD>(size), GMEM_ZEROINIT)
                                        : NewPoolBlock(size, pool));
  return made;
}

void SeedDefinitionOrder(DWORD* list, WORD listTable, WORD n) {
  // Positions count from 0 but field numbers from 1: three fields give the numbers 1, 2, 3.
  for (WORD i = 0; i < n; ++i) list[i] = MakeFieldId(listTable, static_cast<WORD>(i + 1));
}

bool ByName(const OrderEntry& a, const OrderEntry& b) {
  // lstrcmp compares by the user's locale, so this order can differ from a plain byte order.
  return lstrcmp(a.field->name, b.field->name) < 0;
}

// The custom order taken from the grid: its rows of this table in row order, the rest 0.
void ReadGridOrder(HWND grid, WORD listTable, DWORD* custom, WORD n) {
  WORD taken = 0;
  DWORD data = 0;
  // Rows of other tables are skipped, and reading stops after n ids so the list cannot overrun.
  // With four fields and grid rows for 3 and 1 the result is 3, 1, 0, 0.
  for (int row = 0; taken < n && g_gridReader(grid, row, &data); ++row)
    if (FieldTable(data) == listTable && FieldNumber(data) >= 1 && FieldNumber(data) <= n)
      custom[taken++] = data;
  std::fill(custom + taken, custom + n, 0);
}

// Answers the filter's questions that the plain facts of a field cannot settle.
class DocumentQueries : public FieldFilterQueries {
 public:
  // The leading :: reaches the free function; without it the method would call itself.
  bool CanSortOnField(DWORD id) override { return ::CanSortOnField(id) != FALSE; }
  // A summary panel (numbered above 255) of the current view shows it, as the view objects find it.
  bool IsOnSummaryPanel(DWORD id) override {
    HANDLE handle = GetDocumentParts().CurrentView();
    ViewRecord* view = LockViewRecord(handle);
    // The answer is reduced to a bool before the unlock, because the view pointer must not be used
    // after it.
    const bool found = FindNextPanelWithField(id, view, kSummaryPanelsAfter) != 0;
    UnlockViewRecord(handle);
    return found;
  }
};

FieldFilterFacts FactsOf(const FieldDescriptor& f, DWORD id) {
  FieldFilterFacts facts;
  // The caller's id is taken, not the descriptor's own, because it carries the table word the list
  // uses.
  facts.fieldId = id;
  facts.type = f.type;
  facts.named = f.name[0] != 0;
  facts.hidden = (f.fieldFlags & kFieldHidden) != 0;
  facts.linked = f.linkedField != 0;
  facts.hasFormula = f.formula != nullptr;
  facts.summaryFormula = f.formula && (f.formula->flags & kFormulaSummaries);
  facts.formulaTable = f.formula ? f.formula->table : 0;
  facts.summaryDefinition = f.blockChain != nullptr;
  return facts;
}

// Fills the table's order lists in the mode from the entries (one per field, in definition order);
// with a grid the custom order is taken from its rows.
int OrderFields(HWND grid, WORD mode, WORD pool, TableDescriptor* t, WORD listTable, OrderEntry* entries) {
  const WORD n = t->fieldCount;
  DWORD* order = SizedIdList(t->lists[0], n, false, pool);
  if (!order) return kOutOfMemory;
  t->lists[0] = order;
  // Definition order is complete with this; the other modes overwrite it below.
  SeedDefinitionOrder(order, listTable, n);
  // Calculated fields and initial values have no order by type here and fall back to names.
  const bool pseudo = listTable == kCalcTableId || listTable == kPseudoTableId;
  if (mode == kFieldOrderByName || (mode == kFieldOrderByType && pseudo)) {
    std::stable_sort(entries, entries + n, ByName);
  } else if (mode == kFieldOrderByType) {
    // Type decides first and name second. Stable sorting leaves fields equal in both in definition
    // order.
    std::stable_sort(entries, entries + n, [](const OrderEntry& a, const OrderEntry& b) {
      return a.field->type != b.field->type ? a.field->type < b.field->type : ByName(a, b);
    });
  } else if (mode == kFieldOrderCustom) {
    DWORD* custom = t->lists[1];
    // The custom order survives only while the field count stays: three fields need 16 bytes, a
    // fourth makes it 20, and the list starts again in definition order.
    if (!custom || GetSubmemSize(custom) != (DWORD{n} + 1) * sizeof(DWORD)) {
      custom = SizedIdList(custom, n, true, pool);
      if (!custom) return kOutOfMemory;
      t->lists[1] = custom;
      SeedDefinitionOrder(custom, listTable, n);
      custom[n] = 0;
    }
    if (grid) ReadGridOrder(grid, listTable, custom, n);
    std::memcpy(order, custom, DWORD{n} * sizeof(DWORD));
  }
  if (mode == kFieldOrderByName || mode == kFieldOrderByType)
    for (WORD i = 0; i < n; ++i) order[i] = entries[i].id;
  // BuildFieldNameList compares this with the document's mode to decide whether the list can be
  // kept.
  t->builtOrder = static_cast<BYTE>(mode);
  return 0;
}

}  // namespace

// Hands back the previous reader, so a caller can put it back later.
FieldGridRowReader SetFieldGridRowReader(FieldGridRowReader reader) {
  const FieldGridRowReader old = g_gridReader;
  g_gridReader = reader;
  return old;
}

int BuildFieldNameList(HWND grid, DocumentData* d, WORD tableId, WORD flag) {
  TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!t || t->fieldCount == 0 || !t->fields) return 0;
  const WORD n = t->fieldCount;
  const WORD mode = DocumentOrderMode(d);
  const bool fromGrid = mode == kFieldOrderCustom && grid && (flag & kFieldOrderFromGrid) && g_gridReader;
  // The size shows whether fields were added or removed: a list of 20 bytes serves five fields,
  // and a sixth forces a rebuild. An order taken from the grid is always rebuilt, since rows can
  // move while the mode stays the same.
  if (t->lists[0] && GetSubmemSize(t->lists[0]) == DWORD{n} * sizeof(DWORD) && t->builtOrder == mode &&
      !fromGrid)
    return 0;
  auto* entries = static_cast<OrderEntry*>(AllocGlobalBlock(DWORD{n} * sizeof(OrderEntry)));
  if (!entries) return kOutOfMemory;
  const WORD listTable = ListTableId(tableId);
  for (WORD i = 0; i < n; ++i) entries[i] = {MakeFieldId(listTable, static_cast<WORD>(i + 1)), &t->fields[i]};
  const int status = OrderFields(fromGrid ? grid : nullptr, mode, d->pool, t, listTable, entries);
  FreeGlobalBlock(entries);
  return status;
}

DWORD GetListedField(const TableDescriptor* t, WORD tableId, WORD position) {
  if (!t || position >= t->fieldCount) return 0;
  // The entry must lie inside the block: position 4 needs more than 16 bytes. Otherwise the
  // position itself gives the number, 4 becoming field 5.
  const WORD number = t->lists[0] && GetSubmemSize(t->lists[0]) > DWORD{position} * sizeof(DWORD)
                          ? FieldNumber(t->lists[0][position])
                          : static_cast<WORD>(position + 1);
  // The stored ids may carry another table word (a custom order read from a file): the number counts.
  return number >= 1 && number <= t->fieldCount ? MakeFieldId(ListTableId(tableId), number) : 0;
}

int ListMatchingFields(DocumentData* d, WORD table, DWORD filter, std::vector<DWORD>* ids) {
  DocumentQueries queries;
  auto part = [&](FieldListPart kind, WORD tableId) -> int {
    const TableDescriptor* t = GetTableDescriptor(d, tableId);
    if (!t || !t->fields) return 0;
    // No grid is passed, so listing fields does not take over an order from rows on screen.
    if (BuildFieldNameList(nullptr, d, tableId, 0) < 0) return kOutOfMemory;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      const DWORD id = GetListedField(t, tableId, i);
      // A nonzero id from GetListedField has a number within 1 to fieldCount, which makes the
      // index valid.
      if (id && FieldPassesFilter(kind, FactsOf(t->fields[FieldNumber(id) - 1], id), table, filter, queries))
        ids->push_back(id);
    }
    return 0;
  };
  if (!d) return 0;
  return ForEachFieldListPart(table, filter, d->tableCount, part);
}

int CountMatchingFields(DocumentData* d, WORD table, DWORD filter) {
  std::vector<DWORD> ids;
  // The list is local, so ids gathered before a failure are discarded and the count becomes 0.
  return ListMatchingFields(d, table, filter, &ids) < 0 ? 0 : static_cast<int>(ids.size());
}

void ShowFieldCount(HWND dialog, DocumentData* d, WORD table, int) {
  const int count = CountMatchingFields(d, table, 0);
  char format[64] = "";
  // The loaded string becomes the snprintf format, so each of the two must hold exactly one %d. A
  // count of 0 takes the plural.
  LoadStringChecked(count == 1 ? IDS_FIELD_COUNT_ONE : IDS_FIELD_COUNT_MANY, format, sizeof format);
  char text[96];
  std::snprintf(text, sizeof text, format, count);
  ::SetDlgItemText(dialog, IDC_FIELD_COUNT, text);
}

WORD GetFieldCount(const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  return t ? t->fieldCount : 0;
}

int GetFieldLength(const DocumentData* d, DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  return f ? f->length : -1;
}

int GetFieldTypeNameId(WORD type) {
  // Indexed by the type value, so the order of the names is fixed: type 3 gives the time name,
  // type 5 the boolean one.
  static constexpr int kNames[] = {kTypeNameNumeric, kTypeNameText,    kTypeNameDate,   kTypeNameTime,
                                   kTypeNameMemo,    kTypeNameBoolean, kTypeNamePicture};
  return type < std::size(kNames) ? kNames[type] : kNoTypeName;
}

int GetFieldKindNameId(const FieldDescriptor* f) {
  // The formula is tested first, so a field with both a formula and an initial value counts as
  // calculated. The field must not be null.
  if (f->formula) return kTypeNameCalculated;
  if (f->initialValue) return kTypeNameVariable;
  return GetFieldTypeNameId(f->type);
}
