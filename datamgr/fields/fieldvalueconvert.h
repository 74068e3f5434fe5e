// A field's value converted into another field's slot (flag byte, then value), as a join's copy, a
// restructure's pseudo-table and a reconcile's previous-record image need it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Converts the value in fromSlot (source's flag byte and value) into toSlot for target: true with a
// value, false with toSlot blank (a blank source, a memo or picture on either side, or a failed
// conversion). With exact set, a value that would not come back the same (a text cut short, a
// number written in fewer characters than it needs) is a failure too.
bool ConvertFieldValue(const FieldDescriptor& source, const BYTE* fromSlot, const FieldDescriptor& target,
                       BYTE* toSlot, bool exact = false);
