// The names of calculated fields and variables as the Field Definition dialog takes them.
#pragma once

#include "wintypes.h"

// The name rule of calculated fields and variables: 1 to 32 characters, or a name in double quotes
// (at least one character, at most 32, no further quote) whose quotes are removed in place. 0, or
// -5011 empty, -5012 too long, -5013 unclosed, -5014 a further quote (the text then left as it was).
SHORT CheckQuotedName(LPSTR text);
