// The text a value slot (a flag byte whose bit 7 marks a blank value, then the value) shows: through
// one of the current document's display formats, or plainly by the field's type in the international
// settings handed to the formula library.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// Writes at most size - 1 characters and a zero and answers the length. A format from 1 to the
// current document's format count is tried first; a result that is empty or does not fit gives way
// to the plain form. A blank value is empty; memo and picture values read "Not valid type".
int FormatFieldValue(LPSTR out, WORD size, const BYTE* slot, const FieldDescriptor* field, WORD format);

// Lets the formulas' date and time texts (FormatDateNumber, FormatTimeNumber) format through
// FormatFieldValue.
void InstallValueFormatter();

// What FindFormatFunction found: a function call (its index stored) or a picture text (its length).
inline constexpr WORD kFormatFoundCall = 2;
// Function indexes of the text formats.
inline constexpr WORD kFunctionLower = 30;
inline constexpr WORD kFunctionProper = 40;
inline constexpr WORD kFunctionUpper = 58;

// Walks a format's code to its first picture text (*lengthOrKind its length; the answer its first
// character) or, when functionIndex is given, to a function call met first (*lengthOrKind
// kFormatFoundCall, *functionIndex the index; the answer the index's position). Null at the end.
const FormulaCode* FindFormatFunction(const FormulaCode* code, WORD* lengthOrKind, WORD* functionIndex);
