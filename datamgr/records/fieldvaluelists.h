// The values a field's drop-down lists: the distinct values stored in a value field, read in index
// order through the current view's value-list cache, optionally only those under the current value
// of a filter field, each as the text the field shows.
#pragma once

#include <string>
#include <vector>

#include "datamgr/records/indexreaders.h"
#include "wintypes.h"

// The six words that name a list (the value-list state and the drop-down record carry them).
enum ValueListSourceWord : int {
  kValueListSourceSpare = 0,
  kValueListListField = 1,    // the field the list is for
  kValueListValueField = 2,   // whose values it shows; 0 or kNoField: the list field
  kValueListFilterField = 3,  // the field of the value field's table filtered on, kNoField none
  kValueListFilterValue = 4,  // the field of the current record whose value filters
  kValueListSourceWords = 6,
};

// Reading backward from here starts at the last value.
inline constexpr DWORD kValueListFromEnd = 0xFFFFFFFF;
// The most characters of one value's text.
inline constexpr WORD kValueListTextRoom = 256;
// Values known at a time while a position or text is looked for.
inline constexpr DWORD kValueListExtendStep = 20;

// Hangs a new value-list cache on the current view state, replacing one it had: 1, or 0 without
// memory. The filter applies when its field lies on the value field's table and the filter value
// field has a value for the record that is not blank; otherwise the cache has no filter.
int CreateValueListCache(DWORD listField, DWORD valueField, DWORD filterField, DWORD filterValueField,
                         BYTE* record);
// The position of the first known value at or after the value slot in the view's cache, its known
// values grown kValueListExtendStep at a time while the value belongs after all of them.
DWORD FindValueListPosition(const BYTE* value);

// Readies the view's cache for the list (made when missing or kept for other fields) with the value
// field's index: the value field's descriptor, null when the field has no list (no such field or
// table, a memo or picture field), memory fails or the index cannot be built. *cacheFailed tells
// the cache that could not be made.
const FieldDescriptor* PrepareFieldValueList(const DWORD source[kValueListSourceWords], BYTE* record,
                                             BOOL* cacheFailed);

// Up to count values as texts from the position on (direction 1) or the count values before it
// (direction -1; kValueListFromEnd: the last ones), in list order. *newPosition becomes the position
// after the last value read (forward) or of the first one read (backward). FALSE when the list has
// no values to give (see PrepareFieldValueList).
BOOL ReadFieldValueTexts(const DWORD source[kValueListSourceWords], BYTE* record, DWORD position,
                         int direction, WORD count, std::vector<std::string>* out, DWORD* newPosition);
// The position of the first value at or after the typed text (converted to the value field's stored
// form); 0 for a text the field cannot take.
DWORD SeekFieldValueText(const DWORD source[kValueListSourceWords], BYTE* record, LPCSTR text);
// The values the cache knows, and whether its scan has reached the index's end.
DWORD CountKnownFieldValues(BOOL* complete);

// Frees the view's cache (when the list closes or the view goes).
void FreeViewValueListCache();
