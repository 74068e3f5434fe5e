// Character searches in texts that may hold double-byte characters (file names, user text). They
// step with AnsiNext, so a trail byte is never taken for a character of its own; a character matches
// when its first byte equals the byte searched for. No search reads past the terminator, and a null
// text finds nothing. Like strchr, the results point into the given text.
#pragma once

#include "wintypes.h"

// The first (last) character whose first byte is ch; null when there is none or ch is 0.
LPSTR FindCharInText(LPCSTR text, char ch);
LPSTR FindLastCharInText(LPCSTR text, char ch);

// The first (last) character of the text whose first byte is one of the bytes of the set.
LPSTR FindCharOfSet(LPCSTR text, LPCSTR set);
LPSTR FindLastCharOfSet(LPCSTR text, LPCSTR set);

// The character after the last directory separator ('\', '/') or drive colon; the path itself
// when there is none.
LPSTR FindPathFileName(LPCSTR path);
