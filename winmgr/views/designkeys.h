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

// A colour command (fill, line or shadow ranges): to the highlighted panel, else (line and shadow)
// an object edited in place, else with nothing selected the view's defaults (no undo record), else
// the selection with an undo record.
void ApplyColourCommand(UINT id);
// The colour a colour command names, from the frame's colour table; black without one.
DWORD ColourOfCommand(UINT id);

// The macro picker's first choice for the selection: the attached macro of the only selected
// object (its index, 0-based), else -1.
int MacroPickerFirstChoice();
