// The view's Sort command: the Sort dialog over the view's main table, seeded with a copy of the
// record set's sort; OK sorts the rows the view shows by the new list, the find kept.
#pragma once

#include "wintypes.h"

// 0 when sorted or cancelled (and without a view), else the status of the sort (reported already).
int RunSortCommand();
// 1 when a sort was chosen in the dialog and applied, else 0 (cancelled, no view, or the sort failed).
int RunViewSortDialog();
