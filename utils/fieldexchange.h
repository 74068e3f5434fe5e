// The groupware field-exchange library that a replication loads (component kind 8), bound by ordinal
// when the replication starts and released after it: its module, its string table and its nine
// entries.
#pragma once

#include "utils/components.h"
#include "wintypes.h"

inline constexpr WORD kFieldExchangeEntryCount = 9;
inline constexpr WORD kFieldExchangeFirstOrdinal = 101;

struct FieldExchangeEntries {
  HMODULE module;     // the loaded library
  HINSTANCE strings;  // where its own strings are looked up
  ComponentEntry entries[kFieldExchangeEntryCount];
};

// Loads the library and binds its entries: TRUE when every entry is there (the load's failure
// reported by the component loader), else FALSE with nothing kept.
BOOL BindFieldExchangeLibrary();
// Forgets the entries and releases the library; nothing when none is bound.
void ReleaseFieldExchangeLibrary();
// The bound library, null while none is.
const FieldExchangeEntries* GetFieldExchangeEntries();
