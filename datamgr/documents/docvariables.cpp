// The variables block, and the view references of the variables and of the calculated fields'
// summary definitions, which become views once the views are read.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/fieldoptions.h"
#include "utils/handlelist.h"
#include "utils/submem.h"

namespace {

constexpr DWORD kStoredVariableSize = 12;

// The view at a 1-based position of the document's view list, null when there is none.
HANDLE ViewAt(const DocumentData* d, WORD position) {
  if (position == 0 || !d->views) return nullptr;
  WORD at = 0;
  RewindList(d->views);
  for (ListHandle v = NextListHandle(d->views); v; v = NextListHandle(d->views))
    if (++at == position) return reinterpret_cast<HANDLE>(v);
  return nullptr;
}

}  // namespace

int WriteVariablesBlock(const DocumentData* d) {
  const WORD count = d->variables ? d->variables->count : 0;
  int status = BeginStreamBlock(2 + kStoredVariableSize * count, kBlockVariables);
  if (status == 0) status = WriteStreamShort(count);
  for (WORD i = 0; i < count && status == 0; ++i) {
    const VariableEntry& v = d->variables->entries[i];
    const WORD position = ViewPosition(d, v.view);
    status = WriteStreamLong(v.fieldId);
    if (status == 0) status = WriteStreamShort(position ? position : v.viewReference);
    if (status == 0) status = WriteStreamShort(v.panel);
    if (status == 0) status = WriteStreamLong(v.objectId);
  }
  return status;
}

int ReadVariablesBlock(DocumentData* d) {
  WORD count = 0;
  if (const int status = ReadStreamShort(&count)) return status;
  if (!FitsBlock(count, kStoredVariableSize) || DWORD{count} * sizeof(VariableEntry) > 0xFFFF)
    return kStreamDamaged;
  auto* block = static_cast<VariableBlock*>(NewPoolBlock(sizeof(VariableBlock), d->pool));
  if (!block) return kStreamNoMemory;
  auto* entries =
      static_cast<VariableEntry*>(count ? NewPoolBlock(count * sizeof(VariableEntry), d->pool) : nullptr);
  if (count && !entries) {
    FreeSubmem(block);
    return kStreamNoMemory;
  }
  int status = 0;
  for (WORD i = 0; i < count && status == 0; ++i) {
    VariableEntry& v = entries[i];
    status = ReadStreamLong(&v.fieldId);
    if (status == 0) status = ReadStreamShort(&v.viewReference);
    if (status == 0) status = ReadStreamShort(&v.panel);
    if (status == 0) status = ReadStreamLong(&v.objectId);
    v.linkedField = MakeFieldId(kVariableTableId, static_cast<WORD>(i + 1));
  }
  if (status) {
    if (entries) FreeSubmem(entries);
    FreeSubmem(block);
    return status;
  }
  if (d->variables) {
    if (d->variables->entries) FreeSubmem(d->variables->entries);
    FreeSubmem(d->variables);
  }
  block->count = count;
  block->entries = entries;
  d->variables = block;
  return 0;
}

void ResolveDocumentReferences(DocumentData* d) {
  // Panel objects are known by their ids until the views subsystem resolves them; the views that
  // exist are taken by position.
  if (TableDescriptor* calc = d->calcTable; calc && calc->fields) {
    for (WORD i = 0; i < calc->fieldCount; ++i) {
      void* chain = calc->fields[i].blockChain;
      if (!chain || GetSubmemSize(chain) < sizeof(SummaryDefinition)) continue;
      auto* s = static_cast<SummaryDefinition*>(chain);
      s->view = ViewAt(d, s->viewNumber);
    }
  }
  for (WORD i = 0; d->variables && i < d->variables->count; ++i) {
    VariableEntry& v = d->variables->entries[i];
    v.view = ViewAt(d, v.viewReference);
  }
}
