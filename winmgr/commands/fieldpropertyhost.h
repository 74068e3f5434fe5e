// What the properties panel's field-object setters (resource/styles/fieldproperties.h) need of the
// view windows: where an object's values come from, the field definition run from design mode and
// the button definition dialogs.
#pragma once

#include "wintypes.h"

// Installs the answers; the field definition services install them with their own.
void InstallFieldPropertyHost();

// The field definition run from design mode (the properties panel, Field Style, the field picker),
// starting at the field: a find request in hand is given up and the marks of fields new since the
// last definition cleared (the indexes brought up to date) first; after OK the record being entered
// in browse is committed before the document takes the new definition, and the frame is told to
// redisplay. The field chosen (kNoField when none was), 0 after Cancel.
DWORD RunFieldDefinitionFromDesign(DWORD fieldId);
