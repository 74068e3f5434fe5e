#include "winmgr/views/pagestore.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/tables/temptable.h"
#include "kernel.h"
#include "utils/dosfile.h"
#include "utils/errreport.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/pagerows.h"

namespace {

// The first page a window of entries starts at when it moves to hold the page: five pages before it.
inline constexpr WORD kWindowLead = 5;
// The registry of row blocks grows this many handles at a time.
inline constexpr WORD kRowBlockStep = 16;

ViewPageTable* CurrentTable() {
  ViewState* state = GetCurrentViewState();
  return state ? &state->pageTable : nullptr;
}

// --- The registry of row blocks --------------------------------------------------------------------

HGLOBAL RowBlockHandle(const ViewPageTable& t, WORD number) {
  if (number == 0 || number > t.rowBlockCount) return nullptr;
  const auto* handles = static_cast<const HGLOBAL*>(GlobalLock(t.rowBlocks));
  HGLOBAL block = handles ? handles[number - 1] : nullptr;
  GlobalUnlock(t.rowBlocks);
  return block;
}

void SetRowBlockHandle(ViewPageTable& t, WORD number, HGLOBAL block) {
  auto* handles = static_cast<HGLOBAL*>(GlobalLock(t.rowBlocks));
  if (handles && number >= 1 && number <= t.rowBlockCount) handles[number - 1] = block;
  GlobalUnlock(t.rowBlocks);
}

// The number the block is known by from now on, 0 when the registry cannot grow.
WORD RegisterRowBlock(ViewPageTable& t, HGLOBAL block) {
  if (auto* handles = static_cast<HGLOBAL*>(GlobalLock(t.rowBlocks))) {
    for (WORD i = t.rowBlockFree > 0 ? static_cast<WORD>(t.rowBlockFree - 1) : WORD{0}; i < t.rowBlockCount;
         ++i) {
      if (!handles[i]) {
        handles[i] = block;
        GlobalUnlock(t.rowBlocks);
        t.rowBlockFree = static_cast<WORD>(i + 2);
        return static_cast<WORD>(i + 1);
      }
    }
    GlobalUnlock(t.rowBlocks);
  }
  if (t.rowBlockCount > 0xFFFF - kRowBlockStep) return 0;
  const DWORD bytes = sizeof(HGLOBAL) * DWORD{static_cast<WORD>(t.rowBlockCount + kRowBlockStep)};
  HGLOBAL grown = t.rowBlocks ? GlobalReAlloc(t.rowBlocks, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!grown) return 0;
  t.rowBlocks = grown;
  const WORD number = static_cast<WORD>(t.rowBlockCount + 1);
  t.rowBlockCount = static_cast<WORD>(t.rowBlockCount + kRowBlockStep);
  SetRowBlockHandle(t, number, block);
  t.rowBlockFree = static_cast<WORD>(number + 1);
  return number;
}

// The block goes. One still locked is a caller's fault, which debug builds stop at; others take the
// locks off first, so that nothing points into freed memory unknowingly.
void FreeRowBlock(ViewPageTable& t, WORD number) {
  HGLOBAL block = RowBlockHandle(t, number);
  if (!block) return;
  const UINT locks = GlobalFlags(block) & GMEM_LOCKCOUNT;
  assert(locks == 0 && "a page's rows are freed while still locked");
  for (UINT i = 0; i < locks; ++i) GlobalUnlock(block);
  GlobalFree(block);
  SetRowBlockHandle(t, number, nullptr);
  if (t.rowBlockFree == 0 || number < t.rowBlockFree) t.rowBlockFree = number;
}

void FreeRowBlocks(ViewPageTable& t) {
  for (WORD n = 1; n <= t.rowBlockCount; ++n) FreeRowBlock(t, n);
  if (t.rowBlocks) GlobalFree(t.rowBlocks);
  t.rowBlocks = nullptr;
  t.rowBlockCount = 0;
}

// --- Entries ---------------------------------------------------------------------------------------

// The page of the table's first entry: 0 while it holds every page from 0 on.
WORD FirstPage(const ViewPageTable& t) {
  return t.firstPageInWindow;
}

void FreeEntryRowBlock(ViewPageTable& t, BYTE* entry) {
  PageStart start = ReadPageStart(entry);
  if (start.rowBlock == 0) return;
  FreeRowBlock(t, start.rowBlock);
  start.rowBlock = 0;
  WritePageStart(entry, start);
}

// Reported once for the table's life: a spill file that cannot be used does not say so at every page.
void ReportSpillFailure(ViewPageTable& t, UINT error) {
  if (t.spillFailed) return;
  t.spillFailed = 1;
  ErrorInfo info{};
  info.code = static_cast<int16_t>(error ? error : UINT{kDosDiskFull});
  info.name = t.spillFileName;
  ReportError(&info);
}

// Makes the window start where the page is five entries in (or at page 1): its entries that stay
// are kept in memory, those that go are spilled and those that come are read back.
void MoveWindow(ViewPageTable& t, BYTE* base, WORD page) {
  const WORD count = t.entryCount;
  const WORD oldFirst = FirstPage(t);
  const WORD newFirst = page > kWindowLead ? static_cast<WORD>(page - kWindowLead) : WORD{1};
  const size_t size = t.entrySize;
  const size_t oldEnd = size_t{oldFirst} + count;  // one past the last page held
  const size_t newEnd = size_t{newFirst} + count;
  // The pages both windows hold.
  const size_t keepFirst = std::max<size_t>(oldFirst, newFirst);
  const size_t keepEnd = std::min(oldEnd, newEnd);
  // Spill what leaves, before the entries that stay move over it.
  if (keepFirst >= keepEnd) {
    SpillPageEntries(oldFirst, static_cast<WORD>(oldEnd - 1), base);
  } else {
    if (oldFirst < keepFirst) SpillPageEntries(oldFirst, static_cast<WORD>(keepFirst - 1), base);
    if (keepEnd < oldEnd)
      SpillPageEntries(static_cast<WORD>(keepEnd), static_cast<WORD>(oldEnd - 1),
                       base + (keepEnd - oldFirst) * size);
    std::memmove(base + (keepFirst - newFirst) * size, base + (keepFirst - oldFirst) * size,
                 (keepEnd - keepFirst) * size);
  }
  t.firstPageInWindow = newFirst;
  if (keepFirst >= keepEnd) {
    ReadPageEntries(newFirst, static_cast<WORD>(newEnd - 1), base);
  } else {
    if (newFirst < keepFirst) ReadPageEntries(newFirst, static_cast<WORD>(keepFirst - 1), base);
    if (keepEnd < newEnd)
      ReadPageEntries(static_cast<WORD>(keepEnd), static_cast<WORD>(newEnd - 1),
                      base + (keepEnd - newFirst) * size);
  }
}

// Room for the page's entry: the table grows by half again (at least by three entries), so that laying
// out every page of a long report copies the table a few times only. False when it cannot.
bool GrowTable(ViewPageTable& t, WORD page) {
  DWORD count = t.entryCount;
  count += std::max<DWORD>(kPageTableFirstEntries, count / 2);
  count = std::max<DWORD>(count, DWORD{page} + 1);
  if (count > 0xFFFF) count = 0xFFFF;
  if (count <= page) return false;
  HGLOBAL grown = GlobalReAlloc(t.table, count * t.entrySize, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return false;
  t.table = grown;
  t.entryCount = static_cast<WORD>(count);
  return true;
}

// The table could not grow: every entry is written out and a window around the page is kept.
void SwitchToWindow(ViewPageTable& t, WORD page) {
  auto* base = static_cast<BYTE*>(GlobalLock(t.table));
  if (!base) return;
  const WORD count = t.entryCount;
  SpillPageEntries(0, static_cast<WORD>(count - 1), base);
  const WORD first = page > kWindowLead ? static_cast<WORD>(page - kWindowLead) : WORD{1};
  t.firstPageInWindow = first;
  ReadPageEntries(first, static_cast<WORD>(first + count - 1), base);
  GlobalUnlock(t.table);
}

// Opens the spill file for the transfer at the page's offset: its handle, or HFILE_ERROR (reported).
HFILE OpenSpillAt(ViewPageTable& t, WORD page) {
  if (!EnsureSpillFile()) return HFILE_ERROR;
  HFILE file = _lopen(t.spillFileName, OF_READWRITE);
  if (file == HFILE_ERROR) {
    ReportSpillFailure(t, GetLastDosError());
    return HFILE_ERROR;
  }
  const LONG offset = static_cast<LONG>(DWORD{page} * t.entrySize);
  if (_llseek(file, offset, 0) != offset) {
    ReportSpillFailure(t, GetLastDosError());
    _lclose(file);
    return HFILE_ERROR;
  }
  return file;
}

void ClearEntries(BYTE* entries, DWORD bytes) {
  std::memset(entries, 0, bytes);
}

}  // namespace

PageRow GetPageRow(const BYTE* list, WORD index) {
  const BYTE* at = list + kRowBlockHead + size_t{index} * kPageRowSize;
  return PageRow{static_cast<LONG>(ReadLE32(at)),
                 static_cast<LONG>(ReadLE32(at + 4)),
                 static_cast<LONG>(ReadLE32(at + 8)),
                 static_cast<LONG>(ReadLE32(at + 12)),
                 at[16],
                 at[17]};
}

void SetPageRow(BYTE* list, WORD index, const PageRow& row) {
  BYTE* at = list + kRowBlockHead + size_t{index} * kPageRowSize;
  WriteLE32(at, static_cast<DWORD>(row.x));
  WriteLE32(at + 4, static_cast<DWORD>(row.y));
  WriteLE32(at + 8, static_cast<DWORD>(row.nextX));
  WriteLE32(at + 12, static_cast<DWORD>(row.nextY));
  at[16] = row.bandMask;
  at[17] = row.reserved;
}

PageStart ReadPageStart(const BYTE* entry) {
  return PageStart{ReadLE16(entry), static_cast<LONG>(ReadLE32(entry + 2)), ReadLE16(entry + 6)};
}

void WritePageStart(BYTE* entry, const PageStart& start) {
  WriteLE16(entry, start.rowBlock);
  WriteLE32(entry + 2, static_cast<DWORD>(start.carriedOffset));
  WriteLE16(entry + 6, start.carriedCount);
}

bool PageEntryHoldsStart(const BYTE* entry) {
  const ViewState* state = GetCurrentViewState();
  if (!entry || !state) return false;
  // A start record has its main table's slice read; an entry never written is all zeros.
  const WORD table = GetViewRootTable(state);
  const BYTE* slice =
      GetCurrentRecordSlice(const_cast<BYTE*>(PageStartRecord(const_cast<BYTE*>(entry))), table);
  return slice && slice[0] != kSliceEmpty;
}

int EnsurePageTable() {
  ViewPageTable* t = CurrentTable();
  if (!t) return 0;
  const WORD size = static_cast<WORD>(GetCompositeRecordSize(0) + kPageEntryHead);
  if (t->table && t->entrySize == size) return 1;
  ResetPageTable();
  t->table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD{kPageTableFirstEntries} * size);
  if (!t->table) return 0;
  t->entryCount = kPageTableFirstEntries;
  t->entrySize = size;
  return 1;
}

