// Selecting the stretch of an edit control's text around its caret that lies between two stops (a
// sentence between full stops or line ends, a paragraph between line ends).
#pragma once

#include "wintypes.h"

// Selects, in the edit control, the text around the caret from just after the stop before it (leading
// blanks and line breaks left out) to the next stop: a full stop ending the stretch is selected with
// it, a line break is not. stops: the stop characters. The whole text when it has no stop.
void SelectWordAtCaret(HWND edit, LPCSTR stops);

// The stretch [*start, *end) of the text around position at as SelectWordAtCaret selects it.
void FindStretchAround(LPCSTR text, int length, int at, LPCSTR stops, int* start, int* end);
