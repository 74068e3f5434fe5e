// Field names: the checks of names typed for fields, formulas and calculated fields, and of the file
// names of new tables.
#pragma once

#include "utils/resource_ids.h"
#include "wintypes.h"

// 0 when the text is a valid field, formula or calculated-field name once enclosing double quotes are
// stripped (the name is changed in place); else the message id of the fault: 60523 a misplaced quote,
// a forbidden character (blank, apostrophe, < > = + - / \ * ( ) , . tab or double quote) or an
// all-digit name, 60524 more than 32 characters, 60525 an empty name.
WORD ValidateFieldName(LPSTR name);

// The check codes of file names (message ids of the string table).
inline constexpr WORD kFileNameEmpty = 60029;
inline constexpr WORD kFileNameBadCharacter = IDS_ERR_FILE_NAME_BAD_CHARACTER;
inline constexpr WORD kFileNameDevice = 60031;
inline constexpr WORD kFileNameWrongExtension = 60033;
inline constexpr WORD kFileNameTwoDots = 60034;
inline constexpr WORD kFileNameLongExtension = 60035;
inline constexpr WORD kFileNameTooLong = IDS_ERR_FILE_NAME_TOO_LONG;

// 0 when the text is a valid bare DOS 8.3 file name (trimmed in place of white space and double quotes
// first); else one of the check codes above. A type index of 0 or more whose type demands its
// extensions also refuses an extension outside the type's list. Control characters and commas are
// refused with the other characters DOS names cannot hold, and CLOCK$ with the device names.
WORD ValidateDosFileName(LPSTR name, WORD unused, int typeIndex);
// Whether a DOS file name can never hold the character (a control character, blank or one of
// " * + , / : ; < = > ? [ \ ] |).
BOOL IsBadDosNameCharacter(char c);
