#include "datamgr/records/fieldindexes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/joins.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/sortkeys.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

// A record count the driver does not know.
constexpr DWORD kUnknownCount = 0xFFFFFFFF;
// Above this many records the progress moves one step per this many.
constexpr DWORD kRecordsPerStep = 8;

// The build's steps on the progress window: as many as the records have reached of the steps.
struct BuildSteps {
  DWORD steps;
  DWORD shown;
};
BuildSteps g_steps{};

// Steps the window up to n of the build's steps; FALSE when the user cancelled.
BOOL StepTo(DWORD n) {
  while (g_steps.shown < n) {
    ++g_steps.shown;
    if (StepFindProgress()) return FALSE;
  }
  return TRUE;
}

BOOL OnBuildProgress(DWORD done, DWORD total) {
  if (total == 0) return TRUE;
  const auto reached = static_cast<DWORD>(std::uint64_t{std::min(done, total)} * g_steps.steps / total);
  return StepTo(reached);
}

// The bits by which a field asks for an index of its own; all of them make it required.
bool RequiresIndex(const FieldDescriptor& f) {
  return (f.marks & (kMarkIndexBuilt | kMarkUnique | kMarkLookupField)) != 0 ||
         (f.options & kOptionSingleFieldJoin) != 0;
}

bool NeedsIndex(const FieldDescriptor& f) {
  return RequiresIndex(f) || (f.marks & kMarkIndexed) != 0;
}

void DropKeyList(IndexRequest* request) {
  if (request->keyList) EXPRDELS(request->keyList);
  request->keyList = nullptr;
  request->keySize = 0;
}

OpenTableHead* RealOpenTable(const TableDescriptor* t) {
  return t && t->openTable && !IsPseudoTable(*t) ? t->openTable : nullptr;
}

// The table an index for the field lies in: its own, or a calculated field's home table.
TableDescriptor* IndexTableOf(DocumentData* d, DWORD fieldId) {
  const WORD home = GetFieldTableIndex(d, fieldId);
  return home >= 1 && home <= d->tableCount ? &d->tables[home - 1] : nullptr;
}

}  // namespace

int RunIndexRequest(OpenTableHead* table, IndexRequest* request, DWORD fieldId, WORD mode) {
  if (!request) return kIndexKeyMissing;
  if (!request->keyList) {
    if (fieldId == 0 || fieldId == kNoField) return kIndexKeyMissing;
    ExprList* list = MakeFieldKeyList(GetCurrentDocumentData(), fieldId, kSingleTableMode);
    if (!list) return kIndexKeyMissing;
    request->keyList = list;
    request->keySize = EXPRSIZES(list);
  }
  request->indexNumber = 0;
  if (!table || table == PseudoOpenTable()) return kNoSuchIndex;

  ShowFindHourglass(TRUE);
  DWORD count = kUnknownCount;
  const bool progress = mode == kIndexWhenNeeded && GetTableRecordCount(table, &count, 0) == 0 &&
                        count != kUnknownCount && ShowFindProgress(1);
  const BuildSteps outer = g_steps;
  IndexBuildProgress previousHook = nullptr;
  BOOL previousRunning = FALSE;
  if (progress) {
    g_steps = BuildSteps{count > kRecordsPerStep ? count / kRecordsPerStep : count, 0};
    SetFindProgressStage(g_steps.steps, kStageCreatingIndex);
    previousHook = SetIndexBuildProgress(&OnBuildProgress);
    previousRunning = SetIndexBuildRunning(TRUE);
  }
  int status = CallIndex(table, request->keyList, &request->indexNumber, mode, 0, 0);
  if (progress) {
    SetIndexBuildRunning(previousRunning);
    SetIndexBuildProgress(previousHook);
    // The engine reports every tenth record; a build that ends shows its last steps.
    if (status == 0) StepTo(g_steps.steps);
    EndFindProgress();
    g_steps = outer;
  }
  ShowFindHourglass(FALSE);
  if (status != 0) request->indexNumber = 0;
  return status;
}

