// Which tables a view works on: its live tables, or a local copy of its main table (the document's
// table-copy option), switched when a view turns to the paged layout and when grid views are set up.
#pragma once

#include "datamgr/documents/documentparts.h"
#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// The modes: the live tables, a local copy of the main table, no change.
inline constexpr WORD kTableCopyLive = 1;
inline constexpr WORD kTableCopyLocal = 2;
inline constexpr WORD kTableCopyUnchanged = 3;

// Mode 0 counts as kTableCopyLive. Live (and any mode in design while no copy is in use): a copy in
// use is left and the live tables serve again; 1. Local with no copy in use: a main table the engine
// calls local needs no copy, its record set is only marked to be built again (the copy counts as in
// use, so a second call changes nothing); 1. A main table that is not local gets a scratch dBASE
// table of its own in TEMP holding its rows, and the view works on it until it leaves the copy; 1,
// or 0 when the copy could not be made (nothing changed, no file left). kTableCopyUnchanged, a copy
// already in use, or no current view: 0.
int SetTableCopyMode(WORD mode);

// Leaves the copy of the view (which need not be current; its document becomes current): the live
// tables put back, the scratch table deleted with its memo and companion files, the record set
// marked to be built again and the copy-in-use bit cleared. 1 when a copy was put away, else 0.
int LeaveViewTableCopy(ViewState* state);

// Gives the document of the view the tables the view works on: its own copy's, or the live ones
// when it works on none while another view of the document does. Done as a view becomes current.
void TakeViewTables(ViewState* state);

// The live tables a view's copy put aside while the document works on that copy; null otherwise.
SavedTableDescriptors* SavedLiveTables(const DocumentData* document);
