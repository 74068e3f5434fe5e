// The "Field Definition" dialog: the fields of a document's tables, its calculated fields and
// variables as a grid of rows, each accepted row written into the working copy of the document the
// caller hands in; one option panel below the grid for the current row's type.
#pragma once

#include "resource/fielddefinition/flddefstate.h"
#include "user.h"

// The window side's answers the dialog needs (any may be left null: noted at each).
struct FieldDefinitionServices {
  // Sets the dialog component's look for dialogs made afterwards and answers the previous mode.
  // None: nothing.
  WORD (*setDialogStyle)(WORD mode, WORD highWord) = nullptr;
  // Prints the window (which prints itself on message kPrintYourself) with the print flags; nonzero
  // when printed. None: Print does nothing.
  BOOL (*printView)(HWND window, WORD flags) = nullptr;
};
// Copies the answers (null: none); answers nothing.
void SetFieldDefinitionServices(const FieldDefinitionServices* services);
const FieldDefinitionServices& GetFieldDefinitionServices();

// The dialog component's mode for the time of the dialog, and the print flags of Print.
inline constexpr WORD kFieldDefinitionDialogStyle = 58;
inline constexpr WORD kFieldDefinitionPrintFlags = 12;
// The message asking a window to print itself (wParam the device context).
inline constexpr UINT kPrintYourself = 1224;

// Runs the dialog on the request: the field id left in the request (kNoField when that is 0) after
// OK, 0 after Cancel or when the dialog could not run (the low-memory message shown).
DWORD RunFieldDefinitionDialog(FieldDefinitionRequest* request);
INT_PTR CALLBACK FieldDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Switches to the tab box (hidden: the one shown before), sending the current panel the message
// (kPanelDiscard or kPanelCommit) and loading fresh working copies of the field (none for 0); selects
// the tab, which makes its panel current. 0 when the old panel's commit failed: the old tab box is
// shown again.
BOOL ShowOptionPanel(HWND dialog, WORD tabBox, WORD tab, UINT message, DWORD fieldId, WORD flag);
// Shows the options area as "&Options >>" does, when it is not shown.
void ExpandOptions(HWND dialog);
// The tab box of a row's type id.
WORD TabBoxOfType(WORD typeId);

// Fills the grid (one empty row at least) with the table's fields in its field order, then the
// variables and the calculated fields; the last row stays empty.
void FillFieldGrid(HWND grid, DocumentData* document, WORD tableId);
