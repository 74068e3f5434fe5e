// The Relational Options dialog: the insert and delete choices of the two tables of one join, edited
// in place on the two option words the caller hands it.
#pragma once

#include "resource/joins/njoindlg_ids.h"
#include "user.h"

// The dialog's parameter. "first" is the table whose join to its parent is edited, "second" that
// parent; each word's kJoinInsert and kJoinDelete bits are the choices, the other bits are kept.
struct RelationalOptionsRequest {
  LPCSTR firstName;
  LPCSTR secondName;
  WORD* firstOptions;
  WORD* secondOptions;
};

extern "C" {
// Its parameter is a RelationalOptionsRequest. Ends with 1 (OK, the words set from the boxes) or 0.
INT_PTR CALLBACK RelationalOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs the dialog modally over the two words: 1 on OK, 0 on Cancel or when it cannot be shown (then
// the low-memory message). The words change only on OK.
int RunRelationalOptionsDialog(LPCSTR firstName, LPCSTR secondName, WORD* firstOptions, WORD* secondOptions);
