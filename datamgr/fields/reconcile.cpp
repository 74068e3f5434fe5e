#include "datamgr/fields/reconcile.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/fieldvalueconvert.h"
#include "datamgr/fields/matchtables.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tablechanges_ids.h"
#include "utils/currentview.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

inline constexpr std::size_t kOptionBlockStart = offsetof(FieldDescriptor, marks);
inline constexpr std::size_t kOptionBlockEnd = offsetof(FieldDescriptor, indexWorking);

void NumberFields(TableDescriptor* t) {
  for (WORD n = 0; t->fields && n < t->fieldCount; ++n)
    t->fields[n].fieldId = MakeFieldId(t->tableId, static_cast<WORD>(n + 1));
}

// The file's definitions of every open table, read into the copy.
bool ReloadFromFiles(DocumentData* d, DocumentData* copy) {
  for (WORD i = 0; i < copy->tableCount; ++i) {
    TableDescriptor& t = copy->tables[i];
    if (!d->tables[i].openTable || IsPseudoTable(d->tables[i])) continue;
    t.openTable = d->tables[i].openTable;
    const int loaded = LoadTableFields(&t, FALSE);
    t.openTable = nullptr;
    if (!loaded) return false;
    // A field new in the file starts without options; a reloaded one takes its own back below.
    for (WORD n = 0; n < t.fieldCount; ++n) {
      FreeFieldDescriptorRecords(&t.fields[n]);
      std::memset(reinterpret_cast<BYTE*>(&t.fields[n]) + kOptionBlockStart, 0,
                  kOptionBlockEnd - kOptionBlockStart);
    }
    NumberFields(&t);
  }
  return true;
}

void SwapOptionBlocks(FieldDescriptor* a, FieldDescriptor* b) {
  BYTE held[kOptionBlockEnd - kOptionBlockStart];
  auto* pa = reinterpret_cast<BYTE*>(a) + kOptionBlockStart;
  auto* pb = reinterpret_cast<BYTE*>(b) + kOptionBlockStart;
  std::memcpy(held, pa, sizeof held);
  std::memcpy(pa, pb, sizeof held);
  std::memcpy(pb, held, sizeof held);
}

// One previous value: the source field's in old (laid out for the old fields) into the new field's
// slot of the table's previous record, converted to the new type. A value the conversion would
// change (a text cut short) stays blank, as do memos and pictures.
void CarryPreviousValue(const FieldDescriptor& source, const BYTE* old, WORD oldLength, TableDescriptor& now,
                        const FieldDescriptor& f) {
  if (!old || !now.previousRecord || source.valueOffset + source.valueSize + 1u > oldLength ||
      f.valueOffset + f.valueSize + 1u > now.recordLength)
    return;
  ConvertFieldValue(source, old + source.valueOffset, f, now.previousRecord + f.valueOffset, true);
}

// The reconcile's new fields take the previous values of the old fields of the table they link to;
// the fields new to the table stay blank.
void CarryPreviousValues(TableDescriptor& now, const TableDescriptor& was, WORD id, const BYTE* old,
                         WORD oldLength) {
  for (WORD n = 0; n < now.fieldCount; ++n) {
    const FieldDescriptor& f = now.fields[n];
    const DWORD link = f.linkedField;
    const WORD number = FieldNumber(link);
    if (!link || link == kNoField || FieldTable(link) != id || number < 1 || number > was.fieldCount)
      continue;
    CarryPreviousValue(was.fields[number - 1], old, oldLength, now, f);
  }
}

// The record blocks the new layouts of the open tables take, reserved before anything is swapped so
// that running out of memory leaves every table as it was. False (nothing reserved) when one fails.
bool ReserveNewLayouts(const DocumentData* d, const DocumentData* copy,
                       std::vector<TableRecordBlocks>* blocks) {
  blocks->assign(d->tableCount, TableRecordBlocks{});
  for (WORD i = 0; i < d->tableCount; ++i) {
    const TableDescriptor& t = d->tables[i];
    if (!t.openTable || IsPseudoTable(t)) continue;
    if (!ReserveTableRecord(&t, copy->tables[i].fieldCount, &(*blocks)[i])) {
      for (TableRecordBlocks& reserved : *blocks) FreeTableRecordBlocks(&reserved);
      return false;
    }
  }
  return true;
}

