// The sorted value list of a field that a view keeps for its drop-downs and finds: the values read so
// far in value order (blanks first, the field's case rule), searched by binary search and read on in
// small steps when a key belongs after all of them.
#pragma once

#include "wintypes.h"

struct FieldValueList;
// Reads up to count more values into the list (kept in value order): 0, or a negative status. A
// reader that adds nothing has reached the end.
using ValueListReader = SHORT (*)(FieldValueList* list, WORD count);

struct FieldValueList {
  DWORD fieldId;
  WORD type;             // the values' type (EXPR_NUMBER, EXPR_TEXT, ...)
  DWORD count;           // values read so far
  BOOL done;             // every value has been read
  BYTE* values;          // the block of values: each a flag byte and the value
  DWORD* offsets;        // count offsets into values, in value order
  ValueListReader read;  // null: the list holds all it will
};

// The values a step of LocateValueInList reads.
inline constexpr WORD kValueListStep = 20;

// Where the key belongs among values first to count - 1 of the list: count when every one is smaller,
// else the index of the first value not smaller (at once on an equal one). 0 for an empty list.
DWORD FindValuePosition(const FieldValueList* list, DWORD first, DWORD count, WORD type, const BYTE* key);

// The key's index in the list, reading on kValueListStep values at a time while the key belongs after
// every value read and the list is not complete.
DWORD LocateValueInList(FieldValueList* list, const BYTE* key);
