// Design mode's formatting commands on the selected objects: the print-layout switches (hidden in
// print, slides left, slides up, grows; Grows with nothing selected flips the highlighted panel's
// "may grow"), the display format of the selected fields, and the data entry order shown over the
// record line's objects. The design message handler hands them here (through designkeys.cpp).
#pragma once

#include "user.h"
#include "wintypes.h"

// The commands this file answers: TRUE when the id is one of them (run or refused).
BOOL RunDesignFormatCommand(HWND pane, UINT id);

// Asks every selected object (back to front) whether it has the switch of the object message; the
// switch is then set on all when none has it and cleared on all otherwise. The value given (1 set,
// 0 cleared).
WORD SendCommandToSelection(WORD message);
// Grows with nothing selected: the highlighted summary band's or repeating panel's record line's
// "may grow" flipped. TRUE when a panel took it.
BOOL ToggleHighlightedPanelGrows();

// Display Format: the object edited in place takes the command itself; otherwise the selection's
// common format is edited and given to each selected object whose field kind the mask keeps.
// TRUE when a format was given.
BOOL EditSelectionDisplayFormat();

// Show Data Entry Order flipped: the selection and the undo cleared; the record line's objects
// show their places in the order, or stop and any object that may now be entered joins the end of
// the order.
void ToggleEntryOrderDisplay();
// Ends the display of the data entry order when it is shown; nothing otherwise.
void EndEntryOrderDisplay();
