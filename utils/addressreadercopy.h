// A copy of an address layout reader for a view that keeps the user's choice: the same layout
// record, the fields placed in its slots, and slot-text tables of its own.
#pragma once

#include "utils/templatereaders.h"

// A new reader copied from the given one; null when memory runs out (nothing is left made).
RAddressLayoutReader* CloneAddressReader(const RAddressLayoutReader& reader);
