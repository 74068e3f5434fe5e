// File names as the file dialogs and the document side take them apart: separators outside
// double-quoted parts, the directory and name of a typed path, bounded copies and the wildcard
// match of names a server driver lists. Every walk steps with AnsiNext and AnsiPrev, so a
// double-byte character is never split.
#pragma once

#include "wintypes.h"

// The first (last) character equal to ch that is not inside a double-quoted part; null when there is
// none. A quote without its partner ends the search with null. The backward search never examines
// the text's first character.
LPSTR FindCharOutsideQuotes(LPCSTR text, char ch);
LPSTR FindLastCharOutsideQuotes(LPCSTR text, char ch);

// The file-name part of a path: the text after its last "\" or ":", the path itself without either.
LPSTR FileNameAfterSeparators(LPCSTR path);

// Splits a typed path. The drive part is always empty. Leading blanks are skipped and one leading
// backslash dropped; the last backslash outside quotes parts directory (before) from name (after).
// Without one the rest is the directory when the path began with a backslash, else the name. Each
// out buffer takes the path's length + 1.
void SplitPathName(LPCSTR path, LPSTR drive, LPSTR directory, LPSTR name);

// Copies at most maximum - 1 characters (never half a double-byte character) and ends the copy.
LPSTR CopyNameLimited(LPSTR out, LPCSTR in, int maximum);

// Case-sensitive match of a whole name against a pattern: "?" one character, text in double quotes
// itself, a run of "*" one star. A trailing star takes the rest; any other star skips to the first
// occurrence of the pattern's next character and never tries a later one, so "a*c" does not match
// "abcbc". File names go through the kernel's find first/next; this filters names a driver lists.
BOOL MatchWildcard(LPCSTR text, LPCSTR pattern);
