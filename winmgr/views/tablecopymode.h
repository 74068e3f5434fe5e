// Which tables a view works on: its live tables, or a local copy of its main table (the document's
// table-copy option), switched when a view turns to the paged layout and when grid views are set up.
#pragma once

#include "wintypes.h"

// The modes: the live tables, a local copy of the main table, no change.
inline constexpr WORD kTableCopyLive = 1;
inline constexpr WORD kTableCopyLocal = 2;
inline constexpr WORD kTableCopyUnchanged = 3;

// Mode 0 counts as kTableCopyLive. Live (and any mode in design while no copy is in use): a copy in
// use is left and the live tables serve again; 1. Local with no copy in use: a main table the engine
// calls local needs no copy, its record set is only marked to be built again (the copy counts as in
// use, so a second call changes nothing); 1. A main table that is not local is not copied here: 0,
// nothing changed. kTableCopyUnchanged, a copy already in use, or no current view: 0.
int SetTableCopyMode(WORD mode);
