// The Sort dialog. The dialog itself is still to come: its entry points answer failure.
#include "resource/sortdialog.h"

#include "kernel.h"

namespace {

// Null until something is appended through SharedSummarizedOnBlock, and null again after
// FreeSummarizedOnBlock.
GrowBuffer* g_summarizedOn = nullptr;

}  // namespace

// The buffer tracks bytes, so the count is used divided by the entry size; a null block counts as
// empty.
WORD SummarizedOnCount(const GrowBuffer* block) {
  return block ? static_cast<WORD>(block->used / sizeof(SummarizedOnEntry)) : 0;
}

// The result points into the block's own data, so it must not be used after the block is freed.
const SummarizedOnEntry* SummarizedOnAt(const GrowBuffer* block, LONG index) {
  if (!block || index < 0 || index >= SummarizedOnCount(block)) return nullptr;
  return reinterpret_cast<const SummarizedOnEntry*>(block->pData) + index;
}

// Creates the block on first use and returns the new entry's index, which is the count before the
// append: 3 when three entries were there. An unchanged used tells that the append failed, giving
// -1; the block stays the caller's to free.
LONG AppendSummarizedOn(GrowBuffer** block, const SummarizedOnEntry& entry) {
  if (!*block) *block = CreateGrowBuffer(10 * sizeof(SummarizedOnEntry));
  if (!*block) return -1;
  const DWORD before = (*block)->used;
  AppendToGrowBuffer(*block, &entry, sizeof entry);
  if ((*block)->used == before) return -1;
  return static_cast<LONG>(before / sizeof entry);
}

void FreeSummarizedOnBlock(GrowBuffer** block) {
  if (!*block) return;
  GlobalFree(DetachGrowBuffer(*block));
  *block = nullptr;
}

// Gives the address of the pointer, so that the append and free functions can set it.
GrowBuffer** SharedSummarizedOnBlock() {
  return &g_summarizedOn;
}

int FillSummarizedOnList(HWND, int, DWORD, GrowBuffer**) {
  return 0;
}

int DescribeSummaryPanel(HWND, DocumentData*, HANDLE, WORD, DWORD, WORD, WORD*, GrowBuffer**) {
  return -1;
}

DWORD AddSummaryKey(DocumentData*, DWORD, HANDLE, WORD, DWORD) {
  return 0xAAAAAAAA;
}

ExprList* BuildSortSpecification(HWND, const DWORD*, WORD, WORD, ExprList*) {
  return nullptr;
}

void FillSortList(HWND) {}

INT_PTR CALLBACK SortDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

LONG RunSortDialog(SortDialogRequest*) {
  return 0;
}
