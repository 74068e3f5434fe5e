// A part's table of format entries: each named item of the part may have one, holding the item's
// style and its size across the axis, so that every item of that name (a crosstab's repeated
// headings) is drawn alike. The table owns its entries and the entries their objects.
#pragma once

#include <string>
#include <vector>

#include "classlib/object.h"
#include "wintypes.h"

// The widest size a format entry keeps, in the grid's logical units.
inline constexpr LONG kMaxFormatEntrySize = 15000;
// A format entry's size when it has none.
inline constexpr LONG kNoFormatEntrySize = -1;

class GridFormatEntry : public CObject {
 public:
  GridFormatEntry() = default;
  GridFormatEntry(const GridFormatEntry&) = delete;
  GridFormatEntry& operator=(const GridFormatEntry&) = delete;
  // Deletes the objects in both slots.
  ~GridFormatEntry() override;
  // The size kept, kMaxFormatEntrySize at most; kNoFormatEntrySize when none.
  LONG Size() const { return size > kMaxFormatEntrySize ? kMaxFormatEntrySize : size; }
  void SetSize(LONG newSize) { size = newSize; }
  // The style object (slot 0); null none.
  CObject* Style() const { return slots[0]; }
  // Takes the style object, deleting the one held.
  void SetStyle(CObject* style);
  CObject* slots[2] = {};
  LONG size = kNoFormatEntrySize;
};

class GridFormatTable {
 public:
  GridFormatTable() = default;
  GridFormatTable(const GridFormatTable&) = delete;
  GridFormatTable& operator=(const GridFormatTable&) = delete;
  ~GridFormatTable();
  // The entry of the name; null none (and for a null or empty name).
  GridFormatEntry* Find(LPCSTR name) const;
  // The entry of the name, made when there is none; null for a null or empty name or without memory.
  GridFormatEntry* Enter(LPCSTR name);
  // Every entry, in the order they were entered.
  const std::vector<std::pair<std::string, GridFormatEntry*>>& Entries() const { return entries; }
  void Clear();

 private:
  std::vector<std::pair<std::string, GridFormatEntry*>> entries;
};
