// The program's font dialog, "Text Style": the Font dialog with the text's alignment and 3-D effect,
// opened on a font specification. Where the selected objects differ (the agreement record), the
// face, size or style box starts empty and the effect boxes grey, and only what the user then
// chooses is written back.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Runs the dialog on spec. agreement (or null: every part agrees) holds nonzero size and face for
// those that agree and the style-word bits on which the objects agree. On OK writes the face's
// font table index (0xFFFF without a face), the size in twentieths of a point (0xFFFFFFFF without a
// size), the weight and italic bit, underline and strikeout where their boxes are not grey, the
// alignment and the relief, and sets the agreement of each part written. Answers TRUE after OK.
int RunFontDialog(FontSpec* spec, FontSpec* agreement);
