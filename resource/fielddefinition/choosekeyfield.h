// The Choose Key Field dialog: which fields of a new table form its key, for a database type that
// requires one; where the type allows it, a numeric key field of its own may be added.
#pragma once

#include "resource/fielddefinition/choosekeyfield_ids.h"
#include "user.h"

struct DocumentData;

struct ChooseKeyFieldRequest {
  DocumentData* document;
  WORD tableId;
  BYTE* entries;  // count 51-byte field entries, with room for one more
  WORD* count;
  int typeIndex;
};

extern "C" {
// The dialog's procedure; its parameter is a ChooseKeyFieldRequest. Ends with 0 (Cancel), 1 (the
// selected fields marked as the key) or 2 (the added key field selected, appended and counted).
INT_PTR CALLBACK ChooseKeyFieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs the dialog modally over the table's entries: 0, 1 or 2 as above (0 also when it cannot be
// shown). The runner CreateTableFile asks through.
int RunChooseKeyFieldDialog(DocumentData* document, WORD tableId, BYTE* entries, WORD* count);