// The copy's new definitions of one table go into the document and the old ones into the copy; the
// new fields keep the options of the fields they link to. An open table is laid out in its reserved
// blocks.
void SwapTableDefinitions(DocumentData* d, DocumentData* copy, WORD id, bool keepOptions,
                          TableRecordBlocks* blocks) {
  TableDescriptor& mine = d->tables[id - 1];
  TableDescriptor& theirs = copy->tables[id - 1];
  if (keepOptions) {
    for (WORD n = 0; theirs.fields && n < theirs.fieldCount; ++n) {
      const DWORD old = theirs.fields[n].linkedField;
      if (!old) continue;
      FieldDescriptor* was = GetFieldDescriptor(FieldTable(old) < id ? copy : d, old);
      if (was) SwapOptionBlocks(&theirs.fields[n], was);
    }
  }
  std::swap(mine.fieldCount, theirs.fieldCount);
  std::swap(mine.fields, theirs.fields);
  std::swap(mine.tableId, theirs.tableId);
  std::swap(mine.lists, theirs.lists);
  if (!mine.openTable || IsPseudoTable(mine)) return;
  // The record layout follows the new fields, in the file's order; the previous record's values
  // follow their fields.
  BYTE* const previous = mine.previousRecord;
  const WORD previousLength = mine.recordLength;
  mine.previousRecord = nullptr;
  LayoutTableRecordInto(&mine, blocks);
  CarryPreviousValues(mine, theirs, id, previous, previousLength);
  if (previous) FreeGlobalBlock(previous);
}

// Calculated fields and pseudo-table 32766: unnamed fields leave the array, the copy's counterparts
// link to the fields' new numbers.
void CompactNamedFields(TableDescriptor* t, TableDescriptor* old) {
  WORD kept = 0;
  for (WORD n = 0; t->fields && n < t->fieldCount; ++n) {
    FieldDescriptor& f = t->fields[n];
    if (n < old->fieldCount) old->fields[n].linkedField = f.name[0] ? MakeFieldId(t->tableId, kept + 1u) : 0;
    if (!f.name[0]) {
      FreeFieldDescriptorRecords(&f);
      continue;
    }
    if (kept != n) std::memcpy(&t->fields[kept], &f, sizeof f);
    t->fields[kept].fieldId = MakeFieldId(t->tableId, kept + 1u);
    ++kept;
  }
  if (t->fields && kept < t->fieldCount)
    std::memset(&t->fields[kept], 0, (t->fieldCount - kept) * sizeof(FieldDescriptor));
  t->fieldCount = kept;
  if (kept == 0) {
    for (DWORD*& list : t->lists) {
      FreeSubmem(list);
      list = nullptr;
    }
  }
}

// Variables whose field vanished leave the list; the copy's entries link to the new positions.
void CompactVariables(DocumentData* d, DocumentData* copy) {
  VariableBlock* v = d->variables;
  if (!v) return;
  WORD kept = 0;
  for (WORD i = 0; i < v->count; ++i) {
    VariableEntry& e = v->entries[i];
    bool gone = e.fieldId == kNoField;
    if (!gone && FieldTable(e.fieldId) == kVariableTableId) {
      const WORD n = FieldNumber(e.fieldId);
      const TableDescriptor* old = copy->calcTable;
      gone = n < 1 || n > old->fieldCount || old->fields[n - 1].linkedField == 0;
    }
    if (copy->variables && i < copy->variables->count)
      copy->variables->entries[i].linkedField = gone ? 0 : MakeFieldId(kVariableTableId, kept + 1u);
    if (gone) continue;
    v->entries[kept++] = e;
  }
  v->count = kept;
  if (kept == 0) {
    FreeSubmem(v->entries);
    FreeSubmem(v);
    d->variables = nullptr;
  }
}

void FreeCopy(DocumentData* copy) {
  for (WORD i = 0; i < copy->tableCount; ++i) copy->tables[i].openTable = nullptr;
  FreeDocumentData(copy, FALSE);
}

RestructureHourglass g_hourglass = nullptr;

// The user's read-only mark of a table.
constexpr WORD kTableReadOnly = 0x0001;
constexpr int kOpenOptionsSize = 12;

// The hourglass and the view's painting held back while the tables are restructured.
class RestructureScope {
 public:
  RestructureScope() {
    if (g_hourglass) g_hourglass(TRUE);
  }
  ~RestructureScope() {
    if (g_hourglass) g_hourglass(FALSE);
  }
  RestructureScope(const RestructureScope&) = delete;
  RestructureScope& operator=(const RestructureScope&) = delete;

 private:
  CurrentViewPaintingHeld painting_;
};

