#include "datamgr/records/recordset.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/records/viewstatepasses.h"
#include "heap.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

// The header and the entries are laid out as one block; the entries start on a pointer boundary.
constexpr std::size_t kEntriesOffset =
    (sizeof(RecordSet) + alignof(RecordSetEntry) - 1) / alignof(RecordSetEntry) * alignof(RecordSetEntry);

std::size_t RowBufferOffset(WORD tableCount) {
  return kEntriesOffset + std::size_t{tableCount} * sizeof(RecordSetEntry);
}

}  // namespace

RecordSetEntry* GetRecordSetEntry(RecordSet* set, WORD tableId) {
  if (!set || tableId < 1 || tableId > set->tableCount) return nullptr;
  auto* entries = reinterpret_cast<RecordSetEntry*>(reinterpret_cast<BYTE*>(set) + kEntriesOffset);
  return &entries[tableId - 1];
}

BYTE* GetRecordSetExtra(RecordSet* set) {
  return set ? set->rowBuffer + GetCompositeRecordSize(0) : nullptr;
}

RecordSet* CreateRecordSet(WORD extraBytes) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return nullptr;
  const std::size_t rows = RowBufferOffset(d->tableCount);
  auto* block = static_cast<BYTE*>(MemCalloc(1, rows + GetCompositeRecordSize(0) + extraBytes));
  if (!block) return nullptr;
  auto* set = reinterpret_cast<RecordSet*>(block);
  set->tableCount = d->tableCount;
  set->rowCount = -1;
  set->rowBuffer = block + rows;
  return set;
}

int ResetRecordSet() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  if (state->cursors) FreeCursors(state->cursors, state->cursorCount);
  state->cursors = nullptr;
  state->cursorCount = 0;
  ResetCalcValueCache();
  return BuildCursors();
}

void FreeRecordSet() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  if (state->cursors) FreeCursors(state->cursors, state->cursorCount);
  state->cursors = nullptr;
  state->cursorCount = 0;
  if (state->calcPool) FreeCalcValueCache();
  RecordSet* set = state->recordSet;
  for (WORD t = 1; set && t <= set->tableCount; ++t) {
    RecordSetEntry* entry = GetRecordSetEntry(set, t);
    if (entry->groupArray) FreeGlobalBlock(entry->groupArray);
    entry->groupArray = nullptr;
    entry->groupArraySize = 0;
  }
}

int ReplaceFieldFormula(DocumentData* document, DWORD fieldId, BYTE* formula) {
  FieldDescriptor* field = GetFieldDescriptor(document, fieldId);
  if (!field || !formula) return 0;
  auto* head = reinterpret_cast<FormulaRecordHead*>(formula);
  if (field->formula && field->formula != head) FreeSubmemChecked(field->formula);
  field->formula = head;
  // The calculated fields' results, circles and order follow the new formula, and their buffer its
  // new sizes.
  RecompileCalculatedFields(document);
  LayoutTableRecord(document->calcTable);
  ResetCalcValueCache();
  return 1;
}

SHORT ReloadMainSlice(BYTE* record) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* t = state ? DocumentTable(d, GetViewRootTable(state)) : nullptr;
  if (!t || !record || !t->openTable || !t->workRecord) return 0;
  const BYTE* slice = GetRecordSlice(record, d, t->tableId);
  if (!slice || slice[0] != kSlicePresent) return 0;
  const std::vector<DWORD> id = AlignedRecordId(slice, t);
  WORD count = 1;
  if (CallReadRecord(t->openTable, &count, id.data(), t->workRecord + 1, 0) != 0 || count == 0) {
    t->workRecord[0] = kSliceNotRead;
    return 0;
  }
  t->workRecord[0] = kSlicePresent;
  return 1;
}

namespace {

void ResetCurrentRecordSet() {
  ResetRecordSet();
}

const RereadServices kRereadServices{ResetCurrentRecordSet, ReloadMainSlice};

}  // namespace

void InstallRecordSetServices() {
  InstallRecordLists();
  SetScanStateRelease([](void* state) { FreeScanState(static_cast<FindScanState*>(state)); });
  SetRereadServices(&kRereadServices);
  // New automatic calculated fields empty the view's calculated values.
  SetCalcValueCacheReset(&ResetCalcValueCache);
  // The renumbering passes reach the active view state through what is installed.
  SetActiveViewStatePass(&RemapActiveViewState);
}
