// The active view state in the document's field-reference passes (datamgr/fields/renumber.h): the
// key list of the view's current find and the table ids it keeps follow renumbered tables and fields.
#pragma once

#include "wintypes.h"

// Pass 1: the key list of the current find follows the fields (losing the keys of fields that go)
// and the find's and the view's main tables take their new ids (0xAAAA when they go). Pass 2: the
// key list loses the keys of fields that vanished. Nothing without a view state of the document the
// pass runs over.
void RemapActiveViewState(WORD pass);
