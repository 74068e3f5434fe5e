// Named styles as they reach an object: the change from the style an object followed to the one it
// is given, written only where the object still has the old style's value, so that what the user set
// on the object survives.
//
// Still in its least form: no style is applied yet, and the object is left as it is.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Applies the change from the style oldStyle names (-1: the object's own look) to the one newStyle
// names (its low word the index, its high word 1 for the document's styles, 0 for the program's).
// 1 when applied; 0 when nothing was done.
int ApplyNamedStyleToObject(ViewObjectEntry* object, LONG oldStyle, LONG newStyle);