void FreePageStore(ViewState* state) {
  if (!state) return;
  ViewPageTable& t = state->pageTable;
  // The held pages' locks are the store's own: they go with it.
  if (auto* base = state->heldPages[0] ? static_cast<BYTE*>(GlobalLock(t.table)) : nullptr) {
    for (WORD i = 0; i < t.entryCount; ++i) {
      const DWORD page = DWORD{FirstPage(t)} + i;
      if (page < state->heldPages[0] || page > state->heldPages[1]) continue;
      if (HGLOBAL block = RowBlockHandle(t, ReadPageStart(base + size_t{i} * t.entrySize).rowBlock))
        GlobalUnlock(block);
    }
    GlobalUnlock(t.table);
  }
  FreeRowBlocks(t);
  if (t.table) GlobalFree(t.table);
  if (t.spillFileMade && t.spillFileName[0]) DosDelete(t.spillFileName);
  t = ViewPageTable{};
  state->heldPages[0] = 0;
  state->heldPages[1] = 0;
}

void ResetPageTable() {
  FreePageStore(GetCurrentViewState());
}

void FreePageRowsAfter(ViewState* state, WORD page) {
  if (!state) return;
  ViewPageTable& t = state->pageTable;
  if (auto* base = static_cast<BYTE*>(GlobalLock(t.table))) {
    const WORD first = FirstPage(t);
    for (WORD i = 0; i < t.entryCount; ++i)
      if (DWORD{first} + i > page) FreeEntryRowBlock(t, base + size_t{i} * t.entrySize);
    GlobalUnlock(t.table);
  }
  t.pagesBuilt = page;
  if (state->heldPages[1] > page) {
    state->heldPages[1] = page;
    if (state->heldPages[0] > page) state->heldPages[0] = state->heldPages[1] = 0;
  }
}

