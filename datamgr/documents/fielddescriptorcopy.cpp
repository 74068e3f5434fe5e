#include "datamgr/documents/fielddescriptorcopy.h"

#include <cstring>

#include "datamgr/engine/dispatch.h"

void ClearFieldOwnedBlocks(FieldDescriptor* f) {
  f->formula = nullptr;
  f->blockChain = nullptr;
  f->defaultValue = nullptr;
  f->validation = nullptr;
  f->pictureOptions = nullptr;
  f->initialValue = nullptr;
  f->extraOptions[0] = f->extraOptions[1] = nullptr;
  f->working[0] = f->working[1] = 0;
  f->indexRequest = IndexRequest{};
}

void RefreshSerialNumberOption(const TableDescriptor* t, FieldDescriptor* f) {
  DefaultValueHead* d = f->defaultValue;
  if (!t || !t->openTable || t->openTable == PseudoOpenTable()) return;
  if (!d || d->kind != kDefaultSerialNumber || d->length < 4) return;
  LONG next = 0, upper = 0, lower = 0, increment = 0;
  WORD wrap = 0, exhausted = 0;
  if (CallReadSequence(t->openTable, f->driverFieldNumber, &next, &upper, &lower, &increment, &wrap,
                       &exhausted) != 0)
    return;
  WriteLE32(reinterpret_cast<BYTE*>(d) + sizeof(DefaultValueHead), static_cast<DWORD>(next));
}

int CopyFieldDescriptor(FieldDescriptor* source, FieldDescriptor* destination, BOOL deep,
                        const TableDescriptor* sourceTable, WORD pool) {
  if (!deep) {
    *destination = *source;
    ClearFieldOwnedBlocks(destination);
    return 1;
  }
  RefreshSerialNumberOption(sourceTable, source);
  return CopyField(*source, destination, pool) ? 1 : 0;
}
