// The numbered macro references of every view of a document kept right when the document's macros
// are removed or reordered: each view's two switch macros and each object's three macros (tab into,
// tab out of, data change), all 1-based with 0 for none.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Macro macroIndex + 1 is gone: references to it become 0 and higher numbers go down by one, in
// every view of the document.
void RemoveMacroNumber(const DocumentData* d, WORD macroIndex);
// In every view of the current document, an object whose data-change macro (the third) answers the
// message with oldNumber takes newNumber there; its other two macros and the views' switch macros
// stay as they are.
void ReplaceMacroNumber(WORD message, WORD oldNumber, WORD newNumber);
