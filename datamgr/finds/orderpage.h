// The tables' default sorts as the Preferences dialog edits them (its default-sort page is the Sort
// dialog's, resource/finds/sortdialog.h): one list per table of the document.
#pragma once

#include "expr/velqexpr.h"
#include "user.h"

inline constexpr WORD kOrderPageDefaultSorts = 2;

// The page replaces the entries of the array it was given (one list per table, null for no sort),
// freeing the lists it replaces.
struct DefaultSortState {
  WORD mode;       // kOrderPageDefaultSorts
  WORD mainTable;  // table id of the current view's main table, 0 without a view
  WORD tableCount;
  ExprList** lists;
};
