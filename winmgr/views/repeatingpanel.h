// A repeating panel added in design (Repeating Panel on the Object menu): the dialog chooses the
// related table, the lines a form shows, an alternate fill, the border and the fields; the panel is
// placed against the right edge of the main record line and holds the chosen fields that fit across
// the main layout, left to right.
#pragma once

#include <vector>

#include "expr/velqexpr.h"
#include "user.h"
#include "wintypes.h"

// What the repeating panel dialog chose.
struct RepeatingPanelChoice {
  WORD tableId = 0;
  WORD lineCount = 1;
  BOOL alternateFill = FALSE;
  DWORD alternateColour = 0;
  WORD borderSides = 0;
  std::vector<DWORD> fields;
  // The sort of the panel's values (a compiled sort list the choice owns; null: unsorted).
  ExprList* sort = nullptr;
};

// The repeating panel dialog for a view of the kind flags: FALSE when cancelled. Add Repeating Panel
// (repeatingpaneldialog.h) unless another runner is set; tests put a double in.
using RepeatingPanelDialogRunner = BOOL (*)(WORD viewKindFlags, RepeatingPanelChoice* choice);
RepeatingPanelDialogRunner SetRepeatingPanelDialogRunner(RepeatingPanelDialogRunner runner);

// Runs the dialog and makes the panel with the fields that fit (picture fields left out; the
// fields up to the first that cannot be found). TRUE when a panel was made.
BOOL CreateRepeatingPanel(HWND pane);
