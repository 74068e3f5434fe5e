// The Find Special dialog: which kind of Find Special to run on the current found set (the
// duplicates, the duplicates without the first of each set, or one record per distinct key) and on
// which fields of the view's main table records count as equal. The dialog only states the kind and
// the key list; the Find Special command stores them in a find and applies it.
#pragma once

#include "resource/finds/findspecial_ids.h"
#include "wintypes.h"

struct ExprList;

// What the caller hands the dialog at WM_INITDIALOG; kept as the dialog's window property.
struct FindSpecialRequest {
  ExprList* keys;  // the fields to compare (null: none); on OK freed and replaced by the dialog's list
  WORD kind;       // kFindSpecialDuplicates .. kFindSpecialDistinct (findspecialpass.h); set on OK
  HWND dialog;     // set by the dialog
};

// The field list's filter: the table's own fields, no calculated fields, variables, memo or picture
// fields, none already chosen.
inline constexpr DWORD kFindSpecialFieldFilter = 0x82D0;

// Installs the dialog's initialisation and commands into the shared Find Special dialog procedure
// (FindSpecialDialogProc, resource/framework/dlgprocs.h).
void InstallFindSpecialDialog();
