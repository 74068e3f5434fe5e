#include "utils/fieldexchange.h"

#include "kernel.h"

namespace {

FieldExchangeEntries g_entries{};
bool g_bound = false;

}  // namespace

BOOL BindFieldExchangeLibrary() {
  if (g_bound) return TRUE;
  const HMODULE module = LoadComponentLibrary(kComponentGroupwareFx);
  if (!IsLoadedModule(module)) return FALSE;
  FieldExchangeEntries entries{};
  entries.module = module;
  for (WORD i = 0; i < kFieldExchangeEntryCount; ++i) {
    entries.entries[i] = GetComponentEntry(module, static_cast<WORD>(kFieldExchangeFirstOrdinal + i));
    if (!entries.entries[i]) {
      FreeComponentLibrary(module);
      return FALSE;
    }
  }
  // A library without a table of ours has no strings here (null would mean the program's own).
  entries.strings = GetModuleHandle(ComponentFileName(kComponentGroupwareFx));
  g_entries = entries;
  g_bound = true;
  return TRUE;
}

void ReleaseFieldExchangeLibrary() {
  if (!g_bound) return;
  FreeComponentLibrary(g_entries.module);
  g_entries = FieldExchangeEntries{};
  g_bound = false;
}

const FieldExchangeEntries* GetFieldExchangeEntries() {
  return g_bound ? &g_entries : nullptr;
}