int BuildFieldIndex(IndexRequest* request, DWORD fieldId, DWORD keyFieldId, WORD mode) {
  DocumentData* d = GetCurrentDocumentData();
  FieldDescriptor* field = GetFieldDescriptor(d, fieldId);
  if (!request || !field || field->type == kMemoFieldType || field->type == kPictureFieldType) return -1;
  TableDescriptor* t = IndexTableOf(d, fieldId);
  if (!t) return -1;
  if (keyFieldId != kNoField) {
    const DWORD ids[2] = {keyFieldId, fieldId};
    return BuildFieldIndexKey(d, t->openTable, request, ids, 2);
  }
  int status = RunIndexRequest(t->openTable, request, fieldId, mode);
  if (status != 0 && mode == kIndexWhenNeeded) status = RunIndexRequest(t->openTable, request, fieldId, 1);
  if (status == 0) field->marks |= kMarkIndexBuilt;
  return status;
}

int UpdateFieldIndexes(TableDescriptor* t, WORD tableId) {
  if (!t) return 0;
  DocumentData* d = GetCurrentDocumentData();
  const bool calculated = tableId == kCalcTableId;
  OpenTableHead* own = calculated ? nullptr : RealOpenTable(t);
  // A closed table has no indexes to bring in line.
  if (!calculated && !own) return 1;
  const WORD fields = t->fieldCount;
  const WORD slots = std::max<WORD>({fields, own ? own->fieldCount : WORD{0}, WORD{1}});
  auto* has = static_cast<BYTE*>(AllocGlobalBlock(slots));
  if (!has) return 0;
  std::memset(has, 0, slots);
  if (own && CallGetIndexes(own, has) != 0) std::memset(has, 0, slots);

  int result = 1;
  for (WORD i = 0; i < fields; ++i) {
    FieldDescriptor& f = t->fields[i];
    const DWORD id = MakeFieldId(tableId, static_cast<WORD>(i + 1));
    OpenTableHead* home = calculated ? RealOpenTable(IndexTableOf(d, id)) : own;
    if ((f.marks & kMarkValueChanged) && !RequiresIndex(f) && f.indexRequest.indexNumber) {
      if (home) CallDeleteIndex(home, f.indexRequest.indexNumber);
      has[i] = 0;
      f.marks &= static_cast<WORD>(~kMarkIndexed);
    } else if (has[i] || (f.marks & kMarkTreatedIndexed)) {
      if (!has[i]) has[i] = kIndexDefaultSort;
      f.marks |= kMarkIndexed;
    } else {
      f.marks &= static_cast<WORD>(~kMarkIndexed);
    }
    f.indexRequest.indexNumber = 0;

    if (has[i] || NeedsIndex(f)) {
      const bool required = RequiresIndex(f);
      if (required) has[i] = kIndexDefaultSort;
      int status = kNoSuchIndex;
      if (f.type != kMemoFieldType && f.type != kPictureFieldType) {
        status = calculated ? BuildFieldIndexKey(d, home, &f.indexRequest, &id, 1)
                            : RunIndexRequest(own, &f.indexRequest, id, has[i]);
      }
      // A field whose index was made has one, as the table reports at the next update.
      if (status == 0)
        f.marks |= kMarkIndexed;
      else if (required)
        result = 0;
      else
        f.marks &= static_cast<WORD>(~kMarkIndexed);
    }
    if (!NeedsIndex(f)) DropKeyList(&f.indexRequest);
    f.marks &= static_cast<WORD>(~(kMarkTreatedIndexed | kMarkValueChanged));
  }
  FreeGlobalBlock(has);
  return result;
}

int PrepareDocumentKeys(DocumentData* d) {
  if (!d) return 0;
  CurrentDocumentScope scope(d);
  int ok = 1;
  for (WORD i = 0; d->tables && i < d->tableCount; ++i) {
    if (!UpdateFieldIndexes(&d->tables[i], d->tables[i].tableId)) ok = 0;
  }
  if (d->calcTable && !UpdateFieldIndexes(d->calcTable, kCalcTableId)) ok = 0;
  for (JoinRecord* j = d->joins; j; j = j->next) {
    if (j->pairCount < 2) continue;
    for (JoinSide& side : j->sides) {
      OpenTableHead* table = RealOpenTable(GetTableDescriptor(d, side.tableId));
      if (!table || !side.fieldIds) continue;
      IndexRequest request{static_cast<ExprList*>(side.keyList), side.keySize, 0};
      const int status = BuildFieldIndexKey(d, table, &request, side.fieldIds, j->pairCount);
      side.keyList = request.keyList;
      side.keySize = request.keySize;
      side.keyIndex = request.indexNumber;
      // A driver that keeps no indexes serves the join by its own searches.
      if (status != 0 && status != kEngineMissingEntry) ok = 0;
    }
  }
  return ok;
}
