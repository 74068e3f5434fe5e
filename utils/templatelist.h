// The lists of template databases (resource data): entries of a zero-terminated name and a list of
// 16-bit words ended by 0; an entry with an empty name ends the list. The database templates of
// RCDATA 26200 hold such a list as each template's field data (a field's name, its type as a type
// name id, its length and decimals). Every routine is bounded by the
// end of the resource data, so that a damaged list ends the walk instead of reading past it; a
// position at or past the end is answered as the end.
#pragma once

#include "wintypes.h"

// The position after one zero-terminated text.
const BYTE* SkipText(const BYTE* position, const BYTE* end);
// The position after the entry (its name and its word list).
const BYTE* SkipTemplateEntry(const BYTE* position, const BYTE* end);
// The position after the list's terminating empty name.
const BYTE* SkipTemplateList(const BYTE* position, const BYTE* end);
// Copies the entry's name (at most nameSize - 1 characters) and up to three leading words (absent
// words are -1; when word 1 is 0x90 word 3 is 0) and answers the next entry's position; an empty name
// gives the position after it.
const BYTE* ReadTemplateEntry(const BYTE* position, const BYTE* end, LPSTR name, int nameSize, SHORT* word1,
                              SHORT* word2, SHORT* word3);

// One database template: its display name, default table file name, its word, and its field data (a
// template list as above, from `fields` to `fieldsEnd`).
inline constexpr int kDatabaseTemplateNameSize = 31;
inline constexpr int kDatabaseTemplateFileSize = 9;
struct DatabaseTemplateEntry {
  char name[kDatabaseTemplateNameSize];
  char file[kDatabaseTemplateFileSize];
  WORD word;
  const BYTE* fields;
  const BYTE* fieldsEnd;
};
// Reads the template at the position (name, file name, word, field data, one more text) and answers
// the position after it; at the sequence's ending 0 byte (or the end) the entry's name is empty and
// the position is answered unchanged. Texts longer than their rooms are cut.
const BYTE* ReadDatabaseTemplate(const BYTE* position, const BYTE* end, DatabaseTemplateEntry* entry);
