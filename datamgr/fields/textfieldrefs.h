// Field tags of stored texts ("<<" the field id in hexadecimal ">>") through the running pass 1.
#pragma once

#include "classlib/cstring.h"
#include "wintypes.h"

// Each field tag names the field its id now stands for, in upper-case hexadecimal (AAAAAAAA when it
// stands for none); other tags and the rest of the text are copied unchanged. Nonzero when the text
// changed.
int RemapTextFieldRefs(CString& text);
