// The values a user types into a find request, kept per request row: one slot per table of the
// document (tables 1 to n), then the calculated fields (table 0x7FFF) and the variables (table 32765).
// A slot holds an array of value texts (pool blocks) indexed by field number - 1.
#pragma once

#include "wintypes.h"

struct FindValueSlot {
  WORD count;      // entries in values
  LPVOID* values;  // a pool block of count pointers; null entries have no value
};

inline constexpr WORD kCalculatedFieldTable = 0x7FFF;
inline constexpr WORD kVariableTable = 32765;

// Stores the value (or clears the entry, with null) of the field in the row's slots, freeing the value
// it replaces. An array too short for the field grows to the field number (with a value) in the
// value's pool. 1, or 0 for a table without a slot, a field number of 0, an array that cannot grow or
// that would pass the largest pool block.
int StoreFindRequestValue(WORD fieldNumber, WORD tableId, FindValueSlot* slots, WORD slotCount, LPVOID value);
// Reads one request row from the current document input: 32-bit field ids, each non-zero id followed by
// its value (a 16-bit length and the bytes, kept zero-terminated in a block of the pool), ending with a
// zero id. A value that cannot be stored is freed. 0, the input's status, or kOutOfMemory.
int ReadFindRequestValues(FindValueSlot* slots, WORD slotCount, WORD pool);
// Frees every value and array of the row's slots.
void FreeFindRequestValues(FindValueSlot* slots, WORD slotCount);

// 1 when the text parses as a find rule for the field. An invalid rule with report set is shown as
// "The find rule in %s is not valid." naming the field; answering it with the second button posts an
// Esc to the main frame window. 0 without memory for the check.
int CheckFindConditionText(LPCSTR text, DWORD fieldId, BOOL report, WORD tableCount);
