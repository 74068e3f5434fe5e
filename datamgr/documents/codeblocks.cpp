// A document's code blocks (compiled formula code and display formats): adding one, and renumbering
// the references the views' objects hold, into another document or compacting the document's own.
// Also the end of a temporary change of the table descriptors.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/tables/temptable.h"
#include "kernel/memory.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// The renumbering under way: the document whose blocks are renumbered, the target, the last number.
DocumentData* g_from = nullptr;
DocumentData* g_target = nullptr;
WORD g_last = 0;

WORD BlockLength(const BYTE* block) {
  return static_cast<WORD>(block[0] | (block[1] << 8));
}

bool SameBlock(const BYTE* a, const BYTE* b) {
  return a && b && BlockLength(a) == BlockLength(b) && std::memcmp(a, b, BlockLength(a)) == 0;
}

WORD RenumberProcedure(WORD n) {
  DocumentData* d = g_from;
  if (n == 0 || n > d->codeCount) return 0;
  CodeBlockEntry& entry = d->codeBlocks[n - 1];
  if (entry.renumber) return entry.renumber;
  if (g_target) {
    for (WORD i = 0; i < g_target->codeCount; ++i) {
      if (SameBlock(g_target->codeBlocks[i].block, entry.block))
        return entry.renumber = static_cast<WORD>(i + 1);
    }
  }
  WORD first = static_cast<WORD>(n - 1);
  for (WORD i = 0; i < n; ++i) {
    if (SameBlock(d->codeBlocks[i].block, entry.block)) {
      first = i;
      break;
    }
  }
  CodeBlockEntry& holder = d->codeBlocks[first];
  if (holder.renumber) return holder.renumber;
  const WORD number = g_target ? AddDisplayFormat(g_target, holder.block) : ++g_last;
  holder.renumber = number;
  return number;
}

void Compact(DocumentData* d) {
  WORD largest = 0;
  for (WORD p = 0; p < d->codeCount;) {
    CodeBlockEntry& e = d->codeBlocks[p];
    const WORD w = e.renumber;
    if (w == 0) {
      if (e.block) FreeSubmem(e.block);
      e.block = nullptr;
      ++p;
      continue;
    }
    if (w > largest) largest = w;
    if (w != p + 1 && w <= d->codeCount) {
      CodeBlockEntry swap = d->codeBlocks[w - 1];
      d->codeBlocks[w - 1] = e;
      d->codeBlocks[p] = swap;
      continue;
    }
    ++p;
  }
  d->codeCount = largest;
  if (largest == 0) {
    FreeSubmem(d->codeBlocks);
    d->codeBlocks = nullptr;
    return;
  }
  // A shrink the pool refuses keeps the longer array, which is as good.
  if (void* smaller = ReallocSubmem(d->codeBlocks, static_cast<WORD>(largest * sizeof(CodeBlockEntry)), 0))
    d->codeBlocks = static_cast<CodeBlockEntry*>(smaller);
}

}  // namespace

WORD AddDisplayFormat(DocumentData* d, const BYTE* block) {
  for (WORD i = 0; i < d->codeCount; ++i)
    if (SameBlock(d->codeBlocks[i].block, block)) return static_cast<WORD>(i + 1);
  const DWORD bytes = (d->codeCount + 1u) * sizeof(CodeBlockEntry);
  void* grown = bytes > 0xFFFF  ? nullptr
                : d->codeBlocks ? ReallocSubmem(d->codeBlocks, static_cast<WORD>(bytes), GMEM_ZEROINIT)
                                : AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), d->pool);
  if (!grown) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  d->codeBlocks = static_cast<CodeBlockEntry*>(grown);
  auto* copy = static_cast<BYTE*>(AllocSubmem(0, BlockLength(block), d->pool));
  if (!copy) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  std::memcpy(copy, block, BlockLength(block));
  d->codeBlocks[d->codeCount] = CodeBlockEntry{copy, 0};
  return ++d->codeCount;
}

void RenumberCodeBlocks(DocumentData* target) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || d->codeCount == 0) return;
  for (WORD i = 0; i < d->codeCount; ++i) d->codeBlocks[i].renumber = 0;
  g_from = d;
  g_target = target;
  g_last = target ? target->codeCount : 0;
  DocumentParts& parts = GetDocumentParts();
  HANDLE before = parts.CurrentView();
  if (d->views) {
    RewindList(d->views);
    for (ListHandle v = NextListHandle(d->views); v; v = NextListHandle(d->views)) {
      auto view = reinterpret_cast<HANDLE>(v);
      parts.MakeViewCurrent(view);
      parts.RenumberViewObjects(view, &RenumberProcedure);
    }
  }
  parts.MakeViewCurrent(before);
  if (!target) Compact(d);
  g_from = g_target = nullptr;
}

int RestoreTableDescriptors() {
  DocumentData* d = GetCurrentDocumentData();
  SavedTableDescriptors* saved = GetDocumentParts().SavedDescriptors();
  if (!d || !saved || saved->done) return 1;
  int result = 1;
  for (WORD i = 0; i < saved->count && i < d->tableCount; ++i) {
    TableDescriptor* t = &d->tables[i];
    if (saved->scratchTable == i + 1) {
      if (t->openTable && !IsPseudoTable(*t)) DriverDeleteTable(t->openTable);
      t->openTable = nullptr;
      if (t->connection) ReleaseConnection(t->connection);
      t->connection = nullptr;
      if (PrepareScratchTable(static_cast<WORD>(i + 1)) != 0) result = 0;
      continue;
    }
    *t = saved->tables[i];
  }
  saved->done = 1;
  LayoutRecordSlices();
  if (saved->scratchArea) std::memset(saved->scratchArea, 0, saved->scratchAreaSize);
  return result;
}