void FreeAllPageRows() {
  FreePageRowsAfter(GetCurrentViewState(), 0);
}

BYTE* GetPageEntry(WORD page) {
  ViewPageTable* t = CurrentTable();
  if (!t || !t->table) return nullptr;
  if (FirstPage(*t)) {
    if (page == 0) return nullptr;
    if (page < FirstPage(*t) || DWORD{page} >= DWORD{FirstPage(*t)} + t->entryCount) {
      if (auto* base = static_cast<BYTE*>(GlobalLock(t->table))) {
        MoveWindow(*t, base, page);
        GlobalUnlock(t->table);
      }
    }
  } else if (page >= t->entryCount && !GrowTable(*t, page)) {
    SwitchToWindow(*t, page);
  }
  auto* base = static_cast<BYTE*>(GlobalLock(t->table));
  if (!base) return nullptr;
  return base + size_t{static_cast<WORD>(page - FirstPage(*t))} * t->entrySize;
}

void UnlockPageTable() {
  if (ViewPageTable* t = CurrentTable()) GlobalUnlock(t->table);
}

BYTE* AllocPageRowBlock(WORD page) {
  ViewPageTable* t = CurrentTable();
  BYTE* entry = GetPageEntry(page);
  if (!t || !entry) return nullptr;
  PageStart start = ReadPageStart(entry);
  HGLOBAL block = RowBlockHandle(*t, start.rowBlock);
  auto* rows = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (rows) {
    UnlockPageTable();
    return rows;
  }
  if (block) {
    // Thrown away under memory pressure: made again, its rows laid out anew.
    if (GlobalReAlloc(block, kRowBlockFirstBytes, GMEM_MOVEABLE))
      rows = static_cast<BYTE*>(GlobalLock(block));
  } else if ((block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, kRowBlockFirstBytes)) != nullptr) {
    start.rowBlock = RegisterRowBlock(*t, block);
    if (start.rowBlock) {
      WritePageStart(entry, start);
      rows = static_cast<BYTE*>(GlobalLock(block));
    } else {
      GlobalFree(block);
    }
  }
  if (rows) {
    WriteLE16(rows, page);
    SetRowListCount(rows, 0);
    WriteLE16(rows + 4, kRowBlockFirstCapacity);
  }
  UnlockPageTable();
  return rows;
}

