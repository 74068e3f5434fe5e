// The Add Field dialog (template 32413): the current document's fields in a list; Insert Field of a
// text runs it modally and puts the chosen field's tag in.
#pragma once

#include "user.h"
#include "wintypes.h"

// The field chosen (OK or a double click), 0 when cancelled or when the document has no field.
DWORD RunAddFieldDialog(HWND owner);
