// The Add Field window (template 32413) run modally over the current document's tables and fields:
// Insert Field of a text puts the chosen field's tag in.
#pragma once

#include "user.h"
#include "wintypes.h"

// The field chosen (OK or a double click), 0 when cancelled or when the document has no field.
DWORD RunAddFieldDialog(HWND owner);
