// Design mode's keys and its commands on objects: the arrow keys nudge the selection by one device
// pixel, Delete deletes it (or the highlighted repeating panel or summary band), and the arrange,
// group, text, colour and view-switch commands change the selected objects, the highlighted panel
// or the view's defaults. The design message handler hands them here (designmessages.cpp).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// The frame's after-command refresh; lParam -1 after a nudge's key release.
inline constexpr LPARAM kRefreshAfterNudge = -1;

// WM_KEYDOWN, WM_KEYUP and WM_CHAR in design: the nudges, Delete and Backspace. The window goes on
// with every key (FALSE).
BOOL HandleDesignKey(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

// Moves the selection one device pixel at the view's zoom toward the arrow key's side: nothing with
// nothing selected, and refused when the moved selection's top-left would lie in the page margins or
// its bottom-right under no panel. TRUE when it moved.
BOOL NudgeSelection(UINT key);
// Delete in design: the selection with an undo record, or the highlighted repeating panel or summary
// band; a highlighted header or footer stays.
void DeleteDesignSelection(HWND pane);

// The commands on objects this file answers: TRUE when the id is one of them (run or refused).
BOOL RunDesignObjectCommand(HWND pane, UINT id);

// The arrange commands. Bring to Front and Send to Back keep the selected objects' order among
// themselves; Forward and Backward swap each with an unselected neighbour. 1 when something moved.
WORD BringSelectionToFront();
WORD SendSelectionToBack();
WORD BringSelectionForward();
WORD SendSelectionBackward();
// Group: the selection (two objects at least, none in the record body of a view in column
// arrangement) becomes one group object, selected alone: its index, else 0.
WORD GroupSelection();
// UnGroup: every selected group gives its members back into the drawing chain, selected: the
// number of groups undone.
WORD UngroupSelection();
// 1 when the current view is in column arrangement and a selected object lies in the repeated
// record body, else 0 (the Group command is then unavailable).
WORD SelectionHasColumnBodyObject();
// The first selected object from the front of the drawing chain, 0 when none.
WORD FirstSelectedObject();

// The Align dialog (template 32418, aligndialog.h), which edits the option word; FALSE when
// cancelled. Tests set another runner.
using AlignDialogRunner = BOOL (*)(WORD* options);
AlignDialogRunner SetAlignDialogRunner(AlignDialogRunner runner);
// Align: the options 3 before their first use, the dialog, then AlignSelectionWith.
void AlignSelection();
// Aligns the selected objects by the option word (low byte: 0x02 to each other, 0x04 to the grid,
// 8 left, 16 centre, 32 right, 64 to 71 distributed, 0x80 no horizontal spacing; high byte: 1 top,
// 2 middle, 4 bottom, 8 distributed, 16 no vertical spacing). Distributing spaces the objects by
// (union - sum of sizes) / (n - 1), 0 when negative; objects with equal keys keep their order. The
// number of objects aligned.
WORD AlignSelectionWith(WORD options);

// A colour command (fill, line or shadow ranges): to the highlighted panel, else (line and shadow)
// an object edited in place, else with nothing selected the view's defaults (no undo record), else
// the selection with an undo record.
void ApplyColourCommand(UINT id);
// The colour a colour command names, from the frame's colour table; black without one.
DWORD ColourOfCommand(UINT id);

// The macro list dialog (template 32708, macropicker.h) over the document's macros with a first
// choice (-1 none): the chosen macro, -1 when cancelled. Tests set another runner.
using MacroPickerRunner = int (*)(int firstChoice);
MacroPickerRunner SetMacroPickerRunner(MacroPickerRunner runner);
// The macro picker's first choice for the selection: the attached macro of the only selected
// object (its index, 0-based), else -1.
int MacroPickerFirstChoice();
