// The Find Special command: finds the duplicate records of the view's found set, or one record per
// distinct key, by a list of fields of the view's main table. From the Find menu it asks with the
// Find Special dialog; macros give a stored kind and key list, with or without the dialog. The run
// goes through a stored find carrying the kind and keys, applied as every find is, keeping the rows
// found so far.
#pragma once

#include "wintypes.h"

struct ExprList;
struct FindSpecialRequest;

// The answer when the dialog was cancelled while a caller without the run flag wanted the settings.
inline constexpr int kFindSpecialDialogCancelled = -1;

// The field id of the entry's first field reference (its table in the high word); kNoField when
// the entry has none or there is no such entry.
DWORD GetKeyListTable(const ExprList* keys, WORD entry);

// Runs the Find Special dialog modally on the request: the kind chosen, 0 on Cancel (and 0 after the
// low-memory message when the dialog cannot be made).
int RunFindSpecialDialog(FindSpecialRequest* request);

// showDialog asks with the dialog (it is asked again after "No records found" unless the caller gave
// the keys); run applies the find; kind and keys (each may be null) give the caller's settings in
// and, without run, take the confirmed ones back (the caller's list replaced by a copy). 0, 32825 for
// keys of another table than the view's main table (refused before anything changes), 33008 when
// nothing was found, another answer of ApplyFindAndSort, or kFindSpecialDialogCancelled.
int RunFindSpecial(BOOL showDialog, BOOL run, WORD* kind, ExprList** keys);
