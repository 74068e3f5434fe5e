// The Field Definition dialog's rows: a grid row checked and written into the edited document (added
// or changed), the field descriptor template built from it, the working copies of the current row's
// options and the Size column's text. The routines themselves are declared in
// resource/fielddefinition/flddefstate.h; this header holds what they share with their tests.
#pragma once

#include "resource/fielddefinition/flddefstate.h"
#include "wintypes.h"

// The change bits a row is applied with while the panel is current (the given bits for the no-options
// panel or none).
WORD PanelChangeBits(int panel, WORD givenBits);
