#include "datamgr/fields/summarykeys.h"

#include "datamgr/documents/dataset.h"

namespace {

DWORD g_useCounter = 1;

DWORD* LinkedWord(const DocumentData* d, DWORD id) {
  if (FieldTable(id) == kVariableTableId) {
    VariableEntry* key = GetSummaryKeyEntry(d, id);
    return key ? &key->linkedField : nullptr;
  }
  FieldDescriptor* f = GetFieldDescriptor(d, id);
  return f ? &f->linkedField : nullptr;
}

}  // namespace

VariableEntry* GetSummaryKeyEntry(const DocumentData* d, DWORD id) {
  if (!d || !d->variables || !d->variables->entries || FieldTable(id) != kVariableTableId) return nullptr;
  const WORD n = FieldNumber(id);
  if (n == 0 || n > d->variables->count) return nullptr;
  return &d->variables->entries[n - 1];
}

DWORD GetLinkedField(const DocumentData* d, DWORD id) {
  const DWORD* word = LinkedWord(d, id);
  return word ? *word : 0;
}

void SetLinkedField(const DocumentData* d, DWORD id, DWORD value) {
  if (DWORD* word = LinkedWord(d, id)) *word = value;
}

void SetFieldUseCounter(DWORD next) {
  g_useCounter = next;
}

DWORD GetFieldUseCounter() {
  return g_useCounter;
}

SHORT NumberFieldUses(BYTE* reference, ExprContext context) {
  const auto* d = reinterpret_cast<const DocumentData*>(context);
  DWORD* word = LinkedWord(d, ReadLE32(reference + 1));
  if (word && *word == 0) *word = g_useCounter++;
  return 0;
}
