// Field names: the checks of names typed for fields, formulas and calculated fields, and of the file
// names of new tables.
#pragma once

#include "wintypes.h"

// 0 when the text is a valid field, formula or calculated-field name once enclosing double quotes are
// stripped (the name is changed in place); else the message id of the fault: 60523 a misplaced quote,
// a forbidden character (blank, apostrophe, < > = + - / \ * ( ) , . tab or double quote) or an
// all-digit name, 60524 more than 32 characters, 60525 an empty name.
WORD ValidateFieldName(LPSTR name);

// 0 when the text is a valid DOS file name (trimmed in place of blanks and double quotes); else a check
// code: 60029 empty, 60030 a forbidden character, 60031 a device name, 60034 a second dot, 60035 an
// extension over 3 characters, 60036 a name over 8 characters.
WORD ValidateDosFileName(LPSTR name, WORD unused, int typeIndex);
