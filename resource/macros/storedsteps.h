// The document's stored form of a step (MMSTEP) and the pages' form (MacroStep), one way and back,
// for the step types whose pages edit their cells: Print, Close, Zoom and Dial. A step of another
// type keeps only its type here.
#pragma once

#include "resource/macros/dialogcatalogue_macro.h"
#include "wintypes.h"

struct MMSTEP;

// The step as the pages show it; FALSE after the memory message when its print record cannot be had
// (the step then has none).
BOOL LoadStoredMacroStep(const MMSTEP& stored, MacroStep* step);
// The stored step takes the page step's cells and a copy of its print record (the one it held is
// freed); FALSE after the memory message when the copy cannot be had.
BOOL StoreMacroStep(const MacroStep& step, MMSTEP* stored);
