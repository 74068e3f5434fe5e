// The find-request parser: the text a user types into one field in find mode, turned into the
// conditions of a condition set (datamgr/finds/conditionsets.h).
//
// A find text is conditions joined by the list separator of the international settings (or) and "&"
// (and); a condition is any number of "!" (case-sensitive, two cancel), an operator ("~", "if", "=",
// "<=", ">=", "<>", "<", ">"), a value and, after no operator, "=" or a pattern, a range ("..." or
// "..") to a second value. A value is "@" and a formula, a formula after "if", a text in single quotes
// (two quotes for one) or the plain text up to the next separator. The words come from the string
// table and match as case-insensitive prefixes.
#pragma once

#include "wintypes.h"

// Failure codes beside -1000 and the formula library's codes.
inline constexpr int kFindNotNumber = -1;          // a number, date or time value that is not one
inline constexpr int kFindNoTable = -2008;         // a field of no table, or a variable
inline constexpr int kFindTrailingText = -2012;    // text after a complete condition
inline constexpr int kFindTableRowsFull = -2013;   // the set has no row left for the field's table
inline constexpr WORD kNoFirstCondition = 0xFFFF;  // *firstIndex when the text adds no condition

// Appends the conditions of the field's text to the set (which may move while it grows), the last
// one linked kLinkEndOfRequest, and records the first one in the request's cell of the field's table
// when the cell is still empty. *firstIndex: the first condition added, kNoFirstCondition for none.
// 0, or a failure code; conditions appended before a failure stay (callers discard the set).
int ParseFindText(HGLOBAL* set, LPCSTR text, DWORD fieldId, WORD request, WORD* firstIndex);

// The operator words, loaded from the string table on first use and kept. 0 or -1000.
int LoadFindOperators();
