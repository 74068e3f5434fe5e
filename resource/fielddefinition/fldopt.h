// The field option panels of the Field Definition dialog: Default Value, which edits the current
// row's data-entry option, and Validation, which edits its validation options. Both work on the
// working copies of the dialog's FieldEditState and answer the panel protocol
// (resource/fielddefinition/flddefstate.h): kPanelLoad (lParam the FieldDefinitionState), kPanelValidate,
// kPanelDiscard and kPanelCommit; they keep the row's Formula / Options text current with kSetOptionsCellText
// and report a saved change with kFieldOptionsCommitted (2 Default Value, 4 Validation).
#pragma once

#include "resource/fielddefinition/flddefstate.h"
#include "user.h"

// One per panel, kept as the panel's window property.
struct OptionPanelState {
  DocumentData* document = nullptr;
  WORD lastKindButton = 0;  // Default Value: the kind button chosen last
  FieldEditState* edit = nullptr;
  WORD tableId = 0;
  WORD typeId = 0;       // the row's type id (kTypeIdNumeric ...)
  WORD changes = 0;      // edits noticed since the last load or commit
  bool loading = false;  // the panel is filling its own controls: their notices are not edits
};

// The panels' change bits.
inline constexpr WORD kDefaultValueChange = 2;
inline constexpr WORD kValidationChange = 4;

// The bounds of a serial number's start and increment.
inline constexpr LONG kSerialLowest = -2147483647L;
inline constexpr LONG kSerialHighest = 2147483647L;

// The panels' procedures (templates 32689 and 32690), exported as 120 and 121.
extern "C" {
INT_PTR CALLBACK DefaultValuePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);  // 120
INT_PTR CALLBACK ValidationPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);    // 121
}

// The control's text as a whole number: fewer than 12 characters, blanks around it trimmed, with
// sign a leading "-" or "+", then one digit or more. Anything else, or a value outside 32 bits
// (signed with sign, unsigned without), clears *ok (when given) and gives 0.
LONG ReadDialogLong(HWND dialog, int control, BOOL* ok, BOOL sign);
// The control's text becomes the value, "%ld" with sign, else "%lu".
void SetDialogLong(HWND dialog, int control, LONG value, BOOL sign);