BYTE* GrowPageRowBlock(WORD page, BYTE* rows, WORD capacity) {
  ViewPageTable* t = CurrentTable();
  BYTE* entry = GetPageEntry(page);
  if (!t || !entry || !rows) {
    if (entry) UnlockPageTable();
    return nullptr;
  }
  const WORD number = ReadPageStart(entry).rowBlock;
  UnlockPageTable();
  HGLOBAL block = RowBlockHandle(*t, number);
  if (!block) return nullptr;
  const DWORD bytes = kRowBlockHead + DWORD{kPageRowSize} * (DWORD{capacity} + 1);
  const DWORD used = kRowBlockHead + DWORD{kPageRowSize} * RowListCount(rows);
  GlobalUnlock(block);
  BYTE* grown = nullptr;
  if (GlobalReAlloc(block, bytes, GMEM_MOVEABLE)) {
    grown = static_cast<BYTE*>(GlobalLock(block));
  } else {
    rows = static_cast<BYTE*>(GlobalLock(block));
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, bytes);
    grown = fresh ? static_cast<BYTE*>(GlobalLock(fresh)) : nullptr;
    if (!grown) {
      if (fresh) GlobalFree(fresh);
      return nullptr;
    }
    std::memcpy(grown, rows, used);
    GlobalUnlock(block);
    GlobalFree(block);
    SetRowBlockHandle(*t, number, fresh);
  }
  if (grown) WriteLE16(grown + 4, capacity);
  return grown;
}

BYTE* GetPageRows(WORD page) {
  return BuildPageRows(page, FALSE, TRUE);
}

namespace {

// A copy of the page's start record, empty when it has none.
std::vector<BYTE> StartRecordOf(WORD page) {
  std::vector<BYTE> record;
  const ViewState* state = GetCurrentViewState();
  BYTE* entry = GetPageEntry(page);
  if (!entry) return record;
  if (PageEntryHoldsStart(entry))
    record.assign(PageStartRecord(entry),
                  PageStartRecord(entry) + (state->pageTable.entrySize - kPageEntryHead));
  UnlockPageTable();
  return record;
}

}  // namespace

