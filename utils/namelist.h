// Names in a named list (the document's macros): lookup by name and unique new names.
#pragma once

#include "utils/status.h"
#include "wintypes.h"

// A list of items addressed by index, each with a name. The macro array implements it.
class NamedItemList {
 public:
  virtual ~NamedItemList() = default;
  virtual int GetNamedItemCount() const = 0;
  // The item's name; null counts as no name.
  virtual LPCSTR GetNamedItemName(int index) const = 0;
};

// Results of FindNamedItem besides an index.

// Size of the buffer MakeUniqueMacroName fills: 29 characters and the terminator.
constexpr int kMacroNameSize = 30;

// 0 when equal. "Open" and "Close" (in any case) compare without regard to case; any other name by
// the case-sensitive system collation (lstrcmp).
SHORT CompareItemNames(LPCSTR name, LPCSTR other);

// Trims the name in place; kNamedItemEmptyName when it is then empty; else the index of the first item
// whose name compares equal, kNamedItemNotFound when none does.
int FindNamedItem(LPSTR name, const NamedItemList& list);

// A macro name not used in the list, in out (kMacroNameSize bytes): the base (the default macro name
// when null), cut to 27 characters and trimmed, when it is free; otherwise the base without its
// trailing digits followed by a number, counting from the value of those digits when a space
// precedes them, from 0 when another character does, from 1 when there are none or the base is all
// digits. 1 on success, 0 when 100 numbers in a row are all taken.
int MakeUniqueMacroName(LPSTR out, LPCSTR base, const NamedItemList& list);
