// Display formats made from a format template and a value typed by the user: the value goes into
// the template as a quoted text of the formula language.
#pragma once

#include "wintypes.h"

// Room of the format text the template and the value are written into, the zero included.
inline constexpr WORD kQuotedFormatTextRoom = 100;

// Doubles every single quote of value in place (the caller's buffer has room for the added quotes),
// puts it where the template's "%s" stands ("%%" stands for one "%"), cut to the format text's room,
// and compiles the text as a display-format expression into block (CompileFormatExpression). The
// block's total size.
WORD CompileQuotedValueFormula(LPCSTR format, BYTE* block, LPSTR value);
