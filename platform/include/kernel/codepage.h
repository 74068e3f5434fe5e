// Code pages: the ANSI page the program's text is kept in, the OEM page of DOS-era data, the
// character classes, case mappings and collation of the ANSI page, and conversion to UTF-8 at the
// layer's edges.
//
// The ANSI page is 1252 unless set otherwise; any single-byte page the system converter knows can be
// chosen (28591 is Latin-1), and 932 as the double-byte one. The OEM page is 437 unless set otherwise (850
// and other single-byte DOS pages work too). A double-byte ANSI page is its own OEM page, as on such systems:
// GetOEMCP answers it and the ANSI/OEM conversions copy the text unchanged.
//
// Collation (lstrcmp, lstrcmpi): texts are compared character by character on three levels, a later
// level deciding only when every earlier one is equal over the whole text:
//   1. the base character: control and undefined characters first (by value), then blanks,
//      punctuation and symbols (by Unicode value), then digits, then letters a to z with their
//      accented forms sharing the plain letter's place (a, à, Ä ... all count as 'a'), then letters
//      without a Latin base (by Unicode value), then double-byte characters (by their code);
//   2. the accent: the plain letter before its accented forms, these in Unicode order;
//   3. the case: lower case before upper case (lstrcmp only; lstrcmpi stops after level 2).
// A text that is a prefix of another sorts first. Nothing is ignored, so two texts are equal for
// lstrcmpi exactly when they differ only in case, and for lstrcmp exactly when they are identical.
#pragma once

#include <string>
#include <string_view>

#include "wintypes.h"

// The current pages.
UINT GetACP();
UINT GetOEMCP();
// Both answer FALSE (and change nothing) for a page that cannot be used: unknown to the system
// converter, or (for the OEM page) not single-byte.
BOOL SetAnsiCodePage(UINT codePage);
BOOL SetOemCodePage(UINT codePage);

// ANSI <-> OEM. Source and target may be the same buffer. A character with no equal in the other
// page becomes its nearest look-alike when that is one character, else '?'.
BOOL AnsiToOem(LPCSTR ansi, LPSTR oem);
BOOL OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length);
void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length);

// Case mapping of the ANSI page, in place; double-byte characters are left alone. The string forms
// return their argument, the buffer forms the length they were given.
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
UINT AnsiUpperBuff(LPSTR text, UINT length);
UINT AnsiLowerBuff(LPSTR text, UINT length);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

// Character stepping. AnsiNext stays on the terminator; AnsiPrev stays on the start. A lead byte
// followed by the terminator counts as one character.
LPSTR AnsiNext(LPSTR current);
LPCSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPSTR start, LPSTR current);
LPCSTR AnsiPrev(LPCSTR start, LPCSTR current);
BOOL IsDBCSLeadByte(BYTE testChar);

// Character classes of the ANSI page (single-byte characters).
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

// The system's string routines. A null pointer counts as an empty text.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR target, LPCSTR source);
// Copies at most size - 1 bytes and always terminates (size > 0); a double-byte character that
// does not fit whole is left out.
LPSTR lstrcpyn(LPSTR target, LPCSTR source, int size);
LPSTR lstrcat(LPSTR target, LPCSTR source);

// UTF-8 at the layer's edges. Text that cannot be represented in the target becomes '?'; invalid
// input sequences do too.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::string OemToUtf8(std::string_view oem);
std::string Utf8ToOem(std::string_view utf8);
// The same for any page the layer can use (dBASE tables name their own); a page it cannot use is
// taken as the ANSI page.
std::string CodePageToUtf8(UINT codePage, std::string_view text);
std::string Utf8ToCodePage(UINT codePage, std::string_view utf8);
