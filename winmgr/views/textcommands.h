// The text commands of design mode: Normal, the style toggles, the four alignments and the line
// spacings, given to the selected objects or to the text edited in place through the properties
// panel's own requests, exactly as the same change made in the panel.
#pragma once

#include "wintypes.h"

// Runs a text command: TRUE when the id is one of them (one and a half lines has no value of the
// line-spacing property and changes nothing). The selected objects are recorded for Undo first; the
// text edited in place keeps its own undo.
BOOL RunDesignTextCommand(UINT id);
