// The lists of named styles in the style dialogs: a combo box of the styles' names, and the "Based
// on:" list of the Define Style dialog, which never offers the style being defined.
#pragma once

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// Empties the combo box and adds every style with a name, its item data the style id (the array's
// flag in the high word, the index in the low word). Answers the count added.
int FillStyleNameCombo(const RStyleArray& styles, HWND combo);
// The based-on combo box of the style with that id: the styles' names and "(None)" (item data -1)
// without the style itself, the style's parent selected ("(None)" for none, or for a parent that is
// no longer listed).
void InitBasedOnStyle(HWND combo, const RStyleArray& styles, LONG styleId, LONG basedOn);
