// The Mailing Label Options command of a mailing-label view: the label chosen, the labels across and,
// for labels on sheets, the sheet's rectangle in view units; the view's first object, a rounded
// rectangle standing for one label, takes the size of a label.
#pragma once

#include "resource/views/mailinglabelviews.h"

// The view units (1/16 twip) of a label length in the unit of mapMode.
LONG LabelLengthToViewUnits(WORD mapMode, SHORT length);

// Runs the dialog over the view and applies what it returns; nothing changes when it cannot be run or
// does not end with OK. The word is not used.
void RunMailingLabelOptions(LabelViewState* view, WORD unused);
