// Text utilities: splitting, trimming, replacing, number prefixes, stored text sizes and the joining
// of names into one sentence. Texts are zero-terminated bytes in the ANSI code page; the fixed-format
// routines here work bytewise. The related topics have headers of their own, included below.
#pragma once

#include "utils/namelist.h"
#include "utils/numtext.h"
#include "utils/rstring.h"
#include "utils/stringlist.h"
#include "utils/textsearch.h"
#include "wintypes.h"

// Copies the text up to the first separator into out (at most outSize - 1 characters; the rest of
// a longer item is skipped) and returns the address just after the separator; without a separator
// copies the whole text and returns null. A null text gives an empty item and null.
LPCSTR SplitAtChar(LPCSTR text, LPSTR out, char separator, int outSize);
// SplitAtChar at ';', for lists of file extensions such as "VLQ;VLT;VEW".
LPCSTR SplitAtSemicolon(LPCSTR text, LPSTR out, int outSize);

// In place: removes leading and trailing spaces (only ' '); returns the text (null unchanged).
LPSTR TrimText(LPSTR text);

// In place: every byte `from` becomes `to`; returns the text.
LPSTR ReplaceChar(LPSTR text, char from, char to);

// The value of the decimal digits at the start of the text; 0 when it does not start with one.
// Values past 32767 stay at 32767.
SHORT ParseDecimalPrefix(LPCSTR text);

// The run-time library's unsigned conversion in the given base (0 or 2..36); end, when given,
// receives the address after the digits. A value past 32 bits gives 0xFFFFFFFF.
DWORD ParseUnsignedText(LPCSTR text, LPCSTR* end, int base);

// The size records and transfer buffers count for a text: its length, the terminator and one
// spare byte.
WORD GetStoredTextSize(LPCSTR text);

// Flags of JoinStringList.
constexpr WORD kJoinWithAnd = 1;            // " and " before the last text, else " or "
constexpr WORD kJoinQuoted = 2;             // each text in double quotes
constexpr WORD kJoinLastWithSeparator = 4;  // the list separator before the last text too

// A new default-pool block (free with FreeMemory) holding the texts joined into one sentence: the
// international list separator and a space between two texts, the flags' word before the last.
// Zero texts give an empty text; null texts count as empty. Null when memory runs out or the
// sentence would not fit a 16-bit block.
LPSTR JoinStringList(int count, const LPCSTR* texts, WORD flags);
