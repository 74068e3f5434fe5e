// Format entries of a part's named items.
#include "datamgr/grids/gridformats.h"

#include <new>

#include "classlib/except.h"

GridFormatEntry::~GridFormatEntry() {
  for (CObject*& slot : slots) {
    delete slot;
    slot = nullptr;
  }
}

void GridFormatEntry::SetStyle(CObject* style) {
  // Setting the style already held must not delete it, or the slot would keep a dead pointer.
  if (slots[0] != style) delete slots[0];
  slots[0] = style;
}

GridFormatTable::~GridFormatTable() {
  Clear();
}

void GridFormatTable::Clear() {
  // Entries handed out by Find and Enter die here, so no caller may keep one past this call.
  for (auto& entry : entries) delete entry.second;
  entries.clear();
}

GridFormatEntry* GridFormatTable::Find(LPCSTR name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  // Names are compared exactly, case included, one after another.
  for (const auto& entry : entries) {
    if (entry.first == name) return entry.second;
  }
  return nullptr;
}

GridFormatEntry* GridFormatTable::Enter(LPCSTR name) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (GridFormatEntry* found = Find(name)) return found;
  GridFormatEntry* entry = nullptr;
  try {
    entry = new GridFormatEntry;
    // If the list cannot grow, the new entry is in no table yet, so the handlers below delete it.
    entries.emplace_back(name, entry);
  } catch (CException* e) {
    e->Delete();
    delete entry;
    return nullptr;
  } catch (const std::bad_alloc&) {
    delete entry;
    return nullptr;
  }
  return entry;
}
