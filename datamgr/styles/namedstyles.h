// Where the arrays of named styles are kept: the document's own and the program-wide one belong to
// design mode, which installs the lookup at start-up. Until it does there are no named styles.
#pragma once

#include "wintypes.h"

class RStyleArray;
struct DocumentData;

// The slot holding the array of named styles: the document's own when documentStyles is set, else
// the program-wide one; document null means the current view's document. Null: no such slot.
using StyleArraySlotLookup = RStyleArray** (*)(BOOL documentStyles, DocumentData* document);
// Installs the lookup (null: none); answers the previous one.
StyleArraySlotLookup SetStyleArraySlotLookup(StyleArraySlotLookup lookup);
RStyleArray** GetStyleArraySlot(BOOL documentStyles, DocumentData* document);
