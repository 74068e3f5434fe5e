// The text a field shows for a composite record of the current view: the find request's typed text
// in find mode, otherwise its value formatted with the display format; "<CIRCULAR>" for a
// calculated field whose formula refers to itself.
#pragma once

#include "wintypes.h"

inline constexpr char kCircularText[] = "<CIRCULAR>";

// Writes at most maxLength characters and a zero and answers the length; empty for the no-field id
// and for a field without a value for the record.
int GetRecordFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD format, BYTE* record);

// Puts the record side's display text in front of the field services installed until now (the
// document side's), which answer everything else.
void InstallFieldDisplayText();
