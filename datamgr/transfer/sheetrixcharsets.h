// The character sets of the Sheetrix worksheet files: the translation tables (RCDATA 26988 to 26990),
// text translated through a table or through the .WK3/.WK4 character groups, and the letters that
// name worksheet columns and sheets.
#pragma once

#include "wintypes.h"

// The byte written for a character a table has no place for.
inline constexpr BYTE kNoCharacter = 127;
inline constexpr WORD kCharTableSize = 256;
// The group resource: kGroupCount signed offsets, then the group tables they point into.
inline constexpr WORD kGroupCount = 32;
inline constexpr WORD kGroupOffsetsSize = kGroupCount * 2;
inline constexpr WORD kGroupTablesSize = 3 * kCharTableSize;
inline constexpr WORD kGroupResourceSize = kGroupOffsetsSize + kGroupTablesSize;

// The locked bytes of a table resource (IDR_SHEETRIX_*), null when it is missing or shorter than
// expected: 256 bytes for the two tables, kGroupResourceSize for the groups.
const BYTE* LoadSheetrixTable(WORD resourceId);

// One byte per byte up to the terminating zero, table[b] or kNoCharacter where that entry is 0; the
// target may be the source.
void TranslateBytesThroughTable(const BYTE* table, LPCSTR source, LPSTR target);
// The same through the translation table of the current Sheetrix state (GetCurrentSheetrixState).
void TranslateThroughTable(LPCSTR source, LPSTR target);

// .WK3/.WK4 text: bytes 32 to 127 stay, one below 32 goes through the group of its own number, one
// of 128 and up through the file's group. A group number of kGroupCount or more, a group without a
// table and an offset outside the group tables all give kNoCharacter, whatever the file says.
void TranslateGroupBytes(const BYTE* groupResource, WORD groupNumber, LPCSTR source, LPSTR target);
// The same with the current Sheetrix state's group offsets and group number.
void TranslateGroupText(LPCSTR source, LPSTR target);

// The letters of a 0-based column or sheet number (0 A, 25 Z, 26 AA, 255 IV, 675 YZ, 676 ZA) and a
// zero byte into buffer (at least 5 bytes for any 16-bit number); the buffer.
LPSTR MakeColumnLetters(LPSTR buffer, WORD number);