// Alters the table's file to the copy's definition. The first use of an alias group carries the
// change; the further uses are closed around it and opened again. 0 or the failure's status.
SHORT AlterTableFile(DocumentData* d, const DocumentData* copy, WORD id) {
  TableDescriptor& t = d->tables[id - 1];
  const BYTE group = AliasGroup(t);
  BYTE* list = nullptr;
  WORD count = 0;
  if (!ListTableFieldChanges(d, copy, id, &list, &count)) return kOutOfMemory;
  if (!list) return 0;
  SHORT status = kEngineNoPermission;
  if (!(t.tableFlags & kTableReadOnly) && !(t.openFlags & kTableOpenedReadOnly)) {
    for (WORD i = 0; group && i < d->tableCount; ++i) {
      TableDescriptor& other = d->tables[i];
      if (i + 1 == id || AliasGroup(other) != group || !other.openTable) continue;
      CallCloseTable(other.openTable);
      other.openTable = nullptr;
    }
    status = CallAlterTable(t.openTable, count, list);
    for (WORD i = 0; group && i < d->tableCount; ++i) {
      TableDescriptor& other = d->tables[i];
      if (i + 1 == id || AliasGroup(other) != group || other.openTable) continue;
      BYTE options[kOpenOptionsSize] = {};
      OpenTableThroughDriver(other.typeIndex, other.connection ? other.connection->handle : 0,
                             GetTableFileName(&other), &other.openTable, options);
    }
  }
  FreeGlobalBlock(list);
  return status;
}

void ReportAlterFailure(DocumentData* d, WORD id, SHORT status) {
  ErrorInfo error{};
  error.code = status;
  error.messageId = IDS_MODIFY_DATABASE_FAILED;
  error.document = d;
  error.tableId = id;
  error.name = d->tables[id - 1].name;
  ReportError(&error);
}

// A table left as it was renumbers onto itself.
void LinkToOwnIds(TableDescriptor* t, WORD id) {
  for (WORD n = 0; t->fields && n < t->fieldCount; ++n) t->fields[n].linkedField = MakeFieldId(id, n + 1u);
}

void ExchangeFields(TableDescriptor* a, TableDescriptor* b) {
  std::swap(a->fieldCount, b->fieldCount);
  std::swap(a->fields, b->fields);
  std::swap(a->lists, b->lists);
}

// The document's table takes the copy's definition, placed in its altered file by name.
bool TakeTableDefinition(DocumentData* d, DocumentData* copy, WORD id) {
  TableDescriptor& mine = d->tables[id - 1];
  TableDescriptor& was = copy->tables[id - 1];
  ExchangeFields(&mine, &was);
  if (!mine.openTable) return true;
  // The change edits fields in their places: a place it kept named keeps its field, whose previous
  // value follows it into the new layout. A place it cleared may take a field new to the file.
  std::vector<bool> kept(mine.fieldCount);
  for (WORD n = 0; n < mine.fieldCount; ++n) kept[n] = mine.fields[n].name[0] != 0;
  BYTE* const previous = mine.previousRecord;
  const WORD previousLength = mine.recordLength;
  mine.previousRecord = nullptr;
  if (!LoadTableFields(&mine, TRUE) || !LayoutTableRecord(&mine)) {
    mine.previousRecord = previous;
    return false;
  }
  for (WORD n = 0; n < kept.size() && n < mine.fieldCount && n < was.fieldCount; ++n)
    if (kept[n] && was.fields[n].name[0])
      CarryPreviousValue(was.fields[n], previous, previousLength, mine, mine.fields[n]);
  if (previous) FreeGlobalBlock(previous);
  return true;
}

// Pseudo-table 32766 takes the copy's fields; a field that kept its place keeps its value, converted
// to its new type (blank when that fails).
void TakePseudoDefinitions(DocumentData* d, DocumentData* copy) {
  ExchangeFields(d->calcTable, copy->calcTable);
  LayoutTableRecord(d->calcTable);
  TableDescriptor* now = d->pseudoTable;
  TableDescriptor* was = copy->pseudoTable;
  ExchangeFields(now, was);
  const BYTE* old = now->workRecord;
  now->workRecord = nullptr;
  if (!LayoutTableRecord(now)) {
    now->workRecord = const_cast<BYTE*>(old);
    return;
  }
  for (WORD n = 0; old && n < now->fieldCount && n < was->fieldCount; ++n) {
    const FieldDescriptor& f = now->fields[n];
    if (f.name[0])
      ConvertFieldValue(was->fields[n], old + was->fields[n].valueOffset, f, now->workRecord + f.valueOffset);
  }
  if (old) FreeGlobalBlock(const_cast<BYTE*>(old));
}

}  // namespace

