#include "datamgr/finds/storedfindlist.h"

#include <cstring>
#include <utility>

#include "datamgr/documents/macroblocks.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/records/viewstatewalk.h"
#include "kernel/memory.h"
#include "utils/errreport.h"
#include "utils/submem.h"

namespace {

// The next number the compaction gives.
WORD g_nextNumber = 1;

// A key block of one request row: a column per table, then the calculated fields' and the summary
// keys' columns.
void* NewKeyBlock(const DocumentData* d) {
  const DWORD size = (DWORD{d->tableCount} + 2) * sizeof(FindRequestColumn);
  if (size > 0xFFFF) return nullptr;
  return AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), d->pool);
}

// Drops the last entry again (the one this call grew the list by).
void DropLastEntry(DocumentData* d) {
  if (--d->findCount == 0) {
    FreeSubmem(d->finds);
    d->finds = nullptr;
    return;
  }
  const WORD size = static_cast<WORD>(DWORD{d->findCount} * sizeof(StoredFind));
  if (void* shrunk = ReallocSubmem(d->finds, size, 0)) d->finds = static_cast<StoredFind*>(shrunk);
}

WORD Renumber(DocumentData* d, WORD number) {
  return RenumberStoredFindRef(0, 0, d, number);
}

void RenumberRecordSet(DocumentData* d, RecordSet* set) {
  if (set) set->storedFind = Renumber(d, set->storedFind);
}

// Each record set a view state holds (once each), then its find-mode finds.
void RenumberViewState(ViewState* state, void* context) {
  auto* d = static_cast<DocumentData*>(context);
  RecordSet* sets[] = {state->recordSet, state->secondarySet, state->relatedRows, state->panel.recordSet};
  for (std::size_t i = 0; i < std::size(sets); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || sets[j] == sets[i];
    if (!seen) RenumberRecordSet(d, sets[i]);
  }
  state->findNumber = Renumber(d, state->findNumber);
  state->editedFind = Renumber(d, state->editedFind);
}

}  // namespace

WORD NewStoredFind(DocumentData* d, BOOL withKeyBlock) {
  if (!d) {
    ReportCallerError("NewStoredFind", 0);
    return 0;
  }
  WORD number = 0;
  for (WORD i = 0; i < d->findCount && number == 0; ++i) {
    // An entry made but not yet referred to keeps its contents: only an empty one is free.
    const StoredFind& f = d->finds[i];
    if (f.useCount == 0 && !f.conditions && !f.requestTexts && !f.keyBlock && !f.specialKeys)
      number = static_cast<WORD>(i + 1);
  }
  const bool grown = number == 0;
  if (grown) {
    const DWORD size = (DWORD{d->findCount} + 1) * sizeof(StoredFind);
    if (size > 0xFFFF) return 0;
    void* list = d->finds ? ReallocSubmem(d->finds, static_cast<WORD>(size), GMEM_ZEROINIT)
                          : AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), d->pool);
    if (!list) return 0;
    d->finds = static_cast<StoredFind*>(list);
    std::memset(&d->finds[d->findCount], 0, sizeof(StoredFind));
    number = ++d->findCount;
  }
  if (withKeyBlock) {
    void* keys = NewKeyBlock(d);
    if (!keys) {
      if (grown) DropLastEntry(d);
      return 0;
    }
    StoredFind& f = d->finds[number - 1];
    f.requestTexts = keys;
    f.requestCount = 1;
  }
  return number;
}

int FreeFindKeyBlock(WORD requestCount, void* keyBlock) {
  if (!keyBlock) return 0;
  // A column per table of the document the block was made for: the block's size tells how many.
  const DWORD size = GetSubmemSize(keyBlock);
  if (size == 0) {
    ReportCallerError("FreeFindKeyBlock", requestCount);
    return 0;
  }
  const DWORD columns = size / sizeof(FindRequestColumn);
  if (requestCount && columns % requestCount) ReportCallerError("FreeFindKeyBlock", requestCount);
  auto* column = static_cast<FindRequestColumn*>(keyBlock);
  for (DWORD c = 0; c < columns; ++c) {
    if (!column[c].texts) continue;
    for (WORD k = 0; k < column[c].count; ++k)
      if (column[c].texts[k]) FreeSubmem(column[c].texts[k]);
    FreeSubmem(column[c].texts);
  }
  FreeSubmem(keyBlock);
  return 0;
}

int FreeStoredFind(StoredFind* entry) {
  if (!entry) return 0;
  FreeFindKeyBlock(entry->requestCount, entry->requestTexts);
  if (entry->conditions) FreeConditionSet(entry->conditions);
  if (entry->keyBlock) FreeSubmem(entry->keyBlock);
  // The Find Special keys are held as the stored key list's global block.
  if (entry->specialKeys) GlobalFree(entry->specialKeys);
  std::memset(entry, 0, sizeof *entry);
  return 0;
}

WORD RenumberStoredFindRef(WORD, WORD, DocumentData* d, WORD number) {
  if (number == kRestartFindNumbering) {
    g_nextNumber = 1;
    return 1;
  }
  if (number == 0 || number == kNoStoredFind) return number;
  if (!d) d = GetCurrentDocumentData();
  if (!d || number > d->findCount) return 0;
  StoredFind& f = d->finds[number - 1];
  if (!f.conditions && !f.specialKeys) return 0;
  if (f.newNumber == 0) f.newNumber = g_nextNumber++;
  return f.newNumber;
}

void ForEachMacroFindStep(DocumentData* d, StoredFindRenumberProc renumber) {
  RenumberMacroFindSteps(d, renumber, 0, 0);
}

void CompactFindRequests() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !d->finds || d->findCount == 0) return;
  for (WORD i = 0; i < d->findCount; ++i) d->finds[i].newNumber = 0;
  RenumberStoredFindRef(0, 0, d, kRestartFindNumbering);
  ForEachMacroFindStep(d, &RenumberStoredFindRef);
  // Every view of the document, not only the current one: a second window keeps no stale number.
  ForEachViewState(d, &RenumberViewState, d);
  WORD count = 0;
  for (WORD i = 0; i < d->findCount;) {
    StoredFind& f = d->finds[i];
    const WORD place = f.newNumber;
    if (place > count) count = place;
    if (place == 0) {
      FreeStoredFind(&f);
      ++i;
    } else if (place == i + 1) {
      ++i;
    } else {
      std::swap(f, d->finds[place - 1]);
    }
  }
  if (count == 0) {
    FreeSubmem(d->finds);
    d->finds = nullptr;
  } else if (void* list = ReallocSubmem(d->finds, static_cast<WORD>(DWORD{count} * sizeof(StoredFind)), 0)) {
    d->finds = static_cast<StoredFind*>(list);
  }
  d->findCount = count;
  for (WORD i = 0; i < count; ++i) d->finds[i].newNumber = 0;
}

void FreeDocumentStoredFinds(DocumentData* d) {
  if (!d) return;
  for (WORD i = 0; d->finds && i < d->findCount; ++i) FreeStoredFind(&d->finds[i]);
  if (d->finds) FreeSubmem(d->finds);
  d->finds = nullptr;
  d->findCount = 0;
}
