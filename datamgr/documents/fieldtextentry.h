// Typed text made into a field's value slot (a flag byte whose bit 7 marks a blank value, then the
// value), with the length, number, date and time checks of the field's type. Every conversion is the
// formula library's, so the international settings handed to it govern what may be typed.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/resource_ids.h"
#include "wintypes.h"

// Message ids a conversion answers; the caller puts the field's name into the message.
inline constexpr WORD kValueTooLong = IDS_ERR_VALUE_TOO_LONG;
inline constexpr WORD kValueNotNumber = IDS_ERR_VALUE_NOT_NUMBER;
inline constexpr WORD kValueNotDate = IDS_ERR_VALUE_NOT_DATE;
inline constexpr WORD kValueNotTime = IDS_ERR_VALUE_NOT_TIME;
inline constexpr WORD kValueCannotBeTyped = IDS_INTERNAL_ERROR;  // memo and picture

// Decimals of a number field: any number of decimals, or the integer kind (with length 15 the 16-bit
// integer, -32767 to 32767).
inline constexpr SHORT kFreeDecimals = -1;
inline constexpr SHORT kIntegerDecimals = -2;
inline constexpr WORD kShortIntegerLength = 15;

// Converts the text into the slot: 0 or one of the message ids above, the slot left as it was on a
// refusal. *changed (when given) is set only when the slot's content changed: another letter case is
// a change; the same number, date, time or truth value is not. An empty text makes the slot blank.
WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed);

// 1 with the value when the text is a number that fits the field, else 0; *status is the formula
// library's parse status.
int ParseFieldNumber(const FieldDescriptor* field, LPCSTR text, double* value, WORD* status);

// 1 when the text's significant integer digits (a leading "-" counting as one) do not exceed length.
int IntegerDigitsFit(WORD length, SHORT decimals, LPCSTR text);
