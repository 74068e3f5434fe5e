// A length typed into an edit of a dialog page, read in the page's unit: a text that is no
// measurement is refused with the program's message and left selected for typing again.
#pragma once

#include "wintypes.h"

// "This is not a valid measurement."
inline constexpr UINT kInvalidMeasurementMessage = 32780;
// The page's sample drawing, redrawn after an accepted length.
inline constexpr int kMeasurementSampleControl = 337;

// Reads the edit's text (at most 40 characters) as a length converted to the unit. Accepted: the value
// stored and the page's sample redrawn, TRUE. Refused: message 32780 with the stop icon, the whole
// text selected and the focus on the edit, the value unchanged, FALSE.
BOOL ReadMeasurementControl(HWND page, int controlId, WORD unit, SHORT* value);
// The page's sample area invalidated and erased, in the page's client coordinates.
void RedrawMeasurementSample(HWND page);