void SetRestructureHourglass(RestructureHourglass hourglass) {
  g_hourglass = hourglass;
}

int ApplyRestructuredTables(DocumentData* d, DocumentData* copy) {
  if (!copy) return 0;
  if (!d || copy->tableCount != d->tableCount) {
    FreeCopy(copy);
    return 0;
  }
  int ok = 1;
  {
    RestructureScope scope;
    ResetFieldMarks(d);
    std::vector<bool> altered(d->tableCount, false);
    for (WORD id = 1; id <= d->tableCount; ++id) {
      const TableDescriptor& t = d->tables[id - 1];
      const BYTE group = AliasGroup(t);
      if (IsPseudoTable(t) || !t.openTable) {
        // A table without a file keeps its definitions.
      } else if (group && group < id) {
        // A further use of a file follows the table that altered it.
        altered[id - 1] = altered[group - 1];
      } else if (const SHORT status = AlterTableFile(d, copy, id); status == 0) {
        altered[id - 1] = true;
      } else {
        ReportAlterFailure(d, id, status);
        ok = 0;
      }
      if (!altered[id - 1]) LinkToOwnIds(&copy->tables[id - 1], id);
    }
    // The references are read through the copy's new definitions before the document takes them.
    RemapDocumentFieldIds(d, copy, kPassRemap);
    for (WORD id = 1; id <= d->tableCount; ++id)
      if (altered[id - 1] && !TakeTableDefinition(d, copy, id)) ok = 0;
    TakePseudoDefinitions(d, copy);
    FreeCopy(copy);
    if (!ReconcileDocumentTables(d)) ok = 0;
    d->modified = 1;
  }
  return ok;
}

SHORT ApplyTableChange(DocumentData* d, DocumentData* changed, WORD id) {
  if (!d || !changed || id == 0 || id > d->tableCount || changed->tableCount != d->tableCount)
    return kEngineNoTable;
  const BYTE group = AliasGroup(d->tables[id - 1]);
  SHORT status = 0;
  if (group == 0 || group == id) {
    RestructureScope scope;
    status = AlterTableFile(d, changed, id);
  }
  if (status == 0 && !TakeTableDefinition(d, changed, id)) status = kOutOfMemory;
  if (status == 0) d->modified = 1;
  return status;
}

BOOL AllTablesReadOnly(const DocumentData* d) {
  if (!d || d->tableCount == 0) return FALSE;
  for (WORD i = 0; i < d->tableCount; ++i) {
    const TableDescriptor& t = d->tables[i];
    if (!(t.tableFlags & kTableReadOnly) && !(t.openFlags & kTableOpenedReadOnly)) return FALSE;
  }
  return TRUE;
}

int ReconcileDocumentTables(DocumentData* d) {
  if (!d) return 0;
  DocumentData* copy = CopyDocumentData(d, 0, FALSE);
  if (!copy) return 0;
  FieldMatchEntry* map = nullptr;
  WORD count = 0;
  int status =
      ReloadFromFiles(d, copy) ? MatchTableDefinitions(copy, 0, d, 0, &map, &count, kMatchReconcile) : -1000;
  if (status == -1) {
    status = RunFieldMapping(d, map, count) ? 0 : -1;
    if (status == 0) d->modified = 1;
  }
  std::vector<TableRecordBlocks> layouts;
  if (status == 0 && !ReserveNewLayouts(d, copy, &layouts)) status = -1000;
  if (status != 0) {
    FreeGlobalBlock(map);
    FreeCopy(copy);
    PrepareDocumentFieldKeys(d);
    return 0;
  }
  LinkMappedFields(copy, d, map, count);
  FreeGlobalBlock(map);
  PickTargetTables(d, copy);
  for (WORD i = 0; i < d->tableCount; ++i) {
    // Until a table is swapped its copy stands for itself.
    copy->tables[i].tableId = static_cast<WORD>(i + 1);
  }
  for (WORD id = 1; id <= d->tableCount; ++id) {
    SwapTableDefinitions(d, copy, id, true, &layouts[id - 1]);
    NumberFields(&d->tables[id - 1]);
  }
  CompactNamedFields(d->calcTable, copy->calcTable);
  CompactNamedFields(d->pseudoTable, copy->pseudoTable);
  CompactVariables(d, copy);
  RemapDocumentFieldIds(d, copy, kPassRemap);
  RemapDocumentFieldIds(d, nullptr, kPassPrune);
  FreeCopy(copy);
  return PrepareDocumentFieldKeys(d) ? 1 : 0;
}
