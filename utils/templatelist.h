// The lists of template databases (resource data): entries of a zero-terminated name and a list of
// 16-bit words ended by 0; an entry with an empty name ends the list. Every routine is bounded by the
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
