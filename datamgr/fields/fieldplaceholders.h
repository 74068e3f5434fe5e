// The document side of the placeholders of text objects and form letters (utils/fieldservices.h):
// typed names resolved in the current document, stored ids checked against its fields, and the
// display form written with the fields' reference text.
#pragma once

#include "wintypes.h"

// ProcessFieldPlaceholder for the current document (see utils/fieldservices.h for the modes).
DWORD ProcessDocumentPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                 LPARAM argument);