void HoldPageRows(WORD first, WORD last, BOOL rebuild) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  const bool form = (view->kindFlags & kViewForm) != 0;
  const WORD oldFirst = state->heldPages[0];
  const WORD oldLast = state->heldPages[1];
  const WORD table = GetViewRootTable(state);
  if (first == 0 && last == 0) {
    for (WORD k = oldFirst; oldFirst && k <= oldLast; ++k) ReleasePageRows(k, form ? FALSE : TRUE);
    state->heldPages[0] = state->heldPages[1] = 0;
    return;
  }
  if (form) {
    if (state->currentRecord) MarkCursorRows(state->currentRecord, state->currentRecord, table, 0);
    state->heldPages[0] = first;
    state->heldPages[1] = last;
    return;
  }
  WORD held = last;
  if (oldFirst) {
    for (WORD k = oldFirst; k <= oldLast; ++k)
      if (k < first || k > last) ReleasePageRows(k, TRUE);
    for (WORD k = first; k <= last && k < oldFirst; ++k) GetPageRows(k);
    for (WORD k = std::max(first, oldFirst); rebuild && k <= std::min(last, oldLast); ++k) {
      ReleasePageRows(k, TRUE);
      BuildPageRows(k, TRUE, TRUE);
    }
    for (WORD k = std::max<WORD>(first, static_cast<WORD>(oldLast + 1)); k <= last; ++k) GetPageRows(k);
  } else {
    // The range ends before the first page that cannot be laid out.
    for (WORD k = first; k <= last; ++k) {
      if (!GetPageRows(k)) {
        held = static_cast<WORD>(k - 1);
        break;
      }
    }
  }
  if (held < first) {
    state->heldPages[0] = state->heldPages[1] = 0;
    return;
  }
  state->heldPages[0] = first;
  state->heldPages[1] = held;
  // The records of the pages in sight stay cached.
  std::vector<BYTE> start = StartRecordOf(first);
  std::vector<BYTE> end = StartRecordOf(static_cast<WORD>(held + 1));
  if (!start.empty()) MarkCursorRows(start.data(), end.empty() ? nullptr : end.data(), table, 0);
}

void ReleasePageRows(WORD page, BOOL discard) {
  ViewPageTable* t = CurrentTable();
  BYTE* entry = GetPageEntry(page);
  if (!t || !entry) return;
  PageStart start = ReadPageStart(entry);
  if (HGLOBAL block = RowBlockHandle(*t, start.rowBlock)) {
    GlobalUnlock(block);
    if (discard && (GlobalFlags(block) & GMEM_LOCKCOUNT) == 0) {
      FreeRowBlock(*t, start.rowBlock);
      start.rowBlock = 0;
      WritePageStart(entry, start);
    }
  }
  UnlockPageTable();
}

int EnsureSpillFile() {
  ViewPageTable* t = CurrentTable();
  if (!t) return 0;
  if (t->spillFileMade) return t->spillFileName[0] != '\0';
  t->spillFileMade = 1;
  // The spill file lies in the TEMP folder, where the scratch table's search starts too.
  ScratchTableBasePath(t->spillFileName);
  if (CreateUniqueFile(t->spillFileName, kSpillFilePrefix, "TMP") != 0) {
    ReportSpillFailure(*t, GetLastDosError());
    t->spillFileName[0] = '\0';
    return 0;
  }
  return 1;
}

int SpillPageEntries(WORD first, WORD last, BYTE* entries) {
  ViewPageTable* t = CurrentTable();
  if (!t || last < first) return 0;
  const DWORD count = DWORD{last} - first + 1;
  // The rows of a spilled page are laid out again when it is asked for.
  for (size_t i = 0; i < count; ++i) FreeEntryRowBlock(*t, entries + i * t->entrySize);
  if (t->spillFailed) return 0;
  HFILE file = OpenSpillAt(*t, first);
  if (file == HFILE_ERROR) return 0;
  const UINT bytes = static_cast<UINT>(count * t->entrySize);
  const UINT written = _lwrite(file, entries, bytes);
  const UINT error = GetLastDosError();
  const bool closed = _lclose(file) == 0;
  if (written != bytes || !closed) {
    ReportSpillFailure(*t, written == static_cast<UINT>(HFILE_ERROR) ? error : UINT{kDosDiskFull});
    return 0;
  }
  return 1;
}

int ReadPageEntries(WORD first, WORD last, BYTE* entries) {
  ViewPageTable* t = CurrentTable();
  if (!t || last < first) return 0;
  const DWORD bytes = (DWORD{last} - first + 1) * t->entrySize;
  // A file that failed once may hold entries older than the pages' own: none is trusted any more.
  if (t->spillFailed) {
    ClearEntries(entries, bytes);
    return 0;
  }
  HFILE file = OpenSpillAt(*t, first);
  if (file == HFILE_ERROR) {
    ClearEntries(entries, bytes);
    return 0;
  }
  const UINT read = _lread(file, entries, static_cast<UINT>(bytes));
  const UINT error = GetLastDosError();
  _lclose(file);
  if (read == static_cast<UINT>(HFILE_ERROR)) {
    ClearEntries(entries, bytes);
    ReportSpillFailure(*t, error);
    return 0;
  }
  // Pages never written lie beyond the file's end: they have no start yet.
  if (read < bytes) ClearEntries(entries + read, bytes - read);
  return 1;
}
