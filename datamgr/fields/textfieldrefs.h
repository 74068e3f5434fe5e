// Placeholders of stored texts ("<<" the field id, instance and display format ">>") through the
// running pass 1.
#pragma once

#include "classlib/cstring.h"
#include "wintypes.h"

// Each stored placeholder is written again naming the field its id now stands for (aaaaaaaa when it
// stands for none); a placeholder without its instance and format, other tags and the rest of the
// text are copied unchanged. Nonzero when the text changed.
int RemapTextFieldRefs(CString& text);
