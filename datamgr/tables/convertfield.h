// Converting one field value from its old form to its new one when a built-in table is
// restructured. Works on file-record bytes; memo values are read from and stored in the memo file of
// the current table (the one whose memo file the restructured table keeps).
#pragma once

#include "datamgr/builtin/dbffile.h"
#include "wintypes.h"

// A value the new field cannot hold (a number too wide): the field is left blank rather than filled
// with "*", and the caller reports it.
inline constexpr SHORT kValueDidNotFit = 1;

// The width a field takes in the file record, also for an entry not yet created (a number field
// whose decimals ask for the default layout takes 20).
WORD FileWidthOf(const FieldEntry& field);
// The layout a change entry asks for: bit 15 of the decimals asks for 20 with 6 decimals.
FieldEntry NormalisedEntry(const FieldEntry& field);

// The words written for true and false into text fields (the expression library's settings).
void SetConversionWords(LPCSTR trueWord, LPCSTR falseWord);

// Converts by the code: newBytes holds the new field's file width of spaces on entry. copyCount is
// the byte count of code 0. 0 (also when no valid value was found, the field then staying blank),
// kValueDidNotFit, or the failure of a memo read or write.
SHORT ConvertFieldValue(WORD code, const FieldEntry& oldField, const FieldEntry& newField,
                        const BYTE* oldBytes, BYTE* newBytes, WORD copyCount);

// The numeric text rule on its own: the number or text run found in the old bytes written into a new
// field of the type (text or number), width and decimals given. 0 (nothing found or written),
// kValueDidNotFit, or 0 with the value written.
SHORT ConvertNumericText(const BYTE* oldBytes, WORD oldWidth, WORD newType, WORD newWidth, WORD newDecimals,
                         BYTE* newBytes);
