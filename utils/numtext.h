// Fixed-width number texts of table fields: the digit check of an entered number and the field form
// of a number (right-aligned integer digits, point, zero-padded decimals, no terminator).
#pragma once

#include "wintypes.h"

// 1 when the number text has at most `allowed` significant integer digits, else 0. Only the part
// before the first '.' counts; leading non-digits (sign, blanks) and leading zeros are skipped and
// the count stops at the first non-digit. A null text has no digits.
SHORT FitsIntegerDigits(SHORT allowed, LPCSTR number);

// Writes exactly `width` characters, then, when decimals > 0, '.' and `decimals` digits, with no
// terminator: out must hold width + decimals + 1 bytes. A value whose integer digits and sign do not
// fit is written as '*' in every position. Halves round away from zero; a value that rounds to zero
// is written without a sign. Negative widths and decimals count as 0.
void FormatFixedNumber(double value, SHORT width, SHORT decimals, LPSTR out);
