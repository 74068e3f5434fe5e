// The shared sort page: the Sort step of the view assistants and the Order page of Preferences
// (template 26490), where it edits the default sort of each of the document's tables.
#pragma once

#include "expr/velqexpr.h"
#include "user.h"

inline constexpr WORD kOrderPageDefaultSorts = 2;
inline constexpr WORD kOrderPageSortStep = 4;

// The Order page's data in Preferences: the page replaces the entries of the array it was given
// (one list per table, null for no sort), freeing the lists it replaces.
struct DefaultSortState {
  WORD mode;       // kOrderPageDefaultSorts
  WORD mainTable;  // table id of the current view's main table, 0 without a view
  WORD tableCount;
  ExprList** lists;
};

INT_PTR CALLBACK OrderPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
