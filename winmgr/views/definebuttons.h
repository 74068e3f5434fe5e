// Define Checkbox and Define Radio Buttons: a set of check boxes or radio buttons bound to one field,
// one row of a grid for each (for check boxes the value when checked, the value when unchecked and
// the label; for radio buttons the value when clicked and the label). OK makes a check box object of
// each row that is not empty, below one another from the edited object's top-left corner, and groups
// two or more as check boxes or radio buttons; what they replace is deleted. "Create ... from Field
// Data" fills the rows with the field's distinct values, each its own label.
#pragma once

#include <string>
#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// What the dialog edits: the field, the edited object's bounds, check boxes (TRUE) or radio buttons,
// whether a new set is made (the table and field lists shown), and the most rows it takes.
struct DefineButtonsRecord {
  ViewObjectEntry* object = nullptr;
  DWORD fieldId = 0;
  LongRect bounds{};
  BOOL checkBoxes = FALSE;
  BOOL newSet = FALSE;
  WORD mostRows = 128;
};

// One row of the definition.
struct ButtonRow {
  std::string label;
  std::string value;
  std::string offValue;
};

// The members of a check-box or radio-button group from the oldest (the first in tab order) to the
// newest; empty for a group without members.
std::vector<ViewObjectEntry*> ButtonSetMembers(const ViewObjectEntry* group);
// The values a field object lists (its own list, else the stored values of the field it takes its
// list from), at most `most`; empty when it lists none, and, after a message naming the field, when
// the field it takes its list from holds more than 200 values.
std::vector<std::string> FieldObjectValueTexts(ViewObjectEntry* field, WORD most);

// Runs the dialog for the object (a field object, a check box or a check-box or radio-button group):
// its result (1 after OK, 0 after Cancel or for another kind). tableId names the table whose first
// field a group without members starts on; mode 1 asks for check boxes and 2 for radio buttons over
// what the object's kind gives (0).
LRESULT RunDefineButtonsDialog(ViewObjectEntry* object, WORD tableId, WORD mode);

// The dialog runner RunDefineButtonsDialog calls with the filled record (the modal dialog by
// default); tests put a double in: it answers what the dialog would.
using DefineButtonsDialogRunner = LRESULT (*)(DefineButtonsRecord* record);
DefineButtonsDialogRunner SetDefineButtonsDialogRunner(DefineButtonsDialogRunner runner);

// The objects the rows make, at the record's bounds and bound to its field, added to the current
// view beside the edited object and selected: the one box, or the group of two or more (0 when no
// row holds anything). The edited object, when it is in the view, is deleted.
WORD CreateButtonsFromRows(const DefineButtonsRecord& record, const std::vector<ButtonRow>& rows);

extern "C" {
// The dialog's procedure; its parameter is the DefineButtonsRecord*.
INT_PTR CALLBACK DefineButtonsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
// The grid window that holds the rows of an open dialog.
HWND DefineButtonsGrid(HWND dialog);
